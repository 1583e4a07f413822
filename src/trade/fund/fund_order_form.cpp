/*
 * Runs the fund order forms from a record of ids, words and outlets per form: opening request,
 * code lookup, checks, submit, confirmation and the answers that fill the labels. A code left in
 * the public values or typed to full length goes out through requestDataWithCode. Answers come
 * back through setData, which passes texts to the text handler and controls to fillFromControls. A
 * confirm text or question raises an alert, and agreeing to it sends a further request.
 * awakeFromNib must find the outlets before onFinishInflate wires them, and m_editing with m_nRoom
 * tracks the field and shift while the keyboard is up.
 */
#include "trade/fund/fund_order_form.h"

#include <algorithm>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/request_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"
#include "trade/fund/kfsjj_table.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_order_keypad.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_server_confirm.h"
#include "ui/qs_config_loader.h"

namespace {

VZRequestText FormOpeningRequest(int instanceId, int requestId) {
  return std::move(VZRequestText(instanceId, requestId).reqctrl(kTradeReqCtrlFundFormOpen));
}

// The confirm sends the bare id; the question's answer sends it as a changed value.
VZRequestText FormConfirmRequest(int instanceId, int confirmId) {
  return VZRequestText(instanceId, confirmId);
}

VZRequestText FormAnswerRequest(int instanceId, int confirmId) {
  return std::move(VZRequestText(instanceId, confirmId).reqtype(kTradeReqTypeValueChanged));
}

constexpr char kCodeTip[] = "请输入基金代码";
constexpr char kChargeCaption[] = "收费方式";
// Twenty blanks between the caption and the chosen charge type.
constexpr int kChargeGap = 20;
constexpr int kPickerIndent = 15;
constexpr int kSubmitFontPixels = 20;
constexpr int kCellFontPixels = 15;

// WithMinimum copies this list while the two member records below are being initialised. It must
// stay above them in this same file, because namespace-scope objects are initialised in the order
// of their definition.
const std::vector<FundLabelCtrl> kOrderLabels = {
    {kTradeCtrlFundUsable, "_usableMoney"}, {kTradeCtrlFundNav, "_fundNetValue"},
    {kTradeCtrlFundStatus, "_fundStatus"},  {kTradeCtrlFundType, "_fundType"},
    {kTradeCtrlFundName, "_fundName"},
};

// Puts the form's own minimum label ahead of the five shared ones, giving six entries. The control
// id is the same for both forms; only the outlet differs, "_minPurchaseSum" or
// "_minSubscriptionSum".
std::vector<FundLabelCtrl> WithMinimum(const char* outlet) {
  std::vector<FundLabelCtrl> labels{{kTradeCtrlFundMinimum, outlet}};
  labels.insert(labels.end(), kOrderLabels.begin(), kOrderLabels.end());
  return labels;
}

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

}  // namespace

// Marks the code as a changed value, where VZFundCodeRequest sends the same control without that
// type. A form picks between such builders through its record's lookupRequest.
VZRequestText VZFundLookupRequest(int instanceId, int requestId, int codeCtrl, const QString& code) {
  return std::move(
      VZRequestText(instanceId, requestId).reqtype(kTradeReqTypeValueChanged).controls({{codeCtrl, code}}));
}

VZRequestText VZFundCodeRequest(int instanceId, int requestId, int codeCtrl, const QString& code) {
  return std::move(VZRequestText(instanceId, requestId).controls({{codeCtrl, code}}));
}

// The values are positional, so a field added to or moved within FundFormMember must be matched
// here and in the subscription record. Adjacent flags of the same type would be swapped without a
// compile error.
const FundFormMember kFundPurchaseMember{"FundPurchase",
                                         kRequestIdFundPurchase,
                                         kRequestIdFundPurchaseConfirm,
                                         kPageFundPurchaseList,
                                         "申购",
                                         "基金申购确认",
                                         "请输入申购金额",
                                         "_fundCodeTF",
                                         "_purchaseSumTF",
                                         kTradeCtrlFundAmount,
                                         "btn_buy_normal.png",
                                         "btn_buy_on.png",
                                         QRectF(10, 220, 300, 37),
                                         WithMinimum("_minPurchaseSum"),
                                         kTradeCtrlFundCharges,
                                         FormOpeningRequest,
                                         VZFundLookupRequest,
                                         kTradeReqCtrlFundSubmit,
                                         false,
                                         true,
                                         false,
                                         false};

