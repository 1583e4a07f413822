// The multi-bank history form over a real app frame, beside a real multi-bank grid on its page: the
// type label, the account lookup and its answer, the two wheels of the choice panel, the date check on
// a test clock, and the searches as they leave for the grid.
#include "trade/bank/dyh_history.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>

#include <memory>
#include <string>
#include <vector>

#include "app/frame_test_support.h"
#include "comm/answer_structs.h"
#include "comm/trade_field_ids.h"
#include "kit/app_paths.h"
#include "kit/vz_time.h"
#include "platform/ui/screen.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"
#include "trade/bank/dyh_data_grid.h"
#include "trade/kit/trade_request.h"
#include "ui/page_view.h"
#include "ui/qs_config_loader.h"

namespace {

// The moment the test clock is set to. The expected titles 2026-03-12 and the texts 20260312 are
// this day, and the range cases lie one day before and after it, so moving it means moving them
// too.
const QDateTime kNow(QDate(2026, 3, 12), QTime(10, 30));

// Make builds a page and shows its form, the tests then call the form's handlers directly, and the
// requests that result are read from sent in the order they left.
class DYHHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    g_strPackagePath = vztest::BundleDir();
    // The old services are kept because ui is a member of the fixture and goes away with it;
    // TearDown has to put them back before that.
    m_oldUi = VZSetUiServices(&ui);
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString(vztest::SourceDir()) +
                                                               "/bundle/files/qsconfig.plist");
    // The sink stores a copy of each request and answers 1. It captures this, so it must not
    // outlive the fixture.
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    // The page takes the form, the grid and their controls with it as its children. It goes first,
    // while the sink, the recording services and the frame are still there for whatever the views
    // do as they close.
    delete page;
    VZSetTradeRequestSink({});
    VZSetUiServices(m_oldUi);
  }

  // A history page: the form with its label, buttons and panel, and (unless told) the grid beside it.
  DYHHistory* Make(const QString& typeLabel, int pageId = 2906, bool withGrid = true) {
    // Tests call Make in a loop, so the page of the round before is dropped here; the first time
    // it is null and nothing happens.
    delete page;
    page = new PageView;
    page->setTag(pageId);
    // The old grid died with its page. Null marks a page without a grid, and Search must not be
    // called then, since it reads the grid's instance id.
    grid = nullptr;
    if (withGrid) {
      grid = new DYHDataGridComponent(VZNibDecoding{}, page);
      grid->setFrame(QRectF(0, 120, 320, 247));
      grid->setPageId(pageId);
    }
    form = new DYHHistory(VZNibDecoding{}, page);
    form->setFrame(QRectF(0, 0, 320, 120));
    form->setPageId(pageId);
    auto* label = new QLabel(typeLabel, form);
    label->hide();
    auto button = [&](const char* name) {
      auto* b = new VZButton(form);
      b->setObjectName(name);
      return b;
    };
    // The form gets no pointers to these controls, so the object names are what tells them apart.
    // They have to exist before onFinishInflate.
    for (const char* name : {"_startTimeLabel", "_endTimeLabel", "_accbtn", "_confbtn"}) button(name);
    auto* panel = new VZView(page);
    panel->setObjectName("_dpView");
    auto* dates = new VZDatePicker(panel);
    dates->setObjectName("_pickerDate");
    auto* accounts = new VZPickerView(panel);
    accounts->setObjectName("_picker");
    auto* ok = new VZButton(panel);
    ok->setObjectName("_btnok");
    auto* cancel = new VZButton(panel);
    cancel->setObjectName("_btncancel");
    form->onFinishInflate();
    // Counting starts at the showing: the account lookup is then sent[0], and a search that goes
    // out makes the size 2.
    sent.clear();
    form->willAppear();
    form->didAppear();
    return form;
  }
  // Hands the form an answer holding one control. The text is passed as 16-bit units with its
  // length counted in units, not bytes; the defaulted id is the account list's, and another one
  // tests that the form ignores it.
  void Accounts(unsigned long type, const std::u16string& text, int id = kTradeCtrlAccountList) {
    CVZStuffCtrlStruct ctrl;
    ctrl.AddCtrlId(static_cast<unsigned short>(id));
    ctrl.AddType(type);
    ctrl.AddStrText(reinterpret_cast<const unsigned short*>(text.data()), static_cast<int>(text.size()));
    ctrl.SetCount(1);
    form->setData(&ctrl);
  }
  // Picks a date for the start (or end) button on the wheel and takes it.
  void PickDate(VZButton* button, const QDate& date) {
    // Opening comes first, because it tags the wheel with the button being edited; OK then writes
    // the wheel's date to that button.
    form->didSelectDate(button);
    form->dateWheel()->setDate(date);
    form->didOk(form->okButton());
  }
  QString Title(VZButton* button) const { return button->title(VZControlState::Normal); }
  QString Search(int id, const QString& from, const QString& to, int account) const {
    // Each single arg fills the lowest marker still open, so the calls must follow %1 to %5; the
    // two dates fill %3 and %4 together. Search(20017, "20260212", "20260301", 0) puts the dates
    // in ctrlvalue_0 and ctrlvalue_1 and the account row 0 in ctrlvalue_4.
    return QString(
               "[%1]\r\nid=%2\r\nctrlcount=5\r\nctrlid_0=3619\r\nctrlvalue_0=%3\r\nctrlid_1="
               "3620\r\nctrlvalue_1=%4\r\n"
               "ctrlid_2=36722\r\nctrlvalue_2=0\r\nctrlid_3=36723\r\nctrlvalue_3=20\r\nctrlid_4=36717\r\n"
               "ctrlvalue_4=%5\r\n")
        .arg(grid->getInstanceId())
        .arg(id)
        .arg(from, to)
        .arg(account);
  }

  // Members are built in this order: the clock and the environment must stand before the frame is
  // made, and they outlast it.
  CVZScopedTestClock clock{kNow.toSecsSinceEpoch()};
  vztest::ScopedFrameEnvironment env;
  std::unique_ptr<CVZAppFrame> frame = vztest::MakeFrame(true);
  CVZRecordingUiServices ui;
  IVZUiServices* m_oldUi = nullptr;
  std::vector<TradeRequest> sent;
  PageView* page = nullptr;
  DYHDataGridComponent* grid = nullptr;
  DYHHistory* form = nullptr;
};

TEST_F(DYHHistoryTest, TheLabelChoosesTheLookupAndTheSearch) {
  struct Case {
    const char* label;
    int type, lookup, search;
    QString from, to;
  } cases[] = {
      {"histype=yzzz", 0, 20014, 20015, "", ""},  // today to today goes out empty
      {"histype=nbhz", 1, 20016, 20017, "", ""},
      {"histype=zjls", 2, 20018, 20020, "20260312", "20260312"},  // the flow sends today twice
      {"histype=other", 0, 20014, 20015, "", ""},                 // logged, taken as yzzz
      {"nothing here", 0, 20014, 20015, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Make(c.label);
    EXPECT_EQ(form->historyType(), c.type);
    EXPECT_EQ(Title(form->startButton()), "2026-03-12");
    EXPECT_EQ(Title(form->endButton()), "2026-03-12");
    ASSERT_EQ(sent.size(), 1u);
    // The lookup carries the form's own instance id, unlike the search below, which carries the
    // grid's.
    EXPECT_EQ(sent[0].text, QString("[%1]\r\nid=%2\r\n").arg(form->getInstanceId()).arg(c.lookup));
    EXPECT_TRUE(sent[0].queue);
    EXPECT_EQ(sent[0].pageId, 2906);
    form->didSearch();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].text, Search(c.search, c.from, c.to, 0));
    EXPECT_EQ(sent[1].pageId, 2604);
    EXPECT_EQ(sent[1].instanceId, grid->getInstanceId()) << "the answer goes to the grid";
    EXPECT_FALSE(sent[1].queue);
    // A search also switches the grid to history mode and back to row 0, so that its page turns go
    // on through the history from the start.
    EXPECT_TRUE(grid->bQueryHistory());
    EXPECT_EQ(grid->startRow(), 0);
  }
}

TEST_F(DYHHistoryTest, TheAccountWheelAndItsAnswer) {
  Make("histype=yzzz");
  // No list yet: two empty rows; OK on the second takes row 1 and keeps the button's title.
  EXPECT_EQ(form->numberOfRowsInComponent(form->accountWheel(), 0), 2);
  EXPECT_EQ(form->titleForRow(form->accountWheel(), 1, 0), "");
  form->didSelectType();
  EXPECT_FALSE(form->choicePanel()->isHidden());
  EXPECT_TRUE(form->dateWheel()->isHidden());
  form->accountWheel()->selectRow(1, 0);
  form->didOk(form->okButton());
  EXPECT_TRUE(form->choicePanel()->isHidden());
  EXPECT_EQ(form->accountIndex(), 1);
  EXPECT_EQ(Title(form->accountButton()), "");
  form->didSearch();
  EXPECT_EQ(sent.back().text, Search(20015, "", "", 1)) << "row 1 without a list";

  // Three lines (blanks kept, empty pieces skipped): three rows.
  Accounts(0x10000000, u" 人民币 0001 \n\n美元 0002\n港币 0003\n");
  // Splitting at the line ends gives five pieces, two of them empty. Rows count the kept ones
  // only, so row 1 is 美元 0002 although it was the third piece.
  EXPECT_EQ(form->accounts(), (QStringList{" 人民币 0001 ", "美元 0002", "港币 0003"}));
  EXPECT_EQ(form->numberOfRowsInComponent(form->accountWheel(), 0), 3);
  EXPECT_EQ(form->accountIndex(), 1) << "an answer keeps the chosen row";
  EXPECT_EQ(Title(form->accountButton()), "美元 0002") << "and the button shows it";
  // Another class, or another control, changes nothing; Cancel takes nothing.
  Accounts(0x20000000, u"x\ny");
  Accounts(0x10000000, u"x\ny", 36715);
  EXPECT_EQ(form->accounts().size(), 3);
  form->didSelectType();
  form->accountWheel()->selectRow(2, 0);
  form->didCancel();
  EXPECT_EQ(form->accountIndex(), 1);
  form->didSelectType();
  form->accountWheel()->selectRow(2, 0);
  form->didOk(form->okButton());
  EXPECT_EQ(Title(form->accountButton()), "港币 0003");
  // A new showing starts again from row 0 and today.
  form->willDisappear();
  // Showing again resets the chosen row from 2 to 0 but leaves the list alone.
  form->willAppear();
  EXPECT_EQ(form->accountIndex(), 0);
  EXPECT_EQ(form->accounts().size(), 3) << "the list stays until a new answer";
  Accounts(0x10000000, u"A\nB");
  EXPECT_EQ(Title(form->accountButton()), "A") << "a fresh showing's list: the first row";
}

