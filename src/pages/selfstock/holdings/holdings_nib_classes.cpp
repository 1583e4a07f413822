/*
 * Fills the nib class registry with the makers of the holdings views, so that the nib loader can
 * create them by name; it has to run before a nib that uses one of these names is loaded.
 */
#include "pages/selfstock/holdings/holdings_nib_classes.h"

#include "pages/selfstock/holdings/add_hold_store.h"
#include "pages/selfstock/holdings/chicang_edit.h"
#include "pages/selfstock/holdings/ex_data_grid.h"
#include "pages/selfstock/holdings/hold_store.h"
#include "pages/selfstock/holdings/hold_store_group.h"
#include "pages/selfstock/holdings/holdings_charts.h"
#include "pages/selfstock/holdings/profit_table.h"
#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterHoldingsNibClasses() {
  // The string is the lookup key and must match the class name written in the nib, so renaming a
  // C++ class does not allow changing its string.
  VZRegisterNibClass<ExQXDataGridComponent>("ExQXDataGridComponent");
  VZRegisterNibClass<holdStore>("holdStore");
  VZRegisterNibClass<holdStoreGroup>("holdStoreGroup");
  VZRegisterNibClass<ProxyComp>("ProxyComp");
  VZRegisterNibClass<TableChicangEdit>("TableChicangEdit");
  VZRegisterNibClass<addHoldStore>("addHoldStore");
  VZNibClassRegistry::Register("TableCell_ChicangEdit", VZNibMakerOf<TableCell_ChicangEdit>());
  VZNibClassRegistry::Register("TableCell_Chicang", VZNibMakerOf<TableCell_Chicang>());
  VZRegisterNibClass<profitTable>("profitTable");
  VZRegisterNibClass<holdStoreGraph>("holdStoreGraph");
  VZNibClassRegistry::Register("holdStoreTableCell", VZNibMakerOf<holdStoreTableCell>());
  VZNibClassRegistry::Register("TableCellNormal", VZNibMakerOf<TableCellNormal>());
  VZNibClassRegistry::Register("levelView", VZNibMakerOf<levelView>());
}
