/*
 * Holds four listed-fund order forms, each described by a constant FundFormMember that the shared
 * form code works from. LOFForm adds what they have in common: appearing sends the queued request,
 * and a code put in by requestFromStock goes out as a lookup. Forms that take holdings also listen
 * for tapped rows, but only between didAppear and willDisappear. LOFTransform has two fund codes
 * but receives names under one control id, so its _bTransOutEdit flag must point at the right side
 * before a name arrives or is cleared.
 */
#include "trade/fund/lof_forms.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "platform/notification_center.h"
#include "platform/ui/table_view_cell.h"
#include "trade/fund/lof_grid.h"
#include "trade/kit/trade_request.h"

namespace {

// Carries only the instance and request ids, with no further lines. Members built with opens set
// to false hold a null pointer in its place.
VZRequestText LOFOpeningRequest(int instanceId, int requestId) {
  return VZRequestText(instanceId, requestId);
}

// The initializer is positional, so its order must follow the fields of FundFormMember. The
// parameter order differs from it: confirmId goes in third, while submitId goes in next to last.
// Both are ints, so swapping them would still compile.
FundFormMember Member(const char* className, int openingId, int submitId, int confirmId, const char* title,
                      const char* confirmTitle, const char* tip, const char* amountOutlet, int amountCtrl,
                      const char* normal, const char* pressed, QRectF frame, int usableCtrl, bool opens) {
  // One outlet serves all the forms; usableCtrl decides which control fills it, the cash field
  // when buying or the sellable units when redeeming.
  const char* usable = "_usableMoney";
  return FundFormMember{className,
                        openingId,
                        confirmId,
                        0,
                        title,
                        confirmTitle,
                        tip,
                        "_fundCodeTF",
                        amountOutlet,
                        amountCtrl,
                        normal,
                        pressed,
                        frame,
                        {{kTradeFieldName, "_fundName"}, {usableCtrl, usable}},
                        0,
                        opens ? LOFOpeningRequest : nullptr,
                        VZFundCodeRequest,
                        0,
                        false,
                        false,
                        false,
                        true,
                        kRequestIdLOFLookup,
                        submitId,
                        kTradeFieldCode};
}

}  // namespace

// Subscription and purchase share the opening request, outlets, images and frame. They differ in
// class name, submit and confirm ids, and texts.
const FundFormMember kLOFSubscriptionMember =
    Member("LOFSubscription", kRequestIdLOFOpening, kRequestIdLOFSubscribe, kRequestIdLOFSubscribeConfirm,
           "认购", "场内基金认购确认", "请输入认购金额", "_subscriptionSumTF", kTradeCtrlBuyAmount,
           "btn_buy_normal.png", "btn_buy_on.png", QRectF(10, 220, 300, 37), kTradeFieldUsableCash, true);
const FundFormMember kLOFPurchaseMember =
    Member("LOFPurchase", kRequestIdLOFOpening, kRequestIdLOFBuy, kRequestIdLOFBuyConfirm, "申购",
           "场内基金申购确认", "请输入申购金额", "_subscriptionSumTF", kTradeCtrlBuyAmount,
           "btn_buy_normal.png", "btn_buy_on.png", QRectF(10, 220, 300, 37), kTradeFieldUsableCash, true);
// Redemption has no opening request of its own, so the lookup id stands in the opening id's place
// and opens is false.
const FundFormMember kLOFRedeemMember = Member(
    "LOFRedeem", kRequestIdLOFLookup, kRequestIdLOFSell, kRequestIdLOFSellConfirm, "赎回", "场内基金赎回确认",
    "请输入赎回份额", "_subscriptionSumTF", kTradeCtrlSellAmount, "btn_sale_normal.png", "btn_sale_on.png",
    QRectF(10, 120, 300, 37), kTradeCtrlOrderSellAble, false);
// The conversion's out side: its name and shares; the in side's name is an outlet of its own.
const FundFormMember kLOFTransformMember = [] {
  // Starts from the common description and then replaces what differs. The lambda runs once, on
  // the spot, so the finished constant can stay const.
  FundFormMember m = Member("LOFTransform", kRequestIdLOFLookup, kRequestIdLOFTransform,
                            kRequestIdLOFTransformConfirm, "转换", "场内基金转换确认", "请输入转换份额",
                            "_subscriptionSumTF", kTradeCtrlFundTransformUnits, "btn_buy_normal.png",
                            "btn_buy_on.png", QRectF(10, 155, 300, 37), kTradeCtrlOrderSellAble, false);
  m.codeOutlet = "_fundCodeOutTF";
  // Replaces the whole label list, so the available units have to be listed again beside the out
  // side's name.
  m.labels = {{kTradeFieldName, "_fundOutName"}, {kTradeCtrlOrderSellAble, "_usableMoney"}};
  m.submitEndsLine = true;
  return m;
}();

