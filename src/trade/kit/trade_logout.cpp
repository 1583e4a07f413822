/*
 * Clears the marks a trading login leaves behind and builds the logout request; neither function
 * calls the other, so ending a session takes a call to each. Other code hangs its own cleanup on
 * the reset through a process-wide list of steps, which runs in the order the steps were added,
 * once the built-in clearing is done.
 */
#include "trade/kit/trade_logout.h"

#include <QLatin1String>

#include <vector>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/request_ids.h"
#include "comm/trade_relogin_upcalls.h"
#include "config/setting_vars_proxy.h"
#include "platform/key_store.h"
#include "trade/kit/trade_text_handler.h"

namespace {

constexpr char kSegment[] = "default";
constexpr char kPublicGpCode[] = "GPCode";
constexpr char kPublicExit[] = "isExitWeiTuo";
constexpr char kVarCreditLogin[] = "XinYongWtLogin";
constexpr char kVarMarginRefresh[] = "RZRQISREFLASH";
constexpr char kVarPromptModify[] = "promptmodify";

// A function-local static is built on first use, so a step may be added even from another unit's
// static initializer.
std::vector<std::function<void()>>& LogoutSteps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

}  // namespace

void VZAddTradeLogoutStep(std::function<void()> step) {
  // An empty function is dropped, since calling it in the reset would throw. Duplicates are kept:
  // a step added twice runs twice at each logout.
  if (step) LogoutSteps().push_back(std::move(step));
}

void VZTradeLogoutReset() {
  QX_UI_Public_Proxy::RemovePublicValue(QLatin1String(kPublicGpCode));
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kPublicExit), QStringLiteral("YES"));
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kTradePublicCreditLogin), QStringLiteral("FALSE"));
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarAutoConnectValid, 0, kSegment);
  QX_UI_Public_Proxy::RemovePublicValue(QLatin1String(kVZPublicTradeAutoConnect));
  QX_UI_Public_Proxy::RemovePublicValue(QLatin1String(kVZPublicCreditAutoConnect));
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastConnectTime, "-1", kSegment);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarIsConnecting, "NO", kSegment);
  for (const char* name : {kTradeVarLogin, kVarCreditLogin, kVarMarginRefresh, kVarPromptModify})
    QX_Setting_Vars_Proxy::SetVariableValue(name, 0, kSegment);
  // Only a logout forgets the dynamic session: a lost session or a dropped link logs in again with it.
  for (const char* name : {kVZSecretDynSID, kVZSecretFundAccount}) VZGetKeyStore()->WriteSecret(name, {});
  // A step must not add another step, because growing the vector here would invalidate the loop's
  // iterators.
  for (const std::function<void()>& step : LogoutSteps()) step();
}

VZRequestText VZTradeLogoutRequest(int instance) {
  return VZRequestText(instance, kRequestIdTradeLogout).reqctrl(kTradeReqCtrlLogout);
}
