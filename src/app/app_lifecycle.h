// Leaving and coming back to the foreground and the end of the process: what the application delegate
// runs for each, and the small object that restarts the usage-record timer on the main thread.
#pragma once

// Seconds away from the foreground after which the app comes back on its first page.
constexpr double kVZBackgroundResetSeconds = 3600.0;

// Setting variables (segment "default") and the user default written here.
inline constexpr const char* kVZVarEnterBackgroundTime = "timerecord_enterbackground";
inline constexpr const char* kVZVarWtLogin = "WtLogin";
inline constexpr const char* kVZVarXinYongWtLogin = "XinYongWtLogin";
inline constexpr const char* kVZDefaultNeedGoToFirstView = "NeedGoToFirstView";

// The delegate's steps; main thread.
void VZAppDidEnterBackground();
void VZAppWillEnterForeground();
void VZAppWillTerminate();

// Restarts the usage-record manager's send timer; called on another thread it only logs.
class ActionThreader {
 public:
  void perFormCloseActionTimer();
};