TEST_F(DYHHistoryTest, TheDateWheelEditsTheButtonItWasOpenedFor) {
  Make("histype=nbhz");
  form->didSelectDate(form->startButton());
  EXPECT_EQ(VZTag(form->dateWheel()), kDYHHistoryStartTag);
  EXPECT_FALSE(form->dateWheel()->isHidden());
  EXPECT_TRUE(form->accountWheel()->isHidden());
  EXPECT_EQ(form->dateWheel()->date(), QDate(2026, 3, 12));
  form->dateWheel()->setDate(QDate(2026, 2, 12));
  form->didOk(form->okButton());
  EXPECT_EQ(Title(form->startButton()), "2026-02-12");
  EXPECT_EQ(Title(form->endButton()), "2026-03-12");
  PickDate(form->endButton(), QDate(2026, 3, 1));
  EXPECT_EQ(VZTag(form->dateWheel()), kDYHHistoryEndTag);
  EXPECT_EQ(Title(form->endButton()), "2026-03-01");
  form->didOk(nullptr);  // not a button: ignored
  form->didSelectDate(nullptr);
  form->didSearch();
  // The two ignored calls have changed neither date. A range other than today to today is sent in
  // full for this type as well.
  EXPECT_EQ(sent.back().text, Search(20017, "20260212", "20260301", 0));
}

TEST_F(DYHHistoryTest, BadRangesShowTheTipAndSendNothing) {
  struct Case {
    QDate from, to;
    bool sent;
  } cases[] = {
      {QDate(2026, 3, 11), QDate(2026, 3, 10), false},  // the end before the start
      {QDate(2026, 3, 13), QDate(2026, 3, 13), false},  // tomorrow twice
      {QDate(2026, 3, 13), QDate(2026, 3, 12), false},
      {QDate(2025, 1, 1), QDate(2026, 3, 13), true},  // an end after today, and more than a month, go out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.toString().toStdString());
    // The type that sends its dates even for today alone.
    Make("histype=zjls", 2908);
    PickDate(form->startButton(), c.from);
    PickDate(form->endButton(), c.to);
    ui.calls.clear();
    form->didSearch();
    // One request is the lookup from the showing; the second exists only if the range passed.
    EXPECT_EQ(sent.size(), c.sent ? 2u : 1u);
    EXPECT_EQ(ui.calls.contains("ShowTip  查询日期不合法 0"), !c.sent) << ui.calls.join('|').toStdString();
  }
  // The check itself.
  struct Check {
    // -1 stands for a missing date, 1 for an end before the start, 2 for a start after today, 0
    // for a range that may go out. The last pair ends after today and still gives 0, as only the
    // start is held against today.
    const char *from, *to;
    int result;
  } checks[] = {{"", "20260312", -1},        {"20260312", "", -1},        {"20260312", "20260311", 1},
                {"20260313", "20260313", 2}, {"20260312", "20260312", 0}, {"20250101", "20260401", 0}};
  for (const Check& c : checks)
    EXPECT_EQ(form->checkValidDateRange(c.from, c.to), c.result) << c.from << "-" << c.to;
}

TEST_F(DYHHistoryTest, WithoutAGridBesideItNothingIsSent) {
  Make("histype=yzzz", 2906, false);
  // With no grid to receive the answer the search is dropped, and the count stays at the one
  // lookup.
  form->didSearch();
  EXPECT_EQ(sent.size(), 1u) << "only the account lookup";
}

}  // namespace
