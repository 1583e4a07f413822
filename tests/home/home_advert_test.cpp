// The first home screen's advert against vz-sim's web face: the state the platform switch left, the
// 1800-second rule on a test clock, one exchange per request (new advert, unchanged, gone), what is kept
// in the user defaults, what the banner shows and where its tap leads.
#include "pages/home/home_advert.h"

#include <QDateTime>

#include "app/local_url_config.h"
#include "home_test_support.h"
#include "kit/vz_thread.h"
#include "kit/vz_time.h"
#include "pages/home/main_page_first_view.h"
#include "platform/ui/image_plus.h"
#include "platform/user_defaults.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

using namespace hometest;

namespace {

// Follows an advert from the stored switch state to the banner on the home screen. The first tests
// check the free functions for state, due time, request address and answer; the others run
// MainPageFirstView against a simulated server. A screen that appears decides from the user
// defaults whether to ask, an exchange changes those defaults and the banner, and a later screen
// starts from what was kept. The defaults are thus the only link between two screens, and the test
// clock, which starts at this second, decides when the next request is due.
constexpr int64_t kStart = 1765000000;

TEST(HomeAdvertRulesTest, StoredStateAndDueTime) {
  // A missing or empty state reads as -1, apart from a stored 0. The difference matters: -1 keeps
  // the built-in banner, 0 lets the screen ask for an advert.
  EXPECT_EQ(VZAdvertState(QVariant()), -1);
  EXPECT_EQ(VZAdvertState(QVariant(QString())), -1);
  EXPECT_EQ(VZAdvertState(QVariant("0")), 0);
  EXPECT_EQ(VZAdvertState(QVariant(3)), 3);
  for (int state : {-1, 1, 3}) EXPECT_TRUE(VZAdvertStateKeepsBanner(state));
  for (int state : {0, 2, 4}) EXPECT_FALSE(VZAdvertStateKeepsBanner(state));
  const QVariant asked = QDateTime::fromSecsSinceEpoch(kStart, Qt::UTC);
  EXPECT_TRUE(VZAdvertRequestDue(QVariant(), kStart));
  EXPECT_FALSE(VZAdvertRequestDue(asked, kStart + 60));
  // The limit itself is still too early: more than 1800 seconds must have passed, so 1801 is the
  // first second that is due. With no stored time a request is due at once.
  EXPECT_FALSE(VZAdvertRequestDue(asked, kStart + 1800));
  EXPECT_TRUE(VZAdvertRequestDue(asked, kStart + 1801));
}

TEST(HomeAdvertRulesTest, RequestValuesStayQueryComponents) {
  // The values contain characters that would change the address if they went in raw: & would start
  // another parameter and # would cut off the rest as a fragment. "a&b=c d" must arrive as
  // a%26b%3Dc%20d.
  const QUrl url = VZAdvertRequestUrl("http://h:1", "7", "a&b=c d", "10 01", "2.1#x");
  EXPECT_EQ(url.toString(QUrl::FullyEncoded),
            "http://h:1/vzadmin/index.php?con=mobileIndexAdv&act=advInterface&id=7&account=a%26b%3Dc%20d"
            "&userid=10%2001&platform=iphone&appver=2.1%23x");
  // Without a server the result is an invalid QUrl and not a relative one.
  EXPECT_FALSE(VZAdvertRequestUrl("", "0", "", "", "1").isValid());
}

TEST(HomeAdvertRulesTest, AnswersOfEachState) {
  const VZAdvertAnswer fresh =
      VZParseAdvertAnswer(R"({"state":1,"id":7,"imgurl":"/p.png","locationurl":"http://l"})");
  EXPECT_EQ(fresh.kind, VZAdvertAnswer::kNew);
  EXPECT_EQ(fresh.id.toInt(), 7);
  EXPECT_EQ(fresh.imageUrl, "/p.png");
  EXPECT_EQ(fresh.link, "http://l");
  // The state may come as text or as a number.
  EXPECT_EQ(VZParseAdvertAnswer(R"({"state":"2"})").kind, VZAdvertAnswer::kUnchanged);
  EXPECT_EQ(VZParseAdvertAnswer(R"({"state":3})").kind, VZAdvertAnswer::kGone);
  // Empty text, broken JSON, an array, an unknown state and a missing state all count as no
  // answer, which is different from kGone: that one removes the stored advert.
  for (const char* other : {"", "not json", "[1]", R"({"state":4})", R"({"id":7})"})
    EXPECT_EQ(VZParseAdvertAnswer(other).kind, VZAdvertAnswer::kNone) << other;
}

class HomeAdvertTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // Port 0 lets the system pick a free port, so the real number has to be read from the
    // simulator's output before an address can be built.
    ASSERT_TRUE(m_sim.Start({"--http-port", "0"}, "port 0\npush-interval 0\nanswer * ignored \"\"\n"));
    m_sim.WaitForPorts(1, "listening ");
    const std::vector<int> http = m_sim.WaitForPorts(1, "http listening ");
    ASSERT_EQ(http.size(), 1u);
    m_origin = QStringLiteral("http://127.0.0.1:%1").arg(http[0]);
    m_oldTable = LocalURLConfig::sharedInstance()->dicURLConfig();
    // Works on a copy with one entry replaced, so the other addresses stay as they were. The table
    // belongs to a shared instance, hence the saved one that TearDown puts back.
    QMap<QString, QString> table = m_oldTable;
    table.insert(kVZAdvertServerKey, m_origin);
    LocalURLConfig::sharedInstance()->setDicURLConfig(table);
    setAccount("13812345678", "10001");
    g_ThreadManager = &m_threads;
  }
  void TearDown() override {
    // The global points at a member of this fixture, so it must be cleared before that member is
    // destroyed.
    g_ThreadManager = nullptr;
    LocalURLConfig::sharedInstance()->setDicURLConfig(m_oldTable);
    m_sim.Stop();
    HomeTest::TearDown();
  }
  // Takes a screen through its life in the needed order: inflation finishes first, then willAppear
  // decides whether a request becomes pending. Two calls give two separate screens.
  std::unique_ptr<MainPageFirstView> appear() {
    auto screen = std::make_unique<MainPageFirstView>();
    screen->resize(320, 367);
    screen->onFinishInflate();
    screen->willAppear();
    return screen;
  }
  // One exchange, as the pending timer runs it, until its result is applied.
  void exchange(MainPageFirstView& screen) {
    bool applied = false;
    // Connected before the request starts, so a quick result is not missed.
    QObject::connect(&screen, &MainPageFirstView::advertApplied, [&] { applied = true; });
    screen.requestAdv();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(vztest::RunLoopUntil([&] { return applied; }, 20000));
  }
  // Counts over the simulator's whole record, so earlier requests of the same test are included.
  // The & in a part such as "id=7&" keeps id 70 from matching.
  size_t asked(const std::string& part) const { return m_sim.RecordLines("http-get", part).size(); }
  static bool shows(MainPageFirstView& screen, const QString& picture) {
    return screen.adImageView()->image().image() == UIImagePlus::imageNamed(picture).image();
  }
  // Accepts whichever of the three built-in banners is up, for tests that do not depend on the
  // choice.
  static bool showsDefault(MainPageFirstView& screen) {
    return shows(screen, "BANNER-1.jpg") || shows(screen, "BANNER-2.jpg") || shows(screen, "BANNER-3.jpg");
  }

  vztest::TempDir m_folder;
  // Declared after m_folder because its initializer uses that folder's path; members are destroyed
  // in reverse, so the folder outlives the simulator.
  vztest::SimProcess m_sim{m_folder.path()};
  QString m_origin;
  QMap<QString, QString> m_oldTable;
  VZThreadManager m_threads;
  CVZScopedTestClock m_clock{kStart};
};

TEST_F(HomeAdvertTest, FirstStartShowsTheFirstBannerLeadingNowhereAndAsksNothing) {
  auto screen = appear();
  ASSERT_TRUE(screen->adImageView());
  EXPECT_EQ(screen->adImageView()->frame(), QRectF(0, 0, 320, 50));
  EXPECT_EQ(screen->adImageView()->tag(), 29);
  EXPECT_TRUE(shows(*screen, "BANNER-1.jpg"));
  EXPECT_FALSE(screen->isAdvertRequestPending());
  // With no stored advert there is no link, so a tap must open no page.
  screen->imageTaped();
  EXPECT_TRUE(m_services.routes.empty());
  // The switch's states 1 and 3 keep the banner as well.
  for (const char* state : {"1", "3"}) {
    VZUserDefaults::Standard().SetObject(kVZAdmobStateKey, state);
    EXPECT_FALSE(appear()->isAdvertRequestPending()) << state;
  }
}

TEST_F(HomeAdvertTest, NewAdvertThenUnchangedThenGoneAndTheHalfHourBetweenAsks) {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  defaults.SetObject(kVZAdmobStateKey, "0");
  auto screen = appear();
  EXPECT_TRUE(showsDefault(*screen));
  ASSERT_TRUE(screen->isAdvertRequestPending()) << "asked 60 s after the appearance";
  EXPECT_TRUE(screen->advertRequestUrl().toString().contains("id=0&account=13812345678&userid=10001"));
  // A second appearance while a request is pending must not add another; the count after the
  // exchange shows it.
  screen->willAppear();
  exchange(*screen);
  EXPECT_EQ(asked("con=mobileIndexAdv"), 1u) << "one pending request per screen";
  EXPECT_EQ(asked("id=0&"), 1u);

  // State 1, id 7: the picture and link are kept and shown; the tap opens the advert page.
  EXPECT_EQ(defaults.StringForKey(kVZAdvertIdKey), "7");
  EXPECT_EQ(defaults.StringForKey(kVZAdvertUrlKey), m_origin + "/ad/advert7.html");
  EXPECT_FALSE(defaults.ObjectForKey(kVZAdvertImageKey).toByteArray().isEmpty());
  // The picture has twice the view's 320 by 50 points in each direction.
  EXPECT_EQ(screen->adImageView()->image().image().size(), QSize(640, 100));
  screen->imageTaped();
  // Stops the test here if no page was opened, as back() below needs a route.
  ASSERT_EQ(m_services.lastPage(), 2727);
  EXPECT_EQ(m_services.routes.back().params.value("TYPE"), "advPage");
  EXPECT_EQ(m_services.routes.back().params.value("detailURL"), m_origin + "/ad/advert7.html");
  // The clock has not moved since the start, so the stored time of asking is exactly kStart.
  EXPECT_EQ(defaults.ObjectForKey(kVZAdvertDateKey).toDateTime().toSecsSinceEpoch(), kStart);

  // Within the half hour nothing is asked; a new start shows the kept picture.
  m_clock.Set(kStart + 1800);
  auto again = appear();
  // At exactly 1800 seconds the request is not yet due. This screen is new, so its picture and
  // link can come only from the defaults.
  EXPECT_FALSE(again->isAdvertRequestPending());
  EXPECT_EQ(again->adImageView()->image().image().size(), QSize(640, 100));
  EXPECT_EQ(again->advUrl(), m_origin + "/ad/advert7.html");

  // After it the id goes back: unchanged.
  m_clock.Set(kStart + 1801);
  auto later = appear();
  ASSERT_TRUE(later->isAdvertRequestPending());
  exchange(*later);
  EXPECT_EQ(asked("id=7&"), 1u);
  EXPECT_EQ(defaults.StringForKey(kVZAdvertIdKey), "7");

  // Told off: state 3 removes the advert.
  ASSERT_FALSE(VZFetchBlocking(QUrl(m_origin + "/vzadmin/tell?advert=off")).isEmpty());
  // The clock stands where it stood at the previous exchange. requestAdv is called directly, so
  // the half-hour rule does not hold this one back.
  exchange(*later);
  EXPECT_FALSE(defaults.HasKey(kVZAdvertIdKey));
  EXPECT_FALSE(defaults.HasKey(kVZAdvertUrlKey));
  EXPECT_FALSE(defaults.HasKey(kVZAdvertImageKey));
  EXPECT_TRUE(showsDefault(*later));
  // Drops the route of the earlier tap, so that the check below sees this tap alone.
  m_services.routes.clear();
  later->imageTaped();
  EXPECT_TRUE(m_services.routes.empty());
  EXPECT_TRUE(later->advertRequestUrl().toString().contains("id=0&"));
}

TEST_F(HomeAdvertTest, NoServiceLeavesTheAdvertAndOnlyTheAskTimeMoves) {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  defaults.SetObject(kVZAdmobStateKey, "0");
  // An advert is put in place beforehand, so that the failed exchange has something it could
  // wrongly remove.
  defaults.SetObject(kVZAdvertIdKey, "5");
  defaults.SetObject(kVZAdvertUrlKey, "http://kept");
  QMap<QString, QString> table = m_oldTable;
  table.insert(kVZAdvertServerKey, "http://127.0.0.1:1");
  LocalURLConfig::sharedInstance()->setDicURLConfig(table);
  auto screen = appear();
  // advertApplied must come after a failed request too, or this would run into the time limit.
  exchange(*screen);
  EXPECT_EQ(defaults.StringForKey(kVZAdvertIdKey), "5");
  EXPECT_EQ(defaults.StringForKey(kVZAdvertUrlKey), "http://kept");
  // The time is stored despite the failure, so the next request also waits for the half hour.
  EXPECT_TRUE(defaults.HasKey(kVZAdvertDateKey));
}

TEST_F(HomeAdvertTest, LeavingTheScreenRecordsTheHideTime) {
  auto screen = appear();
  screen->willDisappear();
  CVZString8 stored;
  ASSERT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue("SYHideAdTime", stored, "default"));
  // The time is kept as text in seconds. A double holds a whole number of this size exactly, so
  // comparing for equality works.
  EXPECT_EQ(QString::fromLatin1(stored.Ptr()).toDouble(), static_cast<double>(kStart));
}

}  // namespace
