/*
 * Drives the login table: awakeFromNib collects the cells and fields, onFinishInflate reads the
 * mode, and willAppear empties the fields and builds a new footer. A login runs from
 * loginButtonClicked through requestData to the server, and the answer comes back through setData
 * to showVerdict. The footer's left button depends on _isSmsCodeMode, either opening the register
 * choice page or asking for a code and starting the countdown held in _limitTime. The mode has to
 * be known before buildFooter runs, since the button's title and the hint's visibility are set
 * there.
 */
#include "pages/account/table_login.h"

#include <QTimer>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "config/page_ids.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "pages/account/account_common.h"
#include "pages/account/account_rules.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/look.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "ui/common_process.h"
#include "ui/look.h"
#include "ui/tooles.h"

namespace {

constexpr int kRegisterTag = 6;
constexpr int kLoginTag = 7;
constexpr int kTelTag = 12;
constexpr int kCodeModeString = 10030;
constexpr int kTitleString = 10006;
constexpr int kPlaceholderString = 10004;
constexpr int kRightButtonString = 10003;
constexpr char kRegisterTitle[] = "注 册";
constexpr char kCodeTitle[] = "获取验证码";
constexpr char kTip[] = "提示";

// One scheduler serves all TableLogin pages and is created on first use. It starts empty, and an
// empty one makes setZhuceBtn fall back to QTimer.
TableLogin::StepScheduler& Scheduler() {
  static TableLogin::StepScheduler scheduler;
  return scheduler;
}

// An id without a text gives a null QString, so callers need only test isEmpty().
QString StringOf(int id) {
  CVZString16* text = VZGetStringWithId(id);
  return text ? CopyVZStringToNsString(text) : QString();
}

// The platform's text-to-boolean rule: true when the text starts with Y, y, T, t or a digit 1-9 after
// leading white space and zeros.
bool TextIsTrue(const QString& text) {
  // " 007" is trimmed to "007" and cut to "7", which is true. "00" is cut to "0", because the size
  // test keeps the last character, and that is false.
  QString t = text.trimmed();
  while (t.startsWith(QLatin1Char('0')) && t.size() > 1) t.remove(0, 1);
  if (t.isEmpty()) return false;
  const QChar c = t.front();
  return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t') ||
         (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

// The button is created with the footer as parent. The title colour is set for both states, so a
// press changes only the background.
VZButton* FooterButton(VZView* footer, const QRectF& frame, const char* normal, const char* pressed,
                       const QString& title, const QColor& colour, int tag) {
  auto* button = new VZButton(footer);
  button->setFrame(frame);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QString::fromLatin1(normal)),
                             VZControlState::Normal);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QString::fromLatin1(pressed)),
                             VZControlState::Highlighted);
  button->setTitle(title, VZControlState::Normal);
  button->setTitleColor(colour, VZControlState::Normal);
  button->setTitleColor(colour, VZControlState::Highlighted);
  button->setTag(tag);
  return button;
}

}  // namespace

// Replaces the scheduler for all pages at once; passing an empty function brings the one-second
// QTimer back.
void TableLogin::SetStepScheduler(StepScheduler scheduler) {
  Scheduler() = std::move(scheduler);
}

TableLogin::TableLogin(QWidget* parent) : CompView(parent) {}

