// FundOrderForm: the base of the fund order forms (subscription, purchase and redemption of open-end funds,
// the money-fund and listed-fund forms). A member is a table: its request and confirm ids, its outlets,
// the controls that fill its labels, its titles, tips and button. The base does the rest once: the lookup
// at the sixth character of the code, the control answer into the labels, the charge-type picker, the
// amount check, the submit, the two-phase confirm (the server's text in the confirm alert, "确定" sends
// the bare confirm id), the server's question (its first button sends the confirm id as a changed
// value), the text answers, the hide-keyboard and point keys. Forms that differ more (redemption,
// conversion, dividend) override the steps they change.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "comm/request_text.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "platform/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "trade/kit/trade_picker.h"
#include "trade/kit/trade_server_confirm.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/comp_view.h"

class CVZStuffCtrlStruct;
class CVZStuffTextStruct;
class VZSoftKeyboardView;

// A fund code's lookup as a changed value: instance and request ids, the code's control, the code.
VZRequestText VZFundLookupRequest(int instanceId, int requestId, int codeCtrl, const QString& code);
// The same lookup without the reqtype line (the money-fund and listed-fund forms, the dividend setting).
VZRequestText VZFundCodeRequest(int instanceId, int requestId, int codeCtrl, const QString& code);
// A form's initial request (instance and request ids) and its lookup (as above).
using FundOpeningRequest = VZRequestText (*)(int instanceId, int requestId);
using FundLookupRequest = VZRequestText (*)(int instanceId, int requestId, int codeCtrl, const QString& code);
inline constexpr int kFundCodeChars = 6;
inline constexpr int kFundAmountChars = 12;
inline constexpr int kFundChargeRows = 4;
inline constexpr const char* kFundPublicCode = "KFSJJ_FUNDCODE";
inline constexpr const char* kFundCellId = "KTableCell_KFSJJ";
inline constexpr const char* kFundNoFundText = "请选择基金";

// A control of the answer and the label that shows it (the outlet's name in the nib).
struct FundLabelCtrl {
  int ctrlId;
  const char* outlet;
};

// What a member of the family is.
struct FundFormMember {
  const char* className;
  // Initial request, lookup and submit; the confirm and the question's answer.
  int requestId;
  int confirmId;
  // The fund list page "查询" opens; 0: no right item.
  int listPageId;
  const char* submitTitle;
  const char* confirmTitle;
  // The tip of a refused amount.
  const char* amountTip;
  // Outlets: the code field (null: the form has none), the amount field.
  const char* codeOutlet;
  const char* amountOutlet;
  // The control the amount goes out as (the fund amount, or the buy or sell amount on the money-fund and
  // listed forms).
  int amountCtrl;
  const char* submitNormal;
  const char* submitPressed;
  QRectF submitFrame;
  std::vector<FundLabelCtrl> labels;
  // The charge-type choices' control, 0 for none.
  int choicesCtrl;
  // The initial request (null: none) and the code's lookup.
  FundOpeningRequest initialRequest;
  FundLookupRequest lookupRequest;
  // The submit's reqctrl line between "id=" and "ctrlcount=" (0: none), and whether a CR LF ends its
  // last pair.
  int submitReqCtrl;
  bool submitEndsLine;
  // The answers' question controls put a question to the customer.
  bool asksQuestions;
  // The confirm turns the page's wait indicator on instead of closing the dialogs.
  bool confirmWaits;
  // The instance id is unregistered as the page goes.
  bool unregistersOnLeave;
  // The lookup's and the submit's own request ids (0: requestId) and the control the code goes out as.
  int lookupId = 0;
  int submitId = 0;
  int codeCtrl = kTradeCtrlFundCode;
};

// The purchase and subscription members.
extern const FundFormMember kFundPurchaseMember;
extern const FundFormMember kFundSubscriptionMember;

// The submit: "[id]", "id=", the reqctrl line (0: none), "ctrlcount=N" and the numbered pairs, the last
// line left open unless endsLine; refused when a value holds CR or LF (it would add a line of its own).
VZRequestText VZFundSubmitRequest(int instanceId, int requestId, int reqctrl,
                                  const std::vector<std::pair<int, QString>>& pairs, bool endsLine);
// Every character is a digit or a point (the empty text passes; a null one does not).
bool VZFundAmountFormat(const QString& amount);
// The fund forms' picker rows: each name trimmed behind fifteen blanks, ended by LF.
QString VZFundNamePickerText(const QStringList& names);

class FundOrderForm : public CompView,
                      public IVZNibAwaking,
                      public IVZTextFieldDelegate,
                      public IVZTableViewDataSource,
                      public IVZTableViewDelegate,
                      public TradePickerOwner,
                      public VZAlertViewDelegate {
  Q_OBJECT

 public:
  FundOrderForm(const FundFormMember& member, QWidget* parent);
  FundOrderForm(const FundFormMember& member, VZNibDecoding decoding, QWidget* parent);
  ~FundOrderForm() override;

  const FundFormMember& member() const { return m_member; }

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void actionOutcomeUnknown() override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  virtual void requestDataWithCode(const QString& code);
  // 0 for a null answer, else 1.
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);
  // The confirm (the bare id) and the question's answer (the changed-value reqtype); reqctrl is not sent.
  void didSumbitOk(int id, int reqctrl);
  void didSumbitConfirm(int id, int reqctrl);
  bool checkProductCodeValid(const QString& code);
  bool checkBuyAmountValid(const QString& amount);
  virtual void clearData();
  virtual void clearState();
  void reloadTable();
  // Loads the charge types (the first four lines) and selects the first.
  void setPickData(const QString& choices);

  virtual void onClickSubmit();
  void onClickGoBack();
  void onClickSearchFund();
  void onClickHideKeyboard();
  void btnPointKeyBoardClick();
  virtual void fundCodeTextFiledValueChanged(QObject* sender);

  // Table.
  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  // Text fields.
  void textFieldDidBeginEditing(VZTextField* field) override;
  void textFieldDidEndEditing(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;
  // Alerts and picker.
  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;
  void willPresentAlertView(VZAlertView* alertView) override;
  void setPickerSelected(const QString& text, ChoicePicker* picker) override;
  void keyboardWillShow();

  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);
  // A tap on the form outside its fields ends the edit: the pad goes and gives its room back.
  void mouseReleaseEvent(QMouseEvent* event) override;

  // Outlets and views (tests and the pages read them).
  VZTextField* codeField() const { return m_codeField; }
  VZTextField* amountField() const { return m_amountField; }
  VZTableView* tableView() const { return _tableView; }
  QLabel* label(int ctrlId) const;
  VZButton* submitButton() const { return _submitBtn; }
  VZButton* hideKeyboardButton() const { return _btnHideKeyBoard; }
  VZButton* pointKeyButton() const { return _btnPointKeyBorad; }
  VZBarButtonItem* backItem() const { return _pNaviBackBtn; }
  VZBarButtonItem* rightItem() const { return _pNaviRightBtn; }
  ChoicePicker* picker() const { return _picker; }
  int pickerSelectedIndex() const { return _pickerSelectedIndex; }
  bool yesno() const { return _yesno; }
  VZAlertView* questionAlert() const { return _confUA; }
  VZAlertView* confirmAlert() const { return _confirmUA; }
  // The confirm alert's message for the server's text (the trading kit's): each piece between blanks and
  // line ends on a line of its own behind eight blanks.
  static QString confirmMessage(const QString& text);

 protected:
  // A submit or confirm whose outcome is unknown: the amount goes; the fund stays and is looked up again,
  // so its 可用 and holding are the broker's. A form whose choices are what it sends empties those.
  void clearActionFields() override;
  // The submit's pairs after the checks; none stops the submit (the tip shown).
  virtual std::optional<std::vector<std::pair<int, QString>>> submitPairs();
  // A control of the answer with its trimmed, non-empty text; true when the member took it.
  virtual bool takeControl(int ctrlId, const QString& text);
  // Before the walk of a control answer: the labels empty.
  virtual void clearBeforeControls() { clearData(); }
  // After the walk of a control answer.
  virtual void controlsTaken();
  // The first section's rows and the cells the member draws itself (null: the base's).
  virtual int inputRows() const { return 2; }
  virtual VZTableViewCell* memberCell(VZTableView* table, const VZIndexPath& indexPath);
  virtual void memberRowSelected(const VZIndexPath& indexPath);
  // The fields the point key serves: the amount or shares, which may have decimals.
  virtual bool pointKeyFor(VZTextField* field) const;
  // 3004 and 3006 (accepted): true empties the form before the page asks again.
  virtual bool clearsOnAccept() const { return true; }
  // Text rows of the member's own (after the base's).
  virtual void addTextRows(std::vector<TradeTextRow>& rows);
  // A server text: the confirm alert (id 3016) with the member's title, its "确定" sending the confirm id.
  virtual void showConfirm(CVZStuffTextStruct& text);
  virtual TradeConfirmSplit confirmSplit() const { return TradeConfirmSplit::Blanks; }
  // Sends at once; wait: the page's spinner first.
  void sendText(const VZRequestText& text, bool wait);
  void showTip(const char* text);
  void showQuestion(const QString& text);
  virtual void endEditing();
  TradeTextEffects& effects() { return *m_effects; }
  VZTableViewCell* reusedCell(VZTableView* table, const char* identifier);
  void setTitleFromConfig();
  QString takeTrimmed(const QString& text) const { return text.trimmed(); }

  QPointer<VZTableView> _tableView;
  QPointer<ChoicePicker> _picker;
  int _pickerSelectedIndex = 0;
  bool _yesno = false;
  QString _retMsg;

 private:
  void buildViews();
  void buildButtons();
  void fillFromControls(CVZStuffCtrlStruct& ctrl);
  void observeKeyboard(bool on);
  void takeKeysBack();
  // While the pad shows, the form moves up so that the field being edited (and the submit button, when
  // both fit between the bars and the pad) stays above the pad and its hide key; it goes back with the
  // end of the edit.
  void giveRoomForKeyboard(const VZSoftKeyboardView& keyboard);
  void takeRoomBack();

  const FundFormMember& m_member;
  QPointer<VZTextField> m_codeField, m_amountField;
  std::vector<std::pair<int, QPointer<QLabel>>> m_labels;
  QPointer<VZButton> _submitBtn, _btnHideKeyBoard, _btnPointKeyBorad;
  QPointer<VZBarButtonItem> _pNaviBackBtn, _pNaviRightBtn;
  QPointer<VZAlertView> _confUA, _confirmUA;
  QPointer<VZTextField> m_editing;
  // Points the form moved up for the pad, from its place then.
  int m_nRoom = 0;
  QPoint m_placeBeforeKeyboard;
  std::shared_ptr<TradeTextEffects> m_effects;
  std::unique_ptr<TradeTextHandler> m_texts;
  // The keyboard while a field is being edited.
  VZObservations m_keyboardNotice{this};
};

// The two order members: a code, an amount, the charge types and the server's questions.
class FundPurchase : public FundOrderForm {
  Q_OBJECT
 public:
  explicit FundPurchase(QWidget* parent = nullptr);
  FundPurchase(VZNibDecoding decoding, QWidget* parent);
};

class FundSubscription : public FundOrderForm {
  Q_OBJECT
 public:
  explicit FundSubscription(QWidget* parent = nullptr);
  FundSubscription(VZNibDecoding decoding, QWidget* parent);
};
