/*
 * Builds, connects and takes down the managers of the middle layer. The constructor makes what
 * works without configuration and publishes the members held by value through global setters;
 * InitFrame then installs the upcalls, creates the remaining managers and registers several of
 * them in the same way. Those globals hold plain pointers while the frame keeps ownership, so the
 * destructor clears them before the objects go. The network entry must be chosen before the
 * communication manager is created, because the transport follows from it. The free functions at
 * the end read process-wide pointers, which may be null.
 */
#include "app/app_frame.h"

#include <QObject>
#include <QThread>

#include "app/app_customisation.h"
#include "app/app_globals.h"
#include "app/app_lifecycle.h"
#include "app/frame_upcalls.h"
#include "app/log_view.h"
#include "app/login_later.h"
#include "app/os_info.h"
#include "comm/comm_manager.h"
#include "comm/comp_instance.h"
#include "config/config_objects.h"
#include "config/config_upcalls.h"
#include "config/frame_switch.h"
#include "config/node_manager.h"
#include "config/setting_manager.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_timer.h"
#include "services/action_manager.h"
#include "services/app_update_module.h"
#include "services/broker_manager.h"
#include "services/collect_user_behavior.h"
#include "services/curve_setting_manager.h"
#include "services/logo_manager.h"
#include "services/news_flag_manager.h"
#include "services/self_stocks.h"
#include "services/service_context.h"
#include "services/sync_pc_self_titles.h"
#include "services/zixun_cache_manager.h"

// The constructor does not set this, so VZGetAppFrame returns null until the creator has stored
// the new frame here.
CVZAppFrame* g_pAppFrame = nullptr;

CVZAppFrame::CVZAppFrame() {
  // The setting variables, the stock database and the event queue are reachable from here on.
  VZSetSettingVariablesMgr(&m_settingVarMgr);
  VZSetDataBaseService(&m_dataBaseService);
  // The lambda holds this frame's address, which is why the destructor replaces it with an empty
  // function.
  VZSetStockMarketTypeLookup([this](CVZString8& code) { return m_dataBaseService.GetMarketType(code); });
  VZSetAppMsgReceiver(this);

  m_pNewsFlagManager = std::make_unique<NewsFlagManager>();
  m_pMsgFlagManager = std::make_unique<NewsFlagManager>();
  // Both flag managers share one class; this call sets the second one up for the message centre,
  // and each is saved separately on destruction.
  m_pMsgFlagManager->setObjForMsgCenter();
  m_pSynPcSelfTitles = std::make_unique<SyncPcSelfTitles>();
  m_pZixunCacheManager = std::make_unique<ZixunCacheManager>();
  m_pAppUpdateModule = std::make_unique<AppUpdateModule>();
  m_pSelfStocksManager = std::make_unique<SelfStocksManager>();
  VZSetSelfStocksManager(m_pSelfStocksManager.get());
}

