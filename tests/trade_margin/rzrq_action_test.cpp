// The margin order form over the bundle's order pages: the six kinds, the request texts byte for byte,
// the control table decoded from real answer bytes, the submit checks and tips, the server's text ids
// with their timers on a test clock, the notification hand-over, the entry aids of the stock form it
// keeps (steps, slider, zeros, the order value in exact decimals) and the type-0 amount rules.
#include "trade/margin/rzrq_action.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>

#include "app/ui_public_proxy.h"
#include "platform/notification_center.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/user_defaults.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "trade/kit/trade_text_handler.h"
#include "trade/margin/margin_nib_classes.h"
#include "trade/margin/rzrq_confirm.h"
#include "trade/margin/rzrq_data_grid.h"
#include "trade/margin/rzrq_search.h"
#include "trade_order_form/order_form_fixture.h"

namespace {

// The text handler's timers wait here until the test runs them.
class ClockEffects : public TradeTextEffects {
 public:
  void StartOneShot(int ms, std::function<void()> fn) override { timers.push_back({ms, std::move(fn)}); }
  void RunAll() {
    auto pending = std::move(timers);
    timers.clear();
    for (auto& t : pending) t.second();
  }
  std::vector<std::pair<int, std::function<void()>>> timers;
};

class RZRQActionTest : public ordertest::OrderFormTest {
 protected:
  void SetUp() override {
    OrderFormTest::SetUp();
    VZRegisterTradeMarginNibClasses();
    m_old = VZSetUiServices(&m_ui);
  }
  void TearDown() override {
    for (const char* key : {"clvalue_index1", "clkey_index1", "clvalue_index2"})
      VZUserDefaults::Standard().RemoveObject(QString::fromLatin1(key));
    VZSetUiServices(m_old);
    OrderFormTest::TearDown();
  }
  RZRQAction* Form(const char* nib, int pageId) {
    if (m_page) m_page->release();
    m_page = QXUIFrameWork::createPageFromXibFile(QString::fromLatin1(nib));
    if (!m_page) return nullptr;
    m_page->setFrame(QRectF(0, 0, 320, 367));
    auto* form = m_page->findChild<RZRQAction*>();
    if (!form) return nullptr;
    form->setPageId(pageId);
    form->onFinishInflate();
    m_clock = std::make_shared<ClockEffects>();
    form->setTextEffects(m_clock);
    return form;
  }
  static std::unique_ptr<CVZStuffTextStruct> Text(int id, unsigned long type, const QString& body) {
    auto text = std::make_unique<CVZStuffTextStruct>();
    text->SetTextId(id);
    text->SetType(type);
    text->SetStrText(reinterpret_cast<const unsigned short*>(body.utf16()), int(body.size()));
    return text;
  }
  static VZCtrlRecord Ctrl(uint16_t id, uint32_t type, const QString& text) {
    VZCtrlRecord r;
    r.nId = id;
    r.nType = type;
    r.text = text.toStdU16String();
    return r;
  }
  void Feed(RZRQAction* form, const std::vector<VZCtrlRecord>& records) {
    std::unique_ptr<CVZStuffCtrlStruct> answer = Controls(records);
    ASSERT_NE(answer, nullptr);
    form->setData(answer.get());
  }
  void Fill(RZRQAction* form, const QString& code, const QString& price, const QString& amount) {
    form->stockCodeField()->setText(code);
    form->priceField()->setText(price);
    form->amountField()->setText(amount);
  }
  QStringList Tips() const {
    QStringList tips;
    for (const QString& call : m_ui.calls)
      if (call.startsWith("ShowTip ")) tips << call.mid(8).section(' ', 1, 1);
    return tips;
  }
  bool Called(const QString& prefix) const {
    for (const QString& call : m_ui.calls)
      if (call.startsWith(prefix)) return true;
    return false;
  }
  QString Last() const { return m_sent.empty() ? QString() : m_sent.back().text; }
  QString I(RZRQAction* form) const { return "[" + QString::number(form->getInstanceId()) + "]\r\n"; }

