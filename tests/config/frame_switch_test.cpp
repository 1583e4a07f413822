#include "config/frame_switch.h"

#include <gtest/gtest.h>

#include <string>

#include "config/resource_files.h"
#include "config/string_table.h"
#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

std::string FrameSwitchUtf16Bytes(const std::u16string& text, bool mark = false) {
  std::string bytes = mark ? std::string("\xFF\xFE") : std::string();
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

std::u16string FrameSwitchText(const CVZString16* s) {
  if (!s) return u"<null>";
  return std::u16string(reinterpret_cast<const char16_t*>(s->Ptr()), static_cast<size_t>(s->GetLength()));
}

CVZString16 Str(const char16_t* s) {
  CVZString16 out;
  out = VZU16(s);
  return out;
}

// Fresh folders and a registered string table holding the separators the files are split with.
class FrameTables : public ::testing::Test {
 protected:
  void SetUp() override { LoadSeparators(u"104=;\r\n105=,\r\n111=:\r\n"); }
  void TearDown() override { VZSetStringTable(m_pOldTable); }

  void LoadSeparators(const std::u16string& lines) {
    m_table = std::make_unique<CVZStringLoader>();
    std::string bytes = FrameSwitchUtf16Bytes(lines);
    m_table->LoadHashContextFromBuffer(bytes.data(), static_cast<int>(bytes.size()));
    CVZStringLoader* before = VZSetStringTable(m_table.get());
    if (!m_bRegistered) m_pOldTable = before;
    m_bRegistered = true;
  }

  static void LoadGroups(CVZFrameIdGroupManager& groups, const std::string& bytes) {
    groups.LoadFromBuffer(bytes.data(), static_cast<int>(bytes.size()));
  }

  vztest::ScopedAppFolders m_folders;
  std::unique_ptr<CVZStringLoader> m_table;
  CVZStringLoader* m_pOldTable = nullptr;
  bool m_bRegistered = false;
};

TEST_F(FrameTables, GroupsNeedTwoUnitPiecesAndKeepOnlyValidUnits) {
  CVZFrameIdGroupManager groups;  // no file in the folders: empty
  EXPECT_EQ(0, groups.GetGroupCount());
  EXPECT_EQ(0, groups.GetFrameID(0, 100));

  // Group 1 is a single unit (skipped); group 2 has one bad unit in each way a unit can be refused.
  LoadGroups(groups,
             FrameSwitchUtf16Bytes(u"0:100;"
                                   u"255:200,0:0,-1:201,256:202,1:99999999999,:203,1:,204,3:205:x,254:206;"
                                   u";,,;"));
  ASSERT_EQ(2, groups.GetGroupCount());
  const CVZFrameIdGroup* kept = groups.GetGroup(0);
  ASSERT_EQ(2, kept->GetCount());
  EXPECT_EQ(3, kept->GetAt(0)->m_nMarket);  // further parts are ignored
  EXPECT_EQ(205, kept->GetAt(0)->m_nFrameId);
  EXPECT_EQ(254, kept->GetAt(1)->m_nMarket);
  EXPECT_EQ(206, kept->GetAt(1)->m_nFrameId);
  // ",": two empty unit pieces still make a group, with no unit in it.
  EXPECT_EQ(0, groups.GetGroup(1)->GetCount());
  EXPECT_EQ(0, groups.GetFrameID(255, 200));
  EXPECT_EQ(0, groups.GetFrameID(0, 100));
}

TEST_F(FrameTables, GroupWithOnlyInvalidUnitsExistsAndAnswersZero) {
  CVZFrameIdGroupManager groups;
  LoadGroups(groups, FrameSwitchUtf16Bytes(u"255:100,0:0;"));
  ASSERT_EQ(1, groups.GetGroupCount());
  EXPECT_EQ(0, groups.GetGroup(0)->GetCount());
  for (int market : {0, 1, 254}) EXPECT_EQ(0, groups.GetFrameID(static_cast<unsigned char>(market), 100));
}

TEST_F(FrameTables, PageIdForMarketFallsBackToMarketZeroThenZero) {
  CVZFrameIdGroupManager groups;
  LoadGroups(groups, FrameSwitchUtf16Bytes(u"0:100,1:101,3:103,1:109;2:200,5:205;0:500,1:100;"));
  struct Case {
    int market;
    int frameId;
    int expected;
  };
  const Case cases[] = {
      {1, 100, 101},                 // the group's unit of that market
      {1, 103, 101},                 // any of the group's ids finds the group
      {1, 109, 101},                 // the first unit of the market wins
      {0, 101, 100}, {7, 101, 100},  // no unit of market 7: the market-0 variant
      {5, 200, 205}, {7, 205, 0},    // the group has no market-0 unit
      {0, 500, 500},                 // second group holds 500
      {3, 100, 103},                 // 100 is in two groups: the first in file order answers
      {0, 999, 0},                   // no group knows the id
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, groups.GetFrameID(static_cast<unsigned char>(c.market), c.frameId))
        << c.market << " " << c.frameId;
  }
}

