// CDataBaseService: the statistics database "cbas.db" (queued usage records and traffic counters).
#include "services/statistics_database.h"

#include "kit/vz_database.h"
#include "kit/vz_trace.h"
#include "services/stock_database.h"

namespace {

constexpr char kInsertRecordSql[] = "insert into cbas_remain_request (_id, value) values (NULL, ?);";
// Read oldest first, the same records the delete below takes.
constexpr char kReadRecordsSql[] = "select value from cbas_remain_request order by _id asc limit %d";
constexpr char kDeleteRecordsSql[] =
    "delete from cbas_remain_request  where _id in (select _id from cbas_remain_request order by _id asc "
    "limit %d)";
constexpr char kCountRecordsSql[] = "select count(*) from cbas_remain_request";
constexpr char kReadFlowSql[] = "select _id,app,cbas from net_flow where _id=%d";
constexpr char kUpdateFlowSql[] = "UPDATE net_flow SET app='%.0f',cbas='%.0f' WHERE _id=%d";
constexpr char kInsertFlowSql[] = "insert into net_flow values(%d,'%.0f','%.0f')";
constexpr int kFlowColumns = 3;

}  // namespace

int CDataBaseService::AddCbasRemainRequest(const CVZArrayPtr<CVZString8>& records) {
  if (!m_bCbasOpen || !m_cbasDb.IsUseAble() || records.GetSize() == 0) return 0;
  std::lock_guard<std::mutex> lock(m_cbasWriteLock);
  RunOn(m_cbasWriteDb, kVZSqlBegin);
  {
    CVZStatement insert;
    insert.InitWithDatabase(&m_cbasWriteDb);
    if (insert.Query(kInsertRecordSql)) {
      for (int i = 0; i < records.GetSize(); ++i) {
        const CVZString8* record = records.GetAt(i);
        if (!record || !record->Ptr() || record->GetLength() == 0) continue;
        // A record that fails is left out; the others are kept.
        if (insert.BindText(1, *record)) insert.Execute();
      }
    }
  }
  if (!RunOn(m_cbasWriteDb, kVZSqlCommit)) {
    VZ_ASSERT_FAIL();
    RunOn(m_cbasWriteDb, kVZSqlRollback);
  }
  m_nCbasCount = kCbasCountUnknown;
  return 1;
}

int CDataBaseService::GetCbasRemainRequest(CVZArrayPtr<CVZString8>& out, int n) {
  if (!m_bCbasOpen || !m_cbasDb.IsUseAble() || n < 1) return 0;
  CVZString8 sql;
  sql.Format(kReadRecordsSql, n);
  return QueryCbasSQL(sql, out);
}

int CDataBaseService::DelCbasRemainRequest(int n) {
  if (!m_bCbasOpen || !m_cbasDb.IsUseAble() || n < 1) return 0;
  CVZString8 sql;
  sql.Format(kDeleteRecordsSql, n);
  std::lock_guard<std::mutex> lock(m_cbasWriteLock);
  const int done = RunOn(m_cbasWriteDb, sql.Ptr());
  if (done) m_nCbasCount = kCbasCountUnknown;
  return done;
}

int CDataBaseService::GetCbasCount() {
  if (m_nCbasCount == kCbasCountUnknown && m_bCbasOpen && m_cbasDb.IsUseAble()) {
    CVZStatement statement;
    statement.InitWithDatabase(&m_cbasDb);
    int count = kCbasCountUnknown;
    if (statement.Query(kCountRecordsSql) && statement.NextResult() == kVZSqlRow &&
        statement.GetRecordIntValueOnCol(0, count)) {
      m_nCbasCount = count;
    }
  }
  return m_nCbasCount;
}

int CDataBaseService::QueryCbasSQL(const CVZString8& sql, CVZArrayPtr<CVZString8>& out) {
  if (!m_bCbasOpen || !m_cbasDb.IsUseAble()) return 0;
  out.DestroyAll();
  CVZStatement statement;
  statement.InitWithDatabase(&m_cbasDb);
  if (!sql.Ptr() || !statement.Query(sql.Ptr()) || statement.GetColCount() != 1) return 0;
  int got = 0;
  while (statement.NextResult() == kVZSqlRow) {
    got = 1;
    CVZString8 value;
    if (statement.GetRecordContextOnCol(0, value)) out.Add(new CVZString8(value));
  }
  return got;
}

int CDataBaseService::ReadFlowRow(CVZDatabase& db, int month, double& app, double& cbas, int& found) {
  found = 0;
  CVZString8 sql;
  sql.Format(kReadFlowSql, month);
  CVZStatement statement;
  statement.InitWithDatabase(&db);
  if (!statement.Query(sql.Ptr()) || statement.GetColCount() != kFlowColumns ||
      statement.NextResult() != kVZSqlRow) {
    return 0;
  }
  found = 1;
  CVZString8 id;
  CVZString8 appText;
  CVZString8 cbasText;
  if (!statement.GetRecordContextOnCol(0, id) || !statement.GetRecordContextOnCol(1, appText) ||
      !statement.GetRecordContextOnCol(2, cbasText)) {
    return 0;
  }
  app = appText.GetDouble();
  cbas = cbasText.GetDouble();
  return 1;
}

int CDataBaseService::SetFlow(int month, double& app, double& cbas) {
  if (!m_bCbasOpen || !m_cbasDb.IsUseAble() || month < 1) return 0;
  // Read and write under one lock, so two threads adding at once both count.
  std::lock_guard<std::mutex> lock(m_cbasWriteLock);
  double storedApp = 0;
  double storedCbas = 0;
  int found = 0;
  const int readable = ReadFlowRow(m_cbasWriteDb, month, storedApp, storedCbas, found);
  CVZString8 sql;
  if (found && !readable) return 0;
  if (found) {
    sql.Format(kUpdateFlowSql, storedApp + app, storedCbas + cbas, month);
  } else {
    sql.Format(kInsertFlowSql, month, app, cbas);
  }
  return RunOn(m_cbasWriteDb, sql.Ptr());
}

int CDataBaseService::GetFlow(int month, double& app, double& cbas) {
  if (!m_bCbasOpen || !m_cbasDb.IsUseAble() || month < 1) return 0;
  double storedApp = 0;
  double storedCbas = 0;
  int found = 0;
  if (!ReadFlowRow(m_cbasDb, month, storedApp, storedCbas, found)) return 0;
  app = storedApp;
  cbas = storedCbas;
  return 1;
}
