/*
 * Shows one of eight trading lists of orders, positions or deals, and carries out what a tap on a
 * row means. A label in the nib selects an entry of kChedanKinds, which fixes the request, the
 * cell nib, the columns and the tap. requestData asks, and setData fills parallel lists of texts,
 * codes and colours, all indexed by table row, then reloads the table. Cancelling an order takes
 * two exchanges: the tap sends the row, a question comes back as a text, and the panel's answer
 * arrives in didSumbitOk or didSumbitCancel.
 */
#include "trade/order_form/table_chedan_gj.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_containers.h"
#include "kit/vz_trace.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "trade/kit/trade_request.h"
#include "trade/order_form/trade_action.h"
#include "trade/order_form/wei_tuo_mai_mai_pan.h"
#include "ui/common_process.h"
#include "ui/elided_label.h"
#include "ui/frame_work.h"

namespace {

// Index i means the same cell label in these column tables, in kLabelNames and in _wtFields, so
// their orders have to change together. Index 4, for instance, puts the order amount, the shares
// or the deal amount into "wtAmount".
constexpr int kOrders[kChedanFieldCount] = {
    kTradeFieldName,        kTradeFieldOrderTime,  kTradeFieldOrderPrice, kTradeFieldDealPrice,
    kTradeFieldOrderAmount, kTradeFieldDealAmount, kTradeFieldOperation,  kTradeFieldState};
constexpr int kPositions[kChedanFieldCount] = {
    kTradeFieldName,   kTradeFieldMarketValue,  kTradeFieldProfit,    kTradeFieldProfitPercent,
    kTradeFieldShares, kTradeFieldUsableShares, kTradeFieldCostPrice, kTradeFieldProfitRatio};
// 0: no column.
constexpr int kDeals[kChedanFieldCount] = {
    kTradeFieldName,       kTradeFieldDealNumber, kTradeFieldDealPrice, 0,
    kTradeFieldDealAmount, kTradeFieldShares,     kTradeFieldOperation, kTradeFieldDealValue};
constexpr int kHistoryDeals[kChedanFieldCount] = {
    kTradeFieldName,       kTradeFieldDate,   kTradeFieldDealPrice, 0,
    kTradeFieldDealAmount, kTradeFieldShares, kTradeFieldOperation, kTradeFieldDealValue};

// The list from startRow; the history asks 40 rows at a time. Both have always carried a blank line before
// the device line.
VZRequestText ListRequest(int instance, int requestId, int startRow, bool history) {
  VZRequestText text(instance, requestId);
  if (history) text.line("rowcount", 40);
  return text.line("startrow", startRow).blankLine().lines(VZTradeDeviceLine());
}

// Names a direction (1 up, 0 down) and a size but no start row, unlike ListRequest.
VZRequestText PageRequest(int instance, int requestId, bool up, int rows) {
  return VZRequestText(instance, requestId)
      .line("keydown", up ? 1 : 0)
      .reqtype(kTradeReqTypeKeyDown)
      .line("rowcount", rows)
      .lines(VZTradeDeviceLine());
}

// The order is named by its row index alone, so the rows on screen have to stand in the order in
// which the server sent them.
VZRequestText CancelAskRequest(int instance, int requestId, int row) {
  return VZRequestText(instance, requestId)
      .reqtype(kTradeReqTypeKeyDown)
      .line("keydown", QStringLiteral("ok"))
      .line("index", row)
      .lines(VZTradeDeviceLine());
}

VZRequestText ConfirmRequest(int instance, int requestId, int reqctrl) {
  return VZRequestText(instance, requestId).reqctrl(reqctrl).lines(VZTradeDeviceLine());
}

constexpr const char* kLabelNames[kChedanFieldCount] = {"wtStockName", "wtTime",      "wtPrice",
                                                        "wtDonePrice", "wtAmount",    "wtDoneAmount",
                                                        "wtStatus",    "wtDoneStatus"};
constexpr double kTallScreenShift = 88;

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

}  // namespace

// The position in this table is the value kept in m_TableType. VZChedanKindOfLabel takes the first
// name contained in the label, so a name that contains another has to stand before it: a "chedan2"
// placed after "chedan" would never be found.
const ChedanKind kChedanKinds[kChedanKindCount] = {
    {.name = "chedan",
     .protocolId = kRequestIdTradeCancelList,
     .cellNib = "TableCellChedan",
     .columns = {kOrders[0], kOrders[1], kOrders[2], kOrders[3], kOrders[4], kOrders[5], kOrders[6],
                 kOrders[7]},
     .tap = ChedanTap::Cancel,
     .requestOnAppear = true,
     .history = false,
     .paged = false},
    {.name = "chicang",
     .protocolId = kRequestIdTradePositions,
     .cellNib = "TableCellChedan",
     .columns = {kPositions[0], kPositions[1], kPositions[2], kPositions[3], kPositions[4], kPositions[5],
                 kPositions[6], kPositions[7]},
     .tap = ChedanTap::Sell,
     .requestOnAppear = true,
     .history = false,
     .paged = false},
    {.name = "todaydeal",
     .protocolId = kRequestIdTradeTodayDeals,
     .cellNib = "TableCellSearch",
     .columns = {kDeals[0], kDeals[1], kDeals[2], kDeals[3], kDeals[4], kDeals[5], kDeals[6], kDeals[7]},
     .tap = ChedanTap::None,
     .requestOnAppear = true,
     .history = false,
     .paged = false},
    {.name = "todayweituo",
     .protocolId = kRequestIdTradeTodayOrders,
     .cellNib = "TableCellSearch",
     .columns = {kOrders[0], kOrders[1], kOrders[2], kOrders[3], kOrders[4], kOrders[5], kOrders[6],
                 kOrders[7]},
     .tap = ChedanTap::None,
     .requestOnAppear = true,
     .history = false,
     .paged = false},
    {.name = "historydeal",
     .protocolId = kRequestIdTradeHistoryDealPages,
     .cellNib = "TableCellSearch",
     .columns = {kHistoryDeals[0], kHistoryDeals[1], kHistoryDeals[2], kHistoryDeals[3], kHistoryDeals[4],
                 kHistoryDeals[5], kHistoryDeals[6], kHistoryDeals[7]},
     .tap = ChedanTap::None,
     .requestOnAppear = false,
     .history = true,
     .paged = true},
    {.name = "historyweituo",
     .protocolId = kRequestIdTradeHistoryOrderPages,
     .cellNib = "TableCellSearch",
     .columns = {kOrders[0], kOrders[1], kOrders[2], kOrders[3], kOrders[4], kOrders[5], kOrders[6],
                 kOrders[7]},
     .tap = ChedanTap::None,
     .requestOnAppear = false,
     .history = true,
     .paged = false},
    {.name = "mairu",
     .protocolId = kRequestIdTradePositions,
     .cellNib = "TableCellChedan",
     .columns = {kPositions[0], kPositions[1], kPositions[2], kPositions[3], kPositions[4], kPositions[5],
                 kPositions[6], kPositions[7]},
     .tap = ChedanTap::LoadForm,
     .requestOnAppear = true,
     .history = false,
     .paged = false},
    {.name = "maichu",
     .protocolId = kRequestIdTradePositions,
     .cellNib = "TableCellChedan",
     .columns = {kPositions[0], kPositions[1], kPositions[2], kPositions[3], kPositions[4], kPositions[5],
                 kPositions[6], kPositions[7]},
     .tap = ChedanTap::LoadForm,
     .requestOnAppear = true,
     .history = false,
     .paged = false},
};

int VZChedanKindOfLabel(const QString& text) {
  // Only the text after the key is searched, or the whole text when the key is missing. A text
  // that names no kind trips the assertion and falls back to kind 0.
  const qsizetype at = text.indexOf(QLatin1String(kChedanTypeKey));
  const QString rest = at < 0 ? text : text.mid(at + qsizetype(strlen(kChedanTypeKey)));
  for (int kind = 0; kind < kChedanKindCount; ++kind)
    if (rest.contains(QLatin1String(kChedanKinds[kind].name))) return kind;
  VZ_ASSERT_FAIL();
  return 0;
}

// ---- TableCellChedan

TableCellChedan::TableCellChedan(QWidget* parent) : VZTableViewCell(parent) {
  setReuseIdentifier(QString::fromLatin1(kChedanCellReuseId));
}

void TableCellChedan::awakeFromNib(const VZNib& nib) {
  for (int i = 0; i < kChedanFieldCount; ++i) {
    if (m_labels[i]) continue;
    m_labels[i] = nib.Find<QLabel>(QString::fromLatin1(kLabelNames[i]));
    if (!m_labels[i]) m_labels[i] = findChild<QLabel*>(QString::fromLatin1(kLabelNames[i]));
  }
}

QLabel* TableCellChedan::fieldLabel(int index) const {
  return index >= 0 && index < kChedanFieldCount ? m_labels[index].data() : nullptr;
}

void TableCellChedan::setCellDataColor(const QColor& colour) {
  for (const QPointer<QLabel>& label : m_labels) VZSetLabelColour(label, colour);
}

// ---- TableChedanGj: set-up

TableChedanGj::TableChedanGj(QWidget* parent) : TableBaseView(parent) {}

TableChedanGj::TableChedanGj(VZNibDecoding decoding, QWidget* parent) : TableBaseView(decoding, parent) {}

// Gives back the retain made in onFinishInflate; m_bBuilt tells whether that step was reached.
TableChedanGj::~TableChedanGj() {
  // The list holds its panel while the pop-up layer borrows it.
  if (_tradeConfirm && m_bBuilt) _tradeConfirm->release();
}

// Null when m_TableType is outside the table. The callers then fall back: the protocol id is -1, a
// tap has no action and the cells use the first kind's nib.
const ChedanKind* TableChedanGj::kind() const {
  return m_TableType >= 0 && m_TableType < kChedanKindCount ? &kChedanKinds[m_TableType] : nullptr;
}

int TableChedanGj::getProtocalId() const {
  const ChedanKind* row = kind();
  return row ? row->protocolId : -1;
}

int TableChedanGj::getKeyAtIndex(int index) const {
  const ChedanKind* row = kind();
  // Two results must not be confused: -1 is a bad index or type, while 0 comes from the table and
  // marks a label that this kind leaves without a column.
  if (!row || index < 0 || index >= kChedanFieldCount) return -1;
  return row->columns[index];
}

QStringList* TableChedanGj::getAryAtIndex(int index) {
  return index >= 0 && index < kChedanFieldCount ? &_wtFields[index] : nullptr;
}

void TableChedanGj::awakeFromNib(const VZNib& nib) {
  TableBaseView::awakeFromNib(nib);
  takeOutlets(&nib);
  readTableType();
}

void TableChedanGj::readTableType() {
  // Only direct children are read, so a label deeper in a cell or panel cannot set the type. The
  // first label with the key decides.
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (!label->text().contains(QLatin1String(kChedanTypeKey))) continue;
    m_TableType = VZChedanKindOfLabel(label->text());
    return;
  }
}

void TableChedanGj::takeOutlets(const VZNib* nib) {
  // Fills a slot only while it is empty, looking in the nib first and then among the children.
  // This lets the method run twice, from awakeFromNib and from onFinishInflate, and keeps outlets
  // already given through setFormOutlets.
  auto find = [&]<class T>(QPointer<T>& slot, const char* name) {
    if (slot) return;
    T* found = nib ? nib->Find<T>(QString::fromLatin1(name)) : nullptr;
    slot = found ? found : findChild<T*>(QString::fromLatin1(name));
  };
  find(_freshBtn, "_freshBtn");
  find(_tradeConfirm, "_tradeConfirm");
  find(_tradeAction, "_tradeAction");
  find(wt_MaiMaiPan, "wt_MaiMaiPan");
  find(m_textStrCode, "textStrCode");
  find(m_labelRowNumber, "labelRowNumber");
  // Under an order form the list's outlets are the form's own: the form, its code field and the book.
  if (!_tradeAction) _tradeAction = qobject_cast<TradeAction*>(parentWidget());
  if (!_tradeAction && nib) _tradeAction = nib->Find<TradeAction>(QStringLiteral("tradeAction"));
  if (!m_textStrCode && _tradeAction)
    m_textStrCode = _tradeAction->findChild<VZTextField*>(QStringLiteral("m_pStockCode"));
}

void TableChedanGj::setFormOutlets(TradeAction* action, WeiTuoMaiMaiPan* book, VZTextField* code) {
  _tradeAction = action;
  wt_MaiMaiPan = book;
  m_textStrCode = code;
}

void TableChedanGj::onFinishInflate() {
  TableBaseView::onFinishInflate();
  takeOutlets(nullptr);
  // Each inflation starts the paging again from the first row.
  _startRow = _totalRow = _recRow = 0;
  _rowHeight = kChedanRowHeight;
  _rows = labelRows();
  // Without a visible row nothing is built and m_bBuilt stays false, so a later call can still do
  // it.
  if (_rows < 1) return;
  for (QStringList& field : _wtFields) field.reserve(_rows);
  // The steps below must happen once: a repeat would retain the panel again and create a second
  // message label.
  if (m_bBuilt) return;
  m_bBuilt = true;
  buildMessageLabel();
  styleFreshButton();
  if (_tradeConfirm) {
    _tradeConfirm->retain();
    _tradeConfirm->onFinishInflate();
  }
}

void TableChedanGj::buildMessageLabel() {
  m_label = new QLabel(this);
  m_label->setGeometry(10, 28, 300, _rowHeight - 5);
  m_label->setAlignment(Qt::AlignCenter);
  m_label->setStyleSheet(QStringLiteral("background: transparent; color: black; font-size: 15px;"));
  m_label->raise();
  m_label->hide();
}

// Meant for one run per list: a second would connect the click twice and, on a tall screen, move
// the button down by another 88.
void TableChedanGj::styleFreshButton() {
  if (!_freshBtn) return;
  _freshBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("refresh_btn_bg.png")),
                                VZControlState::Normal);
  _freshBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("refresh_btn_fg.png")),
                                VZControlState::Highlighted);
  _freshBtn->setTitleColor(Qt::white, VZControlState::Normal);
  _freshBtn->setTitleColor(Qt::black, VZControlState::Highlighted);
  connect(_freshBtn, &VZButton::clicked, this, [this] { onFreshData(_freshBtn); });
  if (VZMainScreen::isTall()) _freshBtn->move(_freshBtn->x(), _freshBtn->y() + int(kTallScreenShift));
}

TradeTextEffects& TableChedanGj::effects() {
  if (!m_effects) m_effects = std::make_shared<TradeTextEffects>();
  return *m_effects;
}

// ---- Requests

void TableChedanGj::requestData(bool queue) {
  const ChedanKind* row = kind();
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), queue,
                  ListRequest(int(getInstanceId()), getProtocalId(), _startRow, row && row->history));
}

// The page id is a parameter because the confirmation of a cancel goes out under
// kPageTradeConfirmCancel, not under this list's own page.
void TableChedanGj::sendNow(const QString& text, int pageId) {
  TradeRequest request;
  request.pageId = pageId;
  request.instanceId = getInstanceId();
  request.text = text;
  VZSendTradeRequest(request);
}

void TableChedanGj::requestUpOrDownData(bool up) {
  // The new page shows from its first row.
  _bupdate = true;
  setParentViewWaitViewActivity(true);
  if (std::optional<QString> text =
          PageRequest(int(getInstanceId()), getProtocalId(), up, kChedanHistoryRows).text())
    sendNow(*text, getPageId());
}

