// The fund data grid over a real app frame: table answers written by the comm layer's table builder and
// decoded for real, requests caught at the trading send path, the month's dates by a test clock, the
// fund search bar's filters and the query pages' texts by notification, paging, row taps by grid type,
// the server's texts, and the view side's sizes, rest positions and touches.
#include "trade/fund/wt_data_grid.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>

#include <vector>

#include "kit/vz_time.h"
#include "support/qt_gui_app.h"
#include "trade/fund/kfsjj_table.h"
#include "trade_kit/trade_grid_fixture.h"

namespace {

using WtDataGridColumn = tradetest::TradeGridColumn;
using WtDataGridAnswer = tradetest::TradeGridAnswer;

const std::vector<WtDataGridColumn> kFunds = {{2607, u"基金名称"}, {2606, u"基金代码"}, {2615, u"净值"}};

class WTDataGridTest : public tradetest::TradeGridTest<WTDataGridComponent> {
 protected:
  // A fund page holding the grid with its setting labels, inflated; shown unless told otherwise.
  WTDataGridComponent* Make(int pageId, const QString& requestId = "2027", const QString& cellHeight = "30",
                            const QString& cellWidth = "80", double width = 320, bool show = true) {
    return MakeGrid(pageId, QRectF(0, 0, width, 323),
                    {{"_propertyProtocalId", requestId},
                     {"_propertyReqRows", "20"},
                     {"_propertyCellHeight", cellHeight},
                     {"_propertyCellWidth", cellWidth}},
                    show);
  }
};

const char* const kFundList =
    "reqctrl=2027\r\nctrlcount=4\r\nctrlid_0=36676\r\nctrlvalue_0=%1\r\nctrlid_1=36685\r\nctrlvalue_1=%2\r\n"
    "ctrlid_2=36694\r\nctrlvalue_2=%3\r\nctrlid_3=36695\r\nctrlvalue_3=20\r\n";

QString FundList(const QString& code, const QString& company, int first) {
  return QString::fromLatin1(kFundList).arg(code, company).arg(first);
}

// ---- requests

TEST_F(WTDataGridTest, EachPageAsksItsGridTypesTextAtOnce) {
  const QDateTime march2(QDate(2026, 3, 2), QTime(10, 30));
  CVZScopedTestClock clock(march2.toSecsSinceEpoch());
  const QString month =
      "reqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36633\r\nctrlvalue_0=20260301\r\nctrlid_1=36634\r\nctrlvalue_"
      "1="
      "20260302\r\n";
  const QString paged =
      "ctrlcount=2\r\nctrlid_0=36694\r\nctrlvalue_0=0\r\nctrlid_1=36695\r\nctrlvalue_1=20\r\n";
  struct Case {
    int page, type;
    const char* id;
    QString tail;
  } cases[] = {
      {2646, 0, "2027", FundList("", "", 0)},
      {2645, 1, "2027", FundList("", "", 0)},
      {2647, 2, "2027", FundList("", "", 0)},
      {2635, 3, "2027", ""},
      {2637, 4, "2031", ""},
      {2638, 5, "2027", ""},
      {2639, 6, "2032", paged},
      {2640, 7, "2033", month},
      {2648, 9, "2009", paged},
      {2649, 10, "2033", month},
      {2999, 0, "2027", FundList("", "", 0)},  // a page of no type: a new grid lists funds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Make(c.page, c.id);
    EXPECT_EQ(grid->gridType(), c.type);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Id() + "id=" + c.id + "\r\n" + c.tail);
    EXPECT_EQ(sent[0].requestType, kTradeRequestBusiness);
    EXPECT_FALSE(sent[0].queue) << "the grid asks at once";
  }
  // Asked again by its page, the request waits for the page's flush.
  grid->requestData(true);
  EXPECT_TRUE(sent.back().queue);
}

