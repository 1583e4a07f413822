/*
 * Registers an account through three pages: a choice page that opens one of the other two, a page
 * that prepares an SMS to a carrier's number, and a form sent to the server. The SMS page goes
 * from carrier button to confirmation to preview, and only then presents the composer. The form
 * checks its entries locally, sends them through requestData and shows the reply in setData. Its
 * cells, fields and name tables share one row numbering, which has to stay in step.
 */
#include "pages/account/table_zhuce.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "config/page_ids.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/account/account_common.h"
#include "pages/account/account_rules.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/look.h"
#include "platform/ui/table_view_cell.h"
#include "ui/common_process.h"
#include "ui/look.h"
#include "ui/tooles.h"

namespace {

constexpr int kExplanationString = 10039;
constexpr int kHowToString = 10008;
constexpr int kSmsBodyString = 10038;
// The order matches the buttons _yd, _lt, _dx in willAppear and the tags 1 to 3 in SendToServerce;
// reordering one means reordering all.
constexpr int kCarrierStrings[] = {38, 39, 40};

// Rows 0-4: user name, telephone, password, e-mail, confirmation.
constexpr const char* kCellNames[] = {"_userName", "_telephoneNumber", "_passWord", "_emailAdress",
                                      "_secPassWord"};
// Same order as kCellNames and Row: awakeFromNib uses one index for both names, and later code
// reaches the fields through the Row values.
constexpr const char* kFieldNames[] = {"_userNameField", "_telephoneNumberField", "_passWordField",
                                       "_emailAdressField", "_secPassWordField"};
// The values are indexes into m_fields and also the table's row numbers, so they must run from 0
// without gaps.
enum Row { kName = 0, kTelephone = 1, kPassword = 2, kEmail = 3, kConfirm = 4 };

CVZString16* TableZhuceStringOf(int id) {
  return VZGetStringWithId(id);
}

// Gives a null QString for an id without a text, so isEmpty() is the only test callers need.
QString TextOf(int id) {
  CVZString16* text = TableZhuceStringOf(id);
  return text ? CopyVZStringToNsString(text) : QString();
}

// Takes a member function rather than a lambda because Qt::UniqueConnection can recognise only
// those as duplicates. A second awakeFromNib therefore adds no second click, and a button the page
// does not have is passed over.
template <class T>
void TableZhuceConnectButton(QWidget* root, const char* name, T* receiver, void (T::*slot)()) {
  if (auto* button = root->findChild<VZButton*>(QString::fromLatin1(name)))
    QObject::connect(button, &VZButton::clicked, receiver, slot, Qt::UniqueConnection);
}

}  // namespace

// The choice page.

void NewTableZhuCe::awakeFromNib(const VZNib& nib) {
  _label = nib.Find<QLabel>(QStringLiteral("_label"));
  TableZhuceConnectButton(this, "smsButton", this, &NewTableZhuCe::SMSZhuceEvent);
  TableZhuceConnectButton(this, "emailButton", this, &NewTableZhuCe::EmailZhuceEvent);
  TableZhuceConnectButton(this, "telButton", this, &NewTableZhuCe::telPhoneClick);
  VZDarkenButtonTitles(this);
}

// Without a configured explanation the label keeps the text it already has.
void NewTableZhuCe::willAppear() {
  const QString text = TextOf(kExplanationString);
  if (!text.isEmpty() && _label) _label->setText(text);
}

void NewTableZhuCe::SMSZhuceEvent() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageSmsRegister, QString());
}

void NewTableZhuCe::EmailZhuceEvent() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageRegisterForm, QString());
}

void NewTableZhuCe::telPhoneClick() {
  VZShowCustomerServiceCall();
}

// Registration by SMS.

void SMSZhuce::awakeFromNib(const VZNib& nib) {
  _howToMessageLable = nib.Find<QLabel>(QStringLiteral("howToMessageLable"));
  _yd = nib.Find<VZButton>(QStringLiteral("_yd"));
  _lt = nib.Find<VZButton>(QStringLiteral("_lt"));
  _dx = nib.Find<VZButton>(QStringLiteral("_dx"));
  for (VZButton* button : {_yd.data(), _lt.data(), _dx.data()}) {
    if (!button) continue;
    // The tag is read at the click, not here, so it may still be set after this connection is
    // made. The captured pointer is the sender itself, and the connection ends with it.
    connect(button, &VZButton::clicked, this, [this, button] { SendToServerce(button->tag()); });
  }
  // The local variable hides the member function of the same name, which is why the lambda has to
  // write this->close.
  if (auto* close = findChild<VZButton*>(QStringLiteral("closeButton")))
    connect(close, &VZButton::clicked, this, [this, close] { this->close(close->tag()); });
  VZDarkenButtonTitles(this);
  // The carrier's name stays left of the number its label shows.
  for (VZButton* button : {_yd.data(), _lt.data(), _dx.data()})
    if (button) button->setTitleEdgeInsets(QMarginsF(0, 0, 230, 0));
}

void SMSZhuce::willAppear() {
  const QString howTo = TextOf(kHowToString);
  if (!howTo.isEmpty() && _howToMessageLable) _howToMessageLable->setText(howTo);
  // Position i pairs a button with kCarrierStrings[i].
  VZButton* buttons[] = {_yd, _lt, _dx};
  for (int i = 0; i < 3; ++i) {
    CVZString16* number = TableZhuceStringOf(kCarrierStrings[i]);
    // A missing number leaves the button as it is, along with any label from an earlier
    // appearance.
    if (!number || !buttons[i]) continue;
    // One label per button, whatever the number of appearances.
    QLabel* label = buttons[i]->findChild<QLabel*>(QStringLiteral("carrierNumber"));
    if (!label) {
      label = new QLabel(buttons[i]);
      label->setObjectName(QStringLiteral("carrierNumber"));
      label->setGeometry(50, 8, 200, 20);
      label->setAttribute(Qt::WA_TranslucentBackground);
    }
    label->setText(CopyVZStringToNsString(number));
    // Qt does not show a child widget added to a parent that is already visible, so a label made
    // here needs an explicit show.
    label->show();
  }
}

// Tag 1 picks string 38, tag 2 string 39 and tag 3 string 40. Any other tag, or a string that is
// missing, falls back to VZSmsRegisterNumber().
void SMSZhuce::SendToServerce(int tag) {
  CVZString16* number = tag >= 1 && tag <= 3 ? TableZhuceStringOf(kCarrierStrings[tag - 1]) : nullptr;
  _context = number ? CopyVZStringToNsString(number) : VZSmsRegisterNumber();
  // Where no message can be sent the user is told to send it by hand, and no composer is created.
  if (!VZSmsComposer::canSendText()) {
    VZAccountAlert(QString(), VZAccountText("请您手动发送短信注册。发送密码后请用您的手机号登录青禾岭。"),
                   {VZAccountText("确定")});
    return;
  }
  // The answer may arrive after the page is gone, so the handler holds a QPointer. Index 1 is the
  // second button, 确定; any other answer sends nothing.
  QPointer<SMSZhuce> self(this);
  VZAccountAlert(VZAccountText("短信注册"), VZAccountText("您确认发送短信到我公司成为正式会员吗？"),
                 {VZAccountText("不，谢谢！"), VZAccountText("确定")}, [self](int index) {
                   if (self && index == 1) self->displaySMSComposerSheet(self->_context);
                 });
}

// Builds the message and shows its recipient and body for a last confirmation. The composer is a
// child of the page, so it cannot outlive it.
void SMSZhuce::displaySMSComposerSheet(const QString& number) {
  if (number.isEmpty()) return;
  auto* composer = new VZSmsComposer(this);
  composer->setMessageComposeDelegate(this);
  composer->setRecipients({number});
  composer->setBody(TextOf(kSmsBodyString));
  _controller = composer;
  // No phone's composer sheet here: the message shows in a sheet of its own, and only its 发送 sends it.
  QPointer<VZSmsComposer> sheet(composer);
  VZAccountAlert(VZAccountText("新信息"),
                 VZAccountText("收件人：") + number + QStringLiteral("\n\n") + composer->body(),
                 {VZAccountText("取消"), VZAccountText("发送")}, [sheet](int index) {
                   // The page may have been closed while the preview was open, taking the composer
                   // with it.
                   if (!sheet) return;
                   // 发送 presents the composer, which then lives until messageComposeViewController
                   // is called. Any other answer discards it here, since no such call would
                   // follow.
                   if (index == 1)
                     sheet->present();
                   else
                     sheet->deleteLater();
                 });
}

void SMSZhuce::messageComposeViewController(VZSmsComposer* controller, VZSmsComposeResult) {
  // The composer is the caller, so it is deleted later from the event loop and not in the middle
  // of its own call. The outcome makes no difference: it is finished either way.
  if (controller) controller->deleteLater();
}

