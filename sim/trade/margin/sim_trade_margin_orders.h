// The simulated broker's margin orders on the credit account, the six businesses of the margin order
// form: the code lookup and the price re-lookup (reqtype 262144 under the business's order id) answer the
// form's controls (name, price, limits, the current price, the quantity the business allows, the two book
// tables' texts, the market index of the strategy lists); 20111 answers the account figures; an order
// (reqctrl 5113, limit or market price) is checked (lots, limits, funds, shares) and answered with its
// confirmation text (3016, 3020 or 3056), and the confirm (1955–1995, or the market id with 5122) books it:
// the figures move, the day's order lists show it, and 3004 or 3006 says so. Every business answers 3051
// before a credit login.
#pragma once

namespace vzsim {

class SimTradeDispatcher;

void AddSimTradeMarginOrderBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim
