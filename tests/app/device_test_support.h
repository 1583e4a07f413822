// Shared pieces of the device and network tests: a device platform whose answers the test sets, a
// recording frame upcall, a string table holding a few tips, and a key store in a temporary folder.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/os_info.h"
#include "config/string_table.h"
#include "platform/device_platform.h"
#include "platform/key_store.h"
#include "support/temp_dir.h"

namespace vztest {

class FakeDevicePlatform : public IVZDevicePlatform {
 public:
  FakeDevicePlatform() { m_pOld = VZSetDevicePlatform(this); }
  ~FakeDevicePlatform() override { VZSetDevicePlatform(m_pOld); }

  int GetHostName(std::string& out) override {
    out = host;
    return host.empty() ? 0 : 1;
  }
  std::string GetSystemName() override { return "Linux"; }
  std::string GetSystemVersion() override { return "6.1.0"; }
  std::string GetMachineName() override { return machine; }
  std::string GetModelName() override { return model; }
  std::vector<VZNetInterface> GetInterfaces() override { return interfaces; }
  std::string GetPrimaryInterfaceName() override { return primary; }
  int GetReachabilityFlags(uint32_t& out) override {
    if (!flagsReadable) return 0;
    out = flags;
    return 1;
  }
  int GetMobileNetworkCode(std::string& out) override {
    out = mnc;
    return mnc.empty() ? 0 : 1;
  }
  int GetSharedDeviceIdentifier(std::string& out) override {
    out = shared;
    return shared.empty() ? 0 : 1;
  }

  // One usable ethernet interface "eth0" with that address, the primary one.
  void SetEthernet(const std::string& mac, const std::string& ip = "192.168.1.20") {
    VZNetInterface eth;
    eth.name = "eth0";
    eth.up = eth.running = true;
    eth.hardwareAddress = mac;
    if (!ip.empty()) eth.ipv4.push_back(ip);
    interfaces = {eth};
    primary = "eth0";
  }

  std::string host = "desk";
  std::string machine = "x86_64";
  std::string model = "PC";
  std::vector<VZNetInterface> interfaces;
  std::string primary;
  bool flagsReadable = true;
  uint32_t flags = 0;
  std::string mnc;
  std::string shared;

 private:
  IVZDevicePlatform* m_pOld = nullptr;
};

// A frame that exists: counts reconnects and page refreshes and records usage records as "name type".
class RecordingNetStateUpcalls : public IVZNetStateUpcalls {
 public:
  RecordingNetStateUpcalls() { m_pOld = VZSetNetStateUpcalls(this); }
  ~RecordingNetStateUpcalls() override { VZSetNetStateUpcalls(m_pOld); }

  int HasFrame() override { return hasFrame; }
  int ForceReConnect() override {
    ++reconnects;
    if (onReconnect) onReconnect();
    return hasFrame;
  }
  void AddActionRecord(const char* name, int type) override {
    records.push_back(std::string(name) + " " + std::to_string(type));
  }
  void SetCurPageNeedRequest() override { ++pageRequests; }

  int hasFrame = 1;
  int reconnects = 0;
  int pageRequests = 0;
  std::vector<std::string> records;
  std::function<void()> onReconnect;

 private:
  IVZNetStateUpcalls* m_pOld = nullptr;
};

// A registered string table with the given "id=text" lines.
class ScopedStringTable {
 public:
  explicit ScopedStringTable(const std::u16string& lines) {
    m_table.LoadHashContextFromBuffer(reinterpret_cast<const char*>(lines.data()),
                                      static_cast<int>(lines.size() * sizeof(char16_t)));
    m_pOld = VZSetStringTable(&m_table);
  }
  ~ScopedStringTable() { VZSetStringTable(m_pOld); }

 private:
  CVZStringLoader m_table;
  CVZStringLoader* m_pOld = nullptr;
};

// The key store in a temporary folder for the scope.
class ScopedKeyStore {
 public:
  ScopedKeyStore() : m_store(m_dir.path()) { m_pOld = VZSetKeyStore(&m_store); }
  ~ScopedKeyStore() { VZSetKeyStore(m_pOld); }
  IVZKeyStore& store() { return m_store; }

 private:
  TempDir m_dir;
  CVZFileKeyStore m_store;
  IVZKeyStore* m_pOld = nullptr;
};

}  // namespace vztest
