// The credit account's date-range queries, bank transfers, records, assets and password change on the
// simulated broker. With a date range (36633, 36634) 2014 and 2015 list the credit history (trades and
// orders by day), 1975/1978 the open (36647=0) or repaid (1) debts; 20114 the cash flow, 20113 the fund
// detail, 20115 the delivery notes, 20117 and 2033 the fund histories. 1996/1998 answer the transfer form
// (two banks; bank to credit hides the fund password, credit to bank the bank password), the transfer
// (reqCtrl 5113, a confirmation 3014/3015), the balance query (5114, a type-16 text); 1997/1999 move the
// cash between the bank and the credit account and add a record to 2011. 1974 lists twenty assets items
// with the available funds after the transfers; 2016 checks the old password. Money is integer fen.
#pragma once

namespace vzsim {

class SimTradeDispatcher;

// Added after the credit account's lists: the date-range forms wrap the lists of the same ids.
void AddSimTradeMarginQueryBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim
