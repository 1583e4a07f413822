#include "pages/home/app_introduction.h"

#include <cmath>
#include <limits>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "ui/custom_page_control.h"

namespace {

constexpr double kBeginX = 1366;
constexpr double kBeginWidth = 153;
constexpr double kBeginHeight = 43;
constexpr double kBeginYTall = 418;
constexpr double kBeginY = 387;
constexpr double kDotsWidth = 320;
constexpr double kDotsHeight = 30;
constexpr double kDotsYTall = 488;
constexpr double kDotsY = 440;

bool IsTall() {
  return std::fabs(VZMainScreen::bounds().height() - kVZTallScreenHeight) <
         std::numeric_limits<double>::epsilon();
}

}  // namespace

QString AppIntroduction::slideName(int number, bool tall) {
  return tall ? QString::asprintf("appIntroduction_iPhone5_%d.jpg", number)
              : QString::asprintf("appIntroduction_%d.jpg", number);
}

QRectF AppIntroduction::beginButtonFrame(bool tall) {
  return QRectF(kBeginX, tall ? kBeginYTall : kBeginY, kBeginWidth, kBeginHeight);
}

QRectF AppIntroduction::pageControlFrame(bool tall) {
  return QRectF(0, tall ? kDotsYTall : kDotsY, kDotsWidth, kDotsHeight);
}

AppIntroduction::AppIntroduction(const QRectF& frame, QWidget* parent) : CompView(parent) {
  setObjectName(QStringLiteral("AppIntroduction"));
  setFrame(frame);
  const bool tall = IsTall();
  const double width = frame.width();
  const double height = frame.height();

  m_scrollView = new VZScrollView(this);
  m_scrollView->setObjectName(QStringLiteral("scrollView"));
  m_scrollView->setFrame(QRectF(0, 0, width, height));
  m_scrollView->setContentSize(QSizeF(kVZIntroductionPages * width, height));
  m_scrollView->setPagingEnabled(true);
  m_scrollView->setDelegate(this);
  for (int n = 1; n <= kVZIntroductionPages; ++n) {
    auto* slide = new VZImageView(UIImagePlus::imageNamed(slideName(n, tall)), m_scrollView);
    slide->setFrame(QRectF((n - 1) * width, 0, width, height));
    slide->show();
  }
  m_beginButton = new VZButton(m_scrollView);
  m_beginButton->setObjectName(QStringLiteral("beginButton"));
  m_beginButton->setFrame(beginButtonFrame(tall));
  m_beginButton->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("begin_button.png")),
                                    VZControlState::Normal);
  connect(m_beginButton, &VZButton::clicked, this, &AppIntroduction::beginButtonPressed);
  m_beginButton->show();
  m_scrollView->show();

  m_pageControl = new CustomPageControl(this);
  m_pageControl->setObjectName(QStringLiteral("pageControl"));
  m_pageControl->setFrame(pageControlFrame(tall));
  m_pageControl->setNumberOfPages(kVZIntroductionPages);
  m_pageControl->setCurrentPage(0);
  m_pageControl->setImagePageStateNormal(UIImagePlus::imageNamed(QStringLiteral("page_normal.png")));
  m_pageControl->setImagePageStateHighlighted(
      UIImagePlus::imageNamed(QStringLiteral("page_highlighted.png")));
  m_pageControl->show();
  m_pageControl->raise();

  m_pageControlNotice.observe(kPageControlClickedNotification,
                              [this](const QString&, const QVariantMap& info) {
                                pageControlClicked(info.value(kVZNotificationObjectKey).toInt());
                              });
}

AppIntroduction::~AppIntroduction() {
  if (m_scrollView) m_scrollView->setDelegate(nullptr);
}

void AppIntroduction::beginButtonPressed() {
  hide();
  setParent(nullptr);
  deleteLater();
  VZNotificationCenter::Default().Post(kVZBeginButtonPressed);
}

void AppIntroduction::pageControlClicked(int page) {
  if (m_scrollView) m_scrollView->setContentOffset(QPointF(width() * page, 0), true);
}

void AppIntroduction::scrollViewDidEndDecelerating(VZScrollView* view) {
  if (!m_pageControl || width() <= 0) return;
  m_pageControl->setCurrentPage(static_cast<int>(std::fabs(view->contentOffset().x()) / width()));
}
