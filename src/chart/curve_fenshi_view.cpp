// The visible side of the time-sharing chart: layout, lower type list with its button and picker, grid,
// value lines, scales, point sets, cursor, touches and the appearance calls.
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "app/debug_menu.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "chart/curve_fenshi.h"
#include "chart/select_modal_view.h"
#include "comm/curve_data.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "platform/notification_center.h"
#include "ui/look.h"

namespace {

constexpr double kValueLineIndent = 6;
constexpr double kValueGap = 4;
// Behind the scale's labels: the page's white, a little see-through.
const QColor kScaleGround(255, 255, 255, 220);
const QColor kTechButtonBorder(0xb4, 0xb4, 0xb4);
const QColor kTechButtonGround(0xf0, 0xf0, 0xf0);
const QColor kTechButtonPressed(0x80, 0x80, 0x80);

QColor FenshiViewColour(int32_t c) {
  return CurveDrawTool::cgcolorWithInt(c);
}

struct TechTitle {
  int type;
  const char16_t* picker;
  const char16_t* button;
};
constexpr TechTitle kTechTitles[] = {
    {fenshi::kTypeVolume, u"分时量", u"分时量"},    {fenshi::kTypeVolumeRatio, u"量比", u"量比"},
    {fenshi::kTypeNetVolume, u"大单净量", u"净量"}, {fenshi::kTypeBigAmount, u"大单金额", u"金额"},
    {fenshi::kTypeBbd, u"大盘BBD", u"BBD"},
};

const TechTitle* TitleOf(int type) {
  for (const TechTitle& t : kTechTitles)
    if (t.type == type) return &t;
  return nullptr;
}

QString Clock(int minute) {
  return QString::asprintf("%02d:%02d", minute / 60, minute % 60);
}

}  // namespace

QString FenShiLabelText(const QString& label, const QString& value) {
  return QString(label).replace("%%", "%").replace("%@", value);
}

CurveFenShi::CurveFenShi(QWidget* parent) : CompView(parent) {}

CurveFenShi::CurveFenShi(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  _scaleFont = CurveDrawTool::defaultFont(kVZChartScaleFontSize);
}

CurveFenShi::~CurveFenShi() = default;

// ---- Set-up and layout ----

void CurveFenShi::onFinishInflate() {
  _bGangGu = false;
  initPosition();
  createTechTypeList();
  _controller = std::make_unique<SelectModalViewController>();
  _techBtnWidth = fenshi::kTechButtonWidth;
  addButtons();
  setTechBtnHidden(true);
}

void CurveFenShi::initPosition() {
  const double w = frame().width(), h = frame().height();
  const int row = fenshi::kRowHeight;
  _topBottomPercent = 0.67f;
  _leftScaleWidth = 55;
  _rightDiff = 5;
  _rcTopValue = QRectF(0, 0, w, row);
  const double panes = h - 3 * row;
  _rcTopGraph = QRectF(_leftScaleWidth, row, static_cast<int>(w - _leftScaleWidth - _rightDiff),
                       static_cast<int>(panes * 0.67));
  _rcBottomValue = QRectF(0, _rcTopGraph.bottom(), w, row);
  _rcBottomGraph = QRectF(_leftScaleWidth, static_cast<int>(row + _rcTopGraph.height() + row),
                          static_cast<int>(w - _leftScaleWidth - _rightDiff), static_cast<int>(panes * 0.33));
  _rcBottomScaleTime = QRectF(_leftScaleWidth, h - row, w - _leftScaleWidth, row);
  _isDaPan = !(parentWidget() && VZTag(parentWidget()) == kPageStockTrend);
}

void CurveFenShi::createTechTypeList() {
  _techTypeArray.clear();
  if (_bGangGu && _isDaPan) {
    _techTypeArrayCount = -1;
    return;
  }
  _techTypeArray.push_back(fenshi::kTypeVolume);
  if (!_isDaPan) _techTypeArray.push_back(fenshi::kTypeVolumeRatio);
  if (m_askedTechType != -1) _techTypeArray.push_back(m_askedTechType);
  _techTypeArrayCount = static_cast<int>(_techTypeArray.size());
  _currentTechTypeIndex = 0;
}

void CurveFenShi::addButtons() {
  const QRectF line = _rcBottomValue;
  _rcBottomValue.adjust(_techBtnWidth + fenshi::kTechButtonGap, 0, 0, 0);
  auto* button = new QPushButton(this);
  button->setGeometry(static_cast<int>(line.x()), static_cast<int>(line.y()), static_cast<int>(_techBtnWidth),
                      static_cast<int>(line.height()));
  button->setFont(CurveDrawTool::defaultFont(kVZChartScaleFontSize));
  button->setProperty(kVZTagProperty, 1);
  button->setStyleSheet(
      QStringLiteral("QPushButton{color:black;border:1px solid %1;background:%2;}"
                     "QPushButton:pressed{color:white;background:%3;}")
          .arg(kTechButtonBorder.name(), kTechButtonGround.name(), kTechButtonPressed.name()));
  connect(button, &QPushButton::clicked, this, [this] { techSelect(); });
  _fenshiButton = button;
  setBtnTitle(currentTechType());
}

void CurveFenShi::setTechBtnHidden(bool hidden) {
  if (!_fenshiButton || _fenshiButton->isHidden() == hidden) return;
  const double move = fenshi::kTechButtonWidth + fenshi::kTechButtonGap;
  if (hidden) {
    _rcBottomValue.adjust(-(_techBtnWidth + fenshi::kTechButtonGap), 0, 0, 0);
    _techBtnWidth = 0;
  } else {
    _techBtnWidth = fenshi::kTechButtonWidth;
    _rcBottomValue.adjust(move, 0, 0, 0);
  }
  _fenshiButton->setHidden(hidden);
}

void CurveFenShi::setBtnTitle(int type) {
  if (!_fenshiButton) return;
  const TechTitle* t = TitleOf(type);
  _fenshiButton->setText(t ? QString::fromUtf16(t->button) : QString());
}

QStringList CurveFenShi::getTechArray() const {
  QStringList titles;
  for (int type : _techTypeArray) {
    if (type == fenshi::kTypeBbd && !(_isDaPan && _isBBD_DP)) continue;
    if (const TechTitle* t = TitleOf(type)) titles << QString::fromUtf16(t->picker);
  }
  return titles;
}

void CurveFenShi::techSelect() {
  if (!_controller) return;
  SelectModalView* view = _controller->view();
  view->setLandscape(false);
  view->setDelegate(this);
  view->setTitle(QStringLiteral("指标选择"));
  if (_techArray.isEmpty()) _techArray = getTechArray();
  view->setDataSource(_techArray);
  view->setCurrentIndex(_currentTechTypeIndex);
  // The stack in front is the tab frame's; until it hands its controller over, the chart's window hosts.
  _controller->doModal(this);
}

void CurveFenShi::didSelectRow(int, const QString&, const QString& select) {
  int type = 0;
  for (const TechTitle& t : kTechTitles)
    if (select == QString::fromUtf16(t.picker)) type = t.type;
  changeTechType(type);
}

void CurveFenShi::storeTechType(int type) {
  _mul = type == fenshi::kTypeVolume ? 100 : 1;
  QX_Setting_Vars_Proxy::SetVariableValue(_isDaPan ? fenshi::kVarIndexTech : fenshi::kVarStockTech, type,
                                          fenshi::kSegment);
}

void CurveFenShi::changeTechType() {
  if (_techTypeArrayCount < 1) return;
  if (!_isDaPan || _isBBD_DP) {
    _currentTechTypeIndex = (_currentTechTypeIndex + 1) % _techTypeArrayCount;
  } else {
    _currentTechTypeIndex = 0;
  }
  const int type = currentTechType();
  storeTechType(type);
  if (isSecondRequestType(type)) requestDataSecond();
  calculateCurveData();
  setBtnTitle(type);
}

void CurveFenShi::changeTechType(int type) {
  if (_techTypeArrayCount < 1) return;
  const auto found = std::find(_techTypeArray.begin(), _techTypeArray.end(), type);
  if (found == _techTypeArray.end()) return;
  _currentTechTypeIndex = static_cast<int>(found - _techTypeArray.begin());
  storeTechType(type);
  if (isSecondRequestType(type) && _stuffData) requestDataSecond();
  calculateCurveData();
  setBtnTitle(type);
}

void CurveFenShi::checkMul() {
  int type = -1;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(_isDaPan ? fenshi::kVarIndexTech : fenshi::kVarStockTech, type,
                                               fenshi::kSegment) ||
      type == -1 || _techTypeArrayCount < 1) {
    return;
  }
  auto found = std::find(_techTypeArray.begin(), _techTypeArray.end(), type);
  if (found == _techTypeArray.end()) {
    if (!canShowAskedType(type)) return;
    m_askedTechType = type;
    createTechTypeList();
    found = std::find(_techTypeArray.begin(), _techTypeArray.end(), type);
  }
  _currentTechTypeIndex = static_cast<int>(found - _techTypeArray.begin());
  _mul = type == fenshi::kTypeVolume ? 100 : 1;
}

bool CurveFenShi::canShowAskedType(int type) const {
  // Only the full chart with its picker: the small chart of the quote pages keeps its volume.
  if (!_controller) return false;
  if (!_isDaPan) return type == fenshi::kTypeNetVolume || type == fenshi::kTypeBigAmount;
  const QString code = getStockCode();
  return type == fenshi::kTypeBbd && (code == "1A0001" || code == "399001");
}

// ---- Lifecycle ----

void CurveFenShi::willAppear() {
  checkMul();
  requestData(true);
}

void CurveFenShi::didAppear() {
  _needCross = false;
  _currentIndex = -1;
  m_shownNotices.clear();
  m_shownNotices.observe(fenshi::kNotifyBbd,
                         [this](const QString&, const QVariantMap&) { changeTechType(fenshi::kTypeBbd); });
  m_shownNotices.observe(fenshi::kNotifyDde, [this](const QString&, const QVariantMap&) {
    changeTechType(fenshi::kTypeNetVolume);
  });
  if (getPageId() != kPageStockTrend) return;
  int shown = 0;
  if (QX_Setting_Vars_Proxy::GetVariableValue(fenshi::kVarFirstDisplay, shown, fenshi::kSegment)) return;
  CVZString16 name;
  CopyNSStringToVZString(QString(fenshi::kRecordLandscape), name);
  CVZSmartBuffer record;
  bool landscape = true;
  if (QX_Middle_Public_Proxy::GetRecordset(name, record) && record.GetBufferLen() >= 2) {
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(record.GetBuffer()), record.GetBufferLen() / 2);
    landscape = text.compare("YES", Qt::CaseInsensitive) == 0 || text == "1" ||
                text.compare("true", Qt::CaseInsensitive) == 0;
  }
  if (!landscape) return;
  QX_Setting_Vars_Proxy::SetVariableValue(fenshi::kVarFirstDisplay, 1, fenshi::kSegment);
  const int count = QX_Middle_Public_Proxy::GetUintOnce(fenshi::kOnceRotateTip);
  if (count < 2) {
    QX_UI_Public_Proxy::ShowRotateTipAutoClose();
    QX_Middle_Public_Proxy::SetUintOnce(fenshi::kOnceRotateTip, count + 1);
  }
}

void CurveFenShi::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  _isSendRequest = false;
  _receiveDataFenshi = false;
  m_shownNotices.clear();
  QX_UI_Public_Proxy::UnLockPageScrollAble();
}

// ---- Drawing ----

void CurveFenShi::paintEvent(QPaintEvent* event) {
  CompView::paintEvent(event);
  QPainter painter(this);
  drawRect(&painter);
  recordLoadTime();
}

void CurveFenShi::recordLoadTime() {
  // Only the first drawing after a direct answer to the main request counts.
  if (!g_bDrawTestOpen || !_receiveDataFenshi || !_isSendRequest) return;
  _receiveDataFenshi = false;
  _isSendRequest = false;
  const int ms = CVZTimeVal::MinusTimeReturnInt(_reqStartTime, CVZTime().GetLocalTimeBefore(0));
  const QByteArray text = QStringLiteral("%1.%2").arg(getPageId()).arg(ms).toUtf8();
  QX_Middle_Public_Proxy::AddActionRecord(text.constData(), BehaviorType_DrawTime);
}

