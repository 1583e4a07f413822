/*
 * Builds configuration records byte by byte and checks the nodes that the factory and the node
 * readers make of them. The helpers compose from the inside out: entries go into a section, the
 * section goes into a page or menu record, and the fixture's Produce hands the finished bytes to a
 * factory and returns the node, the bytes used and the fault report. Further tests call the text
 * parsers directly, without a record. Broken input is judged in two ways: by the report's fault
 * counts and by the rise of the running assertion count, which has to be read before the call
 * under test. List parsing depends on a global string table that the fixture installs and puts
 * back.
 */
#include "config/node_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/string_table.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"

namespace {

// Little-endian record bytes for hand-made cases.
struct NodeModelBytes {
  // Holds raw bytes, zeros included, so its length has to come from Size() and not from a search
  // for a terminator.
  std::string b;
  NodeModelBytes& U8(unsigned v) {
    b.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  // U8 masks its argument, so passing the whole value writes the low byte and the shifted value
  // writes the next one: 0x04D2 becomes D2 04.
  NodeModelBytes& U16(unsigned v) { return U8(v).U8(v >> 8); }
  NodeModelBytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  // A text with its unit count in front.
  NodeModelBytes& Text(const std::u16string& s) {
    // The prefix counts 16-bit units, not bytes, so "Quote" is written as 5 followed by 10 bytes.
    U16(static_cast<unsigned>(s.size()));
    return Units(s);
  }
  // Writes units without a length, which lets a test put a false length in front of them.
  NodeModelBytes& Units(const std::u16string& s) {
    for (char16_t c : s) U16(c);
    return *this;
  }
  NodeModelBytes& Raw(const std::string& more) {
    b += more;
    return *this;
  }
  int Size() const { return static_cast<int>(b.size()); }
};

// Puts a kind number into its place in the type word and leaves the other bits zero, so callers
// can OR in flags or a link.
uint32_t NodeModelKindWord(uint32_t kind) {
  return kind << kVZNodeKindShift;
}

// A page record head up to and including the stack level; the caller adds the section length and section.
NodeModelBytes PageHead(uint32_t type, unsigned id, const std::u16string& nib, const std::u16string& text2,
                        unsigned stackLevel, unsigned style = 0, unsigned queue = 0) {
  NodeModelBytes r;
  // These fields take 22 bytes. The two text lengths add 4, the stack level 2 and the section
  // length that the caller appends another 2, which gives the 30 fixed bytes the page size test
  // counts on.
  r.U32(type).U16(id).U32(0).U16(queue).U16(0).U16(0).U16(0).U16(style).U16(0);
  r.Text(nib).Text(text2).U16(stackLevel);
  return r;
}

// One component entry without optional fields beyond what property asks for.
NodeModelBytes Component(uint32_t type, uint32_t link, unsigned id, const std::u16string& text,
                         const std::u16string& params, const std::u16string& dataIds, uint32_t property,
                         uint32_t special = 0, unsigned menuId = 0) {
  NodeModelBytes r;
  // The constants 7 and 9 are the style and layout ids that the field test expects back. Without
  // text the entry is 24 bytes long up to and including the property word.
  r.U32(type).U32(link).U16(id).U16(7).U16(9).Text(text).Text(params).Text(dataIds).U32(property);
  // The optional fields follow the property word in this order, special property first. A reader
  // has to test the same bits in the same order or it will lose its place in the following entry.
  if (property & kVZPropertyHasSpecProperty) r.U32(special);
  if (property & kVZPropertyHasMenuId) r.U16(menuId);
  return r;
}

// The count is passed apart from the entries and is not checked against them, so a test can
// declare more entries than it supplies. It is stored in one byte, followed by a zero byte.
NodeModelBytes Section(unsigned count, const std::vector<NodeModelBytes>& entries) {
  NodeModelBytes s;
  s.U8(count).U8(0);
  for (const NodeModelBytes& e : entries) s.Raw(e.b);
  return s;
}

// The section length is measured from the actual bytes. A wrong entry count inside the section
// therefore still leaves a record whose total length is right.
NodeModelBytes PageRecord(uint32_t type, unsigned id, const NodeModelBytes& section) {
  NodeModelBytes r = PageHead(type, id, u"Nib", u"", 1);
  r.U16(static_cast<unsigned>(section.Size())).Raw(section.b);
  return r;
}

// A bare item is 16 bytes: 12 for the numbers and 4 for the two text lengths. The fixed 3 and 11
// come back as style id and data id. The second text is a picture name or a page list, depending
// on the command type in the type word.
NodeModelBytes MenuItem(unsigned id, uint32_t type, unsigned pageList, const std::u16string& text,
                        const std::u16string& second) {
  NodeModelBytes r;
  r.U16(id).U32(type).U16(3).U16(pageList).U16(11).Text(text).Text(second);
  return r;
}

// Unlike a page, a menu has its title straight after the id, then one zero word and the section
// length. Without title and items it is 14 bytes long, the two section head bytes included.
NodeModelBytes MenuRecord(unsigned id, const std::u16string& title, unsigned count,
                          const std::vector<NodeModelBytes>& items) {
  NodeModelBytes s = Section(count, items);
  NodeModelBytes r;
  r.U32(NodeModelKindWord(kVZNodeKindMenu))
      .U16(id)
      .Text(title)
      .U16(0)
      .U16(static_cast<unsigned>(s.Size()))
      .Raw(s.b);
  return r;
}

// Gives an empty string for a null object and for a null buffer alike, so the expectations can't
// tell a missing text from an empty one.
std::u16string NodeModelStr(CVZString16* s) {
  if (!s || !s->Ptr()) return u"";
  return std::u16string(reinterpret_cast<const char16_t*>(s->Ptr()), static_cast<size_t>(s->GetLength()));
}

// Passes the length explicitly, so the text needs no terminator. The cast relies on char16_t and
// unsigned short both being 16 bits wide here.
CVZString16 Make(const std::u16string& s) {
  return CVZString16(reinterpret_cast<const unsigned short*>(s.data()), static_cast<int>(s.size()));
}

// Installs a string table with the list separator "," and the range mark "-" for the test's lifetime.
class NodeModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::u16string table = u"102=,\r\n103=-\r\n";
    // The loader takes a size in bytes, hence twice the number of units.
    m_table.LoadHashContextFromBuffer(reinterpret_cast<const char*>(table.data()),
                                      static_cast<int>(table.size() * 2));
    // The table is global. The previous pointer is kept so that TearDown can put it back before
    // m_table is destroyed; otherwise the global would point at a dead object.
    m_previous = VZSetStringTable(&m_table);
  }
  void TearDown() override { VZSetStringTable(m_previous); }

  // Owns the node through its base class. When the record can't be read the node is null, but the
  // report is still filled, so tests can check the faults of a failed parse.
  struct Produced {
    std::unique_ptr<CVZBaseNode> node;
    int used = 0;
    VZNodeParseReport report;
  };
  // The factory is local and ends with this call, while the node lives on in the result.
  // ProduceNode hands over a raw pointer, which the unique_ptr takes at once.
  Produced Produce(const NodeModelBytes& record) {
    Produced out;
    CVZNodeFactory factory;
    out.node.reset(factory.ProduceNode(record.b.data(), record.Size(), out.used, &out.report));
    return out;
  }

  vztest::ScopedAppFolders m_folders;
  CVZStringLoader m_table;
  CVZStringLoader* m_previous = nullptr;
};

// Class and node type are decided separately. Kind 31 is still a page but has type 0 and asserts,
// and the invalid bit turns kind 0 into a plain base node that keeps type 2. Kind 5 gets neither a
// special class nor a type.
TEST_F(NodeModelTest, FactoryMakesTheClassAndTypeOfEachKind) {
  struct Case {
    uint32_t type;
    int classType;
    int nodeType;
    bool asserts;
  };
  const Case cases[] = {
      {NodeModelKindWord(0), kVZPageNodeClassType, 2, false},
      {NodeModelKindWord(8), kVZPageNodeClassType, 2, false},
      {NodeModelKindWord(16), kVZPageNodeClassType, 2, false},
      {NodeModelKindWord(30), kVZPageNodeClassType, 2, false},
      {NodeModelKindWord(40), kVZPageNodeClassType, 2, false},
      {NodeModelKindWord(25), kVZPageNodeClassType, 1, false},
      {NodeModelKindWord(26), kVZPageNodeClassType, 3, false},
      {NodeModelKindWord(27), kVZPageNodeClassType, 4, false},
      {NodeModelKindWord(28), kVZPageNodeClassType, 5, false},
      {NodeModelKindWord(29), kVZPageNodeClassType, 7, false},
      {NodeModelKindWord(33), kVZPageNodeClassType, 8, false},
      {NodeModelKindWord(31), kVZPageNodeClassType, 0, true},
      {NodeModelKindWord(24), kVZMenuNodeClassType, 6, false},
      {NodeModelKindWord(5), kVZBaseNodeClassType, 0, true},
      {NodeModelKindWord(0) | kVZNodeInvalidBit, kVZBaseNodeClassType, 2, true},
  };
  CVZNodeFactory factory;
  for (const Case& c : cases) {
    int before = VZTraceAssertionCount();
    std::unique_ptr<CVZBaseNode> node(factory.CreateNode(c.type));
    EXPECT_EQ(node->GetClassType(), c.classType) << std::hex << c.type;
    EXPECT_EQ(node->GetType(), c.nodeType) << std::hex << c.type;
    EXPECT_EQ(VZTraceAssertionCount() > before, c.asserts) << std::hex << c.type;
  }
}

TEST_F(NodeModelTest, UnknownKindIsAPlainSixByteNode) {
  NodeModelBytes record;
  // The record is 10 bytes long, but only the type word and the id, 4 + 2 bytes, may be used. The
  // two trailing words show that the reader leaves what follows alone.
  record.U32(NodeModelKindWord(5)).U16(1234).U16(0xAAAA).U16(0xBBBB);
  Produced p = Produce(record);
  ASSERT_TRUE(p.node);
  EXPECT_EQ(p.used, kVZPlainNodeRecordSize);
  EXPECT_EQ(p.node->GetID(), 1234);
  EXPECT_EQ(p.report.nStructuralFaults, 0);
}

TEST_F(NodeModelTest, PageWithoutSectionIsThirtyBytesPlusItsTexts) {
  NodeModelBytes record = PageHead(NodeModelKindWord(0), 2205, u"Quote", u"ab", 4, 1, 3200);
  record.U16(0);
  Produced p = Produce(record);
  ASSERT_TRUE(p.node);
  // 30 fixed bytes, 5 units of "Quote" and 2 units of "ab" give 30 + 10 + 4 = 44.
  EXPECT_EQ(p.used, 30 + 2 * 5 + 2 * 2);
  auto* page = static_cast<CVZPageNode*>(p.node.get());
  EXPECT_EQ(page->GetClassType(), kVZPageNodeClassType);
  EXPECT_EQ(page->GetID(), 2205);
  EXPECT_EQ(NodeModelStr(page->GetPageXib()), u"Quote");
  EXPECT_EQ(NodeModelStr(page->GetPageText2()), u"ab");
  EXPECT_EQ(page->GetStackLevel(), 4);
  EXPECT_EQ(page->HasStaticBar(), 1);
  EXPECT_EQ(page->GetQueueID(), 3200);
  EXPECT_EQ(page->GetCtrlCount(), 0);
  // With no components, index 0 is already out of range: the node getter gives null and the id
  // getter gives 0, without a fault.
  EXPECT_EQ(page->GetComponentNode(0), nullptr);
  EXPECT_EQ(page->GetComponentID(0), 0);
  EXPECT_EQ(p.report.nStructuralFaults, 0);
}

