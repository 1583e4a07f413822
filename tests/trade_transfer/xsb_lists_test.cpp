// The share-transfer lists over the bundle's pages and a real app frame: the grid's widths, kept
// columns, row taps and code filter, its lost-login handling; the cancel grid's requests and texts; the
// code bar's typing, limit, end of editing and hide key; the code search's bound queries against the
// seed "tolva.db" with its no-result row and its hand-over. Answers are written by the comm layer's
// table builder and decoded for real; requests are caught at the trading send path.
#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <vector>

#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_thread.h"
#include "pages/search/search_nib_classes.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "services/sql_query_data.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "trade/transfer/transfer_nib_classes.h"
#include "trade/transfer/xsb_data_grid.h"
#include "trade/transfer/xsb_position_table.h"
#include "trade/transfer/xsb_search.h"
#include "trade/transfer/xsb_trade_action.h"
#include "trade_order_form/order_form_fixture.h"
#include "ui/page_view.h"
#include "wire_encode/answer_builder.h"

namespace {

// A table answer of rows in the given columns, cell(id, row) as text.
struct Answer {
  // Without a cell function the text is "id.row", so column 2102 of row 1 reads "2102.1"; the
  // tests rely on that to tell which cell ended up where.
  Answer(const std::vector<int>& ids, int rows, std::function<QString(int, int)> cell = {}) {
    CVZTableFileBuilder b(1, 0);
    b.AddHeadInt(34056, rows);
    b.AddHeadInt(34055, 0);
    std::vector<int> fields;
    for (int id : ids) {
      // AddField hands back a handle, kept in the order of ids, so that fields[i] and ids[i] stay
      // the same column when the cells are written below.
      fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | id), 24));
      b.SetColumnTitle(fields.back(), QString("标题%1").arg(id).toStdU16String());
    }
    b.SetRecordCount(static_cast<uint32_t>(rows));
    for (int r = 0; r < rows; ++r)
      for (size_t i = 0; i < ids.size(); ++i)
        b.AddTextCell(fields[i],
                      (cell ? cell(ids[i], r) : QString("%1.%2").arg(ids[i]).arg(r)).toStdU16String(), 8);
    bytes = b.Build();
    // The file reads straight from the address of bytes, which is why the buffer is a member and
    // not a local of this constructor.
    file = std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size()));
  }
  // The pointer comes out of file, so the tests keep the Answer in a named local around setData
  // and do not delete what they get.
  CVZStuffBaseStruct* answer() const { return file->GetDataReady(); }
  // Declared before file and so destroyed after it: the file was given a pointer into this buffer.
  std::vector<uint8_t> bytes;
  std::unique_ptr<CVZMobileDbFile> file;
};

// Writes the effects into one list in the order they happen, so a test can compare a whole
// sequence across different kinds of effect. NormalName is the exception: it leaves no entry.
class RecordingEffects : public TradeTextEffects {
 public:
  void SetVariable(const char* name, int value) override {
    calls << QString("var %1=%2").arg(name).arg(value);
  }
  void OpenPage(int pageId) override { calls << QString("page %1").arg(pageId); }
  void NeedRequest() override { calls << "refresh"; }
  // Has no word in front, unlike SetVariable: a public value reads "isRZRQXYLogin=FALSE", a
  // variable "var WtLogin=0".
  void SetPublicValue(const QString& key, const QString& value) override { calls << key + "=" + value; }
  void ShowTip(const QString& text) override { calls << "tip " + text; }
  void ShowAlert(const QString& title, const QString& text) override { calls << title + ": " + text; }
  // Gives the key back as the text, so an expected tip names its key and does not depend on the
  // wording in a resource.
  QString NormalName(const QString& key) override { return key; }
  // Starts no timer. The step is kept in later for the test to run by hand, and a second call
  // replaces the first step.
  void StartOneShot(int ms, std::function<void()> fn) override {
    calls << QString("after %1").arg(ms);
    later = std::move(fn);
  }
  QStringList calls;
  std::function<void()> later;
};

std::unique_ptr<CVZStuffTextStruct> Text(int id, unsigned long type, const QString& body) {
  auto text = std::make_unique<CVZStuffTextStruct>();
  text->SetTextId(id);
  text->SetType(type);
  // The length counts UTF-16 units, not bytes: "撤单成功" passes 4.
  text->SetStrText(reinterpret_cast<const unsigned short*>(body.utf16()), int(body.size()));
  return text;
}

// Brings up the order form fixture plus what the lists need: the nib classes, a thread manager for
// the search's queries, recorded UI services, and an observer that collects the codes posted by
// the code bar.
class XSBListsTest : public ordertest::OrderFormTest {
 protected:
  void SetUp() override {
    OrderFormTest::SetUp();
    VZRegisterTradeTransferNibClasses();
    VZRegisterSearchNibClasses();
    // A manager that already exists is used as it is. m_threads is filled only when this fixture
    // made the manager, and TearDown reads it to decide whether the global is its own to clear.
    if (!g_ThreadManager) {
      m_threads = std::make_unique<VZThreadManager>();
      g_ThreadManager = m_threads.get();
    }
    // The former services are kept, because TearDown has to put them back for the tests that run
    // after this one.
    m_old = VZSetUiServices(&m_ui);
    m_posted = VZNotificationCenter::Default().AddObserver(
        QString::fromLatin1(kXSBSearchNotification), &m_owner,
        [this](const QString&, const QVariantMap& info) {
          // The code sits one map deeper, under the notification's object. A missing key would
          // also read as an empty string, so an expected "" proves that something was posted, not
          // that the key was there.
          posted << info.value(kVZNotificationObjectKey).toMap().value(kXSBStockCodeKey).toString();
        });
  }
  void TearDown() override {
    // The pending step holds the effects.
    if (effects) effects->later = nullptr;
    // Removal goes by owner, so it also drops an observer that a test added under m_owner with a
    // reference to one of its own locals.
    VZNotificationCenter::Default().RemoveObservers(&m_owner);
    VZSetUiServices(m_old);
    OrderFormTest::TearDown();
    if (m_threads) {
      // The global is cleared before the manager goes, so that it does not point at a destroyed
      // object in between.
      g_ThreadManager = nullptr;
      m_threads.reset();
    }
  }
  // The page's grid, set up and shown as its page does.
  template <class T>
  T* Grid(const char* nib, int pageId) {
    // A test may load a second page; the first one is let go here, so a grid from an earlier call
    // must not be used after this.
    if (m_page) m_page->release();
    m_page = QXUIFrameWork::createPageFromXibFile(QString::fromLatin1(nib));
    if (!m_page) return nullptr;
    // The width of 320 is what the expected cell widths are worked out from: three columns give
    // 107, four give 80.
    m_page->setFrame(QRectF(0, 0, 320, 367));
    auto* page = qobject_cast<PageView*>(m_page);
    if (page) page->setPageId(pageId);
    auto* grid = m_page->findChild<T*>();
    if (!grid || !page) return nullptr;
    // The components get the page's id as well, and before onFinishInflate, so that it is in place
    // when their own setup runs.
    for (CompView* comp : page->components()) comp->setPageId(pageId);
    page->onFinishInflate();
    // A fresh recorder for each page, put in before the page appears: effects of appearing are
    // caught, and nothing from an earlier page is mixed in.
    effects = std::make_shared<RecordingEffects>();
    grid->setTextEffects(effects);
    // The first request has gone out by the time both calls are done; the tests read it from
    // m_sent right after Grid returns.
    page->willAppear();
    page->didAppear();
    return grid;
  }
  // The first line of a grid's request is its instance id in brackets. It differs from run to run,
  // so the expected texts are built from the component itself.
  QString Id(CompView* c) const { return QString("[%1]\r\n").arg(c->getInstanceId()); }
  // Gives an empty text when nothing was sent, so a missing request shows up as a failed
  // comparison and not as a read from an empty list.
  QString Last() const { return m_sent.empty() ? QString() : m_sent.back().text; }
  XSBSearch* Bar() const { return m_page ? m_page->findChild<XSBSearch*>() : nullptr; }
  // Runs the loop until no search waits and every query is back.
  static void Settle(SearchStockBuy* list) {
    // Two waits are covered: a search that is still to start, and a query that has started but
    // whose result is not installed yet.
    auto busy = [list] {
      return list->hasPendingSearch() || list->queriesInstalled() < list->queriesStarted();
    };
    // The number of turns is bounded, so a query that does not come back ends in a failed
    // expectation in the caller instead of a hang.
    for (int turn = 0; turn < 1000000 && busy(); ++turn)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Reads column 1 of the current result. No result gives an empty list, while a null cell gives
  // an empty string, so the count still matches the rows.
  static QStringList Codes(SearchStockBuy* list) {
    QStringList codes;
    for (int r = 0; list->sqlQueryData() && r < list->sqlQueryData()->GetRow(); ++r) {
      CVZString16* cell = list->sqlQueryData()->GetCell(r, 1);
      codes << (cell ? CopyVZStringToNsString(cell) : QString());
    }
    return codes;
  }

  CVZRecordingUiServices m_ui;
  IVZUiServices* m_old = nullptr;
  std::unique_ptr<VZThreadManager> m_threads;
  std::shared_ptr<RecordingEffects> effects;
  // Serves as the identity under which observers are added and removed.
  QObject m_owner;
  int m_posted = 0;
  QStringList posted;
};

// ---- the grid

TEST(XSBGridRulesTest, WidthsFillTheComponentAndIntentionRowsNameTheirPage) {
  // The family's spread layout: four columns of 80 keep 80 in 320 points, three get 107.
  const struct {
    int columns, width;
    // Five columns of 80 need 400 points, more than the 320 there are, and keep 80. Two of 100
    // need just 200, so they are spread to 320 / 2 = 160.
    double cell;
  } widths[] = {{4, 80, 80}, {3, 80, 107}, {5, 80, 80}, {2, 100, 160}};
  for (const auto& w : widths)
    EXPECT_EQ(VZTradeFixedGridSizes(30, w.width, w.columns, 320, TradeFixedGridFill::SpreadColumns).cellWidth,
              w.cell)
        << w.columns;
  // The ending picks the page, 2957 for a buy and 2956 for a sell, and the beginning picks the
  // action, "0" or "1". Both must be known: "转让买入" ends as a buy but starts with another word,
  // "意向" has no ending, and both give page 0.
  const struct {
    const char* kind;
    int page;
    const char* action;
  } cases[] = {{"意向买入", 2957, "0"}, {"意向卖出", 2956, "0"}, {"定价买入", 2957, "1"},
               {"定价卖出", 2956, "1"}, {"转让买入", 0, ""},     {"意向", 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The row is read by position: kind at 2, price at 3, amount at 4, number at 5 and seat at 6.
    // The name at 1 is not handed on.
    const XSBIntention in =
        VZXSBIntentionOfRow("430002", {"430002", "中科软", c.kind, "9.50", "1000", "100001", "0020891"});
    EXPECT_EQ(in.pageId, c.page);
    if (!c.page) continue;
    // Compares the whole map, so a parameter too many fails as well as a missing one.
    EXPECT_EQ(in.params, QVariantMap({{"intentCode", "430002"},
                                      {"intentPrice", "9.50"},
                                      {"intentAmount", "1000"},
                                      {"intentNumber", "100001"},
                                      {"intentSeat", "0020891"},
                                      {"intentAction", c.action}}));
  }
  // The same row without its seat has six values and names no page, although its kind is known.
  EXPECT_EQ(VZXSBIntentionOfRow("430002", {"430002", "中科软", "意向买入", "9.50", "1000", "100001"}).pageId,
            0);
}

TEST_F(XSBListsTest, GridAsksQueuedTakesTheFirstColumnsAndFillsTheWidth) {
  auto* grid = Grid<XSBDataGridComponent>("XSBIntentionsPage", kPageXSBIntentions);
  ASSERT_NE(grid, nullptr);
  ASSERT_FALSE(m_sent.empty());
  EXPECT_EQ(Last(), Id(grid) + "id=20108\r\n");
  // The request made on appearing goes through the queue; the filter and the cancel requests
  // tested below do not.
  EXPECT_TRUE(m_sent.back().queue);
  Answer three({2102, 2103, 2109}, 2);
  grid->setData(three.answer());
  EXPECT_EQ(grid->arrayPreId(), QStringList({"2102", "2103", "2109"}));
  EXPECT_EQ(grid->cellWidths(), QList<double>({107, 107, 107}));
  // The stock codes are the texts of column 2102, one for each row.
  EXPECT_EQ(grid->stockCodes(), QStringList({"2102.0", "2102.1"}));
  ASSERT_NE(grid->vTopLeft()->findChild<VZButton*>(), nullptr);
  // The corner button is 4 points higher than a cell.
  EXPECT_EQ(grid->vTopLeft()->findChild<VZButton*>()->frame().height(), grid->cellHeight() + 4);
  // A second answer with other columns fills the first ones.
  Answer other({2102, 2127, 2126, 36720}, 3);
  // Only 2102 is common to both answers. The columns 2103 and 2109 stay but have no cells now, so
  // they are blank, and 2127, 2126 and 36720 are left out.
  grid->setData(other.answer());
  EXPECT_EQ(grid->arrayPreId(), QStringList({"2102", "2103", "2109"}));
  EXPECT_EQ(grid->dataSource()->data.size(), 3);
  EXPECT_EQ(grid->dataSource()->data[2], QStringList({"2102.2", "", ""}));
}

TEST_F(XSBListsTest, IntentionRowOpensItsOrderPageAndPositionsRowPosts) {
  auto* grid = Grid<XSBDataGridComponent>("XSBIntentionsPage", kPageXSBIntentions);
  ASSERT_NE(grid, nullptr);
  // Seven columns in the order in which an intention row is read, with the kind third and the seat
  // last.
  const std::vector<int> ids{2102, 2103, 2109, 2127, 2126, 36720, 36721};
  Answer rows(ids, 2, [](int id, int r) {
    if (id == 2109) return QString(r == 0 ? "意向买入" : "挂牌");
    return QString("%1.%2").arg(id).arg(r);
  });
  grid->setData(rows.answer());
  // Drops what was recorded while the page was set up, so that the count below is that of the
  // taps.
  m_ui.calls.clear();
  grid->didSelectRowAtIndexEnd(0, nullptr);
  ASSERT_EQ(m_ui.calls.filter("GoToPageWithId").size(), 1);
  EXPECT_TRUE(m_ui.calls.filter("GoToPageWithId").first().startsWith("GoToPageWithId 2957 "));
  EXPECT_TRUE(m_ui.calls.filter("GoToPageWithId").first().contains("\"intentSeat\":\"36721.0\""));
  // Row 1 has the kind "挂牌", which names no page, and row 5 lies past the two rows. Neither opens
  // anything, so the count stays at 1.
  grid->didSelectRowAtIndexEnd(1, nullptr);
  grid->didSelectRowAtIndexEnd(5, nullptr);
  EXPECT_EQ(m_ui.calls.filter("GoToPageWithId").size(), 1);

  auto* positions = Grid<XSBDataGridComponent>("XSBPositionsListPage", 2962);
  ASSERT_NE(positions, nullptr);
  QStringList picked;
  // The lambda refers to the local list, and being registered under m_owner it is removed by
  // TearDown together with the fixture's own observer.
  VZNotificationCenter::Default().AddObserver(
      QString::fromLatin1(kXSBPositionPicked), &m_owner,
      [&](const QString&, const QVariantMap& info) { picked << info.value("stockcode").toString(); });
  Answer held({2102, 2103, 2117, 2121}, 2);
  positions->setData(held.answer());
  EXPECT_EQ(positions->cellWidths(), QList<double>({80, 80, 80, 80}));
  m_ui.calls.clear();
  // On this page the same tap posts the code of the row and opens no page.
  positions->didSelectRowAtIndexEnd(1, nullptr);
  EXPECT_EQ(picked, QStringList({"2102.1"}));
  EXPECT_TRUE(m_ui.calls.filter("GoToPageWithId").isEmpty());
}

TEST_F(XSBListsTest, CodeBarFilterAsksFromTheStartRowAndLostLoginWaitsASecond) {
  auto* grid = Grid<XSBDataGridComponent>("XSBIntentionsPage", kPageXSBIntentions);
  ASSERT_NE(grid, nullptr);
  // The start row set here comes back as ctrlvalue_1=40 in the filter request, behind the code as
  // the first control.
  grid->setStartRow(40);
  Bar()->requestDataWith("430002");
  EXPECT_EQ(Last(), Id(grid) +
                        "id=20108\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=430002\r\nctrlid_1=36694\r\n"
                        "ctrlvalue_1=40\r\nctrlid_2=36695\r\nctrlvalue_2=20\r\n");
  EXPECT_FALSE(m_sent.back().queue);
  // A code carrying a line end adds no line of its own.
  const size_t before = m_sent.size();
  Bar()->requestDataWith("43\r\nid=1");
  // Such a code is refused as a whole: no request goes out, not even one with the line end cut
  // off.
  EXPECT_EQ(m_sent.size(), before);
  auto lost = Text(3000, 16, "连接已断开");
  // Text id 3000 is taken as the lost login. Its own text is not shown; the tip is looked up by a
  // key.
  grid->setData(lost.get());
  EXPECT_EQ(effects->calls.mid(0, 4), QStringList({"var WtLogin=0", "isRZRQXYLogin=FALSE",
                                                   "tip rzrq_network_disconnect_alert", "after 1000"}));
  // The login page must not open together with the tip; it belongs to the delayed step.
  EXPECT_TRUE(effects->calls.filter("page").isEmpty());
  // An empty std::function throws when called, so its presence is asserted first. Running it by
  // hand spares the test the real second.
  ASSERT_TRUE(effects->later);
  effects->later();
  EXPECT_EQ(effects->calls.filter("page"), QStringList({"page 2602"}));
}

// ---- the cancel grid

TEST_F(XSBListsTest, CancelSendsTheRowIndexConfirmsWith4630AndAsksAgainAtOnce) {
  auto* grid = Grid<XSBCheDanDataGridComponent>("XSBCancelPage", 2960);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->tradeConfirnView(), nullptr);
  EXPECT_EQ(Last(), Id(grid) + "id=20109\r\n");
  Answer open({2102, 2103, 2135}, 3);
  grid->setData(open.answer());
  grid->didSelectRowAtIndexEnd(2, nullptr);
  // The index counts from 0, so the third row sends index=2. This text ends without a line end,
  // unlike the list request.
  EXPECT_EQ(Last(), Id(grid) + "id=20109\r\nreqtype=196608\r\nkeydown=ok\r\nindex=2");
  EXPECT_FALSE(m_sent.back().queue);
  m_ui.calls.clear();
  // Text id 3024 is the question to the user: it opens the dialog with the text unchanged, line
  // break included.
  auto ask = Text(3024, 0, "合同号：7\n确认撤单吗？");
  grid->setData(ask.get());
  EXPECT_EQ(m_ui.calls.filter("ShowDlg"), QStringList({"ShowDlg tradeConfirnView "}));
  EXPECT_EQ(grid->tradeConfirnView()->infoLabel()->text(), "合同号：7\n确认撤单吗？");
  // The panel reports to the grid, which is how a confirmation reaches didSumbitOk below.
  EXPECT_EQ(grid->tradeConfirnView()->delegate(), grid);
  // The ids handed in are not what is sent: the grid confirms with its own 20109 and 4630,
  // whatever the panel passes.
  grid->didSumbitOk(20102, 2028);
  EXPECT_EQ(Last(), Id(grid) + "id=20109\r\nreqctrl=4630");
  EXPECT_EQ(m_ui.calls.filter("CloseHqDlg").size(), 1);
  const size_t before = m_sent.size();
  auto done = Text(3008, 16, "撤单成功");
  grid->setData(done.get());
  EXPECT_EQ(effects->calls, QStringList({"tip 撤单成功"}));
  // Exactly one request follows the success, the plain list request, so the cancelled order's row
  // is asked for anew.
  ASSERT_EQ(m_sent.size(), before + 1);
  EXPECT_EQ(Last(), Id(grid) + "id=20109\r\n");
  EXPECT_FALSE(m_sent.back().queue);
  // A lost login switches to the login page; a refusal is a tip; the rows stay.
  effects->calls.clear();
  auto refused = Text(3017, 16, "不能撤单");
  grid->setData(refused.get());
  auto lost = Text(3000, 16, "");
  grid->setData(lost.get());
  // No "page" entry is expected: the recorder holds the delayed step, and this test does not run
  // it.
  EXPECT_EQ(effects->calls, QStringList({"tip 不能撤单", "var WtLogin=0", "isRZRQXYLogin=FALSE",
                                         "tip rzrq_network_disconnect_alert", "after 1000"}));
  EXPECT_EQ(grid->dataSource()->data.size(), 3);
  grid->didSumbitCancel();
  // Two since the clear before the question: one from confirming, one from declining here.
  EXPECT_EQ(m_ui.calls.filter("CloseHqDlg").size(), 2);
}

// ---- the code bar and the code search

TEST_F(XSBListsTest, CodeBarTypingLimitEndOfEditingAndHideKey) {
  ASSERT_NE(Grid<XSBDataGridComponent>("XSBIntentionsPage", kPageXSBIntentions), nullptr);
  XSBSearch* bar = Bar();
  ASSERT_NE(bar, nullptr);
  VZTextField* field = bar->searchTextField();
  ASSERT_NE(field, nullptr);
  ASSERT_NE(bar->searchPage(), nullptr);
  // The list is shown for a partial code and hidden for an empty field or from six characters on.
  // A post needs exactly six digits: "43000A" has the length but a letter, "4300021" is too long.
  const struct {
    const char* text;
    bool listShown;
    QStringList posts;
  } cases[] = {{"", false, {}},
               {"430", true, {}},
               {"430002", false, {"430002"}},
               {"43000A", false, {}},
               {"4300021", false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    posted.clear();
    // Starts the list in the opposite state, so the check fails if the handler leaves it alone.
    bar->searchPage()->setHidden(!c.listShown);
    field->setText(c.text);
    bar->onStockEditValueChange(field);
    EXPECT_EQ(bar->searchPage()->isHidden(), !c.listShown);
    EXPECT_EQ(posted, c.posts);
  }
  field->setText("430002");
  // The length after the change counts, not the length before: adding at position 6 would make
  // seven characters, while replacing the one at 5 keeps six.
  EXPECT_FALSE(bar->shouldChangeCharactersInRange(field, {6, 0}, "1"));
  EXPECT_TRUE(bar->shouldChangeCharactersInRange(field, {5, 1}, "3"));
  field->setText("43A");
  // The range starts past the end of the three characters, and the typing is still allowed.
  EXPECT_TRUE(bar->shouldChangeCharactersInRange(field, {9, 0}, "1"));
  // Both six-character texts post nothing here, "43000A" included; for "430002" typing the last
  // digit has posted already. The empty, the shorter and the longer text are posted as they stand.
  const struct {
    const char* text;
    QStringList posts;
  } ends[] = {{"", {""}}, {"43", {"43"}}, {"430002", {}}, {"43000A", {}}, {"4300021", {"4300021"}}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.text);
    posted.clear();
    field->setText(e.text);
    EXPECT_TRUE(bar->textFieldShouldEndEditing(field));
    EXPECT_EQ(posted, e.posts);
  }
  // The hide key posts an empty field itself; a partial code only through the end of editing.
  for (const char* text : {"", "  ", "43"}) {
    SCOPED_TRACE(text);
    posted.clear();
    field->setText(text);
    bar->onClickHideKeyboard();
    EXPECT_EQ(posted, QString(text).trimmed().isEmpty() ? QStringList({""}) : QStringList());
    EXPECT_FALSE(bar->isLetterMode());
  }
}

TEST_F(XSBListsTest, CodeSearchListsShareTransferCodesAndHandsOverOneMatch) {
  ASSERT_NE(Grid<XSBDataGridComponent>("XSBIntentionsPage", kPageXSBIntentions), nullptr);
  XSBSearch* bar = Bar();
  ASSERT_NE(bar, nullptr);
  auto* list = qobject_cast<XSBSearchStock*>(bar->searchPage());
  ASSERT_NE(list, nullptr);
  VZTextField* field = bar->searchTextField();
  // Sets the field and tells the list as typing would, then waits, so the codes read afterwards
  // belong to this text.
  auto type = [&](const QString& text) {
    field->setText(text);
    list->textDidChange(text);
    Settle(list);
  };
  type("43");
  QStringList codes = Codes(list);
  // The count comes first, since the loop below would pass on an empty list without checking
  // anything.
  EXPECT_EQ(codes.size(), 10);
  for (const QString& code : codes) EXPECT_TRUE(code.startsWith("43")) << code.toStdString();
  // The search also takes the initials of a name's pinyin, zkr for 中科软, and below a part of the
  // name itself.
  type("zkr");
  EXPECT_EQ(Codes(list), QStringList({"430002"}));
  type("原子");
  EXPECT_EQ(Codes(list), QStringList({"430005"}));
  // Quotes and wildcards are values, not SQL.
  type("43%\"'");
  // "43" alone found ten codes, so a percent sign working as a wildcard would find some here too.
  EXPECT_TRUE(Codes(list).isEmpty());
  type("5");
  EXPECT_TRUE(Codes(list).isEmpty());
  ASSERT_NE(list->tableView(), nullptr);
  // No match still gives one row, which is there for the no-result cell.
  EXPECT_EQ(list->numberOfRowsInSection(list->tableView(), 0), 1);
  EXPECT_NE(list->SearchStockNoCell(), nullptr);
  // Under the bar one match hands nothing over: the sixth digit has posted the code already.
  type("430002");
  EXPECT_EQ(Codes(list), QStringList({"430002"}));
  EXPECT_FALSE(list->handOverPending());
  // Under the order form one match goes to the form after 1.0 s, unless the text changes first.
  VZView* formPage = QXUIFrameWork::createPageFromXibFile("XSBMakeBuyPage");
  ASSERT_NE(formPage, nullptr);
  auto* form = formPage->findChild<XSBTradeAction*>();
  ASSERT_NE(form, nullptr);
  form->setPageId(2954);
  form->onFinishInflate();
  list->setBuyDelegate(form);
  type("zkr");
  ASSERT_TRUE(list->handOverPending());
  EXPECT_EQ(list->pendingCode(), "430002");
  EXPECT_EQ(list->handOverTimer()->interval(), 1000);
  // Called without waiting: the pending hand-over must be dropped by the change itself, before the
  // new query returns.
  list->textDidChange("zk");
  EXPECT_FALSE(list->handOverPending());
  type("zkr");
  ASSERT_TRUE(list->handOverPending());
  const size_t before = m_sent.size();
  // This runs on the real timer; 3000 ms leaves room above its interval of 1000.
  QTRY_VERIFY_WITH_TIMEOUT(!list->handOverPending(), 3000);
  // The letters typed in the bar's field have been replaced by the full code, and the last request
  // carries it too.
  EXPECT_EQ(field->text(), "430002");
  ASSERT_GT(m_sent.size(), before);
  EXPECT_TRUE(m_sent.back().text.contains("430002")) << m_sent.back().text.toStdString();
  formPage->release();
}

}  // namespace
