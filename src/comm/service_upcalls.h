// What the manager's account, user-data, usage-upload and offline requests ask of the middle-layer
// services and the app frame above them (broker list, desktop column titles, chart settings, usage
// statistics, device state, the record store, the avatar store). The app frame installs an implementation
// at start-up; without one every call answers as the facade does without a frame.
#pragma once

#include <atomic>
#include <cstdint>

class CVZSettingManager;
class CVZSmartBuffer;
class CVZString8;
class CVZString16;

class IVZCommServiceUpcalls {
 public:
  virtual ~IVZCommServiceUpcalls() = default;

  // Broker list (BrokerManager).
  virtual int HasBrokerManager() = 0;
  virtual void ClearBrokerData() = 0;
  virtual float GetBrokerVersion() = 0;
  // The local broker list as one text; empty when there is none.
  virtual void GetBrokerContent(CVZString16& out) = 0;
  // The entry the trading login took: select it, set a text on it, upload the list (upLoadUData).
  virtual void SetBrokerSelectIndex(int index) = 0;
  virtual void SetBrokerValue(const CVZString16& value, const char* key, int index) = 0;
  virtual void UpLoadBrokerUData() = 0;

  // Desktop column titles (SyncPcSelfTitles).
  virtual void ClearPcSelfTitles() = 0;
  virtual float GetPcSelfTitlesVersion() = 0;

  // Indicator settings store (CurveSettingManager).
  // Back to the defaults (setNetData: with nil).
  virtual void ResetCurveSettings() = 0;
  virtual void SetCurveSettingDataType(int type) = 0;
  // The settings for upload: 1 with "cdata" in content and "version" in version, 0 when there are none.
  virtual int GetCurveCustomData(CVZString16& content, CVZString16& version) = 0;
  virtual void UpgradeVersion() = 0;
  virtual void LoadCurveTechFromLocal() = 0;
  virtual void SaveCurveTechToLocal() = 0;

  // Usage statistics (CActionManager) and the manager's upload flag as the facade sets it.
  virtual void setSendTime(int seconds) = 0;
  virtual void IsSendCBASData(int on) = 0;
  virtual void setUploadCBAS(int on) = 0;

  // Device and network state (OsInfo).
  virtual int IsWap() = 0;
  virtual int IsEdgeOpen() = 0;
  virtual int IsGPRS() = 0;

  // App frame.
  // The build-customisation record's current server address; 0 without a record.
  virtual int GetCurAddr(CVZString16& out) = 0;
  // The device manager's line "HDInfo=MAC:...,UDID:...,IP:...\r\n"; 0 without a device manager.
  virtual int GetDeviceInfo(CVZString16& out) = 0;
  // The UI framework's public value of that key as text; 0 when it does not exist.
  virtual int GetPublicValue(const char* key, CVZString16& out) = 0;
  // The app frame's record store, null before it exists.
  virtual CVZSettingManager* GetSettingManager() = 0;
  // The bundle version text of the build-customisation record, else the bundle's own version.
  virtual void GetBundleVersion(CVZString16& out) = 0;

  // Avatar fetch; these run on the fetch's worker thread.
  // The configured avatar service address ("http://host:port"); 0 when none is configured.
  virtual int GetAvatarServiceAddress(CVZString8& out) = 0;
  // A synchronous GET; 1 with the body in out (emptied first), 0 on any failure.
  virtual int FetchUrl(const CVZString8& url, CVZSmartBuffer& out) = 0;
  // User defaults "avatarUpdateTime" in seconds since the epoch, 0 when not stored.
  virtual int64_t GetAvatarUpdateTime() = 0;
  // Stores "avatarData" and "avatarUpdateTime" and synchronises the user defaults.
  virtual void StoreAvatar(const CVZSmartBuffer& picture, int64_t updateTime) = 0;
  // A platform notification without object.
  virtual void PostNotification(const char* name) = 0;
};

// Answers as without an app frame; tests derive from it and override only what they watch.
class CNoServiceUpcalls : public IVZCommServiceUpcalls {
 public:
  int HasBrokerManager() override { return 0; }
  void ClearBrokerData() override {}
  float GetBrokerVersion() override { return 0.0f; }
  void GetBrokerContent(CVZString16&) override {}
  void SetBrokerSelectIndex(int) override {}
  void SetBrokerValue(const CVZString16&, const char*, int) override {}
  void UpLoadBrokerUData() override {}
  void ClearPcSelfTitles() override {}
  float GetPcSelfTitlesVersion() override { return 1.0f; }
  void ResetCurveSettings() override {}
  void SetCurveSettingDataType(int) override {}
  int GetCurveCustomData(CVZString16&, CVZString16&) override { return 0; }
  void UpgradeVersion() override {}
  void LoadCurveTechFromLocal() override {}
  void SaveCurveTechToLocal() override {}
  void setSendTime(int) override {}
  void IsSendCBASData(int) override {}
  void setUploadCBAS(int) override {}
  int IsWap() override { return 0; }
  int IsEdgeOpen() override { return 0; }
  int IsGPRS() override { return 0; }
  int GetCurAddr(CVZString16&) override { return 0; }
  int GetDeviceInfo(CVZString16&) override { return 0; }
  int GetPublicValue(const char*, CVZString16&) override { return 0; }
  CVZSettingManager* GetSettingManager() override { return nullptr; }
  void GetBundleVersion(CVZString16&) override {}
  int GetAvatarServiceAddress(CVZString8&) override { return 0; }
  int FetchUrl(const CVZString8&, CVZSmartBuffer&) override { return 0; }
  int64_t GetAvatarUpdateTime() override { return 0; }
  void StoreAvatar(const CVZSmartBuffer&, int64_t) override {}
  void PostNotification(const char*) override {}
};

namespace vzserviceupcalls_detail {

inline CNoServiceUpcalls g_noServiceUpcalls;
inline std::atomic<IVZCommServiceUpcalls*> g_pServiceUpcalls{nullptr};

}  // namespace vzserviceupcalls_detail

// Installs an implementation the caller keeps alive (null removes it); returns the one installed before.
inline IVZCommServiceUpcalls* VZSetCommServiceUpcalls(IVZCommServiceUpcalls* upcalls) {
  return vzserviceupcalls_detail::g_pServiceUpcalls.exchange(upcalls);
}

// The installed implementation, or one that answers as without an app frame; never null.
inline IVZCommServiceUpcalls* VZGetCommServiceUpcalls() {
  IVZCommServiceUpcalls* p = vzserviceupcalls_detail::g_pServiceUpcalls.load();
  return p ? p : &vzserviceupcalls_detail::g_noServiceUpcalls;
}
