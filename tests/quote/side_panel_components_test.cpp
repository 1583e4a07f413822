// The side panel's self-drawn components over a real app frame: their request texts, answers written by
// the server's encoder and read by the client's decoder, and what they lay out to draw: the ten-level
// book's rows and offsets, the trade details' rows, pushes and paging, the volume statistics' pie, and
// the order queue's bars and grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QTimer>

#include "app/frame_test_support.h"
#include "app/main_window.h"
#include "app/public_proxy.h"
#include "comm/comm_manager.h"
#include "config/setting_vars_proxy.h"
#include "pages/quote/mingxi.h"
#include "pages/quote/ten_level.h"
#include "pages/quote/trade_quene.h"
#include "pages/quote/volume_statistics.h"
#include "platform/notification_center.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "side_answers.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

using sidetest::Answer;

// Gives the components a real app frame and a 116 by 200 scroll view inside a 320 by 480 page. The
// tests make a component with Make, start its request through the appearance calls or requestData,
// read the request text from the frame's communication manager, and hand an encoded and decoded
// answer back through Feed. No server takes part, so a test decides when an answer comes, for
// which stock, and whether it counts as pushed.
class SidePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    m_page.setFrame(QRectF(0, 0, 320, 480));
    m_scroll = new VZScrollView(&m_page);
    // The size matters to the expected offsets: content 215 points high in this 200-point view
    // rests at its bottom with offset 15.
    m_scroll->setFrame(QRectF(204, 192, 116, 200));
  }
  // The scroll view goes while the frame still exists. The screen bounds are global and some tests
  // set a height of 568, so they are put back here for the tests that follow.
  void TearDown() override {
    delete m_scroll.data();
    m_frame.reset();
    g_pAppFrame = nullptr;
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
  }
  CVZCommunicationManager* Comm() const { return m_frame->GetCommuniManager(); }
  // The newest request of the send queue (a request of the same page replaces one still waiting).
  QString LastSent() const {
    // The request count alone can miss a new request that took the place of a waiting one, so
    // tests compare this text as well. With nothing sent yet it is an empty string.
    const int n = Comm()->GetRequestCount();
    return n ? sidetest::TextOfBuffer(Comm()->GetRequestAt(n - 1)->m_pTextPart.get()) : QString();
  }
  // Builds the component through its nib constructor, as a child of the scroll view.
  // onFinishInflate is left to the test, which calls it after the frame and page id are set; the
  // test also deletes the view.
  template <class T>
  T* Make(double height) {
    auto* view = new T(VZNibDecoding{}, m_scroll);
    view->setFrame(QRectF(0, 0, 116, height));
    view->setPageId(2205);
    return view;
  }
  // Runs the table through encoder and decoder before the component sees it. The real-data flag
  // must be set before setData, since it decides whether the rows are taken as a push or as a
  // direct answer. A failed ASSERT leaves just this helper, not the calling test.
  void Feed(CompView* comp, const Answer& a, bool pushed = false) {
    booktest::Decoded decoded(sidetest::TableOf(a));
    ASSERT_NE(decoded.answer(), nullptr);
    decoded.answer()->SetRealData(pushed ? 1 : 0);
    comp->setData(decoded.answer());
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  VZView m_page;
  // A QPointer turns null when its object is deleted, so the delete in TearDown does no harm if
  // the view is already gone.
  QPointer<VZScrollView> m_scroll;
};

// ---- Ten-level book

// Forty columns in ask 10 … ask 1, bid 1 … bid 10 order: price "p<level>", volume by level.
Answer TenLevelAnswer(int levelsPerSide, const std::u16string* code) {
  Answer a;
  // Only the pointer is kept, so the caller's string must live until Feed has encoded the table.
  // With nullptr the answer carries no stock code.
  a.code = code;
  for (int i = 0; i < 2 * levelsPerSide; ++i) {
    const bool ask = i < levelsPerSide;
    // Asks count down to 1 and bids count up from 1. With ten levels, i = 0 gives ask 10, i = 9
    // ask 1, i = 10 bid 1 and i = 19 bid 10; with five levels, i = 0 is ask 5 and i = 5 is bid 1.
    const int level = ask ? levelsPerSide - i : i - levelsPerSide + 1;
    const QString tag = (ask ? QStringLiteral("a") : QStringLiteral("b")) + QString::number(level);
    // Prices take the even ids and volumes the odd ones after them: i = 0 uses 3100 and 3101, i =
    // 10 uses 3120 and 3121. The same id therefore means another level when the answer has fewer
    // levels, and the book has to work out the level from the number of columns.
    a.columns.push_back({static_cast<uint16_t>(3100 + 2 * i),
                         {tag.toStdU16String()},
                         ask ? booktest::kRise : booktest::kFall});
    // The volume is a 9 followed by the level, without the side letter: ask 10 gets "910".
    a.columns.push_back({static_cast<uint16_t>(3101 + 2 * i),
                         {(QStringLiteral("9") + tag.mid(1)).toStdU16String()},
                         booktest::kFlat});
  }
  return a;
}

