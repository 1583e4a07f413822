// The multi-bank data grid over a real app frame: table answers written by the comm layer's table
// builder and decoded for real, requests caught at the trading send path, the fund pages' texts by
// notification, the totals row of the account funds, paging, server texts with a recorded timer, and
// the fixed-width layout's sizes, rest positions, arrows and touches.
#include "trade/bank/dyh_data_grid.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <functional>
#include <vector>

#include "dyh_total_cases.h"
#include "kit/vz_trace.h"
#include "platform/ui/view_animation.h"
#include "support/qt_gui_app.h"
#include "trade/bank/dyh_totals.h"
#include "trade_kit/trade_grid_fixture.h"

namespace {

using Column = tradetest::TradeGridColumn;
using Answer = tradetest::TradeGridAnswer;

// The list's effects, the public values and the timers as well.
class RecordingEffects : public tradetest::TradeGridRecordingEffects {
 public:
  void SetPublicValue(const QString& key, const QString& value) override {
    calls << "public " + key + "=" + value;
  }
  QString NormalName(const QString& key) override { return key; }
  void StartOneShot(int ms, std::function<void()> fn) override {
    calls << QString("after %1 ms").arg(ms);
    timers.push_back(std::move(fn));
  }
  std::vector<std::function<void()>> timers;
};

// The account funds' columns: bank, currency, balance, available, and the totals title column.
const std::vector<Column> kFunds = {
    {2908, u"账户"}, {2606, u"代码"}, {2112, u"当前余额"}, {2116, u"可用金额"}, {2105, u"币种"}};
const std::vector<Column> kFlow = {{2140, u"日期"}, {2606, u"流水号"}, {2114, u"金额"}};

class DYHDataGridTest : public tradetest::TradeGridTest<DYHDataGridComponent, RecordingEffects> {
 protected:
  DYHDataGridComponent* Make(int pageId, const QString& requestId, const QString& cellHeight = "40",
                             const QString& cellWidth = "80", QSizeF size = {320, 300}) {
    return MakeGrid(pageId, QRectF(QPointF(0, 0), size),
                    {{"_propertyProtocalId", requestId},
                     {"_propertyReqRows", "20"},
                     {"_propertyCellHeight", cellHeight},
                     {"_propertyCellWidth", cellWidth}});
  }
  const QStringList& Row(int r) const { return grid->dataSource()->data[r]; }
  void Slide(double stop) {
    QXDataGridScrollView* columns = grid->vRight();
    grid->scrollViewWillBeginDragging(columns);
    columns->setContentOffset(QPointF(stop, 0));
    grid->scrollViewDidScroll(columns);
    grid->scrollViewDidEndDragging(columns, false);
    grid->scrollViewDidEndScrollingAnimation(columns);
  }
};

QString ListText(int id, int first) {
  return QString(
             "id=%1\r\nctrlcount=5\r\nctrlid_0=3619\r\nctrlvalue_0=\r\nctrlid_1=3620\r\nctrlvalue_1=\r\n"
             "ctrlid_2=36722\r\nctrlvalue_2=%2\r\nctrlid_3=36723\r\nctrlvalue_3=20\r\nctrlid_4=36717\r\n"
             "ctrlvalue_4=0\r\n")
      .arg(id)
      .arg(first);
}

QString HistoryText(int id, int first) {
  return QString(
             "id=%1\r\nreqctrl=5100\r\nctrlcount=3\r\nctrlid_0=36722\r\nctrlvalue_0=%2\r\nctrlid_1=36723\r\n"
             "ctrlvalue_1=20\r\nctrlid_2=36732\r\nctrlvalue_2=1\r\n")
      .arg(id)
      .arg(first);
}

// ---- requests

TEST_F(DYHDataGridTest, EachPageAsksItsGridTypesText) {
  struct Case {
    int page;
    const char* id;
    int type;
    bool history;
    QString text;
  } cases[] = {
      {2905, " 20013", 0, false, "id= 20013\r\n"},  // the label's text unchanged
      {2905, "20013", 0, true, "id=20013\r\n"},     // history mode changes nothing on the funds
      {2906, "20015", 1, false, ListText(20015, 0)},   {2907, "20017", 2, false, ListText(20017, 0)},
      {2908, "20019", 3, false, ListText(20019, 0)},   {2906, "20015", 1, true, HistoryText(20015, 0)},
      {2908, "20019", 3, true, HistoryText(20020, 0)},  // the flow's history asks one more
      {2999, "20013", 0, false, "id=20013\r\n"},        // a page of no type keeps a new grid's type 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Make(c.page, c.id);
    EXPECT_EQ(grid->gridType(), c.type);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].queue) << "the page's first request waits for its flush";
    EXPECT_EQ(sent[0].pageId, c.page);
    EXPECT_EQ(sent[0].instanceId, grid->getInstanceId());
    grid->setBQueryHistory(c.history);
    grid->requestData(false);
    EXPECT_EQ(Last(), Id() + c.text);
    EXPECT_FALSE(sent.back().queue);
  }
  // Every showing leaves history mode.
  grid->setBQueryHistory(true);
  grid->willAppear();
  EXPECT_FALSE(grid->bQueryHistory());
}

