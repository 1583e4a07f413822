#include "app/app_globals.h"

int g_bLocalApp = 0;
int g_bHasLaunch = 0;
int g_bIsHasNetWork = 0;
int g_bInForground = 1;
int g_bAppActiove = 0;
int g_showTipOnce = 0;

FunctionList* g_pFunctionList = nullptr;
LogoManager* g_pLogoManager = nullptr;
VZPushManager* g_pPushManager = nullptr;
