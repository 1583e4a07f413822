// CVZAppFrame: the one root object of the middle layer. It creates and owns every process-wide manager,
// answers the accessors through which the facade and the kit reach them, handles app events on the main
// thread and saves state when the app leaves the foreground.
#pragma once

#include <QPointer>
#include <memory>

#include "app/network_manager.h"
#include "config/affair_analyzer.h"
#include "config/config_manager.h"
#include "config/setting_variables.h"
#include "kit/vz_event.h"
#include "services/stock_database.h"

class QObject;
class QThread;
class QString;
class CVZString8;
class CVZString16;
class CVZTimer;
class VZMini_DataHead;

class CVZConfigManager;
class CVZNodeManager;
class CVZCommunicationManager;
class CVZNodeRechange;
class CVZFrameIdGroupManager;
class CVZSettingManager;
class CVZFrameSwitchManager;
class CCompInstanceManager;
class CVZAffairAnalyzer;

class CVZDeviceInfo;
class DINGZHIINFOR;
class FunctionList;
class VZEntry;
class LogView;
class LoginLater;
class SyncPcSelfTitles;
class CurveSettingManager;
class AppUpdateModule;
class NewsFlagManager;
class SelfStocksManager;
class BrokerManager;
class DeviceManager;
class ZixunCacheManager;
class CCollectUserBehavior;
class CActionManager;
class ActionThreader;
class LogoManager;
class CVZFrameUpcalls;

class CVZAppFrame : public CVZAppMsg {
 public:
  CVZAppFrame();
  ~CVZAppFrame() override;
  CVZAppFrame(const CVZAppFrame&) = delete;
  CVZAppFrame& operator=(const CVZAppFrame&) = delete;

  // Pops and handles every queued event, oldest first, deleting each.
  void ReceiveUserMsg() override;

  // Creates the managers that need the configuration, in a fixed order; runs once per process.
  void InitFrame();
  // Makes the network entry of GetNetTypeIndex() current; nothing without a configuration manager.
  void LoadSetting();
  // 1 when a transport was chosen, 0 when the configuration has no current network entry.
  int CreateCommunicationManager();
  void SetIphoneEntry(VZEntry* entry) { m_pEntry = entry; }
  void SetDeviceInfoMp(CVZDeviceInfo* info) { m_pDeviceInfo = info; }

  // App events. Main thread only; 0 for every event.
  int HandleEvent(CVZEvent* e);
  void StartHandleOpenURLTimer();
  static void HandleOpenURLAction(void* obj, void* param);
  void GotoPageWithID(int pageId, const QString& stockCode);
  void CreateUI() {}
  int ReConnect();
  int ForceReConnect();
  int IsConnectToServer(int link);
  void SetUIData(const char* data, long length, VZMini_DataHead& head);
  void RequestNewsLoginUrl(const CVZString8& url, int reload);
  void ParseSynPcSelfTitlesData(const char* data, long length);

  // Leaving the foreground and the usage records; both always 1.
  int DidEnterBackground();
  int SaveActionRecord();
  // Removes the one-time tip counters after an app update.
  void ClearHistoryRecord();

  // Build customisation, client identity and function switches.
  void InitDingzhiInfor();
  void InitFunctionList();
  void InitAdvertSetting();
  // Waits for the switch fetch InitAdvertSetting began (at most its time-out) and stores its answer.
  void FinishAdvertFetch();
  void LoadSVNVer(CVZString16& out);
  void GetClientAbility(CVZString8& out);
  void GetClientFunSupport(CVZString8& out);

  // Accessors: null until the member's creator has run.
  int GetAdSwitch() const { return m_nAdSwitch; }
  CVZDeviceInfo* GetDeviceInfo() const { return m_pDeviceInfo; }
  CVZConfigManager* GetConfigManager() const { return m_pConfigManager.get(); }
  CVZNodeManager* GetNodeManager() const { return m_pNodeManager.get(); }
  CVZCommunicationManager* GetCommuniManager() const { return m_pCommuniManager.get(); }
  CVZFrameIdGroupManager* GetFrameIdGroupManager() const { return m_pFrameIdGroupManager.get(); }
  CVZSettingManager* GetSettingManager() const { return m_pSettingManager.get(); }
  DINGZHIINFOR* GetDingzhiInfor() const { return m_pDingzhiInfor.get(); }
  CCompInstanceManager* GetCompInstanceManager() const { return m_pCompInstanceManager.get(); }
  CurveSettingManager* GetCurveSettingManager() const { return m_pCurveSettingManager.get(); }
  LoginLater* GetLoginLater() const { return m_pLoginLater.get(); }
  SyncPcSelfTitles* GetSynPcSelfTitles() const { return m_pSynPcSelfTitles.get(); }
  CVZAffairAnalyzer* GetAffairAnalyzer() const { return m_pAffairAnalyzer.get(); }
  CSettingVariablesMgr* GetSettingVarMgr() { return &m_settingVarMgr; }
  CDataBaseService* GetDataBaseService() { return &m_dataBaseService; }
  CNetWorkManager* GetNetWorkManager() { return &m_netWorkManager; }
  AppUpdateModule* GetAppUpdateModule() const { return m_pAppUpdateModule.get(); }
  NewsFlagManager* GetNewsFlagManager() const { return m_pNewsFlagManager.get(); }
  NewsFlagManager* GetMsgFlagManager() const { return m_pMsgFlagManager.get(); }
  SelfStocksManager* GetSelfStocksManger() const { return m_pSelfStocksManager.get(); }
  BrokerManager* GetBrokerManager() const { return m_pBrokerManager.get(); }
  DeviceManager* GetDeviceManager() const { return m_pDeviceManager.get(); }
  ZixunCacheManager* getZixunCacheManager() const { return m_pZixunCacheManager.get(); }
  CCollectUserBehavior* GetCollectUserBehavior() const { return m_pCollectUserBehavior.get(); }
  CActionManager* GetActionManager() const { return m_pActionManager.get(); }