TEST_F(DYHDataGridTest, PageTurnsAskTheNextRowsInEitherMode) {
  Make(2906, "20015");
  Take(Answer(kFlow, 45, 0, 20));
  Pull(true);
  EXPECT_EQ(Last(), Id() + ListText(20015, 20));
  // After a search from the form: the same grid turns the history's pages.
  grid->setBQueryHistory(true);
  grid->setStartRow(0);
  Take(Answer(kFlow, 45, 0, 20));
  Pull(true);
  EXPECT_EQ(Last(), Id() + HistoryText(20015, 20));
}

TEST_F(DYHDataGridTest, TheFundPagesTextsGoOutUnderTheGridsHeader) {
  Make(2905, "20013");
  const QString body = "id=20013\r\nreqctrl=2027\r\n";
  Post(kDYHGridRequestNotification, body);
  EXPECT_EQ(Last(), Id() + body);
  Post(kDYHGridFilterNotification, QVariantMap{{"fundCode", "001001"}});
  EXPECT_EQ(Last(), Id() +
                        "id=20013\r\nreqctrl=2027\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=001001\r\n"
                        "ctrlid_1=36685\r\nctrlvalue_1=\r\n");
  // Other kinds of object, a filter value adding lines, and posts while away send nothing.
  const size_t before = sent.size();
  Post(kDYHGridRequestNotification, QVariantMap{{"id", 1}});
  Post(kDYHGridFilterNotification, QString("001001"));
  Post(kDYHGridFilterNotification, QVariantMap{{"fundCode", "1\r\nid=9"}});
  grid->willDisappear();
  grid->didDisappear();
  Post(kDYHGridRequestNotification, body);
  Post(kDYHGridFilterNotification, QVariantMap{{"fundCode", "2"}});
  EXPECT_EQ(sent.size(), before);
}

// ---- answers

TEST_F(DYHDataGridTest, TheFirstAnswerFixesTheColumnsInBlack) {
  Make(2906, "20015");
  Take(Answer(kFlow, 2, 0, 2));
  EXPECT_EQ(grid->arrayPreId(), (QStringList{"2140", "2606", "2114"}));
  Take(Answer({{2114, u"金额X"}, {2140, u"日期X"}, {2199, u"其他"}}, 1, 0, 1));
  EXPECT_EQ(grid->arrayPreId(), (QStringList{"2140", "2606", "2114"}));
  EXPECT_EQ(grid->dataSource()->titles[0], "日期");
  EXPECT_EQ(Row(0), (QStringList{"2140.0", "", "2114.0"}));
  EXPECT_EQ(grid->dataSource()->dataColor[0], QList<QColor>(3, QColor(Qt::black)));
  EXPECT_EQ(Label(0, 1), "");
  // A tap hands the row's code on; a row without one does nothing.
  Take(Answer(kFlow, 2, 0, 2));
  grid->didSelectRowAtIndexEnd(1, grid->vLeft());
  EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue(kDYHGridFundCodePublic).toString(), "2606.1");
  grid->didSelectRowAtIndexEnd(2, grid->vLeft());
  EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue(kDYHGridFundCodePublic).toString(), "2606.1");
  // The sort echo: the first column's title with ↓ in the left mark.
  Take(Answer(kFlow, 1, 0, 1, {}, {{33283, 2140}, {33280, 1}}));
  EXPECT_FALSE(grid->sortMarkLeft()->isHidden());
  EXPECT_EQ(grid->sortMarkLeft()->title(VZControlState::Normal), "日期↓");
  Take(Answer(kFlow, 1, 0, 1));
  EXPECT_TRUE(grid->sortMarkLeft()->isHidden());
}

