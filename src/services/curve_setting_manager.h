// CurveSettingManager: the logged-in user's K-line indicator settings (which indicators the chart offers,
// which are shown or hidden, in which order, with which parameters), kept in a per-user file and exchanged
// with the quote servers' user-data service; XMLParserForAC reads that service's answer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

class CVZString16;

// Indicator numbering shared with the chart pages.
enum ECurveTechType : int {
  ECurveTech_None = 0,
  ECurveTech_KLINE = 1,
  ECurveTech_VOL = 2,
  ECurveTech_MACD = 3,
  ECurveTech_KDJ = 4,
  ECurveTech_RSI = 5,
  ECurveTech_WR = 6,
  ECurveTech_VR = 7,
  ECurveTech_BOLL = 8,
  ECurveTech_BIAS = 9,
  ECurveTech_DMA = 10,
  ECurveTech_CCI = 11,
  ECurveTech_SAR = 12,
  ECurveTech_DPQYB = 13,
  ECurveTech_MACD_CLOUD = 14,
  ECurveTech_KDJ_CLOUD = 15,
  ECurveTech_RSI_CLOUD = 16,
  ECurveTech_WR_CLOUD = 17,
  ECurveTech_BBD = 18,
  ECurveTech_KWTR = 19,
  ECurveTech_DDJL = 20,
  ECurveTech_DDJE = 21,
  ECurveTech_ZLMM = 22,
  // Lower panes of the time-sharing chart: tech ids only.
  ECurveTech_FS_VOL = 25,
  ECurveTech_FS_LB = 26,
  ECurveTech_FS_DDJL = 27,
  ECurveTech_FS_DDJE = 28,
  ECurveTech_FS_BBD = 29,
};

// The settings file's name part and the keys of its dictionary and of the network form.
constexpr char kCurveSettingFileName[] = "CurveParamSetting.dat";
constexpr char kCurveKeyShow[] = "SHOW";
constexpr char kCurveKeyHide[] = "HIDE";
constexpr char kCurveKeyOrder[] = "ORDER";
constexpr char kCurveKeyNone[] = "NONE";
constexpr char kCurveFileKeyDict[] = "customDict";
constexpr char kCurveFileKeyVersion[] = "version";
constexpr char kCurveNetKeyData[] = "cdata";
constexpr char kCurveNetKeyVersion[] = "version";
// Parameters are whole numbers in this range.
constexpr int kCurveParamMin = 1;
constexpr int kCurveParamMax = 365;
// String-table switches that pick the build-dependent indicators.
constexpr int kCurveBuildSwitchA = 10034;
constexpr int kCurveBuildSwitchB = 10035;
// Posted (no object) after a downloaded set was handed to the store.
constexpr char kCurveParamsUpdatedNotification[] = "UpdateKLineParamsSuccess";

// Sync states read by the K-line chart.
constexpr int kCurveSyncReload = 0;      // reload the file when next shown
constexpr int kCurveSyncAskService = 3;  // no local copy: ask the service when next shown
constexpr int kCurveSyncCurrent = 5;     // the chart's list is current

// What the store's answer reader asks of the facade above it. The frame installs an implementation whose
// SetCurveCustomData applies the set (setNetData), marks the indicator pages changed and refreshes a K-line
// page; without one the answer is dropped.
class IVZCurveSettingUpcalls {
 public:
  virtual ~IVZCurveSettingUpcalls() = default;
  virtual void SetCurveCustomData(const QVariantMap& form) = 0;
};

class CNoCurveSettingUpcalls : public IVZCurveSettingUpcalls {
 public:
  void SetCurveCustomData(const QVariantMap&) override {}
};

// Installs an implementation the caller keeps alive (null removes it); returns the one installed before.
IVZCurveSettingUpcalls* VZSetCurveSettingUpcalls(IVZCurveSettingUpcalls* upcalls);
// The installed implementation, or the do-nothing one; never null.
IVZCurveSettingUpcalls* VZGetCurveSettingUpcalls();

class CurveSettingManager {
 public:
  // Fixes the supported list from the string table, sync state 0, installs the built-in defaults; the file
  // is not read.
  CurveSettingManager();

  // The indicator tables.
  // Display name; an unknown key comes back unchanged, an empty key gives an empty text.
  static QString getShowName(const QString& key);
  // Parameter page id; -1 for an unknown key.
  static int getSettingPageID(const QString& key);
  // Key of types 1..22; empty otherwise.
  static QString convertTypeToKey(int type);
  static QString convertTypeToName(int type);
  // Parameter key of a 0-based index; empty where the indicator has none.
  static QString convertIndexToKey(int type, int paramIndex);
  // 0 for an unknown tech id.
  static int convertTechIDToType(int techId);
  // -1 for a type without a tech id.
  static int convertTypeToTechID(int type);
  // true when every element is a number whose whole part is in 1..365 (an empty list passes).
  static bool checkParams(const QVariantList& params);
  static bool containNSString(const QStringList& list, const QString& text);
  static bool getIndex(const QStringList& list, const QString& text);

  // The key's parameter dictionary from SHOW, else HIDE; none when neither holds a dictionary for it.
  std::optional<QVariantMap> getParamDict(const QString& key);
  // Regroups: shown keys get positions 1, 2 ..., hidden ones 0, 1 ...; keys in neither lose their
  // parameters; writes the file unless the defaults are being installed. Always true.
  bool saveGroup(const QVariantList& showArray, const QVariantList& hideArray);
  // Stores the parameters of the type's indicator; false (nothing changed) for bad values, an unknown type
  // or an indicator in neither group.
  bool saveParam(int type, const QVariantList& paramArray);
  // The parameters in parameter order; none when nothing is stored; an empty list for "NONE".
  std::optional<QList<int>> getParams(int type);
  // The value at index of getParams; -1 when there is none.
  int getParam(int type, int paramIndex);
  // 1 shown, 0 hidden, -1 in neither group (1 without settings).
  int isShown(int type);
  // The group's keys in no particular order; none when the group is not a dictionary.
  std::optional<QStringList> getGroupArray(bool shown);
  // The keys in ORDER positions; unchanged when ORDER does not place every one of them.
  QStringList orderByConfig(const QStringList& keys);
  // The group's ordered, supported keys without "KLINE" (the shown group also gets every supported key in
  // neither group); none when the group is not a dictionary.
  std::optional<QStringList> getGroupArrayPlus(bool shown);
  // Display position of the type; type 0 gives the number of shown and hidden indicators; -1 when absent.
  int getTechTypeIdex(int type);

  // A version below 1 becomes 1, then 0.1 is added.
  void upgradeVersion();
  // {"cdata": settings as JSON, "version": "%.1f"}; none without settings.
  std::optional<QVariantMap> getNetData();
  // Applies a downloaded set; none (or a set without a usable "cdata") installs the built-in defaults.
  void setNetData(const std::optional<QVariantMap>& form);
  // Installs the built-in defaults without writing the file.
  void setDefaultData();
  // Regroups with the supported lists (dropping unsupported keys, adding missing ones) and writes the file.
  void fitToCurrentVersion();

  // The per-user file. loadLocalCache: true when settings were read; a missing or damaged file keeps the
  // current settings.
  bool loadLocalCache();
  void saveLocalCache();
  // true when a registered user's file exists.
  bool isHaveLocalCache();
  // The file's full path; empty without a user.
  static QString GetLocalCachePath();

  int getCurveSettingDataType() const { return m_curveSettingType; }
  void setCurveSettingDataType(int type) { m_curveSettingType = type; }

  const QStringList& getSupportList() const { return m_supprotList; }
  float getVersion() const { return m_version; }
  const std::optional<QVariantMap>& getCustomDict() const { return m_customDict; }

  // The forms the communication layer's upcalls forward to.
  void ResetCurveSettings() { setNetData(std::nullopt); }
  void SetCurveSettingDataType(int type) { setCurveSettingDataType(type); }
  // 1 with "cdata" and "version" of getNetData, 0 when there are no settings.
  int GetCurveCustomData(CVZString16& content, CVZString16& version);
  void UpgradeVersion() { upgradeVersion(); }
  int LoadCurveTechFromLocal() { return loadLocalCache() ? 1 : 0; }
  void SaveCurveTechToLocal() { saveLocalCache(); }
  int IsCurveSettingLocalCache() { return isHaveLocalCache() ? 1 : 0; }

 private:
  // The settings when present and a dictionary; drops a value of another kind.
  const QVariantMap* Settings();

  bool m_bDefaultData = false;
  QStringList m_supprotList;
  std::optional<QVariantMap> m_customDict;
  float m_version = 1.0f;
  QString m_customData;
  int m_curveSettingType = kCurveSyncReload;
};

// Reads one answer of the user-data service for the indicator settings: the "ret" and "item" attributes
// plus the item's CDATA body become the network form, handed to the facade on the main thread.
class XMLParserForAC {
 public:
  XMLParserForAC() = default;

  // Parses a copy of the bytes on the XML worker thread with a parser object of its own, without waiting.
  void parseData(const char* data, int length);
  // The parse itself (on the calling thread); every non-empty item body sends the result so far to
  // parseDataFinished on the main thread.
  void parseXMLWithNsData(const QByteArray& bytes);
  // Main thread: SetCurveCustomData through the facade, then "UpdateKLineParamsSuccess".
  static void parseDataFinished(const QVariantMap& result);

  const QVariantMap& queryResult() const { return m_queryResult; }

 private:
  QVariantMap m_queryResult;
  bool m_bQueryCDATA = false;
};
