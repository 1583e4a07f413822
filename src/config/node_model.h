// The node model of the configured screens: page, component, sub-page, menu and menu-item nodes read from
// the binary node resource ("resource.dat"), the factory that turns records into nodes, and the page-list
// and separator helpers. Every read is bounded by the bytes given; faults log and the reading goes on.
#pragma once

#include <cstdint>

#include "kit/vz_base.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"

// Class types reported by GetClassType.
constexpr int kVZBaseNodeClassType = 138;
constexpr int kVZMenuNodeClassType = 143;
constexpr int kVZPageNodeClassType = 149;
constexpr int kVZComponentNodeClassType = 150;
constexpr int kVZSubpageNodeClassType = 151;
constexpr int kVZMenuItemNodeClassType = 161;

// Layout of a node record's type word.
constexpr int kVZNodeKindShift = 20;
constexpr uint32_t kVZNodeKindMask = 0x3F;        // bits 20 to 25
constexpr uint32_t kVZNodeInvalidBit = 1u << 27;  // must be 0
constexpr int kVZQueueShowTypeShift = 4;          // bits 4 to 7 of a page queue
constexpr int kVZQueueTypeShift = 8;              // bits 8 to 11 of a page queue
constexpr uint32_t kVZNodeNibbleMask = 0xF;

// Node kinds (bits 20 to 25) that the factory knows.
constexpr uint32_t kVZNodeKindMenu = 24;
constexpr uint32_t kVZNodeKindPageQueue = 26;

// Types reported by CVZBaseNode::GetType.
constexpr int kVZNodeTypeUnknown = 0;
constexpr int kVZNodeTypeQueue = 3;
constexpr int kVZNodeTypeMenu = 6;

// Record sizes and markers.
constexpr int kVZPlainNodeRecordSize = 6;  // type word and node id
constexpr int kVZBaseNodeMinRead = 8;
constexpr int kVZPageNodeMinSize = 22;
constexpr int kVZMenuNodeMinSize = 8;
constexpr int kVZComponentRecordMinSize = 16;  // checked against the bytes left per declared entry
constexpr int kVZMenuItemRecordMinSize = 14;
constexpr uint16_t kVZNoTextLength = 0xFFFF;  // a text length that stands for "no text"
constexpr uint32_t kVZSubpageMarkMask = 0xFF000000;
constexpr uint32_t kVZSubpageMark = 0x01000000;              // top byte of a sub-page entry's type word
constexpr uint32_t kVZPropertyHasSpecProperty = 0x40000000;  // bit 30
constexpr uint32_t kVZPropertyHasMenuId = 0x400000;          // bit 22
constexpr int kVZParamNumberUnits = 4;  // each number of a parameter text: four space-padded digits
constexpr int kVZParamMinUnits = 8;
constexpr long kVZParamMaxCount = 64;
constexpr int kVZCommandTypePageList = 7;  // a menu item whose second text is a page list

// String-table ids of the page-list punctuation.
constexpr int kVZStrIdListSeparator = 102;
constexpr int kVZStrIdRangeMark = 103;

// Page lists name pages from this id on; smaller ids are never in a list.
constexpr long kVZPageListMinId = 1000;

// Tally of the format faults met while reading records. Structural faults are counts and lengths that do
// not fit the bytes (a file with any is refused by validation); content faults are odd values inside
// records that fit (an unknown kind, a bad parameter text), which are logged and read past.
struct VZNodeParseReport {
  int nStructuralFaults = 0;
  int nContentFaults = 0;
};

// Base of every node read from the resource: a type word and a 16-bit node id (the page id of a page).
class CVZBaseNode : public CVZClassType {
 public:
  explicit CVZBaseNode(unsigned long type);
  ~CVZBaseNode() override = default;
  CVZBaseNode(const CVZBaseNode&) = delete;
  CVZBaseNode& operator=(const CVZBaseNode&) = delete;

  int GetClassType() override { return kVZBaseNodeClassType; }
  // Reads the record at p (len bytes left in the data). Returns the bytes the record takes, or -1 when it
  // cannot be read at all. report, when given, counts the faults met.
  virtual int Serialize(const char* p, int len, VZNodeParseReport* report = nullptr);

  unsigned short GetID() const { return m_wNodeID; }
  uint32_t GetTypeWord() const { return m_dwType; }
  // The node type of the kind table (0 with an assertion for kinds it does not list).
  int GetType() const;

 protected:
  uint16_t m_wNodeID = 0;
  uint32_t m_dwType = 0;
};

// One entry of a page's component section: a component (or, as CVZSubpageNode, a member page of a queue).
class CVZComponentNode : public CVZClassType {
 public:
  explicit CVZComponentNode(unsigned long type);
  ~CVZComponentNode() override;
  CVZComponentNode(const CVZComponentNode&) = delete;
  CVZComponentNode& operator=(const CVZComponentNode&) = delete;

  int GetClassType() override { return kVZComponentNodeClassType; }

  unsigned short GetID() const { return m_wID; }
  void SetID(unsigned short id) { m_wID = id; }
  void SetIndex(unsigned short i) { m_wIndex = i; }
  void SetStyleID(unsigned short id) { m_wStyleID = id; }
  void SetLayoutId(unsigned short id) { m_wLayoutID = id; }
  void SetMenuId(unsigned short id) { m_wMenuID = id; }
  void SetProperty(unsigned long v) { m_dwProperty = static_cast<uint32_t>(v); }
  void SetSpecProperty(unsigned long v) { m_dwSpecProperty = static_cast<uint32_t>(v); }

  // The text, owned by the node (empty when none was given).
  CVZString16* GetText() { return &m_strText; }
  // Nothing for a null p or n of 0; else the text becomes the n units.
  void SetText(const unsigned short* p, unsigned short n);

  // Parameter text: four units of count, then per parameter four units of length and its units.
  void SetParamList(const unsigned short* p, unsigned short n);
  void AddParamString(const unsigned short* p, int n);
  // Decimal data ids separated by the list separator (string 102).
  void SetStringDataID(const unsigned short* p, unsigned short n);

  // Read back only by diagnostics and tests; the UI takes id, class, link id and text.
  uint32_t GetTypeWord() const { return m_dwType; }
  unsigned short GetIndex() const { return m_wIndex; }
  unsigned short GetStyleID() const { return m_wStyleID; }
  unsigned short GetLayoutId() const { return m_wLayoutID; }
  unsigned short GetMenuId() const { return m_wMenuID; }
  uint32_t GetProperty() const { return m_dwProperty; }
  uint32_t GetSpecProperty() const { return m_dwSpecProperty; }
  const CVZArrayPtr<CVZString16>* GetParamList() const { return m_pParamList; }
  const CVZArray<int>* GetDataIDList() const { return m_pDataIDList; }

  // Counts content faults of the setters above while a record is read.
  void SetParseReport(VZNodeParseReport* report) { m_pReport = report; }

 protected:
  void ContentFault();

  uint32_t m_dwType = 0;
  uint16_t m_wID = 0;
  uint16_t m_wIndex = 0;
  uint16_t m_wStyleID = 0;
  uint16_t m_wLayoutID = 0;
  CVZString16 m_strText;
  CVZArrayPtr<CVZString16>* m_pParamList = nullptr;  // owned, with its strings
  CVZArray<int>* m_pDataIDList = nullptr;            // owned
  uint32_t m_dwProperty = 0;
  uint32_t m_dwSpecProperty = 0;
  uint16_t m_wMenuID = 0;

 private:
  VZNodeParseReport* m_pReport = nullptr;  // borrowed, only during a read
};

// A component entry that stands for another page: the member page of a queue.
class CVZSubpageNode : public CVZComponentNode {
 public:
  explicit CVZSubpageNode(unsigned long type) : CVZComponentNode(type) {}

  int GetClassType() override { return kVZSubpageNodeClassType; }

  unsigned short GetLinkID() const { return m_wLinkID; }
  void SetLinkID(unsigned short id) { m_wLinkID = id; }
  void SeQueueID(unsigned short id) { m_wQueueID = id; }
  unsigned short GetQueueID() const { return m_wQueueID; }

 private:
  uint16_t m_wLinkID = 0;
  uint16_t m_wQueueID = 0;
};

// One item of a menu: a tool-bar tab, a page list or an entry of a menu.
class CVZMenuItemNode : public CVZComponentNode {
 public:
  explicit CVZMenuItemNode(unsigned long type);

  int GetClassType() override { return kVZMenuItemNodeClassType; }

  // The node the item opens: the low 16 bits of the item type word.
  unsigned short GetLinkID() const { return static_cast<unsigned short>(m_dwType & 0xFFFF); }
  CVZString16* GetPicName() { return &m_strPicName; }
  void SetPicName(const unsigned short* p, unsigned short n);
  CVZString16* GetPageListScr() { return &m_strPageListScr; }
  void SetPageListScr(const unsigned short* p, unsigned short n);
  unsigned short GetPageListId() const { return m_wPageListId; }
  void SetPageListId(unsigned short id) { m_wPageListId = id; }
  void SetMenuItemDataId(unsigned short id) { m_wItemDataId = id; }
  unsigned short GetMenuItemDataId() const { return m_wItemDataId; }
  unsigned short GetTypeExtra() const { return m_wTypeExtra; }

  // Whether the item's page-list text names nodeId.
  int IsInList(unsigned short nodeId);
  // The command type by the top four bits of the item type word (7: the item holds a page list).
  int GetCommandType() const;

 private:
  CVZString16 m_strPicName;
  CVZString16 m_strPageListScr;
  uint16_t m_wPageListId = 0;
  uint16_t m_wTypeExtra = 0;  // bits 16 to 23 of the type word when its top four bits are all 1
  uint16_t m_wItemDataId = 0;
};

// A page (or a page queue): its nib, stack level, style, queue and component entries.
class CVZPageNode : public CVZBaseNode {
 public:
  explicit CVZPageNode(unsigned long type);
  ~CVZPageNode() override;

  int GetClassType() override { return kVZPageNodeClassType; }
  int Serialize(const char* p, int len, VZNodeParseReport* report = nullptr) override;
  static int MiniSize() { return kVZPageNodeMinSize; }

  CVZString16* GetPageXib() { return &m_strPageXib; }
  unsigned short GetStackLevel() const { return m_wStackLevel; }
  unsigned short GetStyleID() const { return m_wStyleID; }
  int HasStaticBar() const { return m_wStyleID == 1 ? 1 : 0; }
  unsigned short GetQueueID() const { return m_wQueueID; }
  int GetQueueType() const;
  int GetQueueShowType() const;

  int GetCtrlCount() const;
  CVZComponentNode* GetComponentNode(int i) const;
  unsigned short GetComponentID(int i) const;

  // A sub-page entry when the top byte of type is 0x01 (link id and queue id from link), else a component.
  static CVZComponentNode* CreateComponentNode(unsigned long type, unsigned long link, unsigned short id);

  // The page texts and values that ride along unread by the UI.
  CVZString16* GetPageText2() { return &m_strPageText2; }

 private:
  int ReadComponentSection(const char* p, int64_t len, VZNodeParseReport* report);

  CVZString16 m_strPageXib;
  uint16_t m_wField14 = 0;
  uint16_t m_wField16 = 0;
  uint16_t m_wStackLevel = 0;
  uint16_t m_wField12 = 0;
  uint32_t m_dwField6 = 0;
  CVZString16 m_strPageXibRead;
  CVZString16 m_strPageText2;
  uint16_t m_wStyleID = 0;
  uint16_t m_wQueueID = 0;
  uint16_t m_wField20 = 0;
  uint8_t m_cSectionByte = 0;
  CVZArrayPtr<CVZComponentNode>* m_pCtrlList = nullptr;  // owned, with its entries
};

// A menu: a title and its items (the tool bars, the page lists and the real-time page set are menus).
class CVZMenuNode : public CVZBaseNode {
 public:
  explicit CVZMenuNode(unsigned long type);
  ~CVZMenuNode() override;

  int GetClassType() override { return kVZMenuNodeClassType; }
  int Serialize(const char* p, int len, VZNodeParseReport* report = nullptr) override;
  static int MiniSize() { return kVZMenuNodeMinSize; }

  CVZString16* GetTitle() { return &m_strTitle; }
  int GetMenuItemCount() const;
  CVZMenuItemNode* GetMenuItemNode(int i) const;
  unsigned short GetMenuItemID(int i) const;

  static CVZMenuItemNode* CreateMenuItemNode(unsigned long type, unsigned short id);

 private:
  int ReadItemSection(const char* p, int64_t len, VZNodeParseReport* report);

  CVZString16 m_strTitle;
  uint8_t m_cSectionByte = 0;
  CVZArrayPtr<CVZMenuItemNode>* m_pItemList = nullptr;  // owned, with its items
  uint16_t m_wMenuValue = 0;
};

// Makes the node object for a record's type word and reads the record into it.
class CVZNodeFactory {
 public:
  CVZNodeFactory() = default;
  virtual ~CVZNodeFactory() = default;

  CVZBaseNode* CreateNode(unsigned long type, VZNodeParseReport* report = nullptr);
  // Null for a null p, len below 8 or a record that cannot be read; else the node (the caller owns it),
  // with the bytes the record takes in used.
  CVZBaseNode* ProduceNode(const char* p, int len, int& used, VZNodeParseReport* report = nullptr);
};

// 1 when id is named in a page-list text (as a substring, or inside a low-high range), else 0.
int IsInStringList(long id, CVZString16& list);

// Appends to out the pieces between separators, empty pieces included, and the rest after the last
// separator when it is not empty; out's owner owns the new strings. 0 for a null or empty text or separator.
int ParseSeparatorString(CVZString16* text, CVZString16* sep, CVZArrayPtr<CVZString16>& out);
