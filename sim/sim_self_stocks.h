// The self-selected stocks of one connection: an add ("reqctrl=1401", the code in "stockcode=") keeps its
// code and is answered with the add's text reply; the codes list (request 1254) then holds the adds of
// that connection, in the order they came.
#pragma once

#include <string>
#include <vector>

namespace vzsim {

// The control request of a text ("reqctrl=" and "stockcode=" lines); ctrl stays 0 when it is none.
struct SimControlRequest {
  long nCtrl = 0;
  std::string code;
};
SimControlRequest ParseSimControlRequest(const std::string& text);

class SimSelfStocks {
 public:
  // Keeps code (once; an empty code is not kept). Whether it was kept.
  bool Add(const std::string& code);
  const std::vector<std::string>& Codes() const { return m_codes; }

 private:
  std::vector<std::string> m_codes;
};

// The text reply of an add: the tip text with the add's success text id.
std::string BuildSimSelfStockAddReply(const std::string& code);
// The codes list answer: a table file with the codes in data id 4.
std::string BuildSimSelfStocksAnswer(const SimSelfStocks& stocks);

}  // namespace vzsim
