#include "trade/kit/trade_data_grid.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/trade_field_ids.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_color.h"
#include "kit/vz_containers.h"
#include "kit/vz_trace.h"
#include "pages/market/data_grid_layout.h"
#include "pages/market/table_base_view.h"
#include "platform/notification_center.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view.h"
#include "platform/ui/view_animation.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_business_base.h"
#include "trade/kit/trade_request.h"
#include "ui/elided_label.h"
#include "ui/look.h"
#include "ui/qs_config_loader.h"

namespace {

const QColor kOddRow = QColor::fromRgbF(0.85, 0.85, 0.85, 1);
// Room a cell keeps at each side: a name that ends with "…" stops short of the next column's text.
constexpr int kCellSideRoom = 2;

QFont GridFont() {
  QFont font;
  font.setPixelSize(kTradeGridFontSize);
  return font;
}

QString CellText(const CVZString16* text) {
  if (!text || !text->Ptr()) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

QColor PlatformColour(unsigned long value) {
  const CVZColor colour(value);
  return QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
}

// The grid's paging pairs, numbered from first inside a count the caller's text wrote.
VZRequestText& PagingPairs(VZRequestText& text, int first, int startRow, int rows) {
  return text.continuedControls(
      first, {{kTradeCtrlFirstRow, QString::number(startRow)}, {kTradeCtrlRowCount, QString::number(rows)}});
}

// A split text: the caller's head (whole lines, its count included), the paging pairs 0 and 1, its tail.
std::optional<QString> ParaLines(int instanceId, const QString& head, int startRow, int rows,
                                 const QString& tail) {
  VZRequestText text = VZRequestText::Section(instanceId);
  PagingPairs(text.lines(head), 0, startRow, rows);
  text.body(tail);
  return text.text();
}

VZRequestText RefreshRequest(int instance, int requestId, std::optional<int> reqctrl, bool strategy,
                             int startRow, int rows) {
  VZRequestText text(instance, requestId);
  if (reqctrl) text.reqctrl(*reqctrl);
  std::vector<VZRequestControl> pairs;
  if (strategy) pairs.push_back({kTradeCtrlStrategy, QStringLiteral("0")});
  pairs.push_back({kTradeCtrlFirstRow, QString::number(startRow)});
  pairs.push_back({kTradeCtrlRowCount, QString::number(rows)});
  pairs.push_back({kTradeCtrlRefreshFlag, QStringLiteral("1")});
  return text.controls(pairs);
}

// The width memo's hash: FNV-1a over the UTF-16 units, for the short texts of a list.
struct TextHash {
  size_t operator()(const QString& text) const noexcept {
    size_t h = 14695981039346656037ull;
    for (const QChar c : text) h = (h ^ c.unicode()) * 1099511628211ull;
    return h;
  }
};

// A text measured in the grid's font: its wrapped width and whether it kept to one line.
struct MeasuredText {
  double width = 0;
  bool oneLine = true;
};

MeasuredText MeasureGridText(const QString& text) {
  if (text.isEmpty()) return {};
  // A list's texts come again with every refresh and page (dates, codes, states, prices): each is laid
  // out once. Only the widget thread measures; the memo starts again when full.
  static const QFontMetricsF metrics(GridFont());
  static std::unordered_map<QString, MeasuredText, TextHash> measured;
  constexpr size_t kMeasuredMax = 8192;
  if (const auto found = measured.find(text); found != measured.end()) return found->second;
  if (measured.size() >= kMeasuredMax) measured.clear();
  const QRectF box(0, 0, kTradeGridMeasureWidth, 1e6);
  const QRectF bounds = metrics.boundingRect(box, Qt::TextWordWrap, text);
  const MeasuredText m{std::ceil(bounds.width()), bounds.height() < 1.5 * metrics.lineSpacing()};
  measured.emplace(text, m);
  return m;
}

}  // namespace

// ---- arithmetic

int VZTradeGridLabelInt(const QLabel* label) {
  return label ? VZLabelLeadingInt(label->text()) : 0;
}

double VZTradeGridTextWidth(const QString& text) {
  return MeasureGridText(text).width;
}

QList<double> VZTradeGridSpread(QList<double> widths, double gridWidth) {
  double sum = 0;
  for (double w : widths) sum += w;
  if (widths.isEmpty() || gridWidth <= sum) return widths;
  const double extra = (gridWidth - sum) / widths.size() + 1;
  for (double& w : widths) w += extra;
  return widths;
}

QList<double> VZTradeGridColumnWidths(const QStringList& titles, const QList<QStringList>& columns,
                                      double gridWidth) {
  QList<double> widths;
  const qsizetype n = std::min(titles.size(), columns.size());
  for (qsizetype c = 0; c < n; ++c) {
    double widest = VZTradeGridTextWidth(titles[c]);
    for (const QString& text : columns[c]) widest = std::max(widest, VZTradeGridTextWidth(text));
    widths.append(widest + kTradeGridPadding);
  }
  return VZTradeGridSpread(widths, gridWidth);
}

VZTradeGridArrows VZTradeGridArrowsAt(double x, int columns) {
  VZTradeGridArrows arrows;
  arrows.right = (x + kTradeGridArrowScreen) / kTradeGridArrowColumn >= columns ? kTradeGridArrowDim : 1.0;
  arrows.left = x / kTradeGridArrowColumn < 1 ? kTradeGridArrowDim : 1.0;
  return arrows;
}

// ---- the component

TradeDataGridComponent::TradeDataGridComponent(QWidget* parent) : QXDataGridComponent(parent) {
  init();
}

TradeDataGridComponent::TradeDataGridComponent(VZNibDecoding decoding, QWidget* parent)
    : QXDataGridComponent(decoding, parent) {
  init();
}

void TradeDataGridComponent::init() {
  // No sort: the market grid's sort marks never show.
  _sortDataId = -1;
  _startRow = _rows = _recRow = _totalRow = 0;
}

TradeDataGridComponent::~TradeDataGridComponent() {
  VZNotificationCenter::Default().RemoveObservers(this);
}

void TradeDataGridComponent::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_effects = std::move(effects);
  m_texts.reset();
}

void TradeDataGridComponent::awakeFromNib(const VZNib& nib) {
  QXDataGridComponent::awakeFromNib(nib);
  if (!_btnLeftArrow) _btnLeftArrow = nib.Find<VZButton>(QStringLiteral("_btnLeftArrow"));
  if (!_btnRightArrow) _btnRightArrow = nib.Find<VZButton>(QStringLiteral("_btnRightArrow"));
}

void TradeDataGridComponent::onFinishInflate() {
  takeSettingLabels();
  _rows = VZTradeGridLabelInt(_propertyReqRows);
  _startRow = 0;
  const QString protocol = _propertyProtocalId ? _propertyProtocalId->text() : QString();
  _protocalId = protocol.isEmpty() ? tag() : VZLabelLeadingInt(protocol);
  if (!_pageturner) _pageturner = new PageTurner;
  _pageturner->setDelegate(this);
  m_dataSource = std::make_unique<TradeDataGridComponentDataSource>();
  if (_btnLeftArrow) VZSetAlpha(_btnLeftArrow, kTradeGridArrowDim);
  if (!m_tips) {
    m_tips = new QLabel(QString::fromUtf8(kTradeGridNoRowsText), this);
    m_tips->setGeometry(10, 40, 300, 40);
    m_tips->setAlignment(Qt::AlignCenter);
    m_tips->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = GridFont();
    font.setPixelSize(kVZHeadlineFontSize);
    // Fitted to the width: a smaller size for a text that would not fit.
    while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(m_tips->text()) > 300)
      font.setPixelSize(font.pixelSize() - 1);
    m_tips->setFont(font);
    m_tips->raise();
    m_tips->hide();
  }
  _bTips = false;
  if (!_pNaviBackBtn) _pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
  // The last business component among the siblings is the delegate.
  if (QWidget* parent = parentWidget()) {
    for (QWidget* sibling : VZSubviews(parent))
      if (auto* business = qobject_cast<TradeBusinessBase*>(sibling)) setDelegate(business);
  }
}

void TradeDataGridComponent::setDelegate(TradeDataGridDelegate* delegate) {
  m_delegate = delegate;
  m_delegateGuard = dynamic_cast<QObject*>(delegate);
}

void TradeDataGridComponent::requestData(bool wait) {
  if (TradeDataGridDelegate* d = delegate()) d->dataGridRequest(wait);
}

// ---- the grid's own texts

void TradeDataGridComponent::sendGridText(const QString& text, bool queue) {
  TradeRequest request;
  request.requestType = kTradeRequestBusiness;
  request.pageId = getPageId();
  request.instanceId = getDataGridInstanceId();
  request.text = text;
  request.queue = queue;
  VZSendTradeRequest(request);
}

void TradeDataGridComponent::sendOwnText(const QString& text) {
  // Empty: the writer refused a value; nothing goes.
  if (text.isEmpty()) return;
  setParentViewWaitViewActivity(true);
  sendGridText(text, false);
}

void TradeDataGridComponent::requestDataWithFilter(const QVariant& object) {
  if (object.typeId() != QMetaType::QVariantMap) return;
  const QString code = object.toMap().value(QString::fromLatin1(kTradeGridStockCodeKey)).toString();
  const int requestId = VZTradeGridLabelInt(_propertyProtocalId);
  // A code that carries a line end would add lines of its own: the template refuses it.
  const std::optional<QString> text = VZRequestText(static_cast<int>(getDataGridInstanceId()), requestId)
                                          .reqctrl(kTradeReqCtrlFilterByCode)
                                          .controls({{kTradeFieldCode, code},
                                                     {kTradeCtrlFirstRow, QString::number(_startRow)},
                                                     {kTradeCtrlRowCount, QString::number(_rows)}})
                                          .text();
  if (text) sendOwnText(*text);
}

void TradeDataGridComponent::requestDataWithPara(const QVariant& object) {
  const int id = getDataGridInstanceId();
  if (object.typeId() == QMetaType::QString) {
    // The caller's text holds pairs 0 to 2 and the count of all five.
    VZRequestText text = VZRequestText::Section(id);
    if (std::optional<QString> written = PagingPairs(text.lines(object.toString()), 3, 0, _rows).text())
      sendOwnText(*written);
    return;
  }
  if (object.typeId() != QMetaType::QVariantMap) return;
  const QVariantMap parts = object.toMap();
  if (std::optional<QString> text =
          ParaLines(id, parts.value(QString::fromLatin1(kTradeGridLeftPartKey)).toString(), _startRow, _rows,
                    parts.value(QString::fromLatin1(kTradeGridRightPartKey)).toString()))
    sendOwnText(*text);
}

QString TradeDataGridComponent::refreshText() const {
  const int id = const_cast<TradeDataGridComponent*>(this)->getDataGridInstanceId();
  switch (getPageId()) {
    case kPageMarginSellToRepay:
    case kPageMarginSellToRepayDebt:
      return RefreshRequest(id, _protocalId, kTradeReqCtrlRefresh, true, _startRow, _rows)
          .text()
          .value_or(QString());
    case kPageMarginBuyToReturn:
      return RefreshRequest(id, _protocalId, std::nullopt, false, _startRow, _rows)
          .text()
          .value_or(QString());
    default:
      return QString();
  }
}

void TradeDataGridComponent::forceRefresh() {
  setParentViewWaitViewActivity(true);
  const QString text = refreshText();
  if (!text.isEmpty()) sendGridText(text, false);
}

// ---- answers

void TradeDataGridComponent::blank() {
  removeTableContent();
  _bTips = true;
  fillData();
}

void TradeDataGridComponent::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  const bool direct = answer->IsRealData() == 0;
  if (answer->IsTextData()) {
    _totalRow = 0;
    setPageTurner(0);
    blank();
    ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  if (answer->IsTableData()) {
    takeTable(static_cast<CVZStuffTableStruct*>(answer), direct);
  }
  if (direct && _bNeedScrollToTop) {
    _bNeedScrollToTop = false;
    scrollToTop(false);
  }
}

void TradeDataGridComponent::takeTable(CVZStuffTableStruct* table, bool direct) {
  if (!m_dataSource) m_dataSource = std::make_unique<TradeDataGridComponentDataSource>();
  removeTableContent();
  _bTips = false;
  // The labels' texts all come with the fill at the end; before it only the frame, marks and tips.
  fillFrameAndMarks();
  setScrollTouchable(true);
  showTips();
  if (direct) {
    if (_pageturner) _pageturner->stopRequestingState();
    stopPageTurnWait();
  }
  const int rows = std::max(0, table->GetRow());
  const CVZArray<long>* ids = table->GetColIndex();
  const CVZArrayPtr<CVZString16>* titles = table->GetAryStrColTitle();
  const bool keep = keepsColumns() && !_arrayPreId.isEmpty();
  if (!keep) {
    m_dataSource->titles.clear();
    _arrayPreId.clear();
  }
  if (!keep && ids && titles && ids->GetSize() > 0 && titles->GetSize() > 0) {
    const int n = std::min(ids->GetSize(), titles->GetSize());
    for (int c = 0; c < n; ++c) {
      _arrayPreId.append(QString::number(ids->GetAt(c)));
      m_dataSource->titles.append(CellText(titles->GetAt(c)));
    }
  }
  if (const CVZHashTable<long>* extras = table->GetExIntText()) {
    if (const long* total = extras->FindObj(kDataIdTotalRows))
      _totalRow = static_cast<int>(VZClampTableTotal(*total));
    if (const long* first = extras->FindObj(kDataIdStartRow))
      _startRow = _recRow = static_cast<int>(VZClampTableFirst(*first, _totalRow));
  }
  auto* texts = table->GetBodyText();
  auto* colours = table->GetBodyTextClr();
  // Each column's texts by data id, missing cells empty, for the widths and the rows.
  QHash<int, QStringList> byId;
  if (texts) {
    for (const QString& idText : _arrayPreId) {
      const int id = idText.toInt();
      const CVZArrayPtr<CVZString16>* column = texts->FindObj(id);
      if (!column) continue;
      QStringList cells;
      for (int r = 0; r < rows; ++r)
        cells.append(r < column->GetSize() ? CellText(column->GetAt(r)) : QString());
      byId.insert(id, cells);
    }
  }
  if (!keep) {
    calcCellWidth(byId);
    initWithTitles(frame(), std::move(m_dataSource), _rows);
  }
  if (texts) {
    _bTips = rows == 0;
    const int columns = static_cast<int>(std::min(m_dataSource->titles.size(), _arrayPreId.size()));
    // Each column's texts and colours found once, not once a cell.
    std::vector<const QStringList*> columnTexts(static_cast<size_t>(columns), nullptr);
    std::vector<const CVZArray<unsigned long>*> columnColours(static_cast<size_t>(columns), nullptr);
    for (int c = 0; c < columns; ++c) {
      const int id = _arrayPreId[c].toInt();
      if (const auto found = byId.constFind(id); found != byId.constEnd())
        columnTexts[static_cast<size_t>(c)] = &*found;
      if (colours) columnColours[static_cast<size_t>(c)] = colours->FindObj(id);
    }
    for (int r = 0; r < rows; ++r) {
      QStringList row;
      QList<QColor> rowColours;
      row.reserve(columns);
      rowColours.reserve(columns);
      for (int c = 0; c < columns; ++c) {
        const QStringList* cells = columnTexts[static_cast<size_t>(c)];
        row.append(cells && r < cells->size() ? cells->at(r) : QString(""));
        const CVZArray<unsigned long>* clrs = columnColours[static_cast<size_t>(c)];
        rowColours.append(clrs && r < clrs->GetSize() ? PlatformColour(clrs->GetAt(r)) : QColor(Qt::black));
      }
      m_dataSource->data.append(row);
      m_dataSource->dataColor.append(rowColours);
    }
    if (direct) layoutContentSubView(rows);
  }
  tableTaken(table, direct);
  setPageTurner(_totalRow);
  fillData();
}

std::vector<TradeTextRow> TradeDataGridComponent::textRows() {
  auto lost = [this](int textId, int pageId) {
    TradeTextRow row;
    row.textId = textId;
    row.action = TradeTextAction::LoginAfterTip;
    row.pageId = pageId;
    row.step = [this, textId](CVZStuffTextStruct&) {
      if (textId == kTradeTextSessionLost && m_effects) m_effects->SetVariable(kTradeVarLogin, 0);
      blank();
    };
    return row;
  };
  TradeTextRow quiet;
  quiet.textId = kTradeTextQuiet;
  quiet.silent = true;
  std::vector<TradeTextRow> rows{lost(kTradeTextSessionLost, kPageTradeLogin)};
  for (TradeTextRow& row : VZTradeRequestAgainRows()) rows.push_back(std::move(row));
  rows.push_back(quiet);
  rows.push_back(lost(kTradeTextCreditSessionLost, kPageCreditLogin));
  return rows;
}

const std::shared_ptr<TradeTextEffects>& TradeDataGridComponent::textEffects() {
  if (!m_effects) m_effects = std::make_shared<TradeTextEffects>();
  return m_effects;
}

int TradeDataGridComponent::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!m_texts) m_texts = std::make_unique<TradeTextHandler>(textRows(), tipStyle(), textEffects());
  return m_texts->ProcessTipAndSwitchId(text);
}

void TradeDataGridComponent::goWTLoginPage() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageTradeLogin, QString());
}

void TradeDataGridComponent::goXYLoginPage() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageCreditLogin, QString());
}

void TradeDataGridComponent::onClickGoBack() {
  VZTradeGoBack();
}

// ---- rows

void TradeDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  if (!m_dataSource || row < 0 || row >= m_dataSource->data.size()) return;
  const QStringList& cells = m_dataSource->data[row];
  QVariantMap data;
  for (qsizetype c = 0; c < std::min(cells.size(), _arrayPreId.size()); ++c)
    data.insert(_arrayPreId[c], cells[c]);
  if (TradeDataGridDelegate* d = delegate()) d->dataGridDidSelectedRowAtIndex(row, data);
}

// ---- lifecycle

void TradeDataGridComponent::observeShown(const char* name, bool on, ObjectHandler handler) {
  const QString key = QString::fromLatin1(name);
  if (!on) {
    m_shown.stop(key);
    return;
  }
  m_shown.observe(key, [this, handler](const QString&, const QVariantMap& info) {
    (this->*handler)(info.value(QString::fromLatin1(kVZNotificationObjectKey)));
  });
}

void TradeDataGridComponent::observeOnce(const char* name, ObjectHandler handler) {
  if (!m_shown.isObserving(QString::fromLatin1(name))) observeShown(name, true, handler);
}

void TradeDataGridComponent::willAppear() {
  CompView::willAppear();
  QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  const QString id = config->getProtocalID(config->rzrq(), page ? *page : QVariantMap(), getPageId());
  if (!id.isEmpty()) _protocalId = VZLabelLeadingInt(id);
}

void TradeDataGridComponent::didAppear() {
  observeOnce(kTradeGridFilterNotification, &TradeDataGridComponent::requestDataWithFilter);
  observeOnce(kTradeGridParaNotification, &TradeDataGridComponent::requestDataWithPara);
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  const QString title = config->getPageTitle(config->rzrq(), page ? *page : QVariantMap(), getPageId());
  if (!title.isEmpty()) QX_UI_Public_Proxy::SetCurTitle(title, QString());
  if (TradeDataGridDelegate* d = delegate()) d->dataGridRequest(true);
}

void TradeDataGridComponent::willDisappear() {
  removeTableContent();
  fillData();
  removeAllLabel();
  _startRow = 0;
  observeShown(kTradeGridParaNotification, false, nullptr);
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void TradeDataGridComponent::didDisappear() {
  QXDataGridComponent::didDisappear();
  observeShown(kTradeGridFilterNotification, false, nullptr);
}

// ---- widths and layout

void TradeDataGridComponent::calcCellWidth(const QHash<int, QStringList>& texts) {
  _cellWidthArr.clear();
  if (_arrayPreId.isEmpty() || !m_dataSource) return;
  const qsizetype n = std::min(_arrayPreId.size(), m_dataSource->titles.size());
  QList<QStringList> columns;
  for (qsizetype c = 0; c < n; ++c) columns.append(texts.value(_arrayPreId[c].toInt()));
  QList<double> widths = VZTradeGridColumnWidths(m_dataSource->titles.mid(0, n), columns, 0);
  _cellWidthArr = widths;
  adjustCellWithArray();
}

void TradeDataGridComponent::adjustCellWithArray() {
  _cellWidthArr = VZTradeGridSpread(_cellWidthArr, frame().width());
}

double TradeDataGridComponent::getLeftViewCellWidth() const {
  return _cellWidthArr.isEmpty() ? kTradeGridDefaultLeftWidth : _cellWidthArr.first();
}

double TradeDataGridComponent::getViewContentWidth() const {
  double sum = 0;
  for (double w : _cellWidthArr) sum += w;
  return sum;
}

void TradeDataGridComponent::initWithTitles(const QRectF& frame,
                                            std::unique_ptr<QXDataGridComponentDataSource> source, int rows) {
  if (!source) return;
  m_dataSource = std::move(source);
  setBackgroundColor(Qt::white);
  m_cellHeight = kTradeGridDefaultCellHeight;
  if (_propertyCellHeight) {
    const int h = VZLabelLeadingInt(_propertyCellHeight->text());
    if (h >= 1 && h <= 99) m_cellHeight = h;
  }
  cellWidth_ = leftCellWidth_ = getLeftViewCellWidth();
  contentHeight_ = m_cellHeight * rows;
  contentWidth_ = getViewContentWidth();
  layoutSubView(frame);
  creatLabelAndShow(m_dataSource->titles, rows);
}

double TradeDataGridComponent::layoutWidth() const {
  return frame().width();
}

double TradeDataGridComponent::replyContentHeight(int) const {
  return m_cellHeight * _rows;
}

void TradeDataGridComponent::layoutSubView(const QRectF& frame) {
  if (!vLeftContent_) {
    QXDataGridComponent::layoutSubView(frame);
    // Made with the first answer, after the page showed: Qt shows children made later only when told.
    for (QWidget* view : std::initializer_list<QWidget*>{vTopLeft_, vLeft_, vLeftContent_, vRight_,
                                                         vRightContent_, vTopRight_, m_titleStrip})
      if (view) view->show();
    if (m_tips) m_tips->raise();
    return;
  }
  layoutContentSubView(_rows);
}

void TradeDataGridComponent::removeAllLabel() {
  for (VZView* holder : {static_cast<VZView*>(vTopLeft_.data()), m_titleStrip.data(), vLeftContent_.data(),
                         vRightContent_.data()}) {
    if (!holder) continue;
    for (QWidget* child : VZSubviews(holder)) delete child;
  }
  m_pool = LabelPool();
  m_fitter.clear();
}

bool TradeDataGridComponent::LabelPool::fits(int columnCount, int rowCount, double height) const {
  if (columnCount != columns || rowCount != rows || height != cellHeight) return false;
  for (const QPointer<VZButton>& title : titles)
    if (!title) return false;
  for (const QPointer<QLabel>& cell : cells)
    if (!cell) return false;
  return true;
}

// The titles and cells stay while answers keep their shape (columns, rows, row height): the next answer
// moves and retitles the ones it has, as making hundreds of widgets per answer is what the grid would cost.
void TradeDataGridComponent::creatLabelAndShow(const QStringList& titles, int rows) {
  if (!vTopLeft_ || !m_titleStrip || !vLeftContent_ || !vRightContent_) return;
  const int columns = static_cast<int>(std::min(titles.size(), _cellWidthArr.size()));
  if (!m_pool.fits(columns, rows, m_cellHeight)) {
    removeAllLabel();
    makeLabelPool(columns, rows);
  }
  double x = 0;
  for (int c = 0; c < columns; ++c) {
    const double w = _cellWidthArr[c];
    VZButton* button = m_pool.titles[c];
    button->setFrame(QRectF(c == 0 ? 0 : x, 0, w, m_cellHeight));
    button->setTitle(titles[c], VZControlState::Normal);
    if (c > 0) x += w;
  }
  m_titleStrip->setFrame(QRectF(-_rightPoint.x(), 0, std::max(x, vTopRight_->frame().width()), m_cellHeight));
  for (int r = 0; r < rows; ++r) {
    double cx = 0;
    for (int c = 0; c < columns; ++c) {
      const double w = _cellWidthArr[c];
      QLabel* cell = m_pool.cells[r * columns + c];
      const QRect at = QRectF(c == 0 ? 0 : cx, r * m_cellHeight, w, m_cellHeight).toRect();
      if (cell->geometry() != at) cell->setGeometry(at);
      if (c > 0) cx += w;
    }
  }
}

void TradeDataGridComponent::makeLabelPool(int columns, int rows) {
  m_pool.columns = columns;
  m_pool.rows = rows;
  m_pool.cellHeight = m_cellHeight;
  const VZImage image = UIImagePlus::imageNamed(QString::fromLatin1(kVZGridTitleImage));
  const QFont font = GridFont();
  for (int c = 0; c < columns; ++c) {
    auto* button = new VZButton(c == 0 ? static_cast<QWidget*>(vTopLeft_) : m_titleStrip.data());
    button->setBackgroundImage(image, VZControlState::Normal);
    button->setBackgroundImage(image, VZControlState::Highlighted);
    button->setTitleColor(Qt::black, VZControlState::Normal);
    button->setTitleFont(font);
    button->setTag(c);
    button->show();
    m_pool.titles.append(button);
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      auto* label = new QLabel(c == 0 ? static_cast<QWidget*>(vLeftContent_) : vRightContent_.data());
      label->setFont(font);
      label->setAlignment(Qt::AlignCenter);
      label->setWordWrap(true);
      label->setContentsMargins(kCellSideRoom, 0, kCellSideRoom, 0);
      label->setAutoFillBackground(true);
      QPalette palette = label->palette();
      palette.setColor(QPalette::Window, r % 2 ? kOddRow : QColor(Qt::white));
      label->setPalette(palette);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      VZSetTag(label, VZGridLabelTag(r, c, m_cellHeight));
      label->show();
      m_pool.cells.append(label);
    }
  }
}

