// The history query form of the bundle's pages over a real app frame: the 30-day month rule, the default
// dates, the date view opened by a tap on a field (never a keyboard) and its OK and Cancel, the messages of
// a bad range in the result list's label, and the first query under the list's instance id. Also the date
// wheel's day column following its month.
#include "trade/stock/table_trade_search_day.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include <memory>
#include <vector>

#include "app/frame_test_support.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "pages/quote/quote_nib_classes.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/screen.h"
#include "support/qt_gui_app.h"
#include "trade/kit/trade_request.h"
#include "trade/order_form/table_chedan_gj.h"
#include "trade/stock/trade_stock_nib_classes.h"
#include "ui/frame_work.h"

namespace {

// Codes are 0 for accepted, 1 for an end before the begin, 2 for a begin after today and 3 for a
// span over 30. The span is no calendar count: it is 360 per year plus 30 per month plus the
// difference of the days of the month. 20251215 to 20260114 gives 360 - 330 - 1 = 29, and 20260222
// to 20260301 gives 30 - 21 = 9 where the calendar has 7. A span of exactly 30 still passes.
TEST(DateRangeTest, MonthsCountThirtyDaysAndTheOrderOfTheChecks) {
  const struct {
    int begin, end, today, code;
  } cases[] = {
      {20260101, 20260131, 20261216, 0},  // span 30
      {20260101, 20260201, 20261216, 0},  // 30
      {20260101, 20260202, 20261216, 3},  // 31
      {20260131, 20260301, 20261216, 0},  // 2 × 30 - 30
      {20251215, 20260114, 20261216, 0},  // December to January: 29
      {20260222, 20260301, 20261216, 0},  // the default week across February: 9
      {20261220, 20261210, 20261216, 1},  // end first, even with a future begin
      {20261217, 20261220, 20261216, 2},  // future begin
      {20261210, 20261231, 20261216, 0},  // a future end is accepted
      {20261216, 20261216, 20261216, 0},
  };
  // Today is an argument, so these cases do not depend on the clock.
  for (const auto& c : cases)
    EXPECT_EQ(VZCheckDateRange(c.begin, c.end, c.today), c.code) << c.begin << "-" << c.end;
}

// The picker is its own data source and delegate, so the test passes it to its own methods.
// Component 0 is the year, 1 the month and 2 the day, and rows count from zero: a year's row is
// the year less kFirstYear, and row 1 of the months is February.
TEST(DatePickerTest, TheDayColumnFollowsTheMonth) {
  VZDatePicker picker;
  picker.setDate(QDate(2024, 1, 31));
  EXPECT_EQ(picker.numberOfRowsInComponent(&picker, 2), 31);
  // The 31st does not exist in the new month, so the day falls back to the month's last, 29,
  // instead of the date becoming invalid or running into March.
  picker.didSelectRow(&picker, 1, 1);  // February of a leap year
  EXPECT_EQ(picker.date(), QDate(2024, 2, 29));
  EXPECT_EQ(picker.numberOfRowsInComponent(&picker, 2), 29);
  // A turn of the year wheel needs the same correction: 29 February 2024 becomes 28 February 2025.
  picker.didSelectRow(&picker, 2025 - VZDatePicker::kFirstYear, 0);
  EXPECT_EQ(picker.date(), QDate(2025, 2, 28));
  EXPECT_EQ(picker.titleForRow(&picker, 0, 1), QString::fromUtf8("1月"));
  picker.setDate(QDate(1900, 5, 5));
  EXPECT_EQ(picker.date().year(), VZDatePicker::kFirstYear);

  // With a latest date the wheels offer no later day, and a turn past it comes back to it.
  picker.setDate(QDate(2026, 10, 31));
  // The date set before, 31 October, is earlier than the limit and so stays. The year column now
  // ends at 2026, while the months are still twelve because the limit lies in December.
  picker.setMaximumDate(QDate(2026, 12, 19));
  EXPECT_EQ(picker.numberOfRowsInComponent(&picker, 0), 2026 - VZDatePicker::kFirstYear + 1);
  EXPECT_EQ(picker.numberOfRowsInComponent(&picker, 1), 12);
  // Row 11 is December, which would give 31 December and is drawn back to the 19th. The day column
  // then ends at 19 too.
  picker.didSelectRow(&picker, 11, 1);
  EXPECT_EQ(picker.date(), QDate(2026, 12, 19)) << "the 31st of December is past the latest";
  EXPECT_EQ(picker.numberOfRowsInComponent(&picker, 2), 19);
  // A date set by code is held to the limit just as a wheel turn is.
  picker.setDate(QDate(2027, 3, 1));
  EXPECT_EQ(picker.date(), QDate(2026, 12, 19));
  picker.didSelectRow(&picker, 2025 - VZDatePicker::kFirstYear, 0);
  EXPECT_EQ(picker.numberOfRowsInComponent(&picker, 1), 12) << "a year before the latest has all its months";
  EXPECT_EQ(picker.numberOfRowsInComponent(&picker, 2), 31);
}

// Opens a form with its result list from the bundle's nib and records the trade requests in `sent`
// instead of sending them. A test calls Open() first, and m_page keeps the page until TearDown()
// or the test releases it.
class SearchDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    VZRegisterQuoteNibClasses();
    VZRegisterTradeStockNibClasses();
    // The sink holds `this`, so it must be taken out before the fixture goes, which TearDown()
    // does first.
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  // The page is released while its app frame still exists. The global frame pointer is then
  // cleared so that it does not point to the destroyed frame.
  void TearDown() override {
    VZSetTradeRequestSink(nullptr);
    if (m_page) m_page->release();
    m_frame.reset();
    g_pAppFrame = nullptr;
  }
  // Follows the order of a real page load: page ids first, then onFinishInflate() of the list
  // before that of the form, and didAppear() last. A null return means the nib gave no page, no
  // form or no result table; m_page is set even in the last two cases, so TearDown() still
  // releases it.
  TableTradeSearchDay* Open(const char* nib, int pageId) {
    m_page = QXUIFrameWork::createPageFromXibFile(QString::fromLatin1(nib));
    if (!m_page) return nullptr;
    m_page->setFrame(QRectF(0, 0, 320, 367));
    auto* form = m_page->findChild<TableTradeSearchDay*>();
    if (!form || !form->resultTable()) return nullptr;
    form->setPageId(pageId);
    form->resultTable()->setPageId(pageId);
    form->resultTable()->onFinishInflate();
    form->onFinishInflate();
    form->didAppear();
    return form;
  }
  // Row 0 holds the begin date and row 1 the end date, each in a text field with tag 2 inside its
  // cell. Null if the row has no cell.
  VZTextField* Field(TableTradeSearchDay* form, int row) {
    VZTableViewCell* cell = form->formTable()->cellForRowAtIndexPath({0, row});
    return cell ? qobject_cast<VZTextField*>(VZViewWithTagWithoutSelf(cell, 2)) : nullptr;
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  VZView* m_page = nullptr;
  std::vector<TradeRequest> sent;
};

TEST_F(SearchDayTest, TheDefaultWeekIsQueriedUnderTheListsInstanceId) {
  // The two pages share one form class; the kind, the request id and the reqctrl value are what
  // tell them apart.
  const struct {
    const char* nib;
    int pageId, kind, id, reqctrl;
  } cases[] = {{"TradeHistoryTradesPage", 2611, 0, 1824, 2011},
               {"TradeHistoryOrdersPage", 2612, 1, 1825, 2025}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nib);
    TableTradeSearchDay* form = Open(c.nib, c.pageId);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->tableType(), c.kind);
    EXPECT_EQ(form->getFrameId(), c.pageId);
    // 604800 seconds are 7 × 24 × 3600, a week back from now.
    const QString begin = QDateTime::currentDateTime().addSecs(-604800).toString("yyyyMMdd");
    const QString end = QDate::currentDate().toString("yyyyMMdd");
    EXPECT_EQ(form->getDateAtIndex(0), begin);
    EXPECT_EQ(form->getDateAtIndex(1), end);
    // There are only the two dates, so index 2 gives a null string.
    EXPECT_TRUE(form->getDateAtIndex(2).isNull());
    TableChedanGj* list = form->resultTable();
    // Puts the list at a later row, so that the check below for 0 shows that a new query starts
    // again from the top.
    list->setStartRow(80);
    sent.clear();
    form->didSubmitSearch(form);
    EXPECT_TRUE(sent.empty()) << "not from a button";
    form->didSubmitSearch(form->findChild<VZButton*>("searchButton"));
    ASSERT_EQ(sent.size(), 1u);
    // The last arg() call takes three strings at once and fills %4, %5 and %6, so the begin date
    // goes out as control 0 and the end date as control 1.
    EXPECT_EQ(sent[0].text,
              QStringLiteral("[%1]\r\nid=%2\r\nreqctrl=%3\r\nrowcount=40\r\nctrlcount=2\r\nctrlid_0="
                             "36633\r\nctrlvalue_0=%4\r\nctrlid_1=36634\r\nctrlvalue_1=%5\r\n%6")
                  .arg(list->getInstanceId())
                  .arg(c.id)
                  .arg(c.reqctrl)
                  .arg(begin, end, VZTradeDeviceLine()));
    // The query goes out under the list's instance id and not the form's.
    EXPECT_NE(list->getInstanceId(), form->getInstanceId());
    EXPECT_EQ(sent[0].instanceId, list->getInstanceId());
    EXPECT_EQ(sent[0].pageId, c.pageId);
    EXPECT_EQ(list->startRow(), 0);
    // Open() overwrites m_page, so each turn releases its own page. The null keeps TearDown() from
    // releasing it a second time.
    m_page->release();
    m_page = nullptr;
  }
}

