/*
 * Fills the nib loader's registry with the quote pages' components, each under a text name. The
 * loader can make such a view by name once it is in the registry, so the function has to run
 * before a quote nib is loaded.
 */
#include "pages/quote/quote_nib_classes.h"

#include "pages/quote/feature_menus.h"
#include "pages/quote/gegu_curve_fenshi.h"
#include "pages/quote/gu_zhi_bao_jia.h"
#include "pages/quote/gu_zhi_curve_fenshi.h"
#include "pages/quote/hy_bao_jia.h"
#include "pages/quote/jian_bao_jia.h"
#include "pages/quote/mai_mai_pan.h"
#include "pages/quote/mingxi.h"
#include "pages/quote/share_stock_right_view.h"
#include "pages/quote/table_jcmm.h"
#include "pages/quote/table_stock_news.h"
#include "pages/quote/ten_level.h"
#include "pages/quote/trade_quene.h"
#include "pages/quote/volume_statistics.h"
#include "pages/quote/xiang_xi_bao_jia.h"
#include "pages/quote/zi_xuan_curve_fenshi.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterQuoteNibClasses() {
  // The text is the key a nib's class name is matched with, so renaming a C++ class must leave its
  // text as the nibs have it.
  VZRegisterNibClass<GeGu_CurveFenShi>("GeGu_CurveFenShi");
  VZRegisterNibClass<maiMaiPan>("maiMaiPan");
  VZRegisterNibClass<hyBaoJia>("hyBaoJia");
  VZRegisterNibClass<TenLevel>("TenLevel");
  VZRegisterNibClass<Mingxi>("Mingxi");
  VZRegisterNibClass<VolumeStatistics>("VolumeStatistics");
  VZRegisterNibClass<ShareStockRightView>("ShareStockRightView");
  VZRegisterNibClass<TradeQuene>("TradeQuene");
  // The quote nibs place plain image views (stars, tips, icons).
  if (!VZNibClassRegistry::IsRegistered("VZImageView"))
    VZNibClassRegistry::Register("VZImageView", VZNibMakerOf<VZImageView>());
  VZRegisterNibClass<JianBaoJia>("JianBaoJia");
  VZRegisterNibClass<GuZhiBaoJia>("GuZhiBaoJia");
  VZRegisterNibClass<GuZhi_CurveFenShi>("GuZhi_CurveFenShi");
  VZRegisterNibClass<GeGuXiangXiBaojia>("GeGuXiangXiBaojia");
  VZRegisterNibClass<GuZhiXiangXiBaojia>("GuZhiXiangXiBaojia");
  VZRegisterNibClass<ZiXuanCurveFenShi>("ZiXuanCurveFenShi");
  VZRegisterNibClass<TableStockNews>("TableStockNews");
  // Handled like the image view above: when the name is already registered the call is skipped, so
  // the earlier maker stays in force.
  if (!VZNibClassRegistry::IsRegistered("TableCellStockNews"))
    VZNibClassRegistry::Register("TableCellStockNews", VZNibMakerOf<TableCellStockNews>());
  VZRegisterNibClass<Table_Level2>("Table_Level2");
  VZRegisterNibClass<Table_KWTR>("Table_KWTR");
  VZRegisterNibClass<Table_ZNXG_TJ>("Table_ZNXG_TJ");
  VZRegisterNibClass<Table_JCMM>("Table_JCMM");
}
