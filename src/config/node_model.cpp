/*
 * Turns the bytes of a node record into an object tree that owns its entries. ProduceNode peeks at
 * the type word, CreateNode picks the class by its kind bits, and the virtual Serialize then reads
 * the fixed fields, the variable texts and a length-prefixed extension section holding the
 * components or menu items. RecordReader does the bounded reading inside records, and faults are
 * tallied in an optional report that is passed down through the calls. The closing helpers split
 * separated lists and test ids against page lists; the component and menu-item setters use them.
 */
#include "config/node_model.h"

#include <climits>
#include <vector>

#include "config/string_table.h"
#include "kit/vz_trace.h"

namespace {

// Accepts a null report, so the readers can pass theirs on without testing it.
void Structural(VZNodeParseReport* report) {
  if (report) ++report->nStructuralFaults;
}

void Content(VZNodeParseReport* report) {
  if (report) ++report->nContentFaults;
}

// Little-endian reads over a byte range; every read checks the bytes left first and fails without moving.
class RecordReader {
 public:
  // The bytes are borrowed and must outlive the reader. A negative length becomes 0, so that
  // Left() is never negative and reads fail instead of running off the data.
  RecordReader(const char* p, int64_t len) : m_p(p), m_len(len < 0 ? 0 : len) {}

  int64_t Pos() const { return m_pos; }
  int64_t Left() const { return m_len - m_pos; }

  // On failure neither v nor the position changes, so callers that go on after a failed read keep
  // the value they initialised. The wider reads below follow the same rule.
  bool U8(uint8_t& v) {
    if (Left() < 1) return false;
    v = Byte(m_pos++);
    return true;
  }
  bool U16(uint16_t& v) {
    if (Left() < 2) return false;
    v = static_cast<uint16_t>(Byte(m_pos) | (Byte(m_pos + 1) << 8));
    m_pos += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (Left() < 4) return false;
    v = static_cast<uint32_t>(Byte(m_pos)) | (static_cast<uint32_t>(Byte(m_pos + 1)) << 8) |
        (static_cast<uint32_t>(Byte(m_pos + 2)) << 16) | (static_cast<uint32_t>(Byte(m_pos + 3)) << 24);
    m_pos += 4;
    return true;
  }
  // n UTF-16 units into out (aligned copies, so the setters never see the file's unaligned bytes).
  bool Units(int64_t n, std::vector<unsigned short>& out) {
    // Cleared before the check, so a failed read can't leave the units of an earlier text behind
    // in a reused vector. A length of 0 succeeds with an empty result.
    out.clear();
    if (n < 0 || Left() < 2 * n) return false;
    out.resize(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
      out[static_cast<size_t>(i)] =
          static_cast<unsigned short>(Byte(m_pos + 2 * i) | (Byte(m_pos + 2 * i + 1) << 8));
    }
    m_pos += 2 * n;
    return true;
  }

 private:
  // The cast through uint8_t keeps bytes of 0x80 and up from being sign-extended where char is
  // signed; without it the shifts and ORs above would be filled with stray high bits.
  uint32_t Byte(int64_t at) const { return static_cast<uint8_t>(m_p[at]); }

  const char* m_p;
  int64_t m_len;
  int64_t m_pos = 0;
};

// Units a text length stands for: 0 and 0xFFFF both mean no text.
int64_t TextUnits(uint16_t n) {
  return n == kVZNoTextLength ? 0 : n;
}

// The setters take a null pointer as "no text given" and leave their field alone. The pointer is
// only good until the vector is next changed.
const unsigned short* UnitsOrNull(const std::vector<unsigned short>& units) {
  return units.empty() ? nullptr : units.data();
}

// The record length a reader reports: its section end, kept within int for the callers.
int RecordLength(int64_t end) {
  // A start close to INT_MAX plus up to 65535 declared bytes could pass the int range, hence the
  // sum in 64 bits and the clamp here.
  return end > INT_MAX ? INT_MAX : static_cast<int>(end);
}

// Assembled byte by byte, so p needs no alignment and the host's byte order doesn't matter. Four
// readable bytes are a precondition; ProduceNode has checked for eight.
uint32_t ReadTypeWord(const char* p) {
  return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) |
         (static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24);
}

// Six bits starting at bit 20: 0x01A00000 >> 20 is 0x1A, so the kind is 26, a page queue. Bits 26
// and up don't take part.
uint32_t NodeKind(uint32_t type) {
  return (type >> kVZNodeKindShift) & kVZNodeKindMask;
}

// Decides which kinds CreateNode builds as pages. Kind 31 is included although GetType has no type
// for it; CVZPageNode::Serialize counts a content fault for it and reads on. Kind 24 is left out
// because it is the menu.
bool IsPageKind(uint32_t kind) {
  switch (kind) {
    case 0:
    case 8:
    case 16:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 33:
    case 40:
      return true;
    default:
      return false;
  }
}

// A record shorter than its kind's least size, or none, is refused: a structural fault.
bool Refused(const char* p, int len, int leastSize, VZNodeParseReport* report) {
  if (p && len >= leastSize) return false;
  VZ_ASSERT_FAIL();
  Structural(report);
  return true;
}

// A record of the other kind (a menu read as a page, a page read as a menu): a content fault; only its
// plain head is taken.
int OtherKind(VZNodeParseReport* report) {
  VZ_ASSERT_FAIL();
  Content(report);
  return kVZPlainNodeRecordSize;
}

// The record's extension section at sectionStart, of extendLength bytes declared, is read within that
// length and the data (data that ends first is a structural fault); the record reports its declared end.
template <class ReadSection>
int ReadExtension(const char* p, int len, int64_t sectionStart, uint16_t extendLength,
                  VZNodeParseReport* report, ReadSection read) {
  // The return value rests on the declared length, not on what was there. With a section start of
  // 36, 100 declared bytes and a len of 80, the callback sees 44 bytes and the result is 136, so
  // callers must expect a length beyond the data they gave.
  const int64_t end = sectionStart + extendLength;
  if (extendLength == 0) return RecordLength(end);
  int64_t available = len - sectionStart;
  if (available < extendLength) {
    VZ_ASSERT(available >= extendLength);
    Structural(report);
  } else {
    available = extendLength;
  }
  // The callback's own result is dropped: trouble inside the section shows up in the report but
  // doesn't make the record fail.
  read(p + sectionStart, available);
  return RecordLength(end);
}

// The head of a section: its record count and section byte, then whether count records of at least
// recordSize bytes fit in the rest. A head the data ends in and records that do not fit are structural
// faults.
enum class SectionHead { Unread, Short, Fits };
SectionHead ReadSectionHead(RecordReader& reader, uint8_t& count, uint8_t& sectionByte, int64_t recordSize,
                            VZNodeParseReport* report) {
  // Both bytes are read before the size test, so the caller's section byte is set even when the
  // answer is Short.
  if (!reader.U8(count) || !reader.U8(sectionByte)) {
    VZ_ASSERT_FAIL();
    Structural(report);
    return SectionHead::Unread;
  }
  // A quick plausibility test before anything is allocated: 3 components need at least 3 * 16 = 48
  // bytes after the head. Texts and optional fields come on top, so each later read still has to
  // check for itself.
  if (reader.Left() >= recordSize * count) return SectionHead::Fits;
  VZ_ASSERT_FAIL();
  Structural(report);
  return SectionHead::Short;
}

// A trimmed four-unit number of a parameter text.
long ParamNumber(const unsigned short* p) {
  // The numbers are padded to a fixed width, so "  12" has to be trimmed before it converts to 12.
  // The caller makes sure that four units are there.
  CVZString16 number(p, kVZParamNumberUnits);
  number.TrimAll();
  return number.Str16ToLong();
}

}  // namespace

// ---- CVZBaseNode ----

CVZBaseNode::CVZBaseNode(unsigned long type) : m_dwType(static_cast<uint32_t>(type)) {}

int CVZBaseNode::Serialize(const char* p, int len, VZNodeParseReport* report) {
  if (!p || len < kVZBaseNodeMinRead) {
    Structural(report);
    return -1;
  }
  RecordReader reader(p, len);
  // The results of these reads can be ignored because the eight-byte minimum above covers the six
  // bytes taken.
  reader.U32(m_dwType);
  reader.U16(m_wNodeID);
  return kVZPlainNodeRecordSize;
}

