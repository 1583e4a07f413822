// What the machine tells about itself: the reachability rule over an interface list, the address text,
// and the machine's own answers (a loopback interface, a host name, a stable shared identifier that is not
// the machine id).
#include "platform/device_platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A usable interface gets both state flags and one IPv4 address; an unusable one has neither flags
// nor address. A case that needs an interface up but without an address has to clear ipv4
// afterwards.
VZNetInterface Iface(const std::string& name, bool usable, bool cellular = false, bool loopback = false) {
  VZNetInterface i;
  i.name = name;
  i.up = usable;
  i.running = usable;
  i.loopback = loopback;
  i.cellular = cellular;
  if (usable) i.ipv4.push_back("10.0.0.2");
  return i;
}

// One row of the reachability rule. The text in what is only printed when the row fails; primary
// names the interface of the default route and may be empty.
struct FlagsCase {
  const char* what;
  std::vector<VZNetInterface> interfaces;
  std::string primary;
  uint32_t flags;
};

TEST(DevicePlatformTest, ReachabilityFollowsTheUsableInterfaces) {
  // Built in two steps because Iface cannot express them: first an interface that is up with no
  // address, then a copy whose only address is global IPv6. The copy is taken after the clear,
  // otherwise IPv4 would already make it reachable.
  VZNetInterface noAddress = Iface("eth0", true);
  noAddress.ipv4.clear();
  VZNetInterface v6Only = noAddress;
  v6Only.hasGlobalIpv6 = true;
  const std::vector<FlagsCase> cases = {
      {"nothing", {}, "", 0},
      {"loopback only", {Iface("lo", true, false, true)}, "", 0},
      {"down", {Iface("eth0", false)}, "eth0", 0},
      {"up without address", {noAddress}, "eth0", 0},
      {"global IPv6 is enough", {v6Only}, "eth0", kVZReachReachable},
      {"ethernet", {Iface("lo", true, false, true), Iface("eth0", true)}, "eth0", kVZReachReachable},
      {"modem", {Iface("wwan0", true, true)}, "wwan0", kVZReachReachable | kVZReachTransient},
      {"default route over ethernet beside a modem",
       {Iface("eth0", true), Iface("wwan0", true, true)},
       "eth0",
       kVZReachReachable},
      {"default route over the modem",
       {Iface("eth0", true), Iface("wwan0", true, true)},
       "wwan0",
       kVZReachReachable | kVZReachTransient},
  };
  // The last two rows share one interface list and differ only in primary, so the transient flag
  // must come from the interface that carries the default route. A modem that is merely present
  // does not set it: eth0 gives reachable alone, wwan0 gives reachable plus transient.
  for (const FlagsCase& c : cases) {
    EXPECT_EQ(CVZLinuxDevicePlatform::FlagsFromInterfaces(c.interfaces, c.primary), c.flags) << c.what;
  }
}

TEST(DevicePlatformTest, TheMachineAddressIsTheFirstUpInterfaceOutsideLoopback) {
  // Unlike Iface, this takes the addresses apart from the state, so a row can hold a down
  // interface that still has an address, or an up one with none.
  auto iface = [](const char* name, bool up, bool loopback, std::vector<std::string> ipv4) {
    VZNetInterface i;
    i.name = name;
    i.up = i.running = up;
    i.loopback = loopback;
    i.ipv4 = std::move(ipv4);
    return i;
  };
  const VZNetInterface lo = iface("lo", true, true, {"127.0.0.1"});
  const struct {
    const char* what;
    std::vector<VZNetInterface> interfaces;
    std::string address;
  } cases[] = {
      {"loopback listed first",
       {lo, iface("eth0", true, false, {"192.168.1.20", "10.0.0.2"})},
       "192.168.1.20"},
      {"a down interface is passed over",
       {iface("eth0", false, false, {"192.168.1.20"}), iface("wlan0", true, false, {"10.0.0.7"}), lo},
       "10.0.0.7"},
      {"an interface without IPv4 is passed over", {iface("eth0", true, false, {}), lo}, "127.0.0.1"},
      {"only loopback with its own address", {iface("lo", true, true, {"127.0.0.2"})}, "127.0.0.2"},
      {"nothing listed", {}, "127.0.0.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(VZMachineIPv4(c.interfaces), c.address) << c.what;
  // The machine's own list gives an address without any look-up.
  CVZLinuxDevicePlatform machine;
  EXPECT_FALSE(VZMachineIPv4(machine.GetInterfaces()).empty());
}

TEST(DevicePlatformTest, HardwareAddressIsUpperCaseHexPairs) {
  const unsigned char bytes[] = {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};
  EXPECT_EQ(VZFormatHardwareAddress(bytes, 6), "0A:1B:2C:3D:4E:5F");
  // Null bytes give an empty text even though the length says 6.
  EXPECT_EQ(VZFormatHardwareAddress(nullptr, 6), "");
}

TEST(DevicePlatformTest, TheMachineAnswers) {
  CVZLinuxDevicePlatform machine;
  std::string host;
  EXPECT_EQ(machine.GetHostName(host), 1);
  EXPECT_FALSE(host.empty());
  EXPECT_EQ(machine.GetSystemName(), "Linux");
  EXPECT_FALSE(machine.GetSystemVersion().empty());
  EXPECT_FALSE(machine.GetModelName().empty());
  bool loopback = false;
  for (const VZNetInterface& i : machine.GetInterfaces())
    loopback = loopback || (i.loopback && i.name == "lo");
  EXPECT_TRUE(loopback);
  // Starts non-zero, so a result of 0 can only have been written by the call.
  uint32_t flags = 0xFF;
  EXPECT_EQ(machine.GetReachabilityFlags(flags), 1);
  EXPECT_EQ(flags & kVZReachConnectionRequired, 0u);
  // The check reads the interfaces once; it judges them as the rule does from the parts it is made of.
  EXPECT_EQ(flags, CVZLinuxDevicePlatform::FlagsFromInterfaces(machine.GetInterfaces(),
                                                               machine.GetPrimaryInterfaceName()));
  std::string code;
  // Here 0 is the expected answer: no code is given, while the other calls in this test return 1.
  EXPECT_EQ(machine.GetMobileNetworkCode(code), 0);
}

TEST(DevicePlatformTest, TheSharedIdentifierIsStableAndNotTheMachineId) {
  CVZLinuxDevicePlatform machine;
  std::string first, second;
  if (!machine.GetSharedDeviceIdentifier(first)) GTEST_SKIP() << "no machine id on this machine";
  ASSERT_EQ(machine.GetSharedDeviceIdentifier(second), 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.size(), 40u);
  std::string machineId;
  // Extraction stops at white space, so the file's closing newline is not part of the text
  // searched for. If the file cannot be read the text stays empty, and an empty text is found at
  // position 0 of any string, hence the check before the search.
  std::ifstream("/etc/machine-id") >> machineId;
  if (!machineId.empty()) {
    EXPECT_EQ(first.find(machineId), std::string::npos);
  }
}

}  // namespace
