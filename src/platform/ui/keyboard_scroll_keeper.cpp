#include "platform/ui/keyboard_scroll_keeper.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

namespace {

// The hide key, relative to the keyboard's top-left corner: above its top-right corner.
constexpr QRectF kKeeperHideKeyFrame{257, -25, 60, 25};
constexpr const char* kKeeperHideKeyPicture = "wtKeyBoard.png";
constexpr const char* kKeeperHideKeyPressedPicture = "wtKeyBoardPress.png";
constexpr const char* kKeeperHideKeyName = "keyboardKeeperHide";
// A press and release closer than this is a tap, not a drag.
constexpr int kKeeperTapSlop = 10;

bool PadHasReturnKey(VZSoftKeyboardLayout layout) {
  return layout != VZSoftKeyboardLayout::NumberPad && layout != VZSoftKeyboardLayout::DecimalPad;
}

// Whether a tap on the widget acts by itself: an input, a button, a slider or what lies on the keyboard.
bool TapActsByItself(const QWidget* widget, const QWidget* keyboard) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == keyboard || qobject_cast<const QLineEdit*>(w) || qobject_cast<const VZButton*>(w) ||
        qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
        qobject_cast<const VZSlider*>(w) || qobject_cast<const VZTableViewCell*>(w) || VZWantsSoftKeyboard(w))
      return true;
  }
  return false;
}

// Whether the widget that took the press is a ground: a scroll view's (a list's, a form's) own area, a
// page (which takes every touch that reaches it), or nothing at all. A view that took the touch for
// itself (an order book's levels) acts.
bool TakenByGround(const QWidget* taker) {
  return !taker || qobject_cast<const VZScrollView*>(taker) || taker->inherits("PageView") ||
         taker->isWindow();
}

}  // namespace

VZKeyboardScrollKeeper& VZKeyboardScrollKeeper::shared() {
  static VZKeyboardScrollKeeper* keeper = new VZKeyboardScrollKeeper;  // lives as long as the application
  return *keeper;
}

VZKeyboardScrollKeeper::VZKeyboardScrollKeeper() {
  // Seen before the field itself hears of its focus, so the note comes before the form scrolls.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  m_keyboard.observe(QString::fromLatin1(kVZKeyboardWillHideNotification),
                     [this](const QString&, const QVariantMap&) {
                       VZSoftKeyboard::shared().putDown(m_hideKey);
                       restore();
                     });
  // After the page's own handlers, which may lay a hide key of their own.
  m_keyboard.observe(QString::fromLatin1(kVZKeyboardDidShowNotification),
                     [this](const QString&, const QVariantMap&) {
                       QMetaObject::invokeMethod(
                           this,
                           [this] {
                             placeHideKey();
                             keepInputAbovePad();
                           },
                           Qt::QueuedConnection);
                     });
}

QWidget* VZKeyboardScrollKeeper::hideKey() const {
  return m_hideKey.data();
}

void VZKeyboardScrollKeeper::placeHideKey() {
  VZSoftKeyboard& keyboard = VZSoftKeyboard::shared();
  VZSoftKeyboardView* view = keyboard.view();
  QWidget* host = view ? view->parentWidget() : nullptr;
  if (!keyboard.isShown() || !host || view->isHidden() || PadHasReturnKey(view->layout())) {
    keyboard.putDown(m_hideKey);
    return;
  }
  // Where the keyboard carries it: its distance kept from the keyboard's right edge.
  const QRectF shown = keyboard.shownFrame();
  const QRect frame =
      kKeeperHideKeyFrame.translated(shown.width() - kVZSoftKeyboardWidth + shown.x(), shown.y()).toRect();
  // A page's own hide key, laid on the window or on the keyboard's view.
  for (const QWidget* layer : {static_cast<QWidget*>(host), static_cast<QWidget*>(view)}) {
    for (const QObject* child : layer->children()) {
      const auto* other = qobject_cast<const VZButton*>(child);
      if (!other || other == m_hideKey || other->isHidden()) continue;
      const QRect at(other->mapTo(host, QPoint(0, 0)), other->size());
      if (at.intersects(frame)) {
        keyboard.putDown(m_hideKey);
        return;
      }
    }
  }
  if (!m_hideKey) {
    m_hideKey = new VZButton;
    m_hideKey->setObjectName(QString::fromLatin1(kKeeperHideKeyName));
    m_hideKey->setBackgroundImage(UIImagePlus::imageNamed(QString::fromLatin1(kKeeperHideKeyPicture)),
                                  VZControlState::Normal);
    m_hideKey->setBackgroundImage(UIImagePlus::imageNamed(QString::fromLatin1(kKeeperHideKeyPressedPicture)),
                                  VZControlState::Highlighted);
    connect(m_hideKey, &VZButton::clicked, this, [this] { endEdit(); });
  }
  keyboard.carry(m_hideKey, kKeeperHideKeyFrame);
}

void VZKeyboardScrollKeeper::keepInputAbovePad() {
  VZSoftKeyboard& keyboard = VZSoftKeyboard::shared();
  VZSoftKeyboardView* view = keyboard.view();
  QWidget* input = keyboard.input();
  QWidget* host = view ? view->parentWidget() : nullptr;
  if (!input || !host || view->isHidden() || input->window() != host) return;
  // Whatever the form did for it: the field's bottom edge above the keyboard and the keys over its top.
  // Only a field the keys cover: a form that made its own room (a hide key's strip over a field's foot
  // included) is let be.
  const int bottom = input->mapTo(host, QPoint(0, input->height())).y();
  if (bottom <= int(keyboard.shownFrame().top())) return;
  const int below = bottom - int(keyboard.shownFrame().top() + kKeeperHideKeyFrame.top());
  for (QWidget* up = input->parentWidget(); up; up = up->parentWidget()) {
    auto* scroll = qobject_cast<VZScrollView*>(up);
    if (!scroll) continue;
    // Never above the scroll view's own top: what cannot fit stays, the hide key gives the room back.
    const int room =
        std::min(below, input->mapTo(host, QPoint(0, 0)).y() - scroll->mapTo(host, QPoint(0, 0)).y());
    if (room <= 0) return;
    const QPointF offset = scroll->contentOffset();
    const QSizeF content = scroll->contentSize();
    // Short content grows while the keyboard is up so the offset can take the room; the note restores both.
    if (content.height() < offset.y() + room + scroll->height()) {
      m_contentSizes.emplace_back(scroll, content);
      scroll->setContentSize(QSizeF(content.width(), offset.y() + room + scroll->height()));
    }
    scroll->setContentOffset(QPointF(offset.x(), offset.y() + room), false);
    return;
  }
}

void VZKeyboardScrollKeeper::endEdit() {
  QWidget* input = VZSoftKeyboard::shared().input();
  if (!input) return;
  if (auto* field = qobject_cast<VZTextField*>(input))
    field->resignFirstResponder();
  else
    input->clearFocus();
}

void VZKeyboardScrollKeeper::tapped(QWidget* target, const QPoint& globalPoint) {
  VZSoftKeyboard& keyboard = VZSoftKeyboard::shared();
  VZSoftKeyboardView* view = keyboard.view();
  QWidget* host = view ? view->parentWidget() : nullptr;
  if (!keyboard.isShown() || !target || !host || target->window() != host) return;
  // The keyboard and what lies over its top edge (a page's keys, the hide key) are the pad's.
  const int top = int(keyboard.shownFrame().top() + kKeeperHideKeyFrame.top());
  if (host->mapFromGlobal(globalPoint).y() >= top || TapActsByItself(target, view)) return;
  endEdit();
}

bool VZKeyboardScrollKeeper::eventFilter(QObject* watched, QEvent* event) {
  // The type first: every event of the application passes here, some to objects being taken down.
  const QEvent::Type type = event->type();
  if (type != QEvent::FocusIn && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
    return false;
  // Only a live widget: a focus or a release may reach one its own destruction has begun to take down.
  const QWidgetList live = QApplication::allWidgets();
  const auto found = std::find(live.begin(), live.end(), static_cast<const void*>(watched));
  if (found == live.end()) return false;
  QWidget* widget = *found;
  switch (type) {
    case QEvent::FocusIn:
      if (VZWantsSoftKeyboard(widget)) note(widget);
      break;
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      // The deepest widget under the finger first; a press it ignores comes here again for its parent,
      // and the last one it comes to took it.
      if (m_pressed && mouse->timestamp() == m_nPressTime && m_taker && widget->isAncestorOf(m_taker)) {
        m_taker = widget;
        break;
      }
      m_nPressTime = mouse->timestamp();
      m_pressAt = mouse->globalPosition().toPoint();
      m_pressed = widget;
      m_taker = widget;
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !m_pressed) break;
      const QPoint at = mouse->globalPosition().toPoint();
      QPointer<QWidget> target = std::exchange(m_pressed, nullptr);
      const QPointer<QWidget> taker = std::exchange(m_taker, nullptr);
      if ((at - m_pressAt).manhattanLength() > kKeeperTapSlop || !TakenByGround(taker)) break;
      // After the tap has reached its widget (a row it selects, a field it focuses).
      QMetaObject::invokeMethod(
          this, [this, target, at] { tapped(target, at); }, Qt::QueuedConnection);
      break;
    }
    default:
      break;
  }
  return false;
}

void VZKeyboardScrollKeeper::note(QWidget* input) {
  if (m_bNoted || !input) return;
  m_bNoted = true;
  m_offsets.clear();
  for (QWidget* up = input->parentWidget(); up; up = up->parentWidget())
    if (auto* scroll = qobject_cast<VZScrollView*>(up))
      m_offsets.emplace_back(scroll, scroll->contentOffset());
}

void VZKeyboardScrollKeeper::restore() {
  for (const auto& [scroll, size] : std::exchange(m_contentSizes, {}))
    if (scroll) scroll->setContentSize(size);
  if (!m_bNoted) return;
  m_bNoted = false;
  for (const auto& [scroll, offset] : std::exchange(m_offsets, {})) {
    if (!scroll) continue;
    const QSizeF content = scroll->contentSize();
    const QMarginsF inset = scroll->contentInset();
    // Within what the content now offers (a transfer may have shortened the form meanwhile).
    const double maxY = std::max(-inset.top(), content.height() + inset.bottom() - scroll->height());
    const double maxX = std::max(-inset.left(), content.width() + inset.right() - scroll->width());
    const QPointF at(std::clamp(offset.x(), -inset.left(), maxX), std::clamp(offset.y(), -inset.top(), maxY));
    if (at != scroll->contentOffset()) scroll->setContentOffset(at, false);
  }
}
