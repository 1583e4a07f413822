// The settings pages from their nibs over a real app frame and the build's bundle: the system settings
// page's rows at every position of the bundle's file, its switches and their recordsets, the strip for
// 0, 4, 5 and 9 apps, the 1800-second rule on a test clock against vz-sim's list, a failed answer that
// keeps the list and its file, the pictures fetched once; the recommended apps' paging; the broker about
// page, the personal centre and the about page; the server list and the choice.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTest>

#include "app/app_globals.h"
#include "app/frame_test_support.h"
#include "app/local_url_config.h"
#include "comm/comm_manager.h"
#include "config/setting_vars_proxy.h"
#include "kit/app_paths.h"
#include "kit/vz_thread.h"
#include "kit/vz_time.h"
#include "pages/account/settings/about_view.h"
#include "pages/account/settings/broker_about.h"
#include "pages/account/settings/grouped_settings.h"
#include "pages/account/settings/hot_recommend.h"
#include "pages/account/settings/ip_config_setting.h"
#include "pages/account/settings/recommend_list.h"
#include "pages/account/settings/settings_nib_classes.h"
#include "pages/account/settings/settings_rules.h"
#include "pages/account/settings/system_config_view.h"
#include "platform/idle_timer.h"
#include "platform/plist.h"
#include "platform/ui/screen.h"
#include "platform/ui/switch_view.h"
#include "platform/ui/table_view_cell.h"
#include "services/ui_services.h"
#include "sim_process.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "ui/tooles.h"