TableLogin::TableLogin(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

// The fields and the table point back to this object as their delegate. Child widgets are deleted
// only in the base class destructor, after this body has run, so the links are cut here before
// they can call into a half-destroyed page.
TableLogin::~TableLogin() {
  if (_account) _account->setDelegate(nullptr);
  if (_password) _password->setDelegate(nullptr);
  if (VZTableView* t = table()) {
    t->setDataSource(nullptr);
    t->setDelegate(nullptr);
  }
}

// Searches direct children only and returns the first table found. The result may be null, so
// callers test it each time.
VZTableView* TableLogin::table() const {
  for (QObject* child : children())
    if (auto* t = qobject_cast<VZTableView*>(child)) return t;
  return nullptr;
}

void TableLogin::awakeFromNib(const VZNib& nib) {
  adopt(&nib);
}

// With a null nib the stored pointers stay as they are and only the delegates are set again. The
// fields are QPointers, which turn null when their widget is deleted, hence the null tests
// throughout the page.
void TableLogin::adopt(const VZNib* nib) {
  if (nib) {
    _userNameCell.reset(nib->Find<VZTableViewCell>(QStringLiteral("_userNameCell")));
    _passWordCell.reset(nib->Find<VZTableViewCell>(QStringLiteral("_passWordCell")));
    _account = nib->Find<VZTextField>(QStringLiteral("_userNameField"));
    _password = nib->Find<VZTextField>(QStringLiteral("_passWordField"));
    _navigationItem = nib->Find<VZNavigationItem>(QStringLiteral("_titleItem"));
    _smsCodeTip = nib->Find<QLabel>(QStringLiteral("smsCodeTip"));
    // The hint is a top-level object of the nib: the page keeps it until the footer takes it.
    if (_smsCodeTip) {
      _smsCodeTip->setParent(this);
      _smsCodeTip->hide();
    }
  }
  for (VZTextField* field : {_account.data(), _password.data()}) {
    if (field) field->setDelegate(this);
  }
  if (VZTableView* t = table()) {
    t->setDataSource(this);
    t->setDelegate(this);
  }
  connectForgetPassword();
}

void TableLogin::connectForgetPassword() {
  // The item may take its bar button from the nib after this component (and again on each inflate): a
  // member function, so that the connection stays one.
  if (_navigationItem && _navigationItem->rightBarButtonItem())
    connect(_navigationItem->rightBarButtonItem(), &VZBarButtonItem::triggered, this,
            &TableLogin::forgetPasswordTapped, Qt::UniqueConnection);
}

void TableLogin::onFinishInflate() {
  setBackgroundColor(vzlook::kGroupedBackground);
  // Only the exact text "1" turns code mode on; a missing string leaves it off. The flag is kept
  // from here on, so a later change of the string has no effect until the next inflate.
  _isSmsCodeMode = StringOf(kCodeModeString) == QLatin1String("1");
}

// Runs at each appearance: typed text is dropped and the configured texts are applied again. An
// empty string in the table leaves the title, placeholder or bar button unchanged.
void TableLogin::willAppear() {
  if (_account) _account->clear();
  if (_password) _password->clear();
  if (VZTableView* t = table()) {
    // buildFooter finishes before reset lets the old footer go, so the hint label has already
    // moved to the new footer by then. m_zhuCeButton also points to the new button, and a running
    // countdown writes to that one at its next step.
    m_footer.reset(buildFooter());
    t->reloadData();
  }
  const QString title = StringOf(kTitleString);
  if (!title.isEmpty() && _navigationItem) _navigationItem->setTitle(title);
  const QString placeholder = StringOf(kPlaceholderString);
  if (!placeholder.isEmpty() && _account) _account->setPlaceholderText(placeholder);
  const QString right = StringOf(kRightButtonString);
  // A missing string keeps the bar button and so does "1"; a text such as "0" removes it.
  if (!right.isEmpty() && !TextIsTrue(right) && _navigationItem)
    _navigationItem->setRightBarButtonItem(nullptr);
  connectForgetPassword();
}

void TableLogin::didAppear() {
  QX_UI_Public_Proxy::UpdateCurPageTitle();
  setParentViewWaitViewActivity(false);
}

// The id given up here is the one that requestData and reqSMSCode put into their requests.
void TableLogin::willDisappear() {
  QX_UI_Public_Proxy::RemovePublicValue(QStringLiteral("GPCode"));
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("isExitWeiTuo"), QStringLiteral("YES"));
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void TableLogin::didDisappear() {
  // The page can leave with the keyboard still up. Without this the table would come back 200
  // shorter.
  if (keyBoardShow) restoreTableHeight();
}

// Returns a footer without a parent; willAppear hands it to m_footer. Each call points
// m_zhuCeButton at the newly made button.
VZView* TableLogin::buildFooter() {
  auto* footer = new VZView();
  footer->setFrame(QRectF(0, 10, 300, kFooterHeight));
  footer->setBackgroundColor(Qt::transparent);
  m_zhuCeButton = FooterButton(footer, QRectF(20, 12, 130, 45), "Reg.png", "RegPess.png",
                               VZAccountText(kRegisterTitle), Qt::black, kRegisterTag);
  if (_isSmsCodeMode) m_zhuCeButton->setTitle(VZAccountText(kCodeTitle), VZControlState::Normal);
  connect(m_zhuCeButton, &VZButton::clicked, this, &TableLogin::zhuCeButtonClicked);
  VZButton* login = FooterButton(footer, QRectF(170, 12, 130, 45), "Login.png", "LoginPress.png",
                                 VZAccountText("登 录"), Qt::white, kLoginTag);
  login->setAccessibleName(QStringLiteral("login"));
  connect(login, &VZButton::clicked, this, &TableLogin::loginButtonClicked);
  // The hint sits between the button row, which ends at 12 + 45 = 57, and the phone button at 116:
  // it covers 66 to 106. It keeps its place when hidden, so the phone button does not move between
  // modes.
  if (_smsCodeTip) {
    _smsCodeTip->setParent(footer);
    _smsCodeTip->setGeometry(20, 66, 280, 40);
    _smsCodeTip->setVisible(_isSmsCodeMode);
  }
  VZButton* tel =
      FooterButton(footer, QRectF(20, 116, 280, 40), "customer_service_bg.png",
                   "customer_service_bg_press.png", VZAccountText("客服电话"), kVZAccountPhoneTitle, kTelTag);
  connect(tel, &VZButton::clicked, this, &TableLogin::telButtonClicked);
  return footer;
}

int TableLogin::numberOfRowsInSection(VZTableView*, int section) {
  return section == 0 ? 2 : 0;
}

// The page holds both cells itself and returns the same objects on every reload, so typed text
// survives a reload.
VZTableViewCell* TableLogin::cellForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  if (indexPath.section != 0) return nullptr;
  VZTableViewCell* cell = indexPath.row == 0 ? _userNameCell.get() : _passWordCell.get();
  if (cell) cell->setBackgroundColor(Qt::white);
  return cell;
}

