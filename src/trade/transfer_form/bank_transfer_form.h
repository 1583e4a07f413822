// The single-bank transfer forms: bank to securities (BankToSec, page 2621) and securities to bank
// (SecToBank, page 2624), configurations of the transfer form. The trading server's control answer says
// which rows the chosen bank needs and lists the banks; the customer types passwords and the amount on
// the app's keyboard, for which the table makes room, the server answers the submit with a confirmation
// text shown in the page's TradeConfirm panel, and OK books it. A value never typed goes as an empty line.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>

#include "trade/transfer_form/transfer_form.h"

class CVZStuffCtrlStruct;
class CVZStuffTextStruct;
class VZButton;

inline constexpr double kBankKeyboardSeconds = 0.25;
inline constexpr const char* kBankBadInputTitle = "提示";
inline constexpr const char* kBankBadInput = "您输入数据格式错误，请重新输入.";
inline constexpr const char* kBankOk = "确定";

class BankTransferForm : public TransferForm {
  Q_OBJECT

 public:
  ~BankTransferForm() override;

  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;

  // Actions.
  void transForm() override;
  void reSearch() override;
  void didSumbitOk(int requestId, int reqctrl) override;

  // State.
  void cleanData();
  void removeAllContent();
  int rows() const;
  // Shown kinds among the group (buttons and shown amounts left out when sending).
  int groupRows(TransferGroup group) const;
  // The kind of the row-th shown row of the kinds' section, -1 beyond them.
  int kindOfRow(int row) const;

  // Table.
  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  VZTableViewCell* createCellWithFind(VZTableView* table, int row);
  VZTableViewCell* tableCellInRow(VZTableView* table, int kind);

  // Fields.
  bool textFieldShouldBeginEditing(VZTextField* field) override;
  void textFieldDidBeginEditing(VZTextField* field) override;
  bool textFieldShouldEndEditing(VZTextField* field) override;
  void textFieldDidEndEditing(VZTextField* field) override;
  bool textFieldShouldReturn(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;
  bool keyboardShown() const { return _keyboardShown; }

  // For tests and the nib.
  SinglePicker* picker() const { return _picker; }
  TradeConfirm* tradeConfirm() const { return _tradeConfirm; }
  void setTradeConfirm(TradeConfirm* panel) { _tradeConfirm = panel; }
  // Where the text rows' effects go (tests); null puts back the facades.
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

 protected:
  BankTransferForm(TransferFormConfig config, QWidget* parent);
  BankTransferForm(TransferFormConfig config, VZNibDecoding decoding, QWidget* parent);

 protected:
  // The credit account's forms reuse the rows, cells, picker and keyboard and write their own texts.
  virtual void makeTextHandler(std::shared_ptr<TradeTextEffects> effects);
  bool applyControls(CVZStuffCtrlStruct* ctrl);
  void showConfirm(CVZStuffTextStruct& text) override;
  // Sends the request of the group's shown values after the bank; false when a value was refused.
  bool sendPairs(int reqCtrl, TransferGroup group, bool blankAsUnset);
  void badInput();
  // A transfer whose outcome is unknown: its rows emptied as after its confirm.
  void clearActionFields() override;
  void resizeTable(int by);
  void endKeyboard(VZTextField* field);

  SinglePicker* _picker = nullptr;
  QPointer<VZTextField> textFied;
  bool _keyboardShown = false;
  bool _tableShort = false;
  bool isResetFrame = false;
};

// Bank to securities: transfer and the bank balance query.
class BankToSec : public BankTransferForm {
  Q_OBJECT

 public:
  explicit BankToSec(QWidget* parent = nullptr);
  BankToSec(VZNibDecoding decoding, QWidget* parent);
  static TransferFormConfig configuration();
};

// Securities to bank: transfer within the amount the server says may go.
class SecToBank : public BankTransferForm {
  Q_OBJECT

 public:
  explicit SecToBank(QWidget* parent = nullptr);
  SecToBank(VZNibDecoding decoding, QWidget* parent);
  static TransferFormConfig configuration();
};
