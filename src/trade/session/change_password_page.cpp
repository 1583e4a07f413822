/*
 * Runs a three-field password form, from binding the nib's rows to handing on the server's answer.
 * The nib route goes through adopt to setRows, which wires the fields, the table and the confirm
 * button; code may also call setRows directly. A click on the button checks the fields, drops the
 * focus, sends the request and, if so configured, empties the fields. The answer comes back
 * through setData. The configuration given at construction decides the request, the row names and
 * whether the forced layout with its notice row and keyboard handling applies.
 */
#include "trade/session/change_password_page.h"

#include <QLabel>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "platform/notification_center.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/soft_keyboard.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/common_process.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/tooles.h"

namespace {

constexpr char kSeg[] = "default";
constexpr char kChangePasswordPageOk[] = "确定";
constexpr char kNoOld[] = "请输入原密码";
constexpr char kNoNew[] = "请输入新密码";
constexpr char kNoAgain[] = "请再次输入新密码";
constexpr char kDiffer[] = "密码不一致";
constexpr char kNotice[] = "您必须修改通讯录密码后才能继续登陆";
// The control block comes before reqctrl in this request, as its server has always read it.
VZRequestText ChangeRequest(int instance, int requestId, int reqctrl, const QString& oldPassword,
                            const QString& newPassword, const QString& again) {
  return VZRequestText(instance, requestId)
      .controls({{kTradeCtrlOldPassword, oldPassword},
                 {kTradeCtrlNewPassword, newPassword},
                 {kTradeCtrlNewPasswordAgain, again}})
      .reqctrl(reqctrl)
      .lines(VZTradeDeviceLine());
}

constexpr double kRowHeight = kVZRowHeight, kNoticeHeight = 30;
constexpr double kKeyboardTrim = 50;
const QRectF kForcedTable(0, 0, 320, 406);
// The same size as the resting frame, moved up by 44 points.
const QRectF kForcedTableRaised(0, -44, 320, 406);

// Null when the cell is missing or the tagged view is no text field, so users of m_fields test
// each entry.
VZTextField* FieldOf(VZTableViewCell* cell) {
  return cell ? qobject_cast<VZTextField*>(VZViewWithTag(cell, kChangePasswordFieldTag)) : nullptr;
}

}  // namespace

// The order decides which message is shown, as only the first failure is returned. With old "a",
// first "b" and an empty second, the result is kNoAgain when checksSecondEmpty is set and kDiffer
// when it is not.
QString VZChangePasswordCheck(const QString& old, const QString& first, const QString& second,
                              bool checksSecondEmpty) {
  if (old.isEmpty()) return QString::fromUtf8(kNoOld);
  if (first.isEmpty()) return QString::fromUtf8(kNoNew);
  if (checksSecondEmpty && second.isEmpty()) return QString::fromUtf8(kNoAgain);
  if (first != second) return QString::fromUtf8(kDiffer);
  return QString();
}

ChangePasswordPage::ChangePasswordPage(const ChangePasswordConfig& config, QWidget* parent)
    : CompView(parent), m_config(config) {}

ChangePasswordPage::ChangePasswordPage(const ChangePasswordConfig& config, VZNibDecoding decoding,
                                       QWidget* parent)
    : CompView(decoding, parent), m_config(config) {}

// The table holds this page as its data source and delegate. Child widgets are destroyed later, in
// the QWidget destructor, when this part of the object is gone, so both links are cut here. The
// guarded pointer covers a table that went first.
ChangePasswordPage::~ChangePasswordPage() {
  if (m_table) {
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
  }
}

void ChangePasswordPage::awakeFromNib(const VZNib& nib) {
  adopt(&nib);
}

