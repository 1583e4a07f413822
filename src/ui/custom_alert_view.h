// CustomAlertView shows any view as an alert: a full-window view on the main window's alert layer (above
// pop-ups and the status bar strip), a dimmed screen behind, and the view popping up in the middle with a
// two-bounce scale. CustomizedAlertAnimation runs the show and dismiss animations on the alert's content
// view; it moves by the views' clock (VZUiClockMs), so tests step it with stepAnimation().
#pragma once

#include <QGraphicsEffect>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <QVector>

#include "platform/ui/view.h"

class QImage;

// Seconds; the animation steps use fractions of it.
inline constexpr float kTransitionDuration = 0.3f;

class CustomizedAlertAnimationDelegate {
 public:
  virtual ~CustomizedAlertAnimationDelegate() = default;
  virtual void showCustomizedAlertAnimationIsOverWithUIView(QWidget* view) = 0;
  virtual void dismissCustomizedAlertAnimationIsOverWithUIView(QWidget* view) = 0;
};

class CustomAlertView;
class CustomizedAlertViewDelegate {
 public:
  virtual ~CustomizedAlertViewDelegate() = default;
  virtual void CustomAlertViewDismiss(CustomAlertView* alert) = 0;
};

// Paints a view scaled about its centre and faded (a Qt widget has no transform of its own).
class CustomizedAlertEffect : public QGraphicsEffect {
  Q_OBJECT
 public:
  explicit CustomizedAlertEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}
  double scale() const { return m_scale; }
  double alpha() const { return m_alpha; }
  void setScaleAndAlpha(double scale, double alpha);
  QRectF boundingRectFor(const QRectF& rect) const override;

 protected:
  void draw(QPainter* painter) override;

 private:
  double m_scale = 1.0;
  double m_alpha = 1.0;
};

class CustomizedAlertAnimation : public QObject {
  Q_OBJECT
 public:
  // Works on the view (held while both live); the view gets the animation's paint effect.
  static CustomizedAlertAnimation* customizedAlertAnimationWithUIView(QWidget* view,
                                                                      QObject* parent = nullptr);
  ~CustomizedAlertAnimation() override;

  // From almost nothing to 110 % (and alpha 1) in 0.2 s, to 90 % in 0.15 s, to 100 % in 0.15 s.
  void showAlertAnimation();
  // To alpha 0 in 0.15 s; its end reports nothing.
  void dismissAlertAnimation();
  // The rotation of the window's orientation: a quarter turn for 3, three quarters for 4, none otherwise.
  // Kept as the model only: this window turns itself, so the content is never painted turned.
  QTransform transformForOrientation() const;
  void dismissAlertAnimationDidStop();

  QWidget* view() const { return m_view; }
  void setView(QWidget* view);
  CustomizedAlertAnimationDelegate* delegate() const { return m_delegate; }
  void setDelegate(CustomizedAlertAnimationDelegate* delegate) { m_delegate = delegate; }

  // The scale and turn the view has now (the orientation's rotation times the scale).
  QTransform currentTransform() const;
  double currentScale() const { return m_scale; }
  double currentAlpha() const { return m_alpha; }
  bool isAnimating() const { return !m_steps.isEmpty(); }
  // Moves to where the animation is at the clock's time.
  void stepAnimation();

 private:
  struct Step {
    qint64 durationMs;
    double toScale;
    double toAlpha;
  };
  explicit CustomizedAlertAnimation(QObject* parent);
  void run(QVector<Step> steps);
  void apply(double scale, double alpha);
  CustomizedAlertEffect* effect();

  QPointer<QWidget> m_view;
  CustomizedAlertAnimationDelegate* m_delegate = nullptr;
  QVector<Step> m_steps;
  qint64 m_stepStartMs = 0;
  double m_fromScale = 1.0;
  double m_fromAlpha = 1.0;
  double m_scale = 1.0;
  double m_alpha = 1.0;
  QTimer m_timer;
};

class CustomAlertView : public VZView, public CustomizedAlertAnimationDelegate {
  Q_OBJECT
 public:
  // The window of the alert, hidden, with its dimmed screen and its transparent content view.
  CustomAlertView();
  // The bare view only: no content view, no animation.
  explicit CustomAlertView(const QRectF& frame);
  ~CustomAlertView() override;

  // The view goes into the content view, centred.
  void setView(QWidget* shown);
  // Onto the alert layer of the main window (a window of its own without one), in front, with the focus.
  void show();
  // Hidden at once; the content then fades out.
  void dismiss();
  void pressOkButton(QObject* sender = nullptr);
  static QImage imageWithColor(const QColor& color);

  void showCustomizedAlertAnimationIsOverWithUIView(QWidget* view) override;
  void dismissCustomizedAlertAnimationIsOverWithUIView(QWidget* view) override;

  QWidget* view() const { return m_content; }
  CustomizedAlertAnimation* animation() const { return m_animation; }
  void setAnimation(CustomizedAlertAnimation* animation);
  CustomizedAlertViewDelegate* delegate() const { return m_delegate; }
  void setDelegate(CustomizedAlertViewDelegate* delegate) { m_delegate = delegate; }

 private:
  QPointer<VZView> m_content;
  QPointer<CustomizedAlertAnimation> m_animation;
  CustomizedAlertViewDelegate* m_delegate = nullptr;
  QPointer<QWidget> m_previousFocus;
};