// Works from the current type word, which Serialize replaces with the record's own, so the answer
// after a read follows the data and not the constructor argument. Several kinds share a type: 0,
// 8, 16, 30 and 40 all give 2.
int CVZBaseNode::GetType() const {
  uint32_t kind = NodeKind(m_dwType);
  switch (kind) {
    case 0:
    case 8:
    case 16:
    case 30:
    case 40:
      return 2;
    case 25:
      return 1;
    case kVZNodeKindPageQueue:
      return kVZNodeTypeQueue;
    case 27:
      return 4;
    case 28:
      return 5;
    case 29:
      return 7;
    case 33:
      return 8;
    case kVZNodeKindMenu:
      return kVZNodeTypeMenu;
    default:  // 31 and the kinds nobody configures
      VZ_ASSERT_FAIL();
      return kVZNodeTypeUnknown;
  }
}

// ---- CVZComponentNode ----

CVZComponentNode::CVZComponentNode(unsigned long type) : m_dwType(static_cast<uint32_t>(type)) {}

// The strings are destroyed through the list first, because the list object is the only holder of
// their pointers.
CVZComponentNode::~CVZComponentNode() {
  if (m_pParamList) {
    m_pParamList->DestroyAll();
    delete m_pParamList;
  }
  delete m_pDataIDList;
}

// Silent without a report, which lets the setters run outside a record read. Menu items are read
// without one being set.
void CVZComponentNode::ContentFault() {
  if (m_pReport) ++m_pReport->nContentFaults;
}

void CVZComponentNode::SetText(const unsigned short* p, unsigned short n) {
  if (!p || n == 0) return;
  m_strText.Empty();
  m_strText.Copy(p, n);
}

void CVZComponentNode::AddParamString(const unsigned short* p, int n) {
  if (!p || n <= 0) return;
  if (!m_pParamList) m_pParamList = new CVZArrayPtr<CVZString16>();
  m_pParamList->Add(new CVZString16(p, n));
}

// Walks the text with pos at the next length field. For "   2   3abc   1x" (16 units) the count is
// 2; at 4 the length 3 gives "abc" and moves pos to 11, where the length 1 gives "x" and pos ends
// at 16. Parameters are appended to those already held.
void CVZComponentNode::SetParamList(const unsigned short* p, unsigned short n) {
  if (!p || n < kVZParamMinUnits) return;
  long count = ParamNumber(p);
  // The count comes from the data, so its upper bound also limits how many faults the loop below
  // can report.
  if (count < 1 || count > kVZParamMaxCount) {
    VZ_ASSERT_FAIL();
    ContentFault();
    return;
  }
  int pos = kVZParamNumberUnits;
  for (long i = 0; i < count; ++i) {
    int left = n - pos;
    if (left < kVZParamNumberUnits) {
      VZ_ASSERT_FAIL();
      ContentFault();
      return;
    }
    long length = ParamNumber(p + pos);
    left -= kVZParamNumberUnits;
    // left no longer includes the length field here, so a parameter may use up the text exactly
    // but not run past it. As pos stays put after a bad length, a count of 5 that goes wrong at
    // the second parameter yields four content faults.
    if (length < 1 || length > left) {
      // The next parameter is read from the same place, so one bad length spoils the rest.
      VZ_ASSERT_FAIL();
      ContentFault();
      continue;
    }
    AddParamString(p + pos + kVZParamNumberUnits, static_cast<int>(length));
    pos += kVZParamNumberUnits + static_cast<int>(length);
  }
}

// Replaces the earlier ids, unlike SetParamList, which appends. The list object exists after any
// non-empty input, even if no id could be taken from it.
void CVZComponentNode::SetStringDataID(const unsigned short* p, unsigned short n) {
  if (!p || n == 0) return;
  if (m_pDataIDList) {
    m_pDataIDList->RemoveAll();
  } else {
    m_pDataIDList = new CVZArray<int>();
  }
  CVZString16 text(p, n);
  CVZArrayPtr<CVZString16> pieces;
  // A missing separator string also ends up here. No pieces were added in that case, so the loop
  // is skipped and the id list stays empty.
  if (!ParseSeparatorString(&text, VZGetStringWithId(kVZStrIdListSeparator), pieces)) {
    VZ_ASSERT_FAIL();
    ContentFault();
  }
  for (int i = 0; i < pieces.GetSize(); ++i) {
    CVZString16* piece = pieces.GetAt(i);
    // An empty piece, as between two adjacent separators, costs a content fault but doesn't stop
    // the ids after it from being taken.
    if (!piece || piece->GetLength() < 1) {
      VZ_ASSERT_FAIL();
      ContentFault();
      continue;
    }
    int id = static_cast<int>(piece->Tcstoul(10));
    m_pDataIDList->Add(id);
  }
  // ParseSeparatorString hands over newly allocated strings, so they must be freed here once their
  // numbers are taken.
  pieces.DestroyAll();
}

// ---- CVZMenuItemNode ----

CVZMenuItemNode::CVZMenuItemNode(unsigned long type) : CVZComponentNode(type) {
  // The base constructor has already stored the type word. For 0xF0120034 the top nibble is 15, so
  // the extra becomes 0x12, while GetLinkID gives 0x0034.
  if ((m_dwType >> 28) == kVZNodeNibbleMask) m_wTypeExtra = static_cast<uint16_t>((m_dwType >> 16) & 0xFF);
}

void CVZMenuItemNode::SetPicName(const unsigned short* p, unsigned short n) {
  if (!p || n == 0) return;
  m_strPicName.Empty();
  m_strPicName.Copy(p, n);
}

void CVZMenuItemNode::SetPageListScr(const unsigned short* p, unsigned short n) {
  if (!p || n == 0) return;
  m_strPageListScr.Empty();
  m_strPageListScr.Copy(p, n);
}

int CVZMenuItemNode::IsInList(unsigned short nodeId) {
  return IsInStringList(nodeId, m_strPageListScr);
}

// The codes are a mapping, not the nibble itself: 1 gives 4 and 3 gives 1. Nibbles 0 and 10 to 14
// give 0. ReadItemSection relies on the result to choose where an item's second text goes, so
// changing the page-list case also changes how records are stored.
int CVZMenuItemNode::GetCommandType() const {
  switch (m_dwType >> 28) {
    case 1:
      return 4;
    case 2:
      return 2;
    case 3:
      return 1;
    case 4:
      return 3;
    case 5:
      return 5;
    case 6:
      return 6;
    case 7:
      return kVZCommandTypePageList;
    case 8:
      return 9;
    case 9:
      return 10;
    case 15:
      return 8;
    default:
      return 0;
  }
}

// ---- CVZPageNode ----

CVZPageNode::CVZPageNode(unsigned long type) : CVZBaseNode(type) {}

CVZPageNode::~CVZPageNode() {
  if (m_pCtrlList) {
    m_pCtrlList->DestroyAll();
    delete m_pCtrlList;
  }
}

// 0 means the page is no queue. For a queue the answer is 2 when bits 8 to 11 hold 1, and 1 for
// any other value: 0x01A00100 gives 2, 0x01A00000 gives 1.
int CVZPageNode::GetQueueType() const {
  if (GetType() != kVZNodeTypeQueue) return 0;
  return ((m_dwType >> kVZQueueTypeShift) & kVZNodeNibbleMask) == 1 ? 2 : 1;
}

// A result of 0 is ambiguous: it stands for a page that is no queue, for show type 0 and for a
// value out of range, which also asserts. Check GetType first where the difference matters.
int CVZPageNode::GetQueueShowType() const {
  if (GetType() != kVZNodeTypeQueue) return 0;
  uint32_t show = (m_dwType >> kVZQueueShowTypeShift) & kVZNodeNibbleMask;
  if (show == 0 || show == 1) return static_cast<int>(show);
  VZ_ASSERT_FAIL();
  return 0;
}

int CVZPageNode::GetCtrlCount() const {
  return m_pCtrlList ? m_pCtrlList->GetSize() : 0;
}

// The node stays owned by the page; callers must not delete it or keep it beyond the page's life.
CVZComponentNode* CVZPageNode::GetComponentNode(int i) const {
  return m_pCtrlList ? m_pCtrlList->GetAt(i) : nullptr;
}

unsigned short CVZPageNode::GetComponentID(int i) const {
  CVZComponentNode* node = GetComponentNode(i);
  return node ? node->GetID() : 0;
}

// The caller owns the result. link matters only for a sub-page, where its halves are split:
// 0x000203E9 gives link id 0x03E9 (1001) and queue id 2.
CVZComponentNode* CVZPageNode::CreateComponentNode(unsigned long type, unsigned long link,
                                                   unsigned short id) {
  CVZComponentNode* node;
  if ((type & kVZSubpageMarkMask) == kVZSubpageMark) {
    auto* subpage = new CVZSubpageNode(type);
    subpage->SetLinkID(static_cast<unsigned short>(link & 0xFFFF));
    subpage->SeQueueID(static_cast<unsigned short>((link >> 16) & 0xFFFF));
    node = subpage;
  } else {
    node = new CVZComponentNode(type);
  }
  node->SetID(id);
  return node;
}

// Reads 22 fixed bytes, two length-prefixed texts, the stack level and the extension length, then
// the section. With a three-unit nib name and no page text the section starts at 22 + 2 + 6 + 2 +
// 2 + 2 = 36, and 40 declared bytes make the result 76.
int CVZPageNode::Serialize(const char* p, int len, VZNodeParseReport* report) {
  if (Refused(p, len, kVZPageNodeMinSize, report)) return -1;
  RecordReader reader(p, len);
  reader.U32(m_dwType);
  reader.U16(m_wNodeID);
  // The type has to be settled before the page fields are read, since a menu record lays out its
  // bytes differently after the node id.
  int type = GetType();
  if (type == kVZNodeTypeMenu) return OtherKind(report);
  if (type == kVZNodeTypeUnknown) Content(report);  // read as a page all the same

  // The fixed part is covered by the minimum size checked above.
  reader.U32(m_dwField6);
  reader.U16(m_wQueueID);
  reader.U16(m_wField12);
  reader.U16(m_wField14);
  reader.U16(m_wField16);
  reader.U16(m_wStyleID);
  reader.U16(m_wField20);

  // A nib name or page text longer than the data leaves nothing to read the record by: it is refused.
  std::vector<unsigned short> units;
  uint16_t nibLength = 0;
  uint16_t textLength = 0;
  uint16_t extendLength = 0;
  // This length goes to Units as it stands, without TextUnits, so 0xFFFF asks for 65535 units here
  // instead of meaning no text.
  if (!reader.U16(nibLength) || !reader.Units(nibLength, units)) {
    VZ_ASSERT_FAIL();
    Structural(report);
    return -1;
  }
  if (nibLength > 0) {
    m_strPageXib.Empty();
    m_strPageXib.Copy(units.data(), nibLength);
    m_strPageXibRead.Empty();
    m_strPageXibRead.Copy(units.data(), nibLength);
  }
  if (!reader.U16(textLength) || !reader.Units(textLength, units)) {
    VZ_ASSERT_FAIL();
    Structural(report);
    return -1;
  }
  if (textLength > 0) {
    m_strPageText2.Empty();
    m_strPageText2.Copy(units.data(), textLength);
  }
  if (!reader.U16(m_wStackLevel) || !reader.U16(extendLength)) {
    VZ_ASSERT_FAIL();
    Structural(report);
    return -1;
  }
  return ReadExtension(
      p, len, reader.Pos(), extendLength, report,
      [&](const char* section, int64_t available) { ReadComponentSection(section, available, report); });
}

