// The stock page's side panel answers from the simulated market, for the code a request names, as the
// day stands at a minute: the day's trades page by page (1214) and the newest trades pushed, the
// ten-level book (1275), the sell-1 and buy-1 order queues (1276) and the volume statistics (1277).
#pragma once

#include <string>

namespace vzsim {

class SimMarket;

// Trades a minute of the day makes in the model.
constexpr int kSimTradesPerMinute = 4;
// Data ids of the ten-level answer's price and volume of ask k and bid k (k = 1 … 10).
int SimTenLevelAskPriceId(int k);
int SimTenLevelBidPriceId(int k);

// Page page (1: the newest) of rows trades, oldest first; the extra integer 34056 the day's trades so far.
std::string BuildSimTradeDetailsAnswer(SimMarket& market, const std::string& code, int minute, int page,
                                       int rows);
// The trades of that one minute, as pushed when it ends.
std::string BuildSimNewTradesAnswer(SimMarket& market, const std::string& code, int minute);
// Forty columns: price and volume of ask 10 down to ask 1, then bid 1 to bid 10.
std::string BuildSimTenLevelAnswer(SimMarket& market, const std::string& code, int minute);
// The sell-1 queue's orders then the buy-1 queue's, each side's totals on its last row.
std::string BuildSimOrderQueueAnswer(SimMarket& market, const std::string& code, int minute);
// Eight rows: extra large, large, medium and small orders bought, then the same sold; rates sum to 100.
std::string BuildSimVolumeStatisticsAnswer(SimMarket& market, const std::string& code, int minute);

}  // namespace vzsim
