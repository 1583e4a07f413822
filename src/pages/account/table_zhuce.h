// The registration pages: NewTableZhuCe chooses between registration by SMS (2016) and by form (2017);
// SMSZhuce sends a text message to the account service's number of the user's carrier from the SMS
// composer; TableZhuce is the form (user name as mobile number, telephone, password, e-mail,
// confirmation), checked on the device before request 1007 goes out. The choice page and the form offer
// the customer-service call.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include "platform/sms_composer.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "ui/comp_view.h"

class VZTableViewCell;

class NewTableZhuCe : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  using CompView::CompView;
  void awakeFromNib(const VZNib& nib) override;
  void willAppear() override;
  void SMSZhuceEvent();
  void EmailZhuceEvent();
  void telPhoneClick();
  QLabel* label() const { return _label; }

 private:
  QPointer<QLabel> _label;
};

class SMSZhuce : public CompView, public IVZNibAwaking, public IVZSmsComposeDelegate {
  Q_OBJECT
 public:
  using CompView::CompView;
  void awakeFromNib(const VZNib& nib) override;
  void willAppear() override;
  // A carrier button's tag (1-3) picks string 38-40; anything else, or a missing string, the configured
  // number.
  void SendToServerce(int tag);
  void displaySMSComposerSheet(const QString& number);
  void messageComposeViewController(VZSmsComposer* controller, VZSmsComposeResult result) override;
  void close(int tag);
  const QString& context() const { return _context; }
  VZSmsComposer* composer() const { return _controller; }

 private:
  QString _context;
  QPointer<QLabel> _howToMessageLable;
  QPointer<VZButton> _yd, _lt, _dx;
  QPointer<VZSmsComposer> _controller;
};

class TableZhuce : public CompView,
                   public IVZNibAwaking,
                   public IVZTableViewDataSource,
                   public IVZTableViewDelegate,
                   public IVZTextFieldDelegate {
  Q_OBJECT
 public:
  static constexpr int kRows = 5;
  static constexpr int kFieldTag = 2;
  static constexpr double kRowHeight = 50;
  static constexpr double kFooterHeight = 200;
  static constexpr int kKeyboardShortening = 200;

  using CompView::CompView;
  ~TableZhuce() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;

  void registerButtonClicked();
  void registerRequest();
  void telButtonClicked();

  int numberOfSectionsInTableView(VZTableView*) override { return 2; }
  int numberOfRowsInSection(VZTableView*, int section) override { return section == 0 ? kRows : 0; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  QString titleForHeaderInSection(VZTableView*, int) override { return QString(""); }
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kRowHeight; }
  double heightForFooterInSection(VZTableView*, int section) override {
    return section == 0 ? kFooterHeight : -1;
  }
  QWidget* viewForFooterInSection(VZTableView* table, int section) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void textFieldDidBeginEditing(VZTextField* field) override;
  bool textFieldShouldReturn(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;

  VZTextField* field(int row) const;

 private:
  VZTableView* table() const;
  VZView* buildFooter();
  void restoreTableHeight();

  VZRef<VZTableViewCell> m_cells[kRows];
  QPointer<VZTextField> m_fields[kRows];
  VZRef<VZView> m_footer;
  bool _keyboardShown = false;
};
