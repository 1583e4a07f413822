// Process-wide flags and service pointers of the app layer: set by the delegate, the entry object and the
// network code at start-up, read across the frame, the facade and the pages. Main thread unless noted.
#pragma once

#include "comm/comm_session.h"    // g_bHasLoginOnce lives with the session code that sets it
#include "services/web_manage.h"  // and g_pWebManage with the web-page manager

class FunctionList;
class LogoManager;
class VZPushManager;

// 1 when the app runs as itself, 0 when hosted inside another app.
extern int g_bLocalApp;
// 1 once the entry object has been created and shown.
extern int g_bHasLaunch;
// 1 while the network is usable (written by the device information object).
extern int g_bIsHasNetWork;
// 1 while the app is in the foreground.
extern int g_bInForground;
// 1 while the app is active.
extern int g_bAppActiove;
// 1 once the no-network tip has been shown since the app became active.
extern int g_showTipOnce;

// Set by the entry object; not owned by these globals.
extern FunctionList* g_pFunctionList;
extern LogoManager* g_pLogoManager;
// Absent when the function switches disable push.
extern VZPushManager* g_pPushManager;
