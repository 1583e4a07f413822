// The money-fund grid over a real app frame: columns from its data id label with "NormalNames" titles,
// table answers written by the comm layer's table builder and decoded for real, requests caught at the
// trading send path, paging, the fund search bar's filter, row taps on both pages, server texts and the
// view side's sizes and rest positions.
#include "trade/fund/hbjj_data_grid.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/qt_gui_app.h"
#include "trade/fund/fund_search.h"
#include "trade_kit/trade_grid_fixture.h"

namespace {

constexpr char kIds[] = "2606,2607,36680,36679,36678";

// A table answer of rows first..first+count-1 in the given columns: cell "<id>.<row>" unless told.
// A table answer of rows first..first+count-1 in the given columns: cell "<id>.<row>" unless told.
struct Answer : tradetest::TradeGridAnswer {
  Answer(const std::vector<int>& ids, int total, int first, int count,
         std::function<std::u16string(int, int)> cell = {})
      : TradeGridAnswer(Titled(ids, u"服务器标题"), total, first, count, std::move(cell)) {}
};

class HBJJDataGridTest : public tradetest::TradeGridTest<HBJJDataGridComponent> {
 protected:
  HBJJDataGridComponent* Make(int pageId, const QString& ids = kIds, const QString& cellHeight = "30",
                              const QString& cellWidth = "80") {
    return MakeGrid(pageId, QRectF(0, 0, 320, 323),
                    {{"_propertyReqRows", "20"},
                     {"_propertyDataId", ids},
                     {"_propertyCellHeight", cellHeight},
                     {"_propertyCellWidth", cellWidth}});
  }
};

QString List(const QString& code, const QString& company, int first) {
  return QString(
             "id=20404\r\nreqctrl=2027\r\nctrlcount=4\r\nctrlid_0=36676\r\nctrlvalue_0=%1\r\nctrlid_1="
             "36685\r\n"
             "ctrlvalue_1=%2\r\nctrlid_2=36694\r\nctrlvalue_2=%3\r\nctrlid_3=36695\r\nctrlvalue_3=20\r\n")
      .arg(code, company)
      .arg(first);
}

TEST_F(HBJJDataGridTest, ColumnsAndTitlesComeFromTheLabelsBeforeAnyAnswer) {
  Make(3012);
  EXPECT_EQ(grid->arrayPreId(), (QStringList{"2606", "2607", "36680", "36679", "36678"}));
  EXPECT_EQ(grid->dataSource()->titles,
            (QStringList{"基金代码", "基金名称", "基金净值", "七日年化", "最低申购"}));
  // The pool is there already: twenty rows of five labels.
  EXPECT_NE(Label(19, 4), "<none>");
  EXPECT_EQ(Label(20, 0), "<none>");
  // An answer fills the columns by data id whatever its own order and titles; a missing one is empty.
  Take(Answer({36680, 2606, 2607}, 1, 0, 1));
  EXPECT_EQ(grid->dataSource()->titles[0], "基金代码");
  EXPECT_EQ(Label(0, 0), "2606.0");
  EXPECT_EQ(Label(0, 2), "36680.0");
  EXPECT_EQ(Label(0, 3), "");
  // A key without a title shows as itself.
  Make(3012, "2606,99999");
  EXPECT_EQ(grid->dataSource()->titles, (QStringList{"基金代码", "99999"}));
}

TEST_F(HBJJDataGridTest, RequestsAreTheListAndTheFilterWithoutAStartRow) {
  Make(3012);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Id() + List("", "", 0));
  EXPECT_FALSE(sent[0].queue);
  EXPECT_EQ(sent[0].instanceId, grid->getInstanceId());
  grid->requestData(true);
  EXPECT_TRUE(sent.back().queue) << "a page's re-request waits for its flush";
  Take(Answer({2606, 2607}, 95, 0, 20));
  Pull(true);
  EXPECT_EQ(Last(), Id() + List("", "", 20));
  Take(Answer({2606, 2607}, 95, 20, 20));
  // Only a company: the code goes out empty, the start row stays for the next request.
  VZNotificationCenter::Default().Post(
      QLatin1String(kFundFilterNotification),
      {{QLatin1String(kVZNotificationObjectKey), QVariantMap{{"fundCompany", "10002"}}}});
  EXPECT_EQ(Last(), Id() +
                        "id=20404\r\nreqctrl=2027\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=\r\n"
                        "ctrlid_1=36685\r\nctrlvalue_1=10002\r\n");
  grid->requestData(false);
  EXPECT_EQ(Last(), Id() + List("", "10002", 20));
  const size_t before = sent.size();
  VZNotificationCenter::Default().Post(QLatin1String(kFundFilterNotification),
                                       {{QLatin1String(kVZNotificationObjectKey), QString("519501")}});
  EXPECT_EQ(sent.size(), before) << "an object that is no dictionary";
  // Shown again: the filter and the start row are forgotten.
  grid->willDisappear();
  grid->didDisappear();
  grid->willAppear();
  grid->didAppear();
  EXPECT_EQ(Last(), Id() + List("", "", 0));
}

