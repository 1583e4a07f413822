// A small grey spinner: twelve spokes turning while it animates; hidden when stopped. Also here: the
// status bar's network activity flag, which the spinner's owners turn on and off.
#pragma once

#include <QTimer>

#include "platform/ui/view.h"

class VZActivityIndicator : public VZView {
  Q_OBJECT
  // A nib may make a spinner that turns from the start.
  Q_PROPERTY(bool animating READ isAnimating WRITE setAnimating)
 public:
  // The spinner's side in points.
  static constexpr double kSize = 20;
  explicit VZActivityIndicator(QWidget* parent = nullptr);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return m_timer.isActive(); }
  void setAnimating(bool on) { on ? startAnimating() : stopAnimating(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer m_timer;
  int m_nStep = 0;
};

// The status bar's network activity indicator (the flag only: the desktop has no status bar of its own).
class VZStatusBar {
 public:
  static void setNetworkActivityIndicatorVisible(bool visible);
  static bool networkActivityIndicatorVisible();
};
