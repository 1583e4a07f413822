#include "config/setting_variables.h"

#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <string>
#include <vector>

#include "config/setting_vars_proxy.h"
#include "kit/app_paths.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

std::string SettingVariablesText(const CVZString8& s) {
  return s.Ptr() ? std::string(s.Ptr()) : std::string("<null>");
}

std::vector<std::string> SegNames(const CSettingVariables& vars) {
  std::vector<std::string> names;
  for (int i = 0; i < vars.GetSegCount(); ++i)
    names.push_back(SettingVariablesText(vars.GetSegAt(i)->GetSegName()));
  return names;
}

// Installs a market-kind lookup from a fixed table for the test's lifetime.
class ScopedMarketKinds {
 public:
  explicit ScopedMarketKinds(std::map<std::string, int> kinds) {
    VZSetStockMarketTypeLookup([kinds](CVZString8& code) {
      auto it = kinds.find(SettingVariablesText(code));
      return it == kinds.end() ? 1 : it->second;
    });
  }
  ~ScopedMarketKinds() { VZSetStockMarketTypeLookup(nullptr); }
};

class SettingVariablesTest : public ::testing::Test {
 protected:
  vztest::ScopedAppFolders m_folders;
};

TEST_F(SettingVariablesTest, NewManagerHoldsNothingAndIntegersRoundTripAsDecimalText) {
  CSettingVariablesMgr mgr;
  int v = -7;
  EXPECT_EQ(0, mgr.GetVariableValue("WtLogin", v, "default"));
  EXPECT_EQ(-7, v);
  mgr.SetVariableValue("WtLogin", 1, "default");
  EXPECT_EQ(1, mgr.GetVariableValue("WtLogin", v, "default"));
  EXPECT_EQ(1, v);
  CVZString8 text;
  EXPECT_EQ(1, mgr.GetVariableValue("WtLogin", text, "default"));
  EXPECT_EQ("1", SettingVariablesText(text));

  mgr.SetVariableValue("WtLogin", -1, "default");  // a second set replaces the value
  EXPECT_EQ(1, mgr.GetVariableValue("WtLogin", v, "default"));
  EXPECT_EQ(-1, v);

  // Nothing is kept across managers: each launch starts empty.
  CSettingVariablesMgr next;
  v = 5;
  EXPECT_EQ(0, next.GetVariableValue("WtLogin", v, "default"));
  EXPECT_EQ(5, v);
}

TEST_F(SettingVariablesTest, SegmentsAreMadeOnDemandAndHoldIndependentValues) {
  CSettingVariables vars;
  vars.SetVariableValue("marketSort", "3", "default");
  vars.SetVariableValue("marketSort", "zh", "other");
  vars.SetVariableValue("connectIPSel", 2, "default");
  EXPECT_EQ((std::vector<std::string>{"default", "other"}), SegNames(vars));
  CVZString8 text;
  ASSERT_EQ(1, vars.GetVariableValue("marketSort", text, "default"));
  EXPECT_EQ("3", SettingVariablesText(text));
  ASSERT_EQ(1, vars.GetVariableValue("marketSort", text, "other"));
  EXPECT_EQ("zh", SettingVariablesText(text));
  EXPECT_EQ(0, vars.GetVariableValue("connectIPSel", text, "other"));
  EXPECT_EQ(0, vars.GetVariableValue("marketSort", text, "missing"));
  EXPECT_EQ(2, vars.GetSeg("default")->GetVariableCount());
}

TEST_F(SettingVariablesTest, NullArgumentsChangeNothingAndFindNothing) {
  CSettingVariablesMgr mgr;
  mgr.SetVariableValue(nullptr, "1", "default");
  mgr.SetVariableValue("a", nullptr, "default");
  mgr.SetVariableValue("a", "1", nullptr);
  mgr.SetVariableValue("a", 1, nullptr);
  CVZString8 text;
  text = "kept";
  EXPECT_EQ(0, mgr.GetVariableValue("a", text, "default"));
  EXPECT_EQ(0, mgr.GetVariableValue(nullptr, text, "default"));
  EXPECT_EQ(0, mgr.GetVariableValue("a", text, nullptr));
  EXPECT_EQ("kept", SettingVariablesText(text));
  EXPECT_EQ(nullptr, CSettingVariables().GetSeg(nullptr));
}

