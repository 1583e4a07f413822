/*
 * Passes each call on to the stock-list database service, which is looked up through the app frame
 * at every call and not kept here. Results and filled arguments come straight from the service;
 * what this code adds is the fallback value and two decisions of its own. One turns a stock's
 * market number and its code into a detail market type, which also answers whether a code is a
 * repurchase. The other sends a downloaded buffer to the self-stock or the stock-list update by
 * its kind and, for the stock list, resets the update state held by the communication manager.
 */
#include "app/sql_public_proxy.h"

#include "app/app_frame.h"
#include "comm/comm_manager.h"
#include "comm/request_ids.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "services/sql_query_data.h"
#include "services/stock_database.h"

namespace {

// Null both before the frame exists and when the frame has no service, so one test in each caller
// covers the two cases.
CDataBaseService* Db() {
  CVZAppFrame* frame = VZGetAppFrame();
  return frame ? frame->GetDataBaseService() : nullptr;
}

// Matches the pattern at any position, not just at the start: a find result of 0 is a hit too,
// hence >= 0.
bool Contains(const CVZString8& code, const char* pattern) {
  return code.Find(pattern, static_cast<int>(std::char_traits<char>::length(pattern))) >= 0;
}

// A null buffer and an empty one count the same: nothing was downloaded.
bool HasBytes(const CVZSmartBuffer* data) {
  return data && data->GetBufferLen() > 0;
}

}  // namespace

int VZDetailMarketTypeOfMarket(int m) {
  switch (m) {
    case -1:
      return 1;
    case 17:
    case 33:
      return 16;
    case 19:
    case 35:
    case 181:
      return 7;
    case 22:
      return 22;
    case 23:
      return 23;
    case 24:
      return 2;
    case 65:
      return 9;
    case 145:
    case 146:
      return 6;
    default:
      // Markets without a case are split by their low three bits: 32 & 7 is 0 and gives 3, 18 & 7
      // is 2 and gives 4. Market 24 needs its own case above, since 24 & 7 is also 0 and would
      // give 3 instead of 2.
      return (m & 7) == 0 ? 3 : 4;
  }
}

// Without the service the result is 0 and name keeps what the caller passed in.
int QX_Sql_Public_Proxy::GetStockName(CVZString8& code, CVZString16& name) {
  CDataBaseService* db = Db();
  return db ? db->GetStockName(code, name) : 0;
}

int QX_Sql_Public_Proxy::GetStockMarket(CVZString8& code, CVZString8& market) {
  CDataBaseService* db = Db();
  return db ? db->GetStockMarket(code, market) : 0;
}

int QX_Sql_Public_Proxy::GetMarketType(CVZString8& code) {
  CDataBaseService* db = Db();
  return db ? db->GetMarketType(code) : 1;
}

// Starts from the type of the stored market number, then lets the code's own text override it. The
// 1 returned without a service is also the type of market -1.
int QX_Sql_Public_Proxy::GetDetailMarketType(CVZString8& code) {
  CDataBaseService* db = Db();
  if (!db) return 1;
  CVZString8 market;
  db->GetStockMarket(code, market);
  int type = VZDetailMarketTypeOfMarket(static_cast<int>(market.GetInt()));
  // This comes before the repurchase test on purpose: a code holding "HK" becomes 5 here, so it
  // can no longer be taken for a repurchase.
  if (Contains(code, "HK")) type = 5;
  if (type == 7) {
    // Only type 7 is refined. A code such as "131810" in market 35 first gets 7, then contains
    // "131" and ends as 8; a type 7 code with none of these digit groups stays 7.
    for (const char* repo : {"201", "202", "203", "204", "131"}) {
      if (Contains(code, repo)) {
        type = kVZDetailMarketRepurchase;
        break;
      }
    }
  }
  return type;
}

bool QX_Sql_Public_Proxy::isRepurchaseType(const QString& code) {
  // Spares the two conversions; without a service the type would be 1 and the answer false as
  // well.
  if (!Db()) return false;
  CVZString16 wide;
  CopyNSStringToVZString(code, wide);
  CVZString8 narrow;
  wide.GetString8(narrow);
  return GetDetailMarketType(narrow) == kVZDetailMarketRepurchase;
}

// -1 keeps a missing service apart from a query that found no rows, which gives 0.
int QX_Sql_Public_Proxy::QuerySQL(CVZString8& sql, CSqlQueryData& result, int limit) {
  CDataBaseService* db = Db();
  return db ? db->QuerySQL(sql, result, limit) : -1;
}

int QX_Sql_Public_Proxy::QuerySQL(CVZString8& sql, const CVZArrayPtr<CVZString16>& values,
                                  CSqlQueryData& result, int limit) {
  CDataBaseService* db = Db();
  return db ? db->QuerySQL(sql, values, result, limit) : -1;
}

int QX_Sql_Public_Proxy::RunStockSearch(VZStockSearchQuery& query, CSqlQueryData& result, int limit) {
  CDataBaseService* db = Db();
  return db ? db->RunStockSearch(query, result, limit) : -1;
}

int QX_Sql_Public_Proxy::SearchFrequencyAutoAdd(CVZString8& code) {
  CDataBaseService* db = Db();
  return db ? db->SearchFrequencyAutoAdd(code) : 0;
}

int QX_Sql_Public_Proxy::ClearSearchHistoryList() {
  CDataBaseService* db = Db();
  return db ? db->ClearSearchHistoryList() : 0;
}

int QX_Sql_Public_Proxy::AddSelfCode(CVZString8& code) {
  CDataBaseService* db = Db();
  return db ? db->AddSelfCode(code) : 0;
}

int QX_Sql_Public_Proxy::DeleteSelfCode(CVZString8& code) {
  CDataBaseService* db = Db();
  return db ? db->DeleteSelfCode(code) : 0;
}

int QX_Sql_Public_Proxy::IsSelfStock(CVZString8& code) {
  CDataBaseService* db = Db();
  return db ? db->IsSelfStock(code) : 0;
}

int QX_Sql_Public_Proxy::GetSelfCodeList(CVZArrayPtr<CVZString16>& list) {
  CDataBaseService* db = Db();
  return db ? db->GetSelfCodeList(list) : 0;
}

int QX_Sql_Public_Proxy::UpdataSelfStockFromServer(CVZSmartBuffer* data) {
  CDataBaseService* db = Db();
  return db ? db->UpdataSelfStockFromServer(data) : 0;
}

int QX_Sql_Public_Proxy::UpdataStockListFromServer(CVZSmartBuffer* data) {
  CDataBaseService* db = Db();
  return db ? db->UpdataStockListFromServer(data) : 0;
}

int QX_Sql_Public_Proxy::UpdataStockFromServer(unsigned short kind, CVZSmartBuffer* data) {
  CVZAppFrame* frame = VZGetAppFrame();
  if (!frame) return 0;
  // The kind is the answer's instance: the self-stock codes or the stock-list changes.
  if (kind == kInstanceSelfStockCodes) return HasBytes(data) ? UpdataSelfStockFromServer(data) : 0;
  if (kind != kInstanceStockList) return 0;
  // The result is held back rather than returned at once, because the update state must be reset
  // after the data is handled and on the path without bytes too.
  const int result = HasBytes(data) ? UpdataStockListFromServer(data) : 0;
  // Even a failed download ends the update in flight, so the next one may be asked for.
  if (CVZCommunicationManager* comm = frame->GetCommuniManager()) comm->SetStocklistUpdateState(0);
  return result;
}

int QX_Sql_Public_Proxy::GetMarketVerByMarketId(int market) {
  CDataBaseService* db = Db();
  return db ? db->GetMarketVerByMarketId(market) : -1;
}

int QX_Sql_Public_Proxy::GetVersionInDbByStockList() {
  CDataBaseService* db = Db();
  return db ? db->GetVersionInDbByStockList() : -1;
}

int QX_Sql_Public_Proxy::AddCbasRemainRequest(CVZArrayPtr<CVZString8>& records) {
  CDataBaseService* db = Db();
  return db ? db->AddCbasRemainRequest(records) : 0;
}

int QX_Sql_Public_Proxy::GetCbasRemainRequest(CVZArrayPtr<CVZString8>& records, int count) {
  CDataBaseService* db = Db();
  return db ? db->GetCbasRemainRequest(records, count) : 0;
}

int QX_Sql_Public_Proxy::DelCbasRemainRequest(int count) {
  CDataBaseService* db = Db();
  return db ? db->DelCbasRemainRequest(count) : 0;
}

// Here -1 stands for no service, so that it is not read as a count of zero.
int QX_Sql_Public_Proxy::GetCbasCount() {
  CDataBaseService* db = Db();
  return db ? db->GetCbasCount() : -1;
}

int QX_Sql_Public_Proxy::SetFlow(int id, double& appBytes, double& statisticsBytes) {
  CDataBaseService* db = Db();
  return db ? db->SetFlow(id, appBytes, statisticsBytes) : 0;
}

// Without the service neither counter is written, so the caller should set both before the call.
int QX_Sql_Public_Proxy::GetFlow(int id, double& appBytes, double& statisticsBytes) {
  CDataBaseService* db = Db();
  return db ? db->GetFlow(id, appBytes, statisticsBytes) : 0;
}
