// The desktop column sync: columns built from the answer and the bundle map, version comparison, the date
// every answer renews, observers, the per-user file and the worker path.
#include "services/sync_pc_self_titles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

#include "kit/app_paths.h"
#include "kit/text_codec.h"
#include "kit/vz_time.h"
#include "platform/plist.h"
#include "services/broker_manager.h"
#include "services/user_data_test_support.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

using vztest::ScopedUser;

constexpr int64_t kAnswerTime = kSyncPcEpochOffset + 5000;

// The body goes into a CDATA section, so its "|" and ":" separators need no escaping; a body
// holding "]]>" would end the section early. The three values are filled in by a single arg call,
// so a "%1" inside the body would not be replaced in turn.
QString SyncPcSelfTitlesAnswer(const char* version, const char* maxVersion, const char* body) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"GBK\"?><cc_query_zxgth><item version=\"%1\" "
             "max_version=\"%2\"><![CDATA[%3]]></item></cc_query_zxgth>")
      .arg(QLatin1String(version), QLatin1String(maxVersion), QString::fromUtf8(body));
}

// Keeps each published list in order, std::nullopt included, so a test can tell "published without
// columns" from "not called at all".
class RecordingObserver : public ISyncPcSelfTitlesObserver {
 public:
  void strPCArrayIDChanged(const std::optional<QStringList>& ids) override { seen.push_back(ids); }
  std::vector<std::optional<QStringList>> seen;
};

class SyncPcTitlesTest : public ::testing::Test {
 protected:
  // Keys of the map are the ids used in the answer, values are the column ids handed out, for
  // example 103 becomes 34818. The file is written before the object is created, so the map is in
  // place whenever the object reads it.
  SyncPcTitlesTest() {
    const QVariantMap map{{"101", "10"}, {"102", "55"}, {"103", "34818"}, {"5", "4"}};
    VZWritePlistFile(QString::fromStdString(m_folders.bundle().File(kSyncPcDataIdResource)), map);
    m_sync = std::make_unique<SyncPcSelfTitles>();
  }

  // Members are destroyed in reverse order, so m_sync goes first, while the folders, the user and
  // the test clock it works with still exist.
  vztest::ScopedAppFolders m_folders;
  ScopedUser m_user{QStringLiteral("20001234"), QStringLiteral("13800000000")};
  CVZScopedTestClock m_clock{kAnswerTime};
  std::unique_ptr<SyncPcSelfTitles> m_sync;
};

struct ColumnCase {
  const char* body;
  QStringList columns;
};

// 55 leads each list and 4 closes it, whatever the answer names. In the first case 101 becomes 10,
// 102 maps to 55 and is not repeated, and 999 is dropped because the map lacks it. An id without a
// title, such as a bare "101", still counts, while empty parts are skipped.
TEST_F(SyncPcTitlesTest, ColumnsAreMappedBetweenNameAndCode) {
  const std::vector<ColumnCase> cases = {
      {"101:最新|102:名称|999:未知", {"55", "10", "4"}},
      {"", {"55", "4"}},
      {"103:涨幅|5:代码|101", {"55", "34818", "10", "4"}},
      {"|:x|103", {"55", "34818", "4"}},
  };
  for (const ColumnCase& c : cases) {
    m_sync->getSynPCSelfData();
    m_sync->parseXMLWithNsData(SyncPcSelfTitlesAnswer("1.0", "0", c.body));
    EXPECT_EQ(m_sync->getPcIdArray().value_or(QStringList({"none"})), c.columns) << c.body;
  }
}

struct SyncPcSelfTitlesVersionCase {
  const char* local;
  const char* answer;
  const char* maxVersion;
  bool taken;
};

// As text "10.0" would sort before "9.9"; as numbers it is newer and is taken. A max version of
// "0" sets no limit, whereas "1" refuses 2.0. A version that is no number, "x", is refused and the
// local one stays.
TEST_F(SyncPcTitlesTest, NewerOrEqualVersionsAreTakenComparedAsNumbers) {
  const std::vector<SyncPcSelfTitlesVersionCase> cases = {
      {"1.0", "1.0", "0", true},  {"9.9", "10.0", "0", true}, {"10.0", "9.9", "0", false},
      {"1.0", "2.0", "1", false}, {"1.0", "x", "0", false},
  };
  for (const SyncPcSelfTitlesVersionCase& c : cases) {
    m_sync->getSynPCSelfData();
    // Reach the local version through an answer without columns of its own.
    m_sync->parseXMLWithNsData(SyncPcSelfTitlesAnswer(c.local, "0", "103"));
    // With the list emptied, has_value below shows whether the second answer was taken: a refused
    // one leaves it empty.
    m_sync->setStrPCArrayID(std::nullopt);
    m_clock.Set(kAnswerTime + 60);
    m_sync->parseXMLWithNsData(SyncPcSelfTitlesAnswer(c.answer, c.maxVersion, "101"));
    EXPECT_EQ(m_sync->getPcIdArray().has_value(), c.taken) << c.local << " " << c.answer;
    EXPECT_EQ(VZUserDataFormatVersion(m_sync->getSynPCSelfTitlesVersion()),
              c.taken ? QString(c.answer) : QString(c.local));
    // Every answer renews the date, taken or not.
    EXPECT_EQ(m_sync->getSynPCSelfTitlesDate(), 5060);
    // Back to 5000, so that in the next round 5060 can again come only from the second answer.
    m_clock.Set(kAnswerTime);
  }
}

