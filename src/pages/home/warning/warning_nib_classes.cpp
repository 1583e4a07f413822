/*
 * Binds the class names in the warning pages' nibs to makers of the C++ types; it has to run
 * before such a nib is loaded.
 */
#include "pages/home/warning/warning_nib_classes.h"

#include "pages/home/warning/review_stock_price_warning.h"
#include "pages/home/warning/warning_condition_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterWarningNibClasses() {
  VZRegisterNibClass<ReviewStockPriceWarning>("ReviewStockPriceWarning");
  VZRegisterNibClass<WarningConditionView>("WarningConditionView");
  VZNibClassRegistry::Register("ReviewWarningCell", VZNibMakerOf<ReviewWarningCell>());
  VZNibClassRegistry::Register("WarningConditionCell", VZNibMakerOf<WarningConditionCell>());
  // A general class that other code may have registered already, so an existing maker is kept.
  if (!VZNibClassRegistry::IsRegistered("VZImageView"))
    VZNibClassRegistry::Register("VZImageView", VZNibMakerOf<VZImageView>());
}
