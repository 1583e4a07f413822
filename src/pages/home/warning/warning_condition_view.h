// WarningConditionView: the add-warning page 2104. A header with the stock's name, price, rise and change
// from its quote head (1280), four condition rows (WarningConditionCell, from the nib
// "WarningConditionCell": price up to, price down to, day rise, day fall) whose bounds follow the head,
// and two save buttons: a text-message warning (needs a bound mobile number) or a program warning. A
// stored warning leads to the warning list 2105.
#pragma once

#include <QColor>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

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
#include "ui/look.h"

class WarningConditionCell;

inline constexpr const char* kVZConditionCellNib = "WarningConditionCell";
inline constexpr const char* kVZConditionCellId = "CellIdentify";
inline constexpr const char* kVZWarningSavedNotification = "WarningSaveSuccess";
inline constexpr const char* kVZUpdatePersonalInfoVar = "UpdatePersonalInfo";
inline constexpr const char* kVZBoundMobileVar = "BangDingTell";
inline constexpr const char* kVZMyZoneUrlKey = "MyZoneUrl";
// The URL-table entry of the account service's phone-binding page.
inline constexpr const char* kVZBindPhoneUrlKey = "BindPhoneUrl";
constexpr int kVZConditionRows = 4;
constexpr int kVZBindAlertTag = 2;
constexpr int kVZDailyLimitAlertTag = -6;
// Seconds from the Unix epoch to 2011-01-01 00:00 at UTC+8, the base of "UpdatePersonalInfo".
constexpr long long kVZPersonalInfoEpoch = 1293811200;
constexpr long long kVZPersonalInfoWait = 600;

// Slots of the add page's records.
QStringList VZConditionSlotNames();
WarningRecordParser VZConditionParser();

// The fixed definition of a condition row.
struct VZConditionDefinition {
  const char* itemName;
  const char* title;
  const char* unit;
  VZDecimal max;
};
const VZConditionDefinition& VZConditionOf(int condition);
// A row's bounds from the header's texts (price and rise as their labels read).
void VZConditionBounds(int condition, const QString& priceText, const QString& riseText, VZDecimal& min,
                       VZDecimal& max);
// What an addalarm "success" does.
enum class VZAddOutcome { Stored, Login, DailyLimit, Silent, Failed };
VZAddOutcome VZAddOutcomeOf(int success);
// Whether a text-message save asks for the account info now: more than 600 s since the last ask.
bool VZShouldAskAccountInfo(long long nowSinceEpoch, long long lastAsk);
// The A-share markets a warning may be set on.
bool VZWarningMarketAllowed(int market);

class WarningConditionCellDelegate {
 public:
  virtual ~WarningConditionCellDelegate() = default;
  virtual void conditionCellSwitchChanged(WarningConditionCell* cell, bool on, const VZIndexPath& index) = 0;
  virtual void conditionCellTextChanged(WarningConditionCell*, const QString&, const VZIndexPath&) {}
};

class WarningConditionCell : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit WarningConditionCell(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  static WarningConditionCell* loadFromNib();

  // Shows the row for its position: the kept state, the template record, then the fixed definition.
  void updateCell(const VZIndexPath& path, const QStringList* templateRecord,
                  const QHash<QString, QPair<int, QString>>& states);
  void initWithDataOfCell();
  void prepareForReuse() override;

  bool isOn() const { return m_bOn; }
  void setOn(bool on);

  int condition = 0;
  VZDecimal minValue;
  VZDecimal maxValue;
  bool conditionIllegal = false;
  VZIndexPath index;
  QString currentValue;
  QString itemName;
  VZButton* checkbox = nullptr;
  QLabel* label = nullptr;
  VZTextField* valueField = nullptr;
  QLabel* menuLabel = nullptr;
  VZImageView* image = nullptr;
  WarningConditionCellDelegate* delegate = nullptr;

 public slots:
  void switchBtnValueChanged();

 private:
  bool m_bOn = false;
  // The unit's colour as the nib gives it, for the price conditions.
  QColor m_unitNibColour = Qt::black;
};

