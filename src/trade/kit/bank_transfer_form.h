// The single-bank transfer forms: bank to securities (BankToSec, page 2621) and securities to bank
// (SecToBank, page 2624) are one form configured by a table of row kinds. The trading server's control
// answer says which rows the chosen bank needs (a type with bit 27 hides a row) and lists the banks; the
// customer types passwords and the amount, the server answers the submit with a confirmation text shown
// in the page's TradeConfirm panel, and OK books it. Typed values are kept by row kind: a value never
// typed since the last load is unset (sent as an empty line), one typed and erased is empty.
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
#include "trade/kit/bank_cells.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_picker.h"
#include "trade/kit/trade_text_handler.h"

class CVZStuffCtrlStruct;
class CVZStuffTextStruct;
class VZButton;

// How a row kind takes part.
enum class BankRowEntry {
  Secure,  // a password, typed and sent
  Plain,   // the amount, typed and sent
  Shown,   // the server's amount, shown and never sent
  Button,
};
// Which request a row's value goes with.
enum class BankRowGroup { Transfer, Query };

struct BankRowKind {
  // The caption, or for a button the key of its title in "NormalNames".
  const char* caption;
  int tag;
  BankRowEntry entry;
  int ctrlId;
  BankRowGroup group;
  // The text field's tag when it differs from the cell's.
  int fieldTag = 0;
};

struct BankFormConfig {
  std::vector<BankRowKind> kinds;
  int formRequestId = 0;
  int listCtrlId = 0;
  int transferReqCtrl = 0;
  // 0: the page has no balance query.
  int queryReqCtrl = 0;
  int confirmTextId = 0;
  // The y the edited field's rectangle is moved to before it is scrolled into view.
  double fieldScrollY = 55;
  const char* buttonReuseId = kCellBtcButton;
  // The transfer button stands in a third section of its own.
  bool buttonSection = false;
  // The form is emptied before it is asked for.
  bool emptyBeforeLoad = false;
  // An empty password goes as an empty line, as an unset one does.
  bool blankPasswordAsUnset = false;
  // A shown amount of "null" stays unset.
  bool nullShownIsUnset = false;
  // The submit needs the shown amount not to be empty.
  bool needsShownAmount = false;
  // A text answer also empties the server's shown amount.
  bool cleanEmptiesShown = true;
  // A field of this tag never starts editing (0: none).
  int readOnlyFieldTag = 0;
  // The points the table gives the keyboard while it shows (0: the form makes its room another way).
  int keyboardShrink = 165;
};

inline constexpr double kBankKeyboardSeconds = 0.25;
inline constexpr const char* kBankBadInputTitle = "提示";
inline constexpr const char* kBankBadInput = "您输入数据格式错误，请重新输入.";
inline constexpr const char* kBankOk = "确定";

class BankTransferForm : public CompView,
                         public IVZNibAwaking,
                         public IVZTableViewDataSource,
                         public IVZTableViewDelegate,
                         public IVZTextFieldDelegate,
                         public setCellContentDelegate,
                         public TradePickerOwner,
                         public TradeConfirmDelegate {
  Q_OBJECT

 public:
  ~BankTransferForm() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return 0; }

  // Actions.
  virtual void transForm();
  virtual void reSearch();
  void didSumbitOk(int requestId, int reqctrl) override;
  void didSumbitCancel() override;
  void setCellContent(const QString& text, int cellTag) override;
  void setPickerSelected(const QString& text) override;
  using TradePickerOwner::setPickerSelected;

  // State.
  void cleanData();
  void removeAllContent();
  void reloadData();
  int rows() const;
  // Shown kinds among the group (buttons and shown amounts left out when sending).
  int groupRows(BankRowGroup group) const;
  bool isShown(int kind) const { return m_flags.value(kind); }
  // The value kept for a kind: unset, or the text.
  const std::optional<QString>& value(int kind) const { return m_values[size_t(kind)]; }
  const QString& bankTitle() const { return _bankTitle; }
  const BankFormConfig& config() const { return m_config; }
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
  VZTableView* table() const;
  SinglePicker* picker() const { return _picker; }
  TradeConfirm* tradeConfirm() const { return _tradeConfirm; }
  void setTradeConfirm(TradeConfirm* panel) { _tradeConfirm = panel; }
  // Where the text rows' effects go (tests); null puts back the facades.
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

  // The balance rule: after a first line feed that stands after the first character, then up to the
  // next line feed.
  static QString shownAmount(const QString& text);
  static void initBtnStyle(VZButton* button, const QString& imageNormal, const QString& imagePress);

 protected:
  BankTransferForm(BankFormConfig config, QWidget* parent);
  BankTransferForm(BankFormConfig config, VZNibDecoding decoding, QWidget* parent);

 protected:
  // The credit account's forms reuse the rows, cells, picker and keyboard and write their own texts.
  virtual void makeTextHandler(std::shared_ptr<TradeTextEffects> effects);
  int kindOfTag(int tag) const;
  int kindOfCtrl(int ctrlId) const;
  bool applyControls(CVZStuffCtrlStruct* ctrl);
  void takeText(CVZStuffTextStruct& text);
  void showConfirm(CVZStuffTextStruct& text);
  void closeConfirm();
  // Sends the request of the group's shown values after the bank; false when a value was refused.
  bool sendPairs(int reqCtrl, BankRowGroup group, bool blankAsUnset);
  void sendText(const QString& text, bool queue);
  void badInput();
  void resizeTable(int by);
  void endKeyboard(VZTextField* field);

  BankFormConfig m_config;
  QVector<bool> m_flags;
  std::vector<std::optional<QString>> m_values;
  QString _bankTitle;
  SinglePicker* _picker = nullptr;
  QPointer<VZTableViewCell> _titleCell;
  QPointer<TradeConfirm> _tradeConfirm;
  QPointer<VZTableView> _table;
  QPointer<VZTextField> textFied;
  std::unique_ptr<TradeTextHandler> m_texts;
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
  static BankFormConfig configuration();
};

// Securities to bank: transfer within the amount the server says may go.
class SecToBank : public BankTransferForm {
  Q_OBJECT

 public:
  explicit SecToBank(QWidget* parent = nullptr);
  SecToBank(VZNibDecoding decoding, QWidget* parent);
  static BankFormConfig configuration();
};
