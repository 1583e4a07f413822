/*
 * Drives a paged or single-shot query list whose behaviour comes from one row of kDYHListKinds,
 * picked by a hidden label. A request goes out through requestData, the answer returns to setData,
 * which empties the slot columns, refills them by data id and reloads the table. Account funds
 * pass through one more stage, where checkMT and adjustData build m_view for the chosen currency.
 * The collection list sends its texts through handlers that may open the confirmation panel, whose
 * answer comes back through didSumbitOk. The columns are parallel lists, so a row number must mean
 * the same record in each of them.
 */
#include "trade/bank/table_dyh.h"

#include <algorithm>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view.h"
#include "trade/bank/dyh_comp_view.h"
#include "trade/bank/dyh_requests.h"
#include "trade/bank/dyh_totals.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_request.h"
#include "trade/order_form/table_chedan_gj.h"
#include "ui/common_process.h"
#include "ui/frame_work.h"

namespace {

constexpr int kSessionLostDelayMs = 1000;
// The position here is the currency index that VZDYHCurrencyIndex returns and adjustData takes,
// and it also sets the order of the segments. Both functions bound the index with a literal 3, so
// a longer list needs those changed too.
constexpr const char* kTableDyhCurrencies[] = {"人民币", "美元", "港币"};
// The account funds view: the slots it reads for name, balance, available and withdrawable.
constexpr int kViewSlots[4] = {0, 2, 4, 6};

QString TableDyhU(const char* utf8) {
  return QString::fromUtf8(utf8);
}

}  // namespace

// The account funds: name, main account mark, balance, currency, usable and withdrawable cash. The
// bank transfers: business, date, amount, bank, currency, state. The internal transfers: business,
// date, account out and in, amount, currency, state. The fund flows: summary, amount, account, currency.
const DYHListKind kDYHListKinds[kDYHListKindCount] = {
    {"zhzj",
     20013,
     "TableCellZHZJ",
     false,
     {kTradeFieldFundAccount, kTradeFieldBank, kTradeFieldOpenDate, kTradeFieldCurrency,
      kTradeFieldUsableCash, -1, kTradeFieldMoneyMoved, -1}},
    {"yzzz",
     kRequestIdMultiBankTransferRecords,
     "TableCellYZZZ",
     true,
     {kTradeFieldBusiness, kTradeFieldDealNumber, kTradeFieldOperation, kTradeFieldState,
      kTradeFieldMoneyMoved, -1, kTradeFieldRecordState, -1}},
    {"nbhz",
     kRequestIdInnerTransferRecords,
     "TableCellNBHZ",
     true,
     {kTradeFieldBusiness, kTradeFieldOrderTime, kTradeFieldOutAccount, kTradeFieldInAccount,
      kTradeFieldInnerAmount, kTradeFieldInnerCurrency, kTradeFieldMoneyMoved, -1}},
    {"zjls",
     kRequestIdFundFlowRecords,
     "TableCellZHZJ",
     true,
     {kTradeFieldFlowSummary, -1, kTradeFieldOperation, -1, kTradeFieldMoneyMoved, -1, kTradeFieldRecordState,
      -1}},
    {"zjgj",
     20010,
     "TableCellZJGJ",
     false,
     {kTradeFieldFundAccount, -1, kTradeFieldUsableCash, -1, -1, -1, -1, -1}},
};

// Looks only at the text after the key, so "tabletype=nbhz" leaves "nbhz" and gives 2. The names
// are matched by containment in table order, so a new name must not contain an earlier one.
int VZDYHListTypeOfLabel(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1String(kDYHListTypeKey));
  const QString rest = at < 0 ? text : text.mid(at + qsizetype(strlen(kDYHListTypeKey)));
  for (int type = 0; type < kDYHListKindCount; ++type)
    if (rest.contains(QLatin1String(kDYHListKinds[type].name))) return type;
  VZ_ASSERT_FAIL();
  return kDYHZhzj;
}

int VZDYHCurrencyIndex(const QString& title) {
  for (int i = 0; i < 3; ++i)
    if (title == TableDyhU(kTableDyhCurrencies[i])) return i;
  return -1;
}

// ---- Set-up

TableDYH::TableDYH(QWidget* parent) : TableBaseView(parent) {
  setUp();
}

TableDYH::TableDYH(VZNibDecoding decoding, QWidget* parent) : TableBaseView(decoding, parent) {
  setUp();
}

void TableDYH::setUp() {
  // The collection's confirmation is this list's own.
  setProperty(kVZKeepsTextIdsProperty, QVariantList{kTradeTextMultiBankInConfirm});
}

// The panel is counted, not owned outright: release here pairs with the retain in onFinishInflate,
// which runs only on the pass that sets m_bBuilt. The delegate goes first so that a panel that
// lives on cannot call a dead list. The selector is a child of the parent widget, not of this
// list, so it has to be deleted by hand; its QPointer is null if the parent has destroyed it
// already.
TableDYH::~TableDYH() {
  if (_tradeConfirm) _tradeConfirm->setDelegate(nullptr);
  if (_tradeConfirm && m_bBuilt) _tradeConfirm->release();
  delete _mtSeg.data();
}

// Null for a type outside the table, which getProtocalId and getKeyAtIndex turn into -1, the same
// value that marks an unused slot.
const DYHListKind* TableDYH::kind() const {
  return m_TableType >= 0 && m_TableType < kDYHListKindCount ? &kDYHListKinds[m_TableType] : nullptr;
}

int TableDYH::getProtocalId() const {
  const DYHListKind* k = kind();
  return k ? k->requestId : -1;
}

int TableDYH::getKeyAtIndex(int slot) const {
  const DYHListKind* k = kind();
  return k && slot >= 0 && slot < kDYHListSlots ? k->columns[slot] : -1;
}

QStringList* TableDYH::getAryAtIndex(int slot) {
  return slot >= 0 && slot < kDYHListSlots ? &_wtDataAry[slot] : nullptr;
}

void TableDYH::awakeFromNib(const VZNib& nib) {
  TableBaseView::awakeFromNib(nib);
  labelRowNumber = nib.Find<QLabel>(QStringLiteral("labelRowNumber"));
  _btnCollection = nib.Find<VZButton>(QStringLiteral("_btnCollection"));
  _tradeConfirm = nib.Find<DYHTradeConfirm>(QStringLiteral("_tradeConfirm"));
  readTableType();
}

// The first direct child label that holds the key decides. With no such label m_TableType keeps
// its initial 0, the account funds.
void TableDYH::readTableType() {
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (!label->text().contains(QLatin1String(kDYHListTypeKey))) continue;
    m_TableType = VZDYHListTypeOfLabel(label->text());
    return;
  }
}

void TableDYH::onFinishInflate() {
  TableBaseView::onFinishInflate();
  bTip = false;
  _startRow = _recRow = _totalRow = 0;
  _rowHeight = kDYHListRowHeight;
  _rows = labelRowNumber ? labelRowNumber->text().trimmed().toInt() : 0;
  // Without a positive page size nothing below runs: the button stays unconnected, the panel is
  // not retained and m_bBuilt stays false, so a later pass with a valid label can still do the
  // set-up.
  if (_rows <= 0) {
    _rows = 0;
    return;
  }
  for (QStringList& column : _wtDataAry) column.reserve(_rows);
  buildTexts();
  // Guards the steps that must happen once. A second pass would connect the button again, sending
  // two collection requests for a tap, and would retain the panel twice against a single release.
  if (m_bBuilt) return;
  m_bBuilt = true;
  if (_btnCollection) {
    TradeConfirm::initBtnStyle(_btnCollection, QStringLiteral("login_btn.png"),
                               QStringLiteral("login_btn_hover.png"));
    _btnCollection->setTitleColor(Qt::black, VZControlState::Normal);
    _btnCollection->setTitleColor(Qt::black, VZControlState::Highlighted);
    connect(_btnCollection, &VZButton::clicked, this, [this] { onYJGJ(_btnCollection); });
  }
  if (_tradeConfirm) {
    // The list holds its panel while the pop-up layer borrows it.
    _tradeConfirm->retain();
    _tradeConfirm->hide();
  }
}

void TableDYH::setEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_effects = std::move(effects);
  // buildTexts does nothing while m_texts exists, so it is dropped first; the rebuild then gives
  // both handlers the new effects.
  m_texts.reset();
  buildTexts();
}

