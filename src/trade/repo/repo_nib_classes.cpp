#include "trade/repo/repo_nib_classes.h"

#include "trade/repo/bjhg_business.h"
#include "trade/repo/bjhg_history.h"
#include "trade/repo/bjhg_menu.h"
#include "trade/repo/bjwt_action.h"
#include "ui/frame_work.h"

void VZRegisterTradeRepoNibClasses() {
  VZRegisterNibClass<BJHGMenu>("BJHGMenu");
  VZRegisterNibClass<BJHGIntro>("BJHGIntro");
  VZRegisterNibClass<BJWTAction>("BJWTAction");
  VZRegisterBJHGBusinessNibClasses();
  VZRegisterBJHGHistoryNibClasses();
}