// Goes from saving, through unregistering, to deleting. g_pAppFrame points here until the last
// line, so the accessors still work meanwhile; unique_ptr::reset nulls a member before deleting
// its object, so they return null for a manager that is going.
CVZAppFrame::~CVZAppFrame() {
  EndAdvertFetch();
  // Everything that must survive is written before anything is deleted.
  if (m_pNewsFlagManager) m_pNewsFlagManager->saveNewsFlag();
  m_pNewsFlagManager.reset();
  if (m_pMsgFlagManager) m_pMsgFlagManager->saveNewsFlag();
  m_pMsgFlagManager.reset();
  if (g_pLogoManager) g_pLogoManager->saveList();

  // Only forgotten, not deleted: the entry object is owned elsewhere.
  m_pEntry = nullptr;
  // Null if the view was never opened or its parent window has already deleted it, so it is not
  // deleted twice.
  if (m_pLogView) {
    m_pLogView->removeFromSuperview();
    delete m_pLogView.data();
  }
  m_pNewsLoginWebView.reset();

  m_pAppUpdateModule.reset();
  m_pSynPcSelfTitles.reset();
  m_pBrokerManager.reset();
  m_pDeviceManager.reset();
  m_pLoginLater.reset();
  m_pZixunCacheManager.reset();

  // The stocks and settings are written while their managers are whole; both managers are released
  // further down.
  if (m_pSelfStocksManager) m_pSelfStocksManager->SaveSelfStocksToFile(kSelfStocksFile);
  if (m_pSettingManager) m_pSettingManager->SaveLastSetting();

  // Nothing may call up into a frame whose managers are going.
  if (m_pCommuniManager) m_pCommuniManager->WaitForBackgroundFetch();
  m_pUpcalls.reset();

  VZSetServiceCommuniManager(nullptr);
  VZSetNetTypeIndexLookup({});
  VZSetConfigManager(nullptr);
  m_pConfigManager.reset();
  VZSetNodeManager(nullptr);
  m_pNodeManager.reset();
  m_pCommuniManager.reset();
  m_pNodeRechange.reset();
  m_pFrameIdGroupManager.reset();
  // Clears the global only if it still points at this frame's manager, so a store registered by
  // someone else stays in place. The analyzer, self-stocks and by-value members below follow the
  // same rule.
  if (VZGetRecordStore() == m_pSettingManager.get()) VZSetRecordStore(nullptr);
  m_pSettingManager.reset();
  m_pFrameSwitchManager.reset();
  m_pDingzhiInfor.reset();
  if (VZGetAffairAnalyzer() == m_pAffairAnalyzer.get()) {
    // The hooks go before the analyzer they serve, the reverse of the order in InitFrame.
    VZRemoveAffairHooks();
    VZSetAffairAnalyzer(nullptr);
  }
  m_pAffairAnalyzer.reset();
  m_pCompInstanceManager.reset();
  if (VZGetSelfStocksManager() == m_pSelfStocksManager.get()) VZSetSelfStocksManager(nullptr);
  m_pSelfStocksManager.reset();
  m_pActionManager.reset();
  m_pCollectUserBehavior.reset();

  m_pActionThreader.reset();
  m_pCurveSettingManager.reset();

  // The timer was started with this frame as its argument, so it is ended before the frame goes.
  if (m_pOpenURLTimer) m_pOpenURLTimer->EndTimer();
  m_pOpenURLTimer.reset();

  // The members held by value go with the frame, after these.
  VZSetStockMarketTypeLookup({});
  if (VZGetDataBaseService() == &m_dataBaseService) VZSetDataBaseService(nullptr);
  if (VZGetSettingVariablesMgr() == &m_settingVarMgr) VZSetSettingVariablesMgr(nullptr);
  if (VZGetAppMsgReceiver() == this) VZSetAppMsgReceiver(nullptr);
  if (g_pAppFrame == this) g_pAppFrame = nullptr;
}

