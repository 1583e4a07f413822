// CDataBaseService: the stock-list update from the server (versions, the merge worker and its
// statements).
#include <chrono>
#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "kit/smart_buffer.h"
#include "kit/vz_database.h"
#include "kit/vz_thread.h"
#include "kit/vz_trace.h"
#include "services/stock_database.h"

namespace {

// The merge takes the write lock at once, so it waits for another writer instead of failing half-way.
constexpr char kBeginMergeSql[] = "begin immediate transaction;";
// The version table keys its rows by text in the name column: a market under its decimal number,
// the whole list under 'stocklist'. That is why the number is put in quotes: market 17 is looked
// up as '17'.
constexpr char kMarketVersionSql[] = "SELECT version FROM jw_version WHERE name = '%d';";
constexpr char kListVersionSql[] = "SELECT version FROM jw_version WHERE name = 'stocklist';";
// Has no WHERE clause, so it also overwrites the 'stocklist' row, not just the rows of the
// markets.
constexpr char kAllVersionsSql[] = "UPDATE jw_version SET version = '%d';";
constexpr char kMarketShanghaiAText[] = "17";
constexpr char kMarketShenzhenAText[] = "33";

// A null cell or one without text matches nothing, so a missing cell counts neither as an
// operation nor as a known market.
bool IsAscii(const CVZString16* text, const char* ascii) {
  return text && text->Ptr() && text->IsEqual(ascii);
}

// Returns a new object in every case, an empty one for a null or empty cell. Callers add one value
// per column and rely on that count, so a null here would shift or lose a parameter. The list that
// receives the copy takes it over.
CVZString16* CopyCell(const CVZString16* cell) {
  auto* copy = new CVZString16;
  if (cell && cell->Ptr() && cell->GetLength() > 0) copy->Copy(cell->Ptr(), cell->GetLength());
  return copy;
}

// The data id of a column key: its decimal text.
unsigned long KeyToId(const unsigned short* key) {
  // Reads digits until the first other character: "55" gives 5, then 5 * 10 + 5 = 55. A null key,
  // or one that does not start with a digit, gives 0.
  unsigned long id = 0;
  for (const unsigned short* p = key; p && *p >= '0' && *p <= '9'; ++p) id = id * 10 + (*p - '0');
  return id;
}

// Must name the same ids as MergedColumnName. This test picks the values of a row and that
// function picks the columns of the statement, so an id known to only one of them would put the
// parameters out of step.
bool IsMergedColumn(unsigned long id) {
  return id == kDataIdCode || id == kDataIdName || id == kDataIdListPinyin || id == kDataIdListMarket;
}

// A negative column stands for "not in the answer" and gives null, as does a column without a
// list. The row is not checked here: MergeUpdate has already made sure that the operation column
// and the merged columns reach the row count.
const CVZString16* CellOf(CVZArrayPtr<CVZString16>** columns, int column, int row) {
  return column >= 0 && columns[column] ? columns[column]->GetAt(row) : nullptr;
}

}  // namespace

// Folds A-Z to lower case, then takes the letter's place in the alphabet as an index into the 26
// keys: 's' is at 18 and gives '7'. Digits and other characters come back unchanged, so a code can
// go through it as well as pinyin letters.
char VZKeypadDigit(char c) {
  static constexpr char kKeys[] = "22233344455566677778889999";
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return (c >= 'a' && c <= 'z') ? kKeys[c - 'a'] : c;
}

// ---- Versions

int CDataBaseService::GetMarketVerByMarketId(int market) {
  // The two version getters read through the main connection, while a merge writes through its
  // own. They therefore see the new versions only after the merge has committed.
  if (!m_bMainOpen) return -1;
  CVZString8 sql;
  sql.Format(kMarketVersionSql, market);
  CVZStatement statement;
  statement.InitWithDatabase(&m_mainDb);
  int version = -1;
  if (statement.Query(sql.Ptr()) && statement.NextResult() == kVZSqlRow)
    statement.GetRecordIntValueOnCol(0, version);
  return version;
}

int CDataBaseService::GetVersionInDbByStockList() {
  if (!m_bMainOpen) return 0;
  CVZStatement statement;
  statement.InitWithDatabase(&m_mainDb);
  int version = 0;
  if (statement.Query(kListVersionSql) && statement.NextResult() == kVZSqlRow) {
    statement.GetRecordIntValueOnCol(0, version);
  }
  return version;
}

