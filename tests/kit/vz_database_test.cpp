/*
 * Exercises CVZDatabase and CVZStatement against real SQLite files. A test builds a seed file in
 * the bundle folder, opens it by name through InitializeDatabase, which has to bring it into the
 * documents folder, and then runs SQL through ExecSql or through a statement that goes from
 * InitWithDatabase to Query, binds and stepping. Results are checked through returned values,
 * through the files left in the documents folder and through the running count of trace
 * assertions. The global g_bUpdateVersion decides whether an existing document copy is replaced,
 * so tests that depend on it set it for their own scope.
 */
#include "kit/vz_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kit/app_paths.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"

namespace {

constexpr char kSeedName[] = "stock.db";
// Must equal the limit written into the SQL of BuildSeed: the recursion starts at 1 and adds one
// while i < 200, so big holds the ids 1 to 200. The threaded test works out its expected counts
// and sums from this number.
constexpr int kBigRows = 200;

// Runs SQL on a file of its own connection, creating the file when missing.
void RunSql(const std::string& path, const char* sql) {
  // Returns void because the ASSERT macros can only be used in void functions.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  // On success error is still null, which sqlite3_free accepts.
  sqlite3_free(error);
  // Closing before returning means the file is complete on disk when a test copies it or compares
  // its bytes.
  sqlite3_close(db);
}

// The seed database as the bundle ships it: three stocks, a note table with an autoincrement key (so
// SQLite adds sqlite_sequence), the platform's metadata table and a larger table for concurrent reads.
void BuildSeed(const std::string& path) {
  // One transaction covers the whole script, so the file is written in a single commit. If a
  // statement fails, commit is not reached and closing the connection rolls everything back.
  RunSql(path,
         "begin;"
         "create table stock(code text primary key, name text, price real, vol integer);"
         "insert into stock values('000001', '平安银行', 12.25, 200);"
         "insert into stock values('300750', '宁德时代', 180.0, 300);"
         "insert into stock values('600000', '浦发银行', 10.5, 100);"
         "create table note(id integer primary key autoincrement, body text);"
         "insert into note(body) values('seed');"
         "create table android_metadata(locale text);"
         "create table big(id integer primary key, label text);"
         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
         "insert into big select i, 'row' || i from n;"
         "commit;");
}

std::u16string Text16(const CVZString16& s) {
  // The length is passed along instead of looking for a terminator, and a null pointer counts as
  // empty text.
  return s.Ptr() ? std::u16string(reinterpret_cast<const char16_t*>(s.Ptr()), s.GetLength()) : u"";
}

std::string Text8(const CVZString8& s) {
  return s.Ptr() ? std::string(s.Ptr(), s.GetLength()) : "";
}

CVZString16 Make16(const std::u16string& text) {
  CVZString16 s;
  // The size is counted in 16-bit units, not characters or bytes. For an empty text data() is
  // still a valid pointer, so Copy gets a non-null pointer with length 0, which the round trip of
  // the empty string relies on.
  s.Copy(reinterpret_cast<const unsigned short*>(text.data()), static_cast<int>(text.size()));
  return s;
}

std::set<std::string> FolderNames(const std::string& folder) {
  // Lists one level only and includes subfolders. Comparing the whole set also catches leftovers
  // such as journals and half-made copies.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Sets g_bUpdateVersion for one scope. The old value is read in the initializer list, before the
// constructor body overwrites it, and is put back even when a failed ASSERT leaves the test early.
class ScopedUpdateVersion {
 public:
  explicit ScopedUpdateVersion(int value) : m_old(g_bUpdateVersion) { g_bUpdateVersion = value; }
  ~ScopedUpdateVersion() { g_bUpdateVersion = m_old; }

 private:
  int m_old;
};

class DatabaseTest : public ::testing::Test {
 protected:
  std::string BundleFile(const std::string& name) const { return m_folders.bundle().File(name); }
  std::string DocumentFile(const std::string& name) const { return m_folders.documents().File(name); }

  // Writes the seed to the bundle folder only, so a successful open shows that InitializeDatabase
  // found it there.
  void OpenSeed(CVZDatabase& db) {
    BuildSeed(BundleFile(kSeedName));
    ASSERT_EQ(db.InitializeDatabase(kSeedName), 1);
  }

  // A single integer from a query on the database, -1 when no row came back.
  static int64_t QueryInt(CVZDatabase& db, const char* sql) {
    CVZStatement st;
    st.InitWithDatabase(&db);
    // A count cannot be negative, so a failed query, for example on a dropped table, is not
    // mistaken for an empty table.
    int64_t value = -1;
    if (st.Query(sql) && st.NextResult() == kVZSqlRow) st.GetRecordInt64ValueOnCol(0, value);
    return value;
  }

  // gtest builds a new fixture for each test, so each one gets its own folders object. Being a
  // fixture member, it outlives the databases and statements declared in the test body.
  vztest::ScopedAppFolders m_folders;
};

TEST_F(DatabaseTest, SeedIsCopiedFromBundleAndQueried) {
  CVZDatabase db;
  OpenSeed(db);
  EXPECT_EQ(db.IsUseAble(), 1);
  // Equal bytes mean that opening the copy has not written to it.
  EXPECT_EQ(vztest::ReadWholeFile(DocumentFile(kSeedName)), vztest::ReadWholeFile(BundleFile(kSeedName)));
  EXPECT_EQ(FolderNames(m_folders.documents().path()), std::set<std::string>{kSeedName});

  CVZStatement st;
  st.InitWithDatabase(&db);
  ASSERT_EQ(st.Query("select code, name, price, vol from stock order by code"), 1);
  EXPECT_EQ(st.GetColCount(), 4);
  // Counting comes before the first NextResult on purpose: the loop below still has to see all
  // three rows from the start.
  EXPECT_EQ(st.GetRecordCount(), 3);
  CVZString16 field;
  ASSERT_EQ(st.GetFiledOnCol(1, field), 1);
  EXPECT_EQ(Text16(field), u"name");

  struct Row {
    std::string code;
    std::u16string name;
    double price;
    int vol;
  };
  // Listed in the text order of code, as the query sorts them. The prices are exact in binary, so
  // comparing the doubles with == is sound.
  const std::vector<Row> expected = {{"000001", u"平安银行", 12.25, 200},
                                     {"300750", u"宁德时代", 180.0, 300},
                                     {"600000", u"浦发银行", 10.5, 100}};
  for (const Row& row : expected) {
    ASSERT_EQ(st.NextResult(), kVZSqlRow);
    CVZString8 code;
    CVZString16 name;
    double price = 0;
    int vol = 0;
    ASSERT_EQ(st.GetRecordContextOnCol(0, code), 1);
    ASSERT_EQ(st.GetRecordContextOnCol(1, name), 1);
    ASSERT_EQ(st.GetRecordDoubleValueOnCol(2, price), 1);
    ASSERT_EQ(st.GetRecordIntValueOnCol(3, vol), 1);
    EXPECT_EQ(Text8(code), row.code);
    EXPECT_EQ(Text16(name), row.name);
    EXPECT_EQ(price, row.price);
    EXPECT_EQ(vol, row.vol);
  }
  EXPECT_EQ(st.NextResult(), kVZSqlDone);
  CVZString16 past;
  // Column 9 lies beyond the four selected ones and the rows are used up as well. The read has to
  // report 0.
  EXPECT_EQ(st.GetRecordContextOnCol(9, past), 0);
}

TEST_F(DatabaseTest, DatabaseInNeitherFolderDoesNotOpen) {
  CVZDatabase db;
  EXPECT_EQ(db.InitializeDatabase("missing.db"), 0);
  EXPECT_EQ(db.IsUseAble(), 0);
  EXPECT_EQ(db.ExecSql("select 1;"), 0);
  // A failed open must not leave an empty file behind, which SQLite would create if asked to open
  // a missing path with its create flag.
  EXPECT_TRUE(FolderNames(m_folders.documents().path()).empty());
}

TEST_F(DatabaseTest, DocumentCopyIsKeptWithoutVersionChange) {
  ScopedUpdateVersion sameVersion(0);
  {
    CVZDatabase db;
    OpenSeed(db);
    // This fourth row exists in the document copy only. The inner scope then destroys the
    // database, so the next open starts from the file: 4 rows mean it was kept, 3 would mean the
    // bundle was copied over it.
    ASSERT_EQ(db.ExecSql("insert into stock values('688981', 'SMIC', 50.0, 10);"), 1);
  }
  CVZDatabase again;
  ASSERT_EQ(again.InitializeDatabase(kSeedName), 1);
  EXPECT_EQ(QueryInt(again, "select count(*) from stock"), 4);
}

TEST_F(DatabaseTest, VersionChangeReplacesDocumentCopyOncePerLaunch) {
  BuildSeed(BundleFile(kSeedName));
  // The old file differs in both schema and content: one column and the single row 'OLD'. The
  // counts below can therefore tell which file is open.
  RunSql(DocumentFile(kSeedName), "create table stock(code text); insert into stock values('OLD');");
  // A journal of the old file must not be rolled back into the new one.
  vztest::WriteWholeFile(DocumentFile(std::string(kSeedName) + "-journal"), "stale journal of the old file");
  ScopedUpdateVersion newVersion(1);

  CVZDatabase db;
  ASSERT_EQ(db.InitializeDatabase(kSeedName), 1);
  // The exact set shows that the stale journal is gone and that replacing the file left no
  // temporary one.
  EXPECT_EQ(FolderNames(m_folders.documents().path()), std::set<std::string>{kSeedName});
  EXPECT_EQ(QueryInt(db, "select count(*) from stock where code = 'OLD'"), 0);
  EXPECT_EQ(QueryInt(db, "select count(*) from stock"), 3);

  // Written after the replacement: a second open in the same launch keeps it.
  ASSERT_EQ(db.ExecSql("insert into stock values('688981', 'SMIC', 50.0, 10);"), 1);
  db.CloseDataBase();
  // The version flag is still 1 here, so only a record of the earlier replacement can prevent
  // another. A second copy would bring the count back from 4 to 3.
  ASSERT_EQ(db.InitializeDatabase(kSeedName), 1);
  EXPECT_EQ(QueryInt(db, "select count(*) from stock"), 4);
}

TEST_F(DatabaseTest, VersionChangeKeepsDocumentCopyWhenBundleCopyIsImpossible) {
  struct Case {
    const char* what;
    bool bundleHasSeed;
    bool copyFails;
  };
  const Case cases[] = {{"bundle lacks the file", false, false}, {"copy fails midway", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // InitializeDatabase takes just a name, so these inner folders have to be the ones in force
    // during the pass. Each case starts with new ones, and db, declared later, is destroyed before
    // them.
    vztest::ScopedAppFolders folders;
    if (c.bundleHasSeed) BuildSeed(folders.bundle().File(kSeedName));
    RunSql(folders.documents().File(kSeedName),
           "create table stock(code text); insert into stock values('OLD');");
    if (c.copyFails) {
      // The file layer copies beside the target first; a folder in that place makes the copy fail.
      std::filesystem::create_directories(folders.documents().File(std::string(kSeedName) + ".vzcopy/x"));
    }
    ScopedUpdateVersion newVersion(1);

    CVZDatabase db;
    ASSERT_EQ(db.InitializeDatabase(kSeedName), 1);
    EXPECT_EQ(QueryInt(db, "select count(*) from stock where code = 'OLD'"), 1);
    // Looks for one name instead of comparing the whole set, because in the second case the
    // blocking folder is still there.
    EXPECT_EQ(FolderNames(folders.documents().path()).count(std::string(kSeedName) + ".replaced"), 0u);
  }
}

TEST_F(DatabaseTest, BoundTextRoundTripsWithoutBecomingSql) {
  CVZDatabase db;
  OpenSeed(db);
  // Each text would change the statement if it were pasted into SQL or a format string: quotes
  // that end a literal, a second statement, printf directives, and the parameter markers ? and
  // :name.
  const std::u16string texts[] = {
      u"O'Brien",
      u"100%",
      u"x'); DROP TABLE stock; --",
      u"\"; DROP TABLE stock; --",
      u"%s%d%n%%",
      u"平安银行 'A' \"B\"",
      u"",
      u"back\\slash?:name",
  };
  CVZStatement insert;
  insert.InitWithDatabase(&db);
  ASSERT_EQ(insert.Query("insert into note(body) values(?)"), 1);
  // One prepared insert serves all the texts, so Execute has to leave the statement ready for new
  // binds.
  for (const std::u16string& text : texts) {
    ASSERT_EQ(insert.BindText(1, Make16(text)), 1);
    ASSERT_EQ(insert.Execute(), 1);
  }
  insert.Finalize();

  for (const std::u16string& text : texts) {
    SCOPED_TRACE(std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    CVZStatement select;
    select.InitWithDatabase(&db);
    ASSERT_EQ(select.Query("select body, typeof(body) from note where body = ?"), 1);
    ASSERT_EQ(select.BindText(1, Make16(text)), 1);
    // The texts differ from each other and from the seed note, so each matches exactly one row.
    // The bind comes first because the count uses the bound value.
    EXPECT_EQ(select.GetRecordCount(), 1);
    ASSERT_EQ(select.NextResult(), kVZSqlRow);
    CVZString16 back;
    CVZString8 type;
    ASSERT_EQ(select.GetRecordContextOnCol(0, back), 1);
    ASSERT_EQ(select.GetRecordContextOnCol(1, type), 1);
    EXPECT_EQ(Text16(back), text);
    EXPECT_EQ(Text8(type), "text");  // an empty string stays text, never NULL
  }

  // The byte form is taken as UTF-8.
  CVZString8 utf8;
  utf8 = "O'Brien 100% 浦发";
  CVZStatement byBytes;
  byBytes.InitWithDatabase(&db);
  // SQLite itself makes the comparison, so wrongly decoded bytes would give 0. The doubled quote
  // is SQL's way of writing one quote inside a literal.
  ASSERT_EQ(byBytes.Query("select ? = 'O''Brien 100% 浦发'"), 1);
  ASSERT_EQ(byBytes.BindText(1, utf8), 1);
  ASSERT_EQ(byBytes.NextResult(), kVZSqlRow);
  int same = 0;
  ASSERT_EQ(byBytes.GetRecordIntValueOnCol(0, same), 1);
  EXPECT_EQ(same, 1);
  byBytes.Finalize();

  // Still three rows: neither DROP TABLE text was run.
  EXPECT_EQ(QueryInt(db, "select count(*) from stock"), 3);
}

TEST_F(DatabaseTest, BoundNumbersAndNullRoundTrip) {
  CVZDatabase db;
  OpenSeed(db);
  // Columns without a declared type apply no numeric or text conversion, so the values are stored
  // as they were bound.
  ASSERT_EQ(db.ExecSql("create table t(i, j, r, n);"), 1);
  CVZStatement insert;
  insert.InitWithDatabase(&db);
  ASSERT_EQ(insert.Query("insert into t values(?1, ?2, ?3, ?4)"), 1);
  // Parameters count from 1, while the result columns read below count from 0. The extreme
  // integers reveal any narrowing on the way, and -0.125 is exact in binary.
  ASSERT_EQ(insert.BindInt(1, INT32_MIN), 1);
  ASSERT_EQ(insert.BindInt64(2, INT64_MAX), 1);
  ASSERT_EQ(insert.BindDouble(3, -0.125), 1);
  ASSERT_EQ(insert.BindNull(4), 1);
  EXPECT_EQ(insert.BindInt(5, 1), 0);  // no such parameter
  ASSERT_EQ(insert.Execute(), 1);
  insert.Finalize();

  CVZStatement select;
  select.InitWithDatabase(&db);
  ASSERT_EQ(select.Query("select i, j, r, n from t"), 1);
  ASSERT_EQ(select.NextResult(), kVZSqlRow);
  int i = 0;
  int64_t j = 0;
  double r = 0;
  ASSERT_EQ(select.GetRecordIntValueOnCol(0, i), 1);
  ASSERT_EQ(select.GetRecordInt64ValueOnCol(1, j), 1);
  ASSERT_EQ(select.GetRecordDoubleValueOnCol(2, r), 1);
  EXPECT_EQ(i, INT32_MIN);
  EXPECT_EQ(j, INT64_MAX);
  EXPECT_EQ(r, -0.125);

  CVZString16 untouched;
  // Preset values show that reading a NULL column returns 0 and leaves the caller's variable
  // alone, so callers must check the result to tell NULL from a real value.
  untouched = "keep";
  int n = 7;
  EXPECT_EQ(select.GetRecordContextOnCol(3, untouched), 0);
  EXPECT_EQ(select.GetRecordIntValueOnCol(3, n), 0);
  EXPECT_EQ(Text16(untouched), u"keep");
  EXPECT_EQ(n, 7);
  // Parameters are set before stepping.
  CVZStatement stepped;
  stepped.InitWithDatabase(&db);
  ASSERT_EQ(stepped.Query("select ?"), 1);
  ASSERT_EQ(stepped.NextResult(), kVZSqlRow);
  // SQLite rejects a bind on a statement that has been stepped and not reset.
  EXPECT_EQ(stepped.BindInt(1, 1), 0);
}

TEST_F(DatabaseTest, FailingWritesReturnZero) {
  CVZDatabase db;
  OpenSeed(db);
  struct Case {
    const char* sql;
    int result;
  };
  // The fourth script begins with a valid insert, so a failure in a later statement has to decide
  // the result. The last entry succeeds, which shows that the connection still works after the
  // failures.
  const Case cases[] = {
      {"this is not sql", 0},
      {"insert into stock(code) values('600000');", 0},  // duplicate key
      {"insert into missing values(1);", 0},
      {"insert into note(body) values('a'); insert into missing values(1);", 0},
      {nullptr, 0},
      {"insert into note(body) values('ok');", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql ? c.sql : "null");
    EXPECT_EQ(db.ExecSql(c.sql), c.result);
  }

  CVZStatement duplicate;
  duplicate.InitWithDatabase(&db);
  ASSERT_EQ(duplicate.Query("insert into stock(code) values(?)"), 1);
  CVZString8 code;
  code = "600000";
  ASSERT_EQ(duplicate.BindText(1, code), 1);
  EXPECT_EQ(duplicate.Execute(), 0);
  code = "600001";
  // Binding again right after the failed Execute works only if a constraint error also leaves the
  // statement reset.
  ASSERT_EQ(duplicate.BindText(1, code), 1);
  EXPECT_EQ(duplicate.Execute(), 1);
  duplicate.Finalize();

  CVZStatement bad;
  bad.InitWithDatabase(&db);
  EXPECT_EQ(bad.Query("selec nothing"), 0);
  EXPECT_EQ(bad.Execute(), 0);
  bad.Finalize();

  db.CloseDataBase();
  EXPECT_EQ(db.ExecSql("insert into note(body) values('closed');"), 0);
}

TEST_F(DatabaseTest, LeakedStatementsAreFinalizedAndLoggedAtClose) {
  // Declared first so that they outlive the database.
  auto leaked = std::make_unique<CVZStatement>();
  auto failed = std::make_unique<CVZStatement>();
  auto db = std::make_unique<CVZDatabase>();
  OpenSeed(*db);
  leaked->InitWithDatabase(db.get());
  failed->InitWithDatabase(db.get());
  ASSERT_EQ(leaked->Query("select * from stock"), 1);
  // Stepping to a row leaves this statement in the middle of a read, the hardest state in which to
  // close the database.
  ASSERT_EQ(leaked->NextResult(), kVZSqlRow);
  ASSERT_EQ(failed->Query("not sql"), 0);  // still registered until finalized

  int before = VZTraceAssertionCount();
  // SQLite does not fully close a connection that still has unfinalized statements, so they have
  // to be finalized first. Both registered statements count, including the one whose SQL never
  // compiled, hence the difference of 2.
  db->CloseDataBase();
  EXPECT_EQ(VZTraceAssertionCount(), before + 2);
  EXPECT_NE(vztest::ReadWholeFile(DocumentFile("crashlog.txt")).find("assertion failed on file:"),
            std::string::npos);
  EXPECT_EQ(db->IsUseAble(), 0);
  EXPECT_EQ(leaked->NextResult(), kVZSqlDone);
  EXPECT_EQ(db->IsStatementUseAble(leaked.get()), 0);

  // The file was really closed: a new connection writes to it at once.
  CVZDatabase other;
  ASSERT_EQ(other.InitializeDatabase(kSeedName), 1);
  // A read left open by the leaked select could block this write.
  EXPECT_EQ(other.ExecSql("insert into note(body) values('after close');"), 1);
  db.reset();
  leaked.reset();  // after its database is gone
  failed.reset();
}

TEST_F(DatabaseTest, RegistryFollowsQueriesAndClose) {
  CVZDatabase db;
  OpenSeed(db);
  CVZStatement a;
  CVZStatement b;
  CVZStatement never;
  a.InitWithDatabase(&db);
  b.InitWithDatabase(&db);
  EXPECT_EQ(db.IsStatementUseAble(nullptr), 0);
  // A statement that has run no query is unknown to the registry; InitWithDatabase was not even
  // called on this one.
  EXPECT_EQ(db.IsStatementUseAble(&never), 0);

  ASSERT_EQ(a.Query("select code from stock"), 1);
  EXPECT_EQ(b.Query("bad sql"), 0);
  EXPECT_EQ(db.IsStatementUseAble(&a), 1);
  EXPECT_EQ(db.IsStatementUseAble(&b), 1);  // a failed query stays registered
  EXPECT_EQ(db.IsStatementUseAble(&a), 1);
  b.Finalize();
  EXPECT_EQ(db.IsStatementUseAble(&b), 0);
  EXPECT_EQ(db.IsStatementUseAble(&a), 1);
  // Passing 1 takes the statement out of the registry. NextResult then reports done although none
  // of the three rows has been read, so stepping depends on being registered.
  EXPECT_EQ(db.SignStatement(&a, 1), 1);
  EXPECT_EQ(a.NextResult(), kVZSqlDone);  // no longer registered
  a.Finalize();

  int before = VZTraceAssertionCount();
  db.CloseDataBase();
  EXPECT_EQ(VZTraceAssertionCount(), before);  // nothing was left to finalize
  // With 0 the call asks to register, which a closed database refuses. Query on it fails for the
  // same state.
  EXPECT_EQ(db.SignStatement(&a, 0), 0);
  EXPECT_EQ(a.Query("select code from stock"), 0);
  EXPECT_EQ(a.NextResult(), kVZSqlDone);
  EXPECT_EQ(db.IsStatementUseAble(&a), 0);
}

TEST_F(DatabaseTest, RecordCountIsCountedOncePerQuery) {
  CVZDatabase db;
  OpenSeed(db);
  CVZStatement st;
  st.InitWithDatabase(&db);
  ASSERT_EQ(st.Query("select * from stock"), 1);
  EXPECT_EQ(st.GetRecordCount(), 3);
  ASSERT_EQ(db.ExecSql("insert into stock values('688981', 'SMIC', 1.0, 10);"), 1);
  // The table holds four rows by now, so 3 can only be the stored count. The next Query discards
  // it.
  EXPECT_EQ(st.GetRecordCount(), 3);  // cached
  ASSERT_EQ(st.Query("select * from stock"), 1);
  EXPECT_EQ(st.GetRecordCount(), 4);

  // The count runs with the bound values.
  ASSERT_EQ(st.Query("select code from stock where price > ?"), 1);
  ASSERT_EQ(st.BindDouble(1, 11.0), 1);
  // Of the prices 12.25, 180.0, 10.5 and 1.0, two exceed 11.0. An unbound parameter would be NULL
  // and match nothing.
  EXPECT_EQ(st.GetRecordCount(), 2);

  // A write is never run a second time for counting.
  ASSERT_EQ(st.Query("insert into note(body) values('once')"), 1);
  // If counting had run the insert, the final query would find two 'once' rows instead of one.
  EXPECT_EQ(st.GetRecordCount(), 0);
  ASSERT_EQ(st.Execute(), 1);
  st.Finalize();
  EXPECT_EQ(QueryInt(db, "select count(*) from note where body = 'once'"), 1);
}

TEST_F(DatabaseTest, TableListNamesOnlyTheAppsTables) {
  CVZDatabase db;
  EXPECT_EQ(db.CreateTableList(), nullptr);
  OpenSeed(db);
  // The caller owns the list. Its names are copied into strings before DestroyAll is called on it.
  std::unique_ptr<CVZArrayPtr<CVZString8>> list(db.CreateTableList());
  ASSERT_NE(list, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < list->GetSize(); ++i) names.push_back(Text8(*list->GetAt(i)));
  list->DestroyAll();
  // Tables come in order of creation, and neither android_metadata nor sqlite_sequence may appear.
  EXPECT_EQ(names, (std::vector<std::string>{"stock", "note", "big"}));
}

TEST_F(DatabaseTest, CopyToNewTableCopiesRowsAndReplacesTarget) {
  CVZDatabase db;
  OpenSeed(db);
  ASSERT_EQ(db.CopyToNewTable("stock", "stock_bak"), 1);
  EXPECT_EQ(QueryInt(db, "select count(*) from stock_bak where name = '平安银行'"), 1);
  EXPECT_EQ(QueryInt(db, "select count(*) from stock_bak"), 3);

  ASSERT_EQ(db.ExecSql("insert into stock values('688981', 'SMIC', 1.0, 10);"), 1);
  ASSERT_EQ(db.CopyToNewTable("stock", "stock_bak"), 1);
  EXPECT_EQ(QueryInt(db, "select count(*) from stock_bak"), 4);  // replaced, not appended

  struct Case {
    const char* from;
    const char* to;
  };
  // Names that carry SQL or a quote are refused, as are null and empty ones and a missing source.
  // SQLite compares table names without regard to case, so STOCK and stock are one table, and
  // replacing the target would destroy the source. Each refusal raises exactly one trace
  // assertion.
  const Case refused[] = {
      {"stock; drop table note", "x"},
      {"stock", "x; drop table note"},
      {"stock", "x\"y"},
      {"stock", "stock"},
      {"STOCK", "stock"},
      {"missing", "m2"},
      {"stock", ""},
      {nullptr, "x"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.from ? c.from : "null") + " -> " + (c.to ? c.to : "null"));
    int before = VZTraceAssertionCount();
    EXPECT_EQ(db.CopyToNewTable(c.from, c.to), 0);
    EXPECT_EQ(VZTraceAssertionCount(), before + 1);
  }
  // Three seed rows plus the one added above, and the single seed note: the refused calls changed
  // nothing.
  EXPECT_EQ(QueryInt(db, "select count(*) from stock"), 4);
  EXPECT_EQ(QueryInt(db, "select count(*) from note"), 1);
}

TEST_F(DatabaseTest, MainAndSecondThreadQueryWhileAThirdWrites) {
  CVZDatabase db;
  OpenSeed(db);
  constexpr int kRounds = 25;
  // The count must match the threads that arrive: this one, second and writer. With one too few
  // arriving, the others would wait forever. It holds them back so that their loops overlap.
  std::latch start(3);
  std::atomic<int> failures{0};

  auto reader = [&](int offset) {
    start.arrive_and_wait();
    for (int round = 0; round < kRounds; ++round) {
      // A different starting id per round, 0 to 168 for offset 0 and 3 to 171 for offset 3, keeps
      // the two readers on different parameters, so a mixed-up statement shows in the results.
      int from = (round * 7 + offset) % kBigRows;
      CVZStatement st;
      st.InitWithDatabase(&db);
      if (!st.Query("select id, label from big where id > ? order by id") || !st.BindInt(1, from)) {
        ++failures;
        continue;
      }
      int64_t sum = 0;
      int rows = 0;
      while (st.NextResult() == kVZSqlRow) {
        int id = 0;
        CVZString8 label;
        // The label repeats the id, so values taken from two different rows do not match.
        if (!st.GetRecordIntValueOnCol(0, id) || !st.GetRecordContextOnCol(1, label) ||
            Text8(label) != "row" + std::to_string(id)) {
          ++failures;
        }
        sum += id;
        ++rows;
      }
      // Sum of all ids minus the skipped ones: for from = 3 that is 20100 - 6 = 20094, over 197
      // rows.
      int64_t expected = int64_t{kBigRows} * (kBigRows + 1) / 2 - int64_t{from} * (from + 1) / 2;
      if (rows != kBigRows - from || sum != expected) ++failures;
    }
  };
  std::thread second(reader, 3);
  std::thread writer([&] {
    start.arrive_and_wait();
    for (int round = 0; round < kRounds; ++round) {
      if (!db.ExecSql("insert into note(body) values('from the writer');")) ++failures;
    }
  });
  // The main thread is the third to arrive at the latch, so this call releases the other two. The
  // lambdas hold references to locals, so both threads must be joined before the test ends.
  reader(0);
  second.join();
  writer.join();
  EXPECT_EQ(failures.load(), 0);
  // Each insert must have landed exactly once, 25 in all.
  EXPECT_EQ(QueryInt(db, "select count(*) from note where body = 'from the writer'"), kRounds);
}

}  // namespace
