// The multi-bank money forms between a bound bank and the fund account: bank to securities (DYHBankToSec,
// with the bank balance query) and securities to bank (DYHSecToBank, with the transferable amount shown)
// are configurations of the transfer form's multi-bank family. The trading server's control answers list
// the banks (the chosen row in the list's type's low byte) and hide, bank by bank, the slots it does not
// need (bit 27); the form shows the rest in groups, each group ending in its button, and types on the
// multi-bank number pad. A transfer is confirmed in two steps through the page's DYHTradeConfirm; every
// text is sent as the customer typed it, CR LF lines, without the device line.
#pragma once

#include <QPointer>
#include <QString>
#include <QVector>

#include <optional>

#include "trade/bank/dyh_comp_view.h"
#include "trade/bank/dyh_single_picker.h"
#include "trade/bank/dyh_trade_confirm.h"
#include "trade/bank/dyh_transfer_keys.h"
#include "trade/transfer_form/transfer_form.h"

class CVZStuffCtrlStruct;

// The transferable amount's field, which refuses editing.
inline constexpr const char* kDYHNeedAmount = "请输入转账金额";
inline constexpr const char* kDYHNeedPassword = "请输入密码";
inline constexpr const char* kDYHBalanceAsked = "查银行余额已受理,请稍等...";
inline constexpr const char* kDYHBalanceHeader = "查询银行资金:";
inline constexpr const char* kDYHTextCell = "DYHBankSecText";

class DYHTransferForm : public TransferForm,
                        public DYHPickerEnsureOwner,
                        public DYHPickerPairOwner,
                        public DYHPickerRequestOwner {
  Q_OBJECT

 public:
  ~DYHTransferForm() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int getReqColumn() const { return 1; }

  // Actions.
  void transForm() override;
  void reSearch() override;
  void closeKeyboard();
  void btnKeyBoardClick();
  void didSumbitOk(int requestId, int reqctrl) override;
  void setPickerSelected(const QString& text) override { TransferForm::setPickerSelected(text); }
  void setPickerSelected(const QString&, const QString&) override {}
  void pickerEnsureBtnSelected(const QString& text) override;
  void pickerRequest(bool wait) override;

  // State.
  void clearData();
  void removeAllContent();
  // Shown slots of the group (-1: of all groups), headings included.
  int shownCount(int group = -1) const;
  // The row-th shown row of the group's section; -1 beyond them.
  int slotOfRow(int group, int row) const;
  // The server's text of the last answer that carried one (the balance, the transferable amount).
  const std::optional<QString>& shownText() const { return m_shown; }
  void setSwitch(bool on) { _isHavekeTransmoney = on ? 1 : 0; }
  bool switchOn() const { return _isHavekeTransmoney != 0; }
  // The section header of a group: its heading slot's text.
  QString groupHeader(int group) const;

  // Table.
  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  QString titleForHeaderInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  VZTableViewCell* tableCellInRow(VZTableView* table, int slot);

  // Fields.
  bool textFieldShouldBeginEditing(VZTextField* field) override;
  void textFieldDidBeginEditing(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;
  bool textFieldShouldReturn(VZTextField* field) override;

  DYHSinglePicker* picker() const { return _picker; }
  DYHTradeConfirm* tradeConfirm() const { return qobject_cast<DYHTradeConfirm*>(_tradeConfirm.data()); }
  DYHTransferKeys* keys() const { return m_keys; }
  VZTextField* fieldOf(int slot) const { return m_fields.value(slot); }

  static bool checkFormat(const QString& text) { return VZDYHCheckFormat(text); }

 protected:
  DYHTransferForm(TransferFormConfig config, QWidget* parent);
  DYHTransferForm(TransferFormConfig config, VZNibDecoding decoding, QWidget* parent);
  // A transfer whose outcome is unknown: its fields emptied as after its confirm.
  void clearActionFields() override { clearData(); }

 private:
  enum class Walk { Ignored, Done, Bad };
  int groupCount() const;
  bool walkControls(CVZStuffCtrlStruct* ctrl);
  Walk applyControl(int id, unsigned long type, const QString* text);
  // While the switch is off, the slots behind it stay hidden.
  void hideSwitchedSlots();
  bool valueMissing(int slot) const;
  void sendPairs(int requestId, int reqCtrl, TransferGroup group);
  VZTableViewCell* titleCell(VZTableView* table);
  int slotOfField(VZTextField* field) const;

  QVector<QPointer<VZTextField>> m_fields;
  std::optional<QString> m_shown;
  int _isHavekeTransmoney = 0;
  QPointer<DYHSinglePicker> _picker;
  DYHTransferKeys* m_keys = nullptr;
};

// Bank to securities: the transfer and the bank balance query.
class DYHBankToSec : public DYHTransferForm {
  Q_OBJECT

 public:
  explicit DYHBankToSec(QWidget* parent = nullptr);
  DYHBankToSec(VZNibDecoding decoding, QWidget* parent);
  static TransferFormConfig configuration();
};

// Securities to bank: the transfer, with the transferable amount behind its switch.
class DYHSecToBank : public DYHTransferForm {
  Q_OBJECT

 public:
  explicit DYHSecToBank(QWidget* parent = nullptr);
  DYHSecToBank(VZNibDecoding decoding, QWidget* parent);
  static TransferFormConfig configuration();
};
