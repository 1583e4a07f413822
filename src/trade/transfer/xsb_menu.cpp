#include "trade/transfer/xsb_menu.h"

#include "app/ui_public_proxy.h"
#include "platform/ui/button.h"
#include "ui/qs_config_loader.h"

namespace {
constexpr double kInfoButtonGap = 2;
}  // namespace

XSBMenu::XSBMenu(QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigThreeBan), QLatin1String(kXSBMenuCellId), parent) {}

XSBMenu::XSBMenu(VZNibDecoding decoding, QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigThreeBan), QLatin1String(kXSBMenuCellId), decoding, parent) {}

void XSBMenu::onFinishInflate() {
  KFSJJMenu::onFinishInflate();
  // The list would lie over the nib's information button: it ends above it, the button stays tappable.
  auto* info = findChild<VZButton*>(QStringLiteral("btnXSBInfo"), Qt::FindDirectChildrenOnly);
  VZTableView* table = menuTable();
  if (!info || !table) return;
  QRectF frame = table->frame();
  const double top = info->frame().top() - kInfoButtonGap;
  if (top > 0 && frame.bottom() > top) {
    frame.setHeight(top - frame.top());
    table->setFrame(frame);
  }
  info->raise();
}

void XSBMenu::willAppear() {
  KFSJJMenu::willAppear();
  if (menuTable()) menuTable()->reloadData();
}

void XSBMenu::onBtnXSBInfo() {
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kXSBInfoPageId, {});
}
