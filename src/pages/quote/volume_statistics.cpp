#include "pages/quote/volume_statistics.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "pages/quote/book_rules.h"
#include "pages/quote/mai_mai_pan.h"
#include "pages/quote/panel_support.h"
#include "pages/quote/ten_level.h"
#include "pages/quote/trade_quene_model.h"
#include "platform/notification_center.h"
#include "platform/strings_table.h"
#include "platform/ui/scroll_view.h"
#include "ui/common_process.h"
#include "ui/look.h"

namespace {

const QColor kVolumeStatisticsGrey(kVZRuleLine);
const QRectF kPie(22, 20, 59, 59);
constexpr int kTableTop = 86;
constexpr int kTableHeight = 144;
constexpr int kRowHeight = 18;

QColor ColourOfText(const QString& text) {
  return CurveDrawTool::cgcolorWithlong(static_cast<long>(VZLeadingInt(text)));
}

}  // namespace

QList<int> VZPieOrder(int rows) {
  QList<int> order;
  for (int i = 0; i < rows / 2; ++i) order.append(i);
  for (int i = rows - 1; i >= rows / 2; --i) order.append(i);
  return order;
}

bool VZDoubleIsEqualToZero(double value) {
  return value > -0.000001 && value < 0.00001;
}

void VZPieBoundaries(QList<double> values, QStringList colours, QList<int>& boundaries,
                     QStringList& sectorColours) {
  boundaries.clear();
  double sum = 0;
  for (qsizetype i = values.size() - 1; i >= 0; --i) {
    // A negative share would shrink the sum (down to zero, or below): it gets no sector.
    if (VZDoubleIsEqualToZero(values[i]) || values[i] < 0) {
      values.removeAt(i);
      if (i < colours.size()) colours.removeAt(i);
    } else {
      sum += values[i];
    }
  }
  sectorColours = colours;
  const qsizetype k = values.size();
  int previous = 90;
  for (qsizetype i = 0; i < k; ++i) {
    const int d = static_cast<int>(std::floor(values[i] * 360 / sum + 0.5));
    int boundary;
    if (i == 0) {
      boundary = 90 - d;
    } else if (i == k - 1) {
      boundary = 90;
    } else {
      boundary = previous - d;
    }
    boundaries.append(boundary);
    previous = boundary;
  }
}

VolumeStatistics::VolumeStatistics(QWidget* parent) : CompView(parent) {}

VolumeStatistics::VolumeStatistics(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void VolumeStatistics::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void VolumeStatistics::requestData(bool queued) {
  setParentViewWaitViewActivity(true);
  const int instance = getInstanceId();
  if (_code.isNull()) {
    VZTraceAssertion(__FILE__, __LINE__, "volume statistics asked without a code");
    return;
  }
  if (VZQuoteHeadMustClear(_curCodeRequest, _code)) {
    removeTableContent();
    update();
  }
  _curCodeRequest = _code;
  VZBookSendRequest(queued, kPageStockQuote, instance, kRequestIdVolumeStatistics, _code);
}

void VolumeStatistics::removeTableContent() {
  for (QStringList* list : {&_colors, &_names, &_numbers, &_rates, &_colorList}) list->clear();
  _rateList.clear();
}

void VolumeStatistics::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData()) {
    auto* text = static_cast<CVZStuffTextStruct*>(answer);
    if (VZQuoteText(text->GetStrText()).trimmed() != QString::fromUtf8(kVZNoAnswerText))
      CCommonProcess::ProcessTipAndSwitchId(text);
  }
  removeTableContent();
  if (!answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  if (auto* texts = table->GetBodyText()) {
    const struct {
      int id;
      QStringList* list;
    } columns[] = {{kDataIdVolumeColour, &_colors},
                   {kDataIdVolumeName, &_names},
                   {kDataIdVolumeNumber, &_numbers},
                   {kDataIdVolumeRate, &_rates}};
    for (const auto& c : columns) {
      if (CVZArrayPtr<CVZString16>* column = texts->FindObj(c.id)) {
        for (int r = 0; r < column->GetSize(); ++r)
          if (column->GetAt(r)) c.list->append(VZQuoteText(column->GetAt(r)));
      }
    }
  }
  setRateListData();
}

bool VolumeStatistics::setRateListData() {
  if (_rates.size() != _colors.size()) return false;
  QList<double> values;
  for (int row : VZPieOrder(static_cast<int>(_rates.size())))
    values.append(row < _rates.size() ? VZLeadingDouble(_rates[row]) : 0);
  return setColorListData(values);
}

bool VolumeStatistics::setColorListData(const QList<double>& values) {
  if (values.size() != _colors.size()) return false;
  _colorList.clear();
  for (int row : VZPieOrder(static_cast<int>(_colors.size()))) _colorList.append(_colors[row]);
  _rateList.clear();
  CalculateRadian(values);
  return true;
}

void VolumeStatistics::CalculateRadian(QList<double> values) {
  QStringList colours = _colorList;
  VZPieBoundaries(values, colours, _rateList, _colorList);
  update();
}

QList<VZPieSector> VolumeStatistics::sectors() const {
  QList<VZPieSector> drawn;
  for (qsizetype i = 0; i < _rateList.size() && i < _colorList.size(); ++i) {
    const int from = _rateList[i];
    const int to = i == 0 ? _nStratRadian : _rateList[i - 1];
    if (from != to) drawn.append({from, to, _colorList[i]});
  }
  return drawn;
}

QList<VZDrawnText> VolumeStatistics::tableLayout() const {
  QList<VZDrawnText> texts;
  const double W = frame().width();
  const int u = static_cast<int>(W / 50);
  const QFont font = VZPanelFont(kVZChartFigureFontSize, true);
  const QSizeF unit = CurveDrawTool::calTextSize(&font, VZNormalName("万"));
  const double w1 = unit.width();
  const int h1 = static_cast<int>(unit.height());
  // The numbers end where the widest rate begins: on the side panel (116 points) the layout's own edge
  // lies inside the rates, and "1037" ran into "9.55%".
  double widestRate = 0;
  for (const QString& rate : _rates)
    widestRate = std::max(widestRate, CurveDrawTool::calTextSize(&font, rate).width());
  const double numberEnd = std::min(W - 3 * u - 2 * w1 - 2, W - u - std::ceil(widestRate) - 3);
  for (qsizetype j = 0; j < _colors.size(); ++j) {
    const int y0 = kTableTop + kRowHeight * static_cast<int>(j);
    const int y = y0 + (kRowHeight - h1) / 2;
    double x = 0;
    if (j < _names.size()) {
      texts.append({_names[j], QRectF(8, y, W, 18), Qt::black, 10, 0, true});
      x = 8;
    }
    if (j < _numbers.size())
      texts.append({_numbers[j], QRectF(x, y, numberEnd - x, 18), Qt::black, 10, 2, true});
    if (j < _rates.size()) texts.append({_rates[j], QRectF(x, y, (W - u) - x, 18), Qt::black, 10, 2, true});
  }
  return texts;
}

void VolumeStatistics::paintEvent(QPaintEvent* event) {
  CompView::paintEvent(event);
  QPainter p(this);
  const double W = frame().width();
  const int u = static_cast<int>(W / 50);
  const QFont font = VZPanelFont(kVZChartFigureFontSize, true);
  CurveDrawTool::drawPixelRect(&p, QRectF(0, kTableTop, W, kTableHeight), kVolumeStatisticsGrey);
  CurveDrawTool::drawPixelHorizontal(&p, QPointF(0, 158), static_cast<int>(W), 1, kVolumeStatisticsGrey);
  const QString title = QStringLiteral("成交统计");
  const QSizeF ts = CurveDrawTool::calTextSize(&font, title);
  CurveDrawTool::drawText(&p, title,
                          QRectF((W - ts.width()) / 2, (20 - ts.height()) / 2, ts.width(), ts.height()),
                          kVZTitleText, &font, 1);
  auto stacked = [&](const char* key, bool right, const QColor& colour) {
    const QString text = VZNormalName(key);
    const QSizeF s = CurveDrawTool::calTextSize(&font, text);
    const int wide = static_cast<int>(s.height()) + 2 * u;
    // At least as tall as the characters stacked in that width, so the last one is not cut off.
    const QFontMetricsF metrics(font);
    const QRectF stacked =
        metrics.boundingRect(QRectF(0, 0, wide, 1000), Qt::AlignHCenter | Qt::TextWrapAnywhere, text);
    const int tall = std::max(static_cast<int>(static_cast<int>(s.width()) + 3 * u),
                              static_cast<int>(std::ceil(stacked.height())) + 2);
    const double x = right ? W - tall / 4.0 - 12 : 7;
    // Below the title, ending above the table's top edge.
    constexpr double kStackTop = 31, kTitleFoot = 20;
    const double top = std::max(kTitleFoot, std::min(kStackTop, kTableTop - 2.0 - tall));
    CurveDrawTool::drawText(&p, text, QRectF(x, top, wide, tall), colour, &font, 1);
  };
  stacked("主动买入", true, kVZActiveBuyColour);
  stacked("主动卖出", false, kVZActiveSellColour);
  const QColor disc = CurveDrawTool::cgcolorWithlong(kVZVolumeDiscColour);
  p.setRenderHint(QPainter::Antialiasing, true);
  CurveDrawTool::FillEllipse(&p, kPie, disc, disc);
  for (const VZPieSector& s : sectors()) {
    const QColor c = ColourOfText(s.colour);
    CurveDrawTool::DrawSector(&p, kPie, s.from, s.to, true, c, c);
  }
  p.setRenderHint(QPainter::Antialiasing, false);
  if (_colors.isEmpty()) return;
  const int n = static_cast<int>(_colors.size());
  CurveDrawTool::drawPixelVertical(&p, QPointF(32, kTableTop), kTableHeight, 1, kVolumeStatisticsGrey);
  CurveDrawTool::drawPixelVertical(&p, QPointF(75, kTableTop), kTableHeight, 1, kVolumeStatisticsGrey);
  int drawnSeparators = 0;
  for (int k = 1; drawnSeparators < n - 2 && k < 64; ++k) {
    if (k == (n - 2) / 2 + 1) continue;
    CurveDrawTool::drawPixelHorizontal(&p, QPointF(6, kTableTop + kRowHeight * k), static_cast<int>(W - 6), 1,
                                       kVolumeStatisticsGrey);
    ++drawnSeparators;
  }
  for (int j = 0; j < n; ++j) {
    const int y0 = kTableTop + kRowHeight * j;
    CurveDrawTool::drawColumn(&p, QPointF(0, y0), QPointF(6, y0 + kRowHeight), ColourOfText(_colors[j]),
                              true);
  }
  VZDrawTexts(&p, tableLayout());
}

// The panel's scroll view moves the statistics where they are taller than it shows them.
bool VolumeStatistics::touchesBegan(const QPointF& point) {
  _isTap = true;
  VZForwardTouch(this, qobject_cast<VZScrollView*>(parentWidget()), VZTouchPhase::Began, point);
  return true;
}

bool VolumeStatistics::touchesMoved(const QPointF& point) {
  _isTap = false;
  VZForwardTouch(this, qobject_cast<VZScrollView*>(parentWidget()), VZTouchPhase::Moved, point);
  return true;
}

bool VolumeStatistics::touchesEnded(const QPointF& point) {
  VZForwardTouch(this, qobject_cast<VZScrollView*>(parentWidget()), VZTouchPhase::Ended, point);
  if (bounds().contains(point) && _isTap)
    VZNotificationCenter::Default().Post(QString::fromLatin1(kVZVolumeStatisticsTapped));
  return true;
}
