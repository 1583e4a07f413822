// NBHZAction: the internal fund transfer (资金内部划转) between two fund accounts of one currency. The
// trading server lists the customer's fund accounts (36714, a line per account ending in its currency
// code), the transferable funds of the out account (2110) and whether a fund password is asked (36716,
// bit 27 set: none); the form shows the currency, the out and in accounts (rows whose buttons open the
// page's wheel), the password, the funds and the amount, then "转账". A transfer is confirmed in two
// steps through the page's DYHTradeConfirm ("MutiBankFIT", OK hands 20009).
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"
#include "trade/bank/dyh_comp_view.h"
#include "trade/bank/dyh_single_picker.h"
#include "trade/bank/dyh_trade_confirm.h"
#include "trade/bank/dyh_transfer_keys.h"
#include "trade/kit/bank_cells.h"
#include "trade/kit/keyboard_room.h"
#include "trade/kit/trade_text_handler.h"

class CVZStuffCtrlStruct;
class CVZStuffTextStruct;
class VZButton;

inline constexpr int kNBHZLookupId = 20007;
inline constexpr int kNBHZChangeId = 20023;
inline constexpr int kNBHZTransferId = 20008;
inline constexpr int kNBHZTagTitle = 1001;
inline constexpr int kNBHZTagOut = 1002;
inline constexpr int kNBHZTagIn = 1003;
inline constexpr int kNBHZPasswordTag = 1004;
inline constexpr int kNBHZFundsTag = 1005;
inline constexpr int kNBHZAmountTag = 1006;
inline constexpr int kNBHZFundsFieldTag = 1025;
inline constexpr const char* kNBHZSelf = "不允许自身划转";
inline constexpr const char* kNBHZNeedAmount = "请输入划转金额";
inline constexpr const char* kNBHZNeedPassword = "请输入资金密码";

// The currency name of a code: "R" and "0" 人民币, "2" 美元, "1" 港币, anything else empty.
QString VZNBHZCurrencyOfCode(const QString& code);
// The entries of an account list text: each line trimmed, its last character read as the currency code,
// "%@ %@" of the rest and the currency name; blank lines give none.
QStringList VZNBHZEntries(const QString& text);

class NBHZAction : public DYHCompViewEx,
                   public IVZNibAwaking,
                   public IVZTableViewDataSource,
                   public IVZTableViewDelegate,
                   public IVZTextFieldDelegate,
                   public setCellContentDelegate,
                   public TradePickerOwner,
                   public DYHPickerEnsureOwner,
                   public DYHPickerPairOwner,
                   public DYHPickerRequestOwner,
                   public DYHTradeConfirmDelegate {
  Q_OBJECT

 public:
  explicit NBHZAction(QWidget* parent = nullptr);
  NBHZAction(VZNibDecoding decoding, QWidget* parent);
  ~NBHZAction() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  // The account lookup; a fresh lookup asks the password again until the answer says otherwise.
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return 0; }

  void clearData();
  void removeAllContent();
  void reloadData();
  void fillCtrl();
  void changeType(int row);

  // Actions.
  void popPicker(QObject* sender);
  void transForm();
  void closeKeyboard();
  void btnKeyBoardClick();

  // The wheel and the panel.
  void pickerEnsureBtnSelected(const QString& text) override;
  void setPickerSelected(const QString& text) override;
  void setPickerSelected(const QString&, const QString&) override {}
  using TradePickerOwner::setPickerSelected;
  void pickerRequest(bool wait) override;
  void didSumbitOk(int requestId, int reqctrl) override;
  void didSumbitCancel() override;
  void setCellContent(const QString& text, int cellTag) override;

  // Table.
  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  // Fields.
  bool textFieldShouldBeginEditing(VZTextField* field) override;
  void textFieldDidBeginEditing(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;
  bool textFieldShouldReturn(VZTextField* field) override;

  const QStringList& accounts() const { return _accAry; }
  const QStringList& currencies() const { return _titleAry; }
  const std::map<int, QString>& currentAccounts() const { return _curAcc; }
  int indexOut() const { return _indexOut; }
  int indexIn() const { return _indexIn; }
  bool needsPassword() const { return _bNeedZJMM; }
  const QString& funds() const { return _kzzjField; }
  VZTableView* table() const { return _table; }
  DYHSinglePicker* picker() const { return _picker; }
  DYHTradeConfirm* tradeConfirm() const { return _tradeConfirm; }
  DYHTransferKeys* keys() const { return m_keys; }
  VZButton* titleButton() const { return _btnTitle; }
  VZButton* outButton() const { return _btnAccout; }
  VZButton* inButton() const { return _btnAccin; }
  VZTextField* passwordField() const { return _zjmmField; }
  VZTextField* amountField() const { return _zzjeField; }

 private:
  // What the form shows chosen: the currency, both sides' entries and indexes.
  struct Choice {
    QString currency, outEntry, inEntry;
    int out = 0, in = 0;
  };
  Choice choice() const;
  void restoreChoice(const Choice& before);
  void setUp();
  bool walkControls(CVZStuffCtrlStruct* ctrl);
  void sendText(const QString& text, bool wait);
  void sendChangeLookup(bool wait);
  void setBothAccounts();
  void showConfirm(CVZStuffTextStruct& text);
  void closeConfirm();
  VZTableViewCell* layoutCell(VZTableViewCell* cell);
  VZTableViewCell* textCell(VZTableView* table, int row);
  VZTableViewCell* buttonCell(VZTableView* table);
  VZButton* buttonOfTag(int tag) const;

  QPointer<VZTableView> _table;
  QPointer<DYHSinglePicker> _picker;
  QPointer<DYHTradeConfirm> _tradeConfirm;
  // Held: the table lets go of the cells it no longer shows.
  VZRef<VZTableViewCell> _cellTitle, _cellAccout, _cellAccin;
  QPointer<VZButton> _btnTitle, _btnAccout, _btnAccin;
  QStringList _accAry;
  QStringList _titleAry;
  std::map<int, QString> _curAcc;
  int _indexOut = 0;
  int _indexIn = 0;
  bool _bNeedZJMM = true;
  // The answer is the change lookup's: its list leaves the currency and both sides as chosen.
  bool m_bKeepChoice = false;
  QString _kzzjField;
  // What was typed into the password and amount rows, by cell tag.
  std::map<int, QString> m_typed;
  QPointer<VZTextField> _zjmmField, _zzjeField;
  DYHTransferKeys* m_keys = nullptr;
  QPointer<TradeKeyboardRoom> m_room;
  std::unique_ptr<TradeTextHandler> m_texts;
};
