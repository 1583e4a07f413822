#include "services/push_manager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "kit/app_paths.h"
#include "platform/plist.h"
#include "platform/push_delivery.h"
#include "services/collect_user_behavior.h"
#include "services/local_http_server.h"
#include "services/ui_services.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

using vztest::PumpUntil;

class TestPushUpcalls : public CNoPushUpcalls {
 public:
  // An unknown key gives nullopt, not an empty string, so a test decides which addresses exist by
  // filling urls.
  std::optional<QString> GetLocalURLString(const QString& key) override {
    if (!urls.contains(key)) return std::nullopt;
    return urls.value(key);
  }
  QString GetBundleIdentifier() override { return QStringLiteral("com.vz.tolva"); }
  // Wraps the key in angle brackets, so an expected alert shows which text key the manager asked
  // for, as in "<close>".
  QString GetNormalName(const QString& key) override { return QStringLiteral("<%1>").arg(key); }
  int GetMsgHadRead(int id) override { return readIds.contains(id); }
  void SetMsgHadRead(int id) override { readIds << id; }
  CCollectUserBehavior* GetCollectUserBehavior() override { return collector; }

  QMap<QString, QString> urls;
  QList<int> readIds;
  CCollectUserBehavior* collector = nullptr;
};

// Captures page switches with their parameters; alerts are kept by the recording stand-in.
class TestUi : public CVZRecordingUiServices {
 public:
  // Stores the typed parameters for exact comparison, then passes the call on so that the base
  // class still records it.
  int GoToPageWithId(int pageId, const QVariantMap& params) override {
    pages.append({pageId, params});
    return CVZRecordingUiServices::GoToPageWithId(pageId, params);
  }
  QStringList Alerts() const { return calls.filter(QRegularExpression("^ShowAlert ")); }

  QList<QPair<int, QVariantMap>> pages;
};

class PushManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldUpcalls = VZSetPushUpcalls(&m_upcalls);
    m_oldUi = VZSetUiServices(&m_ui);
    m_server.SetBody("/push/html/push/interface/index.php", "<result code=\"0\" msg=\"ok\"/>");
    m_upcalls.urls.insert(kPushSyncServerKey,
                          m_server.Url("/push/html/push/interface/index.php?reqtype=apns_user"));
    m_upcalls.urls.insert(kPushZixunDetailKey, "http://127.0.0.1:17080/zixun/detail.html?seq=%@");
  }
  void TearDown() override {
    m_manager.reset();
    VZSetUiServices(m_oldUi);
    VZSetPushUpcalls(m_oldUpcalls);
  }

  // Built on request, not in SetUp, so that a test can write the state file or the bundle's
  // configuration beforehand. A second call would replace the manager and end the life of the
  // reference returned earlier.
  VZPushManager& Make() {
    m_manager = std::make_unique<VZPushManager>(StateFile());
    return *m_manager;
  }
  QString StateFile() const { return QString::fromStdString(m_state.File(kPushInfoFile)); }
  QVariantMap StoredState() const { return VZReadPlistFile(StateFile()).toMap(); }
  // Waits for the bindings started so far and for the server to have answered.
  void Settle() {
    // A failed ASSERT here leaves Settle only, not the calling test, which goes on to its own
    // checks. The short extra pump lets remaining events run, so that an unexpected second request
    // would also show up.
    ASSERT_TRUE(PumpUntil([&] { return m_manager->RunningSyncs() == 0; }));
    vztest::Pump(10);
  }

  vztest::ScopedAppFolders m_folders;
  vztest::TempDir m_state;
  vztest::LocalHttpServer m_server;
  TestPushUpcalls m_upcalls;
  TestUi m_ui;
  IVZPushUpcalls* m_oldUpcalls = nullptr;
  IVZUiServices* m_oldUi = nullptr;
  std::unique_ptr<VZPushManager> m_manager;
};

