/*
 * Runs the portrait K-line chart: its set-up, its two chart buttons with their pickers, the
 * one-line price strip, zooming and the first-use guide. onFinishInflate() replaces the base
 * set-up instead of extending it, so the layout, fonts, indicator list and picker controllers the
 * other methods depend on are all made there. Zooming changes the bar width and from it derives
 * the window of bars, held in _columnStart and _columnCount. The strip reads that same window,
 * together with the cursor column, to choose the bar it describes.
 */
#include "pages/kline/curve_kline_shu.h"

#include <QPainter>

#include <cfloat>
#include <cmath>
#include <vector>

#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/chart_constants.h"
#include "chart/curve_draw_tool.h"
#include "comm/curve_data.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "pages/kline/kline_page_rules.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/look.h"
#include "platform/ui/screen.h"
#include "ui/look.h"

namespace {

constexpr int kPeriodButtonTag = 1;
constexpr int kTechButtonTag = 2;
constexpr int kStockGap = 5;
// The index's strip items keep a space apart too, or its values run together.
constexpr int kIndexGap = 4;
constexpr int kGuideLimit = 2;
// Zooming moves in steps of 2 between these limits, so an even starting width takes the values 2,
// 4, 6 and 8.
constexpr int kNarrowest = 2;
constexpr int kWidest = 8;
constexpr int kHistoryCount = 200;
constexpr QPointF kGuideOrigin(40, 140);
inline constexpr char kCurveKlineShuSegment[] = "default";
inline constexpr char kCurveKlineShuParamModifyStock[] = "KLineParamModifyGV";
inline constexpr char kCurveKlineShuParamModifyIndex[] = "KLineParamModifyDV";
const QColor kStripRule(kVZRuleLine);

// The largest float, of either sign, stands for a missing value. It converts to double exactly, so
// comparing with == is reliable.
bool IsMarker(double v) {
  return v == FLT_MAX || v == -FLT_MAX;
}

}  // namespace

CurveKline_Shu::CurveKline_Shu(QWidget* parent) : CurveKline(parent) {}

CurveKline_Shu::CurveKline_Shu(VZNibDecoding decoding, QWidget* parent) : CurveKline(decoding, parent) {}

CurveKline_Shu::~CurveKline_Shu() {
  HideTips(false);
}

bool CurveKline_Shu::tall() const {
  return klinepage::IsTallScreen(VZMainScreen::bounds().height());
}

SelectModalViewControllerWithCurveSetting* CurveKline_Shu::techPicker() const {
  // The cast holds only because onFinishInflate() stores this very type in _controller; storing
  // another type there would break it. Before that the pointer is null and the result is null too.
  return static_cast<SelectModalViewControllerWithCurveSetting*>(_controller.get());
}

// ---- Set-up and layout ----

void CurveKline_Shu::onFinishInflate() {
  // The portrait set-up in place of the chart's; the corners stay square.
  initPosition();
  addButtons();
  _defaultFont = CurveDrawTool::defaultFont(kVZChartTextFontSize);
  _defaultFontHeight = QFontMetrics(_defaultFont).height();
  _smallFont = CurveDrawTool::defaultFont(kVZChartScaleFontSize);
  // The scales, the time axis and the cursor's boxes use the smaller system fonts.
  _frameFont = vzlook::Font(kVZChartFigureFontSize);
  _cursorFont = vzlook::Font(kVZChartScaleFontSize);
  createTechTypeList();
  _columnWidth = kline::kNarrowBarWidth;
  // For example, a graph 320 points wide with 4-point bars gets 80 columns.
  _columnCount = static_cast<int>(_rcTopGraph.width() / _columnWidth);
  _klineCount = kline::kDefaultCount;
  QX_UI_Public_Proxy::SetChuQuanState(0);
  _controller = std::make_unique<SelectModalViewControllerWithCurveSetting>();
  _controllerForKlineRi = std::make_unique<SelectModalViewFoeKlinRiController>();
}

void CurveKline_Shu::initPosition() {
  // The same tall() answer is used here and in addButtons(), so the graphs and the buttons beside
  // them follow one variant of the layout.
  const klinepage::PortraitLayout l =
      klinepage::PortraitLayoutOf(QRectF(0, 0, frame().width(), frame().height()), tall());
  _rcBaseValue = l.baseValue;
  _topBottomPercent = 0.67f;
  _leftScaleWidth = klinepage::kPortraitScaleWidth;
  _rightDiff = klinepage::kPortraitRightDiff;
  _textHeight = klinepage::kPortraitTextHeight;
  _rcTopGraph = l.topGraph;
  _rcBottomGraph = l.bottomGraph;
  _rcTopValue = l.topValue;
  _rcBottomValue = l.bottomValue;
  _rcBottomScaleTime = l.bottomScaleTime;
}

void CurveKline_Shu::addButtons() {
  // Only the two button y positions are read from this layout, which is asked for with an empty
  // area.
  const klinepage::PortraitLayout l = klinepage::PortraitLayoutOf(QRectF(), tall());
  auto frameAt = [this](double y) {
    return QRectF(klinepage::kPortraitButtonX, y, _leftScaleWidth, klinepage::kButtonHeight);
  };
  _periodButton = makeChartButton(frameAt(l.periodButtonY), kPeriodButtonTag, &CurveKline::periodSelect);
  // The button is made without a period title, which this call puts on it; the indicator button
  // gets an empty one below.
  restorePeriodButton();
  _techButton = makeChartButton(frameAt(l.techButtonY), kTechButtonTag, &CurveKline::techSelect);
  _techButton->setTitle(QString(), VZControlState::Normal);
}

// ---- Pickers ----

void CurveKline_Shu::periodSelect() {
  // Does nothing before onFinishInflate() has made the picker.
  if (!_controllerForKlineRi) return;
  SelectModalViewForKlineRi* view = _controllerForKlineRi->view();
  view->setDelegate(this);
  view->setTitle(periodPickerTitle());
  // The view is reused between openings, so the title, current period and rows are filled in each
  // time, before it is shown.
  view->setCurrentIndex(_klinePeriod);
  view->setDataSource(periodPickerRows());
  _controllerForKlineRi->doModal(this);
}

void CurveKline_Shu::techSelect() {
  // The curve setting entry is revealed before the base class opens the picker.
  if (SelectModalViewControllerWithCurveSetting* picker = techPicker()) picker->setCurveSettingHidden(false);
  CurveKline::techSelect();
}

// ---- Lifecycle ----

void CurveKline_Shu::CheckParamModify() {
  const char* key = isSingleStock() ? kCurveKlineShuParamModifyStock : kCurveKlineShuParamModifyIndex;
  int modified = 0;
  // Only a stored mark of 1 clears the data and rebuilds the indicator list. The mark is then set
  // to -1 in every case, so one change is acted on once.
  if (QX_Setting_Vars_Proxy::GetVariableValue(key, modified, kCurveKlineShuSegment) && modified == 1) {
    cleanData();
    createTechTypeList();
  }
  QX_Setting_Vars_Proxy::SetVariableValue(key, -1, kCurveKlineShuSegment);
}

void CurveKline_Shu::willAppear() {
  // Cleared before the base class runs, so the page does not come back with the cursor from its
  // last visit.
  _needCross = false;
  CurveKline::willAppear();
}

void CurveKline_Shu::didAppear() {
  CurveKline::didAppear();
  int shown = 0;
  // Two gates guard the guide: this stored flag, then a count limited to kGuideLimit. The flag is
  // written before the count is asked, so it is spent even when the limit refuses the guide; the
  // count grows only when the guide was shown.
  if (QX_Setting_Vars_Proxy::GetVariableValue(kVZKlinePortraitFirstDisp, shown, kCurveKlineShuSegment))
    return;
  QX_Setting_Vars_Proxy::SetVariableValue(kVZKlinePortraitFirstDisp, 1, kCurveKlineShuSegment);
  const QString count = QString::fromLatin1(kVZKlineVerticalTipCount);
  if (!QX_UI_Public_Proxy::shouldShowTips(count, kGuideLimit)) return;
  ShowTips();
  QX_UI_Public_Proxy::addShowTipsCount(count, kGuideLimit);
}

void CurveKline_Shu::willDisappear() {
  CurveKline::willDisappear();
  HideTips(false);
}

// ---- Drawing ----

