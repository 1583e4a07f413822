// The smart stock selection of page 2236 and its picker over a real app frame: the catalogue from the
// stored indices to codes, statistic column, criterion, titles and navigation title (and nothing sent, no
// spinner, for indices outside it), the request byte for byte, the paging table, a pull and a criterion
// change, pushes, the cleared cell, the toggle, the row tap, and the two-wheel picker's rows, preselection,
// Done and Cancel. VZ_MARKET_SHOTS names a folder to keep the picture of the page with its picker.
#include <QImage>
#include <QLabel>

#include "config/setting_vars_proxy.h"
#include "market_test_support.h"
#include "pages/market/navigation_item_znxg.h"
#include "pages/market/table_znxg.h"
#include "pages/market/xuangu_catalogue.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/view_animation.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"
#include "ui/custom_picker_view.h"

namespace {

using markettest::Decoded;
using markettest::Extras;
using markettest::NumberedRows;
using markettest::Paging;
using markettest::TableFile;

// Writes both indices straight into the "default" settings with no range check, so a test can also
// store values such as -1 or 6. It only stores; a new criterion shows in the list once a request
// is made, so tests follow it with a request.
void Choose(int type, int second) {
  QX_Setting_Vars_Proxy::SetVariableValue("XuangguType", type, "default");
  QX_Setting_Vars_Proxy::SetVariableValue("XuangguSecond", second, "default");
}

// Reads a setting back and gives -1 when it has never been stored. A stored -1 therefore looks the
// same as a missing one.
int Stored(const char* name) {
  int value = -1;
  return QX_Setting_Vars_Proxy::GetVariableValue(name, value, "default") ? value : -1;
}

class SmartSelectionTest : public markettest::MarketTest {
 protected:
  // The page is taken from the back of m_pages after the load, so nothing may load another page in
  // between. The list and its table are asserted first because the helpers below use both without
  // a null check.
  void SetUp() override {
    MarketTest::SetUp();
    m_list = Load<TableZNXG>("SmartSelectPage", 2236);
    ASSERT_NE(m_list, nullptr);
    ASSERT_NE(m_list->tableView(), nullptr);
    m_page = qobject_cast<PageView*>(m_pages.back().get());
  }
  // The expected request body, with the row count fixed at 40 and the instance id taken from the
  // live list. Tests compare it with endsWith, so text ahead of the bracketed section does not
  // matter but a single byte after the last line break does.
  QString Request(int startRow, const QString& criterion) const {
    return QStringLiteral("[%1]\r\nid=1258\r\nstartrow=%2\r\nrowcount=40\r\nxuangu=%3\r\n")
        .arg(m_list->getInstanceId())
        .arg(startRow)
        .arg(criterion);
  }
  // A page of rows with the criterion's statistic column (every row's value "-2.50") when it has one.
  void Feed(int total, int first, bool pushed = false) {
    // The last page is cut at the total: total 100 with first 80 gives 20 rows. A first row at or
    // past the total gives 0, not a negative count that would turn into a huge size_t below.
    const int count = std::max(0, std::min(40, total - first));
    // The statistic is asked of the list at the moment of the call, so after a change of criterion
    // the request has to be made before the answer is fed.
    const int statistic = m_list->statisticId();
    const bool own = statistic > 0 && statistic != 34821;
    Decoded d(TableFile(NumberedRows(first, count), Paging(total, first), own ? statistic : 0,
                        std::vector<std::u16string>(static_cast<size_t>(count), u"-2.50")),
              pushed);
    // A failed assert leaves only this helper and the calling test goes on, so what follows in the
    // test then fails on its own checks.
    ASSERT_NE(d.answer(), nullptr);
    m_list->setData(d.answer());
  }
  // Plays a drag by calling the scroll handlers in the order of a real one: begin, scroll, end.
  // The offset must be set before the scroll handler runs, since that is the position it finds.
  // When the rows are shorter than the table, bottom is 0 and the pull is simply 70 points down.
  void PullPastBottom() {
    VZTableView* table = m_list->tableView();
    m_list->scrollViewWillBeginDragging(table);
    const double bottom = std::max(0.0, table->contentSize().height() - table->height());
    table->setContentOffset(QPointF(0, bottom + 70));
    m_list->scrollViewDidScroll(table);
    m_list->scrollViewDidEndDragging(table, true);
  }
  // Asks the list directly instead of the table, so the cell belongs to no table and the caller
  // has to delete it.
  TableBaseCellView* CellAt(int row) {
    return qobject_cast<TableBaseCellView*>(m_list->cellForRowAtIndexPath(m_list->tableView(), {0, row}));
  }
  bool Spinning() const { return m_page && m_page->waitActivityView(); }

  TableZNXG* m_list = nullptr;
  PageView* m_page = nullptr;
};

TEST_F(SmartSelectionTest, TheCatalogueTurnsStoredIndicesIntoTheRequestAndTitles) {
  struct Case {
    int type, second;
    int typeCode, secondCode, statistic;
    const char* criterion;
    const char* right;
    const char* title;
    const char* subtitle;
  };
  // The second index counts periods for types 0 to 3 and indicators for type 4. The period codes
  // fall as the period grows, 810 for 5 days and 805 for 250, while the indicator codes in these
  // rows rise, 817 then 818. Types 3 and 4 share statistic 34821, and with it the plain right
  // title.
  const Case cases[] = {
      {0, 0, 811, 810, 35292, "涨幅5日", "5日涨幅", "涨幅选股", "近5个交易日"},
      {1, 5, 812, 805, 35281, "跌幅250日", "250日跌幅", "跌幅选股", "近250个交易日"},
      {2, 3, 813, 807, 35288, "换手60日", "60日换手", "换手选股", "近60个交易日"},
      {2, 4, 813, 806, 35278, "换手100日", "100日换手", "换手选股", "近100个交易日"},
      {3, 2, 814, 808, 34821, "新高30日", "涨跌", "创新高选股", "近30个交易日"},
      {4, 1, 815, 817, 34821, "BOLL", "涨跌", "指标选股", "布林线"},
      {4, 2, 815, 818, 34821, "MACD", "涨跌", "指标选股", "MACD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.second);
    Choose(c.type, c.second);
    // Emptied for each case so that value(0) is the first call made for this criterion. value()
    // gives an empty string when no call came, so the check fails instead of stopping the run.
    m_ui.calls.clear();
    const QString sent = SentTextOf(m_list);
    EXPECT_EQ(m_list->marketid(), c.typeCode);
    EXPECT_EQ(m_list->sortid(), c.secondCode);
    EXPECT_EQ(m_list->statisticId(), c.statistic);
    EXPECT_TRUE(sent.endsWith(Request(0, QString::fromUtf8(c.criterion)))) << sent.toStdString();
    EXPECT_EQ(m_ui.calls.value(0), QStringLiteral("SetCurTitle %1 %2").arg(c.title, c.subtitle));
    // The column titles are checked only after an answer, because a changed criterion reaches them
    // with the answer and not with the request.
    Feed(100, 0);
    EXPECT_EQ(m_list->titleRight()->text(), QString::fromUtf8(c.right));
    EXPECT_EQ(m_list->titleMid()->text(), "最新");
  }
}

TEST_F(SmartSelectionTest, IndicesOutsideTheCatalogueSendNothingAndShowNoSpinner) {
  struct Case {
    int type, second;
    const char* title;
    const char* subtitle;
  };
  // Each index is looked up on its own, so one bad index blanks only its own text. Type 5 has no
  // title but its second index 0 still reads as the indicator KDJ, and type -1 still reads index 2
  // as a period. Index 6 is one past the six periods, and 3 is one past the three indicators.
  for (const Case& c : {Case{5, 0, "", "KDJ"}, Case{-1, 2, "", "近30个交易日"}, Case{0, 6, "涨幅选股", ""},
                        Case{4, 3, "指标选股", ""}}) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.second);
    // A valid request comes first so that there is a known last text to compare with. The spinner
    // is then switched off by hand, so that if it shows at the end, one of the refused requests
    // has started it.
    Choose(0, 0);
    const QString good = SentTextOf(m_list);
    m_page->setRequestWaitView(false);
    const int pending = Comm()->GetPendingRequestCount();
    Choose(c.type, c.second);
    m_ui.calls.clear();
    // Both values of the flag are tried before checking, since a request can leave in two ways, at
    // once or through the queue, and neither may happen.
    m_list->requestData(false);
    m_list->requestData(true);
    EXPECT_EQ(LastSent(), good) << "nothing went at once";
    EXPECT_EQ(Comm()->GetPendingRequestCount(), pending) << "nothing was queued";
    EXPECT_FALSE(Spinning());
    // The navigation title is set even though the request is refused.
    EXPECT_EQ(m_ui.calls.value(0), QStringLiteral("SetCurTitle %1 %2").arg(c.title, c.subtitle));
  }
}

TEST_F(SmartSelectionTest, PagingFollowsTheReportedPage) {
  struct Case {
    int total, first;
    bool up, down;
    const char* upNotice;
    const char* downNotice;
  };
  // With 40 rows a page, a notice names the neighbouring page and is cut at the total, so from row
  // 40 of 100 the next page reads 81-100. A total of exactly 40 fills one page and gives no notice
  // on either side.
  const Case cases[] = {
      {100, 0, false, true, "", "41-80(共100条)"},
      {100, 40, true, true, "1-40(共100条)", "81-100(共100条)"},
      {40, 0, false, false, "", ""},
      {100, 80, true, false, "41-80(共100条)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "/" << c.total);
    // Clears the notices of the case before, so that the texts checked below can only come from
    // this answer.
    m_list->pageTurner()->setTurnAbleUp(false, false, QString(), QString());
    Feed(c.total, c.first);
    EXPECT_EQ(m_list->startRow(), c.first);
    EXPECT_EQ(m_list->totalRow(), c.total);
    EXPECT_EQ(m_list->pageTurner()->upNotice(), QString::fromUtf8(c.upNotice));
    EXPECT_EQ(m_list->pageTurner()->downNotice(), QString::fromUtf8(c.downNotice));
  }
  // An answer without the paging extras keeps the turner as it was.
  Decoded d(TableFile(NumberedRows(0, 3), Extras{}));
  // The checks below rest on the last case of the table, first row 80 of 100. Another case added
  // after it would change the 80 and the notice expected here.
  m_list->setData(d.answer());
  EXPECT_EQ(m_list->stockNames().size(), 3);
  EXPECT_EQ(m_list->startRow(), 80);
  EXPECT_EQ(m_list->pageTurner()->upNotice(), "41-80(共100条)");
}

TEST_F(SmartSelectionTest, APullGoesAtOnceAndACriterionChangeStartsAgainAtTheTop) {
  m_list->didAppear();
  Feed(200, 0);
  // Each pull asks for the start row plus 40. The answer for row 40 has to be fed before the
  // second pull, which then asks for row 80.
  PullPastBottom();
  EXPECT_TRUE(LastSent().endsWith(Request(40, "涨幅5日"))) << LastSent().toStdString();
  Feed(200, 40);
  PullPastBottom();
  EXPECT_TRUE(LastSent().endsWith(Request(80, "涨幅5日"))) << LastSent().toStdString();
  Feed(200, 80);
  EXPECT_EQ(m_list->startRow(), 80);
  EXPECT_EQ(m_list->titleRight()->text(), "5日涨幅");
  // The toggle replaces the period's title with the plain rise title, which gives the later reset
  // something to undo.
  m_list->ButtonChangeTouchUpInside(nullptr);
  EXPECT_EQ(m_list->titleRight()->text(), "涨幅");

  // The third page, scrolled down: a new criterion asks from row 0 and the answer resets toggle and titles.
  m_list->tableView()->setContentOffset(QPointF(0, 300));
  Choose(2, 1);
  EXPECT_TRUE(SentTextOf(m_list).endsWith(Request(0, "换手10日")));
  // The mark for a changed criterion stays up from the request until its answer, and it is that
  // answer which scrolls the table back to 0.
  EXPECT_TRUE(m_list->criterionChanged());
  Feed(200, 0);
  EXPECT_FALSE(m_list->criterionChanged());
  EXPECT_FALSE(m_list->showsChange());
  EXPECT_EQ(m_list->titleRight()->text(), "10日换手");
  EXPECT_EQ(m_list->tableView()->contentOffset().y(), 0);

  // A push replaces the rows and keeps the scroll position and the paging.
  m_list->tableView()->setContentOffset(QPointF(0, 250));
  const QString down = m_list->pageTurner()->downNotice();
  std::vector<markettest::Row> pushed = NumberedRows(500, 40);
  // The push carries a total of 999 and a first row of 120, unlike the page shown, so a push that
  // touched the paging would show up as start row 120.
  Decoded p(TableFile(pushed, Paging(999, 120), 35284, {}), true);
  m_list->setData(p.answer());
  EXPECT_EQ(m_list->stockNames().value(0), "股票500");
  EXPECT_EQ(m_list->tableView()->contentOffset().y(), 250);
  EXPECT_EQ(m_list->startRow(), 0);
  EXPECT_EQ(m_list->pageTurner()->downNotice(), down);
}

TEST_F(SmartSelectionTest, CellsShowTheStatisticByItsSignAndARowLackingTextsIsCleared) {
  m_list->didAppear();
  std::vector<markettest::Row> rows = NumberedRows(0, 3);
  // Column 35292 belongs to type 0 with second index 0. The three values cover the three signs:
  // "-2.50" falls and loses its minus in the title because the background already tells the
  // direction, "0" is neutral and "3.10" rises.
  Decoded d(TableFile(rows, Paging(3, 0), 35292, {u"-2.50", u"0", u"3.10"}));
  m_list->setData(d.answer());
  struct Case {
    int row;
    const char* title;
    const char* background;
  };
  for (const Case& c : {Case{0, "2.50", "data_fall_bac.png"}, Case{1, "0", "data_normal_bac.png"},
                        Case{2, "3.10", "data_raise_bac.png"}}) {
    TableBaseCellView* cell = CellAt(c.row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->stockChange()->title(VZControlState::Normal), c.title) << c.row;
    EXPECT_EQ(cell->stockChange()->backgroundImage(VZControlState::Normal),
              UIImagePlus::imageNamed(c.background));
    EXPECT_EQ(cell->stockName()->text(), QStringLiteral("股票%1").arg(c.row));
    delete cell;
  }
  m_list->ButtonChangeTouchUpInside(nullptr);
  // A fresh cell is built after the toggle, as the earlier ones are deleted. It shows the rise
  // column instead of the statistic, again without its minus.
  TableBaseCellView* cell = CellAt(1);
  EXPECT_EQ(cell->stockChange()->title(VZControlState::Normal), "1.00%") << "the rise, row 1 falls";
  delete cell;
}

// Rows lacking the price and the statistic: the cells on screen show none of the stocks before.
TEST_F(SmartSelectionTest, ARowLackingItsPriceIsShownEmptyNotWithTheRowBefore) {
  m_list->didAppear();
  Feed(3, 0);
  VZTableView* table = m_list->tableView();
  // This cell comes from the table itself, unlike those of CellAt, so the test does not delete it.
  auto* before = qobject_cast<TableBaseCellView*>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(before->stockLast()->text(), "10.00");
  // A table with only names and codes. Three records match the three rows already shown, so each
  // visible position is filled again and a text left over from the earlier answer would be seen.
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(34056, 3);
  b.AddHeadInt(34055, 0);
  const int name = b.AddField(kFieldTypeText | 55, 24);
  const int code = b.AddField(kFieldTypeText | 4, 16);
  b.SetRecordCount(3);
  for (int i = 0; i < 3; ++i) {
    b.AddTextCell(name, u"新" + QString::number(i).toStdU16String(), markettest::kBlack);
    b.AddTextCell(code, u"00000" + QString::number(i).toStdU16String(), markettest::kBlack);
  }
  Decoded d(b.Build());
  m_list->setData(d.answer());
  // The cell is fetched again after the new answer, and the old pointer is not used past that
  // point.
  auto* after = qobject_cast<TableBaseCellView*>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->stockName()->text(), "新0");
  EXPECT_EQ(after->stockLast()->text(), "");
  EXPECT_EQ(after->stockChange()->title(VZControlState::Normal), "");
}