TEST_F(HBJJDataGridTest, TwentyRowsOfNinetyFivePageWithTheirNotices) {
  Make(3012);
  struct Step {
    int first, count;
    const char *up, *down;
  } steps[] = {{0, 20, "", "21-40(共95条)"},
               {60, 20, "41-60(共95条)", "81-95(共95条)"},
               {80, 15, "61-80(共95条)", ""}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.first);
    Take(Answer({2606, 2607}, 95, s.first, s.count));
    EXPECT_EQ(grid->pageTurner()->upNotice(), s.up);
    EXPECT_EQ(grid->pageTurner()->downNotice(), s.down);
    EXPECT_EQ(Label(0, 0), QString("2606.%1").arg(s.first));
  }
  EXPECT_EQ(Label(15, 0), " ") << "rows the last page does not reach are blank";
}

TEST_F(HBJJDataGridTest, ARowTapPublishesItsCodeAndOnTheRedemptionPagePostsIt) {
  QVariantList& redeem = Watch(kHBJJRedeemNotification);
  // A null code cell keeps its row: the third row hands its own code.
  auto codes = [](int id, int r) -> std::u16string {
    if (id == 2606) return r == 1 ? u"" : QString("51950%1").arg(r + 1).toStdU16String();
    return u"x";
  };
  for (int pageId : {3012, 3013}) {
    SCOPED_TRACE(pageId);
    Make(pageId);
    EXPECT_EQ(grid->hbjjGridType(), pageId == 3013 ? 1 : 0);
    Take(Answer({2606, 2607}, 3, 0, 3, codes));
    EXPECT_EQ(grid->stockCodes(), (QStringList{"519501", "", "519503"}));
    grid->didSelectRowAtIndexEnd(2, grid->vLeft());
    EXPECT_EQ(Public(kHBJJFundCodePublic), "519503");
    grid->didSelectRowAtIndexEnd(7, grid->vLeft());
  }
  ASSERT_EQ(redeem.size(), 1) << "only the redemption page posts, and no tap below the rows";
  EXPECT_EQ(redeem[0].toMap(), (QVariantMap{{"fundCode", "519503"}}));
}

TEST_F(HBJJDataGridTest, ATextAnswerEmptiesTheRowsAndShowsItsAlert) {
  Make(3013);
  Take(Answer({2606, 2607}, 45, 0, 20));
  Text(3000, 16, u"  会话已失效  ");
  EXPECT_EQ(effects->calls, (QStringList{"var WtLogin=0", "page 2602", "信息提示: 会话已失效"}));
  EXPECT_EQ(Label(0, 0), " ");
  EXPECT_TRUE(grid->tips()->isVisibleTo(grid));
  EXPECT_EQ(grid->tips()->text(), "没有符合条件的基金");
  EXPECT_TRUE(grid->pageTurner()->downNotice().isEmpty()) << "both pulls off";
  effects->calls.clear();
  Text(3050, 16, u"请登录信用账户");
  Text(3004, 32, u"");
  Text(3101, 32, u"基金已暂停");
  EXPECT_EQ(effects->calls, (QStringList{"page 2608", "refresh", "信息提示: 基金已暂停"}));
  // A table without rows shows the notice as well.
  Take(Answer({2606}, 0, 0, 0));
  EXPECT_TRUE(grid->tips()->isVisibleTo(grid));
}

TEST_F(HBJJDataGridTest, SizesFromTheLabelsAndColumnsRestOnWholeColumns) {
  struct Case {
    QString height, width;
    double rowHeight, columnWidth;
  } cases[] = {{"30", "100", 30, 100}, {"120", "80", 40, 80}, {"0", "0", 40, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height.toStdString());
    Make(3012, "2606,2607,36680,36679,36678,36681,36682,2623", c.height, c.width);
    EXPECT_EQ(grid->cellHeight(), c.rowHeight);
    EXPECT_EQ(grid->cellWidth(), c.columnWidth);
  }
  Make(3012, "2606,2607,36680,36679,36678,36681,36682,2623");
  Take(Answer({2606, 2607}, 1, 0, 1));
  QXDataGridScrollView* columns = grid->vRight();
  for (auto [stop, rest] : {std::pair{130.0, 160.0}, std::pair{120.0, 80.0}}) {
    grid->scrollViewWillBeginDragging(columns);
    columns->setContentOffset(QPointF(stop, 0));
    grid->scrollViewDidScroll(columns);
    grid->scrollViewDidEndDragging(columns, false);
    EXPECT_EQ(grid->restOffset(), rest) << stop;
  }
  // Five rows of 30 in a grid of 323: one point more than the rows area.
  Take(Answer({2606}, 5, 0, 5));
  EXPECT_EQ(grid->vLeft()->contentSize().height(), 323 - 30 + 1);
}

}  // namespace
