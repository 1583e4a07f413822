/*
 * Runs the form that settles a credit debt, with a kind record supplying ids, texts and layout and
 * its cash flag choosing the branch. The cash form asks for its figures on appearing, while the
 * securities form watches a grid and looks up a code. Answers reach applyControl one control at a
 * time and fill the outlets. Paying takes two steps: the submission is answered by a text, which
 * confirm shows to the user together with the id of the second request. Outlets can be null, so
 * the code tests them before writing to them.
 */
#include "trade/margin/rzrq_repay.h"

#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "trade/kit/trade_request.h"
#include "trade/margin/rzrq_form_keys.h"
#include "ui/frame_work.h"
#include "ui/look.h"

// The values are matched by position, so they must follow the field order of RZRQRepayKind. Forms
// keep a reference to their kind and not a copy, so a kind has to outlive them, as these static
// objects do.
const RZRQRepayKind kDirectRepayKind{
    "直接还款",     {20, 165, 280, 37},           kRequestIdDirectRepay, kTradeTextBuyConfirm,
    "直接还款确认", kRequestIdDirectRepayConfirm, "请输入还款金额",      true};
const RZRQRepayKind kDirectPayKind{"直接还券",
                                   {10, 165, 300, 37},
                                   kRequestIdDirectReturn,
                                   kTradeTextSellConfirm,
                                   "直接还券确认",
                                   kRequestIdDirectReturnConfirm,
                                   "请输入还券数量",
                                   false};

namespace {

// The submission uses the same request id as the form's query. In the cash form the two differ by
// reqctrl, which is kTradeReqCtrlRefresh here and kTradeReqCtrlCreditBalance in requestData.
VZRequestText SubmitRequest(int instance, int requestId, std::initializer_list<VZRequestControl> controls) {
  return VZRequestText(instance, requestId).reqctrl(kTradeReqCtrlRefresh).controls(controls);
}

}  // namespace

// Characters are compared with the ASCII digits, so a sign, a space, a comma or a full-width digit
// fails: "-5" and "1,000" are turned down. This test runs first, so VZFieldKindAboveZero sees
// nothing but digits and points.
bool VZRepayAmountFormatValid(const QString& amount) {
  if (amount.isEmpty()) return false;
  for (QChar c : amount)
    if (c != u'.' && (c < u'0' || c > u'9')) return false;
  return VZFieldKindAboveZero(amount);
}

RZRQRepay::RZRQRepay(const RZRQRepayKind& kind, VZNibDecoding decoding, QWidget* parent)
    : RZRQForm(decoding, parent), m_kind(kind) {}

// Takes the outlets of both kinds in one list; applyControl later fills only those of the form's
// own kind.
void RZRQRepay::takeOutlets(const VZNib* nib) {
  takeOutlet(l_availBalance, "l_availBalance", nib);
  takeOutlet(l_debtAmountTtl, "l_debtAmountTtl", nib);
  takeOutlet(l_debetInterestTtl, "l_debetInterestTtl", nib);
  takeOutlet(b_amountOwnTtl, "b_amountOwnTtl", nib);
  takeOutlet(t_payAmount, "t_payAmount", nib);
  takeOutlet(t_stockCode, "t_stockCode", nib);
  takeOutlet(l_stockName, "l_stockName", nib);
  takeOutlet(l_debtAmount, "l_debtAmount", nib);
  takeOutlet(l_availAmount, "l_availAmount", nib);
}

QLabel* RZRQRepay::label(const char* name) const {
  return findChild<QLabel*>(QString::fromLatin1(name));
}

void RZRQRepay::onFinishInflate() {
  CompView::onFinishInflate();
  // The pay button doubles as the mark that the form is built, so a repeated inflation adds no
  // second button or connection. The outlets must be taken before setUpParts, which is handed the
  // two fields.
  if (_payBtn) return;
  takeOutlets(nullptr);
  _payBtn = setUpParts({"_payBtn",
                        m_kind.buttonFrame,
                        m_kind.button,
                        {t_payAmount, t_stockCode},
                        t_stockCode,
                        t_payAmount,
                        !m_kind.cash});
  if (b_amountOwnTtl) {
    b_amountOwnTtl->setTitleColor(kVZRepayLinkTitle, VZControlState::Normal);
    connect(b_amountOwnTtl, &VZButton::clicked, this, &RZRQRepay::onClickOwnTtl);
  }
  // The "." key types into the amount (or the quantity) whichever field edits.
  m_keys->setPointField(nullptr, t_payAmount);
}

void RZRQRepay::didAppear() {
  showNavigation();
  if (m_kind.cash)
    requestData(false);
  else
    observeGrid(m_kind.requestId);
}

void RZRQRepay::requestData(bool wait) {
  // Without a code the securities form has nothing to ask, so a general refresh does nothing
  // there; requestDataWithCode is its query.
  if (!m_kind.cash) return;
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), wait,
                  VZRequestText(int(getInstanceId()), m_kind.requestId).reqctrl(kTradeReqCtrlCreditBalance));
}

void RZRQRepay::requestDataWithCode(const QString& code) {
  sendLookup(m_kind.requestId, code);
}

void RZRQRepay::fundCodeTextFiledValueChanged(QObject* sender) {
  auto* field = qobject_cast<VZTextField*>(sender);
  // The lookup starts at exactly kCollateralCodeLength characters, neither fewer nor more. The
  // length is taken before trimming, so a space counts towards it.
  if (!field || field->text().size() != kCollateralCodeLength) return;
  field->resignFirstResponder();
  requestDataWithCode(field->text().trimmed());
}

// ---- Answers

void RZRQRepay::applyControl(int id, const QString& untrimmed) {
  // An empty value leaves what is shown. A value of spaces alone gets past this test and, once
  // trimmed, blanks its label.
  if (untrimmed.isEmpty()) return;
  const QString text = untrimmed.trimmed();
  auto show = [&](QLabel* label) {
    if (label) label->setText(text);
  };
  if (m_kind.cash) {
    if (id == kTradeCtrlRepayBalance) show(l_availBalance);
    if (id == kTradeCtrlFinancingDebt) show(l_debtAmountTtl);
    if (id == kTradeCtrlDebtInterest) show(l_debetInterestTtl);
    // This title is also what onClickOwnTtl copies, so the text shown here can become the amount
    // to pay.
    if (id == kTradeCtrlDebtOwed && b_amountOwnTtl) b_amountOwnTtl->setTitle(text, VZControlState::Normal);
  } else {
    if (id == kTradeFieldCode && t_stockCode) t_stockCode->setText(text);
    if (id == kTradeFieldName) show(l_stockName);
    if (id == kTradeCtrlLentSharesOwed) show(l_debtAmount);
    if (id == kTradeCtrlMovableShares) show(l_availAmount);
  }
}

std::vector<TradeTextRow> RZRQRepay::textRows() {
  // Both kinds share these rows for accepted, cancelled and confirm texts; only the rows for a
  // lost session differ below.
  std::vector<TradeTextRow> rows =
      formRows({kTradeTextBuyAccepted, kTradeTextSellAccepted, kTradeTextCancelled}, m_kind.confirmTextId);
  if (!m_kind.cash) {
    rows.push_back(VZTradeLoginAtOnceRow());
    rows.push_back(creditLostRow());
    return rows;
  }
  TradeTextRow lost;
  lost.textId = kTradeTextSessionLost;
  lost.action = TradeTextAction::LoginAfterTip;
  lost.clearsLogin = true;
  lost.delayMs = kRZRQRepayTipDelayMs;
  rows.push_back(lost);
  TradeTextRow credit = lost;
  credit.textId = kTradeTextCreditSessionLost;
  credit.clearsLogin = false;
  credit.pageId = kPageCreditLogin;
  // The step captures this, so the rows must not be used after the form is gone.
  credit.step = [this](CVZStuffTextStruct&) { clearData(); };
  rows.push_back(credit);
  return rows;
}

void RZRQRepay::confirm(CVZStuffTextStruct& text) {
  // An answer without any text asks nothing.
  if (text.GetStrText()) showConfirm(m_kind.confirmTitle, text.GetStrText(), m_kind.confirmId);
}

// ---- Actions

void RZRQRepay::onClickPay() {
  const QString amount = VZSettledText(t_payAmount);
  if (m_kind.cash) {
    if (!VZRepayAmountFormatValid(amount)) {
      tip(m_kind.noAmountTip);
      return;
    }
    // This only submits the amount. The debt is settled by the confirmId request, after the
    // server's text has been through confirm.
    VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false,
                    SubmitRequest(int(getInstanceId()), m_kind.requestId, {{kTradeCtrlRepayAmount, amount}}));
    return;
  }
  const QString code = t_stockCode ? t_stockCode->text() : QString();
  // The code is checked before the amount, so when codeTyped fails the amount is not looked at and
  // noAmountTip is not shown.
  if (!codeTyped(code)) return;
  if (!VZCollateralAmountValid(amount)) {
    tip(m_kind.noAmountTip);
    return;
  }
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false,
                  SubmitRequest(int(getInstanceId()), m_kind.requestId,
                                {{kTradeFieldCode, code.trimmed()}, {kTradeCtrlMoveShares, amount}}));
}

// Once clearFigures has emptied the title, a tap empties the amount as well.
void RZRQRepay::onClickOwnTtl() {
  if (b_amountOwnTtl && t_payAmount) t_payAmount->setText(b_amountOwnTtl->title(VZControlState::Normal));
}

void RZRQRepay::clearFigures() {
  for (QLabel* label : {l_availBalance.data(), l_debtAmountTtl.data(), l_debetInterestTtl.data(),
                        l_stockName.data(), l_debtAmount.data(), l_availAmount.data()})
    if (label) label->clear();
  // The title goes with the labels, because a total left over from earlier could still be copied
  // into the amount by a tap.
  if (b_amountOwnTtl) b_amountOwnTtl->setTitle(QString(), VZControlState::Normal);
}

// clearFigures leaves typed input alone. This also empties both fields and makes them give up the
// keyboard.
void RZRQRepay::clearData() {
  clearFigures();
  for (VZTextField* field : {t_payAmount.data(), t_stockCode.data()})
    if (field) {
      field->setText(QString());
      field->resignFirstResponder();
    }
}

bool RZRQRepay::textFieldShouldBeginEditing(VZTextField* field) {
  // The "." key stands on the pad of whichever field edits.
  m_keys->setPointField(field, t_payAmount);
  return RZRQForm::textFieldShouldBeginEditing(field);
}

void VZRegisterRZRQRepayNibClasses() {
  VZRegisterNibClass<DirectRepay>("DirectRepay");
  VZRegisterNibClass<DirectPay>("DirectPay");
}