namespace {

QVariantList Apps(int count, const QString& imageUrl = QString()) {
  QVariantList apps;
  for (int i = 0; i < count; ++i)
    apps.append(QVariantMap{
        {"title", QString("应用%1").arg(i)}, {"url", QString("http://a/%1").arg(i)}, {"imageUrl", imageUrl}});
  return apps;
}

class SettingsPagesTest : public ::testing::Test {
 protected:
  // Replaces state the whole process shares: screen bounds, network flag, UI services, thread
  // manager, address map and URL opener. What is needed to undo it is kept in the m_old members or
  // reset to a fixed value in TearDown.
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    g_bIsHasNetWork = 1;
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&m_ui);
    m_oldThreads = g_ThreadManager;
    g_ThreadManager = &m_threads;
    // The whole map is kept because setDicURLConfig takes a whole map. Here and in StartSim one
    // key is changed in a copy of it, so the other addresses stay as they were.
    m_oldUrls = LocalURLConfig::sharedInstance()->dicURLConfig();
    // No list service unless a test starts one.
    QMap<QString, QString> urls = m_oldUrls;
    urls.insert(kVZRecommendAddressKey, "http://127.0.0.1:1");
    LocalURLConfig::sharedInstance()->setDicURLConfig(urls);
    VZRegisterFrameworkNibClasses();
    VZRegisterSettingsNibClasses();
    // Records the address and answers true, so a tap opens nothing outside the test. The lambda
    // holds this, so it must be taken out before the fixture is gone.
    tooles::SetUrlOpener([this](const QUrl& url) {
      m_opened << url.toString();
      return true;
    });
  }
  // The order matters. The opener goes first because it points at this fixture. The pages go while
  // the UI services, the thread manager and the frame are still in place. The threads are
  // cancelled before m_threads stops being the global manager, and before the simulator they may
  // be talking to is stopped.
  void TearDown() override {
    tooles::SetUrlOpener(nullptr);
    m_pages.clear();
    m_threads.cancelThread(VZThreadKind_RequestJsonUrl);
    m_threads.cancelThread(VZThreadKind_PraseXml);
    m_threads.cancelThread(VZThreadKind_RequestXmlUrl);
    g_ThreadManager = m_oldThreads;
    LocalURLConfig::sharedInstance()->setDicURLConfig(m_oldUrls);
    VZSetUiServices(m_oldUi);
    m_sim.Stop();
    m_frame.reset();
    // The global is cleared after the frame is destroyed, so the next test does not start with a
    // pointer to it.
    g_pAppFrame = nullptr;
    g_bIsHasNetWork = 0;
  }
  // vz-sim's web side as the recommended-apps address; its origin.
  QString StartSim() {
    // The web port is given as 0, so the number to use is known only from the simulator's "http
    // listening " line; that is why the origin is put together after the second wait.
    EXPECT_TRUE(m_sim.Start({"--http-port", "0"}, "port 0\npush-interval 0\nanswer * ignored \"\"\n"));
    m_sim.WaitForPorts(1, "listening ");
    const std::vector<int> http = m_sim.WaitForPorts(1, "http listening ");
    EXPECT_EQ(http.size(), 1u);
    // EXPECT_EQ does not end the function, so an empty vector can get here. Port 1 then stands in,
    // which keeps http[0] from being read out of range and lets the test fail on its own checks.
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(http.empty() ? 1 : http[0]);
    QMap<QString, QString> urls = m_oldUrls;
    urls.insert(kVZRecommendAddressKey, origin);
    LocalURLConfig::sharedInstance()->setDicURLConfig(urls);
    return origin;
  }
  // Counts what reached the simulator, not what a page meant to ask, so a request sent twice or
  // not at all shows in the number.
  int Gets(const std::string& part) const {
    return static_cast<int>(m_sim.RecordLines("http-get", part).size());
  }
  // Makes the page, then looks for the component of type T among its children. The page is handed
  // to m_pages before release() because it is used further down; the returned pointer stays good
  // until TearDown clears m_pages. Null means either no page from the nib or no such child, so
  // callers assert on it first.
  template <class T>
  T* Load(const QString& nib, int pageId) {
    VZView* page = QXUIFrameWork::createPageFromXibFile(nib);
    if (!page) return nullptr;
    page->setFrame(QRectF(0, 0, 320, 367));
    m_pages.emplace_back(page);
    page->release();
    T* component = page->findChild<T*>();
    if (!component) return nullptr;
    // The page has its id before onFinishInflate runs, so code run there can already read it. The
    // component gets the id in both cases, whether or not the page is a PageView.
    if (auto* view = qobject_cast<PageView*>(page)) {
      view->setPageId(pageId);
      view->onFinishInflate();
    }
    component->setPageId(pageId);
    return component;
  }
  // All recorded calls share one list, so a test picks its own by prefix. The order of the calls
  // is kept. Tests that count calls clear m_ui.calls before the tap, or rely on the earlier taps
  // making no such call.
  QStringList Calls(const QString& prefix) const {
    QStringList out;
    for (const QString& call : m_ui.calls)
      if (call.startsWith(prefix)) out << call;
    return out;
  }

  // Declared first, so it is set up before the other members and destroyed after them.
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  VZThreadManager m_threads;
  VZThreadManager* m_oldThreads = nullptr;
  QMap<QString, QString> m_oldUrls;
  // Must stay above m_sim, which is built from its path.
  vztest::TempDir m_dir;
  vztest::SimProcess m_sim{m_dir.path()};
  // Holds the pages and also the cells that tests ask for directly, so that pointers to switches,
  // labels and icons inside them stay usable to the end of the test.
  std::vector<VZRef<VZView>> m_pages;
  QStringList m_opened;
};

