// The order form's code search list over the bundle's buy page and a copy of the seed "tolva.db": the
// three queries by first character with the typed text bound, one search per turn of the run loop, the
// 1.0 s hand-over of a confirmed six-character code and the 0 s hand-over of a picked row, and its cells.
#include <QTest>

#include <memory>

#include "app/sql_public_proxy.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_thread.h"
#include "order_form_fixture.h"
#include "services/sql_query_data.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "trade/order_form/search_stock_buy.h"

namespace {

using ordertest::OrderFormTest;

QString Cell(CSqlQueryData* result, int row, int col) {
  CVZString16* cell = result ? result->GetCell(row, col) : nullptr;
  return cell ? CopyVZStringToNsString(cell) : QString();
}

int StockRows() {
  CSqlQueryData result;
  CVZString8 sql;
  sql = "select count(*) from stocklist";
  QX_Sql_Public_Proxy::QuerySQL(sql, result, 1);
  return Cell(&result, 0, 0).toInt();
}

class SearchStockBuyTest : public OrderFormTest {
 protected:
  void SetUp() override {
    OrderFormTest::SetUp();
    if (!g_ThreadManager) {
      m_threads = std::make_unique<VZThreadManager>();
      g_ThreadManager = m_threads.get();
    }
    m_ui.m_curPageId = kPageTradeBuy;
    m_old = VZSetUiServices(&m_ui);
  }
  void TearDown() override {
    VZSetUiServices(m_old);
    OrderFormTest::TearDown();
    if (m_threads) {
      g_ThreadManager = nullptr;
      m_threads.reset();
    }
  }
  TradeAction* Form() {
    TradeAction* form = Open("TradeBuyPage", kPageTradeBuy);
    if (form) form->willAppear();
    return form;
  }
  // Runs the loop until no search waits and every query is back.
  static void Settle(SearchStockBuy* list) {
    auto busy = [list] {
      return list->hasPendingSearch() || list->queriesInstalled() < list->queriesStarted();
    };
    for (int turn = 0; turn < 1000000 && busy(); ++turn)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Types as the code field does: its text, then the form's code entry.
  static void Type(TradeAction* form, const QString& text) {
    form->stockCodeField()->setText(text);
    form->didFinishInputStockCode(form->stockCodeField());
    Settle(form->searchList());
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
      n += r.text.contains("ctrlvalue_0=" + code + "\r\n\r\nreqctrl=4491") ? 1 : 0;
    return n;
  }
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_old = nullptr;
  std::unique_ptr<VZThreadManager> m_threads;
};

TEST_F(SearchStockBuyTest, QueriesByFirstCharacterWithTheTextBound) {
  TradeAction* form = Form();
  ASSERT_NE(form, nullptr);
  SearchStockBuy* list = form->searchList();
  ASSERT_NE(list, nullptr);
  Type(form, "600");
  EXPECT_FALSE(list->isHidden());
  const QStringList six = Codes(list);
  ASSERT_EQ(six.size(), 10);
  for (int r = 0; r < six.size(); ++r)
    EXPECT_TRUE(six[r].startsWith("600") || Cell(list->sqlQueryData(), r, 2).startsWith("600"))
        << six[r].toStdString();
  Type(form, "pa");
  ASSERT_FALSE(Codes(list).isEmpty());
  for (int r = 0; r < Codes(list).size(); ++r) {
    const QString pinyin = Cell(list->sqlQueryData(), r, 2);
    EXPECT_TRUE(pinyin.startsWith("PA", Qt::CaseInsensitive) ||
                Codes(list)[r].contains("pa", Qt::CaseInsensitive))
        << pinyin.toStdString();
  }
  Type(form, "浦发");
  EXPECT_EQ(Codes(list), QStringList{"600000"});
  EXPECT_EQ(Cell(list->sqlQueryData(), 0, 0), "浦发银行");
  const int rows = StockRows();
  Type(form, "x\"';--");
  EXPECT_EQ(list->sqlQueryData()->GetRow(), 0);
  EXPECT_EQ(StockRows(), rows);
}

TEST_F(SearchStockBuyTest, OneSearchPerTurnAndItsCells) {
  TradeAction* form = Form();
  ASSERT_NE(form, nullptr);
  SearchStockBuy* list = form->searchList();
  ASSERT_NE(list, nullptr);
  const int before = list->queriesStarted();
  for (const char* text : {"6", "60", "600"}) {
    form->stockCodeField()->setText(text);
    list->textDidChange(text);
  }
  Settle(list);
  EXPECT_EQ(list->queriesStarted(), before + 1);
  ASSERT_EQ(Codes(list).size(), 10);
  VZTableView* table = list->tableView();
  ASSERT_NE(table, nullptr);
  // The rows the table lays out are the result's.
  EXPECT_EQ(table->numberOfRowsInSection(0), 10);
  EXPECT_EQ(list->heightForRowAtIndexPath(table, {0, 0}), 39);
  // The test stands in for the table, which would own the cell.
  std::unique_ptr<SearchStockCellBuy> cell(
      qobject_cast<SearchStockCellBuy*>(list->cellForRowAtIndexPath(table, {0, 0})));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), "SearchStockCellBuy");
  EXPECT_EQ(cell->_labelCode()->text(), Codes(list)[0]);
  EXPECT_FALSE(cell->_labelName()->text().isEmpty());
  EXPECT_TRUE(cell->_buttonImage()->isHidden());
  EXPECT_TRUE(cell->_labelRemark()->isHidden());
}

TEST_F(SearchStockBuyTest, AConfirmedCodeIsHandedOverAfterASecondAPickAtOnce) {
  TradeAction* form = Form();
  ASSERT_NE(form, nullptr);
  SearchStockBuy* list = form->searchList();
  ASSERT_NE(list, nullptr);
  // A typed code goes to the search; once it is confirmed, the form gets it 1.0 s later.
  Type(form, "600000");
  ASSERT_TRUE(list->handOverPending());
  EXPECT_EQ(list->handOverTimer()->interval(), 1000);
  EXPECT_EQ(list->pendingCode(), "600000");
  EXPECT_EQ(Lookups("600000"), 0);
  ASSERT_TRUE(vztest::PumpUntil([&] { return Lookups("600000") == 1; }));
  EXPECT_TRUE(list->isHidden());
  // A change before the second is over cancels it.
  Type(form, "600036");
  ASSERT_TRUE(list->handOverPending());
  form->stockCodeField()->setText("60003");
  form->didFinishInputStockCode(form->stockCodeField());
  QCoreApplication::processEvents();
  EXPECT_FALSE(list->handOverPending());

  // A picked row goes over at 0 s and the list hides.
  Type(form, "6000");
  ASSERT_FALSE(list->isHidden());
  const QString picked = Codes(list).value(1);
  ASSERT_FALSE(picked.isEmpty());
  list->didSelectRowAtIndexPath(list->tableView(), {0, 1});
  EXPECT_EQ(form->stockCodeField()->text(), picked);
  ASSERT_TRUE(list->handOverPending());
  EXPECT_EQ(list->handOverTimer()->interval(), 0);
  EXPECT_TRUE(list->isHidden());
  ASSERT_TRUE(vztest::PumpUntil([&] { return Lookups(picked) == 1; }));
  EXPECT_EQ(Lookups("600036"), 0);
  // A row outside the result hands nothing over.
  list->didSelectRowAtIndexPath(list->tableView(), {0, 99});
  EXPECT_FALSE(list->handOverPending());
}

}  // namespace
