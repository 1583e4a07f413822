#include "trade/transfer/xsb_menu.h"

#include "app/ui_public_proxy.h"
#include "platform/ui/button.h"
#include "ui/qs_config_loader.h"

XSBMenu::XSBMenu(QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigThreeBan), QLatin1String(kXSBMenuCellId), parent) {}

XSBMenu::XSBMenu(VZNibDecoding decoding, QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigThreeBan), QLatin1String(kXSBMenuCellId), decoding, parent) {}

void XSBMenu::onFinishInflate() {
  KFSJJMenu::onFinishInflate();
  // The list is made after the nib's information button and would lie over it: the button comes to the
  // front, so it stays tappable over the list's lower corner.
  if (auto* info = findChild<VZButton*>(QStringLiteral("btnXSBInfo"), Qt::FindDirectChildrenOnly)) info->raise();
}

void XSBMenu::willAppear() {
  KFSJJMenu::willAppear();
  if (menuTable()) menuTable()->reloadData();
}

void XSBMenu::onBtnXSBInfo() {
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kXSBInfoPageId, {});
}
