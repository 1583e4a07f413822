// The paged quote table over a real app frame, through the index list of page 2202 (the base with request
// id 1206): rows per page from the hidden label, the request texts queued and immediate, the paging
// notices, the pull that turns the page and locks the table until the requested answer (or the time-out),
// pushes that never touch the paging, the sign rule, the rise/change toggle and a null cell mid-column.
#include <QLabel>

#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "market_test_support.h"
#include "pages/market/table_gu_zhi.h"
#include "platform/ui/image_plus.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

using markettest::Decoded;
using markettest::NumberedRows;
using markettest::Paging;
using markettest::TableFile;

class TableBaseViewTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    m_list = Load<TableGuZhi>("IndexListPage", 2202);
    ASSERT_NE(m_list, nullptr);
    ASSERT_NE(m_list->tableView(), nullptr);
  }
  // The row count is given apart from the total and first row, so a test can feed an answer whose
  // rows do not fit a regular page.
  void Feed(int total, int first, int count, bool pushed = false) {
    Decoded d(TableFile(NumberedRows(first, count), Paging(total, first)), pushed);
    ASSERT_NE(d.answer(), nullptr);
    m_list->setData(d.answer());
  }
  QString Request(int startRow, int rows = 40) const {
    return QStringLiteral("[%1]\r\nid=1206\r\nstartrow=%2\r\nrowcount=%3\r\n")
        .arg(m_list->getInstanceId())
        .arg(startRow)
        .arg(rows);
  }
  // Pulls the table past its bottom (or top) by distance points and lets go.
  void Pull(bool down, double distance = 70) {
    VZTableView* table = m_list->tableView();
    table->layout();
    m_list->scrollViewWillBeginDragging(table);
    const double bottom = std::max(0.0, table->contentSize().height() - table->height());
    table->setContentOffset(QPointF(0, down ? bottom + distance : -distance));
    m_list->scrollViewDidScroll(table);
    m_list->scrollViewDidEndDragging(table, true);
    // Kept so that a test can still check how the pull ended, after the release has been handled.
    m_lastPullState = m_list->pageTurner()->scrollOffsetState();
  }
  // The cell is made by the list outside the table, so each caller deletes it.
  TableBaseCellView* CellAt(int row) {
    return qobject_cast<TableBaseCellView*>(m_list->cellForRowAtIndexPath(m_list->tableView(), {0, row}));
  }

  TableGuZhi* m_list = nullptr;
  int m_lastPullState = -1;
};

TEST_F(TableBaseViewTest, RowsPerPageComeFromTheHiddenLabel) {
  auto* label = m_list->findChild<QLabel*>("propertyLabel");
  ASSERT_NE(label, nullptr);
  struct Case {
    const char* text;
    int rows;
  };
  // The leading digits count, so "12rows" gives 12. A text without a number and a plain "0" both
  // fall back to 40, which keeps the row count from ever being 0 in these cases.
  for (const Case& c : {Case{"0", 40}, Case{"", 40}, Case{"abc", 40}, Case{"25", 25}, Case{"12rows", 12}}) {
    label->setText(QString::fromUtf8(c.text));
    // The label is read while the view is being inflated, so a new text takes effect only when
    // this is called again.
    m_list->onFinishInflate();
    EXPECT_EQ(m_list->rows(), c.rows) << c.text;
  }
  EXPECT_EQ(m_list->titleLeft()->text(), "名称");
  EXPECT_EQ(m_list->titleMid()->text(), "最新");
  EXPECT_EQ(m_list->titleRight()->text(), "涨幅");
}

TEST_F(TableBaseViewTest, TheFirstRequestIsQueuedAndAPageTurnGoesAtOnce) {
  const int pending = Comm()->GetPendingRequestCount();
  m_list->willAppear();
  EXPECT_EQ(Comm()->GetPendingRequestCount(), pending + 1);
  EXPECT_TRUE(SentTextOf(m_list).contains(Request(0))) << "byte for byte in its frame";
  EXPECT_FALSE(m_list->isSendRequest()) << "only the self-selected page records its send time";

  // The pull needs this answer first: with a total of 100 there is a next page to turn to.
  Feed(100, 0, 40);
  Pull(true);
  EXPECT_EQ(m_lastPullState, kTurnerBottomRelease);
  // The last sent text is read without emptying the queue, which shows that the page turn went
  // past it.
  EXPECT_TRUE(LastSent().contains(Request(40))) << LastSent().toStdString();
  EXPECT_TRUE(m_list->isTurningPage());
}

TEST_F(TableBaseViewTest, NoticesNameTheNeighbouringPages) {
  struct Case {
    int total, first;
    const char* up;
    const char* down;
  };
  // The last page may be short or full: 100 rows end with 81-100 and 120 rows with 81-120. Thirty
  // rows fit on one page, so neither side has a notice.
  const Case cases[] = {
      {100, 0, "", "41-80(共100条)"},
      {100, 40, "1-40(共100条)", "81-100(共100条)"},
      {100, 80, "41-80(共100条)", ""},
      {30, 0, "", ""},
      {120, 40, "1-40(共120条)", "81-120(共120条)"},
  };
  for (const Case& c : cases) {
    Feed(c.total, c.first, std::min(40, c.total - c.first));
    EXPECT_EQ(m_list->pageTurner()->upNotice(), QString::fromUtf8(c.up)) << c.total << " " << c.first;
    EXPECT_EQ(m_list->pageTurner()->downNotice(), QString::fromUtf8(c.down)) << c.total << " " << c.first;
    EXPECT_EQ(m_list->startRow(), c.first);
    EXPECT_EQ(m_list->totalRow(), c.total);
  }
}

