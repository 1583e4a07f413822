/*
 * Shows stock holdings as a grid whose figures follow incoming quotes. Rows come from a stock list
 * text or from a table answer; both ways fill the code list first, then go through takeRows, which
 * stores the rows, requests quotes for those codes and refreshes cells and totals. Quote answers
 * land in setData, which turns them into value lists, recomputes the stored rows in place, reports
 * the sums to the delegate and redraws. Quotes match rows by position, so codes and rows must keep
 * the same order. The rest styles the cells and snaps sideways scrolling to whole columns.
 */
#include "pages/selfstock/holdings/ex_data_grid.h"

#include <cstdlib>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/vz_color.h"
#include "kit/vz_trace.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/view_animation.h"

namespace {

constexpr double kCellHeight = 28;
constexpr double kCellWidth = 80;
constexpr double kDimmed = 0.4;
// updateArrows takes this as the visible width: 320 / 80 gives four columns in view at once.
constexpr double kScreenWidth = 320;
constexpr double kOddRowGrey = 0.85;
inline constexpr const char* kTitleImage = "scroll_title_ex.png";

// The text is copied with its explicit length, so the result does not depend on the answer staying
// alive. A missing text gives a null QString.
QString CellText(const CVZString16* text) {
  if (!text || !text->Ptr()) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

// The string is taken by value because data() needs a writable buffer; it detaches from the
// caller's copy. The length passed on counts UTF-16 units, not bytes.
void SendText(int pageId, int instanceId, QString text, bool wait) {
  auto* data = reinterpret_cast<unsigned short*>(text.data());
  const int length = static_cast<int>(text.size());
  if (wait) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, pageId, instanceId, data, length, nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, pageId, instanceId, data, length, nullptr, 0, 1);
  }
}

}  // namespace

// Returns true only for a text answer carrying the session-lost id, after resetting the login
// variable to 0. A missing or empty tip string skips the tip but still counts as handled.
bool VZHoldingsHandleLostSession(const CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTextData()) return false;
  if (static_cast<const CVZStuffTextStruct*>(answer)->GetTextId() != kTradeTextSessionLost) return false;
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 0, "default");
  CVZString16* tip = VZGetStringWithId(kVZHoldingsLostSessionStringId);
  if (tip && !tip->IsEmpty()) QX_UI_Public_Proxy::ShowTip(*tip);
  return true;
}

ExQXDataGridComponent::ExQXDataGridComponent(QWidget* parent) : QXDataGridComponent(parent) {}

ExQXDataGridComponent::ExQXDataGridComponent(VZNibDecoding decoding, QWidget* parent)
    : QXDataGridComponent(decoding, parent) {}

void ExQXDataGridComponent::awakeFromNib(const VZNib& nib) {
  QXDataGridComponent::awakeFromNib(nib);
  // A page nib may hold more than one "_label": the component's own is its child.
  _label = findChild<QLabel*>(QStringLiteral("_label"), Qt::FindDirectChildrenOnly);
  // Fallback for a label that is not a direct child: the search then covers the whole nib.
  if (!_label) _label = nib.Find<QLabel>(QStringLiteral("_label"));
  _btnLeftArrow = nib.Find<VZButton>(QStringLiteral("_btnLeftArrow"));
  _btnRightArrow = nib.Find<VZButton>(QStringLiteral("_btnRightArrow"));
}

void ExQXDataGridComponent::onFinishInflate() {
  if (!_label) _label = findChild<QLabel*>(QStringLiteral("_label"));
  // The label is a carrier of configuration, not something to show: its text holds the quote field
  // ids read further down.
  if (_label) _label->hide();
  QXDataGridComponent::onFinishInflate();
  // Set after the base call so that this height is the one that stands.
  m_cellHeight = kCellHeight;
  // The grid is never sorted: no sort mark until an answer names one.
  _sortDataId = -1;
  _bSetDataByProxy = false;
  if (_btnLeftArrow) VZSetAlpha(_btnLeftArrow, kDimmed);
  const QString ids = _label ? _label->text().trimmed() : QString();
  // The order of these ids fixes the order of values in each quote list built by setData. A text
  // of "7, 8,9" gives three ids, trimmed below. The empty case is handled apart because splitting
  // an empty string would yield one empty id.
  _dataIdAry = ids.isEmpty() ? QStringList() : ids.split(',');
  for (QString& id : _dataIdAry) id = id.trimmed();
  _stockCode.reserve(_rows);
}

void ExQXDataGridComponent::initWithTitles(const QRectF& frame,
                                           std::unique_ptr<QXDataGridComponentDataSource> source, int rows) {
  // Every column, the fixed one too, is one cell wide.
  leftCellWidth_ = kCellWidth;
  QXDataGridComponent::initWithTitles(frame, std::move(source), rows);
}

// The base builds the labels first; this pass then only restyles what exists, so it has to come
// second.
void ExQXDataGridComponent::creatLabelAndShow(const QStringList& titles, int rows) {
  QXDataGridComponent::creatLabelAndShow(titles, rows);
  const VZImage image = UIImagePlus::imageNamed(QString::fromLatin1(kTitleImage));
  for (int c = 0; c < titles.size(); ++c) {
    VZButton* button = titleButton(c);
    if (!button) continue;
    button->setBackgroundImage(image, VZControlState::Normal);
    button->setBackgroundImage(image, VZControlState::Highlighted);
    button->setTitleColor(Qt::white, VZControlState::Normal);
  }
  const QColor grey = QColor::fromRgbF(kOddRowGrey, kOddRowGrey, kOddRowGrey);
  for (VZView* content : {vLeftContent_.data(), vRightContent_.data()}) {
    if (!content) continue;
    for (QLabel* label : content->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      // The row is worked out from the label's position rather than its place in the child list.
      // With a height of 28, y = 28 gives row 1 and grey, y = 56 gives row 2 and white.
      const int row = static_cast<int>(label->geometry().y() / m_cellHeight);
      QPalette palette = label->palette();
      palette.setColor(QPalette::Window, row % 2 == 1 ? grey : QColor(Qt::white));
      label->setPalette(palette);
    }
  }
}

void ExQXDataGridComponent::clearContentViews() {
  for (QWidget* view : std::initializer_list<QWidget*>{vTopLeft_, vTopRight_, vLeft_}) {
    if (!view) continue;
    view->hide();
    view->deleteLater();
  }
  for (QXDataGridScrollView* view : {vLeft_.data(), vRight_.data()}) {
    if (!view) continue;
    // deleteLater leaves a view alive until control returns to the event loop, so the scroll views
    // are cut off from this component first and cannot call back into it meanwhile.
    view->setDelegate(nullptr);
    view->setDataGridComponent(nullptr);
  }
  vTopLeft_ = nullptr;
  vTopRight_ = nullptr;
  vLeft_ = nullptr;
  vRight_ = nullptr;
  vLeftContent_ = nullptr;
  vRightContent_ = nullptr;
  m_titleStrip = nullptr;
  _buttonSortLeft = nullptr;
  _buttonSortRight = nullptr;
}

// Expects _stockCode to be filled already, since the quote request below is built from it.
void ExQXDataGridComponent::takeRows(QList<QStringList> rows, QList<QList<QColor>> colours) {
  // The grid is rebuilt only to grow. With 10 rows built, 12 holdings force a rebuild, while 6
  // reuse the existing views and leave _rows at 10.
  if (rows.size() > _rows) {
    clearContentViews();
    _rows = static_cast<int>(rows.size());
    // The base version is called by name, so this class's override is skipped and leftCellWidth_
    // keeps its value. Ownership of the data source moves into the call, which is why the null
    // check comes after it.
    QXDataGridComponent::initWithTitles(frame(), std::move(m_dataSource), _rows);
  }
  if (!m_dataSource) return;
  // The rows must be stored before quotes are requested: calculateData accepts quotes only when
  // their count equals the number of stored rows.
  m_dataSource->data = std::move(rows);
  m_dataSource->dataColor = std::move(colours);
  requestData(true);
  QX_Middle_Public_Proxy::RequestFlush();
  fillData();
  calculate();
}

// Replaces the four parallel lists, where one index means one holding, and then the grid rows.
// Unlike setDataByProxy it leaves _bSetDataByProxy alone, so setData may act on quotes that arrive
// during takeRows.
void ExQXDataGridComponent::parserData(const QString& stocklist) {
  const QList<VZHoldingRow> holdings = VZHoldingsParseStockList(stocklist);
  _stockName.clear();
  _stockCode.clear();
  _stockMount.clear();
  _stockCost.clear();
  for (const VZHoldingRow& r : holdings) {
    _stockName.append(r.name);
    _stockCode.append(r.code);
    _stockMount.append(r.mount);
    _stockCost.append(r.cost);
  }
  // A column needs both a title and a field id, so the shorter list decides: 8 titles with 7 ids
  // give 7 columns.
  const int columns =
      m_dataSource ? static_cast<int>(std::min(m_dataSource->titles.size(), _arrayPreId.size())) : 0;
  QList<QStringList> rows = VZHoldingsGridRows(holdings, columns);
  QList<QList<QColor>> colours;
  for (int i = 0; i < rows.size(); ++i) colours.append(QList<QColor>(columns, QColor(Qt::black)));
  takeRows(std::move(rows), std::move(colours));
}

