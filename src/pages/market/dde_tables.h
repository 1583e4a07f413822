// The money-flow (DDE) rankings over the paged quote table. The server sorts the whole market by the
// DDE or quote column the navigation bar's picker stored in the setting variables; the sort column and
// direction show in a title, pulls page through the list and a tap opens the row.
//
// DDETablebk: sectors (request 1287, always page 2247, 40 rows) with big-order net volume and rise; a tap
// opens the sector's stocks (2221). TableCellDDEbk: its three-label row.
// Table_DDE: stocks of the stock DDE page (under a page tagged 2246: request 1286) or of the instant DDE
// page (any other: 1288); the value button shows the sort column or, toggled, the rise; a tap opens 2205.
#pragma once

#include <QLabel>
#include <QPointer>

#include "comm/data_ids.h"
#include "config/page_ids.h"
#include "pages/market/table_base_view.h"

constexpr int kVZDDESectorRows = 40;
// Default sorts: big-order net volume of sectors and of stocks, instant volume ratio.
constexpr int kVZDDESectorDefaultSort = kDataIdDDESectorNetVolume;
constexpr int kVZDDEStockDefaultSort = kDataIdDDENetVolume;
constexpr int kVZDDEInstantDefaultSort = kDataIdInstantVolumeRatio;
inline constexpr const char* kVZDDESectorCellId = "DDETablebk_cell";
inline constexpr const char* kVZRaiseUnsignedBackground = "data_raise_unsign_bac.png";

// How a value button is coloured: by sign in red and green, rises in the unsigned colour, or neutral.
enum class VZDDEValueKind { Signed, Unsigned, Plain };
// The kind of the sort column's values (the toggled rise column is always signed). Ids match whole
// entries of the lists, never digits inside a longer id.
VZDDEValueKind VZDDEKindOf(int sortId, bool toggled);
const char* VZDDEBackground(VZDDEValueKind kind, int sign);
// The text on the button: a falling signed or unsigned value drops its minus sign (the colour says it);
// a plain value keeps it, as its background says nothing.
QString VZDDEShown(const QString& value, VZDDEValueKind kind, int sign);
// The sort column's title key: the id and "下跌" for order 0, "上涨" otherwise.
QString VZDDESortKey(int sortId, int order);

class TableCellDDEbk : public VZTableViewCell {
  Q_OBJECT
 public:
  explicit TableCellDDEbk(QWidget* parent = nullptr);
  // Builds the cell in code under the reuse identifier.
  static TableCellDDEbk* initWithXibCode(const QString& reuseIdentifier);
  QLabel* stockName() const { return _stockName; }
  QLabel* stockLast() const { return _stockLast; }
  QLabel* stockRise() const { return _stockRise; }

 private:
  QPointer<QLabel> _stockName;
  QPointer<QLabel> _stockLast;
  QPointer<QLabel> _stockRise;
};

class DDETablebk : public TableBaseView {
  Q_OBJECT
 public:
  using TableBaseView::TableBaseView;

  void onFinishInflate() override;
  void didAppear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void removeTableContent() override;
  void reloadData() override;
  void setTitle();
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  // The request as it goes out; reads the sort variables.
  QString requestText();
  int sortId() const { return _sortid; }
  int sortOrder() const { return _sortorder; }
  const QStringList& ddeValues() const { return _DDEAry; }

 private:
  int _sortid = kVZDDESectorDefaultSort;
  int _sortorder = 0;
  QStringList _DDEAry;
  QList<QColor> _DDEColorAry;
  bool _bPageUpdate = false;
};

class Table_DDE : public TableBaseView {
  Q_OBJECT
 public:
  using TableBaseView::TableBaseView;

  void onFinishInflate() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void reloadData() override;
  void setTitle();
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;

  QString requestText();
  int ddeType() const { return _ddeType; }
  int requestId() const { return _kProtocol; }
  int sortId() const { return _sortid; }
  int sortOrder() const { return _sortorder; }
  bool isInstant() const { return _ddeType != kPageDDEStockRank; }

 private:
  int _ddeType = 0;
  int _sortid = kVZDDEInstantDefaultSort;
  int _sortorder = 0;
  bool _bPageturn = false;
  bool _bPageUpdate = false;
};
