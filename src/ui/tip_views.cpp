#include "ui/tip_views.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>

#include "app/main_window.h"
#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"
#include "ui/frame_work.h"

namespace {

constexpr const char* kToastFadeIn = "ViewShortMessageShow";
constexpr const char* kToastFadeOut = "ViewShortMessageHide";
constexpr const char* kRotateFadeIn = "RotateTipShow";
constexpr const char* kRotateFadeOut = "RotateTipHide";
constexpr int kRotateCornerRadius = 6;
constexpr double kRotateBackgroundWhite = 0.1;
constexpr double kRotateBackgroundAlpha = 0.1;
constexpr int kMsPerSecond = 1000;

// A stretchable picture: the caps (half the picture each way, whole points) keep their size, the one
// row and column between them stretch.
void DrawStretched(QPainter& painter, const QPixmap& picture, const QRect& target) {
  if (picture.isNull() || target.isEmpty()) return;
  const int capX = picture.width() / 2;
  const int capY = picture.height() / 2;
  const int midW = std::max(1, picture.width() - 2 * capX);
  const int midH = std::max(1, picture.height() - 2 * capY);
  const int rightW = picture.width() - capX - midW;
  const int bottomH = picture.height() - capY - midH;
  const int xs[] = {0, capX, capX + midW};
  const int ws[] = {capX, midW, rightW};
  const int ys[] = {0, capY, capY + midH};
  const int hs[] = {capY, midH, bottomH};
  const int txs[] = {target.left(), target.left() + capX, target.right() + 1 - rightW};
  const int tws[] = {capX, std::max(0, target.width() - capX - rightW), rightW};
  const int tys[] = {target.top(), target.top() + capY, target.bottom() + 1 - bottomH};
  const int ths[] = {capY, std::max(0, target.height() - capY - bottomH), bottomH};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (ws[col] <= 0 || hs[row] <= 0 || tws[col] <= 0 || ths[row] <= 0) continue;
      painter.drawPixmap(QRect(txs[col], tys[row], tws[col], ths[row]), picture,
                         QRect(xs[col], ys[row], ws[col], hs[row]));
    }
  }
}

void FadeTo(QWidget* view, const char* animationId, double seconds, double alpha,
            std::function<void(bool)> didStop) {
  VZViewAnimation::beginAnimations(QString::fromLatin1(animationId));
  VZViewAnimation::setAnimationDuration(seconds);
  if (didStop) {
    VZViewAnimation::setAnimationDidStop(
        view, [didStop](const QString&, bool finished, void*) { didStop(finished); });
  }
  VZSetAlpha(view, alpha);
  VZViewAnimation::commitAnimations();
}

void PutOnTop(QWidget* view, QWidget* superview) {
  if (view->parentWidget() != superview) view->setParent(superview);
  view->show();
  view->raise();
}

}  // namespace

static_assert(VZIsLandscapeOrientation(VZDeviceOrientationLandscapeLeft) &&
              VZIsLandscapeOrientation(VZDeviceOrientationLandscapeRight) &&
              !VZIsLandscapeOrientation(VZDeviceOrientationPortrait));

int VZDeviceOrientationNow() {
  return g_vzWindow ? g_vzWindow->deviceOrientation() : VZDeviceOrientationPortrait;
}

QPixmap VZBundlePicture(const QString& name) {
  return QPixmap(QString::fromStdString(g_strPackagePath) + QLatin1Char('/') + name);
}

// Toast.

ViewShortMessage::ViewShortMessage(const QRectF& frame) {
  setFrame(frame);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  VZSetAlpha(this, kAlpha);
  m_box = VZBundlePicture(QString::fromLatin1(kVZToastPicture));
  m_hideTimer.setSingleShot(true);
  connect(&m_hideTimer, &QTimer::timeout, this, &ViewShortMessage::timerHide);
}

