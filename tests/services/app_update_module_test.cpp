#include "services/app_update_module.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <map>

#include "comm/comm_session.h"
#include "config/config_upcalls.h"
#include "kit/vz_time.h"
#include "services/collect_user_behavior.h"
#include "services/ui_services.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

int64_t LocalSeconds(int y, int mo, int d, int h, int mi, int s) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toSecsSinceEpoch();
}

class MapRecordStore : public IVZRecordStore {
 public:
  int GetRecordset(const CVZString16& key, CVZSmartBuffer& out) override {
    auto it = records.find(Key(key));
    if (it == records.end()) return 0;
    out.Empty();
    out.Append(it->second.data(), static_cast<int>(it->second.size()));
    return 1;
  }
  int SetRecordset(const CVZString16& key, const CVZSmartBuffer& data) override {
    records[Key(key)] = std::string(data.GetBuffer(), static_cast<size_t>(data.GetBufferLen()));
    return 1;
  }
  static std::u16string Key(const CVZString16& key) {
    return std::u16string(reinterpret_cast<const char16_t*>(key.Ptr()), static_cast<size_t>(key.GetLength()));
  }
  std::map<std::u16string, std::string> records;
};

class TestUpdateUpcalls : public CNoAppUpdateUpcalls {
 public:
  QString GetNormalName(const QString& key) override { return "<" + key + ">"; }
  unsigned short GetComponentInstanceId() override { return 10001; }
  int RequestSendSpecialAction(int pageId, int instanceId, const std::u16string& text) override {
    logs << QStringLiteral("%1 %2 ").arg(pageId).arg(instanceId) + QString::fromStdU16String(text);
    return 1;
  }
  CCollectUserBehavior* GetCollectUserBehavior() override { return collector; }
  LogoManager* GetLogoManager() override { return logos; }
  void OpenURL(const QUrl& url) override { opened << url.toString(); }

  QStringList logs;
  QStringList opened;
  CCollectUserBehavior* collector = nullptr;
  LogoManager* logos = nullptr;
};

QByteArray Answer(const QString& version, const QString& url, const QString& msg, const QString& purpose,
                  const QString& tip = "Get it") {
  QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<update>\n";
  xml += "  <appletversion>" + version + "</appletversion>\n";
  if (!url.isNull()) xml += "  <url>" + url + "</url>\n";
  if (!msg.isNull()) xml += "  <msg>" + msg + "</msg>\n";
  xml += "  <tip><![CDATA[" + tip + "]]></tip>\n  <updateid>31</updateid>\n";
  xml += "  <purpose>" + purpose + "</purpose>\n</update>\n";
  return xml.toUtf8();
}

class AppUpdateModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZSetClientVersionCode("300");
    m_oldStore = VZSetRecordStore(&m_store);
    m_oldUpcalls = VZSetAppUpdateUpcalls(&m_upcalls);
    m_oldUi = VZSetUiServices(&m_ui);
  }
  void TearDown() override {
    VZSetUiServices(m_oldUi);
    VZSetAppUpdateUpcalls(m_oldUpcalls);
    VZSetRecordStore(m_oldStore);
    VZSetClientVersionCode("");
  }
  QStringList Alerts() const { return m_ui.calls.filter(QRegularExpression("^ShowAlert ")); }

  CVZScopedTestClock m_clock{LocalSeconds(2014, 3, 10, 10, 0, 0)};
  MapRecordStore m_store;
  TestUpdateUpcalls m_upcalls;
  CVZRecordingUiServices m_ui;
  IVZRecordStore* m_oldStore = nullptr;
  IVZAppUpdateUpcalls* m_oldUpcalls = nullptr;
  IVZUiServices* m_oldUi = nullptr;
  AppUpdateModule m_update;
};

TEST_F(AppUpdateModuleTest, JudgesTheAnswer) {
  struct Case {
    const char* what;
    QByteArray answer;
    bool asked;
    int64_t when;
    QStringList alerts;
    QStringList tips;
    QStringList logs;
  } cases[] = {
      {"same version with a message, asked",
       Answer("300", "http://h/app", "Up to date", "upgrade"),
       true,
       LocalSeconds(2014, 3, 10, 10, 0, 0),
       {},
       {"ShowTip  Up to date 0"},
       {}},
      {"same version with a message, automatic",
       Answer("300", "http://h/app", "Up to date", "upgrade"),
       false,
       LocalSeconds(2014, 3, 10, 10, 0, 0),
       {},
       {},
       {}},
      {"another version with a message",
       Answer("301", "http://h/app", "Read this", "upgrade"),
       true,
       LocalSeconds(2014, 3, 10, 10, 0, 0),
       {},
       {"ShowTip  Read this 0"},
       {}},
      {"another version without address",
       Answer("301", QString(), QString(), "upgrade"),
       true,
       LocalSeconds(2014, 3, 10, 10, 0, 0),
       {},
       {},
       {}},
      {"upgrade offers two buttons",
       Answer("301", "http://h/app", QString(), "upgrade"),
       false,
       LocalSeconds(2014, 3, 10, 10, 0, 0),
       {"ShowAlert <uptitle> Get it <update>|<cancle>"},
       {},
       {"2019 10001 [10001]\r\nid=1005\r\nlog=UPDATA_OPEN:updateid=31,forceupdate=0\r\n"}},
      {"upgrade_f demands",
       Answer("301", "http://h/app", QString(), "upgrade_f", ""),
       false,
       LocalSeconds(2014, 3, 10, 10, 0, 0),
       {"ShowAlert <uptitle> <Has newer version> <update>"},
       {},
       {"2019 10001 [10001]\r\nid=1005\r\nlog=UPDATA_OPEN:updateid=31,forceupdate=1\r\n"}},
      {"upgrade_untra at the close",
       Answer("301", "http://h/app", QString(), "upgrade_untra"),
       false,
       LocalSeconds(2014, 3, 10, 15, 30, 0),
       {"ShowAlert <uptitle> Get it <update>|<cancle>"},
       {},
       {"2019 10001 [10001]\r\nid=1005\r\nlog=UPDATA_OPEN:updateid=31,forceupdate=0\r\n"}},
      {"upgrade_untra after the close",
       Answer("301", "http://h/app", QString(), "upgrade_untra"),
       false,
       LocalSeconds(2014, 3, 10, 15, 30, 1),
       {"ShowAlert <uptitle> Get it <update>"},
       {},
       {"2019 10001 [10001]\r\nid=1005\r\nlog=UPDATA_OPEN:updateid=31,forceupdate=1\r\n"}},
      {"upgrade_untra before the open on a Sunday",
       Answer("301", "http://h/app", QString(), "upgrade_untra"),
       false,
       LocalSeconds(2014, 3, 9, 8, 59, 59),
       {"ShowAlert <uptitle> Get it <update>"},
       {},
       {"2019 10001 [10001]\r\nid=1005\r\nlog=UPDATA_OPEN:updateid=31,forceupdate=1\r\n"}},
      {"unknown purpose only logs",
       Answer("301", "http://h/app", QString(), "later"),
       false,
       LocalSeconds(2014, 3, 10, 10, 0, 0),
       {},
       {},
       {"2019 10001 [10001]\r\nid=1005\r\nlog=UPDATA_OPEN:updateid=31,forceupdate=0\r\n"}},
  };
  for (const Case& c : cases) {
    m_ui.Reset();
    m_upcalls.logs.clear();
    m_store.records.clear();
    m_clock.Set(c.when);
    m_update.setIsClick(c.asked);
    ASSERT_TRUE(m_update.loadAppupdateFile(c.answer)) << c.what;
    EXPECT_TRUE(m_update.checkIfNeedUpdate()) << c.what;
    EXPECT_EQ(Alerts(), c.alerts) << c.what;
    EXPECT_EQ(m_ui.calls.filter(QRegularExpression("^ShowTip ")), c.tips) << c.what;
    EXPECT_EQ(m_upcalls.logs, c.logs) << c.what;
  }
}

TEST_F(AppUpdateModuleTest, AnAutomaticAlertComesAtMostOnceADay) {
  const QByteArray answer = Answer("301", "http://h/app", QString(), "upgrade");
  struct Step {
    int64_t when;
    bool shown;
  } steps[] = {
      {LocalSeconds(2014, 3, 10, 10, 0, 0), true},
      {LocalSeconds(2014, 3, 10, 23, 59, 59), false},
      {LocalSeconds(2014, 3, 11, 0, 0, 0), true},
      // A clock set back before the recorded day allows the alert again.
      {LocalSeconds(2014, 3, 1, 12, 0, 0), true},
      {LocalSeconds(2014, 3, 1, 13, 0, 0), false},
  };
  for (const Step& step : steps) {
    m_ui.Reset();
    m_clock.Set(step.when);
    ASSERT_TRUE(m_update.loadAppupdateFile(answer));
    EXPECT_TRUE(m_update.checkIfNeedUpdate());
    EXPECT_EQ(Alerts().size(), step.shown ? 1 : 0)
        << QDateTime::fromSecsSinceEpoch(step.when).toString().toStdString();
  }
  // The record is the day as eight UTF-16 digits.
  const std::string& record = m_store.records.at(u"LastUpDateTipPop");
  EXPECT_EQ(record, std::string("2\0"
                                "0\0"
                                "1\0"
                                "4\0"
                                "0\0"
                                "3\0"
                                "0\0"
                                "1\0",
                                16));
  // A user who asks sees the alert whatever the record says.
  m_ui.Reset();
  m_update.setIsClick(true);
  EXPECT_TRUE(m_update.checkIfNeedUpdate());
  EXPECT_EQ(Alerts().size(), 1);
}

TEST_F(AppUpdateModuleTest, OldOrDamagedRecordsAllowTheAlert) {
  for (const std::string& record : {std::string("2\0"
                                                "0\0"
                                                "1\0"
                                                "1\0"
                                                "1\0"
                                                "2\0"
                                                "2\0"
                                                "2\0",
                                                16),
                                    std::string("x\0y\0", 4), std::string("\x01", 1)}) {
    m_store.records[u"LastUpDateTipPop"] = record;
    EXPECT_TRUE(m_update.tipPopIntervalCheck(1));
  }
}

