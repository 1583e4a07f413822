/*
 * Keeps the device's network flags and descriptive texts, and prompts the user and the server
 * connections while a network is reachable but still needs connecting. checkNet reads the
 * platform's flags into OsInfo and g_bIsHasNetWork; openEDGE and uploadNetTypeToCBAS work from
 * that last reading without refreshing it. DeviceManager gathers its identifiers on a worker
 * thread and serves copies under one mutex. Delayed OsInfo work hangs on m_pContext, so it runs on
 * the thread that built the object and ends with it.
 */
#include "app/os_info.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_globals.h"
#include "app/device_identifier.h"
#include "comm/request_text.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_thread.h"
#include "platform/device_platform.h"
#include "services/collect_user_behavior.h"
#include "services/ui_services.h"

OsInfo* g_osInfo = nullptr;

namespace {

// Not owned: whoever installs an object here keeps it alive until it is replaced and no caller
// still holds the pointer.
std::atomic<IVZNetStateUpcalls*> g_pNetStateUpcalls{nullptr};
CNoNetStateUpcalls g_noNetStateUpcalls;

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

// Text of the string table, or a null string when it has none.
QString OsInfoStringWithId(int id) {
  const CVZString16* text = VZGetStringWithId(id);
  return text ? CopyVZStringToNsString(text) : QString();
}

// Operator type by the carrier's mobile network code.
int OperatorTypeOfCode(long code) {
  switch (code) {
    case 0:
    case 2:
    case 7:
      return 1;
    case 1:
    case 6:
      return 2;
    case 3:
    case 5:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

IVZNetStateUpcalls* VZSetNetStateUpcalls(IVZNetStateUpcalls* upcalls) {
  return g_pNetStateUpcalls.exchange(upcalls);
}

IVZNetStateUpcalls* VZGetNetStateUpcalls() {
  IVZNetStateUpcalls* p = g_pNetStateUpcalls.load();
  // The fallback object keeps this from returning null, so callers can go straight to HasFrame.
  return p ? p : &g_noNetStateUpcalls;
}

OsInfo::OsInfo() : m_pContext(std::make_unique<QObject>()) {}

OsInfo::~OsInfo() = default;

void OsInfo::initObject() {
  m_nWaitForEdgeCounter = 0;
  m_bFirstOpenEdgeFail = 1;
  m_bHttpOk = m_bGPRS = m_bConnectting = m_bIsReachable = 0;
  m_deviceDescription.clear();
  m_bHasDescription = false;
  m_strInfo.clear();
  checkDevice();
}

// The MAC line carries the machine and model names joined by an underscore, such as
// iPhone3,1_iPhone, not a hardware address.
void OsInfo::checkDevice() {
  IVZDevicePlatform* platform = VZGetDevicePlatform();
  // The description has always ended on a line holding one space. A platform name holding a line break
  // would add a line of its own: then there is no description.
  m_strInfo = VZRequestText::Lines()
                  .line("MAC", FromStd(platform->GetMachineName()) + u'_' + FromStd(platform->GetModelName()))
                  .line("sysName", FromStd(platform->GetSystemName()))
                  .line("sysVer", FromStd(platform->GetSystemVersion()))
                  .body(QStringLiteral(" "))
                  .text()
                  .value_or(QString());
}

void OsInfo::checkNet() {
  uint32_t flags = 0;
  // A failed read keeps the previous flags and types.
  if (!VZGetDevicePlatform()->GetReachabilityFlags(flags)) return;
  const bool reachable = flags & kVZReachReachable;
  const bool transient = flags & kVZReachTransient;
  const bool required = flags & kVZReachConnectionRequired;
  if (reachable && !transient) setEdgeStateChanged(1);
  m_bIsReachable = reachable ? 1 : 0;
  m_bConnectting = required ? 1 : 0;
  m_bGPRS = transient ? 1 : 0;
  // Must be set before setNetworkInfo, which reads it. Reachable, transient and required together
  // give m_bIsReachable 1 and m_bConnectting 1 but no network here, so the network type becomes 0.
  g_bIsHasNetWork = reachable && !required ? 1 : 0;
  setNetworkInfo(m_bGPRS);
}

void OsInfo::setNetworkInfo(int cellular) {
  m_nNetWorkType = 0;
  m_nOperatorType = 0;
  if (!g_bIsHasNetWork) return;
  if (!cellular) {
    m_nNetWorkType = 1;
    return;
  }
  m_nNetWorkType = 2;
  std::string code;
  if (!VZGetDevicePlatform()->GetMobileNetworkCode(code) || code.empty()) return;
  char* end = nullptr;
  // Base 10 reads a code with a leading zero as plain decimal: "07" is 7, operator type 1. A text
  // without digits or with trailing characters leaves the type at 0.
  const long value = std::strtol(code.c_str(), &end, 10);
  if (end == code.c_str() || *end != '\0') return;
  m_nOperatorType = OperatorTypeOfCode(value);
}

void OsInfo::uploadNetTypeToCBAS() {
  char text[32];
  // Network type, then operator type: "0.0" is no network, "1.0" not cellular, "2.1" cellular with
  // code 0, 2 or 7.
  std::snprintf(text, sizeof text, "%d.%d", m_nNetWorkType, m_nOperatorType);
  VZGetNetStateUpcalls()->AddActionRecord(text, BehaviorType_NetType);
}

void OsInfo::setEdgeStateChanged(int changed) {
  if (changed) {
    m_bFirstOpenEdgeFail = 1;
  } else {
    m_bHttpOk = 0;
  }
}

void OsInfo::openEDGE() {
  if (g_osInfo && g_osInfo->isConnectting() && g_osInfo->isReachable() && m_bFirstOpenEdgeFail) {
    // One tip until setEdgeStateChanged or initObject arms the flag again; the delayed reconnect
    // below is queued whether or not the tip was shown.
    m_bFirstOpenEdgeFail = 0;
    showOpenEdgeTips();
  }
  QMetaObject::invokeMethod(
      m_pContext.get(), [this] { openEdgeInMainThread(); }, Qt::QueuedConnection);
}

void OsInfo::openEdgeInMainThread() {
  QTimer::singleShot(m_nEdgeWaitMs, m_pContext.get(), [this] { waitForEdgeBecomeActivity(); });
}

// Each openEDGE call leads to one run of this, which does not reschedule itself. With a limit of
// N, runs 1 to N-1 force a reconnect and run N only resets the counter, so the next run starts a
// new round. A run without a frame still counts.
void OsInfo::waitForEdgeBecomeActivity() {
  ++m_nWaitForEdgeCounter;
  IVZNetStateUpcalls* frame = VZGetNetStateUpcalls();
  if (!frame->HasFrame()) return;
  if (m_nWaitForEdgeCounter < kVZEdgeWaitAttempts) {
    frame->ForceReConnect();
  } else {
    m_nWaitForEdgeCounter = 0;
  }
}

void OsInfo::showOpenEdgeTips() {
  const QString tip = OsInfoStringWithId(kVZStringOpenEdgeTip);
  if (!tip.isNull()) VZGetUiServices()->ShowTipAutoClose(tip);
  QTimer::singleShot(m_nEdgeTipRepeatMs, m_pContext.get(), [this] { showOpenEdgeTip(); });
}

void OsInfo::showOpenEdgeTip() {
  // Checked again because the connection may have come up, or the network gone, during the delay.
  if (!m_bConnectting || !m_bIsReachable) return;
  const QString tip = OsInfoStringWithId(kVZStringOpenEdgeTip);
  if (!tip.isNull()) VZGetUiServices()->ShowTipAutoClose(tip);
}

void OsInfo::SetEdgeDelays(int waitMs, int tipRepeatMs) {
  m_nEdgeWaitMs = waitMs;
  m_nEdgeTipRepeatMs = tipRepeatMs;
}

void OsInfo::detectDevice() {
  IVZDevicePlatform* platform = VZGetDevicePlatform();
  m_deviceDescription.clear();
  m_bHasDescription = false;
  const QString model = FromStd(platform->GetModelName());
  if (model == QLatin1String("iPhone Simulator")) {
    m_deviceType = kDeviceSimulator;
    m_deviceDescription = QStringLiteral("iPhone Simulator");
  } else if (model == QLatin1String("iPad")) {
    m_deviceType = kDeviceIPad;
    m_deviceDescription = QStringLiteral("iPad");
  } else if (model == QLatin1String("iPod Touch") || model == QLatin1String("iPod touch") ||
             model == QLatin1String("iPod")) {
    m_deviceType = kDeviceIPod;
    m_deviceDescription = QStringLiteral("iPod Touch");
  } else {
    // Every other model name is taken for a phone. Machine iPhone2,1 gives "iPhone3GS"; one that
    // is not listed leaves the description empty, so getDeviceDescription detects again on each
    // call.
    m_deviceType = kDeviceIPhone;
    const QString machine = FromStd(platform->GetMachineName());
    const QString base = QStringLiteral("iPhone");
    if (machine == QLatin1String("iPhone1,1")) {
      m_deviceDescription = base;
    } else if (machine == QLatin1String("iPhone1,2")) {
      m_deviceDescription = base + QLatin1String("3");
    } else if (machine == QLatin1String("iPhone2,1")) {
      m_deviceDescription = base + QLatin1String("3GS");
    } else if (machine == QLatin1String("iPhone3,1")) {
      m_deviceDescription = base + QLatin1String("4");
    }
  }
  m_bHasDescription = !m_deviceDescription.isEmpty();
}

int OsInfo::isiPhoneDevice() {
  detectDevice();
  return m_deviceType == kDeviceIPhone ? 1 : 0;
}

QString OsInfo::getDeviceDescription() {
  if (!m_bHasDescription) detectDevice();
  return m_deviceDescription;
}

DeviceManager::~DeviceManager() {
  // A gathering step still queued or running must not outlive the object it writes.
  if (g_ThreadManager) g_ThreadManager->cancelThread(VZThreadKind_DeviceInfo);
  // Taken after the cancel, since the gathering steps need this mutex too.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_macAddr.clear();
  m_pivIP.clear();
  m_UDID.clear();
}

void DeviceManager::updateDeviceInfo() {
  if (!g_ThreadManager) return;
  std::shared_ptr<ExThread> worker = g_ThreadManager->getThread(VZThreadKind_DeviceInfo);
  if (worker) worker->Perform([this] { setDeviceInfo(); });
}

// Runs on the worker and ends by cancelling its own thread kind. Each step stores its value
// separately, so a reader in the middle can see a new MAC address beside an empty or older IP and
// UDID.
void DeviceManager::setDeviceInfo() {
  setMACAddr();
  setPrivateIP();
  setUDID();
  if (g_ThreadManager) g_ThreadManager->cancelThread(VZThreadKind_DeviceInfo);
}

// The look-up runs between two short locks so that readers don't wait for it; meanwhile they see
// an empty address. setPrivateIP does the same.
void DeviceManager::setMACAddr() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_macAddr.clear();
  }
  const QString address = VZGetMACU();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_macAddr = address;
}

void DeviceManager::setPrivateIP() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pivIP.clear();
  }
  // From the interfaces, never by resolving the host name: that look-up would leave the machine.
  const QString address = QString::fromStdString(VZMachineIPv4(VZGetDevicePlatform()->GetInterfaces()));
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pivIP = address;
}

void DeviceManager::setUDID() {
  CVZString16 shared;
  const QString text = VZGetOUDID(shared) ? CopyVZStringToNsString(&shared) : QString();
  std::lock_guard<std::mutex> lock(m_mutex);
  // A failed look-up stores a non-null QString; until this line the earlier value stays readable.
  m_UDID = text.isNull() ? QString(QLatin1String("")) : text;
}

QString DeviceManager::getDeviceInfo() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  QString mac = m_macAddr;
  // Colons separate names from values in this line, so 00:11:22 becomes 00-11-22. Only the copy
  // changes; getMACAddr still returns the colons.
  mac.replace(QLatin1Char(':'), QLatin1Char('-'));
  // A value holding a line break would add a line to every request that carries this one: then none.
  const QString values = QStringLiteral("MAC:%1,UDID:%2,IP:%3")
                             .arg(mac.left(kVZDeviceInfoMacMax), m_UDID.left(kVZDeviceInfoUdidMax),
                                  m_pivIP.left(kVZDeviceInfoIpMax));
  return VZRequestText::Lines().line("HDInfo", values).text().value_or(QString());
}

QString DeviceManager::getMACAddr() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_macAddr;
}

QString DeviceManager::getPrivateIP() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pivIP;
}

QString DeviceManager::getUDID() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_UDID;
}
