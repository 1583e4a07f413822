// The fund order-form family over the bundle's pages: the request texts of purchase, subscription and
// redemption byte for byte, the lookup at the sixth character, the control answer into the labels and the
// charge types, the amount check, the server's questions (36713, 36712) and their answer, the confirm
// alert's message and layout, the text answers; redemption's fund list, taps and hand-over.
#include "trade/fund/fund_order_form.h"
#include "trade/fund/fund_redeem.h"
#include "trade/fund/fund_share.h"
#include "trade/fund/fund_transform.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/ui_public_proxy.h"
#include "fund_form_fixture.h"
#include "platform/ui/table_view_cell.h"
#include "trade/fund/kfsjj_table.h"
#include "wire_encode/answer_builder.h"

namespace {

// The tests drive a form as its page would: helpers open it from a nib, feed it decoded answers or
// posted notifications, and read back what the frame recorded in sent, ui.calls and effects.
// Opening another form releases the page before it, so a form pointer must not be used after the
// next Open.
class FundOrderFormTest : public fundtest::FundFormTest {
 protected:
  // The page id is set before onFinishInflate, and the recorded effects are installed after it, so
  // effects->calls starts empty once the form is built. A missing page or form gives null, which
  // the callers assert on before using the pointer.
  template <class Form>
  Form* Open(const char* nib, int pageId) {
    if (!Place(nib)) return nullptr;
    auto* form = page->findChild<Form*>();
    if (!form) return nullptr;
    form->setPageId(pageId);
    form->onFinishInflate();
    return Record(form);
  }
  // A null body leaves the answer without any text, while a pointer to an empty string sets a text
  // of length zero. The confirm alert treats the two differently, so the helper keeps them apart.
  static std::unique_ptr<CVZStuffTextStruct> Text(int id, unsigned long type, const QString* body) {
    auto text = std::make_unique<CVZStuffTextStruct>();
    text->SetTextId(id);
    text->SetType(type);
    if (body) text->SetStrText(reinterpret_cast<const unsigned short*>(body->utf16()), int(body->size()));
    return text;
  }
  // Plays the part of the grid that lists the funds held. The two lists run in parallel: the code
  // at an index belongs to the name at the same index.
  static void PostFunds(const QStringList& names, const QStringList& codes) {
    VZNotificationCenter::Default().Post(
        QLatin1String(kKFSJJRedeemDataNotification),
        {{QLatin1String(kVZNotificationObjectKey), QVariantMap{{"fundName", names}, {"fundCode", codes}}}});
  }
  // The index counts from zero and travels as text, which lets a test also post something that is
  // no number.
  static void PostTap(const QString& index) {
    VZNotificationCenter::Default().Post(
        QLatin1String(kKFSJJRedeemNotification),
        {{QLatin1String(kVZNotificationObjectKey), QVariantMap{{"fundIndex", index}}}});
  }
  // Asks the form for the cell directly, so the text is what the form would supply now, whatever
  // the table has drawn. A missing cell reads as an empty string.
  static QString RowText(FundOrderForm* form, int section, int row) {
    VZTableViewCell* cell = form->cellForRowAtIndexPath(form->tableView(), {section, row});
    return cell ? cell->textLabel()->text() : QString();
  }
  // For a form with several tables: the caller names the table, and the row is the first of the
  // section.
  static QString RowText(VZTableView* table, FundOrderForm* form, int section) {
    VZTableViewCell* cell = form->cellForRowAtIndexPath(table, {section, 0});
    return cell ? cell->textLabel()->text() : QString();
  }
};

TEST_F(FundOrderFormTest, RequestTextsByteForByte) {
  struct Case {
    const char* nib;
    int pageId;
    bool purchase;
    int request, confirm;
  } cases[] = {{"FundPurchasePage", 2634, true, 2024, 2025}, {"FundSubscribePage", 2632, false, 2021, 2022}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nib);
    FundOrderForm* form = Open<FundOrderForm>(c.nib, c.pageId);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->codeField(), nullptr);
    ASSERT_NE(form->amountField(), nullptr);
    // The case before has left its requests here; without the clearing the counts and indexes
    // below would be off.
    sent.clear();
    form->didAppear();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].queue) << "the initial request waits for the page";
    EXPECT_EQ(sent[0].requestType, kTradeRequestBusiness);
    EXPECT_EQ(sent[0].text, Id(form) + QString("id=%1\r\nreqctrl=2028\r\n").arg(c.request));
    // Setting the sixth character is enough to send the lookup; the test makes no further call.
    // Unlike the initial request, this one is not queued.
    form->codeField()->setText("001001");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sent[1].queue);
    EXPECT_EQ(
        sent[1].text,
        Id(form) +
            QString("id=%1\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=36676\r\nctrlvalue_0=001001\r\n")
                .arg(c.request));
    // The blanks around the amount are there to be trimmed: " 5000.00 " must go out as 5000.00,
    // its decimals kept.
    form->amountField()->setText(" 5000.00 ");
    form->onClickSubmit();
    EXPECT_EQ(Last(),
              Id(form) + QString("id=%1\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0="
                                 "001001\r\nctrlid_1=36677\r\nctrlvalue_1=5000.00")
                             .arg(c.request))
        << "no line end after the amount";
    // The two steps share the confirm id and differ in one line: didSumbitOk sends the id alone,
    // didSumbitConfirm adds reqtype=262144. For purchase both carry 2025, for subscription 2022.
    form->didSumbitOk(c.confirm, -1);
    EXPECT_EQ(Last(), Id(form) + QString("id=%1\r\n").arg(c.confirm));
    form->didSumbitConfirm(c.confirm, -1);
    EXPECT_EQ(Last(), Id(form) + QString("id=%1\r\nreqtype=262144\r\n").arg(c.confirm));
    EXPECT_EQ(ui.calls.filter("CloseHqDlg").size(), 2) << "both second steps close the dialogs";
    // The recorded UI calls run on across the cases, so without this the second case would count
    // four closings instead of two.
    ui.calls.clear();
  }
  // Redemption: the lookup of a listed fund, the submit with the deferral, the confirm with the spinner.
  FundRedeem* redeem = Open<FundRedeem>("FundRedeemPage", 2635);
  ASSERT_NE(redeem, nullptr);
  redeem->willAppear();
  redeem->didAppear();
  sent.clear();
  PostFunds({"华夏成长", "嘉实增长"}, {"001001", "002012"});
  PostTap("1");
  EXPECT_EQ(
      Last(),
      Id(redeem) + "id=2027\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=36676\r\nctrlvalue_0=002012\r\n");
  // The answer has to name a fund from the posted list. One outside it would drop the choice, and
  // the submits below would end in a tip instead of a request.
  Answer(redeem, {Ctrl(36686, u"嘉实增长"), Ctrl(36676, u"002012")});
  redeem->amountField()->setText("100");
  // The deferral goes as a third control, 36687, with "0" or "1". Here the last value does end its
  // line, unlike the amount in the purchase request.
  for (const auto& [delay, flag] : {std::pair{false, "0"}, std::pair{true, "1"}}) {
    redeem->setDelaySelected(delay);
    redeem->onClickSubmit();
    EXPECT_EQ(Last(), Id(redeem) +
                          "id=2027\r\nreqctrl=2026\r\nctrlcount=3\r\nctrlid_0=36676\r\nctrlvalue_0=002012"
                          "\r\nctrlid_1=36677\r\nctrlvalue_1=100\r\nctrlid_2=36687\r\nctrlvalue_2=" +
                          QString(flag) + "\r\n");
  }
  ui.calls.clear();
  redeem->didSumbitOk(2028, -1);
  EXPECT_EQ(Last(), Id(redeem) + "id=2028\r\n");
  EXPECT_TRUE(ui.calls.filter("CloseHqDlg").isEmpty()) << "the redemption's confirm waits instead";
  // Ends the visit, after which the posted fund notifications no longer reach this form.
  redeem->willDisappear();
}

