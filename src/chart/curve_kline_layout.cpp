// The K-line chart's curve calculation: which bars are shown, the two panes over them and their drawing
// objects, the tip of an indicator the stock has not, and the rising test of a bar.
#include <QLabel>

#include <algorithm>

#include "app/public_proxy.h"
#include "chart/curve_arithmetic.h"
#include "chart/curve_kline.h"
#include "comm/curve_data.h"
#include "platform/ui/image_view.h"

namespace {

// Held data this far behind the window: the window looks at history still to come, nothing to compute.
constexpr int kFarHistoryBars = 200;
// Detail market types of the A and B shares, where KWTR has no data.
constexpr int kMarketB1 = 22;
constexpr int kMarketB2 = 23;
inline constexpr char16_t kCloudOnlyATip[] = u"\t\t该指标暂只支持沪深A股";
inline constexpr char16_t kKwtrOnlyABTip[] = u"\t该指标暂只支持沪深AB股";
// The tip view over the bottom graph and its label.
constexpr double kTipWidth = 250;
constexpr double kTipHeight = 60;
constexpr double kTipShift = 20;
const QRectF kTipLabelFrame(10, 10, kTipWidth - 20, 40);
// The tip's text as given, its tabs too.
constexpr const char* kTipTextProperty = "vzTipText";

QVariantList AsVariants(const QList<int>& numbers) {
  QVariantList list;
  for (int n : numbers) list << n;
  return list;
}

}  // namespace

bool CurveKline::fitWindow() {
  if (_columnWidth == 0) _columnWidth = defaultColumnWidth();
  if (_columnWidth <= 0) return false;
  const int fit = static_cast<int>(_rcTopGraph.width() / _columnWidth);
  if (_stuffCol < fit) {
    _columnCount = _stuffCol;
    _columnStart = 0;
    // Zoomed out past the held bars: older ones fill the rest.
    if (_columnWidth != defaultColumnWidth()) requestHistory();
  } else {
    _columnCount = fit;
    if (_columnStart + _columnCount > _stuffCol) _columnStart = _stuffCol - _columnCount;
    _columnStart = std::max(0, _columnStart);
  }
  if (_columnStart + _columnCount == _stuffCol && _stuffCol >= fit + _columnDiff) {
    // Room for two bars after the newest one.
    _columnStart += _columnDiff;
    _columnCount -= _columnDiff;
  }
  return _columnCount > 0;
}

void CurveKline::buildTopPane() {
  _topCurve = std::make_unique<CurveMenager>();
  const std::optional<QList<int>> periods = QX_Middle_Public_Proxy::GetCurveParams(ECurveTech_KLINE);
  const QVariantList custom = periods ? AsVariants(*periods) : QVariantList();
  _topCurve->createDataArray(_columnCount, ECurveTech_KLINE, periods ? &custom : nullptr);
  const double fh = _defaultFontHeight;
  _topCurve->setRect(_rcTopGraph.adjusted(0, fh, 0, -fh));
  _topCurve->setBorder(_rcTopGraph);
  preProcessData(_topCurve.get(), _columnStart, _columnCount);
  _topCurve->calculateValueLimit();
  convertDataToObject(_topCurve.get());
}

void CurveKline::buildBottomPane() {
  _bottomCurve = std::make_unique<CurveMenager>();
  const int type = _currentTechType;
  // Each tip is built anew with its own text.
  removeTip();
  if (isCloudParamsTech() && _marketType != kline::kCloudMarketType) {
    showTip(QString::fromUtf16(kCloudOnlyATip));
    const QVariantList name{getTechString(type)};
    _bottomCurve->createDataArray(_columnCount, kTechNamedPane, &name);
  } else if (type == kline::kTechKwtr && (_marketType == kMarketB1 || _marketType == kMarketB2)) {
    showTip(QString::fromUtf16(kKwtrOnlyABTip));
  } else {
    if (!isCloudParamsTech() || haveCloudTechData()) {
      const QList<int> params = getTechParams(type);
      const QVariantList custom = AsVariants(params);
      _bottomCurve->createDataArray(_columnCount, type, params.isEmpty() ? nullptr : &custom);
      preProcessData(_bottomCurve.get(), _columnStart, _columnCount);
    }
  }
  _bottomCurve->setRect(_rcBottomGraph.adjusted(0, 1, 0, -1));
  _bottomCurve->setBorder(_rcBottomGraph);
  _bottomCurve->calculateValueLimit();
  convertDataToObject(_bottomCurve.get());
}

void CurveKline::calculateCurveData() {
  if (_stuffCol >= kFarHistoryBars && _columnStart + _columnCount >= _stuffCol + kFarHistoryBars) return;
  if (isCloudParamsTech() && !haveCloudTechData() && _marketType == kline::kCloudMarketType) {
    startCloudParamsDownload();
  }
  _curveObjectArray.clear();
  _curveTipsArray.clear();
  _curveBuySellArray.clear();
  _topCurve.reset();
  _bottomCurve.reset();
  if (!_stuffData || _stuffCol < 1 || !fitWindow()) {
    update();
    return;
  }
  buildTopPane();
  if (_techTypeArrayCount >= 1) {
    buildBottomPane();
    createTipsObject();
  }
  update();
}

bool CurveKline::preProcessData(CurveMenager* pane, int start, int count) {
  if (!_stuffData || !pane || !pane->getDataArray() || count <= 0) return false;
  return CurveArithmetic::preProcessData(pane, _stuffData.get(), start, count);
}

bool CurveKline::calculateKlineColor(int index, const CurveData& candles) {
  const double* open = candles.values(kBarOpen);
  const double* close = candles.values(kBarClose);
  if (index < 0 || index >= candles.pointCount || !open || !close) return false;
  if (open[index] != close[index]) return open[index] < close[index];
  return index == 0 || close[index - 1] <= close[index];
}

void CurveKline::showTip(const QString& text) {
  if (!_techTip) {
    auto* tip = new VZImageView(this);
    auto* label = new QLabel(tip);
    label->setGeometry(kTipLabelFrame.toRect());
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    _techTip = tip;
  }
  auto* tip = static_cast<VZImageView*>(_techTip.data());
  tip->setFrame(QRectF(_rcBottomGraph.width() / 2 - kTipWidth / 2 + kTipShift, _rcBottomGraph.y(), kTipWidth,
                       kTipHeight));
  if (auto* label = tip->findChild<QLabel*>()) {
    // The leading tabs stood for the indent that centres the tip; here tab stops would push its end out
    // of the label, so it is shown centred without them.
    label->setProperty(kTipTextProperty, text);
    label->setText(text.trimmed());
  }
  tip->show();
}

void CurveKline::removeTip() {
  if (_techTip) delete _techTip.data();
}

QString CurveKline::techTipText() const {
  if (!_techTip) return QString();
  const QLabel* label = _techTip->findChild<QLabel*>();
  return label ? label->property(kTipTextProperty).toString() : QString();
}
