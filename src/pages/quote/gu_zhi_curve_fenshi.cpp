#include "pages/quote/gu_zhi_curve_fenshi.h"

#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/ui_public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "config/page_ids.h"
#include "pages/quote/gegu_curve_fenshi.h"
#include "platform/ui/screen.h"
#include "ui/look.h"

namespace {

constexpr double kGuZhiCurveFenshiWidth = 320;
constexpr double kGuZhiCurveFenshiHeight = 262;
constexpr double kGuZhiCurveFenshiTallHeight = 350;
constexpr double kGuZhiCurveFenshiTallCut = 30;
constexpr double kTopValueY = 2, kGuZhiCurveFenshiTopValueHeight = 18;
constexpr double kBottomValueX = 8, kGuZhiCurveFenshiBottomValueHeight = 28;
constexpr double kGuZhiCurveFenshiTimeRowHeight = 16;
constexpr double kGuZhiCurveFenshiTallRowsDown = 10;
constexpr double kGuZhiCurveFenshiTallBottomGraphDown = 20;
constexpr double kGuZhiCurveFenshiTallTimeRowUp = 26;
constexpr double kGuZhiCurveFenshiUpperShare = 0.75;
constexpr double kGuZhiCurveFenshiLowerShare = 0.25;
constexpr double kGuZhiCurveFenshiTechButtonWidth = 48;
constexpr double kTextIndent = 6;
constexpr double kGuZhiCurveFenshiUpperTextGap = 4;
constexpr double kLowerTextRise = 18;

QColor GuZhiCurveFenshiColour(int32_t c) {
  return CurveDrawTool::cgcolorWithInt(c);
}

QRectF GuZhiCurveFenshiRowFrom(const QRectF& row, double x, double y) {
  return QRectF(x, y, std::max(0.0, row.right() - x), row.height());
}

}  // namespace

std::vector<FenShiTagText> VZFenShiUpperTags(const CurveMenager* pane, int index, bool beforeLast,
                                             bool showLead, bool stockColours, double close) {
  std::vector<FenShiTagText> texts;
  if (!pane || index < 0) return texts;
  const CurveData* lines = pane->getDataArray();
  for (int n = 0; n < pane->getDataArrayCount(); ++n) {
    if (n == 0 && !showLead) continue;
    if (lines[n].label.isNull() || !lines[n].hasValues()) continue;
    const double v = lines[n].values(0)[index];
    const bool missing = fenshi::IsMissing(v);
    const QString value = missing ? QStringLiteral("--") : CurveMenager::ChangeValueFormat(v, 2, true);
    const QString text =
        (n == 1 && beforeLast) ? QStringLiteral("数值:") + value : FenShiLabelText(lines[n].label, value);
    int32_t colour = lines[n].color;
    if (n == 1 && stockColours) colour = missing ? fenshi::kNeutral : fenshi::ColourAgainstClose(v, close);
    if (n >= 2) colour = missing ? fenshi::kNeutral : fenshi::SignColour(v);
    texts.push_back({text, GuZhiCurveFenshiColour(colour)});
  }
  return texts;
}

std::vector<FenShiTagText> VZFenShiLowerTags(const CurveMenager* pane, int index, int mul, int shownType) {
  std::vector<FenShiTagText> texts;
  if (!pane || index < 0 || mul == 0) return texts;
  const bool whole = pane->getTechType() == fenshi::kTypeVolume || shownType == fenshi::kTypeBigAmount ||
                     shownType == fenshi::kTypeBbd;
  const CurveData* lines = pane->getDataArray();
  for (int n = 0; n < pane->getDataArrayCount(); ++n) {
    if (lines[n].label.isNull() || !lines[n].hasValues()) continue;
    const double v = lines[n].values(0)[index];
    const QString value = fenshi::IsMissing(v)
                              ? QStringLiteral("--")
                              : CurveMenager::ChangeValueFormat(v / mul, whole ? 0 : 2, true);
    texts.push_back({FenShiLabelText(lines[n].label, value), GuZhiCurveFenshiColour(fenshi::kNeutral)});
  }
  return texts;
}

GuZhi_CurveFenShi::GuZhi_CurveFenShi(QWidget* parent)
    : CurveFenShi(parent), _newTagFont(CurveDrawTool::defaultFont(kVZChartScaleFontSize)) {}

GuZhi_CurveFenShi::GuZhi_CurveFenShi(VZNibDecoding decoding, QWidget* parent)
    : CurveFenShi(decoding, parent), _newTagFont(CurveDrawTool::defaultFont(kVZChartScaleFontSize)) {}

QRectF GuZhi_CurveFenShi::pageFrame() const {
  return QRectF(0, kVZGuZhiChartY, kGuZhiCurveFenshiWidth,
                VZMainScreen::isTall() ? kGuZhiCurveFenshiTallHeight : kGuZhiCurveFenshiHeight);
}

void GuZhi_CurveFenShi::onFinishInflate() {
  _bGangGu = false;
  _isDaPan = true;
  CurveFenShi::onFinishInflate();
  createTechTypeList();
  if (_fenshiButton) {
    _fenshiButton->setGeometry(static_cast<int>(_rcBottomValue.x()), static_cast<int>(_rcBottomValue.y()),
                               static_cast<int>(kGuZhiCurveFenshiTechButtonWidth),
                               static_cast<int>(_rcBottomValue.height() - 4));
  }
}

void GuZhi_CurveFenShi::initPosition() {
  const bool tall = VZMainScreen::isTall();
  setFrame(pageFrame());
  const double w = frame().width();
  const double fullHeight = frame().height();
  const double h = tall ? fullHeight - kGuZhiCurveFenshiTallCut : fullHeight;
  _isDaPan = true;
  _topBottomPercent = static_cast<float>(kGuZhiCurveFenshiUpperShare);
  _leftScaleWidth = 55;
  _rightDiff = 8;
  const double rowsDown = tall ? kGuZhiCurveFenshiTallRowsDown : 0;
  _rcTopValue = QRectF(0, kTopValueY + rowsDown, w, kGuZhiCurveFenshiTopValueHeight);
  _rcBottomValue = QRectF(kBottomValueX, rowsDown, w, kGuZhiCurveFenshiBottomValueHeight);
  const double timeY =
      tall ? fullHeight - kGuZhiCurveFenshiTallTimeRowUp : h - kGuZhiCurveFenshiTimeRowHeight;
  _rcBottomScaleTime = QRectF(_leftScaleWidth + 3, timeY, w - _leftScaleWidth - _rightDiff + 3,
                              kGuZhiCurveFenshiTimeRowHeight);
  const double graphs = h - kGuZhiCurveFenshiTopValueHeight - kGuZhiCurveFenshiBottomValueHeight -
                        kGuZhiCurveFenshiTimeRowHeight;
  const double graphX = _leftScaleWidth + 3;
  const double graphWidth = w - _leftScaleWidth - _rightDiff;
  _rcTopGraph = QRectF(graphX, kGuZhiCurveFenshiTopValueHeight + rowsDown, graphWidth,
                       static_cast<int>(graphs * kGuZhiCurveFenshiUpperShare));
  _rcBottomGraph =
      QRectF(graphX,
             kGuZhiCurveFenshiTopValueHeight + _rcTopGraph.height() + kGuZhiCurveFenshiBottomValueHeight +
                 (tall ? kGuZhiCurveFenshiTallBottomGraphDown : 0),
             graphWidth, static_cast<int>(graphs * kGuZhiCurveFenshiLowerShare));
  _rcBottomValue.moveTop(_rcTopGraph.bottom() + rowsDown);
}

void GuZhi_CurveFenShi::willAppear() {
  // The frame may change with the screen; the panes follow it.
  initPosition();
  _needCross = false;
  _currentIndex = -1;
  checkMul();
  requestOfflineData();
  requestData(true);
}

bool GuZhi_CurveFenShi::touchesEnded(const QPointF& point) {
  const bool tap = !_isMoved && _startTap.isValid() &&
                   _startTap.msecsTo(QDateTime::currentDateTime()) <= fenshi::kShortTapSeconds * 1000;
  CurveFenShi::touchesEnded(point);
  if (tap && _rcTopGraph.contains(point))
    QX_UI_Public_Proxy::GogoPageWithId(kPageIndexTrendChart, getStockCode());
  return true;
}

void GuZhi_CurveFenShi::requestData(bool) {
  CurveFenShi::requestData(true);
}

// ---- Label line ----

std::vector<FenShiTagText> GuZhi_CurveFenShi::upperTagTexts() const {
  int index = 0;
  if (!valueIndex(index)) return {};
  const int last = std::min(_curSize, _totalCount) - 1;
  const bool beforeLast = _currentIndex >= 0 && _currentIndex < last;
  return VZFenShiUpperTags(_topCurve.get(), index, beforeLast, _isBBD_DP, false, _closePrice);
}

std::vector<FenShiTagText> GuZhi_CurveFenShi::lowerTagTexts() const {
  int index = 0;
  if (!valueIndex(index)) return {};
  return VZFenShiLowerTags(_bottomCurve.get(), index, _mul, currentTechType());
}

void GuZhi_CurveFenShi::drawTag(QPainter* ctx) {
  double x = _rcTopValue.x() + kTextIndent;
  for (const FenShiTagText& t : upperTagTexts()) {
    x += CurveDrawTool::drawText(ctx, t.text, GuZhiCurveFenshiRowFrom(_rcTopValue, x, _rcTopValue.y()),
                                 t.colour, &_newTagFont, kTextAlignLeft) +
         kGuZhiCurveFenshiUpperTextGap;
  }
  x = _rcBottomValue.x() + kTextIndent;
  const double y = _rcBottomValue.y() + _rcBottomValue.height() - kLowerTextRise;
  for (const FenShiTagText& t : lowerTagTexts())
    x += CurveDrawTool::drawText(ctx, t.text, GuZhiCurveFenshiRowFrom(_rcBottomValue, x, y), t.colour,
                                 nullptr, kTextAlignLeft);
}

// ---- Cursor ----

QString GuZhi_CurveFenShi::cursorClockText() const {
  if (!_ifCursor || _curSize < 1 || _currentIndex < 0) return QString();
  const int minute = GeGuCursorMinute(_sectionSeries, _currentIndex);
  return minute < 0 ? QString() : QString::asprintf("%02d:%02d", minute / 60, minute % 60);
}

void GuZhi_CurveFenShi::drawCursor(QPainter* ctx) {
  if (!_ifCursor || _curSize < 1) return;
  const QString value = cursorValueText();
  if (value.isNull()) return;
  int32_t colour = fenshi::kNeutral;
  if (_rcTopGraph.contains(_currentPoint))
    colour = _currentPoint.y() < _rcTopGraph.center().y() ? fenshi::kRise : fenshi::kFall;
  CurveDrawTool::drawGuzhiFenShiCursor(ctx, _currentPoint, value, GuZhiCurveFenshiColour(colour),
                                       cursorClockText(), GuZhiCurveFenshiColour(fenshi::kNeutral),
                                       _rcTopGraph, _rcBottomGraph, &_scaleFont);
}