// A plain UPDATE: a market without a row gets none, and GetMarketVerByMarketId goes on returning
// -1 for it. RunMerge runs this text on the merge connection, SetMarketVersion on the main one.
void CDataBaseService::GetMarketUpdateSQL(CVZString8& sql, int market, int version) {
  sql.Format("UPDATE %s SET %s = %d WHERE %s = '%d';", kVersionTable, kVersionColumn, version,
             kVersionNameColumn, market);
}

void CDataBaseService::GetUpdateSQL(CVZString8& sql, const CVZString8& table, int version) {
  sql.Format("UPDATE %s SET %s = %d WHERE %s = '%s';", kVersionTable, kVersionColumn, version,
             kVersionNameColumn, table.Ptr() ? table.Ptr() : "");
}

void CDataBaseService::SetMarketVersion(int market, int version) {
  if (!m_bMainOpen) return;
  CVZString8 sql;
  // An update for all markets has no row of its own, so the version goes into every row. RunMerge
  // makes the same choice for its own transaction.
  if (market == kStockListAllMarkets) {
    VZ_ASSERT_FAIL();
    sql.Format(kAllVersionsSql, version);
  } else {
    GetMarketUpdateSQL(sql, market, version);
  }
  m_mainDb.ExecSql(kVZSqlBegin);
  m_mainDb.ExecSql(sql.Ptr());
  m_mainDb.ExecSql(kVZSqlCommit);
}

void CDataBaseService::SetTableVersion(const CVZString8& table, int version) {
  if (!m_bMainOpen) return;
  CVZString8 sql;
  GetUpdateSQL(sql, table, version);
  m_mainDb.ExecSql(kVZSqlBegin);
  m_mainDb.ExecSql(sql.Ptr());
  m_mainDb.ExecSql(kVZSqlCommit);
}

// ---- Start and worker

int CDataBaseService::UpdataStockListFromServer(CVZSmartBuffer* answer) {
  // Checks the answer before taking the lock, then claims the single merge slot under it. Both
  // pointers count as busy, so a second answer is refused until ReleaseBaseData has cleared them;
  // the check and the setting share one lock, so two callers cannot both start a merge.
  if (!answer || !answer->GetBuffer() || answer->GetBufferLen() <= 0) return 0;
  std::lock_guard<std::mutex> lock(m_mergeLock);
  if (!m_bMainOpen || m_pUpdateFile || m_pMergeThread) return 0;
  m_pUpdateFile = new CVZMobileDbFile(answer->GetBuffer(), answer->GetBufferLen());
  m_pMergeThread = new CVZThread;
  m_pMergeThread->Init();
  // The worker asks for the pending update under this lock, so it starts once the fields are set.
  m_pMergeThread->CreateAndStartThread(&CDataBaseService::TimerUpdataStockListFromServer, this, nullptr);
  return 1;
}

// Takes the pending file, needs a table with a body plus the list version and the market number
// among its extra integers, and hands a copy of the columns to MergeUpdate. An answer that lacks
// one of these changes nothing in the database. Each branch then falls through to ReleaseBaseData;
// a return before it would leave the service busy, and the destructor would wait for a merge that
// never ends.
void CDataBaseService::TimerUpdataStockListFromServer(void* service, void* /*param*/) {
  auto* self = static_cast<CDataBaseService*>(service);
  if (!self) return;
  CVZMobileDbFile* file = self->GetMobileDbFile();
  // The data is used only up to ReleaseBaseData, which deletes the file it was obtained from.
  CVZStuffBaseStruct* data = file ? file->GetDataReady() : nullptr;
  auto* table = data && data->IsTableData() ? static_cast<CVZStuffTableStruct*>(data) : nullptr;
  int version = 0;
  int market = 0;
  if (!table || !table->GetBodyText()) {
    VZ_ASSERT_FAIL();
  } else if (!self->GetIntByIntText(table->GetExIntText(), kDataIdListVersion, version) ||
             !self->GetIntByIntText(table->GetExIntText(), kDataIdListMarketOf, market)) {
    VZ_ASSERT_FAIL();
  } else if (OLD_TABLE_BODY* body = self->GetOldTableByHashTable(table->GetBodyText())) {
    self->MergeUpdate(self->m_columnNames.m_strTableName, body->m_pIds, body->m_ppColumns, version, market);
    self->ReleaseOldTableBody(body);
  }
  // The last touch of the service: a destructor waiting for this may go on at once.
  self->ReleaseBaseData();
}

