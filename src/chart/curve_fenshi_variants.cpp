/*
 * Builds two forms of the time-sharing chart on CurveFenShi: a small one embedded in a quote page
 * and a landscape one with its own top bar and value rows. The base class requests the data and
 * builds both panes, while these classes set the pane rectangles, choose between index and stock
 * layout, and order the drawing. The drawing reads _topCurve, _curSize and _closePrice as the last
 * calculation left them, so it checks for an absent pane or no minutes before indexing a line. The
 * landscape form also replaces the value range and the volume columns. The last function registers
 * the chart classes by name for nib loading.
 */
#include "chart/curve_fenshi_variants.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "chart/curve_kline.h"
#include "comm/curve_data.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "services/stock_database.h"
#include "ui/frame_work.h"
#include "ui/look.h"

namespace {

constexpr double kFenshiVariantsNear = 1e-06;
constexpr int kSmallLeftScale = 50;
constexpr int kStockContentExtra = 436;
constexpr int kIndexContentExtra = 388;
constexpr int kLandscapeRightDiff = 50;
// Prices that rise by less than this between two minutes count as unchanged when the volume
// columns are coloured.
constexpr double kPriceRiseStep = 0.005;
constexpr char kTopBarImage[] = "topbarBg.png";

QColor Colour(int32_t c) {
  return CurveDrawTool::cgcolorWithInt(c);
}

int32_t AgainstClose(double v, double c) {
  // The tolerance keeps rounding noise from colouring an unchanged price. Passing 0 as c makes the
  // function judge the sign of a change, as the top bar does.
  if (std::fabs(v - c) < kFenshiVariantsNear) return fenshi::kNeutral;
  return v > c ? fenshi::kRise : fenshi::kFall;
}

}  // namespace

// ---- Small chart ----

Curve_FenShi_Small::Curve_FenShi_Small(QWidget* parent) : CurveFenShi(parent) {
  _bottomRow = 1;
}

Curve_FenShi_Small::Curve_FenShi_Small(VZNibDecoding decoding, QWidget* parent)
    : CurveFenShi(decoding, parent) {
  _bottomRow = 1;
}

void Curve_FenShi_Small::onFinishInflate() {
  _bGangGu = false;
  // initPosition decides _isDaPan, so it runs before the list of lower-pane types is built; the
  // landscape chart likewise rebuilds the list when that flag changes.
  initPosition();
  createTechTypeList();
}

void Curve_FenShi_Small::initPosition() {
  const double w = frame().width(), h = frame().height();
  _leftScaleWidth = kSmallLeftScale;
  _rightDiff = 5;
  // The chart sits in a container inside the page, hence the grandparent's tag. Without such a
  // page, or with another tag, the index layout is used.
  QWidget* page = parentWidget() ? parentWidget()->parentWidget() : nullptr;
  _isDaPan = !(page && VZTag(page) == kPageStockQuote);
  if (!_isDaPan) {
    // For a stock the upper pane fills the frame and the lower one lies over it. If _topRow is 4
    // and the height 200, the lower pane covers 150 to 200. There is no strip for the scale, so
    // drawRect leaves it out.
    _rcTopGraph = QRectF(0, 0, w, h);
    _rcBottomGraph = QRectF(0, h / _topRow * 3, w, h / _topRow);
  } else {
    // For an index the panes stand one above the other in equal rows. With four upper rows, one
    // lower row and a height of 200, a row is 40 and the panes are 160 and 40 high.
    const double row = h / (_topRow + _bottomRow);
    _rcTopGraph = QRectF(_leftScaleWidth, 0, w - _leftScaleWidth - _rightDiff, row * _topRow);
    _rcBottomGraph =
        QRectF(_leftScaleWidth, row * _topRow, w - _leftScaleWidth - _rightDiff, row * _bottomRow);
  }
}

void Curve_FenShi_Small::willAppear() {
  if (auto* scroll = qobject_cast<VZScrollView*>(parentWidget())) {
    scroll->setBackgroundColor(Qt::white);
    const QSizeF size = scroll->frame().size();
    // The content is made taller than the view by the fixed extra of the chosen layout, so the
    // page can scroll.
    scroll->setContentSize(
        QSizeF(size.width(), size.height() + (_isDaPan ? kIndexContentExtra : kStockContentExtra)));
    scroll->setContentOffset(QPointF(0, 0));
  }
  // The stored answer of today is tried first, so that lines can be there before the waiting
  // request goes out.
  requestOfflineData();
  requestData(true);
}

void Curve_FenShi_Small::requestData(bool) {
  // The argument is ignored: whatever the caller asks for, this chart's requests wait.
  CurveFenShi::requestData(true);
}

void Curve_FenShi_Small::drawRect(QPainter* ctx) {
  if (_isDaPan) drawScale(ctx);
  drawGrid(ctx);
  drawCurveObject(ctx);
}

void Curve_FenShi_Small::drawGrid(QPainter* ctx) {
  const QColor grid = Colour(fenshi::kGridColour);
  CurveDrawTool::drawPixelRect(ctx, _rcTopGraph, grid);
  // The lower frame is drawn only for an index, because for a stock that pane lies inside the
  // upper one.
  if (_isDaPan) CurveDrawTool::drawPixelRect(ctx, _rcBottomGraph, grid);
  drawUpperRows(ctx);
  drawSessionLines(ctx, _isDaPan, true);
}

void Curve_FenShi_Small::drawScale(QPainter* ctx) {
  const QStringList prices = topScaleTexts(false);
  if (prices.isEmpty()) return;
  drawDataScale(ctx, QRectF(0, _rcTopGraph.y(), _leftScaleWidth, _rcTopGraph.height()), prices, &_scaleFont,
                ScaleColours(static_cast<int>(prices.size())), kTextAlignRight);
}

bool Curve_FenShi_Small::touchesEnded(const QPointF& point) {
  // A tap outside both panes is still reported as handled, but opens no page.
  if (!inPanes(point)) return true;
  QX_UI_Public_Proxy::GogoPageWithId(_isDaPan ? kPageIndexTrendChart : kPageStockTrend, getStockCode());
  return true;
}

// ---- Landscape chart ----

Curve_FenShi_HengPing::Curve_FenShi_HengPing(QWidget* parent) : CurveFenShi(parent) {}

Curve_FenShi_HengPing::Curve_FenShi_HengPing(VZNibDecoding decoding, QWidget* parent)
    : CurveFenShi(decoding, parent) {}

void Curve_FenShi_HengPing::awakeFromNib(const VZNib& nib) {
  _btnBack = nib.Find<QAbstractButton>("_btnBack");
}

void Curve_FenShi_HengPing::onFinishInflate() {
  // The base setup comes first; the view is switched to landscape only when a controller exists.
  CurveFenShi::onFinishInflate();
  if (_controller) _controller->view()->setLandscape(true);
}

QRectF Curve_FenShi_HengPing::layoutFrame() const {
  QRectF f = frame();
  // On a tall screen the chart is laid out at least as wide as the screen's long side, even if the
  // frame is still narrower. The pane layout and the top bar both start from this frame, so they
  // agree on the width.
  if (VZMainScreen::isTall() && f.width() < kVZTallScreenHeight) f.setWidth(kVZTallScreenHeight);
  return f;
}

void Curve_FenShi_HengPing::initPosition() {
  QRectF f = layoutFrame();
  f.adjust(0, fenshi::kTopBarHeight, 0, 0);
  _topBottomPercent = 0.67f;
  _leftScaleWidth = 55;
  _rightDiff = kLandscapeRightDiff;
  _isDaPan = showsIndex();
  const double y = f.y(), w = f.width(), h = f.height();
  const int row = fenshi::kRowHeight;
  _rcTopValue = QRectF(0, y, w, row);
  _rcBottomValue = QRectF(0, y, w, row);
  _rcBottomScaleTime = QRectF(_leftScaleWidth, y + h - row, w - _leftScaleWidth - _rightDiff, row);
  // Three rows are set aside: the upper values, the lower values and the times. With a height of
  // 300 and rows of 20, 240 remain, and the casts to whole pixels give panes of 160 and 79.
  const double g = h - 3 * row;
  const double paneWidth = static_cast<int>(w - _leftScaleWidth - _rightDiff);
  _rcTopGraph = QRectF(_leftScaleWidth, static_cast<int>(y + row), paneWidth, static_cast<int>(0.67 * g));
  _rcBottomGraph = QRectF(_leftScaleWidth, static_cast<int>(y + row + _rcTopGraph.height() + row), paneWidth,
                          static_cast<int>(0.33 * g));
  // The lower value row fits into the one-row space left between the panes, so it can be placed
  // only once the upper pane is known.
  _rcBottomValue.moveTop(_rcTopGraph.bottom());
}

bool Curve_FenShi_HengPing::showsIndex() const {
  // Outside the landscape trend page the chart shows an index. On that page the market type of the
  // code decides, and an empty code counts as a stock until requestData sets one.
  if (!(parentWidget() && VZTag(parentWidget()) == kPageLandscapeTrend)) return true;
  if (_currentStockCode.isEmpty()) return false;
  CVZString8 code;
  code = _currentStockCode.toUtf8().constData();
  return QX_Sql_Public_Proxy::GetMarketType(code) == kMarketTypeIndex;
}

void Curve_FenShi_HengPing::stockChanged() {
  const bool index = showsIndex();
  // Rebuilding the list is needed only when the kind changes; from one stock to another it can
  // stay. The pane rectangles don't depend on the kind here, so they aren't laid out again.
  if (index == _isDaPan) return;
  _isDaPan = index;
  createTechTypeList();
}

void Curve_FenShi_HengPing::willAppear() {
  CurveFenShi::willAppear();
  int value = 0;
  // The back button is hidden only if the variable can be read and equals 1; a failed read leaves
  // it visible.
  const bool fromNews =
      QX_Setting_Vars_Proxy::GetVariableValue(fenshi::kVarNewsStock, value, fenshi::kSegment) && value == 1;
  if (_btnBack) _btnBack->setHidden(fromNews);
}

void Curve_FenShi_HengPing::techSelect() {
  if (_controller) _controller->view()->setLandscape(true);
  CurveFenShi::techSelect();
  if (_controller) _controller->view()->setLandscape(true);
}

void Curve_FenShi_HengPing::drawRect(QPainter* ctx) {
  // Later calls paint over earlier ones, so the cursor lies on the curves and the top bar comes
  // last.
  drawTag(ctx);
  drawScale(ctx);
  drawGrid(ctx);
  drawCurveObject(ctx);
  if (_needCross) drawCursor(ctx);
  drawTipsObject(ctx);
  drawTopBar(ctx);
}

QStringList Curve_FenShi_HengPing::topBarTexts() const {
  QStringList texts;
  if (!_topCurve || _curSize < 1 || _topCurve->getDataArrayCount() < 4) return texts;
  const int last = std::min(_curSize, _totalCount) - 1;
  const CurveData* lines = _topCurve->getDataArray();
  const double p = lines[1].values(0)[last];
  // A last price of zero means there is nothing to show, and the bar stays without texts.
  if (std::fabs(p) < kFenshiVariantsNear) return texts;
  const double c = lines[2].values(0)[last], r = lines[3].values(0)[last];
  texts << CurveMenager::ChangeValueFormat(p, 2, true);
  if (r == FLT_MAX || r == -FLT_MAX) {
    texts << "--%";
  } else {
    // Only the plus sign has to be added, as a negative number prints its own minus: 2.5 becomes
    // "+2.50%", -2.5 becomes "-2.50%".
    texts << QString::asprintf(c > 0 ? "+%.2f%%" : "%.2f%%", r);
  }
  texts << CurveMenager::ChangeValueFormat(c, 2, true);
  return texts;
}

