// What the simulated market knows of its stocks beyond the seed stock list: the industry of the listed A
// shares, and the whole market's listing counts behind the advance and decline figures of the index pages.
#pragma once

#include <cstdint>
#include <string>

namespace vzsim {

struct SimSecurity;

// The industry sector code (market 24) of an A share code, empty when the universe has none for it.
std::string SimIndustryOf(const std::string& code);
// The industry sector code a made-up company name's industry word ("贵州高速") files it under, empty for a
// word of no one industry ("股份", "集团").
std::string SimIndustryOfName(const std::string& name);
// The UTF-8 name of an industry sector code of the universe, empty for another code.
std::string SimIndustryName(const std::string& sectorCode);

// Shanghai and Shenzhen A shares only: 60xxxx/68xxxx in Shanghai, 00xxxx/30xxxx in Shenzhen.
bool SimIsAShare(const SimSecurity& security);
// The day's price limit in percent: 20 for ChiNext (300, 301) and STAR (688, 689), 5 for ST names, else 10.
int SimLimitPercent(const SimSecurity& security);
// The limit price in fen as the exchanges set it: previous close times (1 +- limit), half up to the fen.
int64_t SimLimitFen(int64_t preCloseFen, int percent, bool up);
// A price in fen.
int64_t SimFen(double price);

// The stocks an index counts for its advance and decline figures: the whole market for the composite
// indices, the constituents for the others. nListed is how many that is in the real market.
struct SimIndexScope {
  int nListed = 0;
  bool bShanghai = false;
  bool bShenzhen = false;
  const char* prefix = "";  // code prefix of the board when the index counts one board
};
SimIndexScope SimScopeOf(const std::string& indexCode);
// An index's 成交额 of a whole day in yuan: the market's for the composite indices, the constituents' else.
double SimIndexDayAmount(int market, const std::string& indexCode);
bool SimInScope(const SimIndexScope& scope, const SimSecurity& stock);

}  // namespace vzsim
