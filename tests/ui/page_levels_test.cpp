// The bundle's node model against the ways the program opens its pages: a page a menu row or a page
// opens stays in the opener's tab (its page list holds it) and sits a stack level above the opener, so the
// stack router pushes it and back returns to the opener. A page at the opener's level or below would
// replace the opener or pop past it; a page outside the tab's list would replace the whole stack. A link
// that puts its page above the page in front (pages that open each other) needs only the tab's list.
#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

#include <string>
#include <vector>

#include "config/node_manager.h"
#include "config/node_model.h"
#include "config/string_table.h"
#include "kit/app_paths.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/qs_config_loader.h"

namespace {

struct Opener {
  int page;
  std::vector<int> targets;
  const char* where;
};

// The openers the pages hold in their own code: each page's rows and buttons that lead a level deeper.
// Buttons that switch to another tab's base page (首页's 行情, 自选, 资讯 …) are no push and are left out.
const std::vector<Opener> kCodeOpeners = {
    {2790,
     {2784, 2782, 2786, 2105, 2022, 2749, 2752, 2743, 2740, 2009, 2050, 2710, 2030, 2795, 2007, 2252, 2254,
      2266, 2722},
     "home buttons and bar"},
    {2030, {2033, 2034, 2035, 2031, 2008, 6000}, "settings rows"},
    {2007, {2033, 2034, 2035, 2031, 2008, 6000}, "system settings rows"},
    {2031, {2009}, "about page's links"},
    {2035, {2009}, "broker about page's links"},
    {2002, {2003, 2059}, "login page's 注册 and password help"},
    {2003, {2016, 2017}, "register choice"},
    {2059, {2019, 2020}, "password help rows"},
    {2252, {2253, 2250, 2251}, "holdings buttons"},
    {2254, {2253, 2250, 2251}, "synced holdings buttons"},
    {2740, {2741}, "video categories"},
    {2741, {2742}, "video list"},
    {2743, {2744}, "product categories"},
    {2752, {2744}, "finance categories"},
    {2744, {2745}, "product list"},
    {2749, {2750, 2744}, "protection categories"},
    {2747, {2748}, "protection list"},
    {2750, {2751}, "protection items"},
    {2715, {2716, 2717}, "stock pool"},
    {2782, {2781}, "selection models' 智能选股"},
    {2651, {2652}, "financing buy's targets list"},
    {2602, {2015, 2608}, "trading login's broker settings and trading settings"},
    {2015, {2012, 2014}, "broker settings"},
    {2012, {2013}, "broker choice"},
    {2013, {2014}, "broker areas"},
    {3006, {3005}, "reserved lock information's 修改"},
    {2210, {2223}, "index chart's tap"},
};

// The links that put their page above the page in front whatever the levels (pages that open each other,
// or a page at its opener's level): only their tab lists count.
const std::vector<Opener> kLinksAbove = {
    {2205, {2221, 2233}, "stock page's sector strip and 个股资讯"},
    {2221, {2205}, "sector's stocks"},
    {2781, {2236}, "smart selection's 确定"},
};

// The business menus of the trading configuration and the page each is shown on.
struct MenuSection {
  const char* key;
  int page;
};
const std::vector<MenuSection> kMenuSections = {
    {kVZQsConfigSearchMenu, 2607}, {kVZQsConfigMoreMenu, 2608}, {kVZQsConfigOpenFund, 2631},
    {kVZQsConfigRzrq, 2650},       {kVZQsConfigThreeBan, 2950}, {kVZQsConfigMutiBank, 2900},
    {kVZQsConfigMoneyFund, 3010},  {kVZQsConfigLOF, 3014},      {kVZQsConfigBuyBack, 3020},
};

// Menu rows at or above this id are commands (退出登录), no pages.
constexpr int kFirstCommandId = 10000;

// Every "GoToPageId" under a menu section (the margin home's page set is no menu and is left out).
void CollectTargets(const QVariant& value, std::vector<int>& out) {
  if (value.typeId() == QMetaType::QVariantMap) {
    const QVariantMap map = value.toMap();
    if (map.contains(kVZQsConfigGoToPageId)) out.push_back(map.value(kVZQsConfigGoToPageId).toInt());
    for (auto it = map.begin(); it != map.end(); ++it)
      if (it.key() != QLatin1String("wtHome")) CollectTargets(it.value(), out);
  } else if (value.typeId() == QMetaType::QVariantList) {
    for (const QVariant& item : value.toList()) CollectTargets(item, out);
  }
}

class PageLevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldDocuments = g_strDocumentPath;
    m_oldBundle = g_strPackagePath;
    g_strDocumentPath = m_documents.path();
    g_strPackagePath = vztest::BundleDir();
    // The page lists' separators come from the string table.
    ASSERT_EQ(m_strings.LoadHashContextFromFile("string.dat"), 1);
    m_oldTable = VZSetStringTable(&m_strings);
    m_nodes.Init();
    ASSERT_EQ(m_nodes.LoadAllNodeRes(), kVZNodeLoadOk);
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QSConfigLoader::getQSConfigPath());
  }
  void TearDown() override {
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString());
    VZSetStringTable(m_oldTable);
    g_strDocumentPath = m_oldDocuments;
    g_strPackagePath = m_oldBundle;
  }

  // The page lists of the tabs (the tool bar's items).
  std::vector<unsigned short> TabLists() {
    std::vector<unsigned short> lists;
    CVZBaseNode* bar = m_nodes.GetToolBarNode();
    if (!bar || bar->GetClassType() != kVZMenuNodeClassType) return lists;
    auto* menu = static_cast<CVZMenuNode*>(bar);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i)
      if (CVZMenuItemNode* item = menu->GetMenuItemNode(i)) lists.push_back(item->GetPageListId());
    return lists;
  }

  int Level(int page) {
    CVZPageNode* node = m_nodes.GetPageNode(static_cast<unsigned short>(page));
    return node ? node->GetStackLevel() : -1;
  }

  // One opener and what it opens: pop-up pages aside, each target is in every tab list that holds the
  // opener and, unless a link puts it above its opener, a level deeper.
  void ExpectPushes(int opener, const std::vector<int>& targets, const std::string& where,
                    bool byLevel = true) {
    SCOPED_TRACE(where + ": page " + std::to_string(opener));
    ASSERT_TRUE(m_nodes.GetPageNode(static_cast<unsigned short>(opener))) << "the opener has no node";
    std::vector<unsigned short> lists;
    for (unsigned short list : m_tabLists)
      if (m_nodes.IsNodeBelongPagelistId(list, static_cast<unsigned short>(opener))) lists.push_back(list);
    ASSERT_FALSE(lists.empty()) << "no tab shows the opener";
    for (int target : targets) {
      if (target >= kFirstCommandId) continue;
      const auto id = static_cast<unsigned short>(target);
      EXPECT_TRUE(m_nodes.GetPageNode(id)) << "page " << target << " has no node";
      if (m_nodes.IsPopPortraitNodeID(id) || m_nodes.IsPopLandscapeNodeID(id)) continue;
      for (unsigned short list : lists)
        EXPECT_TRUE(m_nodes.IsNodeBelongPagelistId(list, id))
            << "page " << target << " is not in page list " << list << ": the tab's stack is replaced";
      if (byLevel)
        EXPECT_GT(Level(target), Level(opener)) << "page " << target << " replaces or pops past its opener";
    }
  }

  vztest::TempDir m_documents;
  std::string m_oldDocuments;
  std::string m_oldBundle;
  CVZStringLoader m_strings;
  CVZStringLoader* m_oldTable = nullptr;
  CVZNodeManager m_nodes;
  std::vector<unsigned short> m_tabLists;
};

TEST_F(PageLevelsTest, EveryMenuRowOpensItsPageALevelAboveTheMenu) {
  m_tabLists = TabLists();
  ASSERT_EQ(m_tabLists.size(), 5u);
  QSConfigLoader* menus = QSConfigLoader::sharedInstance();
  const QVariantMap sections = {
      {kVZQsConfigSearchMenu, menus->searchMenu()}, {kVZQsConfigMoreMenu, menus->moreMenu()},
      {kVZQsConfigOpenFund, menus->openFund()},     {kVZQsConfigRzrq, menus->rzrq()},
      {kVZQsConfigThreeBan, menus->threeBan()},     {kVZQsConfigMutiBank, menus->mutiBank()},
      {kVZQsConfigMoneyFund, menus->moneyFund()},   {kVZQsConfigLOF, menus->LOF()},
      {kVZQsConfigBuyBack, menus->buyBack()},
  };
  for (const MenuSection& section : kMenuSections) {
    std::vector<int> targets;
    CollectTargets(sections.value(section.key), targets);
    EXPECT_FALSE(targets.empty()) << section.key << " has no rows";
    ExpectPushes(section.page, targets, section.key);
  }
}

// The trading login's success shows the trading home's positions: the home's pages take the login page's
// place (its level) rather than going on top of it, so no back item leads to a login that runs again.
TEST_F(PageLevelsTest, TheTradingHomeTakesTheLoginPagesPlace) {
  for (int page : {2600, 2604, 2626, 2606, 2605, 2607}) EXPECT_EQ(Level(page), Level(2602)) << page;
  // Its 更多 page, opened from the login page's settings button too, goes on top of the login page.
  EXPECT_GT(Level(2608), Level(2602));
}

TEST_F(PageLevelsTest, EveryPageAPageOpensSitsALevelAboveIt) {
  m_tabLists = TabLists();
  for (const Opener& opener : kCodeOpeners) ExpectPushes(opener.page, opener.targets, opener.where);
}

TEST_F(PageLevelsTest, EveryPageALinkPutsAboveItsOpenerStaysInTheOpenersTab) {
  m_tabLists = TabLists();
  for (const Opener& opener : kLinksAbove) ExpectPushes(opener.page, opener.targets, opener.where, false);
}

}  // namespace
