// The buy and sell order form of the bundle's pages over a real app frame: its set-up by direction, the
// three request texts byte for byte, control answers written by the server side's encoder, the price
// steps, the slider, the order value, the appearance with a code handed in, and emptying.
#include <QSignalBlocker>
#include <QTest>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "order_form_fixture.h"
#include "pages/quote/quote_head.h"
#include "platform/ui/image_plus.h"
#include "platform/user_defaults.h"
#include "support/qt_gui_app.h"
#include "trade/order_form/rzrq_single_picker.h"

namespace {

using ordertest::OrderFormTest;

// Fixture for the tests of the order form. `Open` builds the page and returns its form, `m_sent`
// collects the requests the form makes, and `m_page` is the open page, which a test looping over
// cases has to release itself before it opens the next one.
class TradeActionTest : public OrderFormTest {
 protected:
  TradeAction* Buy() { return Open("TradeBuyPage", kPageTradeBuy); }
  TradeAction* Sell() { return Open("TradeSellPage", kPageTradeSell); }
  // The empty check comes first because `back()` on an empty container is undefined. With nothing
  // sent the comparison fails with an empty text instead.
  QString Last() const { return m_sent.empty() ? QString() : m_sent.back().text; }
  static QString Device() { return VZTradeDeviceLine(); }
};

// Opens the two pages in turn and checks what the form derives from its direction: type 0 goes
// with request id 1804 and the buy caption, type 1 with 1805 and the sell caption.
TEST_F(TradeActionTest, EachPageSetsItsDirectionUp) {
  struct Case {
    const char* nib;
    int page;
    int type;
    int protocol;
    const char* caption;
  } cases[] = {{"TradeBuyPage", kPageTradeBuy, 0, 1804, "可买量:"},
               {"TradeSellPage", kPageTradeSell, 1, 1805, "可卖量:"}};
  for (const Case& c : cases) {
    TradeAction* form = Open(c.nib, c.page);
    ASSERT_NE(form, nullptr) << c.nib;
    EXPECT_EQ(form->tradeType(), c.type);
    EXPECT_EQ(form->getProtocalId(), c.protocol);
    EXPECT_EQ(form->ableCaption()->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(form->addPriceButton()->frame(), QRectF(129, 44, 30, 31));
    EXPECT_EQ(form->subPriceButton()->frame(), QRectF(12, 44, 30, 31));
    // Checked against the quantity label's left edge, not a fixed number, because the order
    // value's button is placed 55 to the right of that edge.
    EXPECT_EQ(form->needMoneyButton()->frame().left(), form->ableAmountLabel()->geometry().left() + 55);
    EXPECT_TRUE(form->needMoneyButton()->isHidden());
    EXPECT_EQ(form->upperCaption()->text(), "--");
    EXPECT_NE(form->picker(), nullptr);
    EXPECT_EQ(form->picker()->numOfComps(), 1);
    // The market-price box starts empty and shows its tick when switched on, the whole picture scaled.
    ASSERT_NE(form->sjwtButton(), nullptr);
    EXPECT_EQ(form->sjwtButton()->backgroundImage(VZControlState::Normal),
              UIImagePlus::imageNamed("com_btn_check.png"));
    form->showSJWTPicture(true);
    EXPECT_EQ(form->sjwtButton()->backgroundImage(VZControlState::Normal),
              UIImagePlus::imageNamed("com_btn_checked.png"));
    // Two pictures that failed to load would compare equal, so this check gives the comparisons
    // around it their meaning.
    EXPECT_FALSE(form->sjwtButton()->backgroundImage(VZControlState::Normal).isNull());
    form->showSJWTPicture(false);
    EXPECT_EQ(form->sjwtButton()->backgroundImage(VZControlState::Normal),
              UIImagePlus::imageNamed("com_btn_check.png"));
    // The pointer is cleared together with the release, so no later code reaches the released page
    // through it.
    m_page->release();
    m_page = nullptr;
  }
  // A form without a page, given a type that is neither buy (0) nor sell (1), has no request id
  // and answers -1.
  TradeAction stray;
  stray.setTradeType(2);
  EXPECT_EQ(stray.getProtocalId(), -1);
}

// Drives one form through the order's refresh text, the code lookup and the price change. The
// layout is the same for both directions; only the id and the control numbers in the table differ.
TEST_F(TradeActionTest, TheThreeTextsByteForByteForBothDirections) {
  struct Case {
    bool buy;
    int id, amountCtrl, lookupCtrl, priceCtrl;
  } cases[] = {{true, 1804, 36615, 4491, 4492}, {false, 1805, 36621, 4514, 4515}};
  for (const Case& c : cases) {
    m_sent.clear();
    TradeAction* form = c.buy ? Buy() : Sell();
    ASSERT_NE(form, nullptr);
    const int inst = form->getInstanceId();
    // The blanks around the code and the line feed after the price are deliberate. The texts are
    // built of lines, so a line feed left in a value would split its line; the expected texts hold
    // the trimmed values.
    form->stockCodeField()->setText(" 600000 ");
    form->priceField()->setText("10.50\n");
    form->amountField()->setText("300");
    form->requestData(true);
    // `m_sent` was cleared before the page opened, so a count of one also shows that opening the
    // page and filling the fields sent nothing.
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_TRUE(m_sent[0].queue);
    EXPECT_EQ(m_sent[0].requestType, 0xa0000);
    // The device line is joined on after the `arg` calls, so a percent sign in it could not be
    // taken for a placeholder. This text has no reqtype line, which is what tells it from the two
    // that follow.
    EXPECT_EQ(Last(), QString("[%1]\r\nid=%2\r\n\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n"
                              "ctrlid_1=2127\r\nctrlvalue_1=10.50\r\nctrlid_2=%3\r\nctrlvalue_2=300\r\n")
                              .arg(inst)
                              .arg(c.id)
                              .arg(c.amountCtrl) +
                          Device());
    form->requestFromStock("600000");
    EXPECT_FALSE(m_sent.back().queue);
    EXPECT_EQ(Last(), QString("[%1]\r\nid=%2\r\nreqtype=262144\r\n\r\nctrlcount=1\r\nctrlid_0=2102\r\n"
                              "ctrlvalue_0=600000\r\n\r\nreqctrl=%3\r\n")
                              .arg(inst)
                              .arg(c.id)
                              .arg(c.lookupCtrl) +
                          Device());
    // Sends the price alone: control 2127 is now number 0, where the refresh text had it as number
    // 1 after the code.
    form->requestDataByChange();
    EXPECT_EQ(Last(), QString("[%1]\r\nid=%2\r\nreqtype=262144\r\n\r\nctrlcount=1\r\nctrlid_0=2127\r\n"
                              "ctrlvalue_0=10.50\r\n\r\nreqctrl=%3\r\n")
                              .arg(inst)
                              .arg(c.id)
                              .arg(c.priceCtrl) +
                          Device());
    // This is the same shared value from which an appearing form takes a code handed in.
    EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue("GPCode").toString(), "600000");
    m_page->release();
    m_page = nullptr;
  }
}

// Feeds two answers to one form. The first has a quantity without a line feed and no book; the
// second has both, so the label's "-" from before shows which of them changed the quantity.
TEST_F(TradeActionTest, AnAnswerFillsNameLimitsQuantityAndBook) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  form->ableAmountLabel()->setText("-");
  // Without a line feed the quantity stays as it was.
  auto noFeed = Controls({{2103, kVZCtrlTypeDisplay, 3, u"浦发银行"},
                          {36614, kVZCtrlTypeDisplay, 0, u"1000"},
                          {36616, kVZCtrlTypeDisplay, 1, u"11.00"},
                          {36617, kVZCtrlTypeDisplay, 2, u"9.00"}});
  ASSERT_TRUE(noFeed);
  form->setData(noFeed.get());
  EXPECT_EQ(form->stockNameLabel()->text(), "浦发银行");
  EXPECT_EQ(form->ableAmountLabel()->text(), "-");
  EXPECT_EQ(form->upperCaption()->text(), "涨停");
  EXPECT_EQ(form->lowerCaption()->text(), "跌停");
  EXPECT_EQ(form->upperLabel()->text(), "11.00");
  // The third entry of a control is its colour number: 1 on the upper limit shows as red, 2 on the
  // lower one as colour 2 of the palette.
  EXPECT_EQ(VZLabelColour(form->upperLabel()), QColor(Qt::red));
  EXPECT_EQ(VZLabelColour(form->lowerLabel()), QX_Middle_Public_Proxy::GetColorAtIndex(2));

