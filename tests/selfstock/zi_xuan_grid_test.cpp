// The self-selected grids over a real app frame, taken from their pages' nibs (2267 portrait, 2238
// landscape): the column lists from the desktop sync or the nib, the rebuild when the sync changes, the
// request texts byte for byte through the sort states and a market change, the sort marks, cell tags and
// row numbering, the snap and arrow rules, the extra row on a test clock (insertion, slide-away, the
// at-once hide, pushes, pinning, an empty list), highlight and navigation, and the first-use tip rule.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <optional>

#include "app/public_proxy.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "market/grid_answers.h"
#include "market/market_test_support.h"
#include "pages/quote/quote_nib_classes.h"
#include "pages/selfstock/new_zi_xuan.h"
#include "pages/selfstock/selfstock_nib_classes.h"
#include "pages/selfstock/table_zi_xuan.h"
#include "platform/ui/button.h"
#include "platform/ui/glide.h"
#include "services/sync_pc_self_titles.h"
#include "support/qt_gui_app.h"

namespace {

using markettest::Decoded;
using markettest::Extras;
using markettest::GridFile;

const std::vector<int> kDefault = {55, 10, 34818, 34821, 13, 19, 4};
// Head ids under which an answer states the column it is sorted by and the direction.
constexpr int kSortId = 33283, kSortOrder = 33280;

// Builds the head values of an answer: the total number of stocks, the first row this page holds
// and, if given, the sort.
Extras Page(int total, int first, std::optional<std::pair<int, int>> sort = std::nullopt) {
  Extras e{{{34056, total}, {34055, first}}};
  // An unsorted answer leaves both sort heads out, which is different from sending a zero. The
  // grid then hides its sort marks.
  if (sort) {
    e.ints.push_back({static_cast<uint16_t>(kSortId), sort->first});
    e.ints.push_back({static_cast<uint16_t>(kSortOrder), sort->second});
  }
  return e;
}

// The comm layer's text is the frame head, then the component's section: byte for byte to its end.
bool Holds(const QString& sent, const QString& section) {
  // Comparing the end of the text lets the frame head vary but still catches an extra line after
  // the section.
  return sent.endsWith(section);
}

// Loads the portrait grid on a clock that the tests move by hand. The landscape grid is loaded
// only in the tests that need it.
class ZiXuanGridTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    VZRegisterQuoteNibClasses();
    VZRegisterSelfStockNibClasses();
    // The clock reads this fixture's m_nowMs, so TearDown must remove it before the fixture goes
    // away.
    VZSetUiClockForTesting([this] { return m_nowMs; });
    m_grid = Load<NewZiXuan>("SelfStockGridPage", 2267);
    ASSERT_NE(m_grid, nullptr);
    ASSERT_NE(m_grid->vLeft(), nullptr);
  }
  void TearDown() override {
    VZSetUiClockForTesting(nullptr);
    MarketTest::TearDown();
  }
  // The desktop sync belongs to the app frame, so a list set here reaches the grid the way a real
  // sync would.
  SyncPcSelfTitles* Sync() const { return m_frame->GetSynPcSelfTitles(); }
  void Feed(QXDataGridComponent* grid, int total, int first, int count,
            std::optional<std::pair<int, int>> sort = std::nullopt, bool pushed = false,
            const markettest::CellFn& cell = markettest::NumberedCell) {
    std::vector<int> ids;
    // The answer is built with the columns the grid shows at that moment, so Feed keeps working
    // after a rebuild. The cast requires that the grid passed in is a ZixuanHeng or derived from
    // it.
    for (const QString& id : static_cast<ZixuanHeng*>(grid)->columnIds()) ids.push_back(id.toInt());
    // The file holds count rows numbered from first, and the pushed flag goes with the decoded
    // answer, not into the file.
    Decoded d(GridFile(ids, first, count, Page(total, first, sort), cell), pushed);
    ASSERT_NE(d.answer(), nullptr);
    grid->setData(d.answer());
  }
  QString Expected(QXDataGridComponent* grid, int startRow, const QString& columns, int sortId,
                   int order) const {
    QString text = QStringLiteral("[%1]\r\nid=1202\r\nstartrow=%2\r\nrowcount=20\r\n")
                       .arg(grid->getInstanceId())
                       .arg(startRow);
    // An empty column list leaves the whole columnorder line out instead of sending it without a
    // value.
    if (!columns.isEmpty()) text += QStringLiteral("columnorder=%1\r\n").arg(columns);
    return text + QStringLiteral("sortid=%1\r\nsortorder=%2\r\n").arg(sortId).arg(order);
  }
  // Runs the main loop until the condition holds (at most two seconds).
  template <class Condition>
  bool WaitFor(Condition done) {
    // This timer runs on real time, while the grid's clock stands still unless a test moves it. A
    // wait therefore can't push an animation past the moment set.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The condition is asked once more, so a wait that ran out of time returns false and not just
    // the end of the loop.
    return done();
  }
  // Column 0 is the corner title, and the others count in the order of columnIds.
  void Press(int column) { m_grid->presstitlebuttonDown(m_grid->gridTitleButton(column)); }
  double LeftOffset() const { return m_grid->vLeft()->contentOffset().y(); }

  qint64 m_nowMs = 100000;
  NewZiXuan* m_grid = nullptr;
};

// ---- Columns

struct ColumnCase {
  // No value means the desktop sync has no list, while an empty list means it has one without
  // columns. Both must fall back to the defaults.
  std::optional<QStringList> synced;
  // The nib's text separates the ids by commas and may contain spaces, as in "55, 10 ,13".
  const char* defaults;
  QStringList columns;
  const char* text;  // null: none
};

TEST(ZiXuanGridColumns, TheDesktopListWinsThenTheDefaultTextAndBothEmptyGiveNone) {
  const std::vector<ColumnCase> cases = {
      {QStringList{"55", "10", "13", "4"}, "55,10,34818", {"55", "10", "13", "4"}, "55|10|13|4|"},
      {std::nullopt, "55,10,13", {"55", "10", "13"}, "55|10|13|"},
      {QStringList{}, "55, 10 ,13", {"55", "10", "13"}, "55|10|13|"},
      {std::nullopt, "", {}, nullptr},
      {QStringList{}, "  ", {}, nullptr},
  };
  for (const ColumnCase& c : cases) {
    // A desktop list with columns replaces the defaults completely. The first case shows 55, 10,
    // 13, 4 and nothing of the default 34818.
    const QStringList columns = VZZixuanColumns(c.synced, QString::fromLatin1(c.defaults));
    EXPECT_EQ(columns, c.columns) << c.defaults;
    // The request joins the ids with bars and puts one after the last as well, so three columns
    // give "55|10|13|".
    const QString text = VZZixuanColumnText(columns);
    if (c.text) {
      EXPECT_EQ(text, QString::fromLatin1(c.text));
    } else {
      // With no columns the text must be null and not merely empty, which is stricter than a check
      // for isEmpty.
      EXPECT_TRUE(text.isNull()) << text.toStdString();
    }
  }
}

TEST(ZiXuanGridColumns, TitlesDifferOnlyWhenTheDesktopListAsksForOthers) {
  const QStringList shown{"55", "10", "4"};
  // A missing or empty desktop list asks for nothing, so it never counts as a difference, whatever
  // is shown.
  EXPECT_FALSE(VZZixuanTitlesDiffer(std::nullopt, shown));
  EXPECT_FALSE(VZZixuanTitlesDiffer(QStringList{}, shown));
  // Nothing is shown yet, but the desktop list has columns, so this does count as a difference.
  EXPECT_TRUE(VZZixuanTitlesDiffer(QStringList{"55", "4"}, QStringList{}));
  EXPECT_FALSE(VZZixuanTitlesDiffer(QStringList{"55", "10", "4"}, shown));
  // Both lists have three entries, so the ids themselves have to be compared and not just the
  // number of them.
  EXPECT_TRUE(VZZixuanTitlesDiffer(QStringList{"55", "13", "4"}, shown));
}

TEST_F(ZiXuanGridTest, TheNibsDefaultColumnsAreShownWithTheirTitlesUntilTheDesktopListComes) {
  EXPECT_EQ(m_grid->columnIds(), QStringList({"55", "10", "34818", "34821", "13", "19", "4"}));
  EXPECT_EQ(m_grid->leftCellWidth(), 110);
  // Titles follow the order of the ids: button 2 belongs to 34818 and button 6 to 4.
  EXPECT_EQ(m_grid->gridTitleButton(2)->normalTitle(), QString::fromUtf8("涨幅"));
  EXPECT_EQ(m_grid->gridTitleButton(6)->normalTitle(), QString::fromUtf8("代码"));
  EXPECT_FALSE(m_grid->isUpdateTitle()) << "no desktop list";

  m_ui.calls.clear();
  // Kept to show that setting the list only queues the rebuild. The old views must still stand
  // when the setter returns.
  QWidget* before = m_grid->vLeft();
  Sync()->setStrPCArrayID(QStringList{"55", "10", "13", "4"});
  EXPECT_EQ(m_grid->vLeft(), before) << "the rebuild waits for the main loop";
  ASSERT_TRUE(WaitFor([&] { return m_grid->columnIds().size() == 4; }));
  // Button 2 now belongs to id 13, the third of the new list, so its title changes along with the
  // column.
  EXPECT_EQ(m_grid->gridTitleButton(2)->normalTitle(), QString::fromUtf8("总手"));
  // Four columns have buttons 0 to 3. An index past the last gives null, so callers have to check
  // it.
  EXPECT_EQ(m_grid->gridTitleButton(4), nullptr);
  // The rebuild runs the page's appear hooks again, which leads to a request with the new columns.
  EXPECT_TRUE(m_ui.calls.contains("RunCurPageHook willAppear")) << m_ui.calls.join("\n").toStdString();
  EXPECT_TRUE(m_ui.calls.contains("RunCurPageHook didAppear"));
  EXPECT_TRUE(SentTextOf(m_grid).contains("columnorder=55|10|13|4|\r\n"));

  // The same list again still rebuilds (new views) and asks again.
  m_ui.calls.clear();
  // The guarded pointer turns null when the old view is destroyed. Comparing addresses wouldn't
  // do, since a new view could be given the old one's address.
  QPointer<QWidget> old = m_grid->vLeft();
  Sync()->setStrPCArrayID(QStringList{"55", "10", "13", "4"});
  ASSERT_TRUE(WaitFor([&] { return old.isNull(); }));
  EXPECT_NE(m_grid->vLeft(), nullptr);
  EXPECT_TRUE(m_ui.calls.contains("RunCurPageHook didAppear"));

  // At willAppear only a difference rebuilds.
  QPointer<QWidget> kept = m_grid->vLeft();
  // The shown columns already match the desktop list, so the views stay and the page doesn't
  // flicker through a rebuild.
  m_grid->willAppear();
  EXPECT_EQ(m_grid->vLeft(), kept.data());
  m_grid->willDisappear();
}

TEST_F(ZiXuanGridTest, WillAppearRebuildsWhenTheListChangedWhileAway) {
  // With the grid no longer observing, the new list arrives unnoticed, as it would while the page
  // is away.
  Sync()->removeObesrver(m_grid);
  Sync()->setStrPCArrayID(QStringList{"55", "34818", "4"});
  EXPECT_TRUE(m_grid->isUpdateTitle());
  // Here the rebuild happens inside the call: the columns are checked on the next line without
  // running the main loop.
  m_grid->willAppear();
  EXPECT_EQ(m_grid->columnIds(), QStringList({"55", "34818", "4"}));
  EXPECT_FALSE(m_grid->isUpdateTitle());
  m_grid->willDisappear();
}

// ---- Requests and sorting

TEST_F(ZiXuanGridTest, RequestsFollowTheSortTogglesAndAMarketChangeSendsNoSort) {
  const QString columns = "55|10|34818|34821|13|19|4|";
  EXPECT_PRED2(Holds, SentTextOf(m_grid), Expected(m_grid, 0, columns, -1, 0)) << "fresh: unsorted";
  // Twenty of 25 rows arrive and the answer has no sort heads, so no mark may show.
  Feed(m_grid, 25, 0, 20);
  EXPECT_TRUE(m_grid->sortMarkRight()->isHidden());

  Press(2);  // 涨幅, sent at once
  // The first press on an unsorted grid sends order 0, and the answer then reports order 1, shown
  // as "↓". After that, a press on the same column sends the order last answered: 1 after "↓" and
  // 0 after "↑".
  EXPECT_PRED2(Holds, LastSent(), Expected(m_grid, 0, columns, 34818, 0));
  EXPECT_TRUE(m_grid->isCornerRestoreShown());
  Feed(m_grid, 25, 0, 20, std::make_pair(34818, 1));
  EXPECT_EQ(m_grid->sortMarkRight()->normalTitle(), QString::fromUtf8("涨幅↓"));
  EXPECT_EQ(m_grid->sortMarkRight()->frame(), QRectF(80, 0, 80, 40)) << "cell width × (i − 1)";
  EXPECT_FALSE(m_grid->sortMarkRight()->isHidden());

  Press(2);
  EXPECT_PRED2(Holds, LastSent(), Expected(m_grid, 0, columns, 34818, 1));
  Feed(m_grid, 25, 0, 20, std::make_pair(34818, 0));
  EXPECT_EQ(m_grid->sortMarkRight()->normalTitle(), QString::fromUtf8("涨幅↑"));

  Press(2);  // after "↑" it goes down again
  EXPECT_PRED2(Holds, LastSent(), Expected(m_grid, 0, columns, 34818, 0));
  Feed(m_grid, 25, 0, 20, std::make_pair(34818, 1));

  // The corner drops the sort column, so the id goes back to -1. The order of the last answer, 1,
  // still goes out with it.
  Press(0);  // the corner
  EXPECT_PRED2(Holds, LastSent(), Expected(m_grid, 0, columns, -1, 1));
  EXPECT_FALSE(m_grid->isCornerRestoreShown());
  Feed(m_grid, 25, 0, 20);
  // There is one mark over the fixed left part and one over the moving right part, and an unsorted
  // answer must hide both.
  EXPECT_TRUE(m_grid->sortMarkRight()->isHidden());
  EXPECT_TRUE(m_grid->sortMarkLeft()->isHidden());

  // The code column does not sort: no request, the corner shows its restore image.
  const int requests = Comm()->GetRequestCount();
  const QString last = LastSent();
  Press(6);
  EXPECT_EQ(Comm()->GetRequestCount(), requests);
  EXPECT_EQ(LastSent(), last);
  EXPECT_TRUE(m_grid->isCornerRestoreShown());

  // Sorted, then the market changes: the table is emptied and the next request carries no sort.
  Press(3);
  // Column 3 is 34821. The grid must be sorted and filled here, or the emptying checked below
  // would prove nothing.
  Feed(m_grid, 25, 0, 20, std::make_pair(34821, 1));
  EXPECT_FALSE(m_grid->cellText(0, 1).trimmed().isEmpty());
  // Setting the shared variable is all the test does, so the grid has to notice the new market by
  // itself.
  QX_Setting_Vars_Proxy::SetVariableValue("marketId", 3, "default");
  EXPECT_PRED2(Holds, SentTextOf(m_grid), Expected(m_grid, 0, columns, -1, 0));
  EXPECT_TRUE(m_grid->stockCodes().isEmpty());
  // An emptied cell holds a single space and not an empty text. That is why the check for a filled
  // cell above trims first.
  EXPECT_EQ(m_grid->cellText(0, 1), " ");
  EXPECT_PRED2(Holds, SentTextOf(m_grid), Expected(m_grid, 0, columns, -1, 0))
      << "the same market again keeps going";
}

TEST_F(ZiXuanGridTest, AGridWithoutColumnsSendsNoColumnOrder) {
  auto* landscape = Load<ZixuanHeng>("SelfStockLandscapePage", 2238);
  ASSERT_NE(landscape, nullptr);
  // This label in the nib carries the default column text. Emptying it leaves the grid without
  // columns, as there is no desktop list either.
  auto* label = landscape->findChild<QLabel*>("_propertyDataId");
  ASSERT_NE(label, nullptr);
  label->setText(QString());
  // The columns were read when the page was loaded, so they have to be read again after the label
  // changed.
  landscape->initColumnData();
  EXPECT_TRUE(landscape->columnIds().isEmpty());
  EXPECT_PRED2(Holds, SentTextOf(landscape), Expected(landscape, 0, QString(), -1, 0));
}

// ---- Cells, rows and sideways rest

