/*
 * Ties class names to makers of the widgets, so that the nib loader can build them by name; it has
 * to run before a nib naming them is loaded.
 */
#include "pages/selfstock/selfstock_nib_classes.h"

#include "pages/selfstock/new_zi_xuan.h"
#include "pages/selfstock/table_zi_xuan.h"
#include "pages/selfstock/table_zi_xuan_edit.h"
#include "pages/selfstock/zi_xuan_markey_info.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterSelfStockNibClasses() {
  VZRegisterNibClass<TableZiXuan>("TableZiXuan");
  VZRegisterNibClass<ZiXuanMarkeyInfo>("ZiXuanMarkeyInfo");
  VZRegisterNibClass<TableZiXuanEdit>("TableZiXuanEdit");
  VZRegisterNibClass<ZixuanHeng>("ZixuanHeng");
  VZRegisterNibClass<NewZiXuan>("NewZiXuan");
  // Registered only when absent, so an earlier registration stays.
  if (!VZNibClassRegistry::IsRegistered("VZImageView"))
    VZNibClassRegistry::Register("VZImageView", VZNibMakerOf<VZImageView>());
}
