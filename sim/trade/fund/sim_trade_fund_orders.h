// The open-end fund orders of the simulated broker, on the ledger: the order forms' lookups (2021
// subscription, 2024 purchase, 2027 redemption with the changed-value reqtype), their submits (the fund
// submit reqctrl) answered with a confirmation text (3016, "label:value" pieces) or, when the fund's risk
// lies above the account's level, first with a yes-or-no question, the answer to it (the changed-value
// reqtype under the confirm id) and the confirms (2022, 2025, 2028) that move cash or shares, add the
// order and answer 3004 of type 16.
// Conversion within one company (2029 lookup and submit, 2030 confirm) and the dividend mode (2034 lookup
// and submit, 2035 confirm) work the same way.
#pragma once

namespace vzsim {

class SimTradeDispatcher;
struct SimTradeAsk;
struct SimTradeReply;

// The account's risk levels, 1 to 4, by name ("保守型", "稳健型", "积极型", "激进型").
const char* SimFundRiskLevelName(int level);

void AddSimTradeFundOrderBusinesses(SimTradeDispatcher& table);
// The risk pages (sim_trade_fund_risk.cpp), added with the orders.
void AddSimTradeFundRiskBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim
