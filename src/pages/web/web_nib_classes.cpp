#include "pages/web/web_nib_classes.h"

#include "pages/web/custom_web_view.h"
#include "platform/ui/nib.h"

void VZRegisterWebNibClasses() {
  VZNibClassRegistry::Register(QStringLiteral("CustomWebView"), VZNibMakerOf<CustomWebView>());
}