// ---- the listed-fund side

LOFForm::LOFForm(const FundFormMember& member, QWidget* parent) : FundOrderForm(member, parent) {}

LOFForm::LOFForm(const FundFormMember& member, VZNibDecoding decoding, QWidget* parent)
    : FundOrderForm(member, decoding, parent) {}

// Listening is tied to being shown because redemption and conversion both wait for the same
// notification name. A form that kept listening while hidden would also react to rows tapped for
// the other one.
void LOFForm::observe(bool on) {
  if (!on) {
    m_rowNotice.clear();
    return;
  }
  m_rowNotice.observe(QLatin1String(kLOFHoldingNotification),
                      [this](const QString&, const QVariantMap& info) {
                        // The notification wraps its payload: the map with the fund code sits
                        // under kVZNotificationObjectKey, as LOFGrid posts it.
                        didReceiveTBViewCellSelected(info.value(kVZNotificationObjectKey));
                      });
}

// takesHoldings() is asked at each appearance, and subclasses answer it, so subscription and
// purchase never register.
void LOFForm::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(backItem());
  setTitleFromConfig();
  if (takesHoldings()) observe(true);
  requestData(true);
}

void LOFForm::willDisappear() {
  FundOrderForm::willDisappear();
  observe(false);
}

// Empties the name label only; the code and the available amount stay as they are.
void LOFForm::clearData() {
  if (QLabel* name = label(kTradeFieldName)) name->clear();
}

// The qualified call to FundOrderForm::clearData bypasses virtual dispatch. A plain clearData()
// would reach the override that empties just one name, and in the conversion it would depend on
// the side being edited.
void LOFForm::clearState() {
  FundOrderForm::clearState();
  FundOrderForm::clearData();
}

VZTableViewCell* LOFForm::memberCell(VZTableView* table, const VZIndexPath&) {
  return reusedCell(table, kLOFCellId);
}

// The old name goes first, so it can't stand beside the new code while the lookup is under way. A
// payload that isn't a map ends here with the name already emptied.
void LOFForm::didReceiveTBViewCellSelected(const QVariant& object) {
  clearData();
  if (object.typeId() != QMetaType::QVariantMap) return;
  requestFromStock(object.toMap().value(QLatin1String(kLOFCodeKey)).toString(), false);
}

// An empty code or a missing code field returns before the wait view is raised, so no wait starts
// without a request behind it.
void LOFForm::requestFromStock(const QString& code, bool wait) {
  if (code.isEmpty() || !codeField()) return;
  {
    // setText would emit textChanged, and a handler reacting to a complete code could send a
    // second lookup. The request below is the only one meant to go out.
    const QSignalBlocker quiet(codeField());
    codeField()->setText(code);
  }
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), wait,
                  member().lookupRequest(getInstanceId(), member().lookupId, member().codeCtrl, code));
}

LOFSubscription::LOFSubscription(QWidget* parent) : LOFForm(kLOFSubscriptionMember, parent) {}
LOFSubscription::LOFSubscription(VZNibDecoding decoding, QWidget* parent)
    : LOFForm(kLOFSubscriptionMember, decoding, parent) {}

LOFPurchase::LOFPurchase(QWidget* parent) : LOFForm(kLOFPurchaseMember, parent) {}
LOFPurchase::LOFPurchase(VZNibDecoding decoding, QWidget* parent)
    : LOFForm(kLOFPurchaseMember, decoding, parent) {}

LOFRedeem::LOFRedeem(QWidget* parent) : LOFForm(kLOFRedeemMember, parent) {}
LOFRedeem::LOFRedeem(VZNibDecoding decoding, QWidget* parent) : LOFForm(kLOFRedeemMember, decoding, parent) {}

// ---- the conversion

LOFTransform::LOFTransform(QWidget* parent) : LOFForm(kLOFTransformMember, parent) {}
LOFTransform::LOFTransform(VZNibDecoding decoding, QWidget* parent)
    : LOFForm(kLOFTransformMember, decoding, parent) {}

// The in side is not part of the member description, so its outlets are found here. Both are
// QPointers and turn null if their widgets are destroyed, which is why each use tests them.
void LOFTransform::awakeFromNib(const VZNib& nib) {
  LOFForm::awakeFromNib(nib);
  m_inField = nib.Find<VZTextField>(QStringLiteral("_fundCodeInTF"));
  m_inName = nib.Find<QLabel>(QStringLiteral("_fundInName"));
}

