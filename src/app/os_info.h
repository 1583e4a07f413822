// The device and its network as the rest of the app sees them: OsInfo (one per process in g_osInfo) keeps
// the model, the device text, the network flags of the last reachability check and wakes a cellular link
// that needs a connection; DeviceManager gathers the hardware address, private IP and shared identifier
// once on a worker thread for the device-info line; CVZDeviceInfo is the entry's placeholder record.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

class QObject;

// Usage-record and string-table values of the device information.
constexpr int kVZStringOpenEdgeTip = 245;
// Attempts of the cellular-activation wait; the last only resets the count.
constexpr int kVZEdgeWaitAttempts = 6;
constexpr int kVZEdgeWaitMs = 1000;
constexpr int kVZEdgeTipRepeatMs = 8000;
// Field limits of the device-info line.
constexpr int kVZDeviceInfoMacMax = 32;
constexpr int kVZDeviceInfoUdidMax = 64;
constexpr int kVZDeviceInfoIpMax = 16;

// What the device and network code asks of the app frame above it. The frame installs an implementation;
// without one there is no frame: reconnects do nothing and no usage record is written.
class IVZNetStateUpcalls {
 public:
  virtual ~IVZNetStateUpcalls() = default;
  // 1 when the frame exists.
  virtual int HasFrame() = 0;
  // The frame's forced reconnect; 0 without a frame or communication manager.
  virtual int ForceReConnect() = 0;
  // One usage record with one name (the facade's AddActionRecord).
  virtual void AddActionRecord(const char* name, int behaviorType) = 0;
  // The current page asks again when it shows (the UI facade's SetCurPageNeedRequest).
  virtual void SetCurPageNeedRequest() = 0;
};

class CNoNetStateUpcalls : public IVZNetStateUpcalls {
 public:
  int HasFrame() override { return 0; }
  int ForceReConnect() override { return 0; }
  void AddActionRecord(const char*, int) override {}
  void SetCurPageNeedRequest() override {}
};

// Installs an implementation the caller keeps alive (null removes it); returns the one installed before.
IVZNetStateUpcalls* VZSetNetStateUpcalls(IVZNetStateUpcalls* upcalls);
// The installed implementation, or one that answers as without a frame; never null.
IVZNetStateUpcalls* VZGetNetStateUpcalls();

class OsInfo {
 public:
  // m_deviceType values.
  static constexpr int kDeviceIPhone = 0;
  static constexpr int kDeviceIPod = 1;
  static constexpr int kDeviceSimulator = 2;
  static constexpr int kDeviceIPad = 3;

  // create + initObject: counter 0, first-failure flag set, network flags clear; then checkDevice.
  OsInfo();
  virtual ~OsInfo();
  OsInfo(const OsInfo&) = delete;
  OsInfo& operator=(const OsInfo&) = delete;
  void initObject();

  void checkDevice();
  const QString& getOsDevieInfo() const { return m_strInfo; }

  void checkNet();
  int isReachable() const { return m_bIsReachable; }
  int isConnectting() const { return m_bConnectting; }
  int isGPRS() const { return m_bGPRS; }
  void setNetworkInfo(int cellular);
  int getNetWorkConnectType() const { return m_nNetWorkType; }
  int getNetworkInfo() const { return m_nOperatorType; }
  void uploadNetTypeToCBAS();

  int isWap() const { return m_bHttpOk; }
  int isNet() const { return m_bHttpOk ? 0 : 1; }
  void setHttpConnect() { m_bHttpOk = 1; }
  void reSetConnectType() { m_bHttpOk = 0; }
  void setEdgeStateChanged(int changed);
  int isEdgeOpen() const { return m_bConnectting ? 0 : 1; }
  // The names the communication layer's upcalls use.
  int IsWap() const { return isWap(); }
  int IsEdgeOpen() const { return isEdgeOpen(); }
  int IsGPRS() const { return isGPRS(); }

  // Cellular-link activation.
  void openEDGE();
  void openEdgeInMainThread();
  void waitForEdgeBecomeActivity();
  void resetWaitForEdgeCounter() { m_nWaitForEdgeCounter = 0; }
  void showOpenEdgeTips();
  void showOpenEdgeTip();
  int GetWaitForEdgeCounter() const { return m_nWaitForEdgeCounter; }
  int GetFirstOpenEdgeFail() const { return m_bFirstOpenEdgeFail; }
  // The wait and tip-repeat delays in ms; tests shorten them.
  void SetEdgeDelays(int waitMs, int tipRepeatMs);

  void detectDevice();
  int isiPhoneDevice();
  // Empty when the model has no description.
  QString getDeviceDescription();
  int getDeviceType() const { return m_deviceType; }
  // A desktop has no message composer.
  int isCanSendSMS() const { return 0; }

 private:
  int m_deviceType = kDeviceIPhone;
  QString m_deviceDescription;
  bool m_bHasDescription = false;
  uint8_t m_bHttpOk = 0;
  uint8_t m_bGPRS = 0;
  uint8_t m_bConnectting = 0;
  uint8_t m_bIsReachable = 0;
  uint8_t m_bFirstOpenEdgeFail = 1;
  QString m_strInfo;
  int m_nNetWorkType = 0;
  int m_nOperatorType = 0;
  int m_nWaitForEdgeCounter = 0;
  int m_nEdgeWaitMs = kVZEdgeWaitMs;
  int m_nEdgeTipRepeatMs = kVZEdgeTipRepeatMs;
  // Lives on the main thread; timers and queued steps die with it.
  std::unique_ptr<QObject> m_pContext;
};

// Made by the entry object; null before and after.
extern OsInfo* g_osInfo;

// The entry object's placeholder device record.
class CVZDeviceInfo {
 public:
  int32_t m_nValue = 0;
};

class DeviceManager {
 public:
  DeviceManager() = default;
  ~DeviceManager();
  DeviceManager(const DeviceManager&) = delete;
  DeviceManager& operator=(const DeviceManager&) = delete;

  // Gathers the properties on worker thread kind 5 without waiting; nothing without a thread manager.
  void updateDeviceInfo();
  // The worker step: address, private IP and shared identifier, then the worker is cancelled.
  void setDeviceInfo();
  void setMACAddr();
  void setPrivateIP();
  void setUDID();

  // "HDInfo=MAC:%@,UDID:%@,IP:%@\r\n".
  QString getDeviceInfo() const;
  QString getMACAddr() const;
  QString getPrivateIP() const;
  QString getUDID() const;

 private:
  mutable std::mutex m_mutex;
  QString m_macAddr;
  QString m_pivIP;
  QString m_UDID;
};