  CVZRecordingUiServices m_ui;
  IVZUiServices* m_old = nullptr;
  std::shared_ptr<ClockEffects> m_clock;
};

TEST_F(RZRQActionTest, SixKindsFromTheirPages) {
  struct Case {
    const char* nib;
    int page, type, order, market, amount, confirm;
    const char* caption;
    bool marketShown;
  } cases[] = {{"MarginFinancingBuyPage", 2651, 0, 1951, 1985, 36615, 1955, "可买量", true},
               {"MarginShortSellPage", 2662, 1, 1952, -1, 36621, 1956, "可卖量", false},
               {"MarginSellToRepayPage", 2653, 2, 1954, 1976, 36621, 1958, "可卖量", true},
               {"MarginBuyToReturnPage", 2664, 3, 1953, 1964, 36615, 1957, "可买量", true},
               {"MarginCollateralBuyPage", 2671, 4, 1992, 1983, 36615, 1993, "可买量", true},
               {"MarginCollateralSellPage", 2672, 5, 1994, 1984, 36621, 1995, "可卖量", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nib);
    RZRQAction* form = Form(c.nib, c.page);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->marginType(), c.type);
    EXPECT_EQ(form->getProtocalId(), c.order);
    EXPECT_EQ(form->getProtocalIdForSJWT(), c.market);
    EXPECT_EQ(form->getAmountId(), c.amount);
    EXPECT_EQ(form->getReqctrlId(), 5113);
    EXPECT_EQ(form->ableCaption()->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(form->marketSwitch()->isVisibleTo(form), c.marketShown) << "short sales offer no market price";
    auto* panel = qobject_cast<RZRQConfirm*>(form->confirmPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getProtocalId(), c.confirm);
    EXPECT_NE(qobject_cast<RZRQSearchStockBuy*>(form->searchList()), nullptr);
  }
  RZRQAction inCode;
  inCode.setMarginType(7);
  EXPECT_EQ(inCode.getProtocalId(), -1);
  EXPECT_EQ(inCode.getProtocalIdForSJWT(), -1);
  EXPECT_EQ(inCode.getReqctrlId(), -1);
  EXPECT_EQ(inCode.getAmountId(), -1);
}

TEST_F(RZRQActionTest, LookupFundsAndPriceTextsByteForByte) {
  struct Case {
    const char* nib;
    int page, id;
  } cases[] = {{"MarginFinancingBuyPage", 2651, 1951},  {"MarginShortSellPage", 2662, 1952},
               {"MarginSellToRepayPage", 2653, 1954},   {"MarginBuyToReturnPage", 2664, 1953},
               {"MarginCollateralBuyPage", 2671, 1992}, {"MarginCollateralSellPage", 2672, 1994}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nib);
    RZRQAction* form = Form(c.nib, c.page);
    ASSERT_NE(form, nullptr);
    const QString id = QString::number(c.id);
    m_sent.clear();
    form->willAppear();
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(Last(), I(form) + "id=20111\r\n") << "the funds at each showing";
    form->requestFromStock(QStringLiteral("600000"), false);
    EXPECT_EQ(Last(), I(form) + "id=" + id +
                          "\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n");
    EXPECT_FALSE(m_sent.back().queue);
    auto lookups = [&] {
      return std::count_if(m_sent.begin(), m_sent.end(), [](const auto& r) {
        return r.text.contains("ctrlid_0=2102\r\nctrlvalue_0=600000");
      });
    };
    const auto once = lookups();
    form->requestFromStock(QStringLiteral("600000"), false);
    EXPECT_EQ(lookups(), once) << "the same code is looked up once";
    form->requestFromStock(QStringLiteral("600036"), true);
    EXPECT_TRUE(m_sent.back().queue) << "queued until the page flushes";
    form->priceField()->setText(QStringLiteral(" 10.51 "));
    form->requestDataByChange();
    EXPECT_EQ(Last(), I(form) + "id=" + id +
                          "\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2127\r\nctrlvalue_0=10.51\r\n");
    const size_t before = m_sent.size();
    form->priceField()->setText(QString());
    form->requestDataByChange();
    EXPECT_EQ(m_sent.size(), before) << "no re-lookup without a price";
    form->willDisappear();
  }
}

