/*
 * Ties the class names used in the share-transfer nibs to their C++ classes, four of them directly
 * and the position, grid, search and tabber classes through their own registration functions, so
 * that a nib naming one can create it.
 */
#include "trade/transfer/transfer_nib_classes.h"

#include "trade/transfer/page_tabber_wt.h"
#include "trade/transfer/xsb_comp_view.h"
#include "trade/transfer/xsb_data_grid.h"
#include "trade/transfer/xsb_menu.h"
#include "trade/transfer/xsb_position_table.h"
#include "trade/transfer/xsb_search.h"
#include "trade/transfer/xsb_trade_action.h"
#include "trade/transfer/xsb_trade_confirm.h"
#include "ui/frame_work.h"

void VZRegisterTradeTransferNibClasses() {
  VZRegisterNibClass<XSBMenu>("XSBMenu");
  VZRegisterNibClass<XSBUtilView>("XSBUtilView");
  VZRegisterNibClass<XSBTradeAction>("XSBTradeAction");
  VZRegisterNibClass<XSBTradeConfirm>("XSBTradeConfirm");
  VZRegisterXSBPositionNibClasses();
  VZRegisterXSBDataGridNibClasses();
  VZRegisterXSBSearchNibClasses();
  VZRegisterPageTabberWTNibClass();
}
