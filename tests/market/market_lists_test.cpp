// The market ranking, the sector ranking and the sector page over a real app frame: request texts byte for
// byte from the setting variables and the public sector code, the titles the sort extras name, the value
// button by sort, the page kept after a page turn or a row tap and dropped on any other return, text
// answers, the sector taps, and the sector page's header and spinner.
#include <QLabel>

#include "config/setting_vars_proxy.h"
#include "market_test_support.h"
#include "pages/market/sector_page.h"
#include "pages/market/table_hypm.h"
#include "pages/market/table_pming.h"
#include "platform/ui/image_plus.h"
#include "support/qt_gui_app.h"

namespace {

using markettest::Decoded;
using markettest::Extras;
using markettest::NumberedRows;
using markettest::TableFile;

// Writes the extras a ranking answer carries: 34056 holds total, 34055 first, 33283 the sort id
// and 33280 the order. TableFile puts them into the head of the file, apart from the rows, so a
// test can report a sort that differs from the one the settings ask for.
Extras RankExtras(int total, int first, int sortId, int order) {
  return Extras{{{34056, total}, {34055, first}, {33283, sortId}, {33280, order}}};
}

// Each test gets a newly loaded ranking page. m_rank points into that page, which m_pages holds
// until TearDown, so it must not be kept or deleted by a test.
class MarketRankTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    m_rank = Load<TablePming>("MarketRankPage", 2203);
    ASSERT_NE(m_rank, nullptr);
  }
  // Builds the wanted text with the instance id read from the loaded component, because that id
  // heads the request. The tests look for it with contains, so other text may stand before or
  // after it.
  QString Request(int start, int market, int sort, int order) {
    return QStringLiteral(
               "[%1]\r\nid=1208\r\nstartrow=%2\r\nrowcount=40\r\nmarketid=%3\r\nsortid=%4\r\nsortorder=%"
               "5\r\n")
        .arg(m_rank->getInstanceId())
        .arg(start)
        .arg(market)
        .arg(sort)
        .arg(order);
  }
  // Feeds one answer page of at most 40 rows: a total of 100 from row 80 would give min(40, 20) =
  // 20 rows. The sorted texts fill the sort's own column row by row, and rows beyond them get
  // empty cells.
  void Feed(int total, int first, int sortId, int order, bool pushed = false,
            const std::vector<std::u16string>& sorted = {}) {
    // TableFile writes 34818 and 10 itself, so only other sorts need a column of their own.
    // Without this check the file would hold the same column twice.
    const bool own = sortId != 34818 && sortId != 10;
    Decoded d(TableFile(NumberedRows(first, std::min(40, total - first)),
                        RankExtras(total, first, sortId, order), own ? sortId : 0, sorted),
              pushed);
    // A failed ASSERT leaves only Feed; the calling test goes on with whatever the list held
    // before.
    ASSERT_NE(d.answer(), nullptr);
    m_rank->setData(d.answer());
  }
  // Pulls the table past its bottom and lets go.
  void PullDown() {
    // Plays the calls of one drag in their order: begin, scroll, end. The offset must be set
    // before scrollViewDidScroll, as that call gets only the table and no position.
    VZTableView* table = m_rank->tableView();
    m_rank->scrollViewWillBeginDragging(table);
    // The furthest regular offset. Content of 1000 points in a table 300 high gives 700, and the
    // pull goes to 770. Content shorter than the table gives 0 instead of a negative offset.
    const double bottom = std::max(0.0, table->contentSize().height() - table->height());
    table->setContentOffset(QPointF(0, bottom + 70));
    m_rank->scrollViewDidScroll(table);
    m_rank->scrollViewDidEndDragging(table, true);
  }
  // The list builds a cell for the asked row and the caller deletes it. The result is null if the
  // cell is of another class.
  TableBaseCellView* CellAt(int row) {
    return qobject_cast<TableBaseCellView*>(m_rank->cellForRowAtIndexPath(m_rank->tableView(), {0, row}));
  }

  TablePming* m_rank = nullptr;
};

TEST_F(MarketRankTest, RequestsCarryThePickersChoice) {
  EXPECT_TRUE(SentTextOf(m_rank).contains(Request(0, 0, 34818, 0))) << "first use";
  // The settings are changed after the page was loaded, so the next request must read them anew to
  // carry 13, 34819 and 1.
  QX_Setting_Vars_Proxy::SetVariableValue("marketId", 13, "default");
  QX_Setting_Vars_Proxy::SetVariableValue("marketSort", 34819, "default");
  QX_Setting_Vars_Proxy::SetVariableValue("marketSortOrder", 1, "default");
  const QString sent = SentTextOf(m_rank);
  EXPECT_TRUE(sent.contains(Request(0, 13, 34819, 1))) << sent.toStdString() << "\nwanted\n"
                                                       << Request(0, 13, 34819, 1).toStdString();
  // The waiting requests are counted here, not the sent ones: an appearance leaves its request for
  // the page's flush, while SentTextOf sends at once.
  const int pending = Comm()->GetPendingRequestCount();
  m_rank->willAppear();
  EXPECT_EQ(Comm()->GetPendingRequestCount(), pending + 1) << "an appearance queues its request";
}

TEST_F(MarketRankTest, TitlesFollowTheAppliedSort) {
  // reported is the order named in the answer, where 1 gives a down arrow and 0 an up arrow. Sort
  // 10 marks the middle title and leaves the right one alone; the other sorts put their name and
  // arrow on the right. toggled is the right title after one tap on the change button.
  struct Case {
    int sort, reported;
    const char* mid;
    const char* right;
    const char* toggled;
  };
  const Case cases[] = {
      {10, 0, "最新↑", "涨幅", "涨跌"},    {10, 1, "最新↓", "涨幅", "涨跌"},
      {34818, 1, "最新", "涨幅↓", "涨跌"}, {34818, 0, "最新", "涨幅↑", "涨跌"},
      {34819, 1, "最新", "振幅↓", "涨幅"}, {34311, 0, "最新", "量比↑", "涨幅"},
  };
  for (const Case& c : cases) {
    QX_Setting_Vars_Proxy::SetVariableValue("marketSort", c.sort, "default");
    // The setting gets the opposite of the reported order. A title built from the setting would
    // show the wrong arrow: with reported 1 the setting is 0, yet the title must end in a down
    // arrow.
    QX_Setting_Vars_Proxy::SetVariableValue("marketSortOrder", 1 - c.reported, "default");
    m_rank->requestData(true);
    Feed(100, 0, c.sort, c.reported);
    EXPECT_EQ(m_rank->titleMid()->text(), QString::fromUtf8(c.mid)) << c.sort << "/" << c.reported;
    EXPECT_EQ(m_rank->titleRight()->text(), QString::fromUtf8(c.right)) << c.sort << "/" << c.reported;
    EXPECT_EQ(m_rank->sortOrder(), 1 - c.reported) << "the next request sends the inverse";
    m_rank->ButtonChangeTouchUpInside(nullptr);
    EXPECT_EQ(m_rank->titleRight()->text(), QString::fromUtf8(c.toggled));
    // The second tap takes the toggle back, so the next case starts from the sort's own title.
    m_rank->ButtonChangeTouchUpInside(nullptr);
  }
  // A push does not rewrite the titles.
  QX_Setting_Vars_Proxy::SetVariableValue("marketSort", 34818, "default");
  // The last case left 34311 with order 0 on the right title. The push names 34819 with order 1,
  // which as a requested answer would give the title of the fifth case, so the unchanged text
  // shows that the push was passed over.
  m_rank->requestData(true);
  Feed(100, 0, 34819, 1, true);
  EXPECT_EQ(m_rank->titleRight()->text(), "量比↑");
}

