// The quote-repo businesses (request ids 2000–2009, 2038–2042) on the ledger: a catalogue of five repo
// products (code, name, term, yields to maturity and on early termination, minimum, quota, auto-renewal
// for some) and each account's repo book (seeded from the account number on first use): its products not
// yet due with their collateral, a reservation, and the orders and trades of earlier days. 2000 answers
// the free cash; 2001 looks a product up (a value-changed reqtype: code, name, cash, minimum, quota,
// renewal) or takes a buy (reqctrl kTradeReqCtrlRefresh: code, amount, renewal flag, end date) and answers
// its confirmation as one label:value text of id 3048; 2003 books it (the cash is held, the order lists
// in 2008 and 2038) with 3004. At the simulated day's end (the control "repo-day-end") today's open orders
// become trades (2041), products not yet due (2009) and their collateral (2039). 2004–2007 and 2038 act
// on a row (3004 results); 2040/2042 list the orders and trades between the repo's start and end date
// controls. The businesses answer only the quote-repo pages (3010–3039): a request id another family
// holds keeps answering that family's pages.
#pragma once

#include <string>

namespace vzsim {

class SimTradeDispatcher;

inline constexpr unsigned kSimRepoFirstPage = 3010, kSimRepoLastPage = 3039;

// Adds the businesses; call after the families whose request ids they share.
void AddSimTradeRepoBusinesses(SimTradeDispatcher& table);
// The day's end of one account's repo books (every account's when empty); the number of orders booked.
int SimRepoDayEnd(const std::string& account);

}  // namespace vzsim