TEST_F(WTDataGridTest, FiltersGoOutAndStayForTheNextPage) {
  Make(2647);
  Post(kWTGridFilterNotification, QVariantMap{{"fundCode", "001001"}});
  EXPECT_EQ(Last(), Id() +
                        "id=2027\r\nreqctrl=2027\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=001001\r\n"
                        "ctrlid_1=36685\r\nctrlvalue_1=\r\n");
  Take(WtDataGridAnswer(kFunds, 57, 0, 20));
  Pull(true);
  EXPECT_EQ(Last(), Id() + "id=2027\r\n" + FundList("001001", "", 20));
  Take(WtDataGridAnswer(kFunds, 57, 20, 20));
  Post(kWTGridFilterNotification, QVariantMap{{"fundCompany", "03"}});
  EXPECT_TRUE(Last().contains("ctrlvalue_0=\r\nctrlid_1=36685\r\nctrlvalue_1=03\r\n"));
  // Objects of another kind, and a value that would add lines, send nothing.
  const size_t before = sent.size();
  Post(kWTGridFilterNotification, QString("001001"));
  Post(kWTGridFilterNotification, QVariantMap{{"fundCode", "0010\r\nid=1817"}});
  EXPECT_EQ(sent.size(), before);
  // Leaving and coming back forgets the filters but keeps the page of rows.
  grid->willDisappear();
  grid->didDisappear();
  Post(kWTGridFilterNotification, QVariantMap{{"fundCode", "002"}});
  EXPECT_EQ(sent.size(), before) << "not observed while away";
  grid->willAppear();
  grid->didAppear();
  EXPECT_EQ(Last(), Id() + "id=2027\r\n" + FundList("", "", 20)) << "the page shown last";
}

TEST_F(WTDataGridTest, AQueryTextPostedOnTheThirdPageStartsAtRowZero) {
  Make(2639, "2032");
  for (int first : {0, 20, 40}) {
    Take(WtDataGridAnswer(kFunds, 57, first, first == 40 ? 17 : 20));
    if (first < 40) Pull(true);
  }
  EXPECT_EQ(grid->startRow(), 40);
  const QString body =
      "id=2033\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36633\r\nctrlvalue_0=20260101\r\n"
      "ctrlid_1=36634\r\nctrlvalue_1=20260131\r\n";
  Post(kKFSJJRequestNotification, body);
  EXPECT_EQ(Last(), Id() + body);
  EXPECT_EQ(grid->startRow(), 0);
  const size_t before = sent.size();
  Post(kKFSJJRequestNotification, QVariantMap{{"id", 2033}});
  EXPECT_EQ(sent.size(), before) << "only a text is sent";
}

// ---- paging

TEST_F(WTDataGridTest, TwentyRowsOfFiftySevenPageInThree) {
  Make(2648, "2009");
  struct Step {
    int first, count;
    bool down;
    const char *upNotice, *downNotice;
  } steps[] = {{0, 20, true, "", "21-40(共57条)"},
               {20, 20, true, "1-20(共57条)", "41-57(共57条)"},
               {40, 17, false, "21-40(共57条)", ""}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.first);
    Take(WtDataGridAnswer(kFunds, 57, s.first, s.count));
    EXPECT_EQ(grid->vLeft()->contentOffset().y(), 0) << "shown from the top";
    EXPECT_EQ(grid->pageTurner()->upNotice(), s.upNotice);
    EXPECT_EQ(grid->pageTurner()->downNotice(), s.downNotice);
    EXPECT_EQ(Label(0, 0), QString("2607.%1").arg(s.first));
    if (s.down) {
      Pull(true);
      EXPECT_TRUE(Last().contains(QString("ctrlvalue_0=%1\r\n").arg(s.first + 20))) << Last().toStdString();
    }
  }
  EXPECT_EQ(Label(17, 0), " ") << "rows the answer does not reach are blank";
  const size_t before = sent.size();
  Pull(true);
  EXPECT_EQ(sent.size(), before) << "no page after the last";
  // Pulling past the first row asks for the page before.
  Pull(false);
  EXPECT_TRUE(Last().contains("ctrlvalue_0=20\r\n"));
}

