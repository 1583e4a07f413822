/*
 * Describes the two money-fund order forms as data for the shared order-form base and adds the few
 * behaviours that differ from it. A fund code reaches a form by typing, or on the redemption side
 * also from a tapped grid row; both ways end in requestDataWithCode. Typing passes through
 * fundCodeTextFiledValueChanged, while a tapped code is set with the field's signals blocked and
 * requested directly. The row observer lives only between willAppear and willDisappear, and
 * leaving the page clears the form's state.
 */
#include "trade/fund/hbjj_forms.h"

#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "platform/notification_center.h"
#include "trade/fund/hbjj_data_grid.h"

namespace {

// Pairs the id of an answer's field with the name of the label it belongs to; both forms share the
// list. It must stay above the two member constants: they are initialised from it, and constants
// in one source file are initialised in the order they are written.
const std::vector<FundLabelCtrl> kHBJJLabels = {{kTradeFieldName, "_fundName"},
                                                {kTradeFieldUsableCash, "_usableMoney"},
                                                {kTradeCtrlFundMinimum, "_minPurchaseSum"},
                                                {kTradeCtrlFundNav, "_fundNetValue"},
                                                {kTradeCtrlFundStatus, "_fundStatus"},
                                                {kTradeCtrlFundType, "_fundType"}};

}  // namespace

// The search item "查询" is built by the family but never placed: no list page.
const FundFormMember kHBJJPurchaseMember{"HBJJPurchase",
                                         kRequestIdMoneyFundBuyLookup,
                                         kRequestIdMoneyFundBuyConfirm,
                                         0,
                                         "申购",
                                         "基金申购确认",
                                         "请输入申购金额",
                                         "_fundCodeTF",
                                         "_purchaseSumTF",
                                         kTradeCtrlBuyAmount,
                                         "btn_buy_normal.png",
                                         "btn_buy_on.png",
                                         QRectF(10, 220, 300, 37),
                                         kHBJJLabels,
                                         kTradeCtrlFundCharges,
                                         nullptr,
                                         VZFundCodeRequest,
                                         0,
                                         false,
                                         true,
                                         false,
                                         false,
                                         kRequestIdMoneyFundBuyLookup,
                                         kRequestIdMoneyFundBuy,
                                         kTradeFieldCode};

// The values are positional, so a new one must go in at the same place in both constants. This
// side differs from the purchase in its ids, texts, amount control, button images and button
// position (y 140 instead of 220), but its amount field is still called "_purchaseSumTF".
const FundFormMember kHBJJRedeemMember{"HBJJRedeem",
                                       kRequestIdMoneyFundSellLookup,
                                       kRequestIdMoneyFundSellConfirm,
                                       0,
                                       "赎回",
                                       "基金赎回确认",
                                       "请输入赎回份额",
                                       "_fundCodeTF",
                                       "_purchaseSumTF",
                                       kTradeCtrlSellAmount,
                                       "btn_sale_normal.png",
                                       "btn_sale_on.png",
                                       QRectF(10, 140, 300, 37),
                                       kHBJJLabels,
                                       kTradeCtrlFundCharges,
                                       nullptr,
                                       VZFundCodeRequest,
                                       0,
                                       false,
                                       true,
                                       false,
                                       false,
                                       kRequestIdMoneyFundSellLookup,
                                       kRequestIdMoneyFundSell,
                                       kTradeFieldCode};

HBJJForm::HBJJForm(const FundFormMember& member, QWidget* parent) : FundOrderForm(member, parent) {}

HBJJForm::HBJJForm(const FundFormMember& member, VZNibDecoding decoding, QWidget* parent)
    : FundOrderForm(member, decoding, parent) {}

void HBJJForm::didAppear() {
  // The page's own navigation stays; the question's buttons follow each visit's answers.
  _yesno = false;
}

// Does not go through the base's willDisappear: clearState is the whole of the shared leaving
// step.
void HBJJForm::willDisappear() {
  clearState();
}

void HBJJForm::clearData() {
  FundOrderForm::clearData();
  if (VZTextField* amount = amountField()) {
    // Blocking the signals keeps this clearing from being taken for the user's typing. The blocker
    // ends with the if block, so later edits are reported again.
    const QSignalBlocker quiet(amount);
    amount->clear();
  }
}

// Acts on the length after each edit of the code field and ignores other senders. With a code of
// six characters, "00012" clears the labels and the amount, and the sixth character closes the
// keyboard and sends the lookup. Deleting one character clears the form again, so the details of
// the previous fund do not stay beside an incomplete code. A longer text does neither.
void HBJJForm::fundCodeTextFiledValueChanged(QObject* sender) {
  auto* field = qobject_cast<VZTextField*>(sender);
  if (!field || field != codeField()) return;
  const QString code = field->text();
  if (code.size() == kFundCodeChars) {
    field->resignFirstResponder();
    requestDataWithCode(code);
  } else if (code.size() < kFundCodeChars) {
    clearData();
  }
}

HBJJPurchase::HBJJPurchase(QWidget* parent) : HBJJForm(kHBJJPurchaseMember, parent) {}
HBJJPurchase::HBJJPurchase(VZNibDecoding decoding, QWidget* parent)
    : HBJJForm(kHBJJPurchaseMember, decoding, parent) {}

HBJJRedeem::HBJJRedeem(QWidget* parent) : HBJJForm(kHBJJRedeemMember, parent) {}
HBJJRedeem::HBJJRedeem(VZNibDecoding decoding, QWidget* parent)
    : HBJJForm(kHBJJRedeemMember, decoding, parent) {}

void HBJJRedeem::observe(bool on) {
  if (!on) {
    m_rowNotice.clear();
    return;
  }
  // The notice wraps its payload: the info map holds the grid's own map under the object key, and
  // that inner map is what gets handed on.
  m_rowNotice.observe(QLatin1String(kHBJJRedeemNotification),
                      [this](const QString&, const QVariantMap& info) {
                        didReceiveTBViewCellSelected(info.value(kVZNotificationObjectKey));
                      });
}

void HBJJRedeem::willAppear() {
  HBJJForm::willAppear();
  observe(true);
}

// Undoes willAppear in reverse order: the observer goes first, so a row tap can no longer fill the
// form once its state is being cleared.
void HBJJRedeem::willDisappear() {
  observe(false);
  HBJJForm::willDisappear();
}

// Expects a map such as {"fundCode": "000123"}, which puts 000123 in the code field and sends one
// lookup for it. Another type of object, a map without that key or a form without its code field
// is ignored, and the form stays as it was.
void HBJJRedeem::didReceiveTBViewCellSelected(const QVariant& object) {
  if (object.typeId() != QMetaType::QVariantMap) return;
  const QVariant code = object.toMap().value(QLatin1String(kHBJJFundCodeKey));
  if (!code.isValid() || !codeField()) return;
  // Filled as handed over, without the typing rule: the lookup goes out once, the keyboard stays.
  {
    const QSignalBlocker quiet(codeField());
    codeField()->setText(code.toString());
  }
  requestDataWithCode(code.toString());
}
