/*
 * Maps class names to makers so that the nib loader can build the settings pages and their cells
 * by name; it has to run before the first of these nibs is loaded.
 */
#include "pages/account/settings/settings_nib_classes.h"

#include "pages/account/settings/about_view.h"
#include "pages/account/settings/broker_about.h"
#include "pages/account/settings/hot_recommend.h"
#include "pages/account/settings/ip_config_setting.h"
#include "pages/account/settings/system_config_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterSettingsNibClasses() {
  // The test leaves an existing registration of the image view untouched.
  if (!VZNibClassRegistry::IsRegistered("VZImageView"))
    VZNibClassRegistry::Register("VZImageView", VZNibMakerOf<VZImageView>());
  VZRegisterNibClass<TableSystemConfigView>("TableSystemConfigView");
  VZRegisterNibClass<webViewCacheIdPage_Qs>("webViewCacheIdPage_Qs");
  VZRegisterNibClass<MyZone_Qs>("MyZone_Qs");
  VZRegisterNibClass<AboutView>("AboutView");
  VZRegisterNibClass<HotRecommendView>("HotRecommendView");
  VZRegisterNibClass<ipConfigSetting>("ipConfigSetting");
  // Registered directly, without the test used for the image view, so each call passes a maker
  // again.
  VZNibClassRegistry::Register(QStringLiteral("RecommendView"), VZNibMakerOf<RecommendView>());
  VZNibClassRegistry::Register(QStringLiteral("HotRecommendCell"), VZNibMakerOf<HotRecommendCell>());
}
