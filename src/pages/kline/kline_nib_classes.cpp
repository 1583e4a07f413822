#include "pages/kline/kline_nib_classes.h"

#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterKlineNibClasses() {}