// The content is as high as the book while it shows and goes back to 230 points when it leaves.
// The starting offset depends on the screen height, so each case sets the bounds before it makes
// the book.
TEST_F(SidePanelTest, TenLevelRequestAndTheScrollViewAtAppearance) {
  struct Case {
    double screenHeight;
    QPointF offset;
  } cases[] = {{480, QPointF(0, 70)}, {568, QPointF(0, 0)}};
  for (const Case& c : cases) {
    VZMainScreen::setBounds(QRectF(0, 0, 320, c.screenHeight));
    // Marks the guide as already shown, which keeps it out of this test.
    QX_Setting_Vars_Proxy::SetVariableValue(kVZTenLevelGuideShown, 1, "default");
    TenLevel* book = Make<TenLevel>(350);
    book->onFinishInflate();
    EXPECT_EQ(m_scroll->delegate(), book);
    book->setCode("600000");
    // The count before the call is also the index of the first request sent after it, which is how
    // the page id is read further down.
    const int sent = Comm()->GetRequestCount();
    book->willAppear();
    const QStringList texts = sidetest::SentSince(Comm(), sent);
    ASSERT_EQ(texts.size(), 1) << "one request at once";
    EXPECT_TRUE(texts[0].contains(
        QStringLiteral("[%1]\r\nid=1275\r\nstockcode=600000\r\n").arg(book->getInstanceId())))
        << texts[0].toStdString();
    EXPECT_EQ(Comm()->GetRequestAt(sent)->m_nPageId, 2205u);
    EXPECT_EQ(m_scroll->contentSize(), QSizeF(116, 350));
    EXPECT_EQ(m_scroll->contentOffset(), c.offset) << c.screenHeight;
    book->willDisappear();
    EXPECT_EQ(m_scroll->contentSize(), QSizeF(116, 230));
    delete book;
  }
}

TEST_F(SidePanelTest, TenLevelFortyColumnsFillTenRowsAndTwentyKeepToTheDivider) {
  TenLevel* book = Make<TenLevel>(350);
  book->onFinishInflate();
  book->setCode("600000");
  const std::u16string code = u"600000";
  // Each half of the 350 points holds ten slots, so a slot is 17.5 points high.
  const double h = 350.0 / 2 / 10;
  struct Case {
    int levels;
    int firstAskSlot;
  } cases[] = {{10, 0}, {5, 5}};
  // The same book takes ten levels and then five, so the 20 values of the second pass also show
  // that nothing of the first 40 is left. With five levels ask 5 starts in slot 5, at y = 3 + 5 *
  // 17.5 = 90.5, and ask 1 stays in slot 9 at 160.5.
  for (const Case& c : cases) {
    Feed(book, TenLevelAnswer(c.levels, &code));
    const QList<VZDrawnText> values = book->valuesLayout();
    // Four texts a row: ask price, ask volume, bid price, bid volume. Row r starts at index 4 * r,
    // so with five levels ask 1 is at 16 and bid 5 at 18.
    ASSERT_EQ(values.size(), 4 * c.levels) << c.levels;
    // Row 0: the farthest ask level on top of its half, bid 1 under the divider.
    EXPECT_EQ(values[0].text, QStringLiteral("a%1").arg(c.levels));
    EXPECT_DOUBLE_EQ(values[0].rect.y(), 3 + c.firstAskSlot * h);
    EXPECT_EQ(values[2].text, "b1");
    EXPECT_DOUBLE_EQ(values[2].rect.y(), 175 + 3);
    // Ask 1 sits beside "卖1" (the last slot over the divider), bid i uses the pair levels + i.
    const VZDrawnText& ask1 = values[4 * (c.levels - 1)];
    EXPECT_EQ(ask1.text, "a1");
    EXPECT_DOUBLE_EQ(ask1.rect.y(), 3 + 9 * h);
    EXPECT_EQ(values[4 * (c.levels - 1) + 2].text, QStringLiteral("b%1").arg(c.levels));
    EXPECT_EQ(values[0].colour, booktest::ColourAt(booktest::kRise));
    EXPECT_EQ(values[2].colour, booktest::ColourAt(booktest::kFall));
  }
  // The labels do not follow the answer: after five levels there are still twenty.
  const QList<VZDrawnText> names = book->namesLayout();
  ASSERT_EQ(names.size(), 20);
  EXPECT_EQ(names[0].text, "卖10");
  EXPECT_EQ(names[9].text, "卖1");
  EXPECT_EQ(names[10].text, "买1");
  EXPECT_EQ(names[19].text, "买10");
  delete book;
}

// An answer labelled with another stock (a late one for the stock shown before) leaves the book as it is.
TEST_F(SidePanelTest, TenLevelDropsAnAnswerForAnotherCode) {
  TenLevel* book = Make<TenLevel>(350);
  book->onFinishInflate();
  book->setCode("600000");
  const std::u16string mine = u"600000";
  const std::u16string other = u"000001";
  // The wrong stock is tried twice, on an empty book and on a filled one, because a dropped answer
  // must neither fill the rows nor clear them. The code from setCode is enough for the check; the
  // test sends no request itself.
  Feed(book, TenLevelAnswer(5, &other));
  EXPECT_TRUE(book->valuesLayout().isEmpty());
  Feed(book, TenLevelAnswer(10, &mine));
  ASSERT_EQ(book->valuesLayout().size(), 40);
  Feed(book, TenLevelAnswer(5, &other));
  EXPECT_EQ(book->valuesLayout().size(), 40) << "the other stock's levels replaced this one's";
  delete book;
}

TEST_F(SidePanelTest, TenLevelLongVolumesShrinkAndTheStoreEmptiesForANewCode) {
  QX_Setting_Vars_Proxy::SetVariableValue(kVZTenLevelGuideShown, 1, "default");
  TenLevel* book = Make<TenLevel>(350);
  book->onFinishInflate();
  book->setCode("600000");
  book->requestData(true);
  Answer a = TenLevelAnswer(10, nullptr);
  // Column 1 is the volume of ask 10 and column 3 that of ask 9, which come out as values 1 and 5.
  // Five characters keep font size 12; six go down to 10 and sit 2 points lower, at 3 + 17.5 + 2 =
  // 22.5.
  a.columns[1].texts = {u"12345"};
  a.columns[3].texts = {u"123456"};
  Feed(book, a);
  const QList<VZDrawnText> values = book->valuesLayout();
  EXPECT_EQ(values[1].fontSize, 12);
  EXPECT_EQ(values[5].fontSize, 10);
  EXPECT_DOUBLE_EQ(values[5].rect.y(), 3 + 1 * 17.5 + 2);
  // The flag is already off although willAppear was not called here; the request and its answer
  // were enough.
  EXPECT_FALSE(book->isFirstAppear());

  // The text answer that no answer came is swallowed, but the book still redraws.
  CVZStuffTextStruct none;
  // The space in front and the line break behind are deliberate: the message must be recognised
  // with white space around it.
  const std::u16string said = u" 请求无应答，请重试！\r\n";
  none.SetStrText(reinterpret_cast<const unsigned short*>(said.data()), static_cast<int>(said.size()));
  book->setData(&none);
  EXPECT_EQ(book->valuesLayout().size(), 40) << "the text keeps the rows";

  // Clearing belongs to requestData and depends on a changed code. Asking again for the same stock
  // keeps the old rows on screen until the answer comes; for a new stock they must go at once, or
  // its name would stand over another's prices.
  book->requestData(true);
  EXPECT_EQ(book->valuesLayout().size(), 40) << "the same code clears nothing";
  book->setCode("000001");
  book->requestData(true);
  EXPECT_TRUE(book->valuesLayout().isEmpty());
  EXPECT_EQ(book->namesLayout().size(), 20);
  delete book;
}

TEST_F(SidePanelTest, TenLevelGuideShowsOnceOnTheFirstAppearance) {
  VZUIWindow window(QRect(0, 0, 320, 480));
  // The window is a local object, so the global pointer to it has to be reset before the test
  // ends.
  g_vzWindow = &window;
  TenLevel* book = Make<TenLevel>(350);
  book->onFinishInflate();
  book->setCode("600000");
  book->willAppear();
  ASSERT_NE(book->tipView(), nullptr);
  int shown = 0;
  // The mark is stored as soon as the guide appears, not when it is closed, so leaving the page
  // early does not bring it back.
  EXPECT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue(kVZTenLevelGuideShown, shown, "default"));
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce(kVZTenLevelGuideCount), 0);
  book->willDisappear();
  EXPECT_EQ(book->tipView(), nullptr) << "leaving removes the guide";
  book->willAppear();
  EXPECT_EQ(book->tipView(), nullptr) << "never again";
  book->willDisappear();
  // Carries out pending deleteLater calls now, while the window still exists, instead of in some
  // later test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  g_vzWindow = nullptr;
  delete book;
}

// ---- Trade details

Answer Trades(int from, int count, int total) {
  Answer a;
  std::vector<std::u16string> times;
  for (int i = 0; i < count; ++i) times.push_back(QStringLiteral("t%1").arg(from + i).toStdU16String());
  a.columns = {{1, times, booktest::kFlat},
               {10, sidetest::Numbers(1000 + from, count), booktest::kRise},
               {49, sidetest::Numbers(from, count), booktest::kFall}};
  if (total >= 0) a.ints = {{kDataIdTotalRows, total}};
  return a;
}

// The row count follows the screen height as well as the list's own: 230 points hold 12 rows on
// the 480-point screen from SetUp and 10 on the 568-point one.
TEST_F(SidePanelTest, TradeDetailsRowsFitTheirHeightOnBothScreens) {
  EXPECT_EQ(VZMingxiRowsFor(230), 12);
  EXPECT_DOUBLE_EQ(VZMingxiContentHeight(12), 215);
  VZMainScreen::setBounds(QRectF(0, 0, 320, 568));
  EXPECT_EQ(VZMingxiRowsFor(230), 10);
}

TEST_F(SidePanelTest, TradeDetailsAskForTheirPageAndSizeTheScrollView) {
  Mingxi* list = Make<Mingxi>(230);
  list->onFinishInflate();
  list->setCode("600000");
  list->willAppear();
  // Counted after willAppear, so the one request found must come from didAppear. Its rowcount=12
  // is what VZMingxiRowsFor gives for 230 points.
  const int sent = Comm()->GetRequestCount();
  list->didAppear();
  const QStringList texts = sidetest::SentSince(Comm(), sent);
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts[0].contains(
      QStringLiteral("[%1]\r\nid=1214\r\nstockcode=600000\r\ncurrentpage=1\r\nrowcount=12\r\n")
          .arg(list->getInstanceId())))
      << texts[0].toStdString();
  Feed(list, Trades(0, 12, 100));
  EXPECT_EQ(m_scroll->contentSize(), QSizeF(116, 215));
  EXPECT_EQ(m_scroll->contentOffset(), QPointF(0, 15)) << "the newest rows in view";
  const QList<VZDrawnText> rows = list->rowsLayout();
  // Twelve rows of three texts, row by row, so index 3 is the time of the second row and index 2
  // the last column of the first.
  ASSERT_EQ(rows.size(), 36);
  EXPECT_EQ(rows[0].text, "t0");
  EXPECT_EQ(rows[3].rect.y(), 4 + 18) << "rows 18 points apart";
  EXPECT_EQ(rows[2].colour, booktest::ColourAt(booktest::kFall));
  delete list;
}

TEST_F(SidePanelTest, TradeDetailsPushesAppendAndKeepTheNewestRows) {
  Mingxi* list = Make<Mingxi>(230);
  list->onFinishInflate();
  list->setCode("600000");
  list->willAppear();
  Feed(list, Trades(0, 12, 100));
  // Twelve rows and two pushed ones make 14; the list holds 12, so t0 and t1 fall out at the front
  // and t2 to t13 stay.
  Feed(list, Trades(12, 2, -1), true);
  ASSERT_EQ(list->times().size(), 12);
  EXPECT_EQ(list->times().first(), "t2");
  EXPECT_EQ(list->times()[9], "t11");
  EXPECT_EQ(list->times().last(), "t13");
  // A direct answer replaces the rows.
  Feed(list, Trades(50, 3, 100));
  EXPECT_EQ(list->times(), (QStringList{"t50", "t51", "t52"}));
  delete list;
}

TEST_F(SidePanelTest, TradeDetailsPagingFlagsAndPulls) {
  Mingxi* list = Make<Mingxi>(230);
  list->onFinishInflate();
  list->setCode("600000");
  list->willAppear();
  // The flags come from the total and the page size of 12: 12 trades fill one page and the 13th
  // needs a second. "Pre" is the older page and "next" the newer one, so page 1 has no next page.
  Feed(list, Trades(0, 12, 12));
  EXPECT_FALSE(list->hasPrePage()) << "12 trades: one page";
  EXPECT_FALSE(list->hasNextPage());
  Feed(list, Trades(0, 12, 13));
  EXPECT_TRUE(list->hasPrePage());

  // A pull under 20 points asks nothing.
  int sent = Comm()->GetRequestCount();
  QString before = LastSent();
  // The offset is set and the delegate calls are made by hand, in the order of a real drag: the
  // scroll first, then the end of dragging, which decides about the request.
  m_scroll->setContentOffset(QPointF(0, -15));
  list->scrollViewDidScroll(m_scroll);
  list->scrollViewDidEndDragging(m_scroll, false);
  EXPECT_EQ(Comm()->GetRequestCount(), sent);
  EXPECT_EQ(LastSent(), before);
  EXPECT_EQ(list->currentPage(), 1);

  // 20 points or more at the top: the older page at once.
  m_scroll->setContentOffset(QPointF(0, -25));
  list->scrollViewDidScroll(m_scroll);
  list->scrollViewDidEndDragging(m_scroll, false);
  EXPECT_TRUE(LastSent().contains("id=1214\r\nstockcode=600000\r\ncurrentpage=2\r\n"))
      << LastSent().toStdString();
  EXPECT_EQ(list->currentPage(), 2);
  // Two pages of 12 cover the 13 trades, so once page 2 is answered there is nothing older, and
  // the newer page is page 1.
  Feed(list, Trades(0, 12, 13));
  EXPECT_TRUE(list->hasNextPage()) << "page 2: newer trades below";
  EXPECT_FALSE(list->hasPrePage());

  // Pulled up past the bottom: back to page 1.
  m_scroll->setContentOffset(QPointF(0, 215 - 200 + 25));
  list->scrollViewDidScroll(m_scroll);
  list->scrollViewDidEndDragging(m_scroll, false);
  EXPECT_TRUE(LastSent().contains("id=1214\r\nstockcode=600000\r\ncurrentpage=1\r\n"))
      << LastSent().toStdString();
  EXPECT_EQ(list->currentPage(), 1);
  delete list;
}

