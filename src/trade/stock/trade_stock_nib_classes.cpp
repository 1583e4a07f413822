/*
 * Registers the stock trading components under the names by which the nib loader creates them, so
 * it has to run before a nib that uses them is loaded. Classes shared with other pages are
 * registered only if their name is still free, which leaves an earlier registration in place. The
 * call also starts the holdings component's watch on trading logins.
 */
#include "trade/stock/trade_stock_nib_classes.h"

#include "pages/quote/quote_nib_classes.h"
#include "platform/ui/nib.h"
#include "platform/ui/slider.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_data_grid.h"
#include "trade/order_form/rzrq_single_picker.h"
#include "trade/order_form/search_stock_buy.h"
#include "trade/order_form/table_chedan_gj.h"
#include "trade/order_form/table_mai_mai_pan.h"
#include "trade/order_form/trade_action.h"
#include "trade/order_form/wei_tuo_mai_mai_pan.h"
#include "trade/stock/table_trade_search_day.h"
#include "trade/stock/trade_serach.h"
#include "trade/stock/wt_chi_cang.h"
#include "trade/stock/xgph_grid.h"
#include "ui/frame_work.h"

void VZRegisterTradeStockNibClasses() {
  // The string is the lookup key and must match the class name stored in the nib exactly; a
  // misspelt one still compiles.
  VZRegisterNibClass<TradeAction>("TradeAction");
  VZRegisterNibClass<WeiTuoMaiMaiPan>("WeiTuoMaiMaiPan");
  VZRegisterNibClass<TableMaiMaiPan>("TableMaiMaiPan");
  VZRegisterNibClass<RZRQSinglePicker>("RZRQSinglePicker");
  VZRegisterNibClass<SearchStockBuy>("SearchStockBuy");
  VZRegisterNibClass<XGPHGrid>("XGPHGrid");
  VZRegisterNibClass<ZQCXGrid>("ZQCXGrid");
  // The trading grid is the kit's; other trading pages may have registered it.
  if (!VZNibClassRegistry::IsRegistered("TradeDataGridComponent"))
    VZRegisterNibClass<TradeDataGridComponent>("TradeDataGridComponent");
  VZRegisterNibClass<TradeSerach>("TradeSerach");
  VZRegisterNibClass<TableChedanGj>("TableChedanGj");
  VZRegisterNibClass<WtChiCang>("WtChiCang");
  // A static call that needs no component instance, so the watch is set up before a holdings page
  // has been opened.
  WtChiCang::watchTradingLogins();
  VZRegisterNibClass<TableTradeSearchDay>("TableTradeSearchDay");
  // The multi-bank lists reuse the row cell.
  if (!VZNibClassRegistry::IsRegistered("TableCellChedan"))
    VZNibClassRegistry::Register("TableCellChedan", VZNibMakerOf<TableCellChedan>());
  // The same check as above: whichever page registers the name first supplies the maker, and this
  // call then leaves it alone.
  if (!VZNibClassRegistry::IsRegistered("SearchStockCellBuy"))
    VZNibClassRegistry::Register("SearchStockCellBuy", VZNibMakerOf<SearchStockCellBuy>());
  // The confirmation panel is the kit's; the transfer and cancel pages may have registered it.
  if (!VZNibClassRegistry::IsRegistered("TradeConfirm")) VZRegisterNibClass<TradeConfirm>("TradeConfirm");
  // The slider is a general platform control rather than a trading class, so its name may already
  // be taken.
  if (!VZNibClassRegistry::IsRegistered("VZSlider"))
    VZNibClassRegistry::Register("VZSlider", VZNibMakerOf<VZSlider>());
  if (!VZNibClassRegistry::IsRegistered("TableCellMaiMaiPan"))
    VZNibClassRegistry::Register("TableCellMaiMaiPan", VZNibMakerOf<TableCellMaiMaiPan>());
}
