// The internal fund transfer from its bundle nib: request texts byte for byte, account lines decoded for
// real (a blank before the code, an unknown code, blank lines, duplicates), the wheel's rows and keys,
// the password flag asked again by each lookup, a list without 人民币, the tips, the confirmation panel,
// the reloads and the session loss, and rows rebuilt without moving text.
#include "trade/bank/nbhz_action.h"

#include "comm/control_types.h"
#include "dyh_page_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/picker_view.h"
#include "trade/transfer_form/bank_cells.h"

namespace {

using dyhtest::S;

constexpr uint32_t kNoPassword = kVZCtrlTypeHidden;

class NBHZTest : public dyhtest::DYHPageTest {
 protected:
  NBHZAction* Page() { return Open<NBHZAction>("MutiBankInnerTransferPage", 2904); }
  static void Accounts(NBHZAction* form, const std::u16string& lines, uint32_t flag = 0,
                       const std::u16string& funds = u"可转资金\n1234.56\n") {
    Controls(form, {{2110, kVZCtrlTypeValue, 0, funds},
                    {36716, kVZCtrlTypeValue | flag, 0, u""},
                    {36714, kVZCtrlTypeList, 0, lines}});
  }
  static constexpr char16_t kThree[] =
      u"880001 工商银行R\n880001-1 工商银行2\n880001-3 建设银行R\n880001-2 工商银行1\n";
  // Types into a text row as the customer would, through the cell's report.
  static void Type(NBHZAction* form, VZTextField* field, int tag, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->setText(text);
    form->setCellContent(text, tag);
  }
  static void HandOut(NBHZAction* form) {
    for (int s = 0; s < form->numberOfSectionsInTableView(form->table()); ++s)
      for (int r = 0; r < form->numberOfRowsInSection(form->table(), s); ++r)
        form->cellForRowAtIndexPath(form->table(), {s, r});
  }
  QString Sent() const { return sent.empty() ? QString() : sent.back().text; }
};

TEST_F(NBHZTest, RequestTextsByteForByte) {
  NBHZAction* form = Page();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Head(form) + "id=20007\r\n");
  EXPECT_TRUE(sent[0].queue) << "the lookup waits for the page's flush";
  Accounts(form, kThree);
  // The form opens out of the currency's first account into its next one.
  EXPECT_EQ(form->indexOut(), 0);
  EXPECT_EQ(form->indexIn(), 2);
  // The out account on the wheel: its second row is account index 2.
  form->popPicker(form->outButton());
  form->picker()->wheel()->selectRow(1, 0, false);
  form->pickerRequest(false);
  EXPECT_EQ(Sent(), Head(form) + "id=20023\r\nctrlcount=1\r\nctrlid_0=36717\r\nctrlvalue_0=2\r\n");
  EXPECT_FALSE(sent.back().queue);
  // And the in account its first row, index 0.
  form->popPicker(form->inButton());
  form->picker()->wheel()->selectRow(0, 0, false);
  form->pickerRequest(false);
  EXPECT_EQ(form->indexIn(), 0);
  HandOut(form);
  Type(form, form->amountField(), kNBHZAmountTag, "300.5");
  Type(form, form->passwordField(), kNBHZPasswordTag, "246810");
  form->transForm();
  EXPECT_EQ(Sent(),
            Head(form) +
                "id=20008\r\nctrlcount=4\r\nctrlid_0=36720\r\nctrlvalue_0=2\r\nctrlid_1=36721\r\nctrlvalue_1="
                "0\r\nctrlid_2=36719\r\nctrlvalue_2=246810\r\nctrlid_3=2624\r\nctrlvalue_3=300.5\r\n");
  EXPECT_EQ(form->amountField()->text(), "300.5") << "kept for a refusal until the confirm";
  EXPECT_EQ(form->passwordField()->text(), "246810");
  // The change lookup's answer keeps the chosen out account; without a password asked, 36719 goes empty.
  form->popPicker(form->outButton());
  form->picker()->wheel()->selectRow(1, 0, false);
  form->pickerRequest(false);
  Accounts(form, kThree, kNoPassword);
  EXPECT_EQ(form->indexOut(), 2);
  EXPECT_EQ(form->outButton()->normalTitle(), "880001-3 建设银行 人民币");
  EXPECT_EQ(form->indexIn(), 0);
  EXPECT_EQ(form->numberOfRowsInSection(form->table(), 3), 2);
  HandOut(form);
  Type(form, form->amountField(), kNBHZAmountTag, "8");
  form->transForm();
  EXPECT_TRUE(
      Sent().endsWith("ctrlvalue_0=2\r\nctrlid_1=36721\r\nctrlvalue_1=0\r\nctrlid_2=36719\r\n"
                      "ctrlvalue_2=\r\nctrlid_3=2624\r\nctrlvalue_3=8\r\n"))
      << Sent().toStdString();
  // The panel's OK: 20009 alone, at once, and the pop-up closes; then the form asks for its amounts again.
  sent.clear();
  form->didSumbitOk(20009, -1);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, Head(form) + "id=20009\r\n");
  EXPECT_FALSE(sent[0].queue);
  EXPECT_TRUE(sent[1].text.startsWith(Head(form) + "id=20007\r\n")) << sent[1].text.toStdString();
  EXPECT_TRUE(frame.log.contains("close"));
  EXPECT_TRUE(form->amountField()->text().isEmpty()) << "the confirmed transfer's amount goes";
}

