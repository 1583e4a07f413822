// The fund businesses' lists: tables of black text columns (each a data id, a title and its cells, filled
// row by row), the fund pages' decimals, and the one way the catalogues are filtered and paged: a code
// prefix and a company code, then the first row and the rows asked (20 when absent, 1 to 200), a page
// past the end showing the last page.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/trade_field_ids.h"
#include "trade/sim_trade_dispatch.h"

namespace vzsim {

struct SimFundColumn {
  uint16_t id;
  std::u16string title;
  std::vector<std::u16string> cells;
};

// Appends one row: cell i (UTF-8) to column i.
void SimAddFundRow(std::vector<SimFundColumn>& columns, std::initializer_list<std::string> cells);
// The table answer; with totalAndFirst its total rows (34056) and first row (34055) lead it.
SimTradeReply SimFundTable(const std::vector<SimFundColumn>& columns,
                           std::optional<std::pair<int, int>> totalAndFirst = {});

// A decimal with at most `decimals` places as an integer of that many places; nothing for anything else.
std::optional<int64_t> SimFundFixed(const std::string& text, int decimals);

// The funds of a catalogue the ask's code prefix and company keep, and keep(fund) too.
template <class Fund, class Keep>
std::vector<const Fund*> SimFundsAsked(const SimTradeAsk& ask, const std::vector<Fund>& funds, Keep keep);

// One page of a filtered catalogue of total funds.
struct SimFundPage {
  int first = 0;
  int rows = 0;  // as asked; fewer remain on the last page
};
SimFundPage SimFundPageAsked(const SimTradeAsk& ask, int total);

// ---- implementation

template <class Fund, class Keep>
std::vector<const Fund*> SimFundsAsked(const SimTradeAsk& ask, const std::vector<Fund>& funds, Keep keep) {
  const std::string code = ask.ControlValue(kTradeCtrlFundCode);
  const std::string company = ask.ControlValue(kTradeCtrlFundCompany);
  std::vector<const Fund*> shown;
  for (const Fund& fund : funds) {
    if (!code.empty() && fund.code.compare(0, code.size(), code) != 0) continue;
    if (!company.empty() && fund.companyCode != company) continue;
    if (!keep(fund)) continue;
    shown.push_back(&fund);
  }
  return shown;
}

}  // namespace vzsim
