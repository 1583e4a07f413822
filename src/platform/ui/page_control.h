// VZPageControl: the platform's page dots: one dot per page, centred in a row, the current one marked.
// A tap on the left half of the control steps back one page and on the right half forward one, and
// valueChanged runs when that changed the page. Dots may each be given a picture in place of the
// platform's own round dots; hidesForSinglePage leaves a control of one page blank.
#pragma once

#include <QColor>
#include <QList>

#include <functional>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

class VZPageControl : public VZView {
  Q_OBJECT
  Q_PROPERTY(int numberOfPages READ numberOfPages WRITE setNumberOfPages)
  Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage)
  Q_PROPERTY(bool hidesForSinglePage READ hidesForSinglePage WRITE setHidesForSinglePage)

 public:
  // Round dots this wide, this far apart centre to centre.
  static constexpr double kDotDiameter = 7;
  static constexpr double kDotSpacing = 16;

  explicit VZPageControl(QWidget* parent = nullptr);

  int numberOfPages() const { return m_nPages; }
  // A negative count counts as 0; the current page is kept inside the new count.
  void setNumberOfPages(int count);
  int currentPage() const { return m_nCurrent; }
  // Kept inside 0 to numberOfPages - 1.
  virtual void setCurrentPage(int page);
  bool hidesForSinglePage() const { return m_bHidesForSinglePage; }
  void setHidesForSinglePage(bool on);
  void setPageIndicatorColor(const QColor& color);
  void setCurrentPageIndicatorColor(const QColor& color);

  // Pictures in place of the round dots: once any is set, every dot shows its own picture (none when it
  // has none). Clearing them brings the round dots back.
  void setDotImage(int page, const VZImage& image);
  VZImage dotImage(int page) const;
  bool usesDotImages() const { return m_bDotImages; }
  void clearDotImages();
  // Where the dot of the page is drawn.
  QRectF dotRect(int page) const;

  // A tap changed the current page.
  std::function<void()> valueChanged;

 protected:
  // The end of a tap at point: steps the page as above.
  virtual void endTrackingWithTouch(const QPointF& point);

  bool touchesBegan(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_nPages = 0;
  int m_nCurrent = 0;
  bool m_bHidesForSinglePage = false;
  bool m_bTracking = false;
  bool m_bDotImages = false;
  QList<VZImage> m_dotImages;
  QColor m_dotColor{255, 255, 255, 90};
  QColor m_currentDotColor{Qt::white};
};
