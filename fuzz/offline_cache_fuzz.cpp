// Feeds arbitrary bytes to the offline cache: as a cached answer file found damaged or foreign, read back
// through the record store and handed to reception as the component's offline answer; and as a description
// and packet saved the way a live answer is, which must read back exactly.
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "comm/comm_manager.h"
#include "comm/comm_offline.h"
#include "comm/service_upcalls.h"
#include "config/setting_manager.h"
#include "fuzz_scratch.h"
#include "kit/app_paths.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"

namespace {

constexpr int kInstance = 10007;

class Upcalls : public CNoServiceUpcalls {
 public:
  CVZSettingManager* GetSettingManager() override { return store; }
  CVZSettingManager* store = nullptr;
};

struct Setting {
  Setting() {
    static int argc = 1;
    static char name[] = "offline_cache_fuzz";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    const std::string pattern = VZFuzzScratchFolder("vz_offline_cache_fuzz");
    std::filesystem::create_directories(pattern + "/documents");
    std::filesystem::create_directories(pattern + "/bundle");
    g_strDocumentPath = pattern + "/documents";
    g_strPackagePath = pattern + "/bundle";
    store = new CVZSettingManager();
    upcalls.store = store;
    VZSetCommServiceUpcalls(&upcalls);
    manager = new CVZCommunicationManager(nullptr);
  }
  CVZSettingManager* store;
  Upcalls upcalls;
  CVZCommunicationManager* manager;
};

CVZString16 Key(const char16_t* text) {
  CVZString16 key;
  key = VZU16(text);
  return key;
}

std::string Bytes(const CVZSmartBuffer& buffer) {
  return std::string(buffer.GetBuffer() ? buffer.GetBuffer() : "",
                     static_cast<size_t>(buffer.GetBufferLen()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setting setting;
  if (size < 1 || size > (1u << 18)) return 0;
  CVZString16 key = Key(u"600000");
  const char* bytes = reinterpret_cast<const char*>(data);

  // The cache file as found.
  if (setting.store->SaveStockData(kInstance, key, bytes, static_cast<int>(size))) {
    CVZSmartBuffer description;
    CVZSmartBuffer packet;
    if (setting.manager->CommuReadOfflineHqData(kInstance, key, description, packet)) {
      if (static_cast<size_t>(kVZOfflineHeadSize + description.GetBufferLen() + packet.GetBufferLen()) !=
          size)
        __builtin_trap();
      setting.manager->LoadSavedHqData(packet, kInstance);
    }
  }

  // A live answer saved for the component, and read back.
  const size_t split = data[0] % size;
  std::string description(bytes, split);
  const std::string packet(bytes + split, size - split);
  CVZString16 other = Key(u"000001");
  setting.manager->StartSignReceive();
  setting.manager->NeedSaveWhenReceiveHqData(kInstance, other, description.data(), static_cast<int>(split));
  std::string sent = packet;
  setting.manager->CheckNeedSaveData(sent.data(), static_cast<int>(sent.size()));
  CVZSmartBuffer descriptionOut;
  CVZSmartBuffer packetOut;
  if (!setting.manager->CommuReadOfflineHqData(kInstance, other, descriptionOut, packetOut)) __builtin_trap();
  if (Bytes(descriptionOut) != description) __builtin_trap();
  // The cipher bits of the type are cleared in what is stored; everything else is kept.
  if (packetOut.GetBufferLen() != static_cast<int>(packet.size())) __builtin_trap();
  return 0;
}
