// The self-selected stocks of one user: an add ("reqctrl=1401", the code in "stockcode=") keeps its code
// and is answered with the add's text reply; the list (request 1254) holds the user's codes in their order,
// with names and paged, or codes only ("onlycode=1"); a commit ("reqctrl=4555", the codes joined by "|" in
// "selfstock=") replaces the order. Each user's list lives as long as the simulator, across connections,
// seeded from the configuration's "self-stocks" lines.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vzsim {

class SimMarket;
struct SimConfig;

// The control request of a text ("reqctrl=" and "stockcode=" lines); ctrl stays 0 when it is none.
struct SimControlRequest {
  long nCtrl = 0;
  std::string code;
  // The "selfstock=" value of a commit, and whether the line was there.
  bool bHasList = false;
  std::string list;
};
SimControlRequest ParseSimControlRequest(const std::string& text);

class SimSelfStocks {
 public:
  // Keeps code (once; an empty code is not kept). Whether it was kept.
  bool Add(const std::string& code);
  // Drops code; whether it was kept.
  bool Remove(const std::string& code);
  // The order of a commit's list ("C|A|B|"); empty parts, repeats and overlong codes are left out.
  void Replace(const std::string& list);
  const std::vector<std::string>& Codes() const { return m_codes; }

 private:
  std::vector<std::string> m_codes;
};

// The text reply of an add: the tip text with the add's success text id.
std::string BuildSimSelfStockAddReply(const std::string& code);
// The codes list answer: a table file with the codes in data id 4.
std::string BuildSimSelfStocksAnswer(const SimSelfStocks& stocks);
// The list answer with names (55) and codes (4) of rowcount rows from startrow, with the extras 34056
// (total) and 34055 (first row).
std::string BuildSimSelfStocksPage(const SimSelfStocks& stocks, SimMarket& market, int startRow,
                                   int rowCount);

// The user-data answer to a query ("Url=" value): for the desktop self-stock columns
// ("reqtype=cc_query_zxgth" of type "hq,392,0") of a user with "desktop-columns", the XML item holding
// them; "" (no data) otherwise.
std::string BuildSimDesktopColumnsAnswer(const SimConfig& config, const std::string& url);

// The user id of the session the simulator hands out ("userid=" of its passport text); "" when none.
std::string SimSessionUser(const SimConfig& config);
// The list of the session's user, seeded from config the first time it is asked for.
SimSelfStocks& SimSelfStocksOfUser(const SimConfig& config);

}  // namespace vzsim
