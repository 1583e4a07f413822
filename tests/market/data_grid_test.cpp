// The landscape data grid: its arithmetic (sizes, title row, snaps, rows under a touch, page notices),
// its requests against the real app frame (first sorts, market change, sector code, restore, re-sorts
// against echoed answers), its answers (aligned codes, "--" cells, the label pool, pushes), its page-turn
// time-out, and the grid rendered offscreen at rest, mid-scroll and with a notice. VZ_MARKET_SHOTS names a
// folder to keep the pictures in.
#include <QImage>
#include <QSet>

#include <limits>

#include "app/app_frame.h"
#include "config/setting_vars_proxy.h"
#include "grid_answers.h"
#include "market_test_support.h"
#include "pages/market/data_grid.h"
#include "pages/market/data_grid_layout.h"
#include "pages/market/table_base_view.h"
#include "services/collect_user_behavior.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

using markettest::Decoded;
using markettest::Extras;
using markettest::GridFile;

// ---- arithmetic

TEST(DataGridLayout, ContentSizes) {
  // Each expected width is the larger of the given width and 90 + 80 * (titles - 1): one fixed
  // column of 90 and the rest at 80. Ten titles make 90 + 720 = 810, three make only 250 and so
  // fill 480, but at a width of 200 the same 250 stands.
  struct Case {
    int titles;
    double width;
    double content;
  } cases[] = {{10, 480, 810}, {3, 480, 480}, {3, 200, 250}, {12, 568, 970}};
  for (const Case& c : cases)
    EXPECT_EQ(VZGridContentWidth(c.titles, 80, 90, c.width), c.content)
        << c.titles << " titles at " << c.width;
  EXPECT_EQ(VZGridContentWidth(10, 80, 90, 480) - 90, 720) << "the sideways columns";
  // Columns that leave a band of the turned window empty share it out; ones that scroll keep theirs.
  struct Fill {
    // The space beside the fixed column is 480 - 90 = 390. Four columns of 80 need 320, so each
    // grows to 390 / 4 = 97.5; two grow to 195. Five columns already need 400 and stay at 80. A
    // lone title has no scrolling column to share among, and its answer must still be 80 and not a
    // division by zero.
    int titles;
    double width;
    double cell;
  } fills[] = {{5, 480, 97.5}, {3, 480, 195}, {10, 480, 80}, {6, 480, 80}, {1, 480, 80}};
  for (const Fill& f : fills)
    EXPECT_EQ(VZGridFilledCellWidth(f.titles, 80, 90, f.width), f.cell)
        << f.titles << " titles at " << f.width;
  // Five rows of 40 are 200 high, less than the 300 - 40 = 260 left under the title row, so the
  // height becomes 260 + 1. That one extra point makes the content taller than its view. Twenty
  // rows need 800 and keep it, and no rows at all give the same 261 as five.
  EXPECT_EQ(VZGridContentHeight(5, 40, 300), 261) << "a short answer can still be pulled";
  EXPECT_EQ(VZGridContentHeight(20, 40, 300), 800);
  EXPECT_EQ(VZGridContentHeight(0, 40, 300), 261);
  EXPECT_EQ(VZGridLayoutWidth(480, 568), 568);
  EXPECT_EQ(VZGridLayoutWidth(480, 480), 480);
  EXPECT_EQ(VZGridLayoutWidth(568, 568), 568) << "only a narrower frame widens";
}

TEST(DataGridLayout, TheFirstScrollingTitleIsAsWideAsTheFixedColumn) {
  // Title 0 belongs to the fixed corner and title 1 opens the scrolling strip, so both start at x
  // 0, each in its own parent. From title 2 on, x is 90 + 80 * (i - 2): title 9 starts at 650 and
  // ends at 730. The frames are 44 high for a row of 40.
  const QList<QRectF> frames = VZGridTitleFrames(10, 90, 80, 40);
  ASSERT_EQ(frames.size(), 10);
  EXPECT_EQ(frames[0], QRectF(0, 0, 90, 44));
  EXPECT_EQ(frames[1], QRectF(0, 0, 90, 44));
  EXPECT_EQ(frames[2], QRectF(90, 0, 80, 44));
  EXPECT_EQ(frames[3].x(), 170);
  EXPECT_EQ(frames[9].right(), 730) << "the titles span 0 to 730 in the strip";
  // The tag works out as 1000 + 2 * 40 + 3. The row is multiplied by the cell height, so whoever
  // looks a label up must pass the same height the grid was built with, as Label() does below.
  EXPECT_EQ(VZGridLabelTag(2, 3, 40), 1083);
}

TEST(DataGridLayout, SnapsComeToRestOnTitleEdges) {
  // The edges lie at 0, 90, 170, 250 and so on, because the first scrolling column is 90 wide and
  // the others 80. The nearest edge wins and an exact middle goes left: 45 rests at 0, 130 at 90
  // and 210 at 170, while one point more goes right. An offset of 700 is held to 720 - 390 = 330,
  // the furthest the columns can scroll.
  struct Case {
    double offset;
    double rest;
  } cases[] = {{130, 90}, {131, 170}, {50, 90},   {45, 0},         {90, 90},
               {0, 0},    {210, 170}, {211, 250}, {700, 720 - 390}};
  for (const Case& c : cases) EXPECT_EQ(VZGridSnapAtRest(c.offset, 90, 80, 720, 390), c.rest) << c.offset;
  EXPECT_EQ(VZGridSnapAtRest(325, 90, 80, 720, 390), 330) << "the right end clamps";
  // This snap knows nothing of the wider first column and rounds to the nearest multiple of 80:
  // 130 / 80 is 1.625 and becomes 2, 110 / 80 is 1.375 and becomes 1. The same 130 comes to rest
  // at 90 in the other snap, so the two can't stand in for each other.
  EXPECT_EQ(VZGridSnapOnDisappear(130, 80), 160) << "multiples of the column width";
  EXPECT_EQ(VZGridSnapOnDisappear(110, 80), 80);
  EXPECT_EQ(VZGridSnapOnDisappear(160, 80), 160);
}

TEST(DataGridLayout, RowsUnderATouch) {
  // 95 / 40 is 2.375, which is row 2. A touch above the first row has to give -1: cutting -1 / 40
  // towards zero would name row 0 instead.
  EXPECT_EQ(VZGridRowAt(95, 40), 2);
  EXPECT_EQ(VZGridRowAt(0, 40), 0);
  EXPECT_EQ(VZGridRowAt(39.9, 40), 0);
  EXPECT_EQ(VZGridRowAt(-1, 40), -1);
}

TEST(DataGridLayout, PageNoticesOfTwentyRowsOfNinetyFive) {
  // Notices count rows from 1 while start counts from 0, so start 20 announces 1-20 above and
  // 41-60 below. The last page is cut at the total: from 60 the next one reads 81-95, not 81-100.
  // From 80 there is no next page, since 80 + 20 passes 95, and a direction without a page has an
  // empty notice.
  struct Case {
    int start;
    bool previous, next;
    const char* up;
    const char* down;
  } cases[] = {{0, false, true, "", "21-40(共95条)"},
               {20, true, true, "1-20(共95条)", "41-60(共95条)"},
               {60, true, true, "41-60(共95条)", "81-95(共95条)"},
               {80, true, false, "61-80(共95条)", ""}};
  for (const Case& c : cases) {
    const VZGridPaging p = VZGridPagingOf(c.start, c.start, 20, 95);
    EXPECT_EQ(p.previous, c.previous) << c.start;
    EXPECT_EQ(p.next, c.next) << c.start;
    EXPECT_EQ(p.previousNotice, QString::fromUtf8(c.up)) << c.start;
    EXPECT_EQ(p.nextNotice, QString::fromUtf8(c.down)) << c.start;
  }
}

// Rows of an answer near the ends of int stay in the table's range (the sanitizers watch the arithmetic).
TEST(DataGridLayout, PagingOfRowsNearTheIntLimitsStaysInRange) {
  const int big = std::numeric_limits<int>::max();
  const int small = std::numeric_limits<int>::min();
  // With a start of big - 5, adding a page of 20 would overflow an int, so the values have to be
  // brought into range before they are added. A start at the smallest int counts as row 0, which
  // is why it still has a next page when the total is 95 and none when the total is itself
  // negative.
  struct Case {
    int start, total;
    bool previous, next;
  } cases[] = {{big - 5, big, true, false},
               {small, small, false, false},
               {0, big, false, true},
               {small, 95, false, true}};
  for (const Case& c : cases) {
    const VZGridPaging p = VZGridPagingOf(c.start, c.start, 20, c.total);
    EXPECT_EQ(p.previous, c.previous) << c.start;
    EXPECT_EQ(p.next, c.next) << c.start;
  }
  EXPECT_EQ(VZClampTableTotal(big), kVZTableMaxRows);
  EXPECT_EQ(VZClampTableTotal(small), 0);
  // A first row past the end is pulled back to the total itself, 95 here, not to the last row, 94.
  // Zero is the lower end for both clamps, and a value already in range passes unchanged.
  EXPECT_EQ(VZClampTableFirst(big, 95), 95);
  EXPECT_EQ(VZClampTableFirst(small, 95), 0);
  EXPECT_EQ(VZClampTableFirst(40, 95), 40);
}

// ---- the component

const std::vector<int> kRankIds = {55, 4, 10, 34818, 34821, 34819, 13, 19, 34312, 34311, 48, 34304};

class DataGridTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    // The screen bounds are shared static state, so they are set to landscape before each test. A
    // test that changes them for one step has to put them back before it goes on with grids meant
    // for 480 by 320.
    VZMainScreen::setBounds(QRectF(0, 0, 480, 320));
  }
  QXDataGridComponent* Page(const char* nib, int pageId) {
    auto* grid = Load<QXDataGridComponent>(nib, pageId);
    // The size goes to the last entry of m_pages, the page just loaded. A failed load returns null
    // and skips the resize; callers check the pointer themselves.
    if (grid) m_pages.back()->resize(480, 320);
    return grid;
  }
  // A grid made in code with its setting labels, the way a holdings nib would give them.
  QXDataGridComponent* Made(const QString& ids, int rows, const QString& protocol, int pageId = 2299) {
    VZView* page = new VZView;
    page->setFrame(QRectF(0, 0, 480, 320));
    m_pages.emplace_back(page);
    auto* grid = new QXDataGridComponent(page);
    grid->setFrame(QRectF(0, 0, 480, 320));
    grid->setTag(4321);
    auto label = [&](const char* name, const QString& text) {
      auto* l = new QLabel(grid);
      l->setObjectName(name);
      l->setText(text);
    };
    label("_propertyReqRows", QString::number(rows));
    label("_propertyDataId", ids);
    label("_propertyProtocalId", protocol);
    // The labels have to be children of the grid before this call, because it takes the settings
    // from them by object name. The page id and the settings are in place before onFinishInflate,
    // so that the grid finishes with them known.
    grid->takeSettingLabels();
    grid->setPageId(pageId);
    grid->onFinishInflate();
    return grid;
  }
  void Feed(QXDataGridComponent* grid, const std::vector<int>& ids, int total, int first, int count,
            std::vector<std::pair<uint16_t, int32_t>> more = {}, bool pushed = false,
            const markettest::CellFn& cell = markettest::NumberedCell) {
    // 34056 carries the total and 34055 the first row of the answer. Callers add the sort echo
    // through more: 33283 is the sort id and 33280 its order, with 1 for falling and 0 for rising.
    // That is the reverse of the request's sortorder, where 0 is falling.
    Extras extras{{{34056, total}, {34055, first}}};
    for (auto& m : more) extras.ints.push_back(m);
    Decoded d(GridFile(ids, first, count, extras, cell), pushed);
    // A fatal assertion in a helper returns from the helper only. If the answer can't be decoded
    // the grid is left unfed and the test runs on, so later failures may only follow from this
    // one.
    ASSERT_NE(d.answer(), nullptr);
    grid->setData(d.answer());
  }
  QString Text(QXDataGridComponent* grid, int start, int rows, int market, int sort, int order, int id) {
    // The argument order of this helper is not the order of the text: id comes last in the call
    // but second in the request. The chained arg calls fill %1 to %7 in turn, so they must follow
    // the text.
    return QStringLiteral(
               "[%1]\r\nid=%2\r\nstartrow=%3\r\nrowcount=%4\r\nmarketid=%5\r\nsortid=%6\r\nsortorder=%7\r\n")
        .arg(grid->getInstanceId())
        .arg(id)
        .arg(start)
        .arg(rows)
        .arg(market)
        .arg(sort)
        .arg(order);
  }
  QString Label(QXDataGridComponent* grid, int row, int column) {
    auto* label = qobject_cast<QLabel*>(VZViewWithTag(grid, VZGridLabelTag(row, column, grid->cellHeight())));
    return label ? label->text() : QStringLiteral("<none>");
  }
};

TEST_F(DataGridTest, SettingsComeFromTheNibsLabels) {
  QXDataGridComponent* grid = Page("MarketRankGridPage", 2258);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->rows(), 20);
  EXPECT_EQ(grid->protocalId(), 1208);
  ASSERT_NE(grid->dataSource(), nullptr);
  EXPECT_EQ(grid->dataSource()->titles.size(), 12);
  EXPECT_EQ(grid->dataSource()->titles.at(2), "最新");
  EXPECT_EQ(grid->cellHeight(), 40);
  // Twelve titles give 90 + 11 * 80 = 970 in all, of which 880 scroll sideways. The body starts
  // under the 40 high title row and takes the remaining 280.
  EXPECT_EQ(grid->contentWidth(), 970);
  EXPECT_EQ(grid->vRight()->contentSize().width(), 880);
  EXPECT_EQ(grid->vLeft()->frame(), QRectF(0, 40, 480, 280));
  // The pool holds one label for each requested row and scrolling column, 20 * 11. Only direct
  // children are counted, so labels nested deeper in the view wouldn't change the number.
  EXPECT_EQ(grid->vRightContent()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 20 * 11);
  EXPECT_EQ(grid->titleButton(1)->frame().width(), 90);

  // On the 568-point screen a 480 frame is laid out 568 wide, and stays so after an answer.
  VZMainScreen::setBounds(QRectF(0, 0, 320, 568));
  // The bounds are upright here, so 568 is the longer side. Three titles need just 250 and are
  // stretched to the full 568. The answer that follows lays the grid out again, and that must not
  // fall back to the 480 of its frame.
  QXDataGridComponent* tall = Made("55,4,10", 20, "1208");
  EXPECT_EQ(tall->vLeft()->frame().width(), 568);
  EXPECT_EQ(tall->contentWidth(), 568);
  Feed(tall, {55, 4, 10}, 30, 0, 20);
  EXPECT_EQ(tall->vLeft()->contentSize().width(), 568);
  VZMainScreen::setBounds(QRectF(0, 0, 480, 320));

  // Without a request id the view's tag asks; a missing row label asks for none.
  QXDataGridComponent* bare = Made("55,4,10", 0, QString());
  EXPECT_EQ(bare->protocalId(), 4321);
  EXPECT_EQ(bare->rows(), 0);
}

TEST_F(DataGridTest, RequestTexts) {
  QXDataGridComponent* sectors = Page("DDESectorGridPage", 2249);
  ASSERT_NE(sectors, nullptr);
  // No answer has come yet, so what is sent here is the default sort of the page. The sector page
  // has 34385, the stock page 34370 and the instant page 3240; the rank page has no entry of its
  // own and falls to 34818.
  EXPECT_TRUE(SentTextOf(sectors).contains(Text(sectors, 0, 20, 0, 34385, 0, 1287)))
      << "2249 sorts by big-order net volume";
  QXDataGridComponent* stocks = Page("DDEStockGridPage", 2248);
  EXPECT_TRUE(SentTextOf(stocks).contains("sortid=34370\r\nsortorder=0"));
  QXDataGridComponent* instant = Page("DDEInstantGridPage", 2257);
  EXPECT_TRUE(SentTextOf(instant).contains("sortid=3240\r\n"));
  QXDataGridComponent* rank = Page("MarketRankGridPage", 2258);
  EXPECT_TRUE(SentTextOf(rank).contains("sortid=34818\r\nsortorder=0")) << "no special default";

  // 1290 carries the chosen sector only when there is one.
  QXDataGridComponent* members = Page("SectorStocksGridPage", 2260);
  // This must be checked before bankuai_code is set, because the code is read from the public
  // values when the request is built. Once it is there, the line goes at the very end of the text,
  // after sortorder.
  EXPECT_FALSE(SentTextOf(members).contains("stockcode="));
  m_ui.m_publicValues.insert("bankuai_code", "880301");
  EXPECT_TRUE(SentTextOf(members).endsWith("sortorder=0\r\nstockcode=880301\r\n"))
      << LastSent().toStdString();
}

TEST_F(DataGridTest, EachGridPageNamesEveryColumnOnce) {
  const std::pair<const char*, int> pages[] = {{"DDESectorGridPage", 2249},
                                               {"DDEStockGridPage", 2248},
                                               {"DDEInstantGridPage", 2257},
                                               {"MarketRankGridPage", 2258},
                                               {"SectorStocksGridPage", 2260}};
  for (const auto& [nib, id] : pages) {
    QXDataGridComponent* grid = Page(nib, id);
    ASSERT_NE(grid, nullptr) << nib;
    const QStringList titles = grid->dataSource()->titles;
    // A set drops duplicates, so its size equals the list's only when no title occurs twice.
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), titles.size())
        << nib << ": " << titles.join(' ').toStdString();
  }
  // The sectors rise by their own column, as their portrait list has it.
  QXDataGridComponent* sectors = Page("DDESectorGridPage", 2249);
  EXPECT_EQ(sectors->dataSource()->titles, (QStringList{"名称", "代码", "大单净量", "涨幅", "最新"}));
  // The answer carries both 34313 and 34818, and cells read as the id, a point and the row. Seeing
  // "34313.0" in column 3 therefore proves that the column takes its values from 34313 and not
  // from the other id.
  Feed(sectors, {55, 4, 34385, 34313, 34818, 10}, 40, 0, 20);
  EXPECT_EQ(Label(sectors, 0, 3), "34313.0");
}

TEST_F(DataGridTest, AMarketChangeStartsAgainWithTheSortInForce) {
  QXDataGridComponent* grid = Page("MarketRankGridPage", 2258);
  grid->requestData(true);
  // The answer starts at row 20 and echoes a falling sort by 34819. Both must be in force before
  // the market changes, so that the test can tell what is reset, the row, from what is kept, the
  // sort.
  Feed(grid, kRankIds, 95, 20, 20, {{33283, 34819}, {33280, 1}});
  // 170 is a title edge, 90 + 80, so the end of the glide leaves the columns where they are and
  // the title offset matches exactly.
  grid->vRight()->setContentOffset(QPointF(170, 0));
  grid->scrollViewDidScroll(grid->vRight());
  grid->scrollViewDidEndDecelerating(grid->vRight());
  ASSERT_EQ(grid->titleOffset(), 170);
  EXPECT_TRUE(
      SentTextOf(grid).contains("startrow=20\r\nrowcount=20\r\nmarketid=0\r\nsortid=34819\r\nsortorder=0"));

  QX_Setting_Vars_Proxy::SetVariableValue("marketId", 3, "default");
  EXPECT_TRUE(SentTextOf(grid).contains(Text(grid, 0, 20, 3, 34819, 0, 1208)))
      << "the sort from before the change";
  EXPECT_EQ(grid->vRight()->contentOffset().x(), 0);
  EXPECT_EQ(grid->titleOffset(), 0);
  EXPECT_EQ(grid->restOffset(), 0);
  EXPECT_TRUE(grid->stockCodes().isEmpty());
  // The sort id held with the content is already cleared, yet the request above still named 34819.
  // The sort to ask with has to survive the clearing of the rows, or a market change would fall
  // back to an unsorted list.
  EXPECT_EQ(grid->sortDataId(), -1) << "the content went";
}

TEST_F(DataGridTest, TitlePressesSortFromTheFirstRowAgainstTheEcho) {
  QXDataGridComponent* grid = Page("MarketRankGridPage", 2258);
  grid->requestData(true);
  // The answer shows row 40 and is sorted by another column. The first press on title 2 must
  // therefore go back to row 0 and begin with falling order; only pressing the same title again
  // turns the order round.
  Feed(grid, kRankIds, 95, 40, 20, {{33283, 34818}, {33280, 1}});
  const int sent = Comm()->GetRequestCount();
  struct Step {
    int order;
    const char* mark;
  } steps[] = {{0, "最新↓"}, {1, "最新↑"}, {0, "最新↓"}};
  for (const Step& s : steps) {
    grid->presstitlebuttonDown(grid->titleButton(2));
    EXPECT_TRUE(LastSent().contains(Text(grid, 0, 20, 0, 10, s.order, 1208))) << s.order;
    // With no order in the answer the arrow has to come from the order that was asked for. Feeding
    // the echo between presses matters, since the next press compares its column with the sort now
    // in force.
    Feed(grid, kRankIds, 95, 0, 20, {{33283, 10}});  // the id echoed, no order
    EXPECT_EQ(grid->sortMarkRight()->currentTitle(), QString::fromUtf8(s.mark));
    EXPECT_FALSE(VZIsHidden(grid->sortMarkRight()));
    // Title 2 starts at x 90 of the strip and is 80 wide, so the mark covers exactly that title.
    EXPECT_EQ(grid->sortMarkRight()->frame(), QRectF(80 + 10, 0, 80, 40));
  }
  // With usage statistics on, a press is recorded as "<page>.<sort id>", a tap.
  CCollectUserBehavior* collector = m_frame->GetCollectUserBehavior();
  ASSERT_NE(collector, nullptr);
  std::vector<std::string> records;
  collector->SetRecordSink([&](CVZString8&, CVZString8& path, CVZString8& type, CVZString8&) {
    records.push_back(std::string(path.Ptr()) + " " + type.Ptr());
  });
  collector->SetOnOff(1);
  grid->presstitlebuttonDown(grid->titleButton(3));
  // Recording stops before the other presses of this test, so the one record counted next belongs
  // to the press on title 3, whose sort id is 34818.
  collector->SetOnOff(0);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], "2258.34818 1");
  Feed(grid, kRankIds, 95, 0, 20, {{33283, 34818}, {33280, 1}});

  const int before = Comm()->GetRequestCount();
  grid->presstitlebuttonDown(grid->titleButton(1));
  EXPECT_EQ(Comm()->GetRequestCount(), before) << "the code column sends nothing";
  // Shows that the earlier presses did raise the request count; without it the equality above
  // would also hold for a counter that never moves.
  EXPECT_GT(before, sent);

  // The name column's mark sits over the fixed title; an answer without a sort hides both.
  grid->presstitlebuttonDown(grid->titleButton(0));
  Feed(grid, kRankIds, 95, 0, 20, {{33283, 55}, {33280, 0}});
  EXPECT_EQ(grid->sortMarkLeft()->currentTitle(), "名称↑");
  EXPECT_TRUE(VZIsHidden(grid->sortMarkRight()));
  Feed(grid, kRankIds, 95, 0, 20, {{33283, 99999}, {33280, 1}});
  EXPECT_EQ(grid->sortMarkLeft()->currentTitle(), "名称↑") << "a sort outside the columns leaves the marks";
  EXPECT_FALSE(VZIsHidden(grid->sortMarkLeft()));
  Feed(grid, kRankIds, 95, 0, 20);
  EXPECT_TRUE(VZIsHidden(grid->sortMarkLeft()));
  EXPECT_TRUE(SentTextOf(grid).contains("sortid=-1\r\n"));
}

TEST_F(DataGridTest, TheRestoreButtonGoesBackToTheUnsortedList) {
  QXDataGridComponent* grid = Made("55,4,10,34818", 20, "1264");
  Feed(grid, {55, 4, 10, 34818}, 30, 0, 20, {{33283, 10}, {33280, 1}});
  QWidget* restore = nullptr;
  // The restore button has no accessor, so it is found by what is left: a button in the fixed
  // corner with tag 0 that isn't the sort mark. Another untagged button added there would make
  // this search ambiguous.
  for (QWidget* child : VZSubviews(grid->vTopLeft()))
    if (qobject_cast<VZButton*>(child) && VZTag(child) == 0 && child != grid->sortMarkLeft()) restore = child;
  ASSERT_NE(restore, nullptr);
  EXPECT_FALSE(VZIsHidden(restore)) << "shown while sorted";
  // The restore button goes through the same handler as the titles. It asks from row 0 with sort
  // id -1 and order 1, and hides only when an answer without a sort echo has come.
  grid->presstitlebuttonDown(restore);
  EXPECT_TRUE(LastSent().contains(
      "id=1264\r\nstartrow=0\r\nrowcount=20\r\nmarketid=0\r\nsortid=-1\r\nsortorder=1\r\n"))
      << LastSent().toStdString();
  Feed(grid, {55, 4, 10, 34818}, 30, 0, 20);
  EXPECT_TRUE(VZIsHidden(restore));
}

TEST_F(DataGridTest, AnswersFillThePoolAndKeepCodesAligned) {
  QXDataGridComponent* grid = Page("MarketRankGridPage", 2258);
  grid->requestData(true);
  // Row 1 has no code and no price; column 34304 is missing altogether.
  std::vector<int> ids(kRankIds.begin(), kRankIds.end() - 1);
  // 25 rows are fed to a pool of 20, so the content height and the codes follow the answer while
  // only 20 rows have labels. The callback leaves the code and price of row 1 empty, and the last
  // id, 34304, isn't sent.
  Feed(grid, ids, 95, 0, 25, {{33283, 34818}, {33280, 1}}, false, [](int id, int row) {
    if (row == 1 && (id == 4 || id == 10)) return std::u16string();
    return markettest::NumberedCell(id, row);
  });
  ASSERT_EQ(grid->stockCodes().size(), 25);
  // The empty code of row 1 has to keep its place in the list. If it were skipped, row 2 would
  // open the stock of row 3.
  EXPECT_EQ(grid->stockCodes().at(2), "600002");
  EXPECT_EQ(Label(grid, 0, 0), "股票0");
  EXPECT_EQ(Label(grid, 1, 2), "--");
  EXPECT_EQ(Label(grid, 3, 11), "--") << "a missing column";
  EXPECT_EQ(Label(grid, 19, 2), "10.19") << "the pool's last row";
  EXPECT_EQ(grid->contentHeight(), 25 * 40);

  grid->didSelectRowAtIndexEnd(2, grid->vLeft());
  ASSERT_FALSE(m_ui.calls.isEmpty());
  EXPECT_EQ(m_ui.calls.at(0), "GoToPageWithId 2205 {\"baojiaSelectedIndex\":1,\"stockCode\":\"600002\"}");
  EXPECT_TRUE(m_ui.calls.at(1).startsWith("SetScrollableTitlesWithFocus 2 股票0|股票1|股票2|"));
  m_ui.calls.clear();
  grid->didSelectRowAtIndexEnd(30, grid->vLeft());
  EXPECT_TRUE(m_ui.calls.isEmpty()) << "a row outside the answer";

  // A pushed answer refreshes texts but keeps the layout.
  Feed(grid, ids, 95, 0, 5, {{33283, 34818}, {33280, 1}}, true);
  EXPECT_EQ(grid->contentHeight(), 25 * 40);
  EXPECT_EQ(Label(grid, 6, 0), " ");
  Feed(grid, ids, 95, 0, 5, {{33283, 34818}, {33280, 1}});
  EXPECT_EQ(grid->contentHeight(), 320 - 40 + 1);
}

TEST_F(DataGridTest, PullsTurnPagesAndAPageTurnWithoutAnAnswerUnlocks) {
  // The clock is created before the grid, so that the page turn and its time-out are both measured
  // on time the test moves by hand.
  vztest::ManualUiClock clock;
  QXDataGridComponent* grid = Page("MarketRankGridPage", 2258);
  grid->requestData(true);
  Feed(grid, kRankIds, 95, 0, 20, {{33283, 34818}, {33280, 1}});
  EXPECT_EQ(grid->pageTurner()->downNotice(), "21-40(共95条)");
  EXPECT_TRUE(grid->pageTurner()->upNotice().isEmpty());

  QXDataGridScrollView* body = grid->vLeft();
  auto pullUp = [&] {
    grid->scrollViewWillBeginDragging(body);
    // The content is 20 * 40 = 800 high in a body of 280, so this offset is 800 - 280 + 70 = 590,
    // that is 70 past the end. The calls around it play a whole drag in the order a real one sends
    // them.
    body->setContentOffset(QPointF(0, body->contentSize().height() - body->height() + 70));
    grid->scrollViewDidScroll(body);
    grid->scrollViewDidEndDragging(body, true);
  };
  pullUp();
  EXPECT_TRUE(LastSent().contains("startrow=20\r\n"));
  EXPECT_TRUE(grid->isLocked());
  EXPECT_TRUE(body->testAttribute(Qt::WA_TransparentForMouseEvents));
  clock.Advance(kVZTablePageTurnTimeoutMs);
  // The time-out lifts the lock and lets touches through again but leaves the start row at 0. A
  // second pull thus asks for row 20 once more and doesn't skip a page.
  grid->checkPageTurnTimeout();
  EXPECT_FALSE(grid->isLocked());
  EXPECT_FALSE(body->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(grid->startRow(), 0);

  pullUp();
  Feed(grid, kRankIds, 95, 20, 20, {{33283, 34818}, {33280, 1}});
  EXPECT_FALSE(grid->isLocked());
  EXPECT_EQ(body->contentOffset().y(), 0) << "the new page shows from its top";
  EXPECT_EQ(grid->pageTurner()->upNotice(), "1-20(共95条)");
  EXPECT_EQ(grid->pageTurner()->downNotice(), "41-60(共95条)");
  Feed(grid, kRankIds, 95, 80, 15, {{33283, 34818}, {33280, 1}});
  EXPECT_EQ(grid->pageTurner()->upNotice(), "61-80(共95条)");
  EXPECT_TRUE(grid->pageTurner()->downNotice().isEmpty());
}

TEST_F(DataGridTest, TouchesBecomeRowsAndSidewaysScrollingSnaps) {
  QXDataGridComponent* grid = Page("MarketRankGridPage", 2258);
  grid->requestData(true);
  Feed(grid, kRankIds, 95, 0, 20, {{33283, 34818}, {33280, 1}});
  EXPECT_EQ(grid->vLeft()->rowOfTouches({QPointF(10, 95)}), 2);
  EXPECT_EQ(grid->vLeft()->rowOfTouches({QPointF(10, 95), QPointF(30, 20)}), -1) << "two fingers";
  grid->vLeft()->setContentOffset(QPointF(0, 80));
  // Touch points are given in the view, so the scroll offset is added first: (95 + 80) / 40 is
  // 4.375, row 4.
  EXPECT_EQ(grid->vLeft()->rowOfTouches({QPointF(10, 95)}), 4) << "the offset counts";

  QXDataGridScrollView* columns = grid->vRight();
  grid->scrollViewWillBeginDragging(columns);
  EXPECT_FALSE(grid->vLeft()->scrollEnabled()) << "the body holds still";
  columns->setContentOffset(QPointF(131, 0));
  grid->scrollViewDidScroll(columns);
  EXPECT_EQ(grid->titleOffset(), 131) << "titles move with the columns";
  // False means that no glide follows the release, so the snap starts here: 131 is past the middle
  // of 90 and 170 and goes to 170. The body may scroll again from this point.
  grid->scrollViewDidEndDragging(columns, false);
  EXPECT_TRUE(grid->vLeft()->scrollEnabled());
  EXPECT_EQ(grid->restOffset(), 170);
  while (columns->isAnimating()) {
    static vztest::ManualUiClock clock;
    clock.Advance(50);
    columns->stepAnimation();
  }
  EXPECT_EQ(columns->contentOffset().x(), 170);
  EXPECT_EQ(grid->titleOffset(), 170);

  // Leaving the page while the columns still glide snaps to a column multiple.
  grid->scrollViewWillBeginDragging(columns);
  columns->setContentOffset(QPointF(130, 0));
  // True announces a glide, so no snap happens on release. The page then disappears before the
  // glide ends, and 130 goes to 160, the nearest multiple of 80, not to the title edge at 90.
  grid->scrollViewDidEndDragging(columns, true);
  grid->didDisappear();
  EXPECT_EQ(columns->contentOffset().x(), 160);
  EXPECT_EQ(grid->titleOffset(), 160);
}

// ---- pictures

class DataGridShotsTest : public DataGridTest {
 protected:
  QImage Shoot(const char* name) {
    VZView* page = m_pages.back().get();
    page->resize(480, 320);
    QImage image = page->grab().toImage();
    if (const char* keep = getenv("VZ_MARKET_SHOTS")) image.save(QString("%1/%2.png").arg(keep, name));
    return image;
  }
  // Counts clearly red pixels; the limits leave out white, grey and orange tones. The bounds are
  // inclusive because the bottom and right of a QRect are its last pixels, so the area has to lie
  // inside the image.
  static int Reds(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++n;
      }
    return n;
  }
};