TEST_F(SettingsPagesTest, EveryRowOfTheBundlesFileDoesWhatItsPositionSays) {
  auto* view = Load<TableSystemConfigView>("SettingPage", 2030);
  ASSERT_NE(view, nullptr);
  view->didAppear();
  // One app is enough to bring in section 4; with none the table has four sections and the last
  // two positions below could not be tapped.
  view->setArrayValue(Apps(1));
  VZTableView* table = view->mainTableView();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(view->numberOfSectionsInTableView(table), 5);
  // What the first call to the UI services names for each position; empty for none.
  const QMap<QPair<int, int>, QString> expected = {
      {{0, 0}, "GoToPageWithId 2033 {}"},
      {{0, 1}, "ShowTipAutoClose 清除缓存成功"},
      {{0, 2}, "GoToPageWithId 2034 {}"},
      {{0, 3}, "GoToPageWithId 2035 {}"},
      {{1, 0}, "GoToPageWithId 6000 {}"},
      {{1, 1}, ""},
      {{1, 2}, ""},
      {{2, 0},
       R"(GoToPageWithId 2008 {"PageTitleKey":"意见反馈","bChangeTitleByWebView":"0","typeOfGotoWebview":"1"})"},
      {{2, 1}, "GoToPageWithId 2031 {}"},
      {{2, 2},
       R"(GoToPageWithId 2008 {"PageTitleKey":"帮助","bChangeTitleByWebView":"0","typeOfGotoWebview":"1"})"},
      {{3, 0}, ""},
      {{4, 0}, ""},
      {{4, 1}, "GoToPageWithId 2033 {}"},
  };
  // The two checks complete each other. A row missing from the map gets "?" and fails at once; a
  // map position the table no longer has leaves walked short of the map's 13 entries (4 + 3 + 3 +
  // 1 + 2).
  int walked = 0;
  for (int section = 0; section < view->numberOfSectionsInTableView(table); ++section) {
    for (int row = 0; row < view->numberOfRowsInSection(table, section); ++row, ++walked) {
      m_ui.calls.clear();
      view->didSelectRowAtIndexPath(table, VZIndexPath{section, row});
      const QString want = expected.value({section, row}, "?");
      // The tip may come after the tap has returned, so it is waited for, up to 10 seconds. The
      // other rows are checked straight away.
      if (want.startsWith("ShowTip")) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Calls("ShowTipAutoClose").isEmpty(); }, 10000));
      }
      // Other services are recorded in the same list, so only page changes and tips are kept. With
      // none left, value(0) is a null string, which compares equal to the "" of the silent rows.
      QStringList said;
      for (const QString& call : m_ui.calls)
        if (call.startsWith("Go") || call.startsWith("ShowTip")) said << call;
      EXPECT_EQ(said.value(0), want) << section << "," << row << "\n" << m_ui.calls.join("\n").toStdString();
      // The page arguments do not carry the cache id; it is left as a public value for page 2008.
      // Rows 0 and 2 give 2022 and 10, the same numbers the command table has there. Row 1 goes to
      // page 2031 and is left out.
      if (section == 2 && row != 1) {
        EXPECT_EQ(m_ui.GetPublicValue("SystemConfig_CacheId"), row == 0 ? "2022" : "10");
      }
      if (section == 1 && row == 0) {
        EXPECT_EQ(m_ui.GetPublicValue("MyCueveIndexForm_Set"), "YES");
      }
    }
  }
  EXPECT_EQ(walked, expected.size());
}