TEST_F(MarketRankTest, TheSortedValueIsNeutralExceptForSignedSorts) {
  struct Case {
    int sort;
    bool signedColours;
  };
  for (const Case& c : {Case{34819, false}, Case{34311, true}, Case{48, true}, Case{13, false}}) {
    QX_Setting_Vars_Proxy::SetVariableValue("marketSort", c.sort, "default");
    m_rank->requestData(true);
    // Two rows are sent and only row 0 is looked at. Its sorted value falls by 3.10 while its rise
    // is +1.00%, so the two values need different pictures and cannot be mistaken for each other.
    Feed(2, 0, c.sort, 1, false, {u"-3.10", u"2.00"});
    TableBaseCellView* cell = CellAt(0);
    ASSERT_NE(cell, nullptr);
    // A signed sort shows its direction by the picture and drops the minus, so -3.10 reads 3.10 on
    // the fall background. A neutral sort has no such picture and must keep the minus in the text.
    EXPECT_EQ(cell->stockChange()->title(VZControlState::Normal), c.signedColours ? "3.10" : "-3.10")
        << c.sort;
    EXPECT_EQ(cell->stockChange()->backgroundImage(VZControlState::Normal),
              UIImagePlus::imageNamed(c.signedColours ? "data_fall_bac.png" : "data_normal_bac.png"))
        << c.sort;
    // The toggle shows the rise with its sign.
    m_rank->ButtonChangeTouchUpInside(nullptr);
    // The toggle is checked on a newly built cell, so the old one is freed first.
    delete cell;
    cell = CellAt(0);
    EXPECT_EQ(cell->stockChange()->title(VZControlState::Normal), "+1.00%");
    EXPECT_EQ(cell->stockChange()->backgroundImage(VZControlState::Normal),
              UIImagePlus::imageNamed("data_raise_bac.png"));
    // Row 0 was sent with a red price. Green here would mean that the falling -3.10 had coloured
    // the price as well.
    EXPECT_NE(VZLabelColour(cell->stockLast()), QColor::fromRgbF(0, 0.6, 0, 1))
        << "the price keeps its colour";
    delete cell;
  }
}

// Third page, a row tap, and back: the third page again; any other return starts at the first row.
TEST_F(MarketRankTest, ARowTapKeepsThePageAndAnyOtherReturnStartsAgain) {
  // With 40 rows to a page, the pulls ask for rows 40 and then 80 of 200. The answers report order
  // 1, so each following request carries the inverse, 0.
  m_rank->requestData(true);
  Feed(200, 0, 34818, 1);
  PullDown();
  EXPECT_TRUE(LastSent().contains(Request(40, 0, 34818, 0))) << LastSent().toStdString();
  Feed(200, 40, 34818, 1);
  PullDown();
  EXPECT_TRUE(LastSent().contains(Request(80, 0, 34818, 0))) << LastSent().toStdString();
  Feed(200, 80, 34818, 1);
  EXPECT_EQ(m_rank->startRow(), 80);

  // Row 2 of the page that starts at 80 is stock 82, hence code 600082. The focus passed with the
  // titles is the place within the page, 2, and not the absolute row.
  m_rank->didSelectRowAtIndexPath(m_rank->tableView(), {0, 2});
  ASSERT_EQ(m_ui.calls.size(), 2);
  EXPECT_EQ(m_ui.calls.at(0), "GoToPageWithId 2205 {\"baojiaSelectedIndex\":1,\"stockCode\":\"600082\"}");
  EXPECT_TRUE(m_ui.calls.at(1).startsWith("SetScrollableTitlesWithFocus 2 股票80|股票81|股票82|"));
  // The tap keeps the page for one request only. The same call made again below, with no tap
  // before it, asks for row 0.
  EXPECT_TRUE(SentTextOf(m_rank).contains(Request(80, 0, 34818, 0))) << "back from the quote page";
  Feed(200, 80, 34818, 1);
  EXPECT_TRUE(SentTextOf(m_rank).contains(Request(0, 0, 34818, 0))) << "any other return";
}

TEST_F(MarketRankTest, ATextAnswerEmptiesTheListAndStopsPaging) {
  m_rank->requestData(true);
  Feed(100, 0, 34818, 1);
  // The notice must be there before the text answer arrives, or finding it empty afterwards would
  // prove nothing.
  ASSERT_FALSE(m_rank->pageTurner()->downNotice().isEmpty());
  CVZStuffTextStruct text;
  m_rank->setData(&text);
  EXPECT_TRUE(m_rank->stockNames().isEmpty());
  EXPECT_TRUE(m_rank->pageTurner()->downNotice().isEmpty());
}

// Needs no set-up of its own: the tests load different pages, and on the sector page they also
// look up a second component.
class SectorListsTest : public markettest::MarketTest {};

TEST_F(SectorListsTest, TheSectorRankingTakesTheBasesRowsAndOpensTheSectorPage) {
  auto* sectors = Load<Table_hypm>("SectorListPage", 2204);
  ASSERT_NE(sectors, nullptr);
  auto* label = sectors->findChild<QLabel*>("propertyLabel");
  // The label is read in onFinishInflate, so the method is run again by hand after the text has
  // been changed.
  label->setText("");
  sectors->onFinishInflate();
  EXPECT_EQ(sectors->rows(), 40) << "no number asks for the base's 40, not 0";
  EXPECT_TRUE(SentTextOf(sectors).contains(
      QStringLiteral("[%1]\r\nid=1209\r\nstartrow=0\r\nrowcount=40\r\n").arg(sectors->getInstanceId())));
  EXPECT_EQ(sectors->titleRight()->text(), "涨幅↓");

  std::vector<markettest::Row> rows = NumberedRows(0, 3);
  // Twelve characters, cut to nine in the cell. The next row has exactly nine and must stay whole,
  // which checks the limit from both sides.
  rows[0].name = u"一二三四五六七八九十十一";
  rows[1].name = u"一二三四五六七八九";
  Decoded d(TableFile(rows, markettest::Paging(3, 0)));
  sectors->setData(d.answer());
  auto* cell = qobject_cast<TableCell_hypm*>(sectors->cellForRowAtIndexPath(sectors->tableView(), {0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->stockName()->text(), "一二三四五六七八九");
  EXPECT_EQ(cell->stockRaise()->text(), "+1.00%");
  delete cell;
  cell = qobject_cast<TableCell_hypm*>(sectors->cellForRowAtIndexPath(sectors->tableView(), {0, 1}));
  EXPECT_EQ(cell->stockName()->text(), "一二三四五六七八九");
  delete cell;

  // The tapped code goes out twice, as the page parameter and as the public "bankuai_code", which
  // the sector page's requests read first.
  sectors->didSelectRowAtIndexPath(sectors->tableView(), {0, 1});
  EXPECT_EQ(m_ui.m_publicValues.value("bankuai_code").toString(), "600001");
  ASSERT_GE(m_ui.calls.size(), 2);
  EXPECT_EQ(m_ui.calls.at(0), "GoToPageWithId 2221 {\"stockCode\":\"600001\"}");
  // A row without a code keeps the sector tapped before.
  m_ui.calls.clear();
  // Only rows 0 to 2 exist. The page still opens, but without a parameter, and the public code
  // stays 600001.
  sectors->didSelectRowAtIndexPath(sectors->tableView(), {0, 7});
  EXPECT_EQ(m_ui.m_publicValues.value("bankuai_code").toString(), "600001");
  EXPECT_EQ(m_ui.calls.at(0), "GoToPageWithId 2221 {}");
}

// Both sector page requests: "bankuai_code" first, else the page parameter, else nothing at all.
TEST_F(SectorListsTest, TheSectorPageAsksForThePublicSectorFirst) {
  auto* head = Load<Tablebkt>("SectorPage", 2221);
  auto* list = m_pages.back()->findChild<Tablebk*>();
  ASSERT_TRUE(head && list);
  // Load gave the page id to the head it returned; the list was looked up by hand and gets its id
  // here.
  list->setPageId(2221);
  auto headText = [&](const char* code) {
    return QStringLiteral("[%1]\r\nid=1243\r\nstockcode=%2\r\n").arg(head->getInstanceId()).arg(code);
  };
  auto listText = [&](const char* code) {
    return QStringLiteral("[%1]\r\nid=1244\r\nstartrow=0\r\nrowcount=40\r\nstockcode=%2\r\n")
        .arg(list->getInstanceId())
        .arg(code);
  };
  const int before = Comm()->GetRequestCount();
  // The send queue keeps one request per page, so a new request could replace an old one without
  // changing the count. Only from zero does an unchanged count mean that nothing was sent.
  ASSERT_EQ(before, 0) << "an empty send queue shows any request";
  head->requestData(false);
  list->requestData(false);
  EXPECT_EQ(Comm()->GetRequestCount(), before) << "neither knows a sector";
  EXPECT_FALSE(list->isSpinning()) << "no spinner for a request that never went";

  auto data = std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "880302"}});
  head->setPageData(data);
  list->setPageData(data);
  EXPECT_TRUE(SentTextOf(head).contains(headText("880302")));
  EXPECT_TRUE(SentTextOf(list).contains(listText("880302")));
  EXPECT_TRUE(list->isSpinning());

  // The parameter 880302 is still set on both components, so 880301 in the requests shows that the
  // public value goes before it.
  m_ui.m_publicValues.insert("bankuai_code", "880301");
  EXPECT_TRUE(SentTextOf(head).contains(headText("880301")));
  EXPECT_TRUE(SentTextOf(list).contains(listText("880301")));
  Decoded d(TableFile(NumberedRows(0, 2), markettest::Paging(2, 0)));
  list->setData(d.answer());
  EXPECT_FALSE(list->isSpinning());
  EXPECT_EQ(list->stockNames().size(), 2);
}

// The first requested answer for a new page parameter scrolls the stocks to the top; the same sector again
// (or a push) leaves the place.
TEST_F(SectorListsTest, ANewSectorStartsAtTheTopOfItsStocks) {
  Load<Tablebkt>("SectorPage", 2221);
  auto* list = m_pages.back()->findChild<Tablebk*>();
  ASSERT_NE(list, nullptr);
  list->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "880301"}}));
  VZTableView* table = list->tableView();
  // The flag marks the answer as pushed or requested; the rows are the same each time, so only the
  // flag and the page parameter can make a difference.
  auto feed = [&](bool pushed) {
    Decoded d(TableFile(NumberedRows(0, 40), markettest::Paging(40, 0)), pushed);
    list->setData(d.answer());
  };
  feed(false);
  // Set after the first answer, because that one belongs to a new parameter and moves the table to
  // the top itself.
  table->setContentOffset(QPointF(0, 300));
  feed(false);
  EXPECT_EQ(table->contentOffset().y(), 300) << "the same sector keeps its place";
  feed(true);
  EXPECT_EQ(table->contentOffset().y(), 300) << "a push does not scroll";
  list->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "880302"}}));
  feed(false);
  EXPECT_EQ(table->contentOffset().y(), 0) << "a new sector starts at its top";
}

TEST_F(SectorListsTest, TheHeaderShowsTheSectorAndOpensItsIndexPage) {
  auto* head = Load<Tablebkt>("SectorPage", 2221);
  ASSERT_NE(head, nullptr);
  m_ui.m_publicValues.insert("bankuai_code", "880301");
  head->willAppear();
  EXPECT_EQ(head->stockName()->text(), "--");
  head->touchesBegan();
  head->touchesEnded();
  EXPECT_FALSE(head->isHighlighted()) << "nothing before the answer";
  EXPECT_TRUE(m_ui.calls.isEmpty());

  // The answer's code differs from the public 880301 on purpose, so the public value and the
  // opened page show which of the two is used.
  std::vector<markettest::Row> rows = {
      {u"银行板块", u"880309", u"10.00", u"+1.25%", u"+0.12", markettest::kRed}};
  Decoded d(TableFile(rows, markettest::Paging(1, 0)));
  head->setData(d.answer());
  EXPECT_EQ(head->stockName()->text(), "银行板块");
  EXPECT_EQ(head->stockRate()->text(), "+1.25%");
  EXPECT_EQ(m_ui.m_publicValues.value("bankuai_code").toString(), "880309") << "the answer's code wins";
  head->touchesBegan();
  EXPECT_TRUE(head->isHighlighted());
  head->touchesEnded();
  ASSERT_EQ(m_ui.calls.size(), 1);
  EXPECT_EQ(m_ui.calls.at(0), "GoToPageWithId 2210 {\"stockCode\":\"880309\"}");
  // Another appearance puts the header back to its placeholders and ends the highlight, so the old
  // sector's figures do not stand there while the new answer is awaited.
  head->willAppear();
  EXPECT_FALSE(head->isHighlighted());
  EXPECT_EQ(head->stockRate()->text(), "--");
}

// The header's server colours as its dark slate shows them: black turns white, dark red and green turn
// light of their own hue (a rise stays red, a fall green), light ones stay.
TEST(SectorHeaderColours, DarkServerColoursReadOnTheSlateAndKeepTheirHue) {
  // The slate's lightness is about 63, so a shown colour must lie above 123. Dark red (200, 0, 0)
  // has 100 and has to be lightened; (255, 120, 120) has about 187 and may stay.
  const QColor slate(52, 60, 75);
  for (QColor given : {QColor(0, 0, 0), QColor(200, 0, 0), QColor(0, 104, 0), QColor(255, 255, 255),
                       QColor(255, 120, 120)}) {
    const QColor shown = VZReadableOnSlate(given);
    EXPECT_GT(shown.lightness() - slate.lightness(), 60) << given.name().toStdString();
    // Black and white have no saturation and so no hue to compare; the check is for real colours
    // only.
    if (given.hslSaturation() >= 40) EXPECT_EQ(shown.hslHue(), given.hslHue()) << given.name().toStdString();
  }
  EXPECT_EQ(VZReadableOnSlate(QColor(255, 120, 120)), QColor(255, 120, 120));
}

}  // namespace
