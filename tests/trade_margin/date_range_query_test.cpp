// The date-range query pages: what the server receives through the real margin and fund grids for every
// member, the range check, the defaults under a test clock, the open/closed choice, the picker panel, the
// delivery note's query on appearing, and a member registered from outside the table.
#include "trade/margin/date_range_query.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>

#include <memory>
#include <vector>

#include "app/frame_test_support.h"
#include "kit/vz_time.h"
#include "platform/notification_center.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"
#include "trade/fund/wt_data_grid.h"
#include "trade/kit/trade_request.h"
#include "trade/margin/rzrq_data_grid.h"
#include "ui/qs_config_loader.h"

namespace {

// Local time, so the day read back is 2 March in whatever zone the tests run. Yesterday is then 1
// March, within the same month; the last test sets 1 March itself to cross a month end.
const QDateTime kMarch2(QDate(2026, 3, 2), QTime(10, 30));

// Requests leave through a sink that appends to m_sent, and tips land in m_ui, so a test acts on
// the query and then reads those two. Both keep filling for the whole test, which is why most
// tests clear m_sent just before the step they check.
class DateRangeQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&m_ui);
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString(vztest::SourceDir()) +
                                                               "/bundle/files/qsconfig.plist");
    // Page makes members by name from the nib registry, so their classes have to be registered
    // before the first page is built.
    VZRegisterDateRangeNibClasses();
    // The sink captures the fixture, so TearDown has to replace it before the fixture goes away.
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      m_sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    // Null when a test builds its own page without Page. Otherwise the grid belongs to m_page, so
    // it must be told to leave before the page is reset below.
    if (m_grid) {
      m_grid->willDisappear();
      m_grid->didDisappear();
    }
    VZSetTradeRequestSink({});
    // The page goes while the recording services and the frame still exist; restoring either first
    // would leave the views to be destroyed without them.
    m_page.reset();
    VZSetUiServices(m_oldUi);
    m_frame.reset();
  }

  // Page passes component properties this way: the object name is the key and the text the value.
  // The owner deletes the label as its Qt parent.
  static void Label(QWidget* owner, const char* name, const QString& text) {
    auto* label = new QLabel(text, owner);
    label->setObjectName(name);
    label->hide();
  }

  // A page of the grid of the member's kind and the member (made by its nib class name) after it, as the
  // nibs place them (the grid listens before the member's appearing query), both shown.
  DateRangeQuery* Page(const char* member, int pageId, bool fundGrid = false, const char* labelId = "2019") {
    // Replacing the page deletes the previous one with its grid and query, so a query pointer from
    // an earlier Page call must not be used after this. m_sent is not cleared here.
    m_page = std::make_unique<VZView>();
    m_page->setFrame(QRectF(0, 0, 320, 367));
    if (fundGrid)
      m_grid = new WTDataGridComponent(VZNibDecoding{}, m_page.get());
    else
      m_grid = new RZRQDataGridComponent(VZNibDecoding{}, m_page.get());
    m_grid->setFrame(QRectF(0, 110, 320, 257));
    // These two come back in the expected texts: 20 as the value of pair 36695, and 2010 as the id
    // of the grid's own request.
    Label(m_grid, "_propertyReqRows", "20");
    Label(m_grid, "_propertyProtocalId", "2010");
    auto* query = qobject_cast<DateRangeQuery*>(VZNibClassRegistry::Make(member, m_page.get()));
    // An unregistered name or a class of another type ends here, before any lifecycle call is
    // made.
    if (!query) return nullptr;
    query->setFrame(QRectF(0, 0, 320, 110));
    Label(query, "propertyProtocalId", labelId);
    const std::vector<CompView*> views = {m_grid, query};
    // Both views are inflated before either appears, and the labels are in place by then.
    for (CompView* view : views) {
      view->setPageId(pageId);
      view->onFinishInflate();
    }
    m_grid->setTextEffects(std::make_shared<TradeTextEffects>());
    for (CompView* view : views) view->willAppear();
    for (CompView* view : views) view->didAppear();
    return query;
  }
  // Asked from the current grid at the time of the check, since each page has a new grid.
  QString Head() const { return QString("[%1]\r\n").arg(m_grid->getDataGridInstanceId()); }

  // Declared first, so it is built before the frame and the services and destroyed after them.
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  std::unique_ptr<VZView> m_page;
  // Not owned; m_page deletes it. It points to the grid of the latest Page call.
  TradeDataGridComponent* m_grid = nullptr;
  std::vector<TradeRequest> m_sent;
};

// The server's bytes after a search from 2026-03-01 to 2026-03-02: the query text, the grid's head and
// its paging pair (numbered after the query's own pairs; the declared count is left as the page writes it).
TEST_F(DateRangeQueryTest, EveryMemberSendsItsQueryThroughItsGrid) {
  // The start is set to 1 March below because a one-day range would make FinanceFlow send a
  // shorter text, as a later test shows.
  CVZScopedTestClock clock(kMarch2.toSecsSinceEpoch());
  // The dates go out without their dashes: 2026-03-01 becomes 20260301.
  const QString dates =
      "ctrlid_0=36633\r\nctrlvalue_0=20260301\r\nctrlid_1=36634\r\nctrlvalue_1=20260302\r\n";
  // For members with three pairs of their own, 0 to 2, so paging takes 3 and 4. FinanceDebt thus
  // declares 3 while five pairs follow.
  const QString paging34 = "ctrlid_3=36694\r\nctrlvalue_3=0\r\nctrlid_4=36695\r\nctrlvalue_4=20\r\n";
  // These members put the paging pair first, which moves the dates to 2 and 3, and their text ends
  // without a line break.
  const QString split =
      "reqctrl=5113\r\nctrlcount=5\r\nctrlid_0=36694\r\nctrlvalue_0=0\r\nctrlid_1=36695\r\nctrlvalue_1=20\r\n"
      "ctrlid_2=36633\r\nctrlvalue_2=20260301\r\nctrlid_3=36634\r\nctrlvalue_3=20260302\r\n"
      "ctrlid_4=36647\r\nctrlvalue_4=1";
  // The body is everything after the grid's head line, compared byte for byte.
  struct Case {
    const char* member;
    int page;
    bool fund;
    QString body;
  } cases[] = {
      {"HisTrade", 2682, false,
       "id=2014\r\nreqctrl=2026\r\nctrlcount=4\r\n" + dates +
           "ctrlid_2=36694\r\nctrlvalue_2=0\r\nctrlid_3=36695\r\nctrlvalue_3=20\r\n"},
      {"HisTrust", 2683, false,
       "id=2015\r\nreqctrl=2026\r\nctrlcount=4\r\n" + dates +
           "ctrlid_2=36694\r\nctrlvalue_2=0\r\nctrlid_3=36695\r\nctrlvalue_3=20\r\n"},
      {"FinanceDebt", 2657, false,
       "id=1975\r\nreqctrl=5113\r\nctrlcount=3\r\n" + dates + "ctrlid_2=36647\r\nctrlvalue_2=0\r\n" +
           paging34},
      {"MarginDebt", 2688, false,
       "id=1978\r\nreqctrl=5113\r\nctrlcount=3\r\n" + dates + "ctrlid_2=36647\r\nctrlvalue_2=0\r\n" +
           paging34},
      {"FinanceFlow", 2681, false,
       "id=2019\r\nctrlcount=5\r\n" + dates + "ctrlid_2=11\r\nctrlvalue_2=0\r\n" + paging34},
      {"FinanceDetail", 2696, false,
       "id=20113\r\nctrlcount=5\r\n" + dates + "ctrlid_2=2102\r\nctrlvalue_2=-1\r\n" + paging34},
      {"RZFZAmourtized", 2690, false, "id=1975\r\n" + split},
      {"RQFZAmourtized", 2691, false, "id=1978\r\n" + split},
      {"RZRQJGD", 2692, false, "id=2019\r\n" + split},
      {"HistoryTrade", 2640, true, "id=2033\r\nreqctrl=2026\r\nctrlcount=2\r\n" + dates},
      {"DetailSearch", 2649, true,
       "id=20117\r\nctrlcount=4\r\n" + dates +
           "ctrlid_2=36694\r\nctrlvalue_2=0\r\nctrlid_3=36695\r\nctrlvalue_3=20\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    DateRangeQuery* query = Page(c.member, c.page, c.fund);
    ASSERT_TRUE(query);
    query->setStartDate("2026-03-01");
    query->setEndDate("2026-03-02");
    // Drops what the page sent while appearing, so the search must account for exactly one
    // request.
    m_sent.clear();
    query->onClickSearchBtn();
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].text, Head() + c.body);
    EXPECT_EQ(m_sent[0].requestType, kTradeRequestBusiness);
    EXPECT_FALSE(m_sent[0].queue) << "sent before the tap returns";
    EXPECT_EQ(m_sent[0].pageId, c.page);
  }
}

TEST_F(DateRangeQueryTest, PageTurnsKeepThePostedQuery) {
  CVZScopedTestClock clock(kMarch2.toSecsSinceEpoch());
  // Two members number the start date as pair 0 and two as pair 2, so the check below looks for
  // the value without its index.
  for (auto [member, page] :
       {std::pair{"HisTrade", 2682}, {"MarginDebt", 2688}, {"RZFZAmourtized", 2690}, {"RZRQJGD", 2692}}) {
    SCOPED_TRACE(member);
    DateRangeQuery* query = Page(member, page);
    // A day other than the clock's, so a page request rebuilt from the defaults would not match.
    query->setStartDate("2026-02-20");
    query->onClickSearchBtn();
    m_sent.clear();
    m_grid->requestData(false);
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_TRUE(m_sent[0].text.contains("=20260220\r\n")) << m_sent[0].text.toStdString();
  }
  // The fund detail's grid takes the handed dates for its own page requests.
  DateRangeQuery* detail = Page("FinanceDetail", 2696);
  detail->setStartDate("2026-02-20");
  detail->onClickSearchBtn();
  // Page builds this grid type whenever fundGrid is false, so the cast holds.
  auto* grid = static_cast<RZRQDataGridComponent*>(m_grid);
  EXPECT_EQ(grid->startDate(), "20260220");
  // The end was never set, so this is the default taken from the clock.
  EXPECT_EQ(grid->endDate(), "20260302");
}

TEST_F(DateRangeQueryTest, SameDayFlowSendsOnlyItsIdAndTheGridsPaging) {
  CVZScopedTestClock clock(kMarch2.toSecsSinceEpoch());
  // Neither date is set, so both are 2 March. The blank and line break around the id must be gone
  // from the request, and with no date pairs sent the paging starts at 0.
  DateRangeQuery* query = Page("FinanceFlow", 2681, false, " 2019\r\n");
  m_sent.clear();
  query->onClickSearchBtn();
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0].text, Head() +
                                "id=2019\r\nctrlcount=2\r\nctrlid_0=36694\r\nctrlvalue_0=0\r\nctrlid_1="
                                "36695\r\nctrlvalue_1=20\r\n");
}

TEST_F(DateRangeQueryTest, StartAfterEndShowsTheTipAndPostsNothing) {
  CVZScopedTestClock clock(kMarch2.toSecsSinceEpoch());
  // Equal dates pass. The last pair crosses a year: comparing month and day alone would refuse it.
  for (auto [start, end, sent] : {std::tuple{"2026-03-02", "2026-03-01", false},
                                  {"2026-03-02", "2026-03-02", true},
                                  {"2025-12-31", "2026-01-01", true}}) {
    DateRangeQuery* query = Page("HisTrade", 2682);
    query->setStartDate(start);
    query->setEndDate(end);
    m_sent.clear();
    m_ui.calls.clear();
    query->onClickSearchBtn();
    EXPECT_EQ(!m_sent.empty(), sent) << start << " " << end;
    // The tip appears exactly when nothing is sent.
    EXPECT_EQ(m_ui.calls.contains("ShowTipAutoClose 开始时间大于结束时间"), !sent);
    EXPECT_EQ(query->startDate(), start) << "the dates stay";
  }
}

TEST_F(DateRangeQueryTest, DefaultsFollowTheClock) {
  CVZScopedTestClock clock(kMarch2.toSecsSinceEpoch());
  DateRangeQuery* margin = Page("HisTrust", 2683);
  EXPECT_EQ(margin->startDate(), "2026-03-02");
  EXPECT_EQ(margin->endDate(), "2026-03-02");
  EXPECT_EQ(margin->leftTable()->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "2026-03-02");
  // Picked dates last within the visit; the next appearance starts from today again.
  margin->setStartDate("2026-01-05");
  margin->willDisappear();
  margin->willAppear();
  EXPECT_EQ(margin->startDate(), "2026-03-02");

  // Deletes the margin page, so margin is not used from here on.
  DateRangeQuery* fund = Page("DetailSearch", 2649, true);
  EXPECT_EQ(fund->startDate(), "2026-03-01");
  EXPECT_EQ(fund->endDate(), "2026-03-02");
  fund->setStartDate("2026-02-10");
  // Appears again without leaving first, which separates the two moments: this member resets in
  // willDisappear, the margin one in willAppear.
  fund->willAppear();
  EXPECT_EQ(fund->startDate(), "2026-02-10") << "no reset on appearing";
  fund->willDisappear();
  EXPECT_EQ(fund->startDate(), "2026-03-01") << "reset on leaving";
}

TEST_F(DateRangeQueryTest, ThePanelEditsOneDateAtATime) {
  CVZScopedTestClock clock(kMarch2.toSecsSinceEpoch());
  DateRangeQuery* query = Page("HisTrade", 2682);
  ASSERT_TRUE(query->pickerPanel() && query->datePicker());
  EXPECT_TRUE(query->pickerPanel()->isHidden());
  EXPECT_EQ(query->pickerPanel()->parentWidget(), m_page.get()) << "over the grid";
  EXPECT_EQ(query->submitButton()->title(VZControlState::Normal), "确 定");
  // Differs from the default, so the picker can show it only if the panel loads the date of the
  // tapped side.
  query->setEndDate("2026-02-28");
  query->didSelectRowAtIndexPath(query->rightTable(), {0, 0});
  EXPECT_FALSE(query->pickerPanel()->isHidden());
  EXPECT_EQ(query->datePicker()->date(), QDate(2026, 2, 28));
  query->datePicker()->setDate(QDate(2026, 2, 14));
  query->onClickCancel();
  EXPECT_EQ(query->endDate(), "2026-02-28") << "cancel keeps the date";
  EXPECT_TRUE(query->pickerPanel()->isHidden());
  query->didSelectRowAtIndexPath(query->leftTable(), {0, 0});
  query->datePicker()->setDate(QDate(2026, 3, 2));
  // Submit writes to the side whose row opened the panel, here the left one, so the end date set
  // above stays.
  query->onClickSubmit();
  EXPECT_EQ(query->startDate(), "2026-03-02") << "a start after the end is taken; only the search refuses it";
  EXPECT_EQ(query->endDate(), "2026-02-28");
}

TEST_F(DateRangeQueryTest, TheChoiceOpensOnOpenAndGoesBackOnAppearing) {
  CVZScopedTestClock clock(kMarch2.toSecsSinceEpoch());
  DateRangeQuery* query = Page("FinanceDebt", 2657);
  ASSERT_TRUE(query->choicePicker() && query->choiceButton());
  EXPECT_EQ(query->choiceTitle(), "未平仓");
  EXPECT_EQ(query->searchButton()->frame(), QRectF(10, 115, 300, 37));
  query->showFundPicker();
  EXPECT_EQ(query->choicePicker()->rowCount(0), 2);
  // The list pads its text with 15 blanks; the button title checked below carries none.
  EXPECT_EQ(query->choicePicker()->getValueOfSelRowInx(0, 1), QString(15, ' ') + "已平仓");
  // Moving the row does not change the choice by itself; setPickerSelected takes it over.
  query->choicePicker()->setSelRowIdx(0, 1);
  query->setPickerSelected(QString(), query->choicePicker());
  EXPECT_EQ(query->choiceTitle(), "已平仓");
  m_sent.clear();
  query->onClickSearchBtn();
  ASSERT_EQ(m_sent.size(), 1u);
  // The chosen row is the value sent: row 1 gives 1, where the untouched choice gives 0.
  EXPECT_TRUE(m_sent[0].text.contains("ctrlid_2=36647\r\nctrlvalue_2=1\r\n"));
  query->showFundPicker();
  EXPECT_EQ(query->choicePicker()->getSelRowIdx(0), 0) << "the list opens on row 0";
  // Puts the list back on row 1, so the appearance has both a title and a row to reset.
  query->choicePicker()->setSelRowIdx(0, 1);
  query->willAppear();
  EXPECT_EQ(query->choiceTitle(), "未平仓");
  EXPECT_EQ(query->choicePicker()->getSelRowIdx(0), 0);
}

TEST_F(DateRangeQueryTest, TheDeliveryNoteAsksOnAppearingAndOnReRequest) {
  CVZScopedTestClock clock(kMarch2.toSecsSinceEpoch());
  DateRangeQuery* query = Page("RZRQJGD", 2692, false, "2019");
  // The grid's own first request, then the note's query of today.
  ASSERT_GE(m_sent.size(), 1u);
  // The query appears after the grid, so its request is the last one. Its dates start at pair 2
  // because paging comes first.
  EXPECT_TRUE(m_sent.back().text.contains("ctrlid_2=36633\r\nctrlvalue_2=20260302\r\n"));
  const size_t before = m_sent.size();
  query->requestData(true);
  EXPECT_EQ(m_sent.size(), before + 1);
  // The others post nothing of their own on appearing.
  Page("HisTrade", 2682);
  // One from requestData above and one from the new grid's appearing.
  ASSERT_EQ(m_sent.size(), before + 2) << "only the grid's own request";
  EXPECT_TRUE(m_sent.back().text.contains("id=2010"));
}

// A member from another trading folder: its query is the grid's own request.
const DateRangeMember kOwnRequest = {
    "DateRangeTestOwnRequest",
    DateRangeStart::Yesterday,
    nullptr,
    QRectF(10, 62, 300, 37),
    0,
    [](const DateRangeQueryInput& in) -> QVariant {
      // The dates arrive already without dashes. The two-argument arg fills both remaining markers
      // in one pass, so neither date can be mistaken for a marker.
      return QString(
                 "[%1]\r\nid=2040\r\nctrlcount=2\r\nctrlid_0=3619\r\nctrlvalue_0=%2\r\nctrlid_1=3620\r\n"
                 "ctrlvalue_1=%3\r\n")
          .arg(in.gridInstanceId)
          .arg(in.start, in.end);
    }};

TEST_F(DateRangeQueryTest, AMemberFromOutsideTheTableWritesTheGridsRequest) {
  CVZScopedTestClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 0)).toSecsSinceEpoch());
  // Must come before Make, which looks the name up. The member is a namespace constant, so the
  // registered pointer stays valid after the test.
  VZRegisterDateRangeMember(&kOwnRequest);
  m_page = std::make_unique<VZView>();
  auto* query =
      qobject_cast<DateRangeQuery*>(VZNibClassRegistry::Make("DateRangeTestOwnRequest", m_page.get()));
  ASSERT_TRUE(query);
  auto* grid = new TradeDataGridComponent(VZNibDecoding{}, m_page.get());
  // Here the query is inflated before the grid, the reverse of Page. Nothing appears, so the
  // search below is the first request sent and m_sent needs no clearing.
  query->onFinishInflate();
  grid->onFinishInflate();
  EXPECT_EQ(query->startDate(), "2026-02-28") << "the last day of the month before";
  query->onClickSearchBtn();
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0].text,
            QString("[%1]\r\nid=2040\r\nctrlcount=2\r\nctrlid_0=3619\r\nctrlvalue_0=20260228\r\n"
                    "ctrlid_1=3620\r\nctrlvalue_1=20260301\r\n")
                .arg(grid->getDataGridInstanceId()));
  // The grid now sends by itself, and its request is marked for the queue, unlike the one a search
  // tap sends.
  grid->requestData(true);
  ASSERT_EQ(m_sent.size(), 2u);
  EXPECT_TRUE(m_sent[1].queue);
}

}  // namespace