void CurveFenShi::drawRect(QPainter* ctx) {
  drawGrid(ctx);
  drawTag(ctx);
  // The scale's labels lie inside the graph on the narrow charts: drawn over the curve on a ground of
  // their own, they stay legible where the curve or a grid line passes.
  drawCurveObject(ctx);
  drawScale(ctx);
  if (_needCross) drawCursor(ctx);
  drawTipsObject(ctx);
}

void CurveFenShi::writeDefaultSessions() {
  _sectionSeries.assign(std::begin(fenshi::kDefaultSessions), std::end(fenshi::kDefaultSessions));
  _sectionCount = 2;
  _totalCount = fenshi::kDefaultTotalCount;
}

void CurveFenShi::drawSessionLines(QPainter* ctx, bool hourLinesInBottom, bool bottomPane) {
  if (_sectionCount == 0) writeDefaultSessions();
  if (_totalCount < 1) return;
  const QColor grid = FenshiViewColour(fenshi::kGridColour);
  const QRectF& top = _rcTopGraph;
  const QRectF& bottom = _rcBottomGraph;
  double offset = 0;
  for (int k = 0; k < _sectionCount; ++k) {
    const int length = _sectionSeries[2 * k + 1] - 1 - _sectionSeries[2 * k];
    const double width = top.width() * length / _totalCount;
    if (length > 60) {
      int a = 0;
      const int hours = length / 60;
      for (int j = 0; j < hours; ++j) {
        a = static_cast<int>(a + width / length * 60);
        if (j == hours - 1 && length % 60 == 0) continue;
        CurveDrawTool::drawDashedLineVertical(ctx, QPointF(top.x() + offset + a, top.y()),
                                              static_cast<int>(top.height()), grid);
        if (hourLinesInBottom)
          CurveDrawTool::drawDashedLineVertical(ctx, QPointF(bottom.x() + offset + a, bottom.y()),
                                                static_cast<int>(bottom.height()), grid);
      }
    }
    offset += width;
    if (k < _sectionCount - 1) {
      CurveDrawTool::drawPixelVertical(ctx, QPointF(top.x() + offset, top.y()),
                                       static_cast<int>(top.height()), 1, grid);
      if (bottomPane)
        CurveDrawTool::drawPixelVertical(ctx, QPointF(bottom.x() + offset, bottom.y()),
                                         static_cast<int>(bottom.height()), 1, grid);
    }
  }
}

void CurveFenShi::drawGrid(QPainter* ctx) {
  const QColor grid = FenshiViewColour(fenshi::kGridColour);
  CurveDrawTool::drawPixelRect(ctx, _rcTopGraph, grid);
  CurveDrawTool::drawPixelRect(ctx, _rcBottomGraph, grid);
  drawUpperRows(ctx);
  const double bottomRow = _rcBottomGraph.height() / _bottomRow;
  for (int r = 1; r < _bottomRow; ++r) {
    CurveDrawTool::drawDashedLineHorizontal(ctx,
                                            QPointF(_rcBottomGraph.x(), _rcBottomGraph.y() + r * bottomRow),
                                            static_cast<int>(_rcBottomGraph.width()), grid);
  }
  drawSessionLines(ctx, true, true);
}

bool CurveFenShi::valueIndex(int& index) const {
  if (_curSize < 1) return false;
  const int held = std::min(_curSize, _totalCount);
  index = (_currentIndex >= 0 && _currentIndex < held) ? _currentIndex : held - 1;
  return index >= 0;
}

QStringList CurveFenShi::topValueTexts() const {
  QStringList texts;
  int index = 0;
  if (!_topCurve || !valueIndex(index)) return texts;
  const CurveData* lines = _topCurve->getDataArray();
  for (int n = 0; n < _topCurve->getDataArrayCount(); ++n) {
    if (lines[n].label.isNull() || !lines[n].hasValues()) continue;
    if (n == 0 && _isDaPan && !_isBBD_DP) continue;
    const double v = lines[n].values(0)[index];
    const QString value = std::isnan(v) ? QStringLiteral("--") : CurveMenager::ChangeValueFormat(v, 2, true);
    const bool cursorInside = _currentIndex != -1 && _currentIndex != std::min(_curSize, _totalCount) - 1;
    texts << ((n == 1 && cursorInside) ? QStringLiteral("数值:") + value
                                       : FenShiLabelText(lines[n].label, value));
  }
  return texts;
}

std::vector<CurveDrawTool::RowItem> CurveFenShi::topValueRow() const {
  std::vector<CurveDrawTool::RowItem> row;
  int index = 0;
  if (!_topCurve || !valueIndex(index)) return row;
  const QStringList texts = topValueTexts();
  const CurveData* lines = _topCurve->getDataArray();
  int t = 0;
  for (int n = 0; n < _topCurve->getDataArrayCount() && t < texts.size(); ++n) {
    if (lines[n].label.isNull() || !lines[n].hasValues()) continue;
    if (n == 0 && _isDaPan && !_isBBD_DP) continue;
    const double v = lines[n].values(0)[index];
    int32_t colour = lines[n].color;
    if (n == 1 && !_isDaPan) colour = fenshi::SignColour(v - _closePrice);
    if (n >= 2) colour = fenshi::SignColour(v);
    row.push_back({texts[t++], FenshiViewColour(colour), row.empty() ? 0.0 : kValueGap});
  }
  return row;
}

double CurveFenShi::drawTopValueRow(QPainter* ctx, double offset,
                                    const std::vector<CurveDrawTool::RowItem>& row) {
  // A four-digit price makes the row longer than a narrow chart: the whole row gets smaller together.
  const QRectF line(_rcTopValue.x() + offset, _rcTopValue.y(), std::max(0.0, _rcTopValue.width() - offset),
                    _rcTopValue.height());
  return offset + CurveDrawTool::drawRow(ctx, row, line, CurveDrawTool::defaultFont()) + kValueGap;
}

double CurveFenShi::drawTopValueLine(QPainter* ctx, double offset) {
  return drawTopValueRow(ctx, offset, topValueRow());
}

void CurveFenShi::drawBottomValueLine(QPainter* ctx, double offset) {
  int index = 0;
  if (!_bottomCurve || !valueIndex(index)) return;
  const CurveData* lines = _bottomCurve->getDataArray();
  const int type = _bottomCurve->getTechType();
  const int decimals =
      (type == fenshi::kTypeVolume || type == fenshi::kTypeBigAmount || type == fenshi::kTypeBbd) ? 0 : 2;
  for (int n = 0; n < _bottomCurve->getDataArrayCount(); ++n) {
    if (lines[n].label.isNull() || !lines[n].hasValues()) continue;
    const double v = lines[n].values(0)[index];
    const QString value = (v == FLT_MAX || v == -FLT_MAX)
                              ? QStringLiteral("--")
                              : CurveMenager::ChangeValueFormat(v / _mul, decimals, true);
    const QRectF rect(_rcBottomValue.x() + offset, _rcBottomValue.y(), _rcBottomValue.width(),
                      _rcBottomValue.height());
    offset += CurveDrawTool::drawText(ctx, FenShiLabelText(lines[n].label, value), rect,
                                      FenshiViewColour(fenshi::kNeutral), nullptr, kTextAlignLeft);
  }
}

void CurveFenShi::drawTag(QPainter* ctx) {
  drawTopValueLine(ctx, kValueLineIndent);
  drawBottomValueLine(ctx, kValueLineIndent);
}

void CurveFenShi::drawUpperRows(QPainter* ctx) {
  const QColor grid = FenshiViewColour(fenshi::kGridColour);
  const double row = _rcTopGraph.height() / _topRow;
  for (int r = 1; r < _topRow; ++r) {
    const QPointF at(_rcTopGraph.x(), _rcTopGraph.y() + r * row);
    if (r % 2 == 0) {
      CurveDrawTool::drawPixelHorizontal(ctx, at, static_cast<int>(_rcTopGraph.width()), 1, grid);
    } else {
      CurveDrawTool::drawDashedLineHorizontal(ctx, at, static_cast<int>(_rcTopGraph.width()), grid);
    }
  }
}

QStringList CurveFenShi::topScaleTexts(bool percent) const {
  QStringList texts;
  if (!_topCurve || _topCurve->getDataArrayCount() < 1) return texts;
  float max = 0, min = 0;
  if (!upperRange(max, min, false)) return texts;
  max = _topCurve->getValueMax();
  min = _topCurve->getValueMin();
  const double c = _closePrice;
  if (std::fabs(max - c) / c * 100 < 2.0 && std::fabs(min - c) / c * 100 < 2.0) {
    max = static_cast<float>(c * 1.02);
    min = static_cast<float>(c * 0.98);
  }
  const double d = std::max(std::fabs(max - c), std::fabs(min - c));
  for (int i = 0; i <= _topRow; ++i) {
    const double rows = (_topRow / 2.0) - i;
    texts << (percent ? CurveMenager::ChangeValueFormat(d / (2 * c) * rows * 100, 2, true) + "%"
                      : CurveMenager::ChangeValueFormat(c + d / 2 * rows, 2, true));
  }
  return texts;
}

std::vector<int32_t> ScaleColours(int count) {
  std::vector<int32_t> colours;
  for (int i = 0; i < count; ++i)
    colours.push_back(i < count / 2 ? fenshi::kRise : (i == count / 2 ? fenshi::kNeutral : fenshi::kFall));
  return colours;
}

void CurveFenShi::drawPriceScale(QPainter* ctx) {
  const QStringList prices = topScaleTexts(false);
  if (prices.isEmpty()) return;
  const std::vector<int32_t> colours = ScaleColours(static_cast<int>(prices.size()));
  drawDataScale(ctx, QRectF(0, _rcTopGraph.y(), _leftScaleWidth, _rcTopGraph.height()), prices, &_scaleFont,
                colours, kTextAlignRight);
  drawDataScale(ctx, QRectF(_rcTopGraph.right() - 100, _rcTopGraph.y(), 100, _rcTopGraph.height()),
                topScaleTexts(true), &_scaleFont, colours, kTextAlignRight);
}

void CurveFenShi::drawScale(QPainter* ctx) {
  drawPriceScale(ctx);
  if (_bottomCurve && _bottomCurve->getValueMax() != -FLT_MAX && _bottomCurve->getValueMin() != FLT_MAX) {
    const int type = _bottomCurve->getTechType();
    const int decimals =
        (type == fenshi::kTypeVolume || type == fenshi::kTypeBigAmount || type == fenshi::kTypeBbd) ? 0 : 2;
    const double mid =
        (static_cast<double>(_bottomCurve->getValueMax()) + _bottomCurve->getValueMin()) / _mul / 2;
    const double h = CurveDrawTool::calTextSize(&_scaleFont, QString()).height();
    CurveDrawTool::drawText(
        ctx, CurveMenager::ChangeValueFormat(mid, decimals, true),
        QRectF(0, _rcBottomGraph.y() + (_rcBottomGraph.height() - h) / 2, _leftScaleWidth, h),
        FenshiViewColour(fenshi::kNeutral), &_scaleFont, kTextAlignRight);
  }
  if (_sectionCount > 0) {
    QStringList times;
    times << Clock(_sectionSeries[0]);
    if (_sectionCount == 2) {
      times << Clock(_sectionSeries[1] - 1) << Clock(_sectionSeries[3] - 1);
    } else {
      times << Clock(_sectionSeries[2 * _sectionCount - 1] - 1);
    }
    drawTimeScale(ctx, _rcBottomScaleTime, times, &_scaleFont, _sectionCount, fenshi::kNeutral);
  }
}

void CurveFenShi::drawDataScale(QPainter* ctx, const QRectF& rect, const QStringList& texts,
                                const QFont* font, const std::vector<int32_t>& colors, int alignMent) {
  const int count = static_cast<int>(texts.size());
  if (count < 2 || colors.size() < static_cast<size_t>(count)) return;
  const double h = CurveDrawTool::calTextSize(font, QString()).height();
  // The end labels lie inside the graph, half a label from their lines, so a neighbour needs one and a
  // half labels of room. A short graph labels every other line (then only its ends): labels stay whole
  // and apart.
  const double step = rect.height() / (count - 1);
  int stride = 1;
  while (stride < count - 1 && ((count - 1) % stride != 0 || step * stride < 1.5 * h)) ++stride;
  for (int i = 0; i < count; i += stride) {
    double y = rect.y() + step * i;
    if (i > 0) y -= h / 2;
    if (i == count - 1) y -= h / 2;
    drawScaleLabel(ctx, texts[i], QRectF(rect.x(), y, rect.width(), h), FenshiViewColour(colors[i]), font,
                   alignMent);
  }
}

void CurveFenShi::drawScaleLabel(QPainter* ctx, const QString& text, const QRectF& rect, const QColor& colour,
                                 const QFont* font, int alignMent) {
  if (text.isEmpty() || colour.alpha() == 0) return;
  const QSizeF size = CurveDrawTool::calTextSize(font, text);
  const double w = std::min(size.width() + 2, rect.width());
  const double x = alignMent == kTextAlignRight    ? rect.right() - w
                   : alignMent == kTextAlignCenter ? rect.x() + (rect.width() - w) / 2
                                                   : rect.x();
  ctx->fillRect(QRectF(x, rect.y() + 1, w, size.height() - 2), kScaleGround);
  CurveDrawTool::drawText(ctx, text, rect, colour, font, alignMent);
}

void CurveFenShi::drawTimeScale(QPainter* ctx, const QRectF& rect, const QStringList& texts,
                                const QFont* font, int count, int32_t color) {
  if (texts.size() < 2 || count < 1) return;
  if (count == 2) {
    const double slot = rect.width() / 2;
    for (int i = 0; i < 3 && i < texts.size(); ++i) {
      const double w = CurveDrawTool::calTextSize(font, texts[i]).width();
      double x = rect.x() + slot * i;
      if (i > 0) x -= w / 2;
      if (i == 2) x -= w / 2;
      CurveDrawTool::drawText(ctx, texts[i], QRectF(x, rect.y(), slot, rect.height()),
                              FenshiViewColour(color), font, kTextAlignLeft);
    }
    return;
  }
  const double half = rect.width() / 2;
  CurveDrawTool::drawText(ctx, texts[0], QRectF(rect.x(), rect.y(), half, rect.height()),
                          FenshiViewColour(color), font, kTextAlignLeft);
  CurveDrawTool::drawText(ctx, texts[1], QRectF(rect.x() + half, rect.y(), half, rect.height()),
                          FenshiViewColour(color), font, kTextAlignRight);
}

void CurveFenShi::drawCurveObject(QPainter* ctx) {
  const int n = static_cast<int>(_curveObjectArray.size());
  for (int k = 0; k < n; ++k) {
    CurveObject* obj = _curveObjectArray[_isDaPan ? n - 1 - k : k].get();
    const int count = std::min(obj->getCount(), std::min(_curSize, _totalCount));
    switch (obj->getCurveType()) {
      case kShowLine:
      case kShowPriceLine:
        CurveDrawTool::drawColorfulCurveWithoutInvalidPoints(ctx, obj->getPointArray(0), count,
                                                             obj->getColorArray());
        break;
      case kShowBaseColumns: {
        const int base = static_cast<int>(obj->getHoriPointY());
        for (int i = 0; i < count; ++i) {
          const QPointF p = obj->getPointArray(0)[i];
          if (p.x() == -FLT_MAX || p.y() == -FLT_MAX) continue;
          CurveDrawTool::drawPixelVertical(ctx, QPointF(p.x(), base), static_cast<int>(p.y() - base), 1,
                                           FenshiViewColour(obj->getColorArray()[i]));
        }
        break;
      }
      case kShowColumns:
        for (int i = 0; i < count; ++i) {
          const QPointF a = obj->getPointArray(0)[i], b = obj->getPointArray(1)[i];
          if (a.x() == -FLT_MAX || a.y() == -FLT_MAX) continue;
          CurveDrawTool::drawColumn(ctx, a, b, FenshiViewColour(obj->getColorArray()[i]),
                                    obj->getFillArray()[i] != 0);
        }
        break;
      default:
        break;
    }
  }
}

// ---- Cursor and touches ----

bool CurveFenShi::inPanes(QPointF p) const {
  return _rcTopGraph.contains(p) || _rcBottomGraph.contains(p);
}

bool CurveFenShi::setCursorPoint(QPointF p) {
  if (!inPanes(p) || _totalCount < 1) return false;
  const double slot = (_rcTopGraph.width() - 2) / _totalCount;
  int i = static_cast<int>((p.x() - _rcTopGraph.x() - 1) / slot);
  i = std::max(std::min(i, std::min(_curSize, _totalCount) - 1), 0);
  _currentPoint = CurveDrawTool::adjustPoint(QPointF(_rcTopGraph.x() + 1 + slot * i, p.y()));
  _ifCursor = true;
  _currentIndex = i;
  return true;
}

void CurveFenShi::hideCross() {
  _needCross = false;
  _currentIndex = -1;
  update();
}

QString CurveFenShi::cursorValueText() const {
  if (!_ifCursor || _curSize < 1) return QString();
  const double y = _currentPoint.y();
  if (_rcTopGraph.contains(_currentPoint)) {
    float max = 0, min = 0;
    if (!upperRange(max, min, true)) return QStringLiteral("--");
    const double v = (max - min) * (_rcTopGraph.bottom() - y) / _rcTopGraph.height() + min;
    return CurveMenager::ChangeValueFormat(v, 2, true);
  }
  if (_rcBottomGraph.contains(_currentPoint)) {
    if (!_bottomCurve || _bottomCurve->getValueMax() == -FLT_MAX || _bottomCurve->getValueMin() == FLT_MAX)
      return QStringLiteral("--");
    const double max = _bottomCurve->getValueMax(), min = _bottomCurve->getValueMin();
    const double v = (max - min) * (_rcBottomGraph.bottom() - y) / _rcBottomGraph.height() / _mul + min;
    const int type = _bottomCurve->getTechType();
    return CurveMenager::ChangeValueFormat(
        v, (type == fenshi::kTypeVolume || type == fenshi::kTypeBigAmount) ? 0 : 2, true);
  }
  return QString();
}

QString CurveFenShi::cursorTimeText() const {
  if (!_ifCursor || _curSize < 1 || _currentIndex < 0) return QString();
  const int minute = FenShiMinuteOfIndex(_sectionSeries, _currentIndex);
  return minute < 0 ? QString() : Clock(minute);
}

void CurveFenShi::drawCursor(QPainter* ctx) {
  if (!_ifCursor || _curSize < 1) return;
  const QString value = cursorValueText();
  if (value.isNull()) return;
  const bool upperHalf = _currentPoint.y() <= _rcTopGraph.center().y();
  const int32_t colour =
      _rcTopGraph.contains(_currentPoint) ? (upperHalf ? fenshi::kRise : fenshi::kFall) : fenshi::kNeutral;
  CurveDrawTool::drawCursor(ctx, _currentPoint, value, FenshiViewColour(colour), cursorTimeText(),
                            FenshiViewColour(fenshi::kNeutral), _rcTopGraph, _rcBottomGraph, &_scaleFont);
}

bool CurveFenShi::touchesBegan(const QPointF& point) {
  QX_UI_Public_Proxy::TipClose();
  QX_UI_Public_Proxy::LockPageScrollAble();
  _clickBegPoint = point;
  if (inPanes(point)) {
    _needCross = true;
    setCursorPoint(point);
    update();
    _startTap = QDateTime::currentDateTime();
  }
  _isMoved = false;
  return true;
}

bool CurveFenShi::touchesMoved(const QPointF& point) {
  setCursorPoint(point);
  _isMoved = true;
  update();
  return true;
}

bool CurveFenShi::touchesEnded(const QPointF& point) {
  QX_UI_Public_Proxy::UnLockPageScrollAble();
  setCursorPoint(point);
  if (_rcBottomGraph.contains(point) && !_isMoved) changeTechType();
  update();
  const bool shortTap = _startTap.isValid() &&
                        _startTap.msecsTo(QDateTime::currentDateTime()) <= fenshi::kShortTapSeconds * 1000;
  if (inPanes(point) && shortTap && !_isMoved) {
    QTimer::singleShot(fenshi::kHideCrossDelayMs, this, [this] { hideCross(); });
  }
  return true;
}
