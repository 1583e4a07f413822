// The local stock search: for every form and a table of typed texts, the search (answered from the
// service's in-memory index) gives exactly the rows of the query text the search pages used to build (typed
// text quoted into the SQL), over the seed list, over a list with a code holding letters, with a search
// history, over every short prefix of the list, over codes listed twice whose rows differ, and after a merge.
#include "services/stock_search.h"

#include <gtest/gtest.h>

#include <QString>
#include <set>
#include <string>
#include <vector>

#include "services/stock_database.h"
#include "stock_db_test_support.h"

using namespace stockdbtest;

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows RowsOf(CSqlQueryData& result) {
  Rows out;
  for (int r = 0; r < result.GetRow(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < result.GetCol(); ++c) row.push_back(Utf8(result.GetCell(r, c)));
    out.push_back(row);
  }
  return out;
}

// The text a search page built: the lowered typed text quoted into the SQL, its quotes doubled.
std::string QuotedSearchSql(const std::u16string& typed, VZStockSearchForm form) {
  const std::string order =
      " GROUP BY code ORDER BY frequency DESC , market_order DESC, market ASC limit 10;";
  const std::string pinyinOrder = " GROUP BY code ORDER BY frequency DESC , pinyin ASC  limit 10;";
  const std::string head = "SELECT name,code,pinyin FROM stocklist WHERE ";
  if (typed.empty()) return head + "frequency > 0 GROUP BY code ORDER BY frequency DESC limit 10;";
  std::string t = QString::fromStdU16String(typed).toLower().toStdString();
  for (size_t at = t.find('\''); at != std::string::npos; at = t.find('\'', at + 2)) t.insert(at, "'");
  const char16_t first = QString::fromStdU16String(typed).toLower().at(0).unicode();
  const std::string share = form == VZStockSearchForm::kShareTransfer ? "code LIKE '43%' and " : "";
  if (first >= 0x100) return head + share + "name LIKE '" + t + "%'" + order;
  if (first >= '0' && first <= '9') {
    if (form == VZStockSearchForm::kSearchPage) return head + "code LIKE '" + t + "%'" + order;
    const std::string either = "code LIKE '" + t + "%' or pinyin LIKE '" + t + "%'";
    return head + share + (share.empty() ? either : "(" + either + ")") + order;
  }
  const std::string either = "pinyin LIKE '" + t + "%' or code LIKE '%" + t + "%'";
  return head + share + (share.empty() ? either : "(" + either + ")") + pinyinOrder;
}

Rows OldSearch(CDataBaseService& service, const std::u16string& typed, VZStockSearchForm form) {
  CSqlQueryData result;
  CVZString8 sql = S8(QuotedSearchSql(typed, form));
  service.QuerySQL(sql, result, kSearchQueryLimit);
  return RowsOf(result);
}

Rows NewSearch(CDataBaseService& service, const std::u16string& typed, VZStockSearchForm form) {
  CSqlQueryData result;
  const int rows = service.SearchStock(S16(typed), form, result);
  EXPECT_EQ(rows, result.GetRow());
  return RowsOf(result);
}

const std::u16string kTyped[] = {
    u"6",  u"60",   u"600519", u"000001", u"0",   u"43", u"1",  u"g",  u"gz",   u"gzmt",
    u"PA", u"pfyh", u"SZZS",   u"z",      u"etf", u"6a", u"a6", u"g1", u"19gz", u"gc0",
    u"上", u"上证", u"平安",   u"'",      u"a'b", u"%",  u"_",  u"_6", u"%0%",  u"x' or '1'='1",
};
const VZStockSearchForm kForms[] = {VZStockSearchForm::kSearchPage, VZStockSearchForm::kTrading,
                                    VZStockSearchForm::kShareTransfer};

void ExpectSameAsQuotedSearch(CDataBaseService& service, const std::vector<std::u16string>& typed) {
  for (VZStockSearchForm form : kForms) {
    for (const std::u16string& text : typed) {
      SCOPED_TRACE(QString::fromStdU16String(text).toStdString() + " form " +
                   std::to_string(static_cast<int>(form)));
      EXPECT_EQ(NewSearch(service, text, form), OldSearch(service, text, form));
    }
  }
}

TEST(StockSearch, GivesTheRowsOfTheQuotedSearchOverTheSeedList) {
  SeededFolders folders;
  CDataBaseService service;
  ASSERT_EQ(service.CodesAreDigits(), 1);
  ExpectSameAsQuotedSearch(service, std::vector<std::u16string>(std::begin(kTyped), std::end(kTyped)));
  // The comparison means something: the searches find rows, and duplicate codes show once.
  EXPECT_EQ(NewSearch(service, u"600519", VZStockSearchForm::kSearchPage)[0][1], "600519");
  EXPECT_EQ(NewSearch(service, u"gzmt", VZStockSearchForm::kSearchPage)[0][1], "600519");
  EXPECT_EQ(NewSearch(service, u"000001", VZStockSearchForm::kTrading).size(), 1u);
  EXPECT_EQ(NewSearch(service, u"s", VZStockSearchForm::kSearchPage).size(), 10u);
  // The index code with a letter is found by its letter and by its digits.
  ExpectSameAsQuotedSearch(service, {u"1a", u"a0", u"a", u"1A0001"});
  // Every Shanghai index has a "1A" code: 上证指数 leads them.
  const Rows indices = NewSearch(service, u"1a0", VZStockSearchForm::kSearchPage);
  ASSERT_GT(indices.size(), 1u);
  EXPECT_EQ(indices[0], (std::vector<std::string>{"上证指数", "1A0001", "SZZS"}));
  EXPECT_EQ(NewSearch(service, u"1a0", VZStockSearchForm::kTrading)[0][1], "1A0001");
}

TEST(StockSearch, LettersStillFindCodesThatHoldThem) {
  SeededFolders folders;
  CDataBaseService service;
  ASSERT_EQ(service.CodesAreDigits(), 1);
  ASSERT_TRUE(
      Exec(kMainDbName,
           "insert into stocklist (code, name, pinyin, market) values ('HK0700', 'tencent', 'TX', '50')"));
  // A merge tells the service to look again; a write from outside is seen at the next open.
  CDataBaseService reopened;
  EXPECT_EQ(reopened.CodesAreDigits(), 0);
  ExpectSameAsQuotedSearch(reopened, {u"k07", u"hk", u"g", u"x"});
  EXPECT_EQ(NewSearch(reopened, u"k07", VZStockSearchForm::kSearchPage), (Rows{{"tencent", "HK0700", "TX"}}));
}

TEST(StockSearch, EmptyTextGivesTheHistoryOnTheSearchPageOnly) {
  SeededFolders folders;
  CDataBaseService service;
  ASSERT_EQ(service.SearchFrequencyAutoAdd(S8("600519")), 1);
  ASSERT_EQ(service.SearchFrequencyAutoAdd(S8("600519")), 1);
  ASSERT_EQ(service.SearchFrequencyAutoAdd(S8("000001")), 1);
  ExpectSameAsQuotedSearch(service, {u"6", u"0", u"g", u"s"});
  EXPECT_EQ(NewSearch(service, u"", VZStockSearchForm::kSearchPage),
            OldSearch(service, u"", VZStockSearchForm::kSearchPage));
  EXPECT_EQ(NewSearch(service, u"", VZStockSearchForm::kSearchPage).size(), 2u);
  VZStockSearchQuery query;
  EXPECT_EQ(VZBuildStockSearch(S16(u""), VZStockSearchForm::kTrading, true, query), 0);
}

TEST(StockSearch, TypedTextIsOnlyEverAValue) {
  VZStockSearchQuery query;
  ASSERT_EQ(VZBuildStockSearch(S16(u"x' or '1'='1"), VZStockSearchForm::kSearchPage, false, query), 1);
  const std::string sql = Text8(query.m_strSql);
  EXPECT_EQ(sql.find("1'='1"), std::string::npos) << sql;
  ASSERT_EQ(query.m_aValues.GetSize(), 2);
  EXPECT_EQ(Utf8(query.m_aValues.GetAt(0)), "x' or '1'='1%");
  EXPECT_EQ(Utf8(query.m_aValues.GetAt(1)), "%x' or '1'='1%");
  // Letters that a code of digits cannot hold skip the test that reads every row.
  ASSERT_EQ(VZBuildStockSearch(S16(u"gzmt"), VZStockSearchForm::kSearchPage, true, query), 1);
  EXPECT_EQ(Text8(query.m_strSql).find("code LIKE"), std::string::npos);
  EXPECT_EQ(query.m_aValues.GetSize(), 1);
}

// Every prefix of one or two characters of every code, pinyin and name, and every 40th row's whole texts.
std::vector<std::u16string> PrefixesOfTheList() {
  std::set<std::u16string> texts;
  const auto rows = Select(kMainDbName, "select code, pinyin, name from stocklist");
  for (size_t r = 0; r < rows.size(); ++r) {
    for (const std::string& cell : rows[r]) {
      const std::u16string text = QString::fromStdString(cell).toStdU16String();
      for (size_t n = 1; n <= std::min<size_t>(2, text.size()); ++n) texts.insert(text.substr(0, n));
      if (r % 40 == 0 && !text.empty()) texts.insert(text);
    }
  }
  return std::vector<std::u16string>(texts.begin(), texts.end());
}

TEST(StockSearch, GivesTheRowsOfTheQuotedSearchForEveryShortPrefixOfTheList) {
  SeededFolders folders;
  CDataBaseService service;
  ExpectSameAsQuotedSearch(service, PrefixesOfTheList());
}

// The search's own query (typed text bound), run by SQLite.
Rows BoundSearch(CDataBaseService& service, const std::u16string& typed, VZStockSearchForm form,
                 bool codesAreDigits) {
  VZStockSearchQuery query;
  CSqlQueryData result;
  if (VZBuildStockSearch(S16(typed), form, codesAreDigits, query))
    service.QuerySQL(query.m_strSql, query.m_aValues, result, kSearchQueryLimit);
  return RowsOf(result);
}

// The same query answered by the service as the search page has it answered (from the index).
Rows IndexedSearch(CDataBaseService& service, const std::u16string& typed, VZStockSearchForm form,
                   bool codesAreDigits) {
  VZStockSearchQuery query;
  CSqlQueryData result;
  if (VZBuildStockSearch(S16(typed), form, codesAreDigits, query)) {
    const int rows = service.RunStockSearch(query, result, kSearchQueryLimit);
    EXPECT_EQ(rows, result.GetRow());
  }
  return RowsOf(result);
}

// A code listed twice whose rows differ in name, pinyin and market order, in an order by rowid that is not
// their order by pinyin or name, with empty values and frequency ties: the row shown for the code is the one
// the search's query shows. (The quoted text may show another here: where no code can hold the letters,
// the query leaves out the "contains" test, and SQLite then reads another index first.)
TEST(StockSearch, CodesListedTwiceShowTheRowTheQueryShows) {
  SeededFolders folders;
  ASSERT_TRUE(Exec(kMainDbName,
                   "insert into stocklist (code, name, pinyin, market, market_order) values "
                   "('000001', 'x1', 'PAZZ', '40', 2), ('000001', 'x3', 'PAAA', '40', 2), "
                   "('600000', 'x4', '600000', '40', 2), ('600000', '浦x', 'PFAA', '16', 0), "
                   "('430001', '上a', NULL, NULL, 1), ('430001', '上b', 'SB', '10', 1), "
                   "('430002', NULL, 'SC', '11', 1), ('430002', '上c', 'SC', NULL, 2)"));
  ASSERT_TRUE(Exec(kMainDbName, "update stocklist set frequency = 1 where code in ('600000', '430001')"));
  CDataBaseService service;
  const std::u16string typed[] = {u"0",  u"00000",  u"000001", u"pa", u"paa",  u"paz", u"p",
                                  u"6",  u"600000", u"pf",     u"43", u"4300", u"s",   u"sb",
                                  u"sc", u"上",     u"浦",     u"x",  u"a"};
  for (VZStockSearchForm form : kForms) {
    for (const std::u16string& text : typed) {
      SCOPED_TRACE(QString::fromStdU16String(text).toStdString() + " form " +
                   std::to_string(static_cast<int>(form)));
      EXPECT_EQ(NewSearch(service, text, form), BoundSearch(service, text, form, true));
      // The search page builds its query with the "contains" test kept.
      EXPECT_EQ(IndexedSearch(service, text, form, false), BoundSearch(service, text, form, false));
    }
  }
}

// The index is built again after a merge and after the search history changes.
TEST(StockSearch, FindsWhatAMergeOrTheHistoryChanged) {
  SeededFolders folders;
  CDataBaseService service;
  const std::vector<std::u16string> typed = {u"6889", u"csxg", u"c", u"6000", u"pfyh", u"6", u"p"};
  ExpectSameAsQuotedSearch(service, typed);
  UpdateAnswer answer;
  answer.rows = {{u"+", u"688990", u"\u6D4B\u8BD5\u65B0\u80A1", u"CSXG", u"17"},
                 {u"-", u"600000", u"\u6D66\u53D1\u94F6\u884C", u"PFYH", u"17"}};
  CVZSmartBuffer buffer = Buffer(BuildUpdateAnswer(answer));
  ASSERT_EQ(service.UpdataStockListFromServer(&buffer), 1);
  ASSERT_EQ(service.WaitForMerge(10000), 1);
  ExpectSameAsQuotedSearch(service, typed);
  EXPECT_EQ(NewSearch(service, u"csxg", VZStockSearchForm::kSearchPage)[0][1], "688990");
  EXPECT_TRUE(NewSearch(service, u"pfyh", VZStockSearchForm::kSearchPage).empty());
  ASSERT_EQ(service.SearchFrequencyAutoAdd(S8("688990")), 1);
  ExpectSameAsQuotedSearch(service, typed);
  EXPECT_EQ(NewSearch(service, u"6", VZStockSearchForm::kSearchPage)[0][1], "688990");
  ASSERT_EQ(service.ClearSearchHistoryList(), 1);
  ExpectSameAsQuotedSearch(service, typed);
}

}  // namespace
