// VZSwitch: the on/off switch of settings rows. A tap turns it over and tells valueChanged; setOn changes
// it quietly. On shows the green track with the knob at the right.
#pragma once

#include "platform/ui/button.h"

class VZSwitch : public VZButton {
  Q_OBJECT

 public:
  explicit VZSwitch(QWidget* parent = nullptr);

  bool isOn() const { return m_bOn; }
  void setOn(bool on);

 signals:
  void valueChanged(bool on);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_bOn = false;
};
