// Local SQLite databases. CVZDatabase keeps a writable document copy of a seed database shipped in the
// bundle, opens it and runs plain SQL; CVZStatement reads query results row by row and takes outside
// values only as bound parameters, never as SQL text.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "kit/vz_string.h"

struct sqlite3;
struct sqlite3_stmt;

template <class T>
class CVZArrayPtr;
class CVZStatement;

// Step results of CVZStatement::NextResult (SQLite's own codes).
constexpr int kVZSqlRow = 100;   // a row is ready
constexpr int kVZSqlDone = 101;  // no further row, or an error
// CloseDataBase waits this long in total for other threads to finalize their statements.
constexpr int kVZDatabaseCloseWaitMs = 1000;
constexpr int kVZDatabaseCloseWaitStepMs = 100;
// How long a connection waits for the other connection's lock before a statement fails as busy.
constexpr int kVZDatabaseBusyTimeoutMs = 3000;
// The statements around a batch of writes.
constexpr char kVZSqlBegin[] = "begin transaction;";
constexpr char kVZSqlCommit[] = "commit transaction;";
constexpr char kVZSqlRollback[] = "rollback transaction;";

class IVZDatabase {
 public:
  virtual ~IVZDatabase() = default;
  virtual int InitializeDatabase(const char* name) = 0;
  virtual CVZArrayPtr<CVZString8>* CreateTableList() = 0;
  virtual void CloseDataBase() = 0;
  virtual int IsUseAble() = 0;
  virtual int ExecSql(const char* sql) = 0;
  virtual int CopyToNewTable(const char* from, const char* to) = 0;
};

// One database file in the document folder, reached over two connections in serialized mode: statements
// prepare and step on the first, ExecSql runs on the second, so a worker thread may write while the main
// thread reads. Statements register while they hold a prepared query; the registry is locked, as the main
// thread and the SQL worker thread both use it.
class CVZDatabase : public IVZDatabase {
 public:
  CVZDatabase();
  CVZDatabase(const CVZDatabase&) = delete;
  CVZDatabase& operator=(const CVZDatabase&) = delete;
  // CloseDataBase, then the registry goes.
  ~CVZDatabase() override;

  // Makes sure the document folder holds the file name (copied from the bundle when missing, replaced by
  // the bundle's once per launch when the app version changed), then opens it read-write without
  // creating it. 1 when open; 0 when the file is in neither folder or cannot be opened.
  int InitializeDatabase(const char* name) override;
  // The names of the tables (not SQLite's own), in a new list the caller deletes with its strings; null
  // when closed or the query fails.
  CVZArrayPtr<CVZString8>* CreateTableList() override;
  // Waits up to kVZDatabaseCloseWaitMs for registered statements to be finalized; statements still
  // registered then are finalized here and logged. Closes both connections.
  void CloseDataBase() override;
  // 1 while the statement connection is open.
  int IsUseAble() override;
  // Runs SQL text without results on the exec connection: 1 when every statement of it succeeded, 0 on
  // any error, without a connection, or for a null text. Callers never put outside text into sql; they
  // use a CVZStatement with bound parameters instead.
  int ExecSql(const char* sql) override;
  // Replaces table to with a copy of table from (its creating SQL with from renamed to to, and every row),
  // in one transaction. Both must be plain table names. 1 on success, 0 when nothing was changed.
  int CopyToNewTable(const char* from, const char* to) override;

  // Registers s (remove 0; s becomes the current statement) or takes it out (remove nonzero). 0 when the
  // database is not open, else 1.
  int SignStatement(CVZStatement* s, int remove);
  // 1 when the database is open and s is registered.
  int IsStatementUseAble(CVZStatement* s);

 private:
  friend class CVZStatement;

  int IsStatementUseAbleLocked(CVZStatement* s);
  int ExecLocked(const char* sql);

  // Used to prepare and step statements; null while closed. Guarded by m_statementLock.
  sqlite3* m_pStatementDb = nullptr;
  // A second connection to the same file for ExecSql. Guarded by m_execLock.
  sqlite3* m_pExecDb = nullptr;
  // Statements that currently hold a prepared query on this database; not owning.
  CVZArrayPtr<CVZStatement>* m_pStatements = nullptr;
  // The statement last registered or last found in the registry; null after an unregistration.
  CVZStatement* m_pCurStatement = nullptr;
  // Guards the registry, the current statement, the statement connection and every registered
  // statement's handle, so that a close never finalizes a handle while another thread steps it.
  std::recursive_mutex m_statementLock;
  // Held for a whole ExecSql or CopyToNewTable, so that another thread's SQL never lands inside a copy's
  // transaction.
  std::mutex m_execLock;
};

class IVZStatement {
 public:
  virtual ~IVZStatement() = default;
  virtual void InitWithDatabase(IVZDatabase* db) = 0;
  virtual int Query(const char* sql) = 0;
  virtual int GetRecordCount() = 0;
  virtual int GetColCount() = 0;
  virtual int NextResult() = 0;
  virtual int GetRecordContextOnCol(int col, CVZString16& out) = 0;
  virtual int GetRecordIntValueOnCol(int col, int& out) = 0;
  virtual void Finalize() = 0;
};

// A query on a CVZDatabase: Query prepares (and registers), Bind* set parameters, NextResult steps,
// GetRecord* read the current row, Finalize (or the next Query, or destruction) ends it. A statement must
// be finalized before its database closes.
class CVZStatement : public IVZStatement {
 public:
  CVZStatement();
  CVZStatement(const CVZStatement&) = delete;
  CVZStatement& operator=(const CVZStatement&) = delete;
  ~CVZStatement() override;

  // Finalize, then remembers db (not owned).
  void InitWithDatabase(IVZDatabase* db) override;
  // Prepares the first statement of sql. 0 without an open database or when preparing fails (the
  // statement then stays registered until Finalize).
  int Query(const char* sql) override;
  // Rows the prepared query yields, counted once per query by running it a second time with the same
  // parameters; later calls return the cached count. 0 for a statement that writes (it is never run twice).
  int GetRecordCount() override;
  // Result columns of the prepared query.
  int GetColCount() override;
  // kVZSqlRow when a row is ready; kVZSqlDone at the end and on every error.
  int NextResult() override;
  // Column col of the current row as UTF-16 text; 0 (out untouched) for NULL or when nothing is ready.
  int GetRecordContextOnCol(int col, CVZString16& out) override;
  int GetRecordIntValueOnCol(int col, int& out) override;
  // Unregisters, finalizes the query and clears the counts and bound values.
  void Finalize() override;

  // Column col of the current row as its UTF-8 bytes.
  int GetRecordContextOnCol(int col, CVZString8& out);
  int GetRecordInt64ValueOnCol(int col, int64_t& out);
  int GetRecordDoubleValueOnCol(int col, double& out);
  // The name of result column col, widened byte by byte; 0 when there is none.
  int GetFiledOnCol(int col, CVZString16& out);
  // Caches the row and column counts of the prepared query (once per query).
  void GetRowAndColCount();

  // Parameters by 1-based position ("?", "?NNN", ":name"), set after Query and before the first
  // NextResult, or after Reset. Texts are stored as UTF-8. 1 when bound, 0 otherwise.
  int BindText(int index, const CVZString16& text);
  int BindText(int index, const CVZString8& text);
  int BindInt(int index, int32_t value);
  int BindInt64(int index, int64_t value);
  int BindDouble(int index, double value);
  int BindNull(int index);
  // Rewinds the query to before its first row; the bound values stay. 1 when there is a query.
  int Reset();
  // Runs the query from its start to its end (rows are skipped): 1 when it completed, 0 on any error.
  // The form for writes that carry outside values.
  int Execute();

 private:
  friend class CVZDatabase;

  // A bound value, kept so that the row count runs the query with the same parameters.
  struct Binding {
    int m_nIndex = 0;
    int m_nType = 0;  // SQLite's fundamental type code
    int64_t m_nInt = 0;
    double m_dReal = 0;
    std::string m_strText;
  };

  CVZDatabase* Database() const;
  // Under the database lock: open, registered and prepared.
  int IsReadyLocked(CVZDatabase* db);
  int ApplyBinding(sqlite3_stmt* handle, const Binding& binding);
  int Bind(Binding binding);
  int CountRowsLocked(CVZDatabase* db);
  // Called by a closing database for a statement nobody finalized: drops the query and the database.
  void DetachLocked();
  void ClearLocked();

  sqlite3_stmt* m_pHandle = nullptr;
  // Read by the statement's thread while a closing database may clear it.
  std::atomic<IVZDatabase*> m_pDatabase{nullptr};
  CVZString8 m_strSql;
  int32_t m_nColCount = 0;
  int32_t m_nRowCount = 0;
  int32_t m_bCounted = 0;
  std::vector<Binding> m_bindings;
};
