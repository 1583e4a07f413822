/*
 * Draws a picture in up to nine pieces. Each axis is cut on its own into one slice or three, with
 * edges in the picture paired to edges in the target, and draw combines the row slices with the
 * column slices.
 */
#include "platform/ui/image.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// Source and target edges of the slices along one axis: the cap, the one stretching line, the rest.
struct Slices {
  std::vector<double> source;
  std::vector<double> target;
};

Slices SlicesOf(int length, int cap, double targetStart, double targetLength) {
  // No cap, or one that leaves no line to stretch, scales the whole axis.
  if (cap <= 0 || cap >= length) return {{0.0, double(length)}, {targetStart, targetStart + targetLength}};
  const double trailing = length - cap - 1;
  const double lead = std::min<double>(cap, targetLength);
  // The leading end takes its room first and the trailing end gets what is left. With length 21
  // and cap 10, a target of 50 gives 10, 30 and 10; a target of 15 gives 10, 0 and 5.
  const double tail = std::min(trailing, std::max(0.0, targetLength - lead));
  return {{0.0, double(cap), double(cap + 1), double(length)},
          {targetStart, targetStart + lead, targetStart + targetLength - tail, targetStart + targetLength}};
}

}  // namespace

VZImage VZImage::stretchableImage(int leftCap, int topCap) const {
  VZImage copy = *this;
  copy.m_nLeftCap = std::max(0, leftCap);
  copy.m_nTopCap = std::max(0, topCap);
  return copy;
}

void VZImage::draw(QPainter& painter, const QRectF& rect) const {
  if (isNull() || rect.isEmpty()) return;
  const Slices xs = SlicesOf(m_image.width(), m_nLeftCap, rect.x(), rect.width());
  const Slices ys = SlicesOf(m_image.height(), m_nTopCap, rect.y(), rect.height());
  for (size_t row = 0; row + 1 < ys.source.size(); ++row) {
    for (size_t col = 0; col + 1 < xs.source.size(); ++col) {
      const QRectF target(QPointF(xs.target[col], ys.target[row]),
                          QPointF(xs.target[col + 1], ys.target[row + 1]));
      const QRectF source(QPointF(xs.source[col], ys.source[row]),
                          QPointF(xs.source[col + 1], ys.source[row + 1]));
      // Skips slices squeezed to nothing.
      if (target.width() > 0 && target.height() > 0) painter.drawImage(target, m_image, source);
    }
  }
}
