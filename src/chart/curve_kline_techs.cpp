// The K-line chart's lower-pane indicator list: 21 types in the user's order, which of them the current
// stock can show, the selection saved per page kind, and what the other parts ask about the current one.
#include <algorithm>

#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_kline.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"

namespace {

// The list and the saved setting hold types as plain ints; the cast serves the proxy calls, which
// take the enum.
ECurveTechType Tech(int type) {
  return static_cast<ECurveTechType>(type);
}

// The read in createTechTypeList and the write in setStatusForChageTechType both get their key
// here, so a page restores what a page of its own kind saved.
const char* SavedTechVariable(bool singleStock) {
  return singleStock ? kline::kVarStockTech : kline::kVarIndexTech;
}

}  // namespace

int CurveKline::techSlotOf(int techType) const {
  for (int i = 0; i < _techTypeArrayCount; ++i) {
    if (_techTypeArray[i] == techType) return i;
  }
  return -1;
}

// Settles the order first, then marks every entry valid, selects slot 0 or the saved type, and
// last lets setTechTypeListValid apply the stock's limits. The count must be set before that call,
// which otherwise comes straight back here.
void CurveKline::createTechTypeList() {
  _techTypeArray.clear();
  _techTypeValidArray.clear();
  _techTypeArrayCount = 0;
  _currentTechType = 0;

  std::vector<int> order(kline::kTechCount, 0);
  bool complete = QX_Middle_Public_Proxy::GetCurveTechTypeIndex(Tech(0)) == kline::kTechCount;
  if (complete) {
    for (int t = kline::kTechFirst; t <= kline::kTechLast; ++t) {
      const int slot = QX_Middle_Public_Proxy::GetCurveTechTypeIndex(Tech(t));
      // An index out of range is dropped and two types on one slot overwrite each other; any slot
      // left at 0 makes the find below reject the whole order for the built-in one.
      if (slot >= 0 && slot < kline::kTechCount) order[slot] = t;
    }
    complete = std::find(order.begin(), order.end(), 0) == order.end();
  }
  if (!complete) order.assign(std::begin(kline::kBuiltInOrder), std::end(kline::kBuiltInOrder));

  _techTypeArray = order;
  _techTypeArrayCount = kline::kTechCount;
  _techTypeValidArray.assign(kline::kTechCount, 1);
  _currentTechTypeIndex = 0;
  _currentTechType = _techTypeArray[0];
  int saved = -1;
  // A stored -1 counts as nothing saved, and a saved type missing from the list is ignored; both
  // leave slot 0 selected.
  if (QX_Setting_Vars_Proxy::GetVariableValue(SavedTechVariable(isSingleStock()), saved, kline::kSegment) &&
      saved != -1) {
    const int slot = techSlotOf(saved);
    if (slot >= 0) {
      _currentTechTypeIndex = slot;
      _currentTechType = saved;
    }
  }
  setTechTypeListValid();
}

// Despite the name, true means the feature may be shown, and setTechTypeListValid takes the result
// as its valid flag. Without a convertor or a known market the answer is also true, so missing
// market data does not hide an indicator.
bool CurveKline::getTechTypeInvalidFromIDConvertor(int featureId) const {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor) return true;
  const QString code = getStockCode();
  if (code.isEmpty()) {
    VZ_ASSERT_FAIL();
    return false;
  }
  CVZString8 code8, market;
  const QByteArray bytes = code.toUtf8();
  code8.Copy(bytes.constData(), bytes.size());
  if (!QX_Sql_Public_Proxy::GetStockMarket(code8, market) || market.GetLength() < 1) return true;
  const int marketId = QByteArray(market.Ptr(), market.GetLength()).trimmed().toInt();
  return convertor->IsInMarketID(featureId, marketId) != 0;
}

// Recomputes every flag for the current stock, so a mark left by setVolumeInvalid is overwritten.
// Without a stock code, flags and selection stay as they are.
void CurveKline::setTechTypeListValid() {
  const QString code = getStockCode();
  if (code.isEmpty()) return;
  if (_techTypeArrayCount < 1) {
    createTechTypeList();
    return;
  }
  for (int i = 0; i < _techTypeArrayCount; ++i) {
    const int type = _techTypeArray[i];
    bool valid = true;
    switch (type) {
      case kline::kTechDpqyb:
        valid = code == kline::kShanghaiIndex;
        break;
      case kline::kTechBbd:
        valid = code == kline::kShanghaiIndex || code == kline::kShenzhenIndex;
        break;
      case kline::kTechKwtr:
        valid = getTechTypeInvalidFromIDConvertor(kline::kFeatureKwtr);
        break;
      case kline::kTechDdjl:
        valid = getTechTypeInvalidFromIDConvertor(kline::kFeatureDdjl);
        break;
      case kline::kTechDdje:
        valid = getTechTypeInvalidFromIDConvertor(kline::kFeatureDdje);
        break;
      case kline::kTechZlmm:
        valid = getTechTypeInvalidFromIDConvertor(kline::kFeatureZlmm);
        break;
      default:
        break;
    }
    // The proxy's shown value can take an entry away but not bring back one ruled out above. MACD
    // and the type in m_askedTech are exempt and stay valid whatever it reports.
    if (valid && type != kline::kTechMacd && type != m_askedTech &&
        QX_Middle_Public_Proxy::GetCurveShown(Tech(type)) < 1)
      valid = false;
    _techTypeValidArray[i] = valid ? 1 : 0;
  }
  // The selection never rests on an entry the stock cannot show: it moves on, wrapping, to a valid one.
  if (_techTypeValidArray[_currentTechTypeIndex] == 0) moveToNextValid();
  setStatusForChageTechType();
}

// Searches forward with wrapping: from slot 20 of 21, step 1 gives (20 + 1) % 21 = 0. The last
// step returns to the starting slot, so a lone valid entry selects itself; with none valid the
// selection is unchanged.
void CurveKline::moveToNextValid() {
  for (int step = 1; step <= _techTypeArrayCount; ++step) {
    const int i = (_currentTechTypeIndex + step) % _techTypeArrayCount;
    if (_techTypeValidArray[i]) {
      _currentTechTypeIndex = i;
      _currentTechType = _techTypeArray[i];
      return;
    }
  }
}

void CurveKline::setVolumeInvalid() {
  if (_techTypeArrayCount < 1) createTechTypeList();
  if (_techTypeArrayCount < 1) return;
  const int slot = techSlotOf(kline::kTechVol);
  if (slot >= 0) {
    _techTypeValidArray[slot] = 0;
    if (slot == _currentTechTypeIndex) moveToNextValid();
  }
  setStatusForChageTechType();
}

bool CurveKline::getTechTypeListValid(int techType) const {
  const int slot = techSlotOf(techType);
  return slot >= 0 && _techTypeValidArray[slot] != 0;
}

// Call this once _currentTechTypeIndex and _currentTechType agree: the saved value comes from the
// index, while the public values, the title and the server request follow the type.
void CurveKline::setStatusForChageTechType() {
  if (_techTypeArrayCount > 0 && _currentTechTypeIndex >= 0) {
    QX_Setting_Vars_Proxy::SetVariableValue(SavedTechVariable(isSingleStock()),
                                            _techTypeArray[_currentTechTypeIndex], kline::kSegment);
  }
  if (_currentTechType == kline::kTechBbd) {
    QX_UI_Public_Proxy::SetPublicValue(kline::kPublicBbd, QStringLiteral("YES"));
  } else {
    QX_UI_Public_Proxy::RemovePublicValue(kline::kPublicBbd);
  }
  if (_currentTechType == kline::kTechDpqyb) {
    QX_UI_Public_Proxy::SetPublicValue(kline::kPublicDpqyb, QStringLiteral("YES"));
  } else {
    QX_UI_Public_Proxy::RemovePublicValue(kline::kPublicDpqyb);
  }
  setTechBtnTitle(_currentTechType);
  // Until _bHasSetDataAfterWillApper is set, a selection change sends no request.
  if (isServerTech() && _bHasSetDataAfterWillApper) requestDataSecond(_stuffCol);
}

void CurveKline::changeTechType() {
  if (_techTypeArrayCount < 1) return;
  if (_techTypeValidArray[_currentTechTypeIndex] == 0) {
    VZ_ASSERT_FAIL();
    return;
  }
  _bRefreshKlineDate = true;
  moveToNextValid();
  setStatusForChageTechType();
  calculateCurveData();
}

void CurveKline::changeTechType(int techType) {
  if (_techTypeArrayCount < 1) return;
  _bRefreshKlineDate = true;
  for (int i = 0; i < _techTypeArrayCount; ++i) {
    if (_techTypeArray[i] != techType || !_techTypeValidArray[i]) continue;
    _currentTechTypeIndex = i;
    // Choosing the type already selected ends here, before the save, the request and the
    // recalculation.
    if (_currentTechType == techType) return;
    _currentTechType = techType;
    setStatusForChageTechType();
    calculateCurveData();
    return;
  }
}

// An inclusive range test on the type numbers: a new type numbered between these two would count
// as a server one.
bool CurveKline::isServerTech() const {
  return _currentTechType >= kline::kTechSar && _currentTechType <= kline::kTechZlmm;
}

bool CurveKline::isCloudParamsTech() const {
  return _currentTechType >= kline::kTechMacdCloud && _currentTechType <= kline::kTechWrCloud;
}

// Any type without a case gets "BBD", so the result does not tell whether a type is known.
QString CurveKline::getTechString(int techType) {
  switch (techType) {
    case kline::kTechSar:
      return QStringLiteral("SAR");
    case kline::kTechDpqyb:
      return QStringLiteral("QKX");
    case kline::kTechMacdCloud:
      return QStringLiteral("MACD");
    case kline::kTechMacdCloud + 1:
      return QStringLiteral("KDJ");
    case kline::kTechMacdCloud + 2:
      return QStringLiteral("RSI");
    case kline::kTechWrCloud:
      return QStringLiteral("WR");
    case kline::kTechKwtr:
      return QStringLiteral("TJ");
    case kline::kTechDdje:
      return QStringLiteral("DDJE");
    case kline::kTechZlmm:
      return QStringLiteral("ZLMM");
    default:
      return QStringLiteral("BBD");
  }
}

QList<int> CurveKline::getTechParams(int techType) const {
  std::optional<QList<int>> params = QX_Middle_Public_Proxy::GetCurveParams(Tech(techType));
  // An empty list counts as missing. The fallback keeps the offset, so kTechMacdCloud + 1 reads
  // the parameters of kTechMacd + 1; both groups must be numbered in the same order.
  if ((!params || params->isEmpty()) && techType >= kline::kTechMacdCloud &&
      techType <= kline::kTechWrCloud) {
    // A cloud indicator without parameters of its own computes with its plain indicator's.
    params =
        QX_Middle_Public_Proxy::GetCurveParams(Tech(techType - kline::kTechMacdCloud + kline::kTechMacd));
  }
  return params.value_or(QList<int>());
}