TEST_F(FrameTables, ByteOrderMarkLineBreaksAndOddLastByteAreHarmless) {
  // The first unit's market must not take the mark for part of its number.
  const std::u16string text = u"1:101,0:100;\r\n2:200,0:201;\r\n";
  for (std::string bytes : {FrameSwitchUtf16Bytes(text), FrameSwitchUtf16Bytes(text, true),
                            FrameSwitchUtf16Bytes(text, true) + "\x07"}) {
    CVZFrameIdGroupManager groups;
    LoadGroups(groups, bytes);
    EXPECT_EQ(2, groups.GetGroupCount());
    EXPECT_EQ(101, groups.GetFrameID(1, 100));
    EXPECT_EQ(100, groups.GetFrameID(0, 101));
    EXPECT_EQ(201, groups.GetFrameID(9, 200));
  }
}

TEST_F(FrameTables, TruncatedGroupFilesLoadOnlyWhatIsWhole) {
  const std::string whole = FrameSwitchUtf16Bytes(u"0:100,1:101;0:300,1:301;", true);
  // Every cut of the file loads without reading past its end; a cut inside the second group can only
  // lose units of that group.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    CVZFrameIdGroupManager groups;
    int before = VZTraceAssertionCount();
    int result = groups.LoadFromBuffer(whole.data(), static_cast<int>(cut));
    if (cut < 4) {
      EXPECT_EQ(0, result) << cut;  // not one unit of text after the mark
      EXPECT_EQ(cut == 0 ? before : before + 1, VZTraceAssertionCount()) << cut;
    }
    EXPECT_LE(groups.GetGroupCount(), 2) << cut;
    if (groups.GetGroupCount() == 2) {
      EXPECT_EQ(101, groups.GetFrameID(1, 100)) << cut;
    }
  }
  CVZFrameIdGroupManager groups;
  // "0:100,1:10" cut inside the first group: still two units, the second one shorter.
  std::string cut = FrameSwitchUtf16Bytes(u"0:100,1:10");
  LoadGroups(groups, cut);
  EXPECT_EQ(10, groups.GetFrameID(1, 100));
}

TEST_F(FrameTables, MissingSeparatorTextLoadsNothingAndLogs) {
  LoadSeparators(u"105=,\r\n111=:\r\n");
  CVZFrameIdGroupManager groups;
  int before = VZTraceAssertionCount();
  EXPECT_EQ(0, groups.LoadFromBuffer(FrameSwitchUtf16Bytes(u"0:100,1:101;").data(), 24));
  EXPECT_EQ(before + 1, VZTraceAssertionCount());
  EXPECT_EQ(0, groups.GetGroupCount());

  CVZFrameSwitchManager switches;
  std::string record = FrameSwitchUtf16Bytes(u"x,name,1,2;");
  EXPECT_EQ(0, switches.LoadFromBuffer(record.data(), static_cast<int>(record.size())));
  EXPECT_EQ(0, switches.GetCount());
}

TEST_F(FrameTables, SwitchRecordsNeedFourFieldsAndANameAndLaterOnesReplace) {
  CVZFrameSwitchManager switches;  // no file: an empty table
  EXPECT_EQ(kVZFrameSwitchNoFile, switches.LoadLastSet());
  EXPECT_EQ(0, switches.GetCount());

  std::string file = FrameSwitchUtf16Bytes(
      u"a,three,1;"            // three fields: skipped
      u"b,,1,2,text;"          // empty name: skipped
      u"c,Quote,7,8;"          // no text
      u"d,Quote,7,9,later;"    // same name and first number: replaces
      u"e,Quote,70,1,,extra;"  // empty text: none kept; fields past the text ignored
      u"\r\nf,Trend,5,6,\u5206\u65f6;",
      true);
  EXPECT_EQ(kVZFrameSwitchLoaded, switches.LoadFromBuffer(file.data(), static_cast<int>(file.size())));
  EXPECT_EQ(3, switches.GetCount());
  EXPECT_EQ(nullptr, switches.GetSwitch(Str(u"three"), 1));
  CVZFrameSwitch* quote = switches.GetSwitch(Str(u"Quote"), 7);
  ASSERT_NE(nullptr, quote);
  EXPECT_EQ(9, quote->GetSecond());
  EXPECT_EQ(u"later", FrameSwitchText(quote->GetText()));
  ASSERT_NE(nullptr, switches.GetSwitch(Str(u"Quote"), 70));
  EXPECT_EQ(nullptr, switches.GetSwitch(Str(u"Quote"), 70)->GetText());
  CVZFrameSwitch* trend = switches.GetSwitch(Str(u"Trend"), 5);
  ASSERT_NE(nullptr, trend);
  EXPECT_EQ(5, trend->GetFirst());
  EXPECT_EQ(u"\u5206\u65f6", FrameSwitchText(trend->GetText()));

  // Every cut of the file loads without reading past its end and keeps at most the whole records.
  for (size_t cut = 0; cut < file.size(); ++cut) {
    CVZFrameSwitchManager partial;
    partial.LoadFromBuffer(file.data(), static_cast<int>(cut));
    EXPECT_LE(partial.GetCount(), 3) << cut;
  }
}

TEST_F(FrameTables, SwitchKeyIsNameUnderscoreNumberAndSetCopiesText) {
  CVZString16 key;
  EXPECT_EQ(1, CVZFrameSwitchManager::GetSwitchHashKey(key, Str(u"StockTrend"), -12));
  EXPECT_EQ(u"StockTrend_-12", FrameSwitchText(&key));

  CVZFrameSwitch entry;
  CVZString16 text = Str(u"K");
  entry.Set(1, 2, &text);
  text = VZU16(u"changed");
  EXPECT_EQ(u"K", FrameSwitchText(entry.GetText()));
  CVZString16 empty;
  entry.Set(3, 4, &empty);
  EXPECT_EQ(nullptr, entry.GetText());
  entry.Set(3, 4, &text);
  entry.Set(5, 6, nullptr);
  EXPECT_EQ(nullptr, entry.GetText());
  EXPECT_EQ(6, entry.GetSecond());
}

// The shipped files, read through the bundle's own string table; a document-folder copy shadows them.
TEST_F(FrameTables, ShippedFilesLoadAndDocumentCopyShadowsThem) {
  std::string oldBundle = g_strPackagePath;
  g_strPackagePath = vztest::BundleDir();
  CVZStringLoader strings;
  ASSERT_EQ(1, strings.LoadHashContextFromFile("string.dat"));
  VZSetStringTable(&strings);
  int before = VZTraceAssertionCount();

  {
    CVZFrameIdGroupManager groups;
    EXPECT_EQ(4, groups.GetGroupCount());
    EXPECT_EQ(2210, groups.GetFrameID(16, 2205));
    // An index's intraday chart is the index intraday page; a stock on it goes to the stock's.
    EXPECT_EQ(2223, groups.GetFrameID(16, 2214));
    EXPECT_EQ(2223, groups.GetFrameID(32, 2214));
    EXPECT_EQ(2214, groups.GetFrameID(17, 2223));
    // 2210 sits in the quote pages' group first, so a stock on it goes to the stock quote page.
    EXPECT_EQ(2205, groups.GetFrameID(17, 2210));
    EXPECT_EQ(2225, groups.GetFrameID(32, 2216));
    EXPECT_EQ(2216, groups.GetFrameID(33, 2225));
    EXPECT_EQ(2226, groups.GetFrameID(16, 2217));
    EXPECT_EQ(2205, groups.GetFrameID(0, 2205));

    CVZFrameSwitchManager switches;
    EXPECT_EQ(kVZFrameSwitchLoaded, switches.LoadLastSet());
    EXPECT_EQ(4, switches.GetCount());
    CVZFrameSwitch* trend = switches.GetSwitch(Str(u"StockTrend"), 2214);
    ASSERT_NE(nullptr, trend);
    EXPECT_EQ(2216, trend->GetSecond());
    EXPECT_EQ(u"K\u7ebf", FrameSwitchText(trend->GetText()));
    ASSERT_NE(nullptr, switches.GetSwitch(Str(u"StockQuote"), 2205));
    EXPECT_EQ(nullptr, switches.GetSwitch(Str(u"StockQuote"), 2205)->GetText());
  }
  EXPECT_EQ(before, VZTraceAssertionCount());

  CVZSmartBuffer mine;
  std::string bytes = FrameSwitchUtf16Bytes(u"0:2214,4:2290;");
  mine.Append(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_EQ(1, VZWriteBinaryResource(VZ_RES_FRAMEGROUP_BIT, mine));
  {
    CVZFrameIdGroupManager groups;
    EXPECT_EQ(1, groups.GetGroupCount());
    EXPECT_EQ(2290, groups.GetFrameID(4, 2214));
  }
  VZDeleteResourceFile(VZ_RES_FRAMEGROUP_BIT);
  {
    CVZFrameIdGroupManager groups;
    EXPECT_EQ(4, groups.GetGroupCount());
  }

  VZSetStringTable(m_table.get());
  g_strPackagePath = oldBundle;
}

}  // namespace