void CurveKline_Shu::drawBaseData(QPainter* ctx) {
  if (!_stuffData || !_topCurve || !_topCurve->getDataArray()) return;
  const CurveData& candles = _topCurve->getDataArray()[0];
  // The array count is checked because four price arrays are read below by fixed index.
  if (candles.showType != kShowCandles || candles.pointCount <= 0 || candles.arrayCount < kBarArrayCount)
    return;
  // The column under the cursor, or the newest one in the window when the cursor is outside it.
  const int i =
      _currentColumn >= 0 && _currentColumn < candles.pointCount ? _currentColumn : candles.pointCount - 1;
  klinepage::StripBar bar;
  bar.open = candles.values(kBarOpen)[i];
  bar.high = candles.values(kBarHigh)[i];
  bar.low = candles.values(kBarLow)[i];
  bar.close = candles.values(kBarClose)[i];
  // The earlier close is taken twice: from the shown window and from all held data. With the
  // window starting at bar 40 and i = 0, the window has no earlier point, but held bar 39 still
  // gives previousHeld. At the very first held bar both stay empty.
  if (i > 0) bar.previousPoint = candles.values(kBarClose)[i - 1];
  const int previousBar = _columnStart + i - 1;
  if (previousBar >= 0) bar.previousHeld = _stuffData->GetCurveDataItemVal(chartdata::kClose, previousBar, 1);
  const std::vector<klinepage::StripItem> items = klinepage::StripItems(bar, _decimalKLine);
  // A missing high is replaced by 0, or the font would be chosen for a number of 39 digits.
  const QFont font = CurveDrawTool::defaultFont(klinepage::StripFontSize(IsMarker(bar.high) ? 0 : bar.high));
  const int gap = isSingleStock() ? kStockGap : kIndexGap;
  const int x0 = static_cast<int>(_rcBaseValue.x() + 5);
  // The close's height centres the whole strip.
  const double y =
      (klinepage::kPortraitStrip - CurveDrawTool::calTextSize(&font, items.front().text).height()) / 2;
  // Four-digit prices make the strip longer than the page: it gets smaller together, never cut.
  std::vector<CurveDrawTool::RowItem> row;
  for (const klinepage::StripItem& item : items) {
    row.push_back(
        {item.text, CurveDrawTool::cgcolorWithInt(item.colour), item.gapBefore ? double(gap) : 0.0});
  }
  const QRectF line(x0, y, width() - x0 - 2, _rcBaseValue.height());
  // Rounded up, so that whatever starts at this width does not touch the last character of the
  // strip.
  _usedTopValueWidth = x0 + static_cast<int>(std::ceil(CurveDrawTool::drawRow(ctx, row, line, font)));
  CurveDrawTool::drawPixelHorizontal(ctx, QPointF(0, klinepage::kPortraitStrip), static_cast<int>(width()), 1,
                                     kStripRule);
}

// ---- Zoom ----

bool CurveKline_Shu::zoomCurve(bool narrower, int) {
  // The pinch centre is unused, since the window is anchored to the newest bar and not to the
  // fingers. False means the limit was reached and nothing changed: at width 8 wider is refused,
  // at width 2 narrower is.
  if (!narrower) {
    if (_columnWidth > kWidest - 1) return false;
    _columnWidth += 2;
  } else {
    if (_columnWidth < kNarrowest + 1) return false;
    _columnWidth -= 2;
  }
  _columnCount = static_cast<int>(_rcTopGraph.width() / _columnWidth);
  if (_columnWidth == kNarrowest) {
    // Holding exactly the default number of bars means no older ones have been fetched yet. This
    // path returns before the window is recalculated, so the repaint waits for the request.
    if (_stuffCol == kline::kDefaultCount) {
      // The window is laid out again when the older bars arrive.
      requestHistory();
      _klineCount = kHistoryCount;
      return true;
    }
    _klineCount = kHistoryCount;
  } else {
    _klineCount = kline::kDefaultCount;
  }
  // The window always ends at the newest bar.
  if (_columnCount < _stuffCol) {
    // With 200 bars held and 80 columns, the window starts at bar 120.
    _columnStart = _stuffCol - _columnCount;
  } else {
    // Fewer bars than columns: the count shrinks to what is held, so later loops over the columns
    // stay within the data.
    _columnCount = _stuffCol;
    _columnStart = 0;
  }
  calculateCurveData();
  // The point is unchanged, but the bar beneath it is not: 100 points from the graph's left edge
  // is column 25 at width 4 and column 50 at width 2.
  setCursorPoint(_currentPoint);
  update();
  return true;
}

// ---- Guide ----

void CurveKline_Shu::ShowTips() {
  HideTips(false);
  // Worked out now and captured by value, so the placing function does not need the chart itself.
  const bool centred = tall();
  _tipView = VZShowGuidePicture(this, QString::fromLatin1(kVZKlineVerticalGuide), 1,
                                [centred](const QSizeF& size, const QRectF& overlay) {
                                  return centred ? QPointF((overlay.width() - size.width()) / 2,
                                                           (overlay.height() - size.height()) / 2)
                                                 : kGuideOrigin;
                                });
}

void CurveKline_Shu::HideTips(bool animated) {
  VZDismissTipView(_tipView, animated);
}

void CurveKline_Shu::clickedTipView() {
  HideTips(true);
}
