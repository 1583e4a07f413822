#include "pages/home/warning/warning_keys.h"

#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/view.h"

namespace {

VZButton* MakeKey(QWidget* keyboard, const char* name, const QRectF& frame) {
  if (QWidget* old = keyboard->findChild<QWidget*>(QString::fromLatin1(name))) {
    old->setObjectName(QString());
    VZSetHidden(old, true);
    old->deleteLater();
  }
  auto* key = new VZButton;
  key->setObjectName(QString::fromLatin1(name));
  key->setFrame(frame);
  VZAddSubview(keyboard, key);
  key->show();
  key->raise();
  return key;
}

}  // namespace

VZButton* VZWarningMakePointKey(QWidget* keyboard) {
  VZButton* key = MakeKey(keyboard, kVZWarningPointKeyName, kVZWarningPointKeyFrame);
  // Not darkened when touched: the same face in both states.
  const VZImage face = UIImagePlus::imageNamed(QStringLiteral("point.png"));
  key->setBackgroundImage(face, VZControlState::Normal);
  key->setBackgroundImage(face, VZControlState::Highlighted);
  return key;
}

VZButton* VZWarningMakeHideKey(QWidget* keyboard) {
  // Above the keyboard's top edge, out of its bounds: the key lies beside it on the keyboard's own host.
  QWidget* host = keyboard->parentWidget() ? keyboard->parentWidget() : keyboard;
  const QRectF frame = host == keyboard ? kVZWarningHideKeyFrame
                                        : kVZWarningHideKeyFrame.translated(VZFrame(keyboard).topLeft());
  VZButton* key = MakeKey(host, kVZWarningHideKeyName, frame);
  key->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("wtKeyBoard.png")), VZControlState::Normal);
  key->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("wtKeyBoardPress.png")),
                          VZControlState::Highlighted);
  return key;
}

void VZWarningTakeOffKey(const QPointer<VZButton>& key) {
  if (!key) return;
  key->setObjectName(QString());
  VZSetHidden(key, true);
  key->deleteLater();
}