// The first observer ends with two calls, the list and the damaged answer. The second ends with
// three, as it still hears the list set after both removals were asked for.
TEST_F(SyncPcTitlesTest, ObserversHearEveryListAndOnlyOneRegistrationIsTracked) {
  RecordingObserver first;
  RecordingObserver second;
  m_sync->setObesrver(&first);
  m_sync->setObesrver(&second);
  m_sync->parseXMLWithNsData(SyncPcSelfTitlesAnswer("1.0", "0", "101"));
  ASSERT_EQ(first.seen.size(), 1u);
  EXPECT_EQ(first.seen[0], QStringList({"55", "10", "4"}));

  // A damaged answer publishes no columns, so the grid falls back to its own.
  m_sync->parseXMLWithNsData(QStringLiteral("<cc_query_zxgth><item>"));
  EXPECT_EQ(first.seen.back(), std::nullopt);
  EXPECT_EQ(m_sync->getPcIdArray(), std::nullopt);

  m_sync->removeObesrver(&first);
  m_sync->removeObesrver(&second);
  m_sync->setStrPCArrayID(QStringList({"55", "4"}));
  EXPECT_EQ(first.seen.size(), 2u);
  EXPECT_EQ(second.seen.size(), 3u);
  m_sync->removeObesrver(&second);
}

TEST_F(SyncPcTitlesTest, TheFileKeepsVersionDateAndColumnsAcrossAnAccountChange) {
  m_sync->parseXMLWithNsData(SyncPcSelfTitlesAnswer("1.2", "0", "103|101"));
  // Clears the values in memory only: the version returns to 1.0 and the date to 0, while the file
  // checked below stays and fills them again on the next read.
  m_sync->clearData();
  EXPECT_FLOAT_EQ(m_sync->GetPcSelfTitlesVersion(), 1.0f);
  EXPECT_EQ(m_sync->GetPcSelfTitlesDate(), 0u);
  EXPECT_EQ(m_sync->HasPcSelfTitlesData(), 0);

  const QVariantList file = VZReadPlistFile(SyncPcSelfTitles::GetFilePath()).toList();
  ASSERT_EQ(file.size(), 3);
  EXPECT_EQ(file.at(0).toString(), "1.2");
  EXPECT_EQ(file.at(1).toString(), "5000");
  EXPECT_EQ(file.at(2).toStringList(), QStringList({"55", "34818", "10", "4"}));

  m_sync->getSynPCSelfData();
  EXPECT_EQ(m_sync->getPcIdArray(), QStringList({"55", "34818", "10", "4"}));
  EXPECT_EQ(m_sync->getSynPCSelfTitlesDate(), 5000);
  EXPECT_FLOAT_EQ(m_sync->getSynPCSelfTitlesVersion(), 1.2f);

  // Another user has no file yet.
  m_user.Set("30005678", "13900000000");
  m_sync->getSynPCSelfData();
  EXPECT_EQ(m_sync->getPcIdArray(), std::nullopt);
  m_user.Set("30005678", "mt_1");
  EXPECT_TRUE(SyncPcSelfTitles::GetFilePath().isEmpty());
}

TEST_F(SyncPcTitlesTest, GB18030AnswerIsReadOnTheWorkerAndPublishedOnTheMainThread) {
  vztest::ScopedThreadManager threads;
  RecordingObserver observer;
  m_sync->setObesrver(&observer);
  std::string gb;
  ASSERT_EQ(
      VZString16ToGB18030(vztest::Text16(SyncPcSelfTitlesAnswer("1.0", "0", "101:最新价|103:涨幅")), gb), 1);
  m_sync->parseData(gb.data(), static_cast<int>(gb.size()));
  ASSERT_TRUE(vztest::PumpUntil([&] { return !observer.seen.empty(); }));
  EXPECT_EQ(observer.seen[0], QStringList({"55", "10", "34818", "4"}));
  // The observer is a local and m_sync outlives it, so it has to be taken off before the test
  // returns.
  m_sync->removeObesrver(&observer);
}

}  // namespace