// The lock covers only the read of the pointer. The worker may go on using the file without it,
// because the worker itself is the one that releases it.
CVZMobileDbFile* CDataBaseService::GetMobileDbFile() {
  std::lock_guard<std::mutex> lock(m_mergeLock);
  return m_pUpdateFile;
}

void CDataBaseService::ReleaseBaseData() {
  std::lock_guard<std::mutex> lock(m_mergeLock);
  delete m_pUpdateFile;
  m_pUpdateFile = nullptr;
  // Deleting the thread object from its own thread is allowed; the function still runs to its end.
  delete m_pMergeThread;
  m_pMergeThread = nullptr;
  // Notifies with the lock still held, so a woken waiter cannot go on until this function has let
  // go of the mutex. A destructor that waits therefore does not take the members away during this
  // call.
  m_mergeDone.notify_all();
}

int CDataBaseService::IsMerging() {
  std::lock_guard<std::mutex> lock(m_mergeLock);
  return (m_pUpdateFile || m_pMergeThread) ? 1 : 0;
}

// A negative timeout waits without limit, and 0 just looks at the present state. The condition is
// tested again after each wake-up, so a stray one does not end the wait early.
int CDataBaseService::WaitForMerge(int timeoutMs) {
  std::unique_lock<std::mutex> lock(m_mergeLock);
  auto idle = [this] { return !m_pUpdateFile && !m_pMergeThread; };
  if (timeoutMs < 0) {
    m_mergeDone.wait(lock, idle);
    return 1;
  }
  return m_mergeDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), idle) ? 1 : 0;
}

void CDataBaseService::SetMergeCommitHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(m_mergeLock);
  m_fnMergeCommitHook = std::move(hook);
}

// ---- The answer's columns

int CDataBaseService::GetIntByIntText(CVZHashTable<long>* items, int id, int& value) {
  // Leaves value as it was when the list or the id is missing; the worker tells a missing version
  // from version 0 by the result alone.
  if (!items) return 0;
  long* found = items->FindObj(id);
  if (!found) return 0;
  value = static_cast<int>(*found);
  return 1;
}

// Turns the hash table into parallel arrays: m_pIds holds the id and m_ppColumns the cells of a
// column at the same index. The column order is that of the hash walk, so later code finds columns
// by id and not by a fixed place. The cells are copies, to be freed with ReleaseOldTableBody.
OLD_TABLE_BODY* CDataBaseService::GetOldTableByHashTable(CVZHashTable<CVZArrayPtr<CVZString16> >* body) {
  if (!body || body->GetItemCount() <= 0) return nullptr;
  auto* old = new OLD_TABLE_BODY;
  old->m_pIds = new CVZArray<unsigned long>;
  // The trailing parentheses set every slot to null. A column without a value list keeps its id
  // and a null slot, so the two arrays stay in step.
  old->m_ppColumns = new CVZArrayPtr<CVZString16>*[body->GetItemCount()]();
  for (auto* item = body->GetFirstHashItem(); item && old->m_nColumnCount < body->GetItemCount();
       item = body->GetNextHashItem(item)) {
    old->m_pIds->Add(KeyToId(item->m_szKey));
    if (item->m_pValue) {
      old->m_ppColumns[old->m_nColumnCount] = new CVZArrayPtr<CVZString16>;
      SetOldTableByHashTable(old->m_ppColumns[old->m_nColumnCount], item->m_pValue);
    }
    ++old->m_nColumnCount;
  }
  return old;
}

int CDataBaseService::SetOldTableByHashTable(CVZArrayPtr<CVZString16>* to, CVZArrayPtr<CVZString16>* from) {
  if (!to || !from) return 0;
  // A missing cell is kept as an empty one, so the rows of all columns stay aligned.
  for (int i = 0; i < from->GetSize(); ++i) to->Add(CopyCell(from->GetAt(i)));
  return 1;
}

void CDataBaseService::ReleaseOldTableBody(OLD_TABLE_BODY* body) {
  if (!body) return;
  for (int i = 0; body->m_ppColumns && i < body->m_nColumnCount; ++i) {
    if (body->m_ppColumns[i]) body->m_ppColumns[i]->DestroyAll();
    delete body->m_ppColumns[i];
  }
  delete[] body->m_ppColumns;
  delete body->m_pIds;
  delete body;
}

