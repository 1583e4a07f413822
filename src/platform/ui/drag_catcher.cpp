/*
 * Filters the mouse events of the whole application and moves a sideways drag from the pressed
 * subview to the scroll view. A press on a catchable subview starts Watching; the first travel of
 * kSideSlop along either axis then settles the touch as Handed or Left, and the release returns it
 * to None. While Handed, the subview's moves and release are swallowed and sent to the scroll view
 * instead.
 */
#include "platform/ui/drag_catcher.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>

#include "platform/ui/scroll_view.h"

namespace {

// Where the cancelled widget is told the finger went up: outside anything it could hit.
const QPointF kFarAway(-100000, -100000);

}  // namespace

VZPagingDragCatcher::VZPagingDragCatcher(VZScrollView* scroller) : QObject(scroller), m_scroller(scroller) {
  // A filter on the application sees events before their widgets do, and covers subviews added
  // later without registering them.
  if (qApp) qApp->installEventFilter(this);
}

VZPagingDragCatcher::~VZPagingDragCatcher() {
  if (qApp) qApp->removeEventFilter(this);
}

bool VZPagingDragCatcher::isCatchable(QWidget* widget) const {
  if (!widget || widget == m_scroller || !m_scroller->isAncestorOf(widget)) return false;
  // An inner scroll view that moves sideways itself keeps its own drags.
  for (QWidget* p = widget; p && p != m_scroller; p = p->parentWidget()) {
    auto* inner = qobject_cast<VZScrollView*>(p);
    // The half point keeps rounding from counting as sideways content: 320.4 in a width of 320
    // does not claim the drag, 321 does.
    if (inner && inner->scrollEnabled() && inner->contentSize().width() > inner->width() + 0.5) return false;
  }
  return true;
}

void VZPagingDragCatcher::sendToScroller(int type, const QPointF& global) {
  const auto kind = static_cast<QEvent::Type>(type);
  // By Qt's convention a move names no changed button but still has the left one held, and a
  // release names the left one with none held.
  const Qt::MouseButton button = kind == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = kind == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  const QPointF local = m_scroller->mapFromGlobal(global);
  QMouseEvent event(kind, local, global, button, held, Qt::NoModifier);
  // sendEvent delivers at once and passes through this same filter, so the flag must cover the
  // whole call or the event would be handled as a new touch.
  m_bForwarding = true;
  QApplication::sendEvent(m_scroller, &event);
  m_bForwarding = false;
}

void VZPagingDragCatcher::handOver(QWidget* from, const QPointF& globalNow) {
  m_touch = Touch::Handed;
  // The press is replayed where the finger went down, so the travel made before the handover is
  // part of the scroll view's drag.
  sendToScroller(QEvent::MouseButtonPress, m_startGlobal);
  sendToScroller(QEvent::MouseMove, globalNow);
  QMouseEvent cancel(QEvent::MouseButtonRelease, kFarAway, from->mapToGlobal(kFarAway), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
  m_bForwarding = true;
  QApplication::sendEvent(from, &cancel);
  m_bForwarding = false;
}

bool VZPagingDragCatcher::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return false;
  if (m_bForwarding || !m_scroller || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();

  if (type == QEvent::MouseButtonPress) {
    // A press no subview takes travels up to the scroll view, which then drags by itself.
    if (widget == m_scroller) {
      // Qt offers an ignored press to the parent as well, so this branch can replace the Watching
      // that the same press set on the subview.
      m_touch = Touch::Left;
    } else if (m_scroller->scrollEnabled() && isCatchable(widget)) {
      m_touch = Touch::Watching;
      m_touched = widget;
      m_startGlobal = global;
    }
    // The press itself is let through, so a plain tap works as usual.
    return false;
  }
  if (widget != m_touched) return false;
  if (type == QEvent::MouseMove) {
    if (m_touch == Touch::Handed) {
      sendToScroller(QEvent::MouseMove, global);
      return true;
    }
    if (m_touch != Touch::Watching || !m_scroller->scrollEnabled()) return false;
    const QPointF way = global - m_startGlobal;
    const double side = std::abs(way.x());
    const double up = std::abs(way.y());
    // Travel of (12, 5) hands the touch over. (4, 11) and the exact diagonal (12, 12) leave it
    // with the widget for good.
    if (side >= kSideSlop && side > up) {
      handOver(widget, global);
      return true;
    }
    if (up >= kSideSlop) m_touch = Touch::Left;
    return false;
  }
  const bool handed = m_touch == Touch::Handed;
  // The state is cleared before the release is sent, so whatever that release sets off finds no
  // touch in progress.
  m_touch = Touch::None;
  m_touched = nullptr;
  if (!handed) return false;
  sendToScroller(QEvent::MouseButtonRelease, global);
  return true;
}
