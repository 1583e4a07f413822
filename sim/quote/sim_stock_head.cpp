#include "quote/sim_stock_head.h"

#include <QString>

#include <cstdio>

#include "comm/answer_format.h"
#include "market/sim_market.h"
#include "quote/sim_index_bar.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

// Hands (100 shares) in 万 from ten thousand up.
std::string StockHeadHandsText(double shares) {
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
  const Column columns[] = {
      {55, s.name, kWhitePageBlack},
      {10, Fixed(q.dLast), colour},
      {8, Fixed(q.dHigh), ColourAgainst(q.dHigh, q.dPreClose)},
      {9, Fixed(q.dLow), ColourAgainst(q.dLow, q.dPreClose)},
      {7, Fixed(q.dOpen), ColourAgainst(q.dOpen, q.dPreClose)},
      {34315, SimSignedText(q.Change(), false), colour},
      {34318, SimSignedText(q.Rise(), true), colour},
      {13, StockHeadHandsText(q.dVolume), kWhitePageBlack},
      {34312, Fixed(facts.dFloatShares > 0 ? q.dVolume / facts.dFloatShares * 100 : 0, "%"), kWhitePageBlack},
      {34311, Fixed(SimVolumeRatio(market, s, minute)), kWhitePageBlack},
      {34307, SimAmountText(q.dLast * facts.dTotalShares), kWhitePageBlack},
      {34304, facts.dEarningsPerShare > 0 ? Fixed(q.dLast / facts.dEarningsPerShare) : std::string("--"),
       kWhitePageBlack},
      {kSimStockHeadStars, std::to_string(facts.nStars), kWhitePageBlack},
  };
  std::vector<int> fields;
  for (const Column& c : columns) fields.push_back(b.AddField(kFieldTypeText | c.dataId, 24));
  b.SetRecordCount(1);
  for (size_t i = 0; i < fields.size(); ++i)
    b.AddTextCell(fields[i], U16(columns[i].text), columns[i].colour);
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

}  // namespace vzsim
