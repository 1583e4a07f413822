#include "trade/fund/fund_nib_classes.h"

#include "trade/fund/fund_order_form.h"
#include "trade/fund/fund_redeem.h"
#include "trade/fund/fund_search.h"
#include "trade/fund/fund_share.h"
#include "trade/fund/fund_transform.h"
#include "trade/fund/kfsjj_menu.h"
#include "trade/fund/kfsjj_table.h"
#include "trade/fund/web_fx.h"
#include "trade/fund/wt_data_grid.h"
#include "ui/frame_work.h"

void VZRegisterTradeFundNibClasses() {
  VZRegisterNibClass<KFSJJMenu>("KFSJJMenu");
  VZRegisterKFSJJTableNibClasses();
  VZRegisterNibClass<FundSearch>("FundSearch");
  VZRegisterWTDataGridNibClass();
  VZRegisterNibClass<FundPurchase>("FundPurchase");
  VZRegisterNibClass<FundSubscription>("FundSubscription");
  VZRegisterNibClass<FundRedeem>("FundRedeem");
  VZRegisterNibClass<FundTransform>("FundTransform");
  VZRegisterNibClass<FundShare>("FundShare");
  VZRegisterNibClass<WebFXCX>("WebFXCX");
  VZRegisterNibClass<WebFXCP>("WebFXCP");
}
