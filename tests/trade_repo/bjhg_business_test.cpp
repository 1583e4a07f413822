// The quote-repo list pages from the bundle's nibs: every member's list request under its grid's instance
// id (queued while the page shows, at once on a page turn), the product row handed to the buy form, the
// row confirms with their numbered lines and questions, the business requests under the member's own
// id (none for a row lacking a column), the reservation's overlay confirm, and the server texts.
#include "trade/repo/bjhg_business.h"

#include "platform/ui/date_picker.h"
#include "repo_fixture.h"
#include "trade/repo/bjwt_action.h"

namespace {

struct ListPage {
  const char* nib;
  int page;
  const char* member;
  int request;
};

const ListPage kPages[] = {
    {"BJHGProductPage", 3022, "BJHGTiBaoJiaShenGou", 2002},
    {"BJHGStopRenewalPage", 3023, "BJHGTingZhiXuZuo", 2007},
    {"BJHGEarlyRepurchasePage", 3024, "BJHGTiQianGouHui", 2004},
    {"BJHGReservationPage", 3025, "BJHGYuYueTiQianGouHui", 2005},
    {"BJHGReservationCancelPage", 3026, "BJHGYuYueCheXiao", 2006},
    {"BJHGCancelPage", 3027, "BJHGCheDan", 2038},
    {"BJHGDayOrdersPage", 3028, "BJHGDangRiWeiTuo", 2008},
    {"BJHGDayTradesPage", 3029, "BJHGDangRiChengJiao", 2041},
    {"BJHGCollateralPage", 3030, "BJHGChaXunZhiYaWu", 2039},
    {"BJHGNotDuePage", 3031, "BJHGSearchWeiDaoQi", 2009},
};

const QVariantMap kHolding = {{"2102", "205003"},   {"2103", "报价回购28天"}, {"2139", "20240301"},
                              {"2141", "20240302"}, {"2130", "17"},           {"2131", "20000.00"},
                              {"2276", "3.800"},    {"2277", "1.700"},        {"2196", "20240310"},
                              {"2624", "20058.30"}, {"2126", "20000.00"},     {"2127", "3.800"},
                              {"2135", "42"}};

class BJHGBusinessTest : public repotest::RepoPageTest {
 protected:
  BJHGBusiness* Member(const char* nib, int pageId, TradeDataGridComponent** grid = nullptr) {
    VZView* page = Open(nib, pageId);
    if (!page) return nullptr;
    if (grid) *grid = page->findChild<TradeDataGridComponent*>();
    return page->findChild<BJHGBusiness*>();
  }
  QString Own(BJHGBusiness* b) const { return "[" + QString::number(b->getInstanceId()) + "]\r\nid="; }
};

TEST_F(BJHGBusinessTest, EveryListAsksUnderItsGridsInstanceId) {
  for (const ListPage& p : kPages) {
    SCOPED_TRACE(p.nib);
    m_sent.clear();
    TradeDataGridComponent* grid = nullptr;
    BJHGBusiness* business = Member(p.nib, p.page, &grid);
    ASSERT_NE(business, nullptr);
    ASSERT_NE(grid, nullptr);
    EXPECT_STREQ(business->member().className, p.member);
    EXPECT_EQ(grid->delegate(), business);
    grid->didAppear();
    ASSERT_EQ(m_sent.size(), 1u);
    const QString text = QString("[%1]\r\nid=%2\r\n").arg(grid->getDataGridInstanceId()).arg(p.request);
    EXPECT_EQ(m_sent[0].text, text);
    EXPECT_TRUE(m_sent[0].queue);
    EXPECT_EQ(m_sent[0].instanceId, grid->getDataGridInstanceId());
    EXPECT_EQ(m_sent[0].pageId, p.page);
    // A page turn sends the same text at once.
    business->dataGridRequest(false);
    ASSERT_EQ(m_sent.size(), 2u);
    EXPECT_EQ(m_sent[1].text, text);
    EXPECT_FALSE(m_sent[1].queue);
  }
}

TEST_F(BJHGBusinessTest, TheProductRowGoesToTheBuyFormAndQueryRowsDoNothing) {
  BJHGBusiness* products = Member("BJHGProductPage", 3022);
  ASSERT_NE(products, nullptr);
  ASSERT_NE(products->tradeAction(), nullptr);
  products->dataGridDidSelectedRowAtIndex(0, {{"2102", "205001"}, {"2103", "报价回购7天"}});
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_TRUE(
      m_sent[0].text.endsWith("reqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=205001\r\n"));
  EXPECT_EQ(m_sent[0].instanceId, products->tradeAction()->getInstanceId()) << "the form's own lookup";
  products->dataGridDidSelectedRowAtIndex(0, {{"2103", "无代码"}});
  EXPECT_EQ(m_sent.size(), 1u) << "a row without 2102 hands an empty code";

  BJHGBusiness* orders = Member("BJHGDayOrdersPage", 3028);
  ASSERT_NE(orders, nullptr);
  orders->dataGridDidSelectedRowAtIndex(0, kHolding);
  EXPECT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(orders->confirmAlert(), nullptr);
}

TEST_F(BJHGBusinessTest, RowConfirmsAndTheirRequests) {
  const QString eight(8, ' ');
  struct Case {
    const char* nib;
    int page;
    const char* title;
    QStringList lines;
    const char* request;
  } cases[] = {
      {"BJHGStopRenewalPage",
       3023,
       "停止续做确认",
       {"1.产品代码:205003", "2.产品名称:报价回购28天", "3.委托日期:20240301", "4.购回金额:20058.30",
        "您是否确认终止该自动续约?"},
       "2007\r\nreqctrl=5113\r\nctrlcount=4\r\nctrlid_0=2102\r\nctrlvalue_0=205003\r\nctrlid_1=2141\r\n"
       "ctrlvalue_1=20240302\r\nctrlid_2=2139\r\nctrlvalue_2=20240301\r\nctrlid_3=2130\r\nctrlvalue_3="
       "17\r\n"},
      {"BJHGEarlyRepurchasePage",
       3024,
       "提前购回确认",
       {"1.产品代码:205003", "2.产品名称:报价回购28天", "3.成交日期:20240302", "4.成交金额:20000.00",
        "5.到期年收益率:3.800", "您是否确认提前购回该产品?"},
       "2004\r\nreqctrl=5113\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=205003\r\nctrlid_1=36672\r\n"
       "ctrlvalue_1=20240302\r\nctrlid_2=36673\r\nctrlvalue_2=17\r\n"},
      {"BJHGReservationCancelPage",
       3026,
       "预约撤销确认",
       {"1.产品代码:205003", "2.产品名称:报价回购28天", "3.预约日期:20240310", "4.购回金额:20000.00",
        "5.到期年收益率:3.800", "6.提前终止年收益率: 1.700", "您是否确认撤销预约购回该产品?"},
       "2006\r\nreqctrl=5113\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=205003\r\nctrlid_1=36672\r\n"
       "ctrlvalue_1=20240302\r\nctrlid_2=36673\r\nctrlvalue_2=17\r\n"},
      {"BJHGReservationPage",
       3025,
       "预约提前购回确认",
       {"1.产品代码:205003", "2.产品名称:报价回购28天", "3.预约日期:20240310", "4.购回金额:20000.00",
        "5.到期年收益率:3.800", "6.提前终止年收益率:1.700"},
       "2005\r\nreqctrl=5113\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=205003\r\nctrlid_1=36672\r\n"
       "ctrlvalue_1=20240302\r\nctrlid_2=36673\r\nctrlvalue_2=17\r\n"},
      {"BJHGCancelPage",
       3027,
       "撤单确认",
       {"1.产品代码:205003", "2.产品名称:报价回购28天", "3.委托日期:20240301", "4.委托数量:20000.00",
        "5.委托价格:3.800", "您是否确认撤单?"},
       "2038\r\nreqctrl=5113\r\nctrlcount=2\r\nctrlid_0=2102\r\nctrlvalue_0=205003\r\nctrlid_1=2135\r\n"
       "ctrlvalue_1=42\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nib);
    m_sent.clear();
    BJHGBusiness* business = Member(c.nib, c.page);
    ASSERT_NE(business, nullptr);
    business->dataGridDidSelectedRowAtIndex(0, kHolding);
    ASSERT_NE(business->confirmAlert(), nullptr);
    EXPECT_EQ(business->confirmAlert()->title(), QString::fromUtf8(c.title));
    QString message;
    for (const QString& line : c.lines) message += eight + line + "\n";
    // The closing question ends without a line feed; the reservation has none.
    if (c.page != 3025) message.chop(1);
    EXPECT_EQ(business->confirmAlert()->message(), message);
    EXPECT_TRUE(m_sent.empty());
    business->confirmAlert()->clickButton(0);
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].text, Own(business) + c.request);
    EXPECT_EQ(m_sent[0].instanceId, business->getInstanceId()) << "the member's own id, not the grid's";
    EXPECT_FALSE(m_sent[0].queue);
    EXPECT_EQ(business->rowDict(), kHolding) << "the row stays held";
  }
}

TEST_F(BJHGBusinessTest, LinesOfMissingColumnsAreLeftOutAndCancelKeepsTheRow) {
  BJHGBusiness* cancel = Member("BJHGCancelPage", 3027);
  ASSERT_NE(cancel, nullptr);
  QVariantMap row = kHolding;
  row.remove("2139");
  cancel->dataGridDidSelectedRowAtIndex(0, row);
  const QString eight(8, ' ');
  EXPECT_EQ(cancel->confirmAlert()->message(), eight + QString::fromUtf8("1.产品代码:205003\n") + eight +
                                                   QString::fromUtf8("2.产品名称:报价回购28天\n") + eight +
                                                   QString::fromUtf8("4.委托数量:20000.00\n") + eight +
                                                   QString::fromUtf8("5.委托价格:3.800\n") + eight +
                                                   QString::fromUtf8("您是否确认撤单?"));
  cancel->confirmAlert()->clickButton(1);
  EXPECT_TRUE(m_sent.empty()) << "取消 sends nothing";
  EXPECT_EQ(cancel->rowDict(), row);

  // A row without the contract number the cancel needs sends nothing.
  row.remove("2135");
  cancel->dataGridDidSelectedRowAtIndex(0, row);
  cancel->confirmAlert()->clickButton(0);
  EXPECT_TRUE(m_sent.empty());
}

