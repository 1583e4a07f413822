// The trading session of one connection: which account logged in over it (and whether as its credit
// account), and the account an SMS code went out for. A session ends with its connection, at a logout,
// or when the simulator's control drops it ("trade-drop" on standard input): every session of that
// account, or every session, then answers its next request with text id 3000.
#pragma once

#include <cstdint>
#include <string>

namespace vzsim {

struct SimTradeSession {
  std::string account;
  bool bCredit = false;
  // The drop count the session was opened under.
  uint64_t nGeneration = 0;
  std::string smsAccount;
  // The account whose login waits for a new communication password (text id 3045); no session is open.
  std::string forcedAccount;
  // The market minute of the connection's quotes (its push ticks move it); -1: the day's start.
  int nMinute = -1;
  // The account of the connection's last login block, and whether its lock state went out already.
  std::string lastAccount;
  bool bLockStateSent = false;

  // True while a login stands and no drop has ended it since.
  bool Open() const;
  void Start(const std::string& loggedIn, bool credit);
  void End();
};

// Ends every session of account, or every session when it is empty.
void SimDropTradeSessions(const std::string& account);

}  // namespace vzsim
