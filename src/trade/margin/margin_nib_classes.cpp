#include "trade/margin/margin_nib_classes.h"

#include "trade/margin/date_range_query.h"
#include "trade/margin/rzrq_action.h"
#include "trade/margin/rzrq_collateral.h"
#include "trade/margin/rzrq_confirm.h"
#include "trade/margin/rzrq_data_grid.h"
#include "trade/margin/rzrq_holder.h"
#include "trade/margin/rzrq_menu.h"
#include "trade/margin/rzrq_repay.h"
#include "trade/margin/rzrq_search.h"
#include "trade/margin/rzrq_table.h"

void VZRegisterTradeMarginNibClasses() {
  VZRegisterRZRQConfirmNibClass();
  VZRegisterRZRQTableNibClasses();
  VZRegisterRZRQDataGridNibClass();
  VZRegisterDateRangeNibClasses();
  VZRegisterRZRQActionNibClass();
  VZRegisterRZRQSearchNibClasses();
  VZRegisterRZRQMenuNibClasses();
  VZRegisterRZRQHolderNibClasses();
  VZRegisterRZRQCollateralNibClasses();
  VZRegisterRZRQRepayNibClasses();
}
