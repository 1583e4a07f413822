// RZRQTable: the credit account's portrait lists, one of fourteen types picked by the nib's
// "tabletype=" label: stocks and debts to pick from, collateral transfers and their cancel, orders to
// cancel, the day's trades and orders, credit funds. The whole list comes in one answer; each row is
// drawn by RZRQTableCell. A tap hands the row's code to the page's form by notification or opens the
// debt detail page. Every slot keeps one value per row (empty when the answer had none), so a tap
// always reads its own row.
#pragma once

#include <QString>
#include <vector>

#include "trade/kit/trade_typed_table.h"

inline constexpr const char* kRZRQTableTypeNames[] = {
    "rongquanmaichu",  "zhijiehuanquan",          "danbaopinzhuanru",          "danbaopinzhuanchu",
    "danbaopinchedan", "rongzifuzhaiminxichaxun", "rongquanfuzhaiminxichaxun", "weituochedan",
    "maiquanhuanquan", "danbaopinmaichu",         "maiquanhuankuan",           "dangrichengjiao",
    "dangriweituo",    "xinyongzijingupiao"};
enum RZRQTableType {
  kRZRQSellOnLending = 0,
  kRZRQDirectReturn = 1,
  kRZRQCollateralIn = 2,
  kRZRQCollateralOut = 3,
  kRZRQCollateralCancel = 4,
  kRZRQFinancingDebts = 5,
  kRZRQLendingDebts = 6,
  kRZRQOrderCancel = 7,
  kRZRQBuyToReturn = 8,
  kRZRQCollateralSell = 9,
  kRZRQSellToRepay = 10,
  kRZRQDayTrades = 11,
  kRZRQDayOrders = 12,
  kRZRQCreditFunds = 13,
};
inline constexpr const char* kRZRQNoResults = "没有符合条件的结果";
inline constexpr const char* kRZRQTradeNotification = "RZRQ_TRADE_Notification";
inline constexpr const char* kRZRQCancelNotification = "RZRQ_WTCD_Notification";
inline constexpr const char* kRZRQCollateralCancelNotification = "RZRQ_DBPHZCD_Notification";
inline constexpr const char* kRZRQFundCodeKey = "RZRQ_FUNDCODE";
inline constexpr const char* kRZRQAvailableKey = "AVAIL_AMOUNT_PARA";
inline constexpr const char* kRZRQCollateralCancelKey = "DBPHZCD_PARA";
inline constexpr int kRZRQTableLoginDelayMs = 1000;

class RZRQTable : public TradeTypedTable {
  Q_OBJECT

 public:
  explicit RZRQTable(QWidget* parent = nullptr);
  RZRQTable(VZNibDecoding decoding, QWidget* parent);

  int getProtocalId() const override;
  QString getRequestText() override;
  // The row's trimmed code (the slot of data id 2102), empty when the row has none.
  QString rowCode(int r) const;

 protected:
  QStringList tableTypeNames() const override;
  const std::vector<std::vector<int>>& columnIds() const override;
  QString tipText() const override;
  VZTableViewCell* cellForValues(VZTableView* table, const QStringList& values,
                                 const QColor& colour) override;
  QColor tbViewCellColor(int tableType, const QStringList& values) const override;
  void rowTapped(int r) override;
  void tableAnswered() override;
  std::vector<TradeTextRow> textRows() override;
  TradeTipStyle tipStyle() const override { return TradeTipStyle::Tip; }
  QString pageTitle() const override;
  const TradeListLayout* listLayout() const override { return &VZRZRQTableConfig(); }

 private:
  QString slotText(int slot, int r) const;
};

// Also registers the list cells it draws with.
void VZRegisterRZRQTableNibClasses();