void TradeDataGridComponent::fillData() {
  QXDataGridComponent::fillData();
  // Amounts wider than their cell shrink rather than lose their first digits; names that would wrap past
  // the row end with "…".
  for (QWidget* content : {vLeftContent_, vRightContent_}) {
    if (!content) continue;
    for (QWidget* view : VZSubviews(content))
      if (auto* label = qobject_cast<QLabel*>(view); label && !fitsAsItIs(label)) m_fitter.fit(label);
  }
  showTips();
}

// A wrapping label in the grid's own font whose text keeps to one line well inside its room: the fitter
// would leave it as it is. Column widths come from these texts, so most cells are such.
bool TradeDataGridComponent::fitsAsItIs(QLabel* label) {
  static const QFont font = GridFont();
  if (!label->wordWrap() || label->font() != font || !label->styleSheet().isEmpty()) return false;
  const MeasuredText text = MeasureGridText(label->text());
  return text.oneLine && text.width + 1 <= label->contentsRect().width();
}

void TradeDataGridComponent::showTips() {
  if (!m_tips) return;
  const bool show = _bTips && (!m_dataSource || m_dataSource->data.isEmpty());
  m_tips->setVisible(show);
  if (show) m_tips->raise();
}

// ---- sideways rest

double TradeDataGridComponent::restOffsetOf(double x) const {
  double target = VZGridSnapOnDisappear(x, getLeftViewCellWidth());
  if (vRight_)
    target =
        std::clamp(target, 0.0, std::max(0.0, vRight_->contentSize().width() - vRight_->frame().width()));
  return target;
}

void TradeDataGridComponent::scrollViewDidEndDecelerating(VZScrollView* view) {
  QXDataGridComponent::scrollViewDidEndDecelerating(view);
  if (view == vRight_) updateArrows();
}

void TradeDataGridComponent::updateArrows() {
  const VZTradeGridArrows arrows = VZTradeGridArrowsAt(_rightPoint.x(), static_cast<int>(_arrayPreId.size()));
  if (_btnRightArrow) VZSetAlpha(_btnRightArrow, arrows.right);
  if (_btnLeftArrow) VZSetAlpha(_btnLeftArrow, arrows.left);
}