int CVZPageNode::ReadComponentSection(const char* p, int64_t len, VZNodeParseReport* report) {
  RecordReader reader(p, len);
  uint8_t count = 0;
  const SectionHead head = ReadSectionHead(reader, count, m_cSectionByte, kVZComponentRecordMinSize, report);
  if (head == SectionHead::Unread) return 0;
  // A Short head doesn't return at once. The loop is skipped and the count check at the end then
  // adds a second structural fault, because the declared entries are not in the list.
  const bool fits = head == SectionHead::Fits;
  if (fits && count > 0 && !m_pCtrlList) m_pCtrlList = new CVZArrayPtr<CVZComponentNode>();
  std::vector<unsigned short> units;
  for (int i = 0; fits && i < count; ++i) {
    uint32_t type = 0;
    uint32_t link = 0;
    uint16_t id = 0;
    uint16_t style = 0;
    uint16_t layout = 0;
    uint16_t textLength = 0;
    // Everything up to the text is read before an entry is created, so a record cut off here
    // leaves nothing to free.
    if (!reader.U32(type) || !reader.U32(link) || !reader.U16(id) || !reader.U16(style) ||
        !reader.U16(layout) || !reader.U16(textLength) || !reader.Units(TextUnits(textLength), units)) {
      VZ_ASSERT_FAIL();
      Structural(report);
      break;
    }
    CVZComponentNode* entry = CreateComponentNode(type, link, id);
    // Has to precede the parameter and data-id setters, which count their content faults through
    // this pointer.
    entry->SetParseReport(report);
    entry->SetIndex(static_cast<unsigned short>(i));
    entry->SetStyleID(style);
    entry->SetLayoutId(layout);
    entry->SetText(UnitsOrNull(units), static_cast<unsigned short>(units.size()));
    // From here on the list owns the entry. It is added before its remaining fields are read, so
    // an entry whose tail is cut off stays on the page with defaults for what is missing.
    if (!m_pCtrlList->Add(entry, 1)) {
      delete entry;
      break;
    }

    uint16_t paramLength = 0;
    uint16_t dataIdLength = 0;
    uint32_t property = 0;
    // ok carries the first failed read through the steps below. Once it is false nothing more is
    // taken from the reader, since each position depends on the field before it.
    bool ok = reader.U16(paramLength) && reader.Units(TextUnits(paramLength), units);
    if (ok) {
      entry->SetParamList(UnitsOrNull(units), static_cast<unsigned short>(units.size()));
      ok = reader.U16(dataIdLength) && reader.Units(TextUnits(dataIdLength), units);
    }
    if (ok) {
      entry->SetStringDataID(UnitsOrNull(units), static_cast<unsigned short>(units.size()));
      ok = reader.U32(property);
    }
    if (ok) {
      entry->SetProperty(property);
      // Flag bits in the property decide whether more bytes follow, and the order is fixed:
      // 0x40400000 has both bits set, so four bytes of special property come first and then two of
      // menu id. Reading them otherwise would shift every later entry.
      if (property & kVZPropertyHasSpecProperty) {
        uint32_t special = 0;
        ok = reader.U32(special);
        if (ok) entry->SetSpecProperty(special);
      }
    }
    if (ok && (property & kVZPropertyHasMenuId)) {
      uint16_t menuId = 0;
      ok = reader.U16(menuId);
      if (ok) entry->SetMenuId(menuId);
    }
    // Done before the failure check so that both ways out drop the pointer; the entry outlives the
    // read, and the report may not.
    entry->SetParseReport(nullptr);
    if (!ok) {
      VZ_ASSERT_FAIL();
      Structural(report);
      break;
    }
  }
  // Also catches a loop that stopped early. It expects the list to have been empty at the start: a
  // second read into a page that already has entries appends to them and fails this test.
  if (count != GetCtrlCount()) {
    VZTraceAssertion(__FILE__, __LINE__, "m_nCtrlCount == GetCtrlCount()");
    Structural(report);
  }
  return 1;
}

// ---- CVZMenuNode ----

CVZMenuNode::CVZMenuNode(unsigned long type) : CVZBaseNode(type) {}

CVZMenuNode::~CVZMenuNode() {
  if (m_pItemList) {
    m_pItemList->DestroyAll();
    delete m_pItemList;
  }
}

int CVZMenuNode::GetMenuItemCount() const {
  return m_pItemList ? m_pItemList->GetSize() : 0;
}

CVZMenuItemNode* CVZMenuNode::GetMenuItemNode(int i) const {
  return m_pItemList ? m_pItemList->GetAt(i) : nullptr;
}

unsigned short CVZMenuNode::GetMenuItemID(int i) const {
  CVZMenuItemNode* item = GetMenuItemNode(i);
  return item ? item->GetID() : 0;
}

CVZMenuItemNode* CVZMenuNode::CreateMenuItemNode(unsigned long type, unsigned short id) {
  auto* item = new CVZMenuItemNode(type);
  item->SetID(id);
  return item;
}

// The eight-byte minimum covers the type word, the node id and the title length, so those three
// reads go unchecked; everything after them depends on the title's length and is checked.
int CVZMenuNode::Serialize(const char* p, int len, VZNodeParseReport* report) {
  if (Refused(p, len, kVZMenuNodeMinSize, report)) return -1;
  RecordReader reader(p, len);
  reader.U32(m_dwType);
  reader.U16(m_wNodeID);
  // The base constructor's type is already overwritten by the record's word, so this tests the
  // data itself and also protects a menu object that is handed a page record.
  if (GetType() != kVZNodeTypeMenu) return OtherKind(report);
  std::vector<unsigned short> units;
  uint16_t titleLength = 0;
  uint16_t extendLength = 0;
  reader.U16(titleLength);
  if (!reader.Units(titleLength, units) || !reader.U16(m_wMenuValue) || !reader.U16(extendLength)) {
    VZ_ASSERT_FAIL();
    Structural(report);
    return -1;
  }
  if (titleLength > 0) {
    m_strTitle.Empty();
    m_strTitle.Copy(units.data(), titleLength);
  }
  return ReadExtension(
      p, len, reader.Pos(), extendLength, report,
      [&](const char* section, int64_t available) { ReadItemSection(section, available, report); });
}

int CVZMenuNode::ReadItemSection(const char* p, int64_t len, VZNodeParseReport* report) {
  RecordReader reader(p, len);
  uint8_t count = 0;
  // Anything but Fits ends the read here, so a count too large for the section costs one
  // structural fault, not two as in a page.
  if (ReadSectionHead(reader, count, m_cSectionByte, kVZMenuItemRecordMinSize, report) != SectionHead::Fits)
    return 0;
  if (count > 0 && !m_pItemList) m_pItemList = new CVZArrayPtr<CVZMenuItemNode>();
  std::vector<unsigned short> text;
  std::vector<unsigned short> second;
  for (int i = 0; i < count; ++i) {
    uint16_t id = 0;
    uint32_t type = 0;
    uint16_t style = 0;
    uint16_t pageListId = 0;
    uint16_t dataId = 0;
    uint16_t textLength = 0;
    uint16_t secondLength = 0;
    // The whole item is read before the object is made, so a cut-off item is never added, in
    // contrast to a cut-off component.
    if (!reader.U16(id) || !reader.U32(type) || !reader.U16(style) || !reader.U16(pageListId) ||
        !reader.U16(dataId) || !reader.U16(textLength) || !reader.Units(TextUnits(textLength), text) ||
        !reader.U16(secondLength) || !reader.Units(TextUnits(secondLength), second)) {
      VZ_ASSERT_FAIL();
      Structural(report);
      break;
    }
    CVZMenuItemNode* item = CreateMenuItemNode(type, id);
    item->SetIndex(static_cast<unsigned short>(i));
    item->SetText(UnitsOrNull(text), static_cast<unsigned short>(text.size()));
    item->SetPageListId(pageListId);
    item->SetStyleID(style);
    // One field in the record serves two purposes. The item's type word, set at construction,
    // decides whether the second text is a page list or a picture name.
    if (item->GetCommandType() == kVZCommandTypePageList) {
      item->SetPageListScr(UnitsOrNull(second), static_cast<unsigned short>(second.size()));
    } else {
      item->SetPicName(UnitsOrNull(second), static_cast<unsigned short>(second.size()));
    }
    item->SetMenuItemDataId(dataId);
    if (!m_pItemList->Add(item, 1)) {
      delete item;
      break;
    }
  }
  int64_t nPos = reader.Pos();
  int64_t nPos0 = 0;
  int64_t wExtendLen = len;
  // Items must fill the section exactly; a page's component section has no such test. Two items
  // without texts take 2 + 2 * 16 = 34 bytes, so a section of 36 is a fault. A loop that broke off
  // early can be counted here and again by the count check below.
  if (nPos != nPos0 + wExtendLen) {
    VZ_ASSERT(nPos == (nPos0 + wExtendLen));
    Structural(report);
  }
  if (count != GetMenuItemCount()) {
    VZTraceAssertion(__FILE__, __LINE__, "m_nCtrlCount == GetMenuItemCount()");
    Structural(report);
  }
  return 1;
}

