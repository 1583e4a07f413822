/*
 * Puts the multi-bank configuration behind the shared business menu: both constructors pass the
 * base the same section name and cell id, and each appearance runs the base step, reloads the
 * table, then sets the title.
 */
#include "trade/bank/muti_bank_menu.h"

#include "app/ui_public_proxy.h"
#include "trade/bank/dyh_comp_view.h"
#include "ui/qs_config_loader.h"

MutiBankMenu::MutiBankMenu(QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigMutiBank), QLatin1String(kMutiBankMenuCellId), parent) {}

MutiBankMenu::MutiBankMenu(VZNibDecoding decoding, QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigMutiBank), QLatin1String(kMutiBankMenuCellId), decoding, parent) {}

void MutiBankMenu::willAppear() {
  KFSJJMenu::willAppear();
  if (menuTable()) menuTable()->reloadData();
  const QString title = VZMutiBankPageTitle(getPageId(), getPageData());
  if (!title.isEmpty()) QX_UI_Public_Proxy::SetCurTitle(title, QString());
}
