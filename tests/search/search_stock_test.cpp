// The stock search page over a real app frame and a copy of the seed "tolva.db": the queries of the typed
// text run on the worker thread and are installed one at a time, the history with its clear row, the
// automatic opening, the choice per mode and market, the stock opening targets, the title layouts, the
// add request on page 2500, cloud answers, and the result list rendered offscreen.
#include "pages/search/search_stock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <memory>
#include <vector>

#include "app/frame_test_support.h"
#include "app/sql_public_proxy.h"
#include "comm/answer_files.h"
#include "comm/answer_format.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/vz_thread.h"
#include "pages/search/search_nib_classes.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/user_defaults.h"
#include "services/sql_query_data.h"
#include "support/qt_gui_app.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "ui/tab_controllers.h"
#include "wire_encode/answer_builder.h"

namespace {

// One recorded call to openPage. Tests read both halves, for example page 2205 with a "stockCode"
// of "600000" in the parameters.
struct Opened {
  int pageId;
  QVariantMap params;
};

// The page with its exits recorded instead of routed.
class RecordingSearch : public SearchStock {
 public:
  using SearchStock::SearchStock;
  // Filled in call order. Each Show builds a new page object, so these records start empty for
  // each table row; within one page they add up, which is why CloudAnswers still expects one
  // opening after its second answer.
  std::vector<Opened> opened;
  QStringList tips;
  QStringList titles;
  int tabSwitches = 0;
  int popUpCloses = 0;
  // This field and the next are inputs, not records: a test sets them after Show, and the
  // overrides below hand them to the page as its surroundings. With the default tab of 1, no tab
  // switch is expected.
  int pageUnderneath = 0;
  int tab = 1;

 protected:
  // The call ends here and is not passed on to the base class, so a test can check the target
  // without a second page being built.
  void openPage(int pageId, const QVariantMap& params) override { opened.push_back({pageId, params}); }
  void showTip(const QString& text) override { tips << text; }
  int currentPageId() const override { return pageUnderneath; }
  int currentTabIndex() const override { return tab; }
  void switchToTab(int) override { ++tabSwitches; }
  void closePopPages() override { ++popUpCloses; }
  void setCurTitle(const QString& title) override { titles << title; }
};

// A null result and a missing cell both give an empty string, so callers can compare directly. In
// the search results the tests read, column 0 is the name, column 1 the code and column 2 the
// pinyin.
QString Cell(CSqlQueryData* result, int row, int col) {
  CVZString16* cell = result ? result->GetCell(row, col) : nullptr;
  return cell ? CopyVZStringToNsString(cell) : QString();
}

// Counts the whole table so that a test can compare the number before and after a hostile-looking
// text. An unreadable result counts as 0.
int StockRows() {
  CSqlQueryData result;
  CVZString8 sql;
  sql = "select count(*) from stocklist";
  QX_Sql_Public_Proxy::QuerySQL(sql, result, 1);
  return Cell(&result, 0, 0).toInt();
}

// Picks a real code from the seed data instead of fixing one in the test. The lowest code comes
// first; a market without rows gives an empty string, so callers must check before typing it.
QString FirstCodeOfMarket(int market) {
  CSqlQueryData result;
  CVZString8 sql;
  sql = QStringLiteral("select code from stocklist where market = '%1' order by code")
            .arg(market)
            .toUtf8()
            .constData();
  QX_Sql_Public_Proxy::QuerySQL(sql, result, 1);
  return Cell(&result, 0, 0);
}

// Builds the bytes of a table answer with one record per pair, holding only a name and a code. The
// file object that reads it takes a raw pointer and a length, so callers keep the returned vector
// in a local beside that object.
std::vector<uint8_t> CloudAnswer(const std::vector<std::pair<std::u16string, std::u16string>>& stocks) {
  CVZTableFileBuilder b(1, 0);
  const int name = b.AddField(kFieldTypeText | kDataIdName, 24);
  const int code = b.AddField(kFieldTypeText | kDataIdSearchCode, 16);
  b.SetRecordCount(static_cast<int>(stocks.size()));
  for (const auto& [n, c] : stocks) {
    b.AddTextCell(name, n, 0);
    b.AddTextCell(code, c, 0);
  }
  return b.Build();
}

class SearchStockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bounds, the frame and the nib classes must all be in place before Show, which loads a
    // nib and starts a query at once.
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    // A manager is made only when none exists yet. A non-null m_threads therefore means that this
    // fixture owns the global one, and TearDown relies on that.
    if (!g_ThreadManager) {
      m_threads = std::make_unique<VZThreadManager>();
      g_ThreadManager = m_threads.get();
    }
    VZRegisterSearchNibClasses();
    // Ties the nib's class name to the recording subclass. Show looks for a RecordingSearch among
    // the children and returns null if the nib produced anything else.
    VZNibClassRegistry::Register("SearchStock", [](QWidget* parent) -> QWidget* {
      return new RecordingSearch(VZNibDecoding{}, parent);
    });
  }
  void TearDown() override {
    // The page goes first, while the frame and the worker threads it uses still exist. Tests that
    // loop over cases have already deleted theirs; the QPointer is null then, and deleting null
    // does nothing.
    delete m_page.data();
    // The global pointer is cleared before the manager is destroyed, so it never points to a dead
    // object. A manager that was there before the test is left alone.
    if (m_threads) {
      g_ThreadManager = nullptr;
      m_threads.reset();
    }
    m_frame.reset();
    g_pAppFrame = nullptr;
  }

  // Loads the page's nib, gives it the page data and shows it; the history query is installed.
  RecordingSearch* Show(const char* nib, const QVariantMap* data) {
    // A null return means the nib, its page view or the search view inside it was not found, so
    // each test asserts on the result before using it. The search view is a child of m_page and
    // dies with it.
    std::unique_ptr<VZNib> loaded = QXUIFrameWork::loadNib(QString::fromLatin1(nib));
    if (!loaded) return nullptr;
    m_page = qobject_cast<PageView*>(loaded->Take(0));
    if (!m_page) return nullptr;
    m_page->setFrame(QRectF(0, 0, 320, 367));
    auto* search = m_page->findChild<RecordingSearch*>();
    if (!search) return nullptr;
    search->onFinishInflate();
    // The page receives its own copy, because it removes keys while appearing and the test's map
    // must stay as it was. A null pointer skips the call altogether, which is a different case
    // from an empty map.
    if (data) search->setPageData(std::make_shared<QVariantMap>(*data));
    search->willAppear();
    // Appearing starts the history query. Waiting here means a test begins with that result
    // installed and with equal counters of started and installed queries.
    Settle(search);
    search->didAppear();
    return search;
  }
  // Runs the event loop until no query is outstanding (the worker's result is installed by the loop).
  static void Settle(SearchStock* search) {
    // Both conditions are needed: a text typed during a query can still be waiting to be searched
    // at the moment when the two counters are equal.
    auto busy = [search] {
      return search->hasPendingSearch() || search->queriesInstalled() < search->queriesStarted();
    };
    // The number of turns is capped so that a result that never arrives makes the test fail at its
    // next check instead of hanging. Reaching the cap is not reported to the caller.
    for (int turn = 0; turn < 1000000 && busy(); ++turn)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Types text with the key pad's silent path and the field's change, as the field does.
  static void Type(SearchStock* search, const QString& text) {
    // Setting the text alone is not relied on to search, so the change call follows by hand. Once
    // Type returns, the result for this text is installed, provided a query could be started.
    search->searchBar()->setText(text);
    search->searchBarTextDidChange(text);
    Settle(search);
  }
  static QStringList Codes(SearchStock* search) {
    QStringList codes;
    CSqlQueryData* result = search->sqlQueryData();
    // A null result ends the loop before its first turn and gives an empty list, the same as a
    // result without rows.
    for (int r = 0; result && r < result->GetRow(); ++r) codes << Cell(result, r, 1);
    return codes;
  }

  // Members are destroyed in reverse order, so the environment, declared first, outlives the frame
  // and the threads created inside it.
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  std::unique_ptr<VZThreadManager> m_threads;
  QPointer<PageView> m_page;
};

TEST_F(SearchStockTest, QueriesByFirstCharacter) {
  // Coming from page 2201 puts the page in the mode where a match opens nothing, so the typed
  // texts exercise the queries alone.
  const QVariantMap fromSelf{{"back_pageid", "2201"}};
  RecordingSearch* search = Show("StockSearchPage", &fromSelf);
  ASSERT_NE(search, nullptr);
  Type(search, "60");
  const QStringList sixty = Codes(search);
  // Ten is the limit of the list, so this also needs at least ten matching codes in the seed data.
  ASSERT_EQ(sixty.size(), 10);
  for (const QString& code : sixty) EXPECT_TRUE(code.startsWith("60")) << code.toStdString();
  EXPECT_EQ(sixty.first(), "600000");  // no frequency yet: market order, then market, then the lowest row
  Type(search, "pa");
  const QStringList pa = Codes(search);
  ASSERT_FALSE(pa.isEmpty());
  EXPECT_LE(pa.size(), 10);
  // The typed letters are lower case and the stored pinyin is upper case; the match must ignore
  // case.
  EXPECT_TRUE(Cell(search->sqlQueryData(), 0, 2).startsWith("PA"));
  Type(search, "浦发");
  EXPECT_EQ(Codes(search), QStringList{"600000"});
  EXPECT_EQ(Cell(search->sqlQueryData(), 0, 0), "浦发银行");
  // A text that begins with a digit but contains a letter must still be compared with codes, again
  // without regard to case.
  Type(search, "1a");
  EXPECT_TRUE(Codes(search).contains("1A0001"));
  // Quotes and a comment marker are only a value: nothing found, nothing changed.
  const int rows = StockRows();
  Type(search, "x'; delete from stocklist; --");
  EXPECT_EQ(search->sqlQueryData()->GetRow(), 0);
  EXPECT_EQ(StockRows(), rows);
  // The result has no rows, yet the table shows one. An empty text without history differs: there
  // the table has no row at all.
  EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 1);  // the no-result row
  EXPECT_TRUE(search->isSearchButtonEnabled());
  EXPECT_TRUE(search->keyBoard()->_button_ok()->isEnabled());
}

TEST_F(SearchStockTest, EmptyTextListsHistoryWithItsClearRow) {
  // The codes are counted three times, twice and once, which fixes the expected order 600036,
  // 000001, 600519. Repeats raise a count and do not add rows.
  for (const char* code : {"600036", "600036", "600036", "000001", "000001", "600519"}) {
    CVZString8 code8;
    code8 = code;
    QX_Sql_Public_Proxy::SearchFrequencyAutoAdd(code8);
  }
  RecordingSearch* search = Show("StockSearchPage", nullptr);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(Codes(search), (QStringList{"600036", "000001", "600519"}));
  EXPECT_TRUE(search->clearBtnShow());
  ASSERT_EQ(search->tableView()->numberOfRowsInSection(0), 4);
  // Three stocks take rows 0 to 2, so row 3 is the clear row. Choosing it must empty the table at
  // once, without waiting for another query.
  search->didSelectRowAtIndexPath(search->tableView(), VZIndexPath{0, 3});
  EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 0);
  // Asks for the history again, which shows that the stored counts are gone and not just the rows
  // on screen.
  Type(search, "");
  EXPECT_EQ(search->sqlQueryData()->GetRow(), 0);
  EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 0);  // no history: no row, no clear row
}

TEST_F(SearchStockTest, HistoryHoldsAtMostTenMostSearchedFirst) {
  const QStringList codes = {"600000", "600004", "600009", "600010", "600011", "600015",
                             "600016", "600018", "600019", "600028", "600029", "600030"};
  // The code at index i is counted i + 1 times: 600000 once, 600030 twelve times. The ten highest
  // counts are 12 down to 3, so the list ends with 600009 at index 2, and 600000 and 600004 fall
  // out.
  for (int i = 0; i < codes.size(); ++i) {
    for (int times = 0; times <= i; ++times) {
      CVZString8 code8;
      code8 = codes[i].toUtf8().constData();
      QX_Sql_Public_Proxy::SearchFrequencyAutoAdd(code8);
    }
  }
  RecordingSearch* search = Show("StockSearchPage", nullptr);
  ASSERT_NE(search, nullptr);
  const QStringList history = Codes(search);
  ASSERT_EQ(history.size(), 10);
  EXPECT_EQ(history.first(), "600030");
  EXPECT_EQ(history.last(), "600009");
}

TEST_F(SearchStockTest, KeysTypedDuringAQueryStartNoSecondOne) {
  const QVariantMap fromSelf{{"back_pageid", "2201"}};
  RecordingSearch* search = Show("StockSearchPage", &fromSelf);
  ASSERT_NE(search, nullptr);
  // Show has already run the history query, so the test counts from here and not from zero.
  const int before = search->queriesStarted();
  Keyboard* pad = search->keyBoard();
  // No events are processed between this key and Settle, so the result for "6" cannot be installed
  // in between. That keeps the checks on the running query independent of how fast the worker is.
  pad->addText("6");  // searches at once
  EXPECT_EQ(search->queriesStarted(), before + 1);
  EXPECT_FALSE(search->bfinish());
  pad->addText("0");
  pad->addText("0");
  // A repeated change notice with the current text must not start a query either while one is
  // running.
  search->searchBarTextDidChange(search->searchBar()->text());
  EXPECT_EQ(search->queriesStarted(), before + 1);
  Settle(search);
  // The result for "6" came in, the text had moved on: "600" was searched next, once.
  EXPECT_EQ(search->queriesStarted(), before + 2);
  for (const QString& code : Codes(search)) EXPECT_TRUE(code.startsWith("600")) << code.toStdString();
}

TEST_F(SearchStockTest, MissingQueryServiceLeavesSearchAlive) {
  const QVariantMap fromSelf{{"back_pageid", "2201"}};
  RecordingSearch* search = Show("StockSearchPage", &fromSelf);
  ASSERT_NE(search, nullptr);
  Type(search, "60");
  const QStringList shown = Codes(search);
  CVZAppFrame* frame = g_pAppFrame;
  // Takes the frame away so that the query for "000" cannot be carried out. The pointer is put
  // back before the checks, because later searches need it.
  g_pAppFrame = nullptr;
  Type(search, "000");
  g_pAppFrame = frame;
  // The failed attempt must leave the page marked as finished, or it would wait for a result that
  // never comes and refuse every later text. The old rows stay on screen meanwhile.
  EXPECT_TRUE(search->bfinish());
  EXPECT_EQ(Codes(search), shown);
  Type(search, "0000");
  EXPECT_TRUE(Codes(search).first().startsWith("0000"));
}

// One row of the table for the automatic opening: the nib and page data choose the mode, typed is
// entered in one go, and page is the expected target.
struct AutoOpenCase {
  const char* name;
  const char* nib;
  QVariantMap data;
  QString typed;
  int page;  // 0: nothing opened
};

TEST_F(SearchStockTest, AutomaticOpeningAtSixCharacters) {
  // A page opens only for six characters that match a code. "60000" is too short, the Chinese text
  // has six characters but is no code, and "699999" matches nothing. The "chicang" model in the
  // page data does not prevent the opening, while the holdings nib does.
  const AutoOpenCase cases[] = {
      {"search page", "StockSearchPage", {{"SearchModel", "chicang"}}, "600000", 2205},
      {"price warning",
       "StockSearchPage",
       {{"KeyBoardType", "StockWarning"}, {"SearchModel", "chicang"}},
       "600000",
       2104},
      {"holdings page", "StockSearchHoldingsPage", {}, "600000", 0},
      {"from the self-selected list", "StockSearchPage", {{"back_pageid", "2201"}}, "600000", 0},
      {"Chinese", "StockSearchPage", {}, "浦发银行浦发", 0},
      {"five characters", "StockSearchPage", {}, "60000", 0},
      {"no match", "StockSearchPage", {}, "699999", 0},
  };
  for (const AutoOpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSearch* search = Show(c.nib, &c.data);
    ASSERT_NE(search, nullptr);
    Type(search, c.typed);
    if (c.page) {
      ASSERT_EQ(search->opened.size(), 1u);
      EXPECT_EQ(search->opened[0].pageId, c.page);
      EXPECT_EQ(search->opened[0].params.value("stockCode").toString(), "600000");
      // An empty text brings up the history, where the stock opened automatically must now be
      // listed like one chosen by hand.
      Type(search, "");
      EXPECT_EQ(Codes(search).value(0), "600000");  // counted in the history
    } else {
      EXPECT_TRUE(search->opened.empty());
    }
    if (QString(c.name) == "no match") {
      // Finding nothing must leave both buttons usable, and the text that failed must not enter
      // the history.
      EXPECT_TRUE(search->isSearchButtonEnabled());
      EXPECT_TRUE(search->keyBoard()->_button_ok()->isEnabled());
      Type(search, "");
      EXPECT_TRUE(Codes(search).isEmpty() || !Codes(search).contains("699999"));
    }
    // The counts live in the database and would outlast the page, so they are cleared before the
    // next case checks its own history.
    QX_Sql_Public_Proxy::ClearSearchHistoryList();
    delete m_page.data();
  }
}

TEST_F(SearchStockTest, ChoicePerModeAndMarket) {
  // The codes come from the seed data by market number, so the cases below follow the data. An
  // empty code could not be found in the list and would fail at the row check.
  const QString shanghaiA = FirstCodeOfMarket(17);
  const QString shanghaiB = FirstCodeOfMarket(18);
  const QString shareTransfer = FirstCodeOfMarket(22);
  const QString index = FirstCodeOfMarket(16);
  ASSERT_FALSE(shanghaiB.isEmpty());
  ASSERT_FALSE(shareTransfer.isEmpty());
  struct Case {
    const char* nib;
    QVariantMap data;
    QString code;
    int page;
    bool tip;
  } cases[] = {
      {"StockSearchPage", {{"KeyBoardType", "StockWarning"}}, shanghaiA, 2104, false},
      {"StockSearchPage", {{"KeyBoardType", "StockWarning"}}, shanghaiB, 0, true},
      {"StockSearchHoldingsPage", {}, shareTransfer, 2253, false},
      {"StockSearchHoldingsPage", {}, index, 0, false},
      {"StockSearchPage", {}, shanghaiB, 2205, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.toStdString() + " on " + c.nib);
    RecordingSearch* search = Show(c.nib, &c.data);
    ASSERT_NE(search, nullptr);
    // Five characters stay below the six that open a page by themselves, so the opening checked
    // below comes from choosing the row.
    Type(search, c.code.left(5));
    const int row = Codes(search).indexOf(c.code);
    ASSERT_GE(row, 0);
    search->didSelectRowAtIndexPath(search->tableView(), VZIndexPath{0, row});
    if (c.page) {
      ASSERT_EQ(search->opened.size(), 1u);
      EXPECT_EQ(search->opened[0].pageId, c.page);
      EXPECT_EQ(search->opened[0].params.value("stockCode").toString(), c.code);
      // Page 2253 is also given the stock's name; the other targets are checked for the code
      // alone.
      if (c.page == 2253) {
        EXPECT_FALSE(search->opened[0].params.value("stockName").toString().isEmpty());
      }
    } else {
      EXPECT_TRUE(search->opened.empty());
    }
    // Only the price warning mode explains its refusal with a tip. On the holdings page an index
    // is refused silently, so the list of tips must be empty there.
    EXPECT_EQ(search->tips, c.tip ? QStringList{QString::fromUtf8(kVZSearchWarningOnlyTip)} : QStringList());
    delete m_page.data();
  }
}

