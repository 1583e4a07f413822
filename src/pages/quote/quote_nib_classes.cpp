#include "pages/quote/quote_nib_classes.h"

#include "platform/ui/nib.h"

void VZRegisterQuoteNibClasses() {
}