TEST(ZiXuanGridRules, CellTagsRowsSnapAndArrows) {
  // A tag is 1000 plus row times the third argument plus column, with fractions dropped: row 2,
  // column 3 with 40 gives 1000 + 80 + 3 = 1083. Tags stay distinct only while the columns are
  // fewer than that third argument.
  EXPECT_EQ(VZNewZiXuanCellTag(0, 0, 40), 1000);
  EXPECT_EQ(VZNewZiXuanCellTag(2, 3, 40), 1083);
  EXPECT_EQ(VZNewZiXuanCellTag(1, 1, 40.5), 1041);

  // The real row counts the extra row as row 0. The table row is the index into the data, with -1
  // for the extra row itself.
  struct RowCase {
    int row;
    bool fromRight, extra;
    int real, table;
  };
  for (const RowCase& c : std::vector<RowCase>{{0, false, true, 0, -1},
                                               {3, false, true, 3, 2},
                                               {0, true, true, 1, 0},
                                               {3, true, true, 4, 3},
                                               {3, false, false, 3, 3},
                                               {3, true, false, 3, 3}}) {
    // The left part contains the extra row, so its touch rows are already real rows. The right
    // part starts below it, so one is added: row 3 there is real row 4 and data row 3. Without the
    // extra row all the numbers are the same.
    const int real = VZNewZiXuanRealRow(c.row, c.fromRight, c.extra);
    EXPECT_EQ(real, c.real) << c.row << c.fromRight << c.extra;
    EXPECT_EQ(VZNewZiXuanTableRow(real, c.extra), c.table);
  }

  // The offset where the scrolling stopped, the furthest offset possible, and the offset it should
  // come to rest at.
  struct SnapCase {
    double x, max, target;
  };
  for (const SnapCase& c : std::vector<SnapCase>{{0, 350, 0},
                                                 {30, 350, 0},
                                                 {40, 350, 0},
                                                 {41, 350, 80},
                                                 {160, 350, 160},
                                                 {345, 350, 320},
                                                 {350, 350, 350},
                                                 {250, 350, 240}}) {
    // Offsets go to the nearest multiple of the column width, here 80. Exactly half, 40, goes back
    // to 0, while 41 goes on to 80. The far end is the exception: 350 stays at 350 although it
    // isn't a multiple, so the last column can be seen whole, but 345 goes back to 320.
    EXPECT_EQ(VZNewZiXuanSnap(c.x, 80, c.max), c.target) << c.x;
  }

  struct ArrowCase {
    double x;
    int columns;
    double left, right;
  };
  for (const ArrowCase& c : std::vector<ArrowCase>{
           {0, 7, 0.4, 1.0}, {80, 7, 1.0, 1.0}, {160, 7, 1.0, 0.4}, {0, 4, 0.4, 0.4}, {79, 8, 0.4, 1.0}}) {
    // An alpha of 0.4 is the dim arrow. The left one stays dim until a whole column has gone by,
    // so 79 is dim and 80 is not. The right one dims when no more columns follow: with 7 columns
    // it is full at 80 and dim at 160, and with 4 columns both are dim from the start.
    const auto [left, right] = VZNewZiXuanArrowAlphas(c.x, 80, c.columns);
    EXPECT_EQ(left, c.left) << c.x << " " << c.columns;
    EXPECT_EQ(right, c.right) << c.x << " " << c.columns;
  }
}

TEST_F(ZiXuanGridTest, CellsCarryTheirTagsAndTouchesMapToRowsWithAndWithoutTheExtraRow) {
  Feed(m_grid, 25, 0, 20);
  // An answer that starts at row 0 brings the extra row with it.
  ASSERT_TRUE(m_grid->hasExtraRow());
  QWidget* cell = m_grid->cellAt(2, 3);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(VZTag(cell), 1083);
  EXPECT_EQ(m_grid->cellText(2, 0), QString::fromUtf8("股票2"));
  EXPECT_EQ(m_grid->cellText(2, 6), "600002");
  // The same touch row 0 means two different things: the extra row on the left, the first stock on
  // the right.
  EXPECT_EQ(m_grid->getRealRow(0, m_grid->vLeft()), 0) << "the extra row on the left";
  EXPECT_EQ(m_grid->getRealRow(0, m_grid->vRight()), 1) << "the right part starts at data row 0";
  EXPECT_EQ(m_grid->getTableRow(1), 0);

  // The page starts at row 20 and has no extra row, so touch, real and data rows agree in both
  // parts.
  Feed(m_grid, 25, 20, 5);  // a later page: no extra row
  EXPECT_FALSE(m_grid->hasExtraRow());
  EXPECT_EQ(m_grid->getRealRow(2, m_grid->vLeft()), 2);
  EXPECT_EQ(m_grid->getRealRow(2, m_grid->vRight()), 2);
  EXPECT_EQ(m_grid->getTableRow(2), 2);
  // Rows are numbered within the page: row 0 of this answer is stock 20 of the list.
  EXPECT_EQ(m_grid->cellText(0, 0), QString::fromUtf8("股票20"));
}

// ---- The extra row

TEST_F(ZiXuanGridTest, TheExtraRowGoesInAboveRowZeroAndSlidesAwayThreeSecondsLater) {
  const double contentBefore = m_grid->vLeft()->contentSize().height();
  Feed(m_grid, 25, 0, 20);
  const int H = m_grid->extraViewHeight();
  EXPECT_EQ(H, 46);
  ASSERT_TRUE(m_grid->hasExtraRow());
  // All these frames are in the coordinates of the left scroll view's content, so the extra row
  // and both parts can be compared directly.
  EXPECT_EQ(m_grid->contentFrameInLeft(m_grid->extraView()), QRectF(0, 0, 320, H));
  EXPECT_EQ(m_grid->contentFrameInLeft(m_grid->vLeftContent()).top(), H);
  EXPECT_EQ(m_grid->contentFrameInLeft(m_grid->vRight()).top(), H);
  // Twenty rows of 40 points plus the extra row: 800 + 46 = 846. Without the added height the last
  // row couldn't be scrolled fully into view.
  EXPECT_EQ(m_grid->vLeft()->contentSize().height(), 20 * 40 + H);
  EXPECT_NE(contentBefore, 0);
  EXPECT_TRUE(m_grid->isHidingExtraRow());

  // The timer's handler is called by hand with the clock just below the limit. It must look at the
  // time passed and not trust that it was called on time.
  m_nowMs += 2999;
  m_grid->extraRowTimerFired();
  EXPECT_EQ(LeftOffset(), 0) << "not before 3 s";
  m_nowMs += 1;
  // At exactly 3000 ms the slide begins, and it is noted as shown so that later answers don't wait
  // again.
  m_grid->extraRowTimerFired();
  EXPECT_TRUE(m_grid->shownDemo());
  // The slide lasts one second. The clock is stopped at its middle, so the offset stays between 0
  // and 46 however long the loop runs.
  m_nowMs += 500;
  ASSERT_TRUE(WaitFor([&] { return LeftOffset() > 0; }));
  EXPECT_LT(LeftOffset(), H) << "half way through its second";
  // The full second is over, so the offset has to land exactly on the row's height.
  m_nowMs += 500;
  ASSERT_TRUE(WaitFor([&] { return LeftOffset() == H; }));

  // Back at the top after the first time: a direct answer hides it at once, without the timer.
  m_grid->vLeft()->setContentOffset(QPointF(0, 0), false);
  Feed(m_grid, 25, 0, 20);
  // No time has passed on the test clock, so this offset can't come from a slide.
  EXPECT_EQ(LeftOffset(), H);
  EXPECT_FALSE(m_grid->isHidingExtraRow());

  // Removed: the rows move back up by H.
  m_grid->setExtraView(false);
  EXPECT_FALSE(m_grid->hasExtraRow());
  EXPECT_EQ(m_grid->contentFrameInLeft(m_grid->vLeftContent()).top(), 0);
  EXPECT_EQ(m_grid->contentFrameInLeft(m_grid->vRight()).top(), 0);
  EXPECT_EQ(m_grid->vLeft()->contentSize().height(), 20 * 40);
}

TEST_F(ZiXuanGridTest, PushesWaitWhileTheExtraRowIsInViewAndKeepComingOnLaterPages) {
  // Only column 10 differs from the usual cells, so cellText(0, 1) alone tells whether a push was
  // taken.
  auto pushedCell = [](int id, int row) {
    return id == 10 ? QString("P%1").arg(row).toStdU16String() : markettest::NumberedCell(id, row);
  };
  Feed(m_grid, 25, 0, 20);
  const QString before = m_grid->cellText(0, 1);
  // The same page as before but marked as pushed. The grid has to leave its rows as they are while
  // the offset is 0.
  Feed(m_grid, 25, 0, 20, std::nullopt, true, pushedCell);
  EXPECT_EQ(m_grid->cellText(0, 1), before) << "the extra row is in view";
  // An offset equal to the row's height puts the extra row just out of view.
  m_grid->vLeft()->setContentOffset(QPointF(0, m_grid->extraViewHeight()), false);
  // The push is sent again, so the check below covers a new push and not the one held back before.
  Feed(m_grid, 25, 0, 20, std::nullopt, true, pushedCell);
  EXPECT_EQ(m_grid->cellText(0, 1), "P0") << "slid away, the rows update";

  // A later page has no extra row: its top rows update at any offset.
  Feed(m_grid, 25, 20, 5);
  // On the first page this offset would hold pushes back. Here it must not, because there is no
  // extra row to be in view.
  m_grid->vLeft()->setContentOffset(QPointF(0, 0), false);
  Feed(m_grid, 25, 20, 5, std::nullopt, true, pushedCell);
  // The pushed text carries the number in the whole list, so the first row of this page reads P20.
  EXPECT_EQ(m_grid->cellText(0, 1), "P20");
}

TEST_F(ZiXuanGridTest, ASidewaysDragPinsTheVisiblePartOfTheRowAndTheEndPutsItBack) {
  Feed(m_grid, 25, 0, 20);
  // Ten of the row's 46 points are scrolled away, which leaves the 36 that are pinned.
  m_grid->vLeft()->setContentOffset(QPointF(0, 10), false);
  m_grid->scrollViewWillBeginDragging(m_grid->vRight());
  ASSERT_TRUE(m_grid->isExtraViewPinned());
  // The row is taken out of the scrolling content and placed at y 40, just below the titles, so it
  // stays still while the columns move.
  EXPECT_EQ(m_grid->extraView()->frame(), QRectF(0, 40, 320, 36)) << "its visible 36 points under the titles";
  QWidget* addArea = VZSubviews(m_grid->extraView()).first();
  // The contents are shifted up by the same 10 points, so the row looks exactly as it did before
  // the drag.
  EXPECT_EQ(VZFrame(addArea).top(), -10);
  EXPECT_FALSE(m_grid->vLeft()->scrollEnabled()) << "the body holds still";

  // At offset 100 the columns are 1.25 widths of 80 along, so the nearest stop is 80.
  m_grid->vRight()->setContentOffset(QPointF(100, 0), false);
  m_grid->scrollViewDidEndDecelerating(m_grid->vRight());
  EXPECT_EQ(m_grid->restOffset(), 80) << "snapped to the nearer column";
  EXPECT_TRUE(m_grid->isExtraViewPinned()) << "until the snap's animation ends";
  // The end of the animation is reported by hand. Unpinning earlier would let the row slide with
  // the columns during the snap.
  m_grid->scrollViewDidEndScrollingAnimation(m_grid->vRight());
  EXPECT_FALSE(m_grid->isExtraViewPinned());
  // Back in the content, the row has its full height again and its old place at the top.
  EXPECT_EQ(m_grid->contentFrameInLeft(m_grid->extraView()), QRectF(0, 0, 320, 46));
  EXPECT_EQ(VZFrame(addArea).top(), 0) << "its content back in place";
  EXPECT_TRUE(m_grid->vLeft()->scrollEnabled());
  // The titles have to rest at the same offset as the columns, or they would stand over the wrong
  // values.
  EXPECT_EQ(m_grid->titleOffset(), 80);
}

// With no stocks the extra row is all the grid has to show, so it must neither be hidden nor
// scrolled away.
TEST_F(ZiXuanGridTest, AnEmptyListKeepsTheExtraRowWithScrollingOff) {
  Feed(m_grid, 0, 0, 0);
  EXPECT_TRUE(m_grid->hasExtraRow());
  EXPECT_FALSE(m_grid->extraView()->isHidden());
  EXPECT_FALSE(m_grid->vLeft()->scrollEnabled());
  EXPECT_FALSE(m_grid->vRight()->scrollEnabled());
  EXPECT_FALSE(m_grid->isHidingExtraRow());
  // The hide is asked for directly, so the rule has to hold in the method itself and not only in
  // the timer that normally leads to it.
  m_grid->hiddenExtraView();
  EXPECT_EQ(LeftOffset(), 0) << "never slides away from an empty grid";
}

// ---- Touches

TEST_F(ZiXuanGridTest, TouchesHighlightRowsAndOpenTheStockTheSearchOrTheListForm) {
  Feed(m_grid, 25, 0, 20);
  m_grid->didSelectRowAtIndexBegan(0, m_grid->vRight());  // data row 0 from the right part
  // The cast gives null for another kind of widget, so it relies on cells and the add area being
  // VZViews.
  auto colour = [](QWidget* w) { return qobject_cast<VZView*>(w)->backgroundColor(); };
  EXPECT_EQ(colour(m_grid->cellAt(0, 0)), kVZNewZiXuanHighlight);
  // Columns 0 and 5 lie in different parts, and one touch has to colour the row across both.
  EXPECT_EQ(colour(m_grid->cellAt(0, 5)), kVZNewZiXuanHighlight);
  m_ui.calls.clear();
  // The stock opens only when the touch ends on the row where it began, as the next step shows.
  m_grid->didSelectRowAtIndexEnd(0, m_grid->vRight());
  EXPECT_TRUE(m_ui.calls.contains("GoToPageWithId 2205 {\"baojiaSelectedIndex\":1,\"stockCode\":\"600000\"}"))
      << m_ui.calls.join("\n").toStdString();
  // The page is also given the list to switch through. The focus 0 is the touched data row, and
  // 600019 is the last of the twenty rows fed.
  const QStringList switcher = m_ui.calls.filter("SetScrollableTitlesWithFocus 0");
  ASSERT_EQ(switcher.size(), 1);
  // The codes of the test rows are not in the local list: each is titled by its code.
  EXPECT_TRUE(switcher.first().contains("600019")) << switcher.first().toStdString();

  // Began on one row, ended on another: nothing opens and the highlight goes.
  m_ui.calls.clear();
  // Touch row 2 on the left is data row 1, since the extra row counts as 0. The colour is
  // therefore looked for in row 1.
  m_grid->didSelectRowAtIndexBegan(2, m_grid->vLeft());
  EXPECT_EQ(colour(m_grid->cellAt(1, 2)), kVZNewZiXuanHighlight);
  m_grid->didSelectRowAtIndexEnd(3, m_grid->vLeft());
  EXPECT_TRUE(m_ui.calls.isEmpty());
  EXPECT_EQ(colour(m_grid->cellAt(1, 2)), QColor(Qt::white));
  // -1 means that no row is held. Leaving the old row there could let the next touch end match it.
  EXPECT_EQ(m_grid->curSelectRow(), -1);

  // The add area opens the search.
  m_grid->didSelectRowAtIndexBegan(0, m_grid->vLeft());
  QWidget* addArea = VZSubviews(m_grid->extraView()).first();
  EXPECT_EQ(colour(addArea), kVZNewZiXuanHighlight);
  m_grid->didSelectRowAtIndexEnd(0, m_grid->vLeft());
  // The whole call list is compared, so opening the search may not also open a stock or set the
  // switcher.
  EXPECT_EQ(m_ui.calls,
            QStringList{"GoToPageWithId 2800 {\"SearchModel\":\"modelType\",\"back_pageid\":\"2201\"}"});

  // 切换列表 forgets the grid form and goes to the list.
  CVZString16 name;
  CopyNSStringToVZString(QString::fromLatin1(kVZNewCustomStock), name);
  // These are three letters without a closing zero, so the length has to be passed along.
  char yes[] = {'Y', 'E', 'S'};
  QX_Middle_Public_Proxy::SetRecordset(name, yes, 3);
  m_ui.calls.clear();
  m_grid->ChangeStockListClicked();
  EXPECT_TRUE(m_ui.calls.contains("GoToPageWithId 2201 {}")) << m_ui.calls.join("\n").toStdString();
  EXPECT_TRUE(m_ui.calls.contains("CloseMenu"));
  CVZSmartBuffer stored;
  // The choice stored above has to read back as nothing, or the grid form would still be
  // remembered.
  EXPECT_EQ(QX_Middle_Public_Proxy::GetRecordset(name, stored), 0);
}