TEST_F(BJHGBusinessTest, TheReservationOverlayConfirmsTheHeldRow) {
  CVZScopedTestClock clock(QDateTime(QDate(2024, 2, 29), QTime(15, 0)).toSecsSinceEpoch());
  auto* reservation = qobject_cast<BJHGYuYueTiQianGouHui*>(Member("BJHGReservationPage", 3025));
  ASSERT_NE(reservation, nullptr);
  ASSERT_NE(reservation->datePickView(), nullptr);
  EXPECT_TRUE(reservation->datePickView()->isHidden());
  EXPECT_EQ(reservation->datePicker()->date(), QDate(2024, 3, 1)) << "the next day";
  reservation->onClickSubmit();
  ASSERT_NE(reservation->confirmAlert(), nullptr);
  EXPECT_TRUE(reservation->confirmAlert()->message().isEmpty());
  reservation->confirmAlert()->clickButton(0);
  EXPECT_TRUE(m_sent.empty()) << "no row held yet";
  reservation->dataGridDidSelectedRowAtIndex(0, kHolding);
  reservation->confirmAlert()->clickButton(1);
  reservation->onClickSubmit();
  reservation->confirmAlert()->clickButton(0);
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0].text,
            Own(reservation) +
                "2005\r\nreqctrl=5113\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=205003\r\n"
                "ctrlid_1=36672\r\nctrlvalue_1=20240302\r\nctrlid_2=36673\r\nctrlvalue_2=17\r\n");
}

TEST_F(BJHGBusinessTest, ServerTexts) {
  BJHGBusiness* cancel = Member("BJHGCancelPage", 3027);
  ASSERT_NE(cancel, nullptr);
  auto effects = std::make_shared<repotest::Effects>();
  cancel->setTextEffects(effects);
  struct Case {
    int id;
    unsigned long type;
    const char* body;
    std::vector<std::string> log;
  } cases[] = {{3004, 16, " 撤单已受理 ", {"refresh", "alert 信息提示:撤单已受理"}},
               {3006, 32, "", {"refresh"}},
               {3000, 16, "", {"WtLogin=0", "page 2602"}},
               {3001, 0, "不显示", {}}};
  for (const Case& c : cases) {
    effects->log.clear();
    cancel->setData(repotest::Text(c.id, c.type, QString::fromUtf8(c.body)).get());
    EXPECT_EQ(effects->log, c.log) << c.id;
  }
}

}  // namespace
