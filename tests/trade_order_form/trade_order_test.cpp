// The order form's orders over the bundle's pages: the checks and their messages, the limit-price and
// market-price order texts byte for byte, the server's text answers and the submit button, the
// confirmation in the panel and the confirm texts of both pages, the swallowed tip, the risk warning and
// the input-time lot checks.
#include <QTest>

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "order_form_fixture.h"
#include "platform/ui/view_animation.h"
#include "platform/user_defaults.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"

namespace {

using ordertest::OrderFormTest;

// Common base of the tests. Tips, dialogs and alerts end up as strings in m_ui.calls and outgoing
// requests in the inherited m_sent, so a test fills the fields, calls the form's handlers directly
// and then reads both logs. Neither log empties itself between steps: a test that counts entries
// clears it first.
class TradeOrderTest : public OrderFormTest {
 protected:
  // The base goes first. VZSetUiServices returns the service it replaces, which is kept for
  // TearDown.
  void SetUp() override {
    OrderFormTest::SetUp();
    m_old = VZSetUiServices(&m_ui);
  }
  // Undone in reverse order: the global pointer must leave m_ui before the fixture object, and
  // m_ui with it, is destroyed.
  void TearDown() override {
    VZSetUiServices(m_old);
    OrderFormTest::TearDown();
  }
  // The result can be null when the page does not open, so callers assert on it before use.
  TradeAction* Buy() { return Open("TradeBuyPage", kPageTradeBuy); }
  TradeAction* Sell() { return Open("TradeSellPage", kPageTradeSell); }
  // Taken from the product's own function, so the byte comparisons prove that the line closes an
  // order text, not what it contains.
  static QString Device() { return VZTradeDeviceLine(); }
  // Builds a server text answer. The length is passed in UTF-16 units, which is what
  // QString::size() counts. The caller keeps ownership, and setData gets only the raw pointer.
  static std::unique_ptr<CVZStuffTextStruct> Text(int id, unsigned long type, const QString& body) {
    auto text = std::make_unique<CVZStuffTextStruct>();
    text->SetTextId(id);
    text->SetType(type);
    text->SetStrText(reinterpret_cast<const unsigned short*>(body.utf16()), int(body.size()));
    return text;
  }
  // Sets the texts only. The handlers that run when editing ends are not called here, so tests of
  // input-time behaviour call them themselves.
  void Fill(TradeAction* form, const QString& code, const QString& price, const QString& amount) {
    form->stockCodeField()->setText(code);
    form->priceField()->setText(price);
    form->amountField()->setText(amount);
  }
  // The tips shown, by their texts.
  QStringList Tips() const {
    // The prefix "ShowTip " is 8 characters long, so mid(8) leaves the message. Call order is
    // kept, which makes last() the newest tip.
    QStringList tips;
    for (const QString& call : m_ui.calls)
      if (call.startsWith("ShowTip ")) tips << call.mid(8);
    return tips;
  }
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_old = nullptr;
};

TEST_F(TradeOrderTest, TheChecksOfCodePriceAndAmountByDirection) {
  TradeAction* buy = Buy();
  ASSERT_NE(buy, nullptr);
  // 1 means empty, 2 a length other than six, 0 accepted.
  EXPECT_EQ(buy->checkStockCode(""), 1);
  EXPECT_EQ(buy->checkStockCode("60000"), 2);
  EXPECT_EQ(buy->checkStockCode("6000001"), 2);
  EXPECT_EQ(buy->checkStockCode("600000"), 0);
  // checkFormat looks at less than the full number: it lets the empty text and "10.5.1" through
  // and stops "1e3". The table below shows checkPrice refusing "10.5.1" with 12.
  EXPECT_TRUE(TradeAction::checkFormat(""));
  EXPECT_TRUE(TradeAction::checkFormat("10.5.1"));
  EXPECT_FALSE(TradeAction::checkFormat("1e3"));
  // 0 is a pass and 12 a malformed number. Only the empty text depends on direction: 11 or 31 for
  // the price, 21 or 41 for the amount. A zero price gives 13, a zero amount 22. "0.00" is a zero
  // price but a malformed amount, since amounts take no decimal point, and "0.00001" fails on its
  // five decimals before its value matters.
  struct Case {
    const char* text;
    int buyPrice, sellPrice, buyAmount, sellAmount;
  } cases[] = {
      {"", 11, 31, 21, 41},        {"1a", 12, 12, 12, 12},     {"0", 13, 13, 22, 22},
      {"0.00", 13, 13, 12, 12},    {"10.5.1", 12, 12, 12, 12}, {"10.50", 0, 0, 12, 12},
      {"100", 0, 0, 0, 0},         {"-1", 12, 12, 12, 12},     {"10.12345", 12, 12, 12, 12},
      {"0.00001", 12, 12, 12, 12},
  };
  // The page opened for the code checks is given up before the loop opens its own, and buy is not
  // used after this.
  m_page->release();
  m_page = nullptr;
  for (bool isBuy : {true, false}) {
    TradeAction* form = isBuy ? Buy() : Sell();
    ASSERT_NE(form, nullptr);
    for (const Case& c : cases) {
      // The same text goes through both checks, so "10.50" must pass as a price (0) and fail as an
      // amount (12).
      EXPECT_EQ(form->checkPrice(c.text), isBuy ? c.buyPrice : c.sellPrice) << c.text;
      EXPECT_EQ(form->checkAmount(c.text), isBuy ? c.buyAmount : c.sellAmount) << c.text;
    }
    m_page->release();
    m_page = nullptr;
  }
}

TEST_F(TradeOrderTest, AFailedCheckShowsItsMessageAndSendsNothing) {
  TradeAction* form = Sell();
  ASSERT_NE(form, nullptr);
  // Each row has one fault and is otherwise valid, so the message can come from that check alone.
  // The last two rows show the decimal limit following the code: two places for 600000, three for
  // 510050.
  struct Case {
    const char *code, *price, *amount, *message;
  } cases[] = {
      {"", "10.00", "100", "请输入证券代码"},         {"60000", "10.00", "100", "证券代码必须为6位"},
      {"600000", "", "100", "请输入卖出价格"},        {"600000", "1x", "100", "输入格式错误，请输入数字"},
      {"600000", "0", "100", "委托价格必须大于0"},    {"600000", "10.00", "", "请输入卖出数量"},
      {"600000", "10.00", "0", "委托数量必须大于0"},  {"600000", "7.888", "100", "价格最多两位小数"},
      {"510050", "2.8888", "100", "价格最多三位小数"}};
  for (const Case& c : cases) {
    // Cleared for each row, or last() could return the message of the row before.
    m_ui.calls.clear();
    Fill(form, c.code, c.price, c.amount);
    form->didSubmitTrade(form->submitButton());
    ASSERT_FALSE(Tips().isEmpty()) << c.code << "/" << c.price << "/" << c.amount;
    EXPECT_TRUE(Tips().last().contains(QString::fromUtf8(c.message))) << Tips().last().toStdString();
    // m_sent is not cleared in this loop, so a request sent by an earlier row would fail here too.
    EXPECT_TRUE(m_sent.empty());
    EXPECT_TRUE(form->submitButton()->isEnabled());
  }
}

// The order goes with the numbers the fields show once settled, the figures the confirmation names.
TEST_F(TradeOrderTest, TheOrderSendsTheNumbersTheFieldsShow) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  // Leading zeros, outer spaces and a bare trailing point go, but a typed trailing zero stays:
  // "007.80" becomes "7.80", not "7.8".
  const struct {
    const char *code, *price, *amount, *sentPrice, *sentAmount;
  } cases[] = {{"600000", "007.80", "00100", "7.80", "100"},
               {"510050", "1.", "0100", "1", "100"},
               {"600000", " 7.8 ", "100", "7.8", "100"}};
  for (const auto& c : cases) {
    m_sent.clear();
    Fill(form, c.code, c.price, c.amount);
    // Calling the handler directly gets past the button, which the previous row's order left
    // disabled without an answer.
    form->didSubmitTrade(form->submitButton());
    ASSERT_EQ(m_sent.size(), 1u) << c.price << "/" << c.amount;
    const QString sent = m_sent[0].text;
    // The "=" and the line end pin the whole value: "=100\r\n" is not found inside "=00100\r\n".
    EXPECT_TRUE(sent.contains(QString("=%1\r\n").arg(c.sentPrice))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QString("=%1\r\n").arg(c.sentAmount))) << sent.toStdString();
    // Skipped for the row whose amount needs no settling, where the typed and the sent text are
    // the same.
    if (QString(c.amount) != c.sentAmount)
      EXPECT_FALSE(sent.contains(QString("=%1\r\n").arg(c.amount))) << "not as typed: " << sent.toStdString();
    EXPECT_EQ(form->priceField()->text(), c.sentPrice) << "the field shows what went";
  }
}

// A price finer than the market's tick is neither rounded nor sent to the server (which would propose
// another price): the form says so once and keeps the typed text.
TEST_F(TradeOrderTest, APriceOffTheTickIsKeptAndSaidNotAskedAbout) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  // A null tip marks a price the form accepts, for which one request is expected instead of a
  // message.
  struct Case {
    const char *code, *price, *tip;
  } cases[] = {{"600000", "7.88888", "价格最多两位小数"},
               {"600000", "1.0888", "价格最多两位小数"},
               {"600000", "7.8", nullptr},
               {"510050", "2.888", nullptr},
               {"510050", "2.8888", "价格最多三位小数"}};
  for (const Case& c : cases) {
    // The code goes in before the price because it decides how many decimals are allowed. The logs
    // are cleared after it, so nothing set off by the code change is counted.
    form->stockCodeField()->setText(c.code);
    m_sent.clear();
    m_ui.calls.clear();
    form->priceField()->setText(c.price);
    // Editing ends twice on the same text: the second call must neither repeat the tip nor send
    // another request.
    form->didInputPrice(form->priceField());
    form->didInputPrice(form->priceField());
    EXPECT_EQ(form->priceField()->text(), c.price);
    // A well-formed price is asked about once, however often its editing ends.
    EXPECT_EQ(m_sent.size(), c.tip ? 0u : 1u) << c.price;
    ASSERT_EQ(Tips().size(), c.tip ? 1 : 0) << c.price << " is said once";
    if (c.tip) EXPECT_TRUE(Tips()[0].contains(QString::fromUtf8(c.tip))) << c.price;
  }
}

TEST_F(TradeOrderTest, TheLimitAndMarketPriceOrderTextsByteForByte) {
  // The two directions differ in the page id, the reqctrl value and the control that carries the
  // amount. Code and price use 2102 and 2127 on both.
  struct Case {
    bool buy;
    int id, reqctrl, amountCtrl;
  } cases[] = {{true, 1804, 2001, 36615}, {false, 1805, 2002, 36621}};
  for (const Case& c : cases) {
    m_sent.clear();
    TradeAction* form = c.buy ? Buy() : Sell();
    ASSERT_NE(form, nullptr);
    // The instance id stands in brackets on the first line of each request, so it is read from the
    // open form rather than fixed here.
    const int inst = form->getInstanceId();
    // The spaces around the code must not reach the order text, which expects plain 600000.
    Fill(form, " 600000 ", "7.92", "100");
    form->didSubmitTrade(form->submitButton());
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].requestType, 0xa0000);
    EXPECT_FALSE(m_sent[0].queue);
    EXPECT_EQ(m_sent[0].text,
              QString("[%1]\r\nid=%2\r\n\r\nreqctrl=%3\r\nctrlcount=3\r\nctrlid_0=2102\r\n"
                      "ctrlvalue_0=600000\r\nctrlid_1=2127\r\nctrlvalue_1=7.92\r\nctrlid_2=%4\r\n"
                      "ctrlvalue_2=100\r\n")
                      .arg(inst)
                      .arg(c.id)
                      .arg(c.reqctrl)
                      .arg(c.amountCtrl) +
                  Device());
    // Sent: the button dimmed and off until an answer, the amount kept as typed (a refusal leaves it).
    EXPECT_FALSE(form->submitButton()->isEnabled());
    EXPECT_DOUBLE_EQ(VZAlpha(form->submitButton()), 0.6);
    EXPECT_EQ(form->amountField()->text(), QStringLiteral("100"));
    m_page->release();
    m_page = nullptr;
  }

  // Market price: the strategy key of the market at the chosen row, an empty price accepted.
  VZUserDefaults::Standard().SetObject("clvalue_SH",
                                       QStringList({"最优五档即时成交剩余撤销", "最优五档转限价"}));
  // The two lists run in parallel: row 1 shows "最优五档转限价" and has the key "b", which the order
  // below carries as ctrlvalue_3.
  VZUserDefaults::Standard().SetObject("clkey_SH", QStringList({"a", "b"}));
  m_sent.clear();
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  // The market text "SH" selects the lists stored under the _SH suffix and brings out the
  // market-price switch.
  auto market = Controls({{36646, kVZCtrlTypeDisplay, 0, u"SH"}});
  form->setData(market.get());
  ASSERT_FALSE(form->marketSwitch()->isHidden());
  form->didPressSJWT(form->marketSwitch());
  EXPECT_TRUE(form->isSJWT());
  EXPECT_FALSE(form->strategyButton()->isHidden());
  form->picker()->setSelRowIdx(0, 1);
  form->setPickerSelected("最优五档转限价");
  EXPECT_EQ(form->pickerIndex(), 1);
  EXPECT_EQ(form->strategyButton()->title(VZControlState::Normal), "最优五档转限价");
  Fill(form, "600000", "", "200");
  form->didSubmitTrade(form->submitButton());
  ASSERT_EQ(m_sent.size(), 1u);
  // Compared with a limit order, the price control stays in place with an empty value, and a
  // fourth control, 36647, carries the strategy key, so ctrlcount is 4.
  EXPECT_EQ(m_sent[0].text,
            QString("[%1]\r\nid=1804\r\n\r\nreqctrl=2001\r\nctrlcount=4\r\nctrlid_0=2102\r\n"
                    "ctrlvalue_0=600000\r\nctrlid_1=2127\r\nctrlvalue_1=\r\nctrlid_2=36615\r\n"
                    "ctrlvalue_2=200\r\nctrlid_3=36647\r\nctrlvalue_3=b\r\n")
                    .arg(form->getInstanceId()) +
                Device());
  // Off again: the price is checked again.
  form->didPressSJWT(form->marketSwitch());
  EXPECT_TRUE(form->strategyButton()->isHidden());
  Fill(form, "600000", "", "200");
  form->didSubmitTrade(form->submitButton());
  // Still the one market order from before: with the switch off, the empty price stops the second
  // submit.
  EXPECT_EQ(m_sent.size(), 1u);
}

// Every market-price strategy vz-sim names, picked on either form, reads whole inside the strategy
// button: one line or two halves in a face no smaller than 8 pixels, no line wider than the button and
// the two lines' ink apart.
TEST_F(TradeOrderTest, EveryStrategyNameFitsTheStrategyButton) {
  const char* const names[] = {"限价委托",         "对手方最优价格",           "本方最优价格",
                               "即时成交剩余撤销", "最优五档即时成交剩余撤销", "最优五档即时成交剩余转限价",
                               "全额成交或撤销"};
  // Both pages are opened while the list is built, before the first pass of the loop, so the two
  // forms exist side by side.
  for (TradeAction* form : {Buy(), Sell()}) {
    ASSERT_NE(form, nullptr);
    VZButton* button = form->strategyButton();
    ASSERT_NE(button, nullptr);
    const QSizeF box = QRectF(button->rect()).size();
    QStringList seen;
    for (const char* name : names) {
      SCOPED_TRACE(name);
      form->setPickerSelected(QString::fromUtf8(name));
      const VZTitleFit fit = button->titleFit();
      // The joined lines must give back the full name, which rules out a cut or elided title.
      EXPECT_EQ(fit.lines.join(QString()), QString::fromUtf8(name));
      // QFontInfo reports the font really used, which can differ from the size that was asked for.
      EXPECT_GE(QFontInfo(fit.font).pixelSize(), 8);
      const QFontMetricsF metrics(fit.font);
      for (const QString& line : fit.lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), box.width()) << line.toStdString();
        // Each line's ink may take at most its share of the height: with two lines in a button 30
        // pixels high, 15 pixels each.
        EXPECT_LE(metrics.tightBoundingRect(line).height() * fit.lines.size(), box.height());
      }
      // What the user reads tells the strategies apart.
      seen << fit.lines.join(u'|');
    }
    // removeDuplicates returns how many entries it removed, so 0 means that no two strategies read
    // the same on this form.
    EXPECT_EQ(seen.removeDuplicates(), 0);
  }
}