TEST_F(NodeModelTest, ComponentEntriesCarryTheirFields) {
  // The parameter text starts with a count four characters wide, then a length of the same width:
  // "   1", "   3", then the three units "a=b". The data ids are split at the comma from the
  // fixture's table.
  NodeModelBytes section = Section(2, {Component(0x101, 0, 1, u"JianBaoJia", u"   1   3a=b", u"10,11", 0),
                                       Component(0x01000000, (2u << 16) | 2651, 9, u"", u"", u"", 0)});
  Produced p = Produce(PageRecord(NodeModelKindWord(0), 2205, section));
  ASSERT_TRUE(p.node);
  auto* page = static_cast<CVZPageNode*>(p.node.get());
  ASSERT_EQ(page->GetCtrlCount(), 2);
  CVZComponentNode* head = page->GetComponentNode(0);
  EXPECT_EQ(head->GetClassType(), kVZComponentNodeClassType);
  EXPECT_EQ(head->GetID(), 1);
  EXPECT_EQ(head->GetIndex(), 0);
  EXPECT_EQ(head->GetStyleID(), 7);
  EXPECT_EQ(head->GetLayoutId(), 9);
  EXPECT_EQ(NodeModelStr(head->GetText()), u"JianBaoJia");
  ASSERT_TRUE(head->GetParamList());
  ASSERT_EQ(head->GetParamList()->GetSize(), 1);
  EXPECT_EQ(NodeModelStr(head->GetParamList()->GetAt(0)), u"a=b");
  ASSERT_TRUE(head->GetDataIDList());
  ASSERT_EQ(head->GetDataIDList()->GetSize(), 2);
  EXPECT_EQ(head->GetDataIDList()->GetAt(1), 11);

  CVZComponentNode* member = page->GetComponentNode(1);
  // The class type must be asserted before the casts below, because static_cast does not check
  // what the object really is.
  ASSERT_EQ(member->GetClassType(), kVZSubpageNodeClassType);
  EXPECT_EQ(static_cast<CVZSubpageNode*>(member)->GetLinkID(), 2651);
  EXPECT_EQ(static_cast<CVZSubpageNode*>(member)->GetQueueID(), 2);
  EXPECT_EQ(member->GetIndex(), 1);
  EXPECT_EQ(page->GetComponentID(1), 9);
  EXPECT_EQ(p.report.nStructuralFaults + p.report.nContentFaults, 0);
}

// Checks that the reader takes exactly the optional bytes the property bits announce. A value
// whose bit is clear is not in the record, and its getter must then give 0.
TEST_F(NodeModelTest, PropertyBitsAddSpecialPropertyAndMenuId) {
  struct Case {
    uint32_t property;
    int extraBytes;
  };
  const Case cases[] = {{0, 0},
                        {kVZPropertyHasMenuId, 2},
                        {kVZPropertyHasSpecProperty, 4},
                        {kVZPropertyHasSpecProperty | kVZPropertyHasMenuId, 6}};
  const int plain = Component(0x101, 0, 1, u"c", u"", u"", 0).Size();
  for (const Case& c : cases) {
    NodeModelBytes entry = Component(0x101, 0, 1, u"c", u"", u"", c.property, 0x12345678, 3100);
    EXPECT_EQ(entry.Size(), plain + c.extraBytes);
    Produced p = Produce(PageRecord(NodeModelKindWord(0), 2205, Section(1, {entry})));
    ASSERT_TRUE(p.node);
    CVZComponentNode* node = static_cast<CVZPageNode*>(p.node.get())->GetComponentNode(0);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetProperty(), c.property);
    EXPECT_EQ(node->GetSpecProperty(), (c.property & kVZPropertyHasSpecProperty) ? 0x12345678u : 0u);
    EXPECT_EQ(node->GetMenuId(), (c.property & kVZPropertyHasMenuId) ? 3100 : 0);
    EXPECT_EQ(p.report.nStructuralFaults, 0) << std::hex << c.property;
  }
}

// The section length decides where the record ends, not the entry count. Two entries are kept, the
// mismatch is reported, and the bytes used still lead to the start of the next record.
TEST_F(NodeModelTest, SectionDeclaringThreeEntriesWithBytesForTwoKeepsTwoAndItsLength) {
  NodeModelBytes two =
      Section(3, {Component(0x101, 0, 1, u"", u"", u"", 0), Component(0x102, 0, 2, u"", u"", u"", 0)});
  NodeModelBytes record = PageRecord(NodeModelKindWord(0), 2205, two);
  // Must be taken before the next record is appended, since it is the end the reader is expected
  // to stop at.
  const int declared = record.Size();
  record.Raw(MenuRecord(3100, u"next", 0, {}).b);  // the following record must stay untouched
  int before = VZTraceAssertionCount();
  Produced p = Produce(record);
  ASSERT_TRUE(p.node);
  EXPECT_EQ(p.used, declared);
  EXPECT_EQ(static_cast<CVZPageNode*>(p.node.get())->GetCtrlCount(), 2);
  EXPECT_GT(VZTraceAssertionCount(), before);
  EXPECT_GT(p.report.nStructuralFaults, 0);
  // The assertion writes its expression into the crash log in the temporary documents folder.
  // Rewording that expression in the page reader breaks this search.
  std::string log = vztest::ReadWholeFile(m_folders.documents().File("crashlog.txt"));
  EXPECT_NE(log.find("m_nCtrlCount == GetCtrlCount()"), std::string::npos);
}

TEST_F(NodeModelTest, TextsThatRunPastTheDataMakeTheRecordUnreadable) {
  // Nib length 50 units with only a few bytes behind it.
  NodeModelBytes nib;
  nib.U32(NodeModelKindWord(0))
      .U16(2205)
      .U32(0)
      .U16(0)
      .U16(0)
      .U16(0)
      .U16(0)
      .U16(0)
      .U16(0)
      .U16(50)
      .Units(u"ab");
  NodeModelBytes text2 = PageHead(NodeModelKindWord(0), 2205, u"ab", u"", 0);
  // Removes the last 4 bytes, which are the 2 of the empty second text's length and the 2 of the
  // stack level.
  text2.b.resize(text2.b.size() - 4);  // cut inside the second text's length and stack level
  for (const NodeModelBytes* record : {&nib, &text2}) {
    Produced p = Produce(*record);
    EXPECT_FALSE(p.node);
    EXPECT_GT(p.report.nStructuralFaults, 0);
  }
}

// The mark stands where a length would and means that no units follow. If it were taken for a real
// count, the reader would run past the entry and miss the property word; the fault count of 0
// rules that out.
TEST_F(NodeModelTest, NoTextMarkTakesNoBytes) {
  NodeModelBytes entry;
  entry.U32(0x101)
      .U32(0)
      .U16(5)
      .U16(0)
      .U16(0)
      .U16(kVZNoTextLength)
      .U16(kVZNoTextLength)
      .U16(kVZNoTextLength)
      .U32(0);
  Produced p = Produce(PageRecord(NodeModelKindWord(0), 2205, Section(1, {entry})));
  ASSERT_TRUE(p.node);
  auto* page = static_cast<CVZPageNode*>(p.node.get());
  ASSERT_EQ(page->GetCtrlCount(), 1);
  EXPECT_EQ(page->GetComponentID(0), 5);
  EXPECT_EQ(NodeModelStr(page->GetComponentNode(0)->GetText()), u"");
  EXPECT_EQ(p.report.nStructuralFaults, 0);
}

// Only the queue kind 26 reads these bits here; kind 0 gives 0 for both even with the bits set.
// Selector 1 gives queue type 2, while 0 and 3 give 1. Show value 2 is not accepted: it asserts
// and gives 0.
TEST_F(NodeModelTest, QueueTypesComeFromTheTypeWordBits) {
  struct Case {
    uint32_t kind;
    uint32_t selector;  // bits 8 to 11
    uint32_t show;      // bits 4 to 7
    int queueType;
    int showType;
    bool asserts;
  };
  const Case cases[] = {
      {26, 1, 1, 2, 1, false}, {26, 0, 0, 1, 0, false}, {26, 3, 0, 1, 0, false},
      {26, 1, 2, 2, 0, true},  {0, 1, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    CVZPageNode page(NodeModelKindWord(c.kind) | (c.selector << kVZQueueTypeShift) |
                     (c.show << kVZQueueShowTypeShift));
    int before = VZTraceAssertionCount();
    EXPECT_EQ(page.GetQueueType(), c.queueType);
    EXPECT_EQ(page.GetQueueShowType(), c.showType);
    EXPECT_EQ(VZTraceAssertionCount() > before, c.asserts);
  }
}

// The text is a four-character count followed by pairs of a four-character length and that many
// units. In the first row "   2" is the count, "   3" takes "abc" and "   2" takes "xy". The
// number may stand at either end of its field, as "1   " shows in the second row. Parameters read
// before a fault are kept.
TEST_F(NodeModelTest, ParameterTextGivesLengthPrefixedParameters) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> params;
    bool asserts;
  };
  const Case cases[] = {
      {u"   2   3abc   2xy", {u"abc", u"xy"}, false},
      {u"1      5hello", {u"hello"}, false},
      {u"   0   3abc", {}, true},        // count below 1
      {u"  65   1a", {}, true},          // count above 64
      {u"   2   3abc", {u"abc"}, true},  // second length missing
      {u"   2  10abc   2xy", {}, true},  // length past the end spoils the rest
      {u"   1  ", {}, false},            // shorter than eight units: ignored
  };
  for (const Case& c : cases) {
    CVZComponentNode node(0);
    int before = VZTraceAssertionCount();
    node.SetParamList(reinterpret_cast<const unsigned short*>(c.text.data()),
                      static_cast<unsigned short>(c.text.size()));
    std::vector<std::u16string> got;
    // The list may be null when nothing was parsed, which counts as no parameters here.
    if (node.GetParamList()) {
      for (int i = 0; i < node.GetParamList()->GetSize(); ++i)
        got.push_back(NodeModelStr(node.GetParamList()->GetAt(i)));
    }
    EXPECT_EQ(got, c.params);
    EXPECT_EQ(VZTraceAssertionCount() > before, c.asserts);
  }
}