TEST_F(RZRQActionTest, LimitAndMarketOrdersAndTheirConfirms) {
  RZRQAction* form = Form("MarginBuyToReturnPage", 2664);
  ASSERT_NE(form, nullptr);
  Fill(form, "600000", "10.5", "300");
  form->didSubmitTrade(form->submitButton());
  EXPECT_EQ(Last(), I(form) +
                        "id=1953\r\nreqctrl=5113\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n"
                        "ctrlid_1=2127\r\nctrlvalue_1=10.5\r\nctrlid_2=36615\r\nctrlvalue_2=300\r\n");
  EXPECT_EQ(form->amountField()->text(), QStringLiteral("300")) << "kept until the order is booked";
  EXPECT_FALSE(form->submitButton()->isEnabled());
  form->didSumbitOk(form->confirmPanel()->getProtocalId(), -1);
  EXPECT_EQ(Last(), I(form) + "id=1957\r\nreqctrl=-1\r\n");
  EXPECT_EQ(form->stockCodeField()->text(), "600000") << "kept until the broker books the order";
  auto refused = Text(3005, 16, QStringLiteral("可用资金不足"));
  form->setData(refused.get());
  EXPECT_EQ(form->amountField()->text(), "300") << "a refusal leaves the order as typed";
  auto booked = Text(3004, 16, QStringLiteral("委托已提交"));
  form->setData(booked.get());
  EXPECT_TRUE(form->stockCodeField()->text().isEmpty()) << "the booked order empties the form";

  // The market-price order: market 1, strategy row 2.
  VZUserDefaults::Standard().SetObject("clvalue_index1", QStringList{"限价", "对手方最优", "本方最优"});
  VZUserDefaults::Standard().SetObject("clkey_index1", QStringList{"0", "1", "2#"});
  Feed(form, {Ctrl(2167, kVZCtrlTypeDisplay, "1")});
  form->picker()->setSelRowIdx(0, 2);
  form->setPickerSelected(QStringLiteral("本方最优"));
  ASSERT_EQ(form->strategyRow(), 2);
  form->didPressSJWT(form->marketSwitch());
  ASSERT_TRUE(form->isSJWT());
  Fill(form, "600000", "", "300");
  form->didSubmitTrade(form->submitButton());
  EXPECT_EQ(Last(),
            I(form) +
                "id=1964\r\n\r\nreqctrl=5113\r\nctrlcount=4\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n"
                "ctrlid_1=2127\r\nctrlvalue_1=-1\r\nctrlid_2=36615\r\nctrlvalue_2=300\r\n"
                "ctrlid_3=2213\r\nctrlvalue_3=2#\r\n")
      << "the price is not checked";
  form->didSumbitOk(1957, -1);
  EXPECT_EQ(Last(), I(form) + "id=1964\r\nreqctrl=5122\r\n");
}

TEST_F(RZRQActionTest, MarketOrderWithoutAStrategyCodeSendsNothing) {
  RZRQAction* form = Form("MarginFinancingBuyPage", 2651);
  ASSERT_NE(form, nullptr);
  form->didPressSJWT(form->marketSwitch());
  Fill(form, "600000", "", "300");
  m_sent.clear();
  form->didSubmitTrade(form->submitButton());
  EXPECT_TRUE(m_sent.empty()) << "market index still -1";
  EXPECT_EQ(Tips().value(0), QStringLiteral("不支持市价委托"));
  EXPECT_EQ(form->amountField()->text(), QStringLiteral("300")) << "the form keeps its texts";
}

