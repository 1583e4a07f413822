// CustomPageControl: page dots drawn with two of the app's pictures (the current page's and the
// others'), redrawn after every change of picture or page; a tap posts "PageControlClicked" with the
// page it made current.
#pragma once

#include "platform/ui/image.h"
#include "platform/ui/page_control.h"

inline constexpr const char* kPageControlClickedNotification = "PageControlClicked";

class CustomPageControl : public VZPageControl {
  Q_OBJECT

 public:
  explicit CustomPageControl(QWidget* parent = nullptr);

  const VZImage& imagePageStateNormal() const { return _imagePageStateNormal; }
  void setImagePageStateNormal(const VZImage& image);
  const VZImage& imagePageStateHighlighted() const { return _imagePageStateHighlighted; }
  void setImagePageStateHighlighted(const VZImage& image);

  void setCurrentPage(int page) override;
  // While neither picture is set the platform's dots show.
  void updateDots();

 protected:
  void endTrackingWithTouch(const QPointF& point) override;

 private:
  VZImage _imagePageStateNormal;
  VZImage _imagePageStateHighlighted;
};
