// The query menu page over a real app frame with recorded UI services: its rows from "SearchMenu", the
// header rule, what a tapped row opens, the highlight cleared when the page is back, and its request.
#include "trade/stock/trade_serach.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "app/frame_test_support.h"
#include "platform/ui/table_view.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "trade/kit/trade_request.h"
#include "ui/page_view.h"
#include "ui/qs_config_loader.h"

namespace {

// Builds the menu by hand on a PageView, with UI calls recorded in `ui` and trade requests in
// `sent`. The configuration loader is a singleton, so the state it is left in would reach other
// tests.
class TradeSerachTest : public ::testing::Test {
 protected:
  // Loads the bundle's configuration before a menu is made, since the menu reads its rows from it
  // while it is set up.
  void SetUp() override {
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString(vztest::SourceDir()) +
                                                               "/bundle/files/qsconfig.plist");
    m_oldUi = VZSetUiServices(&ui);
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  // `ui` and the sink's captured `this` end with the fixture, so both are uninstalled here. The
  // configuration is read again because a test may have loaded its own.
  void TearDown() override {
    delete page;
    VZSetTradeRequestSink(nullptr);
    VZSetUiServices(m_oldUi);
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString(vztest::SourceDir()) +
                                                               "/bundle/files/qsconfig.plist");
  }

  // The menu inflated as the page's nib would be, on a page of another id.
  TradeSerach* Make() {
    // The page owns the menu and the table through their Qt parents, so a second call in one test
    // ends the menu that the first returned.
    delete page;
    page = new PageView;
    // 2699 is deliberately not the id that the menu's request carries, so the request test can
    // tell the two apart.
    page->setTag(2699);
    auto* menu = new TradeSerach(page);
    menu->setPageId(2699);
    menu->setGeometry(0, 0, 320, 367);
    auto* table = new VZTableView(VZTableViewStyle::Grouped, menu);
    table->setGeometry(0, 0, 320, 367);
    // The table has to be in place before onFinishInflate(), as it would be when loaded from a
    // nib.
    menu->setMenuTable(table);
    menu->onFinishInflate();
    return menu;
  }
  // The pages opened, "GoToPageWithId <id>" each.
  QStringList Pages() const {
    QStringList pages;
    // Keeps the first two words of a recorded call, the name and the page id, and drops any
    // further arguments.
    for (const QString& call : ui.calls.filter(QRegularExpression("^GoToPageWithId")))
      pages << call.section(' ', 0, 1);
    return pages;
  }

  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  CVZRecordingUiServices ui;
  IVZUiServices* m_oldUi = nullptr;
  std::vector<TradeRequest> sent;
  PageView* page = nullptr;
};

// The data source methods are called directly with a null table: the counts and the header come
// from the menu's groups, not from the table.
TEST_F(TradeSerachTest, RowsOpenTheQueryPagesOfSearchMenu) {
  TradeSerach* menu = Make();
  ASSERT_EQ(menu->numberOfSectionsInTableView(nullptr), 1);
  ASSERT_EQ(menu->numberOfRowsInSection(nullptr, 0), 6);
  EXPECT_EQ(menu->heightForHeaderInSection(nullptr, 0), 24);
  EXPECT_EQ(menu->getTextForHeader(0), QString::fromUtf8("查询"));
  const struct {
    int row;
    const char* title;
    int pageId;
  } rows[] = {{0, "当日成交", 2609}, {1, "当日委托", 2610}, {2, "历史成交", 2611},
              {3, "历史委托", 2612}, {4, "新股配号", 2613}, {5, "中签查询", 2614}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    VZTableViewCell* cell = menu->cellForRowAtIndexPath(menu->menuTable(), {0, r.row});
    EXPECT_EQ(cell->reuseIdentifier(), "WTSearchConfigTBCell");
    EXPECT_EQ(cell->textLabel()->text(), QString::fromUtf8(r.title));
    EXPECT_EQ(cell->accessoryType(), VZTableViewCellAccessory::DisclosureIndicator);
    // This cell was asked for directly and never placed in the table, so the test has to delete
    // it.
    delete cell;
    ui.calls.clear();
    // Exactly one page may open per tap; clearing the calls first keeps the earlier rows out of
    // the comparison.
    menu->didSelectRowAtIndexPath(nullptr, {0, r.row});
    EXPECT_EQ(Pages(), QStringList{QStringLiteral("GoToPageWithId %1").arg(r.pageId)});
  }
}

TEST_F(TradeSerachTest, BlankHeadersMissingPageIdsAndNoMenu) {
  TradeSerach* menu = Make();
  // A title of only white space counts as blank, so its header takes no height instead of the 24
  // of a titled group. The single row has no page id.
  menu->setGroups(
      {QVariantMap{{"GroupTitle", " \r\n"}, {"GroupMenu", QVariantList{QVariantMap{{"Title", "a"}}}}}});
  EXPECT_EQ(menu->heightForHeaderInSection(nullptr, 0), 0);
  menu->didSelectRowAtIndexPath(nullptr, {0, 0});
  // The group has one row, so row 3 is past its end. It opens page 0, just as the row without an
  // id does.
  menu->didSelectRowAtIndexPath(nullptr, {0, 3});
  EXPECT_EQ(Pages(), (QStringList{"GoToPageWithId 0", "GoToPageWithId 0"}));

  // A configuration without "SearchMenu" gives a menu without sections.
  vztest::TempDir dir;
  const QString path = QString::fromStdString(dir.File("qsconfig.plist"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>MoreMenu</key>"
      "<array/></dict></plist>\n");
  file.close();
  QSConfigLoader::sharedInstance()->reloadFromFileForTesting(path);
  // A new menu is needed, because the one made before the reload keeps the groups it was given.
  menu = Make();
  EXPECT_EQ(menu->numberOfSectionsInTableView(nullptr), 0);
  // Asking for a section that does not exist gives 0 rows.
  EXPECT_EQ(menu->numberOfRowsInSection(nullptr, 0), 0);
}

TEST_F(TradeSerachTest, TheTappedRowIsClearedWhenThePageIsBack) {
  TradeSerach* menu = Make();
  // Fills the table first, so that there is a row to select. The tap is then played in two steps,
  // the selection in the table and the delegate's call, which is where focusCell() gets set.
  menu->menuTable()->reloadData();
  menu->menuTable()->selectRowAtIndexPath({0, 2});
  menu->didSelectRowAtIndexPath(menu->menuTable(), {0, 2});
  ASSERT_TRUE(menu->focusCell());
  EXPECT_EQ(menu->menuTable()->indexPathForSelectedRow(), (VZIndexPath{0, 2}));
  // The highlight stays while the opened page is in front and goes when the menu appears again.
  // focusCell() still points to the cell afterwards; only its selection is cleared.
  menu->didAppear();
  EXPECT_FALSE(menu->menuTable()->indexPathForSelectedRow().isValid());
  EXPECT_FALSE(menu->focusCell()->isSelected());
}

TEST_F(TradeSerachTest, TheMenuRequestGoesUnderTheMenuPage) {
  TradeSerach* menu = Make();
  // The flag is only handed on to the request; text, page and type are the same both ways.
  for (bool queue : {true, false}) {
    sent.clear();
    menu->requestData(queue);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(
        sent[0].text,
        QStringLiteral("[%1]\r\nid=1809\r\n\r\n%2").arg(menu->getInstanceId()).arg(VZTradeDeviceLine()));
    EXPECT_EQ(sent[0].requestType, kTradeRequestBusiness);
    // The request names 2607 itself, although the menu was given page id 2699.
    EXPECT_EQ(sent[0].pageId, 2607);
    EXPECT_EQ(sent[0].instanceId, menu->getInstanceId());
    EXPECT_EQ(sent[0].queue, queue);
  }
}

}  // namespace
