// The data side of the K-line chart: the request texts, the full, catching-up, older-bars and
// indicator-values requests, the answers merged into the held bars, and the offline day chart of
// self-selected stocks.
#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_kline.h"
#include "comm/answer_structs.h"
#include "comm/curve_data.h"
#include "comm/curve_merge.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "ui/common_process.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;

CVZString8 Code8(const QString& code) {
  CVZString8 out;
  const QByteArray bytes = code.toUtf8();
  out.Copy(bytes.constData(), bytes.size());
  return out;
}

// The time column stands for the bars, so its length is the bar count. Null data or a missing
// column counts as 0.
int BarCount(const CVZCurveData* data) {
  CVZCurveDataItem* times = data ? data->GetCurveDataItemWithID(kline::kTime, 1) : nullptr;
  return times ? times->GetDataItemLength() : 0;
}

// Takes the last entry as the newest, which holds because setData puts an answer in time order
// before keeping it. Without bars it gives 0, and KLineCatchUpCount then asks for the full count,
// as "0" is no eight-digit date.
double NewestTime(const CVZCurveData* data) {
  const int n = BarCount(data);
  return n > 0 ? data->GetCurveDataItemVal(kline::kTime, n - 1, 1) : 0;
}

// Local midnight of a "yyyyMMdd" date, or nothing when the text is no date.
std::optional<int64_t> MidnightOf(const QString& text) {
  if (text.size() != 8) return std::nullopt;
  const QDate date = QDate::fromString(text, kline::kDateFormat);
  if (!date.isValid()) return std::nullopt;
  return date.startOfDay().toSecsSinceEpoch();
}

}  // namespace

// A null tech asks for plain bars, a given one for indicator values. The fuquan line goes only
// into the first kind, and a negative fuquan leaves it out there too. The count is sent negated,
// so 140 bars read -140.
QString KLineRequestText(int instanceId, const QString& code, int period, int fuquan, int count,
                         std::optional<uint32_t> endTime, const QString& tech) {
  VZRequestText text(instanceId, kRequestIdKLine);
  text.line("stockcode", code);
  if (!tech.isNull()) text.line("tech", tech);
  text.line("klineperiod", period);
  if (tech.isNull() && fuquan >= 0) text.line("fuquan", fuquan);
  text.line("klinecount", -static_cast<int64_t>(count));
  if (endTime) text.line("klineendtime", static_cast<int64_t>(*endTime));
  return text.text().value_or(QString());
}

// Periods below the week get -1, which keeps fuquan out of the request; for them setData compares
// the ex-rights state of the held bars with the setting and calls modifyExcludeRightData when they
// differ.
int KLineFuquanOf(int period, int exRightsState) {
  if (period < kline::kPeriodWeek) return -1;
  return exRightsState == 1 ? kline::kFuquanExRights : kline::kFuquanAdjusted;
}

// Turns the age of the newest bar into a number of bars. With a newest bar of 20240105 and a clock
// at 15:00 on 10 January 2024, 5.625 days are cut to 5 and kCatchUpExtraDays is added. A date so
// far ahead that the sum falls below 1 gives the full count.
int KLineCatchUpCount(double newestTime, int fullCount, int64_t nowSeconds) {
  // The test is negated so that NaN fails it too, and the upper bound keeps the cast to qint64 in
  // range.
  if (!(newestTime >= 0) || newestTime >= 1e10) return fullCount;
  const std::optional<int64_t> midnight = MidnightOf(QString::number(static_cast<qint64>(newestTime)));
  if (!midnight) return fullCount;
  const int count = static_cast<int>((nowSeconds - *midnight) / kSecondsPerDay) + kline::kCatchUpExtraDays;
  return count < 1 ? fullCount : count;
}

bool KLineStoredChartFresh(const QByteArray& description, int64_t nowSeconds) {
  const std::optional<int64_t> midnight = MidnightOf(QString::fromLatin1(description));
  return midnight && (nowSeconds - *midnight) / kSecondsPerDay < kline::kOfflineMaxDays;
}

// ---- Where requests and the offline cache go ----

int CurveKline::sendRequest(bool wait, const QString& text) {
  // The request calls take a writable pointer to UTF-16 units, so the text is copied into a local
  // buffer that lives until they return. The length is in units, not bytes.
  std::u16string units = text.toStdU16String();
  auto* p = reinterpret_cast<unsigned short*>(units.data());
  const int n = static_cast<int>(units.size());
  const int page = getPageId();
  const int instanceId = getInstanceId();
  return wait ? QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, page, instanceId, p, n, nullptr, 0)
              : QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, page, instanceId, p, n, nullptr, 0, 1);
}

void CurveKline::cancelQueuedRequests() {
  QX_Middle_Public_Proxy::CancelRequest(getInstanceId());
}

bool CurveKline::isSelfStock(const QString& code) const {
  CVZString8 code8 = Code8(code);
  return code8.GetLength() > 0 && QX_Sql_Public_Proxy::IsSelfStock(code8) != 0;
}

void CurveKline::registerOfflineSave(const QString& key, const QByteArray& description) {
  CVZString16 key16;
  CopyNSStringToVZString(key, key16);
  QByteArray bytes = description;
  QX_Middle_Public_Proxy::NeedSaveHqData(kRequestIdKLine, key16, bytes.data(),
                                         static_cast<int>(bytes.size()));
}

bool CurveKline::readOfflineAnswer(const QString& key, QByteArray& description, CVZSmartBuffer& data) {
  CVZString16 key16;
  CopyNSStringToVZString(key, key16);
  CVZSmartBuffer head;
  if (!QX_Middle_Public_Proxy::ReadOfflineHqData(kRequestIdKLine, key16, head, data)) return false;
  description = QByteArray(head.GetBuffer(), head.GetBufferLen());
  // The description is the digits of a date; a stored terminator is not part of it.
  const int end = description.indexOf('\0');
  if (end >= 0) description.truncate(end);
  return true;
}

void CurveKline::replayOfflineAnswer(CVZSmartBuffer& data) {
  QX_Middle_Public_Proxy::LoadOfflineHqData(data, getInstanceId());
}

// ---- Requests ----

int CurveKline::defaultColumnWidth() const {
  const int page = getPageId();
  if (page == kPageStockKLine || page == kPageIndexKLine) return kline::kNarrowBarWidth;
  if (page == kPageLandscapeKLine || page == kPageIndexLandscapeKLine) return kline::kWideBarWidth;
  return 0;
}

int CurveKline::dataPeriod() const {
  return _stuffData ? CVZCurveDataTool::GetPeriod(_stuffData.get()) : -1;
}

// Drops what belongs to another stock or period, then asks for bars. The stock check comes first,
// so after a change of stock nothing is held and requestOfflineData gets its chance to show the
// stored day chart while the server is asked.
void CurveKline::requestData(bool wait) {
  _touchCount = 0;
  const QString code = getStockCode();
  if (code.isEmpty()) {
    VZ_ASSERT_FAIL();
    return;
  }
  _reqStartTime = CVZTime().GetLocalTimeBefore(0);
  _isSendRequest = true;
  if (code != _currentStockCode) {
    CVZString8 code8 = Code8(code);
    _marketType = QX_Sql_Public_Proxy::GetDetailMarketType(code8);
    if (_techTip) delete _techTip.data();
    cleanData();
    if (const int width = defaultColumnWidth()) _columnWidth = width;
    _currentColumn = -1;
    _currentPoint = QPointF();
    _currentStockCode = code;
    _receivedData.clear();
    _historyExhausted = false;
  }
  setTechTypeListValid();
  if (!_stuffData) {
    if (!requestOfflineData()) calculateCurveData();
  } else if (dataPeriod() != _klinePeriod) {
    cleanData();
    _currentColumn = -1;
    _currentPoint = QPointF();
    calculateCurveData();
  }
  int count = _klineCount;
  // Only a full set of bars of the right period is caught up. With fewer held, the full count is
  // asked, or the chart would stay short of its normal depth.
  if (_stuffData && _stuffCol >= _klineCount && dataPeriod() == _klinePeriod) {
    count = KLineCatchUpCount(NewestTime(_stuffData.get()), _klineCount, VZClockNow().m_nSeconds);
  }
  setParentViewWaitViewActivity(true);
  const QString text =
      KLineRequestText(getInstanceId(), code, _klinePeriod,
                       KLineFuquanOf(_klinePeriod, QX_UI_Public_Proxy::GetOnChuQuanState()), count);
  // Queued requests of this chart are withdrawn first, so that one for the former stock or period
  // does not go out beside the new one.
  cancelQueuedRequests();
  sendRequest(true, text);
  // Outside the page's appearance nobody flushes the queue: a request of the chart's own goes out now.
  if (!wait) QX_Middle_Public_Proxy::RequestFlush();
}

uint32_t CurveKline::endTimeOfBar(int bar) const {
  const double t = _stuffData ? _stuffData->GetCurveDataItemVal(kline::kTime, bar, 1) : 0;
  // The bounds guard the cast, since converting a double outside the uint32 range is undefined;
  // such a time becomes 0. A date such as 20240105 fits.
  const uint32_t plain = t >= 0 && t < 4294967296.0 ? static_cast<uint32_t>(t) : 0;
  return _isNewTimeType ? ConvertOldFormatToNewTime(plain) : plain;
}

void CurveKline::requestHistory() {
  if (!_stuffData || _stuffCol < _klineCount) return;
  // One history request at a time, and none after the server ran out of older bars.
  if (_isRequestingHistory || _historyExhausted) return;
  // The held bars' code: the settings' current code may belong to a dialog shown over the chart.
  if (_currentStockCode.isEmpty()) {
    VZ_ASSERT_FAIL();
    return;
  }
  setParentViewWaitViewActivity(true);
  _isRequestingHistory = true;
  if (!_historyTimer.isSingleShot()) {
    // Wired once, at the first history request.
    _historyTimer.setSingleShot(true);
    _historyTimer.callOnTimeout(this, &CurveKline::historyTimedOut);
  }
  _historyTimer.start(kHistoryTimeoutMs);
  // Asks for one bar more than wanted, because the request ends at bar 0, which is already held:
  // with a count of 140 it asks for 141, of which 140 are older. The shared bar joins the two
  // stretches.
  const QString text = KLineRequestText(getInstanceId(), _currentStockCode, _klinePeriod,
                                        KLineFuquanOf(_klinePeriod, QX_UI_Public_Proxy::GetOnChuQuanState()),
                                        _klineCount + 1, endTimeOfBar(0));
  sendRequest(false, text);
  if (isServerTech()) requestDataSecond(_stuffCol + _klineCount);
}

// Ends the wait so that a later scroll can ask again. The history is not marked as exhausted,
// since silence says nothing about older bars. If setData took an answer first, the flag is
// already down and nothing is left to do.
void CurveKline::historyTimedOut() {
  _historyTimer.stop();
  if (!_isRequestingHistory) return;
  _isRequestingHistory = false;
  setParentViewWaitViewActivity(false);
  calculateCurveData();
}

// Tells how many of the wanted indicator values are missing. Leading nulls do not count as held:
// wanted 280 with a column of 140 that starts with 20 nulls gives 280 - 120 = 160. The result is 0
// only when nothing was wanted.
int CurveKline::isNeedRequest(int wanted) const {
  if (wanted < 1) return 0;
  if (!_stuffData) return _klineCount;
  unsigned short column = 0;
  switch (_currentTechType) {
    case kline::kTechBbd:
      column = kline::kBbd;
      break;
    case kline::kTechDdjl:
      column = kline::kDdjl;
      break;
    case kline::kTechDdje:
      column = kline::kDdje;
      break;
    case kline::kTechZlmm:
      column = kline::kZlmm;
      break;
    case kline::kTechKwtr:
      return wanted;
    default:
      break;
  }
  CVZCurveDataItem* values = column ? _stuffData->GetCurveDataItemWithID(column, 1) : nullptr;
  if (!values) return wanted;
  const int held = values->GetDataItemLength() - values->GetStartNullDataLength();
  return std::max(wanted - held, 1);
}

void CurveKline::requestDataSecond(int wanted) {
  if (isCloudParamsTech()) return;
  const int need = isNeedRequest(wanted);
  if (need == 0) {
    calculateCurveData();
    return;
  }
  const QString code = getStockCode();
  if (code.isEmpty()) {
    VZ_ASSERT_FAIL();
    return;
  }
  const QString key = getTechString(_currentTechType);
  QString text;
  // The oldest bar whose value is held, counted back from the newest. With 140 bars, wanted 140
  // and need 20 it is 140 - 120 = 20, and the request below asks for 21 values ending there: the
  // 20 missing ones and one shared with the held values.
  const int bar = _stuffCol - (wanted - need);
  if (need == wanted || !_stuffData) {
    text = KLineRequestText(getInstanceId(), code, _klinePeriod, -1, need, std::nullopt, key);
  } else if (bar < 0 || bar >= _stuffCol) {
    // The values column is longer than the bars: ask for the whole count rather than end at no bar.
    VZ_ASSERT_FAIL();
    text = KLineRequestText(getInstanceId(), code, _klinePeriod, -1, wanted, std::nullopt, key);
  } else {
    text = KLineRequestText(getInstanceId(), code, _klinePeriod, -1, need + 1, endTimeOfBar(bar), key);
  }
  sendRequest(false, text);
}

// ---- Answers ----

void CurveKline::cleanData() {
  _stuffData.reset();
  _stuffCol = 0;
}

// True for a text answer even when it is the no-reply text, which is passed over in silence, so
// that setData stops there and leaves the held bars alone.
bool CurveKline::handleTextAnswer(CVZStuffBaseStruct* answer) {
  if (!answer->IsTextData()) return false;
  auto* text = static_cast<CVZStuffTextStruct*>(answer);
  if (CopyVZStringToNsString(text->GetStrText()).trimmed() != QString::fromUtf16(kline::kNoReplyText)) {
    CCommonProcess::ProcessTipAndSwitchId(text);
  }
  return true;
}

// Compares columns of equal length only; a later last time in the fresh one means the held K-line
// lags behind. Different lengths are taken as no sign of that.
bool CurveKline::isStaleAgainst(CVZCurveData* fresh) const {
  CVZCurveDataItem* held = _stuffData ? _stuffData->GetCurveDataItemWithID(kline::kTime, 1) : nullptr;
  CVZCurveDataItem* times = fresh->GetCurveDataItemWithID(kline::kTime, 1);
  if (!held || !times) return false;
  const int n = held->GetDataItemLength();
  if (n < 1 || n != times->GetDataItemLength()) return false;
  return times->GetCurveData()[n - 1] > held->GetCurveData()[n - 1];
}

// Stores a full day chart of a self-selected stock. The exact count keeps out short catching-up
// answers, and _offlineData keeps a replayed chart from being stored again. The newest bar's date
// becomes the description that KLineStoredChartFresh later reads.
void CurveKline::saveOfflineWhenSelfStock(CVZCurveData* fresh, const QString& code, bool indicatorAnswer) {
  if (code.isEmpty() || indicatorAnswer || _offlineData) return;
  if (CVZCurveDataTool::GetPeriod(fresh) != kline::kPeriodDay || BarCount(fresh) != _klineCount) return;
  if (!isSelfStock(code)) return;
  registerOfflineSave(QString(kline::kStoreKeyPrefix) + code,
                      QByteArray::number(static_cast<int>(NewestTime(fresh))));
}

// With 140 bars and room for 60 the window starts at 80; with fewer bars than room it shrinks to
// them and starts at 0.
void CurveKline::showNewestBars() {
  if (_stuffCol < _columnCount) {
    _columnCount = _stuffCol;
    _columnStart = 0;
  } else {
    _columnStart = _stuffCol - _columnCount;
  }
}

void CurveKline::takeAnswer(CVZStuffCurveStruct* curve) {
  _stuffData = std::make_unique<CVZCurveData>();
  curve->CloneToNewCurveData(_stuffData.get());
  _stuffCol = BarCount(_stuffData.get());
  showNewestBars();
  CVZCurveDataItem* decimals = _stuffData->GetCurveDataItemWithID(kline::kXDecimals, 0);
  _decimalKLine =
      decimals && decimals->GetDataItemLength() > 0 ? static_cast<int>(decimals->GetCurveData()[0]) : -1;
}

void CurveKline::mergeAnswer(CVZStuffCurveStruct* curve) {
  CVZCurveData* fresh = curve->GetCurveData();
  const int old = _stuffCol;
  int adjusted = 0;
  if (!CVZCurveDataTool::MargeData(_stuffData.get(), fresh, CVZCurveDataTool::IsCQ(_stuffData.get()),
                                   adjusted)) {
    // When the merge fails the answer replaces the held bars, but only if it has bars itself, so
    // an empty answer does not wipe the chart.
    if (BarCount(fresh) > 0) {
      cleanData();
      takeAnswer(curve);
    }
    return;
  }
  _stuffCol = BarCount(_stuffData.get());
  if (_stuffCol > old) {
    // Moves the window along with the added bars so that the same ones stay on screen: 140 older
    // bars put before 140 held ones turn a start of 0 into 140. The next line pulls the start back
    // if the window would reach past the end.
    _columnStart += _stuffCol - old;
    if (_stuffCol < _columnCount + _columnStart) _columnStart = std::max(0, _stuffCol - _columnCount);
  }
}

// The guards drop texts, other stocks and other periods before the held bars are touched. Then the
// answer is stored or merged, and volume, ex-rights state and missing prices are settled ahead of
// the calculation that draws from them.
void CurveKline::setData(CVZStuffBaseStruct* answer) {
  _bHasSetDataAfterWillApper = true;
  if (!answer || handleTextAnswer(answer) || !answer->IsCurveData()) return;
  auto* curve = static_cast<CVZStuffCurveStruct*>(answer);
  CVZCurveData* fresh = curve->GetCurveData();
  if (!fresh) return;
  const QString code = CopyVZStringToNsString(fresh->GetStrWithID(kline::kXCode));
  if (code != getStockCode()) return;
  // A late answer of the period shown before would replace the bars of this one.
  if (CVZCurveDataTool::GetPeriod(fresh) != _klinePeriod) return;
  // Merging, drawing and the head's newest bar all take the bars as ascending in time.
  CVZCurveDataTool::OrderBarsByTime(fresh);

  _isNewTimeType = curve->GetUseingNewTimeType() != 0;
  // Kept before the flag falls, because the test for exhausted history further down still has to
  // know whether older bars were awaited.
  const bool wasHistory = _isRequestingHistory;
  _isRequestingHistory = false;
  _historyTimer.stop();
  const bool indicatorAnswer = fresh->GetStrWithID(kline::kXTechName) != nullptr;
  if (!indicatorAnswer) {
    if (isServerTech()) requestDataSecond(_klineCount);
  } else if (_bRefreshKlineDate && isStaleAgainst(fresh)) {
    // The indicator values reach a bar the held K-line lacks: fetch the K-line once more.
    _bRefreshKlineDate = false;
    // The flag is lowered first, so an indicator answer that is still ahead after this fetch does
    // not set off another one through the same flag.
    requestData(false);
    return;
  }
  saveOfflineWhenSelfStock(fresh, code, indicatorAnswer);
  if (_columnWidth > 0) _columnCount = static_cast<int>(_rcTopGraph.width() / _columnWidth);

  // Both values are read before the merge changes them. If the oldest bar was 20230103 and still
  // is after a history answer, no older one came and requestHistory stops asking.
  const int heldBefore = _stuffCol;
  const double oldestBefore = heldBefore > 0 ? _stuffData->GetCurveDataItemVal(kline::kTime, 0, 1) : 0;
  if (!_stuffData) {
    takeAnswer(curve);
  } else {
    mergeAnswer(curve);
  }
  if (wasHistory && !indicatorAnswer && heldBefore > 0 &&
      (_stuffCol <= 0 || _stuffData->GetCurveDataItemVal(kline::kTime, 0, 1) >= oldestBefore)) {
    // No older bar came: asking again would only bring the same answer.
    _historyExhausted = true;
  }
  if (!_stuffData) return;

  if (getTechTypeListValid(kline::kTechVol) && _stuffData->GetCurveDataItemWithID(kline::kXNoVolume, 0)) {
    setVolumeInvalid();
  }
  if (_klinePeriod < kline::kPeriodWeek) {
    const bool exRights = CVZCurveDataTool::IsCQ(_stuffData.get()) != 0;
    if (exRights != (QX_UI_Public_Proxy::GetOnChuQuanState() == 1)) modifyExcludeRightData();
  }
  // Without opening prices there are no candles to draw. The bars are dropped, so the next
  // requestData finds nothing held and asks for the full count.
  if (!_stuffData->GetCurveDataItemWithID(kline::kOpen, 1)) {
    cleanData();
    calculateCurveData();
    return;
  }
  calculateCurveData();
  if (!_ReadSaveData && !indicatorAnswer && !wasHistory && !curve->IsRealData()) _receiveDataKLine = true;
}

// Looks for a stored chart in the day period only, as no other is stored. _ReadSaveData keeps
// setData from noting a received K-line, and _offlineData keeps the replay from being stored.
// False tells requestData to run the calculation itself.
bool CurveKline::requestOfflineData() {
  _ReadSaveData = true;
  bool replayed = false;
  if (_klinePeriod == kline::kPeriodDay) {
    QByteArray description;
    CVZSmartBuffer data;
    const QString key = QString(kline::kStoreKeyPrefix) + getStockCode();
    if (readOfflineAnswer(key, description, data) &&
        KLineStoredChartFresh(description, VZClockNow().m_nSeconds)) {
      _offlineData = true;
      replayOfflineAnswer(data);
      _offlineData = false;
      replayed = true;
    }
  }
  _ReadSaveData = false;
  return replayed;
}