// Wires the in field by hand; awakeFromNib must have run before, or m_inField is still null and
// the field stays unwired.
void LOFTransform::onFinishInflate() {
  LOFForm::onFinishInflate();
  if (!m_inField) return;
  m_inField->setDelegate(this);
  m_inField->setShowsSoftKeyboard(true);
  m_inField->setKeyboardType(VZKeyboardTypeNumberPad);
  connect(m_inField, &QLineEdit::textChanged, this, [this] { fundCodeTextFiledValueChanged(m_inField); });
}

// The flag is set before the base call, which starts listening for rows and sends the request, so
// whatever comes back is filed under the out side.
void LOFTransform::didAppear() {
  _bTransOutEdit = true;
  LOFForm::didAppear();
}

// Only the out side's code field selects the out side; a begin in another field, or a null one,
// selects the in side. The flag is read when an answer arrives, not when its request was sent.
void LOFTransform::textFieldDidBeginEditing(VZTextField* field) {
  _bTransOutEdit = field && field == codeField();
  LOFForm::textFieldDidBeginEditing(field);
}

// For the in field only the start of the edit counts. Once kFundCodeChars characters are there,
// typing at the end is refused, while an edit starting earlier, such as deleting the last
// character, still passes.
bool LOFTransform::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                                 const QString& replacement) {
  if (field && field == m_inField) return range.location < kFundCodeChars;
  return LOFForm::shouldChangeCharactersInRange(field, range, replacement);
}

// Serves both code fields. A complete code closes the keyboard and is looked up, an empty one
// clears the name of the side being edited, and the lengths between do nothing, so the last name
// stays until then.
void LOFTransform::fundCodeTextFiledValueChanged(QObject* sender) {
  auto* field = qobject_cast<VZTextField*>(sender);
  if (!field || (field != codeField() && field != m_inField)) return;
  const QString code = field->text();
  if (code.size() == kFundCodeChars) {
    field->resignFirstResponder();
    requestDataWithCode(code);
  } else if (code.isEmpty()) {
    clearData();
  }
}

// A holding is what gets converted, so a tapped row always fills the out side, even if the in
// field was edited last. The flag must change before the base call, which clears a name by it.
void LOFTransform::didReceiveTBViewCellSelected(const QVariant& object) {
  _bTransOutEdit = true;
  LOFForm::didReceiveTBViewCellSelected(object);
}

// Both sides' lookups answer with the same control ids, so the flag picks the label. True is
// returned even when no label takes the text; other controls return false.
bool LOFTransform::takeControl(int ctrlId, const QString& text) {
  if (ctrlId == kTradeFieldName) {
    QLabel* name = _bTransOutEdit ? label(kTradeFieldName) : m_inName.data();
    if (name) name->setText(text);
    return true;
  }
  // The in side's shares are not shown.
  if (ctrlId == kTradeCtrlOrderSellAble) {
    if (_bTransOutEdit && label(kTradeCtrlOrderSellAble)) label(kTradeCtrlOrderSellAble)->setText(text);
    return true;
  }
  return false;
}

void LOFTransform::clearData() {
  QLabel* name = _bTransOutEdit ? label(kTradeFieldName) : m_inName.data();
  if (name) name->clear();
}

void LOFTransform::endEditing() {
  LOFForm::endEditing();
  if (m_inField) m_inField->resignFirstResponder();
}

// The base calls reset the out side whatever the flag says, so the in side is emptied here
// explicitly.
void LOFTransform::clearState() {
  LOFForm::clearState();
  if (m_inName) m_inName->clear();
  if (m_inField) {
    // Without the blocker, clearing the field would run the empty-code branch of the change
    // handler, which clears by the flag.
    const QSignalBlocker quiet(m_inField);
    m_inField->clear();
  }
}

// Checks run in the order out code, in code, shares, and stop at the first failure, so a bad out
// code hides a bad amount until it is corrected. Names are sent as the labels show them and are
// not checked, so they may be empty.
std::optional<std::vector<std::pair<int, QString>>> LOFTransform::submitPairs() {
  const QString out = codeField() ? codeField()->text().trimmed() : QString();
  const QString in = m_inField ? m_inField->text().trimmed() : QString();
  const QString outName = label(kTradeFieldName) ? label(kTradeFieldName)->text().trimmed() : QString("");
  const QString inName = m_inName ? m_inName->text().trimmed() : QString("");
  const QString shares = VZSettledText(amountField());
  if (!checkProductCodeValid(out) || !checkProductCodeValid(in) || !checkBuyAmountValid(shares))
    return std::nullopt;
  return std::vector<std::pair<int, QString>>{{kTradeCtrlFundOutCode, out},
                                              {kTradeCtrlFundOutName, outName},
                                              {kTradeCtrlFundInCode, in},
                                              {kTradeCtrlFundInName, inName},
                                              {kTradeCtrlFundTransformUnits, shares}};
}