// ---- answers

TEST_F(WTDataGridTest, ColumnsComeFromTheFirstAnswerAndANullCodeKeepsItsRow) {
  Make(2647);
  Take(WtDataGridAnswer(kFunds, 3, 0, 3, [](int id, int r) -> std::u16string {
    if (id == 2606) return r == 1 ? u"" : (r == 0 ? u"001001" : u"001003");
    return QString("%1.%2").arg(id).arg(r).toStdU16String();
  }));
  EXPECT_EQ(grid->arrayPreId(), (QStringList{"2607", "2606", "2615"}));
  EXPECT_EQ(grid->dataSource()->titles, (QStringList{"基金名称", "基金代码", "净值"}));
  EXPECT_EQ(grid->stockCodes(), (QStringList{"001001", "", "001003"}));
  EXPECT_EQ(Label(1, 1), "");
  grid->didSelectRowAtIndexEnd(2, grid->vLeft());
  EXPECT_EQ(Public(kWTGridFundCodePublic), "001003") << "the third row keeps its own code";
  EXPECT_TRUE(ui.calls.contains("GoToPageWithId 2634 {}"));

  // A later answer in other columns is shown in the first ones, by data id; a missing column is empty.
  Take(WtDataGridAnswer({{2615, u"净值X"}, {2607, u"名称X"}, {2612, u"状态"}}, 2, 0, 2));
  EXPECT_EQ(grid->arrayPreId(), (QStringList{"2607", "2606", "2615"}));
  EXPECT_EQ(grid->dataSource()->titles[0], "基金名称");
  EXPECT_EQ(Label(0, 0), "2607.0");
  EXPECT_EQ(Label(0, 1), "");
  EXPECT_EQ(Label(0, 2), "2615.0");
  EXPECT_TRUE(grid->stockCodes().isEmpty());
  const QStringList before = ui.calls;
  grid->didSelectRowAtIndexEnd(0, grid->vLeft());
  EXPECT_EQ(ui.calls, before) << "a row without a code does nothing";

  // The sort column echoed: the first column's title with ↑ in the left mark; none hides both.
  Take(WtDataGridAnswer(kFunds, 1, 0, 1, {}, {{33283, 2607}, {33280, 0}}));
  ASSERT_TRUE(grid->sortMarkLeft());
  EXPECT_FALSE(grid->sortMarkLeft()->isHidden());
  EXPECT_EQ(grid->sortMarkLeft()->title(VZControlState::Normal), "基金名称↑");
  EXPECT_TRUE(grid->sortMarkRight()->isHidden());
  Take(WtDataGridAnswer(kFunds, 1, 0, 1));
  EXPECT_TRUE(grid->sortMarkLeft()->isHidden());
  // No rows: the fund grid's own notice.
  Take(WtDataGridAnswer(kFunds, 0, 0, 0));
  EXPECT_TRUE(grid->tips()->isVisibleTo(grid));
  EXPECT_EQ(grid->tips()->text(), "没有符合条件的基金");
  EXPECT_EQ(grid->tips()->geometry(), QRect(10, 30, 300, 30));
}

