/*
 * Ties the names CurveKline_Shu and CurveKline_heng to their classes, so a nib can create either
 * chart.
 */
#include "pages/kline/kline_nib_classes.h"

#include "pages/kline/curve_kline_heng.h"
#include "pages/kline/curve_kline_shu.h"
#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterKlineNibClasses() {
  VZRegisterNibClass<CurveKline_Shu>("CurveKline_Shu");
  VZRegisterNibClass<CurveKline_heng>("CurveKline_heng");
}