void ChangePasswordPage::adopt(const VZNib* nib) {
  for (int row = 0; row < 3; ++row)
    m_cells[row].reset(nib->Find<VZTableViewCell>(QString::fromLatin1(m_config.cellNames[row])));
  if (m_config.noticeName)
    m_notice.reset(nib->Find<VZTableViewCell>(QString::fromLatin1(m_config.noticeName)));
  VZTableView* table = nullptr;
  // Only direct children are searched and the first table wins; a table nested deeper is not
  // found.
  for (QObject* child : children())
    if ((table = qobject_cast<VZTableView*>(child))) break;
  QList<VZTableViewCell*> cells;
  for (const VZRef<VZTableViewCell>& cell : m_cells) cells << cell.get();
  setRows(cells, table);
}

void ChangePasswordPage::setRows(const QList<VZTableViewCell*>& cells, VZTableView* table) {
  // A list shorter than three leaves the remaining rows as they were.
  for (int row = 0; row < 3 && row < cells.size(); ++row) {
    // When adopt calls, these are the cells already held, so the reference is replaced only for a
    // different cell.
    if (m_cells[row].get() != cells[row]) m_cells[row].reset(cells[row]);
    m_fields[row] = FieldOf(cells[row]);
    if (m_fields[row]) {
      m_fields[row]->setSecureTextEntry(true);
      m_fields[row]->setDelegate(this);
    }
  }
  // The rows above are wired even without a table; the button and the notice label need one as
  // their parent.
  m_table = table;
  if (!table) return;
  table->setDataSource(this);
  table->setDelegate(this);
  // The confirm button (and the forced page's notice) lie on the component's first subview.
  m_confirm = new VZButton(table);
  m_confirm->setObjectName(QStringLiteral("confirm"));
  // The forced form starts lower because of its notice row, so its button sits 50 points further
  // down.
  m_confirm->setFrame(QRectF(10, m_config.forced ? 200 : 150, 300, 40));
  m_confirm->setNormalTitle(VZNormalName(kChangePasswordPageOk));
  // A full-width button as the trading forms' submits, not a bare title that reads as a link.
  TradeConfirm::initBtnStyle(m_confirm, QStringLiteral("login_btn.png"),
                             QStringLiteral("login_btn_hover.png"));
  connect(m_confirm, &VZButton::clicked, this, &ChangePasswordPage::changePasswordButtonClicked);
  if (m_config.forced) {
    m_noticeLabel = new QLabel(QString::fromUtf8(kNotice), table);
    m_noticeLabel->setGeometry(10, 10, 300, 30);
    m_noticeLabel->setAlignment(Qt::AlignCenter);
    m_noticeLabel->setStyleSheet(QStringLiteral("color: gray; background: transparent; font-size: 15px;"));
  }
}

void ChangePasswordPage::onFinishInflate() {
  setBackgroundColor(kVZPageGround);
}

void ChangePasswordPage::willAppear() {
  // Each showing starts with empty fields and no focus, so no password from an earlier visit
  // remains.
  for (VZTextField* field : m_fields) {
    if (!field) continue;
    field->clear();
    field->resignFirstResponder();
  }
  if (m_config.forced) {
    // Undoes a raise left by textFieldShouldBeginEditing on an earlier visit.
    if (m_table) m_table->setFrame(kForcedTable);
    observeKeyboard(true);
  }
  if (m_table) m_table->reloadData();
  // Raised after the reload, so that the button and the label lie above the rows.
  if (m_confirm) m_confirm->raise();
  if (m_noticeLabel) m_noticeLabel->raise();
}

void ChangePasswordPage::didAppear() {
  setParentViewWaitViewActivity(false);
}

void ChangePasswordPage::willDisappear() {
  if (m_config.forced) ResignAllField();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  // Does no harm on an unforced page, where nothing was observed.
  observeKeyboard(false);
}

// The table.

int ChangePasswordPage::numberOfSectionsInTableView(VZTableView*) {
  // With a notice, section 0 holds its single row and the form moves to section 1; without one the
  // form is section 0. Code that addresses a form row must therefore use formSection() and not a
  // fixed number.
  return hasNotice() ? 2 : 1;
}

int ChangePasswordPage::numberOfRowsInSection(VZTableView*, int section) {
  if (hasNotice() && section == 0) return 1;
  return section == formSection() ? 3 : 0;
}

VZTableViewCell* ChangePasswordPage::cellForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  VZTableViewCell* cell = nullptr;
  if (hasNotice() && indexPath.section == 0)
    cell = m_notice.get();
  else if (indexPath.section == formSection())
    cell = rowCell(indexPath.row);
  if (cell) cell->setBackgroundColor(Qt::white);
  return cell;
}

double ChangePasswordPage::heightForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  return hasNotice() && indexPath.section == 0 ? kNoticeHeight : kRowHeight;
}

void ChangePasswordPage::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (table) table->deselectRowAtIndexPath(indexPath);
  // The row is checked against 0 to 2 because it indexes m_fields directly.
  if (indexPath.section != formSection() || indexPath.row < 0 || indexPath.row > 2) return;
  if (VZTextField* field = m_fields[indexPath.row]) field->becomeFirstResponder();
}

bool ChangePasswordPage::textFieldShouldBeginEditing(VZTextField*) {
  // Raises the form as editing starts; restoreTable puts the frame back when the keyboard hides.
  if (m_config.forced && m_table) m_table->setFrame(kForcedTableRaised);
  return true;
}

bool ChangePasswordPage::textFieldShouldReturn(VZTextField* field) {
  // The return key walks from the old password to the new one and to its repeat, where it closes
  // the keyboard.
  if (field == m_fields[0]) {
    if (m_fields[1]) m_fields[1]->becomeFirstResponder();
  } else if (field == m_fields[1]) {
    if (m_fields[2]) m_fields[2]->becomeFirstResponder();
  } else if (field == m_fields[2]) {
    field->resignFirstResponder();
  }
  return true;
}

// The keyboard of the forced page: the form rises above it.

void ChangePasswordPage::observeKeyboard(bool on) {
  // Clearing first means that a second call with true replaces the handlers and does not double
  // them.
  m_keyboardNotices.clear();
  if (!on) return;
  m_keyboardNotices.observe(QString::fromLatin1(kVZKeyboardWillShowNotification),
                            [this](const QString&, const QVariantMap& info) { keyboardWillShow(info); });
  m_keyboardNotices.observe(QString::fromLatin1(kVZKeyboardWillHideNotification),
                            [this](const QString&, const QVariantMap&) { keyboardWillHide(); });
}

void ChangePasswordPage::keyboardWillShow(const QVariantMap& info) {
  if (!m_table) return;
  const double height = info.value(QString::fromLatin1(kVZKeyboardFrameKey)).toRectF().height();
  // The inset makes room to scroll the lower rows clear of the keyboard: a height of 216 gives 216
  // - 50 = 166 at the bottom. It must be set before the scroll below, which relies on that room.
  m_table->setContentInset(QMarginsF(0, 0, 0, height - kKeyboardTrim));
  for (int row = 0; row < 3; ++row)
    if (m_fields[row] && m_fields[row]->isFirstResponder())
      m_table->scrollToRowAtIndexPath({formSection(), row}, VZTableViewScrollPosition::Bottom, true);
}

void ChangePasswordPage::keyboardWillHide() {
  // Acts only while the inset set by keyboardWillShow is in place.
  if (!m_table || m_table->contentInset().isNull()) return;
  restoreTable();
}

// The caller must have checked m_table, which is used here without a test.
void ChangePasswordPage::restoreTable() {
  m_table->setFrame(kForcedTable);
  m_table->setContentInset(QMarginsF());
}

// Checks and the request.

void ChangePasswordPage::changePasswordButtonClicked() {
  // A missing field reads as empty, so it fails the check and nothing is sent.
  auto text = [this](int row) { return m_fields[row] ? m_fields[row]->text() : QString(); };
  const QString failed = VZChangePasswordCheck(text(0), text(1), text(2), m_config.checksSecondEmpty);
  if (!failed.isEmpty()) {
    tooles::MsgBox(VZNormalName(failed));
    return;
  }
  ResignAllField();
  requestData(false);
  // Must follow requestData, which reads the passwords from the fields.
  if (m_config.clearsAfterSend) clearData();
}