// Builds the table of server texts this list reacts to: a lost session clears the login and leads
// to the login page after the delay, accepted orders refresh, a cancellation repeats the request,
// and the collection's confirmation opens the panel. The steps capture this, which holds because
// the list owns both handlers.
void TableDYH::buildTexts() {
  if (m_texts) return;
  std::vector<TradeTextRow> rows;
  TradeTextRow lost;
  lost.textId = kTradeTextSessionLost;
  lost.action = TradeTextAction::LoginAfterTip;
  lost.delayMs = kSessionLostDelayMs;
  lost.clearsLogin = true;
  rows.push_back(lost);
  for (int id : {kTradeTextBuyAccepted, kTradeTextSellAccepted}) {
    TradeTextRow row;
    row.textId = id;
    row.action = TradeTextAction::Refresh;
    rows.push_back(row);
  }
  TradeTextRow again;
  again.textId = kTradeTextCancelled;
  again.step = [this](CVZStuffTextStruct&) { requestData(false); };
  rows.push_back(again);
  rows.push_back(VZTradeConfirmRow(kTradeTextMultiBankInConfirm,
                                   [this](CVZStuffTextStruct& text) { showConfirm(text); }));
  m_texts = std::make_unique<TradeTextHandler>(rows, TradeTipStyle::Tip, m_effects);
  // The same steps for a text that becomes the list's message instead of a tip.
  m_quietTexts = std::make_unique<TradeTextHandler>(rows, TradeTipStyle::None, m_effects);
}

// ---- Requests

void TableDYH::sendNow(const VZRequestText& text, bool wait) {
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), wait, text);
}

// Three ways out: a pending pull asks for the page at _startRow and ignores wait, a paged list
// asks for its records from _startRow with _rows per page, and the other lists send the bare
// request id.
void TableDYH::requestData(bool wait) {
  // The base's pull moved the first row already: the turn of that page.
  if (_bupdate) {
    _recRow = _startRow;
    requestUpOrDownData(false);
    return;
  }
  const DYHListKind* k = kind();
  if (k && k->paged) {
    sendNow(VZDYHRecordsRequest(getInstanceId(), getProtocalId(), QString(), QString(), _startRow, _rows, 0),
            wait);
    return;
  }
  sendNow(VZRequestText(getInstanceId(), getProtocalId()), wait);
}

// Only the upward turn moves _startRow here, and never below zero: with 20 rows a page, 40 becomes
// 20 and 10 becomes 0. The table is made to take mouse events again before the request leaves.
void TableDYH::requestUpOrDownData(bool up) {
  if (VZTableView* table = tableView()) table->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  if (up) _startRow = std::max(0, _startRow - _rows);
  // History of the fund flows is served under the id right after the list's own; the other lists
  // ignore the flag.
  const int id = getProtocalId() + (m_TableType == kDYHZjls && bQueryHistory ? 1 : 0);
  sendNow(VZDYHPageRequest(getInstanceId(), id, _startRow, _rows), false);
}

void TableDYH::clearReceiveInfo() {
  _startRow = _recRow = _totalRow = 0;
}

// ---- Answers

void TableDYH::removeTableContent() {
  TableBaseView::removeTableContent();
  for (QStringList& column : _wtDataAry) column.clear();
  for (QStringList& column : m_view) column.clear();
}

void TableDYH::scrollTablesToTop() {
  for (QWidget* child : VZSubviews(this))
    if (auto* table = qobject_cast<VZTableView*>(child)) table->setContentOffset(QPointF(0, 0));
}

// The rows have to go, since cellForRowAtIndexPath draws the message only while the name column is
// empty.
void TableDYH::showMessage(const QString& text) {
  strTip = text;
  bTip = true;
  removeTableContent();
  reloadData();
}

