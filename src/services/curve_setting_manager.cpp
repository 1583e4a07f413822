// The indicator settings store: the indicator tables, the settings dictionary's rules, the per-user file
// and the network form, and the reader of the user-data service's answer.
#include "services/curve_setting_manager.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QXmlStreamReader>
#include <atomic>
#include <cmath>

#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/string_table.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "services/broker_manager.h"

namespace {

CNoCurveSettingUpcalls g_noCurveSettingUpcalls;
std::atomic<IVZCurveSettingUpcalls*> g_pCurveSettingUpcalls{nullptr};

// Which parameter keys an indicator has.
enum ParamKeys { kParamPeriods, kParamMacd, kParamKdj, kParamBoll, kParamDma, kParamNone };

// One indicator per row. Type, key and tech id are looked up by scanning kTechRows from the top,
// and the first match wins. Rows with a null key can be found by type or tech id only, and
// saveParam refuses them since it stores by key.
struct TechRow {
  int m_nType;
  const char* m_pKey;   // null: no key
  const char* m_pName;  // UTF-8
  int m_nPageId;
  ParamKeys m_params;
  int m_nTechId;  // -1: none
};

constexpr int kNoTechId = -1;
// Periods are numbered from 0, so an indicator has at most eight, PERIOD0 to PERIOD7.
constexpr int kMaxPeriodIndex = 7;

// A row alone does not make an indicator appear in the lists: its key must also be in
// m_supprotList. BBD, for one, has a row but is put into no supported list.
const TechRow kTechRows[] = {
    {ECurveTech_KLINE, "KLINE", "K线均线", kPageKLineMAParam, kParamPeriods, kNoTechId},
    {ECurveTech_VOL, "VOL", "成交量", kPageVolumeMAParam, kParamPeriods, kNoTechId},
    {ECurveTech_MACD, "MACD", "MACD", kPageMACDParam, kParamMacd, 7103},
    {ECurveTech_KDJ, "KDJ", "KDJ", kPageKDJParam, kParamKdj, 7104},
    {ECurveTech_RSI, "RSI", "RSI", kPageRSIParam, kParamPeriods, 7105},
    {ECurveTech_WR, "WR", "WR", kPageWRParam, kParamPeriods, 7106},
    {ECurveTech_VR, "VR", "VR", kPageVRParam, kParamPeriods, 7107},
    {ECurveTech_BOLL, "BOLL", "BOLL", kPageBOLLParam, kParamBoll, 7114},
    {ECurveTech_BIAS, "BIAS", "BIAS", kPageBIASParam, kParamPeriods, 7116},
    {ECurveTech_DMA, "DMA", "DMA", kPageDMAParam, kParamDma, 7113},
    {ECurveTech_CCI, "CCI", "CCI", kPageCCIParam, kParamPeriods, 7112},
    {ECurveTech_SAR, "SAR", "SAR", kPageIndicatorNote, kParamNone, 7115},
    {ECurveTech_DPQYB, "DPQYB", "大盘晴雨表", kPageIndicatorNote, kParamNone, 7135},
    {ECurveTech_MACD_CLOUD, "MACD_CLOUD", "MACD云参数", kPageIndicatorNote, kParamMacd, 7136},
    {ECurveTech_KDJ_CLOUD, "KDJ_CLOUD", "KDJ云参数", kPageIndicatorNote, kParamKdj, 7137},
    {ECurveTech_RSI_CLOUD, "RSI_CLOUD", "RSI云参数", kPageIndicatorNote, kParamPeriods, 7138},
    {ECurveTech_WR_CLOUD, "WR_CLOUD", "WR云参数", kPageIndicatorNote, kParamPeriods, 7139},
    {ECurveTech_BBD, "BBD", "大盘BBD", kPageIndicatorNote, kParamNone, 7130},
    {ECurveTech_KWTR, "KWTR", "澜汐谱线", kPageIndicatorNote, kParamNone, 7134},
    {ECurveTech_DDJL, "DDJL", "大单净量", kPageIndicatorNote, kParamNone, 7131},
    {ECurveTech_DDJE, "DDJE", "大单金额", kPageIndicatorNote, kParamNone, 7132},
    {ECurveTech_ZLMM, "ZLMM", "主力买卖", kPageIndicatorNote, kParamNone, 7133},
    {ECurveTech_FS_VOL, nullptr, nullptr, -1, kParamNone, 7003},
    {ECurveTech_FS_LB, nullptr, nullptr, -1, kParamNone, 7005},
    {ECurveTech_FS_DDJL, nullptr, nullptr, -1, kParamNone, 7031},
    {ECurveTech_FS_DDJE, nullptr, nullptr, -1, kParamNone, 7032},
    {ECurveTech_FS_BBD, nullptr, nullptr, -1, kParamNone, 7030},
};

// The place in each of these arrays is the parameter index callers use, while the store keeps the
// names. A changed order would hand stored values out under other indexes.
const char* const kMacdKeys[] = {"DIF_S", "DIF_L", "DEA"};
const char* const kKdjKeys[] = {"K", "D", "J"};
const char* const kBollKeys[] = {"MD", "WIDTH"};
const char* const kDmaKeys[] = {"DDD_S", "DDD_L", "AMA"};

const TechRow* RowOfType(int type) {
  for (const TechRow& row : kTechRows) {
    if (row.m_nType == type) return &row;
  }
  return nullptr;
}

const TechRow* RowOfKey(const QString& key) {
  for (const TechRow& row : kTechRows) {
    if (row.m_pKey && key == QLatin1String(row.m_pKey)) return &row;
  }
  return nullptr;
}

// The built-in defaults ("KLINE" comes first by itself) and the skeleton they are installed from.
const char* const kDefaultShown[] = {"VOL",  "DPQYB", "KWTR",       "MACD",      "KDJ",       "RSI",
                                     "BOLL", "WR",    "MACD_CLOUD", "KDJ_CLOUD", "RSI_CLOUD", "WR_CLOUD"};
const char* const kDefaultHidden[] = {"VR", "SAR", "BIAS", "DMA", "CCI"};
constexpr char kDefaultSkeleton[] = "{\"SHOW\":{},\"HIDE\":{},\"ORDER\":{}}";
constexpr char kKeyKLine[] = "KLINE";
// Account texts of provisional users.
constexpr char kProvisionalPrefix[] = "mt_";
constexpr char kProvisionalPrefixOther[] = "mx_";

// The supported keys, by the two build switches.
const char* const kSupportedHead[] = {"KLINE", "VOL",  "MACD", "KDJ", "RSI", "WR",
                                      "VR",    "BOLL", "BIAS", "DMA", "CCI"};
const char* const kSupportedTail = "SAR";
const char* const kBuildKeysNone[] = {"DPQYB", "KWTR", "DDJL", "DDJE", "ZLMM"};

bool IsNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

// The whole part of a number; false for one that has none (NaN, infinite, beyond 64 bits).
bool WholeValue(const QVariant& value, long long& out) {
  if (!IsNumber(value)) return false;
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
    const double d = std::trunc(value.toDouble());
    // The limit stays below 2^63, about 9.22e18, so the cast below is defined. NaN passes through
    // trunc and is caught here; 12.9 yields 12.
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return false;
    out = static_cast<long long>(d);
    return true;
  }
  out = value.toLongLong();
  return true;
}

bool IsMap(const QVariant& value) {
  return value.typeId() == QMetaType::QVariantMap;
}

bool IsText(const QVariant& value) {
  return value.typeId() == QMetaType::QString;
}

// Whole numbers from JSON become integers, so the file keeps them as integer values.
QVariant Normalise(const QVariant& value) {
  if (value.typeId() == QMetaType::QVariantMap) {
    QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) it.value() = Normalise(it.value());
    return map;
  }
  if (value.typeId() == QMetaType::QVariantList) {
    QVariantList list = value.toList();
    for (QVariant& item : list) item = Normalise(item);
    return list;
  }
  if (value.typeId() == QMetaType::Double) {
    const double d = value.toDouble();
    // Below 2^53, about 9.007e15, a double holds each whole number exactly, so nothing is lost:
    // 26.0 becomes 26 and 2.5 stays a double.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
      return QVariant(static_cast<qlonglong>(d));
  }
  return value;
}

// The platform's boolean reading of a text: after white space, a sign and leading zeros, Y, y, T, t or a
// digit 1 to 9.
bool BoolOfText(const QString& text) {
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && text.at(i).isSpace()) ++i;
  if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) ++i;
  while (i < n && text.at(i) == QLatin1Char('0')) ++i;
  // Empty text and plain zeros end here as false; " +007" goes on to the 7 and is true, "no" is
  // false.
  if (i >= n) return false;
  const QChar c = text.at(i);
  return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t') ||
         (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

bool BuildSwitch(int id) {
  CVZString16* text = VZGetStringWithId(id);
  return text && BoolOfText(CopyVZStringToNsString(text));
}

QVariantList ToVariantList(const QStringList& keys) {
  QVariantList list;
  for (const QString& key : keys) list.append(key);
  return list;
}

QString AccountText() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  return convertor ? CopyVZStringToNsString(convertor->GetUserAccount()) : QString();
}

