// The stock-list database service: seed copies, lookups by code with the kept row, market classes,
// the search pages' queries, the search history and a service whose databases did not open.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/app_paths.h"
#include "kit/vz_file.h"
#include "services/stock_database.h"
#include "stock_db_test_support.h"

using namespace stockdbtest;

namespace {

std::string Name(CDataBaseService& service, const std::string& code) {
  CVZString16 name;
  return service.GetStockName(S8(code), name) ? Utf8(&name) : std::string("<none>");
}

// Runs the text through the service with the search pages' limit and checks that the returned
// number equals the rows held, which must be true of a failed query too. The optional last
// argument receives the whole result, for tests that look at columns and field names.
std::vector<std::vector<std::string>> Query(CDataBaseService& service, const std::string& text,
                                            CSqlQueryData* keep = nullptr) {
  CSqlQueryData result;
  CVZString8 sql = S8(text);
  const int rows = service.QuerySQL(sql, result, kSearchQueryLimit);
  EXPECT_EQ(rows, result.GetRow());
  std::vector<std::vector<std::string>> out;
  for (int r = 0; r < result.GetRow(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < result.GetCol(); ++c) {
      CVZString16* cell = result.GetCell(r, c);
      // A NULL column has no cell object, so it must be told apart from an empty text before it is
      // converted.
      row.push_back(cell ? Utf8(cell) : std::string("<empty>"));
    }
    out.push_back(row);
  }
  if (keep) *keep = result;
  return out;
}

TEST(StockDatabase, SeedIsCopiedAndLookupsAnswerByCode) {
  SeededFolders folders;
  CDataBaseService service;
  ASSERT_EQ(service.IsDataBaseOpen(), 1);
  ASSERT_EQ(service.IsCbasDataBaseOpen(), 1);
  // The fixture fills just the bundle folder, so a file found in the document folder was put there
  // when the database was opened.
  EXPECT_TRUE(std::filesystem::exists(folders.Document(kMainDbName)));
  EXPECT_TRUE(std::filesystem::exists(folders.Document(kCbasDbName)));
  EXPECT_EQ(Name(service, "600000"), "浦发银行");
  CVZString8 market;
  EXPECT_EQ(service.GetStockMarket(S8("600519"), market), 1);
  EXPECT_EQ(Text8(market), "17");

  DbStockList row;
  ASSERT_EQ(service.GetStockInfo(S8("300750"), row), 1);
  EXPECT_EQ(Text8(row.m_strCode), "300750");
  EXPECT_EQ(Utf8(&row.m_strName), "宁德时代");
  EXPECT_EQ(Text8(row.m_strPinyin), "NDSD");
  EXPECT_EQ(Text8(row.m_strMarketOrder), "1");
  // The short key is the pinyin on a phone keypad: N, D, S, D give 6, 3, 7, 3.
  EXPECT_EQ(Text8(row.m_strShortKey), "6373");
  // This field holds the column's name even after a successful lookup; the stock's name is in
  // m_strName.
  EXPECT_EQ(Text8(row.m_strName8), "name");

  EXPECT_EQ(service.HasTable("stocklist"), 1);
  EXPECT_EQ(service.HasTable("jw_version"), 1);
  // "stock" is the beginning of an existing table's name, so this fails if the names are compared
  // by prefix.
  EXPECT_EQ(service.HasTable("stock"), 0);
}

TEST(StockDatabase, CodeLookedUpLastIsAnsweredFromTheKeptRow) {
  SeededFolders folders;
  CDataBaseService service;
  ASSERT_EQ(Name(service, "600000"), "浦发银行");
  // The change goes through another connection, so the service gets no notice of it and its kept
  // row goes stale.
  ASSERT_TRUE(Exec(kMainDbName, "update stocklist set name = 'renamed' where code = '600000'"));
  EXPECT_EQ(Name(service, "600000"), "浦发银行");
  // One row is kept at a time. Looking up another code pushes 600000 out, so the next lookup of it
  // reads the file and finds the new name.
  EXPECT_EQ(Name(service, "000651"), "格力电器");
  EXPECT_EQ(Name(service, "600000"), "renamed");
}

TEST(StockDatabase, UnknownCodeIsNotFoundEvenWhenItSpellsAColumnName) {
  SeededFolders folders;
  CDataBaseService service;
  // This failing lookup has to come first: it brings about the reset that the next two checks
  // depend on.
  EXPECT_EQ(Name(service, "999998"), "<none>");
  // A failed lookup leaves the kept row reset to the column names; that is no row of "code".
  EXPECT_EQ(Name(service, "code"), "<none>");
  EXPECT_EQ(service.GetMarketType(S8("code")), kMarketTypeUnknown);
}

TEST(StockDatabase, MarketTypeClassesTheCodesMarket) {
  SeededFolders folders;
  struct Case {
    const char* market;
    int type;
  };
  // The market numbers are not in ranges: 16 and 32 are indexes while 17, 25 and 33 are stocks and
  // 24 is a sector. -1 stands for a market outside the known ones.
  const Case cases[] = {{"24", kMarketTypeSector}, {"16", kMarketTypeIndex},  {"32", kMarketTypeIndex},
                        {"0", kMarketTypeIndex},   {"17", kMarketTypeStock},  {"33", kMarketTypeStock},
                        {"25", kMarketTypeStock},  {"-1", kMarketTypeUnknown}};
  for (const Case& c : cases) {
    // Runs before a service exists, so opening the file here must already bring the seed's tables.
    // The codes are made from the market, such as T24 for market 24, and get the same "T" prefix
    // in the lookup below.
    ASSERT_TRUE(Exec(kMainDbName, std::string("insert into stocklist (code, market) values ('T") + c.market +
                                      "', '" + c.market + "')"));
  }
  CDataBaseService service;
  for (const Case& c : cases) {
    EXPECT_EQ(service.GetMarketType(S8(std::string("T") + c.market)), c.type) << c.market;
  }
  EXPECT_EQ(service.GetMarketType(S8("999998")), kMarketTypeUnknown);
}

TEST(StockDatabase, QueriesAreLoweredAndCapped) {
  SeededFolders folders;
  CDataBaseService service;
  struct Case {
    const char* sql;
    const char* fixed;
  };
  const Case cases[] = {
      {"SELECT code FROM stocklist", "select code from stocklist limit 20"},
      {"select code from stocklist LIMIT 3", "select code from stocklist limit 3"},
      {"PRAGMA journal_mode", "pragma journal_mode"},
      {"select name from stocklist where name like '浦发%'",
       "select name from stocklist where name like '浦发%' limit 20"},
  };
  for (const Case& c : cases) {
    // The statement is rewritten in place, so each case starts from a fresh string.
    CVZString8 sql = S8(c.sql);
    service.FixSQLwithLimit(sql, kSearchQueryLimit);
    EXPECT_EQ(Text8(sql), c.fixed) << c.sql;
  }
  // The seed holds more stocks than the cap, so exactly 20 rows come back.
  EXPECT_EQ(Query(service, "SELECT code FROM stocklist").size(), 20u);
  EXPECT_EQ(Query(service, "select code from stocklist LIMIT 3").size(), 3u);
  // The readers keep their snapshot while a merge commits.
  EXPECT_EQ(Query(service, "PRAGMA journal_mode"), (std::vector<std::vector<std::string>>{{"wal"}}));
  // Capitals of a literal are lowered too; LIKE ignores the case anyway.
  EXPECT_EQ(Query(service, "select code from stocklist where pinyin like 'PFYH'"),
            (std::vector<std::vector<std::string>>{{"600000"}}));
}

TEST(StockDatabase, QueryResultsKeepOneCellPerColumn) {
  SeededFolders folders;
  CDataBaseService service;
  CSqlQueryData result;
  // The NULL sits in the middle on purpose: if its cell were dropped, the name would slide from
  // column 2 to column 1.
  EXPECT_EQ(Query(service, "select code, null, name from stocklist where code = '600000'", &result),
            (std::vector<std::vector<std::string>>{{"600000", "<empty>", "浦发银行"}}));
  ASSERT_EQ(result.GetCol(), 3);
  EXPECT_EQ(Utf8(result.GetFieldName()->GetAt(0)), "code");
  EXPECT_EQ(Utf8(result.GetFieldName()->GetAt(2)), "name");

  // The same result object held three columns a moment ago. A query without rows must leave it
  // with none, so no column information can be read from it.
  EXPECT_TRUE(Query(service, "select code from stocklist where code = 'none'", &result).empty());
  EXPECT_EQ(result.GetCol(), 0);
  // What a search page sends for the typed "60": codes or pinyin starting with it, one row per code.
  auto rows =
      Query(service,
            "SELECT name,code,pinyin FROM stocklist WHERE code LIKE '60%' or pinyin LIKE '60%' GROUP BY code "
            "ORDER BY frequency DESC , market_order DESC, market ASC limit 10;");
  // The statement's own limit of 10 stands and is not raised to 20, even with a semicolon behind
  // it.
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0][1], "600000");
}

