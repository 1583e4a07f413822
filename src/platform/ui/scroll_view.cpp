/*
 * Turns touches and wheel notches into one content offset and shifts the child widgets by each
 * change of it. The offset is stored in moveContent alone, which moves the children and then tells
 * the subclass hook, the delegate and the callback, in that order. A touch runs through began,
 * moved and ended; the release asks restingOffset where to stop and lets the glide carry the
 * content there. When the glide ends, m_bDecelerating decides whether a deceleration or a finished
 * animation is reported.
 */
#include "platform/ui/scroll_view.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGlideMs = 300;
// How far a release glides: the release velocity times this many seconds.
constexpr double kDecelerationSeconds = 0.35;
// Past the content's edges a drag moves the content by this share of the finger's way.
constexpr double kScrollViewOvershootShare = 0.5;
// A release faster than this (points per second) turns to the next page in its direction.
constexpr double kPageFlickVelocity = 300;
// A finger that moved less than this far has tapped rather than dragged.
constexpr double kDragSlop = 4;
// A finger resting longer than this before the release throws nothing.
constexpr qint64 kScrollViewStillMs = 100;
// One notch of a mouse wheel (an angle delta of 120) scrolls this many points.
constexpr double kWheelNotchPoints = 40;

// std::clamp needs its low bound not above its high one, so a negative high counts as 0.
double Clamp(double value, double high) {
  return std::clamp(value, 0.0, std::max(0.0, high));
}

// With high at 100, 140 becomes 120 and -40 becomes -20.
double Overshoot(double value, double high) {
  if (value < 0) return value * kScrollViewOvershootShare;
  if (value > high) return high + (value - high) * kScrollViewOvershootShare;
  return value;
}

}  // namespace

VZScrollView::VZScrollView(QWidget* parent)
    : VZView(parent),
      m_glide([this](const QPointF& offset) { moveContent(offset); }, [this] { glideEnded(); }, this) {}

VZScrollView::~VZScrollView() {
  // The glide's callbacks use this object, so it stops before the members go.
  m_glide.stop();
  m_delegate = nullptr;
}

// Content 500 high with a bottom inset of 20 in a view 400 high gives a y limit of 120; content
// that fits gives 0.
QPointF VZScrollView::maxOffset() const {
  return QPointF(std::max(0.0, m_contentSize.width() + m_inset.right() - width()),
                 std::max(0.0, m_contentSize.height() + m_inset.bottom() - height()));
}

bool VZScrollView::scrollsVertically() const {
  return m_contentSize.height() + m_inset.top() + m_inset.bottom() > height() ||
         (m_bAlwaysBounceVertical && m_bBounces);
}

// Rounds to the nearest page: at width 320, an offset of 150 is page 0 and 170 is page 1.
int VZScrollView::currentPage() const {
  return width() > 0 ? static_cast<int>(std::lround(m_offset.x() / width())) : 0;
}

// The offset is taken as given; callers that need it within maxOffset clamp it first.
void VZScrollView::setContentOffset(const QPointF& offset, bool animated) {
  m_glide.stop();
  // Cleared so that the end of a new glide counts as an animation, not as a deceleration.
  m_bDecelerating = false;
  if (!animated || offset == m_offset) {
    moveContent(offset);
    return;
  }
  m_glide.start(m_offset, offset, kGlideMs);
}

void VZScrollView::glideEnded() {
  if (!m_bDecelerating) {
    if (m_delegate) m_delegate->scrollViewDidEndScrollingAnimation(this);
    return;
  }
  // Cleared before the calls, so isDecelerating() already answers false inside them.
  m_bDecelerating = false;
  if (m_delegate) m_delegate->scrollViewDidEndDecelerating(this);
  if (didEndDecelerating) didEndDecelerating();
}

void VZScrollView::moveContent(const QPointF& offset) {
  const QPointF delta = offset - m_offset;
  m_offset = offset;
  // An unchanged offset moves no child, yet the listeners below are still told.
  if (!delta.isNull()) {
    for (QWidget* child : VZSubviews(this)) {
      const QRectF frame = VZFrame(child).translated(-delta);
      if (auto* view = qobject_cast<VZView*>(child)) {
        view->setFrame(frame);
      } else {
        child->setGeometry(frame.toRect());
      }
    }
  }
  contentOffsetChanged();
  if (m_delegate) m_delegate->scrollViewDidScroll(this);
  if (didScroll) didScroll();
}

QPointF VZScrollView::withOvershoot(const QPointF& offset) const {
  const QPointF high = maxOffset();
  if (!m_bBounces) return QPointF(Clamp(offset.x(), high.x()), Clamp(offset.y(), high.y()));
  return QPointF(Overshoot(offset.x(), high.x()), Overshoot(offset.y(), high.y()));
}

QPointF VZScrollView::restingOffset(const QPointF& offset, const QPointF& velocity) const {
  const QPointF high = maxOffset();
  if (m_bPaging && width() > 0) {
    const double pageWidth = width();
    // At width 320 and offset 400 the nearest page is 1; a flick forward goes to page 2, and a
    // flick back settles on page 1.
    double page = std::round(offset.x() / pageWidth);
    const double from = std::floor(offset.x() / pageWidth);
    if (velocity.x() > kPageFlickVelocity) page = from + 1;
    if (velocity.x() < -kPageFlickVelocity) page = from;
    return QPointF(Clamp(page * pageWidth, high.x()), Clamp(offset.y(), high.y()));
  }
  // Only a release inside the content throws it on; one past an edge just comes back.
  auto rest = [](double at, double speed, double limit) {
    if (at < 0 || at > limit) return Clamp(at, limit);
    // A release at 200 with a speed of 400 rests 140 further on, at 340, or at the limit if that
    // comes first.
    return Clamp(at + speed * kDecelerationSeconds, limit);
  };
  return QPointF(rest(offset.x(), velocity.x(), high.x()), rest(offset.y(), velocity.y(), high.y()));
}

bool VZScrollView::touchesBegan(const QPointF& point) {
  if (!m_bScrollEnabled) return false;
  if (m_glide.isRunning()) {
    m_glide.stop();
    m_bDecelerating = false;
  }
  m_bTracking = true;
  m_bDragging = false;
  m_dragStart = m_lastPoint = point;
  m_offsetAtDragStart = m_offset;
  m_velocity = QPointF();
  m_lastMoveMs = VZUiClockMs();
  return true;
}

bool VZScrollView::touchesMoved(const QPointF& point) {
  if (!m_bTracking) return false;
  if (!m_bDragging) {
    const QPointF way = point - m_dragStart;
    // Short of the slop the touch is taken but nothing moves. Once past it the test is not made
    // again, so a finger coming back to its start still scrolls.
    if (std::max(std::abs(way.x()), std::abs(way.y())) < kDragSlop) return true;
    m_bDragging = true;
    if (m_delegate) m_delegate->scrollViewWillBeginDragging(this);
  }
  // The release passes its point through here too; skipping an equal point keeps the last real
  // velocity and its time.
  if (point != m_lastPoint) {
    const qint64 now = VZUiClockMs();
    // At least 1 ms, so two moves in one clock tick do not divide by zero. A finger going 10
    // points left in 20 ms gives a velocity of +500.
    const double seconds = std::max<qint64>(1, now - m_lastMoveMs) / 1000.0;
    m_velocity = (m_lastPoint - point) / seconds;
    m_lastPoint = point;
    m_lastMoveMs = now;
  }
  // Measured from the drag's start, not from the last step, so the overshoot share is applied once
  // and does not pile up.
  QPointF wanted = m_offsetAtDragStart + (m_dragStart - point);
  if (m_contentSize.width() <= width()) wanted.setX(m_offsetAtDragStart.x());
  if (!scrollsVertically()) wanted.setY(m_offsetAtDragStart.y());
  moveContent(withOvershoot(wanted));
  return true;
}

bool VZScrollView::touchesEnded(const QPointF& point) {
  if (!m_bTracking) return false;
  touchesMoved(point);
  m_bTracking = false;
  if (!m_bDragging) return true;
  m_bDragging = false;
  // Moves alone set the velocity, so after a rest it is stale.
  if (VZUiClockMs() - m_lastMoveMs > kScrollViewStillMs) m_velocity = QPointF();
  const QPointF rest = restingOffset(m_offset, m_velocity);
  const bool decelerate = rest != m_offset;
  if (m_delegate) m_delegate->scrollViewDidEndDragging(this, decelerate);
  if (!decelerate) return true;
  m_bDecelerating = true;
  m_glide.start(m_offset, rest, kGlideMs);
  return true;
}

void VZScrollView::mousePressEvent(QMouseEvent* event) {
  VZView::mousePressEvent(event);
  if (m_touchOrigin) m_touchOrigin->removeEventFilter(this);
  m_touchOrigin = nullptr;
  if (!m_bTracking || !event->isAccepted()) return;
  // The finger's moves and release go to the widget it came down on (a row's cell), which passes them
  // up to here; a reload under the finger may take that cell out of the view, and it is watched so the
  // drag still ends here.
  if (QWidget* origin = childAt(event->position().toPoint())) {
    m_touchOrigin = origin;
    origin->installEventFilter(this);
  }
}

void VZScrollView::mouseReleaseEvent(QMouseEvent* event) {
  if (m_touchOrigin) m_touchOrigin->removeEventFilter(this);
  m_touchOrigin = nullptr;
  VZView::mouseReleaseEvent(event);
}

bool VZScrollView::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // While the origin is still inside this view its events arrive by the usual way; forwarding them
  // as well would handle them twice.
  if (watched != m_touchOrigin || (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) ||
      isAncestorOf(m_touchOrigin))
    return VZView::eventFilter(watched, event);
  const auto* taken = static_cast<QMouseEvent*>(event);
  // The position is worked out anew from the global one, as the watched widget's own coordinates
  // do not fit this view.
  QMouseEvent here(type, mapFromGlobal(taken->globalPosition()), taken->scenePosition(),
                   taken->globalPosition(), taken->button(), taken->buttons(), taken->modifiers());
  QCoreApplication::sendEvent(this, &here);
  return true;
}

void VZScrollView::wheelEvent(QWheelEvent* event) {
  if (!m_bScrollEnabled) {
    event->ignore();
    return;
  }
  const QPoint angle = event->angleDelta();
  // Content no taller than the view scrolls sideways even with a plain vertical wheel. The sign is
  // turned, so an angle of -120 is one notch forward, 40 points.
  const bool sideways = m_contentSize.height() <= height() || std::abs(angle.x()) > std::abs(angle.y());
  const double notches =
      -(sideways && angle.x() == 0 ? angle.y() : (sideways ? angle.x() : angle.y())) / 120.0;
  const QPointF high = maxOffset();
  QPointF target = m_offset;
  if (m_bPaging && sideways) {
    target.setX(Clamp((currentPage() + (notches > 0 ? 1 : -1)) * width(), high.x()));
    setContentOffset(target, true);
  } else {
    if (sideways)
      target.setX(Clamp(target.x() + notches * kWheelNotchPoints, high.x()));
    else
      target.setY(Clamp(target.y() + notches * kWheelNotchPoints, high.y()));
    setContentOffset(target, false);
  }
  event->accept();
}