TEST_F(FundOrderFormTest, TheSixthCharacterLooksUpAndEmptyingClears) {
  FundOrderForm* form = Open<FundOrderForm>("FundPurchasePage", 2634);
  ASSERT_NE(form, nullptr);
  // The form is used without didAppear, so no initial request is in sent and the lookup is the
  // first entry.
  form->codeField()->setText("00100");
  EXPECT_TRUE(sent.empty()) << "five characters send nothing";
  form->codeField()->setText("001001");
  ASSERT_EQ(sent.size(), 1u);
  // The controls come in another order than the labels, since each is placed by its id. The blanks
  // around the fund name must be trimmed, and the charge types are one text split at its line
  // breaks: six are given, four are kept.
  Answer(form, {Ctrl(36686, u" 华夏成长 "), Ctrl(36678, u"1000.00"), Ctrl(36679, u"250000.00"),
                Ctrl(36680, u"1.0500"), Ctrl(36681, u"正常"), Ctrl(36682, u"股票型"), Ctrl(36683, u"x"),
                Ctrl(36676, u"001001"), Ctrl(36684, u"前端收费\n后端收费\nc\nd\ne\nf")});
  EXPECT_EQ(form->label(kTradeCtrlFundName)->text(), "华夏成长");
  EXPECT_EQ(form->label(kTradeCtrlFundMinimum)->text(), "1000.00");
  EXPECT_EQ(form->label(kTradeCtrlFundUsable)->text(), "250000.00");
  EXPECT_EQ(form->label(kTradeCtrlFundNav)->text(), "1.0500");
  EXPECT_EQ(form->label(kTradeCtrlFundStatus)->text(), "正常");
  EXPECT_EQ(form->label(kTradeCtrlFundType)->text(), "股票型");
  EXPECT_EQ(form->picker()->rowCount(0), 4) << "the first four charge types";
  EXPECT_EQ(RowText(form, 1, 0), "收费方式" + QString(20, ' ') + "前端收费");
  form->amountField()->setText("500");
  // Emptying the code clears the six labels listed below but sends nothing, so the request count
  // stays at the one lookup.
  form->codeField()->setText("");
  for (int id : {36678, 36679, 36680, 36681, 36682, 36686})
    EXPECT_TRUE(form->label(id)->text().isEmpty()) << id;
  EXPECT_EQ(form->amountField()->text(), "500") << "the amount and the charge types stay";
  EXPECT_EQ(form->picker()->rowCount(0), 4);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(FundOrderFormTest, TheChecksStopTheSubmitWithTheirTips) {
  // A null tip marks a submit that must go through. An amount may hold digits and one point and
  // must be above zero: "1." passes, while "1.2.3", "12a" and "0.00" are refused. The code is
  // trimmed before it is checked, so " 001001 " counts as six characters.
  struct Case {
    QString code, amount;
    const char* tip;
  } cases[] = {{"00100", "100", "请输入基金代码"}, {"", "100", "请输入基金代码"},
               {"001001", "", "请输入申购金额"},   {"001001", "12a", "请输入申购金额"},
               {"001001", " ", "请输入申购金额"},  {"001001", "1.2.3", "请输入申购金额"},
               {"001001", "0", "请输入申购金额"},  {"001001", "0.00", "请输入申购金额"},
               {"001001", "1.", nullptr},          {" 001001 ", "100", nullptr}};
  FundOrderForm* form = Open<FundOrderForm>("FundPurchasePage", 2634);
  ASSERT_NE(form, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE((c.code + "/" + c.amount).toStdString());
    ui.calls.clear();
    {
      // Blocks the field's change signals while the code is put in, so that setting it starts no
      // lookup and the submit is tested by itself. The inner braces lift the block before the
      // amount is set.
      const QSignalBlocker quiet(form->codeField());
      form->codeField()->setText(c.code);
    }
    form->amountField()->setText(c.amount);
    // Cleared right before the submit, so one entry afterwards can only be the submit's own
    // request.
    sent.clear();
    form->onClickSubmit();
    if (c.tip) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(Tips(), QStringList{QString::fromUtf8(c.tip)});
    } else {
      EXPECT_EQ(sent.size(), 1u);
      EXPECT_TRUE(Tips().isEmpty());
    }
  }
}