// Leaves index untouched when there is no operation column, so the caller's -1 survives; the first
// match wins.
int CDataBaseService::IsFindOperate(int& index, CVZArray<unsigned long>* ids) {
  for (int i = 0; ids && i < ids->GetSize(); ++i) {
    if (ids->GetAt(i) == static_cast<unsigned long>(kDataIdListOperation)) {
      index = i;
      return 1;
    }
  }
  return 0;
}

// ---- Statements of one row

namespace {

// Null marks a column that the merge ignores. The names come from a record that stays reset, whose
// fields hold their own column names.
const char* MergedColumnName(const DbStockList& names, unsigned long id) {
  switch (id) {
    case kDataIdCode:
      return names.m_strCode.Ptr();
    case kDataIdName:
      return names.m_strName8.Ptr();
    case kDataIdListPinyin:
      return names.m_strPinyin.Ptr();
    case kDataIdListMarket:
      return names.m_strMarket.Ptr();
    default:
      return nullptr;
  }
}

}  // namespace

// Four columns that the server does not send follow the answer's own. An answer with code,
// operation and market has two named columns, so the statement gets 2 + 4 = 6 columns and 6 marks.
// SetSQLInsertValue must add its values in this same order, since they are bound by position.
void CDataBaseService::SetSQLInsertKey(CVZString8& sql, const CVZString8& table, int operateIndex,
                                       CVZArray<unsigned long>* ids) {
  std::string columns;
  std::string marks;
  auto add = [&](const char* name) {
    if (!columns.empty()) {
      columns += ",";
      marks += ",";
    }
    columns += name;
    marks += "?";
  };
  for (int i = 0; ids && i < ids->GetSize(); ++i) {
    const char* name = i == operateIndex ? nullptr : MergedColumnName(m_columnNames, ids->GetAt(i));
    if (name) add(name);
  }
  add(m_columnNames.m_strMarketOrder.Ptr());
  add(m_columnNames.m_strFrequency.Ptr());
  add(m_columnNames.m_strShortKey.Ptr());
  add(m_columnNames.m_strCodeShortKey.Ptr());
  std::string text = "insert into " + std::string(table.Ptr() ? table.Ptr() : "") + " (" + columns +
                     ") values (" + marks + ");";
  sql = text.c_str();
}

void CDataBaseService::SetSQLInsertValue(CVZArrayPtr<CVZString16>& values, int row, int operateIndex,
                                         int codeIndex, int pinyinIndex, int marketIndex,
                                         CVZArray<unsigned long>* ids, CVZArrayPtr<CVZString16>** columns) {
  for (int i = 0; ids && i < ids->GetSize(); ++i) {
    if (i != operateIndex && IsMergedColumn(ids->GetAt(i))) values.Add(CopyCell(CellOf(columns, i, row)));
  }
  // From here on the values are derived, in the order of the last four columns of SetSQLInsertKey.
  // If the answer has no pinyin or market column its index is -1, the cell is null, and the
  // helpers add an empty key or the order of the other markets.
  AddMarketPriority(values, CellOf(columns, marketIndex, row));
  CVZString16 frequency;
  frequency = "0";
  values.Add(new CVZString16(frequency));
  AddShortKeyPriority(values, CellOf(columns, pinyinIndex, row));
  AddCodeShortKeyPriority(values, CellOf(columns, codeIndex, row));
}

// A row must match in every merged column the answer carries, not just in its code. With code and
// market the condition is "code = ? and market = ?", so the same code in another market stays.
void CDataBaseService::SetSQLDelete(CVZString8& sql, const CVZString8& table, int operateIndex,
                                    CVZArray<unsigned long>* ids) {
  std::string conditions;
  for (int i = 0; ids && i < ids->GetSize(); ++i) {
    const char* name = i == operateIndex ? nullptr : MergedColumnName(m_columnNames, ids->GetAt(i));
    if (!name) continue;
    if (!conditions.empty()) conditions += " and ";
    conditions += std::string(name) + " = ?";
  }
  // Without a condition there is no statement: a bare delete would empty the table.
  if (conditions.empty()) {
    sql.Empty();
    return;
  }
  std::string text =
      "delete from " + std::string(table.Ptr() ? table.Ptr() : "") + " where " + conditions + ";";
  sql = text.c_str();
}

// Uses the same filter and order as SetSQLDelete, so value n belongs to the nth condition.
void CDataBaseService::SetSQLDeleteValue(CVZArrayPtr<CVZString16>& values, int row, int operateIndex,
                                         CVZArray<unsigned long>* ids, CVZArrayPtr<CVZString16>** columns) {
  for (int i = 0; ids && i < ids->GetSize(); ++i) {
    if (i != operateIndex && IsMergedColumn(ids->GetAt(i))) values.Add(CopyCell(CellOf(columns, i, row)));
  }
}

// The sort order depends on the market text alone: "17" and "33" have their own orders, and other
// texts or a null cell share one.
void CDataBaseService::AddMarketPriority(CVZArrayPtr<CVZString16>& values, const CVZString16* market) {
  int order = kMarketOrderOther;
  if (IsAscii(market, kMarketShanghaiAText)) {
    order = kMarketOrderShanghaiA;
  } else if (IsAscii(market, kMarketShenzhenAText)) {
    order = kMarketOrderShenzhenA;
  }
  auto* text = new CVZString16;
  text->FormatChar("%d", order);
  values.Add(text);
}

// Stores what a user would type on a number keypad: the letters "payh" become "7294". Without
// pinyin an empty text is added, so the parameter count stays right.
void CDataBaseService::AddShortKeyPriority(CVZArrayPtr<CVZString16>& values, const CVZString16* pinyin) {
  CVZString8 letters;
  if (pinyin && pinyin->Ptr()) pinyin->GetString8(letters);
  CVZString8 digits;
  GetNumberStringFromJianPin(digits, letters);
  auto* text = new CVZString16;
  digits.GetString16(*text);
  values.Add(text);
}

// Codes use the same conversion: "1A0001" becomes "120001", and a code made of digits stays as it
// is.
void CDataBaseService::AddCodeShortKeyPriority(CVZArrayPtr<CVZString16>& values, const CVZString16* code) {
  AddShortKeyPriority(values, code);
}

void CDataBaseService::GetNumberStringFromJianPin(CVZString8& out, const CVZString8& letters) {
  // Null letters leave out unchanged. The conversion goes byte by byte, so the appended text is as
  // long as the input.
  if (!letters.Ptr()) return;
  std::string digits;
  const int n = letters.GetLength();
  for (int i = 0; i < n; ++i) digits += VZKeypadDigit(letters.Ptr()[i]);
  if (!digits.empty()) out.Append(digits.c_str(), static_cast<int>(digits.size()));
}

// ---- The merge

int CDataBaseService::RunOn(CVZDatabase& db, const char* sql) {
  // An empty text counts as a failure, so a statement that could not be built stops the merge
  // instead of being passed over.
  if (!sql || !*sql) return 0;
  CVZStatement statement;
  statement.InitWithDatabase(&db);
  return statement.Query(sql) && statement.Execute();
}

// Checks the whole answer before a transaction is opened, then leaves the writing to RunMerge. The
// row count is that of the first column; with 5 rows there and 4 cells in the name column, nothing
// is applied and the versions stay.
int CDataBaseService::MergeUpdate(const CVZString8& table, CVZArray<unsigned long>* ids,
                                  CVZArrayPtr<CVZString16>** columns, int version, int market) {
  if (!m_bMainOpen) return 0;
  CVZArrayPtr<CVZString16>* first = columns && ids && ids->GetSize() > 0 ? columns[0] : nullptr;
  const int rows = first ? first->GetSize() : 0;
  int operateIndex = -1;
  const int hasOperate = IsFindOperate(operateIndex, ids);
  if (rows == 0 || !hasOperate || !HasTable(table.Ptr())) {
    // Only where the market stands: there are no rows to apply.
    VZ_ASSERT(rows == 0 || hasOperate);
    SetMarketVersion(market, version);
    return 0;
  }
  int codeIndex = -1;
  for (int i = 0; i < ids->GetSize(); ++i) {
    if (ids->GetAt(i) == static_cast<unsigned long>(kDataIdCode)) codeIndex = i;
    // A column shorter than the rows would leave rows half-known: such an answer is not applied.
    if ((i == operateIndex || IsMergedColumn(ids->GetAt(i))) &&
        (!columns[i] || columns[i]->GetSize() < rows)) {
      VZ_ASSERT_FAIL();
      return 0;
    }
  }
  // The code column is what ties a row to one stock. With only a market column the delete would
  // read "market = ?" and take out that whole market.
  if (codeIndex < 0) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  return RunMerge(table, ids, columns, rows, operateIndex, version, market);
}

int CDataBaseService::RunMerge(const CVZString8& table, CVZArray<unsigned long>* ids,
                               CVZArrayPtr<CVZString16>** columns, int rows, int operateIndex, int version,
                               int market) {
  int codeIndex = -1;
  int pinyinIndex = -1;
  int marketIndex = -1;
  for (int i = 0; i < ids->GetSize(); ++i) {
    if (i == operateIndex) continue;
    const unsigned long id = ids->GetAt(i);
    if (id == static_cast<unsigned long>(kDataIdCode)) codeIndex = i;
    if (id == static_cast<unsigned long>(kDataIdListPinyin)) pinyinIndex = i;
    if (id == static_cast<unsigned long>(kDataIdListMarket)) marketIndex = i;
  }
  CVZString8 insertSql;
  CVZString8 deleteSql;
  CVZString8 marketSql;
  CVZString8 tableSql;
  // Both texts are built once for all rows, since they depend on the columns only; each row just
  // supplies new values.
  SetSQLInsertKey(insertSql, table, operateIndex, ids);
  SetSQLDelete(deleteSql, table, operateIndex, ids);
  if (market == kStockListAllMarkets) {
    VZ_ASSERT_FAIL();
    marketSql.Format(kAllVersionsSql, version);
  } else {
    GetMarketUpdateSQL(marketSql, market, version);
  }
  GetUpdateSQL(tableSql, table, version);
  // The hook is copied under the lock and called without it. The mutex is not recursive, so a hook
  // that calls IsMerging while the lock is held would block for good.
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(m_mergeLock);
    hook = m_fnMergeCommitHook;
  }

  // The versions go into the same transaction as the rows: they advance only together.
  if (!RunOn(m_mergeDb, kBeginMergeSql)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  bool ok = RunOn(m_mergeDb, marketSql.Ptr());
  {
    // The block ends the life of both prepared statements before the commit or rollback below.
    CVZStatement insert;
    CVZStatement remove;
    insert.InitWithDatabase(&m_mergeDb);
    remove.InitWithDatabase(&m_mergeDb);
    bool insertReady = false;
    bool removeReady = false;
    CVZArrayPtr<CVZString16> values;
    for (int r = 0; ok && r < rows; ++r) {
      // Looked at once per row, so closing the service waits for the current row at most before
      // the rollback starts.
      if (m_bStopMerge) {
        ok = false;
        break;
      }
      const CVZString16* operate = CellOf(columns, operateIndex, r);
      // Stays null for an operation that is neither insert nor delete. Such a row is skipped and
      // the merge goes on.
      CVZStatement* statement = nullptr;
      if (IsAscii(operate, kStockListOperateInsert)) {
        // Each statement is prepared at its first use and then reused, so an answer with inserts
        // only never prepares the delete. If preparing fails, ok turns false and the loop ends
        // after this row.
        if (!insertReady) insertReady = insert.Query(insertSql.Ptr());
        ok = insertReady;
        statement = &insert;
        SetSQLInsertValue(values, r, operateIndex, codeIndex, pinyinIndex, marketIndex, ids, columns);
      } else if (IsAscii(operate, kStockListOperateDelete)) {
        if (!removeReady) removeReady = deleteSql.Ptr() && remove.Query(deleteSql.Ptr());
        ok = removeReady;
        statement = &remove;
        SetSQLDeleteValue(values, r, operateIndex, ids, columns);
      }
      // SQL parameters count from 1 and the list from 0, hence v + 1. The first bind that fails
      // keeps the statement from running.
      for (int v = 0; ok && statement && v < values.GetSize(); ++v)
        ok = statement->BindText(v + 1, *values.GetAt(v));
      if (ok && statement) ok = statement->Execute();
      // The list is shared by all rows; values left in it would be bound in place of those of the
      // next row.
      values.DestroyAll();
    }
  }
  ok = ok && RunOn(m_mergeDb, tableSql.Ptr());
  if (ok && hook) hook();
  ok = ok && RunOn(m_mergeDb, kVZSqlCommit);
  // The merged codes may hold more than digits, and the search index holds the old list.
  if (ok) {
    // Done after the commit: a search that rebuilt the index or looked at the codes before it
    // would still read the old list and keep that result.
    m_nCodesAreDigits = -1;
    DropSearchIndex();
  }
  if (!ok) {
    // Nothing of this answer stays, its version included, so the rows are asked for again.
    VZ_ASSERT(m_bStopMerge);
    RunOn(m_mergeDb, kVZSqlRollback);
    return 0;
  }
  return 1;
}
