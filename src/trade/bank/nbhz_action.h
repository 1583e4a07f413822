// NBHZAction: the internal fund transfer (资金内部划转), the transfer form's third family, between two fund
// accounts of one currency. The trading server lists the customer's fund accounts (a line per
// account ending in its currency code), the transferable funds of the out account and whether a
// fund password is asked (bit 27 of its flag set: none); the form shows the currency, the out and in accounts
// (rows whose buttons open the page's wheel), the password, the funds and the amount, then "转账". A
// transfer is confirmed in two steps through the page's DYHTradeConfirm ("MutiBankFIT", OK hands 20009).
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"
#include "trade/bank/dyh_comp_view.h"
#include "trade/bank/dyh_single_picker.h"
#include "trade/bank/dyh_trade_confirm.h"
#include "trade/bank/dyh_transfer_keys.h"
#include "trade/kit/keyboard_room.h"
#include "trade/transfer_form/transfer_form.h"

class CVZStuffCtrlStruct;
class CVZStuffTextStruct;
class VZButton;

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

class NBHZAction : public TransferForm,
                   public DYHPickerEnsureOwner,
                   public DYHPickerPairOwner,
                   public DYHPickerRequestOwner {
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

  void clearData();
  void removeAllContent();
  void fillCtrl();
  void changeType(int row);

  // Actions.
  void popPicker(QObject* sender);
  void transForm() override;
  void closeKeyboard();
  void btnKeyBoardClick();

  // The wheel and the panel.
  void pickerEnsureBtnSelected(const QString& text) override;
  void setPickerSelected(const QString& text) override;
  void setPickerSelected(const QString&, const QString&) override {}
  using TradePickerOwner::setPickerSelected;
  void pickerRequest(bool wait) override;
  void didSumbitOk(int requestId, int reqctrl) override;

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
  bool needsPassword() const;
  const QString& funds() const { return _kzzjField; }
  DYHSinglePicker* picker() const { return _picker; }
  DYHTradeConfirm* tradeConfirm() const { return qobject_cast<DYHTradeConfirm*>(_tradeConfirm.data()); }
  static TransferFormConfig configuration();
  DYHTransferKeys* keys() const { return m_keys; }
  VZButton* titleButton() const { return _btnTitle; }
  VZButton* outButton() const { return _btnAccout; }
  VZButton* inButton() const { return _btnAccin; }
  VZTextField* passwordField() const { return _zjmmField; }
  VZTextField* amountField() const { return _zzjeField; }

 protected:
  // A transfer whose outcome is unknown: its password and amount emptied as after its confirm.
  void clearActionFields() override { emptyTyped(); }

 private:
  // The typed password and amount emptied, their values forgotten.
  void emptyTyped();
  // What the form shows chosen: the currency, both sides' entries and indexes.
  struct Choice {
    QString currency, outEntry, inEntry;
    int out = 0, in = 0;
  };
  Choice choice() const;
  void restoreChoice(const Choice& before);
  bool walkControls(CVZStuffCtrlStruct* ctrl);
  void sendChangeLookup(bool wait);
  void setBothAccounts();
  VZTableViewCell* layoutCell(VZTableViewCell* cell);
  VZTableViewCell* fieldCell(VZTableView* table, int row);
  VZButton* buttonOfTag(int tag) const;

  QPointer<DYHSinglePicker> _picker;
  // Held: the table lets go of the cells it no longer shows.
  VZRef<VZTableViewCell> _cellTitle, _cellAccout, _cellAccin;
  QPointer<VZButton> _btnTitle, _btnAccout, _btnAccin;
  QStringList _accAry;
  QStringList _titleAry;
  std::map<int, QString> _curAcc;
  int _indexOut = 0;
  int _indexIn = 0;
  // The answer is the change lookup's: its list leaves the currency and both sides as chosen.
  bool m_bKeepChoice = false;
  QString _kzzjField;
  QPointer<VZTextField> _zjmmField, _zzjeField;
  DYHTransferKeys* m_keys = nullptr;
  QPointer<TradeKeyboardRoom> m_room;
};
