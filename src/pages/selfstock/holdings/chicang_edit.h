// TableChicangEdit: the holdings edit page (2253), where the virtual account is filled by hand: the
// remaining cash and, per held stock, its quantity and cost. Stocks come from the search page 2499; rows
// are deleted and reordered in place; done hands the account as a form text to the virtual page 2266, or,
// with no cash and no rows, deletes the account and opens the add page 2252.
//
// TableCell_ChicangEdit (nib "TableCell_ChicangEdit"): a holding row, quantity field tag 3, cost tag 4.
// TableCell_Chicang (nib "TableCell_chicang"): the cash row, field tag 5. The cell's tag is its data row.
#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

#include "pages/selfstock/holdings/holdings_money.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "ui/comp_view.h"

constexpr int kVZChicangMountTag = 3;
constexpr int kVZChicangCostTag = 4;
constexpr int kVZChicangCashTag = 5;
constexpr double kVZChicangKeyboardShortening = 165;
inline constexpr const char* kVZChicangEditCellNib = "TableCell_ChicangEdit";
inline constexpr const char* kVZChicangCashCellNib = "TableCell_chicang";
inline constexpr const char* kVZChicangColumnsHeader = "名称                持仓       成本价";

// Whether a field of that tag takes the change: the range of the old text replaced by the typed text.
bool VZChicangInputAccepted(int tag, const QString& oldText, VZTextRange range, const QString& typed);
// Whether a holding field's text reads as a number (digits and at most one ".", not first); a quantity
// takes no ".".
bool VZChicangFieldValid(int tag, const QString& text);
// The display order with the row at position from moved to position to.
QList<int> VZChicangMoveOrder(const QList<int>& order, int from, int to);

struct VZChicangRows {
  QStringList name;
  QStringList code;
  QStringList mount;
  QStringList cost;
  QList<int> order;
};

// What done does with the entries: delete the account, stop with a tip, or hand over the form text.
struct VZChicangDone {
  enum Kind { Delete, Tip, Form } kind = Form;
  const char* tipKey = nullptr;
  QString form;
};
VZChicangDone VZChicangDoneOf(const VZChicangRows& rows, const std::optional<QString>& cash,
                              const QString& userId, const QString& hblx, const QString& wtid,
                              const QString& time);

class ChicangDelegate {
 public:
  virtual ~ChicangDelegate() = default;
  virtual void setTextField(VZTextField* field) = 0;
  virtual void textChanged(VZTextField* field, int cellTag) = 0;
  virtual VZTableView* getMainView() = 0;
  virtual bool isKeyboardShown() const = 0;
  virtual void setKeyboardShown(bool shown) = 0;
};

// What both cells share: their fields' input rules, keyboard and reports.
class ChicangCellBase : public VZTableViewCell, public IVZNibAwaking, public IVZTextFieldDelegate {
  Q_OBJECT
 public:
  explicit ChicangCellBase(QWidget* parent = nullptr);
  void setDelegate(ChicangDelegate* delegate) { _delegate = delegate; }
  QLabel* stockName() const { return m_stockName; }
  VZTextField* stockMount() const { return m_stockMount; }

  bool textFieldShouldBeginEditing(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range, const QString& typed) override;
  bool textFieldShouldReturn(VZTextField* field) override;
  void textFieldDidEndEditing(VZTextField* field) override;

 protected:
  void takeField(VZTextField* field);
  void fieldTextChanged(VZTextField* field);

  ChicangDelegate* _delegate = nullptr;
  QPointer<QLabel> m_stockName;
  QPointer<VZTextField> m_stockMount;
};

class TableCell_ChicangEdit : public ChicangCellBase {
  Q_OBJECT
 public:
  explicit TableCell_ChicangEdit(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  static TableCell_ChicangEdit* FromNib();
  QLabel* stockCode() const { return m_stockCode; }
  VZTextField* stockCost() const { return m_stockCost; }

 private:
  QPointer<QLabel> m_stockCode;
  QPointer<VZTextField> m_stockCost;
};

class TableCell_Chicang : public ChicangCellBase {
  Q_OBJECT
 public:
  explicit TableCell_Chicang(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  static TableCell_Chicang* FromNib();
};

class TableChicangEdit : public CompView,
                         public IVZNibAwaking,
                         public IVZTableViewDataSource,
                         public IVZTableViewDelegate,
                         public ChicangDelegate {
  Q_OBJECT
 public:
  explicit TableChicangEdit(QWidget* parent = nullptr);
  TableChicangEdit(VZNibDecoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  int onNotifyProcess(const QVariant&) override { return -1; }
  void parserData(const QString& formText);
  void reloadData();
  void removeTableContent();
  void add();
  void done();
  void setKeyboardHidden();

  void setTextField(VZTextField* field) override;
  void textChanged(VZTextField* field, int cellTag) override;
  VZTableView* getMainView() override;
  bool isKeyboardShown() const override { return _keyboardShown; }
  void setKeyboardShown(bool shown) override { _keyboardShown = shown; }

  int numberOfSectionsInTableView(VZTableView*) override { return 2; }
  int numberOfRowsInSection(VZTableView*, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  bool canEditRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) override;
  bool canMoveRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override {
    return canEditRowAtIndexPath(table, indexPath);
  }
  void commitEditingStyle(VZTableView* table, VZTableViewCellEditingStyle, const VZIndexPath& at) override;
  void moveRowAtIndexPath(VZTableView*, const VZIndexPath& from, const VZIndexPath& to) override;
  VZIndexPath targetIndexPathForMoveFromRowAtIndexPath(VZTableView*, const VZIndexPath& from,
                                                       const VZIndexPath& proposed) override;
  VZTableViewCellEditingStyle editingStyleForRowAtIndexPath(VZTableView*, const VZIndexPath&) override {
    return VZTableViewCellEditingStyle::Delete;
  }
  double heightForHeaderInSection(VZTableView*, int) override { return 26; }
  QWidget* viewForHeaderInSection(VZTableView*, int section) override;
  void scrollViewWillBeginDragging(VZScrollView*) override;
  void scrollViewDidScroll(VZScrollView*) override;
  void scrollViewDidEndDragging(VZScrollView*, bool) override { _isSelfScroll = false; }
  // A tap on a row outside its fields puts the keyboard away (the decimal pad has no key for it); rows
  // select nothing.
  VZIndexPath willSelectRowAtIndexPath(VZTableView*, const VZIndexPath&) override;

  const VZChicangRows& rows() const { return m_rows; }
  std::optional<QString> money() const { return _strMoney; }
  bool rowFromIndexAry() const { return _bRowFromIndexAry; }
  bool hasHoldings() const;
  QString headerText(int section) const;

 private:
  void applyPageData();
  void addStock(const QString& code, const QString& name);
  int dataRowAt(int tableRow) const;
  void setTableShortened(bool shortened);
  void scrollRowAboveKeyboard(VZTableView* table, const VZIndexPath& path);
  // A tap on the page beside the table puts the keyboard away too.
  bool touchesBegan(const QPointF& point) override;

  VZChicangRows m_rows;
  bool _bRowFromIndexAry = false;
  std::optional<QString> _strMoney;
  std::optional<QString> _strUserId;
  std::optional<QString> _strWtId;
  std::optional<QString> _strHblx;
  QPointer<VZTextField> _textField;
  bool _keyboardShown = false;
  bool _isSelfScroll = false;
  int _rows = 0;
  QPointer<QLabel> _propertyLabel;
  QRectF m_tableFrame;
};
