// The ledger's moves between fund accounts. The internal transfer: 20007 (and 20023, naming the out
// account by its row) answers the account lines ("<account> <bank><code>", R 人民币, 2 美元, 1 港币), the
// out account's transferable funds and fund password flag (bit 27: no fund password for it); 20008 checks a
// transfer and answers its confirmation text (3046) or a refusal; 20009 books it and answers 3004. The
// collection: 20010 lists the 人民币 fund accounts and what each may give (the main one marked "*"), 20011
// answers its confirmation text (3045), 20012 (the confirm) moves every collectable amount into the main
// account and answers 3004.
#pragma once

namespace vzsim {

class SimTradeDispatcher;

void AddSimTradeMutiBankInnerBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim
