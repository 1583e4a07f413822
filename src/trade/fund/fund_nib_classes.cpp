#include "trade/fund/fund_nib_classes.h"

#include "trade/fund/fund_business_menus.h"
#include "trade/fund/fund_search.h"
#include "trade/fund/hbjj_data_grid.h"
#include "trade/fund/kfsjj_menu.h"
#include "trade/fund/kfsjj_table.h"
#include "trade/fund/lof_grid.h"
#include "trade/fund/wt_data_grid.h"
#include "ui/frame_work.h"

void VZRegisterTradeFundNibClasses() {
  VZRegisterNibClass<KFSJJMenu>("KFSJJMenu");
  VZRegisterKFSJJTableNibClasses();
  VZRegisterNibClass<FundSearch>("FundSearch");
  VZRegisterWTDataGridNibClass();
  VZRegisterNibClass<HBJJMenu>("HBJJMenu");
  VZRegisterNibClass<LOFMenu>("LOFMenu");
  VZRegisterHBJJDataGridNibClass();
  VZRegisterNibClass<LOFGrid>("LOFGrid");
}
