// The trading settings' businesses on the one ledger: the credit login (1989: the credit account and the
// trading password, answered 3044, or 3051 for an account without that credit account and 3052 for a
// wrong password), the open-end fund access (2037: 3049, or 3058 with the account's notice), the password
// changes of the trading and the communication password (1814, 1815: the old one checked, the new one
// kept for later logins) and the forced change of the communication password (1833), which the login of
// an account marked for it waits for (text id 3045 until it succeeds). Passwords never reach the record.
#pragma once

namespace vzsim {

class SimTradeDispatcher;

void AddSimTradeSettingsBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim
