#include "pages/market/market_nib_classes.h"

#include "pages/market/data_grid.h"
#include "pages/market/dde_tables.h"
#include "pages/market/sector_page.h"
#include "pages/market/table_base_view.h"
#include "pages/market/table_gu_zhi.h"
#include "pages/market/table_hypm.h"
#include "pages/market/table_pming.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/frame_work.h"

void VZRegisterMarketNibClasses() {
  VZRegisterNibClass<TableBaseView>("TableBaseView");
  VZRegisterNibClass<TablePming>("TablePming");
  VZRegisterNibClass<TableGuZhi>("TableGuZhi");
  VZRegisterNibClass<Table_hypm>("Table_hypm");
  VZRegisterNibClass<Tablebkt>("Tablebkt");
  VZRegisterNibClass<Tablebk>("Tablebk");
  VZRegisterNibClass<QXDataGridComponent>("QXDataGridComponent");
  VZRegisterNibClass<DDETablebk>("DDETablebk");
  VZRegisterNibClass<Table_DDE>("Table_DDE");
  VZNibClassRegistry::Register("TableBaseCellView", VZNibMakerOf<TableBaseCellView>());
  // The market nibs place plain image views.
  if (!VZNibClassRegistry::IsRegistered("VZImageView"))
    VZNibClassRegistry::Register("VZImageView", VZNibMakerOf<VZImageView>());
}
