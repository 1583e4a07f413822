/*
 * Builds the index bar's table from the market's quotes, one row per main index, and holds the two
 * text formatters that the quote answers use as well. The fields are declared first, and the
 * numbers they return then address the cells of every row.
 */
#include "quote/sim_index_bar.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <vector>

#include "comm/answer_format.h"
#include "market/sim_market.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

uint8_t ColourOf(double change) {
  // The small margin lets a floating-point remainder of an unchanged price count as flat.
  if (change > 0.000001) return kDarkPageRed;
  if (change < -0.000001) return kDarkPageGreen;
  return kDarkPageWhite;
}

}  // namespace

std::string SimSignedText(double value, bool percent) {
  char text[48];
  // Rounding comes before the sign is chosen, so 0.004 reads "0.00" without a plus; -0.004 rounds
  // to a negative zero, which is replaced below to avoid "-0.00".
  const double shown = std::round(value * 100) / 100;
  std::snprintf(text, sizeof text, shown > 0 ? "+%.2f%s" : "%.2f%s", shown == 0 ? 0.0 : shown,
                percent ? "%" : "");
  return text;
}

std::string SimAmountText(double amount) {
  char text[48];
  // 1234000000 reads "12.3亿" and 56780000 reads "5678万".
  if (amount >= 1e8) {
    std::snprintf(text, sizeof text, "%.1f\xE4\xBA\xBF", amount / 1e8);  // 亿
  } else {
    std::snprintf(text, sizeof text, "%.0f\xE4\xB8\x87", amount / 1e4);  // 万
  }
  return text;
}

std::string BuildSimIndexBarAnswer(SimMarket& market, int minute) {
  const std::vector<const SimSecurity*> indices = market.MainIndices();
  CVZTableFileBuilder b(1, 0);
  const int code = b.AddField(kFieldTypeText | kDataIdCode, 12);
  const int name = b.AddField(kFieldTypeText | kDataIdName, 16);
  const int latest = b.AddField(kFieldTypeJWLONG | kDataIdPrice, 4);
  const int rise = b.AddField(kFieldTypeText | kDataIdRise, 20);
  const int change = b.AddField(kFieldTypeText | kDataIdChange, 20);
  const int amount = b.AddField(kFieldTypeText | kDataIdAmount, 20);
  b.SetTitle(u"\u6307\u6570");
  // The total equals the record count and the start row is 0, as all rows go out in one answer.
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(indices.size()));
  b.AddHeadInt(kDataIdStartRow, 0);
  b.SetRecordCount(static_cast<uint32_t>(indices.size()));
  for (const SimSecurity* s : indices) {
    const SimQuote q = market.QuoteAt(*s, minute);
    const uint8_t colour = ColourOf(q.Change());
    b.AddTextCell(code, U16(s->code), kDarkPageWhite);
    b.AddTextCell(name, U16(s->name), kDarkPageYellow);
    // The price goes out as a number with two decimals; the other cells are text.
    b.AddJWLONGCell(latest, VZJWLONGFromValue(q.dLast, 2), colour);
    b.AddTextCell(rise, U16(SimSignedText(q.Rise(), true)), colour);
    b.AddTextCell(change, U16(SimSignedText(q.Change(), false)), colour);
    b.AddTextCell(amount, U16(SimAmountText(q.dAmount)), kDarkPageWhite);
  }
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

}  // namespace vzsim
