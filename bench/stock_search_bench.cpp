// The stock search as a user types it, one key at a time, over the seed stock list: by code prefix
// ("6", "60", ... "600519") and by pinyin initials ("g", "gz", ... "gzmt"), each key running the query
// the search pages send through CDataBaseService::QuerySQL. The reference, measured in the same run, is
// a linear scan over the same rows held in memory with the same matching, grouping, order and limit, also
// timed filling the same result the search fills. Each key runs the service's search
// (CDataBaseService::SearchStock, answered from its in-memory index), the same query kept prepared on its own
// connection (typed text bound again per key), and the query text the search pages used to build (typed text
// quoted in). Prints how many times faster than the scan each search is, with the goal beside it. The search
// page's own form follows: "6" ... "6000" by code prefix, "p", "pa" by pinyin or code, and "浦", "浦发" by
// name prefix, each against a scan with the page's matching.
#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/vz_database.h"
#include "ratio_reporter.h"
#include "server/sim_build_paths.h"
#include "services/sql_query_data.h"
#include "services/stock_database.h"

namespace {

constexpr int kShownRows = 10;
const std::string kCodeKeys = "600519";
const std::string kPinyinKeys = "gzmt";

struct StockRow {
  std::string code;  // lower-cased, as LIKE compares it
  std::string name;  // UTF-8
  std::string pinyin;
  int market = 0;
  int frequency = 0;
  int marketOrder = 0;
  CVZString16 shown[3];  // name, code and pinyin as the result holds them
};

// The search's query prepared once per form, on a connection of its own.
struct PreparedSearch {
  CVZDatabase db;
  CVZStatement byCode;
  CVZStatement byPinyin;
};

struct Fixture {
  std::unique_ptr<CDataBaseService> service;
  std::vector<StockRow> rows;
  std::unique_ptr<PreparedSearch> prepared;
};

Fixture* g_fixture = nullptr;

std::string Utf8(const CVZString16* text) {
  if (!text || !text->Ptr()) return std::string();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength()).toStdString();
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The texts the search pages build for a typed text (already lower-cased, without quotes).
std::string CodeSearchSql(const std::string& typed) {
  return "SELECT name,code,pinyin FROM stocklist WHERE code LIKE '" + typed + "%' or pinyin LIKE '" + typed +
         "%'  GROUP BY code ORDER BY frequency DESC , market_order DESC, market ASC limit 10;";
}

std::string PinyinSearchSql(const std::string& typed) {
  return "SELECT name,code,pinyin FROM stocklist WHERE pinyin LIKE '" + typed + "%' or code LIKE '%" + typed +
         "%' GROUP BY code ORDER BY frequency DESC , pinyin ASC  limit 10;";
}

int RunSearch(const std::string& typed) {
  CSqlQueryData result;
  CVZString16 text;
  text = typed.c_str();
  return g_fixture->service->SearchStock(text, VZStockSearchForm::kTrading, result);
}

int RunQuery(const std::string& text) {
  CSqlQueryData result;
  CVZString8 sql;
  sql = text.c_str();
  return g_fixture->service->QuerySQL(sql, result, kSearchQueryLimit);
}

// The prepared query: reset, the typed text bound again, the rows read into a result as QuerySQL does.
int RunPrepared(const std::string& typed, bool byCode) {
  CVZStatement& statement = byCode ? g_fixture->prepared->byCode : g_fixture->prepared->byPinyin;
  CVZString16 prefix;
  CVZString16 contains;
  prefix = (typed + "%").c_str();
  contains = ("%" + typed + "%").c_str();
  statement.Reset();
  if (!statement.BindText(1, prefix) || (!byCode && !statement.BindText(2, contains))) return 0;
  CSqlQueryData result;
  CVZArrayPtr<CVZString16> cells;
  int rows = 0;
  while (statement.NextResult() == kVZSqlRow) {
    for (int c = 0; c < 3; ++c) {
      auto* cell = new CVZString16;
      statement.GetRecordContextOnCol(c, *cell);
      cells.Add(cell);
    }
    result.AddQueryDataOne(&cells);
    cells.DestroyAll();
    ++rows;
  }
  return rows;
}

// The reference: every row tested, one row per code, sorted, the first ten (into result when given, as
// the search fills it).
int ScanSearch(const std::string& typed, bool byCode, CSqlQueryData* result = nullptr) {
  std::vector<const StockRow*> found;
  std::set<std::string> codes;
  for (const StockRow& row : g_fixture->rows) {
    const bool match = byCode ? (StartsWith(row.code, typed) || StartsWith(row.pinyin, typed))
                              : (StartsWith(row.pinyin, typed) || row.code.find(typed) != std::string::npos);
    if (match && codes.insert(row.code).second) found.push_back(&row);
  }
  auto byCodeOrder = [](const StockRow* a, const StockRow* b) {
    if (a->frequency != b->frequency) return a->frequency > b->frequency;
    if (a->marketOrder != b->marketOrder) return a->marketOrder > b->marketOrder;
    return a->market < b->market;
  };
  auto byPinyinOrder = [](const StockRow* a, const StockRow* b) {
    if (a->frequency != b->frequency) return a->frequency > b->frequency;
    return a->pinyin < b->pinyin;
  };
  const size_t shown = std::min<size_t>(kShownRows, found.size());
  if (byCode) {
    std::partial_sort(found.begin(), found.begin() + shown, found.end(), byCodeOrder);
  } else {
    std::partial_sort(found.begin(), found.begin() + shown, found.end(), byPinyinOrder);
  }
  if (result) {
    result->RemoveAll();
    for (const char* name : {"name", "code", "pinyin"}) result->AddFieldName(QString::fromLatin1(name));
    CVZArrayPtr<CVZString16> cells;
    for (size_t i = 0; i < shown; ++i) {
      for (CVZString16& cell : const_cast<StockRow*>(found[i])->shown) cells.Add(&cell);
      result->AddQueryDataOne(&cells);
      cells.RemoveAll();
    }
  }
  return static_cast<int>(shown);
}

int ScanSearchWithRows(const std::string& typed, bool byCode) {
  CSqlQueryData result;
  return ScanSearch(typed, byCode, &result);
}

// The search page's form: digits match codes only, a Chinese text names, letters pinyin or codes.
enum class PageMatch { kCode, kName, kPinyin };

int PageSearch(const std::string& typed) {
  CSqlQueryData result;
  CVZString16 text;
  CopyNSStringToVZString(QString::fromStdString(typed), text);
  return g_fixture->service->SearchStock(text, VZStockSearchForm::kSearchPage, result);
}

int PageScan(const std::string& typed, PageMatch match) {
  std::vector<const StockRow*> found;
  std::set<std::string> codes;
  for (const StockRow& row : g_fixture->rows) {
    bool hit = false;
    if (match == PageMatch::kCode) hit = StartsWith(row.code, typed);
    if (match == PageMatch::kName) hit = StartsWith(row.name, typed);
    if (match == PageMatch::kPinyin)
      hit = StartsWith(row.pinyin, typed) || row.code.find(typed) != std::string::npos;
    if (hit && codes.insert(row.code).second) found.push_back(&row);
  }
  const size_t shown = std::min<size_t>(kShownRows, found.size());
  std::partial_sort(found.begin(), found.begin() + shown, found.end(),
                    [match](const StockRow* a, const StockRow* b) {
                      if (a->frequency != b->frequency) return a->frequency > b->frequency;
                      if (match == PageMatch::kPinyin) return a->pinyin < b->pinyin;
                      if (a->marketOrder != b->marketOrder) return a->marketOrder > b->marketOrder;
                      return a->market < b->market;
                    });
  return static_cast<int>(shown);
}

// The typed prefixes of a text, one a key (whole UTF-8 characters).
std::vector<std::string> KeyByKey(const std::string& text) {
  std::vector<std::string> out;
  const QString all = QString::fromStdString(text);
  for (int n = 1; n <= all.size(); ++n) out.push_back(all.left(n).toStdString());
  return out;
}

const std::string kPageCodeKeys = "6000";
const std::string kPagePinyinKeys = "pa";
const std::string kPageNameKeys = "浦发";

template <class Search>
void TypePageKeys(benchmark::State& state, const std::string& keys, Search search) {
  const std::vector<std::string> typed = KeyByKey(keys);
  for (auto _ : state) {
    int shown = 0;
    for (const std::string& text : typed) shown += search(text);
    benchmark::DoNotOptimize(shown);
  }
  state.counters["rows"] = static_cast<double>(g_fixture->rows.size());
}

void BM_PageCodeQuery(benchmark::State& state) {
  TypePageKeys(state, kPageCodeKeys, PageSearch);
}
void BM_PageCodeScan(benchmark::State& state) {
  TypePageKeys(state, kPageCodeKeys, [](const std::string& t) { return PageScan(t, PageMatch::kCode); });
}
void BM_PagePinyinQuery(benchmark::State& state) {
  TypePageKeys(state, kPagePinyinKeys, PageSearch);
}
void BM_PagePinyinScan(benchmark::State& state) {
  TypePageKeys(state, kPagePinyinKeys, [](const std::string& t) { return PageScan(t, PageMatch::kPinyin); });
}
void BM_PageNameQuery(benchmark::State& state) {
  TypePageKeys(state, kPageNameKeys, PageSearch);
}
void BM_PageNameScan(benchmark::State& state) {
  TypePageKeys(state, kPageNameKeys, [](const std::string& t) { return PageScan(t, PageMatch::kName); });
}

BENCHMARK(BM_PageCodeQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageCodeScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PagePinyinQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PagePinyinScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageNameQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageNameScan)->Unit(benchmark::kMicrosecond);

// One search typed key by key: the rows shown after each key.
template <class Search>
void TypeKeys(benchmark::State& state, const std::string& keys, Search search) {
  for (auto _ : state) {
    int shown = 0;
    for (size_t n = 1; n <= keys.size(); ++n) shown += search(keys.substr(0, n));
    benchmark::DoNotOptimize(shown);
  }
  state.counters["rows"] = static_cast<double>(g_fixture->rows.size());
}

void BM_CodePrefixQuery(benchmark::State& state) {
  TypeKeys(state, kCodeKeys, [](const std::string& typed) { return RunSearch(typed); });
}

void BM_CodePrefixQuotedQuery(benchmark::State& state) {
  TypeKeys(state, kCodeKeys, [](const std::string& typed) { return RunQuery(CodeSearchSql(typed)); });
}

void BM_CodePrefixPrepared(benchmark::State& state) {
  TypeKeys(state, kCodeKeys, [](const std::string& typed) { return RunPrepared(typed, true); });
}

void BM_PinyinPrepared(benchmark::State& state) {
  TypeKeys(state, kPinyinKeys, [](const std::string& typed) { return RunPrepared(typed, false); });
}

void BM_CodePrefixScan(benchmark::State& state) {
  TypeKeys(state, kCodeKeys, [](const std::string& typed) { return ScanSearch(typed, true); });
}

void BM_PinyinQuery(benchmark::State& state) {
  TypeKeys(state, kPinyinKeys, [](const std::string& typed) { return RunSearch(typed); });
}

void BM_PinyinQuotedQuery(benchmark::State& state) {
  TypeKeys(state, kPinyinKeys, [](const std::string& typed) { return RunQuery(PinyinSearchSql(typed)); });
}

void BM_CodePrefixScanWithRows(benchmark::State& state) {
  TypeKeys(state, kCodeKeys, [](const std::string& typed) { return ScanSearchWithRows(typed, true); });
}

void BM_PinyinScanWithRows(benchmark::State& state) {
  TypeKeys(state, kPinyinKeys, [](const std::string& typed) { return ScanSearchWithRows(typed, false); });
}

void BM_PinyinScan(benchmark::State& state) {
  TypeKeys(state, kPinyinKeys, [](const std::string& typed) { return ScanSearch(typed, false); });
}

BENCHMARK(BM_CodePrefixQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodePrefixQuotedQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodePrefixPrepared)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodePrefixScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodePrefixScanWithRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PinyinQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PinyinQuotedQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PinyinPrepared)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PinyinScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PinyinScanWithRows)->Unit(benchmark::kMicrosecond);

// The seed list of this build tree, or one made from the bundle sources when the bundle was not built.
std::string SeedFolder(const char* program) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path built = fs::weakly_canonical(fs::path(program), ec).parent_path().parent_path() / "bundle";
  if (fs::is_regular_file(built / kMainDbName, ec)) return built.string();
  // Not __FILE__: a compiler cache may record it relative to the build folder.
  fs::path sources = fs::path(vzsim::BuildPath("source")) / "bundle";
  fs::path made = fs::temp_directory_path() / "vz_stock_search_bench_seed";
  fs::create_directories(made, ec);
  std::string command = "python3 '" + (sources / "gen" / "tolva.db.py").string() + "' '" +
                        (made / kMainDbName).string() + "' '" + sources.string() + "'";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "cannot make the seed list: %s\n", command.c_str());
    std::exit(1);
  }
  return made.string();
}

// The service over a fresh document copy of the seed, and the same rows in memory. The two searches must
// show the same number of rows for every key, or the comparison means nothing.
void SetUp(Fixture& fixture, const char* program) {
  namespace fs = std::filesystem;
  g_strPackagePath = SeedFolder(program);
  fs::path documents = fs::temp_directory_path() / "vz_stock_search_bench_documents";
  fs::remove_all(documents);
  fs::create_directories(documents);
  g_strDocumentPath = documents.string();
  fixture.service = std::make_unique<CDataBaseService>();
  if (!fixture.service->IsDataBaseOpen()) {
    std::fprintf(stderr, "cannot open the seed list in %s\n", g_strPackagePath.c_str());
    std::exit(1);
  }
  CSqlQueryData result;
  CVZString8 sql;
  sql = "select code, pinyin, market, frequency, market_order, name from stocklist limit 1000000";
  fixture.service->QuerySQL(sql, result, kSearchQueryLimit);
  for (int r = 0; r < result.GetRow(); ++r) {
    StockRow row;
    row.code = Lower(Utf8(result.GetCell(r, 0)));
    row.pinyin = Lower(Utf8(result.GetCell(r, 1)));
    row.market = std::atoi(Utf8(result.GetCell(r, 2)).c_str());
    row.frequency = std::atoi(Utf8(result.GetCell(r, 3)).c_str());
    row.marketOrder = std::atoi(Utf8(result.GetCell(r, 4)).c_str());
    row.name = Utf8(result.GetCell(r, 5));
    if (const CVZString16* name = result.GetCell(r, 5)) row.shown[0] = *name;
    if (const CVZString16* code = result.GetCell(r, 0)) row.shown[1] = *code;
    if (const CVZString16* pinyin = result.GetCell(r, 1)) row.shown[2] = *pinyin;
    fixture.rows.push_back(row);
  }
  fixture.prepared = std::make_unique<PreparedSearch>();
  VZStockSearchQuery codeQuery;
  VZStockSearchQuery pinyinQuery;
  CVZString16 digits, letters;
  digits = "6";
  letters = "a";  // a letter a code may hold: the query keeps its "contains" test
  VZBuildStockSearch(digits, VZStockSearchForm::kTrading, true, codeQuery);
  VZBuildStockSearch(letters, VZStockSearchForm::kTrading, true, pinyinQuery);
  if (!fixture.prepared->db.InitializeDatabase(kMainDbName)) {
    std::fprintf(stderr, "cannot open the seed list for the prepared queries\n");
    std::exit(1);
  }
  fixture.prepared->byCode.InitWithDatabase(&fixture.prepared->db);
  fixture.prepared->byPinyin.InitWithDatabase(&fixture.prepared->db);
  if (!fixture.prepared->byCode.Query(codeQuery.m_strSql.Ptr()) ||
      !fixture.prepared->byPinyin.Query(pinyinQuery.m_strSql.Ptr())) {
    std::fprintf(stderr, "cannot prepare the search queries\n");
    std::exit(1);
  }
  g_fixture = &fixture;
  for (size_t n = 1; n <= kCodeKeys.size(); ++n) {
    const std::string typed = kCodeKeys.substr(0, n);
    if (RunQuery(CodeSearchSql(typed)) != ScanSearch(typed, true) ||
        RunSearch(typed) != ScanSearch(typed, true) || RunPrepared(typed, true) != ScanSearch(typed, true))
      std::fprintf(stderr, "differ: %s\n", typed.c_str());
  }
  const std::pair<std::string, PageMatch> pageKeys[] = {{kPageCodeKeys, PageMatch::kCode},
                                                        {kPagePinyinKeys, PageMatch::kPinyin},
                                                        {kPageNameKeys, PageMatch::kName}};
  for (const auto& [keys, match] : pageKeys) {
    for (const std::string& typed : KeyByKey(keys)) {
      if (PageSearch(typed) != PageScan(typed, match)) std::fprintf(stderr, "differ: %s\n", typed.c_str());
    }
  }
  for (size_t n = 1; n <= kPinyinKeys.size(); ++n) {
    const std::string typed = kPinyinKeys.substr(0, n);
    if (RunQuery(PinyinSearchSql(typed)) != ScanSearch(typed, false) ||
        RunSearch(typed) != ScanSearch(typed, false) ||
        RunPrepared(typed, false) != ScanSearch(typed, false)) {
      std::fprintf(stderr, "differ: %s\n", typed.c_str());
    }
  }
}

// Keeps each benchmark's time per iteration so the ratios come from this very run.
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Fixture fixture;
  SetUp(fixture, argv[0]);
  VZRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("stock list: %zu rows\n", fixture.rows.size());
  // Times faster than the scan (above 1) or slower (below 1).
  const char* searches[][3] = {
      {"BM_CodePrefixQuery", "BM_CodePrefixScan", "code \"600519\" search (index)"},
      {"BM_CodePrefixPrepared", "BM_CodePrefixScan", "code \"600519\" prepared query"},
      {"BM_CodePrefixQuotedQuery", "BM_CodePrefixScan", "code \"600519\" quoted query"},
      {"BM_PinyinQuery", "BM_PinyinScan", "pinyin \"gzmt\" search (index)"},
      {"BM_PinyinPrepared", "BM_PinyinScan", "pinyin \"gzmt\" prepared query"},
      {"BM_PinyinQuotedQuery", "BM_PinyinScan", "pinyin \"gzmt\" quoted query"},
      {"BM_PageCodeQuery", "BM_PageCodeScan", "search page code \"6\"..\"6000\""},
      {"BM_PagePinyinQuery", "BM_PagePinyinScan", "search page pinyin \"p\", \"pa\""},
      {"BM_PageNameQuery", "BM_PageNameScan", "search page name prefix"}};
  // The fairer reference: the scan filling the same result the search fills.
  const char* withRows[][3] = {
      {"BM_CodePrefixQuery", "BM_CodePrefixScanWithRows", "code \"600519\" search (index)"},
      {"BM_PinyinQuery", "BM_PinyinScanWithRows", "pinyin \"gzmt\" search (index)"}};
  for (const auto& search : withRows) {
    const double query = reporter.Time(search[0]);
    const double scan = reporter.Time(search[1]);
    if (query > 0 && scan > 0)
      std::printf("speed-up over the scan that fills the same result, %s: %.2fx\n", search[2], scan / query);
  }
  for (const auto& search : searches) {
    const double query = reporter.Time(search[0]);
    const double scan = reporter.Time(search[1]);
    if (query > 0 && scan > 0)
      std::printf("speed-up over the scan, %s: %.2fx (goal >= 20x for the search)\n", search[2],
                  scan / query);
  }
  fixture.prepared.reset();
  fixture.service.reset();
  std::filesystem::remove_all(g_strDocumentPath);
  return 0;
}
