// The money-fund and listed-fund forms over the bundle's pages, one table over the members: their
// request texts byte for byte, the lookup at the sixth character, each member's clearing rule, the field
// limits, the amount check, the server's question and the one alert of a shown 3016, the grids' hand-overs
// while shown, the conversion's side flag; and the listed-fund holdings component beside its grid.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "app/ui_public_proxy.h"
#include "fund_form_fixture.h"
#include "trade/fund/hbjj_data_grid.h"
#include "trade/fund/hbjj_forms.h"
#include "trade/fund/lof_forms.h"
#include "trade/fund/lof_grid.h"

namespace {

using fundtest::RecordingEffects;

// A member: its page, the opening request (0: none), lookup, submit and its amount control, confirm,
// the amount tip, the control shown as available, and whether a short code empties the amount.
struct Member {
  const char* nib;
  int pageId;
  int opening, lookup, submit, amountCtrl, confirm;
  const char* tip;
  int usableCtrl;
  bool money;
};

const Member kMembers[] = {
    {"MoneyFundPurchasePage", 3011, 0, 20401, 20402, 36615, 20403, "请输入申购金额", 2116, true},
    {"MoneyFundRedeemPage", 3013, 0, 20405, 20406, 36621, 20407, "请输入赎回份额", 2116, true},
    {"LOFSubscriptionPage", 3015, 20610, 20601, 20604, 36615, 20605, "请输入认购金额", 2116, false},
    {"LOFPurchasePage", 3016, 20610, 20601, 20602, 36615, 20603, "请输入申购金额", 2116, false},
    {"LOFRedeemPage", 3017, 0, 20601, 20606, 36621, 20607, "请输入赎回份额", 36620, false},
};

class FundBusinessFormsTest : public fundtest::FundFormTest {
 protected:
  // Every component of the page gets the page id and inflates; what that sends is cleared.
  template <class Form>
  Form* Open(const char* nib, int pageId) {
    if (!Place(nib)) return nullptr;
    for (CompView* c : page->findChildren<CompView*>()) c->setPageId(pageId);
    for (CompView* c : page->findChildren<CompView*>()) c->onFinishInflate();
    auto* form = page->findChild<Form*>();
    if (!form) return nullptr;
    Record(form);
    sent.clear();
    return form;
  }
  void Text(CompView* form, int id, unsigned long type, const QString& body) {
    CVZStuffTextStruct text;
    text.SetTextId(id);
    text.SetType(type);
    text.SetStrText(reinterpret_cast<const unsigned short*>(body.utf16()), int(body.size()));
    form->setData(&text);
  }
  static void Post(const char* name, const QVariant& object) {
    VZNotificationCenter::Default().Post(QLatin1String(name),
                                         {{QLatin1String(kVZNotificationObjectKey), object}});
  }
  static void Type(VZTextField* field, const QString& text) { field->setText(text); }
};

QString Lookup(int id, const QString& code) {
  return QString("id=%1\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=%2\r\n").arg(id).arg(code);
}

TEST_F(FundBusinessFormsTest, RequestTextsByteForByte) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.nib);
    FundOrderForm* form = Open<FundOrderForm>(m.nib, m.pageId);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->codeField(), nullptr);
    ASSERT_NE(form->amountField(), nullptr);
    form->willAppear();
    form->didAppear();
    if (m.opening) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_TRUE(sent[0].queue) << "the opening request waits for the page";
      EXPECT_EQ(sent[0].text, Id(form) + QString("id=%1\r\n").arg(m.opening));
    } else {
      EXPECT_TRUE(sent.empty()) << "no opening request";
    }
    sent.clear();
    Type(form->codeField(), "51950");
    EXPECT_TRUE(sent.empty()) << "five characters send nothing";
    Type(form->codeField(), "519501");
    ASSERT_EQ(sent.size(), 1u) << "the sixth character sends one lookup";
    EXPECT_FALSE(sent[0].queue);
    EXPECT_EQ(sent[0].text, Id(form) + Lookup(m.lookup, "519501"));
    {
      const QSignalBlocker quiet(form->codeField());
      form->codeField()->setText(" 519501 ");
    }
    Type(form->amountField(), " 001.50 ");
    form->onClickSubmit();
    EXPECT_EQ(Last(),
              Id(form) + QString("id=%1\r\nctrlcount=2\r\nctrlid_0=2102\r\nctrlvalue_0=519501\r\nctrlid_1="
                                 "%2\r\nctrlvalue_1=1.50")
                             .arg(m.submit)
                             .arg(m.amountCtrl))
        << "trimmed, settled as shown, and nothing after the amount";
    form->didSumbitOk(m.confirm, -1);
    EXPECT_EQ(Last(), Id(form) + QString("id=%1\r\n").arg(m.confirm));
    if (m.money) {
      form->didSumbitConfirm(m.confirm, -1);
      EXPECT_EQ(Last(), Id(form) + QString("id=%1\r\nreqtype=262144\r\n").arg(m.confirm))
          << "the question's answer";
    }
    form->willDisappear();
  }
}

TEST_F(FundBusinessFormsTest, EachMembersClearingRuleAndFieldLimits) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.nib);
    FundOrderForm* form = Open<FundOrderForm>(m.nib, m.pageId);
    ASSERT_NE(form, nullptr);
    form->willAppear();
    form->didAppear();
    Type(form->codeField(), "519501");
    Answer(form, {Ctrl(2103, u" 华夏现金宝 "), Ctrl(m.usableCtrl, u"250000.00"), Ctrl(36678, u"100.00"),
                  Ctrl(36684, u"前端收费\n后端收费")});
    ASSERT_NE(form->label(2103), nullptr);
    EXPECT_EQ(form->label(2103)->text(), "华夏现金宝");
    ASSERT_NE(form->label(m.usableCtrl), nullptr);
    EXPECT_EQ(form->label(m.usableCtrl)->text(), "250000.00");
    EXPECT_EQ(form->numberOfSectionsInTableView(form->tableView()), 1) << "no charge-type row";
    Type(form->amountField(), "500");
    // One character less: the money forms empty the labels and the amount, the listed-fund forms nothing.
    Type(form->codeField(), "51950");
    EXPECT_EQ(form->label(2103)->text().isEmpty(), m.money);
    EXPECT_EQ(form->amountField()->text().isEmpty(), m.money);
    EXPECT_EQ(form->codeField()->text(), "51950") << "the code stays";
    Answer(form, {Ctrl(2103, u"华夏现金宝"), Ctrl(m.usableCtrl, u"250000.00")});
    // Emptied: the money forms clear every label; the listed-fund forms the name alone.
    Type(form->codeField(), "");
    EXPECT_TRUE(form->label(2103)->text().isEmpty());
    EXPECT_EQ(form->label(m.usableCtrl)->text().isEmpty(), m.money);
    // Changes are judged by where they start: the seventh character and the thirteenth amount character
    // are refused, a paste from the fourth accepted.
    EXPECT_FALSE(form->shouldChangeCharactersInRange(form->codeField(), {6, 0}, "1"));
    EXPECT_TRUE(form->shouldChangeCharactersInRange(form->codeField(), {3, 0}, "12345"));
    EXPECT_FALSE(form->shouldChangeCharactersInRange(form->amountField(), {12, 0}, "1"));
    EXPECT_TRUE(form->shouldChangeCharactersInRange(form->amountField(), {3, 0}, "1"));
    // A pasted code past six characters neither looks up nor empties, and the submit refuses it.
    Answer(form, {Ctrl(2103, u"华夏现金宝")});
    sent.clear();
    Type(form->codeField(), "5195011");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(form->label(2103)->text(), "华夏现金宝");
    // Text ids 3004 and 3006 empty the whole form, the code too, and ask the page again.
    Text(form, 3004, 0, "");
    EXPECT_TRUE(form->codeField()->text().isEmpty());
    EXPECT_TRUE(form->label(m.usableCtrl)->text().isEmpty());
    EXPECT_EQ(effects->calls, QStringList{"refresh"});
    form->willDisappear();
  }
}

TEST_F(FundBusinessFormsTest, TheChecksStopTheSubmitWithTheMembersTips) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.nib);
    FundOrderForm* form = Open<FundOrderForm>(m.nib, m.pageId);
    ASSERT_NE(form, nullptr);
    struct Case {
      QString code, amount;
      const char* tip;
    } cases[] = {{"51950", "100", "请输入基金代码"},
                 {"5195011", "100", "请输入基金代码"},
                 {"519501", "  ", m.tip},
                 {"519501", "12a", m.tip},
                 {"519501", "100.5", nullptr}};
    for (const Case& c : cases) {
      SCOPED_TRACE((c.code + "/" + c.amount).toStdString());
      ui.calls.clear();
      {
        const QSignalBlocker quiet(form->codeField());
        form->codeField()->setText(c.code);
      }
      {
        const QSignalBlocker quiet(form->amountField());
        form->amountField()->setText(c.amount);
      }
      sent.clear();
      form->onClickSubmit();
      EXPECT_EQ(sent.size(), c.tip ? 0u : 1u);
      EXPECT_EQ(Tips(), c.tip ? QStringList{QString::fromUtf8(c.tip)} : QStringList());
    }
  }
}

TEST_F(FundBusinessFormsTest, TheServerQuestionAndAShownConfirmText) {
  HBJJPurchase* form = Open<HBJJPurchase>("MoneyFundPurchasePage", 3011);
  ASSERT_NE(form, nullptr);
  form->didAppear();
  auto buttons = [](VZAlertView* a) {
    return a ? a->buttonTitleAtIndex(0) + "/" + a->buttonTitleAtIndex(1) : QString();
  };
  // 36713 alone: the labels and the amount emptied, the question with 确定 and 取消.
  Type(form->codeField(), "519502");
  Answer(form, {Ctrl(2103, u"嘉实现金宝")});
  Type(form->amountField(), "100");
  Answer(form, {Ctrl(36713, u"申购金额低于最低申购金额,是否继续?")});
  EXPECT_TRUE(form->label(2103)->text().isEmpty());
  EXPECT_TRUE(form->amountField()->text().isEmpty());
  ASSERT_NE(form->questionAlert(), nullptr);
  EXPECT_EQ(buttons(form->questionAlert()), "确定/取消");
  EXPECT_EQ(form->questionAlert()->message(), "申购金额低于最低申购金额,是否继续?");
  Answer(form, {Ctrl(36713, u"申购金额低于最低申购金额,是否继续?"), Ctrl(36712, u"1")});
  EXPECT_EQ(buttons(form->questionAlert()), "是/否");
  sent.clear();
  form->questionAlert()->clickButton(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Id(form) + "id=20403\r\nreqtype=262144\r\n");
  // A 3016 of type 16: the confirm alert alone, no info alert of the same question over it.
  Text(form, 3016, 16, "基金代码:519502 申购金额:100.00");
  ASSERT_NE(form->confirmAlert(), nullptr);
  EXPECT_EQ(form->confirmAlert()->title(), "基金申购确认");
  EXPECT_EQ(form->confirmAlert()->message(), "        基金代码:519502\n        申购金额:100.00\n");
  EXPECT_TRUE(effects->calls.isEmpty()) << effects->calls.join(";").toStdString();
  sent.clear();
  form->confirmAlert()->clickButton(0);
  EXPECT_EQ(Last(), Id(form) + "id=20403\r\n");
  // The listed-fund forms put no questions.
  LOFPurchase* lof = Open<LOFPurchase>("LOFPurchasePage", 3016);
  ASSERT_NE(lof, nullptr);
  Answer(lof, {Ctrl(36713, u"?"), Ctrl(36712, u"1")});
  EXPECT_EQ(lof->questionAlert(), nullptr);
}

