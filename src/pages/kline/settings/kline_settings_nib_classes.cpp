#include "pages/kline/settings/kline_settings_nib_classes.h"

#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterKlineSettingsNibClasses() {}
