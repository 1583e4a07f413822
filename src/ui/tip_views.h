// The small views of the user messages: the toast (a stretched box picture with a white text that fades
// in, stays and fades out), the rotate-the-device tip (shown once a run) and the dimmed full-screen
// overlay on which pages lay their first-use guide pictures. Main thread only.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <functional>

#include "platform/ui/view.h"
#include "ui/look.h"

class QLabel;

// Pictures of the bundle the tips draw.
inline constexpr const char* kVZToastPicture = "msg_box.png";
inline constexpr const char* kVZRotateTipPicture = "rotatetip.png";

// A picture of the app bundle by file name; a null pixmap when it is missing.
QPixmap VZBundlePicture(const QString& name);
// The device orientation of the main window; portrait without one.
int VZDeviceOrientationNow();

class ViewShortMessage : public VZView {
  Q_OBJECT

 public:
  static constexpr double kFadeSeconds = 0.75;
  static constexpr double kShowSeconds = 2.0;
  static constexpr double kAlpha = 0.9;
  // The platform's standard label font size, also the size the toast's width is measured in.
  static constexpr int kLabelFontSize = 17;

  explicit ViewShortMessage(const QRectF& frame);

  // The label is made on the first call; later calls fit it to the bounds.
  void setMsg(const QString& text);
  QLabel* label() const { return m_label; }

  // Fades in on top of the superview, then stays for kShowSeconds before it fades out.
  void popoShortMsgWithSuperView(QWidget* superview);
  // Fades in on top of the superview and starts fading out seconds after now.
  void popoShortMsgWithSuperViewInTime(QWidget* superview, double seconds);
  void timerHideDelay();
  // Fades out; the view stays in its superview, invisible, until presented again.
  void timerHide();
  void timerHideAnimationDidStop();

  // The one-shot timer that ends a presentation; each presentation restarts it, so an earlier toast's
  // timer never cuts a later one short.
  QTimer* hideTimer() { return &m_hideTimer; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void present(QWidget* superview);

  QPixmap m_box;
  QLabel* m_label = nullptr;
  QTimer m_hideTimer;
  // Counts presentations: the fade-in of an earlier one never starts a timer for a later one.
  int m_nShowing = 0;
};

class RotateTipView : public VZView {
  Q_OBJECT

 public:
  static constexpr double kSize = 151;
  static constexpr double kTop = 90;
  static constexpr double kFadeInSeconds = 0.75;
  static constexpr double kFadeOutSeconds = 0.5;
  static constexpr double kShowSeconds = 2.0;

  explicit RotateTipView(const QRectF& frame);

  // Nothing once the tip has been hidden (its alpha stays 0).
  void popoShortMsgWithSuperView(QWidget* superview);
  void timerHide();
  void timerHideAnimationDidStop();
  QTimer* hideTimer() { return &m_hideTimer; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap m_picture;
  QTimer m_hideTimer;
};

class FullScreenTipViewDelegate {
 public:
  virtual ~FullScreenTipViewDelegate() = default;
  virtual void clickedTipView() {}
};

class FullScreenTipView : public VZView {
  Q_OBJECT

 public:
  static constexpr double kDefaultAlpha = 0.6;

  // Put on the main window (turned with a landscape device over landscape pages); nothing else owns it.
  explicit FullScreenTipView(const QRectF& frame);
  FullScreenTipView(const QRectF& frame, double backgroundAlpha);

  void setDelegate(FullScreenTipViewDelegate* delegate) { m_delegate = delegate; }
  // The rotation applied for a landscape device, in quarter turns (0, 1 or 3).
  int quarterTurns() const { return m_nQuarterTurns; }

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  FullScreenTipViewDelegate* m_delegate = nullptr;
  int m_nQuarterTurns = 0;
};

// Shows a first-use guide over the main window: the dimmed overlay (delegate told of the tap) with the
// bundle picture `pictureName`, drawn at `scale` times its pixel size where `originOf` places a picture of
// that size on the overlay's frame. A missing picture is logged and the overlay still shows.
FullScreenTipView* VZShowGuidePicture(
    FullScreenTipViewDelegate* delegate, const QString& pictureName, double scale,
    const std::function<QPointF(const QSizeF& size, const QRectF& overlay)>& originOf);

// Takes a first-use guide shown on the main window away (fading when animated) and forgets it; a tip
// that is gone or stands elsewhere is left alone.
void VZDismissTipView(QPointer<FullScreenTipView>& tip, bool animated);