TEST(StockDatabase, SearchHistoryCountsPicksAndClears) {
  SeededFolders folders;
  CDataBaseService service;
  EXPECT_EQ(service.SearchFrequencyAutoAdd(S8("600519")), 1);
  EXPECT_EQ(service.SearchFrequencyAutoAdd(S8("600519")), 1);
  EXPECT_EQ(service.SearchFrequencyAutoAdd(S8("000651")), 1);
  // A code is a parameter, never SQL.
  EXPECT_EQ(service.SearchFrequencyAutoAdd(S8("1' or '1'='1")), 1);
  EXPECT_EQ(
      Query(service, "select code, frequency from stocklist where frequency > 0 order by frequency desc"),
      (std::vector<std::vector<std::string>>{{"600519", "2"}, {"000651", "1"}}));
  EXPECT_EQ(service.ClearSearchHistoryList(), 1);
  EXPECT_TRUE(Query(service, "select code from stocklist where frequency > 0").empty());
}

TEST(StockDatabase, ReplacementFileTakesThePlaceOfTheListOnce) {
  SeededFolders folders;
  // The replacement is the seed under the temporary name, with one changed name to tell the two
  // lists apart.
  ASSERT_TRUE(std::filesystem::copy_file(folders.Bundle(kMainDbName), folders.Document(kTempDbName)));
  ASSERT_TRUE(Exec(kTempDbName, "update stocklist set name = 'replaced' where code = '600000'"));
  {
    // The block closes this service before the second one opens. By then the replacement file is
    // gone, so "replaced" must come from the list itself.
    CDataBaseService service;
    EXPECT_EQ(Name(service, "600000"), "replaced");
  }
  EXPECT_FALSE(std::filesystem::exists(folders.Document(kTempDbName)));
  CDataBaseService again;
  EXPECT_EQ(Name(again, "600000"), "replaced");
}

TEST(StockDatabase, ReplacementIsNotMixedWithTheOldFilesLog) {
  SeededFolders folders;
  // The list as a crash left it: changes still in its write-ahead log beside it.
  const std::string wal = folders.Document(std::string(kMainDbName) + "-wal");
  const std::string kept = folders.Document("kept-wal");
  {
    CDataBaseService service;
    CVZDatabase db;
    ASSERT_TRUE(db.InitializeDatabase(kMainDbName));
    // Without automatic checkpoints the new names stay in the log and do not reach the main file.
    ASSERT_TRUE(db.ExecSql("PRAGMA wal_autocheckpoint=0; update stocklist set name = 'from the log';"));
    // Copied while the connections are open: SQLite writes the log back and removes it when the
    // last one closes.
    ASSERT_TRUE(std::filesystem::copy_file(wal, kept));
  }
  std::filesystem::copy_file(folders.Bundle(kMainDbName), folders.Document(kTempDbName));
  // Puts the old log back beside the list, where SQLite would apply it to the replacement file if
  // it were still there on opening.
  std::filesystem::copy_file(kept, wal, std::filesystem::copy_options::overwrite_existing);

  CDataBaseService service;
  EXPECT_EQ(Name(service, "600000"), "浦发银行");
  // Checks the pages as well as the one name, since a log from another file can damage parts that
  // the lookup does not touch.
  EXPECT_EQ(Query(service, "pragma integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
}

TEST(StockDatabase, VersionChangeBringsTheBundlesListBack) {
  SeededFolders folders;
  {
    CDataBaseService service;
    ASSERT_TRUE(Exec(kMainDbName, "update stocklist set name = 'old' where code = '600000'"));
  }
  // The flag is global and is read while the service is constructed. It goes back to 0 at once, so
  // that services built later in this process do not fetch the bundle's list again.
  g_bUpdateVersion = 1;
  CDataBaseService service;
  g_bUpdateVersion = 0;
  EXPECT_EQ(Name(service, "600000"), "浦发银行");
}

TEST(StockDatabase, ServiceWithoutDatabasesAnswersFailure) {
  SeededFolders folders(false);
  CDataBaseService service;
  EXPECT_EQ(service.IsDataBaseOpen(), 0);
  EXPECT_EQ(service.IsCbasDataBaseOpen(), 0);
  EXPECT_EQ(Name(service, "600000"), "<none>");
  EXPECT_EQ(service.GetMarketType(S8("600000")), kMarketTypeUnknown);
  EXPECT_TRUE(Query(service, "select code from stocklist").empty());
  EXPECT_EQ(service.HasTable("stocklist"), 0);
  EXPECT_EQ(service.SearchFrequencyAutoAdd(S8("600000")), 0);
  EXPECT_EQ(service.ClearSearchHistoryList(), 0);
  // The two version queries fail differently: -1 for a market, 0 for the whole list.
  EXPECT_EQ(service.GetMarketVerByMarketId(17), -1);
  EXPECT_EQ(service.GetVersionInDbByStockList(), 0);
  CVZSmartBuffer answer = Buffer(BuildUpdateAnswer(UpdateAnswer()));
  // The answer is well formed, so the refusal comes from the missing database and not from an
  // empty buffer.
  EXPECT_EQ(service.UpdataStockListFromServer(&answer), 0);
  CVZArrayPtr<CVZString8> records;
  records.Add(new CVZString8(S8("record")));
  EXPECT_EQ(service.AddCbasRemainRequest(records), 0);
  // -1 keeps a failed count apart from an empty queue, which counts 0.
  EXPECT_EQ(service.GetCbasCount(), -1);
  records.DestroyAll();
}

}  // namespace