QWidget* TableLogin::viewForHeaderInSection(VZTableView*, int) {
  auto* header = new VZView();
  header->setFrame(QRectF(20, 0, 280, kHeaderHeight));
  header->setBackgroundColor(Qt::transparent);
  return header;
}

QWidget* TableLogin::viewForFooterInSection(VZTableView*, int section) {
  return section == 0 ? m_footer.get() : nullptr;
}

// A tap anywhere in a row puts the cursor into that row's field.
void TableLogin::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  if (indexPath.section != 0) return;
  VZTextField* field = indexPath.row == 0 ? _account.data() : _password.data();
  if (field) field->becomeFirstResponder();
}

void TableLogin::textFieldDidBeginEditing(VZTextField* field) {
  VZTableView* t = table();
  // Only the on-screen keyboard covers the table; the desktop's keyboard leaves it whole.
  if (!t || !field->showsSoftKeyboard()) return;
  // Shortens the table once per keyboard session. Going from user name to password comes here
  // again: a height of 460 becomes 260 and stays there, where a second cut would leave 60 and a
  // single restore could not undo it.
  if (!keyBoardShow) {
    QRectF frame = t->frame();
    frame.setHeight(frame.height() - kKeyboardShortening);
    t->setFrame(frame);
  }
  const VZIndexPath row{0, field == _account ? 0 : 1};
  t->scrollToRowAtIndexPath(row, VZTableViewScrollPosition::Middle, true);
  keyBoardShow = true;
}

