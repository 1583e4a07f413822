// The stock order business of the simulated broker, on the one ledger: a buy (1804, reqctrl
// kTradeReqCtrlBuy) or sell (1805, kTradeReqCtrlSell) submit is checked (a known code, the price within
// the limits, buys in lots with the cash for them, sells within the free shares) and answered with the
// confirmation text (3016 buy, 3020 sell, 3056 market price; of a type the client shows only in its panel) or
// a refusal of type 16; a code of the configuration's risk list is first warned of (3047) until 1835
// acknowledges it. The confirm step (1820 buy, 1821 sell) books the order under a contract number, freezes
// its cash or shares and answers 3004/3006 "委托已受理". A buy at or above the book's sell-1 fills at once at
// sell-1, a sell at or below buy-1 at buy-1; other orders rest and fill on the push tick whose last price
// reaches them. Commission 0.03 % (at least 5 yuan), sells also 0.1 % stamp duty; money in integer fen.
// Prices are a stock's whole fen or a fund's or bond's whole li (three decimals, else "委托价格格式错误");
// a deal's value is price × amount in li, rounded half up to the fen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vzsim {

class SimTradeDispatcher;
struct SimConfig;
struct SimTradeAsk;
struct SimTradeReply;
struct SimTradeAccount;

// The submit of the order form (1804/1805 with the buy or sell reqctrl).
std::vector<SimTradeReply> AnswerSimTradeSubmit(SimTradeAsk& ask, bool buy);
void AddSimTradeOrderBusinesses(SimTradeDispatcher& table);

// Fills the resting orders whose price the last price at minute reaches; one record line per fill.
std::vector<std::string> FillSimTradeOrdersAt(const SimConfig& config, int minute);

// Commission of a deal of value fen: 0.03 %, at least 5 yuan; the stamp duty of a sell: 0.1 %.
int64_t SimTradeCommission(int64_t valueFen);
int64_t SimTradeStampDuty(int64_t valueFen);
// Cash and shares the account can still use.
int64_t SimTradeFreeCash(const SimTradeAccount& account);
int64_t SimTradeFreeShares(const SimTradeAccount& account, const std::string& code);

}  // namespace vzsim