  auto full = Controls({{2127, kVZCtrlTypeValue, 0, u"10.00"},
                        {2127, kVZCtrlTypeDisplay, 0, u"99.99"},
                        {36614, kVZCtrlTypeDisplay, 0, u" 1000\n可买"},
                        {36616, kVZCtrlTypeDisplay, 1, u"11.00"},
                        {36617, kVZCtrlTypeDisplay, 2, u"9.00"},
                        {36618, kVZCtrlTypeBook, 0, u"1\n3\n10.00\n0\t5\n1\t6\n2\t"},
                        {36619, kVZCtrlTypeDisplay, 0, u"1\n3\na\n0\tb\n0\tc\n0\t"}});
  ASSERT_TRUE(full);
  form->setData(full.get());
  // Control 2127 comes twice in this answer. The field takes the value entry, 10.00, although the
  // display entry, 99.99, follows it.
  EXPECT_EQ(form->priceField()->text(), "10.00");
  // The quantity is the part before the line feed, trimmed, with the unit added: " 1000\n可买"
  // becomes 1000股.
  EXPECT_EQ(form->ableAmountLabel()->text(), "1000股");
  // The book text starts with its row and column counts, here 1 and 3. Each cell then follows as
  // its text, a line feed, a number and a tab, so the first cell is 10.00.
  ASSERT_EQ(form->rightTable()->dataRows().size(), 1);
  EXPECT_EQ(form->rightTable()->dataRows()[0][0], "10.00");
  // A book text of the wrong kind is skipped.
  EXPECT_TRUE(form->leftTable()->dataRows().isEmpty());
}

