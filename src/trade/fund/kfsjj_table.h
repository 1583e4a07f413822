// KFSJJTable: the open-end fund lists of one table type each ("tabletype=" of the nib): funds held for
// redemption, cancellable orders, holdings, the day's orders, this month's trades, the dividend list and
// the not-yet-due query. It asks for the whole list when its page appears, draws each row with
// KFSJJTableCell and hands lists and taps to the forms of its page by notification; every notification
// carries its object under "object". A tapped holding opens the redemption page 2635 with its code.
#pragma once

#include <QString>
#include <vector>

#include "platform/notification_center.h"
#include "trade/kit/trade_typed_table.h"

inline constexpr const char* kKFSJJTypeNames[] = {"jijinshuhui",   "jjinchedan",     "jjinchicang",
                                                  "dangriweituo",  "lishichengjiao", "fenhongshezhi",
                                                  "chauxnweidaoqi"};
enum KFSJJTableType {
  kKFSJJRedeem = 0,
  kKFSJJCancel = 1,
  kKFSJJHoldings = 2,
  kKFSJJDayOrders = 3,
  kKFSJJMonthTrades = 4,
  kKFSJJDividend = 5,
  kKFSJJNotDue = 6,
};
inline constexpr const char* kKFSJJNoResults = "没有符合条件的结果";
inline constexpr const char* kKFSJJRequestNotification = "KFSJJ_REQUEST_Notification";
inline constexpr const char* kKFSJJReloadNotification = "BJHG_Table_Reload";
inline constexpr const char* kKFSJJRedeemDataNotification = "KFSJJ_JJSH_Notification_Receive_Data";
inline constexpr const char* kKFSJJRedeemNotification = "KFSJJ_JJSH_Notification";
inline constexpr const char* kKFSJJDividendDataNotification = "KFSJJ_FHSZ_Notification_Receive_Data";
inline constexpr const char* kKFSJJDividendNotification = "KFSJJ_FHSZ_Notification";
inline constexpr const char* kKFSJJCancelNotification = "KFSJJ_JJCD_Notification";
inline constexpr const char* kKFSJJHoldingCodeKey = "KFSJJ_JJCC_FUNDCODE";

// The month's trades ask from the first of the month to today (device time zone).
QString VZFundMonthStart();
QString VZFundToday();

class KFSJJTable : public TradeTypedTable {
  Q_OBJECT

 public:
  explicit KFSJJTable(QWidget* parent = nullptr);
  KFSJJTable(VZNibDecoding decoding, QWidget* parent);

  void didAppear() override;
  void willDisappear() override;
  int getProtocalId() const override;
  QString getRequestText() override;
  // The observer of "KFSJJ_REQUEST_Notification": a text object is sent as the request's body.
  void requestDataWithPara(const QVariantMap& userInfo);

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
  QString pageTitle() const override;
  const TradeListLayout* listLayout() const override { return &VZKFSJJTableConfig(); }

 private:
  // Reload and request while shown.
  VZObservations m_shownNotices{this};
};

void VZRegisterKFSJJTableNibClasses();
