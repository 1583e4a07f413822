// The K-line chart's touches, cursor and zoom.
#include "chart/curve_kline.h"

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
