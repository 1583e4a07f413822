/*
 * Gives the nib loader a maker for each view and cell class that the news nibs refer to by name,
 * after the web layer has registered its own. It has to run before such a nib is inflated, as the
 * names are looked up at that time.
 */
#include "pages/news/news_nib_classes.h"

#include "pages/news/columns_navi_table.h"
#include "pages/news/comp_info_table.h"
#include "pages/news/comp_info_web_view.h"
#include "pages/news/comp_notice_table.h"
#include "pages/news/news_table_view.h"
#include "pages/news/news_web_view.h"
#include "pages/news/top_news.h"
#include "pages/news/ui_view_ex.h"
#include "pages/web/web_nib_classes.h"
#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterNewsNibClasses() {
  VZRegisterWebNibClasses();
  VZRegisterNibClass<NewsWebView>("NewsWebView");
  VZRegisterNibClass<NewsTableView>("NewsTableView");
  VZRegisterNibClass<TopNews>("TopNews");
  // The check leaves an earlier registration of the cell's name in place, so this function can run
  // after another one that registers it.
  if (!VZNibClassRegistry::IsRegistered("TableCellNews"))
    VZNibClassRegistry::Register("TableCellNews", VZNibMakerOf<TableCellNews>());
  VZRegisterNibClass<CompNoticeTableView>("CompNoticeTableView");
  VZRegisterNibClass<CompInfoTableView>("CompInfoTableView");
  VZRegisterNibClass<CompInfoWebView>("CompInfoWebView");
  VZRegisterNibClass<ColumnsNaviTableView>("ColumnsNaviTableView");
  if (!VZNibClassRegistry::IsRegistered("TableCellCompNotice"))
    VZNibClassRegistry::Register("TableCellCompNotice", VZNibMakerOf<TableCellCompNotice>());
  if (!VZNibClassRegistry::IsRegistered("TableCellCompInfo"))
    VZNibClassRegistry::Register("TableCellCompInfo", VZNibMakerOf<TableCellCompInfo>());
  // These two are registered without asking for an earlier entry.
  VZNibClassRegistry::Register(QStringLiteral("UIViewEx"), VZNibMakerOf<UIViewEx>());
  VZNibClassRegistry::Register(QStringLiteral("UIImageViewEx"), VZNibMakerOf<UIImageViewEx>());
}
