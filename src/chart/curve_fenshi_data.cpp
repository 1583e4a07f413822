// The data side of the time-sharing chart: requests, the stored answer of the day, the merge of answers
// into the day data, the lines of both panes and their point sets.
#include <QDate>

#include <algorithm>
#include <cmath>

#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "chart/curve_fenshi.h"
#include "comm/answer_structs.h"
#include "comm/curve_data.h"
#include "comm/curve_merge.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "ui/common_process.h"

namespace {

constexpr double kNear = 1e-06;

bool NearZero(double v) {
  return v > -kNear && v < kNear;
}
bool IsMarker(double v) {
  return v == kCurveNullValue || v == kCurveNullValueSigned;
}
// FLT_MAX fits a double exactly, so these equality tests are reliable. The calculated lines use it
// to mean a gap, while IsMarker tests values as they come from the day data.
bool IsNoValue(double v) {
  return v == FLT_MAX || v == -FLT_MAX;
}

QString StoreKey(const QString& code) {
  const QString key = QString(fenshi::kStoreKeyFormat).arg(code);
  // The key must fit the store's limit, so a longer code or format trips the assertion here rather
  // than at the store.
  VZ_ASSERT(key.size() <= fenshi::kStoreKeyLimit);
  return key;
}

int SendFenShiRequest(bool wait, int pageId, int instanceId, const QString& text) {
  // The proxy takes a mutable pointer, so the text is copied into units, which must outlive the
  // call because p points into it. The length n counts UTF-16 units, not bytes.
  std::u16string units = text.toStdU16String();
  auto* p = reinterpret_cast<unsigned short*>(units.data());
  const int n = static_cast<int>(units.size());
  return wait ? QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, pageId, instanceId, p, n, nullptr, 0)
              : QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, pageId, instanceId, p, n, nullptr, 0, 1);
}

// The minute volume at i from the cumulative column, markers counted as 0.
double MinuteVolume(const CVZCurveData* data, int i) {
  // For a column of 100, 250, 240 the minutes come out as 100, 150 and 0. The first minute has no
  // predecessor, so its cumulative value is its own volume.
  auto at = [data](int k) {
    const double v = data->GetCurveDataItemVal(fenshi::kVolume, k, 1);
    return IsMarker(v) ? 0.0 : v;
  };
  // The column only grows; a fall (a server's slip) is no negative volume.
  return i == 0 ? std::max(0.0, at(0)) : std::max(0.0, at(i) - at(i - 1));
}

}  // namespace

QString FenShiRequestText(int instanceId, const QString& code, const QString& tech) {
  VZRequestText text(instanceId, kRequestIdIntraday);
  text.line("stockcode", code);
  // A null tech leaves the line out, which is the plain request of requestData. The test is for
  // null, not empty, so an empty but non-null string would still write the line.
  if (!tech.isNull()) text.line("tech", tech);
  return text.text().value_or(QString());
}

int FenShiMinuteOfIndex(const std::vector<int>& sections, int index) {
  // The list holds start and end minutes in pairs. With {570, 690, 780, 900}, index 119 gives 689;
  // index 120 uses up the first session's 120 minutes, leaves a rest of 0 and gives 780. Fewer
  // than two entries means no session is known, hence -1.
  if (sections.size() < 2) return -1;
  int rest = index;
  for (size_t k = 0; k + 1 < sections.size(); k += 2) {
    const int length = sections[k + 1] - sections[k];
    if (length > rest) return sections[k] + rest;
    rest -= length;
  }
  // An index at or past the total minutes, 240 in that example, matches no session and falls back
  // to the first start.
  return sections[0];
}

// ---- Requests ----

