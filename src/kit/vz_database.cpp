#include "kit/vz_database.h"

#include <sqlite3.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/vz_base.h"
#include "kit/vz_containers.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"

namespace {

constexpr char kTableListSql[] =
    "SELECT name FROM sqlite_master WHERE type='table' and name!='sqlite_sequence' and "
    "name!='android_metadata';";
constexpr char kCreateSqlQuery[] = "select sql from sqlite_master where name=?;";
// The old document copy waits here while the bundle's file is copied in, so a failed copy can put it back.
constexpr char kReplacedSuffix[] = ".replaced";
// Files SQLite keeps beside a database belong to that file; left beside a new file, a journal would be
// rolled back into it.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// Kinds of a kept bound value beyond SQLite's own type codes.
constexpr int kBindText16 = 100;

std::once_flag g_sqliteConfigured;

void ConfigureSqliteOnce() {
  std::call_once(g_sqliteConfigured, [] {
    // Refused when SQLite is already initialized; every connection is opened with SQLITE_OPEN_FULLMUTEX,
    // so it is serialized either way, provided the library was built thread-safe.
    sqlite3_config(SQLITE_CONFIG_SERIALIZED);
    VZ_ASSERT(sqlite3_threadsafe() != 0);
  });
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Seed replacement after a version change happens once per document file and launch: a second open of
// the same file in this launch must not throw away what was written since, nor pull a file from under
// another open connection.
bool FirstReplacementThisLaunch(const std::string& document) {
  static std::mutex lock;
  static std::set<std::string> replaced;
  std::lock_guard<std::mutex> guard(lock);
  return replaced.insert(document).second;
}

std::string WithSuffix(const char* name, const char* suffix) {
  return std::string(name) + suffix;
}

// Puts the bundle's file in place of the document copy; a failed copy leaves the document copy as it was.
void ReplaceWithBundleCopy(const char* name, const std::string& document) {
  if (!IsRegularFile(GetAppPathWithFile(name))) return;  // nothing to replace it with: keep what we have
  std::string aside = document + kReplacedSuffix;
  std::error_code ec;
  bool movedAside = false;
  if (IsRegularFile(document)) {
    std::filesystem::rename(document, aside, ec);
    if (ec) {
      VZ_ASSERT_FAIL();
      return;
    }
    movedAside = true;
  }
  if (CVZFile::CopyFile(name, name)) {
    for (const char* suffix : kCompanionSuffixes) CVZFile::Remove(WithSuffix(name, suffix).c_str());
    if (movedAside) CVZFile::Remove(WithSuffix(name, kReplacedSuffix).c_str());
    return;
  }
  VZ_ASSERT_FAIL();
  if (movedAside) {
    std::filesystem::rename(aside, document, ec);
    VZ_ASSERT(!ec);
  }
}

// 1 when the document folder holds the database file name afterwards.
int PrepareDocumentCopy(const char* name) {
  std::string document = GetDocumentPathWithFile(name);
  if (document.empty()) return 0;
  if (g_bUpdateVersion && FirstReplacementThisLaunch(document)) ReplaceWithBundleCopy(name, document);
  if (IsRegularFile(document)) return 1;
  return CVZFile::CopyFile(name, name);
}

sqlite3* OpenConnection(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kVZDatabaseBusyTimeoutMs);
  return db;
}

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A name that SQLite reads as one bare identifier, so writing it into SQL text cannot change what the
// SQL does. Every name that ever worked written in bare is still accepted.
bool IsPlainTableName(const char* name) {
  if (!name || !*name) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    unsigned char c = *p;
    bool ok = c >= 0x80 || c == '_' || IsAsciiLetter(c);
    if (p != reinterpret_cast<const unsigned char*>(name)) ok = ok || (c >= '0' && c <= '9') || c == '$';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// ---- CVZDatabase

CVZDatabase::CVZDatabase() : m_pStatements(new CVZArrayPtr<CVZStatement>) {
  ConfigureSqliteOnce();
}

CVZDatabase::~CVZDatabase() {
  CloseDataBase();
  delete m_pStatements;
}

int CVZDatabase::InitializeDatabase(const char* name) {
  if (!name || !*name) return 0;
  // A second initialization must not leak the connections of the first.
  CloseDataBase();
  if (!PrepareDocumentCopy(name)) return 0;
  std::string path = GetDocumentPathWithFile(name);
  sqlite3* statementDb = OpenConnection(path);
  if (!statementDb) return 0;
  sqlite3* execDb = OpenConnection(path);
  {
    std::lock_guard<std::recursive_mutex> lock(m_statementLock);
    m_pStatementDb = statementDb;
  }
  std::lock_guard<std::mutex> lock(m_execLock);
  m_pExecDb = execDb;
  return 1;
}

int CVZDatabase::IsUseAble() {
  std::lock_guard<std::recursive_mutex> lock(m_statementLock);
  return m_pStatementDb != nullptr;
}

void CVZDatabase::CloseDataBase() {
  const int rounds = kVZDatabaseCloseWaitMs / kVZDatabaseCloseWaitStepMs;
  for (int round = 0;; ++round) {
    {
      std::lock_guard<std::recursive_mutex> lock(m_statementLock);
      if (!m_pStatementDb) break;
      if (m_pStatements->GetSize() == 0 || round >= rounds) {
        // Nobody finalized these: their handles would keep the connection from closing for ever.
        while (m_pStatements->GetSize() > 0) {
          VZ_ASSERT_FAIL();
          CVZStatement* leaked = m_pStatements->RemoveAt(0);
          if (leaked) leaked->DetachLocked();
        }
        m_pCurStatement = nullptr;
        if (sqlite3_close(m_pStatementDb) != SQLITE_OK) {
          VZ_ASSERT_FAIL();
          sqlite3_close_v2(m_pStatementDb);
        }
        m_pStatementDb = nullptr;
        break;
      }
    }
    VZSleep(kVZDatabaseCloseWaitStepMs / 1000.0f);
  }
  std::lock_guard<std::mutex> lock(m_execLock);
  if (m_pExecDb) {
    sqlite3_close_v2(m_pExecDb);
    m_pExecDb = nullptr;
  }
}

int CVZDatabase::ExecLocked(const char* sql) {
  if (!m_pExecDb || !sql) return 0;
  char* error = nullptr;
  int rc = sqlite3_exec(m_pExecDb, sql, nullptr, nullptr, &error);
  int ok = rc == SQLITE_OK && !error;
  sqlite3_free(error);
  return ok;
}

int CVZDatabase::ExecSql(const char* sql) {
  std::lock_guard<std::mutex> lock(m_execLock);
  return ExecLocked(sql);
}

CVZArrayPtr<CVZString8>* CVZDatabase::CreateTableList() {
  std::lock_guard<std::recursive_mutex> lock(m_statementLock);
  if (!m_pStatementDb) return nullptr;
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(m_pStatementDb, kTableListSql, -1, &query, nullptr) != SQLITE_OK || !query) {
    sqlite3_finalize(query);
    return nullptr;
  }
  auto* list = new CVZArrayPtr<CVZString8>;
  while (sqlite3_step(query) == SQLITE_ROW) {
    auto* name = new CVZString8;
    const unsigned char* text = sqlite3_column_text(query, 0);
    if (text) *name = text;
    list->Add(name, 0);
  }
  sqlite3_finalize(query);
  return list;
}

int CVZDatabase::CopyToNewTable(const char* from, const char* to) {
  if (!IsUseAble()) return 0;
  // The names go into SQL text. Copying a table onto itself would drop it first.
  if (!IsPlainTableName(from) || !IsPlainTableName(to) || sqlite3_stricmp(from, to) == 0) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  CVZString8 createSql;
  {
    CVZStatement reader;
    reader.InitWithDatabase(this);
    CVZString8 name;
    name = from;
    if (reader.Query(kCreateSqlQuery) && reader.BindText(1, name) && reader.NextResult() == kVZSqlRow) {
      reader.GetRecordContextOnCol(0, createSql);
    }
  }  // finalized here: its read lock would hold off the writes below
  if (createSql.GetLength() == 0) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  if (createSql.Find(";", 1) < 0) createSql.Append(";");
  createSql.Replace(from, to);

  std::string drop = std::string("drop table ") + to;
  std::string insert = std::string("insert into ") + to + " select * from " + from + ";";
  std::lock_guard<std::mutex> lock(m_execLock);
  if (!ExecLocked(kVZSqlBegin)) return 0;
  ExecLocked(drop.c_str());  // the target may not exist yet
  if (ExecLocked(createSql.Ptr()) && ExecLocked(insert.c_str()) && ExecLocked(kVZSqlCommit)) {
    return 1;
  }
  ExecLocked(kVZSqlRollback);
  return 0;
}

int CVZDatabase::SignStatement(CVZStatement* s, int remove) {
  std::lock_guard<std::recursive_mutex> lock(m_statementLock);
  if (!m_pStatementDb) return 0;
  if (remove) {
    m_pStatements->Remove(s);
    m_pCurStatement = nullptr;
  } else {
    m_pStatements->Add(s, 1);
    m_pCurStatement = s;
  }
  return 1;
}

int CVZDatabase::IsStatementUseAbleLocked(CVZStatement* s) {
  if (!m_pStatementDb || !s) return 0;
  if (s == m_pCurStatement) return 1;
  if (m_pStatements->Find(s) < 0) return 0;
  m_pCurStatement = s;
  return 1;
}

int CVZDatabase::IsStatementUseAble(CVZStatement* s) {
  std::lock_guard<std::recursive_mutex> lock(m_statementLock);
  return IsStatementUseAbleLocked(s);
}

// ---- CVZStatement

CVZStatement::CVZStatement() = default;

CVZStatement::~CVZStatement() {
  Finalize();
  m_pDatabase = nullptr;
}

CVZDatabase* CVZStatement::Database() const {
  return dynamic_cast<CVZDatabase*>(m_pDatabase.load());
}

void CVZStatement::InitWithDatabase(IVZDatabase* db) {
  Finalize();
  m_pDatabase = db;
}

int CVZStatement::Query(const char* sql) {
  Finalize();
  CVZDatabase* db = Database();
  if (!db || !sql) return 0;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  if (!db->m_pStatementDb) return 0;
  db->SignStatement(this, 0);
  if (sqlite3_prepare_v2(db->m_pStatementDb, sql, -1, &m_pHandle, nullptr) != SQLITE_OK || !m_pHandle) {
    // An empty or comment-only text prepares to nothing: no query either.
    sqlite3_finalize(m_pHandle);
    m_pHandle = nullptr;
    return 0;
  }
  // The text is kept for the row count's check only; the query itself stays with SQLite.
  if (VZStrlen(sql) < kVZString8MaxCapacity)
    m_strSql = sql;
  else
    m_strSql.Empty();
  return 1;
}

int CVZStatement::IsReadyLocked(CVZDatabase* db) {
  return db->m_pStatementDb && db->IsStatementUseAbleLocked(this) && m_pHandle;
}

int CVZStatement::NextResult() {
  CVZDatabase* db = Database();
  if (!db) return kVZSqlDone;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  if (!IsReadyLocked(db)) return kVZSqlDone;
  return sqlite3_step(m_pHandle) == SQLITE_ROW ? kVZSqlRow : kVZSqlDone;
}

int CVZStatement::GetRecordContextOnCol(int col, CVZString16& out) {
  CVZDatabase* db = Database();
  if (!db) return 0;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  if (!IsReadyLocked(db)) return 0;
  const void* text = sqlite3_column_text16(m_pHandle, col);
  if (!text) return 0;
  int units = sqlite3_column_bytes16(m_pHandle, col) / 2;
  out.Empty();
  out.Copy(static_cast<const unsigned short*>(text), units);
  return 1;
}

int CVZStatement::GetRecordContextOnCol(int col, CVZString8& out) {
  CVZDatabase* db = Database();
  if (!db) return 0;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  if (!IsReadyLocked(db)) return 0;
  const unsigned char* text = sqlite3_column_text(m_pHandle, col);
  if (!text) return 0;
  int bytes = sqlite3_column_bytes(m_pHandle, col);
  // The byte string cannot hold it; a cut text would pass for the whole value.
  if (bytes >= kVZString8MaxCapacity) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  out.Empty();
  out.Copy(text, bytes);
  return 1;
}

int CVZStatement::GetRecordIntValueOnCol(int col, int& out) {
  int64_t value = 0;
  if (!GetRecordInt64ValueOnCol(col, value)) return 0;
  out = static_cast<int>(value);
  return 1;
}

int CVZStatement::GetRecordInt64ValueOnCol(int col, int64_t& out) {
  CVZDatabase* db = Database();
  if (!db) return 0;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  if (!IsReadyLocked(db) || col < 0 || col >= sqlite3_column_count(m_pHandle)) return 0;
  if (sqlite3_column_type(m_pHandle, col) == SQLITE_NULL) return 0;
  out = sqlite3_column_int64(m_pHandle, col);
  return 1;
}

int CVZStatement::GetRecordDoubleValueOnCol(int col, double& out) {
  CVZDatabase* db = Database();
  if (!db) return 0;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  if (!IsReadyLocked(db) || col < 0 || col >= sqlite3_column_count(m_pHandle)) return 0;
  if (sqlite3_column_type(m_pHandle, col) == SQLITE_NULL) return 0;
  out = sqlite3_column_double(m_pHandle, col);
  return 1;
}

int CVZStatement::GetFiledOnCol(int col, CVZString16& out) {
  CVZDatabase* db = Database();
  if (!db) return 0;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  if (!IsReadyLocked(db)) return 0;
  const char* name = sqlite3_column_name(m_pHandle, col);
  if (!name) return 0;
  CVZString8 narrow;
  narrow = name;
  narrow.GetString16(out);
  return 1;
}

int CVZStatement::GetColCount() {
  CVZDatabase* db = Database();
  if (!db) return 0;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  return m_pHandle ? sqlite3_column_count(m_pHandle) : 0;
}

int CVZStatement::CountRowsLocked(CVZDatabase* db) {
  m_nRowCount = 0;
  m_nColCount = 0;
  // Counting runs the query again; a statement that writes would write twice.
  if (!sqlite3_stmt_readonly(m_pHandle)) return 0;
  sqlite3_stmt* copy = nullptr;
  if (sqlite3_prepare_v2(db->m_pStatementDb, sqlite3_sql(m_pHandle), -1, &copy, nullptr) != SQLITE_OK ||
      !copy) {
    sqlite3_finalize(copy);
    return 0;
  }
  for (const Binding& binding : m_bindings) ApplyBinding(copy, binding);
  int rows = 0;
  while (sqlite3_step(copy) == SQLITE_ROW) ++rows;
  m_nRowCount = rows;
  m_nColCount = sqlite3_column_count(copy);
  sqlite3_finalize(copy);
  return 1;
}

void CVZStatement::GetRowAndColCount() {
  CVZDatabase* db = Database();
  if (!db) return;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  if (m_bCounted) return;
  const char* sql = IsReadyLocked(db) ? sqlite3_sql(m_pHandle) : nullptr;
  if (!sql || !*sql) return;
  CountRowsLocked(db);
  m_bCounted = 1;
}

int CVZStatement::GetRecordCount() {
  GetRowAndColCount();
  return m_nRowCount;
}

int CVZStatement::ApplyBinding(sqlite3_stmt* handle, const Binding& binding) {
  int rc = SQLITE_MISUSE;
  switch (binding.m_nType) {
    case SQLITE_TEXT:
      rc = sqlite3_bind_text(handle, binding.m_nIndex, binding.m_strText.data(),
                             static_cast<int>(binding.m_strText.size()), SQLITE_TRANSIENT);
      break;
    case kBindText16:
      rc = sqlite3_bind_text16(handle, binding.m_nIndex, binding.m_strText.data(),
                               static_cast<int>(binding.m_strText.size()), SQLITE_TRANSIENT);
      break;
    case SQLITE_INTEGER:
      rc = sqlite3_bind_int64(handle, binding.m_nIndex, binding.m_nInt);
      break;
    case SQLITE_FLOAT:
      rc = sqlite3_bind_double(handle, binding.m_nIndex, binding.m_dReal);
      break;
    case SQLITE_NULL:
      rc = sqlite3_bind_null(handle, binding.m_nIndex);
      break;
    default:
      break;
  }
  return rc == SQLITE_OK;
}

int CVZStatement::Bind(Binding binding) {
  CVZDatabase* db = Database();
  if (!db) return 0;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  if (!IsReadyLocked(db) || !ApplyBinding(m_pHandle, binding)) return 0;
  // The count depends on the values.
  m_bCounted = 0;
  for (Binding& kept : m_bindings) {
    if (kept.m_nIndex == binding.m_nIndex) {
      kept = std::move(binding);
      return 1;
    }
  }
  m_bindings.push_back(std::move(binding));
  return 1;
}

int CVZStatement::BindText(int index, const CVZString16& text) {
  Binding binding;
  binding.m_nIndex = index;
  binding.m_nType = kBindText16;
  // An empty string is bound as the empty text, never as NULL.
  if (text.Ptr()) binding.m_strText.assign(reinterpret_cast<const char*>(text.Ptr()), text.GetLength() * 2);
  return Bind(std::move(binding));
}

int CVZStatement::BindText(int index, const CVZString8& text) {
  Binding binding;
  binding.m_nIndex = index;
  binding.m_nType = SQLITE_TEXT;
  if (text.Ptr()) binding.m_strText.assign(text.Ptr(), text.GetLength());
  return Bind(std::move(binding));
}

int CVZStatement::BindInt(int index, int32_t value) {
  return BindInt64(index, value);
}

int CVZStatement::BindInt64(int index, int64_t value) {
  Binding binding;
  binding.m_nIndex = index;
  binding.m_nType = SQLITE_INTEGER;
  binding.m_nInt = value;
  return Bind(std::move(binding));
}

int CVZStatement::BindDouble(int index, double value) {
  Binding binding;
  binding.m_nIndex = index;
  binding.m_nType = SQLITE_FLOAT;
  binding.m_dReal = value;
  return Bind(std::move(binding));
}

int CVZStatement::BindNull(int index) {
  Binding binding;
  binding.m_nIndex = index;
  binding.m_nType = SQLITE_NULL;
  return Bind(std::move(binding));
}

int CVZStatement::Reset() {
  CVZDatabase* db = Database();
  if (!db) return 0;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  if (!IsReadyLocked(db)) return 0;
  sqlite3_reset(m_pHandle);
  return 1;
}

int CVZStatement::Execute() {
  CVZDatabase* db = Database();
  if (!db) return 0;
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  if (!IsReadyLocked(db)) return 0;
  sqlite3_reset(m_pHandle);
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(m_pHandle);
  // Ends the statement either way, so it holds no lock on the file afterwards.
  sqlite3_reset(m_pHandle);
  return rc == SQLITE_DONE;
}

void CVZStatement::ClearLocked() {
  sqlite3_finalize(m_pHandle);
  m_pHandle = nullptr;
  m_nColCount = 0;
  m_nRowCount = 0;
  m_bCounted = 0;
  m_bindings.clear();
}

void CVZStatement::DetachLocked() {
  ClearLocked();
  m_pDatabase = nullptr;
}

void CVZStatement::Finalize() {
  CVZDatabase* db = Database();
  if (!db) {
    ClearLocked();
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(db->m_statementLock);
  db->SignStatement(this, 1);
  ClearLocked();
}
