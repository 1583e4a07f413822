/*
 * Shows the credit account's assets and debts as a list of names and values, either whole or cut
 * down to a fixed set of positions. The list type is read from a label while the nib is waking,
 * and it then steers both the request and the filtering in setData. A table answer refills two
 * parallel lists, and the table callbacks draw rows from them by index. Names are stored as
 * received and indented only when drawn. Text answers go to m_texts, which onFinishInflate creates
 * if setTextEffects hasn't already.
 */
#include "trade/margin/table_zi_chan.h"

#include <QLabel>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/ui/navigation_item.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_request.h"
#include "trade/margin/rzrq_login_rows.h"
#include "ui/frame_work.h"

namespace {

// Only a reserve for the two lists; a longer answer still fits, since they grow as needed.
constexpr int kRowCapacity = 21;

// The index of a word is returned as the list type, so the order must match the ZiChanType values:
// "dbp" stands at 2, as kZiChanDBP does.
const char* const kTypeWords[] = {"full", "rzrq", "dbp", "zijin"};

// The items each subset keeps, by their position in the answer.
const std::initializer_list<int> kKeptRZRQ = {0, 4, 10, 11, 12, 13, 14, 15, 16};
// Positions count from 0. Position 2 is kept only by this set, 15 and 16 only by the one above,
// and anything from 17 on is dropped by both.
const std::initializer_list<int> kKeptDBP = {0, 2, 4, 10, 11, 12, 13, 14};

const char* const kIndented[] = {"证券市值", "可用资金", "融券卖出资金", "融资负债",
                                 "融资利息", "融券负债", "融券费用",     "其他费用"};

// Returns null both for a missing body and for a missing column, so setData needs just one check
// per column.
const CVZArrayPtr<CVZString16>* Column(CVZHashTable<CVZArrayPtr<CVZString16>>* texts, int id) {
  return texts ? texts->FindObj(id) : nullptr;
}

}  // namespace

// Searches only the text behind the mark: "listtype=rzrq" leaves "rzrq" and gives 1. With several
// words there, the order of kTypeWords decides, not their order in the text, so
// "listtype=zijin,full" gives 0.
int VZZiChanTypeOf(const QString& labelText) {
  const int at = int(labelText.indexOf(QLatin1String(kZiChanTypeMark)));
  if (at < 0) return -1;
  const QString rest = labelText.mid(at + int(qstrlen(kZiChanTypeMark)));
  for (int type = 0; type < 4; ++type)
    if (rest.contains(QLatin1String(kTypeWords[type]))) return type;
  return -1;
}

bool VZZiChanKeepsRow(int type, int position) {
  auto in = [position](std::initializer_list<int> kept) {
    return std::find(kept.begin(), kept.end(), position) != kept.end();
  };
  switch (type) {
    case kZiChanRZRQ:
      return in(kKeptRZRQ);
    case kZiChanDBP:
      return in(kKeptDBP);
    // Covers the full and zijin lists, which differ in their request but not in the rows they
    // keep.
    default:
      return true;
  }
}

QString VZZiChanShownName(const QString& name) {
  // The whole name must match; one with extra blanks or a suffix is shown without the indent.
  for (const char* indented : kIndented)
    if (name == QString::fromUtf8(indented)) return QStringLiteral("    ") + name;
  return name;
}

// ---- the cell

TableCellZiChan::TableCellZiChan(QWidget* parent) : VZTableViewCell(parent) {
  setReuseIdentifier(QString::fromLatin1(kZiChanCellId));
}

void TableCellZiChan::awakeFromNib(const VZNib& nib) {
  m_name = nib.Find<QLabel>(QStringLiteral("name"));
  m_value = nib.Find<QLabel>(QStringLiteral("value"));
}

// ---- the list

TableZiChan::TableZiChan(QWidget* parent) : TableBaseView(parent) {}

TableZiChan::TableZiChan(VZNibDecoding decoding, QWidget* parent) : TableBaseView(decoding, parent) {}

void TableZiChan::awakeFromNib(const VZNib& nib) {
  readListType();
  TableBaseView::awakeFromNib(nib);
}

// The first label that names a type wins, and labels without the mark are passed over. If none
// names one, _type keeps its default, the full list.
void TableZiChan::readListType() {
  for (QWidget* child : VZSubviews(this)) {
    auto* label = qobject_cast<QLabel*>(child);
    if (!label) continue;
    const int type = VZZiChanTypeOf(label->text());
    if (type < 0) continue;
    _type = type;
    return;
  }
}

void TableZiChan::onFinishInflate() {
  TableBaseView::onFinishInflate();
  _rowName.reserve(kRowCapacity);
  _rowValue.reserve(kRowCapacity);
  if (!_pNaviBackBtn) _pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
  if (!m_texts) setTextEffects(nullptr);
}

void TableZiChan::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_texts = std::make_unique<TradeTextHandler>(VZRZRQLoginRows(), TradeTipStyle::Tip, std::move(effects));
}

// Redraws the rows already held and sends no request itself.
void TableZiChan::didAppear() {
  reloadData();
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
}

void TableZiChan::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void TableZiChan::requestData(bool queued) {
  setParentViewWaitViewActivity(true);
  VZRequestText text(int(getInstanceId()), kRequestIdCreditAssets);
  if (_type == kZiChanZijin) text.reqctrl(kTradeReqCtrlRefresh);
  // The server answers the assets under the buy page's id, whichever list asks.
  VZSendTradeText(kTradeRequestBusiness, kPageTradeBuy, getInstanceId(), queued, text);
}

void TableZiChan::removeTableContent() {
  _rowName.clear();
  _rowValue.clear();
}

void TableZiChan::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData()) {
    m_texts->ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  if (!answer->IsTableData()) return;
  // Reached only for a table answer, so a null or text answer leaves the rows shown before in
  // place.
  removeTableContent();
  auto* texts = static_cast<CVZStuffTableStruct*>(answer)->GetBodyText();
  const CVZArrayPtr<CVZString16>* names = Column(texts, kTradeFieldItem);
  const CVZArrayPtr<CVZString16>* values = Column(texts, kTradeFieldItemValue);
  if (names && values) {
    for (int i = 0; i < names->GetSize(); ++i) {
      // The filter tests the position in the answer, not in the shown list. With type kZiChanDBP
      // and 12 complete pairs, positions 0, 2, 4, 10 and 11 pass and become rows 0 to 4.
      if (!VZZiChanKeepsRow(_type, i) || i >= values->GetSize()) continue;
      const CVZString16* name = names->GetAt(i);
      const CVZString16* value = values->GetAt(i);
      // A pair with either half null is dropped whole. Appending to one list only would shift the
      // later values against their names.
      if (!name || !value) continue;
      _rowName.append(CopyVZStringToNsString(name));
      _rowValue.append(CopyVZStringToNsString(value));
      if (_rowName.last().isNull()) _rowName.last() = QLatin1String("");
      if (_rowValue.last().isNull()) _rowValue.last() = QLatin1String("");
    }
  }
  reloadData();
}

int TableZiChan::numberOfRowsInSection(VZTableView*, int) {
  return int(_rowName.size());
}

VZTableViewCell* TableZiChan::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  auto* cell =
      qobject_cast<TableCellZiChan*>(table->dequeueReusableCellWithIdentifier(QLatin1String(kZiChanCellId)));
  if (!cell) {
    cell = QXUIFrameWork::takeFirstOfNib<TableCellZiChan>(QString::fromLatin1(kZiChanCellNib));
    // If the nib yields no cell, a plain one is returned rather than null. Should it be dequeued
    // later under the same id, the cast above fails and the nib is tried again.
    if (!cell) return new VZTableViewCell(VZTableViewCellStyle::Default, QLatin1String(kZiChanCellId));
    cell->setReuseIdentifier(QString::fromLatin1(kZiChanCellId));
    cell->setDelegate(this);
  }
  const int r = indexPath.row;
  const bool inside = r >= 0 && r < _rowName.size();
  // A row outside the list sets empty texts, which also clears what a reused cell showed before.
  if (cell->name()) cell->name()->setText(inside ? VZZiChanShownName(_rowName[r]) : QString());
  if (cell->value()) cell->value()->setText(inside && r < _rowValue.size() ? _rowValue[r] : QString());
  return cell;
}

void TableZiChan::onFreshData(QObject* sender) {
  // The sender must be a bar button item; a null or other sender is traced and nothing is
  // refreshed.
  if (!qobject_cast<VZBarButtonItem*>(sender)) {
    VZTraceAssertion(__FILE__, __LINE__, "onFreshData sender");
    return;
  }
  QX_UI_Public_Proxy::RefreshCurPage();
}

void TableZiChan::onClickGoBack() {
  VZTradeGoBack();
}

void VZRegisterTableZiChanNibClasses() {
  VZRegisterNibClass<TableZiChan>(QStringLiteral("TableZiChan"));
  // Registers the row class under the name its nib uses, as cellForRowAtIndexPath builds its cells
  // from that nib.
  VZNibClassRegistry::Register(QStringLiteral("TableCellZiChan"), VZNibMakerOf<TableCellZiChan>());
}
