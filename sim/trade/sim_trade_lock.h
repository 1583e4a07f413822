// The account-lock service: the lock state of the connection's last login account (20307: text id 3081,
// 3082 or 3083 for its state 0, 1 or 2, once per connection; an empty text otherwise), the lock pages'
// code checks (20304 on, 20303 off, 20302 clock synchronisation with two codes; a code of six digits
// passes) and the reserved message (20305 and 20308 answer it as text id 3089; 20306 stores the
// percent-escaped GB18030 value and answers 3088).
#pragma once

#include <vector>

#include "trade/sim_trade_dispatch.h"

namespace vzsim {

std::vector<SimTradeReply> SimAnswerLockState(SimTradeAsk& ask);
void AddSimTradeLockBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim
