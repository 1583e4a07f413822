/*
 * Runs the credit account's two bank transfer pages on one shared class, with the direction held
 * in m_toSecurities. Appearing clears the form and requests it; setData passes text answers to the
 * text handler and turns a control answer into visible rows, the bank list and the transferable
 * amount. transForm and reSearch then send the controls built by transferPairs and queryPairs,
 * whose layout follows the rows left showing. didSumbitOk books a confirmed transfer and asks for
 * the form again. The row enums, the configuration() tables, m_values and m_flags share one
 * numbering.
 */
#include "trade/margin/rzrq_bank_transfer.h"

#include <climits>
#include <optional>

#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "kit/bridges.h"
#include "kit/vz_decimal.h"
#include "kit/vz_string.h"
#include "platform/ui/navigation_item.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_request.h"
#include "trade/margin/rzrq_login_rows.h"
#include "trade/transfer_form/bank_form_steps.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

namespace {

// The rows of the two forms, by kind.
enum BankToSecKind { kB2SBank = 0, kB2SFund = 1, kB2SAmount = 2, kB2SQueryBank = 4, kB2SQueryFund = 5 };
// A kind is a position in the rows of configuration() and the index into m_values and m_flags, so
// a row moved there has to move here too. The gap at 3 in the first enum is the transfer button;
// in this form the button is row 4, past the last input.
enum SecToBankKind { kS2BBank = 0, kS2BFund = 1, kS2BShown = 2, kS2BAmount = 3 };

constexpr unsigned long kKindList = kVZCtrlTypeDisplay;  // the credit form's bank list comes as class 0

}  // namespace

// The base takes its rows before m_toSecurities is set, so the direction is read from the
// parameter and configuration() is static.
RZRQBankTransfer::RZRQBankTransfer(bool toSecurities, QWidget* parent)
    : BankTransferForm(toSecurities ? RZRQBankToSec::configuration() : RZRQSecToBank::configuration(),
                       parent),
      m_toSecurities(toSecurities) {}

RZRQBankTransfer::RZRQBankTransfer(bool toSecurities, VZNibDecoding decoding, QWidget* parent)
    : BankTransferForm(toSecurities ? RZRQBankToSec::configuration() : RZRQSecToBank::configuration(),
                       decoding, parent),
      m_toSecurities(toSecurities) {}

void RZRQBankTransfer::onFinishInflate() {
  BankTransferForm::onFinishInflate();
  // A repeated inflate keeps the item already made.
  if (!_pNaviBackBtn) _pNaviBackBtn = VZMakeTradeBackItem(this);
}

void RZRQBankTransfer::willDisappear() {
  // The room exists only once a field has been edited, hence the test; it is given back before the
  // base runs its own leaving steps.
  if (m_room) m_room->giveBack();
  BankTransferForm::willDisappear();
}

bool RZRQBankTransfer::textFieldShouldBeginEditing(VZTextField* field) {
  // A refusal by the base stands and leaves the field untouched.
  if (!BankTransferForm::textFieldShouldBeginEditing(field)) return false;
  if (field) field->setShowsSoftKeyboard(true);
  return true;
}

void RZRQBankTransfer::textFieldDidBeginEditing(VZTextField* field) {
  // The row picks the numbers-and-punctuation keyboard with its Done key; the amount takes the decimal
  // pad, whose first keys are the digits and the point.
  BankTransferForm::textFieldDidBeginEditing(field);
  if (!field) return;
  // A tag outside the rows gives a negative kind, which must not reach the index. Plain marks the
  // amount row alone in both tables, and its keyboard is set after the base call so that the row's
  // default does not replace it.
  const int kind = rowOfTag(field->tag());
  if (kind >= 0 && m_config.rows[size_t(kind)].entry == TransferEntry::Plain)
    field->setKeyboardType(VZKeyboardTypeDecimalPad);
  keepAboveKeyboard(field);
}

// Finds what must stay visible while typing: the edited field, the nearest visible field below it
// and the nearest visible button below it. With the amount at y 200, the transfer button at 260
// and a query password at 320, the password is found first and then dropped because 320 > 260, so
// the amount and the button are kept.
void RZRQBankTransfer::keepAboveKeyboard(VZTextField* field) {
  VZTableView* t = table();
  if (!t || !field) return;
  if (!m_room) {
    m_room = new TradeKeyboardRoom(this);
    m_room->setHideKey([this] {
      isResetFrame = true;
      endKeyboard(textFied);
    });
  }
  // Fields and buttons sit in different cells, so their own y values cannot be compared; all are
  // mapped into the table's coordinates.
  auto top = [t](const QWidget* w) { return w->mapTo(t, QPoint(0, 0)).y(); };
  const int y = top(field);
  QWidget* next = nullptr;
  QWidget* button = nullptr;
  // INT_MAX stands for "none found": a real position is smaller, and without a button the test
  // after the loops drops no field.
  int nextY = INT_MAX, buttonY = INT_MAX;
  for (VZTextField* other : t->findChildren<VZTextField*>()) {
    if (other == field || !other->isVisible() || other->tag() == m_config.readOnlyFieldTag) continue;
    if (const int at = top(other); at > y && at < nextY) {
      next = other;
      nextY = at;
    }
  }
  for (BankSecButton* cell : t->findChildren<BankSecButton*>()) {
    VZButton* b = cell->cellButton();
    if (!b || !b->isVisible()) continue;
    if (const int at = top(b); at > y && at < buttonY) {
      button = b;
      buttonY = at;
    }
  }
  // A field past the button belongs to the balance query, not to this edit.
  if (next && nextY > buttonY) next = nullptr;
  m_room->setMover(t);
  m_room->keep({field, next, button});
}

// Joins the form's confirmation rows and the login rows in one table. The loop copies each row, so
// the step put in for a lost credit session belongs to this form only; it clears what was typed,
// passwords included.
void RZRQBankTransfer::makeTextHandler(std::shared_ptr<TradeTextEffects> effects) {
  std::vector<TradeTextRow> rows = confirmRows();
  for (TradeTextRow row : VZRZRQLoginRows()) {
    if (row.textId == kTradeTextCreditSessionLost) row.step = [this](CVZStuffTextStruct&) { cleanData(); };
    rows.push_back(row);
  }
  m_texts = std::make_unique<TradeTextHandler>(std::move(rows), TradeTipStyle::Tip, std::move(effects));
}

// Values from an earlier visit are cleared and the rows redrawn before the request goes out, so
// they do not mix with the new answer. This request is queued, unlike those of sendNow.
void RZRQBankTransfer::didAppear() {
  cleanData();
  reloadData();
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  QX_UI_Public_Proxy::SetCurTitle(
      config->getPageTitle(config->rzrq(), page ? *page : QVariantMap(), getPageId()), QString());
  requestData(true);
}

// Carries the request id without any controls; the answer comes back through setData and decides
// which rows show.
void RZRQBankTransfer::requestData(bool queue) {
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), queue,
                  VZRequestText(int(getInstanceId()), m_config.requestId));
}

void RZRQBankTransfer::sendNow(const VZRequestText& text) {
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false, text);
}

// Answers that are neither text nor controls are dropped. Text answers never touch the rows here;
// they act only through the steps of the handler's table.
void RZRQBankTransfer::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData()) {
    m_texts->ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  if (!answer->IsCtrlData()) return;
  // A refused answer may already have filled some rows before the bad control was met, so the form
  // is emptied again and no half-built one stays.
  if (!applyCreditControls(static_cast<CVZStuffCtrlStruct*>(answer))) {
    removeAllContent();
    return;
  }
  // The picker reports the preselected bank into the title row.
  if (m_toSecurities) {
    reloadData();
    if (_picker) _picker->setData(answer);
  } else {
    if (_picker) _picker->setData(answer);
    reloadData();
  }
}

// Starts from an emptied form and lets each known control fill or hide its row. Unknown ids are
// passed over, while a known id with an unexpected class makes the callback return false.
bool RZRQBankTransfer::applyCreditControls(CVZStuffCtrlStruct* ctrl) {
  removeAllContent();
  const bool good = VZBankWalkControls(*ctrl, [&](const VZControl& c) {
    const int id = c.id;
    const unsigned long type = c.type;
    const unsigned long kind = type & kVZCtrlTypeClassMask;
    if (id == kTradeCtrlCreditBanks) {
      if (kind != kKindList) return false;
      // The type word carries several values at once: its class bits were tested above, and its
      // row bits name the bank to preselect.
      _picker->setSelRowIdx(0, int(type & kVZCtrlTypeRowMask));
      CVZString16 list;
      CopyNSStringToVZString(CopyVZStringToNsString(c.text), list);
      _picker->setData(0, &list);
    } else if (id == kTradeCtrlCreditBankPassword || id == kTradeCtrlCreditFundPassword ||
               id == kTradeCtrlCreditTransferAmount) {
      if (kind != kVZCtrlTypeValue) return false;
      if (type & kVZCtrlTypeHidden) hideRow(rowOfCtrl(id));
    } else if (id == kTradeCtrlCreditTransferable && !m_toSecurities) {
      // The direction test matters because index 2 is the typed amount in the other form, which
      // this text would overwrite.
      if (kind != kKindList) return false;
      const QString text = CopyVZStringToNsString(c.text);
      if (!text.isNull()) m_values[kS2BShown] = afterFirstLine(text);  // a caption line, then the amount
      // A missing or unreadable number counts like zero. A caption line followed by "5000.00"
      // keeps the row, while "0.00" parses to zero and hides it.
      const std::optional<VZDecimal> value =
          m_values[kS2BShown] ? VZDecimal::Parse(m_values[kS2BShown]->trimmed()) : std::nullopt;
      if ((type & kVZCtrlTypeHidden) || !value || value->IsZero()) m_flags[kS2BShown] = false;
    }
    return true;
  });
  if (!good) return false;
  // The balance query asks for the bank password alone.
  if (m_toSecurities) m_flags[kB2SQueryFund] = false;
  return true;
}

// Counts the two passwords and the typed amount; the read-only amount is left out because
// transferPairs does not send it. Rows 0 and 1 mean the same in both enums, so only the amount's
// number depends on the direction. With just the fund password hidden the result is 2.
int RZRQBankTransfer::shownInputs() const {
  const int amount = m_toSecurities ? int(kB2SAmount) : int(kS2BAmount);
  int n = 0;
  for (int kind : {int(kB2SBank), int(kB2SFund), amount}) n += isShown(kind) ? 1 : 0;
  return n;
}

VZRequestControl RZRQBankTransfer::pairOf(int ctrlId, int kind) const {
  // A value never typed goes as an empty value followed by an empty line.
  const std::optional<QString>& v = value(kind);
  // A row without a value and a row holding an empty string are different cases: only the first
  // sets the third member.
  return v ? VZRequestControl{ctrlId, *v} : VZRequestControl{ctrlId, QString(), true};
}

// The number of shown inputs picks the layout, in which order and repeated ids count. With bank
// row 1 and the inputs 11, 22 and 500 all showing, the bank password's id goes first with 1 and
// again with 11, followed by the fund password 22 and the amount 500. With none showing the bank
// row goes alone; with two it is not sent.
std::vector<VZRequestControl> RZRQBankTransfer::transferPairs() const {
  const QString bank = QString::number(_picker ? _picker->getSelRowIdx(0) : 0);
  const int amountKind = m_toSecurities ? int(kB2SAmount) : int(kS2BAmount);
  const std::vector<std::pair<int, int>> inputs = {{kB2SBank, kTradeCtrlCreditBankPassword},
                                                   {kB2SFund, kTradeCtrlCreditFundPassword},
                                                   {amountKind, kTradeCtrlCreditTransferAmount}};
  std::vector<VZRequestControl> pairs;
  const int shown = shownInputs();
  if (shown == 0 || shown == 1 || shown == 3) pairs.push_back({kTradeCtrlCreditBankPassword, bank});
  if (shown == 1 || shown == 3) {
    for (const auto& [kind, id] : inputs)
      if (isShown(kind)) pairs.push_back(pairOf(id, kind));
  } else if (shown == 2 && m_toSecurities) {
    // Each pair carries its own input, empty when hidden (the hidden fund password as the server knows it).
    for (const auto& [kind, id] : inputs)
      pairs.push_back(isShown(kind) ? pairOf(id, kind) : VZRequestControl{id, QString()});
  } else if (shown == 2) {
    // An empty pair takes the first place. When the fund password and the amount show, the result
    // is an empty bank password, the fund password and the amount.
    pairs.push_back({kTradeCtrlCreditBankPassword, QString()});
    for (const auto& [kind, id] : inputs)
      if (isShown(kind)) pairs.push_back(pairOf(id, kind));
  }
  return pairs;
}

// Once applyCreditControls has accepted an answer the query fund row is off, which leaves two
// cases: the bank password followed by an empty fund password, or the bank row alone if the query
// password is hidden as well.
std::vector<VZRequestControl> RZRQBankTransfer::queryPairs() const {
  const QString bank = QString::number(_picker ? _picker->getSelRowIdx(0) : 0);
  const bool bankShown = isShown(kB2SQueryBank), fundShown = isShown(kB2SQueryFund);
  std::vector<VZRequestControl> pairs;
  if (bankShown && fundShown) {
    pairs = {{kTradeCtrlCreditQueryBankPassword, bank},
             pairOf(kTradeCtrlCreditQueryBankPassword, kB2SQueryBank),
             pairOf(kTradeCtrlCreditQueryFundPassword, kB2SQueryFund)};
  } else if (bankShown) {
    pairs = {pairOf(kTradeCtrlCreditQueryBankPassword, kB2SQueryBank),
             {kTradeCtrlCreditQueryFundPassword, QString()}};
  } else if (fundShown) {
    pairs = {{kTradeCtrlCreditQueryBankPassword, QString()},
             pairOf(kTradeCtrlCreditQueryFundPassword, kB2SQueryFund)};
  } else {
    pairs = {{kTradeCtrlCreditQueryBankPassword, bank}};
  }
  return pairs;
}

void RZRQBankTransfer::transForm() {
  isResetFrame = true;
  // Bank to credit tests all three inputs, credit to bank the amount; hidden rows included: a value typed
  // and emptied is refused, one never typed passes.
  const std::vector<int> tested =
      m_toSecurities ? std::vector<int>{kB2SBank, kB2SFund, kB2SAmount} : std::vector<int>{kS2BAmount};
  for (int kind : tested) {
    const std::optional<QString>& v = value(kind);
    if (v && v->isEmpty()) {
      badInput();
      return;
    }
  }
  // Unlike the loop above, this covers every stored value, the query rows and the server's
  // transferable amount included; one disallowed text stops the send.
  for (const std::optional<QString>& v : m_values)
    if (v && !VZBankFieldTextAllowed(*v)) return;
  // This server reads its reqctrl key as "reqCtrl".
  sendNow(VZRequestText(int(getInstanceId()), m_config.requestId)
              .line("reqCtrl", kTradeReqCtrlRefresh)
              .controls(transferPairs()));
  // What was typed stays until the transfer is confirmed: a refusal leaves it to be put right.
}

void RZRQBankTransfer::reSearch() {
  if (!m_toSecurities) return;
  setParentViewWaitViewActivity(true);
  isResetFrame = true;
  // The request id is the same as the transfer's; the reqCtrl value and the query controls are
  // what set the balance query apart.
  sendNow(VZRequestText(int(getInstanceId()), m_config.requestId)
              .line("reqCtrl", kTradeReqCtrlBalanceQuery)
              .controls(queryPairs()));
  // Shown as soon as the query is handed over; the answer itself arrives later through setData.
  QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kRZRQBalanceAccepted));
}

// The booking goes out under the id handed in and carries no controls, so the typed values can be
// cleared right after it.
void RZRQBankTransfer::didSumbitOk(int requestId, int) {
  sendNow(VZRequestText(int(getInstanceId()), requestId));
  cleanData();
  reloadData();
  closeConfirm();
  // The transfer changes the amount the form shows: asked for again, after the confirm.
  requestData(false);
}

// ---- the two pages

TransferFormConfig RZRQBankToSec::configuration() {
  using E = TransferEntry;
  using G = TransferGroup;
  // The order of these rows is the numbering of BankToSecKind, with the buttons at 3 and 6. The
  // query rows repeat the captions of the first two but have their own tags and control ids, which
  // keeps the lookups by tag and by control apart.
  return {
      .rows =
          {
              {.caption = "银行密码",
               .tag = 13,
               .entry = E::Secure,
               .ctrl = kTradeCtrlCreditBankPassword,
               .sendCtrl = kTradeCtrlCreditBankPassword},
              {.caption = "资金密码",
               .tag = 14,
               .entry = E::Secure,
               .ctrl = kTradeCtrlCreditFundPassword,
               .sendCtrl = kTradeCtrlCreditFundPassword},
              {.caption = "转账金额",
               .tag = 15,
               .entry = E::Plain,
               .ctrl = kTradeCtrlCreditTransferAmount,
               .sendCtrl = kTradeCtrlCreditTransferAmount},
              {.caption = "zhuanzhangBtn", .entry = E::Button},
              {.caption = "银行密码",
               .tag = 16,
               .entry = E::Secure,
               .ctrl = kTradeCtrlCreditQueryBankPassword,
               .group = G::Query,
               .sendCtrl = kTradeCtrlCreditQueryBankPassword},
              {.caption = "资金密码",
               .tag = 17,
               .entry = E::Secure,
               .ctrl = kTradeCtrlCreditQueryFundPassword,
               .group = G::Query,
               .sendCtrl = kTradeCtrlCreditQueryFundPassword},
              {.caption = "chaxunBtn", .entry = E::Button, .group = G::Query},
          },
      .requestId = kRequestIdCreditBankToCredit,
      .transferReqCtrl = kTradeReqCtrlRefresh,
      .queryReqCtrl = kTradeReqCtrlBalanceQuery,
      .listCtrl = kTradeCtrlCreditBanks,
      .confirmTextIds = {kTradeTextBankInConfirm},
      .buttonReuseId = kCellBtcButton,
      .fieldScrollY = 55,
      // TradeKeyboardRoom moves the form instead.
      .keyboardShrink = 0,
  };
}

RZRQBankToSec::RZRQBankToSec(QWidget* parent) : RZRQBankTransfer(true, parent) {}

RZRQBankToSec::RZRQBankToSec(VZNibDecoding decoding, QWidget* parent)
    : RZRQBankTransfer(true, decoding, parent) {}

TransferFormConfig RZRQSecToBank::configuration() {
  using E = TransferEntry;
  // The order of these rows is the numbering of SecToBankKind. The transferable amount has no
  // sendCtrl, and its read-only field tag is what keepAboveKeyboard skips. There are no query
  // rows, which matches the early return in reSearch.
  return {
      .rows =
          {
              {.caption = "银行密码",
               .tag = 21,
               .entry = E::Secure,
               .ctrl = kTradeCtrlCreditBankPassword,
               .sendCtrl = kTradeCtrlCreditBankPassword},
              {.caption = "资金密码",
               .tag = 23,
               .entry = E::Secure,
               .ctrl = kTradeCtrlCreditFundPassword,
               .sendCtrl = kTradeCtrlCreditFundPassword},
              {.caption = "可转账金额",
               .tag = 24,
               .entry = E::Shown,
               .ctrl = kTradeCtrlCreditTransferable,
               .fieldTag = kTransferReadOnlyTag},
              {.caption = "转账金额",
               .tag = 22,
               .entry = E::Plain,
               .ctrl = kTradeCtrlCreditTransferAmount,
               .sendCtrl = kTradeCtrlCreditTransferAmount},
              {.caption = "zhuanzhangBtn", .entry = E::Button},
          },
      .requestId = kRequestIdCreditToBank,
      .transferReqCtrl = kTradeReqCtrlRefresh,
      .listCtrl = kTradeCtrlCreditBanks,
      .confirmTextIds = {kTradeTextBankOutConfirm},
      .buttonReuseId = kCellCtbButton,
      .readOnlyFieldTag = kTransferReadOnlyTag,
      .fieldScrollY = 75,
      .buttonSection = true,
      // The server's transferable amount stays when the typed values go (after a send or a refusal).
      .cleanEmptiesShown = false,
      // TradeKeyboardRoom moves the form instead.
      .keyboardShrink = 0,
  };
}

RZRQSecToBank::RZRQSecToBank(QWidget* parent) : RZRQBankTransfer(false, parent) {}

RZRQSecToBank::RZRQSecToBank(VZNibDecoding decoding, QWidget* parent)
    : RZRQBankTransfer(false, decoding, parent) {}

// The names are literals, so renaming a C++ class does not change the key it is registered under.
void VZRegisterRZRQBankTransferNibClasses() {
  VZRegisterNibClass<RZRQBankToSec>(QStringLiteral("RZRQBankToSec"));
  VZRegisterNibClass<RZRQSecToBank>(QStringLiteral("RZRQSecToBank"));
}
