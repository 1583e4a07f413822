// The multi-bank transfer forms from their bundle nibs: request texts byte for byte, control answers from
// the encoder decoded for real (rows per section, slots hidden twice, the balance texts, the transferable
// amount, bad answers), the tips, the confirmation panel and the session loss, and the number pad's keys.
#include "trade/bank/dyh_transfer_form.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>
#include <string>
#include <vector>

#include "dyh_page_fixture.h"
#include "kit/vz_string.h"

namespace {

using tradetest::kHideCtrl;
using tradetest::ValueType;

class DYHFormTest : public dyhtest::DYHPageTest {
 protected:
  DYHBankToSec* In() { return Open<DYHBankToSec>("DYHBankToSecPage", 2901); }
  DYHSecToBank* Out() { return Open<DYHSecToBank>("DYHSecToBankPage", 2902); }

  // The bank-to-securities form of three banks (bank 1 chosen) with the given controls hidden.
  static void InForm(CompView* form, const std::vector<uint16_t>& hidden,
                     const std::u16string& balance = u"null") {
    Controls(form, {{36714, kVZCtrlTypeList | 1, 0, u"工商银行\n建设银行\n招商银行\n"},
                    {36715, ValueType(36715, hidden), 0, u""},
                    {36716, ValueType(36716, hidden), 0, u""},
                    {36725, ValueType(36725, hidden), 0, u""},
                    {36726, ValueType(36726, hidden), 0, u""},
                    {36727, ValueType(36727, hidden), 0, u""},
                    {36728, ValueType(36728, hidden), 0, balance}});
  }
  static void OutForm(CompView* form, const std::vector<uint16_t>& hidden) {
    Controls(form, {{36714, kVZCtrlTypeList | 2, 0, u"工商银行\n建设银行\n招商银行\n"},
                    {36715, ValueType(36715, hidden), 0, u""},
                    {36716, ValueType(36716, hidden), 0, u""},
                    {2110, ValueType(2110, hidden), 0, u"可转资金\n800.00\n"},
                    {101, ValueType(101, hidden), 0, u""}});
  }
  static std::vector<int> Rows(DYHTransferForm* form) {
    std::vector<int> rows;
    for (int s = 0; s < form->numberOfSectionsInTableView(form->table()); ++s)
      rows.push_back(form->numberOfRowsInSection(form->table(), s));
    return rows;
  }
  // The form's fields as the rows hand them out.
  static void HandOut(DYHTransferForm* form) {
    form->table()->reloadData();
    for (int s = 0; s < form->numberOfSectionsInTableView(form->table()); ++s)
      for (int r = 0; r < form->numberOfRowsInSection(form->table(), s); ++r)
        form->cellForRowAtIndexPath(form->table(), {s, r});
  }
};

TEST_F(DYHFormTest, BankToSecuritiesTextsByteForByte) {
  struct Case {
    const char* name;
    std::vector<uint16_t> hidden;
    std::map<int, QString> typed;
    bool query;
    const char* text;
  } cases[] = {
      {"all slots",
       {},
       {{13, "111111"}, {14, "246810"}, {15, "100.5"}},
       false,
       "id=20001\r\nctrlcount=4\r\nctrlid_0=36717\r\nctrlvalue_0=1\r\nctrlid_1=36718\r\nctrlvalue_1="
       "111111\r\n"
       "ctrlid_2=36719\r\nctrlvalue_2=246810\r\nctrlid_3=36725\r\nctrlvalue_3=100.5\r\n"},
      {"slot 1 hidden",
       {36716},
       {{13, "111111"}, {15, "100.5"}},
       false,
       "id=20001\r\nctrlcount=3\r\nctrlid_0=36717\r\nctrlvalue_0=1\r\nctrlid_1=36718\r\nctrlvalue_1="
       "111111\r\n"
       "ctrlid_2=36725\r\nctrlvalue_2=100.5\r\n"},
      {"balance, both passwords",
       {},
       {{16, "333333"}, {17, "246810"}},
       true,
       "id=20003\r\nreqCtrl=6015\r\nctrlcount=3\r\nctrlid_0=36717\r\nctrlvalue_0=1\r\nctrlid_1=36718\r\n"
       "ctrlvalue_1=333333\r\nctrlid_2=36719\r\nctrlvalue_2=246810\r\n"},
      {"balance, no passwords",
       {36726, 36727},
       {},
       true,
       "id=20003\r\nreqCtrl=6015\r\nctrlcount=1\r\nctrlid_0=36717\r\nctrlvalue_0=1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    DYHBankToSec* form = In();
    ASSERT_TRUE(form);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Head(form) + "id=20000\r\n");
    EXPECT_TRUE(sent[0].queue);
    EXPECT_EQ(sent[0].requestType, 0xa0000);
    EXPECT_EQ(sent[0].pageId, 2901);
    InForm(form, c.hidden);
    HandOut(form);
    for (const auto& [tag, text] : c.typed) {
      form->setCellContent(text, tag);
      if (tag == 15) form->fieldOf(2)->setText(text);
    }
    sent.clear();
    services.calls.clear();
    c.query ? form->reSearch() : form->transForm();
    ASSERT_EQ(sent.size(), 1u) << Tips().join("|").toStdString();
    EXPECT_EQ(sent[0].text, Head(form) + c.text);
    EXPECT_FALSE(sent[0].queue);
    EXPECT_NE(form->value(0).value_or("<none>"), "") << "kept for a refusal until the confirm";
    if (c.query) {
      EXPECT_TRUE(services.calls.contains(QString("ShowTipAutoClose ") + kDYHBalanceAsked));
    }
  }
}

TEST_F(DYHFormTest, BankChangeAndConfirmationTexts) {
  DYHBankToSec* in = In();
  ASSERT_TRUE(in);
  InForm(in, {});
  in->picker()->wheel()->selectRow(2, 0);
  sent.clear();
  in->picker()->ensureSelect();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Head(in) + "id=20021\r\nctrlcount=1\r\nctrlid_0=36717\r\nctrlvalue_0=2\r\n");
  EXPECT_FALSE(sent[0].queue);
  EXPECT_EQ(in->bankTitle(), "招商银行");
  sent.clear();
  in->didSumbitOk(in->tradeConfirm()->getProtocalId(), in->tradeConfirm()->getReqctrlId());
  // The confirm, then the form's balances asked for again.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, Head(in) + "id=20002\r\nreqctrl=-1\r\n");
  EXPECT_TRUE(sent[1].text.startsWith(Head(in) + "id=20000\r\n")) << sent[1].text.toStdString();

  DYHSecToBank* out = Out();
  ASSERT_TRUE(out);
  EXPECT_EQ(sent.back().text, Head(out) + "id=20004\r\n");
  OutForm(out, {36715});
  HandOut(out);
  out->setCellContent("246810", 23);
  out->setCellContent("200", 22);
  out->fieldOf(3)->setText("200");
  sent.clear();
  out->transForm();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text,
            Head(out) +
                "id=20005\r\nctrlcount=3\r\nctrlid_0=36717\r\nctrlvalue_0=2\r\nctrlid_1=36719\r\n"
                "ctrlvalue_1=246810\r\nctrlid_2=2624\r\nctrlvalue_2=200\r\n");
  sent.clear();
  out->pickerRequest(true);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Head(out) + "id=20022\r\nctrlcount=1\r\nctrlid_0=36717\r\nctrlvalue_0=2\r\n");
  EXPECT_TRUE(sent[0].queue);
  sent.clear();
  out->didSumbitOk(out->tradeConfirm()->getProtocalId(), out->tradeConfirm()->getReqctrlId());
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, Head(out) + "id=20006\r\nreqctrl=-1\r\n");
  EXPECT_TRUE(sent[1].text.startsWith(Head(out) + "id=20004\r\n")) << sent[1].text.toStdString();
  // A panel of no known business hands -1: nothing goes out.
  sent.clear();
  out->didSumbitOk(-1, -1);
  EXPECT_TRUE(sent.empty());
}

