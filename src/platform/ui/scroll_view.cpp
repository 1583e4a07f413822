#include "platform/ui/scroll_view.h"

#include <QEasingCurve>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGlideMs = 300;
// How far a release glides: the release velocity times this many seconds.
constexpr double kDecelerationSeconds = 0.35;
// Past the content's edges a drag moves the content by this share of the finger's way.
constexpr double kOvershootShare = 0.5;
// A release faster than this (points per second) turns to the next page in its direction.
constexpr double kPageFlickVelocity = 300;

double Clamp(double value, double high) {
  return std::clamp(value, 0.0, std::max(0.0, high));
}

double Overshoot(double value, double high) {
  if (value < 0) return value * kOvershootShare;
  if (value > high) return high + (value - high) * kOvershootShare;
  return value;
}

}  // namespace

VZScrollView::VZScrollView(QWidget* parent) : VZView(parent) {}

VZScrollView::~VZScrollView() {
  if (m_animation) m_animation->stop();
}

QPointF VZScrollView::maxOffset() const {
  return QPointF(std::max(0.0, m_contentSize.width() - width()),
                 std::max(0.0, m_contentSize.height() - height()));
}

int VZScrollView::currentPage() const {
  return width() > 0 ? static_cast<int>(std::lround(m_offset.x() / width())) : 0;
}

void VZScrollView::setContentOffset(const QPointF& offset, bool animated) {
  if (m_animation) m_animation->stop();
  if (!animated || offset == m_offset) {
    moveContent(offset);
    if (didEndDecelerating) didEndDecelerating();
    return;
  }
  auto* animation = new QVariantAnimation(this);
  m_animation = animation;
  animation->setStartValue(m_offset);
  animation->setEndValue(offset);
  animation->setDuration(kGlideMs);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { moveContent(value.toPointF()); });
  connect(animation, &QVariantAnimation::finished, this, [this] {
    if (didEndDecelerating) didEndDecelerating();
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void VZScrollView::moveContent(const QPointF& offset) {
  const QPointF delta = offset - m_offset;
  m_offset = offset;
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
  if (didScroll) didScroll();
}

QPointF VZScrollView::clampedWithOvershoot(const QPointF& offset) const {
  const QPointF high = maxOffset();
  return QPointF(Overshoot(offset.x(), high.x()), Overshoot(offset.y(), high.y()));
}

QPointF VZScrollView::restingOffset(const QPointF& offset, const QPointF& velocity) const {
  const QPointF high = maxOffset();
  if (m_bPaging && width() > 0) {
    const double pageWidth = width();
    double page = std::round(offset.x() / pageWidth);
    const double from = std::floor(offset.x() / pageWidth);
    if (velocity.x() > kPageFlickVelocity) page = from + 1;
    if (velocity.x() < -kPageFlickVelocity) page = from;
    return QPointF(Clamp(page * pageWidth, high.x()), Clamp(offset.y(), high.y()));
  }
  const QPointF glided = offset + velocity * kDecelerationSeconds;
  return QPointF(Clamp(glided.x(), high.x()), Clamp(glided.y(), high.y()));
}

bool VZScrollView::touchesBegan(const QPointF& point) {
  if (!m_bScrollEnabled) return false;
  if (m_animation) m_animation->stop();
  m_bDragging = true;
  m_dragStart = m_lastPoint = point;
  m_offsetAtDragStart = m_offset;
  m_velocity = QPointF();
  m_lastMove.start();
  return true;
}

bool VZScrollView::touchesMoved(const QPointF& point) {
  if (!m_bDragging) return false;
  const double seconds = std::max(0.001, m_lastMove.restart() / 1000.0);
  m_velocity = (m_lastPoint - point) / seconds;
  m_lastPoint = point;
  QPointF wanted = m_offsetAtDragStart + (m_dragStart - point);
  if (m_contentSize.width() <= width()) wanted.setX(m_offsetAtDragStart.x());
  if (m_contentSize.height() <= height()) wanted.setY(m_offsetAtDragStart.y());
  moveContent(clampedWithOvershoot(wanted));
  return true;
}

bool VZScrollView::touchesEnded(const QPointF& point) {
  if (!m_bDragging) return false;
  touchesMoved(point);
  m_bDragging = false;
  setContentOffset(restingOffset(m_offset, m_velocity), true);
  return true;
}
