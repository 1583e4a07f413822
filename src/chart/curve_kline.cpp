// The K-line chart's set-up, lifecycle, period and indicator buttons with their pickers, the period and
// ex-rights switches and its small queries.
#include <algorithm>
#include <cfloat>
#include <vector>

#include "app/app_frame.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "chart/curve_kline.h"
#include "comm/comm_manager.h"
#include "comm/curve_data.h"
#include "comm/curve_merge.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_thread.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "services/curve_setting_manager.h"
#include "ui/look.h"

namespace {

// Taken off both sides, so the 50-pixel scale column leaves a button 40 pixels wide.
constexpr double kButtonInset = 5.0;
constexpr int kButtonFontSize = 12;
constexpr double kButtonTitlePadding = 6;
constexpr int kPeriodButtonTag = 1;
constexpr int kTechButtonTag = 2;
inline constexpr char kButtonImage[] = "btn_bg_tech.png";
inline constexpr char16_t kPeriodPickerTitle[] = u"周期选择";
inline constexpr char16_t kTechPickerTitle[] = u"切换指标";
// Minute times carry the year as two digits counted from here: 34 stands for 2024.
constexpr int kDecimalYearBase = 1990;

QString ShowName(int type) {
  return QX_Middle_Public_Proxy::convertTypeToShowName(static_cast<ECurveTechType>(type));
}

}  // namespace

CurveKline::CurveKline(QWidget* parent) : CompViewExForNewsBack(parent) {
  acceptTouches();
}

CurveKline::CurveKline(VZNibDecoding decoding, QWidget* parent) : CompViewExForNewsBack(decoding, parent) {
  acceptTouches();
}

CurveKline::~CurveKline() {
  cleanData();
  _receivedData.clear();
  // The cloud-parameter download must not hand its result to a chart that is gone.
  if (g_ThreadManager) g_ThreadManager->cancelThread(VZThreadKind_RequestJsonUrl);
  _startTap = QDateTime();
}

// ---- Set-up and layout ----

void CurveKline::onFinishInflate() {
  // The order matters: addButtons places the buttons in the value rows laid out here, and the
  // column count below divides the width of the top graph. Both calls are virtual and run after
  // construction, so a page component's override takes effect.
  initPosition();
  addButtons();
  _defaultFont = CurveDrawTool::defaultFont(kVZChartTextFontSize);
  _defaultFontHeight = QFontMetrics(_defaultFont).height();
  _smallFont = CurveDrawTool::defaultFont(kVZChartScaleFontSize);
  createTechTypeList();
  _columnWidth = kline::kNarrowBarWidth;
  // The cast drops a fraction, so a bar that would fit just in part at the right edge is not
  // counted.
  _columnCount = static_cast<int>(_rcTopGraph.width() / _columnWidth);
  _klineCount = kline::kDefaultCount;
  // The ex-rights state is held outside the chart, so setting up a chart resets it for whatever
  // else reads it.
  QX_UI_Public_Proxy::SetChuQuanState(0);
  _controller = std::make_unique<SelectModalViewController>();
}

// Stacks the rows from the top down. In a 320 x 300 view the base row takes y 0 to 20, the top
// value row 20 to 40, the top graph 40 to 187, the bottom value row 187 to 207, the bottom graph
// 207 to 280 and the dates 280 to 300. Both graphs start at x 50 and are 265 wide.
void CurveKline::initPosition() {
  const QRectF f(0, 0, frame().width(), frame().height());
  const QRectF g(f.x(), f.y() + 20, f.width(), f.height() - 20);
  _rcBaseValue = QRectF(f.x(), f.y(), f.width(), 20);
  _topBottomPercent = 0.67f;
  _leftScaleWidth = 50;
  _rightDiff = 5;
  _textHeight = 20;
  _rcTopValue = QRectF(g.x(), g.y(), g.width(), _textHeight);
  _rcBottomValue = QRectF(g.x(), g.y(), g.width(), _textHeight);
  _rcBottomScaleTime =
      QRectF(_leftScaleWidth, g.y() + g.height() - _textHeight, g.width() - _leftScaleWidth, _textHeight);
  // The two value rows and the date row; the graphs share what is left. With 280 pixels below the
  // base row that is 220, of which the top graph gets 147.
  const double strips = 3.0 * _textHeight;
  const int width = static_cast<int>(g.width() - _leftScaleWidth - _rightDiff);
  _rcTopGraph = QRectF(_leftScaleWidth, static_cast<int>(_rcTopValue.bottom()), width,
                       static_cast<int>((g.height() - strips) * _topBottomPercent));
  // The row was first set at the top as a placeholder; its real place is known once the top graph
  // has its height, and the bottom graph below starts from its lower edge.
  _rcBottomValue.moveTop(_rcTopGraph.bottom());
  // Takes the remainder instead of its own percentage, so the pixels lost by truncating the top
  // graph's height end up here and the stack still meets the date row.
  _rcBottomGraph = QRectF(_leftScaleWidth, static_cast<int>(_rcBottomValue.bottom()), width,
                          static_cast<int>(g.height() - _rcTopGraph.height() - strips));
}

// ---- Buttons and pickers ----

void CurveKline::addButtons() {
  auto make = [this](QRectF& row, int tag, void (CurveKline::*action)()) {
    VZButton* button = makeChartButton(
        QRectF(row.x() + kButtonInset, row.y(), _leftScaleWidth - 2 * kButtonInset, row.height()), tag,
        action);
    // Moves just the left edge, so the row's texts start right of the button. The row is changed
    // in place: running addButtons again without initPosition would cut off another 50 pixels.
    row.adjust(_leftScaleWidth, 0, 0, 0);
    return button;
  };
  _periodButton = make(_rcTopValue, kPeriodButtonTag, &CurveKline::periodSelect);
  restorePeriodButton();
  _techButton = make(_rcBottomValue, kTechButtonTag, &CurveKline::techSelect);
  _techButton->setTitle(QString(), VZControlState::Normal);
}

VZButton* CurveKline::makeChartButton(const QRectF& frame, int tag, void (CurveKline::*action)()) {
  auto* button = new VZButton(this);
  button->setFrame(frame);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(kButtonImage), VZControlState::Normal);
  button->setTitleColor(Qt::black, VZControlState::Normal);
  button->setTitleColor(Qt::white, VZControlState::Highlighted);
  button->setTitleFont(CurveDrawTool::defaultFont(kButtonFontSize));
  button->setTag(tag);
  // The member pointer is called through this chart, so an overridden periodSelect or techSelect
  // is the one that runs. With the chart as context, the connection ends when the chart is
  // destroyed.
  connect(button, &VZButton::clicked, this, [this, action] { (this->*action)(); });
  return button;
}

// Sets the period directly instead of through changePeriod, so nothing is written back to the
// settings, not even when an invalid value falls back to the day.
void CurveKline::restorePeriodButton() {
  int period = -1;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(kline::kVarPeriod, period, kline::kSegment) || period < 0 ||
      period >= kline::kPeriodCount) {
    _klinePeriod = kline::kPeriodDay;
    if (_periodButton)
      _periodButton->setTitle(QString::fromUtf16(kline::kPeriodTitles[kline::kPeriodDay]),
                              VZControlState::Normal);
  } else {
    _klinePeriod = period;
    setPeriodBtnTitle(period);
  }
}

QString CurveKline::periodPickerTitle() {
  return QString::fromUtf16(kPeriodPickerTitle);
}

QStringList CurveKline::periodPickerRows() {
  QStringList rows;
  // The rows keep the order of the period numbers, which lets didSelectRow pass the picked row to
  // changePeriod as the period.
  for (const char16_t* title : kline::kPeriodTitles) rows << QString::fromUtf16(title);
  return rows;
}

// A valid period changes just the title, and the caller must set _klinePeriod itself. An invalid
// one resets both to the day, so that title and period still agree.
void CurveKline::setPeriodBtnTitle(int period) {
  if (period < 0 || period >= kline::kPeriodCount) {
    VZ_ASSERT_FAIL();
    period = kline::kPeriodDay;
    _klinePeriod = kline::kPeriodDay;
  }
  if (_periodButton)
    _periodButton->setTitle(QString::fromUtf16(kline::kPeriodTitles[period]), VZControlState::Normal);
}

void CurveKline::periodSelect() {
  if (!_controller) return;
  SelectModalView* view = _controller->view();
  view->setDelegate(this);
  view->setTitle(periodPickerTitle());
  view->setDataSource(periodPickerRows());
  view->setCurrentIndex(_klinePeriod);
  // The stack in front is the tab frame's; the chart's window hosts the picker (see the intraday chart).
  _controller->doModal(this);
}

// Leaves out indicators marked invalid and those without a name, so a row number is not an index
// into _techTypeArray: with the second of three entries skipped, the third becomes row 1.
QStringList CurveKline::techPickerRows(int* currentRow) const {
  QStringList rows;
  int current = -1;
  for (int i = 0; i < _techTypeArrayCount; ++i) {
    if (!_techTypeValidArray[i]) continue;
    const QString name = ShowName(_techTypeArray[i]);
    if (name.isNull()) continue;
    // Read before the name is appended, when the size of the list is the index this name is about
    // to get.
    if (_techTypeArray[i] == _currentTechType) current = static_cast<int>(rows.size());
    rows << name;
  }
  if (currentRow) *currentRow = current;
  return rows;
}

void CurveKline::techSelect() {
  if (!_controller) return;
  SelectModalView* view = _controller->view();
  int current = -1;
  const QStringList rows = techPickerRows(&current);
  view->setDelegate(this);
  view->setTitle(QString::fromUtf16(kTechPickerTitle));
  view->setDataSource(rows);
  view->setCurrentIndex(current);
  _controller->doModal(this);
}

// Both pickers report here and are told apart by their title. A period is taken by its row, an
// indicator by its name, because the indicator rows may have gaps against the type numbers.
void CurveKline::didSelectRow(int row, const QString& title, const QString& select) {
  if (title == QString::fromUtf16(kPeriodPickerTitle)) {
    if (_periodButton) _periodButton->setTitle(select, VZControlState::Normal);
    // changePeriod ignores the current period and rows out of range, so comparing with the old
    // value shows whether new bars are needed.
    const int before = _klinePeriod;
    changePeriod(row);
    // The picker here is a layer of the window: its dismissal shows the page no second time, so the new
    // period's bars are asked for now (the held bars of the old period are dropped on the way).
    if (_klinePeriod != before) requestData(false);
    return;
  }
  if (title != QString::fromUtf16(kTechPickerTitle)) return;
  int type = 0;
  // Stops at the first type whose name matches; when none does, type 0 goes on to changeTechType.
  for (int t = kline::kTechFirst; t <= kline::kTechLast && type == 0; ++t) {
    if (ShowName(t) == select) type = t;
  }
  changeTechType(type);
}

void CurveKline::setTechBtnTitle(int techType) {
  if (!_techButton) return;
  // Stays empty for a type that none of the ranges below covers, which blanks the button. The
  // fixed titles are short forms for the button; the picker's rows still use ShowName.
  QString title;
  if (techType >= kline::kTechVol && techType <= kline::kTechSar) {
    title = ShowName(techType);
  } else if (techType == kline::kTechDpqyb) {
    title = QStringLiteral("晴雨");
  } else if (techType >= kline::kTechMacdCloud && techType <= kline::kTechWrCloud) {
    title = QStringLiteral("云参数");
  } else if (techType == kline::kTechBbd) {
    title = QStringLiteral("BBD");
  } else if (techType == kline::kTechKwtr) {
    title = QStringLiteral("谱线");
  } else if (techType == kline::kTechDdjl) {
    title = QStringLiteral("净量");
  } else if (techType == kline::kTechDdje) {
    title = QStringLiteral("金额");
  } else if (techType == kline::kTechZlmm) {
    title = QStringLiteral("主力");
  }
  _techButton->setTitle(title, VZControlState::Normal);
  // Three characters fill the narrow button to its border: the title gets a little smaller to keep inside.
  _techButton->setTitleFont(CurveDrawTool::fitRowFont(CurveDrawTool::defaultFont(kButtonFontSize), {title}, 0,
                                                      _techButton->frame().width() - kButtonTitlePadding));
}

// ---- Switches and queries ----

void CurveKline::changePeriod(int period) {
  // Returning early for the current period keeps _historyExhausted, so choosing the same period
  // again does not reopen a history already found to be at its end.
  if (period < 0 || period >= kline::kPeriodCount || period == _klinePeriod) return;
  _klinePeriod = period;
  // The mark belonged to the old period's bars; left set, it would block older bars of the new
  // period.
  _historyExhausted = false;
  QX_Setting_Vars_Proxy::SetVariableValue(kline::kVarPeriod, period, kline::kSegment);
}

// Minute and day bars are converted in place, as their requests carry no fuquan value; from the
// week upward the bars are dropped and requested again in the other state. False means there were
// no held bars to convert.
bool CurveKline::changeExcludeRight() {
  if (_klinePeriod < kline::kPeriodWeek) {
    const bool converted = modifyExcludeRightData();
    if (converted) calculateCurveData();
    return converted;
  }
  // Flipped before the request goes out, so that the new bars are asked for in the new state.
  QX_UI_Public_Proxy::SetChuQuanState(QX_UI_Public_Proxy::GetOnChuQuanState() == 0 ? 1 : 0);
  cleanData();
  _historyExhausted = false;
  _bRefreshKlineDate = true;
  requestData(false);
  return true;
}

bool CurveKline::modifyExcludeRightData() {
  if (!_stuffData || _stuffCol < 1) return false;
  const bool exRights = CVZCurveDataTool::IsCQ(_stuffData.get()) != 0;
  CVZCurveDataTool::ChangeCFQ(exRights ? kCFQAdjust : kCFQRestore, _stuffData.get());
  // Read back from the bars after the conversion instead of assumed, so the shared state matches
  // what the chart now holds.
  QX_UI_Public_Proxy::SetChuQuanState(CVZCurveDataTool::IsCQ(_stuffData.get()) ? 1 : 0);
  return true;
}

void CurveKline::hideCross() {
  _needCross = false;
  // The cursor rests past the newest bar; the touch code snaps it to a bar.
  _currentPoint = QPointF(_rcTopGraph.x() + _columnCount * _columnWidth, _rcTopGraph.y());
  // The move there snaps the cursor to the newest bar shown, whose values the read-outs show again.
  if (_columnCount > 0) _currentColumn = _columnCount - 1;
  update();
}

// Decided by the parent page's tag. willAppear uses the answer to choose between the stock and the
// index indicator setting; a chart without a parent counts as a stock.
bool CurveKline::isSingleStock() const {
  const QWidget* page = parentWidget();
  if (!page) {
    VZ_ASSERT_FAIL();
    return true;
  }
  const int tag = VZTag(page);
  return tag == kPageStockKLine || tag == kPageLandscapeKLine;
}

// Prefers the name that came with the held bars and looks the code up in the database when there
// is none. The result is a null string without a code or a match.
QString CurveKline::getStockName() const {
  if (_stuffData) {
    const QString name = CopyVZStringToNsString(_stuffData->GetStrWithID(kline::kXName));
    if (!name.isEmpty()) return name;
  }
  const QString code = getStockCode();
  if (code.isEmpty()) return QString();
  CVZString8 code8;
  const QByteArray bytes = code.toUtf8();
  code8.Copy(bytes.constData(), bytes.size());
  CVZString16 name;
  if (!QX_Sql_Public_Proxy::GetStockName(code8, name)) return QString();
  return CopyVZStringToNsString(&name);
}

// Expands the year of minute times: "3403151030" gives 34 + 1990 and becomes "202403151030". Day
// and longer periods, texts of up to two characters and texts not starting with a number come back
// unchanged.
QString CurveKline::convertTimeString(const QString& text) const {
  if (_klinePeriod >= kline::kPeriodDay || text.size() <= 2) return text;
  bool ok = false;
  const int years = text.left(2).toInt(&ok);
  if (!ok) return text;
  return QString::number(years + kDecimalYearBase) + text.mid(2);
}

