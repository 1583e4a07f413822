// The ledger's multi-bank histories: the fund account lists of the three history forms (20014 transfers,
// 20016 internal transfers, 20018 the fund flow: an account list of class 1, one "bank(number) currency"
// line each) and the histories' extras on the records' lists (20015, 20017, 20019 and the fund flow's
// search 20020): the dates (empty: today), the account row, paging answered with the first row and the
// total and the sort echo (the date column, ascending); a page turn keeps the filter of the list's last
// search. A list asked without those controls is not limited by them.
#pragma once

namespace vzsim {

class SimTradeDispatcher;

void AddSimTradeMutiBankHistoryBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim
