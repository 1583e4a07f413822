// WtLoginGj: the trading login page's component (page 2602). The customer picks the branch and the account
// type from the server's lists (1818, and 1803 when the branch column turns), types the account and the
// passwords the broker asks for and logs in with the page's login block; an accepted login opens the
// trading home. It keeps account numbers per branch and account type when asked (two plists beside the
// document folder, never a password), prepares the in-memory re-login record, re-logs in once when shown
// while that record is valid, and makes sure the app user has a mobile number on record first (the
// binding with the authentication host, request 2016 on page 1002).
#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QVariantMap>

#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/table_view.h"
#include "trade/kit/login_form_widgets.h"
#include "trade/kit/trade_picker.h"
#include "ui/custom_picker_view.h"

class QLabel;
class VZScrollView;
class checkBox;
class CVZStuffCtrlStruct;

// The form gives the keyboard this much of its height while a field is edited.
inline constexpr double kWtKeyboardShrink = 200;
// A 568-point screen gives the table this much more height than the nib.
inline constexpr double kWtTallScreenExtra = 88;
inline constexpr const char* kWtAccountFile = "wtAccountInfo.plist";
inline constexpr const char* kWtBranchTypeFile = "wtYybZJInfo.plist";

// Tags of the input rows: what each routes to.
enum WtCellTag { kTagAccount = 10, kTagTradePwd = 11, kTagTxPwd = 12, kTagDynPwd = 13, kTagSmsCode = 14 };

// How one input row looks (the form's row table by mode).
struct WtInputRow {
  QString captionKey;
  int tag = 0;
  double fieldWidth = 189;
  bool secure = false;
  QString placeholder;
  bool modeButton = false;
};

class WtLoginGj : public CompView,
                  public IVZNibAwaking,
                  public IVZTableViewDataSource,
                  public IVZTableViewDelegate,
                  public TradePickerOwner,
                  public TradeLoginFormOwner,
                  public VZAlertViewDelegate,
                  public IVZPickerViewDataSource,
                  public IVZPickerViewDelegate,
                  public CustomPickerViewDelegate {
  Q_OBJECT

 public:
  explicit WtLoginGj(QWidget* parent = nullptr);
  WtLoginGj(VZNibDecoding decoding, QWidget* parent);
  ~WtLoginGj() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  // The lock information (20307) of the last account tried; its lock state opens the lock service.
  void requestKillInfo();
  // A login block's refusal came: the lock state of the account tried follows at once.
  void loginRefused();

  // The form.
  int sectionOneRowCount() const;
  WtInputRow inputRow(int row) const;
  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  // The views laid over the rows follow them exactly (a scroll moves plain widgets by whole points).
  void scrollViewDidScroll(VZScrollView* scroll) override;
  // Without the keyboard the form rests at its top: a drag that ended elsewhere springs back.
  void scrollViewDidEndDragging(VZScrollView* scroll, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(VZScrollView* scroll) override;

  // Branch and account type.
  void selectSalesDepartment();
  void setPickerSelected(const QString& text) override;
  using TradePickerOwner::setPickerSelected;

  // TradeLoginFormOwner.
  QString getMobiNum() const override;
  bool hasMobileOnRecord() const override;
  void setTextField(VZTextField* field) override { _TextField = field; }
  void submitWtLogin() override;
  void setCellContent(const QString& text, int cellTag) override;
  void scrollTable(int cellTag, VZTextField* field, bool isEnd) override;
  void didSumbitBind() override;
  void didCancelBind() override {}
  // The form shrinks for the keyboard while a field is edited and grows back after.
  void textFieldDidBeginEditing(VZTextField* field) override;
  void textFieldDidEndEditing(VZTextField* field) override;
  bool isKeyBoardShown() const { return _isKeyBoardShown; }

  void didpressLock();
  void didpressDXBtn();
  void didpressDynBtn();
  void didpressAuthBtn();
  void checkBoxClick();
  void pressConfig(int tag);
  void pressWtSetting();
  void clearData();
  void clearPWD();

  // The mobile-number binding: the account query, or the alert that the message went out already.
  void startBinding();
  void setMobiNum(const QString& number);
  void setSendingMsg() { _isSendingMsg = !_isSendingMsg; }
  bool CheckMobileNumber(const QString& text);
  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;
  // The authentication host's XML reply (element starts only).
  void parseHostReply(const QString& xml);

  // The mode picker.
  int numberOfComponentsInPickerView(VZPickerView* picker) override;
  int numberOfRowsInComponent(VZPickerView* picker, int component) override;
  QString titleForRow(VZPickerView* picker, int row, int component) override;
  void pickDone(VZPickerView* picker) override;
  void pickCancel(VZPickerView* picker) override;

  // For tests and the answer catcher.
  VZTableView* groupedTable() const { return _groupedTable; }
  // The nib's outlet, for a form built in code.
  void setGroupedTable(VZTableView* table) { _groupedTable = table; }
  SinglePicker* picker() const { return _picker; }
  VZBarButtonItem* wtSetting() const { return _wtSetting; }
  QTextEdit* textTipView() const { return _textTipView; }
  void setTextTipView(QTextEdit* view) { _textTipView = view; }
  checkBox* passCheckBox() const { return _passCheckBox; }
  UIAlertViewPlus* bindMobile() const { return _bindMobile; }
  const QString& account() const { return _account; }
  const QString& tradePwd() const { return _tradePwd; }
  const QString& yybInfo() const { return _yybInfo; }
  const QString& zjType() const { return _zjType; }
  int creditFlag() const { return _nXyyyb; }
  int modeType() const { return _modeType; }
  int authType() const { return _authType; }
  void setModeType(int mode) { _modeType = mode; }
  void setAuthType(int type) { _authType = type; }
  bool isSendingMsg() const { return _isSendingMsg; }
  const QVariantMap& savedAccounts() const { return _yybAcountDic; }
  const QVariantMap& savedTypes() const { return _yybZJDic; }
  // A text answer for this page, after the shared handling (the catcher's too).
  void takeText(int textId, const QString& text);

 private:
  void build();
  void readSwitches();
  void takeControls(CVZStuffCtrlStruct* ctrl);
  void sendLoginKind(int kind);
  bool checkAccountAndPassword();
  bool valuesAreAscii(const QStringList& values);
  void sendBinding(bool again);
  void loadSaved();
  void writeSaved() const;
  void placeButtons();
  void stretchForTallScreen();
  VZScrollView* keyboardScrollView() const;
  void resizeForKeyboard(double by);
  // The form scrolls as far as its rows and tip reach; while the keyboard is up, to its empty rows too.
  void fitContent();
  void reloadForm();
  void alert(const QString& title, const QString& message);
  QString field(int tag) const;
  QString branchRow() const;
  QString typeRow() const;

  QPointer<VZTableView> _groupedTable;
  QPointer<QLabel> _label;
  QPointer<VZBarButtonItem> _wtSetting;
  QPointer<QTextEdit> _textTipView;
  SinglePicker* _picker = nullptr;
  UIAlertViewPlus* _bindMobile = nullptr;
  checkBox* _passCheckBox = nullptr;
  QLabel* _passCaption = nullptr;
  VZButton* _btnLock = nullptr;
  VZButton* _btnDX = nullptr;
  QLabel* _labelPrompt = nullptr;
  QPointer<VZTextField> _TextField;
  QPointer<CompView> _catcher;

  QStringList _yybStr;
  QString _yybInfo, _zjType;
  // The branch and account-type row shown when the page came again: the page data's answer keeps them.
  QString _keptBranch;
  int _keptType = -1;
  QString _account, _tradePwd, _txPwd, _dynPwd, _dxPwd;
  // What was typed when the page opened 券商设置 above itself: the form shows it again when the user comes
  // back, where any other appearance empties the passwords. Wiped once the page goes after that return.
  enum class TypedKept { None, Away, Back };
  TypedKept _typedKept = TypedKept::None;
  QString _keptAccount, _keptTradePwd, _keptTxPwd;
  void keepTyped();
  void restoreTyped();
  void dropTyped();
  QVariantMap _yybAcountDic, _yybZJDic;
  QString _mobiNumStr;
  bool _isSecond = false;
  bool _isSendingMsg = false;
  bool _bDynPwd = false, _bTXPWD = false, _bPrompt = false, _bDynMode = false, _bPWDType = false;
  int _modeType = 0;
  int _authType = 0;
  int _nXyyyb = -1;
  bool _isKeyBoardShown = false;
  // The tip's top in the form, as the nib placed it.
  double _tipTop = -1;
  bool _built = false;
};

// The plists' folder: the platform's documents folder (above the document folder).
QString VZWtSavedFile(const char* name);
// The default-account rule of the login page's default-account control: the line after the first line break
// when the text holds one after its first character, else the first line; blanks trimmed; "null" gives none.
QString VZWtDefaultAccount(const QString& text);
// An 11-character account of digits starting with 1.
bool VZIsMobileNumber(const QString& text);

void VZRegisterTradeSessionNibClasses();
