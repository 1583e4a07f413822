// The statistics database: queued usage records (stored as given, read and deleted oldest first, counted
// lazily) and the monthly traffic counters.
#include <gtest/gtest.h>

#include <thread>

#include "services/stock_database.h"
#include "stock_db_test_support.h"

using namespace stockdbtest;

namespace {

// The texts are copied out, so the result stays usable after the caller has run DestroyAll on the
// list.
std::vector<std::string> Texts(const CVZArrayPtr<CVZString8>& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(Text8(*list.GetAt(i)));
  return out;
}

// The heap strings stay this helper's property: it frees them right after the call, and the tests
// still read the records back later. The returned value is the service's own, for the caller to
// check.
int Add(CDataBaseService& service, const std::vector<std::string>& records) {
  CVZArrayPtr<CVZString8> list;
  for (const std::string& record : records) list.Add(new CVZString8(S8(record)));
  const int result = service.AddCbasRemainRequest(list);
  list.DestroyAll();
  return result;
}

class StatisticsDatabaseTest : public ::testing::Test {
 protected:
  // Must stay above the service. Members are built in this order and destroyed in reverse, so the
  // seed files are in place before the service is constructed and the folders outlive it.
  SeededFolders m_folders;
  CDataBaseService m_service;
};

TEST_F(StatisticsDatabaseTest, AddStoresNonEmptyRecordsAsGiven) {
  ASSERT_EQ(m_service.IsCbasDataBaseOpen(), 1);
  EXPECT_EQ(m_service.GetCbasCount(), 0);
  const std::string quoted = "it's \"quoted\"'); drop table net_flow; --";
  // An empty record is skipped without failing the call: three go in, the result is 1 and the
  // count is 2.
  EXPECT_EQ(Add(m_service, {"first", "", quoted}), 1);
  EXPECT_EQ(m_service.GetCbasCount(), 2);
  CVZArrayPtr<CVZString8> out;
  EXPECT_EQ(m_service.GetCbasRemainRequest(out, 10), 1);
  EXPECT_EQ(Texts(out), (std::vector<std::string>{"first", quoted}));
  out.DestroyAll();
  CVZArrayPtr<CVZString8> none;
  EXPECT_EQ(m_service.AddCbasRemainRequest(none), 0);
  double app = 0, cbas = 0;
  // The quoted record spells a drop of net_flow, so a successful write to that table shows the
  // text was stored and not run.
  EXPECT_EQ(m_service.SetFlow(201401, app, cbas), 1);
}

TEST_F(StatisticsDatabaseTest, OldestRecordsAreReadAndDeletedFirst) {
  std::vector<std::string> records;
  for (int i = 0; i < 120; ++i) records.push_back("r" + std::to_string(1000 + i));
  ASSERT_EQ(Add(m_service, records), 1);
  ASSERT_EQ(m_service.GetCbasCount(), 120);

  CVZArrayPtr<CVZString8> out;
  ASSERT_EQ(m_service.GetCbasRemainRequest(out, 50), 1);
  EXPECT_EQ(Texts(out), std::vector<std::string>(records.begin(), records.begin() + 50));
  EXPECT_EQ(m_service.DelCbasRemainRequest(50), 1);
  EXPECT_EQ(m_service.GetCbasCount(), 70);
  // The list still holds the first 50 texts here, yet 70 are expected, not 120: a successful read
  // replaces the content. Asking for 100 when 70 are left is no error.
  ASSERT_EQ(m_service.GetCbasRemainRequest(out, 100), 1);
  EXPECT_EQ(Texts(out), std::vector<std::string>(records.begin() + 50, records.end()));

  // A count of 0 reads nothing and leaves the list as it was.
  EXPECT_EQ(m_service.GetCbasRemainRequest(out, 0), 0);
  EXPECT_EQ(out.GetSize(), 70);
  EXPECT_EQ(m_service.DelCbasRemainRequest(0), 0);
  out.DestroyAll();
}

TEST_F(StatisticsDatabaseTest, RecordsAddedFromTwoThreadsAreAllKept) {
  auto adder = [this](const std::string& prefix) {
    // 25 rounds of two records on two threads give the 100 expected below.
    for (int i = 0; i < 25; ++i)
      Add(m_service, {prefix + std::to_string(i), prefix + "+" + std::to_string(i)});
  };
  std::thread queue(adder, "queue");
  adder("main");
  queue.join();
  EXPECT_EQ(m_service.GetCbasCount(), 100);
}

TEST_F(StatisticsDatabaseTest, FlowCountersAddUpPerMonth) {
  double app = 1000, cbas = 20;
  EXPECT_EQ(m_service.SetFlow(201312, app, cbas), 1);
  EXPECT_EQ(m_service.SetFlow(201312, app, cbas), 1);
  // The counters never reach -1 here, so an output the call did not fill would show.
  double readApp = -1, readCbas = -1;
  EXPECT_EQ(m_service.GetFlow(201312, readApp, readCbas), 1);
  EXPECT_EQ(readApp, 2000);
  EXPECT_EQ(readCbas, 40);

  double fraction = 10.6, none = 0;
  // 10.6 reads back as 11, so the counter is rounded, not cut to 10.
  EXPECT_EQ(m_service.SetFlow(201401, fraction, none), 1);
  EXPECT_EQ(m_service.GetFlow(201401, readApp, readCbas), 1);
  EXPECT_EQ(readApp, 11);

  readApp = readCbas = -1;
  EXPECT_EQ(m_service.GetFlow(201402, readApp, readCbas), 0);
  // A month without a row answers 0 and leaves both outputs untouched.
  EXPECT_EQ(readApp, -1);
  EXPECT_EQ(readCbas, -1);
  for (int month : {0, -201312}) {
    EXPECT_EQ(m_service.SetFlow(month, app, cbas), 0);
    EXPECT_EQ(m_service.GetFlow(month, readApp, readCbas), 0);
  }
  // A row whose counters cannot be read is not overwritten.
  ASSERT_TRUE(Exec(kCbasDbName, "insert into net_flow values (201403, NULL, '5')"));
  // Had the write gone through, cbas would read 25 (5 + 20).
  EXPECT_EQ(m_service.SetFlow(201403, app, cbas), 0);
  EXPECT_EQ(Select(kCbasDbName, "select app, cbas from net_flow where _id = 201403"),
            (std::vector<std::vector<std::string>>{{"<null>", "5"}}));
}

}  // namespace
