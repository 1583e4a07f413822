/*
 * Keeps a page count and a current page, draws a dot for each page and turns taps into page steps.
 * A press starts tracking, and a release inside the control goes through endTrackingWithTouch to
 * setCurrentPage, which clamps the page. Changes made by code go through the same setters but do
 * not run valueChanged.
 */
#include "platform/ui/page_control.h"

#include <QPainter>

#include <algorithm>

VZPageControl::VZPageControl(QWidget* parent) : VZView(parent) {}

void VZPageControl::setNumberOfPages(int count) {
  m_nPages = std::max(0, count);
  // The inner max keeps the upper bound at 0 when there are no pages, since std::clamp needs
  // bounds in order. Cutting 5 pages to 3 while on page 4 moves to page 2.
  m_nCurrent = std::clamp(m_nCurrent, 0, std::max(0, m_nPages - 1));
  update();
}

void VZPageControl::setCurrentPage(int page) {
  m_nCurrent = std::clamp(page, 0, std::max(0, m_nPages - 1));
  update();
}

void VZPageControl::setHidesForSinglePage(bool on) {
  m_bHidesForSinglePage = on;
  update();
}

void VZPageControl::setPageIndicatorColor(const QColor& color) {
  m_dotColor = color;
  update();
}

void VZPageControl::setCurrentPageIndicatorColor(const QColor& color) {
  m_currentDotColor = color;
  update();
}

void VZPageControl::setDotImage(int page, const VZImage& image) {
  if (page < 0) return;
  // Pages skipped over get null images, so pictures may be set in any order.
  if (m_dotImages.size() <= page) m_dotImages.resize(page + 1);
  m_dotImages[page] = image;
  m_bDotImages = true;
  update();
}

VZImage VZPageControl::dotImage(int page) const {
  return page >= 0 && page < m_dotImages.size() ? m_dotImages[page] : VZImage();
}

void VZPageControl::clearDotImages() {
  m_dotImages.clear();
  m_bDotImages = false;
  update();
}

QRectF VZPageControl::dotRect(int page) const {
  const double rowWidth = (m_nPages - 1) * kDotSpacing;
  // Three pages in a width of 100 make a row 32 long, with centres at 34, 50 and 66.
  const double cx = width() / 2.0 - rowWidth / 2 + page * kDotSpacing;
  const double cy = height() / 2.0;
  QSizeF size(kDotDiameter, kDotDiameter);
  const VZImage picture = dotImage(page);
  if (m_bDotImages && !picture.isNull()) size = picture.size();
  return QRectF(cx - size.width() / 2, cy - size.height() / 2, size.width(), size.height());
}

void VZPageControl::endTrackingWithTouch(const QPointF& point) {
  const int before = m_nCurrent;
  setCurrentPage(point.x() < width() / 2.0 ? m_nCurrent - 1 : m_nCurrent + 1);
  // Compares the page after clamping, so a tap on the left half at page 0 reports nothing.
  if (m_nCurrent != before && valueChanged) valueChanged();
}

bool VZPageControl::touchesBegan(const QPointF&) {
  m_bTracking = true;
  return true;
}

bool VZPageControl::touchesEnded(const QPointF& point) {
  if (!m_bTracking) return false;
  m_bTracking = false;
  // A release outside the control ends the tracking without a step.
  if (rect().contains(point.toPoint())) endTrackingWithTouch(point);
  return true;
}

void VZPageControl::paintEvent(QPaintEvent* event) {
  VZView::paintEvent(event);
  if (m_nPages == 0 || (m_bHidesForSinglePage && m_nPages == 1)) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (int page = 0; page < m_nPages; ++page) {
    const QRectF where = dotRect(page);
    // With pictures the current page gets no mark of its own here.
    if (m_bDotImages) {
      dotImage(page).draw(painter, where);
      continue;
    }
    painter.setBrush(page == m_nCurrent ? m_currentDotColor : m_dotColor);
    painter.drawEllipse(where);
  }
}
