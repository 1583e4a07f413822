/*
 * Gives the repo menu and its introduction page a back item, and fits the shared menu list to the
 * nib's table. Both pages make their item once in onFinishInflate and hand it to the bar in
 * didAppear, so inflation has to come first.
 */
#include "trade/repo/bjhg_menu.h"

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "trade/kit/trade_back_button.h"
#include "ui/qs_config_loader.h"

BJHGMenu::BJHGMenu(QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigBuyBack), QLatin1String(kBJHGMenuCellId), parent) {}

BJHGMenu::BJHGMenu(VZNibDecoding decoding, QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigBuyBack), QLatin1String(kBJHGMenuCellId), decoding, parent) {}

void BJHGMenu::onFinishInflate() {
  // The nib's table, when it has one; otherwise the menu makes its own.
  adoptMenuTable(findChild<VZTableView*>(QStringLiteral("menuTableView")));
  // Comes after the adoption, so that the base's own set-up already finds the nib's table.
  KFSJJMenu::onFinishInflate();
  if (menuTable()) menuTable()->reloadData();
  if (!pNaviBackBtn) pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
}

void BJHGMenu::didAppear() {
  // The setter is static and serves whichever page is current, so the item is handed over again on
  // each appearance.
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(pNaviBackBtn);
}

VZTableViewCell* BJHGMenu::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  VZTableViewCell* cell = KFSJJMenu::cellForRowAtIndexPath(table, indexPath);
  cell->setShowsSelectionColour(false);
  return cell;
}

void BJHGMenu::showIntroduction() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageBJHGIntro, QString());
}

void BJHGMenu::onClickGoBack() {
  VZTradeGoBack();
}

BJHGIntro::BJHGIntro(QWidget* parent) : CompView(parent) {}

BJHGIntro::BJHGIntro(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void BJHGIntro::onFinishInflate() {
  CompView::onFinishInflate();
  // A second inflation keeps the item already made.
  if (!pNaviBackBtn) pNaviBackBtn = VZMakeTradeBackItem(this, [this] { goBack(); });
}

void BJHGIntro::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(pNaviBackBtn);
}

void BJHGIntro::goBack() {
  VZTradeGoBack();
}
