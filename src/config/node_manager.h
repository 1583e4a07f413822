// The owner of the node model: loads "resource.dat" once at start-up and answers which page node a page id
// has, which tool-bar tab or page list shows a page, whether a page needs real-time data or the static bar,
// and the colour of a colour index. A candidate file can be checked first without touching the live model.
#pragma once

#include <cstdint>

#include "config/node_model.h"
#include "config/resource_files.h"
#include "kit/smart_buffer.h"
#include "kit/vz_base.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"

constexpr int kVZNodeManagerClassType = 137;
constexpr int kVZNodeTableBuckets = 300;

// Nodes with fixed roles.
constexpr unsigned short kVZNodeIdToolBar = 3999;
constexpr unsigned short kVZNodeIdToolBarStack = 3998;
constexpr unsigned short kVZNodeIdPopPortraitToolBar = 3993;
constexpr unsigned short kVZNodeIdPopLandscapeToolBar = 3992;
constexpr unsigned short kVZNodeIdRealtimePageSet = 3991;

// Layout of the file head: version text, colour list, node count, then the records.
constexpr int kVZNodeFileMinSize = 10;
constexpr int kVZColorRecordSize = 4;  // red, green, blue and an unused byte
constexpr int kVZNoColorIndex = 255;

// Results of the loaders.
constexpr int kVZNodeLoadOk = 1;
constexpr int kVZNodeLoadFormatError = -1;
constexpr int kVZNodeLoadMissing = -3;

class CVZNodeManager : public CVZClassType {
 public:
  CVZNodeManager();
  ~CVZNodeManager() override;
  CVZNodeManager(const CVZNodeManager&) = delete;
  CVZNodeManager& operator=(const CVZNodeManager&) = delete;

  int GetClassType() override { return kVZNodeManagerClassType; }

  // Version "00"; makes the node table, the colour list and the factory. 1.
  int Init();
  // Loads resource kind 0.
  int LoadAllNodeRes();
  // The whole resource of that kind through LoadFromBuffer; -3 when nothing could be read.
  int LoadNodeRes(VZResType kind);
  // 1 loaded (records that fail end the loading, the nodes before them stay), -1 for a bad file head. The
  // model is replaced only by a load that gives 1; a failed one leaves the previous model as it was.
  int LoadFromBuffer(VZResType kind, const CVZSmartBuffer& data);
  int LoadFromBuffer(VZResType kind, const char* data, int len);
  // As above, adding the format faults met to report (which validation reads).
  int LoadFromBuffer(VZResType kind, const char* data, int len, VZNodeParseReport& report);

  // Checks a candidate node resource by reading it into a scratch model: 1 when every count and length
  // fits and every record was read, else 0 (logged). Callers refuse a file that fails before storing it.
  static int ValidateResource(const char* data, int len);
  static int ValidateResource(const CVZSmartBuffer& data);

  // Lookups. Node pointers stay valid until the manager is destroyed.
  CVZBaseNode* GetNode(unsigned short dwNodeID);
  // Null unless the node is a page node.
  CVZPageNode* GetPageNode(unsigned short id);
  CVZBaseNode* GetToolBarNode() { return GetNode(kVZNodeIdToolBar); }
  CVZBaseNode* GetToolBarStackNode() { return GetNode(kVZNodeIdToolBarStack); }
  CVZBaseNode* GetPopPortraitToolBarNode() { return GetNode(kVZNodeIdPopPortraitToolBar); }
  CVZBaseNode* GetPopLandscapeToolBarNode() { return GetNode(kVZNodeIdPopLandscapeToolBar); }
  CVZBaseNode* GetRealtimeDataRequirePageSet() { return GetNode(kVZNodeIdRealtimePageSet); }

  // The page list (item id of node 3998) that holds nodeId: preferred when it holds it, else the last one
  // that does; 0 when none.
  unsigned short GetToolBarItemID(unsigned short nodeId, int preferred);
  unsigned short GetPopPortraitToolBarItemID(unsigned short nodeId, int preferred) {
    return GetToolBarItemID(nodeId, preferred);
  }
  unsigned short GetPopLandscapeToolBarItemID(unsigned short nodeId, int preferred) {
    return GetToolBarItemID(nodeId, preferred);
  }
  // The index of the bar item that shows nodeId, keeping the item at index current when its list holds
  // the node; -1 when none.
  int GetToolBarItemIndex(unsigned short nodeId, int current);
  int GetPopPortraitToolBarItemIndex(unsigned short nodeId, int current);
  int GetPopLandscapeToolBarItemIndex(unsigned short nodeId, int current);
  int IsPopPortraitNodeID(unsigned short nodeId);
  int IsPopLandscapeNodeID(unsigned short nodeId);
  // The first page list that holds the node, -1 (logged) when none does.
  int GetNodeBelongPagelistId(unsigned short nodeId);
  int IsNodeBelongPagelistId(unsigned short listId, unsigned short nodeId);
  int IsRequireRealTimeData(int pageId);
  int IsNeedShowStaticBar(int pageId);
  // 0x00RRGGBB; 0 for index 255 (no colour) and for an index outside the list.
  long GetColor(int index);

  // What the last successful load read.
  const CVZString8& GetVersion() const { return m_strVersion; }
  unsigned short GetNodeCount() const { return m_wCount; }
  int GetColorCount() const { return m_pColorList ? m_pColorList->GetSize() : 0; }
  int GetLoadedNodeCount() const { return m_pNodeTable ? m_pNodeTable->GetItemCount() : 0; }

 private:
  // The menu node of that id, null when absent or not a menu.
  CVZMenuNode* GetMenu(unsigned short id);
  int GetBarItemIndex(unsigned short barId, unsigned short nodeId, int current);
  int IsBarNodeID(unsigned short barId, unsigned short nodeId);

  CVZHashTable<CVZBaseNode>* m_pNodeTable = nullptr;  // owns the nodes
  CVZArray<long>* m_pColorList = nullptr;
  CVZNodeFactory* m_pNodeFactory = nullptr;
  uint16_t m_wCount = 0;
  CVZString8 m_strVersion;
};

// The app frame's node manager, null while there is none; the app frame installs it when it creates it
// and clears it before deleting it.
CVZNodeManager* VZGetNodeManager();
void VZSetNodeManager(CVZNodeManager* manager);

// Node-id substitution lists kept beside the node manager: the normal ids and the device-model ids, of
// which the active list holds the set in use.
class CVZNodeRechange {
 public:
  CVZNodeRechange() = default;
  virtual ~CVZNodeRechange();
  CVZNodeRechange(const CVZNodeRechange&) = delete;
  CVZNodeRechange& operator=(const CVZNodeRechange&) = delete;

  int Init();
  int LoadLastSet() { return 1; }
  void SetUseIphoneModel();

  const CVZArray<unsigned short>* GetActiveList() const { return m_pActiveList; }

 private:
  CVZArray<unsigned short>* m_pActiveList = nullptr;
  CVZArray<unsigned short>* m_pNomarlTableNodeList = nullptr;
  CVZArray<unsigned short>* m_pIphoneTableNodeList = nullptr;
  int m_bUseIphoneModel = 1;
};
