/*
 * Ties the class names that the market nibs carry to makers for those classes, so the loader can
 * build a view from its name alone. The one function has to run before the first market nib loads,
 * because a name is looked up at that moment. The plain image view is added only while its name is
 * still free, so an entry made elsewhere stays in force.
 */
#include "pages/market/market_nib_classes.h"

#include "pages/market/data_grid.h"
#include "pages/market/dde_tables.h"
#include "pages/market/navigation_item_znxg.h"
#include "pages/market/sector_page.h"
#include "pages/market/table_base_view.h"
#include "pages/market/table_foreign_futures.h"
#include "pages/market/table_global_market.h"
#include "pages/market/table_gu_zhi.h"
#include "pages/market/table_hypm.h"
#include "pages/market/table_pming.h"
#include "pages/market/table_quote_lists.h"
#include "pages/market/table_znxg.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/frame_work.h"

// The strings are the lookup keys, so renaming a class in C++ leaves the nibs working only while
// its string here stays the same.
void VZRegisterMarketNibClasses() {
  VZRegisterNibClass<TableBaseView>("TableBaseView");
  VZRegisterNibClass<TablePming>("TablePming");
  VZRegisterNibClass<TableGuZhi>("TableGuZhi");
  VZRegisterNibClass<Table_hypm>("Table_hypm");
  VZRegisterNibClass<Tablebkt>("Tablebkt");
  VZRegisterNibClass<Tablebk>("Tablebk");
  VZRegisterNibClass<TableZNXG>("TableZNXG");
  VZNibClassRegistry::Register("NavigationItemZNXG", VZNibMakerOf<NavigationItemZNXG>());
  VZRegisterNibClass<TableOpenFund>("TableOpenFund");
  VZRegisterNibClass<TableCountryFutures>("TableCountryFutures");
  VZRegisterNibClass<TableForex>("TableForex");
  VZRegisterNibClass<TableHKStock>("TableHKStock");
  VZRegisterNibClass<TableUSAStock>("TableUSAStock");
  VZRegisterNibClass<TableWaveSelectStock>("TableWaveSelectStock");
  VZRegisterNibClass<TableForeignFutures>("TableForeignFutures");
  VZRegisterNibClass<TableGlobalMarket>("TableGlobalMarket");
  VZRegisterNibClass<QXDataGridComponent>("QXDataGridComponent");
  VZRegisterNibClass<DDETablebk>("DDETablebk");
  VZRegisterNibClass<Table_DDE>("Table_DDE");
  // TableBaseCellView::makeCell expects this class as the first object of the cell nib and
  // otherwise falls back to a cell laid out in code.
  VZNibClassRegistry::Register("TableBaseCellView", VZNibMakerOf<TableBaseCellView>());
  // The market nibs place plain image views.
  if (!VZNibClassRegistry::IsRegistered("VZImageView"))
    VZNibClassRegistry::Register("VZImageView", VZNibMakerOf<VZImageView>());
}
