/*
 * Paints a shaded bar and a row of equal-width text segments, and turns a tap into a selection. A
 * release is mapped to an index by segmentAt, stored by setSelectedSegmentIndex and then
 * announced, so a listener of valueChanged already reads the new index. Between calls m_nSelected
 * is either an index into m_titles or kNoSegment, and painting relies on that.
 */
#include "platform/ui/toolbar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBarTop(246, 244, 242);
const QColor kBarBottom(214, 210, 208);
const QColor kBarLine(170, 166, 162);
const QColor kSegmentBorder(150, 40, 30);
const QColor kSegmentSelected(204, 31, 13);
const QColor kSegmentFace(250, 250, 250);
constexpr double kSegmentRadius = 5;
constexpr int kSegmentFontPixels = 13;

}  // namespace

VZToolbar::VZToolbar(QWidget* parent) : VZView(parent) {}

void VZToolbar::paintEvent(QPaintEvent* event) {
  VZView::paintEvent(event);
  QPainter painter(this);
  QLinearGradient face(0, 0, 0, height());
  face.setColorAt(0, kBarTop);
  face.setColorAt(1, kBarBottom);
  painter.fillRect(rect(), face);
  painter.fillRect(QRect(0, height() - 1, width(), 1), kBarLine);
}

VZSegmentedControl::VZSegmentedControl(QWidget* parent) : VZView(parent) {}

void VZSegmentedControl::setTitles(const QStringList& titles) {
  m_titles = titles;
  // Counts the new titles, so they must be stored first: with segment 2 selected, going from three
  // titles to two leaves none selected.
  if (m_nSelected >= numberOfSegments()) m_nSelected = kNoSegment;
  update();
}

void VZSegmentedControl::setSelectedSegmentIndex(int index) {
  m_nSelected = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
  update();
}

int VZSegmentedControl::segmentAt(const QPointF& point) const {
  if (m_titles.isEmpty() || !QRectF(rect()).contains(point)) return kNoSegment;
  // At width 300 with three segments, x 150 gives 1. The right edge counts as inside, so x 300
  // gives 3 and the clamp makes it 2.
  const int index = int(point.x() * numberOfSegments() / width());
  return qBound(0, index, numberOfSegments() - 1);
}

bool VZSegmentedControl::touchesBegan(const QPointF&) {
  // Accepting the press makes Qt send the release here too.
  return true;
}

bool VZSegmentedControl::touchesEnded(const QPointF& point) {
  const int index = segmentAt(point);
  if (index == kNoSegment || index == m_nSelected) return true;
  setSelectedSegmentIndex(index);
  emit valueChanged(this);
  return true;
}

void VZSegmentedControl::paintEvent(QPaintEvent* event) {
  VZView::paintEvent(event);
  if (m_titles.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in, the one-pixel border falls on whole pixels.
  const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(outline, kSegmentRadius, kSegmentRadius);
  painter.fillPath(shape, kSegmentFace);
  const double step = outline.width() / numberOfSegments();
  painter.save();
  // Keeps a selected end segment inside the rounded corners.
  painter.setClipPath(shape);
  if (m_nSelected != kNoSegment)
    painter.fillRect(QRectF(outline.x() + step * m_nSelected, outline.y(), step, outline.height()),
                     kSegmentSelected);
  // The clip must go before the border is drawn, or it would cut the stroke's outer half.
  painter.restore();
  painter.setPen(kSegmentBorder);
  painter.drawPath(shape);
  QFont font = painter.font();
  font.setPixelSize(kSegmentFontPixels);
  painter.setFont(font);
  for (int i = 0; i < numberOfSegments(); ++i) {
    const QRectF cell(outline.x() + step * i, outline.y(), step, outline.height());
    if (i > 0) painter.drawLine(cell.topLeft(), cell.bottomLeft());
    painter.setPen(i == m_nSelected ? Qt::white : kSegmentBorder);
    painter.drawText(cell, Qt::AlignCenter, m_titles[i]);
    // The next separator is drawn with this pen, so white must not carry over.
    painter.setPen(kSegmentBorder);
  }
}
