// HBJJDataGridComponent: the money-fund list of pages 3012 (purchase side, grid type 0) and 3013
// (redemption side, type 1), a configured variant of the fund grid with its view side. Its columns are
// fixed by the nib's data id label (titles from "NormalNames"), the label pool made at set-up; it asks for
// 20404 pages with the fund search bar's filter, and a tapped row publishes its fund code
// ("HBJJ_FUNDCODE"), on the redemption side also as "HBJJ_JJSH_Notification" {"fundCode"}.
//
// HBJJDataGridComponentDataSource, HBJJDataGridScrollView: the trading grid's own classes.
#pragma once

#include "trade/fund/wt_data_grid.h"

using HBJJDataGridComponentDataSource = TradeDataGridComponentDataSource;
using HBJJDataGridScrollView = TradeDataGridScrollView;

inline constexpr const char* kHBJJFundCodePublic = "HBJJ_FUNDCODE";
inline constexpr const char* kHBJJRedeemNotification = "HBJJ_JJSH_Notification";
inline constexpr const char* kHBJJFundCodeKey = "fundCode";

enum HBJJGridType { kHBJJGridPurchase = 0, kHBJJGridRedeem = 1 };

class HBJJDataGridComponent : public WTDataGridComponent {
  Q_OBJECT
 public:
  explicit HBJJDataGridComponent(QWidget* parent = nullptr);
  HBJJDataGridComponent(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;

  // 20404 for every grid type.
  int getProtocalId(int gridType) const;
  QString listRequestText();
  QString getRequestText() override { return listRequestText(); }
  void requestDataWithFilter(const QVariant& object) override;
  void requestDataWithPara(const QVariant&) override {}
  void didSelectRowAtIndexEnd(int row, QXDataGridScrollView* sender) override;

  int hbjjGridType() const { return m_HBJJGrid_Type; }

 private:
  int m_HBJJGrid_Type = kHBJJGridPurchase;
};

void VZRegisterHBJJDataGridNibClass();
