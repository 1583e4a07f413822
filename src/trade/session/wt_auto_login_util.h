// WtAutoLoginUtil: the automatic trading re-login the communication layer starts after a new quote session
// within the keep-online time. It sends the in-memory record's values as the re-login block (the 14-field
// form when the dynamic session is on and the key store holds the fund account and session id it came
// with). Nothing here logs or keeps a password.
#pragma once

#include "comm/trade_relogin_upcalls.h"

class WtAutoLoginUtil final : public IVZTradeReloginUpcalls {
 public:
  void WtLogin(const CVZString16& branch, const CVZString16& accountType, const CVZString16& account,
               const CVZString16& tradePassword, const CVZString16& txPassword,
               const CVZString16* dynamicPassword) override;
  void XyLogin(const CVZString16& branch, const CVZString16& accountType, const CVZString16& account,
               const CVZString16& tradePassword) override;

  // The one instance the app frame installs.
  static WtAutoLoginUtil* shared();
};

// Installs the shared re-login as the communication layer's upcalls (the app frame, at start-up).
void VZInstallTradeRelogin();
