#include "pages/search/search_nib_classes.h"

#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterSearchNibClasses() {
}
