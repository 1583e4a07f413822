// QX_Sql_Public_Proxy: the static facade of the stock-list database service (stock names and markets,
// self-selected flags, raw queries, stock-list versions, search history, unsent usage records, traffic
// counters), plus the detail market type that tells repurchase codes from other securities. The service
// is made with the frame, so only the frame is tested; without it each member answers its fixed value.
#pragma once

#include <QString>

#include "kit/vz_containers.h"

class CSqlQueryData;
class CVZSmartBuffer;
class CVZString8;
class CVZString16;
struct VZStockSearchQuery;

// The detail market type of a repurchase (repo) code.
constexpr int kVZDetailMarketRepurchase = 8;

class QX_Sql_Public_Proxy {
 public:
  static int GetStockName(CVZString8& code, CVZString16& name);
  static int GetStockMarket(CVZString8& code, CVZString8& market);
  // 1 to 4; 1 without frame.
  static int GetMarketType(CVZString8& code);
  static int GetDetailMarketType(CVZString8& code);
  static bool isRepurchaseType(const QString& code);
  // The row count, -1 without frame.
  static int QuerySQL(CVZString8& sql, CSqlQueryData& result, int limit);
  // The same with bound values: "?1"... in sql stand for values, in order (typed text never enters sql).
  static int QuerySQL(CVZString8& sql, const CVZArrayPtr<CVZString16>& values, CSqlQueryData& result,
                      int limit);
  // A built stock search query, answered from the search index when it can be; -1 without frame.
  static int RunStockSearch(VZStockSearchQuery& query, CSqlQueryData& result, int limit);
  static int SearchFrequencyAutoAdd(CVZString8& code);
  static int ClearSearchHistoryList();
  static int AddSelfCode(CVZString8& code);
  static int DeleteSelfCode(CVZString8& code);
  static int IsSelfStock(CVZString8& code);
  static int GetSelfCodeList(CVZArrayPtr<CVZString16>& list);
  static int UpdataSelfStockFromServer(CVZSmartBuffer* data);
  static int UpdataStockListFromServer(CVZSmartBuffer* data);
  // Kind 1 or 8000; a stock-list buffer, even an empty one, also ends the update in flight.
  static int UpdataStockFromServer(unsigned short kind, CVZSmartBuffer* data);
  static int GetMarketVerByMarketId(int market);
  static int GetVersionInDbByStockList();
  static int AddCbasRemainRequest(CVZArrayPtr<CVZString8>& records);
  static int GetCbasRemainRequest(CVZArrayPtr<CVZString8>& records, int count);
  static int DelCbasRemainRequest(int count);
  static int GetCbasCount();
  static int SetFlow(int id, double& appBytes, double& statisticsBytes);
  static int GetFlow(int id, double& appBytes, double& statisticsBytes);
};

// The detail market type of a code of market text m (the number the stock list stores), before the "HK"
// and repurchase rules.
int VZDetailMarketTypeOfMarket(int market);
