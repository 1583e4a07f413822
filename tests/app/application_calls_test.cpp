/*
 * Checks how a launch URL becomes a pending call: which texts are accepted, which parameters they
 * give and what ends the call. The parsing tests work on one shared manager, where parseURL leaves
 * state that isLaunchedByApplicationCalls, callSource and dicParam then report. The fixture clears
 * that state around each of them. The lookup from action to page is static, so its test does
 * without the fixture.
 */
#include "app/application_calls.h"

#include <gtest/gtest.h>

namespace {

ApplicationCallsManager* Calls() {
  return ApplicationCallsManager::sharedInstance();
}

class ApplicationCallsTest : public ::testing::Test {
 protected:
  // Clearing before as well as after keeps a call left by other code in the same process from
  // passing for a result of this test.
  void SetUp() override { Calls()->clearData(); }
  void TearDown() override { Calls()->clearData(); }
};

TEST_F(ApplicationCallsTest, ParsesCallsOfTheOwnGrammar) {
  using Params = QMap<QString, QString>;
  struct Case {
    const char* url;
    bool ok;
    // Stays empty for refused URLs, so the loop can compare dicParam in the same way for both
    // outcomes.
    Params params;
  } cases[] = {
      {"vztolva://x/tolvaOwnApplicationCalls?command=gotoHQ&action=GGKX&stockcode=600000", true,
       Params{{"command", "gotoHQ"}, {"action", "GGKX"}, {"stockcode", "600000"}}},
      // What stands before the marker is not examined.
      {"anything tolvaOwnApplicationCalls?command=gotoHQ", true, Params{{"command", "gotoHQ"}}},
      // Values stay as written: no percent decoding, no trimming.
      {"a://tolvaOwnApplicationCalls?stockcode=%36%30%30000&action= GGFS", true,
       Params{{"stockcode", "%36%30%30000"}, {"action", " GGFS"}}},
      {"a://tolvaOwnApplicationCalls?name=%E4%B8%AD", true, Params{{"name", "%E4%B8%AD"}}},
      // A later pair replaces an earlier one; only the first marker starts the query.
      {"a://tolvaOwnApplicationCalls?a=1&a=2", true, Params{{"a", "2"}}},
      {"a://tolvaOwnApplicationCalls?a=tolvaOwnApplicationCalls?", true,
       Params{{"a", "tolvaOwnApplicationCalls?"}}},
      {"a://tolvaOwnApplicationCalls?=x", true, Params{{"", "x"}}},
      {"a://tolvaOwnApplicationCalls?a=", true, Params{{"a", ""}}},
      // Malformed queries leave no pending call.
      {"a://tolvaOwnApplicationCalls?command=gotoHQ&action=GGKX&stockcode=600000&", false, {}},
      {"a://tolvaOwnApplicationCalls?a=b=c", false, {}},
      {"a://tolvaOwnApplicationCalls?command", false, {}},
      {"a://tolvaOwnApplicationCalls?a=1&&b=2", false, {}},
      {"a://tolvaOwnApplicationCalls?", false, {}},
      {"a://tolvaownapplicationcalls?a=1", false, {}},
      {"a://host/path?command=gotoHQ&action=GGKX", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    // Each row starts without a pending call, so its results come from its own URL and not from
    // the row before.
    Calls()->clearData();
    EXPECT_EQ(Calls()->parseURL(QString::fromUtf8(c.url)), c.ok) << c.url;
    EXPECT_EQ(Calls()->isLaunchedByApplicationCalls(), c.ok) << c.url;
    EXPECT_EQ(Calls()->callSource(), c.ok ? kVZCallSourceOwnGrammar : kVZCallSourceNone) << c.url;
    EXPECT_EQ(Calls()->dicParam(), c.params) << c.url;
  }
}

TEST_F(ApplicationCallsTest, ANewUrlReplacesThePendingCall) {
  ASSERT_TRUE(Calls()->parseURL("a://tolvaOwnApplicationCalls?command=gotoHQ&action=GGKX&stockcode=600000"));
  // This URL has no command or action. If the new parameters were merged into the old ones, gotoHQ
  // and GGKX would still be in the map.
  ASSERT_TRUE(Calls()->parseURL("a://tolvaOwnApplicationCalls?stockcode=000001"));
  EXPECT_EQ(Calls()->dicParam(), (QMap<QString, QString>{{"stockcode", "000001"}}));
  // A malformed or foreign URL drops the pending call too.
  EXPECT_FALSE(Calls()->parseURL("a://tolvaOwnApplicationCalls?broken"));
  EXPECT_FALSE(Calls()->isLaunchedByApplicationCalls());
  // A good call is set up again so that the foreign URL below has something to drop.
  ASSERT_TRUE(Calls()->parseURL("a://tolvaOwnApplicationCalls?command=gotoHQ"));
  EXPECT_FALSE(Calls()->parseURL("http://example.com/"));
  EXPECT_FALSE(Calls()->isLaunchedByApplicationCalls());
  EXPECT_TRUE(Calls()->dicParam().isEmpty());
}

TEST_F(ApplicationCallsTest, OnlyTheOwnGrammarIsParsedAndClearDataEndsTheCall) {
  // With 1 as the second argument, the same text that is accepted two statements later is refused
  // and leaves no parameters.
  EXPECT_FALSE(Calls()->parseURL("a://tolvaOwnApplicationCalls?command=gotoHQ", 1));
  EXPECT_TRUE(Calls()->dicParam().isEmpty());
  ASSERT_TRUE(Calls()->parseURL("a://tolvaOwnApplicationCalls?command=gotoHQ"));
  Calls()->clearData();
  EXPECT_FALSE(Calls()->isLaunchedByApplicationCalls());
  EXPECT_EQ(Calls()->callSource(), kVZCallSourceNone);
  EXPECT_TRUE(Calls()->dicParam().isEmpty());
}

TEST(ApplicationCallsActionTest, ActionsNameTheirPages) {
  EXPECT_EQ(ApplicationCallsManager::PageIdForAction("GGFS"), 2205);
  EXPECT_EQ(ApplicationCallsManager::PageIdForAction("GGKX"), 2216);
  EXPECT_EQ(ApplicationCallsManager::PageIdForAction("DPFS"), 2210);
  EXPECT_EQ(ApplicationCallsManager::PageIdForAction("DPKX"), 2225);
  // The match is case sensitive, and an unknown or empty action gives 0 instead of a page.
  EXPECT_EQ(ApplicationCallsManager::PageIdForAction("ggkx"), 0);
  EXPECT_EQ(ApplicationCallsManager::PageIdForAction(""), 0);
}

}  // namespace