// Shares the frame, pictures, control ids and request builders with the purchase. The request ids,
// list page, words, amount and minimum outlets differ, and so does the last flag, which is true
// here.
const FundFormMember kFundSubscriptionMember{"FundSubscription",
                                             kRequestIdFundSubscribe,
                                             kRequestIdFundSubscribeConfirm,
                                             kPageFundSubscribeList,
                                             "认购",
                                             "基金认购确认",
                                             "请输入认购金额",
                                             "_fundCodeTF",
                                             "_subscriptionSumTF",
                                             kTradeCtrlFundAmount,
                                             "btn_buy_normal.png",
                                             "btn_buy_on.png",
                                             QRectF(10, 220, 300, 37),
                                             WithMinimum("_minSubscriptionSum"),
                                             kTradeCtrlFundCharges,
                                             FormOpeningRequest,
                                             VZFundLookupRequest,
                                             kTradeReqCtrlFundSubmit,
                                             false,
                                             true,
                                             false,
                                             true};

// Builds the submit text with the pairs in the order given. A reqctrl of 0 leaves that line out. A
// value containing a line end makes the text invalid; this is traced but the text is still
// returned, and sendText is what drops it.
VZRequestText VZFundSubmitRequest(int instanceId, int requestId, int reqctrl,
                                  const std::vector<std::pair<int, QString>>& pairs, bool endsLine) {
  VZRequestText text(instanceId, requestId);
  if (reqctrl) text.reqctrl(reqctrl);
  std::vector<VZRequestControl> controls;
  for (const auto& [id, value] : pairs) controls.push_back({id, value});
  text.controls(controls);
  if (!endsLine) text.leaveLastLineOpen();
  if (!text.isValid()) VZTraceAssertion(__FILE__, __LINE__, "fund request value with a line end");
  return text;
}

// Accepts ASCII digits and points, then leaves the value itself to VZFieldKindAboveZero. "12.50"
// gets past the loop, while "1,000" and "-5" stop at the comma and the minus. A null string fails
// at once.
bool VZFundAmountFormat(const QString& amount) {
  if (amount.isNull()) return false;
  for (QChar c : amount)
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.')) return false;
  // The broker takes no amount of nothing ("0", "0.00"): the form's own word says so first.
  return VZFieldKindAboveZero(amount);
}

// Gives one line per name: 15 blanks, the trimmed name and a line end, the last one included. " A
// " and "B" become two lines, each with its letter in the sixteenth column; an empty list gives an
// empty text.
QString VZFundNamePickerText(const QStringList& names) {
  const QString indent(kPickerIndent, QLatin1Char(' '));
  QString text;
  for (const QString& name : names) text += indent + name.trimmed() + QLatin1Char('\n');
  return text;
}

// Set-up.

FundOrderForm::FundOrderForm(const FundFormMember& member, QWidget* parent)
    : CompView(parent), m_member(member) {}

FundOrderForm::FundOrderForm(const FundFormMember& member, VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_member(member) {}

// Child widgets are destroyed by the QWidget base after this body has run, so delegates are
// detached first; otherwise a late callback would reach a form whose own part is already gone. The
// point key is created without a parent, so no widget tree is certain to delete it, and deleting a
// null pointer does nothing.
FundOrderForm::~FundOrderForm() {
  for (VZTextField* field : {m_codeField.data(), m_amountField.data()})
    if (field) field->setDelegate(nullptr);
  if (_tableView) {
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
  }
  if (_picker) _picker->setDelegate(nullptr);
  for (VZAlertView* alert : {_confUA.data(), _confirmUA.data()})
    if (alert) alert->setDelegate(nullptr);
  delete _btnHideKeyBoard.data();
  delete _btnPointKeyBorad.data();
}

// A record may leave the code or amount outlet null, and the matching field then stays unset;
// later code therefore tests both fields before use. m_labels is emptied first so that a second
// awakening does not double the entries.
void FundOrderForm::awakeFromNib(const VZNib& nib) {
  if (m_member.codeOutlet) m_codeField = nib.Find<VZTextField>(Utf8(m_member.codeOutlet));
  if (m_member.amountOutlet) m_amountField = nib.Find<VZTextField>(Utf8(m_member.amountOutlet));
  _tableView = nib.Find<VZTableView>(QStringLiteral("_tableView"));
  m_labels.clear();
  for (const FundLabelCtrl& l : m_member.labels)
    m_labels.emplace_back(l.ctrlId, nib.Find<QLabel>(Utf8(l.outlet)));
}

// Returns null for an id the record does not list, and also for a listed id whose outlet was not
// found. Callers must test the result.
QLabel* FundOrderForm::label(int ctrlId) const {
  for (const auto& [id, label] : m_labels)
    if (id == ctrlId) return label;
  return nullptr;
}

// Builds the table of what the form does for each server text id. The steps read m_effects when
// they run, so it is stored before the rows are made, and the same object goes to the handler.
// After an accepted order the form is cleared, if clearsOnAccept allows it, before NeedRequest is
// called.
void FundOrderForm::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_effects = std::move(effects);
  std::vector<TradeTextRow> rows{VZTradeLoginAtOnceRow()};
  for (int id : {kTradeTextBuyAccepted, kTradeTextSellAccepted}) {
    TradeTextRow row;
    row.textId = id;
    row.step = [this](CVZStuffTextStruct&) {
      if (clearsOnAccept()) clearState();
      m_effects->NeedRequest();
    };
    rows.push_back(row);
  }
  rows.push_back(VZTradeConfirmRow(kTradeTextBuyConfirm, [this](CVZStuffTextStruct& text) {
    if (text.GetStrText()) showConfirm(text);
  }));
  TradeTextRow credit;
  credit.textId = kTradeTextQuiet;
  credit.silent = true;
  credit.step = [this](CVZStuffTextStruct&) { m_effects->OpenPage(kPageCreditLogin); };
  rows.push_back(credit);
  // The hook gets the list while it can still be changed; after this call the rows are moved into
  // the handler.
  addTextRows(rows);
  m_texts = std::make_unique<TradeTextHandler>(std::move(rows), TradeTipStyle::Alert, m_effects);
}

void FundOrderForm::addTextRows(std::vector<TradeTextRow>&) {}

void FundOrderForm::onFinishInflate() {
  CompView::onFinishInflate();
  buildViews();
  buildButtons();
  _pickerSelectedIndex = 0;
  // Effects set before inflation are kept; the default ones are made only when none are there.
  if (!m_effects) setTextEffects(std::make_shared<TradeTextEffects>());
}

void FundOrderForm::buildViews() {
  for (VZTextField* field : {m_codeField.data(), m_amountField.data()}) {
    if (!field) continue;
    field->setDelegate(this);
    field->setShowsSoftKeyboard(true);
  }
  if (m_codeField) {
    m_codeField->setKeyboardType(VZKeyboardTypeNumberPad);
    // Every change of the text arrives here, those made by code included. Places that set or clear
    // the field themselves block its signals to avoid a second lookup or a needless clearing.
    connect(m_codeField, &QLineEdit::textChanged, this,
            [this] { fundCodeTextFiledValueChanged(m_codeField); });
  }
  if (m_amountField) m_amountField->setKeyboardType(VZKeyboardTypeNumberPad);
  if (_tableView) {
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
  }
  // The picker starts with no size and hidden, and stays so until memberRowSelected shows it. It
  // has one column, which is why later calls use column 0.
  if (!_picker) {
    _picker = new ChoicePicker(this);
    _picker->setGeometry(0, 0, 0, 0);
    _picker->setNumOfComps(1);
    _picker->onFinishInflate();
    _picker->setDelegate(this);
    _picker->setHidden(true);
    _picker->hide();
  }
}

