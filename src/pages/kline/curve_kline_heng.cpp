/*
 * Draws the landscape K-line chart and turns finger input into scrolling, cursor moves and
 * zooming. The touch handlers share _touchCount, _touchAction (0 undecided, 2 one-finger move, 3
 * several fingers) and _moveAction (0 undecided, 1 drag, 2 cursor); a one-finger move keeps its
 * kind until it ends or another finger joins. Drags and zooms change _columnStart, _columnCount
 * and _columnWidth, which pick the slice of the _stuffCol held bars that is painted. The layout
 * rectangles must be set before columns are counted, and the base values row must be drawn before
 * the turnover that follows it.
 */
#include "pages/kline/curve_kline_heng.h"

#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/chart_constants.h"
#include "chart/curve_draw_tool.h"
#include "comm/curve_data.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "pages/kline/kline_page_rules.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/glide.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "ui/look.h"

namespace {

inline constexpr char kTopBarPicture[] = "topbarBg.png";
inline constexpr char kSegment[] = "default";
inline constexpr char kParamModifyStock[] = "KLineParamModifyGH";
inline constexpr char kParamModifyIndex[] = "KLineParamModifyDH";
inline constexpr char16_t kTurnoverCaption[] = u"换手 ";
// Both are the same grey and differ by alpha alone: 77 of 255 is about 30% opaque for the track,
// 204 is 80% for the thumb on top of it.
const QColor kTrack(128, 128, 128, 77);
const QColor kThumb(128, 128, 128, 204);
constexpr double kTopBarInset = 70;
constexpr double kGuideY = 100;
constexpr double kGuideX = 60;

// Drops the fraction before taking the absolute value, so -20.9 gives 20. Touch distances are
// therefore compared in whole points.
int IntAbs(double v) {
  return std::abs(static_cast<int>(v));
}

}  // namespace

CurveKline_heng::CurveKline_heng(QWidget* parent) : CurveKline(parent) {
  // Single shot, so one short tap leads to one hideCross(). Passing this as the context ties the
  // callback to the chart's lifetime.
  _hideCrossTimer.setSingleShot(true);
  _hideCrossTimer.callOnTimeout(this, [this] { hideCross(); });
}

CurveKline_heng::CurveKline_heng(VZNibDecoding decoding, QWidget* parent) : CurveKline(decoding, parent) {
  _hideCrossTimer.setSingleShot(true);
  _hideCrossTimer.callOnTimeout(this, [this] { hideCross(); });
}

CurveKline_heng::~CurveKline_heng() {
  HideTips(false);
}

void CurveKline_heng::awakeFromNib(const VZNib& nib) {
  // A button missing from the nib leaves its pointer null, which is why the later uses test it
  // first.
  _btnBack = nib.Find<VZButton>(QStringLiteral("_btnBack"));
  _btnFenshi = nib.Find<VZButton>(QStringLiteral("_btnFenshi"));
  // The bar's buttons stand on the chart buttons' light grey: their titles are dark as the chart's own
  // (a button's title is white by default, unreadable there).
  for (const char* name : {"_btnBack", "_btnFenshi"}) {
    if (VZButton* button = nib.Find<VZButton>(QString::fromLatin1(name))) {
      button->setTitleColor(Qt::black, VZControlState::Normal);
      button->setTitleColor(Qt::white, VZControlState::Highlighted);
    }
  }
}

// ---- Set-up and layout ----

void CurveKline_heng::onFinishInflate() {
  CurveKline::onFinishInflate();
  _controller = std::make_unique<SelectModalViewController>();
  // The period and indicator pickers lay themselves out for landscape.
  _controller->view()->setLandscape(true);
  // The font's height is measured from the font just set, so the two have to change together.
  _defaultFont = CurveDrawTool::defaultFont(kVZChartTextFontSize);
  _defaultFontHeight = QFontMetrics(_defaultFont).height();
  _columnWidth = kline::kWideBarWidth;
  // Divides the top graph's width, so the rectangles from initPosition() have to be filled in by
  // now. The fraction is dropped: a bar that would fit only partly gets no column.
  _columnCount = static_cast<int>(_rcTopGraph.width() / _columnWidth);
  _klineCount = kLandscapeCount;
  _isShowStockName = false;
  _startTime = 0;
  _moveAction = 0;
}

// Takes the rectangles from one LandscapeLayoutOf() result, so they agree with each other. The
// page's own frame gives the area, while the screen height is passed separately.
void CurveKline_heng::initPosition() {
  const klinepage::LandscapeLayout l = klinepage::LandscapeLayoutOf(
      QRectF(0, 0, frame().width(), frame().height()), VZMainScreen::bounds().height());
  _rcTopBar = l.topBar;
  _rcBaseValue = l.baseValue;
  _topBottomPercent = 0.67f;
  _leftScaleWidth = klinepage::kLandscapeScaleWidth;
  _rightDiff = 5;
  _textHeight = 20;
  _rcTopValue = l.topValue;
  _rcBottomValue = l.bottomValue;
  _rcBottomScaleTime = l.bottomScaleTime;
  _rcTopGraph = l.topGraph;
  _rcBottomGraph = l.bottomGraph;
  _rcScrollBar = l.scrollBar;
}

// ---- Lifecycle ----

void CurveKline_heng::willAppear() {
  CurveKline::willAppear();
  m_shownNotices.observe(QString::fromLatin1(kVZNotifyOrientationDidChange),
                         [this](const QString&, const QVariantMap&) { orientationDidChange(); });
  int fromNews = 0;
  const bool hide =
      QX_Setting_Vars_Proxy::GetVariableValue(kVZNewsStockNameDown, fromNews, kSegment) && fromNews == 1;
  // Opened from a news item, the navigation bar carries the way back.
  if (_btnBack) _btnBack->setHidden(hide);
  placeFenshiButton();
}

void CurveKline_heng::didAppear() {
  placeFenshiButton();
  const char* key = isSingleStock() ? kParamModifyStock : kParamModifyIndex;
  int modified = 0;
  // A mark of 1 means the indicator parameters were changed elsewhere: the held data is dropped
  // and the indicator list rebuilt before the base class's didAppear() runs below.
  if (QX_Setting_Vars_Proxy::GetVariableValue(key, modified, kSegment) && modified == 1) {
    cleanData();
    createTechTypeList();
  }
  // Uses the mark up, so the next appearance does not clear the data again.
  QX_Setting_Vars_Proxy::SetVariableValue(key, -1, kSegment);
  int shown = 0;
  // The orientation is tested first, so an appearance outside landscape does not use up the
  // first-display flag. The flag is stored before the count is read, so it is spent even when the
  // count keeps the guide from showing.
  if (VZIsLandscapeOrientation(VZDeviceOrientationNow()) &&
      !QX_Setting_Vars_Proxy::GetVariableValue(kVZKlineLandscapeFirstDisp, shown, kSegment)) {
    QX_Setting_Vars_Proxy::SetVariableValue(kVZKlineLandscapeFirstDisp, 1, kSegment);
    const int count = QX_Middle_Public_Proxy::GetUintOnce(kVZKlineCrossTipCount);
    if (count < 1) {
      ShowTips();
      QX_Middle_Public_Proxy::SetUintOnce(kVZKlineCrossTipCount, count + 1);
    }
  }
  // Runs last so that the base class starts from the cleaned data and the rebuilt list.
  CurveKline::didAppear();
}

void CurveKline_heng::willDisappear() {
  CurveKline::willDisappear();
  // A cursor hiding still pending from a short tap must not fire once the page has gone.
  _hideCrossTimer.stop();
  HideTips(false);
}

void CurveKline_heng::orientationDidChange() {
  if (!VZIsLandscapeOrientation(VZDeviceOrientationNow())) HideTips(false);
  placeFenshiButton();
}

void CurveKline_heng::placeFenshiButton() {
  // The back button's inset from the left edge is the 分时 button's from the right.
  constexpr int kEdgeInset = 8;
  QWidget* page = _btnFenshi ? _btnFenshi->parentWidget() : nullptr;
  if (!page) return;
  // Only the x position is replaced; the button keeps the height on the page and the size it
  // already had.
  QRect frame = _btnFenshi->geometry();
  // The chart's right edge: a page widened past the window by a turn keeps its chart at the window's size.
  const int right = page->isAncestorOf(this) ? mapTo(page, QPoint(width(), 0)).x() : page->width();
  frame.moveLeft(std::min(right, page->width()) - kEdgeInset - frame.width());
  _btnFenshi->setGeometry(frame);
  // Keeps the button above sibling widgets, the chart among them, which would otherwise cover it
  // and take its touches.
  _btnFenshi->raise();
}

void CurveKline_heng::SetStartTime() {
  _startTime = VZUiClockMs();
}

// Milliseconds since the last SetStartTime(), which touchesBeganSet() calls for a first finger.
// ClassifyMove() weighs this against the distance moved.
int CurveKline_heng::GetLastTime() const {
  return static_cast<int>(VZUiClockMs() - _startTime);
}

// ---- Drawing ----

void CurveKline_heng::paintEvent(QPaintEvent* event) {
  // The chart's own draw-time record belongs to the portrait pages.
  CompView::paintEvent(event);
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  drawRect(&painter);
}

