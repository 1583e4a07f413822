// VZSlider: the platform's horizontal slider, a thumb on a track between a minimum and a maximum. A drag
// (or a tap on the track) moves the thumb and, being continuous, reports every change while it moves;
// values set in code report nothing. The value always lies within the range.
#pragma once

#include "platform/ui/view.h"

class VZSlider : public VZView {
  Q_OBJECT
  Q_PROPERTY(double minimumValue READ minimumValue WRITE setMinimumValue)
  Q_PROPERTY(double maximumValue READ maximumValue WRITE setMaximumValue)
  Q_PROPERTY(double value READ value WRITE setValue)

 public:
  explicit VZSlider(QWidget* parent = nullptr);

  double minimumValue() const { return m_min; }
  // Raises the maximum (and the value) when they fall below the new minimum.
  void setMinimumValue(double value);
  double maximumValue() const { return m_max; }
  // Lowers the minimum (and the value) when they lie above the new maximum.
  void setMaximumValue(double value);
  double value() const { return m_value; }
  void setValue(double value);
  bool isContinuous() const { return m_bContinuous; }
  // Off: a drag reports once, when the finger lifts.
  void setContinuous(bool on) { m_bContinuous = on; }

  // Where the thumb's centre lies for a value, and the value under an x, in the slider's points.
  double thumbCentreX(double value) const;
  double valueAtX(double x) const;

 signals:
  // The user moved the thumb.
  void valueChanged(double value);

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  double clamped(double value) const;
  void moveByUser(double x);

  double m_min = 0;
  double m_max = 1;
  double m_value = 0.5;
  bool m_bContinuous = true;
  bool m_bTracking = false;
  bool m_bMovedWhileTracking = false;
};
