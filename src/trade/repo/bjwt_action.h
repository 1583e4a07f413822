// BJWTAction: the quote-repo buy form beside the product list. A six-digit code typed (while armed) or a
// product handed over by the list (requestHQ) is looked up (2001, a value-changed reqtype); the answer's
// controls fill the name, the minimum, the available money and quota and offer the auto-renewal with an end
// date (a year less a day from today, "yyyyMMdd", changeable in the date overlay). 买入 sends the order
// (2001, reqctrl kTradeReqCtrlRefresh: code, amount, renewal flag, end date), the server's text 3048 comes
// back as the "报价委托确认" alert and its 确定 commits (2003). At most one request text waits at a time; the
// opening request (2000) is sent when no other is pending.
#pragma once

#include <QDate>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include "platform/ui/alert_view.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "trade/kit/keyboard_room.h"
#include "trade/kit/trade_business_base.h"
#include "trade/kit/trade_text_handler.h"

class QLabel;
class VZButton;
class CVZStuffCtrlStruct;
class CVZStuffTextStruct;

inline constexpr int kBJWTCodeLength = 6;
inline constexpr int kBJWTEditLimit = 12;
inline constexpr const char* kBJHGTableReload = "BJHG_Table_Reload";
inline constexpr const char* kBJWTConfirmTitle = "报价委托确认";
inline constexpr const char* kBJWTCodeTip = "请输入产品代码";
inline constexpr const char* kBJWTAmountTip = "请输入买入金额";
inline constexpr const char* kBJWTDateFormat = "yyyyMMdd";
inline constexpr const char* kBJWTCellId = "KTableCell_BJWT";

class BJWTAction : public TradeActionBase, public IVZTextFieldDelegate, public IVZTableViewDataSource {
  Q_OBJECT
 public:
  explicit BJWTAction(QWidget* parent = nullptr);
  BJWTAction(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);
  void requestHQ(const QVariant& code) override;
  bool touchesBegan(const QPointF& point) override;

  // The controls of an answer, as far as the shorter of its id and text lists goes.
  void applyControls(CVZStuffCtrlStruct* ctrl);
  void setAutoSettingShow(bool show);
  void clearAll();

 protected:
  // A buy whose outcome is unknown: emptied as after a booked one.
  void clearActionFields() override { clearAll(); }

 public:
  static bool checkProductCodeFormate(const QString& code);
  static bool checkBuyAmountFormate(const QString& amount);
  // As the format checks with the length of a code; a refusal shows its tip.
  bool checkProductCodeValid(const QString& code);
  bool checkBuyAmountValid(const QString& amount);
  // The "报价委托确认" message of a server text: each piece between white space on a line of its own, the
  // empty pieces between two separators too.
  static QString confirmMessage(const QString& text);
  // A year less a day after the date.
  static QDate defaultEndDate(const QDate& today);

  void textFieldDidBeginEditing(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField*, VZTextRange range, const QString&) override;
  // The backdrop table of the nib: two blank rows.
  int numberOfRowsInSection(VZTableView*, int) override { return 2; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath&) override;

  VZTextField* productCodeField() const { return productCodeTF; }
  VZTextField* buyAmountField() const { return buyAmountTF; }
  QLabel* productNameLabel() const { return m_productNameLabel; }
  QLabel* minBuyAmountLabel() const { return m_minBuyAmountLabel; }
  QLabel* availJinELabel() const { return m_availJinELabel; }
  QLabel* availEDuLabel() const { return m_availEDuLabel; }
  VZButton* autoXuYueButton() const { return autoXuYueBtn; }
  VZButton* endTimeButton() const { return endTimeBtn; }
  VZButton* buyButton() const { return buyBtn; }
  QWidget* datePickerView() const { return pickerView; }
  VZDatePicker* datePicker() const { return picker; }
  bool autoRenewalSelected() const { return m_bAutoSelected; }
  bool isArmed() const { return isNeedRequestAfterTextValueChanged; }
  VZAlertView* confirmAlert() const { return m_confirm; }
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

 public slots:
  void onClickBuyBtn();
  void onClickAutoXuYue();
  void onClickEndTimeBtn();
  void onClickSubmit();
  void onClickCancel();
  void textFieldValueChange(VZTextField* sender);

 private:
  void takeOutlets();
  void styleOverlayButtons();
  void sendNow(const std::optional<QString>& text);
  void resignFields();
  void setAutoSelected(bool selected);
  void offerAutoRenewal();
  void hideEndDate();
  void showConfirm(const QString& text);

  QPointer<VZTextField> productCodeTF, buyAmountTF;
  QPointer<QLabel> m_productNameLabel, m_minBuyAmountLabel, m_availJinELabel, m_availEDuLabel;
  QPointer<QLabel> ziDongXuZuoLabel, endTimeLabel;
  QPointer<VZButton> autoXuYueBtn, endTimeBtn, submitBtn, cancelBtn, buyBtn;
  QPointer<QWidget> pickerView;
  QPointer<VZDatePicker> picker;
  QPointer<VZTableView> m_backdrop;
  QPointer<VZAlertView> m_confirm;
  QPointer<TradeKeyboardRoom> m_room;
  std::optional<QString> requestText;
  bool isNeedRequestAfterTextValueChanged = false;
  bool m_bAutoSelected = false;
  std::shared_ptr<TradeTextEffects> m_effects;
  std::unique_ptr<TradeTextHandler> m_texts;
};
