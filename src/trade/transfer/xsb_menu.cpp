#include "trade/transfer/xsb_menu.h"

#include "app/ui_public_proxy.h"
#include "ui/qs_config_loader.h"

XSBMenu::XSBMenu(QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigThreeBan), QLatin1String(kXSBMenuCellId), parent) {}

XSBMenu::XSBMenu(VZNibDecoding decoding, QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigThreeBan), QLatin1String(kXSBMenuCellId), decoding, parent) {}

void XSBMenu::willAppear() {
  KFSJJMenu::willAppear();
  if (menuTable()) menuTable()->reloadData();
}

void XSBMenu::onBtnXSBInfo() {
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kXSBInfoPageId, {});
}
