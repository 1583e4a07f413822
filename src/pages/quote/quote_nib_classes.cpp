#include "pages/quote/quote_nib_classes.h"

#include "pages/quote/gegu_curve_fenshi.h"
#include "ui/frame_work.h"

void VZRegisterQuoteNibClasses() {
  VZRegisterNibClass<GeGu_CurveFenShi>("GeGu_CurveFenShi");
}
