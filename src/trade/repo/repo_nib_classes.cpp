/*
 * Binds nib class names to C++ types; the shared grid is registered only while its name is still
 * free, so an earlier registration by another page stays in place, whereas the quote-repo classes
 * register unconditionally.
 */
#include "trade/repo/repo_nib_classes.h"

#include "platform/ui/nib.h"
#include "trade/kit/trade_data_grid.h"
#include "trade/repo/bjhg_business.h"
#include "trade/repo/bjhg_history.h"
#include "trade/repo/bjhg_menu.h"
#include "trade/repo/bjwt_action.h"
#include "ui/frame_work.h"

void VZRegisterTradeRepoNibClasses() {
  // The grid the list pages share with other trading pages.
  if (!VZNibClassRegistry::IsRegistered("TradeDataGridComponent"))
    VZRegisterNibClass<TradeDataGridComponent>("TradeDataGridComponent");
  VZRegisterNibClass<BJHGMenu>("BJHGMenu");
  VZRegisterNibClass<BJHGIntro>("BJHGIntro");
  VZRegisterNibClass<BJWTAction>("BJWTAction");
  VZRegisterBJHGBusinessNibClasses();
  VZRegisterBJHGHistoryNibClasses();
}
