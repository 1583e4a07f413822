// The keep-online dial: a panel on which the customer drags a pin along a bar from 5 to 180 minutes, the
// time the trading session is kept while the app is in the background. It is made in code (not from a
// nib) and reports the chosen minutes to its delegate when its confirm button is pressed; it stores
// nothing itself. The drag arithmetic runs in single precision, as the dial has always counted.
#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>

#include <QLabel>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

class CustomPin;
class SetTimeView;

// A touch set: the touches' positions in global coordinates.
using VZTouchSet = QList<QPointF>;

class CustomPinDelegate {
 public:
  virtual ~CustomPinDelegate() = default;
  virtual void pinBegin(const VZTouchSet& touches) = 0;
  virtual void pinMoved(const VZTouchSet& touches) = 0;
  virtual void pinEnded(const VZTouchSet& touches) = 0;
};

class SetTimeDelegate {
 public:
  virtual ~SetTimeDelegate() = default;
  virtual void setTime(SetTimeView* view, int time) = 0;
};

// The draggable pin: its touches go to its delegate.
class CustomPin : public VZView {
  Q_OBJECT
 public:
  explicit CustomPin(QWidget* parent = nullptr);
  ~CustomPin() override;
  CustomPinDelegate* delegate() const { return _delegate; }
  void setDelegate(CustomPinDelegate* delegate) { _delegate = delegate; }

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  VZTouchSet touchAt(const QPointF& point) const { return {mapToGlobal(point)}; }
  CustomPinDelegate* _delegate = nullptr;
};

class SetTimeView : public VZView, public CustomPinDelegate {
  Q_OBJECT
 public:
  static constexpr int kMinMinutes = 5;
  static constexpr int kMaxMinutes = 180;
  static constexpr int kStartMinutes = 10;
  static constexpr int kPinLeft = 43;
  static constexpr int kPinRight = 244;
  static constexpr int kBarX = 70;
  static constexpr int kBlueFull = 201;

  explicit SetTimeView(QWidget* parent = nullptr);
  ~SetTimeView() override;

  // Puts the pin and the blue bar at the minutes (outside 5 to 180: 10) and shows them.
  bool setMsgAndPin(int minutes);
  void timeSettingOK();
  void pinBegin(const VZTouchSet& touches) override;
  void pinMoved(const VZTouchSet& touches) override;
  void pinEnded(const VZTouchSet& touches) override;
  void relayout(const VZTouchSet& touches);

  int time() const { return m_time; }
  QLabel* msg() const { return _msg; }
  CustomPin* pin() const { return _pin; }
  VZImageView* blueBar() const { return _blueImgView; }
  VZButton* confirmButton() const { return m_confirm; }
  SetTimeDelegate* delegate() const { return _delegate; }
  void setDelegate(SetTimeDelegate* delegate) { _delegate = delegate; }
  // Where the content ends: the footer's bottom.
  double contentHeight() const;

 private:
  void build();
  QPointF touchPoint(const VZTouchSet& touches) const;
  // Steps 3 to 5 of a move: the pin at x, the bar after it; the time from x unless given.
  void place(int x, const int* minutes);

  QPointer<VZView> _subView;
  QPointer<QLabel> _msg;
  QPointer<VZImageView> _blueImgView;
  QPointer<CustomPin> _pin;
  QPointer<VZButton> m_confirm;
  QPointer<VZImageView> m_footer;
  QPointF _startPoint;
  int m_time = kStartMinutes;
  SetTimeDelegate* _delegate = nullptr;
};

// The minutes the pin's x stands for, in single precision and cut to a whole number.
int VZKeepOnlineMinutesAt(int x);
// The pin's x for minutes (5 to 180).
int VZKeepOnlinePinX(int minutes);
