// The multi-bank money forms between a bound bank and the fund account: bank to securities (DYHBankToSec,
// with the bank balance query) and securities to bank (DYHSecToBank, with the transferable amount shown)
// are one form configured by a table of row slots. The trading server's control answers list the banks
// (36714, the chosen row in the type's low byte) and hide, bank by bank, the slots it does not need (bit
// 27); the form shows the rest in groups, each group ending in its button. A transfer is confirmed in two
// steps through the page's DYHTradeConfirm; every text is sent as the customer typed it, CR LF lines,
// without the device line.
#pragma once

#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

#include "comm/control_types.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "trade/bank/dyh_comp_view.h"
#include "trade/bank/dyh_single_picker.h"
#include "trade/bank/dyh_trade_confirm.h"
#include "trade/bank/dyh_transfer_keys.h"
#include "trade/kit/bank_cells.h"
#include "trade/kit/trade_text_handler.h"

class CVZStuffCtrlStruct;
class CVZStuffTextStruct;
class VZButton;

inline constexpr int kDYHCtrlBankList = 36714;
inline constexpr int kDYHCtrlBankRow = 36717;
inline constexpr const char* kDYHNeedAmount = "请输入转账金额";
inline constexpr const char* kDYHNeedPassword = "请输入密码";
inline constexpr const char* kDYHBalanceAsked = "查银行余额已受理,请稍等...";
inline constexpr const char* kDYHBalanceHeader = "查询银行资金:";
inline constexpr const char* kDYHTextCell = "DYHBankSecText";

// How a slot shows.
enum class DYHSlotEntry {
  Secure,    // a password field
  Plain,     // the amount field
  ReadOnly,  // a field that shows the server's text and refuses editing
  Heading,   // no row: the server's text heads its group
};

// Which of the server's texts a slot's control carries.
enum class DYHShownRule {
  None,
  // After a first line feed that stands after the first character, then up to the next; "null" is none.
  Balance,
  // After the first line feed wherever it stands, then up to the next.
  AfterFirstLine,
};

struct DYHSlot {
  const char* caption;
  int tag;
  DYHSlotEntry entry;
  // The control whose type hides the slot, and the classes (top four bits >> 28) it may come as.
  int hideCtrl;
  unsigned classes;
  // The control the typed value goes under (0: never sent).
  int sendCtrl;
  // 0: the transfer group, 1: the balance query group.
  int group;
  DYHKeyRole role;
  int cellType;
  DYHShownRule shown = DYHShownRule::None;
  // The field's tag when it differs from the cell's.
  int fieldTag = 0;
  // The control hides the slot only while the form's switch for it is on.
  bool hideNeedsSwitch = false;
};

struct DYHFormConfig {
  std::vector<DYHSlot> slotTable;
  int startId = 0;
  int changeId = 0;
  int transferId = 0;
  // 0: the page has no balance query.
  int queryId = 0;
  int queryReqCtrl = 0;
  // Any class: its text, trimmed, is the balance.
  int trimmedBalanceCtrl = 0;
  std::vector<int> confirmTextIds;
  const char* buttonReuseId = kCellBtcButton;
  // A value made of the one character U+0000 counts as not typed.
  bool nulIsEmpty = false;
  // Leaving the page also shows every slot again and drops the server's text.
  bool resetOnLeave = false;
  // After a good answer the picker reloads before the table.
  bool pickerFirst = false;
};

class DYHTransferForm : public DYHCompViewEx,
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
  ~DYHTransferForm() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return 0; }
  int getReqColumn() const { return 1; }

  // Actions.
  void transForm();
  void reSearch();
  void closeKeyboard();
  void btnKeyBoardClick();
  void didSumbitOk(int requestId, int reqctrl) override;
  void didSumbitCancel() override;
  void setCellContent(const QString& text, int cellTag) override;
  void setPickerSelected(const QString& text) override;
  void setPickerSelected(const QString&, const QString&) override {}
  void pickerEnsureBtnSelected(const QString& text) override;
  void pickerRequest(bool wait) override;
  using TradePickerOwner::setPickerSelected;

  // State.
  void clearData();
  void removeAllContent();
  void reloadData();
  bool isShown(int slot) const { return m_flags.value(slot); }
  // Shown slots of the group (-1: of all groups), headings included.
  int shownCount(int group = -1) const;
  // The row-th shown row of the group's section; -1 beyond them.
  int slotOfRow(int group, int row) const;
  const std::optional<QString>& value(int slot) const { return m_values[size_t(slot)]; }
  // The server's text of the last answer that carried one (the balance, the transferable amount).
  const std::optional<QString>& shownText() const { return m_shown; }
  const QString& bankTitle() const { return _bankTitle; }
  const DYHFormConfig& config() const { return m_config; }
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

  VZTableView* table() const;
  DYHSinglePicker* picker() const { return _picker; }
  DYHTradeConfirm* tradeConfirm() const { return _tradeConfirm; }
  DYHTransferKeys* keys() const { return m_keys; }
  VZTextField* fieldOf(int slot) const { return m_fields.value(slot); }

  static bool checkFormat(const QString& text) { return VZDYHCheckFormat(text); }

 protected:
  DYHTransferForm(DYHFormConfig config, QWidget* parent);
  DYHTransferForm(DYHFormConfig config, VZNibDecoding decoding, QWidget* parent);

 private:
  enum class Walk { Ignored, Done, Bad };
  void setUp();
  int slotOfTag(int tag) const;
  int groupCount() const;
  bool walkControls(CVZStuffCtrlStruct* ctrl);
  Walk applyControl(int id, unsigned long type, const QString* text);
  void hideSlot(int slot);
  void resetSlots();
  void showConfirm(CVZStuffTextStruct& text);
  void closeConfirm();
  bool valueMissing(int slot) const;
  void sendPairs(int requestId, int reqCtrl, int group);
  void sendText(const QString& text, bool wait);
  VZTableViewCell* buttonCell(VZTableView* table, int group);
  VZTableViewCell* titleCell(VZTableView* table);
  int slotOfField(VZTextField* field) const;

  DYHFormConfig m_config;
  QVector<bool> m_flags;
  std::vector<std::optional<QString>> m_values;
  QVector<QPointer<VZTextField>> m_fields;
  std::optional<QString> m_shown;
  QString _bankTitle;
  int _isHavekeTransmoney = 0;
  QPointer<DYHSinglePicker> _picker;
  QPointer<DYHTradeConfirm> _tradeConfirm;
  QPointer<VZTableView> _table;
  QPointer<VZTableViewCell> _titleCell;
  QPointer<VZButton> _lookMoneyBtn;
  DYHTransferKeys* m_keys = nullptr;
  std::unique_ptr<TradeTextHandler> m_texts;
};

// Bank to securities: the transfer and the bank balance query.
class DYHBankToSec : public DYHTransferForm {
  Q_OBJECT

 public:
  explicit DYHBankToSec(QWidget* parent = nullptr);
  DYHBankToSec(VZNibDecoding decoding, QWidget* parent);
  static DYHFormConfig configuration();
};

// Securities to bank: the transfer, with the transferable amount behind its switch.
class DYHSecToBank : public DYHTransferForm {
  Q_OBJECT

 public:
  explicit DYHSecToBank(QWidget* parent = nullptr);
  DYHSecToBank(VZNibDecoding decoding, QWidget* parent);
  static DYHFormConfig configuration();
};
