// The trading login page's businesses: its page data (request 1818: the branch list, the account-type
// list, the default account of the asked mobile number and the credit flag, as controls), the branch
// picker's lookup of a chosen branch (1803 with the branch-lookup reqctrl) and the logout (1817 with the
// logout reqctrl), which ends the connection's session; and after a login the dynamic session (1836: the
// fund account and a new dynamic session id as controls, kept on the account for its 14-field re-login);
// the login page's lock information (20307) is the lock service's (sim_trade_lock).
#pragma once

namespace vzsim {

class SimTradeDispatcher;

void AddSimTradeLoginPageBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim
