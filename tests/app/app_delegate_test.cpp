// The application delegate: the entry made once for both launch callbacks, device tokens and push
// payloads as the push manager gets them, calls from other apps, and the desktop mapping of the Qt
// application states to resign, background, foreground and become-active.
#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

#include "app/app_delegate.h"
#include "app/app_globals.h"
#include "app/application_calls.h"
#include "app/entry.h"
#include "app/main_window.h"
#include "kit/app_paths.h"
#include "platform/notification_center.h"
#include "platform/push_delivery.h"
#include "services/push_manager.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/scoped_user_defaults.h"
#include "support/temp_dir.h"

namespace {

TEST(AppDelegateTokenTest, ADeviceTokenReachesThePushManagerAsBareHexDigits) {
  struct Case {
    const char* description;
    const char* token;
  };
  for (const Case& c : {Case{"<0a1b2c3d 4e5f6a7b 8c9d0e1f>", "0a1b2c3d4e5f6a7b8c9d0e1f"},
                        Case{"  <  ab cd >  ", "abcd"}, Case{"abcd", "abcd"}, Case{"<>", ""}, Case{"", ""}}) {
    EXPECT_EQ(VZTolvaAppDelegate::CleanDeviceToken(c.description), c.token) << c.description;
  }
}

TEST(AppDelegatePayloadTest, APushWhileRunningIsMarkedWithTheForegroundAndActiveState) {
  const QVariantMap payload{{"aps", QVariantMap{{"alert", "hello"}}}};
  const QVariantMap active = VZTolvaAppDelegate::MarkReceivedPayload(payload, true, true);
  EXPECT_EQ(active.value("isInForground"), "Yes");
  EXPECT_EQ(active.value("isActive"), "Yes");
  EXPECT_FALSE(active.contains("notActive"));
  EXPECT_EQ(active.value("aps"), payload.value("aps"));

  const QVariantMap tapped = VZTolvaAppDelegate::MarkReceivedPayload(payload, false, false);
  EXPECT_EQ(tapped.value("isInForground"), "NO");
  EXPECT_EQ(tapped.value("notActive"), "Yes");
  EXPECT_FALSE(tapped.contains("isActive"));
}

TEST(AppDelegatePushTest, ThePushDeliveryReachesThePushManagerThroughTheDelegate) {
  vztest::ScopedAppFolders folders;
  vztest::TempDir state;
  VZPushManager manager(QString::fromStdString(state.File("pushInfo.plist")));
  g_pPushManager = &manager;
  {
    VZTolvaAppDelegate delegate(false);
    // The manager registered when it was made; the token kept in the document folder reaches it.
    ASSERT_TRUE(vztest::PumpUntil([&] { return manager.getDeviceToken().has_value(); }));
    EXPECT_EQ(manager.getDeviceToken()->toStdString(),
              vztest::ReadWholeFile(folders.documents().File(kVZPushTokenFile)));
    EXPECT_EQ(manager.getDeviceToken()->size(), 2 * kVZPushTokenSize);

    // A payload the delivery hands on reaches the manager; opened from outside the app (not active),
    // it goes to its stock's page at once.
    VZGetRecordingUiServices()->Reset();
    VZPushDelivery::Default()->Deliver({{"aps", QVariantMap{{"alert", "hello"}}}, {"stockcode", "600000"}});
    EXPECT_EQ(VZGetRecordingUiServices()->calls,
              QStringList{R"(GoToPageWithId 2205 {"baojiaSelectedIndex":1,"stockCode":"600000"})"});
  }
  // Without a delegate nothing is handed on.
  VZPushDelivery::Default()->Deliver({{"aps", QVariantMap{{"alert", "again"}}}, {"stockcode", "600001"}});
  EXPECT_EQ(VZGetRecordingUiServices()->calls.size(), 1);
  VZGetRecordingUiServices()->Reset();
  g_pPushManager = nullptr;
}

class AppDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vztest::WriteWholeFile(m_bundle.File("Info.plist"),
                           "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>DelegateApp</string>"
                           "<key>CFBundleVersion</key><string>1</string></dict></plist>");
    VZEntryPaths paths;
    paths.bundlePath = QString::fromStdString(m_bundle.path());
    paths.documentsRoot = QString::fromStdString(m_root.path());
    VZEntry::SetPaths(paths);
    m_oldDocuments = g_strDocumentPath;
    m_oldPackage = g_strPackagePath;
    VZNotificationCenter& center = VZNotificationCenter::Default();
    for (const char* name : {kVZNotifyWillResignActive, kVZNotifyDidBecomeActive}) {
      m_tokens.push_back(
          center.AddObserver(name, nullptr, [this](const QString& n, const QVariantMap&) { m_notes << n; }));
    }
  }

  void TearDown() override {
    for (int token : m_tokens) VZNotificationCenter::Default().RemoveObserver(token);
    g_bHasLaunch = 0;
    g_bLocalApp = 0;
    g_bHasLoginOnce = 0;
    g_bUpdateVersion = 0;
    g_strDocumentPath = m_oldDocuments;
    g_strPackagePath = m_oldPackage;
  }

  vztest::ScopedUserDefaults m_defaults;
  vztest::TempDir m_root;
  vztest::TempDir m_bundle;
  std::string m_oldDocuments;
  std::string m_oldPackage;
  std::vector<int> m_tokens;
  QStringList m_notes;
};

TEST_F(AppDelegateTest, BothLaunchCallbacksMakeAndShowTheEntryOnce) {
  VZTolvaAppDelegate delegate(false);
  EXPECT_TRUE(delegate.didFinishLaunchingWithOptions({}));
  VZEntry* entry = delegate.entry();
  ASSERT_TRUE(entry);
  EXPECT_EQ(g_bLocalApp, 1);
  EXPECT_EQ(g_bHasLaunch, 1);
  EXPECT_TRUE(VZEntry::isFrameInited());
  delegate.applicationDidFinishLaunching();
  EXPECT_EQ(delegate.entry(), entry);

  delegate.applicationWillTerminate();
  EXPECT_EQ(delegate.entry(), nullptr);
  EXPECT_FALSE(VZEntry::isInited());
}

TEST_F(AppDelegateTest, ALaunchFromAPushMessageCountsAsLoggedInOnce) {
  VZTolvaAppDelegate delegate(false);
  g_bHasLoginOnce = 0;
  delegate.didFinishLaunchingWithOptions({{"remoteNotification", QVariantMap{{"msg", "1"}}}});
  EXPECT_EQ(g_bHasLoginOnce, 1);
  delegate.applicationWillTerminate();
}

TEST_F(AppDelegateTest, ACallFromAnotherAppNeedsAUrl) {
  VZTolvaAppDelegate delegate(false);
  EXPECT_FALSE(delegate.handleOpenURL(QString()));
  EXPECT_TRUE(delegate.handleOpenURL("vztolva://tolvaOwnApplicationCalls?command=gotoHQ&stockcode=600000"));
  EXPECT_TRUE(ApplicationCallsManager::sharedInstance()->isLaunchedByApplicationCalls());
  ApplicationCallsManager::sharedInstance()->clearData();
}

TEST_F(AppDelegateTest, HiddenResignsAndGoesToTheBackgroundAndActiveComesBack) {
  VZTolvaAppDelegate delegate(true);
  delegate.OnApplicationStateChanged(Qt::ApplicationInactive);  // focus lost: nothing
  EXPECT_TRUE(m_notes.isEmpty());
  delegate.OnApplicationStateChanged(Qt::ApplicationActive);  // never left: nothing
  EXPECT_TRUE(m_notes.isEmpty());

  g_bInForground = 1;
  delegate.OnApplicationStateChanged(Qt::ApplicationHidden);
  EXPECT_EQ(m_notes, QStringList{kVZNotifyWillResignActive});
  EXPECT_TRUE(delegate.isInBackground());
  EXPECT_EQ(g_bInForground, 0);
  delegate.OnApplicationStateChanged(Qt::ApplicationSuspended);
  EXPECT_EQ(m_notes.size(), 1);

  delegate.OnApplicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(m_notes, (QStringList{kVZNotifyWillResignActive, kVZNotifyDidBecomeActive}));
  EXPECT_FALSE(delegate.isInBackground());
  EXPECT_EQ(g_bInForground, 1);
}

TEST_F(AppDelegateTest, OffscreenAndVncRunsNeverResign) {
  VZTolvaAppDelegate delegate(false);
  delegate.OnApplicationStateChanged(Qt::ApplicationHidden);
  delegate.OnApplicationStateChanged(Qt::ApplicationActive);
  EXPECT_TRUE(m_notes.isEmpty());
  EXPECT_FALSE(delegate.isInBackground());
}

}  // namespace
