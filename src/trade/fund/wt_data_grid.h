// WTDataGridComponent: the data grid of the open-end fund pages, the trading grid set up for them. The
// page id chooses a grid type that decides the request and what a row tap does (fund lists, redemption,
// cancel, holdings, queries). Columns come from the first table answer and stay; they are all as wide as
// the nib's column width label (the fixed-width grid's layout, the content widened to a wider grid). The grid
// writes its own requests, takes the fund search bar's filters
// ("KFSJJ_JJCX_Notification") and the query pages' texts ("KFSJJ_REQUEST_Notification"), echoes the
// server's sort column in the sort mark, and shows server texts in a "信息提示" alert.
//
// WTDataGridComponentDataSource, WTDataGridScrollView: the trading grid's own classes under the fund names.
#pragma once

#include <QString>
#include <QStringList>

#include "trade/kit/trade_fixed_grid.h"

using WTDataGridComponentDataSource = TradeDataGridComponentDataSource;
using WTDataGridScrollView = TradeDataGridScrollView;

inline constexpr const char* kWTGridNoRowsText = "没有符合条件的基金";
inline constexpr const char* kWTGridFilterNotification = kTradeFixedGridFilterNotification;
inline constexpr const char* kWTGridFundCodeKey = kTradeFixedGridFundCodeKey;
inline constexpr const char* kWTGridFundCompanyKey = kTradeFixedGridFundCompanyKey;
inline constexpr const char* kWTGridFundCodePublic = "KFSJJ_FUNDCODE";
inline constexpr int kWTGridDefaultCellWidth = kTradeFixedGridCellWidth;

enum WTGridType {
  kWTGridPurchaseList = 0,
  kWTGridSubscribeList = 1,
  kWTGridFundList = 2,
  kWTGridRedeem = 3,
  kWTGridCancel = 4,
  kWTGridHoldings = 5,
  kWTGridPagedQuery = 6,
  kWTGridMonthHistory = 7,
  kWTGridPagedQueryToo = 9,
  kWTGridMonthHistoryToo = 10,
};

// The grid type of a fund page, or -1 for a page that has none.
int VZWTGridTypeOfPage(int pageId);

class WTDataGridComponent : public TradeFixedDataGrid {
  Q_OBJECT
 public:
  explicit WTDataGridComponent(QWidget* parent = nullptr);
  WTDataGridComponent(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void willAppear() override;
  // The first request goes at once.
  void didAppear() override;

  // The request of the grid type.
  QString getRequestText() override;
  // "KFSJJ_REQUEST_Notification": a text, the body of the request, asked from the first row.
  void requestDataWithPara(const QVariant& object) override;
  void didSelectRowAtIndexEnd(int row, QXDataGridScrollView* sender) override;

  int gridType() const { return m_Grid_Type; }

 protected:
  // A member of the family that lays its columns out its own way.
  WTDataGridComponent(TradeFixedGridFill fill, VZNibDecoding, QWidget* parent);
  std::vector<TradeTextRow> textRows() override;
  void tableTaken(CVZStuffTableStruct* table, bool direct) override;

 private:
  int m_Grid_Type = kWTGridPurchaseList;
};

void VZRegisterWTDataGridNibClass();