TEST_F(DYHFormTest, StartAnswerShowsOnlyTheRowsTheBankNeeds) {
  DYHBankToSec* form = In();
  ASSERT_TRUE(form);
  Controls(form, {{36714, 0x00000001, 0, u"BANK1\n\nBANK2\n"},
                  {36715, kVZCtrlTypeValue | kHideCtrl, 0, u""},
                  {36727, kVZCtrlTypeValue | kHideCtrl, 0, u""}});
  EXPECT_EQ(Rows(form), (std::vector<int>{1, 2, 1, 1, 1}));
  EXPECT_EQ(form->bankTitle(), "BANK2");
  EXPECT_EQ(form->picker()->rowCount(0), 2);
  EXPECT_EQ(form->picker()->getSelRowIdx(0), 1);
  EXPECT_EQ(form->slotOfRow(0, 0), 1) << "the fund password heads the transfer rows";
  EXPECT_EQ(form->slotOfRow(1, 0), 3);
  // Hidden again in the same answer and in a later one: one slot fewer, once.
  Controls(form,
           {{36715, kVZCtrlTypeValue | kHideCtrl, 0, u""}, {36715, kVZCtrlTypeValue | kHideCtrl, 0, u""}});
  EXPECT_EQ(form->shownCount(0), 2);
  EXPECT_EQ(form->shownCount(1), 2);
  EXPECT_EQ(form->shownCount(), 4);
  // The balance heading hidden: the query rows stay; both query passwords hidden: the header stays.
  form->requestData(false);
  Controls(form, {{36728, kVZCtrlTypeValue | kHideCtrl, 0, u"null"}});
  EXPECT_EQ(Rows(form), (std::vector<int>{1, 3, 1, 2, 1}));
  form->requestData(false);
  Controls(form,
           {{36726, kVZCtrlTypeValue | kHideCtrl, 0, u""}, {36727, kVZCtrlTypeValue | kHideCtrl, 0, u""}});
  EXPECT_EQ(Rows(form), (std::vector<int>{1, 3, 1, 0, 1}));
  EXPECT_EQ(form->titleForHeaderInSection(form->table(), 3), kDYHBalanceHeader);
  EXPECT_EQ(form->titleForHeaderInSection(form->table(), 1), "");
}

TEST_F(DYHFormTest, BalanceTextsAndBadAnswers) {
  DYHBankToSec* form = In();
  ASSERT_TRUE(form);
  struct Case {
    uint16_t ctrl;
    std::u16string text;
    const char* header;
  } cases[] = {
      {36728, u"银行余额\n1234.56\n", "查询银行资金:1234.56"},
      {36728, u"1234.56", "查询银行资金:1234.56"},
      {36728, u"\n1234.56\n", "查询银行资金:"},
      {36728, u"null", "查询银行资金:"},
      {36665, u"  \r\n1234.56 \r\n", "查询银行资金:1234.56"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    form->requestData(false);
    Controls(form, {{c.ctrl, kVZCtrlTypeValue, 0, c.text}});
    EXPECT_EQ(form->groupHeader(1), QString::fromUtf8(c.header));
  }
  // A control of the wrong class ends the walk: every slot back, the balance gone, nothing reloaded.
  InForm(form, {36715}, u"余额\n10.00\n");
  ASSERT_EQ(form->groupHeader(1), "查询银行资金:10.00");
  Controls(form,
           {{36716, kVZCtrlTypeValue | kHideCtrl, 0, u""}, {36725, kVZCtrlTypeList | kHideCtrl, 0, u""}});
  EXPECT_EQ(form->shownCount(), 6);
  EXPECT_FALSE(form->shownText());
  Controls(form, {{36714, kVZCtrlTypeValue, 0, u"X\n"}});
  EXPECT_EQ(form->shownCount(), 6);
  EXPECT_EQ(form->picker()->rowCount(0), 3) << "the bad list did not reach the wheel";
}

TEST_F(DYHFormTest, SecuritiesToBankTransferableAmountAndRows) {
  DYHSecToBank* form = Out();
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->switchOn());
  OutForm(form, {});
  EXPECT_EQ(Rows(form), (std::vector<int>{1, 3, 1})) << "the switch at 0 keeps the transferable row hidden";
  EXPECT_EQ(form->shownText().value_or("<none>"), "800.00");
  // Class 0 passes, class 1 is bad.
  form->setSwitch(true);
  form->pickerRequest(false);
  Controls(form, {{2110, kVZCtrlTypeDisplay, 0, u"可转资金\n50000.00\n"}});
  EXPECT_EQ(form->shownText().value_or("<none>"), "50000.00");
  EXPECT_EQ(Rows(form), (std::vector<int>{1, 4, 1}));
  Controls(form, {{2110, kVZCtrlTypeDisplay | kHideCtrl, 0, u"x"}});
  EXPECT_EQ(Rows(form), (std::vector<int>{1, 3, 1})) << "the switch on lets 2110 hide the row";
  Controls(form, {{2110, kVZCtrlTypeList, 0, u"可转资金\n1.00\n"}});
  EXPECT_EQ(Rows(form), (std::vector<int>{1, 4, 1})) << "class 1 resets";
  EXPECT_FALSE(form->shownText());
  // The read-only row refuses editing.
  HandOut(form);
  VZTableViewCell* cell = form->cellForRowAtIndexPath(form->table(), {1, 2});
  auto* text = qobject_cast<BankSecText*>(cell);
  ASSERT_TRUE(text && text->inputText());
  EXPECT_EQ(text->inputText()->tag(), 25);
  EXPECT_FALSE(form->textFieldShouldBeginEditing(text->inputText()));
  // 101 hides the amount: every press asks for the amount.
  form->setSwitch(false);
  form->requestData(false);
  OutForm(form, {101});
  HandOut(form);
  services.calls.clear();
  sent.clear();
  form->transForm();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Tips(), QStringList{QString("ShowTip  ") + kDYHNeedAmount + " 0"});
}