class WarningConditionView : public CompView,
                             public IVZNibAwaking,
                             public IVZTableViewDataSource,
                             public IVZTableViewDelegate,
                             public IVZTextFieldDelegate,
                             public VZAlertViewDelegate,
                             public WarningConditionCellDelegate {
  Q_OBJECT
 public:
  explicit WarningConditionView(QWidget* parent = nullptr);
  WarningConditionView(VZNibDecoding, QWidget* parent);
  ~WarningConditionView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void requestData(bool queue) override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;
  void setData(CVZStuffBaseStruct* answer) override;

  void inquiryStockInfo(bool queued);
  void saveWarningAction();
  QString WarningCondition() const;
  void refreshWarningCondition(int row);
  void clearAllLabelData();
  void initCellStateDic();
  void gotoReview();

  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kVZRowHeight; }
  bool textFieldShouldBeginEditing(VZTextField* field) override;
  bool textFieldShouldEndEditing(VZTextField* field) override;
  void textFieldDidEndEditing(VZTextField* field) override;
  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;
  void conditionCellSwitchChanged(WarningConditionCell* cell, bool on, const VZIndexPath& index) override;
  void conditionCellTextChanged(WarningConditionCell* cell, const QString& text,
                                const VZIndexPath& index) override;

  const QString& stockCode() const { return _stockCode; }
  const QString& stockName() const { return _stockName; }
  VZTableView* table() const { return _table; }
  VZButton* smsButton() const { return _smsWarningBtn; }
  VZButton* pushButton() const { return _pushWarningBtn; }
  QLabel* nameLabel() const { return _stockNameLabel; }
  QLabel* priceLabel() const { return _priceLabel; }
  QLabel* raiseLabel() const { return _raiseLabel; }
  WarningConditionCell* cellAt(int row) const;
  const QHash<QString, QPair<int, QString>>& cellStates() const { return _cellStateDic; }
  VZButton* pointKey() const { return m_point; }
  VZButton* hideKey() const { return m_hide; }
  // Seconds since the "UpdatePersonalInfo" epoch; the tests give their own clock.
  void setClock(std::function<long long()> clock) { m_clock = std::move(clock); }

 public slots:
  void addSMSWarningAction();
  void addPushWarningAction();
  void hideKeyBoard();
  void buttonPressed();

 protected:
  virtual void showTip(const QString& text, int height);
  virtual void showAlert(const QString& title, const QString& message, const QString& cancel,
                         const QString& other, int tag);
  virtual void askAccountInfo();
  // The conditions are what a save sends: once its outcome is unknown they go, so that a second tap asks
  // for conditions instead of saving the warning twice.
  void clearActionFields() override;

 private:
  void enableSaveButtons(bool on);
  void parserDidEndDocument();
  void handleAdd();
  void takeQuoteHead(CVZStuffBaseStruct* answer);
  WarningConditionCell* cellOfField(VZTextField* field) const;
  void observeKeyboard(bool on);
  void keyboardWillShow(const QVariantMap& info);
  void keyboardWillHide();
  void keyboardDidShow();
  void takeOffKeys();
  void openBinding();

  QPointer<VZTableView> _table;
  QPointer<QLabel> _stockNameLabel;
  QPointer<QLabel> _priceLabel;
  QPointer<QLabel> _raiseLabel;
  QPointer<QLabel> _changeLabel;
  QPointer<VZImageView> _price_bg;
  QPointer<VZImageView> _tip_bg;
  QPointer<VZButton> _smsWarningBtn;
  QPointer<VZButton> _pushWarningBtn;
  QPointer<VZButton> m_point;
  QPointer<VZButton> m_hide;
  QPointer<VZTextField> _activeField;
  QString _stockCode;
  QString _stockName;
  QString _curCodeRequest;
  int _isSMSOn = 0;
  int _isPushOn = 0;
  bool _illegal = false;
  QHash<QString, QPair<int, QString>> _cellStateDic;
  // The rows whose typed value was refused for its bounds.
  QSet<int> _illegalRows;
  QList<QStringList> _strArray;
  WarningRecordParser m_parser;
  VZObservations m_keyboard{this};
  std::function<long long()> m_clock;
};