TEST_F(AppUpdateModuleTest, ParserKeepsWholeTextsAndDropsMultiLineOnes) {
  const QByteArray answer =
      "<?xml version=\"1.0\"?><a:root xmlns:a=\"urn:x\"><a:url>http://h/get?x=1&amp;y=2&#x26;z=3</a:url>"
      "<msg>line one\nline two</msg><tip>plain text is not the tip</tip><updateid>7</updateid>"
      "<appletversion>301</appletversion></a:root>";
  ASSERT_TRUE(m_update.loadAppupdateFile(answer));
  const UpdateFileParser* parser = m_update.parser();
  EXPECT_EQ(parser->strUrl(), "http://h/get?x=1&y=2&z=3");
  EXPECT_EQ(parser->strMsg(), "");
  EXPECT_EQ(parser->strTip(), "");
  EXPECT_EQ(parser->strUpdateId(), "7");
  EXPECT_EQ(parser->strVer(), "301");
}

TEST_F(AppUpdateModuleTest, ADamagedAnswerShowsNothing) {
  const QByteArray damaged[] = {
      "", "<update><url>http://h/app</url>", "<update></other>",
      "<!DOCTYPE u [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><u><url>&x;</url></u>"};
  for (const QByteArray& answer : damaged) {
    m_ui.Reset();
    m_update.loadAppupdateFile(answer);
    if (m_update.parser()->isSuccessLoad()) {
      // An external entity is never read: its reference gives nothing.
      EXPECT_EQ(m_update.parser()->strUrl(), "") << answer.constData();
      continue;
    }
    EXPECT_FALSE(m_update.checkIfNeedUpdate()) << answer.constData();
    EXPECT_TRUE(m_ui.calls.isEmpty()) << answer.constData();
  }
}

TEST_F(AppUpdateModuleTest, TheUpdateButtonOpensOnlyWebAddresses) {
  QStringList records;
  CCollectUserBehavior collector;
  collector.SetRecordSink([&](CVZString8&, CVZString8& path, CVZString8& type, CVZString8&) {
    records << QString::fromUtf8(static_cast<const char*>(path)) + " " +
                   QString::fromUtf8(static_cast<const char*>(type));
  });
  m_upcalls.collector = &collector;
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"http://127.0.0.1:17080/app.ipa", true}, {"HTTPS://h/app", true},      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},           {"itms-services://x", false}, {"/relative/app", false},
  };
  for (const Case& c : cases) {
    m_upcalls.opened.clear();
    m_upcalls.logs.clear();
    ASSERT_TRUE(m_update.loadAppupdateFile(Answer("301", c.url, QString(), "upgrade")));
    m_update.alertView(1);
    EXPECT_TRUE(m_upcalls.logs.isEmpty());
    m_update.alertView(0);
    EXPECT_EQ(m_upcalls.opened.size(), c.opened ? 1 : 0) << c.url;
    EXPECT_EQ(m_upcalls.logs, QStringList{"2019 10001 [10001]\r\nid=1005\r\nlog=UPDATA_DO:updateid=31\r\n"})
        << c.url;
  }
  EXPECT_EQ(records.first(), "zdsj.1 1");
  EXPECT_EQ(records.at(1), "zdsj.0 1");
}

TEST_F(AppUpdateModuleTest, LogoAnnouncementsReachTheLogoManager) {
  vztest::ScopedAppFolders folders;
  LogoManager logos;
  m_upcalls.logos = &logos;
  const QByteArray answer =
      "<update><logoupdate>\n<filename>a.png</filename>\n<startDate>2014-03-01</startDate>\n"
      "<endDate>2014-04-01</endDate>\n<version>7</version>\n<url>http://127.0.0.1:1/a.png</url>\n</"
      "logoupdate>"
      "<logoupdate><filename>b.png</filename><startDate>2014-03-01</startDate><endDate>2014-04-01</endDate>"
      "<version>3</version></logoupdate><url>http://h/app</url></update>";
  ASSERT_TRUE(m_update.loadAppupdateFile(answer));
  ASSERT_EQ(logos.logoList().size(), 2u);
  EXPECT_EQ(logos.logoList()[0]._picName, "a.png");
  EXPECT_EQ(logos.logoList()[1]._picName, "b.png");
  EXPECT_EQ(logos.getLatestVersion(), 7);
  EXPECT_EQ(m_update.parser()->strUrl(), "http://h/app");
  EXPECT_EQ(m_update.parser()->strLogoUrl(), "http://127.0.0.1:1/a.png");
  // The next query tells the server the version just announced.
  const QByteArray query = AppUpdateModule::BuildUpdateQuery("300", logos.getLatestVersion());
  const QByteArray text = "app_version=300&logo_version=7&protocol=1&app=appstore";
  EXPECT_EQ(query, QByteArray(1, static_cast<char>(text.size())) + QByteArray(1, '\0') + text);
  m_upcalls.logos = nullptr;
}

}  // namespace
