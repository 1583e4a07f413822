// The margin code search over the bundle's pages and a copy of the seed "tolva.db": typed wildcards and
// quotes match only themselves, the one-match pick on the order form (not on the entry bar), the
// six-character pick, typing while a query runs, and the entry bar's broadcasts.
#include "trade/margin/rzrq_search.h"

#include <QTest>

#include "kit/bridges.h"
#include "kit/vz_thread.h"
#include "platform/notification_center.h"
#include "services/sql_query_data.h"
#include "services/stock_search.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "trade/margin/margin_nib_classes.h"
#include "trade/margin/rzrq_action.h"
#include "trade_order_form/order_form_fixture.h"

namespace {

QString Cell(CSqlQueryData* result, int row, int col) {
  CVZString16* cell = result ? result->GetCell(row, col) : nullptr;
  return cell ? CopyVZStringToNsString(cell) : QString();
}

class RZRQSearchTest : public ordertest::OrderFormTest {
 protected:
  void SetUp() override {
    OrderFormTest::SetUp();
    VZRegisterTradeMarginNibClasses();
    if (!g_ThreadManager) {
      m_threads = std::make_unique<VZThreadManager>();
      g_ThreadManager = m_threads.get();
    }
    m_old = VZSetUiServices(&m_ui);
    VZNotificationCenter::Default().AddObserver(
        kRZRQCodeNotification, &m_observer, [this](const QString&, const QVariantMap& info) {
          m_posted << info.value("object").toMap().value("stockCode").toString();
        });
  }
  void TearDown() override {
    VZNotificationCenter::Default().RemoveObservers(&m_observer);
    VZSetUiServices(m_old);
    OrderFormTest::TearDown();
    if (m_threads) {
      g_ThreadManager = nullptr;
      m_threads.reset();
    }
  }
  RZRQAction* Form() {
    m_page = QXUIFrameWork::createPageFromXibFile("MarginFinancingBuyPage");
    if (!m_page) return nullptr;
    auto* form = m_page->findChild<RZRQAction*>();
    if (!form) return nullptr;
    form->setPageId(2651);
    form->onFinishInflate();
    form->willAppear();
    return form;
  }
  RZRQSearch* Bar() {
    m_page = QXUIFrameWork::createPageFromXibFile("MarginLendingTargetsPage");
    if (!m_page) return nullptr;
    auto* bar = m_page->findChild<RZRQSearch*>();
    if (!bar) return nullptr;
    bar->setPageId(2656);
    bar->onFinishInflate();
    if (bar->list()) bar->list()->willAppear();
    return bar;
  }
  static void Settle(SearchStockBuy* list) {
    auto busy = [list] {
      return list->hasPendingSearch() || list->queriesInstalled() < list->queriesStarted();
    };
    for (int turn = 0; turn < 1000000 && busy(); ++turn)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  static QStringList Codes(SearchStockBuy* list) {
    QStringList codes;
    for (int r = 0; list->sqlQueryData() && r < list->sqlQueryData()->GetRow(); ++r)
      codes << Cell(list->sqlQueryData(), r, 1);
    return codes;
  }
  int Lookups(const QString& code) const {
    int n = 0;
    for (const TradeRequest& r : m_sent)
      n += r.text.contains("ctrlid_0=2102\r\nctrlvalue_0=" + code + "\r\n") ? 1 : 0;
    return n;
  }
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_old = nullptr;
  std::unique_ptr<VZThreadManager> m_threads;
  QObject m_observer;
  QStringList m_posted;
};

TEST_F(RZRQSearchTest, WildcardsAndQuotesMatchOnlyThemselves) {
  RZRQAction* form = Form();
  ASSERT_NE(form, nullptr);
  SearchStockBuy* list = form->searchList();
  ASSERT_NE(list, nullptr);
  for (const char* typed : {"%", "_", "6%", "'", "6_0", "%'--"}) {
    SCOPED_TRACE(typed);
    form->stockCodeField()->setText(typed);
    list->textDidChange(typed);
    Settle(list);
    ASSERT_NE(list->sqlQueryData(), nullptr);
    EXPECT_EQ(list->sqlQueryData()->GetRow(), 0) << "no security holds the character";
  }
  VZStockSearchQuery query;
  CVZString16 typed;
  CopyNSStringToVZString("a%_\\", typed);
  ASSERT_EQ(list->changeSql(query, typed), 1);
  EXPECT_EQ(QString(query.m_strSql.Ptr()),
            "SELECT name,code,pinyin FROM stocklist WHERE pinyin LIKE ?1 ESCAPE '\\' or code LIKE ?2 ESCAPE "
            "'\\' GROUP BY code ORDER BY frequency DESC , pinyin ASC  limit 10;");
  ASSERT_EQ(query.m_aValues.GetSize(), 2);
  EXPECT_EQ(CopyVZStringToNsString(query.m_aValues.GetAt(0)), "a\\%\\_\\\\%");
  EXPECT_EQ(CopyVZStringToNsString(query.m_aValues.GetAt(1)), "%a\\%\\_\\\\%");
  // A plain text keeps the shared query.
  CopyNSStringToVZString("60", typed);
  ASSERT_EQ(list->changeSql(query, typed), 1);
  EXPECT_FALSE(QString(query.m_strSql.Ptr()).contains("ESCAPE"));
  form->stockCodeField()->setText("6");
  list->textDidChange("6");
  Settle(list);
  EXPECT_EQ(Codes(list).size(), 10);
}

TEST_F(RZRQSearchTest, OneMatchIsPickedOnTheOrderFormOnly) {
  RZRQAction* form = Form();
  ASSERT_NE(form, nullptr);
  auto* list = qobject_cast<RZRQSearchStockBuy*>(form->searchList());
  ASSERT_NE(list, nullptr);
  form->stockCodeField()->setText("浦发银");
  form->didFinishInputStockCode(form->stockCodeField());
  Settle(list);
  ASSERT_EQ(Codes(list), QStringList{"600000"});
  ASSERT_TRUE(list->handOverPending());
  EXPECT_EQ(list->handOverTimer()->interval(), 1000);
  EXPECT_EQ(Lookups("600000"), 0);
  ASSERT_TRUE(vztest::PumpUntil([&] { return Lookups("600000") == 1; }));
  EXPECT_EQ(form->stockCodeField()->text(), "600000");
  EXPECT_TRUE(m_sent.back().text.contains("id=1951\r\nreqtype=262144\r\n"));

  RZRQSearch* bar = Bar();
  ASSERT_NE(bar, nullptr);
  RZRQSearchStockBuy* barList = bar->list();
  ASSERT_NE(barList, nullptr);
  bar->field()->setText("浦发银");
  bar->onStockEditValueChange(bar->field());
  Settle(barList);
  EXPECT_EQ(Codes(barList), QStringList{"600000"});
  EXPECT_FALSE(barList->handOverPending()) << "the bar picks no single match";
  // A six-character text without a match is still picked, and the bar broadcasts it.
  bar->field()->setText("zzzzzz");
  barList->textDidChange("zzzzzz");
  Settle(barList);
  ASSERT_TRUE(barList->handOverPending());
  ASSERT_TRUE(vztest::PumpUntil([&] { return !m_posted.isEmpty(); }));
  EXPECT_EQ(m_posted, QStringList{"zzzzzz"});
}

TEST_F(RZRQSearchTest, TypingDuringAQuerySearchesTheLatestText) {
  RZRQAction* form = Form();
  ASSERT_NE(form, nullptr);
  SearchStockBuy* list = form->searchList();
  const int before = list->queriesStarted();
  form->stockCodeField()->setText("0");
  list->changeSearch();
  // The result waits on the main loop: the next edits start nothing.
  form->stockCodeField()->setText("00");
  list->changeSearch();
  form->stockCodeField()->setText("600");
  list->changeSearch();
  EXPECT_EQ(list->queriesStarted(), before + 1);
  Settle(list);
  EXPECT_EQ(list->queriesStarted(), before + 2) << "one more, for the latest text";
  ASSERT_EQ(Codes(list).size(), 10);
  for (const QString& code : Codes(list))
    EXPECT_TRUE(code.startsWith("600") || code.isEmpty()) << code.toStdString();
}

TEST_F(RZRQSearchTest, EntryBarBroadcastsWholeCodesAndTheEmptyField) {
  RZRQSearch* bar = Bar();
  ASSERT_NE(bar, nullptr);
  RZRQSearchStockBuy* list = bar->list();
  ASSERT_NE(list, nullptr);
  QString typed;
  for (const char* digit : {"6", "0", "0", "0", "0"}) {
    typed += digit;
    bar->field()->setText(typed);
    bar->onStockEditValueChange(bar->field());
    EXPECT_FALSE(list->isHidden()) << typed.toStdString();
  }
  EXPECT_TRUE(m_posted.isEmpty());
  bar->field()->setText("600000");
  bar->onStockEditValueChange(bar->field());
  EXPECT_TRUE(list->isHidden());
  EXPECT_EQ(m_posted, QStringList{"600000"});
  EXPECT_FALSE(bar->keypad()->shouldChangeCharactersInRange(bar->field(), {6, 0}, "1")) << "six at most";
  m_posted.clear();
  bar->field()->setText("600");
  bar->onClickHideKeyboard();
  EXPECT_TRUE(m_posted.isEmpty()) << "a partial code posts nothing";
  bar->field()->setText("  ");
  bar->onClickHideKeyboard();
  EXPECT_EQ(m_posted, QStringList{""}) << "an empty field clears the filter";
}

}  // namespace
