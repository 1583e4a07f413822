// AppIntroduction: the first-use introduction laid over the main window: five full-screen pictures to swipe
// through, dots to tap, and a begin button on the last picture that removes it and posts
// "BeginButtonPressed".
#pragma once

#include <QPointer>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "ui/comp_view.h"
#include "ui/custom_page_control.h"

inline constexpr const char* kVZBeginButtonPressed = "BeginButtonPressed";
inline constexpr int kVZIntroductionPages = 5;

class AppIntroduction : public CompView, private IVZScrollViewDelegate {
  Q_OBJECT
 public:
  // Built for frame (the main window's); tall when the screen is 568 points high.
  AppIntroduction(const QRectF& frame, QWidget* parent = nullptr);
  ~AppIntroduction() override;

  // The slide picture names for the screen's height.
  static QString slideName(int number, bool tall);
  static QRectF beginButtonFrame(bool tall);
  static QRectF pageControlFrame(bool tall);

  VZScrollView* scrollView() const { return m_scrollView; }
  CustomPageControl* pageControl() const { return m_pageControl; }
  VZButton* beginButton() const { return m_beginButton; }

  void beginButtonPressed();
  void pageControlClicked(int page);

 private:
  void scrollViewDidEndDecelerating(VZScrollView* view) override;

  QPointer<VZScrollView> m_scrollView;
  QPointer<CustomPageControl> m_pageControl;
  QPointer<VZButton> m_beginButton;
  VZObservations m_pageControlNotice{this};
};
