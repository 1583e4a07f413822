/*
 * Keeps a trading list as one string list per column and serves it to the table view row by row.
 * The table type, read from a marked label in the nib, picks the row of columnIds that says which
 * answer column fills which list. setData is the centre: it hands a text to the text handler and
 * empties the list, or refills the lists from a table, then reloads and shows the tip if nothing
 * is there. onFinishInflate must run before a table answer, since it creates the column lists. The
 * first column's length is the row count throughout.
 */
#include "trade/kit/trade_typed_table.h"

#include <algorithm>

#include <QRegularExpression>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_request.h"

namespace {

// The tip shown over an empty list.
const QColor kTipText(0x33, 0x33, 0x33);

// A missing cell becomes an empty string rather than being skipped, so that the row indexes of the
// columns stay in step.
QString TypedTableCellText(const CVZString16* text) {
  if (!text || !text->Ptr() || text->GetLength() <= 0) return QString("");
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

}  // namespace

// Gives -1 when the label holds no mark and -2 when the name behind the mark is not listed. With
// the names "A" and "B", the mark followed by "B" gives 1. Text before the mark is ignored; what
// follows must match a name exactly.
int VZTradeTableTypeOf(const QString& labelText, const QStringList& names) {
  const int at = labelText.indexOf(QLatin1String(kTradeTableTypeMark));
  if (at < 0) return -1;
  const QString name = labelText.mid(at + int(qstrlen(kTradeTableTypeMark)));
  const int type = int(names.indexOf(name));
  return type >= 0 ? type : -2;
}

// Reads only the number at the very start: "12.50元" gives 12.5, ".5" gives 0.5 and "1,234" gives
// 1. A text that starts otherwise, even with a space, gives 0.
double VZLeadingNumber(const QString& text) {
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
  const QRegularExpressionMatch match = kNumber.match(text);
  return match.hasMatch() ? match.captured(0).toDouble() : 0;
}

TradeTypedTable::TradeTypedTable(QWidget* parent) : TableBaseView(parent) {}

TradeTypedTable::TradeTypedTable(VZNibDecoding decoding, QWidget* parent) : TableBaseView(decoding, parent) {}

TradeTypedTable::~TradeTypedTable() = default;

void TradeTypedTable::awakeFromNib(const VZNib& nib) {
  // Read first, so that m_TableType is already set while the base class wakes up.
  readTableType();
  TableBaseView::awakeFromNib(nib);
}

void TradeTypedTable::readTableType() {
  for (QWidget* child : VZSubviews(this)) {
    auto* label = qobject_cast<QLabel*>(child);
    if (!label) continue;
    const int type = VZTradeTableTypeOf(label->text(), tableTypeNames());
    // Labels without a mark are passed over. The first marked one ends the search, even when its
    // name is unknown; m_TableType then keeps its earlier value.
    if (type == -1) continue;
    if (type >= 0) {
      m_TableType = type;
    } else {
      VZTraceAssertion(__FILE__, __LINE__, kTradeTableTypeError);
    }
    return;
  }
}

void TradeTypedTable::onFinishInflate() {
  TableBaseView::onFinishInflate();
  _dataArray.clear();
  // As many lists as the widest type has columns. With types of 3 and 5 columns there are 5 lists,
  // and the narrower type leaves the last two empty.
  for (int i = 0; i < columnCount(); ++i) _dataArray.append(QStringList());
  // The label and the back button are made once and reused if this runs again.
  if (!_tipLabel) {
    _tipLabel = new QLabel(this);
    _tipLabel->setGeometry(int(kTradeTableTipX), int(kTradeTableTipY), int(kTradeTableTipW),
                           int(kTradeTableTipH));
    _tipLabel->setAlignment(Qt::AlignCenter);
    _tipLabel->setStyleSheet(
        QStringLiteral("background: transparent; color: %1; font-size: 15px;").arg(kTipText.name()));
  }
  _tipLabel->hide();
  _tipLabel->raise();
  _bTip = false;
  if (!_pNaviBackBtn) _pNaviBackBtn = VZMakeTradeBackItem(this);
  // Keeps a handler that setTextEffects installed earlier.
  if (!m_texts) setTextEffects(std::make_shared<TradeTextEffects>());
}

void TradeTypedTable::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  // The handler is built anew from textRows, so rows added to the former one with AddRow do not
  // carry over.
  m_effects = std::move(effects);
  m_texts = std::make_unique<TradeTextHandler>(textRows(), tipStyle(), m_effects);
}

std::vector<TradeTextRow> TradeTypedTable::textRows() {
  return {VZTradeLoginAtOnceRow()};
}

int TradeTypedTable::columnCount() const {
  int count = 0;
  for (const std::vector<int>& ids : columnIds()) count = std::max(count, int(ids.size()));
  return count;
}

void TradeTypedTable::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  const QString title = pageTitle();
  // A null title leaves the current one in place; an empty title that is not null is set.
  if (!title.isNull()) QX_UI_Public_Proxy::SetCurTitle(title, QString());
}

void TradeTypedTable::willDisappear() {
  removeTableContent();
  // Must be cleared before the reload: with no rows left, numberOfRowsInSection calls
  // showTipIfEmpty, which would show the tip on a page that is leaving.
  _bTip = false;
  reloadData();
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
  TableBaseView::willDisappear();
}

QString TradeTypedTable::getRequestText() {
  // A refused text turns into an empty string, which requestData takes as the sign not to send.
  return VZRequestText(int(getInstanceId()), getProtocalId()).text().value_or(QString());
}

void TradeTypedTable::requestData(bool queued) {
  setParentViewWaitViewActivity(true);
  TradeRequest request;
  request.requestType = kTradeRequestBusiness;
  request.pageId = getPageId();
  request.instanceId = getInstanceId();
  request.text = getRequestText();
  // A text the writer refused comes back empty: nothing is sent.
  if (request.text.isEmpty()) return;
  request.queue = queued;
  VZSendTradeRequest(request);
}

void TradeTypedTable::requestWithBody(const QString& body) {
  setParentViewWaitViewActivity(true);
  TradeRequest request;
  request.requestType = kTradeRequestBusiness;
  request.pageId = getPageId();
  request.instanceId = getInstanceId();
  const std::optional<QString> text = VZTradeBodyRequest(int(getInstanceId()), body).text();
  if (!text) return;
  request.text = *text;
  // The queue flag keeps its default, so this request goes out at once, unlike requestData where
  // the caller chooses.
  VZSendTradeRequest(request);
}

int TradeTypedTable::getKeyIDAtIndex(int i) const {
  const std::vector<std::vector<int>>& ids = columnIds();
  // An unset or unknown type, like an index past the type's own columns, gives
  // kTradeTableNoColumn, which callers test before looking up data.
  if (m_TableType < 0 || m_TableType >= int(ids.size())) return kTradeTableNoColumn;
  const std::vector<int>& row = ids[size_t(m_TableType)];
  return i >= 0 && i < int(row.size()) ? row[size_t(i)] : kTradeTableNoColumn;
}

QStringList* TradeTypedTable::getAryAtIndex(int i) {
  // Points into _dataArray, so it must not be kept across a call that rebuilds the array, such as
  // onFinishInflate.
  return i >= 0 && i < _dataArray.size() ? &_dataArray[i] : nullptr;
}

void TradeTypedTable::setDataItem(const CVZArrayPtr<CVZString16>* column, QStringList& target) {
  // Appends without clearing, so the caller empties the list first. A column that the answer lacks
  // leaves its list as it is.
  if (!column) return;
  for (int i = 0; i < column->GetSize(); ++i) target.append(TypedTableCellText(column->GetAt(i)));
}

void TradeTypedTable::removeTableContent() {
  // Empties each list but keeps their number, as column i must go on meaning list i.
  for (QStringList& list : _dataArray) list.clear();
}

void TradeTypedTable::reloadData() {
  if (VZTableView* table = tableView()) table->reloadData();
}

int TradeTypedTable::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  // Covers a text that arrives before onFinishInflate has built the handler.
  if (!m_texts) setTextEffects(std::make_shared<TradeTextEffects>());
  return m_texts->ProcessTipAndSwitchId(text);
}

// An answer that is neither text nor table, a null one included, keeps the rows and only hides the
// tip and reloads.
void TradeTypedTable::setData(CVZStuffBaseStruct* answer) {
  if (_tipLabel) _tipLabel->hide();
  _bTip = false;
  if (answer && answer->IsTextData()) {
    // The handler runs while the old rows are still there; they are dropped afterwards, and the
    // flag then lets the tip stand in their place.
    ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    removeTableContent();
    _bTip = true;
  } else if (answer && answer->IsTableData()) {
    auto* table = static_cast<CVZStuffTableStruct*>(answer);
    removeTableContent();
    readColumnTitles(*table);
    auto* texts = table->GetBodyText();
    for (int i = 0; i < _dataArray.size(); ++i) {
      const int id = getKeyIDAtIndex(i);
      // A column that the type does not use is skipped and keeps its emptied list.
      if (id == kTradeTableNoColumn || !texts) continue;
      setDataItem(texts->FindObj(id), _dataArray[i]);
    }
    // Runs before the emptiness test, so a change it makes to the lists counts for the tip.
    tableAnswered();
    _bTip = _dataArray.isEmpty() || _dataArray.first().isEmpty();
  }
  reloadData();
  // The flag alone does not show the tip; this call does, after the reload.
  showTipIfEmpty();
}

void TradeTypedTable::readColumnTitles(const CVZStuffTableStruct& table) {
  m_columnTitles.clear();
  const CVZArray<long>* ids = table.GetColIndex();
  const CVZArrayPtr<CVZString16>* titles = table.GetAryStrColTitle();
  // Adds a title for every list, a null one if none matches, so that title i belongs to list i.
  for (int i = 0; i < _dataArray.size(); ++i) {
    const int id = getKeyIDAtIndex(i);
    QString title;
    // Only the low 16 bits of a column index hold the id compared here: 0x10037 matches id 55
    // (0x37). The loop stops at the shorter of the two arrays, and the last match wins.
    for (int c = 0; ids && titles && id != kTradeTableNoColumn && c < ids->GetSize() && c < titles->GetSize();
         ++c)
      if ((ids->GetAt(c) & 0xffff) == id && titles->GetAt(c))
        title = CopyVZStringToNsString(titles->GetAt(c));
    m_columnTitles.append(title);
  }
}

// The header takes height only in section 0, with a layout, at least one title that is not blank,
// and rows in the first column; otherwise 0 hides it.
double TradeTypedTable::heightForHeaderInSection(VZTableView*, int section) {
  const TradeListLayout* layout = listLayout();
  const bool titled = std::any_of(m_columnTitles.begin(), m_columnTitles.end(),
                                  [](const QString& t) { return !t.trimmed().isEmpty(); });
  const bool rows = !_dataArray.isEmpty() && !_dataArray.first().isEmpty();
  return section == 0 && layout && titled && rows ? kTradeListHeaderHeight : 0;
}

QWidget* TradeTypedTable::viewForHeaderInSection(VZTableView*, int section) {
  const TradeListLayout* layout = listLayout();
  if (section != 0 || !layout) return nullptr;
  // The titles of the columns a row's values come from (rowValues): a column without texts gives none.
  QStringList shown;
  for (int i = 0; i < _dataArray.size() && i < m_columnTitles.size(); ++i)
    if (!_dataArray[i].isEmpty()) shown.append(m_columnTitles[i]);
  // Columns without texts were left out above just as rowValues leaves them out, so titles and
  // values stay in the same order.
  return VZTradeListHeader(*layout, m_TableType, shown);
}

void TradeTypedTable::showTipIfEmpty() {
  if (!_tipLabel) return;
  // Both tests are needed: the flag is off until an answer has come, so a table still waiting for
  // data shows no tip, and rows that exist win over the flag.
  if (_bTip && (_dataArray.isEmpty() || _dataArray.first().isEmpty())) {
    _tipLabel->setText(tipText());
    _tipLabel->show();
    _tipLabel->raise();
  }
}

int TradeTypedTable::numberOfRowsInSection(VZTableView*, int) {
  // The first column sets the count. A longer column's extra texts are not shown, and a shorter
  // one gives no value for the rows it lacks.
  const int rows = _dataArray.isEmpty() ? 0 : int(_dataArray.first().size());
  if (rows == 0) showTipIfEmpty();
  return rows;
}

// The result is packed: with three columns and the second one empty, the third column's text
// stands at position 1. A position is therefore not a column index; rowIdsAndTexts keeps the ids
// for that.
QStringList TradeTypedTable::rowValues(int r) const {
  QStringList values;
  for (const QStringList& list : _dataArray)
    if (r >= 0 && r < list.size()) values.append(list.at(r));
  return values;
}

// Returns two lists of equal length, ids and texts, paired by position. Columns without this row
// are left out of both.
QVariantList TradeTypedTable::rowIdsAndTexts(int r) const {
  QVariantList ids, texts;
  for (int i = 0; i < _dataArray.size(); ++i) {
    if (r < 0 || r >= _dataArray.at(i).size()) continue;
    ids.append(QString::number(getKeyIDAtIndex(i)));
    texts.append(_dataArray.at(i).at(r));
  }
  return {ids, texts};
}

QColor TradeTypedTable::tbViewCellColor(int, const QStringList&) const {
  return Qt::black;
}

VZTableViewCell* TradeTypedTable::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const QStringList values = rowValues(indexPath.row);
  // The colour is chosen from the table type and the packed values, so an override has to count
  // positions as rowValues gives them.
  VZTableViewCell* cell = cellForValues(table, values, tbViewCellColor(m_TableType, values));
  if (cell) cell->setShowsSelectionColour(false);
  return cell;
}

void TradeTypedTable::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  rowTapped(indexPath.row);
}
