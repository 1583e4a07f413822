/*
 * Converts between a value and a thumb position on a horizontal track, both ways, and draws the
 * result. Touches go through moveByUser, which stores the value under the finger and may emit
 * valueChanged; the setters only clamp and repaint. Both conversions keep the thumb's radius free
 * at each end of the track.
 */
#include "platform/ui/slider.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr double kThumbRadius = 11;
constexpr double kTrackHeight = 4;
const QColor kFilledTrack(0x2f, 0x6e, 0xd8);
const QColor kEmptyTrack(0xb8, 0xb8, 0xb8);
const QColor kThumbFace(0xfa, 0xfa, 0xfa);
const QColor kThumbEdge(0x9a, 0x9a, 0x9a);
}  // namespace

VZSlider::VZSlider(QWidget* parent) : VZView(parent) {}

void VZSlider::setMinimumValue(double value) {
  m_min = value;
  // The range is put in order before clamping, as std::clamp needs it: a minimum of 5 on 0 to 1
  // gives 5 to 5.
  m_max = std::max(m_max, m_min);
  m_value = clamped(m_value);
  update();
}

void VZSlider::setMaximumValue(double value) {
  m_max = value;
  m_min = std::min(m_min, m_max);
  m_value = clamped(m_value);
  update();
}

void VZSlider::setValue(double value) {
  m_value = clamped(value);
  update();
}

double VZSlider::clamped(double value) const {
  return std::clamp(value, m_min, m_max);
}

double VZSlider::thumbCentreX(double value) const {
  // At width 222 the span is 200, so 0.5 on a range of 0 to 1 lies at x 111. An empty range puts
  // the thumb at the left end.
  const double span = std::max(0.0, width() - 2 * kThumbRadius);
  const double fraction = m_max > m_min ? (clamped(value) - m_min) / (m_max - m_min) : 0.0;
  return kThumbRadius + fraction * span;
}

double VZSlider::valueAtX(double x) const {
  const double span = width() - 2 * kThumbRadius;
  if (span <= 0) return m_min;
  const double fraction = std::clamp((x - kThumbRadius) / span, 0.0, 1.0);
  return m_min + fraction * (m_max - m_min);
}

void VZSlider::moveByUser(double x) {
  const double value = valueAtX(x);
  // A touch that leaves the value as it is, such as a release at the last point, reports nothing.
  if (value == m_value) return;
  m_value = value;
  update();
  m_bMovedWhileTracking = true;
  if (m_bContinuous) emit valueChanged(m_value);
}

bool VZSlider::touchesBegan(const QPointF& point) {
  if (!isEnabled()) return false;
  m_bTracking = true;
  m_bMovedWhileTracking = false;
  moveByUser(point.x());
  return true;
}

bool VZSlider::touchesMoved(const QPointF& point) {
  if (!m_bTracking) return false;
  moveByUser(point.x());
  return true;
}

bool VZSlider::touchesEnded(const QPointF& point) {
  if (!m_bTracking) return false;
  moveByUser(point.x());
  m_bTracking = false;
  if (!m_bContinuous && m_bMovedWhileTracking) emit valueChanged(m_value);
  return true;
}

void VZSlider::paintEvent(QPaintEvent* event) {
  VZView::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double cy = height() / 2.0;
  const double thumb = thumbCentreX(m_value);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kEmptyTrack);
  painter.drawRoundedRect(
      QRectF(kThumbRadius / 2, cy - kTrackHeight / 2, width() - kThumbRadius, kTrackHeight), 2, 2);
  painter.setBrush(kFilledTrack);
  painter.drawRoundedRect(
      QRectF(kThumbRadius / 2, cy - kTrackHeight / 2, thumb - kThumbRadius / 2, kTrackHeight), 2, 2);
  painter.setPen(QPen(kThumbEdge, 0.8));
  painter.setBrush(kThumbFace);
  // Below a height of 23 the thumb shrinks to fit, with half a point left for its edge.
  const double r = std::min(kThumbRadius, height() / 2.0 - 0.5);
  painter.drawEllipse(QPointF(thumb, cy), r, r);
}
