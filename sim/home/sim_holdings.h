// The holdings services behind the quote server, relayed by request 1310 through its "host=" line:
// "mammon" keeps one holdings account per (usrid, zjzh) for the simulator's run (read answers the stored
// escaped form text or nothing, a save "flag=post" stores and answers "1", "delete=1" removes),
// "get_chichang" answers the back office's positions of the account (3 to 6 stocks of the market model,
// costs near the day's prices), "zhgl" the account document and "ylfx_mobile" the profit analysis (`YLL`, the
// percent of investors the account's real total profit beats, and the eight `TJSTR` bands). Every reply is an
// XML answer of raw UTF-8. Request 1307 answers quotes of the listed codes in request order (latest, previous
// close, rise, change), pushed as the prices move.
#pragma once

#include <array>
#include <string>
#include <vector>

struct VZRequestSection;

namespace vzsim {

class SimMarket;
using SimSection = ::VZRequestSection;

// The reply bytes of a 1310 section ("host=", "url=", "flag=" lines); empty for an unknown host.
std::string BuildSimHoldingsReply(SimMarket& market, const SimSection& section, int minute);
// The codes of a 1307 section's "stocklist=" line, in order.
std::vector<std::string> SimHoldingsCodes(const SimSection& section);
// The 1307 answer: one row per code with 55, 4, 10, 6, 34818 and 34821.
std::string BuildSimHoldingsQuotes(SimMarket& market, const std::vector<std::string>& codes, int minute);

// The parameter list of the back-office and analysis URLs ("' ',usrid,'zjzh','hblx',wtid", escaped):
// user id and account; empty when it is not of that form.
bool ParseSimHoldingsParams(const std::string& url, std::string& usrid, std::string& zjzh);
// The account the back office keeps for a user who asks without one ("88" and six digits of the user).
std::string SimRegisteredAccount(const std::string& usrid);
// The analysis's spread of investors over eight bands of return, top band (30% and more) first, in
// percent of them (a hundred in all): fixed per account, the gainers a little more than half.
inline constexpr int kSimProfitBands = 8;
std::array<int, kSimProfitBands> SimProfitSpread(const std::string& usrid, const std::string& zjzh);
// The percent of the spread's investors whose return lies below rate (percent), 0.1 to 99.9.
double SimProfitPercentile(const std::array<int, kSimProfitBands>& spread, double rate);
// Percent escapes decoded (bytes).
std::string SimPercentDecode(const std::string& text);

}  // namespace vzsim
