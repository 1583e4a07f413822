/*
 * Fills the nib class registry with the components and cells of the bank transfer pages, pairing
 * each name with the type made for it. It has to run before a nib that names one of these classes
 * is loaded.
 */
#include "trade/bank/bank_nib_classes.h"

#include "trade/bank/dyh_comp_view.h"
#include "trade/bank/dyh_data_grid.h"
#include "trade/bank/dyh_history.h"
#include "trade/bank/dyh_single_picker.h"
#include "trade/bank/dyh_trade_confirm.h"
#include "trade/bank/dyh_transfer_form.h"
#include "trade/bank/muti_bank_menu.h"
#include "trade/bank/nbhz_action.h"
#include "trade/bank/table_dyh.h"
#include "trade/bank/trans_research.h"
#include "trade/kit/trade_confirm.h"
#include "trade/order_form/table_chedan_gj.h"
#include "trade/transfer_form/bank_cells.h"
#include "trade/transfer_form/bank_transfer_form.h"
#include "ui/frame_work.h"

void VZRegisterTradeBankNibClasses() {
  VZRegisterNibClass<BankToSec>("BankToSec");
  VZRegisterNibClass<SecToBank>("SecToBank");
  VZRegisterNibClass<transResearch>("transResearch");
  // Checked first because this panel is not specific to the bank pages: a registration made
  // earlier under the same name is kept, not replaced.
  if (!VZNibClassRegistry::IsRegistered("TradeConfirm")) VZRegisterNibClass<TradeConfirm>("TradeConfirm");
  VZRegisterNibClass<DYHBankToSec>("DYHBankToSec");
  VZRegisterNibClass<DYHSecToBank>("DYHSecToBank");
  VZRegisterNibClass<DYHSinglePicker>("DYHSinglePicker");
  VZRegisterNibClass<DYHTradeConfirm>("DYHTradeConfirm");
  VZRegisterNibClass<UtilView>("UtilView");
  VZRegisterNibClass<MutiBankMenu>("MutiBankMenu");
  VZRegisterNibClass<DYHDataGridComponent>("DYHDataGridComponent");
  VZRegisterNibClass<DYHHistory>("DYHHistory");
  VZRegisterNibClass<NBHZAction>("NBHZAction");
  VZRegisterNibClass<TableDYH>("TableDYH");
  // The lists' row cell, when the stock lists have not registered it.
  if (!VZNibClassRegistry::IsRegistered("TableCellChedan"))
    VZNibClassRegistry::Register("TableCellChedan", VZNibMakerOf<TableCellChedan>());
  // The transfer form's cells are registered by their own function, so a new cell type of that
  // form belongs there and not in this list.
  VZRegisterBankCellNibClasses();
}