// Takes both kinds of answer. A collection text goes to the text handlers; for the other lists
// only the two tip types become the message row, and other texts leave the rows as they are. A
// table answer replaces the columns, then the list's own extras are added, then the table is
// reloaded.
void TableDYH::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  scrollTablesToTop();
  bTip = false;
  if (answer->IsTextData()) {
    auto* text = static_cast<CVZStuffTextStruct*>(answer);
    if (m_TableType == kDYHZjgj) {
      ProcessTipAndSwitchId(text);
      return;
    }
    const unsigned long type = text->GetType();
    if (text->GetStrText() && (type == kVZTextTypeTip || type == kVZTextTypeTipOther)) {
      // Trimming works on a copy, so the answer's own text stays unchanged.
      CVZString16 trimmed(*text->GetStrText());
      trimmed.TrimAll();
      showMessage(CopyVZStringToNsString(&trimmed));
    }
    return;
  }
  if (!answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  removeTableContent();
  const bool real = table->IsRealData();
  for (int i = 0; i < kDYHListSlots; ++i) {
    // The account funds list takes its marker and currency after the loop.
    if (m_TableType == kDYHZhzj && (i == 1 || i == 3)) continue;
    if (getKeyAtIndex(i) != -1) fillColumn(table, getKeyAtIndex(i), _wtDataAry[i], nullptr);
  }
  // There is no return here: an empty answer must still end the page-turn wait and update the
  // turner below.
  if (_wtDataAry[0].isEmpty()) {
    strTip = TableDyhU(kDYHNoRecords);
    bTip = true;
    reloadData();
  }
  if (m_TableType == kDYHZhzj) {
    fillColumn(table, kTradeFieldBank, _wtDataAry[1], nullptr);
    fillColumn(table, kTradeFieldCurrency, _wtDataAry[3], nullptr);
    checkMT();
  } else if (m_TableType == kDYHZjgj) {
    addTotalsRow();
  }
  // The turn is over, so the next requestData builds the ordinary request again instead of a page
  // request.
  _bupdate = false;
  endPageTurnWait();
  reloadData();
  const DYHListKind* k = kind();
  // The total is taken only for paged lists and only from answers not marked as real data;
  // otherwise _totalRow and the turner stay as they were.
  if (k && k->paged && !real && table->GetExIntText()) {
    if (const long* total = table->GetExIntText()->FindObj(kDataIdTotalRows)) {
      _totalRow = int(VZClampTableTotal(*total));
      setPageTurner();
      if (pageturner) pageturner->stopRequestingState();
    }
  }
}

// Sets which directions can be turned and the notice for each, in rows counted from 1. With 20
// rows a page and 65 in total, a start of 20 offers 1 to 20 above and 41 to 60 below. A start of
// 40 offers 61 to 65 below, cut at the total, and a start of 60 offers only 41 to 60 above.
void TableDYH::setPageTurner() {
  if (!pageturner) return;
  const int F = _startRow, R = _rows, N = _totalRow;
  if (F + R < N) {
    const QString down =
        F + 2 * R < N ? VZPageNotice(F + R + 1, F + 2 * R, N) : VZPageNotice(F + R + 1, N, N);
    if (F == 0)
      pageturner->setTurnAbleUp(false, true, QString(), down);
    else
      pageturner->setTurnAbleUp(true, true, VZPageNotice(F - R + 1, F, N), down);
  } else if (F == 0) {
    pageturner->setTurnAbleUp(false, false, QString(), QString());
  } else {
    pageturner->setTurnAbleUp(true, false, VZPageNotice(F - R + 1, F, N), QString());
  }
}

void TableDYH::addTotalsRow() {
  // A copy taken before the padding and the totals entry, so the sum covers just the received
  // amounts. With three names and two amounts, one blank is added and the total lands at index 3,
  // beside its label.
  const QStringList amounts = _wtDataAry[2];
  const int rows = int(_wtDataAry[0].size());
  _wtDataAry[0] << TableDyhU(kDYHTotals);
  // The amounts stay aligned with their names.
  while (_wtDataAry[2].size() < rows) _wtDataAry[2] << QString();
  _wtDataAry[2] << VZDYHTotalText(amounts);
}

// ---- The account funds view

void TableDYH::checkMT() {
  QStringList present;
  for (const char* name : kTableDyhCurrencies)
    if (std::any_of(_wtDataAry[3].begin(), _wtDataAry[3].end(),
                    [name](const QString& text) { return text.contains(TableDyhU(name)); }))
      present << TableDyhU(name);
  QWidget* above = parentWidget();
  const QSizeF size = above ? QSizeF(above->size()) : QSizeF(this->size());
  if (present.size() < 2) {
    if (_mtSeg) _mtSeg->hide();
    setFrame(QRectF(0, 0, size.width(), size.height()));
    // A single currency shows its own rows (人民币 when there is none).
    adjustData(present.isEmpty() ? 0 : VZDYHCurrencyIndex(present.first()));
    return;
  }
  // The list starts below the selector and ends where the page does.
  setFrame(QRectF(0, kDYHSegmentHeight, size.width(), size.height() - kDYHSegmentHeight));
  if (!_mtSeg && above) {
    _mtSeg = new VZSegmentedControl(above);
    _mtSeg->setGeometry(0, 0, int(size.width()), int(kDYHSegmentHeight));
    connect(_mtSeg, &VZSegmentedControl::valueChanged, this, [this] { onChangeType(); });
  }
  if (!_mtSeg) return;
  _mtSeg->show();
  _mtSeg->raise();
  // Every segment is a present currency and takes taps.
  _mtSeg->setTitles(present);
  // An earlier answer may have offered more currencies than this one, so a choice past the end
  // falls back to the first.
  if (_mtIndex >= present.size()) _mtIndex = 0;
  _mtSeg->setSelectedSegmentIndex(_mtIndex);
  // A segment number is not a currency index. With 人民币 and 港币 present, segment 1 is 港币, which is
  // index 2, so the title is looked up again.
  adjustData(VZDYHCurrencyIndex(present.value(_mtIndex)));
}

// Rebuilds m_view from the rows whose currency equals the chosen one, leaving the received columns
// untouched so that another currency can be shown without a new request. An index outside 0 to 2
// leaves just the totals row.
void TableDYH::adjustData(int currency) {
  for (QStringList& column : m_view) column.clear();
  const QString name = currency >= 0 && currency < 3 ? TableDyhU(kTableDyhCurrencies[currency]) : QString();
  for (int r = 0; !name.isEmpty() && r < _wtDataAry[3].size(); ++r) {
    if (_wtDataAry[3][r] != name) continue;
    auto at = [this, r](int slot) { return r < _wtDataAry[slot].size() ? _wtDataAry[slot][r] : QString(); };
    const QString account = at(0);
    const qsizetype paren = account.indexOf(QLatin1Char('('));
    // The name is cut at the first parenthesis and joined with its marker and currency: "ABC(01)"
    // with marker "*" and 美元 shows as "ABC*美元".
    m_view[0] << (paren >= 0 ? account.left(paren) : account) + at(1) + at(3);
    for (int v = 1; v < 4; ++v) m_view[v] << at(kViewSlots[v]);
  }
  // Each total is worked out from the matching rows before it is appended, and the label follows
  // in column 0, so all four columns end at the same length.
  for (int v = 1; v < 4; ++v) m_view[v] << VZDYHTotalText(m_view[v]);
  m_view[0] << TableDyhU(kDYHTotals);
}

void TableDYH::onChangeType() {
  if (!_mtSeg) return;
  _mtIndex = _mtSeg->selectedSegmentIndex();
  const int currency = VZDYHCurrencyIndex(_mtSeg->titles().value(_mtIndex));
  if (currency < 0) return;
  adjustData(currency);
  reloadData();
}

// ---- The collection

void TableDYH::onYJGJ(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) return;
  bool possible = false;
  for (int r = 0; r < _wtDataAry[0].size() && !possible; ++r) {
    const QString& name = _wtDataAry[0][r];
    const QString amount = r < _wtDataAry[2].size() ? _wtDataAry[2][r] : QString();
    possible = !name.contains(QLatin1Char('*')) && name != TableDyhU(kDYHTotals) &&
               VZDYHLeadingAmount(amount).value_or(VZDecimal()) > VZDecimal();
  }
  if (!possible) {
    QX_UI_Public_Proxy::ShowTipNs(TableDyhU(kDYHNothingToCollect));
    return;
  }
  sendNow(VZRequestText(getInstanceId(), kRequestIdMultiBankCollect), false);
}

// A "no orders" tip becomes the message row, so it runs through the quiet handler, which applies
// the same steps without a pop-up tip; other texts take the normal handler. Returns 0 only for a
// null text.
int TableDYH::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!text) return 0;
  buildTexts();
  const unsigned long type = text->GetType();
  const QString body = CopyVZStringToNsString(text->GetStrText());
  const bool message =
      (type == kVZTextTypeTip || type == kVZTextTypeTipOther) && body.contains(TableDyhU(kChedanNoOrders));
  (message ? m_quietTexts : m_texts)->ProcessTipAndSwitchId(text);
  if (message) showMessage(body);
  return 1;
}

