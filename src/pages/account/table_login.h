// TableLogin: the native login page of the app account. Two rows (user name and password, the received
// code in code mode) in a grouped table, and below them the register and login buttons; the login sends
// request 1001 to the quote server and shows the server's verdict. In code mode (string 10030 "1") the
// register button asks for an SMS code (request 739) for the mobile number typed as user name, then
// counts 60 seconds down before it may ask again. The page never logs the user in itself: the session
// reply that follows a successful login does.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include <functional>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "ui/comp_view.h"

class VZNavigationItem;
class VZTableViewCell;
class CVZStuffBaseStruct;

class TableLogin : public CompView,
                   public IVZNibAwaking,
                   public IVZTableViewDataSource,
                   public IVZTableViewDelegate,
                   public IVZTextFieldDelegate {
  Q_OBJECT
 public:
  static constexpr int kCountdownSeconds = 60;
  static constexpr double kRowHeight = 55;
  static constexpr double kHeaderHeight = 24;
  static constexpr double kFooterHeight = 300;
  static constexpr int kKeyboardShortening = 200;
  static constexpr int kUserNameTag = 5;
  static constexpr int kPasswordTag = 7;
  // Runs the countdown's next step after its second; tests replace it with their own clock.
  using StepScheduler = std::function<void(QObject* owner, std::function<void()> step)>;
  static void SetStepScheduler(StepScheduler scheduler);

  explicit TableLogin(QWidget* parent = nullptr);
  TableLogin(VZNibDecoding, QWidget* parent);
  ~TableLogin() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;

  // Actions.
  void loginButtonClicked();
  void zhuCeButtonClicked();
  void forgetPWD(int tag);
  void forgetPasswordTapped() { forgetPWD(0); }
  void connectForgetPassword();
  void telButtonClicked();
  void reqSMSCode();
  void setZhuceBtn();
  // The 60 seconds before another code may be asked for.
  void startCountdown();

  // Table and text fields.
  int numberOfSectionsInTableView(VZTableView*) override { return 1; }
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  QString titleForHeaderInSection(VZTableView*, int) override { return QString(""); }
  double heightForHeaderInSection(VZTableView*, int) override { return kHeaderHeight; }
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kRowHeight; }
  double heightForFooterInSection(VZTableView*, int) override { return kFooterHeight; }
  QWidget* viewForHeaderInSection(VZTableView* table, int section) override;
  QWidget* viewForFooterInSection(VZTableView* table, int section) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void textFieldDidBeginEditing(VZTextField* field) override;
  bool textFieldShouldReturn(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;

  bool isSmsCodeMode() const { return _isSmsCodeMode; }
  int limitTime() const { return _limitTime; }
  VZTextField* userNameField() const { return _account; }
  VZTextField* passWordField() const { return _password; }
  VZButton* zhuCeButton() const { return m_zhuCeButton; }
  QLabel* smsCodeTip() const { return _smsCodeTip; }
  const QString& xmlCode() const { return _xmlCodeData; }
  const QString& xmlMsg() const { return _xmlMsg; }
  bool keyboardShown() const { return keyBoardShow; }

 private:
  void adopt(const VZNib* nib);
  VZView* buildFooter();
  void restoreTableHeight();
  void showVerdict(const QString& document, bool fromBytes, const QByteArray& bytes);
  VZTableView* table() const;

  QPointer<VZTextField> _account;
  QPointer<VZTextField> _password;
  VZRef<VZTableViewCell> _userNameCell;
  VZRef<VZTableViewCell> _passWordCell;
  QPointer<VZNavigationItem> _navigationItem;
  QPointer<VZButton> m_zhuCeButton;
  VZRef<VZView> m_footer;
  QPointer<QLabel> _smsCodeTip;
  bool _isSmsCodeMode = false;
  int _limitTime = 0;
  bool keyBoardShow = false;
  QString _xmlCodeData;
  QString _xmlMsg;
};