// A binding needs both the token and the user, so the first update alone sends nothing. The name
// is encoded as UTF-8 bytes: 张 becomes %E5%BC%A0, the space becomes %20 and not "+", and "&" and
// "=" are escaped so that they cannot split the query.
TEST_F(PushManagerTest, BindsTokenAndUserWithAnEncodedUrlAndStoresTheResult) {
  VZPushManager& push = Make();
  push.deviceTokenUpdated("0a1b2c3d");
  Settle();
  // Without a user nothing is sent.
  EXPECT_TRUE(m_server.targets.isEmpty());

  push.userNameUpdated(QString::fromUtf8("张 三&x=1/+?"), "123");
  Settle();
  ASSERT_EQ(m_server.targets.size(), 1);
  EXPECT_EQ(m_server.targets.at(0),
            "/push/html/push/interface/index.php?reqtype=apns_user&userid=123"
            "&username=%E5%BC%A0%20%E4%B8%89%26x%3D1%2F%2B%3F&deviceToken=0a1b2c3d&development=1"
            "&appid=com.vz.tolva");
  const QVariantMap state = StoredState();
  EXPECT_EQ(state.value(kPushKeyShouldSyncWhenRun).toString(), "NO");
  EXPECT_EQ(state.value(kPushKeyDeviceToken).toString(), "0a1b2c3d");
  EXPECT_EQ(state.value(kPushKeyEnvironment).toString(), "development=1");
  // The binding carries the user's identity: without diagnostics it is never shown.
  EXPECT_TRUE(m_ui.Alerts().isEmpty());
}

// Letters, digits and "-._~" stay as they are; other characters turn into one %XX for each UTF-8
// byte, so é gives two escapes, %C3%A9.
TEST_F(PushManagerTest, EncodingEscapesReservedAndNonAsciiCharacters) {
  EXPECT_EQ(VZPushManager::EncodeParameter("aZ09-._~"), "aZ09-._~");
  EXPECT_EQ(VZPushManager::EncodeParameter("!*'();:@&=+$,/?%#[]"),
            "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D");
  EXPECT_EQ(VZPushManager::EncodeParameter(" \"<>\\^`{|}"), "%20%22%3C%3E%5C%5E%60%7B%7C%7D");
  EXPECT_EQ(VZPushManager::EncodeParameter(QString::fromUtf8("é")), "%C3%A9");
  EXPECT_EQ(
      VZPushManager::BuildSyncUrl("http://h/p?reqtype=apns_user", "9", "a b", "ff", "development=1", "id"),
      "http://h/p?reqtype=apns_user&userid=9&username=a%20b&deviceToken=ff&development=1&appid=id");
}

// The manager compares the new URL with the last one it sent. Counting server requests shows the
// comparison working, since a repeated token still starts a binding that ends without a request.
TEST_F(PushManagerTest, AnUnchangedBindingIsNotSentAgain) {
  VZPushManager& push = Make();
  push.userNameUpdated("u", "1");
  push.deviceTokenUpdated("aa");
  Settle();
  ASSERT_EQ(m_server.targets.size(), 1);
  // The same token again runs the binding, which finds the URL unchanged; the same user is ignored.
  push.deviceTokenUpdated("aa");
  push.userNameUpdated("u", "1");
  Settle();
  EXPECT_EQ(m_server.targets.size(), 1);
  // With diagnostics on, the binding is shown even when nothing is sent.
  push.setNeedAlertThePushText();
  push.deviceTokenUpdated("aa");
  Settle();
  EXPECT_EQ(m_server.targets.size(), 1);
  // The alert may come after the binding has finished, so the loop is pumped until it is there.
  ASSERT_TRUE(PumpUntil([&] { return m_ui.Alerts().size() == 1; }));
  EXPECT_TRUE(m_ui.Alerts().at(0).startsWith(QString::fromUtf8("ShowAlert 推送绑定 http://127.0.0.1:")));
  // A changed user binds again.
  push.userNameUpdated("v", "2");
  Settle();
  EXPECT_EQ(m_server.targets.size(), 2);
}