// The empty piece between the two commas asserts and is left out instead of becoming an id 0, so
// the four pieces give three ids and 12 moves up to index 2.
TEST_F(NodeModelTest, DataIdsAreSplitAtTheListSeparator) {
  CVZComponentNode node(0);
  std::u16string text = u"10,11,,12";
  int before = VZTraceAssertionCount();
  node.SetStringDataID(reinterpret_cast<const unsigned short*>(text.data()),
                       static_cast<unsigned short>(text.size()));
  EXPECT_GT(VZTraceAssertionCount(), before);  // the empty piece
  ASSERT_TRUE(node.GetDataIDList());
  ASSERT_EQ(node.GetDataIDList()->GetSize(), 3);
  EXPECT_EQ(node.GetDataIDList()->GetAt(0), 10);
  EXPECT_EQ(node.GetDataIDList()->GetAt(2), 12);

  // A second text replaces the list.
  std::u16string again = u"7";
  node.SetStringDataID(reinterpret_cast<const unsigned short*>(again.data()), 1);
  ASSERT_EQ(node.GetDataIDList()->GetSize(), 1);
  EXPECT_EQ(node.GetDataIDList()->GetAt(0), 7);
}

// An id is held when its digits occur anywhere in the list, so 2201 matches "22010", or when it
// lies within a range, as 2050 does in 2000-2100. A range missing one end, such as "-2500" or
// "2300-", holds nothing. The first row shows that 999 is not held although its digits are in the
// list.
TEST_F(NodeModelTest, PageListHoldsIdsAsSubstringsAndRanges) {
  struct Case {
    long id;
    std::u16string list;
    int held;
  };
  const Case cases[] = {
      {999, u"999,1000-2000", 0},        {2201, u"22010", 1},          {2050, u"2000-2100,2300", 1},
      {2300, u"2000-2100,2300", 1},      {2200, u"2000-2100,2300", 0}, {2000, u"2000-2100", 1},
      {2100, u"1500,2000-2100", 1},      {2101, u"2000-2100", 0},      {2400, u"2300,-2500", 0},
      {2400, u"2300-,2500", 0},          {2400, u"2300,2500", 0},      {2205, u"", 0},
      {3000, u"1000-2000,2500-3500", 1},
  };
  for (const Case& c : cases) {
    CVZString16 list = Make(c.list);
    EXPECT_EQ(IsInStringList(c.id, list), c.held) << c.id;
  }
}

// Finding the digits needs no separators, so 2000 is still held. 2050 could only be found by
// splitting the list into ranges, and without a table that asserts and gives 0. TearDown restores
// the earlier table even though this test has replaced the fixture's.
TEST_F(NodeModelTest, PageListWithoutSeparatorTextsHoldsOnlySubstrings) {
  VZSetStringTable(nullptr);
  CVZString16 list = Make(u"2000-2100");
  EXPECT_EQ(IsInStringList(2000, list), 1);
  int before = VZTraceAssertionCount();
  EXPECT_EQ(IsInStringList(2050, list), 0);
  EXPECT_GT(VZTraceAssertionCount(), before);
}

// An empty piece counts when a separator follows it, at the start or in the middle. Nothing is
// added after a final separator, so "a,,b," gives three pieces and not four.
TEST_F(NodeModelTest, SeparatorSplitKeepsInnerEmptyPiecesOnly) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> pieces;
  };
  const Case cases[] = {
      {u"a,,b,", {u"a", u"", u"b"}},
      {u",a", {u"", u"a"}},
      {u"abc", {u"abc"}},
  };
  CVZString16 sep = Make(u",");
  for (const Case& c : cases) {
    CVZString16 text = Make(c.text);
    CVZArrayPtr<CVZString16> out;
    EXPECT_EQ(ParseSeparatorString(&text, &sep, out), 1);
    std::vector<std::u16string> got;
    for (int i = 0; i < out.GetSize(); ++i) got.push_back(NodeModelStr(out.GetAt(i)));
    // The array holds pointers to the pieces, so they are released explicitly once their texts
    // have been copied into got.
    out.DestroyAll();
    EXPECT_EQ(got, c.pieces);
  }
  CVZString16 empty;
  CVZString16 text = Make(u"a");
  CVZArrayPtr<CVZString16> out;
  // A null or empty text and an empty separator are refused with 0, and the output array stays
  // empty.
  EXPECT_EQ(ParseSeparatorString(nullptr, &sep, out), 0);
  EXPECT_EQ(ParseSeparatorString(&empty, &sep, out), 0);
  EXPECT_EQ(ParseSeparatorString(&text, &empty, out), 0);
  EXPECT_EQ(out.GetSize(), 0);
}

TEST_F(NodeModelTest, MenuItemsTakePageListOrPictureByCommandType) {
  NodeModelBytes record = MenuRecord(
      3999, u"bar", 3,
      {MenuItem(6801, (3u << 28) | 2790, 1, u"Home", u"tab_home.png"),
       MenuItem(7, (7u << 28), 0, u"list", u"2200-2299"), MenuItem(8, 0xF0AB0000u | 2216, 2, u"x", u"pic")});
  Produced p = Produce(record);
  ASSERT_TRUE(p.node);
  EXPECT_EQ(p.used, record.Size());
  ASSERT_EQ(p.node->GetClassType(), kVZMenuNodeClassType);
  auto* menu = static_cast<CVZMenuNode*>(p.node.get());
  EXPECT_EQ(NodeModelStr(menu->GetTitle()), u"bar");
  ASSERT_EQ(menu->GetMenuItemCount(), 3);
  EXPECT_EQ(menu->GetMenuItemID(0), 6801);
  // Valid indexes are 0 to 2. Past the end the id getter gives 0, and before the start the node
  // getter gives null.
  EXPECT_EQ(menu->GetMenuItemID(3), 0);
  EXPECT_EQ(menu->GetMenuItemNode(-1), nullptr);

  CVZMenuItemNode* tab = menu->GetMenuItemNode(0);
  EXPECT_EQ(tab->GetClassType(), kVZMenuItemNodeClassType);
  EXPECT_EQ(tab->GetCommandType(), 1);
  EXPECT_EQ(tab->GetLinkID(), 2790);
  EXPECT_EQ(tab->GetPageListId(), 1);
  EXPECT_EQ(tab->GetStyleID(), 3);
  EXPECT_EQ(tab->GetMenuItemDataId(), 11);
  EXPECT_EQ(NodeModelStr(tab->GetText()), u"Home");
  EXPECT_EQ(NodeModelStr(tab->GetPicName()), u"tab_home.png");
  EXPECT_EQ(NodeModelStr(tab->GetPageListScr()), u"");

  CVZMenuItemNode* list = menu->GetMenuItemNode(1);
  EXPECT_EQ(list->GetCommandType(), kVZCommandTypePageList);
  EXPECT_EQ(NodeModelStr(list->GetPicName()), u"");
  EXPECT_EQ(list->IsInList(2250), 1);
  EXPECT_EQ(list->IsInList(2300), 0);

  CVZMenuItemNode* extra = menu->GetMenuItemNode(2);
  EXPECT_EQ(extra->GetCommandType(), 8);
  // The extra value comes from bits 16 to 23: 0xF0AB0000 gives 0xAB, while the top four bits, 0xF,
  // give command type 8.
  EXPECT_EQ(extra->GetTypeExtra(), 0xAB);
  EXPECT_EQ(p.report.nStructuralFaults, 0);
}

TEST_F(NodeModelTest, CommandTypeFollowsTheTopFourBits) {
  // Indexed by the top four bits. The order is not the numeric one: 1 gives 4 and 3 gives 1, for
  // example. The values 10 to 14 have no command and give 0.
  const int expected[16] = {0, 4, 2, 1, 3, 5, 6, 7, 9, 10, 0, 0, 0, 0, 0, 8};
  for (uint32_t nibble = 0; nibble < 16; ++nibble) {
    CVZMenuItemNode item(nibble << 28);
    EXPECT_EQ(item.GetCommandType(), expected[nibble]) << nibble;
    EXPECT_EQ(item.GetTypeExtra(), 0);
  }
}

// A short menu section is no reason to drop the menu. The node is still made, the fault is
// reported and the full declared length is used, so a caller can go on to the next record.
TEST_F(NodeModelTest, MenuSectionShortOfItsItemsKeepsWholeItemsAndItsLength) {
  // Two bare items hold fewer than 14 bytes for each of three declared items: none is read.
  NodeModelBytes record =
      MenuRecord(3998, u"", 3, {MenuItem(1, 7u << 28, 0, u"", u""), MenuItem(2, 7u << 28, 0, u"", u"")});
  // With longer items the size check passes and the third item is cut inside its text.
  NodeModelBytes padded;
  padded.U32(NodeModelKindWord(kVZNodeKindMenu)).U16(3998).Text(u"").U16(0);
  NodeModelBytes section =
      Section(3, {MenuItem(1, 7u << 28, 0, u"a", u"2000"), MenuItem(2, 7u << 28, 0, u"b", u"")});
  // Written by hand because MenuItem would give a true length. The first two items take 26 and 18
  // bytes and this stub 14, so 58 bytes pass the size check. Its text then claims 40 units where
  // none are left.
  section.U16(3).U32(7u << 28).U16(0).U16(0).U16(0).U16(40);  // third item's text runs past the section
  padded.U16(static_cast<unsigned>(section.Size())).Raw(section.b);
  for (const NodeModelBytes* r : {&record, &padded}) {
    Produced p = Produce(*r);
    ASSERT_TRUE(p.node);
    EXPECT_EQ(p.used, r->Size());
    EXPECT_EQ(static_cast<CVZMenuNode*>(p.node.get())->GetMenuItemCount(), r == &record ? 0 : 2);
    EXPECT_GT(p.report.nStructuralFaults, 0);
  }
}

// The factory answers unreadable data with null, while a node's own Serialize answers with -1. The
// second record has 14 bytes, enough for its type and id but not for the 30 fixed bytes of a page.
TEST_F(NodeModelTest, ShortOrNullDataGivesNoNode) {
  CVZNodeFactory factory;
  int used = 99;
  EXPECT_EQ(factory.ProduceNode(nullptr, 100, used), nullptr);
  NodeModelBytes seven;
  seven.U32(NodeModelKindWord(0)).U16(1).U8(0);
  EXPECT_EQ(factory.ProduceNode(seven.b.data(), seven.Size(), used), nullptr);
  // A page record shorter than its fixed part.
  NodeModelBytes page;
  page.U32(NodeModelKindWord(0)).U16(2205).U32(0).U16(0).U16(0);
  EXPECT_EQ(factory.ProduceNode(page.b.data(), page.Size(), used), nullptr);
  CVZPageNode direct(NodeModelKindWord(0));
  EXPECT_EQ(direct.Serialize(nullptr, 100), -1);
  CVZMenuNode menu(NodeModelKindWord(kVZNodeKindMenu));
  EXPECT_EQ(menu.Serialize(page.b.data(), 7), -1);
}

// A reader goes by the type word in the record, not by the class it belongs to. On a foreign kind
// it takes the type and the id and returns 6.
TEST_F(NodeModelTest, ReadersOfTheWrongKindStopAfterTheHead) {
  // The long title brings the record to 42 bytes, more than a page's 30 fixed bytes, so the early
  // stop comes from the kind and not from a lack of data.
  NodeModelBytes menuRecord = MenuRecord(3999, u"a longer title", 0, {});
  CVZPageNode page(0);
  EXPECT_EQ(page.Serialize(menuRecord.b.data(), menuRecord.Size()), kVZPlainNodeRecordSize);
  NodeModelBytes pageRecord = PageHead(NodeModelKindWord(0), 2205, u"", u"", 0);
  pageRecord.U16(0);
  CVZMenuNode menu(0);
  EXPECT_EQ(menu.Serialize(pageRecord.b.data(), pageRecord.Size()), kVZPlainNodeRecordSize);
}

}  // namespace
