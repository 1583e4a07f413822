#include "pages/quote/zi_xuan_curve_fenshi.h"

#include <QPainter>

#include <algorithm>

#include "app/public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "comm/curve_data.h"
#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "platform/ui/view.h"
#include "ui/look.h"

namespace {

constexpr double kZiXuanCurveFenshiRowHeight = 20;
constexpr double kLowerRowX = 45;
constexpr double kZiXuanCurveFenshiUpperShare = 0.67;
constexpr double kZiXuanCurveFenshiLowerShare = 0.33;
constexpr double kZiXuanCurveFenshiTextIndent = 6;
constexpr double kZiXuanCurveFenshiUpperTextGap = 4;

QRectF ZiXuanCurveFenshiRowFrom(const QRectF& row, double x, double y) {
  return QRectF(x, y, std::max(0.0, row.right() - x), row.height());
}

// The component the chart answers under: the nearest component around it (the strip holds it in its chart
// area).
CompView* Holder(const QWidget* chart) {
  for (QWidget* up = chart->parentWidget(); up; up = up->parentWidget())
    if (auto* holder = qobject_cast<CompView*>(up)) return holder;
  return nullptr;
}

int Send(bool wait, int instanceId, const QString& text) {
  std::u16string units = text.toStdU16String();
  auto* p = reinterpret_cast<unsigned short*>(units.data());
  const int n = static_cast<int>(units.size());
  return wait ? QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, kPageSelfStockStripChart, instanceId, p, n,
                                                            nullptr, 0)
              : QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, kPageSelfStockStripChart, instanceId, p, n,
                                                             nullptr, 0, 1);
}

}  // namespace

ZiXuanCurveFenShi::ZiXuanCurveFenShi(QWidget* parent)
    : CurveFenShi(parent),
      m_upperFont(CurveDrawTool::defaultFont(kVZChartCaptionFontSize)),
      m_lowerFont(CurveDrawTool::defaultFont(kVZChartTextFontSize)) {}

ZiXuanCurveFenShi::ZiXuanCurveFenShi(VZNibDecoding decoding, QWidget* parent)
    : CurveFenShi(decoding, parent),
      m_upperFont(CurveDrawTool::defaultFont(kVZChartCaptionFontSize)),
      m_lowerFont(CurveDrawTool::defaultFont(kVZChartTextFontSize)) {}

unsigned short ZiXuanCurveFenShi::getInstanceId() {
  if (CompView* holder = Holder(this)) return holder->getInstanceId();
  // Outside a holder nothing can route an answer here; its own id at least names nobody else.
  return CurveFenShi::getInstanceId();
}

void ZiXuanCurveFenShi::onFinishInflate() {
  CurveFenShi::onFinishInflate();
  _currentTechTypeIndex = 0;
}

void ZiXuanCurveFenShi::createTechTypeList() {
  _techTypeArray = {fenshi::kTypeVolume};
  _techTypeArrayCount = 1;
  _currentTechTypeIndex = 0;
}

void ZiXuanCurveFenShi::initPosition() {
  const double w = frame().width(), h = frame().height();
  CompView* holder = Holder(this);
  _isDaPan = !(holder && VZTag(holder) == kPageStockTrend);
  _topBottomPercent = static_cast<float>(kZiXuanCurveFenshiUpperShare);
  _leftScaleWidth = 55;
  _rightDiff = 5;
  _rcTopValue = QRectF(0, 0, w, kZiXuanCurveFenshiRowHeight);
  _rcBottomValue = QRectF(kLowerRowX, 0, w - kLowerRowX, kZiXuanCurveFenshiRowHeight);
  _rcBottomScaleTime = QRectF(_leftScaleWidth, h - kZiXuanCurveFenshiRowHeight, w - _leftScaleWidth,
                              kZiXuanCurveFenshiRowHeight);
  const double graphs = h - 3 * kZiXuanCurveFenshiRowHeight;
  const double graphWidth = w - _leftScaleWidth - _rightDiff;
  _rcTopGraph = QRectF(_leftScaleWidth, kZiXuanCurveFenshiRowHeight, graphWidth,
                       static_cast<int>(graphs * kZiXuanCurveFenshiUpperShare));
  _rcBottomGraph = QRectF(_leftScaleWidth,
                          kZiXuanCurveFenshiRowHeight + _rcTopGraph.height() + kZiXuanCurveFenshiRowHeight,
                          graphWidth, static_cast<int>(graphs * kZiXuanCurveFenshiLowerShare));
  _rcBottomValue.moveTop(_rcTopGraph.bottom());
}

void ZiXuanCurveFenShi::dropDataOfAnotherCode(const QString& code) {
  if (code == _currentStockCode) return;
  _stuffData.reset();
  _currentIndex = -1;
  _curSize = 0;
  _currentStockCode = code;
  _ifCursor = false;
  calculateCurveData();
}

void ZiXuanCurveFenShi::requestData(bool wait) {
  const int instanceId = getInstanceId();
  const QString code = getStockCode();
  if (code.isEmpty()) {
    VZ_ASSERT_FAIL();
    return;
  }
  _reqStartTime = CVZTime().GetLocalTimeBefore(0);
  _isSendRequest = true;
  // Another code's curve goes first, so the stored day shown next is the new code's.
  dropDataOfAnotherCode(code);
  if (!_stuffData && !requestOfflineData()) calculateCurveData();
  const QString text = FenShiRequestText(instanceId, code);
  _isBBD_DP = code == "1A0001" || code == "399001";
  if (_isDaPan && !_isBBD_DP) _currentTechTypeIndex = 0;
  setBtnTitle(currentTechType());
  setParentViewWaitViewActivity(true);
  Send(wait, instanceId, text);
  if (_controller) {
    _techArray = getTechArray();
    setTechBtnHidden(_techArray.size() < 2);
  }
}

std::vector<FenShiTagText> ZiXuanCurveFenShi::upperTagTexts() const {
  int index = 0;
  if (!valueIndex(index)) return {};
  const int last = std::min(_curSize, _totalCount) - 1;
  const bool beforeLast = _currentIndex >= 0 && _currentIndex < last;
  return VZFenShiUpperTags(_topCurve.get(), index, beforeLast, !_isDaPan || _isBBD_DP, !_isDaPan,
                           _closePrice);
}

std::vector<FenShiTagText> ZiXuanCurveFenShi::lowerTagTexts() const {
  int index = 0;
  if (!valueIndex(index)) return {};
  return VZFenShiLowerTags(_bottomCurve.get(), index, _mul, currentTechType());
}

void ZiXuanCurveFenShi::drawTag(QPainter* ctx) {
  double x = _rcTopValue.x() + kZiXuanCurveFenshiTextIndent;
  for (const FenShiTagText& t : upperTagTexts()) {
    x += CurveDrawTool::drawText(ctx, t.text, ZiXuanCurveFenshiRowFrom(_rcTopValue, x, _rcTopValue.y()),
                                 t.colour, &m_upperFont, kTextAlignLeft) +
         kZiXuanCurveFenshiUpperTextGap;
  }
  x = _rcBottomValue.x() + kZiXuanCurveFenshiTextIndent;
  for (const FenShiTagText& t : lowerTagTexts())
    x += CurveDrawTool::drawText(ctx, t.text, ZiXuanCurveFenshiRowFrom(_rcBottomValue, x, _rcBottomValue.y()),
                                 t.colour, &m_lowerFont, kTextAlignLeft);
}
