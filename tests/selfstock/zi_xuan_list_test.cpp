// The self-selected list of page 2201 over a real app frame, taken from the page's nib: its request texts
// (queued and at once), the add row on the first page only, names cut to six, the sign rule, the taps
// (search from the add row, the quote page from a stock row), the restart on a changed list, today's
// snapshot kept for the user it belongs to, the answer-time text and the first-use guides' counters.
#include <QDate>

#include "app/public_proxy.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "market/market_test_support.h"
#include "pages/quote/quote_nib_classes.h"
#include "pages/selfstock/selfstock_nib_classes.h"
#include "pages/selfstock/table_zi_xuan.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "support/qt_gui_app.h"

namespace {

using markettest::Decoded;
using markettest::NumberedRows;
using markettest::Paging;
using markettest::TableFile;

// Each test gets its own list loaded from the nib. Answers go in through Feed, and the results are
// read back from the request texts, the cells and the stored snapshot. `m_today` is the day the
// list takes as today, and changing it is how a test moves to another day.
class ZiXuanListTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    VZRegisterQuoteNibClasses();
    VZRegisterSelfStockNibClasses();
    m_today = QDate(2026, 12, 16);
    // The lambda reads `m_today` at each call, so a later change of the field takes effect without
    // setting the hook again. It captures the fixture, so TearDown has to remove it before the
    // fixture goes.
    TableZiXuan::setTodayForTest([this] { return m_today; });
    m_list = Load<TableZiXuan>("SelfStockListPage", 2201);
    ASSERT_NE(m_list, nullptr);
    ASSERT_NE(m_list->tableView(), nullptr);
  }
  void TearDown() override {
    TableZiXuan::setTodayForTest(nullptr);
    MarketTest::TearDown();
  }
  // One answer of the rows from first, as the comm layer hands it over while a packet is processed.
  void Feed(int total, int first, int count, bool pushed = false, std::vector<markettest::Row> rows = {}) {
    // Without explicit rows the answer holds `count` rows numbered from `first`: Feed(25, 20, 5)
    // is the second page of 25 stocks and begins with 股票20. With explicit rows `count` is not
    // used.
    if (rows.empty()) rows = NumberedRows(first, count);
    Decoded d(TableFile(rows, Paging(total, first)), pushed);
    ASSERT_NE(d.answer(), nullptr);
    // The list asks for its snapshot to be saved while setData runs, so that call has to lie
    // between StartSignReceive and CheckNeedSaveData, which hands over the packet to keep.
    Comm()->StartSignReceive();
    m_list->setData(d.answer());
    char packet[] = "stored answer packet";
    Comm()->CheckNeedSaveData(packet, static_cast<int>(sizeof packet));
  }
  // The section name is the instance id, so a match shows that the request came from this list and
  // not from another one. Only `startRow` varies, and the row count is the 20 the nib sets.
  QString Request(int startRow) const {
    return QStringLiteral("[%1]\r\nid=1202\r\nstartrow=%2\r\nrowcount=20\r\n")
        .arg(m_list->getInstanceId())
        .arg(startRow);
  }
  // The description of the snapshot kept, or a null string.
  QString StoredDescription() {
    CVZString16 key;
    CopyNSStringToVZString(VZZiXuanStoreKey(), key);
    CVZSmartBuffer head, data;
    if (!QX_Middle_Public_Proxy::ReadOfflineHqData(1202, key, head, data)) return QString();
    // The head buffer holds UTF-16 and its length is in bytes, so it is halved: "2026-01-02 10001"
    // has 16 characters and takes 32 bytes.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(head.GetBuffer()), head.GetBufferLen() / 2);
  }
  // `row` is a table row, so on the first page, below the add row, stock index n is at row n + 1.
  // A cell of another class gives null, so callers assert the result before using it.
  TableBaseCellView* CellAt(int row) {
    return qobject_cast<TableBaseCellView*>(m_list->cellForRowAtIndexPath(m_list->tableView(), {0, row}));
  }

  QDate m_today;
  TableZiXuan* m_list = nullptr;
};

TEST_F(ZiXuanListTest, AsksForItsPageQueuedOnAppearanceAndAtOnceOnATurn) {
  EXPECT_EQ(m_list->rows(), 20) << "the nib's rows label";
  const int pending = Comm()->GetPendingRequestCount();
  m_list->willAppear();
  // The appearance only puts its request in the queue, which grows by one. The drag further down
  // is checked through LastSent instead, as its request goes out directly.
  EXPECT_EQ(Comm()->GetPendingRequestCount(), pending + 1);
  EXPECT_TRUE(SentTextOf(m_list).contains(Request(0))) << LastSent().toStdString();
  EXPECT_TRUE(m_list->isSendRequest()) << "the self-selected page notes its send time";
  // With 20 of 25 stocks loaded there is a next page, so the pull below has something to ask for:
  // start row 20.
  Feed(25, 0, 20);
  VZTableView* table = m_list->tableView();
  table->layout();
  m_list->scrollViewWillBeginDragging(table);
  // This is the lowest resting offset plus a pull of 70 past the end. The max keeps the resting
  // offset at 0 when the content is shorter than the table: content 300 in a height of 400 gives 0
  // + 70. The table is laid out first because both sizes enter the sum.
  table->setContentOffset(QPointF(0, std::max(0.0, table->contentSize().height() - table->height()) + 70));
  m_list->scrollViewDidScroll(table);
  m_list->scrollViewDidEndDragging(table, true);
  EXPECT_TRUE(LastSent().contains(Request(20))) << LastSent().toStdString();
}

TEST_F(ZiXuanListTest, TheFirstPageHasTheAddRowOnTopAndLaterPagesNone) {
  EXPECT_EQ(m_list->numberOfRowsInSection(m_list->tableView(), 0), 1)
      << "before any answer the add row alone";
  Feed(25, 0, 20);
  EXPECT_EQ(m_list->numberOfRowsInSection(m_list->tableView(), 0), 21);
  VZTableViewCell* add = m_list->cellForRowAtIndexPath(m_list->tableView(), {0, 0});
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->reuseIdentifier(), "addStockCell");
  EXPECT_TRUE(m_list->isHidingFirstRow()) << "the add row hides itself once the list has stocks";
  TableBaseCellView* first = CellAt(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->stockName()->text(), "股票0") << "table row 1 shows column index 0";

  // Start row 20 makes this a later page: its five stocks fill table rows 0 to 4 with no shift, so
  // row 0 is 股票20.
  Feed(25, 20, 5);
  EXPECT_EQ(m_list->numberOfRowsInSection(m_list->tableView(), 0), 5);
  TableBaseCellView* row0 = CellAt(0);
  ASSERT_NE(row0, nullptr);
  EXPECT_EQ(row0->stockName()->text(), "股票20");
  EXPECT_FALSE(m_list->isHidingFirstRow());
}

TEST_F(ZiXuanListTest, RowsCutNamesToSixAndShowFallsWithoutTheirSign) {
  // The first name has eight characters and must lose its last two. The falling row should show
  // "1.23%" for "-1.23%", leaving its green colour to tell the direction, while the flat row's
  // text stays as it came.
  std::vector<markettest::Row> rows = {
      {u"八个字的股票名称", u"600001", u"12.30", u"-1.23%", u"-0.15", markettest::kGreen},
      {u"平盘", u"600002", u"8.00", u"0.00%", u"0.00", markettest::kBlack},
  };
  Feed(2, 0, 2, false, rows);
  TableBaseCellView* falling = CellAt(1);
  ASSERT_NE(falling, nullptr);
  EXPECT_EQ(falling->stockName()->text(), "八个字的股票");
  EXPECT_EQ(falling->stockChange()->title(VZControlState::Normal), "1.23%");
  EXPECT_EQ(VZLabelColour(falling->stockLast()), QColor(0, 153, 0));
  TableBaseCellView* flat = CellAt(2);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->stockChange()->title(VZControlState::Normal), "0.00%");
}

TEST_F(ZiXuanListTest, TheAddRowOpensSearchAndAStockRowItsQuotePage) {
  Feed(25, 0, 20);
  // Cleared so that index 0 below is the first call the tap itself makes.
  m_ui.calls.clear();
  m_list->didSelectRowAtIndexPath(m_list->tableView(), {0, 0});
  ASSERT_FALSE(m_ui.calls.isEmpty());
  EXPECT_EQ(m_ui.calls.at(0), "GoToPageWithId 2800 {\"SearchModel\":\"modelType\",\"back_pageid\":\"2201\"}");
  ASSERT_NE(m_list->addRowHighlight(), nullptr);
  // The highlight set by the tap stays on while the search page is open, and it is the next
  // didAppear that resets it.
  EXPECT_EQ(m_list->addRowHighlight()->backgroundColor(), QColor(44, 105, 231));
  m_list->didAppear();
  EXPECT_EQ(m_list->addRowHighlight()->backgroundColor(), QColor(Qt::white))
      << "white again on the first page";

  m_ui.calls.clear();
  // Table row 3 is stock index 2 once the add row is taken off, hence code 600002. Passing the
  // table row on unshifted would open the neighbouring stock.
  m_list->didSelectRowAtIndexPath(m_list->tableView(), {0, 3});
  EXPECT_TRUE(m_ui.calls.contains("GoToPageWithId 2205 {\"baojiaSelectedIndex\":1,\"stockCode\":\"600002\"}"))
      << m_ui.calls.join("\n").toStdString();
}

TEST_F(ZiXuanListTest, AChangedListOrUserRestartsAtTheFirstRow) {
  Feed(25, 20, 5);
  for (const char* name : {"ChangedSelfStock", "UserChanged"}) {
    // Fed again in each pass, because the first pass leaves the list at row 0 and the second would
    // then succeed without any restart.
    Feed(25, 20, 5);
    QX_Setting_Vars_Proxy::SetVariableValue(name, 1, "default");
    m_list->didAppear();
    EXPECT_EQ(m_list->startRow(), 0) << name;
    EXPECT_TRUE(LastSent().contains(Request(0)) || Comm()->GetPendingRequestCount() > 0) << name;
    int value = -1;
    ASSERT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue(name, value, "default"));
    // The list sets the flag back to 0 once it has acted on it. Left at 1, it would restart the
    // list at each appearance and the user would lose the page they were on.
    EXPECT_EQ(value, 0) << name;
  }
}

TEST_F(ZiXuanListTest, TheSnapshotIsTodaysFirstPageOfTheUserItBelongsTo) {
  Feed(25, 0, 20);
  const QString today = VZZiXuanSnapshotDescription(m_today, QString());
  EXPECT_EQ(StoredDescription(), today) << "the day, then the user (none logged in here)";
  EXPECT_TRUE(m_list->requestOfflineData());

  // The next day the stored one is yesterday's; a push of the first page refreshes it, a later page not.
  m_today = m_today.addDays(1);
  EXPECT_FALSE(m_list->requestOfflineData()) << "yesterday's";
  Feed(25, 0, 20, true);
  const QString tomorrow = VZZiXuanSnapshotDescription(m_today, QString());
  EXPECT_EQ(StoredDescription(), tomorrow);
  EXPECT_TRUE(m_list->requestOfflineData());
  // The day moves on before the second page arrives. If that page were wrongly saved, its
  // description would carry the new date; on the same day both descriptions would be equal and the
  // check could not tell.
  m_today = m_today.addDays(1);
  Feed(25, 20, 5);
  EXPECT_EQ(StoredDescription(), tomorrow) << "the second page is no snapshot";

  // Another user's list under the same key is not shown.
  CVZString16 key;
  CopyNSStringToVZString(VZZiXuanStoreKey(), key);
  // The date is the current `m_today`, so the user "10002" is the only thing that can make the
  // list refuse this snapshot.
  std::u16string other = VZZiXuanSnapshotDescription(m_today, "10002").toStdU16String();
  Comm()->StartSignReceive();
  // The length is in bytes, two for each char16_t. The save is bracketed by the same two Comm
  // calls as in Feed.
  QX_Middle_Public_Proxy::NeedSaveHqData(1202, key, reinterpret_cast<char*>(other.data()),
                                         static_cast<int>(other.size() * 2));
  char packet[] = "another user's packet";
  Comm()->CheckNeedSaveData(packet, static_cast<int>(sizeof packet));
  EXPECT_FALSE(m_list->requestOfflineData());
}

TEST(ZiXuanTexts, KeyTimingAndNames) {
  EXPECT_EQ(VZZiXuanStoreKey(), "zixuan_1202");
  EXPECT_EQ(VZZiXuanTimingText(2201, 850), "2201.850");
  EXPECT_EQ(VZZiXuanSnapshotDescription(QDate(2026, 1, 2), "10001"), "2026-01-02 10001");
  EXPECT_EQ(VZZiXuanShownName("平安银行"), "平安银行");
  EXPECT_EQ(VZZiXuanShownName("一二三四五六七八"), "一二三四五六");
}

// The guides of one appearance by what the counters read.
struct GuideCase {
  const char* what;
  VZZiXuanGuideInput in;
  bool rotation, upDown, firstDisp;
  int rotationCount, upDownCount;
};

class ZiXuanGuideTest : public ::testing::TestWithParam<GuideCase> {};

TEST_P(ZiXuanGuideTest, ShowsAndCounts) {
  const GuideCase& c = GetParam();
  const VZZiXuanGuideStep step = VZZiXuanGuides(c.in);
  EXPECT_EQ(step.showRotation, c.rotation) << c.what;
  EXPECT_EQ(step.showUpDown, c.upDown) << c.what;
  EXPECT_EQ(step.setFirstDisp, c.firstDisp) << c.what;
  EXPECT_EQ(step.storeRotationCount, c.rotationCount) << c.what;
  EXPECT_EQ(step.storeUpDownCount, c.upDownCount) << c.what;
}

// The swipe counter goes from -1 to 0, 1, 2 and 3 over the appearances; the guide shows when it
// reads 2, and the stored 3 ends it. When both guides are due the rotation wins and the swipe
// counter stays at 2, so the swipe guide comes at the next appearance. Landscape neither shows nor
// counts.
INSTANTIATE_TEST_SUITE_P(
    Appearances, ZiXuanGuideTest,
    ::testing::Values(GuideCase{"first portrait", {-1, true, false, -1, -1}, true, false, true, 0, 0},
                      GuideCase{"second portrait", {1, true, false, 0, 0}, false, false, false, -1, 1},
                      GuideCase{"third", {1, true, false, 0, 1}, false, false, false, -1, 2},
                      GuideCase{"fourth shows the swipe", {1, true, false, 0, 2}, false, true, false, -1, 3},
                      GuideCase{"counted out", {1, true, false, 0, 3}, false, false, false, -1, -1},
                      GuideCase{"rotation forbidden", {-1, false, false, -1, -1}, false, false, false, -1, 0},
                      GuideCase{
                          "swipe due with the rotation", {-1, true, false, -1, 2}, true, false, true, 0, 2},
                      GuideCase{"landscape", {-1, true, true, -1, 2}, false, false, false, -1, -1}));

TEST_F(ZiXuanListTest, TheFirstPortraitAppearanceShowsTheRotationGuideAndStoresItsCounters) {
  m_list->didAppear();
  EXPECT_TRUE(m_list->isTipShown());
  EXPECT_EQ(m_list->tipPicture(), "rotation.png");
  int first = -1;
  ASSERT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue("2201_FirstDisp", first, "default"));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce("TableRotate_TipCount"), 0);
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce("Kline_UpDown_Tip"), 0);
  m_list->willDisappear();
  EXPECT_FALSE(m_list->isTipShown()) << "leaving the page takes the guide away";
  // The second appearance follows the "second portrait" case: `2201_FirstDisp` is now 1, so no
  // rotation guide, and the swipe counter goes from 0 to 1.
  m_list->didAppear();
  EXPECT_FALSE(m_list->isTipShown());
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce("Kline_UpDown_Tip"), 1);
}

}  // namespace
