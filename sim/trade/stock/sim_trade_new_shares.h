// The simulated broker's new-share subscriptions of each account: 95 subscriptions (code, name, date,
// lots applied, allotment start number and count; lots won and their amount), made from the account's
// number so that every account has its own and pages turn. 20504 lists the allotments and 20505 the
// winning lots as table answers with titles and data ids, the rows from kTradeCtrlFirstRow for
// kTradeCtrlRowCount rows, with the total (kDataIdTotalRows) and the first row (kDataIdStartRow).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vzsim {

class SimTradeDispatcher;

inline constexpr int kSimNewShareCount = 95;

struct SimNewShare {
  std::string code;
  std::string name;
  std::string date;
  int64_t nApplied = 0;
  int64_t nFirstNumber = 0;
  int64_t nNumbers = 0;
  int64_t nWon = 0;
  int64_t nPriceFen = 0;
};

// The account's subscriptions, newest first.
std::vector<SimNewShare> SimNewSharesOf(const std::string& account);
void AddSimTradeNewShareBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim
