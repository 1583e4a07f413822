#include "app/app_lifecycle.h"

#include <QCoreApplication>
#include <QThread>
#include <cmath>

#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/os_info.h"
#include "app/ui_public_proxy.h"
#include "comm/comm_manager.h"
#include "comm/trade_relogin_upcalls.h"
#include "config/page_ids.h"
#include "config/setting_manager.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "platform/user_defaults.h"
#include "services/action_manager.h"
#include "services/broker_manager.h"
#include "services/logo_manager.h"
#include "services/news_flag_manager.h"
#include "services/self_stocks.h"
#include "services/sync_pc_self_titles.h"
#include "services/web_manage.h"

namespace {

constexpr const char* kSegment = "default";

// Tip counters of one-time hints; an app update starts them again.
constexpr const char16_t* kTipCounterRecords[] = {
    u"KLineVertical_TipCount", u"KLineCross_TipCount", u"KLineTenLevel_TipCount", u"StockRightView_TipCount",
    u"SearchStock_TipCount",   u"MainPage_TipCount",   u"ZixuanHeng_TipCount",    u"TableRotate_TipCount",
};

double NowSeconds() {
  const VZTimeNow now = VZClockNow();
  return static_cast<double>(now.m_nSeconds) + now.m_nMicroseconds / 1e6;
}

void StoreNow(const char* name) {
  CVZString8 text;
  text.Format("%lf", NowSeconds());
  QX_Setting_Vars_Proxy::SetVariableValue(name, text.Ptr(), kSegment);
}

bool OnMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

int CVZAppFrame::DidEnterBackground() {
  // The app may be killed without notice from here on: everything that must survive is written now.
  SaveActionRecord();
  if (m_pBrokerManager) m_pBrokerManager->saveArrayToFile();
  if (m_pSynPcSelfTitles) m_pSynPcSelfTitles->saveArrayToFile();
  if (g_pLogoManager) g_pLogoManager->saveList();
  if (g_pWebManage) g_pWebManage->saveurlxml();
  if (m_pNewsFlagManager) m_pNewsFlagManager->saveNewsFlag();
  if (m_pMsgFlagManager) m_pMsgFlagManager->saveNewsFlag();
  if (m_pSelfStocksManager) m_pSelfStocksManager->SaveSelfStocksToFile(kSelfStocksFile);
  if (m_pCommuniManager) m_pCommuniManager->StopTimerToRequestStockList();
  if (m_pSettingManager) m_pSettingManager->SaveLastSetting();
  m_settingVarMgr.SetVariableValue(kVZVarWtLogin, 0, kSegment);
  m_settingVarMgr.SetVariableValue(kVZVarXinYongWtLogin, 0, kSegment);
  return 1;
}

int CVZAppFrame::SaveActionRecord() {
  if (m_pActionManager) m_pActionManager->SaveAllRecord();
  return 1;
}

void CVZAppFrame::ClearHistoryRecord() {
  if (!m_pSettingManager) return;
  // The counters go together or stay together.
  m_pSettingManager->BeginBatch();
  for (const char16_t* name : kTipCounterRecords) {
    CVZString16 key;
    const QString text = QString::fromUtf16(name);
    key.Copy(reinterpret_cast<const unsigned short*>(text.utf16()), static_cast<int>(text.size()));
    m_pSettingManager->RemoveRecordset(key);
  }
  m_pSettingManager->CommitBatch();
}

void ActionThreader::perFormCloseActionTimer() {
  if (!OnMainThread()) {
    VZ_ASSERT_FAIL();
    return;
  }
  CVZAppFrame* frame = VZGetAppFrame();
  if (frame && frame->GetActionManager()) frame->GetActionManager()->StartActionTime();
}

void VZAppDidEnterBackground() {
  g_bInForground = 0;
  g_bIsHasNetWork = 0;
  if (g_osInfo) g_osInfo->setEdgeStateChanged(0);
  if (CVZAppFrame* frame = VZGetAppFrame()) {
    frame->DidEnterBackground();
    if (CVZCommunicationManager* comm = frame->GetCommuniManager()) comm->SetlastSendTime();
  }
  StoreNow(kVZVarEnterBackgroundTime);
  int valid = -1;
  QX_Setting_Vars_Proxy::GetVariableValue(kVZVarAutoConnectValid, valid, kSegment);
  if (valid == 1) StoreNow(kVZVarLastConnectTime);
}

void VZAppWillEnterForeground() {
  g_bInForground = 1;
  // The badge number and the rating prompt belong to the phone platform; a desktop has neither.
  double left = 0;
  CVZString8 text;
  if (QX_Setting_Vars_Proxy::GetVariableValue(kVZVarEnterBackgroundTime, text, kSegment))
    left = text.GetDouble();
  if (std::fabs(NowSeconds() - left) > kVZBackgroundResetSeconds) {
    VZUserDefaults& defaults = VZUserDefaults::Standard();
    defaults.SetObject(QString::fromLatin1(kVZDefaultNeedGoToFirstView), QStringLiteral("YES"));
    defaults.Synchronize();
    QX_UI_Public_Proxy::GogoPageWithId(kPageHome, QString());
  }
}

void VZAppWillTerminate() {
  if (CVZAppFrame* frame = VZGetAppFrame()) frame->SaveActionRecord();
}