// Fills the grid from a table answer, or checks any other answer for a lost session.
void ExQXDataGridComponent::setDataByProxy(CVZStuffBaseStruct* answer) {
  if (!m_dataSource) {
    VZ_ASSERT_FAIL();
    return;
  }
  // While this is set, setData drops whatever reaches it, including quotes that arrive during the
  // request in takeRows. It is cleared at the end on both branches.
  _bSetDataByProxy = true;
  if (answer && answer->IsTableData()) {
    auto* table = static_cast<CVZStuffTableStruct*>(answer);
    // Clears the old codes too, so it must run before the new ones are collected.
    removeTableContent();
    auto* texts = table->GetBodyText();
    auto* colourTable = table->GetBodyTextClr();
    if (const CVZArrayPtr<CVZString16>* codes = texts ? texts->FindObj(kTradeFieldCode) : nullptr) {
      for (int r = 0; r < codes->GetSize(); ++r)
        if (codes->GetAt(r)) _stockCode.append(CellText(codes->GetAt(r)));
    }
    const int columns = static_cast<int>(std::min(m_dataSource->titles.size(), _arrayPreId.size()));
    QList<QStringList> rows;
    QList<QList<QColor>> colours;
    for (int r = 0; r < table->GetRow(); ++r) {
      QStringList row;
      QList<QColor> rowColours;
      for (int c = 0; c < columns; ++c) {
        const int id = _arrayPreId[c].toInt();
        // Body texts are looked up by field id, then by row. An absent column, a short column or a
        // null cell becomes the no-value mark, so each row still has exactly the expected number
        // of cells.
        const CVZArrayPtr<CVZString16>* column = texts ? texts->FindObj(id) : nullptr;
        const CVZString16* cell = column && r < column->GetSize() ? column->GetAt(r) : nullptr;
        row.append(cell && cell->Ptr() ? CellText(cell) : QString::fromLatin1(kVZHoldNoValue));
        const CVZArray<unsigned long>* clrs = colourTable ? colourTable->FindObj(id) : nullptr;
        if (clrs && r < clrs->GetSize()) {
          const CVZColor c16(clrs->GetAt(r));
          rowColours.append(QColor(c16.GetRed(), c16.GetGreen(), c16.GetBlue()));
        } else {
          // Black stands in where no colour is supplied, keeping the colour list as long as the
          // row.
          rowColours.append(QColor(Qt::black));
        }
      }
      rows.append(row);
      colours.append(rowColours);
    }
    takeRows(std::move(rows), std::move(colours));
  } else {
    VZHoldingsHandleLostSession(answer);
  }
  _bSetDataByProxy = false;
}

QString ExQXDataGridComponent::getStockListString() const {
  return m_dataSource ? VZHoldingsGridStockList(m_dataSource->data, _stockCode, _arrayPreId) : QString();
}

void ExQXDataGridComponent::removeTableContent() {
  QXDataGridComponent::removeTableContent();
  _stockName.clear();
  _stockCode.clear();
  _stockMount.clear();
  _stockCost.clear();
}

QString ExQXDataGridComponent::quoteRequestText() {
  return VZHoldingsQuoteText(getInstanceId(), _stockCode);
}

void ExQXDataGridComponent::requestData(bool wait) {
  // The holdings quotes go out under the holdings help page's id, whatever page holds the grid.
  const QString text = quoteRequestText();
  if (!text.isEmpty()) SendText(kPageHoldingsHelp, getInstanceId(), text, wait);
}