TEST_F(SmartSelectionTest, ARowTapOpensTheQuotePageWithTheListedStocks) {
  m_list->didAppear();
  Feed(100, 40);
  m_list->didSelectRowAtIndexPath(m_list->tableView(), {0, 1});
  ASSERT_EQ(m_ui.calls.size(), 3);
  // The tapped index counts within the page shown, not from the start of the whole list: row 1 of
  // the page starting at 40 is stock 600041. The titles handed on likewise begin at stock 40, with
  // the focus on 1.
  EXPECT_EQ(m_ui.calls.at(1), "GoToPageWithId 2205 {\"baojiaSelectedIndex\":1,\"stockCode\":\"600041\"}");
  EXPECT_TRUE(m_ui.calls.at(2).startsWith("SetScrollableTitlesWithFocus 1 股票40|股票41|"))
      << m_ui.calls.at(2).toStdString();
}

// ---- The picker

class SelectionPickerTest : public SmartSelectionTest {
 protected:
  void SetUp() override {
    SmartSelectionTest::SetUp();
    // The main view has to be in place before a button is pressed, because Panel() looks for the
    // open panels among its children. Animations are a global switch, so TearDown turns them on
    // again for the tests that follow.
    m_main.setFrame(QRectF(0, 0, 320, 480));
    m_ui.m_pMainView = &m_main;
    VZViewAnimation::setAnimationsEnabled(false);
    m_item = qobject_cast<NavigationItemZNXG*>(m_page->titleItem());
  }
  void TearDown() override {
    VZViewAnimation::setAnimationsEnabled(true);
    SmartSelectionTest::TearDown();
  }
  // The newest open panel.
  CustomPickerView* Panel() const {
    const QList<CustomPickerView*> open = m_main.findChildren<CustomPickerView*>();
    return open.isEmpty() ? nullptr : open.last();
  }
  // The choice is passed on only after a delay, so the clock is moved one millisecond past it and
  // the panel is then stepped by hand. Stepping before the advance would leave the choice
  // unreported.
  void Close(CustomPickerView* panel, bool ok) {
    ok ? panel->pickDone() : panel->pickCancel();
    m_clock.Advance(CustomPickerView::kDelegateDelayMs + 1);
    panel->stepAnimation();
  }
  // Moving the wheel and telling the item are two separate steps, and both are needed: the wheel
  // keeps its selected row and the item keeps its own copy of the choice.
  void Turn(VZPickerView* wheel, int row, int component) {
    wheel->selectRow(row, component);
    m_item->didSelectRow(wheel, row, component);
  }

