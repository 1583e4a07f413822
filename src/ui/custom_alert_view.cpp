/*
 * Pops a view up over a dimmed backdrop and paints its bounce and fade. The alert centres the
 * shown view in a content view; show() attaches the alert to its layer and starts the animation on
 * that content view. run() queues steps, the timer drives stepAnimation(), and apply() records
 * each scale and alpha and hands them to the paint effect, which draws the content's picture
 * accordingly. dismiss() hides the alert before the fade runs, so a finished fade shows only in
 * the alpha that the next show starts from.
 */
#include "ui/custom_alert_view.h"

#include <QApplication>
#include <QEasingCurve>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <algorithm>

#include "app/main_window.h"
#include "kit/vz_trace.h"
#include "platform/ui/glide.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"

namespace {

constexpr int kFillMask = VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight;
constexpr double kDimAlpha = 0.5;
// Where the show starts: almost nothing, not zero (a zero scale cannot be turned back).
constexpr double kStartScale = 0.001;
constexpr double kFirstBounce = 1.1;
constexpr double kSecondBounce = 0.9;
constexpr int kFrameMs = 16;

// Rounds a share of the 0.3 s transition to whole milliseconds: 1 / 1.5 gives 200 and 0.5 gives
// 150, although 0.3f is not exact as a double.
qint64 StepMs(double fraction) {
  return qRound64(double(kTransitionDuration) * fraction * 1000.0);
}

int WindowOrientation() {
  return g_vzWindow ? g_vzWindow->deviceOrientation() : VZDeviceOrientationPortrait;
}

QWidget* AlertLayer() {
  VZWindowLayers* layers = g_vzWindow && g_vzWindow->layers() ? g_vzWindow->layers() : VZWindowLayers::main();
  return layers ? layers->layer(VZWindowLevel::Alert) : nullptr;
}

// Gives the alert a frame before it has a parent; show() takes the layer's size again.
QRectF ScreenBounds() {
  QWidget* layer = AlertLayer();
  return layer ? QRectF(layer->rect()) : VZMainScreen::bounds();
}

}  // namespace

void CustomizedAlertEffect::setScaleAndAlpha(double scale, double alpha) {
  if (scale == m_scale && alpha == m_alpha) return;
  const bool grew = scale > m_scale;
  m_scale = scale;
  m_alpha = alpha;
  // Growth can carry the picture past its old bounds. The members are set first because
  // boundingRectFor() reads m_scale.
  if (grew) updateBoundingRect();
  update();
}

QRectF CustomizedAlertEffect::boundingRectFor(const QRectF& rect) const {
  if (m_scale <= 1.0) return rect;
  // Grows about the centre, as draw() does: 100 by 50 at scale 1.1 becomes 110 by 55 around the
  // same point.
  const QSizeF size = rect.size() * m_scale;
  return QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void CustomizedAlertEffect::draw(QPainter* painter) {
  if (m_alpha <= 0.0) return;
  // At rest the source is drawn directly, without the detour through a pixmap.
  if (m_scale == 1.0 && m_alpha >= 1.0) {
    drawSource(painter);
    return;
  }
  QPoint offset;
  const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
  const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
  painter->save();
  painter->setOpacity(painter->opacity() * m_alpha);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  // These three calls keep the centre fixed: at scale 0.9 a point 100 to its right lands 90 to its
  // right.
  painter->translate(centre);
  painter->scale(m_scale, m_scale);
  painter->translate(-centre);
  painter->drawPixmap(offset, pixmap);
  painter->restore();
}

CustomizedAlertAnimation::CustomizedAlertAnimation(QObject* parent) : QObject(parent) {
  connect(&m_timer, &QTimer::timeout, this, &CustomizedAlertAnimation::stepAnimation);
}

CustomizedAlertAnimation* CustomizedAlertAnimation::customizedAlertAnimationWithUIView(QWidget* view,
                                                                                       QObject* parent) {
  auto* animation = new CustomizedAlertAnimation(parent);
  animation->setView(view);
  return animation;
}

CustomizedAlertAnimation::~CustomizedAlertAnimation() {
  // No delegate call may come out of the teardown; setView(nullptr) then takes the paint effect
  // off a view that is still alive.
  m_delegate = nullptr;
  setView(nullptr);
}

void CustomizedAlertAnimation::setView(QWidget* view) {
  if (m_view == view) return;
  // Only an effect of our own class is removed, which also deletes it; any other effect stays on
  // the view.
  if (m_view && qobject_cast<CustomizedAlertEffect*>(m_view->graphicsEffect()))
    m_view->setGraphicsEffect(nullptr);
  m_view = view;
  m_steps.clear();
  m_timer.stop();
  m_scale = 1.0;
  m_alpha = 1.0;
}

CustomizedAlertEffect* CustomizedAlertAnimation::effect() {
  if (!m_view) return nullptr;
  if (auto* own = qobject_cast<CustomizedAlertEffect*>(m_view->graphicsEffect())) return own;
  // A widget holds one graphics effect, and setting ours deletes the one there, so the view's
  // running animations are cancelled first.
  if (m_view->graphicsEffect()) VZViewAnimation::cancelAnimations(m_view);
  auto* own = new CustomizedAlertEffect(m_view);
  m_view->setGraphicsEffect(own);
  return own;
}

QTransform CustomizedAlertAnimation::transformForOrientation() const {
  switch (WindowOrientation()) {
    case VZDeviceOrientationPortrait:
      return QTransform().rotateRadians(0);
    case VZDeviceOrientationLandscapeLeft:
      return QTransform().rotateRadians(M_PI / 2);
    case VZDeviceOrientationLandscapeRight:
      return QTransform().rotateRadians(M_PI * 3 / 2);
    default:
      return QTransform();
  }
}

QTransform CustomizedAlertAnimation::currentTransform() const {
  return QTransform::fromScale(m_scale, m_scale) * transformForOrientation();
}

void CustomizedAlertAnimation::showAlertAnimation() {
  // The tiny scale is applied at once, so the content is not painted full size before the first
  // tick, and run() then takes it as its start. Alpha starts from its present value: 1 on a first
  // show, 0 after a finished dismiss, in which case the first step also fades in.
  apply(kStartScale, m_alpha);
  run({{StepMs(1 / 1.5), kFirstBounce, 1.0}, {StepMs(0.5), kSecondBounce, 1.0}, {StepMs(0.5), 1.0, 1.0}});
}

void CustomizedAlertAnimation::dismissAlertAnimation() {
  // The target scale is the present one, so a dismiss in mid-bounce fades at that size; the show's
  // remaining steps are dropped by run().
  run({{StepMs(0.5), m_scale, 0.0}});
}

void CustomizedAlertAnimation::dismissAlertAnimationDidStop() {
  if (m_delegate) m_delegate->dismissCustomizedAlertAnimationIsOverWithUIView(m_view);
}

void CustomizedAlertAnimation::run(QVector<Step> steps) {
  m_steps = std::move(steps);
  m_stepStartMs = VZUiClockMs();
  // Starting from the present values lets a new run take over a running one without a jump.
  m_fromScale = m_scale;
  m_fromAlpha = m_alpha;
  m_timer.start(kFrameMs);
}

void CustomizedAlertAnimation::stepAnimation() {
  static const QEasingCurve kCurve(QEasingCurve::InOutQuad);
  // The loop catches up on steps that ended since the last tick. If a show began at 1000 and the
  // clock says 1275, the 200 ms step is finished off, the next counts from 1200 and is 75 of 150
  // ms in, so the scale is halfway from 1.1 to 0.9, at 1.0.
  while (!m_steps.isEmpty()) {
    const Step step = m_steps.first();
    const qint64 elapsed = VZUiClockMs() - m_stepStartMs;
    if (elapsed < step.durationMs) {
      const double t =
          kCurve.valueForProgress(double(std::max<qint64>(0, elapsed)) / double(step.durationMs));
      apply(m_fromScale + (step.toScale - m_fromScale) * t, m_fromAlpha + (step.toAlpha - m_fromAlpha) * t);
      return;
    }
    // Lands exactly on the target, so the last step ends at a true 1.0 and draw() can take its
    // direct path.
    apply(step.toScale, step.toAlpha);
    // Advanced by the duration, not set to the present time, so a late tick does not lengthen the
    // whole animation.
    m_stepStartMs += step.durationMs;
    m_fromScale = step.toScale;
    m_fromAlpha = step.toAlpha;
    m_steps.removeFirst();
  }
  m_timer.stop();
}

void CustomizedAlertAnimation::apply(double scale, double alpha) {
  m_scale = scale;
  m_alpha = alpha;
  if (CustomizedAlertEffect* own = effect()) own->setScaleAndAlpha(scale, alpha);
}

CustomAlertView::CustomAlertView(const QRectF& frame) {
  setFrame(frame);
  setAutoresizingMask(kFillMask);
  hide();
}

CustomAlertView::CustomAlertView() : CustomAlertView(ScreenBounds()) {
  setObjectName(QStringLiteral("customAlertView"));
  // The dim is made before the content, so it lies beneath it. The paint effect sits on the
  // content alone, and the dim neither scales nor fades with it.
  auto* dim = new VZImageView(VZImage(imageWithColor(Qt::black)), this);
  dim->setFrame(bounds());
  dim->setAutoresizingMask(kFillMask);
  VZSetAlpha(dim, kDimAlpha);
  dim->show();
  m_content = new VZView(this);
  m_content->setObjectName(QStringLiteral("customAlertContent"));
  m_content->setFrame(bounds());
  m_content->setAutoresizingMask(kFillMask);
  m_content->show();
  m_animation = CustomizedAlertAnimation::customizedAlertAnimationWithUIView(m_content, this);
  m_animation->setDelegate(this);
}

CustomAlertView::~CustomAlertView() {
  // Deleted here, while the content view still exists, so that the animation's destructor can
  // remove its effect from it.
  delete m_animation.data();
}

void CustomAlertView::setAnimation(CustomizedAlertAnimation* animation) {
  if (animation == m_animation) return;
  // The alert owns its animation: the old one is deleted and the new one becomes its child.
  delete m_animation.data();
  m_animation = animation;
  if (animation) animation->setParent(this);
}

void CustomAlertView::setView(QWidget* shown) {
  if (!m_content || !shown) return;
  VZAddSubview(m_content, shown);
  const QRectF frame = VZFrame(shown);
  // Keeps the view's size and moves only its origin: 200 by 100 in a 320 by 480 content view goes
  // to (60, 190).
  const QPointF centre = m_content->bounds().center();
  VZSetFrame(shown, QRectF(centre - QPointF(frame.width() / 2, frame.height() / 2), frame.size()));
}

void CustomAlertView::show() {
  QWidget* layer = AlertLayer();
  if (layer) {
    if (parentWidget() != layer) setParent(layer);
    setFrame(QRectF(layer->rect()));
  } else if (parentWidget() == nullptr) {
    Fun_Vz_Trace_ToFile("custom alert without the main window's layers shows as a window of its own");
  }
  // Read before setFocus() below moves the focus to the alert; dismiss() gives it back if that
  // widget still exists.
  m_previousFocus = QApplication::focusWidget();
  VZView::show();
  raise();
  setFocus(Qt::OtherFocusReason);
  if (m_animation) m_animation->showAlertAnimation();
}

void CustomAlertView::dismiss() {
  clearFocus();
  hide();
  if (g_vzWindow) g_vzWindow->activateWindow();
  if (m_previousFocus) m_previousFocus->setFocus(Qt::OtherFocusReason);
  if (m_animation) m_animation->dismissAlertAnimation();
}

void CustomAlertView::pressOkButton(QObject*) {
  dismiss();
}

QImage CustomAlertView::imageWithColor(const QColor& color) {
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

void CustomAlertView::showCustomizedAlertAnimationIsOverWithUIView(QWidget*) {}

void CustomAlertView::dismissCustomizedAlertAnimationIsOverWithUIView(QWidget*) {
  // The delegate is a plain pointer the alert does not own, so it must outlive the alert or be
  // cleared first.
  if (m_delegate) m_delegate->CustomAlertViewDismiss(this);
}