void FundOrderForm::buildButtons() {
  if (!_submitBtn) {
    _submitBtn = new VZButton(this);
    _submitBtn->setObjectName(QStringLiteral("submitButton"));
    _submitBtn->setNormalTitle(Utf8(m_member.submitTitle));
    QFont font = _submitBtn->font();
    font.setPixelSize(kSubmitFontPixels);
    _submitBtn->setTitleFont(font);
    _submitBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(Utf8(m_member.submitNormal)),
                                   VZControlState::Normal);
    _submitBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(Utf8(m_member.submitPressed)),
                                   VZControlState::Highlighted);
    _submitBtn->setFrame(m_member.submitFrame);
    _submitBtn->show();
    connect(_submitBtn, &VZButton::clicked, this, &FundOrderForm::onClickSubmit);
  }
  if (!_pNaviBackBtn) _pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
  // A record with no list page gets no query button, and didAppear then leaves the right side of
  // the bar as it is.
  if (!_pNaviRightBtn && m_member.listPageId) {
    _pNaviRightBtn = new VZBarButtonItem(QStringLiteral("查询"), this);
    _pNaviRightBtn->hide();
    connect(_pNaviRightBtn, &VZBarButtonItem::triggered, this, &FundOrderForm::onClickSearchFund);
  }
  if (!_btnHideKeyBoard) {
    _btnHideKeyBoard = VZMakeKeyboardHideKey("fundFormHideKeyboard", kTradeHideKeyFrame);
    connect(_btnHideKeyBoard, &VZButton::clicked, this, &FundOrderForm::onClickHideKeyboard);
  }
  if (!_btnPointKeyBorad) {
    // Made without a parent because it is shown by the soft keyboard and not inside the form; the
    // destructor deletes it.
    _btnPointKeyBorad = new VZButton;
    _btnPointKeyBorad->setObjectName(QStringLiteral("fundFormPointKey"));
    _btnPointKeyBorad->setFrame(kTradeKeyFrame);
    _btnPointKeyBorad->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("point.png")),
                                          VZControlState::Normal);
    _btnPointKeyBorad->hide();
    connect(_btnPointKeyBorad, &VZButton::clicked, this, &FundOrderForm::btnPointKeyBoardClick);
  }
}

void FundOrderForm::setTitleFromConfig() {
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  QX_UI_Public_Proxy::SetCurTitle(
      config ? config->getPageTitle(config->openFund(), page ? *page : QVariantMap(), getPageId())
             : QString(),
      QString());
}

// Appearing and leaving.

void FundOrderForm::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  if (_pNaviRightBtn) QX_UI_Public_Proxy::SetCurNaviRightBtn(_pNaviRightBtn);
  setTitleFromConfig();
  const QString key = QString::fromLatin1(kFundPublicCode);
  const QVariant code = QX_UI_Public_Proxy::GetPublicValue(key);
  // A code left by another page is put into the field and looked up at once. Without one, the form
  // sends its ordinary opening request instead.
  if (m_codeField && code.isValid() && !code.toString().isEmpty()) {
    // Without the blocker, a code of full length would set off fundCodeTextFiledValueChanged and
    // be requested twice.
    const QSignalBlocker quiet(m_codeField);
    m_codeField->setText(code.toString());
    requestDataWithCode(code.toString());
  } else {
    requestData(true);
  }
  // The value is taken once: left in place, it would fill the form again on the next visit.
  QX_UI_Public_Proxy::RemovePublicValue(key);
  // The question's buttons follow each visit's answers.
  _yesno = false;
}

void FundOrderForm::willDisappear() {
  clearState();
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
  if (m_member.unregistersOnLeave) QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

// Requests.

void FundOrderForm::sendText(const VZRequestText& text, bool wait) {
  // An invalid text is dropped before the wait view is started, so the page is not left waiting
  // for an answer to a request that was never sent.
  if (!text.isValid()) return;
  if (wait) setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false, text);
}

void FundOrderForm::requestData(bool queued) {
  // A record without an opening request builder sends nothing and starts no wait view.
  if (!m_member.initialRequest) return;
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), queued,
                  m_member.initialRequest(getInstanceId(), m_member.requestId));
}

// A lookupId of 0 means the lookup goes out under the form's own requestId.
void FundOrderForm::requestDataWithCode(const QString& code) {
  setParentViewWaitViewActivity(true);
  VZSendTradeText(
      kTradeRequestBusiness, getPageId(), getInstanceId(), false,
      m_member.lookupRequest(getInstanceId(), m_member.lookupId ? m_member.lookupId : m_member.requestId,
                             m_member.codeCtrl, code));
}

// Runs when the customer agrees to the confirm text. With confirmWaits the wait view goes up
// before the request is sent; without it the dialog is closed straight after sending.
void FundOrderForm::didSumbitOk(int id, int) {
  if (m_member.confirmWaits) setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false,
                  FormConfirmRequest(getInstanceId(), id));
  if (!m_member.confirmWaits) QX_UI_Public_Proxy::CloseHqDlg();
}

// The question's counterpart of didSumbitOk: the same confirm id, sent with the changed-value
// type, and the dialog is closed whatever confirmWaits says.
void FundOrderForm::didSumbitConfirm(int id, int) {
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false,
                  FormAnswerRequest(getInstanceId(), id));
  QX_UI_Public_Proxy::CloseHqDlg();
}

// Checks and submit.

void FundOrderForm::showTip(const char* text) {
  QX_UI_Public_Proxy::ShowTipAutoCloseNs(Utf8(text));
}