TEST_F(SearchDayTest, ABadRangeShowsItsMessageInTheListAndSendsNothing) {
  TableTradeSearchDay* form = Open("TradeHistoryTradesPage", 2611);
  ASSERT_TRUE(form);
  VZButton* search = form->findChild<VZButton*>("searchButton");
  QLabel* label = form->resultTable()->label();
  ASSERT_TRUE(label);
  const QString today = QDate::currentDate().toString("yyyyMMdd");
  const QString later = QDate::currentDate().addDays(3).toString("yyyyMMdd");
  const QString longAgo = QDate::currentDate().addDays(-60).toString("yyyyMMdd");
  // One case for each refusal: end before begin, a begin three days ahead, and a span of about 60
  // against the limit of 30. The first two share a message; the third has its own from the string
  // table.
  const struct {
    QString begin, end, message;
  } cases[] = {{today, longAgo, QString::fromUtf8("查询日期不合法")},
               {later, later, QString::fromUtf8("查询日期不合法")},
               {longAgo, today, CopyVZStringToNsString(VZGetStringWithId(247))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.begin.toStdString() + "-" + c.end.toStdString());
    ASSERT_TRUE(form->setDateAtIndex(0, c.begin));
    // The blank and the newline around the end date do not change how the range is judged.
    ASSERT_TRUE(form->setDateAtIndex(1, " " + c.end + "\n"));
    sent.clear();
    form->didSubmitSearch(search);
    EXPECT_TRUE(sent.empty());
    // Guards the next check: without it, a missing string 247 would match an empty label.
    EXPECT_FALSE(c.message.isEmpty());
    EXPECT_EQ(label->text(), c.message);
    EXPECT_FALSE(label->isHidden());
  }
  EXPECT_FALSE(form->setDateAtIndex(2, today));
  // A new date chosen: what the list shows was of the old range, and goes.
  form->textFieldShouldBeginEditing(Field(form, 0));
  // The tap above must come first, as it brings up the date view. In that view tag 1 is the
  // picker, 3 is Cancel and 4 is OK.
  auto* picker = qobject_cast<VZDatePicker*>(VZViewWithTagWithoutSelf(form->dateView(), 1));
  auto* ok = qobject_cast<VZButton*>(VZViewWithTagWithoutSelf(form->dateView(), 4));
  ASSERT_TRUE(picker && ok);
  picker->setDate(QDate::currentDate().addDays(-2));
  emit ok->clicked();
  EXPECT_TRUE(label->isHidden());
  // The form gives its picker a latest date, so the year column ends with the current year.
  EXPECT_EQ(picker->numberOfRowsInComponent(picker, 0),
            QDate::currentDate().year() - VZDatePicker::kFirstYear + 1)
      << "no year after this one";
}

TEST_F(SearchDayTest, AFieldTapOpensTheDateViewWhoseOkWritesTheDate) {
  TableTradeSearchDay* form = Open("TradeHistoryTradesPage", 2611);
  ASSERT_TRUE(form);
  VZTextField* endField = Field(form, 1);
  ASSERT_TRUE(endField);
  // The false return keeps the field from starting to edit; opening the date view is done on the
  // way. curFocus() then holds the field's row until OK or Cancel sets it back to -1.
  EXPECT_FALSE(form->textFieldShouldBeginEditing(endField)) << "no keyboard";
  EXPECT_EQ(form->curFocus(), 1);
  ASSERT_TRUE(form->dateView());
  EXPECT_FALSE(form->dateView()->isHidden());
  auto* picker = qobject_cast<VZDatePicker*>(VZViewWithTagWithoutSelf(form->dateView(), 1));
  ASSERT_TRUE(picker);
  // The wheels start at the tapped field's own date, which for the end field is today by default.
  EXPECT_EQ(picker->date(), QDate::currentDate());
  auto* ok = qobject_cast<VZButton*>(VZViewWithTagWithoutSelf(form->dateView(), 4));
  auto* cancel = qobject_cast<VZButton*>(VZViewWithTagWithoutSelf(form->dateView(), 3));
  ASSERT_TRUE(ok && cancel);
  picker->setDate(QDate(2026, 3, 5));
  emit ok->clicked();
  EXPECT_EQ(form->getDateAtIndex(1), "20260305");
  EXPECT_TRUE(form->dateView()->isHidden());
  EXPECT_EQ(form->curFocus(), -1);
  // Cancel leaves the begin date as it was; the view is made once.
  QWidget* view = form->dateView();
  const QString begin = form->getDateAtIndex(0);
  form->textFieldShouldBeginEditing(Field(form, 0));
  EXPECT_EQ(form->curFocus(), 0);
  EXPECT_EQ(form->dateView(), view);
  // Turning the wheels alone writes nothing to the field, so Cancel has only to drop the choice.
  picker->setDate(QDate(2020, 1, 1));
  emit cancel->clicked();
  EXPECT_EQ(form->getDateAtIndex(0), begin);
  EXPECT_EQ(form->curFocus(), -1);
}

}  // namespace