// A finger on the list: a drag down pulls its scroll view and pages back; a still tap announces itself.
TEST_F(SidePanelTest, TradeDetailsFingerPullsAndTaps) {
  vztest::ManualUiClock clock;
  Mingxi* list = Make<Mingxi>(230);
  list->onFinishInflate();
  list->setCode("600000");
  list->willAppear();
  // Forty trades make four pages, so there is an older page to pull for.
  Feed(list, Trades(0, 12, 40));
  // The answer left the list at its newest rows. From offset 0 the whole 120-point drag pulls past
  // the top.
  m_scroll->setContentOffset(QPointF(0, 0));
  int taps = 0;
  QObject owner;
  VZNotificationCenter::Default().AddObserver(kVZTradeDetailsTapped, &owner,
                                              [&](const QString&, const QVariantMap&) { ++taps; });
  vztest::Finger(list, &clock).Drag(QPointF(50, 20), QPointF(50, 140), 8, 16, 0);
  EXPECT_EQ(taps, 0) << "a drag is no tap";
  EXPECT_EQ(list->currentPage(), 2);
  EXPECT_TRUE(LastSent().contains("id=1214\r\nstockcode=600000\r\ncurrentpage=2\r\n"))
      << LastSent().toStdString();
  Feed(list, Trades(0, 12, 40));
  const QString before = LastSent();
  vztest::Finger(list, &clock).Tap(QPointF(50, 50));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(LastSent(), before);
  // The observer holds a reference to the local counter, so it must be gone before the test
  // returns.
  VZNotificationCenter::Default().RemoveObservers(&owner);
  delete list;
}

// Unlike the ten-level book, which keeps its rows on such a text, the list empties. White space
// around the message does not matter here either.
TEST_F(SidePanelTest, TradeDetailsSwallowTheNoDataTexts) {
  Mingxi* list = Make<Mingxi>(230);
  list->onFinishInflate();
  list->setCode("600000");
  list->willAppear();
  Feed(list, Trades(0, 5, 5));
  for (const std::u16string& said :
       {std::u16string(u"无数据！"), std::u16string(u"\n请求无应答，请重试！ ")}) {
    CVZStuffTextStruct text;
    text.SetStrText(reinterpret_cast<const unsigned short*>(said.data()), static_cast<int>(said.size()));
    list->setData(&text);
    EXPECT_TRUE(list->times().isEmpty());
  }
  delete list;
}

// ---- Volume statistics

TEST(VolumeStatisticsAngles, BoundariesOfTheSectors) {
  struct Case {
    const char* what;
    QList<double> values;
    QList<int> boundaries;
    int colours;
  } cases[] = {
      {"30 and 70", {30, 70}, {-18, 90}, 2},
      {"one non-zero", {0, 0, 40, 0}, {-270}, 1},
      {"a zero within the bounds", {0.000005, 50, 50}, {-90, 90}, 2},
      {"the upper bound counts", {0.00001, 50}, {90, 90}, 2},
      {"under half a degree", {1, 500, 499}, {90, -90, 90}, 3},
      {"a negative rate", {-10, 50, 50}, {-90, 90}, 2},
      {"nothing positive", {0, -5}, {}, 0},
  };
  for (const Case& c : cases) {
    QStringList colours;
    for (int i = 0; i < c.values.size(); ++i) colours.append(QString::number(i));
    QList<int> boundaries;
    QStringList kept;
    VZPieBoundaries(c.values, colours, boundaries, kept);
    EXPECT_EQ(boundaries, c.boundaries) << c.what;
    EXPECT_EQ(kept.size(), c.colours) << c.what;
  }
  // The first half keeps its order and the rest comes reversed. For an odd count the half is
  // rounded down: 3 gives 0, then 2, 1.
  EXPECT_EQ(VZPieOrder(8), (QList<int>{0, 1, 2, 3, 7, 6, 5, 4}));
  EXPECT_EQ(VZPieOrder(3), (QList<int>{0, 2, 1}));
}

Answer VolumeAnswer(const std::vector<std::u16string>& rates) {
  Answer a;
  std::vector<std::u16string> colours, names;
  for (size_t i = 0; i < rates.size(); ++i) {
    // Each row gets a colour of its own, written as a decimal number: row 0 is "1048576". This
    // lets a test tell from a sector's colour which row it was drawn for.
    colours.push_back(QString::number(0x100000 * static_cast<int>(i + 1)).toStdU16String());
    names.push_back(QStringLiteral("n%1").arg(i).toStdU16String());
  }
  a.columns = {{kDataIdVolumeColour, colours},
               {kDataIdVolumeName, names},
               {kDataIdVolumeNumber, sidetest::Numbers(100, static_cast<int>(rates.size()))},
               {kDataIdVolumeRate, rates}};
  return a;
}

TEST_F(SidePanelTest, VolumeStatisticsRequestAndPie) {
  VolumeStatistics* pie = Make<VolumeStatistics>(230);
  // Replaces the 2205 set by Make, so that the page id check below can tell a fixed id from the
  // component's own.
  pie->setPageId(2999);
  pie->setCode("600000");
  const int sent = Comm()->GetRequestCount();
  pie->didAppear();
  const QStringList texts = sidetest::SentSince(Comm(), sent);
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(
      texts[0].contains(QStringLiteral("[%1]\r\nid=1277\r\nstockcode=600000\r\n").arg(pie->getInstanceId())));
  EXPECT_EQ(Comm()->GetRequestAt(sent)->m_nPageId, 2205u) << "always under the stock page";

  Feed(pie, VolumeAnswer({u"10%", u"20%", u"30%", u"40%", u"40%", u"30%", u"20%", u"10%"}));
  // Drawn in the rows' order 0, 1, 2, 3, 7, 6, 5, 4.
  const QList<VZPieSector> sectors = pie->sectors();
  ASSERT_EQ(sectors.size(), 8);
  const int rows[8] = {0, 1, 2, 3, 7, 6, 5, 4};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sectors[i].colour, QString::number(0x100000 * (rows[i] + 1))) << i;
  // The rates add up to 200, so the first 10% is a twentieth of the circle, 18 degrees, from 90
  // down to 72. The last sector must end at 90 again, whatever the rounding before it.
  EXPECT_EQ(sectors[0].to, 90);
  EXPECT_EQ(sectors[0].from, 90 - 18);
  EXPECT_EQ(sectors.last().from, 90);
  EXPECT_EQ(pie->tableLayout().size(), 24) << "name, number and rate of eight rows";

  // A new code empties the pie before its request; a zero-rate table keeps its rows but gets no sector.
  pie->setCode("000001");
  pie->requestData(true);
  EXPECT_TRUE(pie->sectors().isEmpty());
  EXPECT_TRUE(pie->names().isEmpty());
  Feed(pie, VolumeAnswer({u"0", u"0"}));
  EXPECT_TRUE(pie->sectors().isEmpty());
  EXPECT_EQ(pie->names().size(), 2);
  delete pie;
}

// On the 116-point panel a four-digit volume keeps clear of the widest rate.
TEST_F(SidePanelTest, VolumeStatisticsNumbersEndBeforeTheRates) {
  VolumeStatistics* pie = Make<VolumeStatistics>(230);
  pie->setCode("600519");
  pie->requestData(true);
  Answer a = VolumeAnswer({u"9.55%", u"33.29%", u"17.40%", u"56.59%"});
  a.columns[2].texts = {u"1037", u"1454", u"1889", u"7156"};
  Feed(pie, a);
  const QList<VZDrawnText> texts = pie->tableLayout();
  ASSERT_EQ(texts.size(), 12);
  const QFont font = VZPanelFont(10, true);
  // Rates are set against the right edge, so their left end is the right edge less the text width.
  // The smallest of the four is the limit for the numbers in each row, since the columns have to
  // line up. The font must be the one the table draws with.
  double ratesLeft = 1e9;
  for (int row = 0; row < 4; ++row) {
    const VZDrawnText& rate = texts[3 * row + 2];
    ratesLeft = std::min(ratesLeft, rate.rect.right() - QFontMetricsF(font).horizontalAdvance(rate.text));
  }
  for (int row = 0; row < 4; ++row) {
    const VZDrawnText& number = texts[3 * row + 1];
    EXPECT_LT(number.rect.right(), ratesLeft) << number.text.toStdString();
    EXPECT_GE(number.rect.width(), QFontMetricsF(font).horizontalAdvance(number.text)) << "the number fits";
  }
  delete pie;
}

// ---- Order queue