TEST_F(DYHDataGridTest, TheAccountFundsEndWithTheirTotalsRow) {
  Make(2905, "20013");
  ASSERT_TRUE(grid->huiZong());
  const auto cells = [](int id, int r) -> std::u16string {
    if (id == 2112) return r == 0 ? u"100.5" : (r == 1 ? u"20" : u"元");
    if (id == 2116) return r == 0 ? u"0.10" : (r == 1 ? u"0.20" : u"-0.05");
    return QString("%1.%2").arg(id).arg(r).toStdU16String();
  };
  Take(Answer(kFunds, 3, 0, 3, cells));
  ASSERT_EQ(grid->dataSource()->data.size(), 4);
  EXPECT_EQ(Row(3), (QStringList{"汇总", "", "120.500", "0.250", ""})) << "exact, not 0.25000000000000006";
  EXPECT_EQ(Label(3, 0), "汇总");
  EXPECT_EQ(grid->vLeft()->contentSize().height(), 300 - 40 + 1) << "4 rows in 300 points";
  grid->didSelectRowAtIndexEnd(3, grid->vLeft());
  EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue(kDYHGridFundCodePublic).toString(), "")
      << "no code, nothing set";

  // No rows: the totals row alone with empty sums, and no tip.
  Take(Answer(kFunds, 0, 0, 0));
  ASSERT_EQ(grid->dataSource()->data.size(), 1);
  EXPECT_EQ(Row(0), (QStringList{"汇总", "", "", "", ""}));
  EXPECT_FALSE(grid->tips()->isVisibleTo(grid));
  // A full page: the totals row lies past the last label row.
  Take(Answer(kFunds, 20, 0, 20));
  EXPECT_EQ(grid->dataSource()->data.size(), 21);
  EXPECT_EQ(Label(19, 0), "2908.19");
  EXPECT_EQ(Label(20, 0), "<none>");

  // Without the page's option, or another request id: no totals row.
  Make(2906, "20013");
  Take(Answer(kFunds, 2, 0, 2));
  EXPECT_EQ(grid->dataSource()->data.size(), 2);
  Make(2905, "20015");
  EXPECT_FALSE(grid->huiZong());
  Take(Answer(kFunds, 2, 0, 2));
  EXPECT_EQ(grid->dataSource()->data.size(), 2);
  Take(Answer(kFunds, 0, 0, 0));
  EXPECT_TRUE(grid->tips()->isVisibleTo(grid));
  EXPECT_EQ(grid->tips()->text(), "没有符合条件的数据");
}

TEST_F(DYHDataGridTest, AccountsInSeveralCurrenciesGetATotalsRowPerCurrency) {
  Make(2905, "20013");
  const std::vector<Column> columns = {
      {2908, u"资金账户"}, {2173, u"币种"}, {2112, u"资金余额"}, {2116, u"可用资金"}};
  // Rows: 港币 10, 人民币 100.5, 美元 7, 人民币 20.
  const auto cells = [](int id, int r) -> std::u16string {
    static const char16_t* currency[] = {u"港币", u"人民币", u"美元", u"人民币"};
    static const char16_t* balance[] = {u"10", u"100.5", u"7", u"20"};
    if (id == 2173) return currency[r];
    if (id == 2112 || id == 2116) return balance[r];
    return u"账户";
  };
  Take(Answer(columns, 4, 0, 4, cells));
  ASSERT_EQ(grid->dataSource()->data.size(), 7);
  EXPECT_EQ(Row(4), (QStringList{"汇总", "人民币", "120.500", "120.500"}));
  EXPECT_EQ(Row(5), (QStringList{"汇总", "美元", "7.000", "7.000"}));
  EXPECT_EQ(Row(6), (QStringList{"汇总", "港币", "10.000", "10.000"}));
  EXPECT_EQ(VZDYHGridCurrencies({"欧元", "港币", "", "欧元"}), (QStringList{"港币", "欧元"}));
}

// The grid's totals row shows what the account funds list shows for the same texts: the shared table.
TEST_F(DYHDataGridTest, TotalsRowShowsTheMultiBankTotal) {
  const std::vector<Column> columns = {
      {2908, u"资金账户"}, {2173, u"币种"}, {2112, u"资金余额"}, {2116, u"可用资金"}};
  for (const dyhtest::DYHTotalCase& c : dyhtest::kDYHTotalCases) {
    Make(2905, "20013");
    const auto cells = [&c](int id, int r) -> std::u16string {
      if (id == 2173) return u"人民币";
      if (id == 2112 || id == 2116) return c.texts[r].toStdU16String();
      return u"账户";
    };
    const int before = VZTraceAssertionCount();
    // Cells wide enough for the longest text.
    Take(Answer(columns, int(c.texts.size()), 0, int(c.texts.size()), cells, {}, 64));
    ASSERT_EQ(grid->dataSource()->data.size(), c.texts.size() + 1);
    const QStringList totals = Row(int(c.texts.size()));
    EXPECT_EQ(totals, (QStringList{"汇总", "", c.total, c.total})) << c.texts.join('|').toStdString();
    // One currency: no currency title. One assertion a cell without a number, in each of the two sums.
    EXPECT_EQ(VZTraceAssertionCount() - before, 2 * c.nAssertions) << c.texts.join('|').toStdString();
  }
}

TEST_F(DYHDataGridTest, SumsReadTheNumberEachTextStartsWith) {
  struct Case {
    QStringList texts;
    const char* sum;
  } cases[] = {{{"100.5", "20"}, "120.500"},
               {{"abc", ""}, "0.000"},
               {{" 12.3元", "-2.3"}, "10.000"},
               {{"0.0005", "0.0005"}, "0.001"},
               {{"1.23456", "0"}, "1.235"},
               {{"99999999.99", "0.01"}, "100000000.000"},
               // Rounded once, from every place the cells carry.
               {{"0.00049"}, "0.000"},
               {{"0.00049", "0.00001"}, "0.001"},
               {{"-0.00049"}, "0.000"},
               {{"0.0004999999", "0.0000000001"}, "0.001"},
               {{"0.00025", "0.00024"}, "0.000"},
               {{"1.00049", "-0.0001"}, "1.000"}};
  for (const Case& c : cases) EXPECT_EQ(VZDYHTotalText(c.texts), c.sum) << c.texts.join('|').toStdString();
}

TEST_F(DYHDataGridTest, TwentyRowsOfFortyFiveAndAPushLeavesPagingAlone) {
  Make(2907, "20017");
  struct Step {
    int first, count;
    const char *up, *down;
  } steps[] = {
      {0, 20, "", "21-40(共45条)"}, {20, 20, "1-20(共45条)", "41-45(共45条)"}, {40, 5, "21-40(共45条)", ""}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.first);
    Take(Answer(kFlow, 45, s.first, s.count));
    EXPECT_EQ(grid->pageTurner()->upNotice(), s.up);
    EXPECT_EQ(grid->pageTurner()->downNotice(), s.down);
    EXPECT_EQ(grid->vLeft()->contentOffset().y(), 0);
    if (s.first < 40) Pull(true);
  }
  // A pushed update refreshes the rows only: the layout and the scroll stay.
  Make(2907, "20017");
  Take(Answer(kFlow, 45, 0, 20));
  const QSizeF content = grid->vLeft()->contentSize();
  grid->vLeft()->setContentOffset(QPointF(0, 120));
  Take(Answer(kFlow, 45, 0, 3), true);
  EXPECT_EQ(grid->vLeft()->contentSize(), content);
  EXPECT_EQ(grid->vLeft()->contentOffset().y(), 120);
  EXPECT_EQ(Label(0, 0), "2140.0");
  EXPECT_EQ(Label(3, 0), " ");
  EXPECT_EQ(grid->pageTurner()->downNotice(), "21-40(共45条)");
  // A tap while a page turn is on its way: the answer no longer scrolls to the top.
  Pull(true);
  grid->vLeft()->setContentOffset(QPointF(0, 50));
  grid->didSelectRowAtIndexEnd(0, grid->vLeft());
  Take(Answer(kFlow, 45, 20, 20));
  EXPECT_EQ(grid->vLeft()->contentOffset().y(), 50);
}

TEST_F(DYHDataGridTest, ServerTexts) {
  Make(2905, "20013");
  Take(Answer(kFunds, 2, 0, 2));
  Text(3000, 16, u"  会话已失效  ");
  EXPECT_EQ(effects->calls,
            (QStringList{"var WtLogin=0", "public isRZRQXYLogin=FALSE", "tip rzrq_network_disconnect_alert",
                         "after 1000 ms", "信息提示: 会话已失效"}));
  ASSERT_EQ(effects->timers.size(), 1u);
  effects->timers[0]();
  effects->timers.clear();  // the timer holds the effects
  EXPECT_EQ(effects->calls.last(), "page 2602");
  EXPECT_EQ(Label(0, 0), " ");
  EXPECT_TRUE(grid->tips()->isVisibleTo(grid));
  effects->calls.clear();
  Text(3050, 16, u"请登录信用账户");
  EXPECT_EQ(effects->calls, QStringList{"page 2608"}) << "no alert";
  effects->calls.clear();
  Text(3004, 32, u"");
  Text(3006, 8, u"x");
  Text(3101, 8, u"不显示");
  Text(3102, 32, u"资金账户不存在");
  EXPECT_EQ(effects->calls, (QStringList{"refresh", "refresh", "信息提示: 资金账户不存在"}));
  // The refresh action takes bar button items only.
  ui.calls.clear();
  QObject other;
  grid->freshData(&other);
  EXPECT_TRUE(ui.calls.isEmpty());
  grid->freshData(grid->naviBackItem());
  EXPECT_FALSE(ui.calls.isEmpty());
}

// ---- the view side

TEST_F(DYHDataGridTest, ColumnsFillTheGridOrScrollAtTheLabelsWidth) {
  struct Case {
    QString height, width;
    int columns;
    double rowHeight, columnWidth, content;
  } cases[] = {
      {"40", "80", 3, 40, 107, 321},   // 3 × 80 < 320: 320 / 3 rounded
      {"40", "80", 8, 40, 80, 640},    // 8 × 80 scroll
      {"0", "0", 8, 40, 80, 640},      // zero labels ignored
      {"100", "240", 8, 40, 80, 640},  // out of range ignored
      {"30", "120", 8, 30, 120, 960},  // taken
      {"30", "120", 2, 30, 160, 320},  // 2 × 120 < 320: 160
  };
  const std::vector<Column> eight = {{2140, u"a"}, {2606, u"b"}, {2114, u"c"}, {2112, u"d"},
                                     {2113, u"e"}, {2115, u"f"}, {2116, u"g"}, {2117, u"h"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1/%2/%3").arg(c.height, c.width).arg(c.columns).toStdString());
    Make(2906, "20015", c.height, c.width);
    Take(Answer({eight.begin(), eight.begin() + c.columns}, 3, 0, 3));
    EXPECT_EQ(grid->cellHeight(), c.rowHeight);
    EXPECT_EQ(grid->cellWidth(), c.columnWidth);
    EXPECT_EQ(grid->cellWidths(), QList<double>(c.columns, c.columnWidth));
    EXPECT_EQ(grid->contentWidth(), c.content);
  }
  // Three rows of 40 in a grid 300 high: 261, so that the body can still be pulled.
  Make(2906, "20015");
  Take(Answer(kFlow, 3, 0, 3));
  EXPECT_EQ(grid->vLeft()->contentSize().height(), 261);
}

TEST_F(DYHDataGridTest, SidewaysColumnsSnapAndTheArrowsFollow) {
  const std::vector<Column> eight = {{2140, u"a"}, {2606, u"b"}, {2114, u"c"}, {2112, u"d"},
                                     {2113, u"e"}, {2115, u"f"}, {2116, u"g"}, {2117, u"h"}};
  Make(2906, "20015");
  Take(Answer(eight, 1, 0, 1));
  // The arrows by where the columns lie: 560 points of them behind a window of 240.
  ASSERT_EQ(grid->vRight()->frame().width(), 240);
  ASSERT_EQ(grid->vRight()->contentSize().width(), 560);
  struct Case {
    double stop, rest, left, right;
  } cases[] = {{110, 80, 1.0, 1.0},   // 30 past a column: back by 30
               {130, 160, 1.0, 1.0},  // 50 past: on by 30
               {0, 0, 0.4, 1.0},
               {240, 240, 1.0, 1.0},
               {320, 320, 1.0, 0.4}};  // the last column at the edge
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop);
    Slide(c.stop);
    EXPECT_EQ(grid->restOffset(), c.rest);
    const VZTradeGridArrows arrows = VZTradeFixedGridArrowsAt(
        grid->restOffset(), grid->vRight()->frame().width(), grid->vRight()->contentSize().width());
    EXPECT_EQ(arrows.left, c.left);
    EXPECT_EQ(arrows.right, c.right);
  }
  // One finger is a row by its y; two are none.
  EXPECT_EQ(grid->vLeft()->rowOfTouches({QPointF(10, 85)}), 2);
  EXPECT_EQ(grid->vRight()->rowOfTouches({QPointF(10, 10), QPointF(20, 10)}), -1);
}

}  // namespace
