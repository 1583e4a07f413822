/*
 * Ends sessions without keeping a list of them: each drop takes a new number, and a session stays
 * open only while the number it noted at Start is still the current one for its account.
 */
#include "trade/sim_trade_session.h"

#include <algorithm>
#include <map>

namespace vzsim {

namespace {

struct DropCounts {
  uint64_t nLast = 0;
  uint64_t nAll = 0;
  std::map<std::string, uint64_t> byAccount;

  uint64_t Current(const std::string& account) const {
    auto found = byAccount.find(account);
    // The later drop counts: after a drop of all (1) and one of account A (2), A stands at 2 and
    // the others at 1.
    return std::max(nAll, found == byAccount.end() ? 0 : found->second);
  }
};

DropCounts& Drops() {
  static DropCounts drops;
  return drops;
}

}  // namespace

bool SimTradeSession::Open() const {
  return !account.empty() && nGeneration == Drops().Current(account);
}

void SimTradeSession::Start(const std::string& loggedIn, bool credit) {
  account = loggedIn;
  bCredit = credit;
  nGeneration = Drops().Current(account);
}

void SimTradeSession::End() {
  account.clear();
  bCredit = false;
}

void SimDropTradeSessions(const std::string& account) {
  DropCounts& drops = Drops();
  // Both kinds of drop share one numbering, so each new drop outranks the earlier ones.
  ++drops.nLast;
  if (account.empty()) {
    drops.nAll = drops.nLast;
  } else {
    drops.byAccount[account] = drops.nLast;
  }
}

}  // namespace vzsim
