// CDataBaseService: the one owner of the app's two SQLite databases, the stock list "tolva.db" and the
// usage statistics "cbas.db" (both seeded from the app bundle). It answers stock lookups and the search
// pages' queries, keeps the search history, forwards the self-stock operations to the self-stock store and
// merges the server's stock-list updates on a worker thread while the main thread goes on reading.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "kit/vz_containers.h"
#include "kit/vz_database.h"
#include "kit/vz_string.h"
#include "services/sql_query_data.h"
#include "services/statistics_database.h"
#include "services/stock_list_update.h"
#include "services/stock_search.h"

class CVZMobileDbFile;
class CVZSmartBuffer;
class CVZThread;
class VZStockSearchIndex;

constexpr char kMainDbName[] = "tolva.db";
constexpr char kTempDbName[] = "dbTemp.db";
constexpr char kCbasDbName[] = "cbas.db";
constexpr char kStockListTable[] = "stocklist";
// The row cap QuerySQL adds to a query that has none; the search pages pass it.
constexpr int kSearchQueryLimit = 20;
// Market classes of GetMarketType.
constexpr int kMarketTypeUnknown = 1;
constexpr int kMarketTypeSector = 2;  // market 24
constexpr int kMarketTypeIndex = 3;   // a market that is a multiple of 8
constexpr int kMarketTypeStock = 4;
constexpr int kMarketSector = 24;
constexpr int kMarketShanghaiA = 17;
constexpr int kMarketShenzhenA = 33;

// One "stocklist" row held as texts. Reset, every field holds its column's name (and the table name), so
// a reset record doubles as the list of column names.
struct DbStockList {
  DbStockList() { Empty(); }
  void Empty();

  CVZString8 m_strId;
  CVZString8 m_strCode;
  CVZString16 m_strName;
  CVZString8 m_strName8;  // not filled by lookups
  CVZString8 m_strPinyin;
  CVZString8 m_strStar;
  CVZString8 m_strMarket;
  CVZString8 m_strFrequency;
  CVZString8 m_strSelfStock;
  CVZString8 m_strMarketOrder;
  CVZString8 m_strShortKey;
  CVZString8 m_strCodeShortKey;
  CVZString8 m_strDefaultOrder;
  CVZString8 m_strTableName;
};

class CDataBaseService {
 public:
  // Opens both databases.
  CDataBaseService();
  // Lets a merge under way stop (it is rolled back, so its version stays), waits for it, then closes the
  // main and the statistics database.
  virtual ~CDataBaseService();
  CDataBaseService(const CDataBaseService&) = delete;
  CDataBaseService& operator=(const CDataBaseService&) = delete;

  // ---- Opening and closing
  // Opens "cbas.db", then the main database (ConvertTempDbToMain); returns the main-open flag.
  int InitAndOpenDataBase();
  // Puts a "dbTemp.db" (document folder, else bundle) in place of "tolva.db", then opens it; 1 when open.
  int ConvertTempDbToMain();
  void CloseDataBase();
  void CloseCbasDataBase();
  int IsDataBaseOpen() const { return m_bMainOpen; }
  int IsCbasDataBaseOpen() const { return m_bCbasOpen; }

  // ---- Lookups (main thread)
  // Fills row with the code's row; the code looked up last is answered from the kept row.
  int GetStockInfo(const CVZString8& code, DbStockList& row);
  int GetStockName(const CVZString8& code, CVZString16& name);
  int GetStockMarket(const CVZString8& code, CVZString8& market);
  // 1 unknown code or market -1, 2 market 24, 3 a multiple of 8, 4 any other market.
  int GetMarketType(const CVZString8& code);

  // ---- Queries of the search pages (any thread)
  // Lowers the text and caps it with limit (FixSQLwithLimit), then runs it into result; the row count.
  int QuerySQL(CVZString8& sql, CSqlQueryData& result, int limit);
  // QuerySQL with values bound to the text's parameters "?1", "?2"... in order; outside texts go in this way.
  int QuerySQL(CVZString8& sql, const CVZArrayPtr<CVZString16>& values, CSqlQueryData& result, int limit);
  // The search pages' query for the typed text (stock_search.h) run into result; the row count.
  int SearchStock(const CVZString16& typed, VZStockSearchForm form, CSqlQueryData& result);
  // A built search query run into result: from the search index when it can answer it (the same rows),
  // else through QuerySQL with limit; the row count.
  int RunStockSearch(VZStockSearchQuery& query, CSqlQueryData& result, int limit);
  // 1 when every code of the list is made of digits (index codes "1A" and four digits count as such);
  // read once per open and again after a merge.
  int CodesAreDigits();
  // Lowers A-Z in place; adds " limit <limit>" to a select that has no limit.
  void FixSQLwithLimit(CVZString8& sql, int limit);
  // 1 when the main database has a user table of exactly that name.
  int HasTable(const char* name);

  // ---- Search history
  int SearchFrequencyAutoAdd(const CVZString8& code);
  int ClearSearchHistoryList();

  // ---- Self-selected stocks (forwarded to the installed SelfStocksManager; 0 without one)
  int AddSelfCode(const CVZString8& code);
  int DeleteSelfCode(const CVZString8& code);
  int IsSelfStock(const CVZString8& code);
  // Saves the list, then appends a copy of every code to out (the caller deletes them); 1 when out holds
  // a code afterwards.
  int GetSelfCodeList(CVZArrayPtr<CVZString16>& out);
  // The server's full list as a table answer file: its code column replaces the store. 0 for no bytes, an
  // answer that is not a table or a table without the code column (the store and its file stay).
  int UpdataSelfStockFromServer(CVZSmartBuffer* answer);

  // ---- Stock-list update from the server
  // Parses the answer and starts the merge on a worker thread; 0 without bytes, without the main
  // database or while a merge is under way.
  int UpdataStockListFromServer(CVZSmartBuffer* answer);
  // The market's version; -1 when it has no row or the database is closed.
  int GetMarketVerByMarketId(int market);
  // The whole list's version; 0 when it has no row or the database is closed.
  int GetVersionInDbByStockList();
  // The merge worker: merges the pending update, then releases it.
  static void TimerUpdataStockListFromServer(void* service, void* param);
  // The pending update, null when idle. Belongs to the merge under way.
  CVZMobileDbFile* GetMobileDbFile();
  // Frees the pending update and the merge thread; the service is idle afterwards.
  void ReleaseBaseData();
  // 1 while a merge is registered.
  int IsMerging();
  // Waits up to timeoutMs for the merge under way to end; 1 when idle.
  int WaitForMerge(int timeoutMs);

  int GetIntByIntText(CVZHashTable<long>* items, int id, int& value);
  OLD_TABLE_BODY* GetOldTableByHashTable(CVZHashTable<CVZArrayPtr<CVZString16> >* body);
  int SetOldTableByHashTable(CVZArrayPtr<CVZString16>* to, CVZArrayPtr<CVZString16>* from);
  void ReleaseOldTableBody(OLD_TABLE_BODY* body);
  // Merges the rows into table in one transaction together with the new versions; a statement that fails
  // rolls everything back, so the versions stay and the server sends the rows again. 1 when merged.
  int MergeUpdate(const CVZString8& table, CVZArray<unsigned long>* ids, CVZArrayPtr<CVZString16>** columns,
                  int version, int market);
  int IsFindOperate(int& index, CVZArray<unsigned long>* ids);
  // Records a market's version (-1: every row) in a transaction of its own.
  void SetMarketVersion(int market, int version);
  void GetMarketUpdateSQL(CVZString8& sql, int market, int version);
  // Records a table's version in a transaction of its own.
  void SetTableVersion(const CVZString8& table, int version);
  void GetUpdateSQL(CVZString8& sql, const CVZString8& table, int version);
  // The insert statement of an answer: its named columns (code, name, pinyin, market in the answer's
  // order), then market_order, frequency, shortkey and code_skey, all as parameters.
  void SetSQLInsertKey(CVZString8& sql, const CVZString8& table, int operateIndex,
                       CVZArray<unsigned long>* ids);
  // The values of row for that insert, in the same order.
  void SetSQLInsertValue(CVZArrayPtr<CVZString16>& values, int row, int operateIndex, int codeIndex,
                         int pinyinIndex, int marketIndex, CVZArray<unsigned long>* ids,
                         CVZArrayPtr<CVZString16>** columns);
  // The delete statement of an answer: every named column equal to a parameter, joined by " and ".
  void SetSQLDelete(CVZString8& sql, const CVZString8& table, int operateIndex, CVZArray<unsigned long>* ids);
  // The values of row for that delete.
  void SetSQLDeleteValue(CVZArrayPtr<CVZString16>& values, int row, int operateIndex,
                         CVZArray<unsigned long>* ids, CVZArrayPtr<CVZString16>** columns);
  void AddMarketPriority(CVZArrayPtr<CVZString16>& values, const CVZString16* market);
  void AddShortKeyPriority(CVZArrayPtr<CVZString16>& values, const CVZString16* pinyin);
  void AddCodeShortKeyPriority(CVZArrayPtr<CVZString16>& values, const CVZString16* code);
  // Appends the keypad-digit form of letters to out.
  static void GetNumberStringFromJianPin(CVZString8& out, const CVZString8& letters);

  // Runs on the merge thread after the rows and versions are written and before the commit (tests use it
  // to look at the database while a merge is open).
  void SetMergeCommitHook(std::function<void()> hook);

  // ---- Statistics database
  // Stores every non-empty record in one transaction; 1 when open and records is not empty.
  int AddCbasRemainRequest(const CVZArrayPtr<CVZString8>& records);
  // Empties out and fills it with the n oldest records; 1 when at least one was read.
  int GetCbasRemainRequest(CVZArrayPtr<CVZString8>& out, int n);
  // Deletes the n oldest records.
  int DelCbasRemainRequest(int n);
  // The number of stored records; -1 when it cannot be counted.
  int GetCbasCount();
  // Runs a one-column query on the statistics database into out; 1 when a row came back.
  int QueryCbasSQL(const CVZString8& sql, CVZArrayPtr<CVZString8>& out);
  // Adds the byte counts to the month's row (made when missing); 1 when written.
  int SetFlow(int month, double& app, double& cbas);
  // The month's byte counts; 1 when the month has a row, else the outputs stay.
  int GetFlow(int month, double& app, double& cbas);

 private:
  // Fixed SQL on the writer connection of the statistics database, or of the merge.
  static int RunOn(CVZDatabase& db, const char* sql);
  int ReadFlowRow(CVZDatabase& db, int month, double& app, double& cbas, int& found);
  int RunMerge(const CVZString8& table, CVZArray<unsigned long>* ids, CVZArrayPtr<CVZString16>** columns,
               int rows, int operateIndex, int version, int market);
  void SignalMergeDone();
  // The search's in-memory index, built at the first search after an open, a merge or a write of the
  // list; null when it cannot answer (the database closed, values it does not order as SQL does).
  std::shared_ptr<const VZStockSearchIndex> SearchIndex();
  // True, with result filled and rows set, when the index answers the plan.
  bool AnswerFromIndex(const VZStockSearchPlan& plan, CSqlQueryData& result, int& rows);
  void DropSearchIndex();

  CVZDatabase m_mainDb;
  CVZDatabase m_cbasDb;
  int32_t m_bMainOpen = 0;
  int32_t m_bCbasOpen = 0;
  // The row last found by code (main thread only); valid only while m_bLookedUpValid is set.
  DbStockList m_lookedUpRow;
  int32_t m_bLookedUpValid = 0;
  // Stays reset: the column and table names of the merge statements.
  DbStockList m_columnNames;

  // The merge under way: set on the main thread, cleared by the worker, both under m_mergeLock.
  CVZMobileDbFile* m_pUpdateFile = nullptr;
  CVZThread* m_pMergeThread = nullptr;
  std::mutex m_mergeLock;
  std::condition_variable m_mergeDone;
  // Set by the destructor: the worker rolls back and ends.
  std::atomic<bool> m_bStopMerge{false};
  std::function<void()> m_fnMergeCommitHook;
  // Its own connection to "tolva.db": the merge's transaction lives there, apart from the readers.
  CVZDatabase m_mergeDb;

  std::mutex m_searchIndexLock;
  std::shared_ptr<const VZStockSearchIndex> m_pSearchIndex;
  bool m_bSearchIndexTried = false;

  // Whether every code is made of digits: 1, 0, or -1 until looked at (any thread).
  std::atomic<int32_t> m_nCodesAreDigits{-1};

  // Number of stored usage records, -1 until counted; the usage statistics' queue and the main thread
  // both fill and reset it.
  std::atomic<int32_t> m_nCbasCount{kCbasCountUnknown};
  // Writes of the statistics database run on their own connection, one transaction at a time.
  CVZDatabase m_cbasWriteDb;
  std::mutex m_cbasWriteLock;
};

// The frame's service, for the services that need it; the frame installs it after creating it and
// removes it (null) before destroying it. Returns the one installed before.
CDataBaseService* VZSetDataBaseService(CDataBaseService* service);
CDataBaseService* VZGetDataBaseService();