TEST_F(SettingsPagesTest, TheSwitchesStoreTheirRecordsets) {
  auto* view = Load<TableSystemConfigView>("SettingPage", 2030);
  ASSERT_NE(view, nullptr);
  VZTableView* table = view->mainTableView();
  // The flag belongs to the process, so an earlier test could have left it set, and the lock row
  // would then start differently.
  VZSetIdleTimerDisabled(false);
  // Checked before the cells are built: the "1" found afterwards must then have been written by
  // the rotation row itself.
  EXPECT_FALSE(VZReadRecordText(kVZLandscapeRecord));
  VZTableViewCell* lock = view->cellForRowAtIndexPath(table, VZIndexPath{1, 1});
  VZTableViewCell* rotation = view->cellForRowAtIndexPath(table, VZIndexPath{1, 2});
  m_pages.emplace_back(lock);
  m_pages.emplace_back(rotation);
  // The first showing of the rotation row stores "1" and shows it on.
  EXPECT_EQ(VZReadRecordText(kVZLandscapeRecord), "1");
  auto* lockSwitch = lock->findChild<VZSwitch*>();
  auto* rotationSwitch = rotation->findChild<VZSwitch*>();
  ASSERT_TRUE(lockSwitch && rotationSwitch);
  EXPECT_TRUE(lockSwitch->isOn());
  EXPECT_TRUE(rotationSwitch->isOn());
  EXPECT_EQ(lock->textLabel()->text(), kVZLockSwitchTitle);
  EXPECT_EQ(rotation->textLabel()->text(), kVZRotationSwitchTitle);

  // The two records run opposite ways. The lock switch is on while the idle timer is not disabled,
  // so switching it off stores "1". The rotation switch is on for "1", so switching it off stores
  // "0".
  emit lockSwitch->clicked();
  EXPECT_TRUE(VZIdleTimerDisabled());
  EXPECT_EQ(VZReadRecordText(kVZIdleTimerRecord), "1");
  emit rotationSwitch->clicked();
  EXPECT_EQ(VZReadRecordText(kVZLandscapeRecord), "0");
  emit lockSwitch->clicked();
  EXPECT_FALSE(VZIdleTimerDisabled());
  EXPECT_EQ(VZReadRecordText(kVZIdleTimerRecord), "0");

  // A stored "1" switches the lock off when a settings page is set up, the broker about page too.
  VZWriteRecordText(kVZIdleTimerRecord, "1");
  // The third tap left the flag false, and the line above changed only the record. The flag being
  // true after Load therefore shows that setting up the page read the record.
  ASSERT_NE(Load<webViewCacheIdPage_Qs>("BrokerAboutPage", 2035), nullptr);
  EXPECT_TRUE(VZIdleTimerDisabled());
  // Put back because the flag outlives this fixture.
  VZSetIdleTimerDisabled(false);
}

TEST_F(SettingsPagesTest, TheStripShowsAtMostEightIconsOnOneOrTwoLines) {
  auto* view = Load<TableSystemConfigView>("SettingPage", 2030);
  ASSERT_NE(view, nullptr);
  VZTableView* table = view->mainTableView();
  // Icons stop at 8 while apps go on: 9 apps give 8 icons on two lines. The height follows the
  // lines, 93.25 for one and 187.5 for two, so 5 and 9 apps share it.
  struct Case {
    int apps, sections, icons;
    double height;
  } cases[] = {{0, 4, 0, 0}, {4, 5, 4, 93.25}, {5, 5, 5, 187.5}, {9, 5, 8, 187.5}};
  for (const Case& c : cases) {
    view->setArrayValue(Apps(c.apps));
    EXPECT_EQ(view->numberOfSectionsInTableView(table), c.sections) << c.apps;
    // Without apps there is no section 4, so there is no strip to measure or build.
    if (c.apps == 0) continue;
    EXPECT_EQ(view->numberOfRowsInSection(table, 4), 2);
    EXPECT_EQ(view->heightForRowAtIndexPath(table, VZIndexPath{4, 0}), c.height);
    VZTableViewCell* strip = view->cellForRowAtIndexPath(table, VZIndexPath{4, 0});
    m_pages.emplace_back(strip);
    const QList<RecommendView*> icons = strip->findChildren<RecommendView*>();
    ASSERT_EQ(icons.size(), c.icons) << c.apps;
    // The strip is centred in its row as a whole: the icons keep their places relative to each other.
    EXPECT_EQ(icons.last()->frame().size(), VZRecommendIconFrame(c.icons - 1).size());
    // With 4 or 8 icons the last one stands in the fourth column, 241 - 22 = 219 to the right of
    // the first. With 5 it begins the second line, and the difference is 0.
    EXPECT_EQ(icons.last()->frame().x() - icons.first()->frame().x(),
              VZRecommendIconFrame(c.icons - 1).x() - VZRecommendIconFrame(0).x());
    EXPECT_EQ(icons.first()->title()->text(), "应用0");
    icons.first()->btnClick();
    EXPECT_EQ(m_opened.last(), "http://a/0");
  }
  // The list file holds the last list.
  EXPECT_EQ(VZReadPlistFile(view->recommendList()->filePath()).toList().size(), 9);
}

