/*
 * Routes a payload kind to the builder that makes its answer from the market, the code and the
 * minute, and hands that builder's result back unchanged. Nothing is kept here between calls.
 */
#include "server/sim_code_answer.h"

#include "quote/sim_index_quote.h"
#include "quote/sim_quote_book.h"
#include "quote/sim_stock_head.h"
#include "quote/sim_trade_details.h"

namespace vzsim {

std::optional<std::string> BuildSimCodeAnswer(SimPayload payload, SimMarket& market, const std::string& code,
                                              int minute) {
  switch (payload) {
    case SimPayload::StockHead:
      return BuildSimStockHeadAnswer(market, code, minute);
    case SimPayload::StockDetail:
      return BuildSimStockDetailAnswer(market, code, minute);
    case SimPayload::IndexHead:
      return BuildSimIndexHeadAnswer(market, code, minute);
    case SimPayload::IndexDetail:
      return BuildSimIndexDetailAnswer(market, code, minute);
    case SimPayload::OrderBook:
      return BuildSimOrderBookAnswer(market, code, minute);
    case SimPayload::Sector:
      return BuildSimSectorAnswer(market, code, minute);
    case SimPayload::TenLevel:
      return BuildSimTenLevelAnswer(market, code, minute);
    case SimPayload::OrderQueue:
      return BuildSimOrderQueueAnswer(market, code, minute);
    case SimPayload::VolumeStatistics:
      return BuildSimVolumeStatisticsAnswer(market, code, minute);
    // TradeDetails lands here although its row in kSimPayloadKinds has bForCode set, so that flag
    // alone does not promise an answer and the caller has to test for nullopt.
    default:
      return std::nullopt;
  }
}

}  // namespace vzsim
