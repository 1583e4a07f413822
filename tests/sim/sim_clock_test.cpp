// vz-sim's session clock: the trading calendar and the sessions at the moments a broker's day turns on
// (the auction's match, the lunch break, the close), and the pinned clock the tests run on. The other
// tests of this folder read the market of a pinned trading day, whatever day they run on.
#include <gtest/gtest.h>

#include <string>

#include "market/sim_clock.h"
#include "market/sim_market.h"

namespace {

using vzsim::SimMoment;
using vzsim::SimSecondOf;
using vzsim::SimSession;

// The market of the folder's other tests stands open, as the e2e harness pins it.
class PinnedTradingDay : public testing::Environment {
 public:
  // Pins to minute point 90, counted from 9:30 as point 1, so "today" reads 10:59:00.
  void SetUp() override { vzsim::SimPinClock("today", 90); }
  void TearDown() override { vzsim::SimUnpinClock(); }
};
// The initializer registers the environment before main runs the tests; the variable serves no
// other purpose, hence maybe_unused. GoogleTest takes ownership of the object and deletes it, so
// nothing here may.
[[maybe_unused]] testing::Environment* const g_pinned =
    testing::AddGlobalTestEnvironment(new PinnedTradingDay);

// The calendar alone, without the pinned day.
class SimClockTest : public testing::Test {
 protected:
  void SetUp() override { vzsim::SimUnpinClock(); }
  // The global environment is not set up again between tests, so the folder's pin has to be put
  // back here. Without it, the tests that run after this fixture in the same process would read
  // the real clock.
  void TearDown() override { vzsim::SimPinClock("today", 90); }
};

struct Case {
  const char* what;
  int nDate;
  int nSecond;
  SimSession session;
  bool bDeal;
  // The day whose bars are on show: the moment's own date from the open onwards, and the last
  // trading day before it until then or on a holiday.
  int nBarDate;
  // Minute points of that day so far, both ends of each session included: 121 for the morning
  // (9:30 to 11:30) and 121 for the afternoon (13:00 to 15:00), 242 in full.
  int nPoints;
};

TEST_F(SimClockTest, SessionsDealsAndBarsFollowTheCalendarAndTheTimeOfDay) {
  // The rows sit on the edges of the sessions. 11:30:00 and 15:00:00 still deal, and one second
  // later they do not. Points count from 1 at the open: 10:15:30 is 45 whole minutes in, so 46;
  // 14:00 is 60 minutes after point 122, so 182.
  const Case cases[] = {
      {"a weekday's night", 20261228, SimSecondOf(3, 0), SimSession::BeforeAuction, false, 20261225, 242},
      {"before the auction", 20261228, SimSecondOf(8, 55), SimSession::BeforeAuction, false, 20261225, 242},
      {"in the auction", 20261228, SimSecondOf(9, 24, 59), SimSession::Auction, false, 20261225, 242},
      {"the auction's match", 20261228, SimSecondOf(9, 25), SimSession::AuctionMatched, false, 20261225, 242},
      {"the open", 20261228, SimSecondOf(9, 30), SimSession::Morning, true, 20261228, 1},
      {"the morning", 20261228, SimSecondOf(10, 15, 30), SimSession::Morning, true, 20261228, 46},
      {"the morning's close", 20261228, SimSecondOf(11, 30), SimSession::Morning, true, 20261228, 121},
      {"the lunch break", 20261228, SimSecondOf(11, 30, 1), SimSession::Lunch, false, 20261228, 121},
      {"the afternoon's open", 20261228, SimSecondOf(13, 0), SimSession::Afternoon, true, 20261228, 122},
      {"the close", 20261228, SimSecondOf(15, 0), SimSession::Afternoon, true, 20261228, 242},
      {"after the close", 20261228, SimSecondOf(15, 0, 1), SimSession::Closed, false, 20261228, 242},
      {"year end", 20261231, SimSecondOf(14, 0), SimSession::Afternoon, true, 20261231, 182},
      {"1 January", 20270101, SimSecondOf(10, 0), SimSession::Holiday, false, 20261231, 242},
      {"the first trading day", 20270104, SimSecondOf(9, 0), SimSession::BeforeAuction, false, 20261231, 242},
      {"a Saturday", 20261226, SimSecondOf(10, 0), SimSession::Holiday, false, 20261225, 242},
      {"a Sunday night", 20261227, SimSecondOf(21, 0), SimSession::Holiday, false, 20261225, 242},
      {"the Spring Festival", 20260223, SimSecondOf(10, 0), SimSession::Holiday, false, 20260213, 242},
      {"National Day", 20271005, SimSecondOf(10, 0), SimSession::Holiday, false, 20270930, 242},
      {"29 February", 20280229, SimSecondOf(9, 31), SimSession::Morning, true, 20280229, 2},
      {"after 29 February", 20280301, SimSecondOf(9, 0), SimSession::BeforeAuction, false, 20280229, 242},
  };
  for (const Case& c : cases) {
    const SimMoment m{c.nDate, c.nSecond};
    EXPECT_EQ(vzsim::SimSessionAt(m), c.session) << c.what;
    EXPECT_EQ(vzsim::SimDealAllowed(m), c.bDeal) << c.what;
    EXPECT_EQ(vzsim::SimBarDate(m), c.nBarDate) << c.what;
    EXPECT_EQ(vzsim::SimSessionPoints(m), c.nPoints) << c.what;
  }
}

TEST_F(SimClockTest, APinnedSessionRunsAMarketMinuteATickOverTheLunchBreakToTheClose) {
  // The spec names its own time, so the minute argument of 90 has no effect here.
  ASSERT_TRUE(vzsim::SimPinClock("20261228 11:29:30", 90));
  EXPECT_EQ(vzsim::SimNowTimeText(), "11:29:30");
  vzsim::SimNoteClockTicks(1);
  // The pin's 30 seconds carry over a tick, but 11:30:30 would lie in the lunch break, so the
  // clock stops at the session's last second.
  EXPECT_EQ(vzsim::SimNowTimeText(), "11:30:00");
  // The argument is a total since the pin, not an increment: 2 after 1 stands two minute points
  // on, 11:29 to 11:30 to 13:00, with the 30 seconds back.
  vzsim::SimNoteClockTicks(2);
  EXPECT_EQ(vzsim::SimNowTimeText(), "13:00:30");
  // Two servers' counts: the clock goes by the furthest, never back.
  vzsim::SimNoteClockTicks(1);
  EXPECT_EQ(vzsim::SimNowTimeText(), "13:00:30");
  // Far more ticks than a day has points, so the clock halts at 15:00:00, which still belongs to
  // the afternoon session and allows deals.
  vzsim::SimNoteClockTicks(1000);
  EXPECT_EQ(vzsim::SimNowTimeText(), "15:00:00");
  EXPECT_TRUE(vzsim::SimDealAllowed(vzsim::SimNow()));

  // Outside the sessions the pin stands.
  ASSERT_TRUE(vzsim::SimPinClock("20261227 21:02:00", 90));
  vzsim::SimNoteClockTicks(30);
  EXPECT_EQ(vzsim::SimNowDate(), 20261227);
  EXPECT_EQ(vzsim::SimNowTimeText(), "21:02:00");
  EXPECT_EQ(vzsim::SimSessionAt(vzsim::SimNow()), SimSession::Holiday);
}

TEST_F(SimClockTest, TodayIsATradingDayAtTheConfiguredMinuteAndBadSpecsAreRefused) {
  ASSERT_TRUE(vzsim::SimPinClock("today", 242));
  const SimMoment now = vzsim::SimNow();
  // Holds on whatever day the test runs, a weekend included.
  EXPECT_TRUE(vzsim::SimIsTradingDay(now.nDate));
  EXPECT_EQ(now.nSecond, SimSecondOf(15, 0));
  EXPECT_EQ(vzsim::SimBarDate(now), now.nDate);
  ASSERT_TRUE(vzsim::SimPinClock("today", 90));
  EXPECT_EQ(vzsim::SimNowTimeText(), "10:59:00");
  // Refused are a month 13, an hour 25, a date without a time, an unknown word, trailing text and
  // an empty spec.
  for (const char* bad :
       {"", "tomorrow", "20261301 10:00:00", "20261228", "20261228 25:00:00", "today 10:00 x"})
    EXPECT_FALSE(vzsim::SimClockPinValid(bad)) << bad;
  EXPECT_TRUE(vzsim::SimClockPinValid("today 09:20:00"));
}

}  // namespace