TEST_F(FundOrderFormTest, QuestionsByTheirControls) {
  FundOrderForm* form = Open<FundOrderForm>("FundPurchasePage", 2634);
  ASSERT_NE(form, nullptr);
  form->didAppear();
  const std::u16string q = u"该基金风险等级高于您的风险承受能力,是否继续?";
  // A missing alert gives an empty string, so the comparison fails with a message instead of a
  // crash.
  auto buttons = [](VZAlertView* a) {
    return a ? a->buttonTitleAtIndex(0) + "/" + a->buttonTitleAtIndex(1) : QString();
  };
  Answer(form, {Ctrl(36713, q)});
  ASSERT_NE(form->questionAlert(), nullptr);
  EXPECT_EQ(buttons(form->questionAlert()), "确定/取消");
  EXPECT_EQ(form->questionAlert()->message(), QString::fromStdU16String(q));
  EXPECT_TRUE(form->questionAlert()->title().isEmpty());
  // Kept to show by its address that the next answer puts up no new alert.
  VZAlertView* first = form->questionAlert();
  first->clickButton(1);
  sent.clear();
  // It is the presence of 36712 that sets the flag, not its value: the text here is empty and
  // yesno() still turns true. The flag changes the wording of the buttons; the question itself
  // comes with 36713.
  Answer(form, {Ctrl(36712, u"")});
  EXPECT_TRUE(form->yesno());
  EXPECT_EQ(form->questionAlert(), first) << "36712 alone asks nothing";
  Answer(form, {Ctrl(36713, q), Ctrl(36712, u"1")});
  EXPECT_EQ(buttons(form->questionAlert()), "是/否");
  form->questionAlert()->clickButton(0);
  // The answers that arrived since the clearing sent nothing themselves, so this one request comes
  // from pressing the first button.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Id(form) + "id=2025\r\nreqtype=262144\r\n");
  Answer(form, {Ctrl(36713, q)});
  EXPECT_EQ(buttons(form->questionAlert()), "是/否") << "the flag holds for the visit";
  form->questionAlert()->clickButton(1);
  EXPECT_EQ(sent.size(), 1u) << "否 sends nothing";
  // Leaving and appearing again makes a new visit, which drops the flag. The same question without
  // 36712 then gets the plain buttons back.
  form->willDisappear();
  form->didAppear();
  Answer(form, {Ctrl(36713, q)});
  EXPECT_EQ(buttons(form->questionAlert()), "确定/取消") << "a new visit starts without it";
  // Redemption puts no questions.
  FundRedeem* redeem = Open<FundRedeem>("FundRedeemPage", 2635);
  ASSERT_NE(redeem, nullptr);
  Answer(redeem, {Ctrl(36713, q), Ctrl(36712, u"1")});
  EXPECT_EQ(redeem->questionAlert(), nullptr);
}