TEST_F(FundBusinessFormsTest, GridRowsFillTheRedemptionFormsWhileTheyAreShown) {
  HBJJRedeem* money = Open<HBJJRedeem>("MoneyFundRedeemPage", 3013);
  ASSERT_NE(money, nullptr);
  Post(kHBJJRedeemNotification, QVariantMap{{"fundCode", "519503"}});
  EXPECT_TRUE(sent.empty()) << "not shown yet";
  money->willAppear();
  money->didAppear();
  sent.clear();
  Post(kHBJJRedeemNotification, QString("519503"));
  Post(kHBJJRedeemNotification, QVariantMap{{"code", "519503"}});
  EXPECT_TRUE(sent.empty()) << "no dictionary, or no fundCode";
  Post(kHBJJRedeemNotification, QVariantMap{{"fundCode", "519503"}});
  ASSERT_EQ(sent.size(), 1u) << "one lookup, not a second one for the typed text";
  EXPECT_EQ(sent[0].text, Id(money) + Lookup(20405, "519503"));
  EXPECT_EQ(money->codeField()->text(), "519503");
  money->willDisappear();
  Post(kHBJJRedeemNotification, QVariantMap{{"fundCode", "519501"}});
  EXPECT_EQ(sent.size(), 1u) << "gone";

  LOFRedeem* lof = Open<LOFRedeem>("LOFRedeemPage", 3017);
  ASSERT_NE(lof, nullptr);
  lof->didAppear();
  sent.clear();
  Answer(lof, {Ctrl(2103, u"华夏LOF"), Ctrl(36620, u"3000.00")});
  Post(kLOFHoldingNotification, QVariantMap{{"other", "1"}});
  EXPECT_TRUE(lof->label(2103)->text().isEmpty()) << "a row without a code only empties the name";
  EXPECT_EQ(lof->label(36620)->text(), "3000.00");
  EXPECT_TRUE(sent.empty());
  Post(kLOFHoldingNotification, QVariantMap{{"LOF_CODE", "160102"}});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].queue);
  EXPECT_EQ(sent[0].text, Id(lof) + Lookup(20601, "160102"));
  EXPECT_EQ(lof->codeField()->text(), "160102");
  lof->willDisappear();
  Post(kLOFHoldingNotification, QVariantMap{{"LOF_CODE", "501001"}});
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(FundBusinessFormsTest, TheConversionFillsTheSideBeingEdited) {
  LOFTransform* form = Open<LOFTransform>("LOFTransformPage", 3018);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->fundCodeInField(), nullptr);
  form->didAppear();
  EXPECT_TRUE(sent.empty()) << "no opening request";
  EXPECT_TRUE(form->transOutEdit());
  // Editing the in side: its lookup fills the in name, its shares are dropped.
  form->textFieldDidBeginEditing(form->fundCodeInField());
  EXPECT_FALSE(form->transOutEdit());
  Type(form->fundCodeInField(), "501003");
  EXPECT_EQ(Last(), Id(form) + Lookup(20601, "501003"));
  Answer(form, {Ctrl(2103, u"南方LOF"), Ctrl(36620, u"800.00")});
  EXPECT_EQ(form->fundInName()->text(), "南方LOF");
  EXPECT_TRUE(form->label(2103)->text().isEmpty());
  EXPECT_TRUE(form->label(36620)->text().isEmpty());
  // The shares field counts as the in side as well.
  form->textFieldDidBeginEditing(form->amountField());
  EXPECT_FALSE(form->transOutEdit());
  // A holdings row fills the out side whichever field was edited before.
  Post(kLOFHoldingNotification, QVariantMap{{"LOF_CODE", "501001"}});
  EXPECT_TRUE(form->transOutEdit());
  EXPECT_EQ(form->codeField()->text(), "501001");
  EXPECT_EQ(Last(), Id(form) + Lookup(20601, "501001"));
  Answer(form, {Ctrl(2103, u"华夏LOF"), Ctrl(36620, u"3000.00")});
  EXPECT_EQ(form->label(2103)->text(), "华夏LOF");
  EXPECT_EQ(form->label(36620)->text(), "3000.00");
  EXPECT_EQ(form->fundInName()->text(), "南方LOF");
  // Emptying a code field empties its own side's name only.
  form->textFieldDidBeginEditing(form->fundCodeInField());
  Type(form->fundCodeInField(), "");
  EXPECT_TRUE(form->fundInName()->text().isEmpty());
  EXPECT_EQ(form->label(2103)->text(), "华夏LOF");
  // The five controls in order, ended by CR LF; the names as shown (empty without a lookup).
  {
    const QSignalBlocker quiet(form->fundCodeInField());
    form->fundCodeInField()->setText("160102");
  }
  Type(form->amountField(), "100");
  form->onClickSubmit();
  EXPECT_EQ(Last(),
            Id(form) +
                "id=20608\r\nctrlcount=5\r\nctrlid_0=36688\r\nctrlvalue_0=501001\r\nctrlid_1=36689\r\n"
                "ctrlvalue_1=华夏LOF\r\nctrlid_2=36690\r\nctrlvalue_2=160102\r\nctrlid_3=36691\r\n"
                "ctrlvalue_3=\r\nctrlid_4=36692\r\nctrlvalue_4=100\r\n");
  form->didSumbitOk(20609, -1);
  EXPECT_EQ(Last(), Id(form) + "id=20609\r\n");
  // Either code short: the code tip; the shares malformed: the conversion's tip.
  struct Case {
    QString out, in, shares;
    const char* tip;
  } cases[] = {{"50100", "160102", "100", "请输入基金代码"},
               {"501001", "", "100", "请输入基金代码"},
               {"501001", "160102", "1a", "请输入转换份额"}};
  for (const Case& c : cases) {
    ui.calls.clear();
    sent.clear();
    for (auto [field, text] : {std::pair{form->codeField(), c.out}, std::pair{form->fundCodeInField(), c.in},
                               std::pair{form->amountField(), c.shares}}) {
      const QSignalBlocker quiet(field);
      field->setText(text);
    }
    form->onClickSubmit();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Tips(), QStringList{QString::fromUtf8(c.tip)});
  }
  EXPECT_FALSE(form->shouldChangeCharactersInRange(form->fundCodeInField(), {6, 0}, "1"));
  // Leaving empties both sides.
  form->willDisappear();
  EXPECT_TRUE(form->label(2103)->text().isEmpty());
  EXPECT_TRUE(form->codeField()->text().isEmpty());
  EXPECT_TRUE(form->fundCodeInField()->text().isEmpty());
}

TEST_F(FundBusinessFormsTest, TheHoldingsComponentAsksUnderTheGridsIdAndPostsATappedRow) {
  LOFRedeem* form = Open<LOFRedeem>("LOFRedeemPage", 3017);
  ASSERT_NE(form, nullptr);
  auto* holdings = page->findChild<LOFGrid*>();
  ASSERT_NE(holdings, nullptr);
  TradeDataGridComponent* grid = holdings->tradeDataGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->delegate(), holdings);
  grid->didAppear();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, QString("[%1]\r\nid=20503\r\n").arg(grid->getDataGridInstanceId()));
  EXPECT_EQ(sent[0].instanceId, grid->getDataGridInstanceId());
  EXPECT_EQ(sent[0].pageId, 3017);
  EXPECT_TRUE(sent[0].queue);
  holdings->dataGridRequest(false);
  EXPECT_FALSE(sent.back().queue);
  QVariantList posted;
  VZNotificationCenter::Default().AddObserver(
      QLatin1String(kLOFHoldingNotification), &owner,
      [&posted](const QString&, const QVariantMap& info) { posted << info.value(kVZNotificationObjectKey); });
  holdings->dataGridDidSelectedRowAtIndex(0, {{"2102", "501001"}, {"2103", "华夏LOF"}});
  holdings->dataGridDidSelectedRowAtIndex(1, {{"2103", "无代码"}});
  ASSERT_EQ(posted.size(), 1) << "a row without a code posts nothing";
  EXPECT_EQ(posted[0].toMap(), (QVariantMap{{"LOF_CODE", "501001"}}));
  EXPECT_EQ(holdings->rowDict().value("2103"), "无代码") << "the last row is kept";
  // Texts to its own id: 3004 asks the page again without a tip; a shown text in an alert.
  auto texts = std::make_shared<RecordingEffects>();
  holdings->setTextEffects(texts);
  Text(holdings, 3004, 0, "完成");
  Text(holdings, 3050, 16, " 请登录信用账户 ");
  EXPECT_EQ(texts->calls, (QStringList{"refresh", "alert 信息提示 请登录信用账户"}));
}

}  // namespace