// Later calls paint over earlier ones, so the scroll bar and top bar end up above the curves.
void CurveKline_heng::drawRect(QPainter* ctx) {
  drawCurveObject(ctx);
  drawFrame(ctx);
  drawBaseData(ctx);
  drawDynamic(ctx);
  drawBSPoint(ctx);
  drawTipsObject(ctx);
  drawScrollBar(ctx);
  drawTopBar(ctx);
}

QRectF CurveKline_heng::scrollThumb() const {
  // Without bars there is nothing to scroll through.
  if (_moveAction != 1 || _stuffCol <= 0) return QRectF();
  const QRectF t = _rcScrollBar;
  // The thumb is the shown window scaled to the track: with 200 bars held, 70 shown and the window
  // starting at bar 130, it begins at 65% of the track and covers 35% of it.
  return QRectF(t.x() + t.width() * _columnStart / _stuffCol, t.y(), t.width() * _columnCount / _stuffCol,
                t.height());
}

void CurveKline_heng::drawScrollBar(QPainter* ctx) {
  if (_moveAction != 1) return;
  ctx->save();
  ctx->setPen(Qt::NoPen);
  ctx->setBrush(kTrack);
  ctx->drawRoundedRect(_rcScrollBar, 1.5, 1.5);
  const QRectF thumb = scrollThumb();
  // The track is drawn even when there are no bars, but the thumb is not.
  if (!thumb.isEmpty()) {
    ctx->setBrush(kThumb);
    ctx->drawRoundedRect(thumb, 1.5, 1.5);
  }
  ctx->restore();
}

void CurveKline_heng::drawTopBar(QPainter* ctx) {
  if (!_stuffData || _stuffCol < 1 || !_topCurve || !_topCurve->getDataArray()) return;
  const CurveData& candles = _topCurve->getDataArray()[0];
  if (candles.showType != kShowCandles || candles.pointCount < 1) return;
  CurveDrawTool::drawIcon(ctx, kTopBarPicture, _rcTopBar);
  // Reads the newest held bar, not the last shown one, so the price stays the same while older
  // bars are scrolled into view.
  const double last = _stuffData->GetCurveDataItemVal(chartdata::kClose, _stuffCol - 1, 1);
  // Stays empty when a single bar is held, as there is no earlier close to compare with.
  std::optional<double> previous;
  if (_stuffCol >= 2) previous = _stuffData->GetCurveDataItemVal(chartdata::kClose, _stuffCol - 2, 1);
  const std::optional<klinepage::TopBarTexts> texts = klinepage::TopBarTextsOf(last, previous, _decimalKLine);
  if (!texts) return;
  const QRectF area = _rcTopBar.adjusted(kTopBarInset, 0, -kTopBarInset, 0);
  const QColor colour = CurveDrawTool::cgcolorWithInt(texts->colour);
  const QFont big = CurveDrawTool::defaultFont(kVZChartPriceFontSize),
              small = CurveDrawTool::defaultFont(kVZChartScaleFontSize);
  // The returned width places the percent and the change 15 points after the price, stacked one
  // above the other, however many digits the price has.
  const int priceWidth = CurveDrawTool::drawText(
      ctx, texts->price, QRectF(area.x(), area.y() + 8, area.width(), 24), colour, &big, kTextAlignLeft);
  if (texts->percent.isEmpty() || texts->change.isEmpty()) return;
  const double x = area.x() + priceWidth + 15;
  CurveDrawTool::drawText(ctx, texts->percent, QRectF(x, area.y() + 5, area.width(), 15), colour, &small,
                          kTextAlignLeft);
  CurveDrawTool::drawText(ctx, texts->change, QRectF(x, area.y() + 20, area.width(), 15), colour, &small,
                          kTextAlignLeft);
}

void CurveKline_heng::drawBaseData(QPainter* ctx) {
  // Must come first: the base class draws the values row, and the turnover starts where
  // _usedTopValueWidth says that row ends.
  CurveKline::drawBaseData(ctx);
  // Cleared before the early returns below, so a repaint without turnover does not leave the
  // previous text behind.
  _turnoverText.clear();
  if (!_stuffData || !_topCurve || !_topCurve->getDataArray()) return;
  const CurveData& candles = _topCurve->getDataArray()[0];
  if (candles.pointCount < 1) return;
  // The bar under the cursor, or the last shown one when the cursor column is outside the window.
  const int shown =
      _currentColumn >= 0 && _currentColumn < candles.pointCount ? _currentColumn : candles.pointCount - 1;
  // Columns count from the window's left edge, while the data counts from the oldest held bar:
  // with the window starting at 130, column 5 is bar 135.
  const int bar = _columnStart + shown;
  if (bar < 0 || bar >= _stuffCol) return;
  const std::optional<double> turnover =
      klinepage::TurnoverPercent(_stuffData->GetCurveDataItemVal(chartdata::kVolume, bar, 1),
                                 _stuffData->GetCurveDataItemVal(kDataIdCirculatingShares, bar, 1));
  if (!turnover) return;
  const QRectF r(_rcBaseValue.x() + _usedTopValueWidth, _rcBaseValue.y() + 3,
                 _rcBaseValue.width() - _usedTopValueWidth, _rcBaseValue.height());
  const QFont font = CurveDrawTool::defaultFont(kVZChartTextFontSize);
  const QString caption = QString::fromUtf16(kTurnoverCaption);
  const QString value = CurveMenager::ChangeValueFormat(*turnover, 2, true) + QStringLiteral("%");
  const double x = r.x() + 5;
  const int w =
      CurveDrawTool::drawText(ctx, caption, QRectF(x, r.y(), r.width() - 5, r.height()),
                              CurveDrawTool::cgcolorWithInt(klinepage::kBlack), &font, kTextAlignLeft);
  CurveDrawTool::drawText(ctx, value, QRectF(x + w, r.y(), r.width() - 5 - w, r.height()),
                          CurveDrawTool::cgcolorWithInt(klinepage::kRed), &font, kTextAlignLeft);
  _turnoverText = caption + value;
}

// ---- Touches ----

void CurveKline_heng::touchesBeganSet(const TouchSet& touches) {
  if (touches.isEmpty()) return;
  // Fingers are counted even before data arrives, because touchesEndedSet() subtracts them again
  // regardless of data.
  _touchCount += static_cast<int>(touches.size());
  if (!_stuffData) return;
  if (_touchCount > 1) _touchAction = 3;
  const QPointF p = touches.first();
  if (touches.size() >= 2) {
    // With two fingers down, _touchSize holds the gap between them on each axis. With one finger
    // it holds that finger's position, from which a later second finger's gap is worked out.
    _touchSize = QSizeF(IntAbs(touches[0].x() - touches[1].x()), IntAbs(touches[0].y() - touches[1].y()));
    return;
  }
  if (_touchCount == 2) {
    // The second finger came alone: the first one's place is in _touchSize.
    _touchSize = QSizeF(IntAbs(p.x() - _touchSize.width()), IntAbs(p.y() - _touchSize.height()));
    return;
  }
  if (_touchCount == 1) {
    _touchSize = QSizeF(IntAbs(p.x()), IntAbs(p.y()));
    if (_rcTopGraph.contains(p) || _rcBottomGraph.contains(p)) {
      _needCross = true;
      setCursorPoint(p);
      setStartTap(QDateTime::currentDateTimeUtc());
      _tapStartMs = VZUiClockMs();
    }
  }
  _touchPoint = p;
  _moveAction = 0;
  // Restarts the clock and the reference point that touchesMovedSet() uses to tell a drag from a
  // cursor move.
  SetStartTime();
  clickTips(p);
}

void CurveKline_heng::touchesMovedSet(const TouchSet& touches) {
  if (!_stuffData || touches.isEmpty()) return;
  if (touches.size() == 2) {
    const QSizeF now(IntAbs(touches[0].x() - touches[1].x()), IntAbs(touches[0].y() - touches[1].y()));
    const int dx = static_cast<int>(now.width() - _touchSize.width());
    const int dy = static_cast<int>(now.height() - _touchSize.height());
    const int mid = static_cast<int>((touches[0].x() + touches[1].x()) / 2);
    // Growth on either axis counts, and is tested before shrinking. From a gap of 100 to 125, dx
    // is 25 and passes the threshold of 20, so the bars widen and 125 becomes the new reference;
    // the next step needs more than another 20 points.
    if (dx > kPinchThreshold || dy > kPinchThreshold) {
      _touchSize = now;
      zoomCurve(false, mid);
    } else if (dx < -kPinchThreshold || dy < -kPinchThreshold) {
      _touchSize = now;
      zoomCurve(true, mid);
    }
    return;
  }
  // One-finger moves are ignored while older bars are being fetched, so the window does not shift
  // under the pending request. Pinches are handled above and are not held back.
  if (_isRequestingHistory) return;
  const QPointF p = touches.first();
  if (_touchAction == 0 && _moveAction == 0) {
    const klinepage::MoveKind kind = klinepage::ClassifyMove(IntAbs(p.x() - _touchPoint.x()), GetLastTime());
    if (kind == klinepage::MoveKind::Undecided) return;
    // The enum's numbers are stored directly, so its values have to match the 1 for a drag and 2
    // for a cursor tested below.
    _moveAction = static_cast<int>(kind);
    _touchAction = 2;
  }
  if (_touchAction == 2 && _moveAction == 1) {
    dragBy(p);
  } else if (_touchAction == 2 && _moveAction == 2) {
    setCursorPoint(p);
    _touchPoint = p;
    update();
  } else {
    update();
  }
}

void CurveKline_heng::dragBy(const QPointF& p) {
  _needCross = false;
  const int d = static_cast<int>(p.x() - _touchPoint.x());
  // Whole bars only, rounded toward zero. At 8 points a bar, a move of -20 gives n = -2: the
  // window advances two bars and _touchPoint moves by -16, leaving -4 to count toward the next
  // step.
  const int n = d / _columnWidth;
  if (d < 0) {
    if (_columnStart - n + _columnCount > _stuffCol) {
      _columnStart = _stuffCol - _columnCount;
      _touchPoint.setX(p.x());
    } else {
      _columnStart -= n;
      _touchPoint.rx() += n * _columnWidth;
    }
    calculateCurveData();
    update();
    return;
  }
  if (d > 0) {
    // Moving right shows older bars. Starting at bar 1 with n = 2 would pass the oldest bar, so
    // history is requested instead and the window stays where it is.
    if (_columnStart - n >= 0) {
      _columnStart -= n;
      _touchPoint.rx() += n * _columnWidth;
      calculateCurveData();
      update();
    } else {
      requestHistory();
    }
    return;
  }
  update();
}

void CurveKline_heng::touchesEndedSet(const TouchSet& touches) {
  if (touches.isEmpty()) return;
  const QPointF p = touches.first();
  if (_touchCount == 2 && touches.size() == 1) _touchSize = QSizeF(IntAbs(p.x()), IntAbs(p.y()));
  // Held at zero, so an end event without a matching begin cannot make the count negative and
  // upset the next gesture.
  _touchCount = std::max(0, _touchCount - static_cast<int>(touches.size()));
  if (!_stuffData) return;
  // Still 0 means the finger neither moved far enough to be classified nor was joined by another,
  // so this is a tap. In the lower graph it also switches the indicator.
  if (_touchAction == 0) {
    setCursorPoint(p);
    const bool inTop = _rcTopGraph.contains(p), inBottom = _rcBottomGraph.contains(p);
    if (inBottom) changeTechType();
    update();
    // A tap of 300 ms shows the cursor and hides it 100 ms later; one held for 700 ms or more
    // leaves it standing.
    if (_moveAction != 1 && (inTop || inBottom) && VZUiClockMs() - _tapStartMs < kShortTapMs) {
      _hideCrossTimer.start(kHideCrossDelayMs);
    }
  } else if (_touchCount == 0) {
    _touchAction = 0;
    _moveAction = 0;
  }
}

bool CurveKline_heng::zoomCurve(bool narrower, int centerX) {
  // Exactly 200 held bars means one full request. On a graph 480 points wide, 4-point bars need
  // 120 of them, but 2-point bars need 240, more than are held.
  if (narrower && _columnWidth == 4 && _stuffCol == kLandscapeCount) {
    // The narrowest bars want older ones first: the window is laid out again when they arrive.
    _columnWidth = 2;
    _columnCount = static_cast<int>(_rcTopGraph.width() / _columnWidth);
    requestHistory();
    return true;
  }
  // Otherwise as the chart does: widths 2 to 12, the last shown bar staying at the right edge.
  return CurveKline::zoomCurve(narrower, centerX);
}

// ---- Page buttons ----

void CurveKline_heng::ReturnPressed() {
  QX_UI_Public_Proxy::GoBack();
}

void CurveKline_heng::FenshiPressed() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageLandscapeTrend, _currentStockCode);
}

// ---- Guide ----

void CurveKline_heng::ShowTips() {
  // Removes a guide that is still up, so two are not stacked.
  HideTips(false);
  _tipView = VZShowGuidePicture(
      this, QString::fromLatin1(kVZKlineCrossGuide), 1, [](const QSizeF& size, const QRectF& overlay) {
        const bool tall = klinepage::IsTallScreen(VZMainScreen::bounds().height());
        return QPointF(tall ? (overlay.height() - size.width()) / 2 : kGuideX, kGuideY);
      });
}

void CurveKline_heng::HideTips(bool animated) {
  VZDismissTipView(_tipView, animated);
}

void CurveKline_heng::clickedTipView() {
  HideTips(true);
}
