// The stock-list update: an answer is merged on a worker thread in one transaction with its versions,
// refused while another merge runs, and rolled back whole when a statement fails; readers on the main
// thread see the list as it was until the commit.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "kit/vz_trace.h"
#include "services/stock_database.h"
#include "stock_db_test_support.h"

using namespace stockdbtest;

namespace {

// Bounds each wait, so a merge that hangs fails its test instead of blocking the run.
constexpr int kMergeWaitMs = 10000;

class StockListUpdateTest : public ::testing::Test {
 protected:
  // Starts the merge of the answer and waits for it; the start's result.
  int Merge(CDataBaseService& service, const UpdateAnswer& answer) {
    CVZSmartBuffer buffer = Buffer(BuildUpdateAnswer(answer));
    const int started = service.UpdataStockListFromServer(&buffer);
    // Waiting here lets the tests read the file without racing the worker. The 1 means that the
    // merge has ended, not that it committed: a merge that was rolled back gives it too.
    EXPECT_EQ(service.WaitForMerge(kMergeWaitMs), 1);
    return started;
  }

  // Reads through a connection of its own, so it sees committed data and none of the service's
  // kept rows. Tests index the columns by position: 4 is market_order, 5 frequency, 6 shortkey, 7
  // code_skey.
  std::vector<std::vector<std::string>> Row(const std::string& code) {
    return Select(
        kMainDbName,
        "select code, name, pinyin, market, market_order, frequency, shortkey, code_skey from stocklist "
        "where code = '" +
            code + "'");
  }

  // The service is left to the tests, as some must change the file before it is constructed.
  SeededFolders m_folders;
};

const UpdateRow kNewStock{u"+", u"688990", u"\u6D4B\u8BD5\u65B0\u80A1", u"CSXG", u"17"};  // 测试新股
// Must equal the seed's row in name, pinyin and market too, or the delete would match nothing.
const UpdateRow kPufaGone{u"-", u"600000", u"\u6D66\u53D1\u94F6\u884C", u"PFYH", u"17"};  // 浦发银行

TEST_F(StockListUpdateTest, MergeInsertsAndDeletesAndRecordsTheVersions) {
  CDataBaseService service;
  ASSERT_EQ(service.GetMarketVerByMarketId(17), 1);
  UpdateAnswer answer;
  answer.rows = {kNewStock, kPufaGone};
  EXPECT_EQ(Merge(service, answer), 1);

  // The last four values are not in the answer but are worked out on insert: market 17 gives order
  // 2, the frequency starts at 0, and C, S, X, G become 2, 7, 9, 4.
  EXPECT_EQ(Row("688990"), (std::vector<std::vector<std::string>>{
                               {"688990", "测试新股", "CSXG", "17", "2", "0", "2794", "688990"}}));
  EXPECT_TRUE(Row("600000").empty());
  EXPECT_EQ(service.GetMarketVerByMarketId(17), 120);
  EXPECT_EQ(service.GetVersionInDbByStockList(), 120);
  // The answer is for market 17, so another market keeps its version.
  EXPECT_EQ(service.GetMarketVerByMarketId(33), 1);
  EXPECT_EQ(service.IsMerging(), 0);
}

TEST_F(StockListUpdateTest, InsertedRowsGetMarketOrderAndKeypadKeys) {
  struct Case {
    std::u16string code, market, pinyin;
    std::string marketOrder, shortKey;
  };
  // Market 17 gives order 2, market 33 gives 1, and 24 and 35 give 0. The rows name different
  // markets although the answer's own market is 17, so the order must come from the row. The short
  // key ignores case and keeps digits: R001 becomes 7001.
  const Case cases[] = {
      {u"604990", u"17", u"PAYH", "2", "7294"},
      {u"003990", u"33", u"payh", "1", "7294"},
      {u"880990", u"24", u"BK", "0", "25"},
      {u"131990", u"35", u"R001", "0", "7001"},
  };
  CDataBaseService service;
  UpdateAnswer answer;
  for (const Case& c : cases) answer.rows.push_back({u"+", c.code, u"\u65B0", c.pinyin, c.market});
  ASSERT_EQ(Merge(service, answer), 1);
  for (const Case& c : cases) {
    std::string code = QString::fromStdU16String(c.code).toStdString();
    auto row = Row(code);
    // Stops before the indexing below if the row is missing or doubled.
    ASSERT_EQ(row.size(), 1u) << code;
    EXPECT_EQ(row[0][4], c.marketOrder) << code;
    EXPECT_EQ(row[0][5], "0") << code;
    EXPECT_EQ(row[0][6], c.shortKey) << code;
    EXPECT_EQ(row[0][7], code) << code;
  }
}

TEST_F(StockListUpdateTest, DeleteMatchesEveryColumnOfTheAnswer) {
  CDataBaseService service;
  UpdateAnswer answer;
  // The first two rows differ from the seed in a single column, so their deletes find nothing. An
  // operation other than "+" or "-" neither inserts nor deletes.
  answer.rows = {{u"-", u"600000", u"\u522B\u540D", u"PFYH", u"17"},               // another name
                 {u"-", u"600036", u"\u62DB\u5546\u94F6\u884C", u"ZSYH", u"33"},   // another market
                 {u"?", u"600519", u"\u8D35\u5DDE\u8305\u53F0", u"GZMT", u"17"}};  // no operation
  ASSERT_EQ(Merge(service, answer), 1);
  EXPECT_EQ(Row("600000").size(), 1u);
  EXPECT_EQ(Row("600036").size(), 1u);
  EXPECT_EQ(Row("600519").size(), 1u);
  // A delete that matches no row is not an error, so the transaction commits and the version moves
  // on.
  EXPECT_EQ(service.GetMarketVerByMarketId(17), 120);
}

TEST_F(StockListUpdateTest, AnswerWithoutOperationColumnRecordsOnlyTheMarketVersion) {
  CDataBaseService service;
  UpdateAnswer answer;
  answer.version = 130;
  answer.withOperate = false;
  answer.rows = {kNewStock, kPufaGone};
  // The counter runs for the whole process, so the test compares it with its value before the
  // merge and not with a fixed number.
  const int before = VZTraceAssertionCount();
  EXPECT_EQ(Merge(service, answer), 1);
  EXPECT_TRUE(Row("688990").empty());
  EXPECT_EQ(Row("600000").size(), 1u);
  EXPECT_EQ(service.GetMarketVerByMarketId(17), 130);
  // The whole list's version stays behind because no row could be merged; the market's alone moves
  // to 130.
  EXPECT_EQ(service.GetVersionInDbByStockList(), 1);
  EXPECT_GT(VZTraceAssertionCount(), before);
}

TEST_F(StockListUpdateTest, AnswerWithoutVersionOrMarketChangesNothing) {
  for (bool withVersion : {false, true}) {
    CDataBaseService service;
    UpdateAnswer answer;
    // The first round leaves out the version, the second the market. The file is not renewed
    // between them, so the second round also depends on the first having changed nothing.
    answer.withVersion = withVersion;
    answer.withMarket = !withVersion;
    answer.rows = {kNewStock, kPufaGone};
    // The start is still accepted: what the answer lacks is found out by the merge itself.
    EXPECT_EQ(Merge(service, answer), 1);
    EXPECT_TRUE(Row("688990").empty());
    EXPECT_EQ(Row("600000").size(), 1u);
    EXPECT_EQ(service.GetMarketVerByMarketId(17), 1);
    EXPECT_EQ(service.GetVersionInDbByStockList(), 1);
  }
}

TEST_F(StockListUpdateTest, AnswerWithoutRowsRecordsTheMarketVersionOnly) {
  CDataBaseService service;
  UpdateAnswer answer;
  answer.version = 125;
  // The version goes to market 17, the default of UpdateAnswer, while the whole list keeps 1.
  EXPECT_EQ(Merge(service, answer), 1);
  EXPECT_EQ(service.GetMarketVerByMarketId(17), 125);
  EXPECT_EQ(service.GetVersionInDbByStockList(), 1);
}

TEST_F(StockListUpdateTest, FailingStatementRollsBackRowsAndVersions) {
  // The database refuses one of the rows.
  ASSERT_TRUE(Exec(kMainDbName,
                   "create trigger refuse before insert on stocklist when new.code = '999999' "
                   "begin select raise(abort, 'refused'); end;"));
  CDataBaseService service;
  UpdateAnswer answer;
  // The refused row comes last, so the insert and the delete have already run when it fails, and
  // the checks below prove that they are undone.
  answer.rows = {kNewStock, kPufaGone, {u"+", u"999999", u"\u574F", u"H", u"17"}};
  const int before = VZTraceAssertionCount();
  // The failure does not show in the result, which tells just that the merge started. It shows in
  // the unchanged file and in the assertion count.
  EXPECT_EQ(Merge(service, answer), 1);
  EXPECT_TRUE(Row("688990").empty());
  EXPECT_EQ(Row("600000").size(), 1u);
  EXPECT_EQ(service.GetMarketVerByMarketId(17), 1);
  EXPECT_EQ(service.GetVersionInDbByStockList(), 1);
  EXPECT_GT(VZTraceAssertionCount(), before);

  // The server sends the same rows again: without the refused one they go in.
  answer.rows.pop_back();
  // The trigger is still there but fires for 999999 alone. This also shows that a failed merge
  // does not block the next one.
  EXPECT_EQ(Merge(service, answer), 1);
  EXPECT_EQ(Row("688990").size(), 1u);
  EXPECT_EQ(service.GetMarketVerByMarketId(17), 120);
}

TEST_F(StockListUpdateTest, ReadersSeeTheOldListUntilTheMergeCommits) {
  CDataBaseService service;
  std::mutex lock;
  std::condition_variable changed;
  bool atCommit = false;
  bool mayCommit = false;
  // The hook runs on the merge's thread with its changes written, just before the commit. It
  // reports that it got there, then waits, and the wait gives up the mutex so that the main thread
  // can go on. It uses locals of this test by reference, so the merge has to end before they go.
  service.SetMergeCommitHook([&] {
    std::unique_lock<std::mutex> guard(lock);
    atCommit = true;
    changed.notify_all();
    changed.wait(guard, [&] { return mayCommit; });
  });
  UpdateAnswer answer;
  answer.rows = {kNewStock, kPufaGone};
  CVZSmartBuffer buffer = Buffer(BuildUpdateAnswer(answer));
  ASSERT_EQ(service.UpdataStockListFromServer(&buffer), 1);
  {
    std::unique_lock<std::mutex> guard(lock);
    // The flag is tested as well as the signal, so nothing is missed when the hook gets there
    // first.
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::milliseconds(kMergeWaitMs), [&] { return atCommit; }));
  }

  // Rows and versions are written but not committed: the main thread reads the list as before.
  CSqlQueryData result;
  // One row comes back at either time: 600000 before the commit, 688990 after it.
  CVZString8 sql = S8("select code from stocklist where code in ('600000', '688990')");
  EXPECT_EQ(service.QuerySQL(sql, result, kSearchQueryLimit), 1);
  EXPECT_EQ(Utf8(result.GetCell(0, 0)), "600000");
  EXPECT_EQ(service.GetMarketVerByMarketId(17), 1);
  // A second answer waits for the next round.
  EXPECT_EQ(service.UpdataStockListFromServer(&buffer), 0);

  // A reader in the middle of its rows does not keep the merge from committing.
  CVZDatabase readerDb;
  ASSERT_TRUE(readerDb.InitializeDatabase(kMainDbName));
  CVZStatement reader;
  reader.InitWithDatabase(&readerDb);
  ASSERT_TRUE(reader.Query("select code from stocklist order by code"));
  // With one row fetched and the statement still open, this connection holds its read snapshot
  // across the commit.
  ASSERT_EQ(reader.NextResult(), kVZSqlRow);
  {
    std::lock_guard<std::mutex> guard(lock);
    mayCommit = true;
    changed.notify_all();
  }
  ASSERT_EQ(service.WaitForMerge(kMergeWaitMs), 1);
  // Finalized after the wait on purpose: done earlier, no reader would be open while the merge
  // commits.
  reader.Finalize();

  EXPECT_EQ(service.QuerySQL(sql, result, kSearchQueryLimit), 1);
  EXPECT_EQ(Utf8(result.GetCell(0, 0)), "688990");
  EXPECT_EQ(service.GetMarketVerByMarketId(17), 120);
}

