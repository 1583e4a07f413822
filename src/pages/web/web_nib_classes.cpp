/*
 * Gives the nib loader the makers of the web page classes, so that layouts can create them by
 * name, and installs the script panels.
 */
#include "pages/web/web_nib_classes.h"

#include "pages/web/configured_web_page.h"
#include "pages/web/custom_web_view.h"
#include "pages/web/fendra_web_view.h"
#include "pages/web/web_select_stock.h"
#include "pages/web/web_stock_pool.h"
#include "pages/web/web_view_ex.h"
#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterWebNibClasses() {
  // One name stands for the whole set: once "WebViewEx" is registered, a repeated call returns
  // before registering anything or installing the panels again.
  if (VZNibClassRegistry::IsRegistered(QStringLiteral("WebViewEx"))) return;
  VZNibClassRegistry::Register(QStringLiteral("CustomWebView"), VZNibMakerOf<CustomWebView>());
  VZNibClassRegistry::Register(QStringLiteral("WebViewEx"), VZNibMakerOf<WebViewEx>());
  VZRegisterNibClass<WebStockPool>("WebStockPool");
  VZRegisterNibClass<FendraWebView>("FendraWebView");
  VZRegisterNibClass<ConfiguredWebPage>("ConfiguredWebPage");
  VZRegisterNibClass<WebSelectStock>("WebSelectStock");
  VZRegisterNibClass<CloudTableView>("CloudTableView");
  // Every web view's page scripts get the app's alert and confirm panels.
  VZInstallWebScriptPanels();
}
