// CVZFrameUpcalls: the app frame's answer to what the lower layers ask of the app (device and network
// state, the frame's managers, the UI and the facade). The frame installs it in InitFrame and removes it
// before its managers go; each call looks the frame's manager up again and does nothing without it.
#pragma once

#include <QString>

#include "app/os_info.h"
#include "comm/answer_resolver.h"
#include "comm/comm_login_upcalls.h"
#include "comm/comm_upcalls.h"
#include "comm/connect_upcalls.h"
#include "comm/service_upcalls.h"
#include "comm/timed_upcalls.h"
#include "services/app_update_module.h"
#include "services/curve_setting_manager.h"
#include "services/news_flag_manager.h"
#include "services/push_manager.h"

class CVZAppFrame;

class CVZFrameUpcalls final : public IVZCommAppUpcalls,
                              public IVZCommUiUpcalls,
                              public IVZCommServiceUpcalls,
                              public IVZCommTimedUpcalls,
                              public IVZCommConnectUpcalls,
                              public IVZCommLoginUpcalls,
                              public IVZAnswerUpcalls,
                              public IVZNetStateUpcalls,
                              public IVZCurveSettingUpcalls,
                              public IVZZiXunDataStore,
                              public IVZPushUpcalls,
                              public IVZAppUpdateUpcalls {
 public:
  explicit CVZFrameUpcalls(CVZAppFrame* frame) : m_pFrame(frame) {}
  ~CVZFrameUpcalls() override;
  CVZFrameUpcalls(const CVZFrameUpcalls&) = delete;
  CVZFrameUpcalls& operator=(const CVZFrameUpcalls&) = delete;

  void Install();
  // Removes whatever of this object is still installed.
  void Uninstall();

  // Device and network state, the node model, once-values, usage records.
  int IsHasNetWork() override;
  int IsForground() override;
  int IsReachableViaWiFi() override;
  int IsRequireRealtimeData(int pageId) override;
  int IsNeedShowStaticBar(int pageId) override;
  int GetUintOnce(const char* name) override;
  void SetUintOnce(const char* name, int value) override;
  void ReSetActionTime() override {}
  void AddActionRecord(const char* name, int behaviorType) override;

  // UI framework.
  void ShowTipAutoClose(const CVZString16& text) override;
  int GetCurPageId() override;
  void SetCurPageRequestWaitView(int show) override;
  int SetComptData(unsigned short instanceId, CVZStuffBaseStruct* answer, int isOffline) override;

  // Middle-layer services.
  int HasBrokerManager() override;
  void ClearBrokerData() override;
  float GetBrokerVersion() override;
  void GetBrokerContent(CVZString16& out) override;
  void SetBrokerSelectIndex(int index) override;
  void SetBrokerValue(const CVZString16& value, const char* key, int index) override;
  void UpLoadBrokerUData() override;
  void ClearPcSelfTitles() override;
  float GetPcSelfTitlesVersion() override;
  void ResetCurveSettings() override;
  void SetCurveSettingDataType(int type) override;
  int GetCurveCustomData(CVZString16& content, CVZString16& version) override;
  void UpgradeVersion() override;
  void LoadCurveTechFromLocal() override;
  void SaveCurveTechToLocal() override;
  void setSendTime(int seconds) override;
  void IsSendCBASData(int on) override;
  void setUploadCBAS(int on) override;
  int IsWap() override;
  int IsEdgeOpen() override;
  int IsGPRS() override;
  int GetCurAddr(CVZString16& out) override;
  int GetDeviceInfo(CVZString16& out) override;
  int GetPublicValue(const char* key, CVZString16& out) override;
  CVZSettingManager* GetSettingManager() override;
  void GetBundleVersion(CVZString16& out) override;
  int GetAvatarServiceAddress(CVZString8& out) override;
  int FetchUrl(const CVZString8& url, CVZSmartBuffer& out) override;
  int64_t GetAvatarUpdateTime() override;
  void StoreAvatar(const CVZSmartBuffer& picture, int64_t updateTime) override;
  void PostNotification(const char* name) override;

  // The manager's timers.
  int GetMarketVerByMarketId(int market) override;
  int GetVersionInDbByStockList() override;
  int HasPcSelfTitlesData() override;
  uint32_t GetPcSelfTitlesDate() override;
  int IsCurveSettingLocalCache() override;
  int PushUserNameUpdated(const CVZString16& account, const CVZString16& userId) override;
  void RemoveAvatarDefaults() override;

  // Connections: the device-information object and the customisation record.
  int HasDeviceInfo() override;
  int getNetworkInfo() override;
  int getNetWorkConnectType() override;
  void uploadNetTypeToCBAS() override;
  void checkNet() override;
  int isReachable() override;
  int isConnectting() override;
  void openEDGE() override;
  void setEdgeStateChanged(int changed) override;
  void SetLinkAddress(int link, const CVZString16& address, const CVZString16& label) override;

  // Session opening and reply.
  int IsNet() override;
  void GetUdid(CVZString16& out) override;
  void GetOUDID(CVZString16& out) override;
  int GetClientAbility(CVZString8& out) override;
  int GetClientFunSupport(CVZString8& out) override;
  void LoadSVNVer(CVZString16& out) override;
  int GetDingzhiBundleVersion(CVZString16& out) override;
  int GetDingzhiDeviceInfo(CVZString16& out) override;
  void SetDingzhiClientText(const CVZString16& text) override;
  void RequestNewsLoginUrl(const CVZString8& url, int reload) override;
  void SetOnOff(int on) override;
  void DisableCBAS() override;
  void reqDynSID() override;
  void reqWTCL() override;
  void GogoPageWithId(int pageId) override;
  void GogoPageWithIdAndParams(int pageId, const VZTextDictionary& params) override;
  void RefreshCurPage() override;
  void RefreshIndexCurPage() override;
  void ShowTip(const CVZString16& text) override;
  void requestBrokerData() override;
  void getLocalSynPCSelfTitlesData() override;
  int GetPublicDictionary(const char* key, VZTextDictionary& out) override;
  void SetPublicValue(const char* key, const CVZString16& value) override;
  void RemovePublicValue(const char* key) override;
  int GetCurSelectedTabIndex() override;
  void ShowLoginDlg() override;
  void OpenDlgWithXib(const char* nib, int animate) override;
  int ReadPlistDate(const char* file, const char* key, double& seconds) override;
  void WritePlistDate(const char* file, const char* key, double seconds) override;
  void PostNotification(const char* name, const CVZString16* object) override;

  // Answer reception and the resolver.
  void ShowTipAutoCloseAtHeight(const CVZString16& text, int y) override;
  void PostNotification(const char* name, const QString& object, const char* infoKey,
                        const char* infoValue) override;
  int UpdataStockFromServer(unsigned short instanceId, CVZSmartBuffer* data) override;
  void EmptyActionNoReplyCount() override;
  void EnableCBAS(int seconds) override;
  void ShowAccountInfoDlg(const char* data, int length) override;
  void ParsePcSelfTitlesData(const char* data, int length) override;
  void SetBrokerData(const char* data, int length) override;
  void ParseKLineParams(const char* data, int length) override;
  void LoadAppupdateFile(const char* data, int length) override;
  void CheckIfNeedUpdate() override;
  int GetCurPageIdInTabBar() override;

  // Device and network code.
  int HasFrame() override;
  int ForceReConnect() override;
  void SetCurPageNeedRequest() override;

  // Middle-layer services' own upward calls.
  void SetCurveCustomData(const QVariantMap& form) override;
  void SaveZiXunData(const CVZString16& name, const char* data, int length) override;
  int ReadZiXunData(const CVZString16& name, CVZSmartBuffer& out) override;
  std::optional<QString> GetLocalURLString(const QString& key) override;
  QString GetBundleIdentifier() override;
  QString GetNormalName(const QString& key) override;
  int GetMsgHadRead(int messageId) override;
  void SetMsgHadRead(int messageId) override;
  CCollectUserBehavior* GetCollectUserBehavior() override;
  unsigned short GetComponentInstanceId() override;
  int RequestSendSpecialAction(int pageId, int instanceId, const std::u16string& text) override;
  LogoManager* GetLogoManager() override;
  void OpenURL(const QUrl& url) override;

 private:
  CVZAppFrame* m_pFrame;
};