// An answer with code 1 leaves "YES" in the state file. Within the same run the URL still counts
// as sent, so repeating the token makes no second request.
TEST_F(PushManagerTest, AFailedBindingIsRecordedAndNotRetriedUntilReSync) {
  m_server.SetBody("/push/html/push/interface/index.php", "<result code=\"1\"/>");
  VZPushManager& push = Make();
  push.setNeedAlertThePushText();
  push.userNameUpdated("u", "1");
  push.deviceTokenUpdated("aa");
  Settle();
  ASSERT_EQ(m_server.targets.size(), 1);
  EXPECT_EQ(StoredState().value(kPushKeyShouldSyncWhenRun).toString(), "YES");
  push.deviceTokenUpdated("aa");
  Settle();
  EXPECT_EQ(m_server.targets.size(), 1);

  // ReSyncPush forgets the state, the last URL and the diagnostics switch, then binds again.
  m_server.SetBody("/push/html/push/interface/index.php", "code=\"0\"");
  // Token and user are not given again: ReSyncPush binds with the ones the manager already has.
  // The new body is a bare code="0" without an element, and that is enough to count as success.
  push.ReSyncPush();
  EXPECT_FALSE(push.isNeedAlertThePushText());
  Settle();
  EXPECT_EQ(m_server.targets.size(), 2);
  const QVariantMap state = StoredState();
  EXPECT_EQ(state.value(kPushKeyShouldSyncWhenRun).toString(), "NO");
  EXPECT_FALSE(state.contains(kPushKeyNeedAlertText));
}

TEST_F(PushManagerTest, NoAnswerCountsAsFailure) {
  // Port 1 on the loopback address normally has no listener, so the connection fails without any
  // answer. The stored flag must then be the same as after a refusal.
  m_upcalls.urls.insert(kPushSyncServerKey, "http://127.0.0.1:1/push?reqtype=apns_user");
  VZPushManager& push = Make();
  push.userNameUpdated("u", "1");
  push.deviceTokenUpdated("aa");
  Settle();
  EXPECT_EQ(StoredState().value(kPushKeyShouldSyncWhenRun).toString(), "YES");
}

// The stored token is used, while the stored environment "old=1" loses to the bundle's
// "production=1". The start timer is active here and inactive in the next test, where nothing was
// stored. A user name is then enough to bind, because the token is already known.
TEST_F(PushManagerTest, StoredStateIsTakenAtStartAndTheEnvironmentComesFromTheBundle) {
  VZWritePlistFile(StateFile(), QVariantMap{{kPushKeyDeviceToken, "beef"}, {kPushKeyEnvironment, "old=1"}});
  VZWritePlistFile(QString::fromStdString(m_folders.bundle().File(kPushConfigFile)),
                   QVariantMap{{kPushConfigEnvironmentKey, "production=1"}});
  VZPushManager& push = Make();
  EXPECT_EQ(push.getDeviceToken().value_or(""), "beef");
  EXPECT_EQ(push.Environment(), "production=1");
  EXPECT_TRUE(push.StartSyncTimer().isActive());
  EXPECT_EQ(push.StartSyncTimer().interval(), kPushStartSyncDelayMs);
  push.userNameUpdated("u", "1");
  Settle();
  ASSERT_EQ(m_server.targets.size(), 1);
  EXPECT_TRUE(m_server.targets.at(0).contains("&deviceToken=beef&production=1&appid="));
}

TEST_F(PushManagerTest, WithoutStoredStateTheDefaultEnvironmentApplies) {
  VZPushManager& push = Make();
  EXPECT_FALSE(push.getDeviceToken().has_value());
  EXPECT_FALSE(push.StartSyncTimer().isActive());
  EXPECT_EQ(push.Environment(), kPushDefaultEnvironment);
}

// A stock code opens page 2205, a news number 2728, and a payload with neither 2790. For "123&x"
// the URL keeps the whole text while seqAry holds just "123"; for "&x" the part before the "&" is
// empty and seqAry is left out. The case in front must stay last, because its payload remains
// pending and would break the empty check of a case after it.
TEST_F(PushManagerTest, PayloadsNavigateAsTheyArrive) {
  struct Case {
    const char* what;
    QVariantMap payload;
    int page;  // 0: no page switch
    QVariantMap params;
  } cases[] = {
      {"opened from outside with a stock code",
       {{"aps", QVariantMap{{"alert", "x"}}}, {"stockcode", "600000"}, {"notActive", "Yes"}},
       2205,
       {{"stockCode", "600000"}, {"baojiaSelectedIndex", 1}}},
      {"launched with a news number",
       {{"seq", "123&x"}, {"isAppStartFromPush", "Yes"}, {"notActive", "Yes"}},
       2728,
       {{"urlAry", QVariantList{"http://127.0.0.1:17080/zixun/detail.html?seq=123&x"}},
        {"seqAry", QVariantList{"123"}},
        {"selectedRow", 0},
        {"EntranceType", "PushManager"}}},
      {"launched while active still answers at once",
       {{"aps", QVariantMap{{"alert", "x"}}}, {"isAppStartFromPush", "Yes"}, {"isActive", "Yes"}},
       2790,
       {}},
      {"a news number before its first &, empty",
       {{"seq", "&x"}, {"notActive", "Yes"}},
       2728,
       {{"urlAry", QVariantList{"http://127.0.0.1:17080/zixun/detail.html?seq=&x"}},
        {"selectedRow", 0},
        {"EntranceType", "PushManager"}}},
      {"nothing to open", {{"aps", QVariantMap{{"alert", "x"}}}, {"notActive", "Yes"}}, 2790, {}},
      {"in front waits for the alert",
       {{"aps", QVariantMap{{"alert", "x"}}}, {"stockcode", "600000"}, {"isActive", "Yes"}},
       0,
       {}},
  };
  VZPushManager& push = Make();
  for (const Case& c : cases) {
    // One manager serves the whole table, so the pages of the previous case are dropped first.
    m_ui.pages.clear();
    push.didReceiveRemoteNotification(c.payload);
    if (c.page == 0) {
      EXPECT_TRUE(m_ui.pages.isEmpty()) << c.what;
      EXPECT_EQ(push.PendingPayloads().size(), 1) << c.what;
    } else {
      ASSERT_EQ(m_ui.pages.size(), 1) << c.what;
      EXPECT_EQ(m_ui.pages.at(0).first, c.page) << c.what;
      EXPECT_EQ(m_ui.pages.at(0).second, c.params) << c.what;
      EXPECT_TRUE(push.PendingPayloads().isEmpty()) << c.what;
    }
  }
}

// With the app in front, the payload waits until a button is pressed. Button 0 closes the alert:
// no page opens and id 77 is not marked read, but the stock code is still taken over as the
// current one.
TEST_F(PushManagerTest, APayloadInFrontShowsItsAlertAndClosingItOpensNothing) {
  VZPushManager& push = Make();
  push.didReceiveRemoteNotification(
      {{"aps", QVariantMap{{"alert", "x"}}}, {"stockcode", "600000"}, {"id", "77"}, {"isActive", "Yes"}});
  ASSERT_EQ(m_ui.Alerts(), QStringList{"ShowAlert <push title> x <close>"});
  ASSERT_EQ(push.PendingPayloads().size(), 1);
  m_ui.PressAlertButton(0);
  EXPECT_TRUE(m_ui.pages.isEmpty());
  EXPECT_TRUE(push.PendingPayloads().isEmpty());
  EXPECT_EQ(push.CurrentStockCode(), "600000");
  EXPECT_TRUE(m_upcalls.readIds.isEmpty());

  // Alert texts: a body, a dictionary without one, or no alert at all.
  m_ui.Reset();
  // Four payloads give two alerts. A dictionary with a body shows that body and one without it
  // shows a general text, while an "aps" that is no dictionary, or that has no "alert", shows
  // nothing.
  push.didReceiveRemoteNotification(
      {{"aps", QVariantMap{{"alert", QVariantMap{{"body", "b"}}}}}, {"isActive", "Yes"}});
  push.didReceiveRemoteNotification({{"aps", QVariantMap{{"alert", QVariantMap{}}}}, {"isActive", "Yes"}});
  push.didReceiveRemoteNotification({{"aps", "not a dictionary"}, {"isActive", "Yes"}});
  push.didReceiveRemoteNotification({{"aps", QVariantMap{{"badge", 1}}}, {"isActive", "Yes"}});
  EXPECT_EQ(m_ui.Alerts(), (QStringList{"ShowAlert <push title> b <close>",
                                        "ShowAlert <push title> <receive a push message> <close>"}));
}

// The id may arrive as text or as a number, and both mean 42. The second payload finds it already
// read, so the list holds it once.
TEST_F(PushManagerTest, OpeningAMessageMarksItRead) {
  VZPushManager& push = Make();
  push.didReceiveRemoteNotification({{"id", "42"}, {"notActive", "Yes"}});
  push.didReceiveRemoteNotification({{"id", 42}, {"notActive", "Yes"}});
  EXPECT_EQ(m_upcalls.readIds, QList<int>{42});
}

// Arrival is recorded as push.42 and the button as push.42.0. The last alertView has no pending
// payload, so it is recorded with id 0 and button -1, whatever button number was passed.
TEST_F(PushManagerTest, PushUsageRecordsNameTheMessageAndTheButton) {
  QStringList records;
  CCollectUserBehavior collector;
  // The sink keeps two of its four texts, the path and the type, joined by a space to make the
  // expected lines easy to read.
  collector.SetRecordSink([&](CVZString8&, CVZString8& path, CVZString8& type, CVZString8&) {
    records << QString::fromUtf8(static_cast<const char*>(path)) + " " +
                   QString::fromUtf8(static_cast<const char*>(type));
  });
  m_upcalls.collector = &collector;
  VZPushManager& push = Make();
  push.didReceiveRemoteNotification(
      {{"id", "42"}, {"isActive", "Yes"}, {"aps", QVariantMap{{"alert", "x"}}}});
  m_ui.PressAlertButton(0);
  push.alertView(5);
  EXPECT_EQ(records, (QStringList{"push.42 13", "push.42.0 13", "push.0.-1 13"}));
}

// A name must be a plain file name and the file must exist in the bundle folder. Of the five names
// just "ding.caf" meets both; "../ding.caf" and "sub/ding.caf" carry a path and "missing.caf" has
// no file.
TEST_F(PushManagerTest, SoundsPlayOnlyFromTheBundleFolder) {
  vztest::WriteWholeFile(m_folders.bundle().File("ding.caf"), "sound");
  vztest::WriteWholeFile(m_folders.documents().File("evil.caf"), "sound");
  VZPushManager& push = Make();
  VZPushDelivery* delivery = VZPushDelivery::Default();
  // The delivery object is shared and may hold sounds from earlier tests, so the count is compared
  // with its value before this one.
  const int before = delivery->PlayedSounds().size();
  const char* names[] = {"ding.caf", "../ding.caf", "sub/ding.caf", "..", "missing.caf"};
  for (const char* name : names)
    push.didReceiveRemoteNotification({{"aps", QVariantMap{{"sound", name}}}, {"isActive", "Yes"}});
  // Takes the last part of the documents path, to build a name that climbs out of the bundle
  // folder towards a file that was really written.
  const QString documentsName = QString::fromStdString(m_folders.documents().path()).section('/', -1);
  push.didReceiveRemoteNotification(
      {{"aps", QVariantMap{{"sound", "../" + documentsName + "/evil.caf"}}}, {"isActive", "Yes"}});
  // An ASSERT, because last() below needs a list that is not empty.
  ASSERT_EQ(delivery->PlayedSounds().size(), before + 1);
  EXPECT_EQ(delivery->PlayedSounds().last(), QString::fromStdString(m_folders.bundle().File("ding.caf")));
  EXPECT_FALSE(VZPushManager::IsPlainSoundName("a/b"));
  EXPECT_FALSE(VZPushManager::IsPlainSoundName("a\\b"));
  EXPECT_TRUE(VZPushManager::IsPlainSoundName("push.caf"));
}

TEST_F(PushManagerTest, AnAnswerWithoutPendingPayloadOnlyRecords) {
  VZPushManager& push = Make();
  // The button number alone opens nothing: without a pending payload there is no target page to
  // choose.
  push.alertView(1);
  EXPECT_TRUE(m_ui.pages.isEmpty());
}

}  // namespace
