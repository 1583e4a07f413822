// The quote-repo history pages 3032/3033 from the bundle's nibs: yesterday to today on every appearance
// (the month before's last day on the first of a month), the grid's request in eight digits under the
// grid's instance id, equal dates sent, a start after the end refused with its tip; and the menu 3020.
#include "trade/repo/bjhg_history.h"

#include "app/ui_public_proxy.h"
#include "repo_fixture.h"
#include "trade/repo/bjhg_menu.h"

namespace {

class BJHGHistoryTest : public repotest::RepoPageTest {
 protected:
  DateRangeQuery* History(const char* nib, int pageId, TradeDataGridComponent** grid) {
    VZView* page = Open(nib, pageId);
    if (!page) return nullptr;
    *grid = page->findChild<TradeDataGridComponent*>();
    return page->findChild<DateRangeQuery*>();
  }
};

TEST_F(BJHGHistoryTest, AppearingAsksForYesterdayToToday) {
  struct Case {
    const char* nib;
    int page, request;
    QDate today;
    const char *start, *end;
  } cases[] = {{"BJHGHistoryOrdersPage", 3032, 2040, QDate(2024, 3, 1), "20240229", "20240301"},
               {"BJHGHistoryTradesPage", 3033, 2042, QDate(2024, 3, 15), "20240314", "20240315"},
               {"BJHGHistoryOrdersPage", 3032, 2040, QDate(2025, 1, 1), "20241231", "20250101"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    CVZScopedTestClock clock(QDateTime(c.today, QTime(10, 0)).toSecsSinceEpoch());
    m_sent.clear();
    TradeDataGridComponent* grid = nullptr;
    DateRangeQuery* query = History(c.nib, c.page, &grid);
    ASSERT_NE(query, nullptr);
    ASSERT_NE(grid, nullptr);
    query->setStartDate("2020-01-01");
    query->willAppear();
    EXPECT_EQ(query->startDate(), QDate::fromString(c.start, "yyyyMMdd").toString("yyyy-MM-dd"));
    grid->didAppear();
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].text, QString("[%1]\r\nid=%2\r\nctrlcount=2\r\nctrlid_0=3619\r\nctrlvalue_0=%3\r\n"
                                      "ctrlid_1=3620\r\nctrlvalue_1=%4\r\n")
                                  .arg(grid->getDataGridInstanceId())
                                  .arg(c.request)
                                  .arg(c.start, c.end));
    EXPECT_EQ(m_sent[0].instanceId, grid->getDataGridInstanceId());
    EXPECT_TRUE(m_sent[0].queue);
    EXPECT_TRUE(query->pickerPanel()->isHidden());
  }
}

TEST_F(BJHGHistoryTest, TheSearchChecksTheOrderOfTheDates) {
  TradeDataGridComponent* grid = nullptr;
  DateRangeQuery* query = History("BJHGHistoryTradesPage", 3033, &grid);
  ASSERT_NE(query, nullptr);
  for (auto [start, end, sent] : {std::tuple{"2024-03-02", "2024-03-01", false},
                                  {"2024-03-02", "2024-03-02", true},
                                  {"2023-12-31", "2024-01-01", true}}) {
    m_sent.clear();
    m_ui.calls.clear();
    query->setStartDate(start);
    query->setEndDate(end);
    query->onClickSearchBtn();
    EXPECT_EQ(!m_sent.empty(), sent) << start << " " << end;
    if (sent) {
      EXPECT_FALSE(m_sent[0].queue) << "查询 goes at once";
    }
    EXPECT_EQ(Tips(), sent ? QStringList() : QStringList{"开始时间大于结束时间"});
    EXPECT_EQ(query->startDate(), start);
  }
}

TEST_F(BJHGHistoryTest, TheMenuListsBuyBackAndOpensItsPages) {
  VZView* page = Open("BJHGMenuPage", 3020);
  ASSERT_NE(page, nullptr);
  auto* menu = page->findChild<BJHGMenu*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->menuTable(), nullptr);
  EXPECT_EQ(menu->menuTable()->objectName(), "menuTableView") << "the nib's table";
  EXPECT_EQ(menu->numberOfSectionsInTableView(nullptr), 2);
  EXPECT_EQ(menu->numberOfRowsInSection(nullptr, 0), 6);
  EXPECT_EQ(menu->numberOfRowsInSection(nullptr, 1), 6);
  EXPECT_EQ(menu->numberOfRowsInSection(nullptr, 2), 0);
  VZTableViewCell* cell = menu->cellForRowAtIndexPath(menu->menuTable(), {1, 2});
  EXPECT_EQ(cell->reuseIdentifier(), "KTableCell_Menu");
  EXPECT_EQ(cell->textLabel()->text(), QString::fromUtf8("历史委托"));
  EXPECT_NE(menu->backItem(), nullptr);
  m_ui.calls.clear();
  menu->didSelectRowAtIndexPath(menu->menuTable(), {1, 2});
  menu->showIntroduction();
  ASSERT_EQ(m_ui.calls.size(), 2);
  EXPECT_TRUE(m_ui.calls[0].startsWith("GoToPageWithId 3032 ")) << m_ui.calls[0].toStdString();
  EXPECT_TRUE(m_ui.calls[0].contains(QString::fromUtf8("历史委托")));
  EXPECT_EQ(m_ui.calls[1], QStringLiteral("GoToPageWithId 3021 {}"));
}

}  // namespace
