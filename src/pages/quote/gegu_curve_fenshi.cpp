/*
 * Lays out and draws a small intraday chart that sits in a scroll view, and handles its touches.
 * On appearing it drops another stock's data, sizes its frame, cuts the two panes and the text
 * rows out of that frame, requests data and only then makes room for the indicator button. The
 * order matters, because the panes are measured from the frame and the button from the row under
 * the upper pane. The draw overrides read those rectangles and take their wording from the const
 * text methods beside them. A touch feeds the cursor, repaints, and keeps the page from scrolling
 * until the finger lifts.
 */
#include "pages/quote/gegu_curve_fenshi.h"

#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "comm/curve_data.h"
#include "kit/bridges.h"
#include "platform/ui/glide.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "ui/look.h"

namespace {

// A colour lighter than this does not read on the chart's white ground.
constexpr int kLightestOnWhite = 200;

// The width is fixed, but both heights are upper limits: placeFrameInPage shortens the chart when
// the page's first screen has less room.
constexpr double kWidth = 204;
constexpr double kHeight = 241;
constexpr double kTallHeight = 329;
// A tall layout spends these 30 points as 10 above the upper text row, 10 more between the panes
// and 10 under the time row.
constexpr double kTallCut = 30;
// The least height the chart keeps when it shrinks to the page's first screen.
constexpr double kLeastHeight = 150;
constexpr double kTopValueHeight = 15;
constexpr double kBottomValueHeight = 25;
constexpr double kTimeRowHeight = 15;
constexpr double kTallRowsDown = 10;
constexpr double kTallBottomGraphDown = 20;
constexpr double kTallTimeRowUp = 25;
// The two shares must add up to 1, or the panes overrun the time row or leave a gap above it.
constexpr double kUpperShare = 0.7;
constexpr double kLowerShare = 0.3;
constexpr double kTechButtonWidth = 48;
constexpr double kLowerTextIndent = 6;
constexpr double kCurrentVolumeGap = 5;
constexpr double kUpperTextGap = 4;
constexpr double kPercentWidth = 100;
constexpr qint64 kShortTapMs = 700;
constexpr int32_t kClear = 0;

QColor Colour(int32_t c) {
  return CurveDrawTool::cgcolorWithInt(c);
}

QString Clock(int minute) {
  return QString::asprintf("%02d:%02d", minute / 60, minute % 60);
}

// What is left of a row from x on.
QRectF RowFrom(const QRectF& row, double x, double y) {
  // A start past the right edge gives a width of 0 and not a negative one.
  return QRectF(x, y, std::max(0.0, row.right() - x), row.height());
}

}  // namespace

// With sessions 570, 691, 780, 901, index 130 passes the 121 minutes of the first session and
// lands on 780 + 9 = 789, which is 13:09. Index 500 would run past the close and is held at 900,
// 15:00. A negative index counts as the first minute.
int GeGuCursorMinute(const std::vector<int>& sections, int index) {
  if (sections.size() < 2) return -1;
  int rest = std::max(index, 0);
  size_t k = 0;
  // Every session but the last hands on what lies past it; the last one keeps the rest.
  for (; k + 3 < sections.size(); k += 2) {
    const int length = sections[k + 1] - sections[k];
    if (rest < length) break;
    rest -= length;
  }
  const int start = sections[k];
  const int last = std::max(start, sections[k + 1] - 1);
  return std::min(start + rest, last);
}

GeGu_CurveFenShi::GeGu_CurveFenShi(QWidget* parent)
    : CurveFenShi(parent), _newTagFont(CurveDrawTool::defaultFont(kVZChartScaleFontSize)) {}

GeGu_CurveFenShi::GeGu_CurveFenShi(VZNibDecoding decoding, QWidget* parent)
    : CurveFenShi(decoding, parent), _newTagFont(CurveDrawTool::defaultFont(kVZChartScaleFontSize)) {}

// ---- Layout ----

void GeGu_CurveFenShi::initPosition() {
  // A normal 241-point frame leaves 241 - 15 - 25 - 15 = 186 points for the graphs. The upper one
  // gets 130 (y 15 to 145), the label row follows to 170, the lower one gets 55 (to 225) and the
  // time row starts at 226. Each graph height is cut to whole points, so the panes cannot grow
  // into the time row.
  const bool tall = VZMainScreen::isTall();
  const double w = frame().width();
  const double fullHeight = frame().height();
  const double h = tall ? fullHeight - kTallCut : fullHeight;
  _isDaPan = false;
  _topBottomPercent = static_cast<float>(kUpperShare);
  _leftScaleWidth = 55;
  _rightDiff = 0;
  const double rowsDown = tall ? kTallRowsDown : 0;
  _rcTopValue = QRectF(0, rowsDown, w, kTopValueHeight);
  _rcBottomValue = QRectF(0, rowsDown, w, kBottomValueHeight);
  // On a tall screen the row hangs from the full frame height, not from the reduced h: at 329
  // points it starts at 304, just under the lower graph, which ends at 303.
  _rcBottomScaleTime = tall ? QRectF(0, fullHeight - kTallTimeRowUp, w, kTimeRowHeight)
                            : QRectF(0, h - kTimeRowHeight, w, kTimeRowHeight);
  const double graphs = h - kTopValueHeight - kBottomValueHeight - kTimeRowHeight;
  const double graphWidth = w - 2 * _rightDiff;
  _rcTopGraph =
      QRectF(_rightDiff, kTopValueHeight + rowsDown, graphWidth, static_cast<int>(graphs * kUpperShare));
  _rcBottomGraph =
      QRectF(_rightDiff,
             kTopValueHeight + _rcTopGraph.height() + kBottomValueHeight + (tall ? kTallBottomGraphDown : 0),
             graphWidth, static_cast<int>(graphs * kLowerShare));
  // The upper graph's bottom is known only now. On a tall screen of full height the row moves to
  // 195 + 10 = 205 and ends at 230, where the lower graph begins.
  _rcBottomValue.moveTop(_rcTopGraph.bottom() + rowsDown);
}

VZScrollView* GeGu_CurveFenShi::superScrollView() const {
  // Only the direct parent counts. For a parent of another type qobject_cast gives null, and the
  // chart is then placed without any scrolling.
  return qobject_cast<VZScrollView*>(parentWidget());
}

void GeGu_CurveFenShi::setSuperScrollEnabled(bool on) {
  if (VZScrollView* scroll = superScrollView()) scroll->setScrollEnabled(on);
}

// Coming back to the same stock keeps the held curve. For another stock the size and the cursor
// index are reset together with the data they refer to, before the curves are calculated again.
void GeGu_CurveFenShi::dropDataOfAnotherStock() {
  if (!_stuffData) return;
  const QString held = CopyVZStringToNsString(_stuffData->GetStrWithID(fenshi::kXCode));
  if (held == getStockCode()) return;
  _stuffData.reset();
  _curSize = 0;
  _currentIndex = -1;
  calculateCurveData();
}

void GeGu_CurveFenShi::placeFrameInPage(bool reveal) {
  VZScrollView* scroll = superScrollView();
  // Adding the offset back makes the origin independent of how far the page is scrolled at this
  // moment.
  if (!m_contentOrigin) m_contentOrigin = frame().topLeft() + (scroll ? scroll->contentOffset() : QPointF());
  // For example, an origin at y 150 in a 367-point view leaves 217 points, which fits. An origin
  // at y 300 leaves only 67, so the least height of 150 wins and the chart reaches below the first
  // screen. A view without a height yet leaves the full height in place.
  double height = VZMainScreen::isTall() ? kTallHeight : kHeight;
  // A 480-point screen shows 367 points of the page: the chart takes what the head leaves of the first
  // screen, so its lower pane and time axis are not under the tab bar.
  if (scroll && scroll->frame().height() > 0)
    height = std::clamp(scroll->frame().height() - m_contentOrigin->y(), kLeastHeight, height);
  const QRectF wanted(*m_contentOrigin, QSizeF(kWidth, height));
  if (!scroll) {
    setFrame(wanted);
    return;
  }
  scroll->setScrollEnabled(true);
  // A page opens at its top: only the user's touch scrolls the chart into view.
  if (!reveal) {
    setFrame(wanted.translated(-scroll->contentOffset()));
    return;
  }
  // The scroll view's children stand where the offset moved them: content place minus offset.
  QPointF offset = scroll->contentOffset();
  const QSizeF view = scroll->frame().size();
  const QSizeF content = scroll->contentSize();
  // Moves the offset just far enough to show the span; the top is tested last, so a span longer
  // than the view shows its start. With a view of 367, content of 500 and a chart from 300 to 450,
  // offset 0 becomes 450 - 367 = 83, inside the limit of 133. The inner max keeps the clamp's
  // upper bound from dropping below its lower one when the content is shorter than the view.
  auto show = [](double at, double viewLength, double contentLength, double top, double bottom) {
    if (bottom > at + viewLength) at = bottom - viewLength;
    if (top < at) at = top;
    return std::clamp(at, 0.0, std::max(0.0, contentLength - viewLength));
  };
  offset.setX(show(offset.x(), view.width(), content.width(), wanted.left(), wanted.right()));
  offset.setY(show(offset.y(), view.height(), content.height(), wanted.top(), wanted.bottom()));
  scroll->setContentOffset(offset, false);
  // This has to follow the offset change, or the chart would stand where the old offset put it.
  setFrame(wanted.translated(-scroll->contentOffset()));
}

// Expects the row as initPosition left it. The button is inset by a point above and below, so a
// 25-point row gives a button 23 high. The text row gives up width on its left side and keeps its
// right edge.
void GeGu_CurveFenShi::placeTechButton(const QRectF& lowerValueRow) {
  if (_fenshiButton) {
    _fenshiButton->setGeometry(static_cast<int>(lowerValueRow.x() + _rightDiff),
                               static_cast<int>(lowerValueRow.y() + 1), static_cast<int>(kTechButtonWidth),
                               static_cast<int>(lowerValueRow.height() - 2));
  }
  const double shift = _techBtnWidth + fenshi::kTechButtonGap;
  _rcBottomValue = lowerValueRow.adjusted(shift, 0, 0, 0);
}

// ---- Lifecycle ----

void GeGu_CurveFenShi::willAppear() {
  dropDataOfAnotherStock();
  _ifCursor = false;
  placeFrameInPage(false);
  // The layout reads the frame's size, so the frame has to be placed first.
  initPosition();
  const QRectF lowerValueRow = _rcBottomValue;
  checkMul();
  requestData(true);
  // The request settles whether the indicator button shows; the row makes room for it once, from the
  // fresh layout, so appearing again never shifts it further.
  placeTechButton(lowerValueRow);
}

void GeGu_CurveFenShi::didDisappear() {
  // A chart that goes away under a finger may get no end of touch, and the page would stay unable
  // to scroll.
  setSuperScrollEnabled(true);
}

// ---- Label line ----

std::vector<GeGu_CurveFenShi::TagText> GeGu_CurveFenShi::upperTagTexts() const {
  std::vector<TagText> texts;
  int index = 0;
  if (!_topCurve || !valueIndex(index)) return texts;
  // With 100 values the last point is 99. A cursor there, or none at all (-1), keeps the second
  // line's own label, while a cursor on 0 to 98 replaces it with "数值:".
  const int last = std::min(_curSize, _totalCount) - 1;
  const bool onEarlierPoint = _currentIndex >= 0 && _currentIndex < last;
  const CurveData* lines = _topCurve->getDataArray();
  for (int n = 0; n < _topCurve->getDataArrayCount(); ++n) {
    if (lines[n].label.isNull() || !lines[n].hasValues()) continue;
    const double v = lines[n].values(0)[index];
    const bool missing = fenshi::IsMissing(v);
    const QString value = missing ? QStringLiteral("--") : CurveMenager::ChangeValueFormat(v, 2, true);
    const QString text =
        (n == 1 && onEarlierPoint) ? QStringLiteral("数值:") + value : FenShiLabelText(lines[n].label, value);
    // The first line keeps its curve's colour. The second is a price, coloured by its side of the
    // previous close, and the later ones are coloured by their own sign.
    int32_t colour = lines[n].color;
    if (n == 1) colour = missing ? fenshi::kNeutral : fenshi::ColourAgainstClose(v, _closePrice);
    if (n >= 2) colour = missing ? fenshi::kNeutral : fenshi::SignColour(v);
    texts.push_back({text, Colour(colour)});
  }
  return texts;
}

