#include "pages/quote/quote_nib_classes.h"

#include "pages/quote/jian_bao_jia.h"
#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterQuoteNibClasses() {
  VZRegisterNibClass<JianBaoJia>("JianBaoJia");
}
