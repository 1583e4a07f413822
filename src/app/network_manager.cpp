/*
 * Turns changes in the machine's network state into actions on the server connections. A
 * reachability source, either polled interface flags or Qt signals, calls back into the monitor,
 * which re-reads the status, refreshes the OsInfo flags and then leaves the connections alone,
 * forces a reconnect, ends them, or hands its owner an event code. The source exists only once the
 * event loop has run the queued initMonitor. App globals such as g_bAppActiove and g_bInForground
 * gate several of these steps.
 */
#include "app/network_manager.h"

#include <QMetaObject>
#include <QNetworkInformation>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <mutex>
#include <utility>

#include "app/app_globals.h"
#include "app/os_info.h"
#include "comm/comm_manager.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/device_platform.h"
#include "services/collect_user_behavior.h"
#include "services/service_context.h"
#include "services/ui_services.h"

namespace {

std::mutex g_factoryMutex;
VZReachabilityFactory g_factory;

// The machine's interface state, looked at on a timer of the main thread.
class CInterfaceReachability final : public IVZReachability {
 public:
  explicit CInterfaceReachability(int pollMs) : m_nPollMs(pollMs) { Read(m_nStatus, m_bRequired); }

  int currentReachabilityStatus() override {
    // Both getters store what they read in the members the timer compares with, and a failed read
    // keeps the last known values.
    Read(m_nStatus, m_bRequired);
    return m_nStatus;
  }
  int connectionRequired() override {
    Read(m_nStatus, m_bRequired);
    return m_bRequired;
  }
  int startNotifier(Handler handler) override {
    m_handler = std::move(handler);
    m_pTimer = std::make_unique<QTimer>();
    // The timer is its own connection context, so stopNotifier, by destroying it, also drops the
    // lambda that holds this.
    QObject::connect(m_pTimer.get(), &QTimer::timeout, m_pTimer.get(), [this] {
      // Read leaves its outputs alone on failure, so a failed poll counts as status 0 with no
      // connection required.
      int status = 0;
      int required = 0;
      Read(status, required);
      if (status == m_nStatus && required == m_bRequired) return;
      m_nStatus = status;
      m_bRequired = required;
      if (m_handler) m_handler(this);
    });
    m_pTimer->start(m_nPollMs);
    return 1;
  }
  void stopNotifier() override {
    m_pTimer.reset();
    m_handler = nullptr;
  }

 private:
  static void Read(int& status, int& required) {
    uint32_t flags = 0;
    if (!VZGetDevicePlatform()->GetReachabilityFlags(flags)) return;
    required = (flags & kVZReachConnectionRequired) ? 1 : 0;
    if (!(flags & kVZReachReachable)) {
      status = kVZNotReachable;
    } else {
      // Transient is what marks cellular: reachable alone gives 1, reachable with transient gives
      // 2, and transient without reachable was already settled as 0.
      status = (flags & kVZReachTransient) ? kVZReachableViaWWAN : kVZReachableViaWiFi;
    }
  }

  int m_nPollMs;
  int m_nStatus = kVZNotReachable;
  int m_bRequired = 0;
  Handler m_handler;
  std::unique_ptr<QTimer> m_pTimer;
};

// Qt's network information: reachable when the backend sees a route to the site or the internet.
class CQtReachability final : public IVZReachability {
 public:
  explicit CQtReachability(QNetworkInformation* info) : m_pInfo(info) {}

  int currentReachabilityStatus() override {
    const QNetworkInformation::Reachability r = m_pInfo->reachability();
    if (r != QNetworkInformation::Reachability::Online && r != QNetworkInformation::Reachability::Site) {
      return kVZNotReachable;
    }
    // A medium other than cellular, an unknown one included, counts as Wi-Fi.
    return m_pInfo->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? kVZReachableViaWWAN
                                                                                        : kVZReachableViaWiFi;
  }
  int connectionRequired() override { return 0; }
  int startNotifier(Handler handler) override {
    // Resetting this context disconnects both signals. One network switch can raise both of them,
    // so the handler may run twice for it.
    m_pContext = std::make_unique<QObject>();
    auto changed = [this, handler] { handler(this); };
    QObject::connect(m_pInfo, &QNetworkInformation::reachabilityChanged, m_pContext.get(), changed);
    QObject::connect(m_pInfo, &QNetworkInformation::transportMediumChanged, m_pContext.get(), changed);
    return 1;
  }
  void stopNotifier() override { m_pContext.reset(); }

 private:
  QNetworkInformation* m_pInfo;
  std::unique_ptr<QObject> m_pContext;
};

QString StringWithId(int id) {
  const CVZString16* text = VZGetStringWithId(id);
  return text ? CopyVZStringToNsString(text) : QString();
}

}  // namespace

std::unique_ptr<IVZReachability> VZMakeInterfaceReachability(int pollMs) {
  return std::make_unique<CInterfaceReachability>(pollMs);
}

std::unique_ptr<IVZReachability> VZMakeReachability(const QString& host) {
  {
    // The factory runs while the mutex is held, so it must not call VZSetReachabilityFactory,
    // which takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    if (g_factory) return g_factory(host);
  }
  // The probe host stands for the internet at large; both sources judge the machine's own route out.
  if (QNetworkInformation::loadDefaultBackend()) {
    QNetworkInformation* info = QNetworkInformation::instance();
    if (info && info->reachability() != QNetworkInformation::Reachability::Unknown) {
      return std::make_unique<CQtReachability>(info);
    }
  }
  return VZMakeInterfaceReachability();
}

void VZSetReachabilityFactory(VZReachabilityFactory factory) {
  std::lock_guard<std::mutex> lock(g_factoryMutex);
  g_factory = std::move(factory);
}

VZTolvaNetWorkMonitor::VZTolvaNetWorkMonitor(CNetWorkManager* owner, const QString& probeHost)
    : m_pOwner(owner), m_strProbeHost(probeHost), m_pContext(std::make_unique<QObject>()) {
  // Until the event loop runs this call, internetReach is null and the status is -1, which
  // isReachable reports as 1.
  QMetaObject::invokeMethod(
      m_pContext.get(), [this] { initMonitor(); }, Qt::QueuedConnection);
}

VZTolvaNetWorkMonitor::~VZTolvaNetWorkMonitor() {
  // Observing goes off first, so a handler call arriving during the teardown does nothing.
  stopReceivedNotifier();
  if (internetReach) internetReach->stopNotifier();
  internetReach.reset();
}

void VZTolvaNetWorkMonitor::initMonitor() {
  m_bWifi = false;
  m_NetworkStatus = kVZNetStatusNone;
  m_bConnectionRequired = false;
  startReceivedNotifier();
  internetReach = VZMakeReachability(m_strProbeHost);
  if (!internetReach) return;
  internetReach->startNotifier([this](IVZReachability* changed) {
    if (m_bObserving) reachabilityChanged(changed);
  });
  // Only the Wi-Fi flag is read at start; m_NetworkStatus stays -1 until a change is handled.
  updateWifiState(internetReach.get());
}

void VZTolvaNetWorkMonitor::reachabilityChanged(IVZReachability* reach) {
  if (!reach) {
    VZ_ASSERT_FAIL();
    return;
  }
  updateInterfaceWithReachability(reach);
}

void VZTolvaNetWorkMonitor::updateWifiState(IVZReachability* reach) {
  if (!reach) return;
  const int status = reach->currentReachabilityStatus();
  if (status == kVZNotReachable || status == kVZReachableViaWWAN) {
    m_bWifi = false;
  } else if (status == kVZReachableViaWiFi) {
    m_bWifi = true;
  }
}

void VZTolvaNetWorkMonitor::updateInterfaceWithReachability(IVZReachability* reach) {
  m_bConnectionRequired = false;
  int status = kVZNotReachable;
  // A null or foreign source leaves the status at 0 and so takes the branch that ends the
  // connections.
  if (reach && reach == internetReach.get()) {
    status = reach->currentReachabilityStatus();
    m_bConnectionRequired = reach->connectionRequired() != 0;
    updateWifiState(reach);
  }

  IVZNetStateUpcalls* frame = VZGetNetStateUpcalls();
  CVZCommunicationManager* comm = frame->HasFrame() ? VZGetServiceCommuniManager() : nullptr;
  if (status == kVZReachableViaWiFi || status == kVZReachableViaWWAN) {
    if (g_osInfo && g_bAppActiove) g_osInfo->checkNet();
    const int quoteConnected = comm ? comm->IsConnectToServer(kVZLinkQuote) : 0;
    if (quoteConnected || m_bConnectionRequired) {
      if (g_osInfo) g_osInfo->resetWaitForEdgeCounter();
      if (g_bInForground && g_bAppActiove && comm) {
        const int type = comm->GetConnectedNetWorkConnectType();
        // Maps the link's connect type to a status so the two can be compared; 0 means neither
        // type and skips the comparison. A link made over type 1 (status 1) while the network now
        // reports 2 raises event 25.
        const int connectedStatus = type == 1 ? kVZReachableViaWiFi : (type == 2 ? kVZReachableViaWWAN : 0);
        if (connectedStatus != 0 && connectedStatus != status) {
          eventGoToNetWorkManager(kVZNetEventTypeChanged);
          // Returning keeps the -1 that eventGoToNetWorkManager stores when it raises the event;
          // falling through would overwrite it with the new status.
          return;
        }
      }
    } else {
      if (!comm) return;
      const int session = comm->GetSessionStat(kVZLinkQuote);
      // A session already opening or connected is not forced again, and m_NetworkStatus keeps its
      // earlier value.
      if (session == kVZSessionOpening || session == kVZSessionConnected) return;
      frame->ForceReConnect();
    }
  } else if (comm) {
    comm->EndAllConnect();
  }
  m_NetworkStatus = status;
}

void VZTolvaNetWorkMonitor::eventGoToNetWorkManager(int code) {
  if (!VZGetNetStateUpcalls()->HasFrame() || !m_pOwner) return;
  // Cleared before the event so that postMsg, which needs status 0, raises the no-network event
  // once per handled loss.
  m_NetworkStatus = kVZNetStatusNone;
  m_pOwner->Event(code);
}

void VZTolvaNetWorkMonitor::postMsg() {
  if (m_NetworkStatus == kVZNotReachable && !m_bConnectionRequired && g_bInForground && !g_bIsHasNetWork) {
    eventGoToNetWorkManager(kVZNetEventNoNetwork);
  }
}

void VZTolvaNetWorkMonitor::startReceivedNotifier() {
  m_bObserving = true;
}

void VZTolvaNetWorkMonitor::stopReceivedNotifier() {
  m_bObserving = false;
}

CNetWorkManager::CNetWorkManager() = default;

CNetWorkManager::~CNetWorkManager() = default;

void CNetWorkManager::Init() {
  if (!m_pMonitor) m_pMonitor = std::make_unique<VZTolvaNetWorkMonitor>(this);
}

int CNetWorkManager::IsReachableViaWiFi() const {
  return m_pMonitor ? m_pMonitor->isReachableViaWiFi() : 0;
}

void CNetWorkManager::Event(int code) {
  IVZNetStateUpcalls* frame = VZGetNetStateUpcalls();
  const bool hasFrame = frame->HasFrame() != 0;
  switch (code) {
    case kVZNetEventNoNetwork: {
      // Guards the whole case: while g_showTipOnce is set, a further loss ends no connections,
      // shows no tip and writes no record. Nothing in this function clears it.
      if (g_showTipOnce) return;
      g_showTipOnce = 1;
      CVZCommunicationManager* comm = hasFrame ? VZGetServiceCommuniManager() : nullptr;
      if (comm) comm->EndAllConnect();
      const QString tip = StringWithId(kVZStringNoNetworkTip);
      if (!tip.isNull()) VZGetUiServices()->ShowTipAutoClose(tip);
      char record[32];
      // The page id, then the fixed code: page 2205 gives "2205.2".
      std::snprintf(record, sizeof record, "%d.%d", VZGetUiServices()->GetCurPageIdInTabBar(),
                    kVZNoNetworkRecordCode);
      frame->AddActionRecord(record, BehaviorType_NetFailure);
      return;
    }
    case kVZNetEventReconnect:
      if (hasFrame) {
        if (g_osInfo) g_osInfo->reSetConnectType();
        frame->ForceReConnect();
      }
      // Runs even without a frame, and is the one step that sets a reconnect apart from a change
      // of type.
      frame->SetCurPageNeedRequest();
      return;
    case kVZNetEventTypeChanged:
      if (hasFrame) {
        if (g_osInfo) g_osInfo->reSetConnectType();
        frame->ForceReConnect();
      }
      return;
    default:
      return;
  }
}
