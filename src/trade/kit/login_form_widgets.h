// The trading login form's widgets: the caption-and-field row (TableCellWt), the wide two-line button row
// (TableCellWtButton, also the margin debt pages' choice button) and the mobile-number binding alert
// (UIAlertViewPlus). Rows and the alert report only to a TradeLoginFormOwner (the login page); to any
// other delegate they report nothing.
#pragma once

#include <QPointer>
#include <QString>

#include "platform/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "ui/comp_view.h"

class QLabel;

// The login page as the rows and the binding alert see it.
class TradeLoginFormOwner {
 public:
  virtual ~TradeLoginFormOwner() = default;
  // The mobile number the page holds (empty when none).
  virtual QString getMobiNum() const = 0;
  // The app user's account is a mobile number, or the page holds one.
  virtual bool hasMobileOnRecord() const = 0;
  virtual void setTextField(VZTextField* field) = 0;
  // Sent instead of editing when no mobile number is on record.
  virtual void submitWtLogin() = 0;
  virtual void setCellContent(const QString& text, int cellTag) = 0;
  virtual void scrollTable(int cellTag, VZTextField* field, bool isEnd) = 0;
  virtual void didSumbitBind() = 0;
  virtual void didCancelBind() = 0;
  // A row's field starts and ends editing (the keyboard comes and goes).
  virtual void textFieldDidBeginEditing(VZTextField* /*field*/) {}
  virtual void textFieldDidEndEditing(VZTextField* /*field*/) {}
};

inline constexpr const char* kCellWtId = "Cell_Wt";
inline constexpr const char* kCellWtBranchId = "Cell_Wt_YYB";
inline constexpr const char* kCellWtLoginId = "Cell_Wt_Login";
inline constexpr int kCellWtTitleTag = 13;
inline constexpr int kCellWtSubtitleTag = 14;

class TableCellWt : public VZTableViewCell, public IVZTextFieldDelegate {
  Q_OBJECT

 public:
  explicit TableCellWt(const QString& reuseIdentifier, QWidget* parent = nullptr);

  // A null delegate leaves the old one and the flag.
  void setDelegate(QObject* delegate, bool isNeedResetView);
  QLabel* label() const { return m_label; }
  VZTextField* inputText() const { return m_inputText; }

  void didBeganEdit(VZTextField* field);
  void didChangeTextContent(VZTextField* field);
  bool textFieldShouldBeginEditing(VZTextField* field) override;
  void textFieldDidBeginEditing(VZTextField* field) override;
  void textFieldDidEndEditing(VZTextField* field) override;
  bool textFieldShouldReturn(VZTextField* field) override;

 private:
  TradeLoginFormOwner* owner() const;

  QLabel* m_label = nullptr;
  VZTextField* m_inputText = nullptr;
  QPointer<QObject> _delegate;
  bool _bNeedResetView = false;
};

class TableCellWtButton : public VZTableViewCell {
  Q_OBJECT

 public:
  explicit TableCellWtButton(const QString& reuseIdentifier, QWidget* parent = nullptr);
  VZButton* cellButton() const { return m_cellButton; }
  QLabel* titleLabel() const;
  QLabel* subtitleLabel() const;

 protected:
  // In a grouped table the cell itself stands inset: the button then fills it.
  void resizeEvent(QResizeEvent* event) override;

 private:
  VZButton* m_cellButton = nullptr;
};

class UIAlertViewPlus : public CompView, public VZAlertViewDelegate, public IVZTextFieldDelegate {
  Q_OBJECT

 public:
  explicit UIAlertViewPlus(QWidget* parent = nullptr);
  ~UIAlertViewPlus() override;

  // Builds a new alert and its field and shows it; the listener is borrowed.
  void ShowUiAlert(QObject* listener);
  QString GetInputText() const;
  VZAlertView* alert() const { return _pAlert; }
  VZTextField* field() const { return _pText; }

  // "DONE" and the return key: the alert goes without its button call, the listener hears the submit.
  void doneButton();
  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;
  bool textFieldShouldBeginEditing(VZTextField* field) override;
  bool textFieldShouldEndEditing(VZTextField* field) override;
  void textFieldDidEndEditing(VZTextField* field) override;
  bool textFieldShouldReturn(VZTextField* field) override;
  // Lays the "DONE" key over the number pad's blank bottom-left key (on the keyboard's did-show).
  void keyboardWillShow();
  // The key while it lies on the keyboard, else null.
  VZButton* doneKey() const { return m_done; }

 private:
  TradeLoginFormOwner* listener() const;
  void removeDoneKey();

  QPointer<VZAlertView> _pAlert;
  QPointer<VZTextField> _pText;
  QPointer<QObject> _pListener;
  QPointer<VZButton> m_done;
  // The keyboard while the alert's field is being edited.
  VZObservations m_keyboardNotice{this};
};