TEST_F(TradeActionTest, BondsSwitchCaptionsAndUnitAndLaterAnswersKeepTheUnit) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  auto bond = Controls({{36614, kVZCtrlTypeDisplay, 0, u"50\n"},
                        {36616, kVZCtrlTypeDisplay, 1, u"110.00"},
                        {36617, kVZCtrlTypeDisplay, 2, u"90.00"},
                        {36656, kVZCtrlTypeDisplay, 3, u"100.5"},
                        {36657, kVZCtrlTypeDisplay, 1, u"1.2"}});
  ASSERT_TRUE(bond);
  form->setData(bond.get());
  EXPECT_TRUE(form->isZhaiQuan());
  EXPECT_EQ(form->upperCaption()->text(), "利息");
  EXPECT_EQ(form->lowerCaption()->text(), "全价");
  // The bond's own values displace the limits 110.00 and 90.00 of the same answer, and in reverse
  // order of their ids: 36657 goes to the upper label, 36656 to the lower.
  EXPECT_EQ(form->upperLabel()->text(), "1.2");
  EXPECT_EQ(form->lowerLabel()->text(), "100.5");
  EXPECT_EQ(form->ableAmountLabel()->text(), "50张");
  auto later = Controls({{36614, kVZCtrlTypeDisplay, 0, u"60\n"}});
  // This answer carries nothing that marks a bond, so the unit 张 can only come from what the form
  // remembers of the answer before.
  form->setData(later.get());
  EXPECT_EQ(form->ableAmountLabel()->text(), "60张");
}

TEST_F(TradeActionTest, TheMarketCodeLoadsItsStrategies) {
  // The strategies are stored per market under "clvalue_" and the market code. They have to be
  // there before the answer comes, since the answer's " 1 ", trimmed to "1", is what selects
  // "clvalue_1".
  VZUserDefaults::Standard().SetObject(
      "clvalue_1", QStringList({"最优五档即时成交剩余撤销", "最优五档即时成交剩余转限价"}));
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  auto answer = Controls({{36646, kVZCtrlTypeDisplay, 0, u" 1 "}});
  form->setData(answer.get());
  EXPECT_EQ(form->marketCode(), "1");
  ASSERT_EQ(form->strategies().size(), 2);
  EXPECT_EQ(form->picker()->rowCount(0), 2);
  EXPECT_TRUE(form->picker()->takesTouches());
  EXPECT_FALSE(form->marketSwitch()->isHidden());
  // A market without strategies keeps none of another market's: the switch hides.
  auto none = Controls({{36646, kVZCtrlTypeDisplay, 0, u"9"}});
  form->setData(none.get());
  EXPECT_EQ(form->marketCode(), "9");
  EXPECT_TRUE(form->strategies().isEmpty());
  EXPECT_TRUE(form->marketSwitch()->isHidden());
}

// Tags 13 and 16 step by 0.10 down and up, 14 and 15 by 0.01; 12 and 17 go to the lower and upper
// limit. A step past a limit stops on it: 10.95 plus 0.10 shows 11.00. The result is false when
// the price already stands at the limit in that direction, or when the limits are empty, reversed
// or as tiny as 0.001. An unknown tag such as 99 returns true and leaves the price alone, so true
// alone does not prove a change.
TEST_F(TradeActionTest, TagStepsStayWithinTheLimits) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  struct Case {
    const char *upper, *lower, *price;
    int tag;
    const char* shown;
    bool moved;
  } cases[] = {
      {"11.00", "9.00", "10.00", 14, "9.99", true},
      {"11.00", "9.00", "9.00", 14, "9.00", false},
      {"11.00", "9.00", "9.50", 12, "9.00", true},
      {"11.00", "9.00", "10.00", 13, "9.90", true},
      {"11.00", "9.00", "10.00", 15, "10.01", true},
      {"11.00", "9.00", "10.95", 16, "11.00", true},
      {"11.00", "9.00", "11.00", 17, "11.00", false},
      {"11.00", "9.00", "10.00", 17, "11.00", true},
      {"", "", "10.00", 14, "10.00", false},
      {"9.00", "11.00", "10.00", 15, "10.00", false},
      {"0.001", "0.0005", "10.00", 15, "10.00", false},
      {"11.00", "9.00", "10.00", 99, "10.00", true},
  };
  // The limits are read from the texts of the two labels, so setting the labels stands in for an
  // answer.
  for (const Case& c : cases) {
    form->upperLabel()->setText(c.upper);
    form->lowerLabel()->setText(c.lower);
    form->priceField()->setText(c.price);
    EXPECT_EQ(form->changePriceByBtn(c.tag), c.moved) << c.price << " tag " << c.tag;
    EXPECT_EQ(form->priceField()->text(), c.shown) << c.price << " tag " << c.tag;
  }
  // The tag buttons send the price change only when the price moved.
  m_sent.clear();
  form->upperLabel()->setText("11.00");
  form->lowerLabel()->setText("9.00");
  form->priceField()->setText("9.00");
  VZButton* down = form->findChild<VZButton*>("step14");
  ASSERT_NE(down, nullptr);
  // At 9.00, the lower limit, the step is refused and no request goes out; from 10.00 the same
  // button sends 9.99.
  form->modifiedPrice(down);
  EXPECT_TRUE(m_sent.empty());
  form->priceField()->setText("10.00");
  form->modifiedPrice(down);
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_TRUE(Last().contains("ctrlvalue_0=9.99\r\n"));
}

// The plus and minus buttons work without limits in the labels. An empty price stays empty and
// does not become 0.01, and 10.1 is filled up to two places: 10.11, then two steps down to 10.09.
TEST_F(TradeActionTest, TheCentButtonsStepWithoutLimitsOrRequests) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  form->priceField()->setText("");
  form->changePriceByClick(form->addPriceButton());
  EXPECT_EQ(form->priceField()->text(), "");
  form->priceField()->setText("10.1");
  form->changePriceByClick(form->addPriceButton());
  EXPECT_EQ(form->priceField()->text(), "10.11");
  form->changePriceByClick(form->subPriceButton());
  form->changePriceByClick(form->subPriceButton());
  EXPECT_EQ(form->priceField()->text(), "10.09");
  EXPECT_TRUE(m_sent.empty());
  // The steps bring up no pad over the step buttons.
  EXPECT_FALSE(form->priceField()->hasFocus());
  EXPECT_FALSE(form->priceField()->isFirstResponder());
}

// Every price step keeps the places of the security the code names: three for funds and bonds.
TEST_F(TradeActionTest, PriceStepsKeepThePlacesOfTheSecurity) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  const struct {
    const char *code, *price;
    int step;  // 1/-1: the cent buttons, else a tag button
    const char* shown;
  } cases[] = {
      {"510050", "1.995", 1, "1.996"},    {"510050", "1.995", -1, "1.994"}, {"510050", "2.000", -1, "1.999"},
      {"110030", "99.999", 1, "100.000"}, {"510050", "1.995", 15, "2.005"}, {"510050", "1.995", 14, "1.985"},
      {"600000", "7.88", 1, "7.89"},      {"600000", "7.88", -1, "7.87"},   {"600000", "7.88", 16, "7.98"},
  };
  for (const auto& c : cases) {
    {
      // A six-character code set with signals on could start the form's lookup. Blocked, the field
      // merely holds the code for the price steps to read; the inner braces end the blocking
      // before the price is set.
      const QSignalBlocker quiet(form->stockCodeField());
      form->stockCodeField()->setText(c.code);
    }
    // Limits far from the prices in the table, which run from 1.985 to 100.000, so no case is cut
    // off at one.
    form->upperLabel()->setText("200.00");
    form->lowerLabel()->setText("0.50");
    form->priceField()->setText(c.price);
    // The cent buttons move by the security's smallest place, 0.001 for 510050 and 0.01 for
    // 600000. The tag buttons keep their fixed step and only the places shown change: tag 15 takes
    // 1.995 to 2.005.
    if (c.step == 1 || c.step == -1)
      form->changePriceByClick(c.step == 1 ? form->addPriceButton() : form->subPriceButton());
    else
      form->changePriceByBtn(c.step);
    EXPECT_EQ(form->priceField()->text(), c.shown) << c.code << " " << c.price << " " << c.step;
  }
}

// These rules are static functions, so they run without a page or the fixture.
TEST(TradeActionRules, SliderAmountsOrderValuesAndPriceForms) {
  struct SliderCase {
    double value, maximum;
    int64_t available, amount;
  } sliders[] = {{0.5, 1, 1050, 500},
                 {1, 1, 1050, 1050},
                 {0, 1, 1050, 0},
                 {0.29, 1, 1000, 200},
                 {0.999, 1, 10000000000LL, 9990000000LL}};
  // The share of the available quantity is rounded down to whole hundreds: half of 1050 is 525 and
  // gives 500, and 290 gives 200. Only the full slider gives the odd rest too, 1050. The last case
  // needs 64 bits.
  for (const SliderCase& c : sliders)
    EXPECT_EQ(TradeAction::sliderAmount(c.value, c.maximum, c.available), c.amount) << c.value;
  struct ValueCase {
    const char *price, *amount;
    std::optional<QString> shown;
  } values[] = {{"10.5", "300", "3150.00"},
                {"33.57", "500100", "16788357.00"},
                {"", "300", std::nullopt},
                {"10.5", "", std::nullopt},
                {"0.001", "5", "0.01"}};
  // 33.57 times 500100 is 16788357.00, an odd number above 2^24 that single precision cannot hold.
  // 0.001 times 5 is 0.005 and rounds up to 0.01. Without a price or an amount there is no value,
  // as opposed to a value of zero.
  for (const ValueCase& c : values)
    EXPECT_EQ(TradeAction::orderValueText(c.price, c.amount), c.shown) << c.price;
  // An empty price passes, so the field can be cleared; a second decimal point fails.
  EXPECT_TRUE(TradeAction::priceIsRight(""));
  EXPECT_TRUE(TradeAction::priceIsRight("10.5"));
  EXPECT_FALSE(TradeAction::priceIsRight("1.0.5"));
}

TEST_F(TradeActionTest, TheSliderAndTheOrderValueOnTheForm) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  form->ableAmountLabel()->setText("1050股");
  form->slider()->setValue(0.5);
  // The handler reads the available quantity from the label, leaving out the unit. It writes 500,
  // which would put the thumb at about 0.476 if the slider followed this change as it follows a
  // typed one.
  form->didchangeSlideValue(form->slider());
  EXPECT_EQ(form->amountField()->text(), "500");
  EXPECT_DOUBLE_EQ(form->slider()->value(), 0.5) << "the thumb stays where it was dragged";
  form->slider()->setValue(1);
  form->didchangeSlideValue(form->slider());
  EXPECT_EQ(form->amountField()->text(), "1050");
  // The slider follows a typed or emptied amount (a refusal or a cancelled confirmation empties it).
  form->amountField()->setText("210");
  // 210 of 1050 is 0.2; an amount that did not come from the slider moves the thumb.
  EXPECT_DOUBLE_EQ(form->slider()->value(), 0.2);
  form->amountField()->setText("");
  EXPECT_DOUBLE_EQ(form->slider()->value(), 0);

  form->priceField()->setText("10.5");
  form->amountField()->setText("300");
  EXPECT_FALSE(form->needMoneyButton()->isHidden());
  EXPECT_EQ(form->needMoneyButton()->normalTitle(), "3150.00");
  EXPECT_TRUE(form->needMoneyTimer()->isActive());
  EXPECT_EQ(form->needMoneyTimer()->interval(), 3000);
  // The macro keeps the event loop running, which the 3000 ms timer needs to fire; 5000 ms leaves
  // room for a slow run.
  QTRY_VERIFY_WITH_TIMEOUT(form->needMoneyButton()->isHidden(), 5000);
}

// A code of six characters is taken over and refreshed, one of five empties the field, and one of
// seven leaves the field as it was. With the exit mark "YES" even a good code is dropped and the
// field emptied.
TEST_F(TradeActionTest, AppearanceLooksAHandedCodeUpWithTheRefreshText) {
  struct Case {
    const char* code;
    const char* exit;
    bool sends;
    const char* field;
  } cases[] = {{"600000", nullptr, true, "600000"},
               {"60000", nullptr, false, ""},
               {"6000001", nullptr, false, "keep"},
               {"600000", "YES", false, ""}};
  for (const Case& c : cases) {
    TradeAction* form = Buy();
    ASSERT_NE(form, nullptr);
    form->stockCodeField()->setText("keep");
    // Both shared values are set or removed for each case, so none depends on what the case before
    // left behind.
    QX_UI_Public_Proxy::SetPublicValue("GPCode", QString::fromLatin1(c.code));
    if (c.exit)
      QX_UI_Public_Proxy::SetPublicValue("isExitWeiTuo", QString::fromLatin1(c.exit));
    else
      QX_UI_Public_Proxy::RemovePublicValue("isExitWeiTuo");
    m_sent.clear();
    form->willAppear();
    form->didAppear();
    EXPECT_EQ(form->stockCodeField()->text(), c.field) << c.code;
    bool refresh = false;
    // The lookup text has a reqtype line right after its id, so this pattern matches the refresh
    // text alone.
    for (const TradeRequest& r : m_sent)
      refresh = refresh || r.text.contains("\r\nid=1804\r\n\r\nctrlcount=3");
    EXPECT_EQ(refresh, c.sends) << c.code;
    for (const TradeRequest& r : m_sent) EXPECT_FALSE(r.text.contains("reqtype=262144")) << c.code;
    form->willDisappear();
    // Disappearing removes the exit mark, so it cannot empty the form at its next appearance. The
    // last case is the one that proves it, since the others start without the mark.
    EXPECT_FALSE(QX_UI_Public_Proxy::GetPublicValue("isExitWeiTuo").isValid());
    m_page->release();
    m_page = nullptr;
  }
}

TEST_F(TradeActionTest, ClearDataEmptiesTheForm) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  form->stockCodeField()->setText("600000");
  form->priceField()->setText("10.00");
  form->book()->setCurCode("600000");
  // One row of one column, so the table has something to lose when the form is cleared.
  form->rightTable()->setAryData(QString("1\n1\nx\n0\t"));
  form->clearData();
  EXPECT_EQ(form->stockCodeField()->text(), "");
  // The name and quantity labels go back to their placeholder texts, not to empty ones.
  EXPECT_EQ(form->stockNameLabel()->text(), "股票名称");
  EXPECT_EQ(form->ableAmountLabel()->text(), "-");
  EXPECT_EQ(form->book()->curCode(), "");
  EXPECT_TRUE(form->rightTable()->dataRows().isEmpty());
  EXPECT_EQ(form->findChild<VZButton*>("btnSJCL")->normalTitle(), "不支持市价委托");
}

}  // namespace

namespace {

TEST_F(TradeActionTest, TypingACodeLooksItUpOnceAtItsSixthCharacter) {
  TradeAction* form = Buy();
  ASSERT_NE(form, nullptr);
  // Key events change the field one character at a time, as a user does, so the form sees each
  // shorter code on the way to the sixth character.
  QTest::keyClicks(form->stockCodeField(), "60000");
  for (const TradeRequest& r : m_sent) EXPECT_FALSE(r.text.contains("id=1804")) << r.text.toStdString();
  QTest::keyClicks(form->stockCodeField(), "0");
  int lookups = 0;
  // `m_sent` is not cleared between the two steps, so the count covers the whole typing and a
  // repeated lookup would show.
  for (const TradeRequest& r : m_sent) lookups += r.text.contains("reqtype=262144") ? 1 : 0;
  EXPECT_EQ(lookups, 1);
  EXPECT_FALSE(form->requestFromDidAppear());
  EXPECT_EQ(form->book()->curCode(), "600000");
  // Emptying the field empties the form and the book's code.
  form->stockCodeField()->selectAll();
  // With the text selected, one Backspace empties the field in a single change, without passing
  // through shorter codes.
  QTest::keyClick(form->stockCodeField(), Qt::Key_Backspace);
  EXPECT_EQ(form->ableAmountLabel()->text(), "-");
  EXPECT_EQ(form->book()->curCode(), "");
  EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue("GPCode").toString(), "");
}

}  // namespace
