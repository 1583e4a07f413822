/*
 * Shows one account's figures as a table whose values are kept as a plain list of texts in display
 * order. The list is replaced either by setData, from the columns of a trading answer, or by
 * update, which brings finished texts and a profit rate; both then reload the table, and the table
 * pulls its cells through the data source methods here. Button presses run the other way, from the
 * cells to the delegate, and the profit comparison takes the last rate along. Cells are reused, so
 * the cell builders set text, colour, button visibility and connections again whenever they fill a
 * row.
 */
#include "pages/selfstock/holdings/hold_store.h"

#include <QDateTime>

#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/packet_head.h"
#include "comm/trade_field_ids.h"
#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "pages/selfstock/holdings/ex_data_grid.h"
#include "pages/selfstock/holdings/holdings_money.h"
#include "pages/selfstock/holdings/holdings_texts.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/view.h"
#include "ui/frame_work.h"
#include "ui/look.h"

namespace {

constexpr double kRowHeight = 25;
constexpr double kHeaderHeight = 15;
// These row numbers are also indexes into kNames and the value list, so a change in the order of
// the names has to be made here too.
constexpr int kProfitRow = 3;
constexpr int kTodayRow = 4;
// The order is the mapping: setData appends the columns in this sequence, so a one-row answer
// fills the first four names. Today's profit has no id here and gets its value through update.
const int kFundIds[] = {kTradeFieldAccountTotal, kTradeFieldAccountAvailable, kTradeFieldAccountMarketValue,
                        kTradeFieldAccountProfit};
const char* const kNames[] = {"总资产", "资金余额", "总市值", "总盈亏", "当日盈亏"};
const QColor kPlainValue(0x1a, 0x1a, 0x1a);

QString HoldStoreCellText(const CVZString16* text) {
  if (!text || !text->Ptr()) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

// The object is taken out of the nib only after the cast has succeeded, and the caller then owns
// it. A missing nib, an empty one or a first object of another type gives null.
template <typename T>
T* HoldStoreFirstOfNib(const char* name) {
  std::unique_ptr<VZNib> nib = QXUIFrameWork::loadNib(QString::fromLatin1(name));
  if (!nib || nib->count() < 1) return nullptr;
  auto* object = qobject_cast<T*>(nib->object(0));
  if (!object) return nullptr;
  nib->Take(0);
  return object;
}

// Starts from the label's own palette, so its other colour roles stay as they are.
void SetColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

// ---- cells

holdStoreTableCell::holdStoreTableCell(QWidget* parent) : VZTableViewCell(parent) {}

void holdStoreTableCell::awakeFromNib(const VZNib& nib) {
  m_label = nib.Find<QLabel>(QStringLiteral("label"));
  m_titleLabel = nib.Find<QLabel>(QStringLiteral("titleLabel"));
  m_freshBtn = nib.Find<VZButton>(QStringLiteral("freshBtn"));
}

holdStoreTableCell* holdStoreTableCell::FromNib() {
  return HoldStoreFirstOfNib<holdStoreTableCell>(kVZHoldStoreCellNib);
}

void holdStoreTableCell::didFreshData(QObject* sender) {
  if (qobject_cast<VZButton*>(sender) && _delegate) _delegate->didFreshData();
}

TableCellNormal::TableCellNormal(QWidget* parent) : VZTableViewCell(parent) {}

void TableCellNormal::awakeFromNib(const VZNib& nib) {
  m_name = nib.Find<QLabel>(QStringLiteral("name"));
  m_value = nib.Find<QLabel>(QStringLiteral("value"));
}

TableCellNormal* TableCellNormal::FromNib() {
  return HoldStoreFirstOfNib<TableCellNormal>(kVZTableCellCompareNib);
}

// ---- rules

QString VZHoldStoreTimeText(const QString& sjtbsj) {
  // The whole text has to match a format, so eight digits fail the first and are tried as a plain
  // date: "202403051430" gives "2024-03-05 14:30" and "20240305" gives "2024-03-05".
  if (sjtbsj.isEmpty()) return QString();
  QDateTime time = QDateTime::fromString(sjtbsj, QStringLiteral("yyyyMMddHHmm"));
  if (time.isValid()) return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  const QDate day = QDate::fromString(sjtbsj, QStringLiteral("yyyyMMdd"));
  return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString VZHoldStoreProfitText(const QStringList& values, VZDecimal rate) {
  // The size test comes first because it also covers the read of values[0]. With total assets
  // above 0, a profit of "120.50" and a rate of 0.0512 give "120.50(5.12%)".
  if (values.size() <= kProfitRow || VZHoldingsNumber(values[0]) <= VZDecimal()) return QString();
  return QStringLiteral("%1(%2%)").arg(values[kProfitRow], VZHoldingsRatioText(rate));
}

std::optional<QColor> VZHoldStoreValueColour(const QString& value) {
  const VZDecimal v = VZHoldingsNumber(value);
  if (v > VZDecimal()) return kVZHoldingsGainColour;
  if (v < VZDecimal()) return kVZHoldingsLossColour;
  return std::nullopt;
}

// ---- holdStore

holdStore::holdStore(QWidget* parent) : CompView(parent) {
  for (const char* name : kNames) _nameAry.append(QString::fromUtf8(name));
}

holdStore::holdStore(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  for (const char* name : kNames) _nameAry.append(QString::fromUtf8(name));
}

void holdStore::awakeFromNib(const VZNib& nib) {
  // A page nib may hold more than one "_label": the component's own is its child.
  _label = findChild<QLabel*>(QStringLiteral("_label"), Qt::FindDirectChildrenOnly);
  // Falls back to the name lookup of the whole nib when the label is not a direct child.
  if (!_label) _label = nib.Find<QLabel>(QStringLiteral("_label"));
}

VZTableView* holdStore::tableView() const {
  return findChild<VZTableView*>(QString(), Qt::FindDirectChildrenOnly);
}

// Makes this object data source and delegate of its direct child tables, which must happen before
// they can show rows. The label is a marker and not content: it is hidden, but isVirtual goes on
// reading its text. A second call sets the same values again.
void holdStore::onFinishInflate() {
  if (!_label) _label = findChild<QLabel*>(QStringLiteral("_label"));
  if (_label) _label->hide();
  for (VZTableView* table : findChildren<VZTableView*>(QString(), Qt::FindDirectChildrenOnly)) {
    table->setDataSource(this);
    table->setDelegate(this);
  }
}

bool holdStore::isVirtual() const {
  return _label && _label->text() == QLatin1String("virtual");
}

void holdStore::requestData(bool wait) {
  setParentViewWaitViewActivity(true);
  QString text = VZHoldingsFundSummaryText(getInstanceId());
  // The proxy takes a writable UTF-16 buffer, which the non-const data() provides. The length
  // counts UTF-16 units and not bytes, and text has to live until the call returns.
  auto* data = reinterpret_cast<unsigned short*>(text.data());
  const int length = static_cast<int>(text.size());
  if (wait) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(kTradeRequestBusiness, 0, kPageTradePositions,
                                                getInstanceId(), data, length, nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(kTradeRequestBusiness, 0, kPageTradePositions,
                                                 getInstanceId(), data, length, nullptr, 0, 1);
  }
}

void holdStore::setData(CVZStuffBaseStruct* answer) {
  // The old figures go before the answer is looked at, so a failed or null answer leaves none of
  // them in the list.
  _valueAry.clear();
  if (answer && answer->IsTableData()) {
    auto* table = static_cast<CVZStuffTableStruct*>(answer);
    auto* texts = table->GetBodyText();
    for (int id : kFundIds) {
      const CVZArrayPtr<CVZString16>* column = texts ? texts->FindObj(id) : nullptr;
      if (!column) continue;
      // Bounded by both the table's row count and the column's own size, as a column may be
      // shorter. Null cells add nothing to the list.
      for (int r = 0; r < table->GetRow() && r < column->GetSize(); ++r)
        if (const CVZString16* cell = column->GetAt(r)) _valueAry.append(HoldStoreCellText(cell));
    }
  } else {
    VZHoldingsHandleLostSession(answer);
  }
  reloadData();
}

// The values must be in the order of kNames. The rate is a fraction and is kept, because both the
// profit row and compareTo use it later.
void holdStore::update(const QStringList& values, VZDecimal rate) {
  _valueAry = values;
  _rate = rate;
  reloadData();
}

void holdStore::didAppear() {
  // Figures of the previous appearance are dropped; the rows fill again with the next answer or
  // update.
  _valueAry.clear();
  reloadData();
}

void holdStore::reloadData() {
  for (VZTableView* table : findChildren<VZTableView*>(QString(), Qt::FindDirectChildrenOnly))
    table->reloadData();
}

void holdStore::sysnchro() {
  if (_delegate) _delegate->didSynchro();
}

void holdStore::compareTo() {
  if (_delegate) _delegate->didCompareTo(_rate);
}

void holdStore::initBtnStyle(VZButton* button, const char* imageNormal, const char* imagePress) {
  if (!button || !imageNormal || !imagePress) return;
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QString::fromLatin1(imageNormal)),
                             VZControlState::Normal);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QString::fromLatin1(imagePress)),
                             VZControlState::Highlighted);
  button->setTitleColor(Qt::white, VZControlState::Normal);
  button->setTitleColor(Qt::black, VZControlState::Highlighted);
}

int holdStore::numberOfRowsInSection(VZTableView*, int section) {
  // The five rows of the second section match the five entries of kNames.
  return section == 0 ? 1 : 5;
}

double holdStore::heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) {
  return kRowHeight;
}

double holdStore::heightForHeaderInSection(VZTableView*, int section) {
  // The same condition decides in viewForHeaderInSection whether a view exists, so the two must
  // change together.
  return section == 1 && !isVirtual() ? kHeaderHeight : 0;
}

QWidget* holdStore::viewForHeaderInSection(VZTableView*, int section) {
  if (section != 1 || isVirtual()) return nullptr;
  return HoldStoreFirstOfNib<QWidget>(kVZHeaderTableCellNib);
}

VZTableViewCell* holdStore::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  VZTableViewCell* cell = indexPath.section == 0 ? syncCell(table) : figureCell(table, indexPath.row);
  // The table is given a bare cell when the nib cannot supply one, so that it never receives null.
  if (!cell) {
    VZ_ASSERT_FAIL();
    return new VZTableViewCell(VZTableViewCellStyle::Default, QString());
  }
  // Gives 1 for the sync row and 2 for the figure rows, which keeps clear of the button's tag 3.
  VZSetTag(cell, indexPath.section + 1);
  return cell;
}

VZTableViewCell* holdStore::syncCell(VZTableView* table) {
  auto* cell = qobject_cast<holdStoreTableCell*>(
      table ? table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZHoldStoreCellNib)) : nullptr);
  if (!cell) {
    cell = holdStoreTableCell::FromNib();
    if (!cell) return nullptr;
    // The identifier must be the one asked for above, or the cell would not be found again for
    // reuse.
    cell->setReuseIdentifier(QString::fromLatin1(kVZHoldStoreCellNib));
  }
  if (cell->label()) cell->label()->setText(VZHoldStoreTimeText(_strSjtbsj));
  if (auto* button = qobject_cast<VZButton*>(VZViewWithTagWithoutSelf(cell, kVZHoldButtonTag))) {
    VZSetHidden(button, isVirtual());
    if (!isVirtual() && cell->titleLabel()) cell->titleLabel()->setText(QStringLiteral("同步于："));
    initBtnStyle(button, kVZHoldBlueButton, kVZHoldBlueButtonPress);
    // Without this a reused cell would collect one more connection at every reload and call
    // sysnchro several times for one press.
    button->disconnect(this);
    connect(button, &VZButton::clicked, this, &holdStore::sysnchro);
  }
  return cell;
}

VZTableViewCell* holdStore::figureCell(VZTableView* table, int row) {
  auto* cell = qobject_cast<TableCellNormal*>(
      table ? table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZTableCellCompareNib))
            : nullptr);
  if (!cell) {
    cell = TableCellNormal::FromNib();
    if (!cell) return nullptr;
    cell->setReuseIdentifier(QString::fromLatin1(kVZTableCellCompareNib));
  }
  // Rows without a value end here with the cell as it came, for instance all five after
  // removeTableContent. The check also guards the list reads below.
  if (row >= _nameAry.size() || row >= _valueAry.size()) return cell;
  auto* button = qobject_cast<VZButton*>(VZViewWithTagWithoutSelf(cell, kVZHoldButtonTag));
  QLabel* value = cell->value();
  // A reused cell keeps the colour of the row it showed before.
  const QColor& plain = kPlainValue;
  if (row != kProfitRow) {
    // The cell may have shown the profit row before, with its button visible.
    if (button) VZSetHidden(button, true);
    if (value) {
      value->setText(_valueAry[row]);
      SetColour(value, row == kTodayRow ? VZHoldStoreValueColour(_valueAry[row]).value_or(plain) : plain);
    }
  } else {
    if (value) {
      value->setText(VZHoldStoreProfitText(_valueAry, _rate));
      // The colour comes from the bare profit value and not from the displayed text, which also
      // carries the rate in brackets.
      SetColour(value, VZHoldStoreValueColour(_valueAry[row]).value_or(plain));
    }
    if (button) {
      VZSetHidden(button, false);
      initBtnStyle(button, kVZHoldBlueButton, kVZHoldBlueButtonPress);
      // As in syncCell, the old connection goes first so that one press calls compareTo once.
      button->disconnect(this);
      connect(button, &VZButton::clicked, this, &holdStore::compareTo);
    }
  }
  if (cell->name()) cell->name()->setText(_nameAry[row]);
  return cell;
}
