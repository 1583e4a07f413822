/*
 * Turns the bytes of a node resource into a node table, a colour list and a version text, then
 * answers lookups from them. Loads run through ParseNodeResource, which builds a separate result
 * that the manager swaps in only once the head has been read in full. Page-list questions combine
 * two menus: the stack menu tells which list holds a node, and a bar menu tells which of its items
 * shows that list. Validation runs the same parse on a scratch manager but judges it more
 * strictly. No lock is taken here, so a load must not overlap a lookup on another thread.
 */
#include "config/node_manager.h"

#include <memory>

#include "kit/byte_order.h"
#include "kit/vz_trace.h"

namespace {

// Not owned: the setter swaps the pointer without deleting the manager it replaces.
CVZNodeManager* g_pNodeManager = nullptr;

// The device-model substitution ids and the page ids every model adds after them.
constexpr unsigned short kNormalTableNodeId = 1;
constexpr unsigned short kIphoneTableNodeId = 2;
constexpr unsigned short kRechangeNodeIds[] = {1218, 1230, 1233, 1238, 1240, 1238, 1246};

// What one pass over a node resource yields, before it replaces the live model.
struct ParsedNodeResource {
  // The smart pointers free a half-built result when a bad head ends the parse early; after a good
  // one LoadFromBuffer releases them to the manager.
  std::unique_ptr<CVZHashTable<CVZBaseNode>> table =
      std::make_unique<CVZHashTable<CVZBaseNode>>(kVZNodeTableBuckets);
  std::unique_ptr<CVZArray<long>> colors = std::make_unique<CVZArray<long>>();
  CVZString8 version;
  // The number of records the head announces, which can be higher than the number of nodes in the
  // table.
  uint16_t count = 0;
};

// Reads a whole node resource. -1 for a bad head (nothing usable); otherwise 1 with the nodes read before
// the first record that could not be read. Every count and length is checked against the bytes left.
int ParseNodeResource(const char* data, int len, CVZNodeFactory& factory, ParsedNodeResource& out,
                      VZNodeParseReport& report) {
  if (!data || len < kVZNodeFileMinSize) {
    VZ_ASSERT_FAIL();
    ++report.nStructuralFaults;
    return kVZNodeLoadFormatError;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  int64_t nBufSize = len;
  int64_t pos = 0;

  int64_t versionLength = VZReadLE16(bytes);
  pos += 2;
  nBufSize -= 2;
  // The length counts 16-bit units, so a version of 3 characters takes 6 bytes after its length
  // field. This check must come before the copy below, which reads that many bytes unchecked.
  if (nBufSize < 2 * versionLength) {
    VZ_ASSERT(nBufSize >= 2 * versionLength);
    ++report.nStructuralFaults;
    return kVZNodeLoadFormatError;
  }
  CVZString16 version;
  if (versionLength > 0) {
    version.SetLength(static_cast<int>(versionLength));
    for (int64_t i = 0; i < versionLength; ++i) version.Ptr()[i] = VZReadLE16(bytes + pos + 2 * i);
    version.Ptr()[versionLength] = 0;
  }
  version.GetString8(out.version);
  pos += 2 * versionLength;
  nBufSize -= 2 * versionLength;

  if (nBufSize < 2) {
    VZ_ASSERT(nBufSize >= 2);
    ++report.nStructuralFaults;
    return kVZNodeLoadFormatError;
  }
  int64_t colorCount = VZReadLE16(bytes + pos);
  pos += 2;
  nBufSize -= 2;
  if (nBufSize < kVZColorRecordSize * colorCount) {
    VZ_ASSERT(nBufSize >= kVZColorRecordSize * colorCount);
    ++report.nStructuralFaults;
    return kVZNodeLoadFormatError;
  }
  for (int64_t i = 0; i < colorCount; ++i) {
    const unsigned char* c = bytes + pos + kVZColorRecordSize * i;
    // Bytes 0x12, 0x34, 0x56 give 0x123456. The fourth byte of the record is stepped over.
    long color = (static_cast<long>(c[0]) << 16) | (static_cast<long>(c[1]) << 8) | c[2];
    out.colors->Add(color);
  }
  pos += kVZColorRecordSize * colorCount;
  nBufSize -= kVZColorRecordSize * colorCount;

  if (nBufSize < 2) {
    VZ_ASSERT(nBufSize >= 2);
    ++report.nStructuralFaults;
    return kVZNodeLoadFormatError;
  }
  uint16_t m_wCount = VZReadLE16(bytes + pos);
  out.count = m_wCount;
  pos += 2;
  nBufSize -= 2;

  int nIndex = 0;
  int used = 1;
  // The loop also ends when a record reports no bytes used, because pos would not move and the
  // same bytes would be read again for each remaining count. Starting used at 1 lets the first
  // record in.
  while (nBufSize > 0 && nIndex < m_wCount && used >= 1) {
    used = 0;
    CVZBaseNode* node = factory.ProduceNode(data + pos, static_cast<int>(nBufSize), used, &report);
    if (!node) {
      VZ_ASSERT(NULL != node);
      ++report.nStructuralFaults;
      break;
    }
    ++nIndex;
    int64_t consumed = used;
    if (consumed > nBufSize) {
      // The record claims more than the file holds: what it held is kept, and nothing follows it.
      VZ_ASSERT(consumed <= nBufSize);
      ++report.nStructuralFaults;
      consumed = nBufSize;
    }
    pos += consumed;
    nBufSize -= consumed;
    // The table takes the node over under its own id. A node it refuses has no other owner and is
    // deleted here, yet it stays counted in nIndex, so a refusal alone is not a fault.
    if (!out.table->Add(node->GetID(), node)) delete node;
  }
  // A short count or leftover bytes only add faults; the result is still 1. If the head announces
  // 5 records and the third cannot be read, nIndex is 2 and three faults are added here: the
  // missing node, the count and the bytes left. A live load keeps the two nodes, while
  // ValidateResource rejects the file.
  if (m_wCount != nIndex) {
    VZ_ASSERT((m_wCount == nIndex));
    ++report.nStructuralFaults;
  }
  if (nBufSize != 0) {
    VZ_ASSERT((nBufSize == 0));
    ++report.nStructuralFaults;
  }
  return kVZNodeLoadOk;
}

}  // namespace

CVZNodeManager::CVZNodeManager() = default;

CVZNodeManager::~CVZNodeManager() {
  delete m_pColorList;
  delete m_pNodeFactory;
  delete m_pNodeTable;
}

// May be called again: existing tables are kept and only the version goes back to "00".
int CVZNodeManager::Init() {
  m_strVersion = "00";
  if (!m_pNodeTable) m_pNodeTable = new CVZHashTable<CVZBaseNode>(kVZNodeTableBuckets);
  if (!m_pColorList) m_pColorList = new CVZArray<long>();
  if (!m_pNodeFactory) m_pNodeFactory = new CVZNodeFactory();
  return 1;
}

int CVZNodeManager::LoadAllNodeRes() {
  return LoadNodeRes(VZ_RES_RESOURCE);
}

int CVZNodeManager::LoadNodeRes(VZResType kind) {
  CVZSmartBuffer buffer(kVZSmartBufferMinStep);
  // A resource that is read but empty counts as missing (-3), not as a format error (-1).
  if (!VZGetBinaryResource(kind, buffer, -1, -1) || buffer.GetBufferLen() < 1) return kVZNodeLoadMissing;
  return LoadFromBuffer(kind, buffer);
}

int CVZNodeManager::LoadFromBuffer(VZResType kind, const CVZSmartBuffer& data) {
  if (data.GetBufferLen() < 1) {
    VZ_ASSERT_FAIL();
    return kVZNodeLoadFormatError;
  }
  return LoadFromBuffer(kind, data.GetBuffer(), data.GetBufferLen());
}

int CVZNodeManager::LoadFromBuffer(VZResType kind, const char* data, int len) {
  VZNodeParseReport report;
  return LoadFromBuffer(kind, data, len, report);
}

// The kind plays no part, as each kind is parsed in the same format. The factory is made on
// demand, so this works without Init, which the scratch manager of ValidateResource relies on.
int CVZNodeManager::LoadFromBuffer(VZResType /*kind*/, const char* data, int len, VZNodeParseReport& report) {
  if (!m_pNodeFactory) m_pNodeFactory = new CVZNodeFactory();
  ParsedNodeResource parsed;
  int result = ParseNodeResource(data, len, *m_pNodeFactory, parsed, report);
  if (result != kVZNodeLoadOk) return result;
  // From here on nothing can fail, so table, colours, version and count change together. The old
  // table goes with the nodes it owns, so a node pointer fetched before a successful reload must
  // not be used after it.
  delete m_pNodeTable;
  m_pNodeTable = parsed.table.release();
  delete m_pColorList;
  m_pColorList = parsed.colors.release();
  m_strVersion = parsed.version;
  m_wCount = parsed.count;
  return kVZNodeLoadOk;
}

int CVZNodeManager::ValidateResource(const char* data, int len) {
  CVZNodeManager scratch;
  VZNodeParseReport report;
  int result = scratch.LoadFromBuffer(VZ_RES_RESOURCE, data, len, report);
  // Result 1 is not enough, since it also covers files whose records broke off; the fault count
  // tells those apart.
  int valid = result == kVZNodeLoadOk && report.nStructuralFaults == 0;
  VZ_ASSERT(valid);
  return valid ? 1 : 0;
}

int CVZNodeManager::ValidateResource(const CVZSmartBuffer& data) {
  return ValidateResource(data.GetBuffer(), data.GetBufferLen());
}

CVZBaseNode* CVZNodeManager::GetNode(unsigned short dwNodeID) {
  if (!m_pNodeTable) return nullptr;
  CVZBaseNode* pNode = m_pNodeTable->FindObj(dwNodeID);
  if (pNode) VZ_ASSERT(pNode->GetID() == dwNodeID);
  return pNode;
}

CVZPageNode* CVZNodeManager::GetPageNode(unsigned short id) {
  CVZBaseNode* node = GetNode(id);
  // The class type must be checked before the cast. Another kind of node is an ordinary answer
  // here, so it gives null without the assertion GetMenu raises.
  if (!node || node->GetClassType() != kVZPageNodeClassType) return nullptr;
  return static_cast<CVZPageNode*>(node);
}

CVZMenuNode* CVZNodeManager::GetMenu(unsigned short id) {
  CVZBaseNode* node = GetNode(id);
  if (!node) return nullptr;
  // A file may put another kind of node under a menu's fixed id; it is never read as a menu.
  if (node->GetClassType() != kVZMenuNodeClassType) {
    VZ_ASSERT(node->GetClassType() == kVZMenuNodeClassType);
    return nullptr;
  }
  return static_cast<CVZMenuNode*>(node);
}

// If lists 10, 11 and 12 all hold the node, preferred 11 returns 11 at once, while preferred -1
// matches no id and the scan ends with 12.
unsigned short CVZNodeManager::GetToolBarItemID(unsigned short nodeId, int preferred) {
  CVZMenuNode* stack = GetMenu(kVZNodeIdToolBarStack);
  if (!stack) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  unsigned short found = 0;
  for (int i = 0; i < stack->GetMenuItemCount(); ++i) {
    CVZMenuItemNode* item = stack->GetMenuItemNode(i);
    if (!item || !item->IsInList(nodeId)) continue;
    found = item->GetID();
    if (found == preferred) return found;
  }
  return found;
}

// Works in two steps: the node is mapped to a page list, favouring the list of the current item,
// and that list is then searched for on the bar. With items showing lists 10 and 11 and a node in
// both, current 0 gives 0 and current 1 gives 1. A node in no list gives -1 before a missing bar
// is asserted.
int CVZNodeManager::GetBarItemIndex(unsigned short barId, unsigned short nodeId, int current) {
  CVZMenuNode* bar = GetMenu(barId);
  int preferred = -1;
  if (bar && current >= 0) {
    if (CVZMenuItemNode* item = bar->GetMenuItemNode(current)) preferred = item->GetPageListId();
  }
  unsigned short listId = GetToolBarItemID(nodeId, preferred);
  if (listId == 0) return -1;
  if (!bar) {
    VZ_ASSERT_FAIL();
    return -1;
  }
  for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
    CVZMenuItemNode* item = bar->GetMenuItemNode(i);
    if (item && item->GetPageListId() == listId) return i;
  }
  return -1;
}

int CVZNodeManager::GetToolBarItemIndex(unsigned short nodeId, int current) {
  return GetBarItemIndex(kVZNodeIdToolBar, nodeId, current);
}

int CVZNodeManager::GetPopPortraitToolBarItemIndex(unsigned short nodeId, int current) {
  return GetBarItemIndex(kVZNodeIdPopPortraitToolBar, nodeId, current);
}

int CVZNodeManager::GetPopLandscapeToolBarItemIndex(unsigned short nodeId, int current) {
  return GetBarItemIndex(kVZNodeIdPopLandscapeToolBar, nodeId, current);
}

int CVZNodeManager::IsBarNodeID(unsigned short barId, unsigned short nodeId) {
  CVZMenuNode* bar = GetMenu(barId);
  if (!bar) return 0;
  for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
    // Each item is tried as the current one, because without a preference only the last list
    // holding the node is considered, and that list may not be on this bar. For a node in lists 10
    // and 12 on a bar showing only 10, the try with that item finds it.
    if (GetBarItemIndex(barId, nodeId, i) >= 0) return 1;
  }
  return 0;
}

int CVZNodeManager::IsPopPortraitNodeID(unsigned short nodeId) {
  return IsBarNodeID(kVZNodeIdPopPortraitToolBar, nodeId);
}

int CVZNodeManager::IsPopLandscapeNodeID(unsigned short nodeId) {
  return IsBarNodeID(kVZNodeIdPopLandscapeToolBar, nodeId);
}

// Takes the first match, whereas GetToolBarItemID without a preferred list takes the last, so the
// two can name different lists for the same node.
int CVZNodeManager::GetNodeBelongPagelistId(unsigned short nodeId) {
  CVZMenuNode* stack = GetMenu(kVZNodeIdToolBarStack);
  if (!stack) {
    VZ_ASSERT_FAIL();
    return -1;
  }
  for (int i = 0; i < stack->GetMenuItemCount(); ++i) {
    CVZMenuItemNode* item = stack->GetMenuItemNode(i);
    if (item && item->IsInList(nodeId)) return item->GetID();
  }
  VZ_ASSERT_FAIL();
  return -1;
}

int CVZNodeManager::IsNodeBelongPagelistId(unsigned short listId, unsigned short nodeId) {
  CVZMenuNode* stack = GetMenu(kVZNodeIdToolBarStack);
  if (!stack) return 0;
  for (int i = 0; i < stack->GetMenuItemCount(); ++i) {
    CVZMenuItemNode* item = stack->GetMenuItemNode(i);
    // The scan goes on after an item with the right id that lacks the node, so several items
    // sharing an id count as one list.
    if (item && item->GetID() == listId && item->IsInList(nodeId)) return 1;
  }
  return 0;
}

int CVZNodeManager::IsRequireRealTimeData(int pageId) {
  CVZMenuNode* set = GetMenu(kVZNodeIdRealtimePageSet);
  if (!set) return 0;
  for (int i = 0; i < set->GetMenuItemCount(); ++i) {
    CVZMenuItemNode* item = set->GetMenuItemNode(i);
    if (item && IsInStringList(pageId, *item->GetPageListScr())) return 1;
  }
  return 0;
}

int CVZNodeManager::IsNeedShowStaticBar(int pageId) {
  // Without this range check the cast would wrap, and page 65537 would be answered as page 1.
  if (pageId < 0 || pageId > 0xFFFF) return 0;
  CVZPageNode* page = GetPageNode(static_cast<unsigned short>(pageId));
  return page && page->HasStaticBar() ? 1 : 0;
}

long CVZNodeManager::GetColor(int index) {
  // Tested before the list, so "no colour" is answered even with no list and without an assertion.
  // A colour stored at position 255 is therefore unreachable.
  if (index == kVZNoColorIndex) return 0;
  if (!m_pColorList) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // Answers carry colour indexes the file may not have; those draw in the default colour.
  if (index < 0 || index >= m_pColorList->GetSize()) return 0;
  return m_pColorList->GetAt(index);
}

CVZNodeManager* VZGetNodeManager() {
  return g_pNodeManager;
}

void VZSetNodeManager(CVZNodeManager* manager) {
  g_pNodeManager = manager;
}

// ---- CVZNodeRechange ----

CVZNodeRechange::~CVZNodeRechange() {
  delete m_pActiveList;
  delete m_pNomarlTableNodeList;
  delete m_pIphoneTableNodeList;
}

// Can be repeated: the three lists are rebuilt from scratch. The active list comes out as 2
// followed by the ids of kRechangeNodeIds.
int CVZNodeRechange::Init() {
  delete m_pNomarlTableNodeList;
  m_pNomarlTableNodeList = new CVZArray<unsigned short>();
  m_pNomarlTableNodeList->Add(kNormalTableNodeId);
  delete m_pIphoneTableNodeList;
  m_pIphoneTableNodeList = new CVZArray<unsigned short>();
  m_pIphoneTableNodeList->Add(kIphoneTableNodeId);

  delete m_pActiveList;
  m_pActiveList = new CVZArray<unsigned short>();
  m_bUseIphoneModel = 1;
  const CVZArray<unsigned short>* model = m_bUseIphoneModel ? m_pIphoneTableNodeList : m_pNomarlTableNodeList;
  for (int i = 0; i < model->GetSize(); ++i) m_pActiveList->Add(model->GetAt(i));
  for (unsigned short id : kRechangeNodeIds) m_pActiveList->Add(id);
  // The model lists stand in for one another, so an id added to one needs a counterpart in the
  // other.
  VZ_ASSERT(m_pIphoneTableNodeList->GetSize() == m_pNomarlTableNodeList->GetSize());
  return 1;
}

void CVZNodeRechange::SetUseIphoneModel() {
  if (m_bUseIphoneModel) return;
  m_bUseIphoneModel = 1;
  if (!m_pActiveList || !m_pNomarlTableNodeList || !m_pIphoneTableNodeList) return;
  // Walks from the end so that a removal does not shift entries still to be checked. The
  // replacements go to the end, so an active list of 1, 1218, 1230 becomes 1218, 1230, 2.
  for (int i = m_pActiveList->GetSize() - 1; i >= 0; --i) {
    if (m_pNomarlTableNodeList->Find(m_pActiveList->GetAt(i)) >= 0) m_pActiveList->RemoveAt(i);
  }
  for (int i = 0; i < m_pIphoneTableNodeList->GetSize(); ++i)
    m_pActiveList->Add(m_pIphoneTableNodeList->GetAt(i));
}
