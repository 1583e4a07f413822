/*
 * Paints the switch and turns it over when its base button reports a click. Both the click and
 * setOn change the one m_bOn that paintEvent reads, but only the click emits valueChanged.
 */
#include "platform/ui/switch_view.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kOnTrack(0x4C, 0xD9, 0x64);
const QColor kOffTrack(0xE5, 0xE5, 0xEA);
const QColor kKnobEdge(0xC8, 0xC8, 0xCC);

}  // namespace

VZSwitch::VZSwitch(QWidget* parent) : VZButton(parent) {
  connect(this, &VZButton::clicked, this, [this] {
    m_bOn = !m_bOn;
    update();
    emit valueChanged(m_bOn);
  });
}

void VZSwitch::setOn(bool on) {
  if (m_bOn == on) return;
  m_bOn = on;
  update();
}

void VZSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = track.height() / 2;
  painter.setPen(QPen(m_bOn ? kOnTrack : kKnobEdge, 1));
  painter.setBrush(m_bOn ? kOnTrack : kOffTrack);
  painter.drawRoundedRect(track, radius, radius);
  const double knob = track.height() - 2;
  // In a 51 x 31 switch the track spans 0.5 to 50.5 and the knob is 28 wide, so its left edge is
  // 1.5 when off and 21.5 when on.
  const double x = m_bOn ? track.right() - knob - 1 : track.left() + 1;
  painter.setPen(QPen(kKnobEdge, 0.5));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(x, track.top() + 1, knob, knob));
}
