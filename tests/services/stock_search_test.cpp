// The local stock search: for every form and a table of typed texts, the parameterised query gives exactly
// the rows of the query text the search pages used to build (typed text quoted into the SQL), over the seed
// list, over a list with a code holding letters, and with a search history.
#include "services/stock_search.h"

#include <gtest/gtest.h>

#include <QString>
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

}  // namespace