// Moves the focus on to the last field and then takes it away there, so whichever field was being
// edited ends up without it.
void ChangePasswordPage::ResignAllField() {
  if (m_fields[1]) m_fields[1]->becomeFirstResponder();
  if (m_fields[2]) {
    m_fields[2]->becomeFirstResponder();
    m_fields[2]->resignFirstResponder();
  }
}

void ChangePasswordPage::clearData() {
  for (VZTextField* field : m_fields)
    if (field) field->clear();
}

void ChangePasswordPage::requestData(bool queue) {
  setParentViewWaitViewActivity(true);
  // A queued call only shows the wait view. The password change itself goes out only from the
  // button, which passes false.
  if (queue) return;
  if (!m_fields[0] || !m_fields[1] || !m_fields[2]) return;
  // Sealed: the three texts are passwords.
  VZSendTradePasswordText(getPageId(), getInstanceId(), false,
                          ChangeRequest(getInstanceId(), m_config.requestId, m_config.reqctrl,
                                        m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text()));
}

void ChangePasswordPage::setData(CVZStuffBaseStruct* answer) {
  // The type test makes the cast below valid; an answer that is not text is ignored.
  if (!answer || !answer->IsTextData()) return;
  endAnswerWait();
  setParentViewWaitViewActivity(false);
  // The trading server's text: its ids may change the trading login.
  CCommonProcess::ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer), VZTextSource::Trading);
}

void ChangePasswordPage::backBtnClicked() {
  // The login variable is reset before the jump, so the login page does not open with the old
  // value still set.
  QX_Setting_Vars_Proxy::SetVariableValue(kTradeVarLogin, 0, kSeg);
  QX_UI_Public_Proxy::GogoPageWithId(kPageTradeLogin, QString());
}

// The members.

ChangePasswordConfig TableChangeJYPassword::Config() {
  // Takes the defaults for the rest: the standard row names, a separate message for an empty
  // repeat, fields cleared after sending, and no notice. Being static, it can run in the
  // constructor's initializer, before the object exists.
  ChangePasswordConfig config;
  config.requestId = kRequestIdTradeChangePassword;
  config.reqctrl = kTradeReqCtrlChangePassword;
  return config;
}

ChangePasswordConfig TableChangeTXPassword::Config() {
  ChangePasswordConfig config;
  config.requestId = kRequestIdTradeChangeTxPassword;
  config.reqctrl = kTradeReqCtrlChangeTxPassword;
  return config;
}

ChangePasswordConfig TableChangeTXMM_Force::Config() {
  ChangePasswordConfig config;
  config.requestId = kRequestIdTradeForcedTxPassword;
  config.reqctrl = kTradeReqCtrlForcedTxPassword;
  config.checksSecondEmpty = false;
  // The typed passwords stay after sending; willAppear or actionOutcomeUnknown clears them.
  config.clearsAfterSend = false;
  config.forced = true;
  // These names must match the ones in this page's nib, which differ from the defaults.
  config.cellNames[0] = "prePasswordCell";
  config.cellNames[1] = "firstPasswordCell";
  config.cellNames[2] = "secondPasswordCell";
  config.noticeName = "tipTitleCell";
  return config;
}

// The strings are the class names by which a nib asks for these pages, so renaming a class means
// changing both.
void VZRegisterChangePasswordNibClasses() {
  VZRegisterNibClass<TableChangeJYPassword>(QStringLiteral("TableChangeJYPassword"));
  VZRegisterNibClass<TableChangeTXPassword>(QStringLiteral("TableChangeTXPassword"));
  VZRegisterNibClass<TableChangeTXMM_Force>(QStringLiteral("TableChangeTXMM_Force"));
}