void ViewShortMessage::setMsg(const QString& text) {
  if (!m_label) {
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont font = m_label->font();
    font.setPixelSize(kLabelFontSize);
    m_label->setFont(font);
    m_label->setProperty(kVZAutoresizingProperty, VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  }
  m_label->setGeometry(bounds().toRect());
  m_label->raise();
  m_label->setText(text);
}

void ViewShortMessage::present(QWidget* superview) {
  ++m_nShowing;
  m_hideTimer.stop();
  VZViewAnimation::cancelAnimations(this);
  VZSetAlpha(this, 0);
  setVisible(true);
  PutOnTop(this, superview);
}

void ViewShortMessage::popoShortMsgWithSuperView(QWidget* superview) {
  if (!superview) return;
  present(superview);
  const int showing = m_nShowing;
  QPointer<ViewShortMessage> self(this);
  FadeTo(this, kToastFadeIn, kFadeSeconds, 1, [self, showing](bool) {
    if (self && self->m_nShowing == showing) self->timerHideDelay();
  });
}

void ViewShortMessage::popoShortMsgWithSuperViewInTime(QWidget* superview, double seconds) {
  if (!superview) return;
  present(superview);
  FadeTo(this, kToastFadeIn, kFadeSeconds, 1, nullptr);
  m_hideTimer.start(std::max(0, int(seconds * kMsPerSecond)));
}

void ViewShortMessage::timerHideDelay() {
  m_hideTimer.start(int(kShowSeconds * kMsPerSecond));
}

void ViewShortMessage::timerHide() {
  FadeTo(this, kToastFadeOut, kFadeSeconds, 0, nullptr);
}

void ViewShortMessage::timerHideAnimationDidStop() {
  setParent(nullptr);
}

void ViewShortMessage::paintEvent(QPaintEvent* event) {
  VZView::paintEvent(event);
  QPainter painter(this);
  DrawStretched(painter, m_box, rect());
}

// Rotate tip.

RotateTipView::RotateTipView(const QRectF& frame) {
  setFrame(frame);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QColor background = QColor::fromRgbF(kRotateBackgroundWhite, kRotateBackgroundWhite, kRotateBackgroundWhite,
                                       kRotateBackgroundAlpha);
  setBackgroundColor(background);
  setAutoresizesSubviews(false);
  m_picture = VZBundlePicture(QString::fromLatin1(kVZRotateTipPicture));
  m_hideTimer.setSingleShot(true);
  connect(&m_hideTimer, &QTimer::timeout, this, &RotateTipView::timerHide);
}

void RotateTipView::popoShortMsgWithSuperView(QWidget* superview) {
  if (!superview || VZAlpha(this) == 0) return;
  VZSetAlpha(this, 0);
  FadeTo(this, kRotateFadeIn, kFadeInSeconds, 1, nullptr);
  PutOnTop(this, superview);
  m_hideTimer.start(int(kShowSeconds * kMsPerSecond));
}

void RotateTipView::timerHide() {
  if (VZAlpha(this) != 0) FadeTo(this, kRotateFadeOut, kFadeOutSeconds, 0, nullptr);
}

void RotateTipView::timerHideAnimationDidStop() {
  setParent(nullptr);
}

void RotateTipView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), kRotateCornerRadius, kRotateCornerRadius);
  painter.setClipPath(clip);
  painter.fillRect(rect(), backgroundColor());
  if (!m_picture.isNull()) painter.drawPixmap(QRect(QPoint(0, 0), m_picture.size()), m_picture);
}

// Full-screen overlay.

FullScreenTipView::FullScreenTipView(const QRectF& frame) {
  QRectF shown = frame;
  const int device = VZDeviceOrientationNow();
  const int pages = QXUIFrameWork::shareingUIFramework()
                        ? QXUIFrameWork::shareingUIFramework()->getPagesOrientation()
                        : VZDeviceOrientationPortrait;
  if (VZIsLandscapeOrientation(device) && VZIsLandscapeOrientation(pages) && frame.width() < frame.height()) {
    const double w = frame.width();
    const double h = frame.height();
    shown = QRectF(-(h - w) / 2, (h - w) / 2, h, w);
    m_nQuarterTurns = device == VZDeviceOrientationLandscapeLeft ? 1 : 3;
  }
  setFrame(shown);
  setBackgroundColor(QColor::fromRgbF(0, 0, 0, kDefaultAlpha));
  if (!g_vzWindow) return;
  QWidget* window = g_vzWindow;
  QList<QWidget*> below = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  setParent(window);
  show();
  raise();
  if (below.size() >= 2) stackUnder(below.at(1));
}

FullScreenTipView::FullScreenTipView(const QRectF& frame, double backgroundAlpha) : FullScreenTipView(frame) {
  setBackgroundColor(QColor::fromRgbF(0, 0, 0, backgroundAlpha));
}

bool FullScreenTipView::touchesBegan(const QPointF&) {
  return true;
}

bool FullScreenTipView::touchesEnded(const QPointF& point) {
  VZView::touchesEnded(point);
  if (m_delegate) m_delegate->clickedTipView();
  return true;
}

FullScreenTipView* VZShowGuidePicture(
    FullScreenTipViewDelegate* delegate, const QString& pictureName, double scale,
    const std::function<QPointF(const QSizeF& size, const QRectF& overlay)>& originOf) {
  const QRectF window =
      g_vzWindow ? QRectF(QPointF(0, 0), QSizeF(g_vzWindow->size())) : VZMainScreen::bounds();
  auto* tip = new FullScreenTipView(window);
  tip->setDelegate(delegate);
  const VZImage image = UIImagePlus::imageNamed(pictureName);
  if (image.isNull()) VZTraceAssertion(__FILE__, __LINE__, "guide picture in the bundle");
  const QSizeF size = image.size() * scale;
  auto* picture = new VZImageView(tip);
  picture->setFrame(QRectF(originOf(size, tip->frame()), size));
  if (!image.isNull()) picture->setImage(image);
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  picture->show();
  return tip;
}

void VZDismissTipView(QPointer<FullScreenTipView>& tipView, bool animated) {
  if (!tipView || !g_vzWindow || tipView->parentWidget() != g_vzWindow) return;
  FullScreenTipView* tip = tipView;
  tipView = nullptr;
  tip->setDelegate(nullptr);
  if (animated) VZViewAnimation::beginAnimations(QStringLiteral("HideTips"));
  VZSetAlpha(tip, 0);
  if (animated) VZViewAnimation::commitAnimations();
  // Off the window at once; the fade has nothing left to show.
  tip->hide();
  tip->setParent(nullptr);
  tip->deleteLater();
}