TEST_F(SettingVariablesTest, TextValuesReadAsIntegersTheWayTheStringKitReadsThem) {
  CSettingVariables vars;
  struct Case {
    const char* value;
    int expected;
  };
  for (const Case& c :
       {Case{"42", 42}, Case{"-3", -3}, Case{"0x1f", 31}, Case{"abc", 0}, Case{"", 0}, Case{"12ab", 12}}) {
    SCOPED_TRACE(c.value);
    vars.SetVariableValue("n", c.value, "default");
    int v = 99;
    EXPECT_EQ(1, vars.GetVariableValue("n", v, "default"));
    EXPECT_EQ(c.expected, v);
  }
}

TEST_F(SettingVariablesTest, BlockLinesNeedExactlyTwoNonEmptyPieces) {
  const std::string data =
      "<blk>\r\na==b==c\r\na==\r\n==b\r\nx\r\nk==v\r\n\r\nm==n==\r\n==p==q\r\nsp ace==x y\r\n</blk>";
  CSettingVariables vars;
  vars.LoadFromData(data.data(), static_cast<int>(data.size()));
  CSettingSeg* seg = vars.GetSeg("blk");
  ASSERT_NE(nullptr, seg);
  EXPECT_EQ(4, seg->GetVariableCount());
  const std::map<std::string, std::string> expected = {{"k", "v"}, {"m", "n"}, {"p", "q"}, {"sp ace", "x y"}};
  for (const auto& [name, value] : expected) {
    CVZString8 text;
    ASSERT_EQ(1, seg->GetSetting(name.c_str(), text)) << name;
    EXPECT_EQ(value, SettingVariablesText(text));
  }
  CVZString8 text;
  EXPECT_EQ(0, seg->GetSetting("a", text));
  EXPECT_EQ(0, seg->GetSetting("x", text));
}

TEST_F(SettingVariablesTest, BlocksLoadUntilTheFirstMalformedOne) {
  struct Case {
    const char* what;
    std::string data;
    std::vector<std::string> segs;
  };
  const std::vector<Case> cases = {
      {"two blocks, text between skipped", "head<a>\r\nx==1\r\n</a>\r\njunk\r\n<b>y==2</b>tail", {"a", "b"}},
      {"empty block ends loading", "<a>x==1</a><b></b><c>z==3</c>", {"a"}},
      {"unclosed block ends loading", "<a>x==1</a><b>y==2", {"a"}},
      {"no tags", "x==1\r\ny==2\r\n", {}},
      {"empty name", "<>x==1</>", {}},
      {"a NUL byte ends the data", std::string("<a>x==1</a>\0<b>y==2</b>", 23), {"a"}},
      {"repeated names both load", "<a>x==1</a><a>x==2</a>", {"a", "a"}},
      {"a block without pairs still loads", "<a>nothing</a><b>y==2</b>", {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSettingVariables vars;
    vars.LoadFromData(c.data.data(), static_cast<int>(c.data.size()));
    EXPECT_EQ(c.segs, SegNames(vars));
  }
  // The first segment of a repeated name is the one found.
  CSettingVariables vars;
  const std::string data = "<a>x==1</a><a>x==2</a>";
  vars.LoadFromData(data.data(), static_cast<int>(data.size()));
  int v = 0;
  EXPECT_EQ(1, vars.GetVariableValue("x", v, "a"));
  EXPECT_EQ(1, v);
  vars.LoadFromData(nullptr, 10);
  vars.LoadFromData(data.data(), 0);
  EXPECT_EQ(2, vars.GetSegCount());
}

TEST_F(SettingVariablesTest, FindStringPosAndLenNeedsTextBetweenTheMarks) {
  struct Case {
    const char* data;
    const char* begin;
    const char* end;
    int found;
    int pos;
    int len;
  };
  const Case cases[] = {
      {"xx<ab>yy", "<", ">", 1, 3, 2},     {"<>", "<", ">", 0, 0, 0},
      {"<a", "<", ">", 0, 0, 0},           {"a>", "<", ">", 0, 0, 0},
      {">a<b>", "<", ">", 1, 3, 1},        {"<t>body</t>", "<t>", "</t>", 1, 3, 4},
      {"<t></t>", "<t>", "</t>", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    int pos = -1;
    int len = -1;
    EXPECT_EQ(c.found, CSettingSeg::FindStringPosAndLen(c.data, static_cast<int>(strlen(c.data)), c.begin,
                                                        c.end, pos, len));
    if (c.found) {
      EXPECT_EQ(c.pos, pos);
      EXPECT_EQ(c.len, len);
    }
  }
  int pos = 0;
  int len = 0;
  EXPECT_EQ(0, CSettingSeg::FindStringPosAndLen(nullptr, 3, "<", ">", pos, len));
  EXPECT_EQ(0, CSettingSeg::FindStringPosAndLen("<a>", 0, "<", ">", pos, len));
  EXPECT_EQ(0, CSettingSeg::FindStringPosAndLen("<a>", 3, nullptr, ">", pos, len));
}

TEST_F(SettingVariablesTest, SimpleConfigMapsPageIdsBothWays) {
  vztest::WriteWholeFile(
      m_folders.bundle().File("simple_config.dat"),
      "<pid_p_to_l>\r\n100==200\r\n</pid_p_to_l>\r\n<pid_l_to_p>\r\n200==100\r\n</pid_l_to_p>\r\n");
  CSettingVariablesMgr mgr;
  EXPECT_EQ(200, mgr.GetLandscapePageIdFromPortrait(100));
  EXPECT_EQ(-1, mgr.GetLandscapePageIdFromPortrait(101));
  EXPECT_EQ(100, mgr.GetPortraitPageIdFromLandscape(200));
  EXPECT_EQ(-1, mgr.GetPortraitPageIdFromLandscape(100));
  // The simple configuration is apart from the variables.
  int v = 0;
  EXPECT_EQ(0, mgr.GetVariableValue("100", v, "pid_p_to_l"));

  // A copy in the document folder shadows the bundle's.
  vztest::WriteWholeFile(m_folders.documents().File("simple_config.dat"),
                         "<pid_p_to_l>100==300</pid_p_to_l>");
  CSettingVariablesMgr shadowed;
  EXPECT_EQ(300, shadowed.GetLandscapePageIdFromPortrait(100));
  EXPECT_EQ(-1, shadowed.GetPortraitPageIdFromLandscape(200));
}

TEST_F(SettingVariablesTest, MissingSimpleConfigAnswersNoTwin) {
  CSettingVariablesMgr mgr;
  EXPECT_EQ(0, mgr.GetSimpleConfig()->GetSegCount());
  EXPECT_EQ(-1, mgr.GetLandscapePageIdFromPortrait(2214));
  EXPECT_EQ(-1, mgr.GetPortraitPageIdFromLandscape(2215));
}

TEST_F(SettingVariablesTest, ShippedSimpleConfigPairsTheLandscapeChartPages) {
  std::string oldBundle = g_strPackagePath;
  g_strPackagePath = vztest::BundleDir();
  {
    CSettingVariablesMgr mgr;
    for (auto [portrait, landscape] : {std::pair{2214, 2215}, std::pair{2216, 2217}, std::pair{2225, 2226}}) {
      EXPECT_EQ(landscape, mgr.GetLandscapePageIdFromPortrait(portrait));
      EXPECT_EQ(portrait, mgr.GetPortraitPageIdFromLandscape(landscape));
    }
    EXPECT_EQ(-1, mgr.GetLandscapePageIdFromPortrait(2215));
  }
  g_strPackagePath = oldBundle;
}

TEST_F(SettingVariablesTest, StockCodeIsKeptAsLastCodeOfItsKind) {
  ScopedMarketKinds kinds({{"BK0001", 2}, {"399001", 3}, {"600000", 4}});
  CSettingVariablesMgr mgr;
  CVZString16 code;
  CVZString8 last;

  const struct {
    const char16_t* code;
    const char* variable;
  } cases[] = {{u"BK0001", "l_stockcode_for_bankuai"},
               {u"399001", "l_stockcode_for_guzhi"},
               {u"600000", "l_stockcode_for_gegu"}};
  for (const auto& c : cases) {
    CVZString16 in;
    in = VZU16(c.code);
    mgr.SetStockCode(in);
    mgr.GetStockCode(code);
    EXPECT_EQ(0, VZWcscmp(VZU16(c.code), code.Ptr()));
    ASSERT_EQ(1, mgr.GetVariableValue(c.variable, last, "last_stockcode")) << c.variable;
    CVZString8 narrow;
    in.GetString8(narrow);
    EXPECT_EQ(SettingVariablesText(narrow), SettingVariablesText(last));
  }

  // A code the database does not know changes only the current code.
  CVZString16 unknown;
  unknown = VZU16(u"999999");
  mgr.SetStockCode(unknown);
  mgr.GetStockCode(code);
  EXPECT_EQ(0, VZWcscmp(VZU16(u"999999"), code.Ptr()));
  ASSERT_EQ(1, mgr.GetVariableValue("l_stockcode_for_gegu", last, "last_stockcode"));
  EXPECT_EQ("600000", SettingVariablesText(last));
  EXPECT_EQ(3, mgr.GetVariableValue("l_stockcode_for_guzhi", last, "last_stockcode") +
                   mgr.GetVariableValue("l_stockcode_for_bankuai", last, "last_stockcode") +
                   mgr.GetVariableValue("l_stockcode_for_gegu", last, "last_stockcode"));
}

TEST_F(SettingVariablesTest, WithoutMarketLookupNoLastCodeIsStored) {
  CSettingVariablesMgr mgr;
  CVZString16 code;
  mgr.GetStockCode(code);
  EXPECT_EQ(1, code.IsEmpty());
  code = VZU16(u"600000");
  mgr.SetStockCode(code);
  CVZString8 last;
  EXPECT_EQ(0, mgr.GetVariableValue("l_stockcode_for_gegu", last, "last_stockcode"));
  EXPECT_EQ(nullptr, mgr.GetSimpleConfig()->GetSeg("last_stockcode"));
}

TEST_F(SettingVariablesTest, ProxyAnswersNotFoundUntilAManagerIsRegistered) {
  ASSERT_EQ(nullptr, VZGetSettingVariablesMgr());
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
  QX_Setting_Vars_Proxy::SetVariableValue("name", "x", "default");
  QX_Setting_Vars_Proxy::SetStockCode(QStringLiteral("600000"));
  int v = -1;
  EXPECT_EQ(0, QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", v, "default"));
  EXPECT_EQ(-1, v);
  CVZString8 text;
  EXPECT_EQ(0, QX_Setting_Vars_Proxy::GetVariableValue("name", text, "default"));
  EXPECT_TRUE(QX_Setting_Vars_Proxy::GetStockCode().isNull());

  CSettingVariablesMgr mgr;
  VZSetSettingVariablesMgr(&mgr);
  EXPECT_EQ(0, QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", v, "default"));  // nothing got through
  EXPECT_TRUE(QX_Setting_Vars_Proxy::GetStockCode().isNull());
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
  QX_Setting_Vars_Proxy::SetVariableValue("name", "x", "default");
  EXPECT_EQ(1, QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", v, "default"));
  EXPECT_EQ(1, v);
  EXPECT_EQ(1, QX_Setting_Vars_Proxy::GetVariableValue("name", text, "default"));
  EXPECT_EQ("x", SettingVariablesText(text));
  QX_Setting_Vars_Proxy::SetStockCode(QStringLiteral("600000"));
  EXPECT_EQ(QStringLiteral("600000"), QX_Setting_Vars_Proxy::GetStockCode());
  QX_Setting_Vars_Proxy::SetStockCode(QString());  // a null code is ignored
  EXPECT_EQ(QStringLiteral("600000"), QX_Setting_Vars_Proxy::GetStockCode());
  VZSetSettingVariablesMgr(nullptr);
  EXPECT_EQ(0, QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", v, "default"));
}

}  // namespace