bool HasUserId() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  return convertor && !convertor->GetUserId()->IsEmpty();
}

}  // namespace

// Unlike the getter this may return null, when nothing was installed before. Only the pointer is
// stored, so the object must outlive its use here; null brings the built-in one back.
IVZCurveSettingUpcalls* VZSetCurveSettingUpcalls(IVZCurveSettingUpcalls* upcalls) {
  return g_pCurveSettingUpcalls.exchange(upcalls);
}

IVZCurveSettingUpcalls* VZGetCurveSettingUpcalls() {
  IVZCurveSettingUpcalls* p = g_pCurveSettingUpcalls.load();
  return p ? p : &g_noCurveSettingUpcalls;
}

// ---- tables -----------------------------------------------------------------------------------------------

QString CurveSettingManager::getShowName(const QString& key) {
  if (key.isEmpty()) return QString();
  const TechRow* row = RowOfKey(key);
  return row ? QString::fromUtf8(row->m_pName) : key;
}

int CurveSettingManager::getSettingPageID(const QString& key) {
  const TechRow* row = RowOfKey(key);
  return row ? row->m_nPageId : -1;
}

QString CurveSettingManager::convertTypeToKey(int type) {
  const TechRow* row = RowOfType(type);
  return row && row->m_pKey ? QString::fromLatin1(row->m_pKey) : QString();
}

QString CurveSettingManager::convertTypeToName(int type) {
  const QString key = convertTypeToKey(type);
  return key.isEmpty() ? QString() : getShowName(key);
}

// Turns a parameter's index into the name it is stored under: index 2 of RSI is "PERIOD2", index 1
// of BOLL is "WIDTH". An index past the indicator's last parameter gives an empty text, which
// saveParam uses to refuse surplus values.
QString CurveSettingManager::convertIndexToKey(int type, int paramIndex) {
  const TechRow* row = RowOfType(type);
  if (!row || !row->m_pKey || paramIndex < 0) return QString();
  auto pick = [paramIndex](const char* const* keys, int count) {
    return paramIndex < count ? QString::fromLatin1(keys[paramIndex]) : QString();
  };
  switch (row->m_params) {
    case kParamPeriods:
      return paramIndex <= kMaxPeriodIndex ? QStringLiteral("PERIOD%1").arg(paramIndex) : QString();
    case kParamMacd:
      return pick(kMacdKeys, 3);
    case kParamKdj:
      return pick(kKdjKeys, 3);
    case kParamBoll:
      return pick(kBollKeys, 2);
    case kParamDma:
      return pick(kDmaKeys, 3);
    case kParamNone:
      break;
  }
  return QString();
}

int CurveSettingManager::convertTechIDToType(int techId) {
  // KLINE and VOL carry -1 as their tech id, so without this test a search for -1 would find
  // KLINE.
  if (techId == kNoTechId) return 0;
  for (const TechRow& row : kTechRows) {
    if (row.m_nTechId == techId) return row.m_nType;
  }
  return 0;
}

int CurveSettingManager::convertTypeToTechID(int type) {
  const TechRow* row = RowOfType(type);
  return row ? row->m_nTechId : kNoTechId;
}

bool CurveSettingManager::checkParams(const QVariantList& params) {
  for (const QVariant& value : params) {
    long long whole = 0;
    if (!WholeValue(value, whole) || whole < kCurveParamMin || whole > kCurveParamMax) return false;
  }
  return true;
}

bool CurveSettingManager::containNSString(const QStringList& list, const QString& text) {
  return list.contains(text);
}

bool CurveSettingManager::getIndex(const QStringList& list, const QString& text) {
  return list.contains(text);
}

// ---- the settings dictionary --------------------------------------------------------------------------

CurveSettingManager::CurveSettingManager() {
  const bool a = BuildSwitch(kCurveBuildSwitchA);
  const bool b = BuildSwitch(kCurveBuildSwitchB);
  for (const char* key : kSupportedHead) m_supprotList << QString::fromLatin1(key);
  if (!a && !b) {
    for (const char* key : kBuildKeysNone) m_supprotList << QString::fromLatin1(key);
  } else if (!a && b) {
    m_supprotList << QStringLiteral("DPQYB");
  } else if (a && !b) {
    m_supprotList << QStringLiteral("KWTR");
  }
  m_supprotList << QString::fromLatin1(kSupportedTail);
  m_bDefaultData = false;
  m_curveSettingType = kCurveSyncReload;
  setDefaultData();
}

const QVariantMap* CurveSettingManager::Settings() {
  return m_customDict ? &*m_customDict : nullptr;
}

std::optional<QVariantMap> CurveSettingManager::getParamDict(const QString& key) {
  const QVariantMap* settings = Settings();
  if (!settings) return std::nullopt;
  for (const char* group : {kCurveKeyShow, kCurveKeyHide}) {
    const QVariant groupValue = settings->value(QLatin1String(group));
    if (!IsMap(groupValue)) continue;
    const QVariant entry = groupValue.toMap().value(key);
    if (IsMap(entry)) return entry.toMap();
  }
  return std::nullopt;
}

// Rebuilds the three groups from two lists of keys. Listed keys bring along the parameters they
// have now; a key other than KLINE in neither list is dropped with its parameters. Shown keys are
// numbered from 1 behind KLINE, hidden ones from 0: VOL, MACD shown and VR, SAR hidden give KLINE
// 0, VOL 1, MACD 2, VR 0, SAR 1. Returns true even when the file could not be written.
bool CurveSettingManager::saveGroup(const QVariantList& showArray, const QVariantList& hideArray) {
  QVariantMap show;
  QVariantMap hide;
  QVariantMap order;
  const QString kline = QLatin1String(kKeyKLine);
  show.insert(kline, getParamDict(kline).value_or(QVariantMap()));
  order.insert(kline, qlonglong(0));
  for (int i = 0; i < showArray.size(); ++i) {
    if (!IsText(showArray.at(i))) continue;
    const QString key = showArray.at(i).toString();
    show.insert(key, getParamDict(key).value_or(QVariantMap()));
    order.insert(key, qlonglong(i + 1));
  }
  for (int j = 0; j < hideArray.size(); ++j) {
    if (!IsText(hideArray.at(j))) continue;
    const QString key = hideArray.at(j).toString();
    hide.insert(key, getParamDict(key).value_or(QVariantMap()));
    order.insert(key, qlonglong(j));
  }
  // Assigned only now, because getParamDict above still reads the old parameters from
  // m_customDict.
  m_customDict = QVariantMap{{QLatin1String(kCurveKeyShow), show},
                             {QLatin1String(kCurveKeyHide), hide},
                             {QLatin1String(kCurveKeyOrder), order}};
  // While the defaults are being installed nothing is written, so they cannot replace the user's
  // file.
  if (!m_bDefaultData) saveLocalCache();
  return true;
}

// Replaces the parameters of an indicator that is already in a group; one in neither group is
// refused. All values are checked before anything is stored, so a refused call changes nothing.
bool CurveSettingManager::saveParam(int type, const QVariantList& paramArray) {
  if (!checkParams(paramArray)) return false;
  const QString key = convertTypeToKey(type);
  if (key.isEmpty()) return false;
  const QVariantMap* settings = Settings();
  if (!settings) return false;
  QString groupName;
  for (const char* group : {kCurveKeyShow, kCurveKeyHide}) {
    const QVariant groupValue = settings->value(QLatin1String(group));
    if (IsMap(groupValue) && IsMap(groupValue.toMap().value(key))) {
      groupName = QLatin1String(group);
      break;
    }
  }
  if (groupName.isEmpty()) return false;

  QVariantMap params;
  for (int i = 0; i < paramArray.size(); ++i) {
    const QString paramKey = convertIndexToKey(type, i);
    long long whole = 0;
    // More values than the indicator has names are refused: a third value for BOLL gets no key.
    if (paramKey.isEmpty() || !WholeValue(paramArray.at(i), whole)) return false;
    params.insert(paramKey, qlonglong(whole));
  }
  // Marks an indicator stored without parameters on purpose, so that getParams returns an empty
  // list for it rather than nothing.
  if (params.isEmpty()) params.insert(QLatin1String(kCurveKeyNone), qlonglong(1));

  QVariantMap updated = *settings;
  QVariantMap group = updated.value(groupName).toMap();
  group.insert(key, params);
  updated.insert(groupName, group);
  m_customDict = updated;
  if (!m_bDefaultData) saveLocalCache();
  return true;
}

// Gives the parameters in index order, or nothing when the indicator is in no group, has no stored
// parameters, or holds one out of range. Freshly installed defaults have empty dictionaries and so
// give nothing.
std::optional<QList<int>> CurveSettingManager::getParams(int type) {
  const int shown = isShown(type);
  if (shown != 0 && shown != 1) return std::nullopt;
  const QVariantMap* settings = Settings();
  if (!settings) return std::nullopt;
  const QString key = convertTypeToKey(type);
  const QVariantMap group =
      settings->value(QLatin1String(shown == 1 ? kCurveKeyShow : kCurveKeyHide)).toMap();
  const QVariantMap params = group.value(key).toMap();
  QVariantList values;
  // The dictionary is sorted by name, which for MACD would be DEA, DIF_L, DIF_S, so the names are
  // asked for by index instead: a stored DIF_S 12, DIF_L 26, DEA 9 comes back as 12, 26, 9.
  for (int i = 0; i < params.size(); ++i) {
    const QString paramKey = convertIndexToKey(type, i);
    if (paramKey.isEmpty()) continue;
    const QVariant value = params.value(paramKey);
    if (IsNumber(value)) values.append(value);
  }
  if (values.isEmpty() && !params.contains(QLatin1String(kCurveKeyNone))) return std::nullopt;
  if (!checkParams(values)) return std::nullopt;
  QList<int> result;
  for (const QVariant& value : values) {
    long long whole = 0;
    WholeValue(value, whole);
    result.append(static_cast<int>(whole));
  }
  return result;
}

int CurveSettingManager::getParam(int type, int paramIndex) {
  const std::optional<QList<int>> params = getParams(type);
  if (!params || paramIndex < 0 || paramIndex >= params->size()) return -1;
  return params->at(paramIndex);
}

// Gives 1 for shown, 0 for hidden and -1 for an indicator in neither group or without a key.
// Without settings the answer is 1, so getParams has to test for settings itself.
int CurveSettingManager::isShown(int type) {
  const QVariantMap* settings = Settings();
  if (!settings) return 1;
  const QString key = convertTypeToKey(type);
  if (key.isEmpty()) return -1;
  const QVariant show = settings->value(QLatin1String(kCurveKeyShow));
  if (IsMap(show) && IsMap(show.toMap().value(key))) return 1;
  const QVariant hide = settings->value(QLatin1String(kCurveKeyHide));
  if (IsMap(hide) && IsMap(hide.toMap().value(key))) return 0;
  return -1;
}

std::optional<QStringList> CurveSettingManager::getGroupArray(bool shown) {
  const QVariantMap* settings = Settings();
  if (!settings) return std::nullopt;
  const QVariant group = settings->value(QLatin1String(shown ? kCurveKeyShow : kCurveKeyHide));
  if (!IsMap(group)) return std::nullopt;
  // Keys come in the sorted order of QVariantMap, with KLINE and unsupported ones still among
  // them.
  return group.toMap().keys();
}

// Sorts one group's keys by their stored positions, looking for position 0, 1, 2 and so on, as
// many as there are keys. It relies on saveGroup's numbering: the shown group starts with KLINE at
// 0, the hidden group with its own first key.
QStringList CurveSettingManager::orderByConfig(const QStringList& keys) {
  const QVariantMap* settings = Settings();
  if (!settings) return keys;
  const QVariant orderValue = settings->value(QLatin1String(kCurveKeyOrder));
  if (!IsMap(orderValue)) return keys;
  const QVariantMap order = orderValue.toMap();
  QStringList ordered;
  for (int p = 0; p < keys.size(); ++p) {
    for (auto it = order.begin(); it != order.end(); ++it) {
      // Both groups use the same numbers, so a position can match a key of the other group;
      // keys.contains drops it. Comparing as double accepts positions stored as integers or reals.
      if (IsNumber(it.value()) && it.value().toDouble() == static_cast<double>(p) && keys.contains(it.key()))
        ordered.append(it.key());
    }
  }
  // If the positions do not yield as many keys as were given, the list goes back in its given
  // order rather than short of a key.
  return ordered.size() == keys.size() ? ordered : keys;
}

// The list for display: sorted, without KLINE and without keys this build does not support.
// Supported keys found in neither group go to the end of the shown list; with the defaults and
// both build switches off these are DDJL, DDJE and ZLMM.
std::optional<QStringList> CurveSettingManager::getGroupArrayPlus(bool shown) {
  const std::optional<QStringList> group = getGroupArray(shown);
  if (!group) return std::nullopt;
  QStringList result;
  for (const QString& key : orderByConfig(*group)) {
    if (m_supprotList.contains(key)) result.append(key);
  }
  if (shown) {
    const QStringList showKeys = getGroupArray(true).value_or(QStringList());
    const QStringList hideKeys = getGroupArray(false).value_or(QStringList());
    for (const QString& key : m_supprotList) {
      if (!showKeys.contains(key) && !hideKeys.contains(key)) result.append(key);
    }
  }
  // saveGroup puts KLINE first by itself; left in, it would lose position 0 when
  // fitToCurrentVersion passes this list on.
  result.removeAll(QLatin1String(kKeyKLine));
  return result;
}

// Position in one row made of the shown list followed by the hidden one: with six shown, the third
// hidden key has 6 + 2 = 8. ECurveTech_None asks for the length of that row, and KLINE gives -1
// since neither list contains it.
int CurveSettingManager::getTechTypeIdex(int type) {
  if (!Settings()) return -1;
  const QStringList shown = getGroupArrayPlus(true).value_or(QStringList());
  const QStringList hidden = getGroupArrayPlus(false).value_or(QStringList());
  if (type == ECurveTech_None) return static_cast<int>(shown.size() + hidden.size());
  const QString key = convertTypeToKey(type);
  if (key.isEmpty()) return -1;
  const int inShown = static_cast<int>(shown.indexOf(key));
  if (inShown >= 0) return inShown;
  const int inHidden = static_cast<int>(hidden.indexOf(key));
  return inHidden >= 0 ? static_cast<int>(shown.size()) + inHidden : -1;
}

// ---- versions and the network form --------------------------------------------------------------------

void CurveSettingManager::upgradeVersion() {
  m_version = VZUserDataRaiseVersion(m_version);
}

std::optional<QVariantMap> CurveSettingManager::getNetData() {
  const QVariantMap* settings = Settings();
  if (!settings) return std::nullopt;
  const QByteArray json =
      QJsonDocument(QJsonObject::fromVariantMap(*settings)).toJson(QJsonDocument::Compact);
  return QVariantMap{{QLatin1String(kCurveNetKeyData), QString::fromUtf8(json)},
                     {QLatin1String(kCurveNetKeyVersion), VZUserDataFormatVersion(m_version)}};
}

int CurveSettingManager::GetCurveCustomData(CVZString16& content, CVZString16& version) {
  const std::optional<QVariantMap> form = getNetData();
  if (!form) return 0;
  CopyNSStringToVZString(form->value(QLatin1String(kCurveNetKeyData)).toString(), content);
  CopyNSStringToVZString(form->value(QLatin1String(kCurveNetKeyVersion)).toString(), version);
  return 1;
}

// Takes over settings received in the network form. Data that is missing or unusable puts the
// defaults in memory, and the user's file stays as it was; usable data is fitted to this build and
// saved.
void CurveSettingManager::setNetData(const std::optional<QVariantMap>& form) {
  m_customData.clear();
  if (form && IsText(form->value(QLatin1String(kCurveNetKeyData))))
    m_customData = form->value(QLatin1String(kCurveNetKeyData)).toString();
  // A form without a readable version counts as version 1. The version is settled before the data
  // because fitToCurrentVersion saves the file, version included.
  m_version = 1.0f;
  if (form && IsText(form->value(QLatin1String(kCurveNetKeyVersion)))) {
    bool ok = false;
    const float version = form->value(QLatin1String(kCurveNetKeyVersion)).toString().trimmed().toFloat(&ok);
    if (ok && std::isfinite(version)) {
      m_version = version;
    } else {
      VZ_ASSERT_FAIL();
    }
  }
  if (!m_customData.isEmpty()) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(m_customData.toUtf8(), &error);
    if (document.isObject()) {
      const QVariantMap received = Normalise(document.object().toVariantMap()).toMap();
      // Only a set whose three groups are dictionaries may replace what the user has on file.
      if (IsMap(received.value(QLatin1String(kCurveKeyShow))) &&
          IsMap(received.value(QLatin1String(kCurveKeyHide))) &&
          IsMap(received.value(QLatin1String(kCurveKeyOrder)))) {
        m_customDict = received;
        fitToCurrentVersion();
        return;
      }
    }
    VZ_ASSERT_FAIL();
  }
  setDefaultData();
}

// Starts from empty groups so that saveGroup finds no old parameters to carry over: each default
// indicator gets an empty dictionary. m_bDefaultData must be set before that call, as it keeps
// saveGroup from writing the file. The version is left alone.
void CurveSettingManager::setDefaultData() {
  m_bDefaultData = true;
  m_customDict = QJsonDocument::fromJson(QByteArray(kDefaultSkeleton)).object().toVariantMap();
  QVariantList shown;
  for (const char* key : kDefaultShown) shown.append(QString::fromLatin1(key));
  QVariantList hidden;
  for (const char* key : kDefaultHidden) hidden.append(QString::fromLatin1(key));
  saveGroup(shown, hidden);
  m_bDefaultData = false;
}

// Drops keys this build does not support, along with their parameters, appends missing ones to the
// shown group, renumbers the order and saves the result. Both lists are read before saveGroup
// replaces the dictionary they come from.
void CurveSettingManager::fitToCurrentVersion() {
  if (!Settings()) return;
  const QStringList shown = getGroupArrayPlus(true).value_or(QStringList());
  const QStringList hidden = getGroupArrayPlus(false).value_or(QStringList());
  saveGroup(ToVariantList(shown), ToVariantList(hidden));
}

// ---- the file -----------------------------------------------------------------------------------------

QString CurveSettingManager::GetLocalCachePath() {
  const QString account = AccountText();
  // An empty path means no user or no folder is known; loading and saving then do nothing.
  if (account.isEmpty() || !HasUserId() || g_strDocumentPath.empty()) return QString();
  // Provisional accounts share one file in the document folder instead of having one each; the
  // prefix counts wherever it stands in the account text.
  if (account.contains(QLatin1String(kProvisionalPrefix))) {
    return QString::fromStdString(g_strDocumentPath) + QLatin1Char('/') + QLatin1String(kProvisionalPrefix) +
           QLatin1String(kCurveSettingFileName);
  }
  return VZUserDataFilePath(kCurveSettingFileName);
}

// Replaces the settings in memory with those on file, or returns false and changes nothing when
// there is no usable file. The groups are not checked or fitted here; the reading functions test
// each group themselves.
bool CurveSettingManager::loadLocalCache() {
  const QString path = GetLocalCachePath();
  if (path.isEmpty() || !QFile::exists(path)) return false;
  bool ok = false;
  const QVariant root = VZReadPlistFile(path, &ok);
  // A damaged file keeps the settings in memory; the next save replaces it.
  if (!ok || !IsMap(root)) {
    VZ_ASSERT_FAIL();
    return false;
  }
  const QVariantMap file = root.toMap();
  const QVariant dict = file.value(QLatin1String(kCurveFileKeyDict));
  QVariantMap settings;
  if (IsMap(dict)) {
    settings = dict.toMap();
  } else if (!file.contains(QLatin1String(kCurveFileKeyVersion)) &&
             (file.contains(QLatin1String(kCurveKeyShow)) || file.contains(QLatin1String(kCurveKeyHide)) ||
              file.contains(QLatin1String(kCurveKeyOrder)))) {
    // The older form: the settings dictionary itself.
    settings = file;
  } else {
    VZ_ASSERT_FAIL();
    return false;
  }
  m_customDict = settings;
  // The older form has no version, so m_version keeps its value; an unreadable version does the
  // same without rejecting the settings.
  const QVariant version = file.value(QLatin1String(kCurveFileKeyVersion));
  if (IsText(version)) {
    bool numeric = false;
    const float value = version.toString().trimmed().toFloat(&numeric);
    if (numeric && std::isfinite(value)) {
      m_version = value;
    } else {
      VZ_ASSERT_FAIL();
    }
  }
  return true;
}

void CurveSettingManager::saveLocalCache() {
  const QVariantMap* settings = Settings();
  const QString path = GetLocalCachePath();
  if (!settings || path.isEmpty()) return;
  const QVariantMap root{{QLatin1String(kCurveFileKeyDict), *settings},
                         {QLatin1String(kCurveFileKeyVersion), VZUserDataFormatVersion(m_version)}};
  if (!VZWritePlistFile(path, root)) VZ_ASSERT_FAIL();
  m_curveSettingType = kCurveSyncReload;
}

bool CurveSettingManager::isHaveLocalCache() {
  const QString account = AccountText();
  if (account.isEmpty() || account.contains(QLatin1String(kProvisionalPrefix)) ||
      account.contains(QLatin1String(kProvisionalPrefixOther))) {
    return false;
  }
  const QString path = VZUserDataFilePath(kCurveSettingFileName);
  return !path.isEmpty() && QFile::exists(path);
}

// ---- the service's answer -----------------------------------------------------------------------------

void XMLParserForAC::parseData(const char* data, int length) {
  m_queryResult.clear();
  m_bQueryCDATA = false;
  if (!data || length <= 0) return;
  // A copy, since the parsing runs on another thread, when the caller's buffer may be gone.
  const QByteArray bytes(data, length);
  VZRunOnXmlThread([bytes] {
    // A parser of its own for each answer keeps the threads from sharing m_queryResult; this
    // object's result stays empty, and the answer arrives through parseDataFinished alone.
    XMLParserForAC parser;
    parser.parseXMLWithNsData(bytes);
  });
}

// Attributes of the item and ret elements gather in one dictionary, where a later value replaces
// an earlier one of the same name. Each non-empty CDATA section after the first item has opened
// sends that dictionary on with the section's text as its data; an answer without one sends
// nothing.
void XMLParserForAC::parseXMLWithNsData(const QByteArray& bytes) {
  QXmlStreamReader reader(bytes);
  reader.setNamespaceProcessing(true);
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const bool item = reader.name() == QLatin1String(kVZUserDataItem);
      if (item || reader.name() == QLatin1String(kVZUserDataRet)) {
        for (const QXmlStreamAttribute& attribute : reader.attributes())
          m_queryResult.insert(attribute.qualifiedName().toString(), attribute.value().toString());
      }
      if (item) m_bQueryCDATA = true;
    } else if (token == QXmlStreamReader::Characters && reader.isCDATA() && m_bQueryCDATA) {
      QString text = reader.text().toString();
      // The reader leaves entities inside CDATA as they are, so the quotes of the JSON are
      // restored by hand.
      text.replace(QLatin1String("&quot;"), QLatin1String("\""));
      if (text.isEmpty()) continue;
      m_queryResult.insert(QLatin1String(kCurveNetKeyData), text);
      // A copy for the main thread, as this thread goes on filling m_queryResult.
      const QVariantMap result = m_queryResult;
      VZRunOnMainThread([result] { parseDataFinished(result); });
    } else if (token == QXmlStreamReader::EndDocument) {
      m_bQueryCDATA = false;
    }
  }
  // A damaged answer is left as far as it was read.
}

void XMLParserForAC::parseDataFinished(const QVariantMap& result) {
  // The settings are handed over before the notification goes out, so that observers are told
  // after the new data has been delivered.
  VZGetCurveSettingUpcalls()->SetCurveCustomData(result);
  VZNotificationCenter::Default().Post(QLatin1String(kCurveParamsUpdatedNotification));
}
