/*
 * Ties the class names used in nib files to the C++ component classes of the indicator settings
 * pages, so the nib loader can build a page from its name alone. Registration has to run before
 * the first of these nibs is loaded.
 */
#include "pages/kline/settings/kline_settings_nib_classes.h"

#include "pages/kline/settings/curve_index_add.h"
#include "pages/kline/settings/my_curve_index.h"
#include "pages/kline/settings/other_tech.h"
#include "pages/kline/settings/table_param_lines.h"
#include "pages/kline/settings/table_params.h"
#include "platform/ui/nib.h"
#include "platform/ui/slider.h"
#include "ui/frame_work.h"

void VZRegisterKlineSettingsNibClasses() {
  // The string is the lookup key, so renaming a class here without changing the nib leaves the
  // nib's name without a maker.
  VZRegisterNibClass<TableCurveParam>("TableCurveParam");
  VZRegisterNibClass<TableParam_MACD>("TableParam_MACD");
  VZRegisterNibClass<TableParam_KDJ>("TableParam_KDJ");
  VZRegisterNibClass<TableParam_RSI>("TableParam_RSI");
  VZRegisterNibClass<TableParam_WR>("TableParam_WR");
  VZRegisterNibClass<TableParam_VR>("TableParam_VR");
  VZRegisterNibClass<TableParam_BOLL>("TableParam_BOLL");
  VZRegisterNibClass<TableParam_BIAS>("TableParam_BIAS");
  VZRegisterNibClass<TableParam_DMA>("TableParam_DMA");
  VZRegisterNibClass<TableParam_CCI>("TableParam_CCI");
  VZRegisterNibClass<TableParam_SAR>("TableParam_SAR");
  VZRegisterNibClass<TableParam_Kline>("TableParam_Kline");
  VZRegisterNibClass<TableParam_VOL>("TableParam_VOL");
  VZRegisterNibClass<OtherTech>("OtherTech");
  VZRegisterNibClass<CurveIndexAdd>("CurveIndexAdd");
  VZRegisterNibClass<MyCurveIndex>("MyCurveIndex");
  // The slider is registered only while its name is free, so a maker already stored under it stays
  // in place.
  if (!VZNibClassRegistry::IsRegistered("VZSlider"))
    VZNibClassRegistry::Register("VZSlider", VZNibMakerOf<VZSlider>());
}
