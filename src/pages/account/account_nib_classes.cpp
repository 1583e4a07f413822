/*
 * Registers the view classes of the account pages under the names the nib loader looks up, so it
 * has to run before an account nib is loaded.
 */
#include "pages/account/account_nib_classes.h"

#include "pages/account/password_help.h"
#include "pages/account/table_login.h"
#include "pages/account/table_zhuce.h"
#include "pages/account/web_register_and_login.h"
#include "pages/web/web_nib_classes.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterAccountNibClasses() {
  VZRegisterWebNibClasses();
  // Tested after the web classes are registered, so an entry they or earlier code made under this
  // name is kept.
  if (!VZNibClassRegistry::IsRegistered("VZImageView"))
    VZNibClassRegistry::Register("VZImageView", VZNibMakerOf<VZImageView>());
  VZRegisterNibClass<WebRegisterAndLogin>("WebRegisterAndLogin");
  VZRegisterNibClass<TableLogin>("TableLogin");
  VZRegisterNibClass<NewTableZhuCe>("NewTableZhuCe");
  VZRegisterNibClass<SMSZhuce>("SMSZhuce");
  VZRegisterNibClass<TableZhuce>("TableZhuce");
  VZRegisterNibClass<WebViewForgetPassport>("WebViewForgetPassport");
  VZRegisterNibClass<WenxinTipsView>("WenxinTipsView");
}