// side 0 orders of sell then side 1 orders of buy; big marks the positions of big orders on each side.
Answer QueueAnswer(int sells, int buys, const QList<int>& bigBuys, int sellTotal, int buyTotal,
                   const std::u16string* code = nullptr) {
  Answer a;
  a.code = code;
  std::vector<std::u16string> time, price, count, record, vol, attr;
  // One table holds both sides. The order count and the total volume of a side stand in its last
  // row alone, the other rows leave them empty. Volumes are 10 + i. In the attributes 0x1000 means
  // buy and 1 means big, so four buys with position 3 big have volumes 10 to 13 and attributes
  // 4096, 4096, 4096 and 4097. Sells are never marked big.
  auto side = [&](int n, bool buy, int total) {
    for (int i = 0; i < n; ++i) {
      const bool last = i == n - 1;
      time.push_back(u"093000");
      price.push_back(u"10.00");
      count.push_back(last ? QString::number(total).toStdU16String() : u"");
      record.push_back(last ? QString::number(n).toStdU16String() : u"");
      vol.push_back(QString::number(10 + i).toStdU16String());
      const int bits = (buy ? 0x1000 : 0) | (buy && bigBuys.contains(i) ? 1 : 0);
      attr.push_back(QString::number(bits).toStdU16String());
    }
  };
  side(sells, false, sellTotal);
  side(buys, true, buyTotal);
  a.columns = {{1, time}, {10, price}, {34103, count}, {34104, record}, {34105, vol}, {34106, attr}};
  return a;
}

TEST_F(SidePanelTest, OrderQueueRequestTexts) {
  EXPECT_EQ(VZOrderQueueRequestText(10012, "600000", "pageList=10005,10007"),
            "[10012]\r\nid=1276\r\nstockcode=600000\r\npageList=10005,10007\r\n");
  // An empty page list still writes its line end, so the text closes with an empty line.
  EXPECT_EQ(VZOrderQueueRequestText(10012, "600000", ""), "[10012]\r\nid=1276\r\nstockcode=600000\r\n\r\n");
}

TEST_F(SidePanelTest, OrderQueuePollsWhileShown) {
  auto* queue = new TradeQuene(VZNibDecoding{}, &m_page);
  queue->setFrame(QRectF(0, 0, 320, 232));
  queue->setPageId(2205);
  queue->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600000"}}));
  const int sent = Comm()->GetRequestCount();
  queue->didAppear();
  const QString first =
      QStringLiteral("[%1]\r\nid=1276\r\nstockcode=600000\r\n\r\n").arg(queue->getInstanceId());
  const QString ticked =
      QStringLiteral("[%1]\r\nid=1276\r\nstockcode=600000\r\npageList=%1\r\n").arg(queue->getInstanceId());
  auto last = [&] {
    return sidetest::TextOfBuffer(Comm()->GetRequestAt(Comm()->GetRequestCount() - 1)->m_pTextPart.get());
  };
  ASSERT_GT(Comm()->GetRequestCount(), sent);
  // Nothing registered yet when the first one is written: an empty page-list line.
  EXPECT_TRUE(last().contains(first)) << last().toStdString();
  ASSERT_NE(queue->requestTimer(), nullptr);
  EXPECT_EQ(queue->requestTimer()->interval(), 3000);
  EXPECT_TRUE(queue->requestTimer()->isActive());
  // A tick of the timer asks again, now with the page-list line of its own registration.
  queue->requestTimerFired();
  EXPECT_TRUE(last().contains(ticked)) << last().toStdString();
  queue->willDisappear();
  EXPECT_EQ(queue->requestTimer(), nullptr);
  const int before = Comm()->GetRequestCount();
  const QString lastText = last();
  // Coming back starts a new timer but sends nothing by itself; the next tick asks. The text is
  // compared too, because a replaced request would leave the count unchanged.
  queue->didAppear();
  EXPECT_EQ(Comm()->GetRequestCount(), before) << "no second first request";
  EXPECT_EQ(last(), lastText);
  EXPECT_NE(queue->requestTimer(), nullptr);
  queue->willDisappear();
  delete queue;
}

// In a scroll view the queue sizes the content by the frames, and never short of its own bottom edge.
TEST_F(SidePanelTest, OrderQueueSizesItsScrollView) {
  auto* page = new VZScrollView(&m_page);
  page->setFrame(QRectF(0, 0, 320, 367));
  auto* queue = new TradeQuene(VZNibDecoding{}, page);
  queue->setFrame(QRectF(0, 100, 320, 232));
  queue->onFinishInflate();
  // 367 + 232 - 18 = 581, while the queue's bottom edge is at 332, so the sum of the heights wins.
  // Moved down to y = 422 its bottom edge is at 654, which is more than 581 and becomes the
  // content height.
  EXPECT_EQ(page->contentSize(), QSizeF(320, 367 + 232 - 18));
  queue->setFrame(QRectF(0, 422, 320, 232));
  queue->setControl();
  EXPECT_EQ(page->contentSize(), QSizeF(320, 654));
  EXPECT_FALSE(queue->isHidden());
  delete page;
}