void SMSZhuce::close(int tag) {
  QX_Middle_Public_Proxy::AddActionObj(tag);
  VZCloseAccountPages();
}

// The form.

TableZhuce::~TableZhuce() {
  // The widgets still exist while this body runs and hold this object as delegate; the links are
  // cut before the base class destroys the children.
  for (auto& field : m_fields)
    if (field) field->setDelegate(nullptr);
  if (VZTableView* t = table()) {
    t->setDataSource(nullptr);
    t->setDelegate(nullptr);
  }
}

// Looks at direct children only and returns null when there is no table.
VZTableView* TableZhuce::table() const {
  for (QObject* child : children())
    if (auto* t = qobject_cast<VZTableView*>(child)) return t;
  return nullptr;
}

// Null for a row out of range as well as for a field that was not found or has been deleted, so
// one test covers all these cases.
VZTextField* TableZhuce::field(int row) const {
  return row >= 0 && row < kRows ? m_fields[row].data() : nullptr;
}

void TableZhuce::awakeFromNib(const VZNib& nib) {
  for (int i = 0; i < kRows; ++i) {
    m_cells[i].reset(nib.Find<VZTableViewCell>(QString::fromLatin1(kCellNames[i])));
    m_fields[i] = nib.Find<VZTextField>(QString::fromLatin1(kFieldNames[i]));
    if (m_fields[i]) m_fields[i]->setDelegate(this);
  }
  if (VZTableView* t = table()) {
    t->setDataSource(this);
    t->setDelegate(this);
    // Cells, fields and footer have to be in place before reloadData, which makes the table ask
    // for them. This footer is built once and kept, as its buttons do not change with a mode.
    m_footer.reset(buildFooter());
    t->reloadData();
  }
}

void TableZhuce::onFinishInflate() {
  setBackgroundColor(vzlook::kGroupedBackground);
}

// The footer has no parent when returned; m_footer takes it over.
VZView* TableZhuce::buildFooter() {
  auto* footer = new VZView();
  footer->setFrame(QRectF(0, 10, 300, kFooterHeight));
  footer->setBackgroundColor(Qt::transparent);
  auto* reg = new VZButton(footer);
  reg->setFrame(QRectF(10, 30, 300, 45));
  reg->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("dialog_bg_login.png")),
                          VZControlState::Normal);
  reg->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("dialog_bg_press.png")),
                          VZControlState::Highlighted);
  reg->setTitle(VZAccountText("注册"), VZControlState::Normal);
  reg->setTitleColor(Qt::black, VZControlState::Normal);
  reg->setTitleColor(Qt::white, VZControlState::Highlighted);
  connect(reg, &VZButton::clicked, this, &TableZhuce::registerButtonClicked);
  auto* tel = new VZButton(footer);
  tel->setFrame(QRectF(10, 95, 300, 50));
  tel->setTag(12);
  tel->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("customer_service_bg.png")),
                          VZControlState::Normal);
  tel->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("customer_service_bg_press.png")),
                          VZControlState::Highlighted);
  tel->setTitle(VZAccountText("客服电话"), VZControlState::Normal);
  tel->setTitleColor(kVZAccountPhoneTitle, VZControlState::Normal);
  connect(tel, &VZButton::clicked, this, &TableZhuce::telButtonClicked);
  return footer;
}

void TableZhuce::didAppear() {
  setParentViewWaitViewActivity(false);
  if (VZTableView* t = table()) t->reloadData();
}

// The height is restored while the flag still says the keyboard is up; then every field gives up
// the focus.
void TableZhuce::willDisappear() {
  if (_keyboardShown) restoreTableHeight();
  for (auto& f : m_fields)
    if (f) f->resignFirstResponder();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void TableZhuce::didDisappear() {
  // Name and both passwords are emptied once the page is gone; telephone and e-mail remain for the
  // next visit.
  for (int row : {kName, kPassword, kConfirm})
    if (m_fields[row]) m_fields[row]->clear();
}

VZTableViewCell* TableZhuce::cellForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  // Rows outside the array get no cell, which keeps the index below within m_cells.
  if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= kRows) return nullptr;
  VZTableViewCell* cell = m_cells[indexPath.row].get();
  if (cell) cell->setBackgroundColor(Qt::white);
  return cell;
}

QWidget* TableZhuce::viewForFooterInSection(VZTableView*, int section) {
  return section == 0 ? m_footer.get() : nullptr;
}

void TableZhuce::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  if (indexPath.section == 0 && field(indexPath.row)) field(indexPath.row)->becomeFirstResponder();
}