// Checks the length alone, not that the characters are digits. The tip is shown here, so callers
// just stop on false.
bool FundOrderForm::checkProductCodeValid(const QString& code) {
  if (code.size() == kFundCodeChars) return true;
  showTip(kCodeTip);
  return false;
}

bool FundOrderForm::checkBuyAmountValid(const QString& amount) {
  if (!amount.isEmpty() && VZFundAmountFormat(amount)) return true;
  showTip(m_member.amountTip);
  return false;
}

// Returns the control pairs for a submit, or nullopt once a check has failed and shown its tip.
// The code is tested first and the second test is skipped when it fails, so the customer sees one
// tip at a time. The code is trimmed before its length is measured.
std::optional<std::vector<std::pair<int, QString>>> FundOrderForm::submitPairs() {
  const QString code = m_codeField ? m_codeField->text().trimmed() : QString();
  const QString amount = VZSettledText(m_amountField);
  if (!checkProductCodeValid(code) || !checkBuyAmountValid(amount)) return std::nullopt;
  return std::vector<std::pair<int, QString>>{{m_member.codeCtrl, code}, {m_member.amountCtrl, amount}};
}

void FundOrderForm::onClickSubmit() {
  const auto pairs = submitPairs();
  if (!pairs) return;
  // As with the lookup, a submitId of 0 falls back to requestId.
  const int id = m_member.submitId ? m_member.submitId : m_member.requestId;
  sendText(VZFundSubmitRequest(getInstanceId(), id, m_member.submitReqCtrl, *pairs, m_member.submitEndsLine),
           false);
}

// Answers.

void FundOrderForm::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData()) {
    ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
  } else if (answer->IsCtrlData()) {
    fillFromControls(*static_cast<CVZStuffCtrlStruct*>(answer));
  }
}

int FundOrderForm::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  // Covers an answer that arrives before onFinishInflate has set up the handler.
  if (!m_texts) setTextEffects(std::make_shared<TradeTextEffects>());
  return m_texts->ProcessTipAndSwitchId(text);
}

// Goes through the answer's controls once. Yes/no marks and questions are noted first, then
// takeControl may claim a control, then come the charge types and the labels. An id nobody knows
// is skipped, and a blank value writes nothing.
void FundOrderForm::fillFromControls(CVZStuffCtrlStruct& ctrl) {
  clearBeforeControls();
  VZForEachControl(ctrl, [&](const VZControl& c) {
    if (!c.text) return;
    const int id = c.id;
    const QString raw = CopyVZStringToNsString(c.text);
    // Just the presence of this control counts, not its text. The mark stays set for later
    // questions until didAppear resets it.
    if (m_member.asksQuestions && id == kTradeCtrlFundYesNo) {
      _yesno = true;
      return;
    }
    if (m_member.asksQuestions && id == kTradeCtrlFundQuestion) {
      if (!raw.isEmpty()) _retMsg = raw;
      return;
    }
    const QString text = raw.trimmed();
    if (text.isEmpty()) return;
    // The hook comes before the charge types and labels, so a derived form can take over an id
    // that would otherwise be shown here.
    if (takeControl(id, text)) return;
    if (m_member.choicesCtrl && id == m_member.choicesCtrl) {
      // The charge-type row shows the first choice once the picker holds them.
      setPickData(text);
      reloadTable();
    } else if (QLabel* shown = label(id)) {
      shown->setText(text);
    }
  });
  controlsTaken();
  // The question waits until all controls are read, so its button words are right even when the
  // yes/no control comes after the question. The text is moved out of _retMsg first, so the same
  // question is not asked again with the next answer.
  if (!_retMsg.isEmpty()) {
    const QString question = _retMsg;
    _retMsg.clear();
    showQuestion(question);
  }
}

bool FundOrderForm::takeControl(int, const QString&) {
  return false;
}

void FundOrderForm::controlsTaken() {}

// The agreeing word is passed as the first title because clickedButtonAtIndex takes index 0 as
// consent. Swapping the titles would send the answer when the customer declines.
void FundOrderForm::showQuestion(const QString& text) {
  auto* alert = new VZAlertView(QString(), text, this, _yesno ? QStringLiteral("是") : QStringLiteral("确定"),
                                {_yesno ? QStringLiteral("否") : QStringLiteral("取消")});
  _confUA = alert;
  alert->show();
}

QString FundOrderForm::confirmMessage(const QString& text) {
  return VZTradeConfirmMessage(text, TradeConfirmSplit::Blanks);
}

// The confirm id is copied into the callback, which goes on to didSumbitOk when the alert is
// agreed to. A text without a body still shows the alert, with an empty message.
void FundOrderForm::showConfirm(CVZStuffTextStruct& text) {
  const QString body = text.GetStrText() ? CopyVZStringToNsString(text.GetStrText()) : QString();
  const int confirmId = m_member.confirmId;
  _confirmUA =
      TradeConfirmAlert::Show(Utf8(m_member.confirmTitle), VZTradeConfirmMessage(body, confirmSplit()),
                              [this, confirmId] { didSumbitOk(confirmId, -1); });
}

void FundOrderForm::clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) {
  // The comparison with _confUA keeps other alerts that have this form as delegate from sending
  // the question's answer.
  if (buttonIndex == 0 && alertView && alertView == _confUA) didSumbitConfirm(m_member.confirmId, -1);
}

void FundOrderForm::willPresentAlertView(VZAlertView* alertView) {
  TradeConfirmAlert::AlignLabels(alertView, Utf8(m_member.confirmTitle));
}

// Clearing.

void FundOrderForm::clearData() {
  for (const auto& [id, shown] : m_labels)
    if (shown) shown->clear();
}

// Editing ends first, so the keyboard keys and the form's shift are undone by
// textFieldDidEndEditing. The labels are cleared here directly, which is why the fields can be
// emptied with their signals blocked.
void FundOrderForm::clearState() {
  endEditing();
  clearData();
  for (VZTextField* field : {m_codeField.data(), m_amountField.data()}) {
    if (!field) continue;
    const QSignalBlocker quiet(field);
    field->clear();
  }
}

// Empties the amount and keeps the code, so the fund can still be looked up from the field.
void FundOrderForm::clearActionFields() {
  if (!clearsOnAccept()) return;
  endEditing();
  if (!m_amountField) return;
  const QSignalBlocker quiet(m_amountField);
  m_amountField->clear();
}

// When it is not known whether the order went through, the fund is looked up again so the labels
// show the server's present figures. This is skipped when the code is empty or clearsOnAccept says
// no.
void FundOrderForm::actionOutcomeUnknown() {
  CompView::actionOutcomeUnknown();
  const QString code = m_codeField ? m_codeField->text().trimmed() : QString();
  if (clearsOnAccept() && !code.isEmpty()) requestDataWithCode(code);
}

void FundOrderForm::endEditing() {
  for (VZTextField* field : {m_codeField.data(), m_amountField.data()})
    if (field) field->resignFirstResponder();
}

void FundOrderForm::reloadTable() {
  if (_tableView) _tableView->reloadData();
}

// Replaces the old choices and goes back to the first row. The picker's own selection and
// _pickerSelectedIndex must be reset together, since the table row reads its text through the
// latter.
void FundOrderForm::setPickData(const QString& choices) {
  if (!_picker) return;
  _picker->clearData();
  CVZString16 content(reinterpret_cast<const unsigned short*>(choices.utf16()), int(choices.size()));
  _picker->setData(0, &content, kFundChargeRows);
  _picker->setSelRowIdx(0, 0);
  _pickerSelectedIndex = 0;
}

// Buttons.

void FundOrderForm::onClickGoBack() {
  QX_UI_Public_Proxy::GoBack();
}

void FundOrderForm::onClickSearchFund() {
  if (m_member.listPageId) QX_UI_Public_Proxy::GogoPageWithId(m_member.listPageId, QString());
}

void FundOrderForm::onClickHideKeyboard() {
  endEditing();
}

void FundOrderForm::btnPointKeyBoardClick() {
  // The field is tested again at the tap, so a point goes only into a field that pointKeyFor
  // allows, which here is the amount.
  if (m_editing && pointKeyFor(m_editing)) m_editing->typeText(QStringLiteral("."));
}

bool FundOrderForm::pointKeyFor(VZTextField* field) const {
  return field && field == m_amountField;
}

// A full-length code closes the keyboard and starts the lookup, and an empty one clears the
// labels. Lengths in between do nothing, so no request goes out while the code is still being
// typed.
void FundOrderForm::fundCodeTextFiledValueChanged(QObject* sender) {
  auto* field = qobject_cast<VZTextField*>(sender);
  if (!field || field != m_codeField) return;
  const QString code = field->text();
  if (code.size() == kFundCodeChars) {
    field->resignFirstResponder();
    requestDataWithCode(code);
  } else if (code.isEmpty()) {
    clearData();
  }
}

// Table.

int FundOrderForm::numberOfSectionsInTableView(VZTableView*) {
  return 2;
}

int FundOrderForm::numberOfRowsInSection(VZTableView*, int section) {
  return section == 0 ? inputRows() : 1;
}

// A dequeued cell still carries what its last row gave it, for instance the arrow and charge text
// of section 1. Everything a row may set is therefore put back to a plain state here.
VZTableViewCell* FundOrderForm::reusedCell(VZTableView* table, const char* identifier) {
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(QString::fromLatin1(identifier));
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString::fromLatin1(identifier));
  cell->setShowsSelectionColour(false);
  cell->setAccessoryType(VZTableViewCellAccessory::None);
  cell->textLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The rows' texts carry their own blanks: a plain font keeps them on the row.
  QFont font = cell->textLabel()->font();
  font.setPixelSize(kCellFontPixels);
  font.setBold(false);
  cell->textLabel()->setFont(font);
  cell->textLabel()->setPalette(QPalette());
  cell->textLabel()->clear();
  return cell;
}

VZTableViewCell* FundOrderForm::memberCell(VZTableView*, const VZIndexPath&) {
  return nullptr;
}

VZTableViewCell* FundOrderForm::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (!table) return nullptr;
  // A derived form can supply its own cell for a row; null means the shared layout below is used.
  if (VZTableViewCell* own = memberCell(table, indexPath)) return own;
  VZTableViewCell* cell = reusedCell(table, kFundCellId);
  // Section 0 holds the input rows, which get a bare cell. The charge type with its arrow belongs
  // to section 1.
  if (indexPath.section != 1) return cell;
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  // Without a picker or a choice the row shows the caption alone, with no trailing gap.
  const QString charge =
      _picker ? _picker->getValueOfSelRowInx(0, _pickerSelectedIndex).trimmed() : QString();
  cell->textLabel()->setText(charge.isEmpty()
                                 ? Utf8(kChargeCaption)
                                 : Utf8(kChargeCaption) + QString(kChargeGap, QLatin1Char(' ')) + charge);
  return cell;
}

// Editing ends before the picker opens, so the keyboard does not stay up with it.
void FundOrderForm::memberRowSelected(const VZIndexPath& indexPath) {
  if (indexPath.section != 1) return;
  endEditing();
  if (_picker) _picker->setHidden(false);
}

void FundOrderForm::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  memberRowSelected(indexPath);
}

void FundOrderForm::setPickerSelected(const QString&, ChoicePicker* picker) {
  // A null first row means the picker holds no choices, so there is no selection to take over.
  if (!picker || picker->getValueOfSelRowInx(0, 0).isNull()) return;
  _pickerSelectedIndex = picker->getSelRowIdx(0);
  reloadTable();
}

// Typing and the keyboard.

bool FundOrderForm::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range, const QString&) {
  // Tests where the change begins, counted from 0. A code field already holding kFundCodeChars
  // characters refuses typing at its end, while a change that starts earlier, such as a deletion,
  // is let through.
  if (field && field == m_codeField) return range.location < kFundCodeChars;
  if (field && field == m_amountField) return range.location < kFundAmountChars;
  return true;
}

void FundOrderForm::textFieldDidBeginEditing(VZTextField* field) {
  m_editing = field;
  observeKeyboard(true);
  // The did-show notice may not come again when the keyboard is already up, as when moving from
  // the code to the amount, so the keys and the room are set directly.
  if (VZSoftKeyboardView* keyboard = VZSoftKeyboard::shared().view())
    if (keyboard->isVisible()) keyboardWillShow();
}

void FundOrderForm::textFieldDidEndEditing(VZTextField* field) {
  // If the next field has begun editing before this one reports its end, m_editing already names
  // the next one. Returning here keeps its keys, observer and shift in place.
  if (field != m_editing) return;
  m_editing = nullptr;
  observeKeyboard(false);
  takeKeysBack();
  takeRoomBack();
}

void FundOrderForm::mouseReleaseEvent(QMouseEvent* event) {
  CompView::mouseReleaseEvent(event);
  if (m_editing) endEditing();
}

// Moves the form up so that the edited field, and the submit button if it fits, clears the
// keyboard. All heights are measured in the keyboard host's coordinates, and nothing happens when
// the field does not lie inside that host.
void FundOrderForm::giveRoomForKeyboard(const VZSoftKeyboardView& keyboard) {
  QWidget* host = keyboard.parentWidget();
  QWidget* page = parentWidget();
  if (!host || !page || !m_editing || !host->isAncestorOf(m_editing)) return;
  // The resting place is noted only while the form is unshifted; otherwise a second call would
  // store the moved position and takeRoomBack would return to the wrong place.
  if (m_nRoom == 0) m_placeBeforeKeyboard = pos();
  // In the host's points, as the form lies at its place.
  auto top = [&](const QWidget* w) { return w->mapTo(host, QPoint(0, 0)).y() + m_nRoom; };
  // The hide key sits above the keyboard, so its height is taken off the free space too.
  const int limit = keyboard.geometry().top() - int(kTradeHideKeyFrame.height());
  const int pageTop = page->mapTo(host, QPoint(0, 0)).y();
  const int fieldTop = top(m_editing);
  // With limit 200, a field at 190 that is 30 high needs 190 + 30 - 200 = 20. A button at 220 that
  // is 37 high raises this to 57. With pageTop 64, 190 - 57 = 133 is still on the page, so 57 is
  // used. Had the field been at 100, 100 - 57 = 43 would be above the page, and the field's own
  // need, 0, would stand.
  int room = std::max(0, fieldTop + m_editing->height() - limit);
  if (_submitBtn && _submitBtn->isVisible()) {
    const int both = std::max(room, top(_submitBtn) + _submitBtn->height() - limit);
    if (fieldTop - both >= pageTop) room = both;
  }
  // The field's top is never pushed above the page's top, even if its lower edge then stays
  // covered.
  room = std::min(room, std::max(0, fieldTop - pageTop));
  // Moving from the resting place rather than from the current one keeps repeated calls from
  // adding up. A room of 0 puts the form back where it was.
  m_nRoom = room;
  move(m_placeBeforeKeyboard - QPoint(0, room));
}

void FundOrderForm::takeRoomBack() {
  if (m_nRoom == 0) return;
  m_nRoom = 0;
  move(m_placeBeforeKeyboard);
}

// The observer lives only while a field is being edited, so keyboards opened for other pages do
// not move this form.
void FundOrderForm::observeKeyboard(bool on) {
  if (!on) {
    m_keyboardNotice.clear();
    return;
  }
  m_keyboardNotice.observe(QLatin1String(kVZKeyboardDidShowNotification),
                           [this](const QString&, const QVariantMap&) { keyboardWillShow(); });
}

void FundOrderForm::takeKeysBack() {
  for (VZButton* key : {_btnHideKeyBoard.data(), _btnPointKeyBorad.data()}) VZTakeKeyBack(key);
}

// Reached from the did-show notice and directly from textFieldDidBeginEditing, so it must bear
// being called repeatedly for one field.
void FundOrderForm::keyboardWillShow() {
  VZSoftKeyboardView* keyboard = VZSoftKeyboard::shared().view();
  QWidget* host = keyboard ? keyboard->parentWidget() : nullptr;
  if (!host) return;
  giveRoomForKeyboard(*keyboard);
  VZSoftKeyboard& board = VZSoftKeyboard::shared();
  // Going from the amount to the code field leaves the point key on the keyboard, so it has to be
  // taken back and not just left out.
  if (m_editing && pointKeyFor(m_editing))
    board.carry(_btnPointKeyBorad, kTradeKeyFrame);
  else
    VZTakeKeyBack(_btnPointKeyBorad);
  board.carry(_btnHideKeyBoard, kTradeHideKeyFrame);
}

// The members.

FundPurchase::FundPurchase(QWidget* parent) : FundOrderForm(kFundPurchaseMember, parent) {}
// Both constructors of a form must pass the same record, so that it behaves alike whether built in
// code or from a nib.
FundPurchase::FundPurchase(VZNibDecoding decoding, QWidget* parent)
    : FundOrderForm(kFundPurchaseMember, decoding, parent) {}

// The subscription adds no code of its own here: what sets it apart comes from its record.
FundSubscription::FundSubscription(QWidget* parent) : FundOrderForm(kFundSubscriptionMember, parent) {}
FundSubscription::FundSubscription(VZNibDecoding decoding, QWidget* parent)
    : FundOrderForm(kFundSubscriptionMember, decoding, parent) {}