std::vector<GeGu_CurveFenShi::TagText> GeGu_CurveFenShi::lowerTagTexts() const {
  std::vector<TagText> texts;
  int index = 0;
  if (!_bottomCurve || !valueIndex(index)) return texts;
  const int shown = currentTechType();
  // These kinds are shown without decimals, the others with two.
  const bool whole = _bottomCurve->getTechType() == fenshi::kTypeVolume || shown == fenshi::kTypeBigAmount ||
                     shown == fenshi::kTypeBbd;
  const QColor black = Colour(fenshi::kNeutral);
  const CurveData* lines = _bottomCurve->getDataArray();
  for (int n = 0; n < _bottomCurve->getDataArrayCount(); ++n) {
    if (lines[n].label.isNull() || !lines[n].hasValues()) continue;
    const double v = lines[n].values(0)[index];
    const QString value = fenshi::IsMissing(v)
                              ? QStringLiteral("--")
                              : CurveMenager::ChangeValueFormat(v / _mul, whole ? 0 : 2, true);
    // Each record adds exactly three texts. The spacing in drawTag counts on this through i % 3,
    // so a change here needs one there.
    texts.push_back({FenShiLabelText(lines[n].label, value), black});
    texts.push_back({QStringLiteral("现手:"), black});
    // A trade that keeps the price carries the white of the dark quote lists; on the chart's white
    // ground it is drawn black.
    QColor volume = QX_Middle_Public_Proxy::GetColorAtIndex(_newVolColorIndex);
    if (volume.lightness() > kLightestOnWhite) volume = black;
    texts.push_back({QString::asprintf("%d", _newVol), volume});
  }
  return texts;
}

void GeGu_CurveFenShi::drawTag(QPainter* ctx) {
  // A four-digit price makes the upper row longer than the chart beside the panel: it gets smaller whole.
  std::vector<CurveDrawTool::RowItem> upper;
  for (const TagText& t : upperTagTexts())
    upper.push_back({t.text, t.colour, upper.empty() ? 0.0 : kUpperTextGap});
  CurveDrawTool::drawRow(ctx, upper,
                         QRectF(_rcTopValue.x(), _rcTopValue.y(), _rcTopValue.width(), _rcTopValue.height()),
                         _newTagFont);
  double x = _rcTopValue.x();
  const std::vector<TagText> lower = lowerTagTexts();
  x = _rcBottomValue.x() + kLowerTextIndent;
  const double y = _rcBottomValue.y() + kLowerTextIndent;
  for (size_t i = 0; i < lower.size(); ++i) {
    // Each record's text, then "现手:" a little apart, then the volume right after it.
    if (i % 3 == 1) x += kCurrentVolumeGap;
    x += CurveDrawTool::drawText(ctx, lower[i].text, RowFrom(_rcBottomValue, x, y), lower[i].colour, nullptr,
                                 kTextAlignLeft);
  }
}

// ---- Scales ----

QStringList GeGu_CurveFenShi::priceScaleTexts() const {
  QStringList prices = topScaleTexts(false);
  // The rows are blanked and not removed, so that they stay matched to the colours drawScale
  // builds by position. With _topRow at 4 and five prices, rows 0, 2 and 4 keep their text while 1
  // and 3 lose it.
  for (int i = 1; i < prices.size() - 1; ++i)
    if (i != _topRow / 2) prices[i] = QString("");
  return prices;
}

QStringList GeGu_CurveFenShi::percentScaleTexts() const {
  const QStringList percents = topScaleTexts(true);
  if (percents.size() < 2) return {};
  return {percents.first(), percents.last()};
}

void GeGu_CurveFenShi::drawScale(QPainter* ctx) {
  const QStringList prices = priceScaleTexts();
  if (!prices.isEmpty()) {
    std::vector<int32_t> colours = ScaleColours(static_cast<int>(prices.size()));
    for (int i = 0; i < prices.size(); ++i)
      if (prices[i].isEmpty()) colours[i] = kClear;
    drawDataScale(ctx, QRectF(_rightDiff, _rcTopGraph.y(), _leftScaleWidth, _rcTopGraph.height()), prices,
                  &_scaleFont, colours, kTextAlignLeft);
    drawPercentScale(ctx);
  }
  drawTimeScaleTexts(ctx);
}

void GeGu_CurveFenShi::drawPercentScale(QPainter* ctx) {
  const QStringList percents = percentScaleTexts();
  if (percents.size() < 2) return;
  const double textHeight = CurveDrawTool::calTextSize(&_scaleFont, QString()).height();
  const double rowHeight = _rcTopGraph.height() / _topRow;
  const double x = _rcTopGraph.right() - kPercentWidth;
  drawScaleLabel(ctx, percents.first(), QRectF(x, _rcTopGraph.y(), kPercentWidth, textHeight),
                 Colour(fenshi::kRise), &_scaleFont, kTextAlignRight);
  // Raised by its own text height, the last label stands on the graph's bottom edge, while the
  // first one hangs from the top edge.
  drawScaleLabel(ctx, percents.last(),
                 QRectF(x, _rcTopGraph.y() + rowHeight * _topRow - textHeight, kPercentWidth, textHeight),
                 Colour(fenshi::kFall), &_scaleFont, kTextAlignRight);
}

void GeGu_CurveFenShi::drawTimeScaleTexts(QPainter* ctx) {
  // A session takes two entries, so the series must hold twice the count before it is indexed
  // below.
  if (_sectionCount < 1 || _sectionSeries.size() < static_cast<size_t>(2 * _sectionCount)) return;
  // Session ends lie one past the last minute, hence the - 1: sessions 570, 691, 780, 901 give
  // 09:30, 11:30 and 15:00. Only a two-session day shows its break; other counts show the open and
  // the final close.
  QStringList times{Clock(_sectionSeries[0])};
  if (_sectionCount == 2) {
    times << Clock(_sectionSeries[1] - 1) << Clock(_sectionSeries[3] - 1);
  } else {
    times << Clock(_sectionSeries[2 * _sectionCount - 1] - 1);
  }
  drawTimeScale(ctx, _rcBottomScaleTime, times, &_scaleFont, _sectionCount, fenshi::kNeutral);
}

// ---- Cursor ----

QString GeGu_CurveFenShi::cursorClockText() const {
  if (!_ifCursor || _curSize < 1 || _currentIndex < 0) return QString();
  const int minute = GeGuCursorMinute(_sectionSeries, _currentIndex);
  return minute < 0 ? QString() : Clock(minute);
}

void GeGu_CurveFenShi::drawCursor(QPainter* ctx) {
  if (!_ifCursor || _curSize < 1) return;
  const QString value = cursorValueText();
  if (value.isNull()) return;
  // The middle of the upper graph is the previous close, so a cursor above it takes the rise
  // colour and one on or below it the fall colour. In the lower graph the colour stays neutral.
  int32_t colour = fenshi::kNeutral;
  if (_rcTopGraph.contains(_currentPoint))
    colour = _currentPoint.y() < _rcTopGraph.center().y() ? fenshi::kRise : fenshi::kFall;
  CurveDrawTool::drawFenShiCursor(ctx, _currentPoint, value, Colour(colour), cursorClockText(),
                                  Colour(fenshi::kNeutral), _rcTopGraph, _rcBottomGraph, &_scaleFont);
}

// ---- Touches ----

bool GeGu_CurveFenShi::touchesBegan(const QPointF& point) {
  QX_UI_Public_Proxy::TipClose();
  // The lock is taken for touches outside the panes too. touchesEnded unlocks without a condition,
  // which keeps the two calls paired.
  QX_UI_Public_Proxy::LockPageScrollAble();
  _clickBegPoint = point;
  _isMoved = false;
  // The value -1 marks a touch that began outside the panes, which touchesEnded then never counts
  // as quick.
  _startTapMs = -1;
  if (inPanes(point)) {
    placeFrameInPage(true);
    // This must come after placeFrameInPage, which turns scrolling on.
    setSuperScrollEnabled(false);
    _needCross = true;
    setCursorPoint(point);
    update();
    _startTapMs = VZUiClockMs();
  }
  return true;
}

bool GeGu_CurveFenShi::touchesMoved(const QPointF& point) {
  setCursorPoint(point);
  _isMoved = true;
  update();
  return true;
}

bool GeGu_CurveFenShi::touchesEnded(const QPointF& point) {
  QX_UI_Public_Proxy::UnLockPageScrollAble();
  setCursorPoint(point);
  // Only a still tap that begins and ends in the lower pane switches the indicator; a single move
  // event in between rules it out.
  if (!_isMoved && _rcBottomGraph.contains(_clickBegPoint) && _rcBottomGraph.contains(point))
    changeTechType();
  setSuperScrollEnabled(true);
  update();
  // After a still tap of up to 700 ms the crosshair is hidden with a delay; a longer hold or a
  // drag schedules no hiding. The timer has the chart as its context, so it does not fire once the
  // chart is destroyed.
  const bool quick = _startTapMs >= 0 && VZUiClockMs() - _startTapMs <= kShortTapMs;
  if (inPanes(point) && quick && !_isMoved) {
    QTimer::singleShot(fenshi::kHideCrossDelayMs, this, [this] { hideCross(); });
  }
  return true;
}
