// holdStore: the holdings pager's first page, a two-section table: when the account was last synchronised
// (with a button to synchronise again) and five figures: total assets, cash, market value, total profit
// with its rate (and a button to the profit comparison) and today's profit. A nib label whose text is
// "virtual" marks the virtual account's variant: no sync button, no column header.
//
// holdStoreTableCell (nib "holdStoreTableCell"): the sync row. TableCellNormal (nib "TableCellCompare"):
// a figure row with its name, value and the tag-3 button.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <optional>

#include "kit/vz_decimal.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"

inline constexpr const char* kVZHoldStoreCellNib = "holdStoreTableCell";
inline constexpr const char* kVZTableCellCompareNib = "TableCellCompare";
inline constexpr const char* kVZHeaderTableCellNib = "headerTableCell";
inline constexpr const char* kVZHoldBlueButton = "btn_bg_blue.png";
inline constexpr const char* kVZHoldBlueButtonPress = "btn_bg_blue_press.png";
constexpr int kVZHoldButtonTag = 3;

class ChiCangDelegate {
 public:
  virtual ~ChiCangDelegate() = default;
  virtual void didSynchro() = 0;
  virtual void didCompareTo(VZDecimal rate) = 0;
};

class HoldStoreTableCellDelegate {
 public:
  virtual ~HoldStoreTableCellDelegate() = default;
  virtual void didFreshData() = 0;
};

class holdStoreTableCell : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit holdStoreTableCell(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  static holdStoreTableCell* FromNib();

  QLabel* label() const { return m_label; }
  QLabel* titleLabel() const { return m_titleLabel; }
  VZButton* freshBtn() const { return m_freshBtn; }
  void setDelegate(HoldStoreTableCellDelegate* delegate) { _delegate = delegate; }
  void didFreshData(QObject* sender);

 private:
  QPointer<QLabel> m_label;
  QPointer<QLabel> m_titleLabel;
  QPointer<VZButton> m_freshBtn;
  HoldStoreTableCellDelegate* _delegate = nullptr;
};

class TableCellNormal : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit TableCellNormal(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  static TableCellNormal* FromNib();

  QLabel* name() const { return m_name; }
  QLabel* value() const { return m_value; }

 private:
  QPointer<QLabel> m_name;
  QPointer<QLabel> m_value;
};

// The sync time as shown: "yyyy-MM-dd HH:mm" of a twelve-digit time, "yyyy-MM-dd" of an eight-digit one,
// else nothing.
QString VZHoldStoreTimeText(const QString& sjtbsj);
// Row 3's text: "%@(%.2f%%)" of the total profit and the rate times 100, empty unless total assets > 0.
QString VZHoldStoreProfitText(const QStringList& values, VZDecimal rate);
// The holdings' gain colour above 0, their loss colour below, nothing at 0 or for a text that is no number.
std::optional<QColor> VZHoldStoreValueColour(const QString& value);

class holdStore : public CompView,
                  public IVZNibAwaking,
                  public IVZTableViewDataSource,
                  public IVZTableViewDelegate,
                  public HoldStoreTableCellDelegate {
  Q_OBJECT
 public:
  explicit holdStore(QWidget* parent = nullptr);
  holdStore(VZNibDecoding, QWidget* parent);
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;

  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void update(const QStringList& values, VZDecimal rate);
  void removeTableContent() { _valueAry.clear(); }
  void didAppear() override;
  void reloadData();
  void setDelegate(ChiCangDelegate* delegate) { _delegate = delegate; }
  QString strSjtbsj() const { return _strSjtbsj; }
  void setStrSjtbsj(const QString& time) { _strSjtbsj = time; }
  bool isVirtual() const;
  const QStringList& values() const { return _valueAry; }
  VZDecimal rate() const { return _rate; }
  VZTableView* tableView() const;

  void sysnchro();
  void compareTo();
  void didFreshData() override { sysnchro(); }
  static void initBtnStyle(VZButton* button, const char* imageNormal, const char* imagePress);

  int numberOfSectionsInTableView(VZTableView*) override { return 2; }
  int numberOfRowsInSection(VZTableView*, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override;
  double heightForHeaderInSection(VZTableView*, int section) override;
  double heightForFooterInSection(VZTableView*, int) override { return 0; }
  QWidget* viewForHeaderInSection(VZTableView*, int section) override;

 private:
  VZTableViewCell* syncCell(VZTableView* table);
  VZTableViewCell* figureCell(VZTableView* table, int row);

  QStringList _nameAry;
  QStringList _valueAry;
  VZDecimal _rate;
  ChiCangDelegate* _delegate = nullptr;
  QString _strSjtbsj;
  QPointer<QLabel> _label;
};
