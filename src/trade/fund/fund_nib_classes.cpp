/*
 * Ties the class names used in the fund nibs to the C++ types that are built for them, in one
 * call. Some classes are registered here directly and others through their own helper functions.
 * The trading grid is registered under a check, since it may already have been registered
 * elsewhere.
 */
#include "trade/fund/fund_nib_classes.h"

#include "trade/fund/fund_business_menus.h"
#include "trade/fund/fund_order_form.h"
#include "trade/fund/fund_redeem.h"
#include "trade/fund/fund_search.h"
#include "trade/fund/fund_share.h"
#include "trade/fund/fund_transform.h"
#include "trade/fund/hbjj_data_grid.h"
#include "trade/fund/hbjj_forms.h"
#include "trade/fund/kfsjj_table.h"
#include "trade/fund/lof_forms.h"
#include "trade/fund/lof_grid.h"
#include "trade/fund/web_fx.h"
#include "trade/fund/wt_data_grid.h"
#include "trade/kit/kfsjj_menu.h"
#include "trade/kit/trade_data_grid.h"
#include "ui/frame_work.h"

void VZRegisterTradeFundNibClasses() {
  // The string is the key a nib's class name is matched against, so it must stay as it is even if
  // the C++ type is renamed.
  VZRegisterNibClass<KFSJJMenu>("KFSJJMenu");
  // Table, WT grid and HBJJ grid go through helpers declared in their own headers, so additions
  // for those belong there.
  VZRegisterKFSJJTableNibClasses();
  VZRegisterNibClass<FundSearch>("FundSearch");
  VZRegisterWTDataGridNibClass();
  VZRegisterNibClass<HBJJMenu>("HBJJMenu");
  VZRegisterNibClass<LOFMenu>("LOFMenu");
  VZRegisterHBJJDataGridNibClass();
  VZRegisterNibClass<LOFGrid>("LOFGrid");
  // The holdings pages hold the trading grid beside LOFGrid.
  if (!VZNibClassRegistry::IsRegistered("TradeDataGridComponent"))
    VZRegisterNibClass<TradeDataGridComponent>("TradeDataGridComponent");
  VZRegisterNibClass<HBJJPurchase>("HBJJPurchase");
  VZRegisterNibClass<HBJJRedeem>("HBJJRedeem");
  VZRegisterNibClass<LOFSubscription>("LOFSubscription");
  VZRegisterNibClass<LOFPurchase>("LOFPurchase");
  VZRegisterNibClass<LOFRedeem>("LOFRedeem");
  VZRegisterNibClass<LOFTransform>("LOFTransform");
  VZRegisterNibClass<FundPurchase>("FundPurchase");
  VZRegisterNibClass<FundSubscription>("FundSubscription");
  VZRegisterNibClass<FundRedeem>("FundRedeem");
  VZRegisterNibClass<FundTransform>("FundTransform");
  VZRegisterNibClass<FundShare>("FundShare");
  VZRegisterNibClass<WebFXCX>("WebFXCX");
  VZRegisterNibClass<WebFXCP>("WebFXCP");
}
