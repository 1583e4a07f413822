// What the machine can tell about itself, in place of the phone's device, telephony and reachability
// services: host name, system name and version, the network interfaces with their state and hardware
// addresses, whether the network is reachable and over which kind of link, and a carrier answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reachability flags as the device information reads them.
constexpr uint32_t kVZReachTransient = 1u << 0;           // over a cellular (transient) link
constexpr uint32_t kVZReachReachable = 1u << 1;           // some route leaves the machine
constexpr uint32_t kVZReachConnectionRequired = 1u << 2;  // a link must be brought up first

// The placeholder some systems report in place of a real hardware address.
inline constexpr const char* kVZPlaceholderHardwareAddress = "02:00:00:00:00:00";

// One network interface.
struct VZNetInterface {
  std::string name;
  bool up = false;
  bool running = false;
  bool loopback = false;
  // A wireless LAN interface.
  bool wireless = false;
  // A cellular modem (wwan, ppp over a modem).
  bool cellular = false;
  // "0A:1B:2C:3D:4E:5F" (upper case), empty when it has none.
  std::string hardwareAddress;
  // Dotted IPv4 addresses, in the order the system lists them.
  std::vector<std::string> ipv4;
  // Whether it holds a routable IPv6 address (not link-local).
  bool hasGlobalIpv6 = false;
};

class IVZDevicePlatform {
 public:
  virtual ~IVZDevicePlatform() = default;

  // The system host name (at most 255 bytes); 0 when it cannot be read.
  virtual int GetHostName(std::string& out) = 0;
  // "Linux", its release ("6.1.0-18-amd64"), the machine ("x86_64") and a model name.
  virtual std::string GetSystemName() = 0;
  virtual std::string GetSystemVersion() = 0;
  virtual std::string GetMachineName() = 0;
  virtual std::string GetModelName() = 0;

  // In the order the system lists them.
  virtual std::vector<VZNetInterface> GetInterfaces() = 0;
  // The interface of the default route, else the first usable non-loopback interface with a hardware
  // address (in the system's order); empty when there is none.
  virtual std::string GetPrimaryInterfaceName() = 0;

  // The reachability flags of the machine (kVZReach*); 0 when they cannot be read.
  virtual int GetReachabilityFlags(uint32_t& flags) = 0;
  // The mobile network code of the subscriber's carrier as text; 0 when there is no carrier.
  virtual int GetMobileNetworkCode(std::string& out) = 0;
  // The identifier the broker's apps share on this machine; 0 when there is none.
  virtual int GetSharedDeviceIdentifier(std::string& out) = 0;
};

// The machine itself, through the C library, /proc and /sys.
class CVZLinuxDevicePlatform final : public IVZDevicePlatform {
 public:
  int GetHostName(std::string& out) override;
  std::string GetSystemName() override;
  std::string GetSystemVersion() override;
  std::string GetMachineName() override;
  std::string GetModelName() override;
  std::vector<VZNetInterface> GetInterfaces() override;
  std::string GetPrimaryInterfaceName() override;
  int GetReachabilityFlags(uint32_t& flags) override;
  // A desktop has no subscriber identity: always 0.
  int GetMobileNetworkCode(std::string& out) override;
  // An app-specific digest of the machine id (never the machine id itself); 0 without a machine id.
  int GetSharedDeviceIdentifier(std::string& out) override;

  // Reachability from an interface list, so the rule can be checked without the machine's state: reachable
  // when a non-loopback interface is up and running with an address; transient when the first such
  // interface, the primary one preferred, is cellular.
  static uint32_t FlagsFromInterfaces(const std::vector<VZNetInterface>& interfaces,
                                      const std::string& primary);
};

// The process-wide platform: the one installed, else the machine. Never null.
IVZDevicePlatform* VZGetDevicePlatform();
// Installs a platform the caller keeps alive (tests install a fake); null returns to the machine. Returns
// the one installed before (null when that was the machine).
IVZDevicePlatform* VZSetDevicePlatform(IVZDevicePlatform* platform);

// "0A:1B:..." of six bytes, upper case.
std::string VZFormatHardwareAddress(const unsigned char* bytes, int count);

// The machine's own IPv4 address as the interface list gives it, never through a name look-up: the first
// address of the first interface that is up and not loopback, else the loopback address.
std::string VZMachineIPv4(const std::vector<VZNetInterface>& interfaces);
