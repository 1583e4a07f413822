/*
 * Makes the two extra keys shown with the number pad, takes them off again, and gives the pages
 * shared help for button faces, keyboard notifications and the table's inset. The point key is a
 * child of the keyboard, while the hide key normally sits on the keyboard's host and is carried by
 * the shared soft keyboard, so removal has to tell the two cases apart. Both go through one maker
 * that keeps a single live key per name.
 */
#include "pages/home/warning/warning_keys.h"

#include <algorithm>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

namespace {

// The keyboard's height less this is what it hides of the table.
constexpr double kKeyboardInsetTrim = 50;

// The search covers descendants at any depth, so the name must be unique below the widget passed
// in.
VZButton* MakeKey(QWidget* keyboard, const char* name, const QRectF& frame) {
  if (QWidget* old = keyboard->findChild<QWidget*>(QString::fromLatin1(name))) {
    // deleteLater leaves the old key alive until the event loop runs, so it loses its name first;
    // otherwise a second call before then would find the dying key again.
    old->setObjectName(QString());
    VZSetHidden(old, true);
    old->deleteLater();
  }
  auto* key = new VZButton;
  key->setObjectName(QString::fromLatin1(name));
  key->setFrame(frame);
  VZAddSubview(keyboard, key);
  // A child added to a parent that is already visible stays hidden in Qt until it is shown.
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
  // Moves the frame from the keyboard's coordinates to the host's: with the keyboard at (0, 264),
  // the key's (257, -25) becomes (257, 239).
  const QRectF frame = host == keyboard ? kVZWarningHideKeyFrame
                                        : kVZWarningHideKeyFrame.translated(VZFrame(keyboard).topLeft());
  VZButton* key = MakeKey(host, kVZWarningHideKeyName, frame);
  key->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("wtKeyBoard.png")), VZControlState::Normal);
  key->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("wtKeyBoardPress.png")),
                          VZControlState::Highlighted);
  // It rides with the keyboard, and takes its taps while the keyboard slides away.
  if (host != keyboard) VZSoftKeyboard::shared().carry(key, kVZWarningHideKeyFrame);
  return key;
}

void VZWarningTakeOffKey(const QPointer<VZButton>& key) {
  if (!key) return;
  key->setObjectName(QString());
  // A carried key is handed back to the soft keyboard, which holds it, and is not deleted here;
  // any other key is hidden at once and deleted later.
  if (VZSoftKeyboard::shared().carries(key)) {
    VZSoftKeyboard::shared().putDown(key, true);
    return;
  }
  VZSetHidden(key, true);
  key->deleteLater();
}

void VZWarningSetFaces(VZButton* button, const char* normal, const char* pressed, int leftCap) {
  if (!button) return;
  button->setBackgroundImage(
      UIImagePlus::imageNamed(QString::fromLatin1(normal)).stretchableImage(leftCap, 0),
      VZControlState::Normal);
  button->setBackgroundImage(
      UIImagePlus::imageNamed(QString::fromLatin1(pressed)).stretchableImage(leftCap, 0),
      VZControlState::Highlighted);
}

void VZWarningObserveKeyboard(VZObservations& observations, std::function<void(const QVariantMap&)> willShow,
                              std::function<void()> willHide, std::function<void()> didShow) {
  observations.observe(QString::fromLatin1(kVZKeyboardWillShowNotification),
                       [willShow](const QString&, const QVariantMap& info) { willShow(info); });
  observations.observe(QString::fromLatin1(kVZKeyboardWillHideNotification),
                       [willHide](const QString&, const QVariantMap&) { willHide(); });
  observations.observe(QString::fromLatin1(kVZKeyboardDidShowNotification),
                       [didShow](const QString&, const QVariantMap&) { didShow(); });
}

void VZWarningInsetForKeyboard(VZTableView* table, const QVariantMap& info) {
  if (!table) return;
  // A missing frame reads as height 0 and gives no inset. A height of 216 gives 166, and one under
  // 50 is held at 0 instead of turning negative.
  const double height = info.value(QString::fromLatin1(kVZKeyboardFrameKey)).toRectF().height();
  table->setContentInset(QMarginsF(0, 0, 0, std::max(0.0, height - kKeyboardInsetTrim)));
}

void VZWarningClearKeyboardInset(VZTableView* table) {
  if (table && !table->contentInset().isNull()) table->setContentInset(QMarginsF());
}
