// The K-line chart's touches, cursor and zoom. A finger sets the cursor on a bar and drags it along the
// bars, a quick tap in the lower graph switches the indicator, a tap on an ex-rights mark switches the
// ex-rights display, and two fingers spread or pinch the columns. The page under the chart does not swipe
// while a finger is on it.
#include <QTouchEvent>

#include <algorithm>
#include <cstdlib>

#include "app/ui_public_proxy.h"
#include "chart/curve_kline.h"
#include "kit/vz_trace.h"

namespace {

// A single finger farther than this from where it began drags the cursor.
constexpr int kDragSlop = 15;
// Each zoom step takes this much more (or less) distance between two fingers.
constexpr int kZoomStep = 16;
// Column widths: steps of 2 between the limits.
constexpr int kWidthStep = 2;
constexpr int kWidestBeforeStep = 11;
constexpr int kNarrowestBeforeStep = 3;
// A tap shorter than this leaves the cross only briefly.
constexpr qint64 kShortTapMs = 700;
constexpr int kHideCrossDelayMs = 100;
constexpr int kTipsExRights = 1;

inline constexpr const char* kDateFormats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                                               "yyyyMMdd"};
inline constexpr char kDayFormat[] = "yyyyMMdd";

QSizeF WholeDistance(const QPointF& a, const QPointF& b) {
  return QSizeF(std::abs(static_cast<int>(a.x() - b.x())), std::abs(static_cast<int>(a.y() - b.y())));
}

QSizeF WholePosition(const QPointF& p) {
  return QSizeF(std::abs(static_cast<int>(p.x())), std::abs(static_cast<int>(p.y())));
}

}  // namespace

void CurveKline::acceptTouches() {
  setAttribute(Qt::WA_AcceptTouchEvents);
  _hideCrossTimer.setSingleShot(true);
  _hideCrossTimer.setInterval(kHideCrossDelayMs);
  connect(&_hideCrossTimer, &QTimer::timeout, this, [this] { hideCross(); });
}

bool CurveKline::inGraphs(const QPointF& point) const {
  return _rcTopGraph.contains(point) || _rcBottomGraph.contains(point);
}

// ---- Platform events ----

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

bool CurveKline::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      break;
    default:
      return CompViewExForNewsBack::event(event);
  }
  auto* touch = static_cast<QTouchEvent*>(event);
  if (event->type() == QEvent::TouchCancel) {
    TouchSet all;
    for (const QEventPoint& p : touch->points()) all << p.position();
    touchesCancelledSet(all);
    event->accept();
    return true;
  }
  // Each phase gets the touches in it, as the platform's touch callbacks do; a finger held still while
  // the other moves still counts for the distance between them.
  TouchSet began, moved, ended;
  bool anyMoved = false;
  for (const QEventPoint& p : touch->points()) {
    switch (p.state()) {
      case QEventPoint::Pressed:
        began << p.position();
        break;
      case QEventPoint::Released:
        ended << p.position();
        break;
      case QEventPoint::Updated:
        anyMoved = true;
        moved << p.position();
        break;
      default:
        moved << p.position();
        break;
    }
  }
  if (!began.isEmpty()) touchesBeganSet(began);
  if (anyMoved) touchesMovedSet(moved);
  if (!ended.isEmpty()) touchesEndedSet(ended);
  event->accept();
  return true;
}

// ---- The gesture ----

void CurveKline::touchesBeganSet(const TouchSet& touches) {
  if (touches.isEmpty()) return;
  QX_UI_Public_Proxy::LockPageScrollAble();
  _touchCount += static_cast<int>(touches.size());
  QX_UI_Public_Proxy::TipClose();
  if (!_stuffData) return;
  if (_touchCount > 1) _touchAction = 3;
  if (touches.size() > 1) {
    _touchSize = WholeDistance(touches.at(0), touches.at(1));
    return;
  }
  const QPointF p = touches.first();
  if (_touchCount == 2) {
    // A finger joins the one held down, whose position _touchSize keeps.
    _touchSize = WholeDistance(p, QPointF(_touchSize.width(), _touchSize.height()));
    return;
  }
  if (_touchCount == 1) {
    _touchSize = WholePosition(p);
    if (inGraphs(p)) {
      _needCross = true;
      setCursorPoint(p);
      setStartTap(QDateTime::currentDateTime());
    }
  }
  _touchPoint = p;
  clickTips(_touchPoint);
}

void CurveKline::touchesMovedSet(const TouchSet& touches) {
  if (!_stuffData || touches.isEmpty()) return;
  if (touches.size() == 2) {
    QX_UI_Public_Proxy::LockPageScrollAble();
    const QSizeF d = WholeDistance(touches.at(0), touches.at(1));
    const int ex = static_cast<int>(d.width() - _touchSize.width());
    const int ey = static_cast<int>(d.height() - _touchSize.height());
    const int centerX = static_cast<int>((touches.at(0).x() + touches.at(1).x()) / 2);
    if (ex >= kZoomStep || ey >= kZoomStep) {
      _touchSize = d;
      zoomCurve(false, centerX);
    } else if (ex <= -kZoomStep || ey <= -kZoomStep) {
      _touchSize = d;
      zoomCurve(true, centerX);
    }
    return;
  }
  const QPointF p = touches.first();
  if (_touchAction == 0) {
    const QSizeF gone = WholeDistance(p, _touchPoint);
    if (gone.width() > kDragSlop || gone.height() > kDragSlop) _touchAction = 2;
  }
  if (_touchAction == 2) setCursorPoint(p);
}

void CurveKline::touchesEndedSet(const TouchSet& touches) {
  if (touches.isEmpty()) return;
  QX_UI_Public_Proxy::UnLockPageScrollAble();
  if (_touchCount == 2 && touches.size() == 1) _touchSize = WholePosition(touches.first());
  _touchCount = std::max(0, _touchCount - static_cast<int>(touches.size()));
  if (!_stuffData) return;
  if (_touchAction != 0) {
    if (_touchCount == 0) _touchAction = 0;
    return;
  }
  const QPointF p = touches.first();
  setCursorPoint(p);
  if (_rcBottomGraph.contains(p)) changeTechType();
  update();
  const bool quick = _startTap.isValid() && _startTap.msecsTo(QDateTime::currentDateTime()) < kShortTapMs;
  if (inGraphs(p) && quick) _hideCrossTimer.start();
}

void CurveKline::touchesCancelledSet(const TouchSet&) {
  // A cancelled touch ends no other way: the page must swipe again and the next touch start afresh.
  QX_UI_Public_Proxy::UnLockPageScrollAble();
  _touchCount = 0;
  _touchAction = 0;
}

// ---- Cursor, zoom and marks ----

bool CurveKline::setCursorPoint(const QPointF& point) {
  if (!inGraphs(point) || _columnWidth <= 0) return false;
  int col = std::max(0, static_cast<int>((point.x() - _rcTopGraph.x()) / _columnWidth));
  if (col >= _columnCount) {
    if (_columnCount < 1) return false;
    col = _columnCount - 1;
  }
  _currentPoint = QPointF(_rcTopGraph.x() + col * _columnWidth + _columnWidth / 2, point.y());
  _currentColumn = col;
  update();
  return true;
}

bool CurveKline::zoomCurve(bool narrower, int) {
  if (_columnWidth <= 0) return false;
  const int end = std::min(_stuffCol, _columnStart + static_cast<int>(_rcTopGraph.width() / _columnWidth));
  if (narrower) {
    if (_columnWidth < kNarrowestBeforeStep) return false;
    _columnWidth -= kWidthStep;
  } else {
    if (_columnWidth > kWidestBeforeStep) return false;
    _columnWidth += kWidthStep;
  }
  _columnCount = static_cast<int>(_rcTopGraph.width() / _columnWidth);
  if (_columnCount < _stuffCol) {
    // The last shown bar stays at the right edge.
    _columnStart = end - _columnCount;
    if (_columnStart + _columnCount > _stuffCol) _columnStart = _stuffCol - _columnCount;
    _columnStart = std::max(0, _columnStart);
  } else {
    _columnCount = _stuffCol;
    _columnStart = 0;
  }
  calculateCurveData();
  setCursorPoint(_currentPoint);
  update();
  return true;
}

bool CurveKline::clickTips(const QPointF& point) {
  _touchCount = 0;
  for (const auto& tips : _curveTipsArray) {
    if (!tips || !tips->getRect().contains(point)) continue;
    if (tips->getTipsType() == kTipsExRights) return changeExcludeRight();
    VZ_ASSERT_FAIL();
    return true;
  }
  return false;
}

// ---- Dates ----

QDateTime CurveKline::convertDate(const QString& text) {
  for (const char* format : kDateFormats) {
    // Date and time parsed apart: a local-time parse could fall into a clock change.
    const QString whole = QString::fromLatin1(format);
    const qsizetype cut = whole.indexOf(u' ');
    const QString dateFormat = cut < 0 ? whole : whole.left(cut);
    const QString timeFormat = cut < 0 ? QString() : whole.mid(cut + 1);
    const qsizetype textCut = text.indexOf(u' ');
    if ((cut < 0) != (textCut < 0)) continue;
    const QDate day = QDate::fromString(cut < 0 ? text : text.left(textCut), dateFormat);
    const QTime time = cut < 0 ? QTime(0, 0) : QTime::fromString(text.mid(textCut + 1), timeFormat);
    if (day.isValid() && time.isValid()) return QDateTime(day, time, Qt::UTC);
  }
  return QDateTime();
}

QString CurveKline::convertString(const QDateTime& date) {
  return date.toUTC().toString(QString::fromLatin1(kDayFormat));
}
