// The one reset of a trading logout, shared by the trading settings' logout item and the margin menu's
// "退出登录": what the trading and credit logins left in public values and setting variables goes, so no
// account, password or login flag outlives the logout. It sends nothing and opens no page.
#pragma once

#include <functional>

#include "comm/request_text.h"
#include "comm/trade_request_ids.h"

// The logout request: the instance's section, kRequestIdTradeLogout and kTradeReqCtrlLogout; sent as a
// plain (type 0) request.
VZRequestText VZTradeLogoutRequest(int instance);

// Removes "GPCode" and both re-login records, sets "isExitWeiTuo" "YES" and "isRZRQXYLogin" "FALSE",
// the re-login variables to invalid ("-1", "NO") and "WtLogin", "XinYongWtLogin", "RZRQISREFLASH" and
// "promptmodify" to 0 (segment "default"), and removes the dynamic session id and fund account from the
// key store.
void VZTradeLogoutReset();
// A step of the reset's own, run after it (the fund risk pages remove their saved copies); the later
// businesses add theirs once.
void VZAddTradeLogoutStep(std::function<void()> step);