// ---- CVZNodeFactory ----

CVZBaseNode* CVZNodeFactory::CreateNode(unsigned long type, VZNodeParseReport* report) {
  uint32_t word = static_cast<uint32_t>(type);
  if (word & kVZNodeInvalidBit) {
    VZ_ASSERT_FAIL();
    Content(report);
    return new CVZBaseNode(type);
  }
  uint32_t kind = NodeKind(word);
  if (IsPageKind(kind)) return new CVZPageNode(type);
  if (kind == kVZNodeKindMenu) return new CVZMenuNode(type);
  VZ_ASSERT_FAIL();
  Content(report);
  return new CVZBaseNode(type);
}

// The class is chosen from a peek at the type word, and Serialize then reads the record again from
// its first byte.
CVZBaseNode* CVZNodeFactory::ProduceNode(const char* p, int len, int& used, VZNodeParseReport* report) {
  if (!p || len < kVZBaseNodeMinRead) {
    Structural(report);
    return nullptr;
  }
  CVZBaseNode* node = CreateNode(ReadTypeWord(p), report);
  // May be larger than len when the extension section is cut off, so check it before stepping to
  // the next record. After a null result it holds -1 or, if the input was refused above, whatever
  // the caller had put there.
  used = node->Serialize(p, len, report);
  if (used < 1) {
    delete node;
    return nullptr;
  }
  return node;
}

// ---- helpers ----

int IsInStringList(long id, CVZString16& list) {
  if (id < kVZPageListMinId) return 0;
  CVZString16 digits;
  digits.FormatChar("%ld", id);
  if (list.Find(digits.Ptr(), digits.GetLength()) >= 0) return 1;

  CVZString16* sep = VZGetStringWithId(kVZStrIdListSeparator);
  CVZString16* mark = VZGetStringWithId(kVZStrIdRangeMark);
  int sepLength = sep ? sep->GetLength() : 0;
  int markLength = mark ? mark->GetLength() : 0;
  // An empty separator would keep start from moving on in the loop below, so both marks must have
  // at least one unit.
  if (sepLength < 1 || markLength < 1) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  if (list.Find(mark->Ptr(), markLength) < 0) return 0;

  int length = list.GetLength();
  int start = 0;
  while (start <= length) {
    int sepAt = list.Find(sep->Ptr(), sepLength, start);
    bool last = sepAt < 0 || sepAt >= length;
    int end = last ? length : sepAt;
    int markAt = list.Find(mark->Ptr(), markLength, start);
    // The mark has to lie inside the current piece and after its first unit, so a mark belonging
    // to a later piece is ignored and a range without a low end is skipped.
    if (markAt > start && markAt < end) {
      // SubString is given the first and last index, both inclusive, hence the -1. A piece that
      // ends right after the mark has no high end and matches nothing.
      CVZString16* low = list.SubString(start, markAt - 1);
      CVZString16* high =
          markAt + markLength <= end - 1 ? list.SubString(markAt + markLength, end - 1) : nullptr;
      long lowId = low ? low->Tcstoul(10) : -1;
      long highId = high ? high->Tcstoul(10) : -1;
      delete low;
      delete high;
      if (high && lowId <= id && id <= highId) return 1;
    }
    if (last) break;
    start = sepAt + sepLength;
  }
  return 0;
}

// With "," as the separator, "a,,b," gives "a", an empty piece and "b"; nothing is added for the
// end after the last separator. A text without a separator becomes a single piece and still
// returns 1, so the result tells only whether the inputs were usable.
int ParseSeparatorString(CVZString16* text, CVZString16* sep, CVZArrayPtr<CVZString16>& out) {
  if (!text || !sep) return 0;
  int length = text->GetLength();
  int sepLength = sep->GetLength();
  if (length < 1 || sepLength < 1) return 0;
  int start = 0;
  while (start <= length) {
    int at = text->Find(sep->Ptr(), sepLength, start);
    if (at < 0 || at + sepLength > length) break;
    out.Add(new CVZString16(text->Ptr() + start, at - start));
    start = at + sepLength;
  }
  if (start < length) out.Add(new CVZString16(text->Ptr() + start, length - start));
  return 1;
}