 private:
  void HandleAppStateEvent(CVZEvent* e);
  void HandlePostedEvent(CVZEvent* e);
  void HandleConfigEvent(CVZEvent* e);
  void ShowAppInfo();
  // Ends a switch fetch still under way; its answer is not stored.
  void EndAdvertFetch();

  // Read as a one-byte boolean.
  int m_nAdSwitch = 0;
  std::unique_ptr<QThread> m_pAdFetch;
  // Lives on the main thread: the fetch's answer is stored there.
  std::unique_ptr<QObject> m_pAdFetchReceiver;
  CVZDeviceInfo* m_pDeviceInfo = nullptr;  // not owned
  std::unique_ptr<CVZConfigManager> m_pConfigManager;
  std::unique_ptr<CVZNodeManager> m_pNodeManager;
  std::unique_ptr<CVZCommunicationManager> m_pCommuniManager;
  std::unique_ptr<CVZNodeRechange> m_pNodeRechange;
  std::unique_ptr<CVZFrameIdGroupManager> m_pFrameIdGroupManager;
  std::unique_ptr<CVZSettingManager> m_pSettingManager;
  std::unique_ptr<CVZFrameSwitchManager> m_pFrameSwitchManager;
  std::unique_ptr<DINGZHIINFOR> m_pDingzhiInfor;
  std::unique_ptr<CCompInstanceManager> m_pCompInstanceManager;
  std::unique_ptr<CurveSettingManager> m_pCurveSettingManager;
  VZEntry* m_pEntry = nullptr;  // not owned
  // Guarded: once shown, the main window is its parent and may go first.
  QPointer<LogView> m_pLogView;
  // A hidden web view made by the installed web stack; null until the first news login.
  std::unique_ptr<QObject> m_pNewsLoginWebView;
  std::unique_ptr<LoginLater> m_pLoginLater;
  std::unique_ptr<SyncPcSelfTitles> m_pSynPcSelfTitles;
  std::unique_ptr<CVZAffairAnalyzer> m_pAffairAnalyzer;
  CSettingVariablesMgr m_settingVarMgr;
  CDataBaseService m_dataBaseService;
  CNetWorkManager m_netWorkManager;
  std::unique_ptr<AppUpdateModule> m_pAppUpdateModule;
  std::unique_ptr<NewsFlagManager> m_pNewsFlagManager;
  std::unique_ptr<NewsFlagManager> m_pMsgFlagManager;
  std::unique_ptr<SelfStocksManager> m_pSelfStocksManager;
  std::unique_ptr<BrokerManager> m_pBrokerManager;
  std::unique_ptr<DeviceManager> m_pDeviceManager;
  std::unique_ptr<ZixunCacheManager> m_pZixunCacheManager;
  std::unique_ptr<CVZTimer> m_pOpenURLTimer;
  std::unique_ptr<CCollectUserBehavior> m_pCollectUserBehavior;
  std::unique_ptr<CActionManager> m_pActionManager;
  std::unique_ptr<ActionThreader> m_pActionThreader;
  // What the lower layers call up into; installed by InitFrame.
  std::unique_ptr<CVZFrameUpcalls> m_pUpcalls;
};

// The frame, set by the entry object right after construction.
extern CVZAppFrame* g_pAppFrame;

CVZAppFrame* VZGetAppFrame();
// The frame's managers; null without a frame. VZGetConfigManager and VZGetAffairAnalyzer are the
// configuration layer's, which the frame points at its own managers.
CVZCommunicationManager* VZGetCommuniManager();
CVZDeviceInfo* VZGetDeviceInfo();
FunctionList* GetFunctionList();
LogoManager* GetLogoManager();
// 1 while the device information object answers isNet (its HTTP-connection flag clear); 0 when the flag
// is set or there is no such object.
int GetNetTypeIndex();
