// DYHDataGridComponent: the data grid of the multi-bank pages (account funds 2905, the histories
// 2906–2908), the fixed-width trading grid whose columns widen to fill a wider grid. The page id gives
// the grid type that writes the request: the account funds send the request id label's text as it is,
// the histories a paged list of today, or, once the history form beside the grid has sent its search
// (history mode), the page turns of that search. The account funds grid ends with a
// totals row ("汇总", exact sums of the balances and the usable cash) when the page's "isNeedHuiZong" is
// on, one per currency when the rows hold several. A row tap sets
// "KFSJJ_FUNDCODE"; the fund pages' texts ("KFSJJ_REQUEST_Notification") and filters
// ("KFSJJ_JJCX_Notification") are sent while the grid shows.
//
// DYHDataGridComponentDataSource, DYHDataGridScrollView: the trading grid's own classes under the
// multi-bank names.
#pragma once

#include <QString>
#include <QStringList>

#include "trade/kit/trade_fixed_grid.h"

using DYHDataGridComponentDataSource = TradeDataGridComponentDataSource;
using DYHDataGridScrollView = TradeDataGridScrollView;

inline constexpr const char* kDYHGridNoRowsText = "没有符合条件的数据";
inline constexpr const char* kDYHGridRequestNotification = kTradeFixedGridTextNotification;
inline constexpr const char* kDYHGridFilterNotification = kTradeFixedGridFilterNotification;
inline constexpr const char* kDYHGridFundCodePublic = "KFSJJ_FUNDCODE";
inline constexpr const char* kDYHGridTotalsKey = "isNeedHuiZong";
inline constexpr const char* kDYHGridTotalsTitle = "汇总";

enum DYHGridType {
  kDYHGridFunds = 0,
  kDYHGridTransfers = 1,
  kDYHGridInnerTransfers = 2,
  kDYHGridFundFlow = 3,
};

// The grid type of a multi-bank page, or -1 for a page that has none.
int VZDYHGridTypeOfPage(int pageId);
// The currencies among a column's texts: "人民币", "美元", "港币" when present, then others as they come.
QStringList VZDYHGridCurrencies(const QStringList& currencyTexts);

class DYHDataGridComponent : public TradeFixedDataGrid {
  Q_OBJECT
 public:
  explicit DYHDataGridComponent(QWidget* parent = nullptr);
  DYHDataGridComponent(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void willAppear() override;

  void setPageType();
  QString getRequestText() override;
  void didSelectRowAtIndexEnd(int row, QXDataGridScrollView* sender) override;
  // The refresh of a bar button: the page asks again.
  void freshData(QObject* sender);

  bool bQueryHistory() const { return _bQueryHistory; }
  void setBQueryHistory(bool on) { _bQueryHistory = on; }
  void setStartRow(int row) { _startRow = row; }
  int gridType() const { return m_Grid_Type; }
  bool huiZong() const { return _bHuiZong; }

 protected:
  std::vector<TradeTextRow> textRows() override;
  void tableTaken(CVZStuffTableStruct* table, bool direct) override;
  void scrollViewDidEndDecelerating(VZScrollView* view) override;

 private:
  bool pageWantsTotals() const;
  void appendTotals(CVZStuffTableStruct* table);
  void setArrows();

  int m_Grid_Type = kDYHGridFunds;
  bool _bQueryHistory = false;
  bool _bHuiZong = false;
};
