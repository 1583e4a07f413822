/*
 * Adapts the answers of several market lists to the columns the base table reads. For most lists
 * setData empties the rows, renames the answer's columns, lets the subclass alter the cells and
 * then hands the answer to the base; the US list fills its columns itself. The wave list shares
 * none of this: it derives from the base directly, builds its own request and tracks whether it is
 * on screen.
 */
#include "pages/market/table_quote_lists.h"

#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"

namespace {

constexpr int kWaveRows = 20;
constexpr const char* kWaveCommand = "reqtype=cs_wlh_query_func&cf_id=3";

// A template because it serves both the text and the colour columns of an answer.
template <class Columns>
void MoveColumns(Columns* columns, const QList<VZColumnMove>& moves) {
  for (const VZColumnMove& move : moves) columns->ChangeKey(move.from, move.to);
}

void QuoteListsScrollTablesToTop(QWidget* component) {
  for (QWidget* child : VZSubviews(component)) {
    auto* table = qobject_cast<VZTableView*>(child);
    if (!table) continue;
    table->setContentOffset(QPointF(0, 0));
    table->reloadData();
  }
}

}  // namespace

void VZMoveAnswerColumns(CVZStuffTableStruct* table, const QList<VZColumnMove>& moves) {
  if (!table) return;
  auto* texts = table->GetBodyText();
  auto* colours = table->GetBodyTextClr();
  // Texts and colours are moved together or not at all, so a column's colours stay under the same
  // id as its texts.
  if (!texts || !colours) return;
  MoveColumns(texts, moves);
  MoveColumns(colours, moves);
}

QString VZCutToThreeDecimals(const QString& value) {
  // Example: "1.23456" has its point at 1 and 7 characters, more than 1 + 4, so the first 5
  // remain: "1.234". "1.234" has exactly 5 and is returned unchanged, as is a text without a
  // point.
  const int point = value.indexOf('.');
  if (point < 0 || value.size() <= point + 4) return value;
  return value.left(point + 4);
}

// ---- TableMarketList

void TableMarketList::onFinishInflate() {
  TableBaseView::onFinishInflate();
  _kProtocol = requestId();
}

void TableMarketList::willAppear() {
  QuoteListsScrollTablesToTop(this);
  TableBaseView::willAppear();
}

void TableMarketList::requestData(bool queued) {
  sendRequest(queued, baseRequestText().reqctrl(reqCtrl()).text().value_or(QString()));
}

CVZStuffTableStruct* TableMarketList::takeAnswer(CVZStuffBaseStruct* answer) {
  // The rows go before the answer is examined, so a null or non-table answer also empties them.
  // The cast below relies on the IsTableData test.
  removeTableContent();
  if (!answer || !answer->IsTableData()) return nullptr;
  return static_cast<CVZStuffTableStruct*>(answer);
}

void TableMarketList::setData(CVZStuffBaseStruct* answer) {
  CVZStuffTableStruct* table = takeAnswer(answer);
  if (!table) return;
  // The moves come first because adaptAnswer looks columns up by their new ids, and both must be
  // done before the base reads the table.
  VZMoveAnswerColumns(table, columnMoves());
  adaptAnswer(table);
  TableBaseView::setData(table);
}

void TableMarketList::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath&) {
  reloadData();
}

// ---- TableOpenFund

void TableOpenFund::onFinishInflate() {
  TableMarketList::onFinishInflate();
  if (titleLabelMid) titleLabelMid->setText(VZNormalName(QStringLiteral("净值")));
}

QList<VZColumnMove> TableOpenFund::columnMoves() const {
  return {{kDataIdFundName, kDataIdName},
          {kDataIdFundNetValue, kDataIdPrice},
          {kDataIdFundRise, kDataIdRise},
          {kDataIdFundChange, kDataIdChange}};
}

void TableOpenFund::adaptAnswer(CVZStuffTableStruct* table) {
  auto* texts = table->GetBodyText();
  if (!texts || !table->GetBodyTextClr()) return;
  // The net value is already under the price id here, moved by columnMoves.
  CVZArrayPtr<CVZString16>* values = texts->FindObj(kDataIdPrice);
  if (!values) return;
  for (int i = 0; i < values->GetSize(); ++i) {
    CVZString16* cell = values->GetAt(i);
    if (!cell || !cell->Ptr()) continue;
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(cell->Ptr()), cell->GetLength());
    const QString cut = VZCutToThreeDecimals(text);
    // Cutting can only shorten a text, so equal sizes mean nothing was cut and the cell is left
    // alone.
    if (cut.size() != text.size())
      *cell = CVZString16(reinterpret_cast<const unsigned short*>(cut.utf16()), static_cast<int>(cut.size()));
  }
}

// ---- TableUSAStock

void TableUSAStock::setData(CVZStuffBaseStruct* answer) {
  // Replaces the family's setData without calling it, so columnMoves and adaptAnswer play no part
  // for this list.
  CVZStuffTableStruct* table = takeAnswer(answer);
  if (!table) return;
  _bReal = table->IsRealData() != 0;
  fillColumn(table, kDataIdName, _stockName, &_stockNameColor);
  fillColumn(table, kDataIdCode, _stockCode, nullptr);
  fillColumn(table, kDataIdPrice, _last, &_stocklastColor);
  fillColumn(table, kDataIdOuterChange, _change, &_changeColor);
  fillColumn(table, kDataIdRise, _raises, &_raisesColor);
  reloadData();
  // A real-time answer ends here; the paging state belongs to the answer of a page request.
  if (_bReal) return;
  setPageTurnData(table->GetExIntText());
  if (pageturner) pageturner->stopRequestingState();
  _bupdate = false;
  endPageTurnWait();
}

// ---- TableWaveSelectStock

void TableWaveSelectStock::onFinishInflate() {
  TableBaseView::onFinishInflate();
  _kProtocol = kRequestIdWaveSelection;
  _showing = false;
  // Set after the base's set-up, which puts its own row count in _rows.
  _rows = kWaveRows;
}

void TableWaveSelectStock::didAppear() {
  // _showing stops a second request when didAppear comes again without a willDisappear in between.
  if (!_showing) requestData(true);
  _showing = true;
}

void TableWaveSelectStock::willDisappear() {
  TableBaseView::willDisappear();
  _showing = false;
}

void TableWaveSelectStock::requestData(bool queued) {
  // Emptied and redrawn before sending, so no rows of the earlier answer show during the wait.
  removeTableContent();
  reloadData();
  const QString line = propertyLabel ? propertyLabel->text() : QString();
  // The label's text is a whole line of the request as the page's nib gives it.
  sendRequest(queued, baseRequestText()
                          .lines(line + QStringLiteral("\r\n"))
                          .line("cmd", QString::fromLatin1(kWaveCommand))
                          .text()
                          .value_or(QString()));
}

void TableWaveSelectStock::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  openStockAtRow(indexPath.row);
}
