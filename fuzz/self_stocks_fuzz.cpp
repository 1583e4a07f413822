// Feeds arbitrary bytes to the self-stock store as "vzselfstocks.dat" found at start-up. Every code
// loaded is one the list and the set agree on, and saving what was loaded then loading it again gives
// the same list: a damaged file never turns into a different one by being kept.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
#include "kit/app_paths.h"
#include "services/self_stocks.h"

namespace {

struct Folder {
  Folder() {
    root = VZFuzzScratchFolder("vz_self_stocks_fuzz");
    g_strDocumentPath = root;
    file = root + "/" + kSelfStocksFile;
  }
  std::string root;
  std::string file;
};

std::vector<std::u16string> Codes(SelfStocksManager& store) {
  std::vector<std::u16string> codes;
  CVZArrayPtr<CVZString16>* list = store.GetSelfStockAryPtr();
  for (int i = 0; list && i < list->GetSize(); ++i) {
    const CVZString16* code = list->GetAt(i);
    if (!code || !code->Ptr() || code->GetLength() <= 0) __builtin_trap();
    codes.emplace_back(reinterpret_cast<const char16_t*>(code->Ptr()),
                       static_cast<size_t>(code->GetLength()));
  }
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  if (size > (1u << 18)) return 0;
  {
    std::ofstream out(folder.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  SelfStocksManager store;
  store.LoadSelfStocksFromFile(kSelfStocksFile);
  const std::vector<std::u16string> loaded = Codes(store);
  for (const std::u16string& code : loaded) {
    // The file's bytes are the codes' units.
    std::string bytes;
    for (char16_t unit : code) {
      if (unit > 0xFF) __builtin_trap();
      bytes.push_back(static_cast<char>(unit));
    }
    CVZString8 narrow(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                      static_cast<int>(bytes.size()) + 1);
    if (!store.IsInSelfStock(narrow)) __builtin_trap();
  }
  store.SaveSelfStocksToFile(kSelfStocksFile);
  SelfStocksManager reloaded;
  reloaded.LoadSelfStocksFromFile(kSelfStocksFile);
  if (Codes(reloaded) != loaded) __builtin_trap();
  return 0;
}
