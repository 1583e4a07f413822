// The share-transfer order form over the bundle's pages: the request texts byte for byte, the submit
// checks with their tips, the control table, the intention hand-over, the keypad's zeros, the tagged
// steps and the need money in exact decimals; the positions list's texts, colours, usable amount and tap.
#include "trade/transfer/xsb_trade_action.h"

#include <QTest>

#include "platform/notification_center.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "trade/transfer/transfer_nib_classes.h"
#include "trade/transfer/xsb_position_table.h"
#include "trade/transfer/xsb_trade_confirm.h"
#include "trade_order_form/order_form_fixture.h"

namespace {

// Loads one order page at a time from the bundle and keeps it in m_page, with the UI services
// recorded so that tips and closed dialogs can be read back.
class XSBTradeActionTest : public ordertest::OrderFormTest {
 protected:
  void SetUp() override {
    OrderFormTest::SetUp();
    VZRegisterTradeTransferNibClasses();
    m_old = VZSetUiServices(&m_ui);
  }
  void TearDown() override {
    VZSetUiServices(m_old);
    OrderFormTest::TearDown();
  }
  // Overwrites m_page without releasing it, so a test that loads another page releases the old one
  // first. Gives null when the nib or its form is missing.
  XSBTradeAction* Form(const char* nib, int pageId) {
    m_page = QXUIFrameWork::createPageFromXibFile(QString::fromLatin1(nib));
    if (!m_page) return nullptr;
    m_page->setFrame(QRectF(0, 0, 320, 367));
    auto* form = m_page->findChild<XSBTradeAction*>();
    if (!form) return nullptr;
    // The page id is set before onFinishInflate, so the form's setup already runs with it.
    form->setPageId(pageId);
    form->onFinishInflate();
    // Buy pages have no positions list, so its absence is not a failure.
    if (auto* table = m_page->findChild<XSBPositionTable*>()) table->onFinishInflate();
    return form;
  }
  static std::unique_ptr<CVZStuffTextStruct> Text(int id, unsigned long type, const QString& body) {
    auto text = std::make_unique<CVZStuffTextStruct>();
    text->SetTextId(id);
    text->SetType(type);
    text->SetStrText(reinterpret_cast<const unsigned short*>(body.utf16()), int(body.size()));
    return text;
  }
  // Touches just these three fields; the agreement number and the seat of the confirm pages are
  // set by the tests themselves.
  void Fill(XSBTradeAction* form, const QString& code, const QString& price, const QString& amount) {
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
  QString Last() const { return m_sent.empty() ? QString() : m_sent.back().text; }
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_old = nullptr;
};

TEST_F(XSBTradeActionTest, KindsFromTheirPages) {
  // Even kinds buy and odd ones sell, and the protocol is 20102 plus the kind: kind 3 gives 20105.
  // The page ids do not follow that order, as the confirming buy is 2957 and the sell 2956.
  struct Case {
    const char* nib;
    int page, kind, protocol, navigation;
    const char* caption;
  } cases[] = {{"XSBIntentBuyPage", 2952, 0, 20102, 1, "可买量:"},
               {"XSBIntentSellPage", 2953, 1, 20103, 1, "可卖量:"},
               {"XSBMakeBuyPage", 2954, 2, 20104, 1, "可买量:"},
               {"XSBMakeSellPage", 2955, 3, 20105, 1, "可卖量:"},
               {"XSBConfirmBuyPage", 2957, 4, 20106, 2, "可买量:"},
               {"XSBConfirmSellPage", 2956, 5, 20107, 2, "可卖量:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nib);
    XSBTradeAction* form = Form(c.nib, c.page);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->tradeTypeXSB(), c.kind);
    EXPECT_EQ(form->getProtocalId(), c.protocol);
    EXPECT_EQ(form->xsbNavigationType(), c.navigation);
    EXPECT_EQ(form->ableCaption()->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(form->positionTable() != nullptr, c.kind % 2 == 1) << "the positions list on sell pages";
    // The agreement number exists from kind 4 on, that is on the two confirm pages.
    EXPECT_EQ(form->numberField() != nullptr, c.kind >= 4);
    auto* panel = qobject_cast<XSBTradeConfirm*>(form->confirmPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getProtocalId(), c.protocol);
    // The panel confirms with 2028 for each of the kinds; the protocol alone tells them apart.
    EXPECT_EQ(panel->getReqctrlId(), 2028);
    m_page->release();
    // Cleared so that neither the next round nor TearDown works on a page already released.
    m_page = nullptr;
  }
  // A form made without a nib has no kind and so no protocol, shown by -1.
  XSBTradeAction inCode;
  EXPECT_EQ(inCode.tradeTypeXSB(), kXSBKindNone);
  EXPECT_EQ(inCode.getProtocalId(), -1);
  XSBTradeConfirm panel;
  EXPECT_EQ(panel.getProtocalId(), 20102) << "a panel without a kind label is a buy panel";
}

TEST_F(XSBTradeActionTest, RequestTextsByteForByte) {
  XSBTradeAction* form = Form("XSBMakeBuyPage", 2954);
  ASSERT_NE(form, nullptr);
  const QString i = QString::number(form->getInstanceId());
  form->stockCodeField()->setText(" 430002 ");
  // The argument differs from the field on purpose: the request carries the field's code, without
  // its blanks, and not 430009.
  form->requestFromStock("430009");
  EXPECT_EQ(
      Last(),
      "[" + i +
          "]\r\nid=20104\r\nreqctrl=2026\r\n\r\nctrlcount=1\r\nctrlid_0=36714\r\nctrlvalue_0=430002\r\n");
  form->priceField()->setText("3.50");
  // Here the price is the first control and the code the second, the other way round from the
  // order itself. Both lookups have a blank line after reqctrl, which the order text lacks.
  form->requestDataByChange();
  EXPECT_EQ(Last(),
            "[" + i +
                "]\r\nid=20104\r\nreqctrl=2026\r\n\r\nctrlcount=2\r\nctrlid_0=36716\r\nctrlvalue_0=3.50\r\n"
                "ctrlid_1=36714\r\nctrlvalue_1=430002\r\n");
  // Typed with leading zeros: sent as the numbers the fields then show.
  Fill(form, "430002", "003.50", "01000");
  // The fields are rewritten before the text is built, so "003.50" and "01000" are both shown and
  // sent as 3.50 and 1000.
  form->didSubmitTrade(form->submitButton());
  EXPECT_EQ(form->priceField()->text(), "3.50");
  EXPECT_EQ(Last(),
            "[" + i +
                "]\r\nid=20104\r\nreqctrl=2027\r\nctrlcount=3\r\nctrlid_0=36714\r\nctrlvalue_0=430002\r\n"
                "ctrlid_1=36716\r\nctrlvalue_1=3.50\r\nctrlid_2=36719\r\nctrlvalue_2=1000\r\n");
  // Locked from the first send, so a second tap cannot submit the same order again while the
  // answer is out.
  EXPECT_FALSE(form->submitButton()->isEnabled());
  EXPECT_EQ(form->amountField()->text(), "1000") << "kept until the order is booked";
  // The confirmation carries no controls, just the protocol and 2028.
  form->didSumbitOk(20104, 2028);
  EXPECT_EQ(Last(), "[" + i + "]\r\nid=20104\r\nreqctrl=2028\r\n");
  EXPECT_EQ(form->amountField()->text(), "1000") << "kept until the broker books the order";
  // Text id 3005 is a refusal and 3004 the booking. The two look alike otherwise, with the same
  // type, so the id decides whether the fields are emptied.
  auto refused = Text(3005, 16, "可用资金不足");
  form->setData(refused.get());
  EXPECT_EQ(form->amountField()->text(), "1000") << "a refusal leaves the order as typed";
  auto booked = Text(3004, 16, "委托已提交");
  form->setData(booked.get());
  EXPECT_EQ(form->amountField()->text(), "") << "the booked order empties the form";
  EXPECT_TRUE(form->submitButton()->isEnabled());
  // Counted over the whole flow: confirming closes the dialog, and the answers do not close it
  // again.
  EXPECT_EQ(m_ui.calls.filter("CloseHqDlg").size(), 1);

  m_page->release();
  m_page = nullptr;
  form = Form("XSBConfirmBuyPage", 2957);
  ASSERT_NE(form, nullptr);
  const QString j = QString::number(form->getInstanceId());
  Fill(form, "430002", "3.50", "1000");
  form->numberField()->setText("123456");
  form->seatField()->setText(" 7788 ");
  form->didSubmitTrade(form->submitButton());
  // The confirm pages add two controls behind the usual three, 36720 with the number and 36721
  // with the seat, the latter without its blanks.
  EXPECT_EQ(Last(),
            "[" + j +
                "]\r\nid=20106\r\nreqctrl=2027\r\nctrlcount=5\r\nctrlid_0=36714\r\nctrlvalue_0=430002\r\n"
                "ctrlid_1=36716\r\nctrlvalue_1=3.50\r\nctrlid_2=36719\r\nctrlvalue_2=1000\r\n"
                "ctrlid_3=36720\r\nctrlvalue_3=123456\r\nctrlid_4=36721\r\nctrlvalue_4=7788\r\n");

  XSBPositionTable* table = m_page->findChild<XSBPositionTable*>();
  EXPECT_EQ(table, nullptr) << "no positions on a buy page";
  m_page->release();
  m_page = QXUIFrameWork::createPageFromXibFile(QStringLiteral("XSBPositionsPage"));
  ASSERT_NE(m_page, nullptr);
  table = m_page->findChild<XSBPositionTable*>();
  ASSERT_NE(table, nullptr);
  // This page is loaded without Form, so the table gets its page id here.
  table->setPageId(2959);
  table->requestData(false);
  EXPECT_EQ(Last(), "[" + QString::number(table->getInstanceId()) + "]\r\nid=20101\r\n");
}

TEST_F(XSBTradeActionTest, SubmitChecksAndTheirTips) {
  // Each refused row spoils one field and leaves the rest valid, so the tip can be traced to that
  // field. The amount 150 is sent: the form does not ask for a multiple of 100.
  struct Case {
    const char* nib;
    int page;
    const char* code;
    const char* price;
    const char* amount;
    const char* number;
    const char* seat;
    const char* tip;  // null: sent
  } cases[] = {
      {"XSBMakeBuyPage", 2954, "", "3.50", "100", nullptr, nullptr, "请输入证券代码"},
      {"XSBMakeBuyPage", 2954, "43000", "3.50", "100", nullptr, nullptr, "证券代码必须为6位"},
      {"XSBMakeBuyPage", 2954, "4300021", "3.50", "100", nullptr, nullptr, "证券代码必须为6位"},
      {"XSBMakeBuyPage", 2954, "430002", "", "100", nullptr, nullptr, "请输入价格！"},
      {"XSBMakeBuyPage", 2954, "430002", "0", "100", nullptr, nullptr, "输入的价格格式不正确！"},
      {"XSBMakeBuyPage", 2954, "430002", "abc", "100", nullptr, nullptr, "输入的价格格式不正确！"},
      {"XSBMakeBuyPage", 2954, "430002", "1.2.3", "100", nullptr, nullptr, "输入的价格格式不正确！"},
      {"XSBMakeBuyPage", 2954, "430002", "3.50", "", nullptr, nullptr, "请输入买入量！"},
      {"XSBMakeBuyPage", 2954, "430002", "3.50", "1,000", nullptr, nullptr, "输入的买入量格式不正确！"},
      {"XSBMakeSellPage", 2955, "430002", "3.50", "", nullptr, nullptr, "请输入卖出量！"},
      {"XSBMakeSellPage", 2955, "430002", "3.50", "0", nullptr, nullptr, "输入的卖出量格式不正确！"},
      {"XSBConfirmBuyPage", 2957, "430002", "3.50", "100", "  ", "7788", "请输入约定编号"},
      {"XSBConfirmSellPage", 2956, "430002", "3.50", "100", "1", "", "请输入对方席位"},
      {"XSBConfirmSellPage", 2956, "430002", "3.50", "100", "1", "2", nullptr},
      {"XSBMakeBuyPage", 2954, "430002", "3.50", "150", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nib) + " " + c.code + " " + c.price + " " + c.amount);
    XSBTradeAction* form = Form(c.nib, c.page);
    ASSERT_NE(form, nullptr);
    Fill(form, c.code, c.price, c.amount);
    // Null means that the page has no such field, where numberField gives null. An empty or blank
    // text is a value under test.
    if (c.number) form->numberField()->setText(QString::fromUtf8(c.number));
    if (c.seat) form->seatField()->setText(QString::fromUtf8(c.seat));
    // Cleared after the page is set up, so that what is counted below comes from the submit alone.
    m_sent.clear();
    m_ui.calls.clear();
    form->didSubmitTrade(form->submitButton());
    if (c.tip) {
      EXPECT_EQ(Tips(), QStringList{QString::fromUtf8(c.tip)});
      EXPECT_TRUE(m_sent.empty());
      // The button is locked only once an order goes out, so the user can correct the field and
      // try again.
      EXPECT_TRUE(form->submitButton()->isEnabled());
    } else {
      EXPECT_EQ(m_sent.size(), 1u);
      EXPECT_TRUE(Tips().isEmpty());
    }
    m_page->release();
    m_page = nullptr;
  }
}

TEST_F(XSBTradeActionTest, TheControlTable) {
  // The last three columns are what the form shows after one control arrives. An empty price, "0"
  // and "股票名称" are the values of a cleared form, so a row with all three says that the control was
  // ignored.
  struct Case {
    const char* nib;
    int page;
    // A price from 2127 needs its line breaks: "\n3.50\n" is taken, a bare "3.50" is not. The type
    // matters as well, as the same text as a book control leaves the price empty. 36614 fills the
    // usable amount on the buy page but not on the sell page.
    uint16_t id;
    uint32_t type;
    const char* text;
    const char* price;
    const char* able;
    const char* name;
  } cases[] = {
      {"XSBMakeBuyPage", 2954, 2127, kVZCtrlTypeValue, "\n3.50\n", "3.50", "0", "股票名称"},
      {"XSBMakeBuyPage", 2954, 2127, kVZCtrlTypeValue, "3.50", "", "0", "股票名称"},
      {"XSBMakeBuyPage", 2954, 2127, kVZCtrlTypeDisplay, "\n 3.51 \n", "3.51", "0", "股票名称"},
      {"XSBMakeBuyPage", 2954, 2127, kVZCtrlTypeBook, "\n3.50\n", "", "0", "股票名称"},
      {"XSBMakeBuyPage", 2954, 36614, kVZCtrlTypeDisplay, " 7100 ", "", "7100", "股票名称"},
      {"XSBMakeBuyPage", 2954, 36620, kVZCtrlTypeDisplay, "500", "", "0", "股票名称"},
      {"XSBMakeSellPage", 2955, 36614, kVZCtrlTypeDisplay, "7100", "", "0", "股票名称"},
      {"XSBMakeBuyPage", 2954, 2103, kVZCtrlTypeDisplay, " 中科软 ", "", "0", "中科软"},
      {"XSBMakeBuyPage", 2954, 36615, kVZCtrlTypeDisplay, "9", "", "0", "股票名称"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
    XSBTradeAction* form = Form(c.nib, c.page);
    ASSERT_NE(form, nullptr);
    // Brings the labels to their defaults, so that texts from the nib cannot pass for the result.
    form->clearData();
    auto answer = Controls({{c.id, c.type, 8, QString::fromUtf8(c.text).toStdU16String()}});
    ASSERT_NE(answer, nullptr);
    form->setData(answer.get());
    EXPECT_EQ(form->priceField()->text(), QString::fromUtf8(c.price));
    EXPECT_EQ(form->ableAmountLabel()->text(), QString::fromUtf8(c.able));
    EXPECT_EQ(form->stockNameLabel()->text(), QString::fromUtf8(c.name));
    m_page->release();
    m_page = nullptr;
  }
}

TEST_F(XSBTradeActionTest, TheIntentionFillsTheFormOnlyWithNumberAndSeat) {
  // Both rounds use the same data but for the seat. Without it nothing is filled in, not even the
  // values that are there.
  for (bool withSeat : {true, false}) {
    SCOPED_TRACE(withSeat);
    XSBTradeAction* form = Form("XSBConfirmBuyPage", 2957);
    ASSERT_NE(form, nullptr);
    // Shared with the form, so the test sees what the form takes out of the map and puts into it.
    auto data = std::make_shared<QVariantMap>(QVariantMap{{"intentCode", "430002"},
                                                          {"intentNumber", "9001"},
                                                          {"intentPrice", "3.60"},
                                                          {"intentAmount", "2000"},
                                                          {"intentAction", "0"}});
    if (withSeat) data->insert("intentSeat", "7788");
    form->setPageData(data);
    m_sent.clear();
    form->didAppear();
    EXPECT_EQ(form->stockCodeField()->text(), withSeat ? "430002" : "");
    EXPECT_EQ(form->numberField()->text(), withSeat ? "9001" : "");
    EXPECT_EQ(form->seatField()->text(), withSeat ? "7788" : "");
    EXPECT_EQ(form->amountField()->text(), withSeat ? "2000" : "");
    // The form removes the intention's keys once it has used them, so they are not applied again
    // on a later appearance. An incomplete intention is left in the map.
    EXPECT_EQ(data->contains("intentCode"), !withSeat);
    EXPECT_EQ(data->contains("intentAction"), !withSeat);
    // Set in both rounds, whether or not the intention was complete.
    EXPECT_EQ(data->value("forbidenSendParamFromPage").toString(), "YES");
    if (withSeat) {
      // The price lookup goes, and the book asks for the intention's stock.
      EXPECT_TRUE(std::any_of(m_sent.begin(), m_sent.end(), [](const auto& sent) {
        // Looks for the lookup anywhere among the requests, because the book sends its own and the
        // order between them is not what is tested.
        return sent.text.contains("ctrlvalue_0=3.60\r\nctrlid_1=36714\r\nctrlvalue_1=430002");
      }));
      ASSERT_NE(form->book(), nullptr);
      EXPECT_EQ(form->book()->curCode(), "430002");
    } else if (form->book()) {
      // A page without a book is accepted here; if there is one, it must not have been given a
      // code.
      EXPECT_TRUE(form->book()->curCode().isEmpty());
    }
    m_page->release();
    m_page = nullptr;
  }
}

TEST_F(XSBTradeActionTest, KeypadZerosStepsAndNeedMoney) {
  // A buy gets at most three zeros and not more than eight digits in all: six digits take two,
  // seven take one, eight or more stay as they are. The sell of seven digits takes all three.
  struct Zeros {
    const char* amount;
    bool buy;
    const char* out;
  } zeros[] = {
      {"12", true, "12000"},          {"123456", true, "12345600"},     {"1234567", true, "12345670"},
      {"12345678", true, "12345678"}, {"123456789", true, "123456789"}, {"1234567", false, "1234567000"},
      {"12", false, "12000"}};
  for (const Zeros& z : zeros)
    EXPECT_EQ(TradeOrderKeypad::amountWithZeros(z.amount, z.buy), z.out) << z.amount << " " << z.buy;
  XSBTradeAction* form = Form("XSBMakeBuyPage", 2954);
  ASSERT_NE(form, nullptr);
  form->upperLabel()->setText("10.00");
  form->lowerLabel()->setText("8.00");
  form->priceField()->setText("9.80");
  // The result says whether the price changed. From 9.80 the step lands on the upper limit of
  // 10.00 and gives true; the second call finds it there already and gives false.
  EXPECT_TRUE(form->changePriceByBtn(17));
  EXPECT_EQ(form->priceField()->text(), "10.00");
  EXPECT_FALSE(form->changePriceByBtn(17)) << "at the rise stop: no lookup";
  EXPECT_EQ(form->priceField()->text(), "10.00");
  // With both limit labels empty, a step that depends on them has nothing to work from: the price
  // stays and no lookup is due.
  form->upperLabel()->setText("");
  form->lowerLabel()->setText("");
  form->priceField()->setText("9.80");
  EXPECT_FALSE(form->changePriceByBtn(12));
  EXPECT_EQ(form->priceField()->text(), "9.80");
  form->priceField()->setText("0.00");
  form->changePriceByClick(form->subPriceButton());
  EXPECT_EQ(form->priceField()->text(), "-0.01");
  // 333333 times 3.33 is 999999 + 109999.89 = 1109998.89, nine digits that a single-precision
  // number could not hold. No value at all becomes "" and fails the comparison.
  EXPECT_EQ(TradeAction::orderValueText("3.33", "333333").value_or(""), "1109998.89");
  form->priceField()->setText("3.33");
  form->amountField()->setText("333333");
  // Setting the texts is enough, no key or button is pressed: the sum follows the fields, and an
  // emptied amount brings it back to 0.00.
  EXPECT_EQ(form->needMoneyButton()->normalTitle(), "1109998.89");
  // Asked relative to the form, since the page itself is not on a screen and isVisible would be
  // false.
  EXPECT_TRUE(form->needMoneyButton()->isVisibleTo(form));
  form->amountField()->setText("");
  EXPECT_EQ(form->needMoneyButton()->normalTitle(), "0.00");
}

// The confirm form's agreement-number and seat fields take the pad as the amount does; their extra key
// stays blank and types nothing, and moving on from the amount takes its zeros off the key.
TEST_F(XSBTradeActionTest, AgreementAndSeatFieldsTakeThePadWithABlankKey) {
  XSBTradeAction* form = Form("XSBConfirmBuyPage", 2957);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->keypad(), nullptr);
  // The order matters: the amount comes first and puts its picture on the key, so the blank
  // expected for the next two proves that it was taken off.
  struct Step {
    VZTextField* field;
    int type;
    const char* image;
  } steps[] = {{form->amountField(), kKeypadAmount, "ThreeZero.png"},
               {form->numberField(), kKeypadAgreement, ""},
               {form->seatField(), kKeypadSeat, ""}};
  for (const Step& step : steps) {
    ASSERT_NE(step.field, nullptr);
    EXPECT_TRUE(step.field->showsSoftKeyboard()) << step.type;
    // Beginning to edit tells the pad which field it serves, and keyboardWillShow then dresses the
    // key for it, so the two are called in this order.
    EXPECT_TRUE(form->keypad()->textFieldShouldBeginEditing(step.field));
    EXPECT_EQ(form->keypad()->fieldType(), step.type);
    form->keypad()->keyboardWillShow();
    EXPECT_EQ(form->keypad()->keyButton()->imageName(), QString::fromLatin1(step.image)) << step.type;
  }
  form->seatField()->setText("0021034");
  // On the seat field the extra key adds nothing, and the leading zeros of the seat stay.
  form->keypad()->btnKeyBoardClick();
  EXPECT_EQ(form->seatField()->text(), "0021034");
}

TEST_F(XSBTradeActionTest, PositionsTextsColoursUsableAmountAndTap) {
  // The percent sign is added only where it is missing, so "1.2%" does not get a second one. The
  // colour goes by the sign: blue below zero, red from zero up.
  struct Shown {
    const char* percent;
    const char* shown;
    QColor colour;
  } shown[] = {{"-0.52", "-0.52%", Qt::blue}, {"0.00", "0.00%", Qt::red}, {"1.2%", "1.2%", Qt::red}};
  for (const Shown& s : shown) {
    // Nine values as in a row of the list; the percentage sits at index 4.
    const QStringList values{"430002", "中科软", "1", "2", s.percent, "3", "4", "5", "6"};
    EXPECT_EQ(XSBPositionTable::shownValues(values).at(4), s.shown);
    EXPECT_EQ(XSBPositionTable::rowColour(values), s.colour) << s.percent;
  }
  XSBTradeAction* form = Form("XSBMakeSellPage", 2955);
  ASSERT_NE(form, nullptr);
  XSBPositionTable* table = form->positionTable();
  ASSERT_NE(table, nullptr);
  // A list without rows answers "0", as does a code that is not in it.
  EXPECT_EQ(table->getUseableAmount("430002"), "0");
  // The usable amount is the value at index 6, so 430003 gives 4000 and not the 5000 before it.
  // The code appears twice, and the 10 of its later row must not be taken or added.
  const char* rows[][9] = {{"430003", "北京时代", "1", "2", "3", "5000", "4000", "3.20", "3.30"},
                           {"430005", "原子高科", "1", "2", "-1", "2000", "2000", "8.60", "8.50"},
                           {"430003", "北京时代", "1", "2", "3", "10", "10", "3.20", "3.30"}};
  // The table keeps one list per column. All nine get a value for each row, so the same index
  // means the same row in each of them.
  for (int c = 0; c < 9; ++c)
    for (auto& row : rows) (*table->getAryAtIndex(c)) << QString::fromUtf8(row[c]);
  EXPECT_EQ(table->getUseableAmount("430003"), "4000") << "the first row of the code";
  EXPECT_EQ(table->getUseableAmount("430004"), "0");
  EXPECT_EQ(table->heightForRowAtIndexPath(nullptr, {0, 0}), 44);
  form->didAppear();
  // Clears what appearing has sent, so the request checked below belongs to the tap.
  m_sent.clear();
  // The tap fills in the code, shows the amount from the list at once and sends the lookup without
  // waiting for it.
  table->didSelectRowAtIndexPath(nullptr, {0, 1});
  EXPECT_EQ(form->stockCodeField()->text(), "430005");
  EXPECT_EQ(form->ableAmountLabel()->text(), "2000");
  ASSERT_FALSE(m_sent.empty());
  EXPECT_TRUE(m_sent.back().text.contains("id=20105\r\nreqctrl=2026"));
  // After the lookup's answer a sell form shows the list's usable amount, over the server's.
  auto answer = Controls({{36620, kVZCtrlTypeDisplay, 8, u"9999"}});
  form->setData(answer.get());
  EXPECT_EQ(form->ableAmountLabel()->text(), "2000");
}

}  // namespace