// ---- Lifecycle ----

void CurveKline::observeNotifications() {
  // Dropping the old observers first keeps a second appearance without a disappearance from
  // registering them twice; an ex-rights notice handled twice would switch the prices and switch
  // them back.
  m_shownNotices.clear();
  m_shownNotices.observe(kline::kNotifyExcludeRight,
                         [this](const QString&, const QVariantMap&) { changeExcludeRight(); });
  m_shownNotices.observe(kline::kNotifyBbd,
                         [this](const QString&, const QVariantMap&) { changeTechType(kline::kTechBbd); });
  m_shownNotices.observe(kline::kNotifyDpqyb,
                         [this](const QString&, const QVariantMap&) { changeTechType(kline::kTechDpqyb); });
}

void CurveKline::willAppear() {
  CheckParamModify();
  // A cloud download that failed is tried again once per appearance; so is one that never came back (the
  // worker thread is cancelled with any chart that goes, dropping the jobs it had not run).
  _cloudFailedCode.clear();
  _cloudInFlightCode.clear();
  _bHasSetDataAfterWillApper = false;
  _needCross = false;
  CVZAppFrame* frame = VZGetAppFrame();
  if (CurveSettingManager* settings = frame ? frame->GetCurveSettingManager() : nullptr) {
    const int state = settings->getCurveSettingDataType();
    // The local settings are loaded just in the unloaded state, and the rebuild follows if that
    // succeeds; received settings lead to it directly. The bars are dropped and the indicator list
    // is built anew, then the state is marked in sync so the next appearance does not repeat this.
    if (state != kline::kSettingsInSync &&
        ((state == kline::kSettingsUnloaded && QX_Middle_Public_Proxy::LoadCurveTechFromLocal()) ||
         state == kline::kSettingsReceived)) {
      cleanData();
      createTechTypeList();
      settings->setCurveSettingDataType(kline::kSettingsInSync);
    }
    // The state is read afresh, as the block above may have changed it. Moving it to unloaded
    // after asking keeps the next appearance from asking again and lets it try the local settings.
    if (settings->getCurveSettingDataType() == kline::kSettingsAskServer) {
      if (CVZCommunicationManager* comm = VZGetCommuniManager()) comm->RequestMobileKLineSetting();
      settings->setCurveSettingDataType(kline::kSettingsUnloaded);
    }
  }
  int period = -1;
  // The stored period may have changed since this chart was last shown. Unlike
  // restorePeriodButton, a missing or invalid value leaves the current period as it is.
  if (QX_Setting_Vars_Proxy::GetVariableValue(kline::kVarPeriod, period, kline::kSegment) && period >= 0 &&
      period < kline::kPeriodCount) {
    changePeriod(period);
    setPeriodBtnTitle(period);
  }
  observeNotifications();
  int saved = -1;
  if (QX_Setting_Vars_Proxy::GetVariableValue(isSingleStock() ? kline::kVarStockTech : kline::kVarIndexTech,
                                              saved, kline::kSegment) &&
      saved != -1) {
    // The order counts: the asked indicator is noted before the list is marked, and the marks are
    // in place before the switch to it.
    m_askedTech = saved;
    setTechTypeListValid();
    changeTechType(saved);
  }
  _bRefreshKlineDate = true;
}

void CurveKline::didAppear() {
  // Requested here and not in willAppear, which has by now settled the period and the indicator.
  requestData(true);
  CompViewExForNewsBack::didAppear();
}

void CurveKline::willDisappear() {
  hideCross();
  // Ends what observeNotifications began, so a hidden chart does not switch its prices or
  // indicator on notices meant for the one shown.
  m_shownNotices.clear();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  QX_UI_Public_Proxy::UnLockPageScrollAble();
  _isSendRequest = false;
  _receiveDataKLine = false;
  // The guarded pointer turns null by itself if the alert was already destroyed, so this test also
  // covers one that has closed and been deleted.
  if (_alertView) {
    _alertView->dismissWithClickedButtonIndex(0, false);
    _alertView = nullptr;
  }
}
