#include "trade/transfer/xsb_menu.h"

#include <algorithm>

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "platform/ui/button.h"
#include "trade/kit/trade_confirm.h"
#include "ui/qs_config_loader.h"

namespace {

// Between the list's end and the information button.
constexpr double kXSBInfoGap = 6;

}  // namespace

XSBMenu::XSBMenu(QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigThreeBan), QLatin1String(kXSBMenuCellId), parent) {}

XSBMenu::XSBMenu(VZNibDecoding decoding, QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigThreeBan), QLatin1String(kXSBMenuCellId), decoding, parent) {}

void XSBMenu::onFinishInflate() {
  KFSJJMenu::onFinishInflate();
  auto* info = findChild<VZButton*>(QStringLiteral("btnXSBInfo"), Qt::FindDirectChildrenOnly);
  if (!info) return;
  // The list ends above the button (ownTableLimit), which stands on the page's ground, drawn as the
  // trading pages' small buttons.
  TradeConfirm::initBtnStyle(info, QStringLiteral("refresh_btn_bg.png"),
                             QStringLiteral("refresh_btn_fg.png"));
  info->raise();
}

double XSBMenu::ownTableLimit() const {
  const auto* info = findChild<VZButton*>(QStringLiteral("btnXSBInfo"), Qt::FindDirectChildrenOnly);
  const double limit = KFSJJMenu::ownTableLimit();
  return info ? std::clamp(info->frame().y() - kXSBInfoGap, 0.0, limit) : limit;
}

void XSBMenu::willAppear() {
  KFSJJMenu::willAppear();
  if (menuTable()) menuTable()->reloadData();
}

void XSBMenu::onBtnXSBInfo() {
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageXSBInfo, {});
}
