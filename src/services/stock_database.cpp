#include "services/stock_database.h"

#include <atomic>
#include <cstring>
#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "kit/smart_buffer.h"
#include "kit/stock_code_form.h"
#include "kit/vz_file.h"
#include "kit/vz_thread.h"
#include "kit/vz_trace.h"
#include "services/self_stocks.h"
#include "services/stock_search_index.h"

namespace {

std::atomic<CDataBaseService*> g_pDataBaseService{nullptr};

// Files SQLite keeps beside a database: left beside a replaced file, they would be played into it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

constexpr char kLookupSql[] = "select * from stocklist where code = ?;";
constexpr char kFrequencyAddSql[] = "update stocklist set frequency = frequency + 1 where code = ?;";
constexpr char kFrequencyClearSql[] = "update stocklist set frequency = 0 where frequency > 0";
// Always one row, so a failed step is not taken for "none".
constexpr char kCodeWithOtherThanDigitsSql[] =
    "select count(*) from (select 1 from stocklist where code glob '*[^0-9]*' and "
    "code not glob '1A[0-9][0-9][0-9][0-9]' limit 1);";
constexpr char kWalSql[] = "PRAGMA journal_mode=WAL;";
constexpr char kWalMode[] = "wal";

bool SameText(const CVZString8& a, const CVZString8& b) {
  const int n = a.Ptr() ? a.GetLength() : 0;
  const int m = b.Ptr() ? b.GetLength() : 0;
  return n == m && (n == 0 || std::memcmp(a.Ptr(), b.Ptr(), static_cast<size_t>(n)) == 0);
}

// Readers keep their snapshot while the merge commits, instead of meeting a busy file.
void UseWriteAheadLog(CVZDatabase& db) {
  CVZStatement statement;
  statement.InitWithDatabase(&db);
  CVZString8 mode;
  if (statement.Query(kWalSql) && statement.NextResult() == kVZSqlRow)
    statement.GetRecordContextOnCol(0, mode);
  mode.LowerCase();
  VZ_ASSERT(mode == kWalMode);
}

}  // namespace

// ---- DbStockList

void DbStockList::Empty() {
  m_strId = "_id";
  m_strCode = "code";
  m_strName = "name";
  m_strName8 = "name";
  m_strPinyin = "pinyin";
  m_strStar = "star";
  m_strMarket = "market";
  m_strFrequency = "frequency";
  m_strSelfStock = "selfstock";
  m_strMarketOrder = "market_order";
  m_strShortKey = "shortkey";
  m_strCodeShortKey = "code_skey";
  m_strDefaultOrder.Format("%s DESC , %s DESC, %s ASC", "frequency", "market_order", "code");
  m_strTableName = kStockListTable;
}

// ---- Service

CDataBaseService::CDataBaseService() {
  InitAndOpenDataBase();
}

CDataBaseService::~CDataBaseService() {
  CloseDataBase();
  CloseCbasDataBase();
  // CloseDataBase waited for the worker, which releases both itself.
  std::lock_guard<std::mutex> lock(m_mergeLock);
  delete m_pUpdateFile;
  m_pUpdateFile = nullptr;
  delete m_pMergeThread;
  m_pMergeThread = nullptr;
}

int CDataBaseService::InitAndOpenDataBase() {
  int open = m_cbasDb.InitializeDatabase(kCbasDbName) || m_cbasDb.InitializeDatabase(kCbasDbName);
  if (open && !m_cbasWriteDb.InitializeDatabase(kCbasDbName)) {
    VZ_ASSERT_FAIL();
    m_cbasDb.CloseDataBase();
    open = 0;
  }
  m_bCbasOpen = open;
  return ConvertTempDbToMain();
}

int CDataBaseService::ConvertTempDbToMain() {
  CloseDataBase();
  if (CVZFile::CopyFile(kTempDbName, kMainDbName)) {
    CVZFile::Remove(kTempDbName);
    for (const char* suffix : kCompanionSuffixes)
      CVZFile::Remove((std::string(kMainDbName) + suffix).c_str());
  }
  int open = m_mainDb.InitializeDatabase(kMainDbName) || m_mainDb.InitializeDatabase(kMainDbName);
  if (open) {
    UseWriteAheadLog(m_mainDb);
    // Without its own connection the merge could not keep its transaction apart from the readers; it
    // then refuses to run.
    if (!m_mergeDb.InitializeDatabase(kMainDbName)) VZ_ASSERT_FAIL();
  }
  m_bMainOpen = open;
  m_nCodesAreDigits = -1;
  DropSearchIndex();
  return m_bMainOpen;
}

void CDataBaseService::CloseDataBase() {
  // The merge writes through the main database's file: it stops (rolled back) before the file closes.
  m_bStopMerge = true;
  WaitForMerge(-1);
  m_bStopMerge = false;
  m_mergeDb.CloseDataBase();
  m_mainDb.CloseDataBase();
  m_bMainOpen = 0;
  DropSearchIndex();
}

void CDataBaseService::CloseCbasDataBase() {
  std::lock_guard<std::mutex> lock(m_cbasWriteLock);
  m_cbasWriteDb.CloseDataBase();
  m_cbasDb.CloseDataBase();
  m_bCbasOpen = 0;
}

// ---- Lookups

int CDataBaseService::GetStockInfo(const CVZString8& code, DbStockList& row) {
  if (m_bLookedUpValid && SameText(m_lookedUpRow.m_strCode, code)) {
    if (&row != &m_lookedUpRow) row = m_lookedUpRow;
    return 1;
  }
  if (!m_bMainOpen) return 0;
  CVZStatement statement;
  statement.InitWithDatabase(&m_mainDb);
  m_lookedUpRow.Empty();
  m_bLookedUpValid = 0;
  if (statement.Query(kLookupSql) && statement.BindText(1, code) && statement.NextResult() == kVZSqlRow) {
    DbStockList& r = m_lookedUpRow;
    statement.GetRecordContextOnCol(0, r.m_strId);
    statement.GetRecordContextOnCol(1, r.m_strCode);
    statement.GetRecordContextOnCol(2, r.m_strName);
    statement.GetRecordContextOnCol(3, r.m_strPinyin);
    statement.GetRecordContextOnCol(4, r.m_strMarket);
    statement.GetRecordContextOnCol(5, r.m_strStar);
    statement.GetRecordContextOnCol(6, r.m_strFrequency);
    statement.GetRecordContextOnCol(7, r.m_strSelfStock);
    statement.GetRecordContextOnCol(8, r.m_strMarketOrder);
    statement.GetRecordContextOnCol(9, r.m_strShortKey);
    statement.GetRecordContextOnCol(10, r.m_strCodeShortKey);
    m_bLookedUpValid = 1;
  }
  if (&row != &m_lookedUpRow) row = m_lookedUpRow;
  return m_bLookedUpValid;
}

int CDataBaseService::GetStockName(const CVZString8& code, CVZString16& name) {
  if (!GetStockInfo(code, m_lookedUpRow)) return 0;
  name = m_lookedUpRow.m_strName;
  return 1;
}

int CDataBaseService::GetStockMarket(const CVZString8& code, CVZString8& market) {
  if (!GetStockInfo(code, m_lookedUpRow)) return 0;
  market = m_lookedUpRow.m_strMarket;
  return 1;
}

int CDataBaseService::GetMarketType(const CVZString8& code) {
  CVZString8 text;
  if (!GetStockMarket(code, text)) return kMarketTypeUnknown;
  const long market = text.GetInt();
  if (market == kMarketSector) return kMarketTypeSector;
  if (market == -1) return kMarketTypeUnknown;
  if ((market & 7) == 0) return kMarketTypeIndex;
  return kMarketTypeStock;
}

// ---- Queries

void CDataBaseService::FixSQLwithLimit(CVZString8& sql, int limit) {
  if (!sql.Ptr()) return;
  sql.LowerCase();
  if (sql.Find("limit", 5) < 0 && sql.Find("select", 6) >= 0) {
    CVZString8 tail;
    tail.Format(" limit %d", limit);
    sql.Append(tail.Ptr());
  }
}

int CDataBaseService::QuerySQL(CVZString8& sql, CSqlQueryData& result, int limit) {
  return QuerySQL(sql, CVZArrayPtr<CVZString16>(), result, limit);
}

int CDataBaseService::QuerySQL(CVZString8& sql, const CVZArrayPtr<CVZString16>& values, CSqlQueryData& result,
                               int limit) {
  FixSQLwithLimit(sql, limit);
  result.RemoveAll();
  if (!m_bMainOpen || !sql.Ptr()) return 0;
  // Anything but a select may change the list the search index holds.
  if (sql.Find("select", 6) != 0) DropSearchIndex();
  CVZStatement statement;
  statement.InitWithDatabase(&m_mainDb);
  if (!statement.Query(sql.Ptr())) return 0;
  for (int v = 0; v < values.GetSize(); ++v) {
    const CVZString16* value = values.GetAt(v);
    if (!value || !statement.BindText(v + 1, *value)) return 0;
  }
  const int columns = statement.GetColCount();
  int rows = 0;
  CVZArrayPtr<CVZString16> cells;
  while (statement.NextResult() == kVZSqlRow) {
    if (rows == 0) {
      for (int c = 0; c < columns; ++c) {
        CVZString16 name;
        if (statement.GetFiledOnCol(c, name)) result.AddFieldName(&name);
      }
    }
    for (int c = 0; c < columns; ++c) {
      auto* cell = new CVZString16;
      statement.GetRecordContextOnCol(c, *cell);  // NULL stays an empty cell
      cells.Add(cell);
    }
    result.AddQueryDataOne(&cells);
    cells.DestroyAll();
    ++rows;
  }
  return rows;
}

int CDataBaseService::SearchStock(const CVZString16& typed, VZStockSearchForm form, CSqlQueryData& result) {
  const bool codesAreDigits = CodesAreDigits() == 1;
  int rows = 0;
  // The query is built only when the index cannot answer.
  if (AnswerFromIndex(VZPlanStockSearch(typed, form, codesAreDigits), result, rows)) return rows;
  VZStockSearchQuery query;
  if (!VZBuildStockSearch(typed, form, codesAreDigits, query)) {
    result.RemoveAll();
    return 0;
  }
  return QuerySQL(query.m_strSql, query.m_aValues, result, kSearchQueryLimit);
}

int CDataBaseService::RunStockSearch(VZStockSearchQuery& query, CSqlQueryData& result, int limit) {
  int rows = 0;
  if (AnswerFromIndex(VZPlanStockSearch(query.m_strTyped, query.m_eForm, query.m_bCodesAreDigits), result,
                      rows))
    return rows;
  return QuerySQL(query.m_strSql, query.m_aValues, result, limit);
}

bool CDataBaseService::AnswerFromIndex(const VZStockSearchPlan& plan, CSqlQueryData& result, int& rows) {
  if (plan.match == VZStockSearchPlan::Match::kNone) return false;
  std::shared_ptr<const VZStockSearchIndex> index = SearchIndex();
  return index && index->Search(plan, result, rows);
}

std::shared_ptr<const VZStockSearchIndex> CDataBaseService::SearchIndex() {
  std::lock_guard<std::mutex> lock(m_searchIndexLock);
  if (!m_bSearchIndexTried && m_bMainOpen) {
    m_bSearchIndexTried = true;
    m_pSearchIndex = VZStockSearchIndex::Build(m_mainDb);
  }
  return m_pSearchIndex;
}

void CDataBaseService::DropSearchIndex() {
  std::lock_guard<std::mutex> lock(m_searchIndexLock);
  m_pSearchIndex.reset();
  m_bSearchIndexTried = false;
}

int CDataBaseService::CodesAreDigits() {
  int known = m_nCodesAreDigits.load();
  if (known >= 0 || !m_bMainOpen) return known > 0 ? 1 : 0;
  CVZStatement statement;
  statement.InitWithDatabase(&m_mainDb);
  int64_t others = 0;
  if (!statement.Query(kCodeWithOtherThanDigitsSql) || statement.NextResult() != kVZSqlRow ||
      !statement.GetRecordInt64ValueOnCol(0, others))
    return 0;
  known = others == 0 ? 1 : 0;
  m_nCodesAreDigits = known;
  return known;
}

int CDataBaseService::HasTable(const char* name) {
  if (!m_bMainOpen || !name) return 0;
  CVZArrayPtr<CVZString8>* tables = m_mainDb.CreateTableList();
  if (!tables) return 0;
  int found = 0;
  for (int i = 0; i < tables->GetSize() && !found; ++i) {
    CVZString8* table = tables->GetAt(i);
    found = table && table->Ptr() && std::strcmp(table->Ptr(), name) == 0;
  }
  tables->DestroyAll();
  delete tables;
  return found;
}

// ---- Search history

int CDataBaseService::SearchFrequencyAutoAdd(const CVZString8& code) {
  if (!m_bMainOpen) return 0;
  // One statement is its own transaction; the code goes in as a parameter.
  CVZStatement statement;
  statement.InitWithDatabase(&m_mainDb);
  if (statement.Query(kFrequencyAddSql) && statement.BindText(1, code)) statement.Execute();
  DropSearchIndex();
  return 1;
}

int CDataBaseService::ClearSearchHistoryList() {
  if (!m_bMainOpen) return 0;
  m_mainDb.ExecSql(kVZSqlBegin);
  m_mainDb.ExecSql(kFrequencyClearSql);
  m_mainDb.ExecSql(kVZSqlCommit);
  DropSearchIndex();
  return 1;
}

// ---- Self-selected stocks

int CDataBaseService::AddSelfCode(const CVZString8& code) {
  SelfStocksManager* store = VZGetSelfStocksManager();
  return store ? store->UpdateDBWithSelfStock(code, 1) : 0;
}

int CDataBaseService::DeleteSelfCode(const CVZString8& code) {
  SelfStocksManager* store = VZGetSelfStocksManager();
  return store ? store->UpdateDBWithSelfStock(code, 0) : 0;
}

int CDataBaseService::IsSelfStock(const CVZString8& code) {
  SelfStocksManager* store = VZGetSelfStocksManager();
  return store ? store->IsInSelfStock(code) : 0;
}

int CDataBaseService::GetSelfCodeList(CVZArrayPtr<CVZString16>& out) {
  SelfStocksManager* store = VZGetSelfStocksManager();
  if (!store) return 0;
  store->SaveSelfStocksToFile(kSelfStocksFile);
  CVZArrayPtr<CVZString16>* codes = store->GetSelfStockAryPtr();
  for (int i = 0; codes && i < codes->GetSize(); ++i) {
    if (CVZString16* code = codes->GetAt(i)) out.Add(new CVZString16(*code));
  }
  return out.GetSize() > 0 ? 1 : 0;
}

int CDataBaseService::UpdataSelfStockFromServer(CVZSmartBuffer* answer) {
  if (!answer || !answer->GetBuffer() || answer->GetBufferLen() <= 0) return 0;
  SelfStocksManager* store = VZGetSelfStocksManager();
  if (!store) return 0;
  CVZMobileDbFile file(answer->GetBuffer(), answer->GetBufferLen());
  CVZStuffBaseStruct* data = file.GetDataReady();
  if (!data || !data->IsTableData()) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  CVZHashTable<CVZArrayPtr<CVZString16> >* body = static_cast<CVZStuffTableStruct*>(data)->GetBodyText();
  CVZArrayPtr<CVZString16>* codes = body ? body->FindObj(kDataIdCode) : nullptr;
  // A list without its code column says nothing about the codes: the user's list stays.
  if (!codes) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // Only cells of a code's form are codes; a reply with none of them (no rows, garbage) holds no list,
  // and the user's list stays as it is.
  CVZArrayPtr<CVZString16> valid;
  for (int i = 0; i < codes->GetSize(); ++i) {
    CVZString16* code = codes->GetAt(i);
    if (code && code->Ptr() &&
        VZIsStockCodeForm(std::u16string_view(reinterpret_cast<const char16_t*>(code->Ptr()),
                                              static_cast<size_t>(code->GetLength())))) {
      valid.Add(code);
    } else {
      Fun_Vz_Trace_ToFile("self-stock list: row %d holds no code, dropped", i);
    }
  }
  if (valid.GetSize() == 0) {
    Fun_Vz_Trace_ToFile("self-stock list: the reply holds no codes, the local list stays");
    return 0;
  }
  store->UpdateSelfstockToDB(&valid);
  return 1;
}

// ---- Process-wide access

CDataBaseService* VZSetDataBaseService(CDataBaseService* service) {
  return g_pDataBaseService.exchange(service);
}

CDataBaseService* VZGetDataBaseService() {
  return g_pDataBaseService.load();
}
