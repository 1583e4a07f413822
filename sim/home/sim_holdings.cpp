/*
 * Makes up a repeatable portfolio for an account and prices it on the market model. The picks,
 * costs and amounts come from a hash of the account text, so nothing is stored until a client
 * saves an account through Mammon. BuildSimHoldingsReply chooses the service by host, reads user
 * and account from the parameter list and passes them to an XML builder. The analysis prefers a
 * saved account and falls back on the made-up positions, so a save changes its result while the
 * back office's positions stay as they were. The quote table is separate and takes nothing but
 * codes.
 */
#include "home/sim_holdings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "comm/answer_format.h"
#include "market/sim_market.h"
#include "quote/sim_index_bar.h"
#include "server/sim_hash.h"
#include "server/sim_request.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {
namespace {

constexpr int kMinPositions = 3, kMaxPositions = 6;

// The stored escaped form texts by (usrid, zjzh), for the simulator's run.
std::map<std::pair<std::string, std::string>, std::string>& Accounts() {
  // One map for the process, handed out by reference, so what Mammon saves is what
  // AccountPositions finds. The text stays escaped as it arrived; decode it before looking up a
  // field.
  static std::map<std::pair<std::string, std::string>, std::string> accounts;
  return accounts;
}

// The value of key in "a=1&b=2" (after an optional "?").
std::string HoldingsQueryValue(const std::string& url, const std::string& key) {
  return SimQueryValue(url.starts_with('?') ? url.substr(1) : url, key);
}

std::string Price3(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

std::string HoldingsXml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body + "\n";
}

// The account's stocks: 3 to 6 A shares of the listed market, drawn by the account.
std::vector<const SimSecurity*> PositionsOf(SimMarket& market, const std::string& zjzh) {
  std::vector<const SimSecurity*> shares;
  for (const SimSecurity* s : market.WellKnown())
    if (!s->bIndex && (s->nMarket == 17 || s->nMarket == 33)) shares.push_back(s);
  std::vector<const SimSecurity*> picked;
  if (shares.empty()) return picked;
  const unsigned h = SimHash32(zjzh);
  // The remainder by 4 is 0 to 3, so a hash leaving 2 gives 5 stocks. A market with fewer shares
  // than that caps the loop.
  const size_t count = kMinPositions + h % (kMaxPositions - kMinPositions + 1);
  // With 100 shares and a start of 90 the picks are 90, 27 and 64. They depend on the order and
  // length of WellKnown, so a change there gives accounts other stocks.
  for (size_t i = 0; i < count && i < shares.size(); ++i)
    picked.push_back(shares[(h / 7 + i * 37) % shares.size()]);
  return picked;
}

std::string Mammon(const SimSection& section) {
  const std::string* url = section.Find("url");
  const std::string* flag = section.Find("flag");
  const std::string text = url ? *url : std::string();
  if (flag && *flag == "post") {
    // The key is read from a decoded copy, while the original text is stored and later returned
    // unchanged. A second save under the same pair replaces the first.
    const std::string form = SimPercentDecode(text);
    Accounts()[{HoldingsQueryValue(form, "usrid"), HoldingsQueryValue(form, "zjzh")}] = text;
    return "1";
  }
  const std::pair<std::string, std::string> key{HoldingsQueryValue(text, "usrid"),
                                                HoldingsQueryValue(text, "zjzh")};
  if (HoldingsQueryValue(text, "delete") == "1") {
    Accounts().erase(key);
    return std::string();
  }
  auto it = Accounts().find(key);
  return it == Accounts().end() ? std::string() : it->second;
}

std::string BackOfficePositions(SimMarket& market, const std::string& usrid, const std::string& zjzh,
                                int minute) {
  std::string rows;
  const unsigned h = SimHash32(zjzh);
  int i = 0;
  for (const SimSecurity* s : PositionsOf(market, zjzh)) {
    // The remainder by 11 less 5 puts the cost between 5% below and 5% above the price: a
    // remainder of 8 turns 10.00 into 10.30. The cast must come before the subtraction, since an
    // unsigned 0 less 5 would wrap to a huge number.
    const SimQuote q = market.QuoteAt(*s, minute);
    // Bought within a few percent of today's price, in whole hands.
    const double cost = q.dLast * (1 + (static_cast<int>((h >> (i * 3)) % 11) - 5) / 100.0);
    // 1 to 20 hands, so a remainder of 4 means 500 shares. AccountPositions repeats this and the
    // cost formula; change them together, or the analysis no longer fits the positions shown.
    const int shares = 100 * (1 + static_cast<int>((h >> (i * 2)) % 20));
    rows += "<ROW><ZQMC>" + s->name + "</ZQMC><ZQDM>" + s->code + "</ZQDM><GPSL>" + std::to_string(shares) +
            "</GPSL><YYB_CBJG>" + Price3(cost) + "</YYB_CBJG><USRID>" + usrid + "</USRID></ROW>";
    ++i;
  }
  return HoldingsXml("<ROWS>" + rows + "</ROWS>");
}

// One hash feeds the cash (20000 to 199999 and cents) and the WTID (100 to 999): 1234567 gives
// 174567.67 and 767. Neither follows the market or the minute.
std::string BackOfficeAccount(const std::string& usrid, const std::string& zjzh) {
  const unsigned h = SimHash32(zjzh);
  char cash[32];
  std::snprintf(cash, sizeof cash, "%u.%02u", 20000 + h % 180000, h % 100);
  return HoldingsXml("<ROOT><ZJYE>" + std::string(cash) + "</ZJYE><WTID>" + std::to_string(h % 900 + 100) +
                     "</WTID><ZJZH>" + zjzh +
                     "</ZJZH><ZHLX>3</ZHLX><HBLX>0</HBLX><SJTBSJ>202612160930</SJTBSJ><USRID>" + usrid +
                     "</USRID></ROOT>");
}

// One holding as the page reckons it: shares at a cost.
struct HoldingsPosition {
  std::string code;
  double shares = 0, cost = 0;
};

// The rows of a stocklist text ("name|code|shares|cost" lines); rows that do not read are left out.
std::vector<HoldingsPosition> StockListPositions(const std::string& stocklist) {
  std::vector<HoldingsPosition> positions;
  size_t at = 0;
  while (at < stocklist.size()) {
    const size_t end = std::min(stocklist.find('\n', at), stocklist.size());
    std::vector<std::string> cells;
    // The bound includes end so that the last cell, which no bar follows, is taken too. Moving c
    // past end is what stops the loop.
    for (size_t c = at; c <= end;) {
      const size_t bar = std::min(stocklist.find('|', c), end);
      cells.push_back(stocklist.substr(c, bar - c));
      c = bar + 1;
    }
    at = end + 1;
    if (cells.size() < 4) continue;
    char* stop = nullptr;
    const double shares = std::strtod(cells[2].c_str(), &stop);
    const double cost = std::strtod(cells[3].c_str(), &stop);
    // strtod gives 0 for a cell that does not start with a number, so this test drops unreadable
    // rows along with zero and negative ones.
    if (shares > 0 && cost > 0) positions.push_back({cells[1], shares, cost});
  }
  return positions;
}

// What the account holds: the kept holdings account's stocklist, else the back office's positions.
std::vector<HoldingsPosition> AccountPositions(SimMarket& market, const std::string& usrid,
                                               const std::string& zjzh, int minute) {
  auto kept = Accounts().find({usrid, zjzh});
  // A saved account wins even with an empty stocklist: it then holds nothing and its rate is 0.
  if (kept != Accounts().end())
    return StockListPositions(HoldingsQueryValue(SimPercentDecode(kept->second), "stocklist"));
  std::vector<HoldingsPosition> positions;
  const unsigned h = SimHash32(zjzh);
  int i = 0;
  for (const SimSecurity* s : PositionsOf(market, zjzh)) {
    const double cost =
        market.QuoteAt(*s, minute).dLast * (1 + (static_cast<int>((h >> (i * 3)) % 11) - 5) / 100.0);
    positions.push_back({s->code, 100.0 * (1 + static_cast<int>((h >> (i * 2)) % 20)), cost});
    ++i;
  }
  return positions;
}

// Total profit over total cost, in percent, at the minute's prices; 0 without cost.
double ProfitRate(SimMarket& market, const std::vector<HoldingsPosition>& positions, int minute) {
  // Weighted by money, not averaged per stock: 100 shares bought at 10 and 100 at 30, now at 12
  // and 30, cost 4000 and are worth 4200, which is 5%.
  double cost = 0, value = 0;
  for (const HoldingsPosition& p : positions) {
    cost += p.shares * p.cost;
    value += p.shares * market.QuoteAt(p.code, minute).dLast;
  }
  return cost > 0 ? (value - cost) / cost * 100 : 0;
}

}  // namespace

std::array<int, kSimProfitBands> SimProfitSpread(const std::string& usrid, const std::string& zjzh) {
  // Top band first, over returns of 30% and more, 20% to 30%, … , below -30%. The gainers are a little
  // more than half; the jitter moves investors between neighbours on the same side of 0.
  std::array<int, kSimProfitBands> spread = {3, 8, 14, 27, 23, 14, 8, 3};
  const unsigned h = SimHash32(usrid + "/" + zjzh);
  for (int pair = 0; pair < kSimProfitBands / 2; ++pair) {
    // What one band of a pair gains the other loses, so the sum stays 100. Bands 0 to 3 are the
    // gains and 4 to 7 the losses, and no pair crosses between them, so the gainers stay at 52. A
    // shift of 1 turns the first pair from 3, 8 into 4, 7.
    const int shift = static_cast<int>((h >> (pair * 2)) % 3) - 1;
    spread[static_cast<size_t>(pair * 2)] += shift;
    spread[static_cast<size_t>(pair * 2 + 1)] -= shift;
  }
  return spread;
}

double SimProfitPercentile(const std::array<int, kSimProfitBands>& spread, double rate) {
  // Band i spans [30 - 10 * i, 40 - 10 * i); the outer bands are taken 10 wide as well.
  double below = 0;
  for (int i = 0; i < kSimProfitBands; ++i) {
    const double low = 30.0 - 10.0 * i;
    // The share of the band that lies below rate, taking its investors as evenly spread. On the
    // unshifted spread a rate of 5 takes half of the 27 and the whole of 23, 14, 8 and 3, which
    // makes 61.5.
    const double part = std::clamp((rate - low) / 10.0, 0.0, 1.0);
    below += spread[static_cast<size_t>(i)] * part;
  }
  return std::clamp(below, 0.1, 99.9);
}

namespace {

// The account's profit rate against the other investors: where its real total profit ranks (YLL, the
// percent of investors it beats) and how the investors spread over the eight bands (TJSTR).
std::string Analysis(SimMarket& market, const std::string& usrid, const std::string& zjzh, int minute) {
  const std::array<int, kSimProfitBands> spread = SimProfitSpread(usrid, zjzh);
  std::string bands;
  for (int i = 0; i < kSimProfitBands; ++i)
    bands += (i ? "," : "") + std::to_string(spread[static_cast<size_t>(i)]);
  const double rate = ProfitRate(market, AccountPositions(market, usrid, zjzh, minute), minute);
  char yll[16];
  // Cut to one decimal rather than rounded, so 61.57 goes out as 61.5 and a rank is not
  // overstated.
  std::snprintf(yll, sizeof yll, "%.1f", std::floor(SimProfitPercentile(spread, rate) * 10) / 10);
  return HoldingsXml("<ROOT><YLL>" + std::string(yll) + "</YLL><TJSTR>" + bands + "</TJSTR></ROOT>");
}

}  // namespace

std::string SimPercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // Without two hex digits after it the percent sign is copied as it stands. The text is decoded
    // once, so %2541 becomes %41, and a plus sign stays a plus.
    if (text[i] == '%' && i + 2 < text.size() + 0 && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool ParseSimHoldingsParams(const std::string& url, std::string& usrid, std::string& zjzh) {
  // "' ',usrid,'zjzh','hblx',wtid"
  const std::string list = SimPercentDecode(HoldingsQueryValue(url, "param"));
  std::vector<std::string> parts;
  size_t at = 0;
  // Equality is let in so that an empty last part counts: a list ending in a comma has one part
  // more than it has texts.
  while (at <= list.size()) {
    const size_t end = std::min(list.find(',', at), list.size());
    parts.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  // With another count the outputs stay untouched. Beyond this point they are filled even when the
  // result is false, and BuildSimHoldingsReply relies on that to recognise a user who sent an
  // empty account.
  if (parts.size() != 5) return false;
  usrid = parts[1];
  zjzh = parts[2];
  if (zjzh.size() >= 2 && zjzh.front() == '\'' && zjzh.back() == '\'') zjzh = zjzh.substr(1, zjzh.size() - 2);
  return !usrid.empty() && !zjzh.empty();
}

// Adding 10000000 guarantees eight digits, so cutting two leaves six: a remainder of 12345678
// gives 22345678 and then 88345678.
std::string SimRegisteredAccount(const std::string& usrid) {
  return usrid.empty() ? std::string()
                       : "88" + std::to_string(10000000 + SimHash32(usrid) % 90000000).substr(2);
}

std::string BuildSimHoldingsReply(SimMarket& market, const SimSection& section, int minute) {
  const std::string* host = section.Find("host");
  const std::string* url = section.Find("url");
  if (!host) return std::string();
  if (*host == "mammon") return Mammon(section);
  std::string usrid, zjzh;
  const bool read = url && ParseSimHoldingsParams(*url, usrid, zjzh);
  // Asked without an account, the back office answers with the one registered for the user.
  const bool backOffice = *host == "get_chichang" || *host == "zhgl";
  // Reached with a user when the quoted account was empty. The analysis is left out, so without an
  // account it answers nothing.
  if (!read && backOffice && !usrid.empty() && zjzh.empty()) zjzh = SimRegisteredAccount(usrid);
  if (usrid.empty() || zjzh.empty()) return std::string();
  if (*host == "get_chichang") return BackOfficePositions(market, usrid, zjzh, minute);
  if (*host == "zhgl") return BackOfficeAccount(usrid, zjzh);
  if (*host == "ylfx_mobile") return Analysis(market, usrid, zjzh, minute);
  return std::string();
}

std::vector<std::string> SimHoldingsCodes(const SimSection& section) {
  std::vector<std::string> codes;
  const std::string* list = section.Find("stocklist");
  if (!list) return codes;
  size_t at = 0;
  while (at < list->size()) {
    const size_t end = std::min(list->find('|', at), list->size());
    // Empty entries are skipped but repeats are kept: 600519||600519 gives two codes and later two
    // rows.
    if (end > at) codes.push_back(list->substr(at, end - at));
    at = end + 1;
  }
  return codes;
}

std::string BuildSimHoldingsQuotes(SimMarket& market, const std::vector<std::string>& codes, int minute) {
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(codes.size()));
  b.AddHeadInt(kDataIdStartRow, 0);
  const int name = b.AddField(kFieldTypeText | kDataIdName, 24);
  const int code = b.AddField(kFieldTypeText | kDataIdCode, 16);
  const int last = b.AddField(kFieldTypeText | kDataIdPrice, 16);
  const int pre = b.AddField(kFieldTypeText | kDataIdPreClose, 16);
  const int rise = b.AddField(kFieldTypeText | kDataIdRise, 16);
  const int change = b.AddField(kFieldTypeText | kDataIdChange, 16);
  b.SetRecordCount(static_cast<uint32_t>(codes.size()));
  for (const std::string& c : codes) {
    const SimSecurity& s = market.Security(c);
    const SimQuote q = market.QuoteAt(s, minute);
    const uint8_t colour = ColourAgainst(q.dLast, q.dPreClose);
    b.AddTextCell(name, U16(s.name), kWhitePageBlack);
    b.AddTextCell(code, U16(s.code), kWhitePageBlack);
    b.AddTextCell(last, U16(Fixed(q.dLast)), colour);
    b.AddTextCell(pre, U16(Fixed(q.dPreClose)), kWhitePageBlack);
    b.AddTextCell(rise, U16(SimSignedText(q.Rise(), true)), colour);
    b.AddTextCell(change, U16(SimSignedText(q.Change(), false)), colour);
  }
  const std::vector<uint8_t> file = b.Build();
  // The string is a plain byte container here; use its size, as the table can hold zero bytes.
  return std::string(file.begin(), file.end());
}

}  // namespace vzsim