// Adds the height back without checking, so callers must test keyBoardShow first; a call without a
// matching cut would make the table 200 too tall.
void TableLogin::restoreTableHeight() {
  if (VZTableView* t = table()) {
    QRectF frame = t->frame();
    frame.setHeight(frame.height() + kKeyboardShortening);
    t->setFrame(frame);
  }
  keyBoardShow = false;
}

// Return in the user name row moves on to the password and leaves the table short, as the keyboard
// stays up. Return in the password row closes the keyboard, restores the height and then acts like
// a tap on the login button.
bool TableLogin::textFieldShouldReturn(VZTextField* field) {
  if (field == _account && _password) {
    _password->becomeFirstResponder();
    return false;
  }
  field->resignFirstResponder();
  if (keyBoardShow) restoreTableHeight();
  if (field == _password) loginButtonClicked();
  return true;
}

bool TableLogin::shouldChangeCharactersInRange(VZTextField*, VZTextRange range, const QString&) {
  // The edit's start position decides: with a limit of 20, for example, an edit starting at 19 is
  // accepted and one at 20 is refused.
  return range.location <= kVZAccountFieldMaxLength - 1;
}

void TableLogin::loginButtonClicked() {
  if (!_account || _account->text().isEmpty() || !_password || _password->text().isEmpty()) {
    VZAccountAlert(QString(), VZAccountText("用户名和密码不能为空"), {VZAccountText("关闭")});
    return;
  }
  _account->resignFirstResponder();
  _password->resignFirstResponder();
  requestData(false);
}

// The link is tested first, so the alert can appear even for a queued call, which otherwise ends
// without sending. The wait view goes up only once there is a request to send, and setData takes
// it down.
void TableLogin::requestData(bool queue) {
  if (!VZAccountLinkUp()) {
    // Nothing goes out: no wait view is left spinning.
    VZAccountAlert(VZAccountText("登录失败"), VZAccountText("未连接服务器,请检查手机网络设置"),
                   {VZAccountText("关闭")});
    return;
  }
  if (queue || !_account || !_password) return;
  QString text = VZLoginRequestText(getInstanceId(), _account->text(), _password->text());
  if (text.isEmpty()) return;
  setParentViewWaitViewActivity(true);
  VZSendAccountText(this, text);
  // Cleared only after the request text has been built from it; the user name stays for another
  // try.
  _password->clear();
}

// In code mode the checks run in order: number, countdown, link. A bad number is reported even
// during the countdown, while a tap with a good number is then ignored without a message.
void TableLogin::zhuCeButtonClicked() {
  if (!_isSmsCodeMode) {
    QX_UI_Public_Proxy::GogoPageWithId(kPageRegisterChoice, QString());
    return;
  }
  if (!_account || !tooles::isPhoneNumberValid(_account->text())) {
    VZAccountAlert(VZAccountText(kTip), VZAccountText("请正确的手机号"), {VZAccountText("确定")});
    return;
  }
  if (_limitTime != 0) return;
  if (!VZAccountLinkUp()) {
    VZAccountAlert(VZAccountText("登录失败"), VZAccountText("未连接服务器,请检查手机网络设置"),
                   {VZAccountText("关闭")});
    return;
  }
  reqSMSCode();
  startCountdown();
}

// setZhuceBtn lowers the counter before showing it, so 60 appears as "(59)" at once. "(0)" follows
// after 59 seconds, and the step after that puts the plain title back.
void TableLogin::startCountdown() {
  _limitTime = kCountdownSeconds;
  setZhuceBtn();
}

void TableLogin::reqSMSCode() {
  if (!_account) return;
  QString text = VZSmsCodeRequestText(getInstanceId(), _account->text());
  if (text.isEmpty()) return;
  setParentViewWaitViewActivity(true);
  VZSendAccountText(this, text);
}

// One step of the countdown, which schedules the next one itself. The chain ends when it is
// entered with the counter below 1, where the normal title and images return.
void TableLogin::setZhuceBtn() {
  if (!m_zhuCeButton) return;
  if (_limitTime < 1) {
    m_zhuCeButton->setTitle(VZAccountText(kCodeTitle), VZControlState::Normal);
    m_zhuCeButton->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("Reg.png")),
                                      VZControlState::Normal);
    m_zhuCeButton->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("RegPess.png")),
                                      VZControlState::Highlighted);
    return;
  }
  --_limitTime;
  // A replaced scheduler may run the step after the page is gone; the QPointer then makes it do
  // nothing.
  QPointer<TableLogin> self(this);
  auto step = [self] {
    if (self) self->setZhuceBtn();
  };
  if (Scheduler()) {
    Scheduler()(this, step);
  } else {
    QTimer::singleShot(1000, this, step);
  }
  m_zhuCeButton->setTitle(VZAccountText(kCodeTitle) + QStringLiteral("(%1)").arg(_limitTime),
                          VZControlState::Normal);
  const VZImage counting = UIImagePlus::stretchableImageNamed(QStringLiteral("anniu-2.png"));
  m_zhuCeButton->setBackgroundImage(counting, VZControlState::Normal);
  m_zhuCeButton->setBackgroundImage(counting, VZControlState::Highlighted);
}

void TableLogin::forgetPWD(int tag) {
  QX_Middle_Public_Proxy::AddActionObj(tag);
  QX_UI_Public_Proxy::GogoPageWithId(kPagePasswordHelp, QString());
}

void TableLogin::telButtonClicked() {
  VZShowCustomerServiceCall();
}

// The wait view is taken down for any answer, before its kind is known. Text goes to the shared
// handling first and reaches showVerdict only if it begins with "<" after white space; XML data
// goes there as bytes.
void TableLogin::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  setParentViewWaitViewActivity(false);
  auto* text = static_cast<CVZStuffTextStruct*>(answer);
  if (answer->IsTextData()) {
    CCommonProcess::ProcessTipAndSwitchId(text);
    // A text that is no XML document was the shared handling's alone.
    const QString body = text->GetStrText() ? CopyVZStringToNsString(text->GetStrText()) : QString();
    if (!body.trimmed().startsWith(QLatin1Char('<'))) return;
    showVerdict(body, false, {});
  } else if (answer->IsXmlData()) {
    CVZString16* units = text->GetStrText();
    // An answer without a string becomes empty bytes and still goes to showVerdict, so the reader
    // of the verdict decides what to make of it.
    const QByteArray bytes = units ? VZBytesOfUnits(units->Ptr(), units->GetLength()) : QByteArray();
    showVerdict(QString(), true, bytes);
  }
}

void TableLogin::showVerdict(const QString& document, bool fromBytes, const QByteArray& bytes) {
  // Each answer stands alone: a document without "ret" never shows the last one's verdict.
  _xmlCodeData = QString();
  _xmlMsg = QString();
  const VZVerdict verdict = fromBytes ? VZReadVerdict(bytes) : VZReadVerdictOfText(document);
  // A dropped document ends silently, with both stored strings empty.
  if (verdict.kind == VZVerdict::Dropped) return;
  if (verdict.kind == VZVerdict::ParseError || !verdict.hasRet) {
    VZAccountAlert(VZAccountText(kTip), VZAccountText("数据解析异常"), {VZAccountText("确认")});
    return;
  }
  _xmlCodeData = verdict.code;
  _xmlMsg = verdict.msg;
  // Code "0" needs no message here. Any other code shows the server's own text, and as no handler
  // is passed, neither button of that alert runs code of this page.
  if (_xmlCodeData == QLatin1String("0")) return;
  VZAccountAlert(VZAccountText(kTip), _xmlMsg, {VZAccountText("重新输入"), VZAccountText("返回")});
}