  // Declared ahead of the main view, so it is destroyed after it and the panels under that view
  // never outlive the clock.
  vztest::ManualUiClock m_clock;
  VZView m_main;
  NavigationItemZNXG* m_item = nullptr;
};

TEST_F(SelectionPickerTest, ThePageNibGivesTheItemAndItsWheels) {
  ASSERT_NE(m_item, nullptr);
  m_item->initMarketTopPickView();
  EXPECT_EQ(m_item->numberOfComponentsInPickerView(nullptr), 2);
  // A third component does not exist: it has width 0, no rows and empty titles, though the row
  // height stays 40 for it too.
  const double widths[] = {140, 180, 0};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(m_item->widthForComponent(nullptr, c), widths[c]);
    EXPECT_EQ(m_item->rowHeightForComponent(nullptr, c), 40);
  }
  EXPECT_EQ(m_item->numberOfRowsInComponent(nullptr, 0), 5);
  EXPECT_EQ(m_item->numberOfRowsInComponent(nullptr, 1), 6);
  EXPECT_EQ(m_item->numberOfRowsInComponent(nullptr, 2), 0);
  EXPECT_EQ(m_item->titleForRow(nullptr, 3, 0), "创新高选股");
  EXPECT_EQ(m_item->titleForRow(nullptr, 5, 1), "近250个交易日");
  EXPECT_EQ(m_item->titleForRow(nullptr, 6, 1), "");
  EXPECT_EQ(m_item->titleForRow(nullptr, 0, 2), "");
}

TEST_F(SelectionPickerTest, BothButtonsOpenOnTheStoredChoice) {
  Choose(2, 3);
  for (int button = 0; button < 2; ++button) {
    button ? m_item->RightItemClicked(nullptr) : m_item->marketTopOrderItemClicked(nullptr);
    CustomPickerView* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->picker()->selectedRowInComponent(0), 2);
    EXPECT_EQ(panel->picker()->selectedRowInComponent(1), 3);
    EXPECT_EQ(m_item->titleForRow(panel->picker(), 2, 0), "换手选股");
    EXPECT_EQ(m_item->titleForRow(panel->picker(), 3, 1), "近60个交易日");
    // The first panel is closed before the second button is tried, and by Cancel, so the stored
    // choice is the same for both.
    Close(panel, false);
  }
}

TEST_F(SelectionPickerTest, TheIndicatorTypeResetsTheSecondWheelAndDoneStoresAndRequests) {
  Choose(1, 5);
  m_item->marketTopOrderItemClicked(nullptr);
  CustomPickerView* panel = Panel();
  VZPickerView* wheel = panel->picker();
  // Row 5 is valid among the six periods but not among the three indicators, so turning to type 4
  // has to take the second wheel back to row 0.
  Turn(wheel, 4, 0);
  EXPECT_EQ(wheel->numberOfRowsInComponent(1), 3);
  EXPECT_EQ(wheel->selectedRowInComponent(1), 0);
  EXPECT_EQ(m_item->titleForRow(wheel, 0, 1), "KDJ");
  // The page with its rows and its picker, for a look.
  Feed(100, 0);
  m_clock.Advance(1000);
  wheel->stepAnimation();
  QImage image(m_main.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  // The page is lent to the main view for the picture only and placed beneath the picker. It is
  // owned through m_pages, so it must be detached again afterwards or the main view would delete
  // it as well.
  m_page->setParent(&m_main);
  m_page->setGeometry(0, 64, 320, 367);
  m_page->lower();
  m_main.render(&image);
  if (const char* keep = getenv("VZ_MARKET_SHOTS")) image.save(QString("%1/2236_picker.png").arg(keep));
  m_page->setParent(nullptr);
  m_ui.calls.clear();
  Close(panel, true);
  EXPECT_EQ(Stored("XuangguType"), 4);
  EXPECT_EQ(Stored("XuangguSecond"), 0);
  // Done does not send the request itself; it stores both indices and asks for the current page to
  // be requested again.
  EXPECT_EQ(m_ui.calls, QStringList{"SetCurPageNeedRequest"});

  // Back to a period type: the second wheel keeps its row, now a period.
  m_item->marketTopOrderItemClicked(nullptr);
  panel = Panel();
  wheel = panel->picker();
  // Row 2 is MACD while the indicators show and becomes the 30-day period after the type changes.
  // No reset is needed in this direction, because each of the three indicator rows also exists
  // among the six periods.
  Turn(wheel, 2, 1);
  Turn(wheel, 0, 0);
  EXPECT_EQ(m_item->secondSelRow(), 2);
  EXPECT_EQ(wheel->numberOfRowsInComponent(1), 6);
  EXPECT_EQ(m_item->titleForRow(wheel, 2, 1), "近30个交易日");
  Close(panel, true);
  EXPECT_EQ(Stored("XuangguType"), 0);
  EXPECT_EQ(Stored("XuangguSecond"), 2);
}

TEST_F(SelectionPickerTest, CancelStoresNothingAndDoneUnturnedStoresTheSame) {
  Choose(3, 1);
  m_item->marketTopOrderItemClicked(nullptr);
  CustomPickerView* panel = Panel();
  // The type is turned first because turning to the indicators resets the second wheel, which
  // would undo a turn made before it.
  Turn(panel->picker(), 4, 0);
  Turn(panel->picker(), 2, 1);
  m_ui.calls.clear();
  Close(panel, false);
  EXPECT_EQ(Stored("XuangguType"), 3);
  EXPECT_EQ(Stored("XuangguSecond"), 1);
  EXPECT_TRUE(m_ui.calls.isEmpty()) << m_ui.calls.join(", ").toStdString();

  m_item->marketTopOrderItemClicked(nullptr);
  panel = Panel();
  EXPECT_EQ(panel->picker()->selectedRowInComponent(0), 3) << "the cancelled turns are forgotten";
  // Done asks for a new request even when neither wheel was turned.
  Close(panel, true);
  EXPECT_EQ(Stored("XuangguType"), 3);
  EXPECT_EQ(Stored("XuangguSecond"), 1);
  EXPECT_EQ(m_ui.calls, QStringList{"SetCurPageNeedRequest"});
}

}  // namespace