TEST_F(NBHZTest, AccountLinesDecodedForReal) {
  struct Case {
    const char16_t* lines;
    QStringList entries;
  } cases[] = {
      {u"A1 银行R\n", {"A1 银行 人民币"}},
      {u"A1 银行 R\n", {"A1 银行  人民币"}},
      {u"A1 银行9\n", {"A1 银行 "}},
      {u"\n   \nA1 银行0\r\n\nA2 银行2", {"A1 银行 人民币", "A2 银行 美元"}},
      {u"A1 银行1\nA1 银行1\n", {"A1 银行 港币", "A1 银行 港币"}},
  };
  for (const Case& c : cases) EXPECT_EQ(VZNBHZEntries(QString::fromStdU16String(c.lines)), c.entries);

  NBHZAction* form = Page();
  Accounts(form, u"A1 银行R\nA9 银行R\nA1 银行R\nB1 银行2\nX 银行Z\n", 0, u" 可转资金 \n 88.80 \r\nrest");
  EXPECT_EQ(form->currencies(), (QStringList{"人民币", "美元"}));
  // Equal lines are one entry, under the first one's index; the unknown code belongs to no currency.
  ASSERT_EQ(form->currentAccounts().size(), 2u);
  EXPECT_EQ(form->currentAccounts().begin()->first, 0);
  EXPECT_EQ(std::next(form->currentAccounts().begin())->first, 1);
  EXPECT_EQ(form->indexOut(), 0);
  EXPECT_EQ(form->indexIn(), 1);
  EXPECT_EQ(form->outButton()->normalTitle(), "A1 银行 人民币");
  EXPECT_EQ(form->inButton()->normalTitle(), "A9 银行 人民币");
  EXPECT_EQ(form->titleButton()->normalTitle(), "人民币");
  EXPECT_EQ(form->funds(), "88.80");
  // The same account on both sides is refused at once.
  form->popPicker(form->inButton());
  form->picker()->wheel()->selectRow(0, 0, false);
  form->pickerRequest(false);
  ASSERT_EQ(form->indexIn(), 0);
  services.calls.clear();
  sent.clear();
  form->transForm();
  EXPECT_EQ(Tips(), QStringList{QString("ShowTip  ") + kNBHZSelf + " 0"});
  EXPECT_TRUE(sent.empty());

  // The wheel: the currency rows, then 美元 sets both sides and asks with that account's index.
  form->popPicker(form->titleButton());
  EXPECT_EQ(form->picker()->rowCount(0), 2);
  EXPECT_EQ(VZTag(form->picker()), kNBHZTagTitle);
  form->picker()->wheel()->selectRow(1, 0, false);
  form->picker()->ensureSelect();
  EXPECT_EQ(form->titleButton()->normalTitle(), "美元");
  EXPECT_EQ(form->indexOut(), 3);
  EXPECT_EQ(form->inButton()->normalTitle(), "B1 银行 美元");
  EXPECT_TRUE(Sent().endsWith("ctrlid_0=36717\r\nctrlvalue_0=3\r\n"));
  // Choosing only the in account sends nothing.
  const size_t before = sent.size();
  form->popPicker(form->inButton());
  EXPECT_EQ(VZTag(form->picker()), kNBHZTagIn);
  form->picker()->ensureSelect();
  EXPECT_EQ(sent.size(), before);
  // A bad class ends the reading and empties the lists.
  Controls(form, {{36714, kVZCtrlTypeValue, 0, u"A1 银行R\n"}});
  EXPECT_TRUE(form->accounts().isEmpty());
}

TEST_F(NBHZTest, MendedPasswordFlagAndAListWithoutRmb) {
  NBHZAction* form = Page();
  Accounts(form, kThree, kNoPassword);
  EXPECT_EQ(form->numberOfRowsInSection(form->table(), 3), 2);
  // A fresh lookup asks the password again and its answer decides.
  form->requestData(false);
  Accounts(form, kThree);
  EXPECT_EQ(form->numberOfRowsInSection(form->table(), 3), 3);
  // Only dollars and Hong Kong dollars: the form opens on 美元 with its own accounts.
  Accounts(form, u"U1 银行2\nH1 银行1\nU2 银行2\n");
  EXPECT_EQ(form->titleButton()->normalTitle(), "美元");
  EXPECT_EQ(form->currentAccounts().size(), 2u);
  EXPECT_EQ(form->outButton()->normalTitle(), "U1 银行 美元");
}

TEST_F(NBHZTest, TipsTextsAndRowsRebuilt) {
  NBHZAction* form = Page();
  Accounts(form, kThree);
  form->popPicker(form->inButton());
  form->picker()->wheel()->selectRow(1, 0, false);
  form->picker()->ensureSelect();
  EXPECT_EQ(form->indexIn(), 2);
  HandOut(form);
  services.calls.clear();
  sent.clear();
  form->transForm();
  EXPECT_EQ(Tips(), QStringList{QString("ShowTip  ") + kNBHZNeedAmount + " 0"});
  HandOut(form);
  Type(form, form->amountField(), kNBHZAmountTag, "12.5");
  services.calls.clear();
  form->transForm();
  EXPECT_EQ(Tips(), QStringList{QString("ShowTip  ") + kNBHZNeedPassword + " 0"});
  EXPECT_TRUE(sent.empty());

  // The funds field refuses editing; the amount keeps its text when the password row goes.
  HandOut(form);
  Type(form, form->amountField(), kNBHZAmountTag, "12.5");
  VZTableViewCell* funds = form->cellForRowAtIndexPath(form->table(), {3, 1});
  auto* fundsRow = qobject_cast<BankSecText*>(funds);
  ASSERT_NE(fundsRow, nullptr);
  EXPECT_EQ(fundsRow->inputText()->text(), "1234.56");
  EXPECT_FALSE(form->textFieldShouldBeginEditing(fundsRow->inputText()));
  Accounts(form, kThree, kNoPassword);
  auto* first = qobject_cast<BankSecText*>(form->cellForRowAtIndexPath(form->table(), {3, 0}));
  auto* second = qobject_cast<BankSecText*>(form->cellForRowAtIndexPath(form->table(), {3, 1}));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->label()->text(), "可转资金");
  EXPECT_FALSE(first->inputText()->isSecureTextEntry());
  EXPECT_EQ(second->label()->text(), "转账金额");

  // 3046 of type 16: the panel alone; 3004 reloads at once; 3000 opens the login page.
  services.calls.clear();
  Text(form, u"您将划转300.00元，请确认。", 3046);
  EXPECT_TRUE(frame.log.contains("show"));
  EXPECT_EQ(frame.shown, form->tradeConfirm());
  EXPECT_TRUE(Tips().isEmpty());
  sent.clear();
  Text(form, u"划转已受理", 3004);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Head(form) + "id=20007\r\n");
  EXPECT_FALSE(sent[0].queue);
  Text(form, u"", 3000);
  EXPECT_TRUE(frame.log.contains("page 2602"));
}

}  // namespace
