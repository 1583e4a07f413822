/*
 * Lays out a grid whose columns share one width and drives its requests while its page shows.
 * Sizes are worked out from the nib's labels, the column count and the current frame each time
 * they are asked for, so the content width follows a resize when next read. Requests take two
 * roads: the grid's own text goes through sendGridText, while bodies and fund filters arriving as
 * notifications go through sendOwnText. The filter's code and company are shared state: emptied as
 * the grid appears, stored by requestFundFilter and put into later page requests by fundListText.
 */
#include "trade/kit/trade_fixed_grid.h"

#include <QFont>
#include <QLabel>

#include <algorithm>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/trade_field_ids.h"
#include "config/page_ids.h"
#include "kit/vz_containers.h"
#include "pages/market/data_grid_layout.h"
#include "platform/ui/image_plus.h"
#include "trade/kit/trade_request.h"
#include "ui/qs_config_loader.h"

namespace {

constexpr int kMaxCellHeight = 99;
constexpr int kMaxCellWidth = 239;
constexpr int kSortMarkFontSize = 15;

// The fund filter's code and company; the list asks its page of rows after them. The list's id is the
// label's text as it is.
VZRequestText FundFilterRequest(VZRequestText text, const QString& code, const QString& company) {
  return text.reqctrl(kTradeReqCtrlFundLookup)
      .controls({{kTradeCtrlFundCode, code}, {kTradeCtrlFundCompany, company}});
}

// Opens a section and names the id in a line of its own, so the id can be any text; the bare
// filter request is built with a numeric id instead.
VZRequestText FundListRequest(int instance, const QString& requestId, const QString& code,
                              const QString& company, int startRow, int rows) {
  return FundFilterRequest(VZRequestText::Section(instance).line("id", requestId), code, company)
      .control(kTradeCtrlFirstRow, startRow)
      .control(kTradeCtrlRowCount, rows);
}

// The length is passed along, so the conversion does not look for a terminator. A missing text
// gives an empty string that is not null.
QString Cell(const CVZString16* text) {
  if (!text || !text->Ptr()) return QString("");
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

// A missing map key gives a null QString; it is turned into an empty one that is not null, so the
// stored filter fields hold a single kind of empty.
QString TextOrEmpty(const QVariant& value) {
  const QString text = value.toString();
  return text.isNull() ? QString("") : text;
}

}  // namespace

QStringList VZTradeGridColumnTexts(CVZStuffTableStruct* table, int dataId) {
  QStringList texts;
  auto* body = table ? table->GetBodyText() : nullptr;
  const CVZArrayPtr<CVZString16>* column = body ? body->FindObj(dataId) : nullptr;
  if (!column) return texts;
  // The table's row count and the column's length can differ, so the smaller bounds the loop: 5
  // rows over a column of 3 give 3 texts. A negative row count is taken as 0.
  const int rows = std::min(std::max(0, table->GetRow()), column->GetSize());
  for (int r = 0; r < rows; ++r) texts.append(Cell(column->GetAt(r)));
  return texts;
}

// A label value out of range leaves the struct's default standing, each dimension on its own: a
// height of 120 with a width of 100 gives the default height and columns 100 wide.
TradeFixedGridSizes VZTradeFixedGridSizes(int heightValue, int widthValue, int columns, double width,
                                          TradeFixedGridFill fill) {
  TradeFixedGridSizes sizes;
  if (heightValue >= 1 && heightValue <= kMaxCellHeight) sizes.cellHeight = heightValue;
  if (widthValue >= 1 && widthValue <= kMaxCellWidth) sizes.cellWidth = widthValue;
  const int n = std::max(0, columns);
  if (fill == TradeFixedGridFill::SpreadColumns) {
    // With 3 columns of 80 in a width of 400, 240 falls short, so each becomes int(133.33 + 0.5) =
    // 133. The test on n also keeps the division from meeting zero columns.
    if (n > 0 && n * sizes.cellWidth < width) sizes.cellWidth = static_cast<int>(width / n + 0.5);
    // Rounding can miss the width either way. Three columns of 133 make 399 in 400, and the
    // content stays 400; in 500 they round up to 167, and the content becomes 501 so that the last
    // column is not cut.
    sizes.contentWidth = std::max(n * sizes.cellWidth, width);
    return sizes;
  }
  sizes.contentWidth = n * sizes.cellWidth;
  // A gap of up to one column stays empty. Four columns of 80 make 320: a width of 400 keeps the
  // content at 320, a width of 401 makes it 401.
  if (width > sizes.contentWidth + sizes.cellWidth) sizes.contentWidth = width;
  return sizes;
}

// With 300 visible of 320, offset 0 dims the left arrow and lights the right; at offset 20 the
// edge meets the content's end exactly, so the right one dims.
VZTradeGridArrows VZTradeFixedGridArrowsAt(double offset, double visibleWidth, double contentWidth) {
  VZTradeGridArrows arrows;
  arrows.left = offset > 0 ? 1.0 : kTradeGridArrowDim;
  arrows.right = offset + visibleWidth < contentWidth ? 1.0 : kTradeGridArrowDim;
  return arrows;
}

TradeFixedDataGrid::TradeFixedDataGrid(TradeFixedGridFill fill, QWidget* parent)
    : TradeDataGridComponent(parent), m_fill(fill) {}

TradeFixedDataGrid::TradeFixedDataGrid(TradeFixedGridFill fill, VZNibDecoding decoding, QWidget* parent)
    : TradeDataGridComponent(decoding, parent), m_fill(fill) {}

TradeFixedGridSizes TradeFixedDataGrid::fixedSizes() const {
  // A column needs both an id and a title, so the shorter list sets the count; without a data
  // source it is 0.
  const qsizetype n = m_dataSource ? std::min(_arrayPreId.size(), m_dataSource->titles.size()) : 0;
  return VZTradeFixedGridSizes(VZTradeGridLabelInt(_propertyCellHeight),
                               VZTradeGridLabelInt(_propertyCellWidth), static_cast<int>(n), frame().width(),
                               m_fill);
}

// The measured texts are ignored, since long content must not widen a column. The count is taken
// as in fixedSizes, so the widths appended here and the content width describe the same columns.
void TradeFixedDataGrid::calcCellWidth(const QHash<int, QStringList>&) {
  _cellWidthArr.clear();
  const qsizetype n = m_dataSource ? std::min(_arrayPreId.size(), m_dataSource->titles.size()) : 0;
  const double w = fixedSizes().cellWidth;
  for (qsizetype c = 0; c < n; ++c) _cellWidthArr.append(w);
}

double TradeFixedDataGrid::getViewContentWidth() const {
  return fixedSizes().contentWidth;
}

double TradeFixedDataGrid::replyContentHeight(int rows) const {
  return VZGridContentHeight(rows, m_cellHeight, frame().height());
}

void TradeFixedDataGrid::creatLabelAndShow(const QStringList& titles, int rows) {
  TradeDataGridComponent::creatLabelAndShow(titles, rows);
  // The sort marks, made with the titles; they echo the server's sort column, the titles never sort. Marks
  // kept with the titles start again unplaced, as new ones would.
  auto mark = [](QPointer<VZButton>& button, QWidget* parent) {
    // Without a parent no mark is made. The QPointer turns null when its button is deleted along
    // with a parent, so the next call makes a new one instead of touching the old.
    if (!parent) return;
    if (button) {
      button->setFrame(QRectF());
      button->show();
      return;
    }
    button = new VZButton(parent);
    button->setFrame(QRectF());
    button->setBackgroundImage(UIImagePlus::imageNamed(QString::fromLatin1(kVZGridSortMarkImage)),
                               VZControlState::Normal);
    QFont font;
    font.setPixelSize(kSortMarkFontSize);
    button->setTitleFont(font);
    // Red on the mark's cream, as the other grids' marks: the default white would not show.
    button->setTitleColor(kVZSortMarkTitle, VZControlState::Normal);
    // Taps pass through the mark to whatever lies beneath it.
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->show();
  };
  mark(_buttonSortLeft, vTopLeft_);
  mark(_buttonSortRight, m_titleStrip);
}

// An answer without extra integers leaves both fields as they were; only extras that lack the sort
// column reset it to -1.
void TradeFixedDataGrid::takeSortEcho(CVZStuffTableStruct* table) {
  const CVZHashTable<long>* extras = table ? table->GetExIntText() : nullptr;
  if (!extras) return;
  const long* sort = extras->FindObj(kDataIdSortColumn);
  _sortDataId = sort ? static_cast<int>(*sort) : -1;
  if (const long* order = extras->FindObj(kDataIdSortOrder)) _sortOrder = static_cast<int>(*order);
}

// ---- requests

QString TradeFixedDataGrid::getRequestText() {
  const QString requestId = _propertyProtocalId ? _propertyProtocalId->text() : QString("");
  // The label's text goes out as it is; one carrying a line end would add lines, so it is refused.
  return VZRequestText::Section(static_cast<int>(getDataGridInstanceId()))
      .line("id", requestId)
      .text()
      .value_or(QString());
}

// getRequestText is virtual, so a derived grid changes what is asked by overriding it and keeps
// this way of sending. An empty text stands for a refused one.
void TradeFixedDataGrid::requestData(bool wait) {
  setParentViewWaitViewActivity(true);
  const QString text = getRequestText();
  if (!text.isEmpty()) sendGridText(text, wait);
}

void TradeFixedDataGrid::sendBody(const QString& body) {
  if (std::optional<QString> text =
          VZTradeBodyRequest(static_cast<int>(getDataGridInstanceId()), body).text())
    sendOwnText(*text);
}

// The type is tested, not converted: a number or a map is ignored even though QVariant could turn
// some of these into a string.
void TradeFixedDataGrid::requestDataWithPara(const QVariant& object) {
  if (object.typeId() == QMetaType::QString) sendBody(object.toString());
}

QString TradeFixedDataGrid::fundListText(const QString& requestId) {
  return FundListRequest(static_cast<int>(getDataGridInstanceId()), requestId, _fundCode, _fundCompany,
                         _startRow, _rows)
      .text()
      .value_or(QString());
}

// The filter is stored before the request is built, so later fundListText calls page through the
// same funds. Anything but a QVariantMap returns early and leaves the previous filter in place; a
// map lacking a key empties that field.
void TradeFixedDataGrid::requestFundFilter(const QVariant& object, int requestId) {
  if (object.typeId() != QMetaType::QVariantMap) return;
  const QVariantMap filter = object.toMap();
  _fundCode = TextOrEmpty(filter.value(QLatin1String(kTradeFixedGridFundCodeKey)));
  _fundCompany = TextOrEmpty(filter.value(QLatin1String(kTradeFixedGridFundCompanyKey)));
  const std::optional<QString> text =
      FundFilterRequest(VZRequestText(static_cast<int>(getDataGridInstanceId()), requestId), _fundCode,
                        _fundCompany)
          .text();
  if (text) sendOwnText(*text);
}

// Here the id label is read as a number, while getRequestText sends the same label as text.
void TradeFixedDataGrid::requestDataWithFilter(const QVariant& object) {
  requestFundFilter(object, VZTradeGridLabelInt(_propertyProtocalId));
}

void TradeFixedDataGrid::clearFundFilter() {
  _fundCode = QString("");
  _fundCompany = QString("");
}

// ---- server texts

TradeTextRow TradeFixedDataGrid::loginAfterTipRow() {
  TradeTextRow lost;
  lost.textId = kTradeTextSessionLost;
  lost.action = TradeTextAction::LoginAfterTip;
  lost.pageId = kPageTradeLogin;
  lost.delayMs = kTradeFixedGridSessionLostDelayMs;
  lost.clearsLogin = true;
  return lost;
}

std::vector<TradeTextRow> TradeFixedDataGrid::fixedTextRows(const TradeTextRow& lost) {
  std::vector<TradeTextRow> rows{lost};
  for (TradeTextRow& row : VZTradeRequestAgainRows()) rows.push_back(std::move(row));
  TradeTextRow credit;
  credit.textId = kTradeTextQuiet;
  credit.silent = true;
  // The step captures this, so the rows must not be run after the grid is gone.
  credit.step = [this](CVZStuffTextStruct&) { textEffects()->OpenPage(kPageCreditLogin); };
  rows.push_back(credit);
  return rows;
}

// ---- lifecycle

void TradeFixedDataGrid::observeTexts(bool on) {
  // The handler is named through the base class but is virtual, so the call reaches the override
  // of the actual grid.
  observeShown(kTradeFixedGridTextNotification, on, &TradeDataGridComponent::requestDataWithPara);
}

void TradeFixedDataGrid::observeFilters(bool on) {
  observeShown(kTradeFixedGridFilterNotification, on, &TradeDataGridComponent::requestDataWithFilter);
}

void TradeFixedDataGrid::willAppear() {
  // Not the trading grid's own: the protocol id stays the nib's.
  CompView::willAppear();
  // Drops the filter of an earlier visit, so that it does not narrow the lists asked for in this
  // one.
  clearFundFilter();
  observeTexts(true);
}

// The filters are observed before the first request goes out. A page without data passes an empty
// map to the title lookup, so the null pointer is not dereferenced.
void TradeFixedDataGrid::appearAndRequest(bool wait) {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  const QString title = config->getPageTitle(config->openFund(), page ? *page : QVariantMap(), getPageId());
  QX_UI_Public_Proxy::SetCurTitle(title, QString());
  observeFilters(true);
  requestData(wait);
}

void TradeFixedDataGrid::didAppear() {
  appearAndRequest(true);
}

// The content is removed before fillData, so the refill does not start from the old rows. The back
// button is withdrawn here because appearAndRequest set this grid's own. Filters stay observed
// until didDisappear, mirroring their later start.
void TradeFixedDataGrid::willDisappear() {
  removeTableContent();
  fillData();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
  observeTexts(false);
}

void TradeFixedDataGrid::didDisappear() {
  TradeDataGridComponent::didDisappear();
  observeFilters(false);
}