TEST_F(DYHFormTest, TipsStopTheTransfer) {
  struct Case {
    const char* name;
    bool in;
    std::map<int, QString> typed;
    const char* tip;
  } cases[] = {
      {"no amount", true, {{13, "1"}, {14, "2"}}, kDYHNeedAmount},
      {"an amount of nothing", true, {{13, "1"}, {14, "2"}, {15, "0.00"}}, kDYHNeedAmount},
      {"fund password never typed", true, {{13, "1"}, {15, "5"}}, kDYHNeedPassword},
      {"U+0000 counts as empty here",
       true,
       {{13, QString(QChar(0))}, {14, "2"}, {15, "5"}},
       kDYHNeedPassword},
      {"bank password empty", false, {{21, ""}, {23, "2"}, {22, "5"}}, kDYHNeedPassword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DYHTransferForm* form = c.in ? static_cast<DYHTransferForm*>(In()) : Out();
    ASSERT_TRUE(form);
    c.in ? InForm(form, {}) : OutForm(form, {});
    HandOut(form);
    for (const auto& [tag, text] : c.typed) {
      form->setCellContent(text, tag);
      if (tag == 15) form->fieldOf(2)->setText(text);
      if (tag == 22) form->fieldOf(3)->setText(text);
    }
    services.calls.clear();
    sent.clear();
    form->transForm();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Tips(), QStringList{QString("ShowTip  ") + c.tip + " 0"});
  }
}

// The amount goes as the number it reads ("0100." as 100), the figure the broker's confirmation names.
TEST_F(DYHFormTest, TheAmountGoesAsTheNumberItReads) {
  auto* form = static_cast<DYHTransferForm*>(In());
  ASSERT_TRUE(form);
  InForm(form, {});
  HandOut(form);
  form->setCellContent("1", 13);
  form->setCellContent("2", 14);
  form->setCellContent("0100.", 15);
  form->fieldOf(2)->setText("0100.");
  sent.clear();
  form->transForm();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].text.contains("=100\r\n")) << sent[0].text.toStdString();
  EXPECT_FALSE(sent[0].text.contains("0100.")) << sent[0].text.toStdString();
}

TEST_F(DYHFormTest, ConfirmationTextOpensThePanelAndTheSessionLossOpensTheLogin) {
  struct Case {
    bool in;
    int textId;
    int type;
    const char* confirm;
  } cases[] = {{true, 3045, 16, "id=20002\r\nreqctrl=-1\r\n"},
               {false, 3046, 16, "id=20006\r\nreqctrl=-1\r\n"},
               {false, 3015, 32, "id=20006\r\nreqctrl=-1\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textId);
    DYHTransferForm* form = c.in ? static_cast<DYHTransferForm*>(In()) : Out();
    ASSERT_TRUE(form);
    frame.log.clear();
    services.calls.clear();
    Text(form, u"您将转账100.00元，请确认。", c.textId, c.type);
    EXPECT_EQ(frame.log, QStringList{"show"});
    EXPECT_EQ(frame.shown, form->tradeConfirm());
    EXPECT_EQ(form->tradeConfirm()->infoLabel()->text(), "您将转账100.00元，请确认。");
    EXPECT_TRUE(Tips().isEmpty()) << "a confirmation of a shown type is the panel alone, no tip over it";
    sent.clear();
    form->tradeConfirm()->didSubmitTrade(form->tradeConfirm()->okButton());
    // The confirm, then the form's balances asked for again.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text, Head(form) + c.confirm);
    EXPECT_TRUE(sent[1].text.startsWith(Head(form) + "id=")) << sent[1].text.toStdString();
    EXPECT_FALSE(sent[1].text.contains("reqctrl")) << sent[1].text.toStdString();
    EXPECT_EQ(frame.log.last(), "close");
    // Cancel only closes.
    Text(form, u"again", c.textId, 0);
    sent.clear();
    form->tradeConfirm()->didCancel(form->tradeConfirm()->cancelButton());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(frame.log.last(), "close");
  }
  DYHBankToSec* form = In();
  services.calls.clear();
  Text(form, u"交易连接已断开", 3000);
  EXPECT_TRUE(services.calls.filter(QRegularExpression("2602")).size() >= 1)
      << services.calls.join("|").toStdString();
}

TEST_F(DYHFormTest, KeysPerFieldAndThePoint) {
  DYHBankToSec* form = In();
  ASSERT_TRUE(form);
  InForm(form, {});
  HandOut(form);
  struct Case {
    int slot;
    int cellType;
    const char* picture;
  } cases[] = {{0, 0, ""}, {1, 1, "ABC.png"}, {2, 2, "point.png"}, {3, 3, ""}, {4, 4, "ABC.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    VZTextField* field = form->fieldOf(c.slot);
    ASSERT_TRUE(field);
    EXPECT_TRUE(form->textFieldShouldBeginEditing(field));
    EXPECT_EQ(form->keys()->cellType(), c.cellType);
    EXPECT_EQ(form->keys()->keyPicture(), c.picture);
    EXPECT_EQ(field->keyboardType(), VZKeyboardTypeNumberPad);
  }
  // The point goes into the amount through the amount rules: once, never first, never a third decimal.
  VZTextField* amount = form->fieldOf(2);
  form->textFieldShouldBeginEditing(amount);
  amount->setText("");
  form->btnKeyBoardClick();
  EXPECT_EQ(amount->text(), "");
  amount->setText("12");
  amount->setCursorPosition(2);
  form->btnKeyBoardClick();
  EXPECT_EQ(amount->text(), "12.");
  EXPECT_EQ(form->value(2).value_or("<none>"), "12.") << "the cell reported the point";
  form->btnKeyBoardClick();
  EXPECT_EQ(amount->text(), "12.");
  // ABC turns the fund password to the full keyboard until the keyboard closes.
  VZTextField* fund = form->fieldOf(1);
  form->textFieldShouldBeginEditing(fund);
  form->btnKeyBoardClick();
  EXPECT_TRUE(form->keys()->isChangeKeyBoard());
  EXPECT_EQ(fund->keyboardType(), VZKeyboardTypeDefault);
  form->closeKeyboard();
  EXPECT_FALSE(form->keys()->isChangeKeyBoard());
  form->textFieldShouldBeginEditing(fund);
  EXPECT_EQ(fund->keyboardType(), VZKeyboardTypeNumberPad);
}

TEST(DYHAmountRuleTest, DigitsOnePointTwoDecimalsAndLength) {
  struct Case {
    const char* current;
    int location;
    int length;
    const char* replacement;
    bool allowed;
  } cases[] = {
      {"12345678901", 11, 0, ".5", true},    // 13 characters with a point
      {"12345678901.5", 13, 0, "0", false},  // 14
      {"12345678901", 11, 0, "2", true},     // 12 digits
      {"123456789012", 12, 0, "3", false},   // a 13th digit
      {"", 0, 0, ".", false},                // a leading point
      {"1.23", 4, 0, "4", false},            // a third decimal
      {"1.2", 3, 0, ".", false},             // a second point
      {"1a", 1, 1, "", true},                // a deletion of one character
      {"12", 2, 0, "a", false},
      {"12", 0, 2, "", true},     // everything erased
      {"", 0, 0, "100.5", true},  // pasted whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " + " + c.replacement);
    EXPECT_EQ(VZDYHAmountChangeAllowed(QString::fromUtf8(c.current), {c.location, c.length},
                                       QString::fromUtf8(c.replacement)),
              c.allowed);
  }
  EXPECT_TRUE(VZDYHCheckFormat(""));
  EXPECT_FALSE(VZDYHCheckFormat(".1"));
}

// An answer whose ids run past its types and texts: the form takes the controls it holds whole and
// leaves the rest (it used to drop the whole answer).
TEST_F(DYHFormTest, AnAnswerShortOfTypesKeepsTheControlsItHoldsWhole) {
  DYHBankToSec* form = In();
  ASSERT_TRUE(form);
  CVZStuffCtrlStruct answer;
  auto add = [&](unsigned short id, const char16_t* text, unsigned long type) {
    answer.AddCtrlId(id);
    answer.AddStrText(VZU16(text), int(std::char_traits<char16_t>::length(text)));
    answer.AddType(type);
  };
  add(36714, u"工商银行\n建设银行\n", kVZCtrlTypeList | 1);
  add(36715, u"", kVZCtrlTypeValue | kHideCtrl);
  answer.AddCtrlId(36716);
  form->setData(&answer);
  EXPECT_EQ(form->shownCount(0), 2) << "the fund password without a type stays, the bank password goes";
  EXPECT_EQ(form->bankTitle(), "建设银行");
}

}  // namespace