TEST_F(ZiXuanGridTest, AUserChangeRestartsAtRowZero) {
  // The grid shows the page from row 20 first, so a request from row 0 can only come from the
  // restart.
  Feed(m_grid, 25, 20, 5);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZUserChanged, 1, "default");
  // Appearing uses up the flag: it is set back to 0, so the next appearance doesn't restart the
  // list again.
  m_grid->didAppear();
  int value = -1;
  QX_Setting_Vars_Proxy::GetVariableValue(kVZUserChanged, value, "default");
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(SentTextOf(m_grid).contains("startrow=0\r\n"));
}

// ---- The first-use tip

TEST(ZiXuanGridTip, OnlyTheFirstLandscapeDisplayShowsIt) {
  // A count of -1 means that nothing is stored yet, and a store of -1 that nothing is to be
  // written.
  struct Case {
    bool landscape, firstDispSet;
    int count;
    bool set, show;
    int store;
  };
  for (const Case& c : std::vector<Case>{{true, false, -1, true, true, 0},
                                         {true, false, 0, true, true, 1},
                                         {true, false, 1, true, false, -1},
                                         {true, true, -1, false, false, -1},
                                         {false, false, -1, false, false, -1}}) {
    // With nothing stored the tip shows and 0 is written. With 0 it shows again and 1 is written,
    // and with 1 it stays away. Once firstDispSet is true, or in portrait, nothing is set, shown
    // or stored.
    const VZZixuanTipStep step = VZZixuanTipRule(c.landscape, c.firstDispSet, c.count);
    EXPECT_EQ(step.setFirstDisp, c.set) << c.landscape << c.firstDispSet << c.count;
    EXPECT_EQ(step.show, c.show);
    EXPECT_EQ(step.storeCount, c.store);
  }
}

TEST_F(ZiXuanGridTest, APortraitDisplayOfTheLandscapeGridLeavesTheTipVariableUnset) {
  auto* landscape = Load<ZixuanHeng>("SelfStockLandscapePage", 2238);
  ASSERT_NE(landscape, nullptr);
  // The app frame is upright here although the grid is the landscape one. The rule has to follow
  // the display and not the kind of grid.
  landscape->didAppear();
  int value = -1;
  // The result tells whether the variable exists at all, so this checks that it was never set, not
  // that it holds some value.
  EXPECT_EQ(QX_Setting_Vars_Proxy::GetVariableValue(kVZZixuanHengFirstDisp, value, "default"), 0);
  EXPECT_FALSE(landscape->isTipShown());
  // The stored count is still -1, so a later landscape display counts as the first.
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce(kVZZixuanHengTipCount), -1);
}

}  // namespace