TEST_F(StockListUpdateTest, AllMarketsAnswerSetsEveryVersion) {
  CDataBaseService service;
  UpdateAnswer answer;
  answer.version = 5;
  answer.market = kStockListAllMarkets;
  answer.rows = {kNewStock};
  const int before = VZTraceAssertionCount();
  EXPECT_EQ(Merge(service, answer), 1);
  // An answer for all markets that carries rows also raises the assertion count, though it is
  // merged in full.
  EXPECT_GT(VZTraceAssertionCount(), before);
  // A single distinct value means that no row kept its old version.
  EXPECT_EQ(Select(kMainDbName, "select distinct version from jw_version"),
            (std::vector<std::vector<std::string>>{{"5"}}));
  EXPECT_EQ(Row("688990").size(), 1u);
}

TEST_F(StockListUpdateTest, AllMarketsAnswerWithoutRowsStillSetsEveryVersion) {
  CDataBaseService service;
  // Taken before the merge, to show at the end that setting the versions left the number of stocks
  // alone.
  const auto stocks = Select(kMainDbName, "select count(*) from stocklist");
  UpdateAnswer answer;
  answer.version = 6;
  answer.market = kStockListAllMarkets;
  EXPECT_EQ(Merge(service, answer), 1);
  // The market version goes first, so the whole list's row takes it too, though no row is merged.
  EXPECT_EQ(Select(kMainDbName, "select distinct version from jw_version"),
            (std::vector<std::vector<std::string>>{{"6"}}));
  EXPECT_EQ(service.GetVersionInDbByStockList(), 6);
  EXPECT_EQ(service.GetMarketVerByMarketId(33), 6);
  EXPECT_EQ(Select(kMainDbName, "select count(*) from stocklist"), stocks);
}

