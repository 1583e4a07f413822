/*
 * Turns the market model's state at one minute into the book and sector answers. The order book
 * answer and the form book both ask BookAt for the same security, minute and number of levels, so
 * they format the same data; only the layout differs, a binary table in one and tab-separated text
 * in the other. The small text and colour helpers are shared, and QuoteBookBytes ends both table
 * answers. Nothing is kept between calls.
 */
#include "quote/sim_quote_book.h"

#include <QString>

#include <cmath>
#include <cstdio>

#include "comm/answer_format.h"
#include "market/sim_market.h"
#include "quote/sim_index_bar.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

constexpr int kBookLevels = 5;

// Price and volume data ids of bid 1 to 5 and ask 1 to 5.
constexpr int kBidIds[kBookLevels][2] = {{24, 25}, {26, 27}, {28, 29}, {150, 151}, {154, 155}};
constexpr int kAskIds[kBookLevels][2] = {{30, 31}, {32, 33}, {34, 35}, {152, 153}, {156, 157}};

// A book price against the reference, in the book's own dark-ground colours.
uint8_t BookColour(double value, double reference) {
  // The margin keeps rounding noise in the doubles from colouring a price that equals the
  // reference: 10.01 against 10.00 is red, 10.00 against 10.00 stays white.
  if (value - reference > 0.000001) return kDarkPageRed;
  if (value - reference < -0.000001) return kDarkPageGreen;
  return kDarkPageWhite;
}

std::u16string PriceText(double price) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", price);
  return U16(text);
}

// Part of a hand is dropped, not rounded up: at 100 shares a hand, 1250 shares show as 12.
std::u16string QuoteBookHandsText(double shares) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", std::floor(shares / kSimSharesPerHand));
  return U16(text);
}

// The book table's colour id of black.
constexpr const char* kFormBlack = "ff";

// One side of a form's book table: rows, columns, then each cell followed by its colour id.
std::string FormBookSide(const std::vector<SimBookLevel>& levels, const char* side, double preClose) {
  // The text opens with 5 and 3, so a reader is promised five rows of three cells whatever the
  // book holds.
  std::string text = std::to_string(kBookLevels) + "\n3\n";
  for (int i = 0; i < kBookLevels; ++i) {
    // A level the book lacks keeps its row, with "null" for price and volume and ff as the price
    // colour; skipping it would break the announced row count.
    const bool has = i < static_cast<int>(levels.size());
    char colour[8];
    std::snprintf(colour, sizeof colour, "%x", has ? ColourAgainst(levels[i].dPrice, preClose) : 0xff);
    text += std::string(side) + std::to_string(i + 1) + "\n" + kFormBlack + "\t";
    text +=
        (has ? QString::fromStdU16String(PriceText(levels[i].dPrice)).toStdString() : std::string("null")) +
        "\n" + colour + "\t";
    text += (has ? QString::fromStdU16String(QuoteBookHandsText(levels[i].dVolume)).toStdString()
                 : std::string("null")) +
            "\n" + kFormBlack + "\t";
  }
  return text;
}

std::string QuoteBookBytes(const CVZTableFileBuilder& b) {
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

}  // namespace

std::string BuildSimOrderBookAnswer(SimMarket& market, const std::string& code, int minute) {
  const SimSecurity& security = market.Security(code);
  const SimBook book = market.BookAt(security, minute, kBookLevels);
  const double preClose = security.dPreClose;
  CVZTableFileBuilder b(1, 0);
  struct Cell {
    int field;
    std::u16string text;
    uint8_t colour;
  };
  std::vector<Cell> cells;
  // Columns are added only for levels that exist, so a thin book gives a narrower row here, unlike
  // the form's fixed five. The bound by kBookLevels also keeps i inside the id tables.
  auto side = [&](const std::vector<SimBookLevel>& levels, const int(*ids)[2]) {
    for (size_t i = 0; i < levels.size() && i < static_cast<size_t>(kBookLevels); ++i) {
      const int price = b.AddField(kFieldTypeText | ids[i][0], 16);
      const int volume = b.AddField(kFieldTypeText | ids[i][1], 16);
      cells.push_back({price, PriceText(levels[i].dPrice), BookColour(levels[i].dPrice, preClose)});
      cells.push_back({volume, QuoteBookHandsText(levels[i].dVolume), kDarkPageWhite});
    }
  };
  side(book.bids, kBidIds);
  side(book.asks, kAskIds);
  b.AddHeadString(kDataIdCode, U16(code));
  b.SetRecordCount(1);
  for (const Cell& c : cells) b.AddTextCell(c.field, c.text, c.colour);
  return QuoteBookBytes(b);
}

// The asks come first to match the member order of SimFormBook; swapping either one alone would
// exchange the two tables.
SimFormBook BuildSimFormBook(SimMarket& market, const SimSecurity& security, int minute) {
  const SimBook book = market.BookAt(security, minute, kBookLevels);
  return {FormBookSide(book.asks, "卖", security.dPreClose),
          FormBookSide(book.bids, "买", security.dPreClose)};
}

std::string BuildSimSectorAnswer(SimMarket& market, const std::string& code, int minute) {
  const SimSecurity* sector = market.SectorOf(market.Security(code));
  CVZTableFileBuilder b(1, 0);
  const int codeField = b.AddField(kFieldTypeText | kDataIdCode, 12);
  const int name = b.AddField(kFieldTypeText | kDataIdName, 24);
  const int rise = b.AddField(kFieldTypeText | kDataIdRise, 16);
  b.AddHeadString(kDataIdCode, U16(code));
  // Without a sector the answer still carries its three columns and the asked code, with zero
  // rows.
  b.SetRecordCount(sector ? 1 : 0);
  if (sector) {
    const SimQuote q = market.QuoteAt(*sector, minute);
    b.AddTextCell(codeField, U16(sector->code), kDarkPageWhite);
    b.AddTextCell(name, U16(sector->name), kDarkPageYellow);
    // The colour comes from last price against previous close, not from the formatted rise, so a
    // tiny rise that prints as zero can still be red.
    b.AddTextCell(rise, U16(SimSignedText(q.Rise(), true)), BookColour(q.dLast, q.dPreClose));
  }
  return QuoteBookBytes(b);
}

}  // namespace vzsim