void CurveFenShi::requestData(bool wait) {
  const int instanceId = getInstanceId();
  const QString code = getStockCode();
  if (code.isEmpty()) {
    VZ_ASSERT_FAIL();
    return;
  }
  _reqStartTime = CVZTime().GetLocalTimeBefore(0);
  _isSendRequest = true;
  // The list of lower-pane types depends on the market, so it is rebuilt only when the code moves
  // into or out of the "HK" prefix. Codes of two characters or fewer leave the flag as it is.
  if (code.size() > 2) {
    const bool hk = code.startsWith("HK");
    if (hk != _bGangGu) {
      _bGangGu = hk;
      createTechTypeList();
    }
  }
  // On a change of stock the old day data must go before anything is replayed or requested, or
  // setData would merge the new stock into it. The cursor goes with it, since its index belongs to
  // the old data.
  if (code != _currentStockCode) {
    _stuffData.reset();
    _currentIndex = -1;
    _curSize = 0;
    _currentStockCode = code;
    _ifCursor = false;
    // Called after _currentStockCode is set, because the landscape chart's override reads that
    // member to decide between index and stock.
    stockChanged();
    // A replayed answer rebuilds the lines through setData. Without one, this call runs with no
    // day data and so clears the previous stock's lines from both panes.
    if (!requestOfflineData()) calculateCurveData();
  }
  const QString text = FenShiRequestText(instanceId, code);
  _isBBD_DP = code == "1A0001" || code == "399001";
  // An index other than the two codes above goes back to the first lower-pane type, before the
  // button title is taken from it.
  if (_isDaPan && !_isBBD_DP) _currentTechTypeIndex = 0;
  if (_techTypeArrayCount > 0) setBtnTitle(currentTechType());
  setParentViewWaitViewActivity(true);
  // Cleared before sending, so that setData asks for the second answer once more for this request.
  _isRevSecondData = false;
  SendFenShiRequest(wait, getPageId(), instanceId, text);
  if (_controller) {
    _techArray = getTechArray();
    setTechBtnHidden(_techArray.size() < 2);
  }
}

QString CurveFenShi::GetTechString(int type) {
  // Only the big-amount type asks for "DDE"; each other type, the net volume included, asks for
  // "BBD".
  return type == fenshi::kTypeBigAmount ? "DDE" : "BBD";
}

void CurveFenShi::requestDataSecond() {
  const QString code = getStockCode();
  if (code.isEmpty()) {
    VZ_ASSERT_FAIL();
    return;
  }
  const int instanceId = getInstanceId();
  // The second request never waits. Its answer is told apart in setData by the tech name it
  // carries.
  SendFenShiRequest(false, getPageId(), instanceId,
                    FenShiRequestText(instanceId, code, GetTechString(currentTechType())));
}

bool CurveFenShi::requestOfflineData() {
  // setData reads this flag to tell a replayed answer from a live one: while it is set, no second
  // request goes out. It must therefore be cleared again as soon as the replay is over.
  _ReadSaveData = true;
  CVZString16 key;
  CopyNSStringToVZString(StoreKey(getStockCode()), key);
  CVZSmartBuffer head, data;
  bool replayed = false;
  if (QX_Middle_Public_Proxy::ReadOfflineHqData(kRequestIdIntraday, key, head, data)) {
    // The head holds the date written by saveAnswerWhenSelfStock as UTF-16, so its byte length is
    // halved to get the characters.
    const QString stored =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(head.GetBuffer()), head.GetBufferLen() / 2);
    // An answer stored on another day is ignored and counts as not replayed, so the caller clears
    // the chart instead of showing old prices.
    if (stored == QDate::currentDate().toString(fenshi::kStoreDateFormat)) {
      QX_Middle_Public_Proxy::LoadOfflineHqData(data, getInstanceId());
      replayed = true;
    }
  }
  _ReadSaveData = false;
  return replayed;
}

void CurveFenShi::saveAnswerWhenSelfStock(const QString& code) {
  CVZString8 code8;
  code8 = code.toUtf8().constData();
  if (!QX_Sql_Public_Proxy::IsSelfStock(code8)) return;
  CVZString16 key;
  CopyNSStringToVZString(StoreKey(code), key);
  // The date goes into the head as the day stamp that requestOfflineData compares. Both sides must
  // use the same format string, or a stored answer would never match.
  std::u16string date = QDate::currentDate().toString(fenshi::kStoreDateFormat).toStdU16String();
  QX_Middle_Public_Proxy::NeedSaveHqData(kRequestIdIntraday, key, reinterpret_cast<char*>(date.data()),
                                         static_cast<int>(date.size() * 2));
}

// ---- Answers ----

bool CurveFenShi::isSameDay(CVZCurveData* held, CVZCurveData* fresh) {
  // Data that can't be compared counts as the same day, because a false result makes setData throw
  // the held data away.
  if (!held || !fresh) return true;
  CVZCurveDataItem* a = held->GetCurveDataItemWithID(fenshi::kXTradeTime, 0);
  CVZCurveDataItem* b = fresh->GetCurveDataItemWithID(fenshi::kXTradeTime, 0);
  if (!a || !b || a->GetDataItemLength() < 1 || b->GetDataItemLength() < 1) return true;
  // Integer division drops the time of day, so two times within one day give the same number. Only
  // the first trade time of each side is compared.
  const long dayA = (static_cast<long>(a->GetCurveData()[0]) - fenshi::kDayZero) / fenshi::kSecondsPerDay;
  const long dayB = (static_cast<long>(b->GetCurveData()[0]) - fenshi::kDayZero) / fenshi::kSecondsPerDay;
  if (dayA != dayB) {
    VZ_ASSERT_FAIL();
    return false;
  }
  return true;
}

void CurveFenShi::applySessions(CVZCurveData* data) {
  CVZCurveDataItem* sessions = data->GetCurveDataItemWithID(fenshi::kXSessions, 0);
  const int n = sessions ? sessions->GetDataItemLength() : 0;
  // Without at least one start and end pair, the sessions taken from an earlier answer stay in
  // force.
  if (n < 2) return;
  std::vector<int> series;
  int total = 0;
  // The times come in seconds and are kept in minutes: 34200 to 41400 becomes 570 to 690 and adds
  // 120 to the total. A start left over without an end is ignored.
  for (int k = 0; k + 1 < n; k += 2) {
    const int start = static_cast<int>(sessions->GetCurveData()[k] / 60.0);
    const int end = static_cast<int>(sessions->GetCurveData()[k + 1] / 60.0);
    // A session that ends before it starts would give negative minute counts to every index below.
    if (end < start) {
      VZ_ASSERT_FAIL();
      return;
    }
    series.push_back(start);
    series.push_back(end);
    total += end - start;
  }
  // The members change only after every pair has passed, so a bad pair leaves the former sessions
  // whole instead of half replaced.
  _sectionSeries = std::move(series);
  _sectionCount = static_cast<int>(_sectionSeries.size() / 2);
  _totalCount = total;
}

void CurveFenShi::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  // A text answer never touches the chart data. It is passed on as a tip, unless it is the
  // no-reply text, which is dropped silently.
  if (answer->IsTextData()) {
    const QString text =
        CopyVZStringToNsString(static_cast<CVZStuffTextStruct*>(answer)->GetStrText()).trimmed();
    if (text != QString::fromUtf16(fenshi::kNoReplyText))
      CCommonProcess::ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  if (!answer->IsCurveData()) return;
  auto* curve = static_cast<CVZStuffCurveStruct*>(answer);
  CVZCurveData* fresh = curve->GetCurveData();
  if (!fresh) return;
  // Noted before any reset below, as it later decides whether the lines must be built at once.
  const bool heldBefore = _stuffData != nullptr;
  const QString code = CopyVZStringToNsString(fresh->GetStrWithID(fenshi::kXCode));
  // The user may have moved to another stock since the request, so an answer for a code that is no
  // longer shown is dropped.
  if (code != getStockCode()) return;
  // The day check, the merge and the minute index all rely on time order, so sorting comes before
  // them.
  CVZCurveDataTool::OrderBarsByTime(fresh);

  const int records = curve->GetRecord();
  const int first = curve->GetFirstIndex();
  const int dataId = static_cast<int>(fresh->GetCurveDataItemVal(fenshi::kXDataId, 0, 0));
  // A negative first index would put the answer's minutes before the day's first slot.
  if (records < 1 || first < 0) return;
  const bool real = curve->IsRealData() != 0;
  const CVZString16* techName = fresh->GetStrWithID(fenshi::kXTechName);
  const bool second = techName && techName->GetLength() > 0;
  if (second && !real) _isRevSecondData = true;

  bool dayChanged = false;
  if (_stuffData && !isSameDay(_stuffData.get(), fresh)) {
    _stuffData.reset();
    _curSize = 0;
    dayChanged = true;
  }
  // A push that starts after the first minute is useless without the minutes before it, so it is
  // dropped when nothing is held.
  if (real && first > 0 && !second && (!_stuffData || _curSize < 1)) {
    _stuffData.reset();
    _curSize = 0;
    // A chart left open over the change of day: the old day's lines go, and the new day is asked for
    // whole, as pushes never bring its beginning.
    if (dayChanged) {
      calculateCurveData();
      // The qualified call bypasses overrides; the small chart's own requestData would turn this
      // into a waiting request.
      CurveFenShi::requestData(false);
    }
    return;
  }
  // A whole-day answer with a new data id replaces the held data rather than merging with it.
  // Second answers are exempt, as they add columns to the data already held.
  if (!second && first == 0 && dataId != _curDataId) {
    _stuffData.reset();
    _curSize = 0;
  }
  if (!second && QX_Middle_Public_Proxy::IsHttpRequest()) {
    QX_Middle_Public_Proxy::SetUintOnce(fenshi::kOnceCurDataId, dataId);
  }
  _curDataId = dataId;

  auto takeOver = [&] {
    _curSize = records + first;
    _stuffData->DestoryAllItem();
    _stuffData->VClone(fresh);
    fresh->Init();
  };
  if (!_stuffData) {
    _curSize = records + first;
    _stuffData = std::make_unique<CVZCurveData>();
    curve->CloneToNewCurveData(_stuffData.get());
  } else if (fresh->GetCurveDataItemSize() > 0 && !CVZCurveDataTool::IsSameStock(_stuffData.get(), fresh)) {
    // A push for a different stock must not replace data already shown; an answer to a request
    // may.
    if (real && _curSize > 0) return;
    takeOver();
  } else {
    // Checked before _curSize grows. A cursor on the last minute moves with new data, so with 30
    // minutes held and index 29, a push of minute 30 puts it on index 30. A cursor elsewhere stays
    // on its minute.
    const bool followsEnd = _currentIndex >= 0 && _currentIndex == _curSize - 1;
    _curSize = std::max(_curSize, records + first);
    if (followsEnd && _totalCount > 0) {
      _currentIndex = std::min(_curSize, _totalCount) - 1;
      const double slot = (_rcTopGraph.width() - 2) / _totalCount;
      _currentPoint =
          CurveDrawTool::adjustPoint(QPointF(_rcTopGraph.x() + 1 + slot * _currentIndex, _currentPoint.y()));
    }
    // Emptiness is read before the merge, since the merge itself can fill the held data.
    const bool wasEmpty = CVZCurveDataTool::IsCurveDataEmpty(_stuffData.get()) != 0;
    if (!CVZCurveDataTool::MargeCurveDataFenShi(_stuffData.get(), fresh) || wasEmpty) {
      // takeOver sets _curSize from the answer alone, so the larger size is kept aside and
      // restored.
      const int size = _curSize;
      takeOver();
      _curSize = std::max(size, _curSize);
    } else if (CVZCurveDataItem* times = _stuffData->GetCurveDataItemWithID(fenshi::kTime, 1)) {
      // The merge may drop a minute it takes for one in progress; minutes past the merged ones have no data.
      _curSize = std::min(_curSize, times->GetDataItemLength());
    }
  }
  _newVol = static_cast<int>(_stuffData->GetCurveDataItemVal(fenshi::kXNewVolume, 0, 0));
  _newVolColorIndex = static_cast<int>(_stuffData->GetCurveDataItemVal(fenshi::kXNewVolumeColour, 0, 0));

  applySessions(_stuffData.get());
  // Without sessions there is no slot count to lay the minutes out on, so the data is kept but
  // nothing is drawn yet.
  if (_sectionCount < 1) return;
  // The panes hold one slot per minute of the sessions; an answer claiming more never writes past them.
  if (_curSize > _totalCount) {
    VZ_ASSERT_FAIL();
    _curSize = _totalCount;
  }
  _closePrice = _stuffData->GetCurveDataItemVal(fenshi::kXPreClose, 0, 0);
  _fiveDayVol = _stuffData->GetCurveDataItemVal(fenshi::kXFiveDayVolume, 0, 0);
  // The percentages and the upper range divide by the previous close, so the calculation stops
  // unless it is a real positive price.
  if (_totalCount < 1 || !(_closePrice > 0) || IsMarker(_closePrice)) return;

  // While the lower pane shows a type that needs the second answer, a plain answer rebuilds the
  // lines only if nothing was held on entry. Otherwise the rebuild comes with the second answer.
  if (!isSecondRequestType(currentTechType()) || !heldBefore || second) calculateCurveData();
  if (!second && !_ReadSaveData && !real) _receiveDataFenshi = true;
  if (isSecondRequestType(currentTechType()) && !_isRevSecondData && !_ReadSaveData) requestDataSecond();
  if (!second) saveAnswerWhenSelfStock(code);
}