TEST_F(WTDataGridTest, RowTapsByGridType) {
  // Redemption: each answer posts the shown funds, a tap its index.
  Make(2635);
  QVariantList& data = Watch(kKFSJJRedeemDataNotification);
  QVariantList& redeem = Watch(kKFSJJRedeemNotification);
  Take(WtDataGridAnswer(kFunds, 4, 0, 4));
  ASSERT_EQ(data.size(), 1);
  EXPECT_EQ(data[0].toMap().value("fundCode").toStringList(),
            (QStringList{"2606.0", "2606.1", "2606.2", "2606.3"}));
  EXPECT_EQ(data[0].toMap().value("fundName").toStringList().value(3), "2607.3");
  grid->didSelectRowAtIndexEnd(3, grid->vLeft());
  ASSERT_EQ(redeem.size(), 1);
  EXPECT_EQ(redeem[0].toMap().value("fundIndex"), "3");
  EXPECT_EQ(Public(kWTGridFundCodePublic), "2606.3");

  // Cancel: the column ids and the row's texts.
  Make(2637, "2031");
  QVariantList& cancel = Watch(kKFSJJCancelNotification);
  Take(WtDataGridAnswer(kFunds, 2, 0, 2));
  grid->didSelectRowAtIndexEnd(1, grid->vLeft());
  ASSERT_EQ(cancel.size(), 1);
  const QVariantList kept = cancel[0].toList();
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(kept[0].toStringList(), (QStringList{"2607", "2606", "2615"}));
  EXPECT_EQ(kept[1].toStringList(), (QStringList{"2607.1", "2606.1", "2615.1"}));
  // Without titles no columns are set up; a tap then posts nothing.
  Make(2637, "2031");
  Take(WtDataGridAnswer({{2607, u""}, {2606, u""}}, 1, 0, 1));
  EXPECT_TRUE(grid->arrayPreId().isEmpty());
  grid->didSelectRowAtIndexEnd(0, grid->vLeft());
  EXPECT_EQ(cancel.size(), 1);
  EXPECT_EQ(Public(kWTGridFundCodePublic), "2606.0") << "the codes are read all the same";

  // Holdings: a row of two cells opens the redemption page; a single cell only keeps the code.
  Make(2638);
  Take(WtDataGridAnswer({{2606, u"基金代码"}}, 1, 0, 1, [](int, int) { return u"001002"; }));
  ui.calls.clear();
  grid->didSelectRowAtIndexEnd(0, grid->vLeft());
  EXPECT_EQ(Public(kWTGridFundCodePublic), "001002");
  EXPECT_TRUE(Public(kKFSJJHoldingCodeKey).isEmpty());
  EXPECT_TRUE(ui.calls.filter(QRegularExpression("Page")).isEmpty());
  Make(2638);
  Take(WtDataGridAnswer(kFunds, 1, 0, 1));
  grid->didSelectRowAtIndexEnd(0, grid->vLeft());
  EXPECT_EQ(Public(kKFSJJHoldingCodeKey), "2606.0");
  EXPECT_TRUE(ui.calls.contains("GoToPageWithId 2635 {}"));

  // The order forms' lists go back; the queries do nothing more.
  for (int pageId : {2646, 2645}) {
    Make(pageId);
    Take(WtDataGridAnswer(kFunds, 1, 0, 1));
    ui.calls.clear();
    grid->didSelectRowAtIndexEnd(0, grid->vLeft());
    EXPECT_EQ(ui.calls, QStringList{"GoBack"});
  }
  Make(2640, "2033");
  Take(WtDataGridAnswer(kFunds, 1, 0, 1));
  ui.calls.clear();
  grid->didSelectRowAtIndexEnd(0, grid->vLeft());
  EXPECT_TRUE(ui.calls.isEmpty());
}

TEST_F(WTDataGridTest, ServerTextsBlankTheGridAndShowInAnAlert) {
  Make(2638);
  Take(WtDataGridAnswer(kFunds, 2, 0, 2));
  Text(3000, 16, u"  会话已失效  ");
  EXPECT_EQ(effects->calls, (QStringList{"var WtLogin=0", "page 2602", "信息提示: 会话已失效"}));
  EXPECT_EQ(Label(0, 0), " ");
  EXPECT_TRUE(grid->tips()->isVisibleTo(grid));
  EXPECT_TRUE(grid->pageTurner()->downNotice().isEmpty());
  effects->calls.clear();
  Text(3050, 16, u"请登录信用账户");
  EXPECT_EQ(effects->calls, QStringList{"page 2608"}) << "no alert";
  effects->calls.clear();
  Text(3004, 32, u"");
  Text(3100, 8, u"不显示");
  Text(3101, 32, u"基金已暂停");
  EXPECT_EQ(effects->calls, (QStringList{"refresh", "信息提示: 基金已暂停"}));
}

// ---- the view side

TEST_F(WTDataGridTest, SizesFromTheLabelsWithinTheirRanges) {
  struct Case {
    QString height, width;
    double rowHeight, columnWidth;
  } cases[] = {{"30", "100", 30, 100}, {"120", "300", 40, 80}, {"", "", 40, 80}, {"0", "239", 40, 239}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height.toStdString() + "/" + c.width.toStdString());
    Make(2647, "2027", c.height, c.width);
    Take(WtDataGridAnswer(kFunds, 3, 0, 3));
    EXPECT_EQ(grid->cellHeight(), c.rowHeight);
    EXPECT_EQ(grid->cellWidth(), c.columnWidth);
    EXPECT_EQ(grid->cellWidths(), QList<double>(3, c.columnWidth));
  }
  // Five columns of 80: a grid 500 wide is filled, one of 480 keeps 400.
  const std::vector<WtDataGridColumn> five = {
      {2607, u"a"}, {2606, u"b"}, {2615, u"c"}, {2612, u"d"}, {2613, u"e"}};
  for (auto [width, content] : {std::pair{500.0, 500.0}, std::pair{480.0, 400.0}}) {
    Make(2647, "2027", "30", "80", width);
    Take(WtDataGridAnswer(five, 1, 0, 1));
    EXPECT_EQ(grid->contentWidth(), content) << width;
  }
  // Three rows under a rows area of 200 points: one point more, so that it can be pulled.
  Make(2647, "2027", "30", "80");
  grid->setFrame(QRectF(0, 0, 320, 230));
  Take(WtDataGridAnswer(kFunds, 3, 0, 3));
  EXPECT_EQ(grid->vLeft()->contentSize().height(), 201);
  Take(WtDataGridAnswer(kFunds, 20, 0, 20));
  EXPECT_EQ(grid->vLeft()->contentSize().height(), 600);
}

TEST_F(WTDataGridTest, SidewaysColumnsRestOnWholeColumnsAndOneFingerTaps) {
  const std::vector<WtDataGridColumn> eight = {{2607, u"a"}, {2606, u"b"}, {2615, u"c"}, {2612, u"d"},
                                               {2613, u"e"}, {2623, u"f"}, {2619, u"g"}, {2632, u"h"}};
  Make(2638);
  Take(WtDataGridAnswer(eight, 1, 0, 1));
  QXDataGridScrollView* columns = grid->vRight();
  for (auto [stop, rest] : {std::pair{130.0, 160.0}, std::pair{110.0, 80.0}, std::pair{160.0, 160.0}}) {
    grid->scrollViewWillBeginDragging(columns);
    columns->setContentOffset(QPointF(stop, 0));
    grid->scrollViewDidScroll(columns);
    grid->scrollViewDidEndDragging(columns, false);
    EXPECT_EQ(grid->restOffset(), rest) << stop;
  }
  // The arrows' rule counts 80-point columns in 320 points.
  EXPECT_EQ(VZTradeGridArrowsAt(80, 8).left, 1.0);
  EXPECT_EQ(VZTradeGridArrowsAt(240, 8).right, 1.0);
  EXPECT_EQ(VZTradeGridArrowsAt(320, 8).right, 0.4);
  // A two-finger touch is no row.
  EXPECT_EQ(columns->rowOfTouches({QPointF(10, 10), QPointF(20, 10)}), -1);
  EXPECT_EQ(grid->vLeft()->rowOfTouches({QPointF(10, 35)}), 1);
}

}  // namespace