// A pull locks the table and shows the pull view until the requested answer, which scrolls to the first
// row; a push in between replaces the rows and unlocks, but the turn goes on.
TEST_F(TableBaseViewTest, APageTurnLocksUntilItsAnswerAndPushesNeverPage) {
  Feed(100, 0, 40);
  Pull(true);
  VZTableView* table = m_list->tableView();
  ASSERT_NE(m_list->downPullView(), nullptr);
  EXPECT_TRUE(table->testAttribute(Qt::WA_TransparentForMouseEvents)) << "locked while the page comes";
  // The start row moves as soon as the pull is released, before any answer, while the notices
  // still belong to the page on screen.
  EXPECT_EQ(m_list->startRow(), 40);

  // The push says first row 0 while the turn has already moved to 40, so reading its paging would
  // throw the turn back.
  Feed(100, 0, 40, true);  // a push of the old page
  EXPECT_EQ(m_list->downPullView(), nullptr);
  EXPECT_FALSE(table->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(m_list->isTurningPage()) << "a push does not end the turn";
  EXPECT_EQ(m_list->startRow(), 40) << "nor change the paging";
  EXPECT_EQ(m_list->pageTurner()->downNotice(), "41-80(共100条)");

  Feed(100, 40, 40);
  EXPECT_FALSE(m_list->isTurningPage());
  // The name proves that the rows of the requested page, and not those of the push, are now shown.
  EXPECT_EQ(m_list->stockNames().first(), "股票40");
  EXPECT_EQ(table->contentOffset().y(), 0) << "a turned page starts at its first row";
  EXPECT_EQ(m_list->pageTurner()->upNotice(), "1-40(共100条)");

  // Back up: the previous page.
  Pull(false);
  EXPECT_TRUE(LastSent().contains(Request(0))) << LastSent().toStdString();
}

TEST_F(TableBaseViewTest, AnUpTurnFromAnOddFirstRowStopsAtTheFirstRow) {
  // From row 25 a full page up would be row -15, so the start row is held at 0 and the request
  // asks for the first page.
  Feed(100, 25, 40);
  Pull(false);
  EXPECT_EQ(m_list->startRow(), 0);
  EXPECT_TRUE(LastSent().contains(Request(0))) << LastSent().toStdString();
}

TEST_F(TableBaseViewTest, APageTurnWithoutAnswerIsGivenUpAfterTenSeconds) {
  // The manual clock has to exist before the pull, so that the start of the turn is measured on
  // it.
  vztest::ManualUiClock clock;
  Feed(100, 40, 40);
  Pull(true);
  ASSERT_TRUE(m_list->isTurningPage());
  // The limit itself counts as timed out: 9999 ms still waits, and one more makes 10000 and ends
  // the turn.
  clock.Advance(9999);
  m_list->checkPageTurnTimeout();
  EXPECT_TRUE(m_list->isTurningPage()) << "not yet";
  ASSERT_NE(m_list->downPullView(), nullptr);
  clock.Advance(1);
  m_list->checkPageTurnTimeout();
  EXPECT_FALSE(m_list->isTurningPage());
  EXPECT_EQ(m_list->downPullView(), nullptr);
  EXPECT_FALSE(m_list->tableView()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(m_list->pageTurner()->isLoading());
  // The pull had moved the start row from 40 to 80. Giving up puts it back, or the next request
  // would skip a page the user never saw.
  EXPECT_EQ(m_list->startRow(), 40) << "the page shown is the page to ask for";

  // A turn that got its answer is not given up later.
  Pull(true);
  Feed(100, 80, 20);
  clock.Advance(20000);
  m_list->checkPageTurnTimeout();
  EXPECT_EQ(m_list->startRow(), 80);
}

TEST_F(TableBaseViewTest, TheSignRuleChoosesBackgroundTitleAndPriceColour) {
  std::vector<markettest::Row> rows = NumberedRows(0, 3);
  rows[0].rise = u"-1.25%";
  rows[1].rise = u"0.00%";
  rows[2].rise = u"1.25%";
  // The total is 4 but only three rows are given, so row 3 below has no rise to show.
  Decoded d(TableFile(rows, Paging(4, 0)));
  m_list->setData(d.answer());
  struct Case {
    int row;
    const char* title;
    const char* background;
    bool greenPrice;
  };
  for (const Case& c :
       {Case{0, "1.25%", "data_fall_bac.png", true}, Case{1, "0.00%", "data_normal_bac.png", false},
        Case{2, "1.25%", "data_raise_bac.png", false}}) {
    TableBaseCellView* cell = CellAt(c.row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->stockChange()->title(VZControlState::Normal), QString::fromUtf8(c.title)) << c.row;
    EXPECT_EQ(cell->stockChange()->backgroundImage(VZControlState::Normal),
              UIImagePlus::imageNamed(QString::fromUtf8(c.background)))
        << c.row;
    // Two missing images would compare as equal, so this makes sure that the picture was really
    // loaded.
    EXPECT_FALSE(cell->stockChange()->backgroundImage(VZControlState::Normal).isNull()) << "from the bundle";
    if (c.greenPrice) {
      EXPECT_EQ(VZLabelColour(cell->stockLast()), QColor::fromRgbF(0, 0.6, 0, 1));
    }
    delete cell;
  }
  // A row beyond the rises: no title on the neutral background.
  TableBaseCellView* missing = CellAt(3);
  EXPECT_EQ(missing->stockChange()->title(VZControlState::Normal), "");
  EXPECT_EQ(missing->stockChange()->backgroundImage(VZControlState::Normal),
            UIImagePlus::imageNamed("data_normal_bac.png"));
  delete missing;
  // A text that falls without a minus sign keeps its first character.
  EXPECT_EQ(VZValueShown(QStringLiteral("(1.25)"), -1), "(1.25)");
}

TEST_F(TableBaseViewTest, TheValueButtonTogglesRiseAndChangeForEveryRow) {
  Feed(2, 0, 2);
  TableBaseCellView* cell = CellAt(1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->stockChange()->title(VZControlState::Normal), "1.00%");
  // The toggle belongs to the list and not to the cell, so pressing row 1 also changes what row 0
  // shows. The other cell is built afterwards and reads the new state, and pressing that one
  // switches back.
  cell->stockChange()->clicked();
  EXPECT_TRUE(m_list->showsChange());
  EXPECT_EQ(m_list->titleRight()->text(), "涨跌");
  TableBaseCellView* other = CellAt(0);
  EXPECT_EQ(other->stockChange()->title(VZControlState::Normal), "+0.10");
  other->stockChange()->clicked();
  EXPECT_EQ(m_list->titleRight()->text(), "涨幅");
  delete cell;
  delete other;
}

// A null cell mid-column keeps its row: the codes handed on stay with their names.
TEST_F(TableBaseViewTest, ANullCellKeepsTheColumnAligned) {
  CVZStuffTableStruct table;
  // A null text is added as a null entry and not skipped, so the later entries keep their index.
  // Without it the third code would move up beside the second name.
  auto column = [](std::initializer_list<const char16_t*> texts) {
    auto* list = new CVZArrayPtr<CVZString16>;
    for (const char16_t* t : texts) {
      CVZString16* s = nullptr;
      if (t) {
        s = new CVZString16;
        const std::u16string u(t);
        s->Copy(reinterpret_cast<const unsigned short*>(u.data()), static_cast<int>(u.size()));
      }
      list->Add(s);
    }
    return list;
  };
  table.AddBodyText(55, column({u"甲", u"乙", u"丙"}));
  table.AddBodyText(4, column({u"600001", nullptr, u"600003"}));
  m_list->setData(&table);
  ASSERT_EQ(m_list->stockCodes().size(), 3);
  EXPECT_EQ(m_list->stockCodes().at(1), "");
  EXPECT_EQ(m_list->stockCodes().at(2), "600003");

  m_list->didSelectRowAtIndexPath(m_list->tableView(), {0, 2});
  // The missing code leaves an empty place between the two bars, so the three codes still pair
  // with the three names and the focus 2 finds the right one.
  ASSERT_EQ(m_ui.calls.size(), 2);
  EXPECT_EQ(m_ui.calls.at(0), "GoToPageWithId 2205 {\"baojiaSelectedIndex\":1,\"stockCode\":\"600003\"}");
  EXPECT_EQ(m_ui.calls.at(1), "SetScrollableTitlesWithFocus 2 甲|乙|丙 600001||600003");
}

TEST_F(TableBaseViewTest, NullAndTextAnswersEmptyTheRows) {
  // Rows are fed before each of the two answers, so that an empty list can only be the work of the
  // answer after it.
  Feed(2, 0, 2);
  m_list->setData(nullptr);
  EXPECT_TRUE(m_list->stockNames().isEmpty());
  Feed(2, 0, 2);
  CVZStuffTextStruct text;
  m_list->setData(&text);
  EXPECT_TRUE(m_list->stockNames().isEmpty());
}

TEST_F(TableBaseViewTest, AnIndexTapWithoutCodeOpensTheQuotePageWithoutOne) {
  Feed(2, 0, 2);
  // Row 5 lies past the two rows fed. The page still opens, but the stockCode entry is left out
  // altogether instead of being sent empty.
  m_list->didSelectRowAtIndexPath(m_list->tableView(), {0, 5});
  ASSERT_FALSE(m_ui.calls.isEmpty());
  EXPECT_EQ(m_ui.calls.first(), "GoToPageWithId 2205 {\"baojiaSelectedIndex\":1}");
}

}  // namespace