void TableDYH::showConfirm(CVZStuffTextStruct& text) {
  if (!_tradeConfirm) return;
  if (text.GetStrText()) {
    _tradeConfirm->setTextData(text.GetStrText());
    _tradeConfirm->onFinishInflate();
  }
  _tradeConfirm->setDelegate(this);
  _tradeConfirm->show();
  QX_UI_Public_Proxy::ShowDlg(_tradeConfirm, QString());
}

// The pop-up layer may have taken the panel as its child. It is brought back under this list and
// hidden, ready for the next showConfirm.
void TableDYH::closeConfirm() {
  QX_UI_Public_Proxy::CloseHqDlg();
  if (_tradeConfirm && _tradeConfirm->parentWidget() != this) {
    _tradeConfirm->setParent(this);
    _tradeConfirm->hide();
  }
}

// The confirmed request goes out before the panel closes, and the list is then asked for again so
// that it shows the new balances. A negative id sends nothing and only closes the panel.
void TableDYH::didSumbitOk(int requestId, int reqctrl) {
  if (requestId < 0) {
    VZ_ASSERT_FAIL();
    closeConfirm();
    return;
  }
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false,
                  VZRequestText(getInstanceId(), requestId).reqctrl(reqctrl));
  closeConfirm();
  requestData(false);
}

void TableDYH::didSumbitCancel() {
  closeConfirm();
}

// ---- Rows

int TableDYH::numberOfRowsInSection(VZTableView*, int) {
  if (bTip) return kDYHListMinRows;
  if (m_TableType == kDYHZhzj) return m_view[0].isEmpty() ? kDYHListMinRows : int(m_view[0].size());
  return std::max(kDYHListMinRows, int(_wtDataAry[0].size()));
}

VZTableViewCell* TableDYH::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int r = indexPath.row;
  // The message cell has an empty reuse identifier, so it is kept apart from the cells that carry
  // the eight fields.
  if (r == 0 && bTip && _wtDataAry[0].isEmpty()) {
    auto* cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString());
    cell->resize(320, kDYHListRowHeight);
    auto* label = new QLabel(strTip, cell);
    label->setObjectName(QStringLiteral("tip"));
    label->setGeometry(10, 0, 310, kDYHListRowHeight);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: transparent; color: black; font-size: 15px;"));
    cell->setShowsSelectionColour(false);
    return cell;
  }
  auto* cell = table ? qobject_cast<TableCellChedan*>(
                           table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kDYHListReuseId)))
                     : nullptr;
  if (!cell) {
    const DYHListKind* k = kind();
    cell =
        QXUIFrameWork::takeFirstOfNib<TableCellChedan>(QString::fromLatin1(k ? k->cellNib : "TableCellZHZJ"));
    // The rows still show, in a plain cell, when the nib is missing or wrong.
    if (!cell) {
      VZ_ASSERT_FAIL();
      cell = new TableCellChedan;
    }
    cell->setReuseIdentifier(QString::fromLatin1(kDYHListReuseId));
  }
  cell->setDelegate(this);
  // Every label is written on each pass, blanks included, because a reused cell still holds the
  // text of its former row. For the account funds the even slots read the currency view, so slot 4
  // shows m_view[2].
  for (int i = 0; i < kDYHListSlots; ++i) {
    QLabel* label = cell->fieldLabel(i);
    if (!label) continue;
    const QStringList* column = &_wtDataAry[i];
    if (m_TableType == kDYHZhzj && i % 2 == 0) column = &m_view[i / 2];
    label->setText(r < column->size() ? column->at(r) : QString(QLatin1String("")));
  }
  return cell;
}

// ---- Lifecycle

void TableDYH::willAppear() {
  clearReceiveInfo();
  bQueryHistory = false;
  _bupdate = false;
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(VZMakeTradeBackItem(this, [] { QX_UI_Public_Proxy::GoBack(); }));
  clearUpDownView();
  delete pageturner;
  pageturner = new PageTurner;
  pageturner->setDelegate(this);
  TableBaseView::willAppear();
}

void TableDYH::didAppear() {
  reloadData();
  scrollTablesToTop();
  _mtIndex = 0;
  VZSetMutiBankTitle(getPageId(), getPageData());
}

// Drops the rows and the message and reloads, so the next appearance starts blank. The selector
// sits on the parent, outside this list, and has to be hidden separately.
void TableDYH::willDisappear() {
  bTip = false;
  strTip.clear();
  removeTableContent();
  if (_mtSeg) _mtSeg->hide();
  reloadData();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}
