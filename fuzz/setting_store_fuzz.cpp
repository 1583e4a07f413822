// Loads arbitrary bytes as the record store's file, the way a damaged or foreign "vzsettingfile.dat" would
// be found at start-up, runs the store's operations on it and then loads what the store left behind: what
// it accepted reads back, every key reads the same after the reload, and a file it loaded loads again.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/setting_manager.h"
#include "kit/app_paths.h"

namespace {

// Fresh document and bundle folders for the whole run, emptied before every input.
class FuzzFolders {
 public:
  FuzzFolders() {
    char pattern[] = "/tmp/vz_setting_store_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) __builtin_trap();
    m_root = pattern;
    m_documents = m_root / "documents";
    std::filesystem::create_directories(m_documents);
    std::filesystem::create_directories(m_root / "bundle");
    g_strDocumentPath = m_documents.string();
    g_strPackagePath = (m_root / "bundle").string();
  }
  ~FuzzFolders() {
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
  }

  void Reset(const uint8_t* data, size_t size) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_documents, error))
      std::filesystem::remove_all(entry.path(), error);
    std::ofstream out(m_documents / "vzsettingfile.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  std::filesystem::path m_root;
  std::filesystem::path m_documents;
};

CVZString16 K(const std::u16string& text) {
  CVZString16 key;
  key = VZU16(text.c_str());
  return key;
}

std::optional<std::string> Read(CVZSettingManager& store, const std::u16string& key) {
  CVZSmartBuffer out;
  if (!store.GetRecordset(K(key), out)) return std::nullopt;
  return std::string(out.GetBuffer(), out.GetBufferLen());
}

// n bytes taken cyclically from the input, so the data differs from input to input.
std::string Chunk(const uint8_t* data, size_t size, size_t at, size_t n) {
  std::string bytes(n, 'f');
  for (size_t i = 0; size > 0 && i < n; ++i) bytes[i] = static_cast<char>(data[(at + i) % size]);
  return bytes;
}

const std::u16string kProbes[] = {
    u"test11",
    u"alpha",
    u"beta",
    u"gamma",
    u"\u81ea\u9009\u80a1",
    std::u16string(31, u'k'),
    u"StockFileInfoTable",
    u"fresh",
    u"grow",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFolders folders;
  if (size > (1u << 20)) return 0;
  folders.Reset(data, size);

  std::map<std::u16string, std::optional<std::string>> expected;
  std::map<std::u16string, std::optional<std::string>> after;
  int loaded = 0;
  {
    CVZSettingManager store;
    loaded = store.IsLoaded();
    for (const auto& key : kProbes) Read(store, key);

    auto set = [&](const std::u16string& key, const std::string& bytes) {
      if (store.SetRecordset(K(key), bytes.data(), static_cast<int>(bytes.size()))) expected[key] = bytes;
    };
    set(u"alpha", Chunk(data, size, 0, 3));
    set(u"beta", Chunk(data, size, 7, 200));
    set(u"fresh", Chunk(data, size, 13, 40));
    if (store.RemoveRecordset(K(u"gamma"))) expected[u"gamma"] = std::nullopt;
    set(u"grow", Chunk(data, size, 21, 1));
    set(u"grow", Chunk(data, size, 29, 300));

    CVZSmartBuffer out;
    std::string answer = Chunk(data, size, 3, 16);
    store.SaveStockData(1, K(u"600000"), answer.data(), static_cast<int>(answer.size()));
    store.SaveStockData(2, K(u"a/b"), answer.data(), 8);
    store.GetStockData(1, K(u"600000"), out);
    store.GetStockData(2, K(u"a"), out);
    store.SaveLastSetting();

    for (const auto& [key, bytes] : expected) {
      if (Read(store, key) != bytes) __builtin_trap();
    }
    for (const auto& key : kProbes) after[key] = Read(store, key);
  }

  CVZSettingManager reloaded;
  if (loaded && !reloaded.IsLoaded()) __builtin_trap();
  for (const auto& key : kProbes) {
    if (Read(reloaded, key) != after[key]) __builtin_trap();
  }
  return 0;
}
