#include "pages/market/market_nib_classes.h"

#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterMarketNibClasses() {
}