TEST_F(SidePanelTest, OrderQueueGridBarsAndBigOrders) {
  auto* queue = new TradeQuene(VZNibDecoding{}, &m_page);
  queue->setFrame(QRectF(0, 0, 320, 232));
  queue->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600000"}}));
  queue->requestData(true);
  const QRectF sellHalf(0, 0, 320, 116), buyHalf(0, 116, 320, 116);
  auto gridOf = [&](const QRectF& half, int side) {
    QList<VZDrawnText> grid = queue->halfLayout(half, side);
    // The header comes first in the list: four texts, and a fifth when the side has big orders.
    // Skipping it leaves the grid cells.
    const int fixed = queue->model().getBigCountStock(side) != 0 ? 5 : 4;
    return grid.mid(fixed);
  };
  struct Case {
    int orders;
    int cells;
    bool more;
  } cases[] = {{35, 30, true}, {30, 30, true}, {29, 29, false}};
  // The grid has room for 30 cells, five rows of six. From 30 orders on, the last cell is "..."
  // after 29 volumes; 29 orders show in full without it.
  for (const Case& c : cases) {
    Feed(queue, QueueAnswer(c.orders, 4, {3}, 600, 300));
    const QList<VZDrawnText> grid = gridOf(sellHalf, 0);
    ASSERT_EQ(grid.size(), c.cells) << c.orders;
    EXPECT_EQ(grid.last().text == "...", c.more) << c.orders;
    EXPECT_EQ(grid[0].text, "10");
    EXPECT_EQ(grid[6].rect.y(), grid[0].rect.y() + 16) << "six cells a row";
  }
  // The big order at buy position 3 in red, the others black.
  const QList<VZDrawnText> buys = gridOf(buyHalf, 1);
  ASSERT_EQ(buys.size(), 4);
  EXPECT_EQ(buys[3].colour, QColor(0xC0, 0, 0));
  EXPECT_EQ(buys[2].colour, QColor(Qt::black));
  // Sell 600 against buy 300: the sell bar fills the bar area, the buy bar half of it.
  const double area = 320 - 80 - 2 * 11;
  EXPECT_DOUBLE_EQ(queue->barRect(sellHalf, 0).width(), area);
  EXPECT_DOUBLE_EQ(queue->barRect(buyHalf, 1).width(), area / 2);
  EXPECT_DOUBLE_EQ(queue->bigOrderRect(buyHalf, 1).width(), area / 2 * (13.0 / 300));
  EXPECT_TRUE(queue->bigOrderRect(sellHalf, 0).isNull());
  // The header texts.
  const QList<VZDrawnText> header = queue->halfLayout(sellHalf, 0);
  // These are the texts of the last case fed in the loop: 600 over 29 orders is 20.69, shown as
  // 20.7.
  EXPECT_EQ(header[0].text, "卖①");
  EXPECT_EQ(header[1].text, "29笔");
  EXPECT_EQ(header[2].text, "20.7手/笔");
  if (qEnvironmentVariableIsSet("VZ_ORDER_QUEUE_PNG")) {
    Feed(queue, QueueAnswer(35, 12, {0, 3, 7}, 600, 300));
    queue->grab().toImage().save(qEnvironmentVariable("VZ_ORDER_QUEUE_PNG"));
  }
  delete queue;
}

TEST_F(SidePanelTest, OrderQueueDropsALateAnswerOfTheStockBefore) {
  auto* queue = new TradeQuene(VZNibDecoding{}, &m_page);
  queue->setFrame(QRectF(0, 0, 320, 232));
  auto data = std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600000"}});
  queue->setPageData(data);
  queue->requestData(true);
  // Here 600000 is the stock shown first and 000001, in spite of the name "before", the one
  // switched to.
  const std::u16string mine = u"600000", before = u"000001";
  Feed(queue, QueueAnswer(5, 5, {}, 100, 100, &mine));
  EXPECT_EQ(queue->model().getDealCount(0), 5);
  (*data)["stockCode"] = "000001";
  // The map was changed in place and not set again, so requestData has to read the code from the
  // shared page data at each call and compare it with the one it last asked for.
  queue->requestData(true);
  EXPECT_EQ(queue->model().getDealCount(0), 0) << "a new code clears the queues";
  Feed(queue, QueueAnswer(7, 7, {}, 100, 100, &mine));
  EXPECT_EQ(queue->model().getDealCount(0), 0) << "the late answer of 600000 is dropped";
  Feed(queue, QueueAnswer(7, 7, {}, 100, 100, &before));
  EXPECT_EQ(queue->model().getDealCount(0), 7);
  delete queue;
}

}  // namespace
