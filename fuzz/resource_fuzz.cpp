// Feeds arbitrary bytes to the node-resource reader the way a file from the server would arrive: first
// the validation that guards storing it, then a live load and the page and tool-bar queries over the result.
#include <cstddef>
#include <cstdint>

#include "config/node_manager.h"
#include "config/page_ids.h"
#include "config/string_table.h"

namespace {

// The page-list punctuation of the bundle's string table, so range lists are walked too.
CVZStringLoader* PageListStrings() {
  static CVZStringLoader* table = [] {
    auto* loader = new CVZStringLoader();
    const char16_t text[] = u"102=,\r\n103=-\r\n";
    loader->LoadHashContextFromBuffer(reinterpret_cast<const char*>(text), static_cast<int>(sizeof text - 2));
    VZSetStringTable(loader);
    return loader;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PageListStrings();
  if (size > (1u << 20)) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  int len = static_cast<int>(size);
  int valid = CVZNodeManager::ValidateResource(bytes, len);

  CVZNodeManager manager;
  manager.Init();
  VZNodeParseReport report;
  int result = manager.LoadFromBuffer(VZ_RES_RESOURCE, bytes, len, report);
  // Validation and loading must agree on what they read.
  if (valid && (result != kVZNodeLoadOk || report.nStructuralFaults != 0)) __builtin_trap();

  static const unsigned short kPages[] = {
      kPageSelfStockList, kPageStockQuote, kPageTradeLogin, kPageHome, kPageStockSearch, 3999, 0, 65535};
  for (unsigned short page : kPages) {
    if (CVZPageNode* node = manager.GetPageNode(page)) {
      node->GetQueueType();
      node->GetQueueShowType();
      for (int i = 0; i <= node->GetCtrlCount(); ++i) node->GetComponentID(i);
    }
    manager.GetToolBarItemIndex(page, 0);
    manager.IsPopPortraitNodeID(page);
    manager.IsPopLandscapeNodeID(page);
    manager.IsRequireRealTimeData(page);
    manager.IsNeedShowStaticBar(page);
  }
  for (int i = 0; i < 20; ++i) manager.GetColor(i);
  return 0;
}