void TableChedanGj::onFreshData(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) {
    VZ_ASSERT_FAIL();
    return;
  }
  // The page asks each of its components once, this list among them: one tap, one request each.
  effects().NeedRequest();
}

// ---- Answers

void TableChedanGj::removeTableContent() {
  TableBaseView::removeTableContent();
  for (QStringList& field : _wtFields) field.clear();
  _wtStockCode.clear();
  _wtStockNameClrAry.clear();
}

void TableChedanGj::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData()) {
    ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  if (!answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  if (m_label) m_label->hide();
  removeTableContent();
  const ChedanKind* row = kind();
  const CVZHashTable<long>* extras = table->GetExIntText();
  // _rows has two meanings. For a paged kind it stays the number of rows on a page, which the
  // paging sums need; for the others it becomes the total from the answer, which tapCancel uses as
  // its limit.
  if (!(row && row->paged) && extras) {
    if (const long* total = extras->FindObj(kDataIdTotalRows)) _rows = int(VZClampTableTotal(*total));
  }
  for (int i = 0; i < kChedanFieldCount; ++i) fillColumn(table, getKeyAtIndex(i), _wtFields[i], nullptr);
  // The code is not among the displayed columns; it is kept for the taps that open the sell page
  // or load the form.
  fillColumn(table, kTradeFieldCode, _wtStockCode, nullptr);
  if (auto* colours = table->GetBodyTextClr())
    setColorArrayData(colours->FindObj(kTradeFieldName), _wtStockNameClrAry);
  reloadData();
  // Comes after reloadData, when row 0 of the new page exists; an empty page has no row to scroll
  // to. The flag is then dropped in either case, so that a later refresh does not jump to the top.
  if (_bupdate && !_wtFields[0].isEmpty() && tableView())
    tableView()->scrollToRowAtIndexPath({0, 0}, VZTableViewScrollPosition::Top, false);
  _bupdate = false;
  // An answer marked as real data leaves the page turner as it is.
  if (row && row->paged && !table->IsRealData()) setPageTurnTexts(table);
}

void TableChedanGj::setPageTurnTexts(CVZStuffTableStruct* table) {
  if (!pageturner) return;
  const CVZHashTable<long>* extras = table->GetExIntText();
  if (!extras || extras->GetItemCount() == 0) {
    pageturner->stopRequestingState();
    return;
  }
  const long* total = extras->FindObj(kDataIdTotalRows);
  if (!total) return;
  _totalRow = int(VZClampTableTotal(*total));
  // Worked through with R = 20 and T = 50, S and C moving together. At 0 the turner offers only
  // down, rows 21 to 40. At 20 it offers up to 1 to 20 and down to 41 to 50, the end being cut to
  // T because 20 + 40 is not below 50. At 40, 40 + 20 is past T, so only up to 21 to 40 is left.
  const int S = _startRow, R = _rows, T = _totalRow, C = _recRow;
  if (C + R < T) {
    const QString down =
        C + 2 * R < T ? VZPageNotice(S + R + 1, S + 2 * R, T) : VZPageNotice(S + R + 1, T, T);
    if (S == 0)
      pageturner->setTurnAbleUp(false, true, QString(), down);
    else
      pageturner->setTurnAbleUp(true, true, VZPageNotice(S - R + 1, S, T), down);
  } else if (S == 0) {
    pageturner->setTurnAbleUp(false, false, QString(), QString());
  } else {
    pageturner->setTurnAbleUp(true, false, VZPageNotice(S - R + 1, S, T), QString());
  }
  pageturner->stopRequestingState();
}

void TableChedanGj::showMessage(const QString& text) {
  if (!m_label) return;
  m_label->setText(text);
  m_label->raise();
  m_label->show();
}

bool TableChedanGj::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!text) return false;
  const int id = text->GetTextId();
  // A lost session and a finished cancel both go on to the type test below, so their text can also
  // show as a tip. The login variable is set before the page opens, so that code run by the
  // opening reads the new value.
  if (id == kTradeTextSessionLost) {
    effects().SetVariable(kTradeVarLogin, 0);
    effects().OpenPage(kPageTradeLogin);
  } else if (id == kTradeTextCancelled) {
    // Asks again so that the list shows the orders as they stand after the cancel.
    effects().NeedRequest();
  } else if (id == kTradeTextCancelConfirm) {
    // The question shows in the panel only, whatever type it came as.
    showCancelConfirm(*text);
    return true;
  }
  const unsigned long type = text->GetType();
  const QString body = CopyVZStringToNsString(text->GetStrText());
  // Only a tip with text gets here. One that says there are no orders empties the list and stands
  // in its place as a label; any other appears as a tip and the rows stay.
  if ((type == kVZTextTypeTip || type == kVZTextTypeTipOther) && !body.isEmpty()) {
    if (body.contains(U(kChedanNoOrders))) {
      removeTableContent();
      reloadData();
      showMessage(body);
    } else {
      effects().ShowTip(body);
      reloadData();
    }
  }
  return true;
}

