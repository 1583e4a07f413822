// The network monitor and its owner: VZTolvaNetWorkMonitor watches the reachability of a probe host and, on
// each change, refreshes the device's network flags, ends the server connections when the network is
// gone, reconnects when it is back, and reports a change of network type as a network event;
// CNetWorkManager owns the monitor and acts on those events (23, 24, 25). Main thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QObject;

// Reachability status values.
constexpr int kVZNetStatusNone = -1;
constexpr int kVZNotReachable = 0;
constexpr int kVZReachableViaWiFi = 1;
constexpr int kVZReachableViaWWAN = 2;

// Network events.
constexpr int kVZNetEventNoNetwork = 23;
constexpr int kVZNetEventReconnect = 24;
constexpr int kVZNetEventTypeChanged = 25;
constexpr int kVZStringNoNetworkTip = 240;
// The second number of the no-network usage record.
constexpr int kVZNoNetworkRecordCode = 2;

// The host whose reachability stands for reaching the internet at all.
inline constexpr const char* kVZNetProbeHost = "www.baidu.com";
// How often the interface-state reachability looks again, in ms.
constexpr int kVZInterfacePollMs = 2000;

// A watcher of one host's reachability, delivering its changes on the main thread.
class IVZReachability {
 public:
  using Handler = std::function<void(IVZReachability* changed)>;
  virtual ~IVZReachability() = default;
  // kVZNotReachable, kVZReachableViaWiFi or kVZReachableViaWWAN.
  virtual int currentReachabilityStatus() = 0;
  virtual int connectionRequired() = 0;
  // Calls handler after each change until stopNotifier; 1 when watching.
  virtual int startNotifier(Handler handler) = 0;
  virtual void stopNotifier() = 0;
};

// The state of the machine's interfaces (platform/device_platform.h), looked at every pollMs.
std::unique_ptr<IVZReachability> VZMakeInterfaceReachability(int pollMs = kVZInterfacePollMs);
// Qt's network information where a backend loads and knows the state, else the interface state.
std::unique_ptr<IVZReachability> VZMakeReachability(const QString& host);
// Tests install a maker of their own; an empty function puts the default back.
using VZReachabilityFactory = std::function<std::unique_ptr<IVZReachability>(const QString& host)>;
void VZSetReachabilityFactory(VZReachabilityFactory factory);

class CNetWorkManager;

class VZTolvaNetWorkMonitor {
 public:
  // owner receives the network events; it outlives the monitor. Queues initMonitor to the main thread.
  explicit VZTolvaNetWorkMonitor(CNetWorkManager* owner, const QString& probeHost = kVZNetProbeHost);
  ~VZTolvaNetWorkMonitor();
  VZTolvaNetWorkMonitor(const VZTolvaNetWorkMonitor&) = delete;
  VZTolvaNetWorkMonitor& operator=(const VZTolvaNetWorkMonitor&) = delete;

  void initMonitor();
  // A change notification; null stands for one whose object was not a reachability object.
  void reachabilityChanged(IVZReachability* reach);
  void updateInterfaceWithReachability(IVZReachability* reach);
  void updateWifiState(IVZReachability* reach);
  void eventGoToNetWorkManager(int code);
  void postMsg();
  int isReachable() const { return m_NetworkStatus == kVZNotReachable ? 0 : 1; }
  int isReachableViaWiFi() const { return m_bWifi ? 1 : 0; }
  void startReceivedNotifier();
  void stopReceivedNotifier();
  void checkReachableNetWork() {}

  int GetNetworkStatus() const { return m_NetworkStatus; }
  int GetConnectionRequired() const { return m_bConnectionRequired ? 1 : 0; }
  IVZReachability* GetReachability() const { return internetReach.get(); }

 private:
  CNetWorkManager* m_pOwner;
  QString m_strProbeHost;
  int m_NetworkStatus = kVZNetStatusNone;
  bool m_bConnectionRequired = false;
  std::unique_ptr<IVZReachability> internetReach;
  bool m_bWifi = false;
  bool m_bObserving = false;
  // Lives on the main thread; the queued initMonitor dies with it.
  std::unique_ptr<QObject> m_pContext;
};

class CNetWorkManager {
 public:
  CNetWorkManager();
  ~CNetWorkManager();
  CNetWorkManager(const CNetWorkManager&) = delete;
  CNetWorkManager& operator=(const CNetWorkManager&) = delete;

  // Creates the monitor once.
  void Init();
  int IsReachableViaWiFi() const;
  void Event(int code);
  VZTolvaNetWorkMonitor* GetMonitor() const { return m_pMonitor.get(); }

 private:
  std::unique_ptr<VZTolvaNetWorkMonitor> m_pMonitor;
};
