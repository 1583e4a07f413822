// The trading session's entry points for logging a trading account in again without the user, and the
// names of what the trading login leaves behind for it. The trading layer installs the implementation once
// it exists; until then every call does nothing. The texts handed over include passwords: implementations
// must not log or store them.
#pragma once

#include <atomic>

class CVZString16;

// Public values (in-memory dictionaries) the trading login leaves for an automatic reconnection, and their
// keys. "TYPE" is "margin" or "normal".
constexpr char kVZPublicTradeAutoConnect[] = "weituo_autoconnect_info";
constexpr char kVZPublicCreditAutoConnect[] = "weituo_xinyong_autoconnect_info";
constexpr char kVZAutoConnectType[] = "TYPE";
constexpr char kVZAutoConnectBranch[] = "YYB";
constexpr char kVZAutoConnectAccountType[] = "ACCOUNTTYPE";
constexpr char kVZAutoConnectAccount[] = "ACCOUNT";
constexpr char kVZAutoConnectTradePassword[] = "TRADEPWD";
constexpr char kVZAutoConnectTxPassword[] = "TXPWD";
constexpr char16_t kVZAutoConnectTypeMargin[] = u"margin";
constexpr char16_t kVZAutoConnectTypeNormal[] = u"normal";

// Setting variables (segment "default") of the automatic reconnection.
constexpr char kVZVarAutoConnectValid[] = "weituo_autoconnect_info_valid";
constexpr char kVZVarLastConnectTime[] = "weituo_lastconnecttime";  // seconds since 1970, "-1" for none
constexpr char kVZVarIsConnecting[] = "weituo_isconnecting";        // "YES" or "NO"

class IVZTradeReloginUpcalls {
 public:
  virtual ~IVZTradeReloginUpcalls() = default;
  // Logs a normal trading account in: branch, account type, account, trading password, communication
  // password and dynamic password (null when there is none).
  virtual void WtLogin(const CVZString16& branch, const CVZString16& accountType, const CVZString16& account,
                       const CVZString16& tradePassword, const CVZString16& txPassword,
                       const CVZString16* dynamicPassword) = 0;
  // Logs a credit (margin) account in.
  virtual void XyLogin(const CVZString16& branch, const CVZString16& accountType, const CVZString16& account,
                       const CVZString16& tradePassword) = 0;
};

namespace vztradereloginupcalls_detail {

class CNoTradeReloginUpcalls final : public IVZTradeReloginUpcalls {
 public:
  void WtLogin(const CVZString16&, const CVZString16&, const CVZString16&, const CVZString16&,
               const CVZString16&, const CVZString16*) override {}
  void XyLogin(const CVZString16&, const CVZString16&, const CVZString16&, const CVZString16&) override {}
};

inline CNoTradeReloginUpcalls g_noTradeReloginUpcalls;
inline std::atomic<IVZTradeReloginUpcalls*> g_pTradeReloginUpcalls{nullptr};

}  // namespace vztradereloginupcalls_detail

// Installs an implementation the caller keeps alive (null removes it); returns the one installed before.
inline IVZTradeReloginUpcalls* VZSetTradeReloginUpcalls(IVZTradeReloginUpcalls* upcalls) {
  return vztradereloginupcalls_detail::g_pTradeReloginUpcalls.exchange(upcalls);
}

// The installed implementation, or one that does nothing; never null.
inline IVZTradeReloginUpcalls* VZGetTradeReloginUpcalls() {
  IVZTradeReloginUpcalls* p = vztradereloginupcalls_detail::g_pTradeReloginUpcalls.load();
  return p ? p : &vztradereloginupcalls_detail::g_noTradeReloginUpcalls;
}