TEST_F(DataGridShotsTest, AtRestMidScrollAndWithANotice) {
  QXDataGridComponent* grid = Page("MarketRankGridPage", 2258);
  grid->requestData(true);
  Feed(grid, kRankIds, 95, 0, 20, {{33283, 10}, {33280, 1}});
  const QImage rest = Shoot("grid_rest");
  EXPECT_GT(Reds(rest, QRect(90, 40, 390, 280)), 200) << "rising rows in red";
  EXPECT_GT(Reds(rest, QRect(90, 0, 390, 40)), 20) << "the red mark over the sorted title";

  QXDataGridScrollView* columns = grid->vRight();
  grid->scrollViewWillBeginDragging(columns);
  columns->setContentOffset(QPointF(200, 0));
  grid->scrollViewDidScroll(columns);
  const QImage mid = Shoot("grid_mid_scroll");
  EXPECT_NE(mid.copy(90, 0, 390, 40), rest.copy(90, 0, 390, 40)) << "the titles moved";
  // The pictures are compared pixel by pixel: while the columns are 200 points to the side, the 90
  // points on the left must not change at all.
  EXPECT_EQ(mid.copy(0, 40, 90, 280), rest.copy(0, 40, 90, 280)) << "the fixed column stays";
  // The sideways drag has to end before the body is pulled, since the body's scrolling is switched
  // off while the columns are dragged.
  grid->scrollViewDidEndDragging(columns, false);

  QXDataGridScrollView* body = grid->vLeft();
  grid->scrollViewWillBeginDragging(body);
  body->setContentOffset(QPointF(0, body->contentSize().height() - body->height() + 70));
  grid->scrollViewDidScroll(body);
  grid->scrollViewDidEndDragging(body, true);
  ASSERT_TRUE(grid->isLocked());
  Shoot("grid_notice");
  // At rest the body ends at 40 + 280 = 320. While a page turn is waiting it gives up part of that
  // height, so its bottom must lie higher.
  EXPECT_LT(grid->vLeft()->frame().bottom(), 320) << "the notice takes the bottom";
}

}  // namespace
