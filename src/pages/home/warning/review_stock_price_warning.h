// ReviewStockPriceWarning: the price-warning list of page 2105. Two tabs, the active warnings and the
// ended ones, each titled with its count; a tapped row opens a panel to change the threshold (active
// rows), delete the warning or close the row; the add button leads through the stock search (2800 in
// warning mode) to the add page. ReviewWarningCell is a row, made from the nib "ReviewWarningCell".
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QLabel>
#include "pages/home/warning/warning_service.h"
#include "platform/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "ui/comp_view.h"

class VZView;
class ReviewWarningCell;

// Slots of the list page's records, in slot order.
enum VZWarningListSlot {
  kWarningSlotId = 0,
  kWarningSlotStockInfo,
  kWarningSlotDescribe,
  kWarningSlotDataTime,
  kWarningSlotState,
  kWarningSlotType,
  kWarningSlotSuccess,
  kWarningSlotContent,
  kWarningSlotHistory,
  kWarningSlotValue,
};
QStringList VZWarningListSlotNames();
// A fresh parser of the list page: its slots, its three roots, each of which opens a record as "item"
// does.
WarningRecordParser VZWarningListParser();
// States 2, 3 and 4: the warning fired or is over.
bool VZWarningStateEnded(int state);
// "预警中(3)", "历史预警"…
QString VZWarningTabTitle(bool history, int count);

inline constexpr const char* kVZWarningCellNib = "ReviewWarningCell";
inline constexpr const char* kVZWarningCellId = "CellIdentify";
constexpr int kVZWarningLoginAlertTag = 1000;
constexpr double kVZWarningRowHeight = 60;
constexpr double kVZWarningOpenedRowHeight = 120;

class ReviewWarningCellDelegate {
 public:
  virtual ~ReviewWarningCellDelegate() = default;
  virtual void reviewWarningCellDelete(ReviewWarningCell* cell, int warningId, const VZIndexPath& index) = 0;
  virtual void reviewWarningCellModify(ReviewWarningCell* cell, int warningId, const VZIndexPath& index) = 0;
  virtual void reviewWarningCellCancel(ReviewWarningCell* cell, const VZIndexPath& index) = 0;
};

class ReviewWarningCell : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit ReviewWarningCell(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  // The first object of the nib, or null after an assertion line.
  static ReviewWarningCell* loadFromNib();

  // Shows a record of the list (its slots as far as it has them).
  void updateCellWithArray(const QStringList& record, const VZIndexPath& index);
  void setCellStyle();
  void setCellTextColor();

  void setDelegate(ReviewWarningCellDelegate* delegate) { m_delegate = delegate; }
  void setCellStyleValue(int style) { cellStyle = style; }
  void setOpened(bool opened) { isOpened = opened; }

  QLabel* stockNameLabel = nullptr;
  QLabel* warningStyleLabel = nullptr;
  QLabel* warningTimeLabel = nullptr;
  QLabel* remindWayLabel = nullptr;
  VZView* cellView = nullptr;
  VZTextField* modifyField = nullptr;
  VZButton* finishedButton = nullptr;
  VZButton* cancelButton = nullptr;
  VZButton* deleteButton = nullptr;
  QString valueStr;
  int warningId = 0;
  int warningState = 0;
  int warningType = 0;
  int colorStyle = 1;
  int cellStyle = 1;
  bool isOpened = false;
  VZIndexPath index;

 public slots:
  void modifWarningAction();
  void cancelAction();
  void deleteWarningAction();

 private:
  ReviewWarningCellDelegate* m_delegate = nullptr;
};

class ReviewStockPriceWarning : public CompView,
                                public IVZNibAwaking,
                                public IVZTableViewDataSource,
                                public IVZTableViewDelegate,
                                public IVZTextFieldDelegate,
                                public VZAlertViewDelegate,
                                public ReviewWarningCellDelegate {
  Q_OBJECT
 public:
  explicit ReviewStockPriceWarning(QWidget* parent = nullptr);
  ReviewStockPriceWarning(VZNibDecoding, QWidget* parent);
  ~ReviewStockPriceWarning() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void requestData(bool queue) override;
  void didAppear() override {}
  void willDisappear() override;
  void didDisappear() override;
  void setData(CVZStuffBaseStruct* answer) override;

  void initPreData() { m_parser.prepare(); }
  void reviewWarningWithState(int state);
  void cancleAlarm(int warningId);
  void reloadData(const QList<QStringList>* records);
  void refreshTitleOfButton(int warningCount, int historyCount);
  // Acts on the answer the parser has just read.
  void parserDidEndDocument();

  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  bool textFieldShouldBeginEditing(VZTextField* field) override;
  void textFieldDidEndEditing(VZTextField* field) override;
  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;
  void reviewWarningCellDelete(ReviewWarningCell* cell, int warningId, const VZIndexPath& index) override;
  void reviewWarningCellModify(ReviewWarningCell* cell, int warningId, const VZIndexPath& index) override;
  void reviewWarningCellCancel(ReviewWarningCell* cell, const VZIndexPath& index) override;

  bool historySelected() const { return m_bHistory; }
  int warningCount() const { return _warningCount; }
  int historyCount() const { return _historyCount; }
  const QList<QStringList>& tableData() const { return _tableDataAry; }
  VZIndexPath selectedIndex() const { return m_selected; }
  VZTableView* table() const { return _table; }
  QLabel* hintLabel() const { return _hintLabel; }
  VZButton* warningButton() const { return _warningButton; }
  VZButton* historyButton() const { return _historyButton; }
  VZButton* pointKey() const { return m_point; }
  VZButton* hideKey() const { return m_hide; }

 public slots:
  void reviewWarningAction();
  void reviewHistoryWarningAction();
  void addWarningAction();
  void hideKeyBoard();
  void buttonPressed();

 protected:
  // The page's exits, virtual so the tests can see them.
  virtual void showTip(const QString& text, int height);
  virtual void showAlert(const QString& title, const QString& message, const QString& cancel,
                         const QString& other, int tag);

 private:
  void selectTab(bool history);
  void closeRow();
  void showTable(bool shown);
  void handleChange(const QString& okTip, const QString& failTip);
  void handleSelect();
  void keyboardWillShow(const QVariantMap& info);
  void keyboardWillHide();
  void keyboardDidShow();
  void takeOffKeys();
  void observeKeyboard(bool on);
  void scrollToBottom(const VZIndexPath& index);

  QPointer<VZTableView> _table;
  QPointer<VZButton> _addButton;
  QPointer<VZButton> _warningButton;
  QPointer<VZButton> _historyButton;
  QPointer<QLabel> _hintLabel;
  QPointer<VZButton> m_point;
  QPointer<VZButton> m_hide;
  QPointer<VZTextField> m_activeField;
  WarningRecordParser m_parser;
  QList<QStringList> _dataArray;
  QList<QStringList> _tableDataAry;
  VZIndexPath m_selected;
  bool m_bHistory = false;
  int _warningCount = 0;
  int _historyCount = 0;
  VZObservations m_keyboard{this};
};
