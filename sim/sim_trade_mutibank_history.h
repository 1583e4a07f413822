// The ledger's multi-bank histories: the fund account lists of the three history forms (20014 transfers,
// 20016 internal transfers, 20018 the fund flow: 36714 of class 1, one "number currency" line each) and
// the histories' extras on the records' lists: dates 3619/3620 (empty: today), the account row 36717,
// paging 36722/36723 answered with 34055/34056 and the sort echo, page turns of reqctrl 5100, and the
// fund flow's search 20020.
#pragma once

namespace vzsim {

class SimTradeDispatcher;

void AddSimTradeMutiBankHistoryBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim
