// The password change family: a form of three password rows (old, new, new again) and a confirm button
// that checks the rows, sends the three texts in one sealed request and leaves the server's text answer
// to the shared text handling. One base, configured per member: the trading password (1814), the
// communication password (1815), and the forced change of the communication password before a trading
// login may go on (1833: three checks, the fields kept, a notice row, the form moved above the keyboard,
// and a back button that gives the login up).
#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"
#include "ui/comp_view.h"

inline constexpr int kChangePasswordFieldTag = 2;

struct ChangePasswordConfig {
  int requestId = 0;
  int reqctrl = 0;
  // Whether an empty second new password has its own message (else it only differs).
  bool checksSecondEmpty = true;
  // Whether the fields are emptied after a send.
  bool clearsAfterSend = true;
  // The forced change: the notice row and label, the keyboard moves, the back button.
  bool forced = false;
  // The nib's names of the three rows, and of the notice row when forced.
  const char* cellNames[3] = {"prePassWord", "newPassWord", "secNewPassWord"};
  const char* noticeName = nullptr;
};

// The first failed check's "NormalNames" key, or an empty text when every check passes.
QString VZChangePasswordCheck(const QString& old, const QString& first, const QString& second,
                              bool checksSecondEmpty);

class ChangePasswordPage : public CompView,
                           public IVZNibAwaking,
                           public IVZTableViewDataSource,
                           public IVZTableViewDelegate,
                           public IVZTextFieldDelegate {
  Q_OBJECT

 public:
  ChangePasswordPage(const ChangePasswordConfig& config, QWidget* parent);
  ChangePasswordPage(const ChangePasswordConfig& config, VZNibDecoding decoding, QWidget* parent);
  ~ChangePasswordPage() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;

  int numberOfSectionsInTableView(VZTableView*) override;
  int numberOfRowsInSection(VZTableView*, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  bool textFieldShouldBeginEditing(VZTextField* field) override;
  bool textFieldShouldReturn(VZTextField* field) override;

  void changePasswordButtonClicked();
  void clearData();
  // A change whose outcome is unknown: the passwords go; nothing else is asked, the page shows no
  // figures and its request is the change itself.
  void actionOutcomeUnknown() override { clearData(); }
  void ResignAllField();
  // The page's cells and fields, for a form built in code (tests): old, new, new again.
  void setRows(const QList<VZTableViewCell*>& cells, VZTableView* table);

  const ChangePasswordConfig& config() const { return m_config; }
  VZTextField* prePassWordField() const { return m_fields[0]; }
  VZTextField* getNewPassWordField() const { return m_fields[1]; }
  VZTextField* secNewPassWordField() const { return m_fields[2]; }
  VZTableViewCell* getNewPassWord() const { return m_cells[1].get(); }
  VZTableView* table() const { return m_table; }
  VZButton* confirmButton() const { return m_confirm; }

 public slots:
  // The forced page's back button: the login is given up.
  void backBtnClicked();

 private:
  void adopt(const VZNib* nib);
  VZTableViewCell* rowCell(int row) const { return row >= 0 && row < 3 ? m_cells[row].get() : nullptr; }
  void observeKeyboard(bool on);
  void keyboardWillShow(const QVariantMap& info);
  void keyboardWillHide();
  void restoreTable();
  bool hasNotice() const { return m_config.forced; }
  int formSection() const { return hasNotice() ? 1 : 0; }

  ChangePasswordConfig m_config;
  VZRef<VZTableViewCell> m_cells[3];
  VZRef<VZTableViewCell> m_notice;
  QPointer<VZTextField> m_fields[3];
  QPointer<VZTableView> m_table;
  QPointer<VZButton> m_confirm;
  QPointer<QLabel> m_noticeLabel;
  // The keyboard while shown.
  VZObservations m_keyboardNotices{this};
};

class TableChangeJYPassword : public ChangePasswordPage {
  Q_OBJECT
 public:
  static ChangePasswordConfig Config();
  explicit TableChangeJYPassword(QWidget* parent = nullptr) : ChangePasswordPage(Config(), parent) {}
  TableChangeJYPassword(VZNibDecoding decoding, QWidget* parent)
      : ChangePasswordPage(Config(), decoding, parent) {}
};

class TableChangeTXPassword : public ChangePasswordPage {
  Q_OBJECT
 public:
  static ChangePasswordConfig Config();
  explicit TableChangeTXPassword(QWidget* parent = nullptr) : ChangePasswordPage(Config(), parent) {}
  TableChangeTXPassword(VZNibDecoding decoding, QWidget* parent)
      : ChangePasswordPage(Config(), decoding, parent) {}
};

class TableChangeTXMM_Force : public ChangePasswordPage {
  Q_OBJECT
 public:
  static ChangePasswordConfig Config();
  explicit TableChangeTXMM_Force(QWidget* parent = nullptr) : ChangePasswordPage(Config(), parent) {}
  TableChangeTXMM_Force(VZNibDecoding decoding, QWidget* parent)
      : ChangePasswordPage(Config(), decoding, parent) {}
};

void VZRegisterChangePasswordNibClasses();
