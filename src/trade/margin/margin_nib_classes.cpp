/*
 * Gathers the nib registrations of the margin components behind one function, so that a program or
 * test makes a single call before it loads nibs that name these classes. It keeps no state and
 * passes nothing between the calls.
 */
#include "trade/margin/margin_nib_classes.h"

#include "trade/margin/date_range_query.h"
#include "trade/margin/rzrq_action.h"
#include "trade/margin/rzrq_bank_transfer.h"
#include "trade/margin/rzrq_change_password.h"
#include "trade/margin/rzrq_collateral.h"
#include "trade/margin/rzrq_confirm.h"
#include "trade/margin/rzrq_data_grid.h"
#include "trade/margin/rzrq_holder.h"
#include "trade/margin/rzrq_menu.h"
#include "trade/margin/rzrq_repay.h"
#include "trade/margin/rzrq_search.h"
#include "trade/margin/rzrq_table.h"
#include "trade/margin/rzrq_tran_rec.h"
#include "trade/margin/table_zi_chan.h"

// A component whose call is absent here is not registered by this function, even when its header
// is included above.
void VZRegisterTradeMarginNibClasses() {
  VZRegisterRZRQConfirmNibClass();
  VZRegisterRZRQTableNibClasses();
  VZRegisterRZRQDataGridNibClass();
  VZRegisterDateRangeNibClasses();
  VZRegisterTableZiChanNibClasses();
  VZRegisterRZRQPasswordNibClasses();
  VZRegisterRZRQBankTransferNibClasses();
  VZRegisterRZRQTranRecNibClass();
  VZRegisterRZRQActionNibClass();
  VZRegisterRZRQSearchNibClasses();
  VZRegisterRZRQMenuNibClasses();
  VZRegisterRZRQHolderNibClasses();
  VZRegisterRZRQCollateralNibClasses();
  VZRegisterRZRQRepayNibClasses();
}