void Curve_FenShi_HengPing::drawTopBar(QPainter* ctx) {
  if (!_topCurve) return;
  const QRectF f(0, 0, layoutFrame().width(), fenshi::kTopBarHeight);
  CurveDrawTool::drawIcon(ctx, kTopBarImage, f);
  const QStringList texts = topBarTexts();
  if (texts.size() < 3) return;
  const int last = std::min(_curSize, _totalCount) - 1;
  const double change = _topCurve->getDataArray()[2].values(0)[last];
  const QColor colour = Colour(AgainstClose(change, 0));
  // 70 pixels stay free at each side of the bar.
  const double x0 = f.x() + 70, width = f.width() - 140;
  const QFont big = CurveDrawTool::defaultFont(kVZChartPriceFontSize),
              small = CurveDrawTool::defaultFont(kVZChartScaleFontSize);
  const int drawn =
      CurveDrawTool::drawText(ctx, texts[0], QRectF(x0, f.y() + 8, width, 24), colour, &big, kTextAlignLeft);
  // The result of drawing the price moves the two small texts along, so a longer price doesn't run
  // into them. They stand one above the other, 15 pixels further right.
  const double x1 = x0 + drawn + 15;
  CurveDrawTool::drawText(ctx, texts[1], QRectF(x1, f.y() + 5, width, 15), colour, &small, kTextAlignLeft);
  CurveDrawTool::drawText(ctx, texts[2], QRectF(x1, f.y() + 20, width, 15), colour, &small, kTextAlignLeft);
}

QStringList Curve_FenShi_HengPing::highLowOpenTexts() const {
  QStringList texts;
  if (!_topCurve || _curSize < 1) return texts;
  const CurveData* lines = _topCurve->getDataArray();
  // The open is the price of the first minute; -FLT_MAX stands for a missing one.
  const double open =
      (_topCurve->getDataArrayCount() >= 2 && lines[1].hasValues()) ? lines[1].values(0)[0] : -FLT_MAX;
  texts << QStringLiteral("高") << CurveMenager::ChangeValueFormat(_topCurve->getValueMax(), 2, true)
        << QStringLiteral("低") << CurveMenager::ChangeValueFormat(_topCurve->getValueMin(), 2, true)
        << QStringLiteral("开") << CurveMenager::ChangeValueFormat(open, 2, true);
  return texts;
}

void Curve_FenShi_HengPing::drawTag(QPainter* ctx) {
  if (_curSize < 1 || !_topCurve) return;
  std::vector<CurveDrawTool::RowItem> row = topValueRow();
  const QStringList hlo = highLowOpenTexts();
  const CurveData* lines = _topCurve->getDataArray();
  // The order must match the label and value pairs of highLowOpenTexts: high, low, open.
  const double values[] = {
      _topCurve->getValueMax(), _topCurve->getValueMin(),
      _topCurve->getDataArrayCount() >= 2 && lines[1].hasValues() ? lines[1].values(0)[0] : -FLT_MAX};
  for (int k = 0; k < hlo.size(); ++k) {
    // Even positions are labels and stay neutral. Odd ones are values, and k / 2 finds their
    // number: k = 3 is the low, values[1].
    const int32_t colour = k % 2 == 0 ? fenshi::kNeutral : AgainstClose(values[k / 2], _closePrice);
    row.push_back({hlo[k], Colour(colour), row.empty() ? 0.0 : 4.0});
  }
  drawTopValueRow(ctx, 0, row);
  drawBottomValueLine(ctx, 0);
}

void Curve_FenShi_HengPing::drawPriceScale(QPainter* ctx) {
  const QStringList prices = topScaleTexts(false);
  if (prices.isEmpty()) return;
  // One colour list serves both scales, so a price on the left and its percent on the right look
  // alike.
  const std::vector<int32_t> colours = ScaleColours(static_cast<int>(prices.size()));
  drawDataScale(ctx, QRectF(0, _rcTopGraph.y(), _leftScaleWidth, _rcTopGraph.height()), prices, &_scaleFont,
                colours, kTextAlignRight);
  QStringList percents = topScaleTexts(true);
  for (QString& p : percents)
    if (p.contains("nan")) p = "--%";
  drawDataScale(ctx, QRectF(_rcTopGraph.right(), _rcTopGraph.y(), _rightDiff, _rcTopGraph.height()), percents,
                &_scaleFont, colours, kTextAlignLeft);
}

bool Curve_FenShi_HengPing::curveRange(const CurveMenager* pane, float& max, float& min) const {
  max = pane->getValueMax();
  min = pane->getValueMin();
  if (max == -FLT_MAX || min == FLT_MAX) return false;
  const bool upper = pane->getTechType() == fenshi::kTypeStock || pane->getTechType() == fenshi::kTypeIndex;
  const double c = _closePrice;
  if (upper) {
    if (!(c > 0)) return false;
    if (std::fabs(max - c) / c * 100 < 2 && std::fabs(min - c) / c * 100 < 2) {
      // Both ends are set to 102 percent on purpose of the mirroring below: at a close of 10 both
      // become 10.2, the distances are equal, and the else branch moves min to 9.8.
      max = static_cast<float>(c * 102 / 100);
      min = static_cast<float>(c * 102 / 100);
    }
    if (std::fabs(max - c) < std::fabs(min - c)) {
      max = static_cast<float>(c + std::fabs(min - c));
    } else {
      min = static_cast<float>(c - std::fabs(max - c));
    }
  }
  // The points are divided by this difference, so a range too narrow to scale is refused.
  return std::fabs(max - min) >= kFenshiVariantsNear;
}

void Curve_FenShi_HengPing::fillColumns(const CurveMenager* pane, const CurveData& line, CurveObject* obj) {
  const QRectF rc = pane->getRect();
  const float max = pane->getValueMax(), min = pane->getValueMin();
  const double s = line.pointCount > 0 ? rc.width() / line.pointCount : 1.0;
  // Columns and gaps are at most one pixel wide. A slot of 1.5 gives a column of 1 and a gap of
  // 0.5; a slot of 0.8 gives a column of 0.8 and no gap.
  const double width = s > 1 ? 1 : s;
  const double gap = s > 1 ? std::min(s - 1, 1.0) : 0;
  const double* v = line.values(0);
  double previous = 0;
  for (int i = 0; i < std::min(_curSize, _totalCount); ++i) {
    const double price = _stuffData ? _stuffData->GetCurveDataItemVal(fenshi::kPrice, i, 1) : 0;
    const double rise = price - previous;
    // Updated before the gap test, so a minute without volume still serves as the comparison for
    // the next one. As previous starts at 0, the first minute's price counts as a rise.
    previous = price;
    if (v[i] == FLT_MAX || v[i] == -FLT_MAX) continue;
    const double x = static_cast<int>(rc.x() + i * (width + gap));
    obj->getPointArray(0)[i] = QPointF(x, rc.y() + rc.height() * (max - v[i]) / (max - min));
    obj->getPointArray(1)[i] = QPointF(static_cast<int>(rc.x() + i * (width + gap) + width - 1), rc.bottom());
    obj->getColorArray()[i] =
        rise >= kPriceRiseStep ? line.color : (rise >= 0 ? fenshi::kVolumeFlat : fenshi::kVolumeFell);
  }
}

void Curve_FenShi_HengPing::ReturnPressed() {
  QX_UI_Public_Proxy::GoBack();
}

void Curve_FenShi_HengPing::KLinePressed() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageLandscapeKLine, getStockCode());
}

void VZRegisterChartNibClasses() {
  // Each string is the name under which its class is registered, so renaming a class here must not
  // change the string that nibs refer to.
  VZRegisterNibClass<CurveFenShi>("CurveFenShi");
  VZRegisterNibClass<Curve_FenShi_Small>("Curve_FenShi_Small");
  VZRegisterNibClass<Curve_FenShi_HengPing>("Curve_FenShi_HengPing");
  VZRegisterNibClass<CurveKline>("CurveKline");
}
