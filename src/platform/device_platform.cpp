#include "platform/device_platform.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace {

std::atomic<IVZDevicePlatform*> g_pDevicePlatform{nullptr};

constexpr int kHardwareAddressBytes = 6;
// What the shared identifier is keyed with, so it differs from the machine id and from other programs'
// identifiers derived from it.
constexpr char kSharedIdentifierKey[] = "vzclient.shared-device-identifier";
constexpr int kSharedIdentifierBytes = 20;
constexpr const char* kMachineIdFiles[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
constexpr const char* kCellularPrefixes[] = {"wwan", "wwp", "rmnet", "ppp"};
constexpr char kDefaultModelName[] = "PC";
constexpr size_t kModelNameMax = 64;
constexpr char kLoopbackIPv4[] = "127.0.0.1";

std::string FirstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  return line;
}

std::string Trimmed(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(start, end - start + 1);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

bool IsCellularName(const std::string& name) {
  return std::any_of(std::begin(kCellularPrefixes), std::end(kCellularPrefixes),
                     [&](const char* prefix) { return StartsWith(name, prefix); });
}

bool IsUsable(const VZNetInterface& i) {
  return !i.loopback && i.up && i.running && (!i.ipv4.empty() || i.hasGlobalIpv6);
}

bool IsGlobalIpv6(const in6_addr& a) {
  if (IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_LINKLOCAL(&a) || IN6_IS_ADDR_UNSPECIFIED(&a)) return false;
  return true;
}

}  // namespace

std::string VZFormatHardwareAddress(const unsigned char* bytes, int count) {
  if (!bytes || count <= 0) return {};
  std::string text;
  char part[4];
  for (int i = 0; i < count; ++i) {
    std::snprintf(part, sizeof part, "%02X", bytes[i]);
    if (i > 0) text += ':';
    text += part;
  }
  return text;
}

int CVZLinuxDevicePlatform::GetHostName(std::string& out) {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return 0;
  name[sizeof name - 1] = '\0';
  out = name;
  return out.empty() ? 0 : 1;
}

std::string CVZLinuxDevicePlatform::GetSystemName() {
  struct utsname u {};
  return ::uname(&u) == 0 ? std::string(u.sysname) : std::string("Linux");
}

std::string CVZLinuxDevicePlatform::GetSystemVersion() {
  struct utsname u {};
  return ::uname(&u) == 0 ? std::string(u.release) : std::string();
}

std::string CVZLinuxDevicePlatform::GetMachineName() {
  struct utsname u {};
  return ::uname(&u) == 0 ? std::string(u.machine) : std::string();
}

std::string CVZLinuxDevicePlatform::GetModelName() {
  // Travels in the client's identity text: one line of printable ASCII, bounded.
  std::string name = Trimmed(FirstLineOf("/sys/class/dmi/id/product_name"));
  std::string clean;
  for (char c : name) {
    if (clean.size() >= kModelNameMax) break;
    clean.push_back(c >= 0x20 && c < 0x7F ? c : ' ');
  }
  clean = Trimmed(clean);
  return clean.empty() ? std::string(kDefaultModelName) : clean;
}

namespace {

// One entry per interface name, in the order getifaddrs first lists each; nothing when the list cannot be
// read.
std::optional<std::vector<VZNetInterface>> ReadInterfaces() {
  std::vector<VZNetInterface> interfaces;
  std::map<std::string, size_t> indexOf;
  struct ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  for (struct ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    const auto [at, added] = indexOf.try_emplace(a->ifa_name, interfaces.size());
    if (added) interfaces.emplace_back().name = a->ifa_name;
    VZNetInterface& i = interfaces[at->second];
    i.up = i.up || (a->ifa_flags & IFF_UP);
    i.running = i.running || (a->ifa_flags & IFF_RUNNING);
    i.loopback = i.loopback || (a->ifa_flags & IFF_LOOPBACK);
    if (!a->ifa_addr) continue;
    switch (a->ifa_addr->sa_family) {
      case AF_PACKET: {
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        if (ll->sll_halen == kHardwareAddressBytes) {
          const bool allZero = std::all_of(ll->sll_addr, ll->sll_addr + kHardwareAddressBytes,
                                           [](unsigned char b) { return b == 0; });
          if (!allZero) i.hardwareAddress = VZFormatHardwareAddress(ll->sll_addr, kHardwareAddressBytes);
        }
        break;
      }
      case AF_INET: {
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) i.ipv4.emplace_back(text);
        break;
      }
      case AF_INET6: {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
        if (IsGlobalIpv6(in6->sin6_addr)) i.hasGlobalIpv6 = true;
        break;
      }
      default:
        break;
    }
  }
  ::freeifaddrs(list);

  for (VZNetInterface& i : interfaces) {
    const std::string sys = "/sys/class/net/" + i.name;
    i.wireless = PathExists(sys + "/wireless") || PathExists(sys + "/phy80211");
    i.cellular = IsCellularName(i.name);
  }
  return interfaces;
}

// The interface of the default route of the lowest metric in the kernel's IPv4 table; empty without one.
std::string DefaultRouteInterface() {
  std::ifstream route("/proc/net/route");
  std::string line;
  std::string best;
  long bestMetric = LONG_MAX;
  if (route && std::getline(route, line)) {
    while (std::getline(route, line)) {
      std::istringstream fields(line);
      std::string iface, destination, gateway;
      unsigned long flags = 0;
      long refcnt = 0, use = 0, metric = 0;
      if (!(fields >> iface >> destination >> gateway >> std::hex >> flags >> std::dec >> refcnt >> use >>
            metric)) {
        continue;
      }
      const unsigned long kRouteUp = 0x1;
      if (destination == "00000000" && (flags & kRouteUp) && metric < bestMetric) {
        best = iface;
        bestMetric = metric;
      }
    }
  }
  return best;
}

// The primary interface of a machine without a default route: the first one up with a hardware address.
std::string FirstUpWithHardwareAddress(const std::vector<VZNetInterface>& interfaces) {
  for (const VZNetInterface& i : interfaces) {
    if (!i.loopback && i.up && !i.hardwareAddress.empty()) return i.name;
  }
  return {};
}

}  // namespace

std::vector<VZNetInterface> CVZLinuxDevicePlatform::GetInterfaces() {
  return ReadInterfaces().value_or(std::vector<VZNetInterface>());
}

std::string CVZLinuxDevicePlatform::GetPrimaryInterfaceName() {
  std::string route = DefaultRouteInterface();
  return route.empty() ? FirstUpWithHardwareAddress(GetInterfaces()) : route;
}

uint32_t CVZLinuxDevicePlatform::FlagsFromInterfaces(const std::vector<VZNetInterface>& interfaces,
                                                     const std::string& primary) {
  const VZNetInterface* chosen = nullptr;
  for (const VZNetInterface& i : interfaces) {
    if (!IsUsable(i)) continue;
    if (i.name == primary) {
      chosen = &i;
      break;
    }
    if (!chosen) chosen = &i;
  }
  if (!chosen) return 0;
  uint32_t flags = kVZReachReachable;
  if (chosen->cellular) flags |= kVZReachTransient;
  return flags;
}

int CVZLinuxDevicePlatform::GetReachabilityFlags(uint32_t& flags) {
  // One read of the interface list serves the check: the app checks several times as it starts.
  const std::optional<std::vector<VZNetInterface>> interfaces = ReadInterfaces();
  if (!interfaces) return 0;
  std::string primary = DefaultRouteInterface();
  if (primary.empty()) primary = FirstUpWithHardwareAddress(*interfaces);
  flags = FlagsFromInterfaces(*interfaces, primary);
  return 1;
}

int CVZLinuxDevicePlatform::GetMobileNetworkCode(std::string&) {
  return 0;
}

int CVZLinuxDevicePlatform::GetSharedDeviceIdentifier(std::string& out) {
  for (const char* file : kMachineIdFiles) {
    const std::string id = Trimmed(FirstLineOf(file));
    if (id.empty()) continue;
    const QByteArray mac = QMessageAuthenticationCode::hash(
        QByteArray::fromStdString(id), QByteArray(kSharedIdentifierKey), QCryptographicHash::Sha256);
    out = mac.left(kSharedIdentifierBytes).toHex().toStdString();
    return 1;
  }
  return 0;
}

IVZDevicePlatform* VZGetDevicePlatform() {
  static CVZLinuxDevicePlatform machine;
  IVZDevicePlatform* p = g_pDevicePlatform.load();
  return p ? p : &machine;
}

IVZDevicePlatform* VZSetDevicePlatform(IVZDevicePlatform* platform) {
  return g_pDevicePlatform.exchange(platform);
}

std::string VZMachineIPv4(const std::vector<VZNetInterface>& interfaces) {
  for (const VZNetInterface& i : interfaces) {
    if (i.up && !i.loopback && !i.ipv4.empty()) return i.ipv4.front();
  }
  for (const VZNetInterface& i : interfaces) {
    if (i.loopback && !i.ipv4.empty()) return i.ipv4.front();
  }
  return kLoopbackIPv4;
}