void TableZhuce::textFieldDidBeginEditing(VZTextField* edited) {
  VZTableView* t = table();
  // Only the on-screen keyboard covers the table; the desktop's keyboard leaves it whole.
  if (!t || !edited->showsSoftKeyboard()) return;
  // Moving between fields with the keyboard up comes here again. The flag allows one cut only, to
  // match the single amount restoreTableHeight adds back.
  if (!_keyboardShown) {
    QRectF frame = t->frame();
    frame.setHeight(frame.height() - kKeyboardShortening);
    t->setFrame(frame);
  }
  for (int row = 0; row < kRows; ++row)
    if (m_fields[row] == edited) t->scrollToRowAtIndexPath({0, row}, VZTableViewScrollPosition::Middle, true);
  _keyboardShown = true;
}

// Adds the height unconditionally, so it may be called only while _keyboardShown is true.
void TableZhuce::restoreTableHeight() {
  if (VZTableView* t = table()) {
    QRectF frame = t->frame();
    frame.setHeight(frame.height() + kKeyboardShortening);
    t->setFrame(frame);
  }
  _keyboardShown = false;
}

// Return only closes the keyboard here; it neither moves to the next row nor submits the form.
bool TableZhuce::textFieldShouldReturn(VZTextField* edited) {
  edited->resignFirstResponder();
  if (_keyboardShown) restoreTableHeight();
  return true;
}

bool TableZhuce::shouldChangeCharactersInRange(VZTextField*, VZTextRange range, const QString&) {
  return range.location <= kVZAccountFieldMaxLength - 1;
}

void TableZhuce::registerButtonClicked() {
  registerRequest();
}

// The local check covers name, password and confirmation; telephone and e-mail go out without
// passing through it. A null result means the form is good, so the test is isNull(): an empty but
// non-null string would count as a failure.
void TableZhuce::registerRequest() {
  auto text = [this](int row) { return field(row) ? field(row)->text() : QString(); };
  const QString failure = VZRegisterFormCheck(text(kName), text(kPassword), text(kConfirm));
  if (!failure.isNull()) {
    VZAccountAlert(QString(), VZAccountText(failure.toUtf8().constData()),
                   {QString::fromUtf8(kMsgBoxButton)});
    return;
  }
  requestData(false);
}

void TableZhuce::requestData(bool queue) {
  if (!VZAccountLinkUp()) {
    // Nothing goes out without the link: no wait view is left spinning.
    VZAccountAlert(VZAccountText("连接服务器中"), VZAccountText("请关闭重试"), {VZAccountText("关闭")});
    return;
  }
  if (queue) return;
  // All fields are used without a test below, so one that is missing stops the request here.
  for (const auto& f : m_fields)
    if (!f) return;
  QString request =
      VZRegisterRequestText(getInstanceId(), field(kName)->text(), field(kPassword)->text(),
                            field(kConfirm)->text(), field(kTelephone)->text(), field(kEmail)->text());
  // The wait view goes up only after this test, because without a request no answer would come to
  // take it down.
  if (request.isEmpty()) return;
  setParentViewWaitViewActivity(true);
  VZSendAccountText(this, request);
  // Both passwords are cleared once the request text holds them; the other entries stay, so a
  // refused registration can be corrected and sent again.
  field(kPassword)->clear();
  field(kConfirm)->clear();
}

void TableZhuce::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  setParentViewWaitViewActivity(false);
  auto* text = static_cast<CVZStuffTextStruct*>(answer);
  // Text answers belong entirely to the shared handling; only XML data carries a verdict for this
  // form.
  if (answer->IsTextData()) {
    CCommonProcess::ProcessTipAndSwitchId(text);
    return;
  }
  // The string is tested here because the lines below dereference it twice.
  if (!answer->IsXmlData() || !text->GetStrText()) return;
  // The account service's verdict on the registration.
  const VZVerdict verdict =
      VZReadVerdict(VZBytesOfUnits(text->GetStrText()->Ptr(), text->GetStrText()->GetLength()));
  // An unreadable document, one without "ret" or one with an empty message ends silently.
  // Otherwise the server's message is shown as it came, whatever the code, so success and refusal
  // take the same path.
  if (verdict.kind != VZVerdict::Read || !verdict.hasRet || verdict.msg.isEmpty()) return;
  VZAccountAlert(VZAccountText("提示"), verdict.msg, {VZAccountText("确定")});
}

void TableZhuce::telButtonClicked() {
  VZShowCustomerServiceCall();
}