TEST_F(SettingsPagesTest, TheOwnListIsAskedAtMostEvery1800SecondsAndAFailureKeepsIt) {
  StartSim();
  // The time stands still until Set is called, so the 1800-second limit can be tried to the second
  // without waiting.
  CVZScopedTestClock clock(1'800'000'000);
  auto* view = Load<TableSystemConfigView>("SettingPage", 2030);
  ASSERT_NE(view, nullptr);
  view->didAppear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->recommendList()->entries().size() == 9; }, 15000));
  EXPECT_EQ(view->recommendRow(), 2);
  EXPECT_EQ(Gets("iphone_own"), 1);
  const QString file = view->recommendList()->filePath();
  EXPECT_EQ(VZReadPlistFile(file).toList().size(), 9);

  // Within 1800 s the file's list shows and nothing is asked.
  clock.Set(1'800'001'800);
  view->willDisappear();
  view->didAppear();
  // A request that should not happen cannot be waited for. The 300 ms give a wrong one time to
  // reach the simulator's record before it is counted.
  QTest::qWait(300);
  EXPECT_EQ(Gets("iphone_own"), 1);
  EXPECT_EQ(view->recommendRow(), 2);

  // A failed answer leaves the list and its file as they were.
  view->setArrayValue(std::nullopt);
  EXPECT_EQ(view->recommendList()->entries().size(), 9);
  EXPECT_EQ(VZReadPlistFile(file).toList().size(), 9);
  // The call above hands in the failure directly; this one goes the whole way through a request to
  // a port without a service. Both must leave the two lines showing.
  view->recommendList()->fetch("http://127.0.0.1:1/htdocs/vz/interface/productuse/iphone_own");
  QTest::qWait(500);
  EXPECT_EQ(view->recommendRow(), 2);

  // Past 1800 s it is asked again; an empty array then replaces list and file.
  clock.Set(1'800'001'801);
  view->willDisappear();
  view->didAppear();
  // The wait ends when the simulator has recorded the request, whether or not its answer has been
  // taken. What the page does with an empty answer is then tried by handing one in.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Gets("iphone_own") == 2; }, 15000));
  view->setArrayValue(QVariantList());
  EXPECT_EQ(view->recommendRow(), 0);
  // An empty array is a real answer: it is written as a file with no entries. Only a failure
  // leaves the old file alone.
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_TRUE(VZReadPlistFile(file).toList().isEmpty());
}

TEST_F(SettingsPagesTest, APictureIsFetchedOnceAndGoesToTheFirstEntryWithoutOne) {
  const QString origin = StartSim();
  // Both entries name the same picture, so one download has to serve them both.
  const QString icon = origin + "/htdocs/vz/interface/productuse/icon_1.png";
  VZRecommendList list("recommend_test.plist", "requestTestTime");
  int arrived = 0;
  list.setPictureArrived([&] { ++arrived; });
  list.entries() = Apps(2, icon);
  // pictureOf does not wait: it gives a null picture at once and queues the download. The picture
  // reaches the entry later, and the callback tells of it.
  EXPECT_TRUE(list.pictureOf(list.entries()[0].toMap()).isNull());
  // Queued twice while the first download runs: the second turn finds the cache.
  EXPECT_TRUE(list.pictureOf(list.entries()[1].toMap()).isNull());
  // The callback counts entries served, not downloads: two arrivals stand against one request at
  // the simulator.
  ASSERT_TRUE(QTest::qWaitFor([&] { return arrived == 2; }, 15000));
  EXPECT_EQ(Gets("icon_1.png"), 1);
  EXPECT_TRUE(list.entries()[0].toMap().contains("image"));
  EXPECT_TRUE(list.entries()[1].toMap().contains("image"));
  // Once the entry holds its picture under "image", the same call answers with it directly.
  EXPECT_FALSE(list.pictureOf(list.entries()[1].toMap()).isNull());
  // The file keeps no pictures.
  ASSERT_TRUE(list.saveToFile());
  for (const QVariant& entry : VZReadPlistFile(list.filePath()).toList())
    EXPECT_FALSE(entry.toMap().contains("image"));
}

// The simulator's 45 apps come as pages of 20, 20 and 5. Each answer is added to the rows, and the
// short third page ends the paging.
TEST_F(SettingsPagesTest, TheRecommendedAppsPageByPagesOf20AndNoRepeatWhileOneIsAsked) {
  StartSim();
  auto* view = Load<HotRecommendView>("HotRecommendPage", 2033);
  ASSERT_NE(view, nullptr);
  view->didAppear();
  // pendingPage is the number of the page being asked, and 0 when none is. It is set before
  // didAppear returns, so the tests can wait for it to fall back to 0.
  EXPECT_EQ(view->pendingPage(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->pendingPage() == 0; }, 15000));
  EXPECT_EQ(view->numberOfRowsInSection(view->tableView(), 0), 20);
  EXPECT_TRUE(view->allowsRequest());
  // The last row asks page 2; showing it again before the answer asks nothing more.
  m_pages.emplace_back(view->cellForRowAtIndexPath(view->tableView(), VZIndexPath{0, 19}));
  EXPECT_EQ(view->pendingPage(), 2);
  // Page 2 is still pending here, so building the row again must not ask. The single
  // iphone_other_2 record below confirms it.
  m_pages.emplace_back(view->cellForRowAtIndexPath(view->tableView(), VZIndexPath{0, 19}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->pendingPage() == 0; }, 15000));
  EXPECT_EQ(Gets("iphone_other_2"), 1);
  EXPECT_EQ(view->numberOfRowsInSection(view->tableView(), 0), 40);
  // Asks for the next page without a row being shown. 40 rows are two full pages, so the next is
  // 40 / 20 + 1 = 3.
  view->addRecommend();
  EXPECT_EQ(view->startIndex(), 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->pendingPage() == 0; }, 15000));
  EXPECT_EQ(view->numberOfRowsInSection(view->tableView(), 0), 45);
  EXPECT_FALSE(view->allowsRequest());
  // The file holds the pages together, 20 + 20 + 5, not just the last answer.
  EXPECT_EQ(VZReadPlistFile(view->recommendList()->filePath()).toList().size(), 45);
  // A tap opens the row's app.
  view->didSelectRowAtIndexPath(view->tableView(), VZIndexPath{0, 44});
  ASSERT_FALSE(m_opened.isEmpty());
  // Rows count from 0 and the simulator's apps from 1, so row 44 opens app 45.
  EXPECT_TRUE(m_opened.last().endsWith("/apps/推荐应用45"));
}

TEST_F(SettingsPagesTest, APageOfFewerThan20EndsPagingAndAFailedFirstPageKeepsTheRows) {
  StartSim();
  auto* view = Load<HotRecommendView>("HotRecommendPage", 2033);
  ASSERT_NE(view, nullptr);
  view->recommendList()->entries() = Apps(3);
  // A first page that fails: the rows shown stay.
  LocalURLConfig::sharedInstance()->setDicURLConfig({{kVZRecommendAddressKey, "http://127.0.0.1:1"}});
  view->didAppear();
  // A failure also sets pendingPage back to 0. Otherwise the page could never be asked again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->pendingPage() == 0; }, 15000));
  EXPECT_EQ(view->numberOfRowsInSection(view->tableView(), 0), 3);
  // 19 entries answer the page asked: paging ends, the last row asks nothing.
  CVZScopedTestClock clock(2'000'000'000);
  view->didAppear();
  EXPECT_EQ(view->pendingPage(), 1);
  // Handed in while page 1 is pending, so it counts as that page's answer. The first page replaces
  // the rows: 19 remain, not 3 + 19 = 22.
  view->setArrayValue(Apps(19));
  EXPECT_EQ(view->numberOfRowsInSection(view->tableView(), 0), 19);
  EXPECT_FALSE(view->allowsRequest());
  m_pages.emplace_back(view->cellForRowAtIndexPath(view->tableView(), VZIndexPath{0, 18}));
  EXPECT_EQ(view->pendingPage(), 0);
  // An answer when nothing was asked is dropped.
  view->setArrayValue(Apps(5));
  // The late answer neither replaced the rows, which would leave 5, nor was added to them, which
  // would give 24.
  EXPECT_EQ(view->numberOfRowsInSection(view->tableView(), 0), 19);
}

TEST_F(SettingsPagesTest, TheBrokerAboutPageOpensCacheIdsByRowAndThePersonalCentreTheLogin) {
  auto* about = Load<webViewCacheIdPage_Qs>("BrokerAboutPage", 2035);
  ASSERT_NE(about, nullptr);
  VZTableView* table = about->mainTableView();
  // An assertion that ends the test, because the loop below taps into sections 0 and 1.
  ASSERT_GE(about->numberOfSectionsInTableView(table), 2);
  EXPECT_EQ(about->heightForFooterInSection(table, 1), 40);
  EXPECT_EQ(about->heightForFooterInSection(table, 0), 0);
  // The cache id follows the row and not the section: row 0 gives "1" in both sections, and row 1
  // gives "2" further down.
  for (int section : {0, 1}) {
    m_ui.calls.clear();
    about->didSelectRowAtIndexPath(table, VZIndexPath{section, 0});
    EXPECT_EQ(m_ui.GetPublicValue("SystemConfig_CacheId"), "1");
    ASSERT_EQ(Calls("GoToPageWithId").size(), 1);
    // The row's own title becomes the page title. It is read from the view, so the test does not
    // depend on the wording in the bundle.
    EXPECT_TRUE(Calls("GoToPageWithId")[0].startsWith("GoToPageWithId 2009 {\"PageTitleKey\":\"" +
                                                      about->rowTitle(section, 0) +
                                                      "\",\"bChangeTitleByWebView\":\"0\"}"))
        << Calls("GoToPageWithId")[0].toStdString();
  }
  about->didSelectRowAtIndexPath(table, VZIndexPath{1, 1});
  EXPECT_EQ(m_ui.GetPublicValue("SystemConfig_CacheId"), "2");
  VZTableViewCell* plain = about->cellForRowAtIndexPath(table, VZIndexPath{1, 0});
  m_pages.emplace_back(plain);
  EXPECT_FALSE(plain->showsSelectionColour());
  EXPECT_EQ(plain->accessoryType(), VZTableViewCellAccessory::None);

  auto* zone = Load<MyZone_Qs>("PersonalCentrePage", 2050);
  ASSERT_NE(zone, nullptr);
  VZTableViewCell* cell = zone->cellForRowAtIndexPath(zone->tableView(), VZIndexPath{0, 0});
  m_pages.emplace_back(cell);
  EXPECT_EQ(cell->textLabel()->text(), kVZSwitchAccountTitle);
  m_ui.calls.clear();
  zone->didSelectRowAtIndexPath(zone->tableView(), VZIndexPath{0, 0});
  EXPECT_EQ(Calls("GoToPageWithId"), QStringList{R"(GoToPageWithId 2001 {"Login":"YES"})"});
}

TEST_F(SettingsPagesTest, TheAboutPageShowsTheVersionAndOpensContactsAndCacheIds) {
  auto* about = Load<AboutView>("AboutPage", 2031);
  ASSERT_NE(about, nullptr);
  ASSERT_NE(about->visionLabel(), nullptr);
  EXPECT_EQ(about->visionLabel()->text(), "Vision " + AboutView::AppVersion());
  EXPECT_FALSE(AboutView::AppVersion().isEmpty());
  VZTableView* table = about->table();
  EXPECT_EQ(about->heightForHeaderInSection(table, 0), 0);
  // The header height is worked out from the screen at each call, so changing the bounds is
  // enough. The first section gets its 40 points on the 568-point screen only; at 480 it has none.
  VZMainScreen::setBounds(QRectF(0, 0, 320, 568));
  EXPECT_EQ(about->heightForHeaderInSection(table, 0), 40);
  EXPECT_EQ(about->heightForHeaderInSection(table, 1), 0);
  VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
  // Each contact row opens one address, so the index in m_opened is the row. The count of 3 is
  // asserted before the entries are read.
  for (int row = 0; row < 3; ++row) about->didSelectRowAtIndexPath(table, VZIndexPath{0, row});
  ASSERT_EQ(m_opened.size(), 3);
  EXPECT_EQ(m_opened[0], "tel:95555");
  EXPECT_TRUE(m_opened[1].startsWith("mailto:"));
  EXPECT_TRUE(m_opened[2].startsWith("http://"));
  // Unlike on the broker page, these ids do not follow from the row number, so each is named.
  const char* ids[] = {"3", "7", "2"};
  for (int row = 0; row < 3; ++row) {
    about->didSelectRowAtIndexPath(table, VZIndexPath{1, row});
    EXPECT_EQ(m_ui.GetPublicValue("SystemConfig_CacheId"), ids[row]);
  }
  // The calls were not cleared after the contact rows. Three page changes in all therefore also
  // show that the contact rows made none.
  EXPECT_EQ(Calls("GoToPageWithId").size(), 3);
  EXPECT_TRUE(Calls("GoToPageWithId")[0].startsWith("GoToPageWithId 2009 {\"PageTitleKey\":\"产品介绍\""));
  VZTableViewCell* contact = about->cellForRowAtIndexPath(table, VZIndexPath{0, 0});
  m_pages.emplace_back(contact);
  EXPECT_EQ(contact->accessoryType(), VZTableViewCellAccessory::None);
  VZTableViewCell* info = about->cellForRowAtIndexPath(table, VZIndexPath{1, 0});
  m_pages.emplace_back(info);
  EXPECT_EQ(info->accessoryType(), VZTableViewCellAccessory::DisclosureIndicator);
}

TEST_F(SettingsPagesTest, TheServerChoiceListsTheBundlesServersTicksTheChoiceAndReconnectsThere) {
  g_bIsHasNetWork = 1;
  auto* choice = Load<ipConfigSetting>("ServerChoicePage", 2034);
  ASSERT_NE(choice, nullptr);
  choice->didAppear();
  EXPECT_EQ(choice->servers(), (QStringList{"行情主站一", "行情主站二", "行情主站三"}));
  VZTableView* table = choice->tableview();
  // Builds a new cell at each call, so the tick reflects the choice at that moment. A cell without
  // a label named "tick" gives "?", which cannot be mistaken for the empty text of an unticked
  // row.
  auto tickOf = [&](int section) {
    VZTableViewCell* cell = choice->cellForRowAtIndexPath(table, VZIndexPath{section, 0});
    m_pages.emplace_back(cell);
    QLabel* tick = cell->findChild<QLabel*>("tick");
    return tick ? tick->text() : QString("?");
  };
  // Never chosen: no tick.
  EXPECT_EQ(tickOf(0), "");
  // Each server has a section of its own with one row, so the section is the server's index.
  // Section 1 is stored as 1 under both keys and becomes the communication manager's current
  // server.
  choice->didSelectRowAtIndexPath(table, VZIndexPath{1, 0});
  int stored = -1;
  ASSERT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue(kVZConnectIPSel, stored, "default"));
  EXPECT_EQ(stored, 1);
  ASSERT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue(kVZConnectingIPSel, stored, "default"));
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(m_frame->GetCommuniManager()->GetCurServerIndex(0), 1);
  EXPECT_EQ(tickOf(0), "");
  EXPECT_EQ(tickOf(1), kVZServerTick);
  // The ticked row again reconnects all the same.
  m_frame->GetCommuniManager()->EndAllConnect();
  choice->didSelectRowAtIndexPath(table, VZIndexPath{1, 0});
  EXPECT_EQ(m_frame->GetCommuniManager()->GetCurServerIndex(0), 1);
}

}  // namespace
