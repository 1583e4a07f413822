// The stock quote page's order book (request 1211) and sector strip (request 1213) answers from the
// simulated market, for the code a request names, as the day stands at a minute: one table row each,
// with the code as extra string 4. Prices above the previous close are red, below green, by the colour
// indexes of the node model.
#pragma once

#include <string>

namespace vzsim {

class SimMarket;
struct SimSecurity;

// The five bid and five ask levels (price, volume in hands) around the last price.
std::string BuildSimOrderBookAnswer(SimMarket& market, const std::string& code, int minute);
// The book tables of the trading forms (control texts 36618, the asks, and 36619, the bids): five rows of
// level name, price and volume in hands, each cell with its colour id, made from the same levels as the
// order book answer at the same minute, so the form's book is the stock's quote book.
struct SimFormBook {
  std::string asks;
  std::string bids;
};
SimFormBook BuildSimFormBook(SimMarket& market, const SimSecurity& security, int minute);
// The sector of the stock: its code, name and rise percent; no row for a code without a sector.
std::string BuildSimSectorAnswer(SimMarket& market, const std::string& code, int minute);

}  // namespace vzsim