TEST_F(FundOrderFormTest, TheConfirmMessagePutsEachPieceOnALine) {
  // Blanks and line breaks both separate the pieces, and runs of them count as one. Each piece
  // gets eight blanks in front and a line end behind, so "确认" becomes one indented line, and a
  // text of separators alone gives an empty message.
  struct Case {
    const char* what;
    QString text, message;
  } cases[] = {
      {"blanks and breaks", " 基金代码:001001  申购金额:5000\r\n收费方式:前端 \n",
       "        基金代码:001001\n        申购金额:5000\n        收费方式:前端\n"},
      {"one piece", "确认", "        确认\n"},
      {"empty", "", ""},
      {"blanks only", " \n ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FundOrderForm::confirmMessage(c.text), c.message) << c.what;
}

TEST_F(FundOrderFormTest, TextAnswers) {
  FundOrderForm* form = Open<FundOrderForm>("FundPurchasePage", 2634);
  ASSERT_NE(form, nullptr);
  form->didAppear();
  // 3016 of type 0: the confirm alert alone, titled for the member, its lines left-aligned.
  const QString confirm = "基金代码:001001 申购金额:5000";
  form->setData(Text(3016, 0, &confirm).get());
  VZAlertView* alert = form->confirmAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "基金申购确认");
  EXPECT_EQ(alert->message(), "        基金代码:001001\n        申购金额:5000\n");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
  // The title is centred or not as the alert likes, so its label is skipped; every other label,
  // the message among them, must be left-aligned.
  for (QLabel* l : alert->findChildren<QLabel*>()) {
    if (l->text() == "基金申购确认") continue;
    EXPECT_TRUE(l->alignment() & Qt::AlignLeft) << l->text().toStdString();
  }
  EXPECT_TRUE(effects->calls.isEmpty());
  sent.clear();
  alert->clickButton(1);
  EXPECT_TRUE(sent.empty()) << "取消 sends nothing";
  // The first alert has been answered with 取消, so the same text is sent again to get a fresh one
  // for 确定.
  form->setData(Text(3016, 0, &confirm).get());
  form->confirmAlert()->clickButton(0);
  ASSERT_EQ(sent.size(), 1u);
  // The confirm alert sends the bare id, whereas a yes to the server's question sends the same id
  // with reqtype=262144.
  EXPECT_EQ(sent[0].text, Id(form) + "id=2025\r\n");
  // 3016 without a text shows no alert; with an empty one, an empty message.
  VZAlertView* before = form->confirmAlert();
  form->setData(Text(3016, 0, nullptr).get());
  EXPECT_EQ(form->confirmAlert(), before);
  // The string is null in Qt's sense, but its address is passed, so Text() still sets a text, of
  // length zero.
  const QString empty;
  form->setData(Text(3016, 0, &empty).get());
  ASSERT_NE(form->confirmAlert(), before);
  EXPECT_TRUE(form->confirmAlert()->message().isEmpty());
  // 3016 of type 16 is the confirm alert alone, no info alert over it; 3050 opens the credit login without
  // one; 3000 the login.
  effects->calls.clear();
  form->setData(Text(3016, 16, &confirm).get());
  EXPECT_TRUE(effects->calls.isEmpty()) << effects->calls.join(";").toStdString();
  effects->calls.clear();
  const QString lost = "请重新登录";
  form->setData(Text(3050, 16, &lost).get());
  EXPECT_EQ(effects->calls, QStringList{"page 2608"});
  effects->calls.clear();
  form->setData(Text(3000, 16, &lost).get());
  // The order matters to the check: the login state is reset first, then the login page opens, and
  // the alert comes last, over it.
  EXPECT_EQ(effects->calls, (QStringList{"var WtLogin=0", "page 2602", "alert 信息提示 " + lost}));
  // 3004: the form empties and the page asks again.
  form->codeField()->setText("001001");
  form->amountField()->setText("100");
  effects->calls.clear();
  const QString done = "委托已提交";
  form->setData(Text(3004, 16, &done).get());
  EXPECT_TRUE(form->codeField()->text().isEmpty());
  EXPECT_TRUE(form->amountField()->text().isEmpty());
  EXPECT_EQ(effects->calls, (QStringList{"refresh", "alert 信息提示 " + done}));
}

TEST_F(FundOrderFormTest, APublicCodeIsLookedUpInsteadOfTheInitialRequest) {
  FundOrderForm* form = Open<FundOrderForm>("FundPurchasePage", 2634);
  ASSERT_NE(form, nullptr);
  // Has to be set before didAppear, which reads the value and clears it. One code therefore serves
  // one visit, and the next visit falls back to the initial request.
  QX_UI_Public_Proxy::SetPublicValue(kFundPublicCode, QString("002012"));
  form->didAppear();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].text.indexOf("ctrlvalue_0=002012\r\n"), -1) << sent[0].text.toStdString();
  EXPECT_EQ(form->codeField()->text(), "002012");
  EXPECT_FALSE(QX_UI_Public_Proxy::GetPublicValue(kFundPublicCode).isValid());
  form->willDisappear();
  form->didAppear();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[1].text.indexOf("reqctrl=2028"), -1) << "the next visit asks anew";
}

TEST_F(FundOrderFormTest, RedemptionChoosesAmongTheFundsHeld) {
  FundRedeem* form = Open<FundRedeem>("FundRedeemPage", 2635);
  ASSERT_NE(form, nullptr);
  form->willAppear();
  form->didAppear();
  EXPECT_TRUE(sent.empty()) << "the form waits for the grid";
  const QStringList names{"基金一", "基金二", "基金三", "基金四", "基金五", "基金六"};
  const QStringList codes{"001001", "001002", "001003", "001004", "001005", "001006"};
  PostFunds(names, codes);
  EXPECT_EQ(form->picker()->rowCount(0), 6);
  EXPECT_EQ(RowText(form, 0, 0), "请选择基金");
  // With six funds the valid indexes are 0 to 5: "6" is one past the end, "-1" lies before the
  // start and "x" is no number. None may cause a lookup.
  for (const char* index : {"6", "-1", "x"}) {
    PostTap(index);
    EXPECT_TRUE(sent.empty()) << index;
  }
  PostTap("5");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].text.indexOf("ctrlvalue_0=001006\r\n"), -1);
  EXPECT_EQ(RowText(form, 0, 0), "基金六");
  // An answer naming another fund than the list's chooses none.
  Answer(form, {Ctrl(36686, u"别的基金"), Ctrl(36676, u"009999"), Ctrl(36679, u"100.00")});
  // The labels show what the answer carried even though the fund is not in the list. Only the
  // choice is dropped, and that is what stops the submit below.
  EXPECT_EQ(form->label(kTradeCtrlFundCode)->text(), "009999");
  EXPECT_EQ(form->label(kTradeCtrlFundUsable)->text(), "100.00");
  EXPECT_EQ(RowText(form, 0, 0), "请选择基金");
  form->amountField()->setText("10");
  ui.calls.clear();
  sent.clear();
  form->onClickSubmit();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Tips(), QStringList{"请选择基金"});
  // The answer for a listed fund chooses it; the units need digits and points.
  Answer(form, {Ctrl(36686, u"基金三")});
  // The answer gave a name and no code, so the match was made by name. The code that goes out
  // later, 001003, is the list's entry beside that name.
  EXPECT_EQ(RowText(form, 0, 0), "基金三");
  ui.calls.clear();
  form->amountField()->setText("1a");
  form->onClickSubmit();
  EXPECT_EQ(Tips(), QStringList{"请输入赎回份额"});
  // No number, or none above zero, is refused in the form's words; the number goes as the field shows it.
  for (const char* refused : {"1..", "0", "000.0"}) {
    ui.calls.clear();
    form->amountField()->setText(refused);
    form->onClickSubmit();
    EXPECT_EQ(Tips(), QStringList{"请输入赎回份额"}) << refused;
  }
  EXPECT_TRUE(sent.empty());
  // The number is normalised before it goes: leading zeros and a trailing point fall away, so
  // "0012." is sent as 12, and the field is rewritten to match.
  form->amountField()->setText("0012.");
  form->onClickSubmit();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].text.indexOf("ctrlvalue_0=001003\r\nctrlid_1=36677\r\nctrlvalue_1=12\r\n"), -1);
  EXPECT_EQ(form->amountField()->text(), "12") << "the field shows what went";
  // A code handed over by the holdings page: looked up when held, and taken either way.
  sent.clear();
  // The code is picked up when the fund list arrives, so it must be set before PostFunds. It is
  // cleared even when no fund matches, and a code that is not held also undoes the earlier choice
  // of 基金三.
  QX_UI_Public_Proxy::SetPublicValue(kKFSJJHoldingCodeKey, QString("009999"));
  PostFunds(names, codes);
  EXPECT_TRUE(sent.empty()) << "a fund not held";
  EXPECT_FALSE(QX_UI_Public_Proxy::GetPublicValue(kKFSJJHoldingCodeKey).isValid());
  EXPECT_EQ(RowText(form, 0, 0), "请选择基金");
  QX_UI_Public_Proxy::SetPublicValue(kKFSJJHoldingCodeKey, QString("001004"));
  PostFunds(names, codes);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].text.indexOf("ctrlvalue_0=001004\r\n"), -1);
  // Leaving drops the list; the notifications no longer reach the form.
  form->willDisappear();
  EXPECT_TRUE(form->fundCodes().isEmpty());
  sent.clear();
  PostFunds(names, codes);
  PostTap("0");
  EXPECT_TRUE(sent.empty());
}

TEST_F(FundOrderFormTest, RequestValuesWithLineEndsAreRefused) {
  // The request is made of lines ended by \r\n, so a value holding a line end would split into
  // lines of its own. Such a request yields no text at all.
  EXPECT_FALSE(VZFundSubmitRequest(1, 2024, 2026, {{36676, "0010\r\n01"}}, false).text());
  // A reqctrl of zero leaves that line out, and the last argument decides the line end after the
  // final value, present here.
  EXPECT_EQ(*VZFundSubmitRequest(1, 2024, 0, {{36676, "a"}, {36677, "b"}}, true).text(),
            "[1]\r\nid=2024\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=a\r\nctrlid_1=36677\r\nctrlvalue_"
            "1=b\r\n");
}

}  // namespace

namespace {

TEST_F(FundOrderFormTest, DividendSettingChoosesByTapOrPickerAndSendsTheModesRow) {
  FundShare* form = Open<FundShare>("FundDividendPage", 2641);
  ASSERT_NE(form, nullptr);
  form->willAppear();
  form->didAppear();
  EXPECT_TRUE(sent.empty()) << "the list table asks, the form does not";
  VZNotificationCenter& centre = VZNotificationCenter::Default();
  // Three parallel lists, one entry per fund. The second code has a leading blank on purpose: the
  // lookup sends it as listed, the submit sends it trimmed.
  centre.Post(QLatin1String(kKFSJJDividendDataNotification),
              {{QLatin1String(kVZNotificationObjectKey),
                QVariantMap{{"fundName", QStringList{"基金一", "基金二", "基金三"}},
                            {"fundCode", QStringList{"001001", " 001002", "001003"}},
                            {"shareType", QStringList{"现金分红", "现金分红", "红利再投资"}}}}});
  form->onClickSubmit();
  EXPECT_TRUE(sent.empty()) << "a list alone chooses nothing";
  EXPECT_EQ(Tips(), QStringList{"请选择基金"});
  EXPECT_EQ(RowText(form, 0, 0), "基 金 名 称" + QString(14, ' ') + "请选择基金");
  EXPECT_EQ(RowText(form, 1, 0), "新分红方式");
  // A tapped row is looked up (the code as listed) and named.
  centre.Post(QLatin1String(kKFSJJDividendNotification),
              {{QLatin1String(kVZNotificationObjectKey), QVariantMap{{"fundIndex", "1"}}}});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Id(form) + "id=2034\r\nctrlcount=1\r\nctrlid_0=36676\r\nctrlvalue_0= 001002\r\n");
  EXPECT_EQ(RowText(form, 0, 0), "基 金 名 称" + QString(15, ' ') + "基金二");
  EXPECT_EQ(form->fundCodeLabel()->text(), " 001002");
  // The modes are one text split at line breaks, and the break at its end adds no empty entry.
  Answer(form, {Ctrl(36711, u" 现金分红 "), Ctrl(36693, u"现金分红\n红利再投资\n")});
  EXPECT_EQ(form->shareSettingLabel()->text(), "现金分红");
  EXPECT_EQ(form->shareMethods(), (QStringList{"现金分红", "红利再投资"}));
  EXPECT_EQ(RowText(form, 1, 0), "新分红方式" + QString(14, ' ') + "现金分红");
  // Moving the picker's row is not yet a choice; setPickerSelected takes it over into the form,
  // and only then does the table row change.
  form->methodPicker()->setSelRowIdx(0, 1);
  form->setPickerSelected(QString(), form->methodPicker());
  EXPECT_EQ(RowText(form, 1, 0), "新分红方式" + QString(14, ' ') + "红利再投资");
  form->onClickSubmit();
  ASSERT_EQ(sent.size(), 2u);
  // The mode goes as its row number, not its text: 红利再投资 is the second of two, so 36693 carries 1.
  EXPECT_EQ(sent[1].text,
            Id(form) +
                "id=2034\r\nreqctrl=2026\r\nctrlcount=3\r\nctrlid_0=36676\r\nctrlvalue_0=001002\r\n"
                "ctrlid_1=36686\r\nctrlvalue_1=基金二\r\nctrlid_2=36693\r\nctrlvalue_2=1\r\n");
  // The confirmation: its "确定" sends 2035; a row outside the list names no fund.
  const QString confirm = "基金代码:001002 新分红方式:红利再投资";
  form->setData(Text(3016, 0, &confirm).get());
  ASSERT_NE(form->confirmAlert(), nullptr);
  EXPECT_EQ(form->confirmAlert()->title(), "分红设置确认");
  form->confirmAlert()->clickButton(0);
  EXPECT_EQ(Last(), Id(form) + "id=2035\r\n");
  // Three funds have indexes 0 to 2, so 3 is outside. The earlier choice is dropped rather than
  // kept, which is why the submit below stops at the tip.
  centre.Post(QLatin1String(kKFSJJDividendNotification),
              {{QLatin1String(kVZNotificationObjectKey), QVariantMap{{"fundIndex", "3"}}}});
  EXPECT_EQ(form->fundIndex(), -1);
  ui.calls.clear();
  const size_t before = sent.size();
  form->onClickSubmit();
  EXPECT_EQ(sent.size(), before);
  EXPECT_EQ(Tips(), QStringList{"请选择基金"});
  // 3004 asks again and keeps the form.
  form->setData(Text(3004, 16, &confirm).get());
  EXPECT_EQ(form->shareMethods().size(), 2);
  form->willDisappear();
}

}  // namespace