// ---- The cancel flow

void TableChedanGj::showCancelConfirm(CVZStuffTextStruct& text) {
  if (!_tradeConfirm) return;
  const CVZString16* body = text.GetStrText();
  if (body && body->GetLength() > 0) {
    _tradeConfirm->setTextData(body);
    _tradeConfirm->onFinishInflate();
  }
  // Set at every showing, so that the panel's two buttons come back to this list.
  _tradeConfirm->setDelegate(this);
  QX_UI_Public_Proxy::ShowDlg(_tradeConfirm, QString());
}

// Sends the confirmation with the id and control value handed over by the panel. No refresh is
// asked for here; it follows when the text with kTradeTextCancelled arrives.
void TableChedanGj::didSumbitOk(int protocolId, int reqctrl) {
  if (std::optional<QString> text = ConfirmRequest(int(getInstanceId()), protocolId, reqctrl).text())
    sendNow(*text, kPageTradeConfirmCancel);
  QX_UI_Public_Proxy::CloseHqDlg();
}

// Nothing is sent to the server about the order, so no later text would bring a refresh; it is
// asked for directly.
void TableChedanGj::didSumbitCancel() {
  QX_UI_Public_Proxy::CloseHqDlg();
  effects().NeedRequest();
}

// ---- Cells and taps

int TableChedanGj::numberOfRowsInSection(VZTableView*, int) {
  return int(_wtFields[0].size());
}

VZTableViewCell* TableChedanGj::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  // The cast turns a cached cell of another class into null, and a fresh one is then made from the
  // nib.
  auto* cell = table ? qobject_cast<TableCellChedan*>(
                           table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kChedanCellReuseId)))
                     : nullptr;
  if (!cell) {
    const ChedanKind* row = kind();
    cell = QXUIFrameWork::takeFirstOfNib<TableCellChedan>(
        QString::fromLatin1(row ? row->cellNib : kChedanKinds[0].cellNib));
    // The rows still show, in a plain cell, when the nib is missing or wrong.
    if (!cell) {
      VZ_ASSERT_FAIL();
      cell = new TableCellChedan;
    }
    // Set here as well because a nib may carry another identifier, and the cell would then not be
    // found again for reuse.
    cell->setReuseIdentifier(QString::fromLatin1(kChedanCellReuseId));
    cell->setDelegate(this);
  }
  const int r = indexPath.row;
  // Every label is written, with an empty text where the column is too short; a reused cell would
  // otherwise keep the text of the row it showed before.
  for (int i = 0; i < kChedanFieldCount; ++i)
    // A figure wider than its label shrinks rather than lose its first digits, a long name ends with "…".
    if (QLabel* label = cell->fieldLabel(i))
      VZSetFittedText(label, r < _wtFields[i].size() ? _wtFields[i].at(r) : QString(""));
  if (r < _wtStockNameClrAry.size()) cell->setCellDataColor(_wtStockNameClrAry.at(r));
  return cell;
}

void TableChedanGj::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const ChedanKind* row = kind();
  switch (row ? row->tap : ChedanTap::None) {
    case ChedanTap::Cancel:
      tapCancel(indexPath.row);
      break;
    case ChedanTap::Sell:
      tapSell(indexPath.row);
      break;
    case ChedanTap::LoadForm:
      tapLoadForm(indexPath.row);
      break;
    case ChedanTap::None:
      break;
  }
  if (table) reloadData();
}

// Only asks. The server's question comes back through ProcessTipAndSwitchId, and the order is
// cancelled only after didSumbitOk has confirmed it.
void TableChedanGj::tapCancel(int row) {
  if (row < 0 || row >= _rows) return;
  setParentViewWaitViewActivity(true);
  if (std::optional<QString> text = CancelAskRequest(int(getInstanceId()), getProtocalId(), row).text())
    sendNow(*text, getPageId());
}

void TableChedanGj::tapSell(int row) {
  if (row < 0 || row >= _wtStockCode.size() || _wtStockCode.at(row).isEmpty()) return;
  const QString code = _wtStockCode.at(row);
  // Stored before the page opens, so that the page can already read the code while it is being set
  // up.
  QX_UI_Public_Proxy::SetPublicValue(QString::fromLatin1(kChedanPublicCode), code);
  QX_UI_Public_Proxy::GogoPageWithId(kPageTradeSell, code);
}

void TableChedanGj::tapLoadForm(int row) {
  if (row < 0 || row >= _wtStockCode.size() || _wtStockCode.at(row).isEmpty()) return;
  const QString code = _wtStockCode.at(row);
  QX_UI_Public_Proxy::SetPublicValue(QString::fromLatin1(kChedanPublicCode), code);
  if (m_textStrCode) m_textStrCode->setText(code);
  if (_tradeAction) {
    // The old stock's limits, amount, name and price are blanked before the new request, or they
    // would stand beside the new code until the answer came.
    for (QLabel* label : {_tradeAction->upperLabel(), _tradeAction->lowerLabel(),
                          _tradeAction->ableAmountLabel(), _tradeAction->stockNameLabel()})
      if (label) label->setText(QString(""));
    if (VZTextField* price = _tradeAction->priceField()) price->setText(QString(""));
    _tradeAction->requestFromStock(code);
  }
  if (wt_MaiMaiPan) {
    // The code has to be set first, because requestData is not given one.
    wt_MaiMaiPan->setCurCode(code);
    wt_MaiMaiPan->removeHighlight();
    wt_MaiMaiPan->requestData(true);
  }
}

// ---- Paging and lifecycle

void TableChedanGj::scrollViewDidEndDragging(VZScrollView* view, bool) {
  if (!pageturner) return;
  // The state read below depends on the drag's end, so the turner is told of it first.
  pageturner->dragEnd(view);
  const int state = pageturner->scrollOffsetState();
  if (state == kTurnerBottomRelease) {
    // Both counters move before the answer arrives, so that setPageTurnTexts describes the page
    // being loaded. With 20 rows a page, a pull at the bottom takes them from 0 to 20 and one at
    // the top takes them back. No limit is checked here; setPageTurnTexts tells the turner which
    // directions are open.
    _startRow += _rows;
    _recRow += _rows;
    requestUpOrDownData(false);
  } else if (state == kTurnerTopRelease) {
    _startRow -= _rows;
    _recRow -= _rows;
    requestUpOrDownData(true);
  }
}

void TableChedanGj::didAppear() {
  const ChedanKind* row = kind();
  // The two history kinds have requestOnAppear false and send nothing on appearing; their first
  // request has to come from another call of requestData.
  if (!row || row->requestOnAppear) requestData(true);
}

void TableChedanGj::willDisappear() {
  // Cleared before the reload, since the table counts its rows from these lists; the other way
  // round the old rows would stay on screen.
  removeTableContent();
  reloadData();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  // A request may still be unanswered when the page is left, so the waiting sign is switched off
  // here.
  setParentViewWaitViewActivity(false);
}
