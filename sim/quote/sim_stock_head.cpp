/*
 * Builds the head row by taking the security, its quote at the minute and its fixed facts,
 * formatting them into a local list of columns, and copying that list into a table file. Each
 * column holds its data id, finished text and colour together, so a new value needs just one more
 * entry there. The fields are registered first, then the row count is set and the cells are
 * filled.
 */
#include "quote/sim_stock_head.h"

#include <QString>

#include <cstdio>

#include "comm/answer_format.h"
#include "comm/data_ids.h"
#include "market/sim_market.h"
#include "quote/sim_index_bar.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

// Hands (100 shares) in 万 from ten thousand up.
std::string StockHeadHandsText(double shares) {
  // For example, 1,234,500 shares are 12345 hands and show as 1.2万, while 999,900 shares are 9999
  // hands and are written out in full.
  const double hands = shares / 100;
  char text[48];
  if (hands >= 1e4)
    std::snprintf(text, sizeof text, "%.1f\xE4\xB8\x87", hands / 1e4);  // 万
  else
    std::snprintf(text, sizeof text, "%.0f", hands);
  return text;
}

}  // namespace

std::string BuildSimStockHeadAnswer(SimMarket& market, const std::string& code, int minute) {
  const SimSecurity& s = market.Security(code);
  const SimQuote q = market.QuoteAt(s, minute);
  const SimStockFacts facts = SimFactsOf(s.code);
  const uint8_t colour = ColourAgainst(q.dLast, q.dPreClose);

  CVZTableFileBuilder b(1, 0);
  b.AddHeadString(kDataIdCode, U16(code));
  struct Column {
    uint16_t dataId;
    std::string text;
    uint8_t colour;
  };
  // Change and rise share the latest price's colour, while high, low and open are each compared
  // with the previous close. Two divisors are guarded: no float shares gives a turnover of 0, and
  // earnings of zero or less give "--" as the P/E.
  const Column columns[] = {
      {kDataIdName, s.name, kWhitePageBlack},
      {kDataIdPrice, Fixed(q.dLast), colour},
      {kDataIdHigh, Fixed(q.dHigh), ColourAgainst(q.dHigh, q.dPreClose)},
      {kDataIdLow, Fixed(q.dLow), ColourAgainst(q.dLow, q.dPreClose)},
      {kDataIdOpen, Fixed(q.dOpen), ColourAgainst(q.dOpen, q.dPreClose)},
      {kDataIdPriceChange, SimSignedText(q.Change(), false), colour},
      {kDataIdRisePercent, SimSignedText(q.Rise(), true), colour},
      {kDataIdVolume, StockHeadHandsText(q.dVolume), kWhitePageBlack},
      {kDataIdTurnoverRate, Fixed(facts.dFloatShares > 0 ? q.dVolume / facts.dFloatShares * 100 : 0, "%"),
       kWhitePageBlack},
      {kDataIdVolumeRatio, Fixed(SimVolumeRatio(market, s, minute)), kWhitePageBlack},
      {kDataIdTotalMarketValue, SimAmountText(q.dLast * facts.dTotalShares), kWhitePageBlack},
      {kDataIdDynamicPE,
       facts.dEarningsPerShare > 0 ? Fixed(q.dLast / facts.dEarningsPerShare) : std::string("--"),
       kWhitePageBlack},
      {kDataIdStarLevel, std::to_string(facts.nStars), kWhitePageBlack},
  };
  std::vector<int> fields;
  for (const Column& c : columns) fields.push_back(b.AddField(kFieldTypeText | c.dataId, 24));
  b.SetRecordCount(1);
  // fields was filled in the order of columns, so index i means the same column in both.
  for (size_t i = 0; i < fields.size(); ++i)
    b.AddTextCell(fields[i], U16(columns[i].text), columns[i].colour);
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

}  // namespace vzsim
