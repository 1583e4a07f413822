// The quote-repo buy form on its page 3022: the request texts byte for byte, the typed lookup on the
// sixth digit and its reload notice, the first edit after a clear or an answer, the hand-over from the
// product list, the code and amount checks with their tips, the control answers with the auto-renewal
// and its end date, the "报价委托确认" message and its 确定, the edit limit and the server texts.
#include "trade/repo/bjwt_action.h"

#include <QLabel>

#include "kit/vz_time.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "repo_fixture.h"
#include "trade/kit/trade_server_confirm.h"

namespace {

class BJWTActionTest : public repotest::RepoPageTest {
 protected:
  BJWTAction* Form() {
    VZView* page = Open("BJHGProductPage", 3022);
    return page ? page->findChild<BJWTAction*>() : nullptr;
  }
  QString Id(BJWTAction* form) const { return QString::number(form->getInstanceId()); }
  void Type(BJWTAction* form, const QString& code) {
    form->productCodeField()->setText(code);
    form->textFieldValueChange(form->productCodeField());
  }
};

TEST_F(BJWTActionTest, RequestTextsByteForByte) {
  CVZScopedTestClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)).toSecsSinceEpoch());
  BJWTAction* form = Form();
  ASSERT_NE(form, nullptr);
  const QString id = Id(form);
  form->didAppear();
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0].text, "[" + id + "]\r\nid=2000\r\n");
  EXPECT_TRUE(m_sent[0].queue) << "the opening request waits for the page's flush";
  EXPECT_EQ(m_sent[0].instanceId, form->getInstanceId());
  EXPECT_EQ(m_sent[0].pageId, 3022);
  EXPECT_EQ(m_sent[0].requestType, 0xa0000);

  const QString lookup =
      "[" + id + "]\r\nid=2001\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=";
  form->requestHQ(QStringLiteral("205001"));
  EXPECT_EQ(Last(), lookup + "205001\r\n");
  EXPECT_FALSE(m_sent.back().queue);
  // The hand-over cleared the form: the first edit only arms, the next one that leaves six digits asks.
  Type(form, "20500");
  Type(form, "205002");
  EXPECT_EQ(Last(), lookup + "205002\r\n");

  struct Buy {
    const char* answer;
    bool keepSelected;
    const char* text;
  } buys[] = {
      {"0", false,
       "reqctrl=5113\r\nctrlcount=4\r\nctrlid_0=2102\r\nctrlvalue_0=205001\r\nctrlid_1=36666\r\nctrlvalue_1="
       "10000\r\n"
       "ctrlid_2=36670\r\nctrlvalue_2=0\r\nctrlid_3=2278\r\nctrlvalue_3=\r\n"},
      {"1", true,
       "reqctrl=5113\r\nctrlcount=4\r\nctrlid_0=2102\r\nctrlvalue_0=205001\r\nctrlid_1=36666\r\nctrlvalue_1="
       "10000\r\n"
       "ctrlid_2=36670\r\nctrlvalue_2=1\r\nctrlid_3=2278\r\nctrlvalue_3=20250304\r\n"},
  };
  for (const Buy& b : buys) {
    SCOPED_TRACE(b.answer);
    auto answer =
        repotest::Controls({{2102, u"205001"}, {36670, QString::fromLatin1(b.answer).toStdU16String()}});
    ASSERT_NE(answer, nullptr);
    form->setData(answer.get());
    form->buyAmountField()->setText(" 10000 ");
    form->onClickBuyBtn();
    EXPECT_EQ(Last(), "[" + id + "]\r\nid=2001\r\n" + QString::fromUtf8(b.text));
  }

  form->setData(repotest::Text(3048, 0, "产品代码:205001 买入金额:10000").get());
  ASSERT_NE(form->confirmAlert(), nullptr);
  form->confirmAlert()->clickButton(0);
  EXPECT_EQ(Last(), "[" + id + "]\r\nid=2003\r\n");
}

TEST_F(BJWTActionTest, TheSixthDigitLooksUpOnceAndPostsTheReload) {
  BJWTAction* form = Form();
  ASSERT_NE(form, nullptr);
  int reloads = 0;
  VZNotificationCenter::Default().AddObserver(kBJHGTableReload, form,
                                              [&](const QString&, const QVariantMap&) { ++reloads; });
  Type(form, "20500");
  EXPECT_TRUE(m_sent.empty()) << "five digits send nothing";
  Type(form, "205001");
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_TRUE(m_sent[0].text.endsWith("ctrlvalue_0=205001\r\n"));
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(Tips().isEmpty());

  m_sent.clear();
  Type(form, "2050A1");
  EXPECT_TRUE(m_sent.empty());
  EXPECT_EQ(Tips(), QStringList{"请输入产品代码"});
  EXPECT_EQ(reloads, 1);
}

TEST_F(BJWTActionTest, TheFirstEditAfterAClearOrAnAnswerOnlyArms) {
  BJWTAction* form = Form();
  ASSERT_NE(form, nullptr);
  form->clearAll();
  Type(form, "205001");
  EXPECT_TRUE(m_sent.empty()) << "a first paste after clearAll";
  EXPECT_TRUE(form->isArmed());
  Type(form, "205003");
  EXPECT_EQ(m_sent.size(), 1u);

  auto answer = repotest::Controls({{2102, u" 205003 "}});
  ASSERT_NE(answer, nullptr);
  form->setData(answer.get());
  EXPECT_EQ(form->productCodeField()->text(), "205003");
  EXPECT_FALSE(form->isArmed()) << "the code written by the answer starts no lookup";
}

TEST_F(BJWTActionTest, TheProductListHandsDigitsOnly) {
  BJWTAction* form = Form();
  ASSERT_NE(form, nullptr);
  form->buyAmountField()->setText("500");
  form->requestHQ(QStringLiteral("20A001"));
  EXPECT_TRUE(m_sent.empty());
  EXPECT_EQ(form->buyAmountField()->text(), "500") << "a code with a letter changes nothing";
  form->requestHQ(QString());
  EXPECT_TRUE(m_sent.empty());
  form->requestHQ(QStringLiteral("205"));
  ASSERT_EQ(m_sent.size(), 1u) << "any length of digits";
  EXPECT_TRUE(m_sent[0].text.endsWith("ctrlvalue_0=205\r\n"));
  EXPECT_TRUE(form->buyAmountField()->text().isEmpty()) << "the form was cleared first";
  EXPECT_TRUE(form->productCodeField()->text().isEmpty());
  EXPECT_TRUE(Tips().isEmpty());
}

TEST_F(BJWTActionTest, AmountsAndTheirTip) {
  BJWTAction* form = Form();
  ASSERT_NE(form, nullptr);
  struct Case {
    const char* amount;
    bool sent;
    const char* sentAs = nullptr;  // null: as typed
  } cases[] = {{"0.5", false},         {"1,000", false},        {"", false}, {"100", true}, {"1.5", true},
               {"0100.", true, "100"}, {"007.50", true, "7.50"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    m_sent.clear();
    m_ui.calls.clear();
    form->productCodeField()->setText("205001");
    form->buyAmountField()->setText(c.amount);
    form->onClickBuyBtn();
    EXPECT_EQ(!m_sent.empty(), c.sent);
    if (c.sent) {
      const QString shown = c.sentAs ? c.sentAs : c.amount;
      EXPECT_TRUE(Last().contains(QString("ctrlvalue_1=%1\r\n").arg(shown))) << "sent as shown";
      EXPECT_EQ(form->buyAmountField()->text(), shown);
    }
    EXPECT_EQ(Tips(), c.sent ? QStringList() : QStringList{"请输入买入金额"});
  }
  m_ui.calls.clear();
  form->productCodeField()->setText("20500");
  form->buyAmountField()->setText("0.5");
  form->onClickBuyBtn();
  EXPECT_EQ(Tips(), QStringList{"请输入产品代码"}) << "a bad code shows only its tip";
}

TEST_F(BJWTActionTest, ControlsFillTheFormAndOfferTheRenewal) {
  CVZScopedTestClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)).toSecsSinceEpoch());
  BJWTAction* form = Form();
  ASSERT_NE(form, nullptr);
  form->clearAll();
  auto answer = repotest::Controls({{2103, u" 报价回购7天 "},
                                    {36667, u"250000.00"},
                                    {36668, u"1000.00"},
                                    {36669, u"5000000.00"},
                                    {36670, u"1"},
                                    {9999, u"x"}});
  ASSERT_NE(answer, nullptr);
  form->setData(answer.get());
  EXPECT_EQ(form->productNameLabel()->text(), QString::fromUtf8("报价回购7天"));
  EXPECT_EQ(form->availJinELabel()->text(), "250000.00");
  EXPECT_EQ(form->minBuyAmountLabel()->text(), "1000.00");
  EXPECT_EQ(form->availEDuLabel()->text(), "5000000.00");
  EXPECT_TRUE(form->autoRenewalSelected());
  EXPECT_EQ(form->endTimeButton()->normalTitle(), "20250304") << "5 March 2024: a year less a day";
  EXPECT_FALSE(form->endTimeButton()->isHidden());
  EXPECT_FALSE(form->datePickerView()->isHidden()) << "the overlay opens on the date";
  EXPECT_EQ(form->datePicker()->date(), QDate(2025, 3, 4));

  form->datePicker()->setDate(QDate(2024, 12, 31));
  form->onClickSubmit();
  EXPECT_EQ(form->endTimeButton()->normalTitle(), "20241231");
  EXPECT_TRUE(form->datePickerView()->isHidden());
  form->onClickAutoXuYue();
  EXPECT_FALSE(form->autoRenewalSelected());

  // An empty value keeps its field; "2" changes nothing; "0" hides the whole area.
  auto other = repotest::Controls({{2103, u""}, {36670, u"2"}});
  ASSERT_NE(other, nullptr);
  form->setData(other.get());
  EXPECT_EQ(form->productNameLabel()->text(), QString::fromUtf8("报价回购7天"));
  EXPECT_FALSE(form->endTimeButton()->isHidden());
  auto none = repotest::Controls({{36670, u"0"}});
  ASSERT_NE(none, nullptr);
  form->setData(none.get());
  EXPECT_TRUE(form->endTimeButton()->isHidden());
  EXPECT_TRUE(form->autoXuYueButton()->isHidden());
  EXPECT_TRUE(form->datePickerView()->isHidden());
}

TEST(BJWTConfirmMessageTest, EveryPieceOnALineOfItsOwn) {
  const QString eight(8, QLatin1Char(' '));
  struct Case {
    const char* text;
    QString message;
  } cases[] = {
      {"甲 乙", eight + "甲\n" + eight + "乙\n"},
      {"甲  乙", eight + "甲\n" + eight + "\n" + eight + "乙\n"},
      {"  甲\n乙  ", eight + "甲\n" + eight + "乙\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BJWTAction::confirmMessage(QString::fromUtf8(c.text)), c.message) << c.text;
}

TEST_F(BJWTActionTest, TheConfirmAndTheServerTexts) {
  BJWTAction* form = Form();
  ASSERT_NE(form, nullptr);
  auto effects = std::make_shared<repotest::Effects>();
  form->setTextEffects(effects);
  form->setData(repotest::Text(3048, 16, " 产品代码:205001 ").get());
  ASSERT_NE(form->confirmAlert(), nullptr);
  EXPECT_EQ(form->confirmAlert()->title(), QString::fromUtf8("报价委托确认"));
  EXPECT_EQ(form->confirmAlert()->message(), QString(8, ' ') + QString::fromUtf8("产品代码:205001\n"));
  EXPECT_TRUE(effects->log.empty()) << "type 16 shows the confirm alone, no info alert over it";
  form->confirmAlert()->clickButton(1);
  EXPECT_TRUE(m_sent.empty()) << "取消 sends nothing";

  effects->log.clear();
  form->productCodeField()->setText("205001");
  form->setData(repotest::Text(3004, 16, "委托已提交").get());
  EXPECT_TRUE(form->productCodeField()->text().isEmpty()) << "3004 clears the form";
  EXPECT_EQ(effects->log, (std::vector<std::string>{"refresh", "alert 信息提示:委托已提交"}));
  effects->log.clear();
  form->setData(repotest::Text(3000, 32, "").get());
  EXPECT_EQ(effects->log, (std::vector<std::string>{"WtLogin=0", "page 2602"}));
}

TEST_F(BJWTActionTest, EditsStopAtTwelveCharacters) {
  BJWTAction* form = Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->shouldChangeCharactersInRange(form->productCodeField(), {11, 0}, "1"));
  EXPECT_FALSE(form->shouldChangeCharactersInRange(form->productCodeField(), {12, 0}, "1"));
}

}  // namespace