void CVZAppFrame::InitFrame() {
  // The lower layers created below call up into the app from their first step.
  if (!m_pUpcalls) m_pUpcalls = std::make_unique<CVZFrameUpcalls>(this);
  m_pUpcalls->Install();

  m_pLoginLater = std::make_unique<LoginLater>();

  // The global is cleared before the old manager is released and set again only after InitConfigs,
  // so it never points at a deleted or half-loaded manager. The node manager below is handled the
  // same way.
  VZSetConfigManager(nullptr);
  m_pConfigManager.reset();
  m_pConfigManager = std::make_unique<CVZConfigManager>();
  m_pConfigManager->InitConfigs();
  VZSetConfigManager(m_pConfigManager.get());

  if (VZGetAffairAnalyzer() == m_pAffairAnalyzer.get()) VZSetAffairAnalyzer(nullptr);
  m_pAffairAnalyzer.reset();
  m_pAffairAnalyzer = std::make_unique<CVZAffairAnalyzer>();
  VZSetAffairAnalyzer(m_pAffairAnalyzer.get());
  VZInstallAffairHooks();

  VZSetNodeManager(nullptr);
  m_pNodeManager.reset();
  m_pNodeManager = std::make_unique<CVZNodeManager>();
  m_pNodeManager->Init();
  m_pNodeManager->LoadAllNodeRes();
  VZSetNodeManager(m_pNodeManager.get());

  m_pFrameIdGroupManager.reset();
  m_pFrameIdGroupManager = std::make_unique<CVZFrameIdGroupManager>();

  if (VZGetRecordStore() == m_pSettingManager.get()) VZSetRecordStore(nullptr);
  m_pSettingManager.reset();
  m_pSettingManager = std::make_unique<CVZSettingManager>();
  VZSetRecordStore(m_pSettingManager.get());

  m_pFrameSwitchManager.reset();
  m_pFrameSwitchManager = std::make_unique<CVZFrameSwitchManager>();

  m_pNodeRechange.reset();
  m_pNodeRechange = std::make_unique<CVZNodeRechange>();
  m_pNodeRechange->Init();
  m_pNodeRechange->LoadLastSet();
  m_pNodeRechange->SetUseIphoneModel();

  m_pCompInstanceManager.reset();
  m_pCompInstanceManager = std::make_unique<CCompInstanceManager>();

  m_pActionManager = std::make_unique<CActionManager>();
  m_pCollectUserBehavior = std::make_unique<CCollectUserBehavior>();
  m_pActionThreader = std::make_unique<ActionThreader>();
  m_pCurveSettingManager = std::make_unique<CurveSettingManager>();
  m_pBrokerManager = std::make_unique<BrokerManager>();
  m_pBrokerManager->initBrokerInfo();
  m_pDeviceManager = std::make_unique<DeviceManager>();
  m_pDeviceManager->updateDeviceInfo();

  // The customisation hands the program id to the usage-record manager made above.
  InitDingzhiInfor();
  InitFunctionList();

  VZSetNetTypeIndexLookup(GetNetTypeIndex);
  // LoadSetting makes the network entry current that CreateCommunicationManager reads to choose
  // the transport, so these two calls must keep their order.
  LoadSetting();
  CreateCommunicationManager();

  m_netWorkManager.Init();
  InitAdvertSetting();
}

void CVZAppFrame::LoadSetting() {
  if (!m_pConfigManager) return;
  // Uses index 1 when the device information answers isNet, otherwise 0.
  m_pConfigManager->GetNetInforVector()->SetCurNetIndex(GetNetTypeIndex());
}

// Creates and registers the manager on the first call; a later call keeps it and only chooses the
// transport again. A result of 0 means SetHttp was not called, yet the manager exists. An entry of
// type 0 gives SetHttp(1), and another type gives SetHttp(0).
int CVZAppFrame::CreateCommunicationManager() {
  if (!m_pCommuniManager) {
    m_pCommuniManager = std::make_unique<CVZCommunicationManager>(this);
    m_pCommuniManager->InitUpdateMarket();
    VZSetServiceCommuniManager(m_pCommuniManager.get());
  }
  if (!m_pConfigManager) return 0;
  CVZNetInforVector* nets = m_pConfigManager->GetNetInforVector();
  CVZNetInfor* net = nets->GetNetInfor(nets->GetCurNetIndex());
  if (!net) return 0;
  // Type 0 is the HTTP gateway path; the manager may still switch later on its own.
  m_pCommuniManager->SetHttp(net->GetNetType() == 0 ? 1 : 0);
  return 1;
}

CVZAppFrame* VZGetAppFrame() {
  return g_pAppFrame;
}

// Null without a frame, and also until CreateCommunicationManager has run, so callers must check
// the result.
CVZCommunicationManager* VZGetCommuniManager() {
  return g_pAppFrame ? g_pAppFrame->GetCommuniManager() : nullptr;
}

CVZDeviceInfo* VZGetDeviceInfo() {
  return g_pAppFrame ? g_pAppFrame->GetDeviceInfo() : nullptr;
}

FunctionList* GetFunctionList() {
  return g_pFunctionList;
}

LogoManager* GetLogoManager() {
  return g_pLogoManager;
}

int GetNetTypeIndex() {
  // The && binds tighter than the ?:, so a missing g_osInfo gives 0 without being dereferenced.
  // InitFrame registers this function itself as the lookup, so each query reads the current state.
  return g_osInfo && g_osInfo->isNet() ? 1 : 0;
}
