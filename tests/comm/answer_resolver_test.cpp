// The answer resolver: text and control pages decoded within their bytes, the tips of the add-stock text
// ids, XML and JSON bodies kept byte for byte, file answers handed over (null when the file gave none) and
// fed to the stock-list store, and unsupported kinds refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_handoff_recorder.h"
#include "comm/answer_resolver.h"
#include "comm/answer_structs.h"
#include "comm/answer_test_support.h"
#include "config/node_manager.h"
#include "config/string_table.h"
#include "kit/smart_buffer.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"

namespace {

using receivetest::CRecordingUpcalls;
using receivetest::CtrlPage;
using receivetest::CtrlRecordBytes;
using receivetest::Describe;
using receivetest::Hex;
using receivetest::PutU16;
using receivetest::TextPage;

class ScopedString250 {
 public:
  ScopedString250() {
    std::string bytes;
    receivetest::PutUnits(bytes, u"250=not added\r\n");
    m_strings.LoadHashContextFromBuffer(bytes.data(), static_cast<int>(bytes.size()));
    m_pOld = VZSetStringTable(&m_strings);
  }
  ~ScopedString250() { VZSetStringTable(m_pOld); }

 private:
  CVZStringLoader m_strings;
  CVZStringLoader* m_pOld = nullptr;
};

class ResolverTest : public ::testing::Test {
 protected:
  int Resolve(uint32_t type, const std::string& bytes, uint16_t instance = 10001, uint32_t packetId = 9) {
    CVZSmartBuffer buffer;
    buffer.Append(bytes.data(), static_cast<int>(bytes.size()));
    VZMini_DataHead head;
    head.m_nType = type;
    head.m_nInstanceId = instance;
    head.m_nPacketId = packetId;
    head.m_lDataLength = static_cast<uint32_t>(bytes.size());
    return CVZResolveFactory::ResolveData(&buffer, head, 0);
  }

  vztest::ScopedAppFolders m_folders;
  answertest::ScopedAnswerEnvironment m_env;
  ScopedString250 m_strings;
  CRecordingUpcalls m_upcalls;
};

struct PageCase {
  const char* name;
  std::string bytes;
  int result;
  std::string decoded;
  bool assertion;
};

TEST_F(ResolverTest, TextPagesDecodeWithinTheirBytes) {
  const std::string page = TextPage(u"T", u"body");
  std::string idCut = TextPage(u"T", u"body", true, 1, 3000);
  idCut.resize(idCut.size() - 2);
  std::string titleRunsPast;
  PutU16(titleRunsPast, 5);
  receivetest::PutUnits(titleRunsPast, u"ab");
  std::string textRunsPast;
  PutU16(textRunsPast, 1);
  receivetest::PutUnits(textRunsPast, u"T");
  PutU16(textRunsPast, 9);
  receivetest::PutUnits(textRunsPast, u"xy");
  std::string noTextLength;
  PutU16(noTextLength, 1);
  receivetest::PutUnits(noTextLength, u"T");

  const PageCase cases[] = {
      {"without the optional part", page, 1, "id=-1 title=T text=body", false},
      {"flag 0", TextPage(u"T", u"body", true, 0), 1, "id=0 title=T text=body", false},
      {"flag 1 and id 3000", TextPage(u"T", u"body", true, 1, 3000), 1, "id=3000 title=T text=body", false},
      {"negative flag", TextPage(u"T", u"body", true, -1, 7), 1, "id=7 title=T text=body", false},
      {"one byte after the text", page + "x", 1, "id=-1 title=T text=body", false},
      {"empty title and text", TextPage(u"", u""), 1, "id=-1 title=<null> text=<null>", false},
      {"id cut short", idCut, 1, "id=-1 title=T text=body", true},
      {"title running past the end", titleRunsPast, 1, "id=-1 title=<null> text=<null>", true},
      {"text running past the end", textRunsPast, 1, "id=-1 title=T text=<null>", true},
      {"no text length", noTextLength, 1, "id=-1 title=T text=<null>", true},
      {"one byte", "x", 0, "id=-1 title=<null> text=<null>", false},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    CVZStuffTextStruct out;
    const int before = VZTraceAssertionCount();
    EXPECT_EQ(CVZMobileDbFile::StuffTextPage(c.bytes.data(), static_cast<int>(c.bytes.size()), out),
              c.result);
    EXPECT_EQ(Describe(&out), "text real=0 type=0x0 " + c.decoded);
    EXPECT_EQ(VZTraceAssertionCount() > before, c.assertion);
  }
  CVZStuffTextStruct untouched;
  EXPECT_EQ(CVZMobileDbFile::StuffTextPage(nullptr, 10, untouched), 0);
  EXPECT_EQ(untouched.GetTextId(), kStuffNoTextId);
}

TEST_F(ResolverTest, ControlPagesDecodeWithinTheirBytes) {
  using answertest::PaletteColour;
  const receivetest::CtrlRecord a{1, 0x00000001u, 1, u"A"};
  const receivetest::CtrlRecord b{2, 0x50000002u, 15, u"BC"};
  const std::string both =
      " [1 0x1 " + Hex(PaletteColour(1)) + " A] [2 0x50000002 " + Hex(PaletteColour(15)) + " BC]";
  std::string textRunsPast = CtrlPage(2, 0, {a});
  textRunsPast += CtrlRecordBytes({3, 0, 1, u"xyz"}).substr(0, 12);
  std::string headCut = CtrlPage(2, 0, {a});
  headCut += CtrlRecordBytes({3, 0, 1, u""}).substr(0, 8);

  const PageCase cases[] = {
      {"two controls", CtrlPage(2, 1, {a, b}), 1, "count=2 focus=1" + both, false},
      {"colour index 255 has no colour", CtrlPage(1, 0, {{4, 0x20000000u, 255, u"n"}}), 1,
       "count=1 focus=0 [4 0x20000000 0x0 n]", false},
      {"three announced, two held", CtrlPage(3, 1, {a, b}), 1, "count=3 focus=1" + both, true},
      {"unexpected type nibble is taken", CtrlPage(1, 0, {{6, 0x30000000u, 1, u"q"}}), 1,
       "count=1 focus=0 [6 0x30000000 " + Hex(PaletteColour(1)) + " q]", true},
      {"record text running past the end", textRunsPast, 1,
       "count=2 focus=0 [1 0x1 " + Hex(PaletteColour(1)) + " A]", true},
      {"record head cut short", headCut, 1, "count=2 focus=0 [1 0x1 " + Hex(PaletteColour(1)) + " A]", true},
      {"no controls", CtrlPage(0, 0, {}), 1, "count=0 focus=0", false},
      {"one byte", "\x02", 0, "count=0 focus=0", false},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    CVZStuffCtrlStruct out;
    const int before = VZTraceAssertionCount();
    EXPECT_EQ(CVZMobileDbFile::StuffCtrlPage(c.bytes.data(), static_cast<int>(c.bytes.size()), out),
              c.result);
    EXPECT_EQ(Describe(&out), "ctrl real=0 " + c.decoded);
    EXPECT_EQ(VZTraceAssertionCount() > before, c.assertion);
  }
}

TEST_F(ResolverTest, ControlColoursWithoutNodeManagerAreLoggedAndZero) {
  CVZNodeManager* installed = VZGetNodeManager();
  VZSetNodeManager(nullptr);
  CVZStuffCtrlStruct out;
  const std::string page = CtrlPage(2, 0, {{1, 0, 3, u"a"}, {2, 0, 4, u"b"}});
  const int before = VZTraceAssertionCount();
  EXPECT_EQ(CVZMobileDbFile::StuffCtrlPage(page.data(), static_cast<int>(page.size()), out), 1);
  VZSetNodeManager(installed);
  EXPECT_EQ(Describe(&out), "ctrl real=0 count=2 focus=0 [1 0x0 0x0 a] [2 0x0 0x0 b]");
  EXPECT_GT(VZTraceAssertionCount(), before);
}

TEST_F(ResolverTest, AddStockTextIdsShowTipsAndPostTheResult) {
  struct Case {
    int32_t id;
    std::vector<std::string> tips;
    std::vector<std::string> notices;
  } cases[] = {
      {1000, {"added @100"}, {"addStockResult addStockResult=success"}},
      {1012, {"not added @100"}, {"addStockResult addStockResult=fail"}},
      {3000, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    m_upcalls.tips.clear();
    m_upcalls.notices.clear();
    m_upcalls.handoffs.clear();
    EXPECT_EQ(Resolve(kAnswerKindText, TextPage(u"", u"added", true, 1, c.id)), 1);
    EXPECT_EQ(m_upcalls.tips, c.tips);
    EXPECT_EQ(m_upcalls.notices, c.notices);
    ASSERT_EQ(m_upcalls.handoffs.size(), 1u);
    EXPECT_EQ(m_upcalls.handoffs[0].what,
              "text real=0 type=0x0 id=" + std::to_string(c.id) + " title=<null> text=added");
  }
}

TEST_F(ResolverTest, ShortPagesAreDeliveredInTheirInitialState) {
  EXPECT_EQ(Resolve(kAnswerKindText, "x"), 0);
  EXPECT_EQ(Resolve(kAnswerKindCtrl, "x"), 0);
  ASSERT_EQ(m_upcalls.handoffs.size(), 2u);
  EXPECT_EQ(m_upcalls.handoffs[0].what, "text real=0 type=0x0 id=-1 title=<null> text=<null>");
  EXPECT_EQ(m_upcalls.handoffs[1].what, "ctrl real=0 count=0 focus=0");
}

TEST_F(ResolverTest, PushedAnswersAreMarkedRealTime) {
  Resolve(kAnswerKindCtrl, CtrlPage(0, 0, {}), 10001, kPacketIdPushed);
  Resolve(kAnswerKindCtrl, CtrlPage(0, 0, {}), 10001, 12);
  ASSERT_EQ(m_upcalls.handoffs.size(), 2u);
  EXPECT_EQ(m_upcalls.handoffs[0].what, "ctrl real=1 count=0 focus=0");
  EXPECT_EQ(m_upcalls.handoffs[1].what, "ctrl real=0 count=0 focus=0");
}

TEST_F(ResolverTest, XmlAndJsonBodiesAreKeptByteForByteAndZeroTerminated) {
  struct Case {
    uint32_t kind;
    std::string body;
    std::string kept;
  } cases[] = {
      {kAnswerKindXml, "<a/>", "xml real=0 bytes=<a/>"},
      {kAnswerKindXml, "<ab/>", std::string("xml real=0 bytes=<ab/>\0", 23)},
      {kAnswerKindXml, "", "xml real=0 bytes=<null>"},
      {kAnswerKindJson, "{\"a\":1}", "json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    m_upcalls.handoffs.clear();
    std::string held;
    m_upcalls.onHandoff = [&held](unsigned short, CVZStuffBaseStruct* answer) {
      const auto* text = static_cast<CVZStuffTextStruct*>(answer);
      // Pages read the units as a zero-terminated 8-bit string.
      held = text->GetStrText() ? reinterpret_cast<const char*>(text->GetStrText()->Ptr()) : "";
    };
    EXPECT_EQ(Resolve(c.kind, c.body), 0);
    ASSERT_EQ(m_upcalls.handoffs.size(), 1u);
    if (c.kind == kAnswerKindXml) {
      EXPECT_EQ(m_upcalls.handoffs[0].what, c.kept);
    }
    EXPECT_EQ(held, c.body);
  }
  m_upcalls.onHandoff = nullptr;
}

TEST_F(ResolverTest, FileAnswersAreHandedOverThenFedToTheStockList) {
  const std::vector<uint8_t> table = answertest::BuildQuoteTable();
  const std::string file(table.begin(), table.end());
  struct Case {
    uint16_t instance;
    std::string bytes;
    int updated;
    bool tableAnswer;
    std::vector<std::string> notices;
  } cases[] = {
      {1, file, 2, true, {"addStockResult addStockResult=success"}},
      {1, file, 0, true, {}},
      {8000, file, 1, true, {}},
      {10001, "no file here", 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instance);
    m_upcalls.handoffs.clear();
    m_upcalls.notices.clear();
    m_upcalls.calls.clear();
    m_upcalls.updateStockResult = c.updated;
    EXPECT_EQ(Resolve(kAnswerKindFile, c.bytes, c.instance), 0);
    ASSERT_EQ(m_upcalls.handoffs.size(), 1u);
    EXPECT_EQ(m_upcalls.handoffs[0].nInstanceId, c.instance);
    if (c.tableAnswer) {
      EXPECT_EQ(
          m_upcalls.handoffs[0].what.rfind("table real=0 rows=4 cols=6 4:[000001,000002,000004,000005]", 0),
          0u)
          << m_upcalls.handoffs[0].what;
    } else {
      EXPECT_EQ(m_upcalls.handoffs[0].what, "null");
    }
    EXPECT_EQ(m_upcalls.calls,
              (std::vector<std::string>{"UpdataStockFromServer(" + std::to_string(c.instance) + "," +
                                        std::to_string(c.bytes.size()) + ")"}));
    EXPECT_EQ(m_upcalls.notices, c.notices);
  }
}

TEST_F(ResolverTest, OtherKindsAreRefused) {
  for (uint32_t kind : {2u, 4u, 5u, 6u, 7u, 8u, 10u, 12u, 15u}) {
    SCOPED_TRACE(kind);
    const int before = VZTraceAssertionCount();
    EXPECT_EQ(Resolve(kind, TextPage(u"T", u"x")), 0);
    EXPECT_GT(VZTraceAssertionCount(), before);
  }
  EXPECT_TRUE(m_upcalls.handoffs.empty());
}

}  // namespace