TEST_F(StockListUpdateTest, RefusedOrUnreadableAnswersChangeNothing) {
  CDataBaseService service;
  CVZSmartBuffer empty;
  // A null or empty buffer is refused before a merge starts, hence 0, while unreadable bytes are
  // accepted with 1 and dropped by the merge.
  EXPECT_EQ(service.UpdataStockListFromServer(nullptr), 0);
  EXPECT_EQ(service.UpdataStockListFromServer(&empty), 0);
  // Not an answer file: the merge starts, finds nothing and ends.
  CVZSmartBuffer junk = Buffer(std::vector<uint8_t>(64, 0x5A));
  EXPECT_EQ(service.UpdataStockListFromServer(&junk), 1);
  EXPECT_EQ(service.WaitForMerge(kMergeWaitMs), 1);
  EXPECT_EQ(service.GetVersionInDbByStockList(), 1);
  EXPECT_EQ(Row("600000").size(), 1u);
}

TEST_F(StockListUpdateTest, VersionQueriesAnswerForMissingRows) {
  CDataBaseService service;
  // A market without a row answers -1, but a missing row for the whole list answers 0, as the last
  // check shows.
  EXPECT_EQ(service.GetMarketVerByMarketId(999), -1);
  EXPECT_EQ(service.GetVersionInDbByStockList(), 1);
  for (int market : {1, 2, 3, 4, 17, 18, 19, 20, 33}) EXPECT_EQ(service.GetMarketVerByMarketId(market), 1);
  // Deleted through another connection after the version was read once, so the 0 below shows that
  // the service asks the database again.
  ASSERT_TRUE(Exec(kMainDbName, "delete from jw_version where name = 'stocklist'"));
  EXPECT_EQ(service.GetVersionInDbByStockList(), 0);
}

TEST(StockListKeypad, LettersBecomeKeypadDigits) {
  struct Case {
    const char* letters;
    const char* digits;
  };
  // Letters of either case map to their keypad digit, so W, X, Y and Z all give 9. Other
  // characters pass unchanged: R-001 keeps its hyphen and becomes 7-001. An empty text stays
  // empty.
  const Case cases[] = {
      {"PAYH", "7294"},   {"payh", "7294"}, {"600000", "600000"}, {"R-001", "7-001"}, {"WXYZ", "9999"},
      {"GC001", "42001"}, {"", ""}};
  for (const Case& c : cases) {
    CVZString8 out;
    // The conversion is static, so this test needs neither folders nor a service.
    CDataBaseService::GetNumberStringFromJianPin(out, S8(c.letters));
    EXPECT_EQ(Text8(out), c.digits) << c.letters;
  }
}

}  // namespace
