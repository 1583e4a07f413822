/*
 * Draws page dots from two pictures and announces taps. Changing a picture or the page redraws
 * every dot through updateDots().
 */
#include "ui/custom_page_control.h"

#include "platform/notification_center.h"

CustomPageControl::CustomPageControl(QWidget* parent) : VZPageControl(parent) {}

void CustomPageControl::setImagePageStateNormal(const VZImage& image) {
  _imagePageStateNormal = image;
  updateDots();
}

void CustomPageControl::setImagePageStateHighlighted(const VZImage& image) {
  _imagePageStateHighlighted = image;
  updateDots();
}

void CustomPageControl::setCurrentPage(int page) {
  VZPageControl::setCurrentPage(page);
  updateDots();
}

void CustomPageControl::updateDots() {
  if (_imagePageStateNormal.isNull() && _imagePageStateHighlighted.isNull()) {
    clearDotImages();
    return;
  }
  for (int page = 0; page < numberOfPages(); ++page) {
    // Every dot gets a picture again, since a page change alters two of them: the one left and the
    // one reached.
    setDotImage(page, page == currentPage() ? _imagePageStateHighlighted : _imagePageStateNormal);
  }
}

void CustomPageControl::endTrackingWithTouch(const QPointF& point) {
  // The base class handles the touch first, so the dots and the notice below use the resulting
  // page.
  VZPageControl::endTrackingWithTouch(point);
  updateDots();
  VZNotificationCenter::Default().Post(kPageControlClickedNotification,
                                       {{kVZNotificationObjectKey, currentPage()}});
}
