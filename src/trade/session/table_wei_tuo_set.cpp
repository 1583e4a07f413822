/*
 * Shows the trade settings menu, logs the customer out and logs in to the credit account before
 * opening the margin pages. A menu choice that needs the server first stores its page in
 * targetPageId_ and then sends a request; the answer comes back through setData as a text, and the
 * rows of textRows decide whether that page opens or the login dialog is shown. A remembered
 * account and password are sent without asking, otherwise the dialog collects them. Its fields
 * outlive the dialog window, because the handling of an accepted login reads them again.
 */
#include "trade/session/table_wei_tuo_set.h"

#include <QLabel>
#include <QPainter>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_relogin_upcalls.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "pages/account/check_box.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/look.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"
#include "platform/user_defaults.h"
#include "trade/kit/trade_logout.h"
#include "trade/kit/trade_request.h"
#include "trade/session/change_password_page.h"
#include "trade/session/keep_online_page.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/qs_config_loader.h"

namespace {

constexpr char kTableWeiTuoSetSeg[] = "default";
constexpr char kTableWeiTuoSetCellId[] = "WTSetConfigTBCell";
constexpr char kVarCreditLogin[] = "XinYongWtLogin";
constexpr char kCreditAccountKey[] = "xinYongAccount";
constexpr char kCreditPasswordKey[] = "xinYongPassword";
constexpr char kEmptyTip[] = "账号或密码为空";
constexpr char kNoMarginText[] = "该帐号不支持融资融券功能.";
constexpr char kTableWeiTuoSetOk[] = "确定";

VZRequestText LogoutRequest(int instance) {
  return VZRequestText(instance, kRequestIdTradeLogout).reqctrl(kTradeReqCtrlLogout);
}

VZRequestText CreditLoginRequest(int instance, const QString& account, const QString& password) {
  return VZRequestText(instance, kRequestIdCreditLogin)
      .reqctrl(kTradeReqCtrlCreditLogin)
      .controls({{kTradeCtrlCreditAccount, account}, {kTradeCtrlCreditPassword, password}});
}

// With the panel centred on x = 160 its left edge is 160 - 130 = 30; top 50 and height 200 put its
// middle at y = 150.
constexpr double kDialogWidth = 260, kDialogHeight = 200, kDialogTop = 50;
const QColor kFieldFrame(0xa0, 0xa0, 0xa0);

// Accepts a null field and gives an empty string, since the dialog's fields do not exist until
// buildDialog has run.
QString TableWeiTuoSetTextOf(const VZTextField* field) {
  return field && !field->text().isEmpty() ? field->text() : QString();
}

QLabel* DialogLabel(const QString& text, const QRect& frame, int fontPx, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(frame);
  label->setStyleSheet(QStringLiteral("color: black; background: white; font-size: %1px;").arg(fontPx));
  return label;
}

// Both dialog fields get the Secret kind, the account field too; only the secure entry flag
// differs between them.
VZTextField* DialogField(const QRectF& frame, bool secure, QWidget* parent) {
  auto* field = new VZTextField(parent);
  field->setGeometry(frame.toRect());
  field->setFieldKind(VZFieldKind::Secret);
  field->setSecureTextEntry(secure);
  // Border style 3: the rounded frame.
  field->setStyleSheet(
      QStringLiteral("border: 1px solid %1; border-radius: 5px; background: white; color: black;")
          .arg(kFieldFrame.name()));
  return field;
}

VZButton* DialogButton(const QString& title, const QRectF& frame, QWidget* parent) {
  auto* button = new VZButton(parent);
  button->setFrame(frame);
  button->setNormalTitle(title);
  button->setTitleColor(kVZChoiceLinkTitle, VZControlState::Normal);
  return button;
}

// The dialog's white panel with its corners rounded by 10 points.
class CreditDialogView : public VZView {
 public:
  // The widget's own ground stays transparent so that the corners left out by paintEvent show what
  // lies behind instead of a white square.
  explicit CreditDialogView(QWidget* parent) : VZView(parent) { setBackgroundColor(Qt::transparent); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  }

 private:
  static constexpr double kCornerRadius = 10;
};

}  // namespace

TableWeiTuoSet::TableWeiTuoSet(QWidget* parent)
    : TradeMenuTable(QLatin1String(kTableWeiTuoSetCellId), parent) {}

TableWeiTuoSet::TableWeiTuoSet(VZNibDecoding decoding, QWidget* parent)
    : TradeMenuTable(QLatin1String(kTableWeiTuoSetCellId), decoding, parent) {}

TableWeiTuoSet::~TableWeiTuoSet() {
  // The alert is created without a parent, so no parent widget deletes it and the page has to.
  // Deleting null does nothing when no dialog was open.
  delete _customAlert.data();
}

// Replaces the text handler together with the effects, so that pages and tips asked for by a text
// and by the page itself go through the same object. The rows hold a pointer to this page, so the
// handler must not outlive it.
void TableWeiTuoSet::setEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_effects = std::move(effects);
  m_texts = std::make_unique<TradeTextHandler>(textRows(), TradeTipStyle::Alert, m_effects);
}

void TableWeiTuoSet::onFinishInflate() {
  // -1 stands for no page chosen yet; each credit or fund request sets the target before it is
  // sent.
  targetPageId_ = -1;
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kTradePublicCreditLogin), QStringLiteral("FALSE"));
  setBackgroundColor(vzlook::kGroupedBackground);
  // Effects set before the nib is finished are kept; the default ones are made only when there are
  // none.
  if (!m_effects) setEffects(std::make_shared<TradeTextEffects>());
  if (QSConfigLoader* config = QSConfigLoader::sharedInstance()) setGroups(config->moreMenu());
  if (menuTable()) menuTable()->reloadData();
}

// One row for each text the page reacts to. Rows with a step call back into the page: an accepted
// login stores its data first, the target rows only open the page, and a lost session or a refusal
// brings the dialog back.
std::vector<TradeTextRow> TableWeiTuoSet::textRows() {
  auto step = [this](void (TableWeiTuoSet::*fn)()) {
    // The text itself is not needed by these steps, so it is dropped and just the member function
    // is called.
    return [this, fn](CVZStuffTextStruct&) { (this->*fn)(); };
  };
  std::vector<TradeTextRow> rows;
  rows.push_back(VZTradeLoginAtOnceRow());
  rows.push_back({kTradeTextBuyAccepted, TradeTextAction::Refresh, false, kPageTradeLogin, nullptr});
  rows.push_back({kTradeTextSellAccepted, TradeTextAction::Refresh, false, kPageTradeLogin, nullptr});
  rows.push_back({kTradeTextCreditLoggedIn, TradeTextAction::None, false, kPageTradeLogin,
                  step(&TableWeiTuoSet::creditTaken)});
  rows.push_back({kTradeTextCreditTarget, TradeTextAction::None, true, kPageTradeLogin,
                  step(&TableWeiTuoSet::openTarget)});
  rows.push_back({kTradeTextCreditTargetTip, TradeTextAction::None, false, kPageTradeLogin,
                  step(&TableWeiTuoSet::openTarget)});
  rows.push_back({kTradeTextCreditSessionLost, TradeTextAction::None, true, kPageTradeLogin,
                  step(&TableWeiTuoSet::rzrqXYLogin)});
  rows.push_back(
      {kTradeTextCreditRefused, TradeTextAction::None, true, kPageTradeLogin, [this](CVZStuffTextStruct&) {
         // The remembered pair has to go before the dialog opens; otherwise the next choice of the
         // margin item could send the refused password again.
         QX_UI_Public_Proxy::RemovePublicValue(QLatin1String(kVZPublicCreditAutoConnect));
         rzrqXYLogin();
       }});
  return rows;
}

// Requests and answers.

void TableWeiTuoSet::requestData(bool queue) {
  // The request of this component is the logout, so a queued call must send nothing or it would
  // end the session.
  if (queue) return;
  VZSendTradeText(kTradeRequestPlain, getPageId(), getInstanceId(), false, LogoutRequest(getInstanceId()));
}

void TableWeiTuoSet::setData(CVZStuffBaseStruct* answer) {
  // The cast relies on IsTextData; other answers, and null, are ignored.
  if (answer && answer->IsTextData()) ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
}

int TableWeiTuoSet::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  // Covers an answer that arrives before onFinishInflate or setEffects has made a handler.
  if (!m_texts) setEffects(std::make_shared<TradeTextEffects>());
  return m_texts->ProcessTipAndSwitchId(text);
}

void TableWeiTuoSet::creditTaken() {
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kTradePublicCreditLogin), QStringLiteral("YES"));
  QX_Setting_Vars_Proxy::SetVariableValue(kVarCreditLogin, 1, kTableWeiTuoSetSeg);
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  // The values come from the dialog's fields, so these must still hold what was sent. With the box
  // ticked the account goes to the user defaults and the pair to the public value; unticked, both
  // are removed and the next login asks for everything.
  if (_passCheckBox && _passCheckBox->isCheck()) {
    defaults.SetObject(QLatin1String(kWtSetCreditAccountDefault), TableWeiTuoSetTextOf(accT));
    // In memory only: the public values are never written out.
    QVariantMap remembered;
    remembered.insert(QLatin1String(kCreditAccountKey), TableWeiTuoSetTextOf(accT));
    remembered.insert(QLatin1String(kCreditPasswordKey), TableWeiTuoSetTextOf(pwdT));
    QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kVZPublicCreditAutoConnect), remembered);
  } else {
    defaults.RemoveObject(QLatin1String(kWtSetCreditAccountDefault));
    QX_UI_Public_Proxy::RemovePublicValue(QLatin1String(kVZPublicCreditAutoConnect));
  }
  // Opening the page comes last, after the login state and the remembered values are in place.
  openTarget();
}

// Opens the page stored by the latest request, whichever of the fund or margin items it came from.
// The effects must have been set by then.
void TableWeiTuoSet::openTarget() {
  m_effects->OpenPage(targetPageId_);
}

// Lifecycle.

void TableWeiTuoSet::didAppear() {
  int go = 0;
  QX_Setting_Vars_Proxy::GetVariableValue(kWtSetGoToCredit, go, kTableWeiTuoSetSeg);
  // Any value but 1 means nobody asked to go straight to the margin pages, and the page just shows
  // its menu.
  if (go != 1) return;
  authRZRQRequest(kRequestIdCreditLogin, kPageMarginMenu);
  // Set back to 0 so that the jump happens once and not each time the page appears.
  QX_Setting_Vars_Proxy::SetVariableValue(kWtSetGoToCredit, 0, kTableWeiTuoSetSeg);
}

void TableWeiTuoSet::willDisappear() {
  if (menuTable()) menuTable()->reloadData();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  if (_customAlert) {
    // The dialog's content (fields and box) stays with the page; the window goes.
    if (_dialog) {
      // The dialog is moved back under the page before the alert is deleted: as a child of the
      // alert it would be destroyed with it, along with the fields and the box.
      _dialog->hide();
      _dialog->setParent(this);
      _dialog->hide();
    }
    _customAlert->deleteLater();
    // Cleared at once because the deletion is deferred; until it ran, rzrqXYLogin would take the
    // old window for a usable one.
    _customAlert = nullptr;
  }
}

// The menu.

void TableWeiTuoSet::menuItemSelected(int pageId) {
  // The fund and margin items need an answer from the server before their page opens, and the
  // logout item is an action and not a page. Other ids are opened directly.
  switch (pageId) {
    case kPageFundMenu:
      authKFSJJRequest(kRequestIdFundAccess, kPageFundMenu);
      break;
    case kPageMarginMenu:
      authRZRQRequest(kRequestIdCreditLogin, kPageMarginMenu);
      break;
    case kWtSetLogoutItem:
      exitWeiTuo();
      break;
    default:
      m_effects->OpenPage(pageId);
      break;
  }
}

void TableWeiTuoSet::authKFSJJRequest(int requestId, int pageId) {
  // The target is stored before sending, as openTarget reads it when the answer comes.
  targetPageId_ = pageId;
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false,
                  VZRequestText(getInstanceId(), requestId));
}

void TableWeiTuoSet::exitWeiTuo() {
  // The logout is sent first and its answer is not awaited: the local state is reset and the login
  // page opens straight away.
  requestData(false);
  VZTradeLogoutReset();
  // The component's own copies of the credit password go too.
  xypwd.fill(QChar(0));
  xypwd.clear();
  if (pwdT) pwdT->clear();
  m_effects->OpenPage(kPageTradeLogin);
}

// Resets the auto-connect values of the ordinary trade login; the remembered credit login is a
// separate public value and is not touched here.
void TableWeiTuoSet::setIsAuthConnectToNo() {
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarAutoConnectValid, 0, kTableWeiTuoSetSeg);
  QX_UI_Public_Proxy::RemovePublicValue(QLatin1String(kVZPublicTradeAutoConnect));
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastConnectTime, "-1", kTableWeiTuoSetSeg);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarIsConnecting, "NO", kTableWeiTuoSetSeg);
}

// The credit login.

void TableWeiTuoSet::authRZRQRequest(int /*requestId*/, int pageId) {
  targetPageId_ = pageId;
  const QString saved = VZUserDefaults::Standard().StringForKey(QLatin1String(kWtSetCreditAccountDefault));
  const QVariant remembered = QX_UI_Public_Proxy::GetPublicValue(QLatin1String(kVZPublicCreditAutoConnect));
  // Both parts are needed: the account from the user defaults and the pair held in memory. After a
  // restart only the account is left, so the dialog opens with it filled in and asks for the
  // password.
  if (!saved.isEmpty() && remembered.typeId() == QMetaType::QVariantMap) {
    const QVariantMap r = remembered.toMap();
    if (accT) accT->setText(r.value(QLatin1String(kCreditAccountKey)).toString());
    if (pwdT) pwdT->setText(r.value(QLatin1String(kCreditPasswordKey)).toString());
    // If either field is empty, or the fields have not been built, control falls through to the
    // dialog.
    if (!TableWeiTuoSetTextOf(accT).isEmpty() && !TableWeiTuoSetTextOf(pwdT).isEmpty()) {
      requestRZRQXYLogin();
      return;
    }
  }
  rzrqXYLogin();
}

// Both callers check first that neither field is empty. The account and password are copied into
// members, and exitWeiTuo clears the password copy.
void TableWeiTuoSet::requestRZRQXYLogin() {
  xyacc = TableWeiTuoSetTextOf(accT);
  xypwd = TableWeiTuoSetTextOf(pwdT);
  VZSendTradePasswordText(getPageId(), getInstanceId(), false,
                          CreditLoginRequest(getInstanceId(), xyacc, xypwd));
}

// Builds the dialog's content once, hidden and owned by the page; later openings reuse it. Fields
// are 24 high and labels 20, so a field starts 2 points higher to share the label's middle: 58 +
// 12 = 60 + 10.
void TableWeiTuoSet::buildDialog() {
  _dialog = new CreditDialogView(this);
  _dialog->setFrame(QRectF(0, 0, kDialogWidth, kDialogHeight));
  QLabel* title = DialogLabel(QStringLiteral("信用账号登录"), QRect(5, 5, 250, 50), 20, _dialog);
  title->setAlignment(Qt::AlignCenter);
  DialogLabel(QStringLiteral("信用帐号:"), QRect(10, 60, 80, 20), 14, _dialog);
  DialogLabel(QStringLiteral("交易密码:"), QRect(10, 95, 80, 20), 14, _dialog);
  accT = DialogField(QRectF(95, 58, 130, 24), false, _dialog);
  accT->setObjectName(QStringLiteral("accT"));
  pwdT = DialogField(QRectF(95, 93, 130, 24), true, _dialog);
  pwdT->setObjectName(QStringLiteral("pwdT"));
  // The box's picture at its own size, its title beside it (the shared box stretches its picture).
  _passCheckBox = new checkBox(QRectF(10, 125, 20, 20), _dialog);
  _passCheckBox->setTarget(this, [this] { checkBoxClick(); });
  DialogLabel(QStringLiteral("保存信用帐号"), QRect(34, 125, 96, 20), 13, _dialog);
  VZButton* back = DialogButton(QStringLiteral("返回"), QRectF(10, 150, 100, 40), _dialog);
  connect(back, &VZButton::clicked, this, &TableWeiTuoSet::cancel);
  VZButton* ok = DialogButton(QString::fromUtf8(kTableWeiTuoSetOk), QRectF(140, 150, 100, 40), _dialog);
  ok->setObjectName(QStringLiteral("commit"));
  connect(ok, &VZButton::clicked, this, &TableWeiTuoSet::commit);
  _dialog->hide();
}

void TableWeiTuoSet::rzrqXYLogin() {
  // An alert that still exists is shown again with the account kept and the password emptied. The
  // cursor goes to the account field only if that is empty.
  if (_customAlert) {
    if (pwdT) pwdT->clear();
    VZTextField* focus = TableWeiTuoSetTextOf(accT).isEmpty() ? accT.data() : pwdT.data();
    _customAlert->show();
    if (focus) focus->becomeFirstResponder();
    return;
  }
  if (!_dialog) buildDialog();
  pwdT->clear();
  const QString saved = VZUserDefaults::Standard().StringForKey(QLatin1String(kWtSetCreditAccountDefault));
  // The box is set to the opposite and clicked once, which flips it and tells its target.
  _passCheckBox->setIsCheck(saved.isEmpty());
  accT->setText(saved);
  // With no saved account the box is set ticked and the click leaves it unticked; with a saved one
  // it ends up ticked.
  _passCheckBox->checkBoxClick();
  _customAlert = new CustomAlertView;
  _customAlert->setDelegate(this);
  _dialog->show();
  _customAlert->setView(_dialog);
  // Centred at (160, half its height + 50) of the screen.
  _dialog->setFrame(QRectF(160 - kDialogWidth / 2, kDialogTop, kDialogWidth, kDialogHeight));
  _customAlert->show();
  (saved.isEmpty() ? accT : pwdT)->becomeFirstResponder();
}

void TableWeiTuoSet::commit() {
  if (accT) accT->resignFirstResponder();
  if (pwdT) pwdT->resignFirstResponder();
  if (_customAlert) _customAlert->dismiss();
  // The dialog's own button stands in for the alert's button 1, so the check for empty fields and
  // the sending stay in one method.
  alertViewClickedButtonAtIndex(1);
}

// Only closes the window: nothing is sent, and the typed password is emptied when the dialog is
// next opened.
void TableWeiTuoSet::cancel() {
  if (accT) accT->resignFirstResponder();
  if (pwdT) pwdT->resignFirstResponder();
  if (_customAlert) _customAlert->dismiss();
}

void TableWeiTuoSet::alertViewClickedButtonAtIndex(int buttonIndex) {
  // Index 1 is the confirm button; any other index leaves the login alone.
  if (buttonIndex != 1) return;
  // commit has already dismissed the window, so after this tip the customer starts again from the
  // menu.
  if (TableWeiTuoSetTextOf(accT).isEmpty() || TableWeiTuoSetTextOf(pwdT).isEmpty()) {
    m_effects->ShowTip(QString::fromUtf8(kEmptyTip));
    return;
  }
  requestRZRQXYLogin();
}

void TableWeiTuoSet::showAlertView() {
  auto* alert = new VZAlertView(QString(), QString::fromUtf8(kNoMarginText), nullptr,
                                QString::fromUtf8(kTableWeiTuoSetOk));
  alert->show();
}

// Registers the classes under the names by which a nib refers to them, so this has to run before
// such a nib is loaded.
void VZRegisterTradeSettingsNibClasses() {
  VZRegisterNibClass<TableWeiTuoSet>(QStringLiteral("TableWeiTuoSet"));
  VZRegisterChangePasswordNibClasses();
  VZRegisterNibClass<KeepOnlinePage>(QStringLiteral("KeepOnlinePage"));
}