// ---- Panes ----

int CurveFenShi::currentTechType() const {
  if (_techTypeArrayCount < 1 || _currentTechTypeIndex < 0 ||
      _currentTechTypeIndex >= static_cast<int>(_techTypeArray.size())) {
    return 0;
  }
  return _techTypeArray[_currentTechTypeIndex];
}

bool CurveFenShi::isSecondRequestType(int type) const {
  return type == fenshi::kTypeNetVolume || type == fenshi::kTypeBigAmount || type == fenshi::kTypeBbd;
}

void CurveFenShi::calculateCurveData() {
  // The point sets and panes are rebuilt from scratch each time. With no data held, preProcessData
  // refuses both panes and the chart ends up empty, which is how requestData and setData clear old
  // lines.
  _curveObjectArray.clear();
  _topCurve.reset();
  _bottomCurve.reset();
  _topCurve = std::make_unique<CurveMenager>();
  _topCurve->createDataArray(_totalCount, _isDaPan ? fenshi::kTypeIndex : fenshi::kTypeStock);
  if (_techTypeArrayCount < 1) return;
  _bottomCurve = std::make_unique<CurveMenager>();
  _bottomCurve->createDataArray(_totalCount, currentTechType());
  const auto inset = [](const QRectF& r) {
    // Points are computed one pixel inside the frame, so that curves don't cover the border line.
    return QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2);
  };
  _topCurve->setRect(inset(_rcTopGraph));
  _topCurve->setBorder(_rcTopGraph);
  _bottomCurve->setRect(inset(_rcBottomGraph));
  _bottomCurve->setBorder(_rcBottomGraph);
  const int points = std::min(_curSize, _totalCount);
  if (preProcessData(_topCurve->getTechType(), _topCurve->getDataArray(), points)) {
    _topCurve->calculateValueLimit();
    // The trend limits must be known before the conversion, because the trend columns are scaled
    // by _trendMax.
    if (_isDaPan) calTrendLimit(_topCurve->getDataArray());
    convertDataToObject(_topCurve.get());
  }
  if (preProcessData(_bottomCurve->getTechType(), _bottomCurve->getDataArray(), points)) {
    _bottomCurve->calculateValueLimit();
    convertDataToObject(_bottomCurve.get());
  }
  createTipsObject();
  update();
}

bool CurveFenShi::preProcessData(int techType, CurveData* lines, int pointCount) {
  const CVZCurveData* d = _stuffData.get();
  // The lines are sized for _totalCount slots, so a larger pointCount would write past them.
  if (!d || _curSize < pointCount || !lines || pointCount < 1 || pointCount > _totalCount) return false;
  const double c = _closePrice;
  auto val = [d](unsigned short id, int i) { return d->GetCurveDataItemVal(id, i, 1); };
  if (techType == fenshi::kTypeStock) {
    double lastPrice = c, lastAverage = c, lastVolume = 0, amountSum = 0;
    const QString code = _currentStockCode;
    const bool repurchase = QX_Sql_Public_Proxy::isRepurchaseType(code);
    double* average = lines[0].values(0);
    double* price = lines[1].values(0);
    double* change = lines[2].values(0);
    double* percent = lines[3].values(0);
    for (int i = 0; i < pointCount; ++i) {
      double p = val(fenshi::kPrice, i), volume = val(fenshi::kVolume, i), amount = val(fenshi::kAmount, i);
      const bool priceMarker = IsMarker(p);
      if (priceMarker) p = lastPrice;
      if (IsMarker(volume)) volume = 0;
      if (IsMarker(amount)) amount = 0;
      const double minute = MinuteVolume(d, i);
      // A price near zero with an unchanged cumulative volume means nothing was traded, so the
      // last price is carried on, or the previous close in the first minute.
      if (std::fabs(volume - lastVolume) >= kNear || !NearZero(p)) {
        price[i] = p;
      } else {
        price[i] = i == 0 ? c : price[i - 1];
      }
      lastPrice = price[i];
      lastVolume = volume;
      double avg;
      if (volume < 0) {
        avg = -FLT_MAX;
      } else if (repurchase && !NearZero(volume)) {
        avg = amountSum / volume;
      } else if (NearZero(amount) || NearZero(volume)) {
        // Without an amount the average is built from price times minute volume. With 100 traded
        // at 10 and then 100 more at 11, it is (1000 + 1100) / 200 = 10.5. Before any volume the
        // previous close stands in and avoids a division by zero.
        amountSum = i == 0 ? price[i] * volume : amountSum + price[i] * minute;
        avg = NearZero(volume) ? c : amountSum / volume;
      } else {
        avg = amount / volume;
      }
      // A minute without a price repeats the average too, so both lines run flat together.
      if (priceMarker) avg = lastAverage;
      average[i] = avg;
      lastAverage = avg;
      change[i] = price[i] - c;
      percent[i] = change[i] / c * 100;
    }
    return true;
  }
  if (techType == fenshi::kTypeIndex) {
    double lastPrice = c;
    double* lead = lines[0].values(0);
    double* price = lines[1].values(0);
    double* change = lines[2].values(0);
    double* percent = lines[3].values(0);
    double* trend = lines[4].values(0);
    for (int i = 0; i < pointCount; ++i) {
      double p = val(fenshi::kPrice, i), volume = val(fenshi::kVolume, i);
      const double l = val(fenshi::kLead, i);
      double t = val(fenshi::kTrend, i);
      if (IsMarker(p)) p = lastPrice;
      if (IsMarker(volume)) volume = 0;
      if (IsMarker(t)) t = 0;
      price[i] = (std::fabs(volume) >= kNear || !NearZero(p)) ? p : (i == 0 ? c : price[i - 1]);
      lastPrice = price[i];
      if (IsMarker(l) || NearZero(l)) {
        // Until the first usable value the line stays a gap. After that, a missing value repeats
        // the one before.
        lead[i] = i == 0 ? FLT_MAX : lead[i - 1];
      } else {
        // The raw value counts ten-thousandths of the close: 25 at a close of 3000 gives 3007.5,
        // which puts the line on the price scale.
        lead[i] = l * c / 10000 + c;
      }
      change[i] = price[i] - c;
      percent[i] = change[i] / c * 100;
      trend[i] = t / 100;
    }
    return true;
  }
  double* line = lines[0].values(0);
  for (int i = 0; i < pointCount; ++i) {
    switch (techType) {
      case fenshi::kTypeVolume:
        line[i] = MinuteVolume(d, i);
        break;
      case fenshi::kTypeVolumeRatio: {
        double volume = val(fenshi::kVolume, i);
        if (IsMarker(volume)) volume = 0;
        double ratio = FLT_MAX;
        if (_fiveDayVol > 0 && i < _curSize) {
          // This compares the average volume per minute so far with that of five days. With 240
          // minutes, a five-day volume of 120500 and 1000 traded by index 9, it is 1000 * 241 * 5
          // / (10 * 120500) = 1.0.
          ratio = volume * (_totalCount + 1) * 5.0 / ((i + 1) * _fiveDayVol);
          if (IsMarker(ratio)) ratio = FLT_MAX;
        }
        line[i] = ratio;
        break;
      }
      case fenshi::kTypeNetVolume:
      case fenshi::kTypeBigAmount:
      case fenshi::kTypeBbd: {
        const unsigned short id = techType == fenshi::kTypeNetVolume   ? fenshi::kNetVolume
                                  : techType == fenshi::kTypeBigAmount ? fenshi::kBigAmount
                                                                       : fenshi::kBbd;
        const double v = val(id, i);
        // A marker becomes a gap, which the point conversion skips.
        line[i] = IsMarker(v) ? FLT_MAX : v;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

void CurveFenShi::calTrendLimit(const CurveData* lines) {
  _trendMax = -FLT_MAX;
  _trendMin = FLT_MAX;
  const double* trend = lines[4].values(0);
  if (!trend) return;
  for (int i = 0; i < std::min(_curSize, _totalCount); ++i) {
    if (IsNoValue(trend[i])) continue;
    _trendMax = std::max(_trendMax, trend[i]);
    _trendMin = std::min(_trendMin, trend[i]);
  }
  // The larger magnitude sets both ends, so zero lies in the middle: 3 and -8 give 8 and -8, while
  // 5 and 1 give 5 and -5.
  if (std::fabs(_trendMax) < std::fabs(_trendMin)) {
    _trendMax = std::fabs(_trendMin);
  } else {
    _trendMin = -std::fabs(_trendMax);
  }
  // A trend that is zero throughout has no scale, so the limits go back to the no-value pair and
  // the columns are skipped.
  if (NearZero(_trendMax) || NearZero(_trendMin)) {
    _trendMax = -FLT_MAX;
    _trendMin = FLT_MAX;
  }
}

bool CurveFenShi::upperRange(float& max, float& min, bool allRules) const {
  if (!_topCurve) return false;
  max = _topCurve->getValueMax();
  min = _topCurve->getValueMin();
  if (max == -FLT_MAX || min == FLT_MAX) return false;
  const double c = _closePrice;
  if (!(c > 0)) return false;
  if (allRules) {
    // Small moves would fill the whole pane, so the range is at least 2 percent each way. At a
    // close of 10, limits of 10.1 and 9.95 become 10.2 and 9.8.
    if (std::fabs(max - c) / c * 100 < 2.0 && std::fabs(min - c) / c * 100 < 2.0) {
      max = static_cast<float>(c * 1.02);
      min = static_cast<float>(c * 0.98);
    }
    if (std::fabs(max - min) < kNear) {
      max = static_cast<float>(c + std::fabs(min - c));
      min = static_cast<float>(c - std::fabs(max - c));
    }
  }
  // The side farther from the close is mirrored, which keeps the close in the middle of the pane:
  // close 10, max 10.5 and min 9.9 give a min of 9.5.
  if (std::fabs(max - c) >= std::fabs(min - c)) {
    min = static_cast<float>(c - std::fabs(max - c));
  } else {
    max = static_cast<float>(c + std::fabs(min - c));
  }
  return true;
}

bool CurveFenShi::curveRange(const CurveMenager* pane, float& max, float& min) const {
  max = pane->getValueMax();
  min = pane->getValueMin();
  if (max == -FLT_MAX || min == FLT_MAX) return false;
  const bool upper = pane->getTechType() == fenshi::kTypeStock || pane->getTechType() == fenshi::kTypeIndex;
  if (upper && !upperRange(max, min, true)) return false;
  // The caller divides by this difference, so a range of zero has to be refused.
  return max - min != 0;
}

void CurveFenShi::fillColumns(const CurveMenager* pane, const CurveData& line, CurveObject* obj) {
  const QRectF rc = pane->getRect();
  float max = pane->getValueMax(), min = pane->getValueMin();
  const bool upper = pane->getTechType() == fenshi::kTypeStock || pane->getTechType() == fenshi::kTypeIndex;
  if (upper && !upperRange(max, min, false)) return;
  const double step = line.pointCount > 0 ? std::max(rc.width() / line.pointCount, 0.0) : 1.0;
  const double* v = line.values(0);
  for (int i = 0; i < std::min(_curSize, _totalCount); ++i) {
    if (IsNoValue(v[i])) continue;
    // Array 0 holds the top of each column and array 1 its foot on the pane's bottom. With a range
    // of 0 to 200 and a height of 100, a value of 50 starts 75 below the top.
    obj->getPointArray(0)[i] = QPointF(rc.x() + i * step, rc.y() + rc.height() * (max - v[i]) / (max - min));
    obj->getPointArray(1)[i] = QPointF(rc.x() + step + i * step - 1, rc.y() + rc.height());
    obj->getColorArray()[i] = line.color;
  }
}

void CurveFenShi::convertDataToObject(CurveMenager* pane) {
  const QRectF rc = pane->getRect();
  const int points = std::min(_curSize, _totalCount);
  CurveData* lines = pane->getDataArray();
  for (int n = 0; n < pane->getDataArrayCount(); ++n) {
    const CurveData& line = lines[n];
    const int count = line.pointCount;
    if (count < 1 || !line.hasValues()) continue;
    double step = rc.width() / count;
    if (step < 0) step = 1.0;
    const double* v = line.values(0);
    if (line.showType == kShowBaseColumns) {
      if (static_cast<float>(_trendMax) == -FLT_MAX || static_cast<float>(_trendMin) == FLT_MAX ||
          _trendMax - _trendMin < kNear) {
        continue;
      }
      auto obj = std::make_unique<CurveObject>();
      obj->setSize(line.showType, count);
      const double y0 = rc.y() + rc.height() / 2 + 1;
      for (int i = 0; i < points; ++i) {
        if (IsNoValue(v[i])) continue;
        // A column reaches at most a third of half the pane: in a pane 120 high the largest trend
        // gives 20 pixels. Positive values go up from the middle, negative ones down.
        obj->getPointArray(0)[i] =
            QPointF(rc.x() + step / 2 + i * step, y0 - ((rc.height() / 2) * v[i] / _trendMax) / 3);
        obj->getColorArray()[i] = v[i] >= 0 ? fenshi::kTrendUp : fenshi::kTrendDown;
      }
      obj->setHoriPointY(static_cast<float>(y0));
      _curveObjectArray.push_back(std::move(obj));
    } else if (line.showType == kShowLine || line.showType == kShowPriceLine) {
      float max = 0, min = 0;
      // The landscape chart has its own version of this range, so the line must take max and min
      // from here and not from the pane.
      if (!curveRange(pane, max, min)) continue;
      auto obj = std::make_unique<CurveObject>();
      obj->setSize(line.showType, count);
      const int32_t colour =
          (n == 1 && pane->getTechType() == fenshi::kTypeStock) ? fenshi::kNeutral : line.color;
      for (int i = 0; i < points; ++i) {
        if (IsNoValue(v[i])) continue;
        double y = rc.y() + rc.height() * (max - v[i]) / (max - min);
        // A point within the last pixel of the pane is lifted to one pixel above the bottom, so
        // the line stays visible there.
        if (y > rc.y() + rc.height() - 1 && y < rc.y() + rc.height()) y = rc.y() + rc.height() - 1;
        obj->getPointArray(0)[i] = QPointF(rc.x() + step / 2 + i * step, y);
        obj->getColorArray()[i] = colour;
      }
      _curveObjectArray.push_back(std::move(obj));
    } else if (line.showType == kShowColumns) {
      const float max = pane->getValueMax(), min = pane->getValueMin();
      // fillColumns divides by max - min, so an empty or flat range is stopped before an object is
      // made.
      if (max == -FLT_MAX || min == FLT_MAX || std::fabs(max - min) < kNear) continue;
      auto obj = std::make_unique<CurveObject>();
      obj->setSize(line.showType, count);
      fillColumns(pane, line, obj.get());
      _curveObjectArray.push_back(std::move(obj));
    }
  }
}
