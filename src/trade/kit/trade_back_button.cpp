#include "trade/kit/trade_back_button.h"

#include <QFont>
#include <QMarginsF>

#include "app/ui_public_proxy.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"

namespace {

// The title sits on the picture's body, clear of its arrow, over the picture's whole height: the 12-point
// line needs more than the 8 points a top and bottom inset would leave it.
const QMarginsF kTitleInsets(12, 0, 4, 0);

}  // namespace

VZButton* VZMakeTradeBackButton(QWidget* parent, std::function<void()> onClickGoBack) {
  auto* button = new VZButton(parent);
  const VZImage picture = UIImagePlus::imageNamed(QLatin1String(kTradeBackPicture));
  button->setNormalTitle(QString::fromUtf8(kTradeBackTitle));
  button->setTitleColor(Qt::white, VZControlState::Normal);
  QFont font = button->font();
  font.setPixelSize(kTradeBackFontSize);
  button->setTitleFont(font);
  button->setBackgroundImage(picture, VZControlState::Normal);
  button->setFrame(QRectF(0, 0, picture.size().width(), picture.size().height()));
  button->setTitleEdgeInsets(kTitleInsets);
  std::function<void()> action =
      onClickGoBack ? std::move(onClickGoBack) : std::function<void()>(VZTradeGoBack);
  QObject::connect(button, &VZButton::clicked, button, [action] { action(); });
  return button;
}

VZBarButtonItem* VZMakeTradeBackItem(QWidget* parent, std::function<void()> onClickGoBack) {
  auto* item = new VZBarButtonItem(parent);
  VZButton* button = VZMakeTradeBackButton(parent, std::move(onClickGoBack));
  button->hide();
  item->setCustomView(button);
  return item;
}

void VZTradeGoBack() {
  QX_UI_Public_Proxy::GoBack();
}
