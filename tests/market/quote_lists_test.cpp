// The market quote lists, the foreign futures list and the global-market menu over a real app frame:
// request texts byte for byte, the column moves (skipped when the source is absent or the target there),
// the funds' net values cut to three decimals, the US change column, the wave list's label line, 20 rows
// and emptying, the foreign futures' sections, and the menu's two forms and taps. VZ_MARKET_SHOTS names a
// folder to keep the pictures of the foreign futures and the menu.
#include <QImage>
#include <QLabel>

#include "config/string_table.h"
#include "market_test_support.h"
#include "pages/market/table_foreign_futures.h"
#include "pages/market/table_global_market.h"
#include "pages/market/table_quote_lists.h"
#include "platform/ui/image_plus.h"
#include "support/qt_gui_app.h"

namespace {

using markettest::Decoded;

// One column of an answer, with texts[r] as its cell in row r. Tests list just the columns they
// want present, as a missing column is often the very case being tested.
struct Column {
  int id;
  std::vector<std::u16string> texts;
};

// A table answer of the columns (all rows red), paged as total rows from first.
std::vector<uint8_t> ColumnsFile(const std::vector<Column>& columns, int total, int first) {
  // The first column decides the number of rows, so every other column must hold at least as many
  // texts. total goes into the head alone and may be larger than the rows sent, as when 4 rows are
  // paged as 20.
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(34056, total);
  b.AddHeadInt(34055, first);
  std::vector<int> fields;
  for (const Column& c : columns)
    fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | c.id), 24));
  // No columns means no rows; front() must not be called on an empty list.
  const size_t rows = columns.empty() ? 0 : columns.front().texts.size();
  b.SetRecordCount(static_cast<uint32_t>(rows));
  // Cells are added row by row and, within a row, in the order in which the fields were added.
  for (size_t r = 0; r < rows; ++r)
    for (size_t c = 0; c < columns.size(); ++c)
      b.AddTextCell(fields[c], columns[c].texts[r], markettest::kRed);
  return b.Build();
}

class QuoteListsTest : public markettest::MarketTest {
 protected:
  template <class T>
  T* List(const char* nib, int pageId) {
    // A failed load is reported here with the nib's name, but null is still returned: an ASSERT
    // cannot be used in a function that returns a value. Callers that go on to use the list check
    // it themselves.
    T* list = Load<T>(nib, pageId);
    EXPECT_NE(list, nullptr) << nib;
    return list;
  }
  // The common start of a list request. It ends with a line break, so a test can append the list's
  // own command lines directly.
  QString Head(CompView* list, int id, int rows = 40) {
    return QStringLiteral("[%1]\r\nid=%2\r\nstartrow=0\r\nrowcount=%3\r\n")
        .arg(list->getInstanceId())
        .arg(id)
        .arg(rows);
  }
  // Hands over a cell that the list has just built; the caller deletes it. Section and row may lie
  // outside the data, which the foreign futures test uses.
  template <class T>
  TableBaseCellView* CellAt(T* list, int section, int row) {
    return qobject_cast<TableBaseCellView*>(list->cellForRowAtIndexPath(list->tableView(), {section, row}));
  }
};

// The page id and the request id are separate numbers, so each case names both. endsWith also
// fixes the command as the last line, with nothing after it.
TEST_F(QuoteListsTest, EachListSendsItsRequestIdAndCommand) {
  struct Case {
    const char* nib;
    int page, id;
    const char* command;
  };
  const Case cases[] = {
      {"OpenFundPage", 2272, 1300, "reqctrl=3002"}, {"CountryFuturesPage", 2274, 1302, "reqctrl=3704"},
      {"ForexPage", 2275, 1303, "reqctrl=3700"},    {"HKStockPage", 2276, 1304, "reqctrl=3703"},
      {"USAStockPage", 2277, 1305, "reqctrl=3706"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nib);
    auto* list = List<TableMarketList>(c.nib, c.page);
    ASSERT_NE(list, nullptr);
    const QString sent = SentTextOf(list);
    EXPECT_TRUE(sent.endsWith(Head(list, c.id) + QString::fromLatin1(c.command) + "\r\n"))
        << sent.toStdString();
    // The list is filled and scrolled away from the top first, so that the appearance has both an
    // offset to reset and rows to keep.
    Decoded rows(markettest::TableFile(markettest::NumberedRows(0, 30), markettest::Paging(30, 0)));
    list->setData(rows.answer());
    list->tableView()->setContentOffset(QPointF(0, 400));
    const int pending = Comm()->GetPendingRequestCount();
    list->willAppear();
    EXPECT_EQ(Comm()->GetPendingRequestCount(), pending + 1) << "an appearance queues";
    EXPECT_EQ(list->tableView()->contentOffset(), QPointF(0, 0)) << "back at the top";
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 30) << "with the old rows";
    m_ui.calls.clear();
    list->didSelectRowAtIndexPath(list->tableView(), {0, 1});
    EXPECT_TRUE(m_ui.calls.isEmpty()) << "a tap opens nothing";
  }
  // The foreign futures ask for 15 rows whatever the label says.
  auto* foreign = List<TableForeignFutures>("ForeignFuturesPage", 2278);
  // The label asks for 40 and is read again, yet the request must still carry 15.
  foreign->findChild<QLabel*>("propertyLabel")->setText("40");
  foreign->onFinishInflate();
  EXPECT_TRUE(SentTextOf(foreign).endsWith(Head(foreign, 1306, 15) + "reqctrl=3702\r\n"));
}

TEST_F(QuoteListsTest, TheWaveListSendsItsLabelLineAndTwentyRowsAndEmptiesFirst) {
  auto* wave = List<TableWaveSelectStock>("RedWaveSelectPage", 2255);
  ASSERT_NE(wave, nullptr);
  auto* label = wave->findChild<QLabel*>("propertyLabel");
  // The text starts with a number and is still sent whole as a line of its own. The 35 must not
  // become the row count, which stays at 20.
  label->setText("35rows=x");
  wave->onFinishInflate();
  EXPECT_EQ(wave->rows(), 20);
  EXPECT_TRUE(SentTextOf(wave).endsWith(Head(wave, 1291, 20) +
                                        "35rows=x\r\ncmd=reqtype=cs_wlh_query_func&cf_id=3\r\n"))
      << LastSent().toStdString();
  Decoded d(markettest::TableFile(markettest::NumberedRows(0, 3), markettest::Paging(3, 0)));
  wave->setData(d.answer());
  EXPECT_EQ(wave->stockNames().size(), 3);
  // Emptying happens when the request is made, not when its answer comes, so no old row can be
  // tapped in between.
  wave->requestData(true);
  EXPECT_TRUE(wave->stockNames().isEmpty()) << "each request empties the list";
  EXPECT_EQ(wave->tableView()->numberOfRowsInSection(0), 0) << "and redraws it";

  // Shown: one more request, then none until it has left the screen.
  const int pending = Comm()->GetPendingRequestCount();
  wave->didAppear();
  EXPECT_TRUE(wave->isShowing());
  wave->didAppear();
  wave->willDisappear();
  EXPECT_FALSE(wave->isShowing());
  EXPECT_GE(Comm()->GetPendingRequestCount(), pending);

  // The request has emptied the list, so the same answer is set once more to give the tap a row. d
  // still owns the decoded data here.
  wave->setData(d.answer());
  wave->didSelectRowAtIndexPath(wave->tableView(), {0, 2});
  ASSERT_GE(m_ui.calls.size(), 2);
  EXPECT_EQ(m_ui.calls.at(0), "GoToPageWithId 2205 {\"baojiaSelectedIndex\":1,\"stockCode\":\"600002\"}");
}

TEST_F(QuoteListsTest, ColumnsMoveOnlyFromAPresentSourceToAnAbsentTarget) {
  // Hong Kong: the answer's own 34818 stays, its 34313 is not shown; 34387 becomes the change.
  auto* hk = List<TableHKStock>("HKStockPage", 2276);
  // 34313 would serve as the rise only if 34818 were missing. Both are sent, so +1.10% is kept and
  // +9.99% appears nowhere. The usual change column 34821 is missing, so 34387 fills it with
  // +3.80.
  Decoded d(ColumnsFile({{55, {u"腾讯控股"}},
                         {4, {u"00700"}},
                         {10, {u"350.2"}},
                         {34818, {u"+1.10%"}},
                         {34313, {u"+9.99%"}},
                         {34387, {u"+3.80"}}},
                        1, 0));
  hk->setData(d.answer());
  EXPECT_EQ(hk->raises(), QStringList{"+1.10%"});
  EXPECT_EQ(hk->changes(), QStringList{"+3.80"});

  // Forex: 34820 shows as the change under the toggle.
  auto* forex = List<TableForex>("ForexPage", 2275);
  // No 34821 is sent, so the change comes from 34820 and is looked at through the toggle, which
  // swaps the rise for the change.
  Decoded f(ColumnsFile({{55, {u"美元人民币"}},
                         {4, {u"USDCNY"}},
                         {10, {u"7.1234"}},
                         {34818, {u"-0.12%"}},
                         {34820, {u"-0.0085"}}},
                        1, 0));
  forex->setData(f.answer());
  forex->ButtonChangeTouchUpInside(nullptr);
  TableBaseCellView* cell = CellAt(forex, 0, 0);
  ASSERT_NE(cell, nullptr);
  // The minus is dropped and shown by the fall picture. ColumnsFile sends every cell red, so the
  // picture must come from the sign of the text and not from the colour sent.
  EXPECT_EQ(cell->stockChange()->title(VZControlState::Normal), "0.0085");
  EXPECT_EQ(cell->stockChange()->backgroundImage(VZControlState::Normal),
            UIImagePlus::imageNamed("data_fall_bac.png"));
  delete cell;

  // Domestic futures: both of theirs moved.
  auto* futures = List<TableCountryFutures>("CountryFuturesPage", 2274);
  // Neither 34818 nor 34821 is in this answer: 34822 becomes the rise and 34823 the change.
  Decoded c(ColumnsFile(
      {{55, {u"沪铜主力"}}, {4, {u"CU0"}}, {10, {u"68000"}}, {34822, {u"+0.50%"}}, {34823, {u"+340"}}}, 1,
      0));
  futures->setData(c.answer());
  EXPECT_EQ(futures->raises(), QStringList{"+0.50%"});
  EXPECT_EQ(futures->changes(), QStringList{"+340"});

  // US stocks read the change from 34820 even when 34821 is there.
  auto* usa = List<TableUSAStock>("USAStockPage", 2277);
  // Here the move rule does not hold: both change columns are sent, and +1.5 from 34820 must win
  // over +9 from 34821.
  Decoded u(ColumnsFile({{55, {u"苹果"}},
                         {4, {u"AAPL"}},
                         {10, {u"190.1"}},
                         {34818, {u"+0.8%"}},
                         {34821, {u"+9"}},
                         {34820, {u"+1.5"}}},
                        1, 0));
  usa->setData(u.answer());
  EXPECT_EQ(usa->changes(), QStringList{"+1.5"});

  // No tap opens a page.
  for (TableBaseView* list : std::initializer_list<TableBaseView*>{hk, forex, futures, usa})
    list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
  // The calls are not cleared anywhere in this test, so the check also covers the toggle and the
  // answers before the taps.
  EXPECT_TRUE(m_ui.calls.isEmpty()) << m_ui.calls.join(", ").toStdString();
}

TEST_F(QuoteListsTest, FundNetValuesAreCutToThreeDecimals) {
  auto* fund = List<TableOpenFund>("OpenFundPage", 2272);
  ASSERT_NE(fund, nullptr);
  // The middle title names the net value instead of the latest price.
  EXPECT_EQ(fund->titleMid()->text(), "净值");
  // Funds use ids of their own for all but the code: 34563 for the name, 34564 for the net value,
  // 34568 for the rise and 34567 for the change.
  Decoded d(ColumnsFile({{34563, {u"华夏成长", u"南方积配", u"易方达", u"嘉实"}},
                         {4, {u"000001", u"000002", u"000003", u"000004"}},
                         {34564, {u"1.23456", u"1.2345", u"1.234", u"1.2"}},
                         {34568, {u"+0.10%", u"-0.20%", u"0.00%", u"+1.00%"}},
                         {34567, {u"+0.001", u"-0.002", u"0.000", u"+0.010"}}},
                        4, 0));
  fund->setData(d.answer());
  // The values are cut, not rounded: 1.23456 would round to 1.235 but must read 1.234. Shorter
  // values such as 1.2 are not filled up with zeros.
  EXPECT_EQ(fund->lastPrices(), (QStringList{"1.234", "1.234", "1.234", "1.2"}));
  EXPECT_EQ(fund->stockNames().value(0), "华夏成长");
  EXPECT_EQ(fund->raises().value(1), "-0.20%");
  EXPECT_EQ(fund->changes().value(3), "+0.010");
  // Texts without a decimal point pass unchanged, among them the placeholder.
  EXPECT_EQ(VZCutToThreeDecimals("12"), "12");
  EXPECT_EQ(VZCutToThreeDecimals("--"), "--");
}

TEST_F(QuoteListsTest, ForeignFuturesFormSectionsInOrderOfFirstAppearance) {
  // indexList holds the answer's rows sorted by section, and counts tells where each section
  // begins in it. A owns the first two places (rows 0 and 2), so section 1, row 0 is at place 2
  // and leads to row 1.
  const VZRowSections s = VZGroupRows({"A", "B", "A", "C"});
  EXPECT_EQ(s.names, (QStringList{"A", "B", "C"}));
  EXPECT_EQ(s.counts, (QList<int>{2, 1, 1}));
  EXPECT_EQ(s.indexList, (QList<int>{0, 2, 1, 3}));

  auto* foreign = List<TableForeignFutures>("ForeignFuturesPage", 2278);
  ASSERT_NE(foreign, nullptr);
  // 73 holds the group and 59 the name. The two COMEX rows are not neighbours, so a plain walk
  // through the rows would put the wrong contract into the first section.
  Decoded d(ColumnsFile({{73, {u"COMEX", u"LME", u"COMEX", u"CBOT"}},
                         {59, {u"美黄金", u"伦铜", u"美白银", u"美大豆"}},
                         {4, {u"GC", u"CA", u"SI", u"ZS"}},
                         {10, {u"2050.1", u"8400", u"23.10", u"1250"}},
                         {34818, {u"+0.5%", u"-0.3%", u"+1.2%", u"-0.8%"}},
                         {34820, {u"+10.2", u"-25", u"+0.27", u"-10"}}},
                        20, 0));
  foreign->setData(d.answer());
  VZTableView* table = foreign->tableView();
  EXPECT_EQ(foreign->numberOfSectionsInTableView(table), 3);
  EXPECT_EQ(foreign->titleForHeaderInSection(table, 0), "COMEX");
  EXPECT_EQ(foreign->titleForHeaderInSection(table, 2), "CBOT");
  // A section past the last has a null title and no rows, so asking for one is harmless.
  EXPECT_TRUE(foreign->titleForHeaderInSection(table, 3).isNull());
  EXPECT_EQ(foreign->numberOfRowsInSection(table, 0), 2);
  EXPECT_EQ(foreign->numberOfRowsInSection(table, 5), 0);
  struct Case {
    int section, row;
    const char* name;
  };
  // The last two cases lie outside the data. Section 0 has two rows, so its row 2 must be blank;
  // counting on through indexList would reach the LME contract of the next section.
  for (const Case& c : {Case{0, 0, "美黄金"}, Case{0, 1, "美白银"}, Case{1, 0, "伦铜"}, Case{2, 0, "美大豆"},
                        Case{4, 0, ""}, Case{0, 2, ""}}) {
    TableBaseCellView* cell = CellAt(foreign, c.section, c.row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->stockName()->text(), QString::fromUtf8(c.name)) << c.section << "/" << c.row;
    delete cell;
  }
  foreign->ButtonChangeTouchUpInside(nullptr);
  // Section 0, row 1 is the answer's row 2, so the change must be +0.27 and not the -25 of the row
  // that comes second in the answer.
  TableBaseCellView* cell = CellAt(foreign, 0, 1);
  EXPECT_EQ(cell->stockChange()->title(VZControlState::Normal), "+0.27") << "34820 is the change";
  delete cell;
  // The notice offers the next page: with 15 rows asked for from row 0, it begins at 16 and ends
  // at the total of 20. The four rows actually sent do not enter into it.
  EXPECT_EQ(foreign->pageTurner()->downNotice(), "16-20(共20条)");

  // The frame stays while a pull shows its strip.
  const QRectF frame = table->frame();
  // The new rectangle is plainly different from the old one, so an unchanged frame shows that the
  // call is ignored.
  foreign->resetFrame(QRectF(0, 0, 100, 100));
  EXPECT_EQ(table->frame(), frame);
  foreign->didSelectRowAtIndexPath(table, {0, 0});
  EXPECT_TRUE(m_ui.calls.isEmpty());

  VZView* page = m_pages.back().get();
  page->resize(320, 367);
  const QImage image = page->grab().toImage();
  if (const char* keep = getenv("VZ_MARKET_SHOTS")) image.save(QString("%1/2278.png").arg(keep));

  // No group column: no sections, no rows.
  Decoded none(ColumnsFile({{59, {u"美黄金"}}, {4, {u"GC"}}, {10, {u"2050.1"}}}, 1, 0));
  // The answer does hold a row, but without column 73 it belongs to no group and so is not shown.
  foreign->setData(none.answer());
  EXPECT_EQ(foreign->numberOfSectionsInTableView(table), 0);
}

// A string table holding only 10043 with the text, registered for the test's life.
class MenuStrings {
 public:
  // A null text leaves the table empty, which tests a missing string as a case apart from one that
  // says "0".
  explicit MenuStrings(const char* text) {
    if (text) {
      const QString line = QStringLiteral("10043=%1\r\n").arg(QString::fromUtf8(text));
      // The loader takes UTF-16 text with its length in bytes, hence two for each unit of the
      // line.
      m_table.LoadHashContextFromBuffer(reinterpret_cast<const char*>(line.utf16()),
                                        static_cast<int>(line.size() * 2));
    }
    // Setting a table returns the one before it, which the destructor puts back. The destructor's
    // body runs before m_table is destroyed, so the registered pointer never outlives its table.
    m_old = VZSetStringTable(&m_table);
  }
  ~MenuStrings() { VZSetStringTable(m_old); }

 private:
  CVZStringLoader m_table;
  CVZStringLoader* m_old = nullptr;
};

TEST_F(QuoteListsTest, TheMenuIsReducedOnlyWhenString10043IsTrue) {
  auto* menu = List<TableGlobalMarket>("GlobalMarketPage", 2271);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->table(), nullptr);
  // pages gives the page opened by each of the six rows; 0 stands for an empty row that has no
  // text, no icon and no tap.
  struct Case {
    const char* text;
    bool reduced;
    int pages[6];
  };
  const Case cases[] = {
      {nullptr, false, {2272, 2274, 2275, 2276, 2277, 2278}},
      {"0", false, {2272, 2274, 2275, 2276, 2277, 2278}},
      {"1", true, {2274, 2275, 2276, 2277, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "absent");
    {
      // The strings are registered only while onFinishInflate runs. The menu must settle its form
      // there, as the checks below run with the former table back in place.
      MenuStrings strings(c.text);
      menu->onFinishInflate();
    }
    EXPECT_EQ(menu->isReducedMenu(), c.reduced);
    VZTableView* table = menu->table();
    // The reduced menu also has six rows; its last two are blank instead of missing.
    EXPECT_EQ(menu->numberOfRowsInSection(table, 0), 6);
    EXPECT_EQ(menu->heightForRowAtIndexPath(table, {0, 0}), 61.5);
    for (int row = 0; row < 6; ++row) {
      m_ui.calls.clear();
      // The wanted list is empty for a blank row, so a tap on it must make no call at all, not
      // even one to page 0.
      menu->didSelectRowAtIndexPath(table, {0, row});
      const QStringList wanted = c.pages[row]
                                     ? QStringList{QStringLiteral("GoToPageWithId %1 {}").arg(c.pages[row])}
                                     : QStringList{};
      EXPECT_EQ(m_ui.calls, wanted) << row;
      VZTableViewCell* cell = menu->cellForRowAtIndexPath(table, {0, row});
      EXPECT_EQ(cell->textLabel()->text().isEmpty(), c.pages[row] == 0) << row;
      EXPECT_EQ(cell->imageView()->pixmap().isNull(), c.pages[row] == 0) << row;
      delete cell;
    }
  }
  // The last case left the menu reduced, so the domestic futures (2274) have moved up to the first
  // place.
  EXPECT_EQ(menu->entryAt(0).text, "国内期货");
  // Six rows fill 369 points; a lower place (a 480-point screen's, above the tab bar) bounds the table.
  m_pages.back()->show();
  // The table takes the smaller of its place and its rows: six rows of 61.5 make 369, so a place
  // of 400 is not filled.
  menu->setFrame(QRectF(0, 0, 320, 400));
  EXPECT_EQ(menu->table()->frame(), QRectF(0, 0, 320, 369));
  // A place of 367 is less than 369, so here the place sets the height.
  menu->setFrame(QRectF(0, 0, 320, 367));
  EXPECT_EQ(menu->table()->frame(), QRectF(0, 0, 320, 367));
}

TEST_F(QuoteListsTest, TheMenuPageShowsSixEntriesWithIcons) {
  auto* menu = List<TableGlobalMarket>("GlobalMarketPage", 2271);
  ASSERT_NE(menu, nullptr);
  menu->willAppear();
  VZView* page = m_pages.back().get();
  page->resize(320, 367);
  const QImage image = page->grab().toImage();
  if (const char* keep = getenv("VZ_MARKET_SHOTS")) image.save(QString("%1/2271.png").arg(keep));
  // The sixth row starts at 5 x 61.5 = 307.5, above the page's lower edge at 367, so it counts as
  // visible although its last points are cut off.
  EXPECT_EQ(menu->table()->visibleCells().size(), 6);
}

}  // namespace
