// The navigation item templates: the bar actions of market pages and the page switches they ask for,
// the DDE and market sort pickers' columns and rows, the setting variables a choice writes for the
// ranking pages and whether the ranking then requests again or opens, and the centred two-part title.
// Switches are read from the UI services' record (no frame object is made). VZ_RENDER_DIR keeps the
// rendered bars for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "app/frame_test_support.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/view_animation.h"
#include "services/collect_user_behavior.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"
#include "support/touch.h"
#include "ui/custom_picker_view.h"
#include "ui/navigation_items.h"
#include "ui/page_view.h"
#include "ui_test_support.h"

namespace {

// The tests that prepare a variable write to the literal segment "default", which has to stay
// equal to this value, or Variable() would read a different segment from the one they filled.
constexpr const char* kSegment = "default";

// -1 when the variable is not set.
int Variable(const char* name) {
  // The lookup's bool result decides, so a failed lookup gives -1. A variable that really holds -1
  // would look the same as an unset one, so -1 cannot serve as an expected stored value.
  int value = -1;
  return QX_Setting_Vars_Proxy::GetVariableValue(name, value, kSegment) ? value : -1;
}

// Loaded and awake, as the frame loads a page's nib.
std::unique_ptr<VZNib> BundleNib(const char* name) {
  // The name is given without its folder or extension. A failed load gives null and skips Awake,
  // so callers check the result before they search the nib.
  std::unique_ptr<VZNib> nib = VZNib::Load(QString(vztest::SourceDir()) + "/bundle/files/" + name + ".ui");
  if (nib) nib->Awake();
  return nib;
}

// Fixture whose environment and call record are rebuilt around a test. The table-driven tests that
// need untouched variables also call TearDown and SetUp by hand for each row; this leaves a
// complete fixture behind, so the framework's own final TearDown still works.
class NavigationItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Recording() dereferences the services pointer without a check, so it is used only while the
    // environment lives: after this line, and in TearDown before m_ui is released.
    m_ui = std::make_unique<uitest::ScopedUiEnvironment>();
    Recording().Reset();
  }
  void TearDown() override {
    // The record may hold a raw pointer to m_page as its current page, so it is reset while the
    // page is still alive, and the environment goes last.
    Recording().Reset();
    m_page.reset();
    m_ui.reset();
  }
  static CVZRecordingUiServices& Recording() { return *VZGetRecordingUiServices(); }
  static QStringList& Calls() { return Recording().calls; }
  // A page view in front with the page id; 0 leaves none in front.
  void PutPageInFront(int pageId) {
    // With 0 the record stays as SetUp's Reset left it, so this helper belongs after SetUp and
    // before the item is used.
    if (pageId == 0) return;
    m_page = std::make_unique<PageView>();
    m_page->setPageId(pageId);
    // The record borrows the page; m_page stays the owner and must outlive its use in the test.
    Recording().m_pCurPage = m_page.get();
  }
  CCollectUserBehavior* Collector() { return m_ui->appFrame()->GetCollectUserBehavior(); }

  std::unique_ptr<uitest::ScopedUiEnvironment> m_ui;
  std::unique_ptr<PageView> m_page;
};

// ---- NavigationItemEx ----

struct BarAction {
  // One button of one nib with what pressing it should cause. A tag of 0 means that the button
  // must leave the collector's object path empty. The calls are compared as a whole list, so an
  // extra call or another order fails too.
  const char* nib;
  const char* button;
  int tag;
  QStringList calls;
};

TEST_F(NavigationItemsTest, BarButtonsOfTheSampleNibsSwitchPagesAndRecordTheirTags) {
  const BarAction actions[] = {
      {"MarketNaviSample", "leftBarButtonItem", 2321, {"GoToPageWithId 2203 {}"}},
      {"MarketNaviSample", "rightBarButtonItem", 0, {"GoToPageWithId 2007 {}"}},
      {"MarketRankSample", "leftBarButtonItem", 2311, {"GoToPageWithId 2800 {\"SearchModel\":\"chicang\"}"}},
  };
  for (const BarAction& action : actions) {
    SCOPED_TRACE(std::string(action.nib) + " " + action.button);
    Calls().clear();
    ASSERT_NE(Collector(), nullptr);
    Collector()->SetOnOff(1);
    // The collector is shared by the rows of this loop, as no new environment is made between
    // them. Without the clearing, tag 2321 of the first row would still be in the path when the
    // second row expects it to be empty.
    Collector()->ClearObject();
    std::unique_ptr<VZNib> nib = BundleNib(action.nib);
    ASSERT_NE(nib, nullptr);
    auto* item = nib->Find<NavigationItemEx>("_titleItem");
    ASSERT_NE(item, nullptr);
    VZBarButtonItem* button = QString(action.button) == "leftBarButtonItem" ? item->leftBarButtonItem()
                                                                            : item->rightBarButtonItem();
    ASSERT_NE(button, nullptr);
    // Emitting the signal runs whatever the nib connected to the button, so no bar has to be shown
    // and no touch simulated.
    emit button->triggered();
    EXPECT_EQ(Calls(), action.calls);
    const QString path = QString::fromUtf8(static_cast<const char*>(Collector()->GetObjectPath()));
    if (action.tag) {
      // The tag only has to occur somewhere in the path; text around it is not checked.
      EXPECT_TRUE(path.contains(QString::number(action.tag))) << path.toStdString();
    } else {
      EXPECT_TRUE(path.isEmpty()) << path.toStdString();
    }
  }
}

TEST_F(NavigationItemsTest, SearchCancelClosesThePopUpPages) {
  NavigationItemEx item;
  item.searchCancelClicked(nullptr);
  EXPECT_EQ(Calls(), QStringList{"ClosePopPages"});
}

// ---- NavigationItemExDDE ----

struct DDEChoice {
  // A title, the two picker rows chosen under it and the outcome. There is no separate expected
  // order: the value stored in orderVar is the order row itself. A pageInFront of 0 means no page.
  const char* title;
  int criterionRow;
  int orderRow;
  int pageInFront;
  const char* sortVar;
  int sort;
  const char* orderVar;
  QStringList calls;
};

TEST_F(NavigationItemsTest, DDEChoiceStoresTheTypesVariablesAndRequestsOrOpensItsRanking) {
  // OK opens the ranking's page when a different page is in front, and asks for new data when that
  // page is already there or no page is. In the first row 2203 is in front and the ranking is
  // 2246, so it is opened; in the second 2256 is in front and is the ranking itself, so it
  // requests again. The last title holds the words of two rankings, and criterion row 5 gives
  // 34375 from the 个股 list.
  const DDEChoice choices[] = {
      {"个股DDE", 2, 1, 2203, "DDEGGSort", 34372, "DDEGGSortOrder", {"GoToPageWithId 2246 {}"}},
      {"即时DDE", 5, 0, 2256, "DDEJSSort", 34379, "DDEJSSortOrder", {"SetCurPageNeedRequest"}},
      {"板块DDE", 1, 1, 0, "DDEBKSort", 34313, "DDEBKSortOrder", {"SetCurPageNeedRequest"}},
      // The first word of the table found decides.
      {"个股板块DDE", 5, 0, 2247, "DDEGGSort", 34375, "DDEGGSortOrder", {"GoToPageWithId 2246 {}"}},
  };
  for (const DDEChoice& choice : choices) {
    SCOPED_TRACE(choice.title);
    // A fresh environment for each row keeps the variables and the recorded calls of the row
    // before from satisfying this one's checks.
    TearDown();
    SetUp();
    PutPageInFront(choice.pageInFront);
    NavigationItemExDDE item;
    item.setTitle(QString::fromUtf8(choice.title));
    // The button press builds the lists, so it has to come before the selections: until then the
    // columns have no rows, and a row outside its column is ignored.
    item.ddeOrderItemClicked(nullptr);
    item.didSelectRow(nullptr, choice.criterionRow, 0);
    item.didSelectRow(nullptr, choice.orderRow, 1);
    // Drops the CloseMenu call that the sort button records, so that the comparison below sees
    // just what OK does.
    Calls().clear();
    item.pickDone(nullptr);
    EXPECT_EQ(Variable(choice.sortVar), choice.sort);
    EXPECT_EQ(Variable(choice.orderVar), choice.orderRow);
    EXPECT_EQ(Calls(), choice.calls);
  }
}

TEST_F(NavigationItemsTest, DDESortButtonBuildsTheListsOnceAndClosesTheMenu) {
  NavigationItemExDDE item;
  item.setTitle("即时DDE");
  EXPECT_EQ(item.numberOfRowsInComponent(nullptr, 0), 0);
  item.ddeOrderItemClicked(nullptr);
  EXPECT_EQ(Calls(), QStringList{"CloseMenu"});
  // The type is worked out from the title when the lists are built; a title that names no ranking
  // gives -1 instead.
  EXPECT_EQ(item.ddeType(), 2);
  EXPECT_EQ(item.numberOfComponentsInPickerView(nullptr), 2);
  EXPECT_EQ(item.numberOfRowsInComponent(nullptr, 0), 6);
  EXPECT_EQ(item.numberOfRowsInComponent(nullptr, 1), 2);
  EXPECT_EQ(item.titleForRow(nullptr, 0, 0), "即时量比");
  EXPECT_EQ(item.titleForRow(nullptr, 1, 1), "升序");
  // Row 6 is one past the end of the six criteria and -1 lies before the start; both must give an
  // empty text instead of reading outside the list.
  EXPECT_EQ(item.titleForRow(nullptr, 6, 0), "");
  EXPECT_EQ(item.titleForRow(nullptr, -1, 1), "");
  EXPECT_EQ(item.widthForComponent(nullptr, 0), 140);
  EXPECT_EQ(item.widthForComponent(nullptr, 1), 100);
  EXPECT_EQ(item.rowHeightForComponent(nullptr, 0), 40);

  // The selection survives a second opening; a later title change does not rebuild the lists.
  item.didSelectRow(nullptr, 4, 0);
  // The new title names another ranking, yet the type stays 2 and the chosen row 4 is kept. To
  // work with another ranking, a new item is needed.
  item.setTitle("个股DDE");
  item.ddeOrderItemClicked(nullptr);
  EXPECT_EQ(item.ddeType(), 2);
  EXPECT_EQ(item.firstSelRow(), 4);
}

TEST_F(NavigationItemsTest, DDEItemWhoseTitleNamesNoRankingHasAnEmptyPickerAndOkDoesNothing) {
  // The assertion count keeps running across tests, so the check is for growth from this starting
  // value and not for a fixed number.
  const int logged = VZTraceAssertionCount();
  NavigationItemExDDE item;
  item.setTitle("资金流向");
  item.ddeOrderItemClicked(nullptr);
  EXPECT_GT(VZTraceAssertionCount(), logged);
  EXPECT_EQ(item.ddeType(), -1);
  EXPECT_EQ(item.numberOfRowsInComponent(nullptr, 0), 0);
  EXPECT_EQ(item.numberOfRowsInComponent(nullptr, 1), 0);
  EXPECT_EQ(item.titleForRow(nullptr, 0, 0), "");
  item.didSelectRow(nullptr, 0, 0);
  EXPECT_EQ(item.firstSelRow(), 0);
  Calls().clear();
  item.pickDone(nullptr);
  EXPECT_TRUE(Calls().isEmpty()) << Calls().join(", ").toStdString();
  // Looks at the sort and order variables of the three rankings, so a choice wrongly stored under
  // any of them would show up as something other than -1.
  for (const char* name :
       {"DDEGGSort", "DDEGGSortOrder", "DDEJSSort", "DDEJSSortOrder", "DDEBKSort", "DDEBKSortOrder"})
    EXPECT_EQ(Variable(name), -1) << name;
}

TEST_F(NavigationItemsTest, DDESelectionOutsideTheColumnIsIgnored) {
  NavigationItemExDDE item;
  item.setTitle("板块DDE");
  item.initDDEPickViewAndShow();
  item.didSelectRow(nullptr, 1, 0);
  // The 板块 list has two criteria, so row 1 is its last and row 2 is refused, leaving 1 selected.
  // The calls below fail for other reasons, a negative row and a column 7 that does not exist, and
  // leave the order at 0.
  item.didSelectRow(nullptr, 2, 0);
  item.didSelectRow(nullptr, -1, 1);
  item.didSelectRow(nullptr, 0, 7);
  EXPECT_EQ(item.firstSelRow(), 1);
  EXPECT_EQ(item.secondSelRow(), 0);
}

// ---- NavigationItemExMarket ----

struct MarketChoice {
  // Three picker rows and the variables they should leave behind. For marketId, sort and order, -1
  // means that OK must not store the variable.
  int marketRow;
  int criterionRow;
  int orderRow;
  int pageInFront;
  int marketId;
  int sort;
  int order;
  QStringList calls;
  // The item's own title afterwards, which the ranking's wide form shows.
  const char* itemTitle;
};

TEST_F(NavigationItemsTest, MarketChoiceStoresTheVariablesSetsTheTitlesAndRequestsOrOpens) {
  // In the first row, market row 3 stores id 13 and criterion row 9 stores 19; page 2202 is in
  // front, so ranking 2203 is opened. With 2203 itself or no page in front, the ranking requests
  // again. The lists are compared in order: the page call comes first and the title after it.
  const MarketChoice choices[] = {
      {3, 9, 1, 2202, 13, 19, 1, {"GoToPageWithId 2203 {}", "SetCurTitle 中小板 金额"}, "中小板"},
      {2, 0, 0, 2203, 0, 34818, 0, {"SetCurPageNeedRequest", "SetCurTitle 沪深A股 涨幅"}, "沪深A股"},
      {18, 13, 1, 0, 12, 34307, 1, {"SetCurPageNeedRequest", "SetCurTitle 三板B股 总市值"}, "三板B股"},
      // Rows 0 and 1 open the index and sector lists and store nothing.
      {0, 0, 0, 2203, -1, -1, -1, {"GoToPageWithId 2202 {}"}, "排行"},
      {1, 0, 0, 2203, -1, -1, -1, {"GoToPageWithId 2204 {}"}, "排行"},
  };
  for (const MarketChoice& choice : choices) {
    SCOPED_TRACE(choice.marketRow);
    TearDown();
    SetUp();
    PutPageInFront(choice.pageInFront);
    NavigationItemExMarket item;
    item.setTitle("排行");
    item.marketTopOrderItemClicked(nullptr);
    // The market row goes first because the other two columns depend on it. With row 0 selected
    // they have one row each, so criterion row 9 would be out of range and ignored.
    item.didSelectRow(nullptr, choice.marketRow, 0);
    item.didSelectRow(nullptr, choice.criterionRow, 1);
    item.didSelectRow(nullptr, choice.orderRow, 2);
    item.pickDone(nullptr);
    EXPECT_EQ(Variable("marketId"), choice.marketId);
    EXPECT_EQ(Variable("marketSort"), choice.sort);
    EXPECT_EQ(Variable("marketSortOrder"), choice.order);
    EXPECT_EQ(Calls(), choice.calls);
    EXPECT_EQ(item.title(), QString::fromUtf8(choice.itemTitle));
  }
}

// On a ranking the picker first opens on the market, criterion and order the ranking shows; elsewhere
// (the index list) on the index row.
TEST_F(NavigationItemsTest, TheMarketPickerOpensOnTheRankingsChoice) {
  // In the first case id 15 is the third stored market; the ids start at row 2, so the picker
  // opens on row 4. Sort 10 is criterion row 1, and order 1 is row 1. With nothing stored, a
  // ranking opens on row 2, the market with id 0. With 2202 in front the same stored values are
  // passed over.
  const struct {
    int pageInFront;
    int marketId, sort, order;  // -1: not stored
    int rows[3];
  } cases[] = {
      {2203, 15, 10, 1, {4, 1, 1}},
      {2203, -1, -1, -1, {2, 0, 0}},
      {2202, 15, 10, 1, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageInFront);
    TearDown();
    SetUp();
    PutPageInFront(c.pageInFront);
    // A case value of -1 leaves the variable unset, which is not the same as storing -1. The
    // values must be in place before the button press, when the opening rows are chosen.
    if (c.marketId >= 0) QX_Setting_Vars_Proxy::SetVariableValue("marketId", c.marketId, "default");
    if (c.sort >= 0) QX_Setting_Vars_Proxy::SetVariableValue("marketSort", c.sort, "default");
    if (c.order >= 0) QX_Setting_Vars_Proxy::SetVariableValue("marketSortOrder", c.order, "default");
    NavigationItemExMarket item;
    item.setTitle("排行");
    item.marketTopOrderItemClicked(nullptr);
    EXPECT_EQ(item.firstSelRow(), c.rows[0]);
    EXPECT_EQ(item.secondSelRow(), c.rows[1]);
    EXPECT_EQ(item.thirdSelRow(), c.rows[2]);
  }
}

// The ids the pickers store, row by row, as the request texts carry them.
TEST_F(NavigationItemsTest, EveryPickerRowStoresItsId) {
  // The expected ids are one string in row order, so a swapped, missing or added row changes it
  // and the failure prints both lists in full.
  struct Stored {
    const char* title;
    const char* sortVar;
    QString ids;
  };
  const Stored dde[] = {
      {"个股DDE", "DDEGGSort", "34370,34371,34372,34373,34374,34375"},
      {"即时DDE", "DDEJSSort", "3240,34370,3241,3243,3244,34379"},
      {"板块DDE", "DDEBKSort", "34385,34313"},
  };
  for (const Stored& type : dde) {
    SCOPED_TRACE(type.title);
    NavigationItemExDDE item;
    item.setTitle(QString::fromUtf8(type.title));
    item.ddeOrderItemClicked(nullptr);
    QStringList ids;
    // One item takes OK once per row, and the variable is read straight afterwards, before the
    // next row overwrites it. The three types write to different variables, so no reset is needed
    // between them.
    for (int row = 0; row < item.numberOfRowsInComponent(nullptr, 0); ++row) {
      item.didSelectRow(nullptr, row, 0);
      item.pickDone(nullptr);
      ids << QString::number(Variable(type.sortVar));
    }
    EXPECT_EQ(ids.join(','), type.ids);
  }

  NavigationItemExMarket item;
  item.setTitle("排行");
  item.marketTopOrderItemClicked(nullptr);
  QStringList markets, sorts;
  // Starts at row 2 because rows 0 and 1 only open lists and store no id. The 19 rows therefore
  // give the 17 ids expected below.
  for (int row = 2; row < item.numberOfRowsInComponent(nullptr, 0); ++row) {
    item.didSelectRow(nullptr, row, 0);
    item.didSelectRow(nullptr, 0, 1);
    item.pickDone(nullptr);
    markets << QString::number(Variable("marketId"));
  }
  // Returns to a market row with the full criterion column; on row 0 or 1 the loop below would see
  // a single criterion.
  item.didSelectRow(nullptr, 2, 0);
  for (int row = 0; row < item.numberOfRowsInComponent(nullptr, 1); ++row) {
    item.didSelectRow(nullptr, row, 1);
    item.pickDone(nullptr);
    sorts << QString::number(Variable("marketSort"));
  }
  EXPECT_EQ(markets.join(','), "0,13,15,1,2,3,4,23,22,5,9,10,6,7,8,11,12");
  EXPECT_EQ(sorts.join(','), "34818,10,1110,34819,49,34312,34311,48,13,19,34304,34305,34306,34307");
}

TEST_F(NavigationItemsTest, TheMarketItemOfANibIsTitledByTheStoredMarket) {
  // Id 99 is not among the picker's markets and gives the same title as no stored id, that of the
  // market with id 0.
  struct Case {
    int marketId;  // -1: none stored
    const char* title;
  } const cases[] = {{-1, "沪深A股"}, {15, "创业板"}, {12, "三板B股"}, {99, "沪深A股"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marketId);
    TearDown();
    SetUp();
    // Stored before the nib is loaded and woken, since the test does nothing more to the item
    // before it reads the title.
    if (c.marketId >= 0) QX_Setting_Vars_Proxy::SetVariableValue("marketId", c.marketId, "default");
    std::unique_ptr<VZNib> nib = BundleNib("MarketRankSample");
    ASSERT_NE(nib, nullptr);
    auto* item = nib->Find<NavigationItemExMarket>(QStringLiteral("_titleItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title(), QString::fromUtf8(c.title));
  }
}

TEST_F(NavigationItemsTest, MarketSortButtonDoesNotCloseTheMenu) {
  NavigationItemExMarket item;
  // Unlike the DDE button, which records CloseMenu, this one must leave the record empty.
  item.marketTopOrderItemClicked(nullptr);
  EXPECT_TRUE(Calls().isEmpty()) << Calls().join(", ").toStdString();
}

TEST_F(NavigationItemsTest, MarketPickerColumnsFollowTheMarketRow) {
  NavigationItemExMarket item;
  EXPECT_EQ(item.numberOfRowsInComponent(nullptr, 0), 0);
  // Builds the lists without going through the button. Before this call the market column reports
  // 0 rows.
  item.initMarketTopPickView();
  EXPECT_EQ(item.numberOfComponentsInPickerView(nullptr), 3);
  EXPECT_EQ(item.numberOfRowsInComponent(nullptr, 0), 19);
  EXPECT_EQ(item.titleForRow(nullptr, 0, 0), "股指");
  EXPECT_EQ(item.titleForRow(nullptr, 1, 0), "板块");
  EXPECT_EQ(item.titleForRow(nullptr, 3, 0), "中小板");
  EXPECT_EQ(item.titleForRow(nullptr, 18, 0), "三板B股");
  EXPECT_EQ(item.titleForRow(nullptr, 19, 0), "");
  const double widths[] = {140, 100, 80};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(item.widthForComponent(nullptr, c), widths[c]);
    EXPECT_EQ(item.rowHeightForComponent(nullptr, c), 40);
  }

  // What the two dependent columns hold for a market row. The counts serve twice: as the expected
  // size and as the row one past the end, which must have an empty text.
  struct Rows {
    int marketRow;
    int criteria;
    int orders;
    QString criterion0;
    QString order0;
  };
  const Rows table[] = {
      {0, 1, 1, "默认", "默认"},
      {1, 1, 1, "涨幅", "降序"},
      {2, 14, 2, "涨幅", "降序"},
      {18, 14, 2, "涨幅", "降序"},
  };
  for (const Rows& rows : table) {
    SCOPED_TRACE(rows.marketRow);
    item.didSelectRow(nullptr, rows.marketRow, 0);
    EXPECT_EQ(item.numberOfRowsInComponent(nullptr, 1), rows.criteria);
    EXPECT_EQ(item.numberOfRowsInComponent(nullptr, 2), rows.orders);
    EXPECT_EQ(item.titleForRow(nullptr, 0, 1), rows.criterion0);
    EXPECT_EQ(item.titleForRow(nullptr, 0, 2), rows.order0);
    EXPECT_EQ(item.titleForRow(nullptr, rows.criteria, 1), "");
    EXPECT_EQ(item.titleForRow(nullptr, rows.orders, 2), "");
  }
  item.didSelectRow(nullptr, 4, 0);
  EXPECT_EQ(item.titleForRow(nullptr, 13, 1), "总市值");
  EXPECT_EQ(item.titleForRow(nullptr, 1, 2), "升序");
}

TEST_F(NavigationItemsTest, ChoosingAListRowOnTheWheelDropsTheCriterionAndOrderRows) {
  NavigationItemExMarket item;
  item.initMarketTopPickView();
  // The picker is declared after the item, so it is destroyed first and does not outlive the data
  // source and delegate it points to.
  VZPickerView picker;
  picker.setFrame(QRectF(0, 0, 320, 216));
  picker.setDataSource(&item);
  picker.setDelegate(&item);
  picker.reloadAllComponents();
  // These calls pass a real picker where other tests pass null. Its criterion column has 14 rows
  // afterwards with no reload by the test, so the item itself must refresh the dependent columns
  // of the picker it is given.
  item.didSelectRow(&picker, 5, 0);
  item.didSelectRow(&picker, 5, 1);
  item.didSelectRow(&picker, 1, 2);
  EXPECT_EQ(picker.numberOfRowsInComponent(1), 14);

  // Market row 1 leaves one row in each of the other columns, so the earlier choices, criterion 5
  // and order 1, would lie outside them. Both must fall back to 0.
  item.didSelectRow(&picker, 1, 0);
  EXPECT_EQ(item.secondSelRow(), 0);
  EXPECT_EQ(item.thirdSelRow(), 0);
  EXPECT_EQ(picker.numberOfRowsInComponent(1), 1);
  EXPECT_EQ(picker.numberOfRowsInComponent(2), 1);
  EXPECT_EQ(item.titleForRow(&picker, 0, 1), "涨幅");
  item.pickDone(&picker);
  EXPECT_EQ(Calls(), QStringList{"GoToPageWithId 2204 {}"});
  EXPECT_EQ(Variable("marketSort"), -1);
}

// ---- The picker panel ----

class SortPickerTest : public NavigationItemsTest {
 protected:
  // Adds what a panel needs in order to open: a main view in the record, under which Panel() can
  // then find it. The base SetUp runs first because it resets that record.
  void SetUp() override {
    NavigationItemsTest::SetUp();
    m_main.setFrame(QRectF(0, 0, 320, 480));
    m_main.setBackgroundColor(QColor(24, 28, 36));
    Recording().m_pMainView = &m_main;
    // Slides end at once, so the panel is drawn where it rests.
    VZViewAnimation::setAnimationsEnabled(false);
  }
  void TearDown() override {
    // The switch is global to the process, so it is turned back on for the tests that follow.
    VZViewAnimation::setAnimationsEnabled(true);
    NavigationItemsTest::TearDown();
  }
  // Finds one panel below the main view, or null. After a second opening there may be more than
  // one, so a test that opens twice has to tell them apart itself.
  CustomPickerView* Panel() const { return m_main.findChild<CustomPickerView*>(); }
  // OK on the panel, then the pause before the panel tells the item.
  void PressOk(CustomPickerView* panel) {
    // The panel does not tell the item at once. The clock is moved one millisecond past the delay,
    // and only the step after that lets the panel notice and pass OK on.
    panel->pickDone();
    m_clock.Advance(CustomPickerView::kDelegateDelayMs + 1);
    panel->stepAnimation();
  }

  // The delay is passed by Advance and not by real waiting. Declared before m_main, the clock
  // outlives the view and the panels inside it.
  vztest::ManualUiClock m_clock;
  VZView m_main;
};

TEST_F(SortPickerTest, DDESortButtonOpensThePanelWhereTheUserLeftItAndOkStoresTheChoice) {
  PutPageInFront(2203);
  NavigationItemExDDE item;
  item.setTitle("即时DDE");
  item.ddeOrderItemClicked(nullptr);
  CustomPickerView* panel = Panel();
  ASSERT_NE(panel, nullptr);
  VZPickerView* wheel = panel->picker();
  EXPECT_EQ(wheel->numberOfComponents(), 2);
  EXPECT_EQ(wheel->numberOfRowsInComponent(0), 6);
  EXPECT_EQ(wheel->numberOfRowsInComponent(1), 2);
  EXPECT_EQ(wheel->rowHeightForComponent(0), 40);
  // The user turns both wheels; the wheel tells the item.
  wheel->selectRow(3, 0);
  item.didSelectRow(wheel, 3, 0);
  wheel->selectRow(1, 1);
  item.didSelectRow(wheel, 1, 1);
  Calls().clear();
  PressOk(panel);
  EXPECT_EQ(Variable("DDEJSSort"), 3243);
  EXPECT_EQ(Variable("DDEJSSortOrder"), 1);
  EXPECT_EQ(Calls(), QStringList{"GoToPageWithId 2256 {}"});

  // Cancel on the next opening changes nothing; the wheel opens on the rows chosen before.
  const QList<CustomPickerView*> before = m_main.findChildren<CustomPickerView*>();
  item.ddeOrderItemClicked(nullptr);
  CustomPickerView* again = nullptr;
  // The first panel may still be a child of the main view, so the new one is recognised by its
  // absence from the list taken before the second press.
  for (CustomPickerView* open : m_main.findChildren<CustomPickerView*>()) {
    if (!before.contains(open)) again = open;
  }
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->picker()->selectedRowInComponent(0), 3);
  EXPECT_EQ(again->picker()->selectedRowInComponent(1), 1);
  Calls().clear();
  // Cancel goes through the same delay as OK. The clock and the step are needed here too, or the
  // empty record would prove nothing.
  again->pickCancel();
  m_clock.Advance(CustomPickerView::kDelegateDelayMs + 1);
  again->stepAnimation();
  EXPECT_TRUE(Calls().isEmpty()) << Calls().join(", ").toStdString();
}

TEST_F(SortPickerTest, MarketPanelShowsThreeColumnsAndOkSetsTheTitles) {
  PutPageInFront(2202);
  NavigationItemExMarket item;
  item.marketTopOrderItemClicked(nullptr);
  CustomPickerView* panel = Panel();
  ASSERT_NE(panel, nullptr);
  VZPickerView* wheel = panel->picker();
  // Page 2202 is in front, so the picker opens on the index row and the criterion column starts
  // with one row. It grows to 14 once a stock market is chosen below, which makes criterion row 6
  // selectable.
  EXPECT_EQ(wheel->numberOfComponents(), 3);
  EXPECT_EQ(wheel->numberOfRowsInComponent(0), 19);
  EXPECT_EQ(wheel->numberOfRowsInComponent(1), 1);
  wheel->selectRow(5, 0);
  item.didSelectRow(wheel, 5, 0);
  EXPECT_EQ(wheel->numberOfRowsInComponent(1), 14);
  EXPECT_EQ(wheel->numberOfRowsInComponent(2), 2);
  wheel->selectRow(6, 1);
  item.didSelectRow(wheel, 6, 1);
  m_clock.Advance(1000);
  wheel->stepAnimation();
  QImage image(m_main.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  m_main.render(&image);
  if (const char* dir = std::getenv("VZ_RENDER_DIR"))
    image.save(QDir(QString::fromLocal8Bit(dir)).filePath("navigation_market_picker.png"));
  PressOk(panel);
  // Market row 5 is the fourth id of 0, 13, 15, 1 counted from row 2, and criterion row 6 stores
  // 34311. The order wheel was not touched, so 0 is stored for it.
  EXPECT_EQ(Variable("marketId"), 1);
  EXPECT_EQ(Variable("marketSort"), 34311);
  EXPECT_EQ(Variable("marketSortOrder"), 0);
  EXPECT_EQ(Calls(), (QStringList{"GoToPageWithId 2203 {}", "SetCurTitle 上证A股 量比"}));
}

// ---- CustomTitleView ----

class CustomTitleViewTest : public ::testing::Test {
 protected:
  // This fixture has no UI environment, so it registers the item classes itself, before the load
  // that has to create them. A failed ASSERT in SetUp keeps the test body from running with a null
  // m_view.
  void SetUp() override {
    VZRegisterNavigationItemNibClasses();
    m_nib = BundleNib("MarketRankSample");
    ASSERT_NE(m_nib, nullptr);
    auto* item = m_nib->Find<NavigationItemExMarket>("_titleItem");
    ASSERT_NE(item, nullptr);
    // A borrowed pointer to the view of the loaded item, which is why m_nib is kept as a member
    // for the whole test.
    m_view = qobject_cast<CustomTitleView*>(item->titleView());
    ASSERT_NE(m_view, nullptr);
    ASSERT_NE(m_view->mailTitle(), nullptr);
    ASSERT_NE(m_view->subTitle(), nullptr);
  }
  // Polishing first lets the style settle the label's font; measuring earlier could use a
  // different font from the one the layout used.
  static double Width(QLabel* label, const QString& text) {
    label->ensurePolished();
    return QFontMetricsF(label->font()).horizontalAdvance(text);
  }
  QLabel* Main() const { return m_view->mailTitle(); }
  QLabel* Sub() const { return m_view->subTitle(); }

  std::unique_ptr<VZNib> m_nib;
  CustomTitleView* m_view = nullptr;
};

TEST_F(CustomTitleViewTest, TitleAndSubtitleAreCentredTogetherWithOneDashAndAGap) {
  for (const QString& subTitle : {QString("涨幅"), QString("-涨幅")}) {
    SCOPED_TRACE(subTitle.toStdString());
    // Both forms of the subtitle must show "-涨幅": the dash is added when it is missing and not
    // doubled when it is there.
    m_view->setTitle("上证A股", subTitle);
    EXPECT_EQ(Main()->text(), "上证A股");
    EXPECT_EQ(Sub()->text(), "-涨幅");
    const QRect main = Main()->geometry();
    const QRect sub = Sub()->geometry();
    // A gap of three points between them keeps the dash off the title.
    const int total = main.width() + 3 + sub.width();
    // The view is 180 wide. With a title of 60 and a subtitle of 37, for example, the total is
    // 100, the title starts at 40 and the subtitle at 103. The tolerance covers rounding to whole
    // points.
    EXPECT_NEAR(main.x(), (180 - total) / 2.0, 1.0);
    EXPECT_NEAR(sub.x(), main.x() + main.width() + 3, 1.0);
    EXPECT_NEAR(main.width(), Width(Main(), "上证A股"), 1.0);
    // Whole points: the sub label may lose up to two points of its measured width.
    EXPECT_NEAR(sub.width(), Width(Sub(), "-涨幅"), 2.0);
    EXPECT_EQ(main.y(), 0);
    EXPECT_EQ(main.height(), 44);
  }
}

TEST_F(CustomTitleViewTest, MissingSubtitleKeepsTheOldTextAndTheTitleAloneIsCentred) {
  // This first call gives the subtitle a text and a width, so that the next one can show which of
  // them a null subtitle keeps.
  m_view->setTitle("上证A股", "涨幅");
  m_view->setTitle("深证B股", QString());
  EXPECT_EQ(Main()->text(), "深证B股");
  EXPECT_EQ(Sub()->text(), "-涨幅");
  // The text stays but the label shrinks to nothing, so neither it nor the gap counts when the
  // title is centred. An empty string below also keeps the old text.
  EXPECT_EQ(Sub()->width(), 0);
  EXPECT_NEAR(Main()->x(), (180 - Main()->width()) / 2.0, 1.0);
  m_view->setTitle("深证A股", "");
  EXPECT_EQ(Sub()->text(), "-涨幅");
}

TEST_F(CustomTitleViewTest, NullTitleOrTooWideTitlesLeaveTheFrames) {
  m_view->setTitle("上证A股", "涨幅");
  const QRect main = Main()->geometry();
  const QRect sub = Sub()->geometry();
  // A null title cancels the whole call: the subtitle keeps its text as well, although a new one
  // was passed.
  m_view->setTitle(QString(), "金额");
  EXPECT_EQ(Main()->text(), "上证A股");
  EXPECT_EQ(Sub()->text(), "-涨幅");
  // Twenty characters do not fit in the view's 180 points. The subtitle's text still changes,
  // while both frames stay as the last fitting titles set them.
  m_view->setTitle("一二三四五六七八九十一二三四五六七八九十", "市盈(动)");
  EXPECT_EQ(Sub()->text(), "-市盈(动)");
  EXPECT_EQ(Main()->geometry(), main);
  EXPECT_EQ(Sub()->geometry(), sub);

  CustomTitleView bare;
  bare.setTitle("上证A股", "涨幅");  // no labels: nothing to do
}

TEST_F(NavigationItemsTest, PageTitlesReachTheCustomTitleViewOfItsItem) {
  std::unique_ptr<VZNib> nib = BundleNib("MarketRankSample");
  ASSERT_NE(nib, nullptr);
  auto* page = nib->Find<PageView>("page");
  ASSERT_NE(page, nullptr);
  // The page must hand out the same kind of view that the nib's item carries; its two-argument
  // setTitle then has to reach both labels.
  auto* view = qobject_cast<CustomTitleView*>(page->getTitleView());
  ASSERT_NE(view, nullptr);
  page->setTitle("创业板", "换手");
  EXPECT_EQ(view->mailTitle()->text(), "创业板");
  EXPECT_EQ(view->subTitle()->text(), "-换手");
}

// ---- Rendering ----

QImage NavigationItemsRender(QWidget& screen, const QString& name) {
  // The drawing happens whether or not VZ_RENDER_DIR is set, so painting is exercised in ordinary
  // runs; the variable only decides whether a file is written.
  QImage image(screen.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  screen.render(&image);
  if (const char* dir = std::getenv("VZ_RENDER_DIR"))
    image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
  return image;
}

TEST_F(NavigationItemsTest, EachSampleItemShowsOnANavigationBar) {
  VZView screen;
  screen.setFrame(QRectF(0, 0, 320, 480));
  screen.setBackgroundColor(QColor(24, 28, 36));
  const char* nibs[] = {"MarketNaviSample", "DDERankSample", "MarketRankSample"};
  // Keeps the nibs alive past the loop, because the bars go on showing their items and the third
  // item is looked up again below.
  std::vector<std::unique_ptr<VZNib>> loaded;
  std::vector<VZNavigationBar*> bars;
  for (int i = 0; i < 3; ++i) {
    loaded.push_back(BundleNib(nibs[i]));
    ASSERT_NE(loaded.back(), nullptr);
    auto* item = loaded.back()->Find<VZNavigationItem>("_titleItem");
    ASSERT_NE(item, nullptr);
    bars.push_back(new VZNavigationBar(&screen));
    // The bars are stacked 60 points apart, at y 20, 80 and 140. They are children of the screen,
    // so the vector's plain pointers do not own them.
    bars.back()->setFrame(QRectF(0, 20 + i * 60, 320, kVZNavigationBarHeight));
    bars.back()->showItems(item, nullptr);
    ASSERT_NE(bars.back()->leftButton(), nullptr) << nibs[i];
    ASSERT_NE(bars.back()->rightButton(), nullptr) << nibs[i];
  }
  EXPECT_EQ(bars[0]->titleText(), "行情");
  EXPECT_EQ(bars[1]->titleText(), "个股DDE");
  auto* market = loaded[2]->Find<NavigationItemExMarket>("_titleItem");
  ASSERT_NE(market, nullptr);
  auto* title = qobject_cast<CustomTitleView*>(bars[2]->titleView());
  ASSERT_NE(title, nullptr);
  title->setTitle("中小板", "金额");
  screen.show();
  const QImage image = NavigationItemsRender(screen, "navigation_items.png");
  EXPECT_FALSE(image.isNull());
  // The two-part title sits in the middle of its bar.
  const QRect shown(title->mapTo(&screen, title->mailTitle()->geometry().topLeft()),
                    title->mapTo(&screen, title->subTitle()->geometry().bottomRight()));
  // The rectangle runs from the title's top left to the subtitle's bottom right, both mapped to
  // screen coordinates because the labels are placed relative to their own view. Its centre should
  // be half of the 320 point bar.
  EXPECT_NEAR(shown.center().x(), 160, 2);
}

}  // namespace
