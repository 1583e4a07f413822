// The K-line chart's touches, cursor and zoom.
#include "chart/curve_kline.h"

bool CurveKline::touchesBegan(const QPointF& point) {
  touchesBeganSet({point});
  return true;
}

bool CurveKline::touchesMoved(const QPointF& point) {
  touchesMovedSet({point});
  return true;
}

bool CurveKline::touchesEnded(const QPointF& point) {
  touchesEndedSet({point});
  return true;
}

void CurveKline::wheelEvent(QWheelEvent* event) {
  // A notch away from the user spreads the bars, as fingers moving apart do.
  const int delta = event->angleDelta().y();
  if (delta != 0) zoomCurve(delta < 0, static_cast<int>(event->position().x()));
  event->accept();
}

void CurveKline::touchesBeganSet(const TouchSet&) {}

void CurveKline::touchesMovedSet(const TouchSet&) {}

void CurveKline::touchesEndedSet(const TouchSet&) {}

void CurveKline::touchesCancelledSet(const TouchSet&) {}

bool CurveKline::setCursorPoint(const QPointF&) { return false; }

bool CurveKline::zoomCurve(bool, int) { return false; }

bool CurveKline::clickTips(const QPointF&) {
  _touchCount = 0;
  return false;
}