// Takes a quote answer for the rows already stored; it changes their values and never adds rows.
void ExQXDataGridComponent::setData(CVZStuffBaseStruct* answer) {
  if (!m_dataSource) {
    VZ_ASSERT_FAIL();
    return;
  }
  if (_bSetDataByProxy || !answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  // A pushed update is not the reply to a request, so it neither stops the page turner's
  // requesting state nor clears _bSortRequest below.
  const bool pushed = table->IsRealData() != 0;
  if (_pageturner && !pushed) _pageturner->stopRequestingState();
  // Total, first row and sort order keep their old values when the answer omits them, but a
  // missing sort column resets the mark to -1.
  if (const CVZHashTable<long>* extras = table->GetExIntText()) {
    if (const long* total = extras->FindObj(kDataIdTotalRows)) _totalRow = static_cast<int>(*total);
    if (const long* first = extras->FindObj(kDataIdStartRow)) _startRow = static_cast<int>(*first);
    const long* sort = extras->FindObj(kDataIdSortColumn);
    _sortDataId = sort ? static_cast<int>(*sort) : -1;
    if (const long* order = extras->FindObj(kDataIdSortOrder)) _sortOrder = static_cast<int>(*order);
  } else {
    _sortDataId = -1;
  }
  auto* texts = table->GetBodyText();
  const int values = static_cast<int>(std::min(m_dataSource->titles.size(), _dataIdAry.size()));
  QList<QStringList> quotes;
  for (int r = 0; r < table->GetRow(); ++r) {
    QStringList quote;
    for (int j = 0; j < values; ++j) {
      const CVZArrayPtr<CVZString16>* column = texts ? texts->FindObj(_dataIdAry[j].toInt()) : nullptr;
      const CVZString16* cell = column && r < column->GetSize() ? column->GetAt(r) : nullptr;
      quote.append(cell && cell->Ptr() ? CellText(cell) : QString::fromLatin1(kVZHoldNoValue));
    }
    VZHoldingsPriceAtPreClose(quote, _dataIdAry);
    quotes.append(quote);
  }
  // The order matters: rows are recomputed first, then summed, and drawn last, so that totals and
  // cells show the same quotes.
  calculateData(quotes);
  calculate();
  if (!pushed) _bSortRequest = false;
  fillData();
}

void ExQXDataGridComponent::calculateData(const QList<QStringList>& quotes) {
  // Rows and quotes are paired by index, so a differing count would attach prices to the wrong
  // stocks. In that case, say 5 quotes for 6 rows, the whole answer is ignored.
  if (!m_dataSource || quotes.size() != m_dataSource->data.size()) return;
  QList<QList<QColor>> colours;
  for (int i = 0; i < quotes.size(); ++i) {
    // A reference, so the recomputation writes straight into the data source.
    QStringList& row = m_dataSource->data[i];
    QColor colour;
    const QList<QColor> before =
        i < m_dataSource->dataColor.size() ? m_dataSource->dataColor[i] : QList<QColor>();
    if (VZHoldingsRecomputeRow(row, quotes[i], static_cast<int>(_dataIdAry.size()),
                               static_cast<int>(_arrayPreId.size()), colour)) {
      // One colour is spread over the whole row.
      colours.append(QList<QColor>(row.size(), colour));
    } else {
      // A quote of another shape leaves the row as it was, colours too.
      colours.append(before);
    }
  }
  m_dataSource->dataColor = colours;
}

// Sums whatever rows are stored, an empty list when there is no data source, and hands the
// delegate the per-stock rates first and the overall totals second.
void ExQXDataGridComponent::calculate() {
  VZHoldingsTotals totals =
      VZHoldingsSum(m_dataSource ? m_dataSource->data : QList<QStringList>(), _arrayPreId);
  if (!_delegate) return;
  _delegate->updateStockRate(totals.names, totals.values);
  _delegate->update(totals.marketValue, totals.profit, totals.todayProfit, totals.rate);
}

void ExQXDataGridComponent::fillData() {
  QXDataGridComponent::fillData();
}

void ExQXDataGridComponent::willAppear() {
  CompView::willAppear();
}

void ExQXDataGridComponent::didAppear() {
  requestData(true);
}

// With 6 columns, an offset of 160 gives (160 + 320) / 80 = 6, so the last column is in view and
// the right arrow dims. The left arrow lights up once a full column, 80, is scrolled away.
void ExQXDataGridComponent::updateArrows(double offset) {
  const int columns = m_dataSource ? static_cast<int>(m_dataSource->titles.size()) : 0;
  if (_btnRightArrow)
    VZSetAlpha(_btnRightArrow, (offset + kScreenWidth) / kCellWidth >= columns ? kDimmed : 1.0);
  if (_btnLeftArrow) VZSetAlpha(_btnLeftArrow, offset / kCellWidth >= 1 ? 1.0 : kDimmed);
}

// Snaps the right-hand part to a column edge once it comes to rest; other views go to the base.
void ExQXDataGridComponent::scrollViewDidEndDecelerating(VZScrollView* view) {
  if (view != vRight_ || !vRight_ || !vLeft_) {
    QXDataGridComponent::scrollViewDidEndDecelerating(view);
    return;
  }
  _bDecelerate = false;
  vLeft_->setScrollEnabled(true);
  const int offset = static_cast<int>(view->contentOffset().x());
  const int width = static_cast<int>(cellWidth_);
  const int rest = width > 0 ? offset % width : 0;
  double target = offset;
  // Rounds to the nearer edge. With 80-wide cells, offset 130 leaves 50, more than 40, and moves
  // on to 160; offset 110 leaves 30 and goes back to 80. Exactly half goes back.
  if (rest != 0) target = rest > width / 2 ? offset + (width - rest) : offset - rest;
  updateArrows(target);
  _rightPoint.setX(target);
  // The target comes from a truncated offset, so resting at 80.5 still scrolls to 80. The columns
  // are reattached here only if no such correction is needed.
  if (target != view->contentOffset().x()) {
    vRight_->setContentOffset(QPointF(target, vRight_->contentOffset().y()), true);
    return;
  }
  reattachColumns();
}
