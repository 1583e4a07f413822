// The fund search bar over recorded UI services: the filters it posts for typing, the search key and the
// picker's rows; the company list asked once per bar with the request id of its page; the picker built
// from a decoded answer (a company without a code left out); its text answers; leaving the page; the
// fund list nibs' wiring and the hide-keyboard button over the keyboard.
#include "trade/fund/fund_search.h"
#include "trade/fund/wt_data_grid.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <vector>

#include "app/frame_test_support.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "fund_form_fixture.h"
#include "platform/notification_center.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view_animation.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "trade/fund/fund_nib_classes.h"
#include "trade/kit/trade_request.h"
#include "trade_kit/recorded_frame_fixture.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "wire_encode/answer_builder.h"

namespace {

// Drives a FundSearch bar on a bare page and checks the filters it posts, the company list it asks
// for and the picker it fills. Make must come first: it builds the page and the bar and takes the
// bar through inflating and appearing. Companies and Text then feed it answers through the same
// setData, the former from a table built and decoded here. Posted filters collect in filters,
// requests in sent and text effects in effects, and the tests clear these between steps so that a
// check sees one step only.
std::unique_ptr<CVZMobileDbFile> CompanyAnswer(
    const std::vector<std::pair<std::u16string, std::u16string>>& rows, std::vector<uint8_t>& bytes) {
  CVZTableFileBuilder b(1, 0);
  // A field's number carries both its type and its data id: the text flag is or-ed with 2623 for
  // the name and with 2631 for the code.
  const int name = b.AddField(kFieldTypeText | 2623, 24);
  const int code = b.AddField(kFieldTypeText | 2631, 24);
  b.SetRecordCount(uint32_t(rows.size()));
  for (const auto& [n, c] : rows) {
    // An empty name or code is written like any other cell, so both columns get one cell per
    // company and it is left to the bar to drop the incomplete ones.
    b.AddTextCell(name, n, 0);
    b.AddTextCell(code, c, 0);
  }
  // The bytes go to the caller's vector and not to a local, because the file is opened on a
  // pointer into them and a local would be gone on return.
  bytes = b.Build();
  return std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

using fundtest::RecordingEffects;

class FundSearchTest : public tradetest::RecordedFrameTest {
 protected:
  void SetUp() override {
    // The switch is static and outlives the test, so TearDown turns animations on again for the
    // tests that run after this one.
    VZViewAnimation::setAnimationsEnabled(false);
    RecordedFrameTest::SetUp();
    VZRegisterTradeFundNibClasses();
    VZNotificationCenter::Default().AddObserver(
        kFundFilterNotification, &owner, [this](const QString&, const QVariantMap& info) {
          // toMap turns a post without a map into an empty map, so "no filter" is recorded as one
          // empty entry, while no post at all leaves the list as it was.
          filters.append(info.value(kVZNotificationObjectKey).toMap());
        });
  }
  void TearDown() override {
    // Deleting the page takes the search bar with it as its child, and it happens before the base
    // fixture is torn down.
    delete page;
    RecordedFrameTest::TearDown();
    VZViewAnimation::setAnimationsEnabled(true);
  }
  FundSearch* Make(int pageId) {
    // A second Make in one test destroys the earlier bar too, so a pointer kept from the first one
    // must not be used again.
    delete page;
    page = new PageView;
    page->setTag(pageId);
    search = new FundSearch(page);
    // The page id, the size and the search bar are in place before onFinishInflate, and the
    // effects before willAppear; a step moved up would run without them.
    search->setPageId(pageId);
    search->setGeometry(0, 0, 320, 44);
    search->setSearchBar(new VZSearchBar(search));
    search->onFinishInflate();
    effects = std::make_shared<RecordingEffects>();
    search->setTextEffects(effects);
    search->willAppear();
    search->didAppear();
    return search;
  }
  void Companies(const std::vector<std::pair<std::u16string, std::u16string>>& rows) {
    // Declared ahead of the file so that it is destroyed after it; the file was opened on these
    // bytes.
    std::vector<uint8_t> bytes;
    std::unique_ptr<CVZMobileDbFile> file = CompanyAnswer(rows, bytes);
    search->setData(file->GetDataReady());
  }
  void Text(int id, const std::u16string& body) {
    CVZStuffTextStruct text;
    text.SetTextId(id);
    text.SetType(16);
    // The length counts UTF-16 units, not bytes.
    text.SetStrText(reinterpret_cast<const unsigned short*>(body.data()), int(body.size()));
    search->setData(&text);
  }
  QString Id() const { return QString("[%1]\r\n").arg(search->getInstanceId()); }

  QList<QVariantMap> filters;
  std::shared_ptr<RecordingEffects> effects;
  QObject owner;
  PageView* page = nullptr;
  FundSearch* search = nullptr;
};

// The rows share one bar. Typing posts at exactly six characters and at none: 001001 gives a
// fundCode, five or seven characters give nothing, and an emptied bar gives an empty fundCompany.
// The search key posts a fundCode whatever the length, trimmed of blanks and line breaks.
TEST_F(FundSearchTest, TypingAndTheSearchKeyPostFilters) {
  struct Case {
    const char* what;
    QString typed;
    bool searchKey;
    QList<QVariantMap> posted;
  } cases[] = {
      {"five characters", "00100", false, {}},
      {"the sixth character", "001001", false, {{{"fundCode", "001001"}}}},
      {"a seventh", "0010011", false, {}},
      {"emptied", "", false, {{{"fundCompany", ""}}}},
      {"the search key with five", "00100", true, {{{"fundCode", "00100"}}}},
      {"the search key trims", " 0010 \n", true, {{{"fundCode", "0010"}}}},
      {"the search key on nothing", "", true, {{{"fundCode", ""}}}},
  };
  Make(2647);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    filters.clear();
    if (c.searchKey) {
      search->searchBar()->setText(c.typed);
      // Setting the text may post a filter by itself, so the list is cleared again and only the
      // key's post is compared.
      filters.clear();
      search->searchBarSearchButtonClicked(search->searchBar());
    } else {
      search->searchBarTextDidChange(search->searchBar(), c.typed);
    }
    EXPECT_EQ(filters, c.posted);
  }
}

TEST_F(FundSearchTest, TheCompanyListIsAskedOnceWithThePageRequestId) {
  struct Case {
    int pageId;
    int requestId;
    int gridType;
  } cases[] = {{2645, 2023, 1}, {2646, 2026, 0}, {2647, 2036, 2}};
  // Each row makes a new bar with no company list yet, which is why every page asks again although
  // a single bar asks once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageId);
    sent.clear();
    Make(c.pageId);
    EXPECT_EQ(search->gridType(), c.gridType);
    EXPECT_TRUE(sent.empty()) << "nothing asked on appearing";
    search->onClickFilter();
    ASSERT_EQ(sent.size(), 1u);
    // The id follows the page while reqctrl stays 2026; on page 2646 the two merely have the same
    // number.
    EXPECT_EQ(sent[0].text, Id() + QString("id=%1\r\nreqctrl=2026\r\n").arg(c.requestId));
    EXPECT_EQ(sent[0].requestType, kTradeRequestBusiness);
    EXPECT_FALSE(sent[0].queue);
    Companies({{u" 华夏基金 ", u"10001"}, {u"嘉实基金", u"10002"}});
    search->onClickFilter();
    EXPECT_EQ(sent.size(), 1u) << "the second tap shows the list it has";
    EXPECT_FALSE(search->picker()->isHidden());
  }
  // Another page keeps the kind it had.
  search->setPageId(2638);
  // The last row left the bar at type 2 from page 2647, and 2638 is none of the three pages above,
  // so appearing again leaves the 2.
  search->willAppear();
  EXPECT_EQ(search->gridType(), 2);
}

TEST_F(FundSearchTest, ThePickerRowsPostTheCompanyOrNoFilter) {
  Make(2647);
  search->onClickFilter();
  // The second company lacks a name and the third a code. Both are dropped whole, so names and
  // codes stay paired by index: 南方基金 moves up to index 1 together with 10003.
  Companies({{u"华夏基金", u"10001"}, {u"", u"10009"}, {u"嘉实基金", u""}, {u"南方基金", u"10003"}});
  EXPECT_EQ(search->companyNames(),
            (QStringList{QString::fromUtf8("华夏基金"), QString::fromUtf8("南方基金")}));
  EXPECT_EQ(search->companyCodes(), (QStringList{"10001", "10003"}));
  ChoicePicker* picker = search->picker();
  ASSERT_EQ(picker->rowCount(0), 3) << "所有公司 and the two";
  EXPECT_EQ(picker->getValueOfSelRowInx(0, 0), QString(15, ' ') + QString::fromUtf8("所有公司"));
  struct Case {
    int row;
    QList<QVariantMap> posted;
  } cases[] = {
      {2, {{{"fundCompany", "10003"}}}}, {0, {QVariantMap()}}, {1, {{{"fundCompany", "10001"}}}}, {3, {}}};
  // Row 0 is the entry for all companies and posts an empty map; row r above it takes code r - 1,
  // so row 2 posts 10003. Row 3 lies past the end: it posts nothing but still closes the picker.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    filters.clear();
    // The previous row closed the picker, so it is opened again; otherwise the hidden check below
    // would pass without the selection doing anything.
    picker->setHidden(false);
    picker->setSelRowIdx(0, c.row);
    search->setPickerSelected(QString(), picker);
    EXPECT_EQ(filters, c.posted);
    EXPECT_TRUE(picker->isHidden());
  }
}

TEST_F(FundSearchTest, TextAnswersActAndShowTheirText) {
  struct Case {
    int id;
    QStringList calls;
  } cases[] = {
      {3000, {"var WtLogin=0", "page 2602", QString::fromUtf8("alert 信息提示 会话超时")}},
      {3004, {"refresh", QString::fromUtf8("alert 信息提示 会话超时")}},
      {3050, {"page 2608"}},
      {1234, {QString::fromUtf8("alert 信息提示 会话超时")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Make(2647);
    // The tap comes first so that the text arrives where a company list was asked for, and the
    // hidden picker below shows that the text was not taken for one.
    search->onClickFilter();
    Text(c.id, u" 会话超时 ");
    // The order counts: for 3000 the login variable is reset, then the page changes, then the
    // alert shows, with the blanks around the text trimmed. 3050 changes the page and shows no
    // alert.
    EXPECT_EQ(effects->calls, c.calls);
    EXPECT_TRUE(search->companyNames().isEmpty());
    EXPECT_TRUE(search->picker()->isHidden()) << "a text opens no picker";
  }
}

TEST_F(FundSearchTest, TheNavigationItemsAndLeavingThePage) {
  Make(2647);
  EXPECT_EQ(search->filterItem()->title(), QString::fromUtf8("筛选"));
  EXPECT_FALSE(search->searchBar()->showsBackground()) << "the bar shows the page behind it";
  EXPECT_EQ(ui.calls.filter(QRegularExpression("^SetCurNavi")).size(), 2);
  search->searchBar()->setText("00100");
  search->onClickFilter();
  Companies({{u"华夏基金", u"10001"}});
  // Clears the calls made on appearing, so the single left button call counted below comes from
  // leaving.
  ui.calls.clear();
  search->willDisappear();
  EXPECT_TRUE(search->searchBar()->text().isEmpty());
  EXPECT_TRUE(search->picker()->isHidden());
  EXPECT_EQ(ui.calls.filter(QRegularExpression("^SetCurNaviLeftBtn")).size(), 1);
  EXPECT_EQ(search->companyNames().size(), 1) << "the company list stays";
  // With a height of 25 and a top of -25 the button ends at 0, its origin line; its right edge is
  // 257 + 60 = 317.
  EXPECT_EQ(search->hideKeyboardButton()->frame(), QRectF(257, -25, 60, 25));
}

TEST_F(FundSearchTest, TheFundListNibWiresTheBarAndItsNumberPad) {
  for (const char* nib : {"FundListPage", "FundPurchaseListPage", "FundSubscribeListPage"}) {
    SCOPED_TRACE(nib);
    std::unique_ptr<VZNib> loaded = QXUIFrameWork::loadNib(QString::fromLatin1(nib));
    ASSERT_TRUE(loaded);
    FundSearch* bar = nullptr;
    // Objects in the nib that are not widgets are skipped, and the search stops at the first bar
    // found beneath a top-level view.
    for (int i = 0; i < loaded->count() && !bar; ++i)
      if (QWidget* view = qobject_cast<QWidget*>(loaded->object(i))) bar = view->findChild<FundSearch*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->searchBar(), nullptr);
    EXPECT_TRUE(bar->searchBar()->textField()->showsSoftKeyboard());
    EXPECT_EQ(bar->searchBar()->textField()->keyboardType(), VZKeyboardTypeNumberPad);
    // Looked up by object name as a plain widget and cast afterwards, so a grid of another class
    // fails the check on its class.
    QWidget* grid = bar->parentWidget()->findChild<QWidget*>("dataGrid");
    ASSERT_NE(qobject_cast<WTDataGridComponent*>(grid), nullptr) << "the fund data grid";
    EXPECT_EQ(grid->findChild<QLabel*>("_propertyReqRows")->text(), "20");
    EXPECT_EQ(grid->findChild<QLabel*>("_propertyProtocalId")->text(), "2027");
  }
}

TEST_F(FundSearchTest, EditingTheCodeLaysTheHideButtonAboveTheKeyboard) {
  Make(2647);
  search->setSearchBar(search->searchBar());
  QWidget window;
  window.resize(320, 480);
  page->setParent(&window);
  page->setGeometry(0, 64, 320, 367);
  window.show();
  window.activateWindow();
  // The text field can take the focus only in an active window, so the test waits for that before
  // it starts editing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  search->searchBar()->textField()->becomeFirstResponder();
  ASSERT_TRUE(QTest::qWaitFor([] { return VZSoftKeyboard::shared().isShown(); }));
  ASSERT_TRUE(QTest::qWaitFor([this] { return search->hideKeyboardButton()->isVisible(); }));
  const QRectF keyboard = VZFrame(VZSoftKeyboard::shared().view());
  // The resting frame is moved by the keyboard's top left corner: with the keyboard's top at y the
  // button spans y - 25 to y and touches it without covering a key.
  EXPECT_EQ(VZFrame(search->hideKeyboardButton()), QRectF(257, -25, 60, 25).translated(keyboard.topLeft()));
  search->onClickHideKeyboard();
  EXPECT_FALSE(search->searchBar()->isFirstResponder());
  ASSERT_TRUE(QTest::qWaitFor([this] { return !search->hideKeyboardButton()->isVisible(); }));
  // The window is a local and would delete its children at the end of the test; the page is taken
  // out first because TearDown deletes it.
  page->setParent(nullptr);
}

}  // namespace