namespace {

// A table answer of text columns (data id, cells) as the client decodes it.
struct TableAnswer {
  // Builds the table's bytes and decodes them with the client's own reader. The longest column
  // sets the number of rows, and shorter columns are filled up with empty cells.
  explicit TableAnswer(const std::vector<std::pair<int, std::vector<std::u16string>>>& columns) {
    CVZTableFileBuilder b(1, 0);
    std::vector<int> fields;
    size_t rows = 0;
    for (const auto& [id, cells] : columns) {
      fields.push_back(b.AddField(kFieldTypeText | id, 24));
      // The data id is combined with the text type into one field id. The value AddField returns
      // is kept, as the cells are later addressed by it.
      rows = std::max(rows, cells.size());
    }
    b.SetRecordCount(uint32_t(rows));
    for (size_t r = 0; r < rows; ++r)
      for (size_t c = 0; c < columns.size(); ++c)
        b.AddTextCell(fields[c], r < columns[c].second.size() ? columns[c].second[r] : u"", 0);
    bytes = b.Build();
    file = std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
  }
  CVZStuffBaseStruct* data() { return file->GetDataReady(); }
  // Declared before file, so it is destroyed after it and the buffer outlives the reader built on
  // it.
  std::vector<uint8_t> bytes;
  std::unique_ptr<CVZMobileDbFile> file;
};

TEST_F(FundOrderFormTest, ConversionListsChoicesAndItsSixControls) {
  FundTransform* form = Open<FundTransform>("FundTransformPage", 2636);
  ASSERT_NE(form, nullptr);
  form->didAppear();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].queue);
  EXPECT_EQ(sent[0].text, Id(form) + "id=2027\r\n");
  // The held funds; a null name cell keeps its row, so the second fund keeps its own values.
  TableAnswer held({{2607, {u"", u"华夏稳健债券"}},
                    {2606, {u"001001", u"001012"}},
                    {2626, {u"100.00", u"50.00"}},
                    {2618, {u"1.0500", u"1.2000"}}});
  form->setData(held.data());
  EXPECT_EQ(form->column(0, 0), (QStringList{"", "华夏稳健债券"}));
  EXPECT_EQ(form->outPicker()->rowCount(0), 2);
  sent.clear();
  // A full code is looked up in the held list first: one that is not held gives a tip and no
  // request.
  form->codeField()->setText("009999");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Tips(), QStringList{"持仓中没有该基金代码"});
  form->codeField()->setText("001012");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text,
            Id(form) + "id=2029\r\nreqctrl=2027\r\nctrlcount=1\r\nctrlid_0=36676\r\nctrlvalue_0=001012\r\n");
  EXPECT_EQ(form->leftIndex(), 1);
  // The row shows the first four characters of 华夏稳健债券, while the submit further down still sends
  // the full name.
  EXPECT_EQ(RowText(form->leftTable(), form, 0), "华夏稳健");
  EXPECT_EQ(form->transferable()->text(), "50.00");
  EXPECT_EQ(form->outNetValue()->text(), "1.2000");
  ui.calls.clear();
  form->onClickSubmit();
  EXPECT_EQ(Tips(), QStringList{"请选择转入基金"});
  // The targets, with charge texts of three, two and one fields.
  TableAnswer targets({{2607, {u"华夏成长混合", u"华夏货币A", u"华夏指数"}},
                       {2606, {u"001001", u"001023", u"001034"}},
                       {2632, {u"0|前端收费|0.5%", u"0|后端收费", u"免费"}},
                       {2615, {u"1.0500", u"1.0000", u"0.9000"}}});
  form->setData(targets.data());
  // The row takes the second field when the charge text has one. The picker does so only for three
  // fields: "0|后端收费" stays whole there, "0|前端收费|0.5%" shows 前端收费, and a text without a bar is
  // shown as it is in both.
  struct Case {
    const char* code;
    QString row, pickerLine;
  } cases[] = {
      {"001001", "前端收费", "前端收费"}, {"001023", "后端收费", "0|后端收费"}, {"001034", "免费", "免费"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    form->transInField()->setText(c.code);
    EXPECT_EQ(RowText(form->bottomTable(), form, 1), "转入基金收费方式" + QString(9, ' ') + c.row);
    EXPECT_EQ(form->chargePicker()->getValueOfSelRowInx(0, 0).trimmed(), c.pickerLine);
  }
  // The loop leaves its last target, 001034, chosen, so this value and the submit below belong to
  // 华夏指数.
  EXPECT_EQ(form->inNetValue()->text(), "0.9000");
  form->amountField()->setText("01.23");
  form->setDelaySelected(true);
  sent.clear();
  form->onClickSubmit();
  ASSERT_EQ(sent.size(), 1u);
  // Both funds go with code and full name, then the amount, with "01.23" normalised to 1.23, and
  // last the deferral flag.
  EXPECT_EQ(sent[0].text,
            Id(form) +
                "id=2029\r\nreqctrl=2026\r\nctrlcount=6\r\nctrlid_0=36688\r\nctrlvalue_0=001012\r\n"
                "ctrlid_1=36689\r\nctrlvalue_1=华夏稳健债券\r\nctrlid_2=36690\r\nctrlvalue_2=001034\r\n"
                "ctrlid_3=36691\r\nctrlvalue_3=华夏指数\r\nctrlid_4=36692\r\nctrlvalue_4=1.23\r\n"
                "ctrlid_5=36687\r\nctrlvalue_5=1\r\n");
  // Its confirmation: lines behind four blanks, an empty line kept; 确定 sends 2030.
  const QString confirm = "转出基金:华夏稳健债券\n\n转入基金:华夏指数";
  form->setData(Text(3016, 0, &confirm).get());
  ASSERT_NE(form->confirmAlert(), nullptr);
  EXPECT_EQ(form->confirmAlert()->title(), "基金转换确认");
  EXPECT_EQ(form->confirmAlert()->message(), "    转出基金:华夏稳健债券\n    \n    转入基金:华夏指数\n");
  form->confirmAlert()->clickButton(0);
  EXPECT_EQ(Last(), Id(form) + "id=2030\r\n");
  Answer(form, {Ctrl(36713, u"是否继续?"), Ctrl(36712, u"")});
  ASSERT_NE(form->questionAlert(), nullptr);
  form->questionAlert()->clickButton(0);
  EXPECT_EQ(Last(), Id(form) + "id=2030\r\nreqtype=262144\r\n");
  // A typed transfer-out code drops the old targets: the new fund never goes with the last one's target.
  {
    // The old code is removed with the signals blocked, so the form reacts to the newly typed code
    // alone and the dropped targets can be put down to it.
    const QSignalBlocker quiet(form->codeField());
    form->codeField()->clear();
  }
  form->codeField()->setText("001001");
  EXPECT_EQ(form->rightIndex(), -1);
  EXPECT_TRUE(form->column(1, 1).isEmpty());
  ui.calls.clear();
  form->onClickSubmit();
  EXPECT_EQ(Tips(), QStringList{"请选择转入基金"});
  form->willDisappear();
}

}  // namespace
