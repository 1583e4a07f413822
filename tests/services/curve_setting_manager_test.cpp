// The indicator settings store: supported lists, parameter ranges, the network form in and out, the
// per-user file (older form, damaged file, provisional users) and the service answer's reader.
#include "services/curve_setting_manager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

#include "kit/app_paths.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "services/user_data_test_support.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

using vztest::ScopedStrings;
using vztest::ScopedUser;

QString DocFile(const char* name) {
  return QString::fromStdString(g_strDocumentPath) + QLatin1Char('/') + QLatin1String(name);
}

QString SettingsJson(const char* json) {
  return QString::fromUtf8(json);
}

QVariantMap NetForm(const char* json, const char* version) {
  return QVariantMap{{QStringLiteral("cdata"), SettingsJson(json)},
                     {QStringLiteral("version"), QString(version)}};
}

QVariantList Numbers(std::initializer_list<QVariant> values) {
  return QVariantList(values);
}

class CurveSettingTest : public ::testing::Test {
 protected:
  vztest::ScopedAppFolders m_folders;
  ScopedUser m_user{QStringLiteral("20001234"), QStringLiteral("13800000000")};
  QString m_file = DocFile("20001234_CurveParamSetting.dat");
};

struct SwitchCase {
  const char16_t* strings;
  std::vector<const char*> shown;
};

TEST(CurveSettingSwitches, BuildSwitchesPickTheSupportedIndicators) {
  const std::vector<SwitchCase> cases = {
      {u"", {"VOL", "DPQYB", "KWTR", "MACD", "KDJ", "RSI", "BOLL", "WR", "DDJL", "DDJE", "ZLMM"}},
      {u"10034=no\r\n10035=0\r\n",
       {"VOL", "DPQYB", "KWTR", "MACD", "KDJ", "RSI", "BOLL", "WR", "DDJL", "DDJE", "ZLMM"}},
      {u"10034=YES\r\n10035=1\r\n", {"VOL", "MACD", "KDJ", "RSI", "BOLL", "WR"}},
      // DPQYB and KWTR are in the defaults' shown group, so only the build's own one remains.
      {u"10034=0\r\n10035= +007\r\n", {"VOL", "DPQYB", "MACD", "KDJ", "RSI", "BOLL", "WR"}},
      {u"10034=true\r\n10035=false\r\n", {"VOL", "KWTR", "MACD", "KDJ", "RSI", "BOLL", "WR"}},
  };
  for (const SwitchCase& c : cases) {
    ScopedStrings strings(c.strings);
    CurveSettingManager store;
    QStringList expected;
    for (const char* key : c.shown) expected << QString::fromLatin1(key);
    EXPECT_EQ(store.getGroupArrayPlus(true).value_or(QStringList()), expected)
        << QString::fromUtf16(c.strings).toStdString();
    EXPECT_EQ(store.getGroupArrayPlus(false).value_or(QStringList()),
              QStringList({"VR", "SAR", "BIAS", "DMA", "CCI"}));
    EXPECT_EQ(store.getTechTypeIdex(0), expected.size() + 5);
    // The cloud indicators and BBD are never offered.
    for (const char* key : {"BBD", "MACD_CLOUD", "KDJ_CLOUD", "RSI_CLOUD", "WR_CLOUD"})
      EXPECT_FALSE(store.getSupportList().contains(QLatin1String(key)));
  }
}

TEST_F(CurveSettingTest, DefaultsAreInstalledWithoutWritingAFile) {
  CurveSettingManager store;
  EXPECT_EQ(store.isShown(ECurveTech_MACD), 1);
  EXPECT_EQ(store.isShown(ECurveTech_VR), 0);
  EXPECT_EQ(store.isShown(ECurveTech_DDJL), -1);
  EXPECT_EQ(store.getTechTypeIdex(ECurveTech_VOL), 0);
  EXPECT_EQ(store.getTechTypeIdex(ECurveTech_VR), 11);
  store.setNetData(std::nullopt);
  EXPECT_FALSE(QFile::exists(m_file));
  EXPECT_FLOAT_EQ(store.getVersion(), 1.0f);
}

struct ParamCase {
  int type;
  QVariantList params;
  bool stored;
};

TEST_F(CurveSettingTest, ParametersMustBeWholeNumbersFromOneTo365) {
  const std::vector<ParamCase> cases = {
      {ECurveTech_MACD, Numbers({12, 26, 9}), true},
      {ECurveTech_MACD, Numbers({12, 26, 0}), false},
      {ECurveTech_MACD, Numbers({12, 366}), false},
      {ECurveTech_MACD, Numbers({12, 26, 9, 5}), false},  // no key for a fourth value
      {ECurveTech_MACD, Numbers({QStringLiteral("12")}), false},
      {ECurveTech_BOLL, Numbers({1, 365}), true},
      {ECurveTech_RSI, Numbers({6, 12, 24, 30, 40, 50, 60, 70}), true},
      {ECurveTech_RSI, Numbers({6, 12, 24, 30, 40, 50, 60, 70, 80}), false},
      {ECurveTech_SAR, Numbers({5}), false},
      {ECurveTech_DDJL, Numbers({}), false},  // in neither group
      {ECurveTech_BBD, Numbers({}), false},
      {99, Numbers({}), false},
  };
  for (const ParamCase& c : cases) {
    CurveSettingManager store;
    const auto before = store.getCustomDict();
    EXPECT_EQ(store.saveParam(c.type, c.params), c.stored) << c.type << " " << c.params.size();
    if (!c.stored) {
      EXPECT_EQ(store.getCustomDict(), before);
    }
  }
}

TEST_F(CurveSettingTest, StoredParametersComeBackInParameterOrder) {
  CurveSettingManager store;
  ASSERT_TRUE(store.saveParam(ECurveTech_MACD, Numbers({12, 26, 9})));
  EXPECT_EQ(store.getParams(ECurveTech_MACD), QList<int>({12, 26, 9}));
  EXPECT_EQ(store.getParam(ECurveTech_MACD, 1), 26);
  EXPECT_EQ(store.getParam(ECurveTech_MACD, 3), -1);
  const QVariantMap dict = store.getParamDict(QStringLiteral("MACD")).value();
  EXPECT_EQ(dict.value("DIF_S").toInt(), 12);
  EXPECT_EQ(dict.value("DEA").toInt(), 9);

  // An indicator without parameter keys stores "NONE" for an empty list.
  ASSERT_TRUE(store.saveParam(ECurveTech_SAR, Numbers({})));
  EXPECT_EQ(store.getParams(ECurveTech_SAR), QList<int>());
  EXPECT_EQ(store.getParams(ECurveTech_KDJ), std::nullopt);

  // Saving writes the user's file.
  EXPECT_TRUE(QFile::exists(m_file));
}

TEST_F(CurveSettingTest, NetworkFormRoundTripsAndDropsUnsupportedIndicators) {
  CurveSettingManager store;
  store.setNetData(
      NetForm(R"({"SHOW":{"KLINE":{},"MACD":{"DIF_S":10,"DIF_L":20,"DEA":5},"BBD":{},"MACD_CLOUD":{}},)"
              R"("HIDE":{"VOL":{}},"ORDER":{"KLINE":0,"MACD":1,"BBD":2,"MACD_CLOUD":3,"VOL":0}})",
              "1.3"));
  EXPECT_EQ(store.getParams(ECurveTech_MACD), QList<int>({10, 20, 5}));
  EXPECT_EQ(store.isShown(ECurveTech_BBD), -1);
  EXPECT_EQ(store.isShown(ECurveTech_MACD_CLOUD), -1);

  const QVariantMap form = store.getNetData().value();
  EXPECT_EQ(form.value("version").toString(), "1.3");
  const QJsonObject sent = QJsonDocument::fromJson(form.value("cdata").toString().toUtf8()).object();
  EXPECT_EQ(sent.value("SHOW").toObject().value("MACD").toObject().value("DIF_L").toInt(), 20);
  EXPECT_FALSE(sent.value("SHOW").toObject().contains("BBD"));
  EXPECT_TRUE(sent.value("HIDE").toObject().contains("VOL"));

  // The file written by the regrouping holds the received version and integers, without BBD.
  const QVariantMap file = VZReadPlistFile(m_file).toMap();
  EXPECT_EQ(file.value("version").toString(), "1.3");
  const QVariantMap show = file.value("customDict").toMap().value("SHOW").toMap();
  EXPECT_FALSE(show.contains("BBD"));
  EXPECT_EQ(show.value("MACD").toMap().value("DIF_S").typeId(), QMetaType::LongLong);

  CVZString16 content;
  CVZString16 version;
  EXPECT_EQ(store.GetCurveCustomData(content, version), 1);
  EXPECT_EQ(CopyVZStringToNsString(&version), "1.3");
  EXPECT_EQ(CopyVZStringToNsString(&content), form.value("cdata").toString());
}

TEST_F(CurveSettingTest, ABadDownloadedSetInstallsDefaultsAndKeepsTheFile) {
  CurveSettingManager store;
  ASSERT_TRUE(store.saveParam(ECurveTech_MACD, Numbers({12, 26, 9})));
  const std::string before = vztest::ReadWholeFile(m_file.toStdString());
  for (const char* json :
       {"not json", "[1,2]", R"({"SHOW":{},"HIDE":{}})", R"({"SHOW":"x","HIDE":{},"ORDER":{}})"}) {
    store.setNetData(NetForm(json, "2.0"));
    EXPECT_EQ(store.getParams(ECurveTech_MACD), std::nullopt) << json;
    EXPECT_EQ(store.isShown(ECurveTech_MACD), 1);
    EXPECT_FLOAT_EQ(store.getVersion(), 2.0f);
    EXPECT_EQ(vztest::ReadWholeFile(m_file.toStdString()), before);
  }
}

TEST_F(CurveSettingTest, PartialParameterKeysYieldOnlyTheLeadingValues) {
  CurveSettingManager store;
  store.setNetData(
      NetForm(R"({"SHOW":{"RSI":{"PERIOD0":6,"PERIOD2":24}},"HIDE":{},"ORDER":{"RSI":1}})", "1.0"));
  EXPECT_EQ(store.getParams(ECurveTech_RSI), QList<int>({6}));
}

TEST_F(CurveSettingTest, OrderWithAGapLeavesTheGroupAsItIs) {
  const QVariantMap settings{
      {"SHOW", QVariantMap{{"KLINE", QVariantMap()}, {"WR", QVariantMap()}, {"MACD", QVariantMap()}}},
      {"HIDE", QVariantMap()},
      {"ORDER", QVariantMap{{"KLINE", 0}, {"WR", 1}, {"MACD", 3}}}};
  ASSERT_EQ(VZWritePlistFile(m_file, QVariantMap{{"customDict", settings}, {"version", "1.0"}}), 1);
  CurveSettingManager store;
  ASSERT_TRUE(store.loadLocalCache());
  EXPECT_EQ(store.orderByConfig(QStringList({"WR", "MACD", "KLINE"})), QStringList({"WR", "MACD", "KLINE"}));
  EXPECT_EQ(store.orderByConfig(QStringList({"WR", "KLINE"})), QStringList({"KLINE", "WR"}));
  // The group in the dictionary's own order, then the supported keys in neither group.
  EXPECT_EQ(store.getGroupArrayPlus(true)->mid(0, 3), QStringList({"MACD", "WR", "VOL"}));
}

TEST_F(CurveSettingTest, VersionsRiseByATenthFromAtLeastOne) {
  CurveSettingManager store;
  store.setNetData(NetForm("x", "0.5"));
  store.upgradeVersion();
  EXPECT_EQ(store.getNetData()->value("version").toString(), "1.1");
  store.setNetData(NetForm("x", "9.9"));
  store.upgradeVersion();
  EXPECT_EQ(store.getNetData()->value("version").toString(), "10.0");
}

TEST_F(CurveSettingTest, ADamagedFileKeepsTheCurrentSettings) {
  CurveSettingManager store;
  ASSERT_TRUE(store.saveParam(ECurveTech_MACD, Numbers({12, 26, 9})));
  const int assertions = VZTraceAssertionCount();
  for (const char* damaged :
       {"garbage", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>",
        "<?xml version=\"1.0\"?><plist "
        "version=\"1.0\"><dict><key>version</key><string>2.0</string></dict></plist>"}) {
    vztest::WriteWholeFile(m_file.toStdString(), damaged);
    EXPECT_FALSE(store.loadLocalCache()) << damaged;
    EXPECT_EQ(store.getParams(ECurveTech_MACD), QList<int>({12, 26, 9}));
  }
  EXPECT_GT(VZTraceAssertionCount(), assertions);
}

TEST_F(CurveSettingTest, OlderFileFormIsReadAndRewrittenInTheCurrentForm) {
  QVariantMap settings{
      {"SHOW", QVariantMap{{"KLINE", QVariantMap()}, {"KDJ", QVariantMap{{"K", 9}, {"D", 3}, {"J", 3}}}}},
      {"HIDE", QVariantMap()},
      {"ORDER", QVariantMap{{"KLINE", 0}, {"KDJ", 1}}}};
  ASSERT_EQ(VZWritePlistFile(m_file, settings), 1);
  CurveSettingManager store;
  store.upgradeVersion();  // 1.1, which the older form does not change
  ASSERT_TRUE(store.loadLocalCache());
  EXPECT_EQ(store.getParams(ECurveTech_KDJ), QList<int>({9, 3, 3}));
  EXPECT_FLOAT_EQ(store.getVersion(), 1.1f);
  store.setCurveSettingDataType(kCurveSyncCurrent);
  store.saveLocalCache();
  EXPECT_EQ(store.getCurveSettingDataType(), kCurveSyncReload);
  const QVariantMap file = VZReadPlistFile(m_file).toMap();
  EXPECT_EQ(file.value("version").toString(), "1.1");
  EXPECT_TRUE(file.value("customDict").toMap().contains("SHOW"));

  CurveSettingManager fresh;
  ASSERT_TRUE(fresh.loadLocalCache());
  EXPECT_EQ(fresh.getParams(ECurveTech_KDJ), QList<int>({9, 3, 3}));
  EXPECT_TRUE(fresh.isHaveLocalCache());
}

TEST_F(CurveSettingTest, ProvisionalAccountsShareOneFileAndHaveNoLocalCache) {
  m_user.Set(QStringLiteral("777"), QStringLiteral("mt_13800000000"));
  CurveSettingManager store;
  ASSERT_TRUE(store.saveParam(ECurveTech_MACD, Numbers({12, 26, 9})));
  EXPECT_TRUE(QFile::exists(DocFile("mt_CurveParamSetting.dat")));
  EXPECT_FALSE(store.isHaveLocalCache());
  EXPECT_TRUE(store.loadLocalCache());

  m_user.Set(QStringLiteral("777"), QStringLiteral("mx_1"));
  store.saveLocalCache();
  EXPECT_FALSE(store.isHaveLocalCache());

  m_user.Set(QString(), QStringLiteral("13800000000"));
  EXPECT_TRUE(CurveSettingManager::GetLocalCachePath().isEmpty());
  EXPECT_FALSE(store.loadLocalCache());
}

TEST_F(CurveSettingTest, ServerGivenUserIdsNeverLeaveTheDocumentFolder) {
  for (const char* id : {"../../evil", "a/b", "..", "x\\..\\y"}) {
    m_user.Set(QString::fromLatin1(id), QStringLiteral("13800000000"));
    CurveSettingManager store;
    ASSERT_TRUE(store.saveParam(ECurveTech_MACD, Numbers({12, 26, 9})));
    const QString path = CurveSettingManager::GetLocalCachePath();
    const QFileInfo info(path);
    EXPECT_EQ(info.absolutePath(), QDir(QString::fromStdString(g_strDocumentPath)).absolutePath()) << id;
    EXPECT_FALSE(info.fileName().contains(QLatin1String(".."))) << id;
    EXPECT_TRUE(info.exists()) << id;
  }
}

TEST(CurveSettingTables, IndicatorTablesAnswerTheirFixedValues) {
  EXPECT_EQ(CurveSettingManager::convertTechIDToType(7101), 0);
  EXPECT_EQ(CurveSettingManager::convertTechIDToType(7136), ECurveTech_MACD_CLOUD);
  EXPECT_EQ(CurveSettingManager::convertTypeToTechID(ECurveTech_KLINE), -1);
  EXPECT_EQ(CurveSettingManager::convertTypeToTechID(ECurveTech_FS_BBD), 7030);
  EXPECT_EQ(CurveSettingManager::getShowName("MACD"), "MACD");
  EXPECT_EQ(CurveSettingManager::getShowName("ZLMM"), QString::fromUtf8("主力买卖"));
  EXPECT_EQ(CurveSettingManager::getShowName("XYZ"), "XYZ");
  EXPECT_EQ(CurveSettingManager::convertTypeToName(ECurveTech_FS_VOL), QString());
  EXPECT_EQ(CurveSettingManager::getSettingPageID("SAR"), 6013);
  EXPECT_EQ(CurveSettingManager::getSettingPageID("XYZ"), -1);
  EXPECT_EQ(CurveSettingManager::convertIndexToKey(ECurveTech_RSI, 7), "PERIOD7");
  EXPECT_EQ(CurveSettingManager::convertIndexToKey(ECurveTech_RSI, 8), QString());
  EXPECT_EQ(CurveSettingManager::convertIndexToKey(ECurveTech_DMA, 2), "AMA");
}

// Records what the reader hands to the facade.
class RecordingCurveUpcalls : public IVZCurveSettingUpcalls {
 public:
  void SetCurveCustomData(const QVariantMap& form) override { forms.push_back(form); }
  std::vector<QVariantMap> forms;
};

TEST(XMLParserForACTest, AnswerBecomesTheNetworkFormOnTheMainThread) {
  vztest::ScopedThreadManager threads;
  RecordingCurveUpcalls upcalls;
  IVZCurveSettingUpcalls* old = VZSetCurveSettingUpcalls(&upcalls);
  int posts = 0;
  const int token = VZNotificationCenter::Default().AddObserver(
      kCurveParamsUpdatedNotification, nullptr, [&posts](const QString&, const QVariantMap&) { ++posts; });

  const QByteArray answer =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><cc_query_zxgth><ret code=\"0\"/>"
      "<item version=\"1.4\" max_version=\"0\"><![CDATA[{&quot;SHOW&quot;:{}}]]></item></cc_query_zxgth>";
  XMLParserForAC parser;
  parser.parseData(answer.constData(), static_cast<int>(answer.size()));
  ASSERT_TRUE(vztest::PumpUntil([&] { return posts == 1; }));
  ASSERT_EQ(upcalls.forms.size(), 1u);
  EXPECT_EQ(upcalls.forms[0].value("cdata").toString(), "{\"SHOW\":{}}");
  EXPECT_EQ(upcalls.forms[0].value("version").toString(), "1.4");
  EXPECT_EQ(upcalls.forms[0].value("code").toString(), "0");

  // An item without a body hands nothing over.
  const QByteArray empty = "<cc_query_zxgth><item version=\"1.4\" max_version=\"1\"/></cc_query_zxgth>";
  parser.parseData(empty.constData(), static_cast<int>(empty.size()));
  vztest::Pump(50);
  EXPECT_EQ(upcalls.forms.size(), 1u);

  VZNotificationCenter::Default().RemoveObserver(token);
  VZSetCurveSettingUpcalls(old);
}

}  // namespace