TEST_F(SearchStockTest, OpeningTargets) {
  struct Case {
    const char* name;
    int underneath;
    int tab;
    QVariantMap data;
    int page;
    bool index;
  } cases[] = {
      {"quote page", 2201, 1, {}, 2205, true},
      {"over the K-line page", 2216, 1, {}, 2216, false},
      {"over the index K-line page", 2225, 1, {}, 2225, false},
      {"from the first tab", 1000, 0, {}, 2205, true},
      {"from the self-selected list", 2201, 1, {{"back_pageid", "2201"}}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSearch* search = Show("StockSearchPage", &c.data);
    ASSERT_NE(search, nullptr);
    // Both values must be set before the call below, which reads them to choose the target. Over
    // page 2216 or 2225 that same page is opened again, without a selected index; otherwise it is
    // page 2205 with index 1.
    search->pageUnderneath = c.underneath;
    search->tab = c.tab;
    search->gotoPageWithStockCode("600519");
    EXPECT_EQ(search->tabSwitches, c.tab == 0 ? 1 : 0);
    // Closing the pop-ups and storing the code happen in every case, including the one from the
    // self-selected list that opens no page.
    EXPECT_EQ(search->popUpCloses, 1);
    EXPECT_EQ(VZUserDefaults::Standard().StringForKey(kVZDefaultStockCodeFromSearch), "600519");
    if (!c.page) {
      EXPECT_TRUE(search->opened.empty());
    } else {
      ASSERT_EQ(search->opened.size(), 1u);
      EXPECT_EQ(search->opened[0].pageId, c.page);
      EXPECT_EQ(search->opened[0].params.value("stockCode").toString(), "600519");
      EXPECT_EQ(search->opened[0].params.contains("baojiaSelectedIndex"), c.index);
      if (c.index) {
        EXPECT_EQ(search->opened[0].params.value("baojiaSelectedIndex").toInt(), 1);
      }
    }
    delete m_page.data();
  }
}

TEST_F(SearchStockTest, TitleLayouts) {
  struct Case {
    const char* name;
    QVariantMap data;
    QStringList titles;
    bool barMoved;
  } cases[] = {
      {"add from the list with the bar layout",
       {{"SearchModel", "modelType"}, {"back_pageid", "2201"}},
       {},
       true},
      {"add from the list", {{"back_pageid", "2201"}}, {QString::fromUtf8("添加自选")}, false},
      {"holdings layout", {{"SearchModel", "chicang"}}, {QString()}, true},
      {"plain page data", {{"other", "1"}}, {QString::fromUtf8("搜股票")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSearch* search = Show("StockSearchPage", &c.data);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->titles, c.titles);
    VZNavigationItem* item = m_page->titleItem();
    ASSERT_NE(item, nullptr);
    VZBarButtonItem* left = item->leftBarButtonItem();
    // A missing left button counts the same as one without a custom view: the bar was not moved.
    EXPECT_EQ(left && left->customView(), c.barMoved);
    if (c.barMoved) {
      EXPECT_EQ(left->customView()->size(), QSize(250, 44));
      EXPECT_EQ(search->searchBar()->parentWidget(), left->customView());
      ASSERT_NE(item->rightBarButtonItem(), nullptr);
      EXPECT_EQ(item->rightBarButtonItem()->title(), QString::fromUtf8("关闭"));
      // The model is read once: the next appearance keeps the bar where it is and empties the title.
      EXPECT_FALSE(search->getPageData()->contains("SearchModel"));
      // Titles from the first appearance are dropped so that only the second one is looked at. The
      // extra key keeps the page data from being empty now that the model has been removed.
      search->titles.clear();
      search->getPageData()->insert("other", "1");
      search->willDisappear();
      search->willAppear();
      Settle(search);
      EXPECT_EQ(search->titles.value(search->titles.size() - 1), QString());
    }
    delete m_page.data();
  }
  // Without page data no title is set and no mode is on.
  RecordingSearch* bare = Show("StockSearchPage", nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->titles.isEmpty());
  EXPECT_FALSE(bare->isAddOnly() || bare->isHoldings() || bare->isFromSelfList() || bare->keyBoardType());
}

// Offline, the local list refuses the add (the marks follow the server's list); the request still goes to
// the send path at once and the page opens nothing.
TEST_F(SearchStockTest, ChoiceOnPage2500SendsTheAddAndOpensNothing) {
  // Page 2500 is reached through its own nib. Even six matching characters open nothing here, so
  // the row stays in the list to be chosen.
  const QVariantMap fromSelf{{"back_pageid", "2201"}};
  RecordingSearch* search = Show("StockSearchAddPage", &fromSelf);
  ASSERT_NE(search, nullptr);
  Type(search, "600519");
  ASSERT_EQ(Codes(search).value(0), "600519");
  // The table builds its cells from the current result, so it is reloaded before a cell is asked
  // for.
  search->tableView()->reloadData();
  auto* cell = qobject_cast<SearchStockCell*>(search->tableView()->cellForRowAtIndexPath(VZIndexPath{0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->_labelCode()->text(), "600519");
  EXPECT_FALSE(VZIsHidden(cell->_buttonImage()));
  EXPECT_EQ(cell->_buttonImage()->imageName(), "zixuan_add.png");
  search->didSelectRowAtIndexPath(search->tableView(), VZIndexPath{0, 0});
  EXPECT_TRUE(search->opened.empty());
  EXPECT_TRUE(search->pendingAddRequest().isEmpty());  // handed to the send path at once
  int changed = 0;
  // The call returns 1 when the variable exists and writes its value to the second argument, so
  // both the presence and the value of the mark are checked.
  EXPECT_EQ(QX_Setting_Vars_Proxy::GetVariableValue(kVZSearchChangedSelfStock, changed, "default"), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(VZSearchAddRequestText("600519"), "reqctrl=1401\r\nstockcode=600519\r\n");
  // Without a pending text a request sends nothing and changes nothing.
  QX_Setting_Vars_Proxy::SetVariableValue(kVZSearchChangedSelfStock, 0, "default");
  search->requestData(true);
  QX_Setting_Vars_Proxy::GetVariableValue(kVZSearchChangedSelfStock, changed, "default");
  EXPECT_EQ(changed, 0);
}

TEST_F(SearchStockTest, CloudAnswers) {
  RecordingSearch* search = Show("StockSearchPage", nullptr);
  ASSERT_NE(search, nullptr);
  {
    const std::vector<uint8_t> bytes = CloudAnswer({{u"云端一号", u"688990"}});
    CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    search->setData(file.GetDataReady());
  }
  // A single stock in the answer is opened directly, without a choice in the list.
  ASSERT_EQ(search->opened.size(), 1u);
  EXPECT_EQ(search->opened[0].params.value("stockCode").toString(), "688990");
  {
    const std::vector<uint8_t> bytes = CloudAnswer({{u"云端一号", u"688990"}, {u"云端二号", u"688991"}});
    CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    search->setData(file.GetDataReady());
  }
  // Two stocks open nothing further; they replace the rows of the list instead.
  EXPECT_EQ(search->opened.size(), 1u);
  EXPECT_EQ(Codes(search), (QStringList{"688990", "688991"}));
  // The answer carries only a name and a code, so the third column that local results fill with
  // pinyin holds a single blank.
  EXPECT_EQ(Cell(search->sqlQueryData(), 1, 2), " ");
  // The request text: CR and LF of a pasted text do not reach the line grammar.
  EXPECT_EQ(VZCloudSearchRequestText(7, "pa\r\nfa"),
            "[7]\r\nid=1298\r\nstartrow=0\r\nrowcount=20\r\nPinyin=pafa\r\n");
}

// Rows whose code has no code's form are no finds: one alone opens nothing, beside a real one it is left out.
TEST_F(SearchStockTest, CloudRowsWithoutACodeAreDropped) {
  RecordingSearch* search = Show("StockSearchPage", nullptr);
  ASSERT_NE(search, nullptr);
  // The bytes and the file object end with each call, so the rows read afterwards must be held by
  // the page itself.
  auto feed = [&](const std::vector<std::pair<std::u16string, std::u16string>>& stocks) {
    const std::vector<uint8_t> bytes = CloudAnswer(stocks);
    CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    search->setData(file.GetDataReady());
  };
  feed({{u"坏行", u"-inf"}});
  feed({{u"空行", u""}});
  EXPECT_TRUE(search->opened.empty()) << "a page opened for a row without a code";
  // Rows are dropped before they are counted: one of three remains here, which makes it a single
  // find and opens the page. In the next answer two of three remain, so they are listed.
  feed({{u"坏行", u"-inf"}, {u"云端一号", u"688990"}, {u"空行", u""}});
  ASSERT_EQ(search->opened.size(), 1u);
  EXPECT_EQ(search->opened[0].params.value("stockCode").toString(), "688990");
  feed({{u"坏行", u"-inf"}, {u"云端一号", u"688990"}, {u"云端二号", u"688991"}});
  EXPECT_EQ(Codes(search), (QStringList{"688990", "688991"}));
}

TEST_F(SearchStockTest, AccessWordUnsetKeepsTheDebugMenuClosed) {
  const QVariantMap fromSelf{{"back_pageid", "2201"}};
  RecordingSearch* search = Show("StockSearchPage", &fromSelf);
  ASSERT_NE(search, nullptr);
  Type(search, "quarb");
  // The text is treated as an ordinary search that finds nothing, and no menu object is created.
  EXPECT_EQ(search->debugMenu(), nullptr);
  EXPECT_EQ(search->sqlQueryData()->GetRow(), 0);
}

// Offscreen renderings of the list, looked at by hand: VZ_SEARCH_SHOTS names a folder to keep them in.
// After a text that finds nothing the results come back in result rows: the no-result row is never
// handed out again as the first row of a result.
TEST_F(SearchStockTest, ResultRowsAfterANoResultKeepTheirLayout) {
  const QVariantMap fromSelf{{"back_pageid", "2201"}};
  RecordingSearch* search = Show("StockSearchPage", &fromSelf);
  ASSERT_NE(search, nullptr);
  // The checks below read the visible cells, so the page is shown first.
  m_page->show();
  Type(search, "2");
  ASSERT_FALSE(Codes(search).isEmpty());
  // The trailing blank is part of the searched text, which turns a text with results into one
  // without.
  Type(search, "2 ");
  ASSERT_EQ(search->sqlQueryData()->GetRow(), 0);
  search->tableView()->reloadData();
  const QList<VZTableViewCell*> noResult = search->tableView()->visibleCells();
  ASSERT_EQ(noResult.size(), 1);
  // A QPointer becomes null if the table deletes the row. A new cell at the same address is then
  // not mistaken for the old one.
  const QPointer<VZTableViewCell> noResultRow = noResult.first();
  Type(search, "2");
  search->tableView()->reloadData();
  const QStringList codes = Codes(search);
  ASSERT_FALSE(codes.isEmpty());
  auto* first = qobject_cast<SearchStockCell*>(search->tableView()->cellForRowAtIndexPath(VZIndexPath{0, 0}));
  ASSERT_NE(first, nullptr);
  for (VZTableViewCell* shown : search->tableView()->visibleCells())
    EXPECT_NE(shown, noResultRow.data()) << "the no-result row came back as a result row";
  ASSERT_NE(first->_labelCode(), nullptr);
  EXPECT_EQ(first->_labelCode()->text(), codes.first());
  ASSERT_NE(first->_buttonImage(), nullptr);
  EXPECT_FALSE(first->_buttonImage()->isHidden());
  // The reuse identifier decides which cells the table may hand out again, so a result row must
  // not carry that of the no-result row.
  EXPECT_NE(first->reuseIdentifier(), QString::fromLatin1(kVZSearchStockNoCellNib));
}

TEST_F(SearchStockTest, RendersResultsHistoryAndNoResult) {
  CVZString8 code8;
  code8 = "600036";
  QX_Sql_Public_Proxy::SearchFrequencyAutoAdd(code8);
  code8 = "000001";
  QX_Sql_Public_Proxy::SearchFrequencyAutoAdd(code8);
  const QVariantMap fromSelf{{"back_pageid", "2201"}};
  RecordingSearch* search = Show("StockSearchPage", &fromSelf);
  ASSERT_NE(search, nullptr);
  const QString folder = qEnvironmentVariable("VZ_SEARCH_SHOTS");
  // Reloads the table and draws the page without a window on screen. The size check compares with
  // the frame set in Show and runs even when no folder is named; only saving depends on it.
  auto shoot = [&](const char* name) {
    search->tableView()->reloadData();
    const QImage image = m_page->grab().toImage();
    EXPECT_EQ(image.size(), QSize(320, 367));
    if (!folder.isEmpty()) image.save(QDir(folder).filePath(QString::fromLatin1(name)));
    return image;
  };
  shoot("search_history.png");
  // Two counted stocks and the clear row.
  EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 3);
  Type(search, "60");
  shoot("search_results_60.png");
  Type(search, "699999");
  shoot("search_no_result.png");
  // With no match in this mode, the tip label takes the place of the table, so exactly one of the
  // two is visible.
  EXPECT_FALSE(VZIsHidden(search->tipLabel()));
  EXPECT_TRUE(VZIsHidden(search->tableView()));
  EXPECT_EQ(search->tipLabel()->text(), QString::fromUtf8(kVZSearchNoResultTip));
}

}  // namespace