TEST_F(TradeOrderTest, TheTextIdsThatGiveTheSubmitButtonBack) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  // Three outcomes: 3004 and 3006 free the button and empty the amount, 3001 and 3016 leave the
  // button off, and the rest free it but keep the amount.
  struct Case {
    int id;
    bool enabled, amountEmptied;
  } cases[] = {{3004, true, true},  {3006, true, true},  {3005, true, false},  {3007, true, false},
               {3017, true, false}, {3018, true, false}, {3019, true, false},  {3021, true, false},
               {3022, true, false}, {3023, true, false}, {3001, false, false}, {3016, false, false}};
  for (const Case& c : cases) {
    Fill(form, "600000", "7.92", "100");
    form->didSubmitTrade(form->submitButton());
    ASSERT_FALSE(form->submitButton()->isEnabled());
    // Typed after the order went out, so an empty field below can only be the work of the answer.
    form->amountField()->setText("300");
    auto text = Text(c.id, 0, QString());
    form->setData(text.get());
    EXPECT_EQ(form->submitButton()->isEnabled(), c.enabled) << c.id;
    EXPECT_DOUBLE_EQ(VZAlpha(form->submitButton()), c.enabled ? 1.0 : 0.6) << c.id;
    EXPECT_EQ(form->amountField()->text().isEmpty(), c.amountEmptied) << c.id;
    // Closes the row with a cancel, since 3001 and 3016 leave the order waiting and the button
    // off.
    form->didSumbitCancel();
  }
  // The session lost: the login page at once.
  m_ui.calls.clear();
  auto lost = Text(3000, 16, "交易连接已断开");
  form->setData(lost.get());
  EXPECT_TRUE(m_ui.calls.join('\n').contains("2602")) << m_ui.calls.join('\n').toStdString();
}

TEST_F(TradeOrderTest, TheConfirmationPanelAndTheConfirmTextsOfBothPages) {
  for (bool buy : {true, false}) {
    m_sent.clear();
    m_ui.calls.clear();
    TradeAction* form = buy ? Buy() : Sell();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->confirmPanel(), nullptr);
    EXPECT_EQ(form->confirmPanel()->confirmType(), buy ? 0 : 1);
    // Planted here so that the check after OK can show that confirming removes it.
    QX_UI_Public_Proxy::SetPublicValue(kTradePublicCode, QString("600000"));
    Fill(form, "600000", "7.92", "100");
    form->didSubmitTrade(form->submitButton());
    // The order must be submitted first, so that the button is off and cancel has something to
    // give back. The body names a purchase on both pages, because the panel shows the server's
    // text unchanged.
    auto confirm = Text(buy ? 3016 : 3020, 0, "操作类别：买入\n价格：7.92\n数量：100");
    form->setData(confirm.get());
    EXPECT_EQ(form->confirmPanel()->infoLabel()->text(), "操作类别：买入\n价格：7.92\n数量：100");
    // The panel reports its buttons to its delegate, so OK and cancel reach the form only if it is
    // set.
    EXPECT_EQ(form->confirmPanel()->delegate(), form);
    EXPECT_TRUE(m_ui.calls.filter("ShowDlg").size() == 1) << m_ui.calls.join('\n').toStdString();
    EXPECT_TRUE(Tips().isEmpty());
    // Cancel keeps code and price and gives the button back.
    form->confirmPanel()->cancelButton()->clicked();
    EXPECT_TRUE(form->submitButton()->isEnabled());
    EXPECT_EQ(form->stockCodeField()->text(), "600000");
    EXPECT_EQ(form->priceField()->text(), "7.92");
    EXPECT_EQ(m_ui.calls.filter("CloseHqDlg").size(), 1);
    // OK sends the confirm step: the buy page's names control 36641.
    form->setData(confirm.get());
    m_sent.clear();
    form->confirmPanel()->okButton()->clicked();
    ASSERT_EQ(m_sent.size(), 1u);
    const int inst = form->getInstanceId();
    // Neither confirm text ends with the device line, and the sell page's names no control at all.
    EXPECT_EQ(
        m_sent[0].text,
        buy ? QString("[%1]\r\nid=1820\r\nreqctrl=2001\r\nctrlcount=1\r\nctrlid_0=36641\r\nctrlvalue_0=1\r\n")
                  .arg(inst)
            : QString("[%1]\r\nid=1821\r\nreqctrl=2002\r\n").arg(inst));
    EXPECT_EQ(form->stockCodeField()->text(), "600000") << "kept until the broker books the order";
    EXPECT_EQ(form->priceField()->text(), "7.92");
    EXPECT_TRUE(form->submitButton()->isEnabled());
    EXPECT_FALSE(m_ui.m_publicValues.contains(kTradePublicCode));
    // Counts the whole pass: one close from cancel and one from OK, as m_ui.calls is not cleared
    // in between.
    EXPECT_EQ(m_ui.calls.filter("CloseHqDlg").size(), 2);
    // A refusal of the confirm leaves the order as typed; the booked order empties the form.
    auto refused = Text(buy ? 3005 : 3007, 16, "委托失败");
    form->setData(refused.get());
    EXPECT_EQ(form->stockCodeField()->text(), "600000");
    auto booked = Text(buy ? 3004 : 3006, 16, "委托已受理");
    form->setData(booked.get());
    EXPECT_TRUE(form->stockCodeField()->text().isEmpty());
    EXPECT_TRUE(form->priceField()->text().isEmpty());
    m_page->release();
    m_page = nullptr;
  }
}

// These rules are static functions of text, so no page or fixture is needed.
TEST(TradeOrderRules, TheMarketPriceConfirmationAndTheRiskMessage) {
  // The price line is replaced only when a line break ends it. The last row has its price at the
  // very end, without a break, and comes back unchanged, as does a text with no price line.
  struct Case {
    const char *text, *out;
  } cases[] = {
      {"代码：600000\n价格：7.92\n数量：100", "代码：600000\n委托策略：最优五档\n数量：100"},
      {"价格：7.92\n", "委托策略：最优五档\n"},
      {"代码：600000\n数量：100", "代码：600000\n数量：100"},
      {"代码：600000\n价格：7.92", "代码：600000\n价格：7.92"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TradeAction::marketConfirmText(QString::fromUtf8(c.text), "最优五档"), QString::fromUtf8(c.out))
        << c.text;
  // Each line gets six spaces in front, not just the first.
  EXPECT_EQ(TradeAction::riskMessage("风险\n请确认"), "      风险\n      请确认");
}

TEST_F(TradeOrderTest, AMarketConfirmationShowsTheStrategyInThePanel) {
  VZUserDefaults::Standard().SetObject("clvalue_SZ", QStringList({"对手方最优价格"}));
  VZUserDefaults::Standard().SetObject("clkey_SZ", QStringList({"a"}));
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  auto market = Controls({{36646, kVZCtrlTypeDisplay, 0, u"SZ"}});
  form->setData(market.get());
  // The switch has to be on before the answer comes. No strategy is picked, so the panel names the
  // first one in the list.
  form->didPressSJWT(form->marketSwitch());
  auto confirm = Text(3056, 0, "证券代码：000001\n价格：市价\n数量：100");
  form->setData(confirm.get());
  EXPECT_EQ(form->confirmPanel()->infoLabel()->text(),
            "证券代码：000001\n委托策略：对手方最优价格\n数量：100");
}

TEST_F(TradeOrderTest, TheFirstTipAfterIsNotPopTipsIsSwallowed) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  // The flag travels in the page data and is checked after willAppear, so both calls come before
  // the first answer.
  form->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"isNotPopTips", "isNotTips"}}));
  form->willAppear();
  EXPECT_TRUE(form->notPopTips());
  auto first = Text(3004, 16, "委托已受理");
  form->setData(first.get());
  EXPECT_TRUE(Tips().isEmpty());
  EXPECT_FALSE(form->notPopTips());
  // The identical answer is delivered again: the first one used up the flag, so this one is shown.
  form->setData(first.get());
  ASSERT_EQ(Tips().size(), 1);
  EXPECT_TRUE(Tips()[0].contains("委托已受理"));
}

TEST_F(TradeOrderTest, TheRiskWarningAndItsAcknowledgement) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  auto risk = Text(3047, 0, "风险警示\n请确认");
  form->setData(risk.get());
  ASSERT_EQ(m_ui.calls.filter("ShowAlert").size(), 1);
  // Of the seven spaces after the title, one separates the recorded arguments and six are the
  // indent riskMessage adds to each line.
  EXPECT_EQ(m_ui.calls.filter("ShowAlert")[0], "ShowAlert 风险提示       风险警示\n      请确认 确定|取消");
  m_sent.clear();
  // Index 1 is 取消 and sends nothing. Index 0 is 确定 and sends the acknowledgement, for which the
  // warning has to be raised a second time.
  ASSERT_EQ(m_ui.PressAlertButton(1), 1);
  EXPECT_TRUE(m_sent.empty());
  form->setData(risk.get());
  ASSERT_EQ(m_ui.PressAlertButton(0), 1);
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0].text, QString("[%1]\r\nid=1835\r\n").arg(form->getInstanceId()));
  EXPECT_FALSE(m_sent[0].queue);
}

TEST_F(TradeOrderTest, TheInputTimeChecksOfABuyAmount) {
  TradeAction* buy = Buy();
  ASSERT_NE(buy, nullptr);
  // The bond rows come last because the form keeps the bond data once it has it. The lot then
  // drops from 100 to 10, so 150 is refused as a stock amount and accepted as a bond amount.
  struct Case {
    const char* amount;
    bool bond;
    const char* message;
  } cases[] = {{"150", false, "买入数量必须为100的整数倍"},
               {"200", false, nullptr},
               {"150", true, nullptr},
               {"155", true, "债券买入数量必须为10的整数倍"}};
  for (const Case& c : cases) {
    m_ui.calls.clear();
    if (c.bond) {
      auto bond =
          Controls({{36656, kVZCtrlTypeDisplay, 3, u"100.5"}, {36657, kVZCtrlTypeDisplay, 1, u"1.2"}});
      buy->setData(bond.get());
    }
    buy->amountField()->setText(c.amount);
    buy->didFinishEdit(buy->amountField());
    EXPECT_EQ(Tips().size(), c.message ? 1 : 0) << c.amount;
    if (c.message) {
      EXPECT_TRUE(Tips()[0].contains(QString::fromUtf8(c.message)));
    }
    // A refused amount is reported but left as typed, not rounded to a lot.
    EXPECT_EQ(buy->amountField()->text(), c.amount);
  }
  m_ui.calls.clear();
  // The cap is inclusive: 1000000 passes and 1000001 gets the tip. Both are checked without
  // clearing the log, so the single tip belongs to the second.
  buy->amountField()->setText("1000000");
  buy->didFinishInputAmount(buy->amountField());
  EXPECT_TRUE(Tips().isEmpty());
  buy->amountField()->setText("1000001");
  buy->didFinishInputAmount(buy->amountField());
  ASSERT_EQ(Tips().size(), 1);
  EXPECT_TRUE(Tips()[0].contains("1000000"));
  // Over the cap and off the lots, as the amount's edit end checks it: one word, the cap's.
  m_ui.calls.clear();
  // The form still holds the bond data, and 12345678 is no multiple of 10 either, so both checks
  // have cause to speak. The cap check runs first and the lot check must then stay silent.
  buy->amountField()->setText("12345678");
  buy->didFinishInputAmount(buy->amountField());
  buy->didFinishEdit(buy->amountField());
  ASSERT_EQ(Tips().size(), 1);
  EXPECT_TRUE(Tips()[0].contains("1000000"));

  m_page->release();
  m_page = nullptr;
  m_ui.calls.clear();
  TradeAction* sell = Sell();
  ASSERT_NE(sell, nullptr);
  // The same kinds of amount on the sell page: neither the odd lot of 150 nor 1000001 brings a
  // tip, so both input-time checks apply to buying only.
  sell->amountField()->setText("150");
  sell->didFinishEdit(sell->amountField());
  sell->amountField()->setText("1000001");
  sell->didFinishInputAmount(sell->amountField());
  EXPECT_TRUE(Tips().isEmpty());
}

}  // namespace
