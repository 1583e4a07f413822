// The margin grid: its request texts by page and request id byte for byte, the caller texts kept for
// page turns with their paging pair after the caller's own pairs, the sort echo in the title, and row
// taps by page; answers are written by the server side's encoder and read back by the client's decoder.
#include "trade/margin/rzrq_data_grid.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>

#include <memory>
#include <vector>

#include "app/frame_test_support.h"
#include "comm/answer_files.h"
#include "comm/answer_format.h"
#include "comm/answer_structs.h"
#include "kit/vz_time.h"
#include "platform/notification_center.h"
#include "platform/ui/screen.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"
#include "trade/kit/trade_request.h"
#include "ui/qs_config_loader.h"
#include "wire_encode/answer_builder.h"

namespace {

// Only decodes UTF-8. It converts no line ends, so the literals passed in must spell out \r\n
// themselves.
QString Crlf(const char* text) {
  return QString::fromUtf8(text);
}

// The same request id gives different texts by page: 1975 sends ctrlvalue_0=0 on 2684,
// ctrlvalue_0=1 on 2690, and no control pairs at all on 2999.
TEST(RZRQGridRequestText, RulesByPageThenByRequestId) {
  struct Case {
    int page, protocol, startRow;
    QString caller;
    // leftPartText and rightPartText frame the paging pair. On page 2690 the left part ends at
    // ctrlcount=5, paging takes indexes 0 and 1, and the right part must therefore start at
    // ctrlid_2. Nothing is added after the right part, so that text ends without a line break.
    QVariantMap parts;
    QString text;
  } cases[] = {
      {2684,
       1975,
       0,
       {},
       {},
       "[7]\r\nid=1975\r\nreqctrl=5113\r\nctrlcount=3\r\nctrlid_0=36647\r\nctrlvalue_0=0\r\nctrlid_1="
       "36694\r\n"
       "ctrlvalue_1=0\r\nctrlid_2=36695\r\nctrlvalue_2=20\r\n"},
      {2684,
       1975,
       20,
       {},
       {},
       "[7]\r\nid=1975\r\nreqctrl=5113\r\nctrlcount=3\r\nctrlid_0=36647\r\nctrlvalue_0=0\r\nctrlid_1="
       "36694\r\n"
       "ctrlvalue_1=20\r\nctrlid_2=36695\r\nctrlvalue_2=20\r\n"},
      {2696,
       2014,
       0,
       {},
       {},
       "[7]\r\nid=2014\r\nctrlcount=4\r\nctrlid_0=36633\r\nctrlvalue_0=20260301\r\nctrlid_1="
       "36634\r\nctrlvalue_1="
       "20260302\r\nctrlid_2=36694\r\nctrlvalue_2=0\r\nctrlid_3=36695\r\nctrlvalue_3=20\r\n"},
      {2686,
       2010,
       0,
       {},
       {},
       "[7]\r\nid=2010\r\nreqctrl=5113\r\nctrlcount=3\r\nctrlid_0=36647\r\nctrlvalue_0=1\r\nctrlid_1="
       "36694\r\n"
       "ctrlvalue_1=0\r\nctrlid_2=36695\r\nctrlvalue_2=20\r\n"},
      {2690,
       1975,
       0,
       {},
       {},
       "[7]\r\nid=1975\r\nreqctrl=5113\r\nctrlcount=3\r\nctrlid_0=36647\r\nctrlvalue_0=1\r\nctrlid_1="
       "36694\r\n"
       "ctrlvalue_1=0\r\nctrlid_2=36695\r\nctrlvalue_2=20\r\n"},
      {2690,
       1975,
       20,
       {},
       {{"leftPartText", "id=1975\r\nreqctrl=5113\r\nctrlcount=5"},
        {"rightPartText",
         "ctrlid_2=36633\r\nctrlvalue_2=20260101\r\nctrlid_3=36634\r\nctrlvalue_3=20260302"}},
       "[7]\r\nid=1975\r\nreqctrl=5113\r\nctrlcount=5\r\nctrlid_0=36694\r\nctrlvalue_0=20\r\nctrlid_1="
       "36695\r\n"
       "ctrlvalue_1=20\r\nctrlid_2=36633\r\nctrlvalue_2=20260101\r\nctrlid_3=36634\r\nctrlvalue_3=20260302"},
      {2652,
       1986,
       0,
       {},
       {},
       "[7]\r\nid=1986\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36694\r\nctrlvalue_0=0\r\nctrlid_1="
       "36695\r\n"
       "ctrlvalue_1=20\r\n"},
      // A caller text's paging pair follows its own two pairs, on turns as on the first post.
      {2682,
       2014,
       20,
       "id=2014\r\nreqctrl=2026\r\nctrlcount=4\r\nctrlid_0=36633\r\nctrlvalue_0=1\r\nctrlid_1="
       "36634\r\nctrlvalue_1=2\r\n",
       {},
       "[7]\r\nid=2014\r\nreqctrl=2026\r\nctrlcount=4\r\nctrlid_0=36633\r\nctrlvalue_0=1\r\nctrlid_1="
       "36634\r\n"
       "ctrlvalue_1=2\r\n\r\nctrlid_2=36694\r\nctrlvalue_2=20\r\nctrlid_3=36695\r\nctrlvalue_3=20\r\n"},
      {2999, 1975, 0, {}, {}, "[7]\r\nid=1975\r\nreqctrl=5113"},
      {2999, 1978, 0, {}, {}, "[7]\r\nid=1978\r\nreqctrl=5113"},
      {2655,
       2012,
       0,
       {},
       {},
       "[7]\r\nid=2012\r\nctrlcount=2\r\nctrlid_0=36694\r\nctrlvalue_0=0\r\nctrlid_1=36695\r\nctrlvalue_1="
       "20\r\n"},
      {2999,
       2010,
       40,
       {},
       {},
       "[7]\r\nid=2010\r\nctrlcount=2\r\nctrlid_0=36694\r\nctrlvalue_0=40\r\nctrlid_1=36695\r\nctrlvalue_1="
       "20\r\n"},
      {2999, 2014, 0, {}, {}, "[7]\r\nid=2014\r\n"},
  };
  for (const Case& c : cases) {
    RZRQGridRequest in;
    in.pageId = c.page;
    in.instanceId = 7;
    in.protocolId = c.protocol;
    in.startRow = c.startRow;
    in.rows = 20;
    // The dates are given to every case but show only in the text of page 2696. The other dates in
    // the table come from the caller's own parts.
    in.startDate = "20260301";
    in.endDate = "20260302";
    in.callerText = c.caller;
    in.callerParts = c.parts;
    EXPECT_EQ(VZRZRQGridRequestText(in), c.text) << c.page << " " << c.protocol;
  }
}

// The caller's ctrlcount is copied as written, here 2, while the paging pair takes the next free
// indexes 2 and 3. A caller that wants the pair counted includes it beforehand, as the page 2682
// case does with ctrlcount=4 for two pairs of its own.
TEST(RZRQGridRequestText, APostedTextNumbersThePairAfterItsOwn) {
  EXPECT_EQ(
      VZRZRQGridCallerText(
          3, "id=2014\r\nctrlcount=2\r\nctrlid_0=1\r\nctrlvalue_0=a\r\nctrlid_1=2\r\nctrlvalue_1=b\r\n", 0,
          20, false),
      Crlf("[3]\r\nid=2014\r\nctrlcount=2\r\nctrlid_0=1\r\nctrlvalue_0=a\r\nctrlid_1=2\r\nctrlvalue_1=b\r\n"
           "ctrlid_2=36694\r\nctrlvalue_2=0\r\nctrlid_3=36695\r\nctrlvalue_3=20\r\n"));
  // Three pairs: never a repeated ctrlid_2.
  EXPECT_EQ(VZRZRQGridCallerText(3,
                                 "id=1\r\nctrlid_0=1\r\nctrlvalue_0=a\r\nctrlid_1=2\r\nctrlvalue_1="
                                 "b\r\nctrlid_2=3\r\nctrlvalue_2=c\r\n",
                                 0, 20, false)
                .count("ctrlid_2="),
            1);
  // With no pairs in the caller text the numbering starts at 0.
  EXPECT_TRUE(VZRZRQGridCallerText(3, "id=1\r\n", 0, 20, false).contains("ctrlid_0=36694"));
}

// One column of a built answer. The title is UTF-16 because the table builder takes it in that
// form.
struct Column {
  int id;
  std::u16string title;
};

// Encodes a small table and opens it with the client's reader. bytes is declared before file and
// so is destroyed after it, which keeps the buffer valid for as long as the reader exists.
struct Answer {
  Answer(const std::vector<Column>& columns, int rows, int sortId) {
    CVZTableFileBuilder b(1, 0);
    b.AddHeadInt(34056, rows);
    b.AddHeadInt(34055, 0);
    // A sortId of 0 leaves both sort entries out, giving an answer that echoes no sort. Otherwise
    // 33283 names the sorted column, and with 33280 set to 1 the tests expect a down arrow in its
    // title.
    if (sortId) {
      b.AddHeadInt(33283, sortId);
      b.AddHeadInt(33280, 1);
    }
    // Holds what AddField returns for each column. Titles and cells are addressed by these values,
    // not by the column id, so the order must stay that of columns.
    std::vector<int> fields;
    for (const Column& c : columns) {
      fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | c.id), 24));
      b.SetColumnTitle(fields.back(), c.title);
    }
    b.SetRecordCount(static_cast<uint32_t>(rows));
    // Cells show their row: in row 2 column 2102 holds 600002 and the others v2. The row number is
    // appended as it is, so codes keep six digits only below ten rows.
    for (int r = 0; r < rows; ++r)
      for (size_t i = 0; i < columns.size(); ++i)
        b.AddTextCell(fields[i],
                      QString("%1%2").arg(columns[i].id == 2102 ? "60000" : "v").arg(r).toStdU16String(), 8);
    bytes = b.Build();
    file = std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size()));
  }
  // The pointer comes from the file object held here, so the tests keep each Answer in a named
  // local while the grid uses it.
  CVZStuffBaseStruct* answer() const { return file->GetDataReady(); }
  std::vector<uint8_t> bytes;
  std::unique_ptr<CVZMobileDbFile> file;
};

// Runs a real grid in an app frame with the outer edges replaced: requests land in m_sent, UI
// calls in m_ui, and watched notifications in m_posts.
class RZRQDataGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&m_ui);
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString(vztest::SourceDir()) +
                                                               "/bundle/files/qsconfig.plist");
    // The sink captures this and must be cleared before the fixture goes away. It answers 1 to
    // each request.
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      m_sent.push_back(r);
      return 1;
    });
  }
  // The sink goes first so that nothing sent during teardown reaches m_sent. The page is destroyed
  // while the recording services and the frame still exist, and only then are those two taken
  // away.
  void TearDown() override {
    VZSetTradeRequestSink({});
    m_page.reset();
    VZSetUiServices(m_oldUi);
    m_frame.reset();
  }
  // Each call replaces m_page, and the former page takes its grid with it. A grid pointer from an
  // earlier call must not be used after the next one.
  RZRQDataGridComponent* Grid(int pageId) {
    m_page = std::make_unique<VZView>();
    m_page->setFrame(QRectF(0, 0, 320, 367));
    auto* grid = new RZRQDataGridComponent(VZNibDecoding{}, m_page.get());
    grid->setFrame(QRectF(0, 0, 320, 337));
    auto label = [&](const char* name, const QString& text) {
      auto* l = new QLabel(grid);
      l->setObjectName(name);
      l->setText(text);
    };
    // These labels stand for nib properties and have to exist before onFinishInflate. Their values
    // come back in the request texts as the row count 20 and the default id 2010.
    label("_propertyReqRows", "20");
    label("_propertyProtocalId", "2010");
    grid->setPageId(pageId);
    grid->onFinishInflate();
    grid->setTextEffects(std::make_shared<TradeTextEffects>());
    return grid;
  }
  // Collects the object of every post under this name. The observer keeps a pointer to the map
  // entry, which is sound because std::map does not move its entries when others are added. Call
  // it once per name, since a second call would add an observer that appends to the same list.
  QVariantList& Watch(const char* name) {
    QVariantList* list = &m_posts[name];
    VZNotificationCenter::Default().AddObserver(QLatin1String(name), &m_owner,
                                                [list](const QString&, const QVariantMap& info) {
                                                  list->append(info.value(kVZNotificationObjectKey));
                                                });
    return *list;
  }

  // Declared first, so it is built before the frame and the other members and destroyed after
  // them.
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  std::unique_ptr<VZView> m_page;
  std::vector<TradeRequest> m_sent;
  std::map<std::string, QVariantList> m_posts;
  QObject m_owner;
};

// The order matters: arrayPreId and the rows posted on a tap are expected in it, with the code
// 2102 in second place.
const std::vector<Column> kColumns = {
    {2103, u"证券名称"}, {2102, u"证券代码"}, {2124, u"最新价"}, {2121, u"可用"}};

TEST_F(RZRQDataGridTest, AppearingAsksAtOnceWithTodayAndPostedTextsLastUntilTheNextAppearance) {
  const QDateTime march2(QDate(2026, 3, 2), QTime(10, 30));
  // Fixes the current day at 2 March 2026, so the default start date can be compared with a
  // constant.
  CVZScopedTestClock clock(march2.toSecsSinceEpoch());
  RZRQDataGridComponent* grid = Grid(2682);
  grid->willAppear();
  grid->didAppear();
  // willAppear and didAppear together must lead to one request, not one each.
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_FALSE(m_sent[0].queue);
  EXPECT_EQ(grid->startDate(), "20260302");
  // The instance id is given out at run time, so the expected prefix is built from the grid
  // itself.
  const QString id = QString("[%1]\r\n").arg(grid->getInstanceId());
  EXPECT_EQ(m_sent[0].text,
            id + "id=2010\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36694\r\nctrlvalue_0=0\r\n"
                 "ctrlid_1=36695\r\nctrlvalue_1=20\r\n");
  const QString caller =
      "id=2014\r\nreqctrl=2026\r\nctrlcount=4\r\nctrlid_0=36633\r\nctrlvalue_0=1\r\n"
      "ctrlid_1=36634\r\nctrlvalue_1=2\r\n";
  VZNotificationCenter::Default().Post(kTradeGridParaNotification, {{kVZNotificationObjectKey, caller}});
  ASSERT_EQ(m_sent.size(), 2u);
  EXPECT_EQ(m_sent[1].text,
            id + caller + "ctrlid_2=36694\r\nctrlvalue_2=0\r\nctrlid_3=36695\r\nctrlvalue_3=20\r\n");
  // The caller text already ends in a line break and a page turn adds another, so an empty line
  // stands before ctrlid_2. The first post has no such line.
  grid->requestData(false);
  EXPECT_TRUE(m_sent.back().text.startsWith(id + caller + "\r\nctrlid_2=36694")) << "kept for turns";
  grid->willAppear();
  grid->requestData(false);
  EXPECT_TRUE(m_sent.back().text.contains("id=2010")) << "dropped on appearing";
  // A code from the entry bar: pairs 0, 1, 2 with the nib's request id.
  VZNotificationCenter::Default().Post(kTradeGridFilterNotification,
                                       {{kVZNotificationObjectKey, QVariantMap{{"stockCode", "600000"}}}});
  // The entered code takes index 0 and moves paging to 1 and 2. The id stays 2010 from the nib
  // label, while reqctrl changes from the page's 2026 to 5100.
  EXPECT_EQ(m_sent.back().text,
            id + "id=2010\r\nreqctrl=5100\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n"
                 "ctrlid_1=36694\r\nctrlvalue_1=0\r\nctrlid_2=36695\r\nctrlvalue_2=20\r\n");
  grid->willDisappear();
  grid->didDisappear();
}

// The refresh marker 36720 follows the pairs the page already sends, so its index differs: 3 on
// page 2653 and 2 on page 2664. Page 2651 sends nothing on a refresh.
TEST_F(RZRQDataGridTest, RefreshOnlyOnItsPages) {
  for (int page : {2653, 2664, 2651}) {
    m_sent.clear();
    RZRQDataGridComponent* grid = Grid(page);
    grid->forceRefresh();
    if (page == 2651) {
      EXPECT_TRUE(m_sent.empty());
      continue;
    }
    ASSERT_EQ(m_sent.size(), 1u) << page;
    EXPECT_TRUE(m_sent[0].text.contains(page == 2653 ? "ctrlid_3=36720" : "ctrlid_2=36720")) << page;
  }
}

TEST_F(RZRQDataGridTest, TheEchoedSortShowsInItsTitleAndTapsGoByPage) {
  RZRQDataGridComponent* grid = Grid(2652);
  Answer answer(kColumns, 4, 2102);
  grid->setData(answer.answer());
  EXPECT_EQ(grid->arrayStockCode(), (QStringList{"600000", "600001", "600002", "600003"}));
  EXPECT_EQ(grid->arrayPreId(), (QStringList{"2103", "2102", "2124", "2121"}));
  EXPECT_EQ(grid->sortDataId(), 2102);
  QStringList titles;
  // Collects the titles of every button in the grid, because the sort arrow is part of the header
  // button's title and not a separate view.
  for (VZButton* b : grid->findChildren<VZButton*>()) titles << b->title(VZControlState::Normal);
  EXPECT_TRUE(titles.contains(QString::fromUtf8("证券代码↓"))) << titles.join('|').toStdString();
  ASSERT_EQ(grid->dataSource()->data.size(), 4);

  struct Case {
    int page;
    QString opened;
  } cases[] = {{2652, "GoToPageWithId 2651 {\"RZRQ_FUNDCODE\":\"600002\"}"},
               {2654, "GoToPageWithId 2653 {\"RZRQ_FUNDCODE\":\"600002\"}"},
               {2666, "GoToPageWithId 2662 {\"RZRQ_FUNDCODE\":\"600002\"}"},
               {2676, "GoToPageWithId 2659 {\"RZRQ_FUNDCODE\":\"600002\"}"},
               {2677, "GoToPageWithId 2658 {\"RZRQ_FUNDCODE\":\"600002\"}"},
               {2660, {}}};
  // The observer belongs to the fixture and not to a grid, so one list serves all cases and is
  // cleared before each tap.
  QVariantList& trade = Watch("RZRQ_TRADE_Notification");
  for (const Case& c : cases) {
    // From here on the grid of the first half no longer exists.
    RZRQDataGridComponent* g = Grid(c.page);
    Answer a(kColumns, 4, 0);
    g->setData(a.answer());
    m_ui.calls.clear();
    trade.clear();
    g->didSelectRowAtIndexEnd(2, nullptr);
    // The answer has rows 0 to 3, so a tap on row 9 must do nothing. The exact comparisons below
    // would show a second page call or a second post.
    g->didSelectRowAtIndexEnd(9, nullptr);
    const QStringList pages = m_ui.calls.filter(QRegularExpression("^GoToPageWithId"));
    // An empty opened marks a page that posts the fund code to its holder instead of opening
    // another page.
    if (c.opened.isEmpty()) {
      EXPECT_TRUE(pages.isEmpty());
      ASSERT_EQ(trade.size(), 1);
      EXPECT_EQ(trade[0].toMap().value("RZRQ_FUNDCODE").toString(), "600002");
    } else {
      EXPECT_EQ(pages, QStringList{c.opened}) << c.page;
    }
  }
  QVariantList& cancel = Watch("RZRQ_WTCD_Notification");
  RZRQDataGridComponent* g = Grid(2655);
  Answer a(kColumns, 4, 0);
  g->setData(a.answer());
  g->didSelectRowAtIndexEnd(3, nullptr);
  // Page 2655 posts the row's index as text and not its code: a tap on row 3 gives "3".
  EXPECT_EQ(cancel.value(0).toMap().value("fundIndex").toString(), "3");
  QVariantList& collateral = Watch("RZRQ_DBPHZCD_Notification");
  g = Grid(2670);
  Answer b(kColumns, 4, 0);
  g->setData(b.answer());
  g->didSelectRowAtIndexEnd(1, nullptr);
  // The collateral page posts two parallel lists, column ids and then the row's cells. Cell i
  // belongs to id i, which lets a receiver find values by id whatever the column order.
  const QVariantList pair = collateral.value(0).toMap().value("DBPHZCD_PARA").toList();
  ASSERT_EQ(pair.size(), 2);
  EXPECT_EQ(pair[0].toStringList(), (QStringList{"2103", "2102", "2124", "2121"}));
  EXPECT_EQ(pair[1].toStringList(), (QStringList{"v1", "600001", "v1", "v1"}));
}

}  // namespace
