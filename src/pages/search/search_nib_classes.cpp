/*
 * Tells the nib loader how to make the search pages' views from the class names in their nibs, so
 * it has to run before such a nib is loaded.
 */
#include "pages/search/search_nib_classes.h"

#include "pages/search/keyboard.h"
#include "pages/search/search_cover_view.h"
#include "pages/search/search_stock.h"
#include "pages/search/search_stock_cell.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "ui/frame_work.h"

void VZRegisterSearchNibClasses() {
  VZRegisterNibClass<Keyboard>("Keyboard");
  VZRegisterNibClass<SearchStock>("SearchStock");
  VZNibClassRegistry::Register("SearchStockCell", VZNibMakerOf<SearchStockCell>());
  VZNibClassRegistry::Register("SearchStockTextField", VZNibMakerOf<SearchStockTextField>());
  // The search nibs place plain image views and text fields.
  if (!VZNibClassRegistry::IsRegistered("VZImageView"))
    VZNibClassRegistry::Register("VZImageView", VZNibMakerOf<VZImageView>());
  // Checked first, so that a maker already registered under this general name stays in place.
  if (!VZNibClassRegistry::IsRegistered("VZTextField"))
    VZNibClassRegistry::Register("VZTextField", VZNibMakerOf<VZTextField>());
}
