// The stock order form's businesses (buy 1804, sell 1805) before an order is placed: the refresh (no
// reqctrl), the code lookup (a value-changed reqtype with the buy or sell lookup reqctrl) and the price
// change all answer with the form's controls from the market model and the account's ledger: the name, the
// price (the last price on a lookup), the quantity the account can buy (cash over price in lots of 100) or
// sell (its free shares), the limits at ±10 % of the previous close, the two book texts, the market code, and
// for bonds the full price and the accrued interest. A code the model lacks gets a type-16 text. And the
// market-price strategies of both markets after a login (20501), as one text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quote/sim_quote_book.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

class SimTradeDispatcher;
struct SimSecurity;
struct SimTradeAsk;

// The broker takes no order on a day the exchanges are closed, nor on a trading day before the call auction
// or after the close: an order then could never be dealt that day, and none is kept for the next.
inline constexpr char kSimNotTradingDayText[] = "今日为非交易日，不接受委托";
inline constexpr char kSimOutOfHoursText[] = "非交易时间，不接受委托（委托时间：交易日9:15-15:00）";
// The refusal text of an order asked now, or null when orders are taken.
const char* SimOrderRefusalNow();

void AddSimTradeOrderFormBusinesses(SimTradeDispatcher& table);

// The Shanghai or Shenzhen security of that code the orders may name; null for none.
const SimSecurity* SimTradable(const std::string& code);
// The limit prices an order may name, in fen: 10 % above or below the previous close, half up.
int64_t SimTradeLimitFen(const SimSecurity& security, bool up);

// What an order form shows of a code at the ask's minute: its book, the last price and the price the form
// names (the one asked, else the last), in li: a fund's or bond's typed 1.995 is answered as it was typed.
struct SimFormQuote {
  const SimSecurity* security = nullptr;
  SimFormBook book;
  int64_t lastLi = 0;
  int64_t priceLi = 0;
};
// Null when no tradable security has that code.
std::optional<SimFormQuote> SimFormQuoteOf(const SimTradeAsk& ask, const std::string& code, int64_t askedLi);
// The controls every order form has after its name and price: the quantity the account may buy or sell,
// the two limits and the two book texts.
void SimAppendFormLimits(std::vector<VZCtrlRecord>& controls, const SimFormQuote& quote, int64_t able,
                         bool buy);

}  // namespace vzsim