TEST_F(RZRQActionTest, SubmitChecksGiveTheirTips) {
  struct Case {
    const char* nib;
    int page;
    const char *code, *price, *amount;
    int tip;
  } cases[] = {
      {"MarginFinancingBuyPage", 2651, "", "10", "100", 1},
      {"MarginFinancingBuyPage", 2651, "60000", "10", "100", 2},
      {"MarginFinancingBuyPage", 2651, "600000", "", "100", 11},
      {"MarginShortSellPage", 2662, "600000", "", "100", 31},
      {"MarginFinancingBuyPage", 2651, "600000", "1.2.3", "100", 12},
      {"MarginFinancingBuyPage", 2651, "600000", "1a", "100", 12},
      {"MarginFinancingBuyPage", 2651, "600000", "0.00", "100", 13},
      {"MarginBuyToReturnPage", 2664, "600000", "10", "", 21},
      {"MarginCollateralSellPage", 2672, "600000", "10", "", 41},
      {"MarginFinancingBuyPage", 2651, "600000", "10", "0", 22},
      {"MarginFinancingBuyPage", 2651, "600000", "10", "1.5", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2/%3/%4").arg(c.nib, c.code, c.price, c.amount).toStdString());
    RZRQAction* form = Form(c.nib, c.page);
    ASSERT_NE(form, nullptr);
    Fill(form, c.code, c.price, c.amount);
    m_sent.clear();
    m_ui.calls.clear();
    form->didSubmitTrade(form->submitButton());
    EXPECT_TRUE(m_sent.empty());
    const QString key = QString("RZRQAction%1").arg(c.tip);
    EXPECT_EQ(Tips().value(0), VZLocalizedString(key, "NormalNames"));
    EXPECT_FALSE(Tips().value(0).isEmpty()) << "the bundle has a text for " << key.toStdString();
  }
}

TEST_F(RZRQActionTest, TextIdsOfTheServer) {
  RZRQAction* form = Form("MarginSellToRepayPage", 2653);
  ASSERT_NE(form, nullptr);
  auto* grid = m_page->findChild<RZRQDataGridComponent*>();
  ASSERT_NE(grid, nullptr);
  grid->setPageId(2653);
  grid->onFinishInflate();
  Fill(form, "600000", "10.50", "300");
  m_sent.clear();
  auto done = Text(3004, 16, QStringLiteral("委托已提交"));
  form->setData(done.get());
  EXPECT_TRUE(form->stockCodeField()->text().isEmpty());
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(Last(), I(form) + "id=20111\r\n");
  EXPECT_EQ(Tips(), QStringList{"委托已提交"});
  ASSERT_EQ(m_clock->timers.size(), 1u);
  EXPECT_EQ(m_clock->timers[0].first, 1000);
  // The grid under 2653 asks again for the page it shows.
  m_clock->RunAll();
  ASSERT_EQ(m_sent.size(), 2u);
  EXPECT_TRUE(Last().contains("id=2010\r\nreqctrl=5113\r\nctrlcount=4\r\n")) << Last().toStdString();

  m_ui.calls.clear();
  Fill(form, "600000", "10.50", "300");
  auto quiet = Text(3055, 32, QStringLiteral("不显示"));
  form->setData(quiet.get());
  EXPECT_TRUE(Tips().isEmpty());
  EXPECT_EQ(form->stockCodeField()->text(), QStringLiteral("600000")) << "3055 leaves the form";

  auto confirm = Text(3020, 0, QStringLiteral("操作类别：卖券还款"));
  form->setData(confirm.get());
  EXPECT_TRUE(Called("ShowDlg"));
  EXPECT_TRUE(Tips().isEmpty()) << "a type-0 confirmation is the panel's";

  struct Lost {
    int id, page;
  } losts[] = {{3000, 2602}, {3051, 2608}};
  for (const Lost& l : losts) {
    m_ui.calls.clear();
    auto lost = Text(l.id, 0, QString());
    form->setData(lost.get());
    EXPECT_EQ(Tips().value(0), VZLocalizedString("rzrq_network_disconnect_alert", "NormalNames"));
    EXPECT_FALSE(Called(QString("GoToPageWithId %1").arg(l.page))) << "not before the second";
    ASSERT_EQ(m_clock->timers.size(), 1u);
    EXPECT_EQ(m_clock->timers[0].first, 1000);
    m_clock->RunAll();
    EXPECT_TRUE(Called(QString("GoToPageWithId %1").arg(l.page)));
  }
}

TEST_F(RZRQActionTest, AvailableAmountBeforeTheFirstLineFeed) {
  RZRQAction* form = Form("MarginFinancingBuyPage", 2651);
  ASSERT_NE(form, nullptr);
  Feed(form, {Ctrl(36614, kVZCtrlTypeDisplay, "  12300\n可买")});
  EXPECT_EQ(form->ableAmountLabel()->text(), QStringLiteral("12300"));
  EXPECT_TRUE(form->ableAmountLabel()->isVisibleTo(form));
  EXPECT_TRUE(form->ableCaption()->isVisibleTo(form));
  Feed(form, {Ctrl(36614, kVZCtrlTypeDisplay, "12300")});
  EXPECT_FALSE(form->ableAmountLabel()->isVisibleTo(form)) << "no line feed: no amount";
  EXPECT_FALSE(form->ableCaption()->isVisibleTo(form));
  EXPECT_EQ(RZRQAction::availableOf("\n12\n"), QStringLiteral("12")) << "a feed at 0 does not end it";

  // A list row's amount is shown once instead of the server's.
  RZRQAction* sell = Form("MarginSellToRepayPage", 2653);
  ASSERT_NE(sell, nullptr);
  sell->willAppear();
  VZNotificationCenter::Default().Post(
      "RZRQ_TRADE_Notification",
      {{"object", QVariantMap{{"RZRQ_FUNDCODE", "600000"}, {"AVAIL_AMOUNT_PARA", "500"}}}});
  EXPECT_EQ(sell->stockCodeField()->text(), QStringLiteral("600000"));
  EXPECT_TRUE(Last().contains("ctrlvalue_0=600000")) << "looked up at once";
  Feed(sell, {Ctrl(36620, kVZCtrlTypeDisplay, "900\n可卖")});
  EXPECT_EQ(sell->ableAmountLabel()->text(), QStringLiteral("500"));
  Feed(sell, {Ctrl(36620, kVZCtrlTypeDisplay, "900\n可卖")});
  EXPECT_EQ(sell->ableAmountLabel()->text(), QStringLiteral("900")) << "the kept amount is forgotten";
  sell->willDisappear();
}

TEST_F(RZRQActionTest, HandOverOnlyOnTheKindsThatTakeIt) {
  struct Case {
    const char* nib;
    int page;
    bool takes;
  } cases[] = {{"MarginFinancingBuyPage", 2651, false},  {"MarginShortSellPage", 2662, true},
               {"MarginSellToRepayPage", 2653, true},    {"MarginBuyToReturnPage", 2664, true},
               {"MarginCollateralBuyPage", 2671, false}, {"MarginCollateralSellPage", 2672, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nib);
    RZRQAction* form = Form(c.nib, c.page);
    ASSERT_NE(form, nullptr);
    form->willAppear();
    Fill(form, "000001", "9.00", "100");
    m_sent.clear();
    VZNotificationCenter::Default().Post("RZRQ_TRADE_Notification",
                                         {{"object", QVariantMap{{"RZRQ_FUNDCODE", "600000"}}}});
    EXPECT_TRUE(form->amountField()->text().isEmpty()) << "cleared whatever the kind";
    EXPECT_EQ(form->stockCodeField()->text(), c.takes ? QString("600000") : QString());
    EXPECT_EQ(!m_sent.empty() && Last().contains("ctrlid_0=2102"), c.takes);
    form->willDisappear();
  }
  RZRQAction* form = Form("MarginSellToRepayPage", 2653);
  form->willAppear();
  m_sent.clear();
  VZNotificationCenter::Default().Post("RZRQ_TRADE_Notification",
                                       {{"object", QVariantMap{{"AVAIL_AMOUNT_PARA", "500"}}}});
  EXPECT_TRUE(form->stockCodeField()->text().isEmpty());
  EXPECT_TRUE(m_sent.empty()) << "no code, no lookup";
  EXPECT_EQ(form->keptAvailable().value_or(QString()), QStringLiteral("500"));
  form->willDisappear();
}

TEST_F(RZRQActionTest, ControlTableByKindAndPage) {
  RZRQAction* repay = Form("MarginSellToRepayPage", 2653);
  ASSERT_NE(repay, nullptr);
  repay->willAppear();
  EXPECT_EQ(repay->lowerCaption()->text(), QStringLiteral("现价"));
  Feed(repay, {Ctrl(2124, kVZCtrlTypeDisplay, " 10.20 "), Ctrl(36617, kVZCtrlTypeDisplay, "9.18"),
               Ctrl(36616, kVZCtrlTypeDisplay, "11.22"), Ctrl(2127, kVZCtrlTypeDisplay, "10.99"),
               Ctrl(2103, kVZCtrlTypeDisplay, " 浦发银行 "), Ctrl(2102, kVZCtrlTypeDisplay, "600000")});
  EXPECT_EQ(repay->lowerLabel()->text(), QStringLiteral("10.20")) << "the current price on 2653";
  EXPECT_EQ(repay->upperLabel()->text(), QStringLiteral("11.22"));
  EXPECT_TRUE(repay->priceField()->text().isEmpty()) << "2127 of kind 0 is no price";
  EXPECT_EQ(repay->stockNameLabel()->text(), QStringLiteral("浦发银行"));
  EXPECT_FALSE(repay->needsRequest());
  repay->willDisappear();

  RZRQAction* buy = Form("MarginFinancingBuyPage", 2651);
  ASSERT_NE(buy, nullptr);
  buy->willAppear();
  EXPECT_EQ(buy->lowerCaption()->text(), QStringLiteral("跌停"));
  Feed(buy, {Ctrl(2124, kVZCtrlTypeDisplay, "10.20"), Ctrl(36617, kVZCtrlTypeDisplay, "9.18"),
             Ctrl(2127, kVZCtrlTypeValue, " 10.30 "), Ctrl(36646, kVZCtrlTypeDisplay, " 12345.67 "),
             Ctrl(36650, kVZCtrlTypeDisplay, "4000.00"), Ctrl(36696, kVZCtrlTypeDisplay, "  "),
             Ctrl(36697, kVZCtrlTypeDisplay, "88.00"), Ctrl(36618, kVZCtrlTypeBook, "1\n1\nx\nff\t"),
             Ctrl(36618, kVZCtrlTypeDisplay, "not a table")});
  EXPECT_EQ(buy->lowerLabel()->text(), QStringLiteral("9.18")) << "2124 is ignored off 2653";
  EXPECT_EQ(buy->priceField()->text(), QStringLiteral("10.30"));
  EXPECT_EQ(buy->ableMoneyLabel()->text(), QStringLiteral("12345.67"));
  EXPECT_EQ(buy->safeMoneyLabel()->text(), QStringLiteral("4000.00"));
  EXPECT_EQ(buy->liabilitiesLabel()->text(), QString()) << "blanks only empty the label";
  EXPECT_EQ(buy->owedLabel()->text(), QStringLiteral("88.00"));

  // Ratio colours.
  struct Ratio {
    const char* text;
    QColor colour;
  } ratios[] = {{"301%", Qt::blue},
                {"300%", Qt::black},
                {"150%", Qt::black},
                {"149.9%", Qt::red},
                {"\n 310.5 %\n", Qt::blue}};
  for (const Ratio& r : ratios) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(RZRQAction::ratioColour(QString::fromUtf8(r.text)), r.colour);
  }
  Feed(buy, {Ctrl(36648, kVZCtrlTypeDisplay, " 149.9% ")});
  EXPECT_EQ(buy->ratioLabel()->text(), QStringLiteral("149.9%"));
  EXPECT_EQ(buy->ratioLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));

  // The strategies of the market 2167 names.
  VZUserDefaults::Standard().SetObject("clvalue_index2", QStringList{"对手方最优", "本方最优"});
  Feed(buy, {Ctrl(2167, kVZCtrlTypeDisplay, "2")});
  EXPECT_EQ(buy->marketIndex(), 2);
  EXPECT_EQ(buy->strategyNames(), (QStringList{"对手方最优", "本方最优"}));
  EXPECT_EQ(buy->strategyButton()->title(VZControlState::Normal), QStringLiteral("对手方最优"));
  // A pick stays while answers name the same market's list again; another list starts at its first row.
  buy->picker()->setSelRowIdx(0, 1);
  buy->picker()->reloadAllComponents();
  ASSERT_EQ(buy->strategyRow(), 1);
  Feed(buy, {Ctrl(2167, kVZCtrlTypeDisplay, "2")});
  EXPECT_EQ(buy->strategyRow(), 1);
  EXPECT_EQ(buy->strategyButton()->title(VZControlState::Normal), QStringLiteral("本方最优"));
  VZUserDefaults::Standard().SetObject("clvalue_index3", QStringList{"限价", "本方最优"});
  Feed(buy, {Ctrl(2167, kVZCtrlTypeDisplay, "3")});
  EXPECT_EQ(buy->strategyRow(), 0);
  EXPECT_EQ(buy->strategyButton()->title(VZControlState::Normal), QStringLiteral("限价"));
  Feed(buy, {Ctrl(2167, kVZCtrlTypeDisplay, "5")});
  EXPECT_EQ(buy->marketIndex(), 5);
  EXPECT_EQ(buy->strategyNames().size(), 2) << "no list for market 5 keeps the names";
  buy->willDisappear();
}

TEST_F(RZRQActionTest, TypeZeroAmountRulesAndTheEntryAids) {
  RZRQAction* form = Form("MarginFinancingBuyPage", 2651);
  ASSERT_NE(form, nullptr);
  struct End {
    const char* amount;
    int tip;  // -1: none
  } ends[] = {{"150", 51}, {"200", -1}, {"2000000", 0}};
  for (const End& e : ends) {
    SCOPED_TRACE(e.amount);
    m_ui.calls.clear();
    form->amountField()->setText(e.amount);
    form->didFinishInputAmount(form->amountField());
    form->didFinishEdit(form->amountField());
    const QString expected =
        e.tip < 0 ? QString() : VZLocalizedString(QString("RZRQAction%1").arg(e.tip), "NormalNames");
    EXPECT_EQ(Tips().value(0), expected);
  }
  RZRQAction* other = Form("MarginCollateralBuyPage", 2671);
  m_ui.calls.clear();
  other->amountField()->setText("150");
  other->didFinishEdit(other->amountField());
  EXPECT_TRUE(Tips().isEmpty()) << "only type 0 keeps to lots";
  EXPECT_TRUE(other->keypad()->shouldChangeCharactersInRange(other->amountField(), {12, 0}, "1"));

  // Steps within the stops, exact decimals.
  form = Form("MarginFinancingBuyPage", 2651);
  Feed(form, {Ctrl(36616, kVZCtrlTypeDisplay, "11.00"), Ctrl(36617, kVZCtrlTypeDisplay, "9.00")});
  form->priceField()->setText("10.00");
  EXPECT_TRUE(form->changePriceByBtn(17));
  EXPECT_EQ(form->priceField()->text(), QStringLiteral("11.00"));
  EXPECT_FALSE(form->changePriceByBtn(17)) << "at the stop";
  form->priceField()->setText("9.50");
  EXPECT_TRUE(form->changePriceByBtn(12));
  EXPECT_EQ(form->priceField()->text(), QStringLiteral("9.00"));
  form->priceField()->setText("9.99");
  form->changePriceByClick(form->addPriceButton());
  EXPECT_EQ(form->priceField()->text(), QStringLiteral("10.00"));
  m_sent.clear();
  form->priceField()->setText("10.5");
  form->amountField()->setText("300");
  form->changeNeedMoney();
  EXPECT_EQ(form->needMoneyButton()->title(VZControlState::Normal), QStringLiteral("3150.00"));
  EXPECT_TRUE(Last().contains("ctrlid_0=2127\r\nctrlvalue_0=10.5")) << "every value refresh re-looks up";
  EXPECT_EQ(TradeAction::orderValueText("10.37", "123456").value_or(QString()), QStringLiteral("1280238.72"));
  ASSERT_TRUE(form->needMoneyTimer()->isActive());
  EXPECT_EQ(form->needMoneyTimer()->interval(), 3000);
  // Editing the amount again starts the 3.0 s anew; when they run out the value goes.
  form->needMoneyTimer()->stop();
  form->amountField()->setText("400");
  ASSERT_TRUE(form->needMoneyTimer()->isActive());
  EXPECT_EQ(form->needMoneyButton()->title(VZControlState::Normal), QStringLiteral("4200.00"));
  EXPECT_TRUE(form->needMoneyButton()->isVisibleTo(form));
  form->hideBtnNeedMoney();
  EXPECT_FALSE(form->needMoneyButton()->isVisibleTo(form));
  EXPECT_EQ(TradeAction::sliderAmount(0.5, 1.0, 1050), 500);
  EXPECT_EQ(TradeAction::sliderAmount(1.0, 1.0, 1050), 1050);
  struct Zeros {
    const char *amount, *type0, *other;
  } zeros[] = {{"12345", "12345000", "12345000"},
               {"123456", "12345600", "123456000"},
               {"1234567", "12345670", "1234567000"},
               {"12345678", "12345678", "12345678000"}};
  for (const Zeros& z : zeros) {
    EXPECT_EQ(TradeOrderKeypad::amountWithZeros(z.amount, true), QString(z.type0));
    EXPECT_EQ(TradeOrderKeypad::amountWithZeros(z.amount, false), QString(z.other));
  }
  // Twelve characters on type 0 (the kind's twelve elsewhere); six in the code field.
  // The length is the field's, refused with its word as every other refused key.
  EXPECT_TRUE(form->amountField()->acceptsText(QString(12, QLatin1Char('1'))));
  QString word;
  EXPECT_FALSE(form->amountField()->acceptsText(QString(13, QLatin1Char('1')), &word));
  EXPECT_EQ(word, QString::fromUtf8("数量最多12位"));
  EXPECT_FALSE(form->keypad()->shouldChangeCharactersInRange(form->stockCodeField(), {6, 0}, "1"));
}

TEST_F(RZRQActionTest, AppearingWithACodeAndAfterLeavingTrading) {
  RZRQAction* form = Form("MarginFinancingBuyPage", 2651);
  ASSERT_NE(form, nullptr);
  form->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"RZRQ_FUNDCODE", "600000"}}));
  m_sent.clear();
  form->willAppear();
  form->didAppear();
  EXPECT_EQ(form->stockCodeField()->text(), QStringLiteral("600000"));
  std::vector<TradeRequest> lookups;
  for (const TradeRequest& r : m_sent)
    if (r.text.contains("ctrlid_0=2102")) lookups.push_back(r);
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_TRUE(lookups[0].queue) << "the lookup waits for the page";
  EXPECT_FALSE(form->getPageData()->contains("RZRQ_FUNDCODE"));
  form->willDisappear();
  form->willAppear();
  form->didAppear();
  EXPECT_TRUE(form->stockCodeField()->text().isEmpty()) << "hidden once, empty again";

  form->stockCodeField()->setText("600000");
  QX_UI_Public_Proxy::SetPublicValue("isExitWeiTuo", "YES");
  form->didAppear();
  EXPECT_TRUE(form->stockCodeField()->text().isEmpty());
  form->willDisappear();
  EXPECT_TRUE(QX_UI_Public_Proxy::GetPublicValue("isExitWeiTuo").toString().isEmpty());
}

TEST_F(RZRQActionTest, RightItemOpensTheListPage) {
  struct Case {
    const char* nib;
    int page, list;
  } cases[] = {{"MarginFinancingBuyPage", 2651, 2652},
               {"MarginSellToRepayPage", 2653, 2654},
               {"MarginShortSellPage", 2662, 2663},
               {"MarginBuyToReturnPage", 2664, 2665},
               {"MarginCollateralBuyPage", 2671, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nib);
    RZRQAction* form = Form(c.nib, c.page);
    m_ui.calls.clear();
    form->onRightItemClick();
    EXPECT_EQ(Called(QString("GoToPageWithId %1").arg(c.list)), c.list != 0);
    EXPECT_EQ(Called("GoToPageWithId"), c.list != 0);
  }
}

}  // namespace
