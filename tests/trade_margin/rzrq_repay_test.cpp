// Direct repayment and securities return over recorded UI services and a real app frame: the balance
// query, the displays of a control answer, the total-owed button, the submit's checks and texts, the
// confirm step, and the lost sessions: the cash page's tip and 1.0 s timer (a test clock) against the
// return page's switch at once.
#include "trade/margin/rzrq_repay.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/answer_structs.h"
#include "platform/ui/field_kind.h"
#include "support/qt_gui_app.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_server_confirm.h"
#include "trade/margin/rzrq_form_keys.h"
#include "trade_margin/margin_form_fixture.h"

namespace {

// The text answers' effects, on a clock the test moves.
class RepayClockEffects : public TradeTextEffects {
 public:
  void SetVariable(const char* name, int value) override {
    log.push_back(std::string("var ") + name + "=" + std::to_string(value));
  }
  void OpenPage(int pageId) override { log.push_back("page " + std::to_string(pageId)); }
  void NeedRequest() override { log.push_back("refresh"); }
  void SetPublicValue(const QString& key, const QString& value) override {
    log.push_back("public " + key.toStdString() + "=" + value.toStdString());
  }
  void ShowTip(const QString& text) override { log.push_back("tip " + text.toStdString()); }
  QString NormalName(const QString& key) override { return "[" + key + "]"; }
  void StartOneShot(int ms, std::function<void()> fn) override { pending.push_back({ms, std::move(fn)}); }
  void Advance(int ms) {
    std::vector<std::function<void()>> due;
    for (auto it = pending.begin(); it != pending.end();) {
      it->first -= ms;
      if (it->first <= 0) {
        due.push_back(std::move(it->second));
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& fn : due) fn();
  }
  std::vector<std::pair<int, std::function<void()>>> pending;
  std::vector<std::string> log;
};

class RZRQRepayTest : public MarginFormTest {
 protected:
  void TearDown() override {
    m_form.reset();
    MarginFormTest::TearDown();
  }
  template <class T>
  T* Make(int pageId) {
    auto form = std::make_unique<T>(VZNibDecoding{}, nullptr);
    // The kinds the nib loader gives the page's fields.
    const QString nib = pageId == 2678 ? "MarginDirectRepayPage" : "MarginDirectReturnPage";
    for (const char* name : {"t_payAmount", "t_stockCode"}) {
      auto* field = new VZTextField(form.get());
      field->setObjectName(name);
      field->setFieldKind(VZFieldKindOf(nib, name));
    }
    for (const char* name : {"l_availBalance", "l_debtAmountTtl", "l_debetInterestTtl", "l_stockName",
                             "l_debtAmount", "l_availAmount"})
      (new QLabel(form.get()))->setObjectName(name);
    (new VZButton(form.get()))->setObjectName("b_amountOwnTtl");
    form->setPageId(pageId);
    form->setTextEffects(effects);
    form->onFinishInflate();
    T* made = form.get();
    m_form = std::move(form);
    return made;
  }
  static void Text(CompView* view, int id, const std::u16string& body, unsigned long type = 0) {
    CVZStuffTextStruct text;
    text.SetTextId(id);
    text.SetType(type);
    text.SetStrText(reinterpret_cast<const unsigned short*>(body.data()), int(body.size()));
    view->setData(&text);
  }

  std::shared_ptr<RepayClockEffects> effects = std::make_shared<RepayClockEffects>();
  std::unique_ptr<RZRQRepay> m_form;
};

TEST_F(RZRQRepayTest, TheCashPageQueriesFillsCopiesTheTotalAndSubmitsTheTrimmedAmount) {
  RZRQRepay* form = Make<DirectRepay>(2678);
  EXPECT_EQ(form->payButton()->title(VZControlState::Normal), "直接还款");
  EXPECT_EQ(form->payButton()->frame(), QRectF(20, 165, 280, 37));
  form->didAppear();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, QString("[%1]\r\nid=1966\r\nreqctrl=5118\r\n").arg(form->getInstanceId()));
  EXPECT_FALSE(sent[0].queue);
  form->requestData(true);
  EXPECT_TRUE(sent.back().queue) << "the page's re-request queues the balance query";

  CVZStuffCtrlStruct answer;
  for (auto [id, text] : {std::pair<uint16_t, std::u16string>{36643, u" 12345.67 "},
                          {36696, u"8000.00"},
                          {36700, u"68.80"},
                          {36697, u"1234.56"},
                          {2103, u"x"}}) {
    answer.AddCtrlId(id);
    answer.AddType(0);
    answer.AddStrText(reinterpret_cast<const unsigned short*>(text.data()), int(text.size()));
  }
  form->amountField()->setText("9");
  form->setData(&answer);
  EXPECT_EQ(form->label("l_availBalance")->text(), "12345.67");
  EXPECT_EQ(form->label("l_debtAmountTtl")->text(), "8000.00");
  EXPECT_EQ(form->label("l_debetInterestTtl")->text(), "68.80");
  EXPECT_EQ(form->amountField()->text(), "9") << "a look-up's answer leaves what was typed";
  emit form->owedButton()->clicked();
  EXPECT_EQ(form->amountField()->text(), "1234.56");

  struct Case {
    const char* typed;
    const char* sent;  // null: refused
  } cases[] = {{" 1000.5 ", "1000.5"}, {"12a", nullptr},   {"", nullptr}, {"0", nullptr},
               {"1.2.3", nullptr},     {"007.50", "7.50"}, {"12.", "12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    sent.clear();
    ui.calls.clear();
    form->amountField()->setText(c.typed);
    form->onClickPay();
    if (!c.sent) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(Calls("ShowTipAutoClose"), QStringList{"ShowTipAutoClose 请输入还款金额"});
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(
        sent[0].text,
        QString("[%1]\r\nid=1966\r\nreqctrl=5113\r\nctrlcount=1\r\nctrlid_0=36645\r\nctrlvalue_0=%2\r\n")
            .arg(form->getInstanceId())
            .arg(c.sent));
  }
  // The "." key types into the amount.
  form->amountField()->setText("12");
  form->keys()->btnKeyBoardClick();
  EXPECT_EQ(form->amountField()->text(), "12.");
}

TEST_F(RZRQRepayTest, TheConfirmAsksOnlyWithATextAndOkSendsTheConfirmId) {
  RZRQRepay* form = Make<DirectRepay>(2678);
  CVZStuffTextStruct none;
  none.SetTextId(3016);
  form->setData(&none);
  EXPECT_TRUE(m_window.findChildren<TradeConfirmAlert*>().isEmpty()) << "no text, no alert";
  sent.clear();
  Text(form, 3016, u"A  B\nC");
  QList<TradeConfirmAlert*> alerts = m_window.findChildren<TradeConfirmAlert*>();
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0]->title(), "直接还款确认");
  EXPECT_EQ(alerts[0]->message(), "        A\n        B\n        C\n");
  alerts[0]->clickButton(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, QString("[%1]\r\nid=1967\r\n").arg(form->getInstanceId()));
}

TEST_F(RZRQRepayTest, TheReturnPageLooksUpAtTheSixthCharacterAndSubmitsCodeAndQuantity) {
  RZRQRepay* form = Make<DirectPay>(2680);
  EXPECT_EQ(form->payButton()->frame(), QRectF(10, 165, 300, 37));
  form->didAppear();
  EXPECT_TRUE(sent.empty()) << "the return page waits for a code";
  form->codeField()->setText("60000");
  form->fundCodeTextFiledValueChanged(form->codeField());
  EXPECT_TRUE(sent.empty());
  form->codeField()->setText("600000");
  form->fundCodeTextFiledValueChanged(form->codeField());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(
      sent[0].text,
      QString("[%1]\r\nid=1968\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n")
          .arg(form->getInstanceId()));
  struct Case {
    const char* code;
    const char* quantity;
    const char* tip;
  } cases[] = {
      {"60000", "100", "请输入证券代码"}, {"600000", "0.5", "请输入还券数量"}, {"600000", "100", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    sent.clear();
    ui.calls.clear();
    form->codeField()->setText(c.code);
    form->amountField()->setText(c.quantity);
    form->onClickPay();
    if (c.tip) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(Calls("ShowTipAutoClose"), QStringList{QString("ShowTipAutoClose ") + c.tip});
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text,
              QString("[%1]\r\nid=1968\r\nreqctrl=5113\r\nctrlcount=2\r\nctrlid_0=2102\r\nctrlvalue_0="
                      "600000\r\nctrlid_1=2111\r\nctrlvalue_1=100\r\n")
                  .arg(form->getInstanceId()));
  }
  EXPECT_FALSE(form->shouldChangeCharactersInRange(form->codeField(), {6, 0}, "1"));
  EXPECT_FALSE(form->shouldChangeCharactersInRange(form->amountField(), {12, 0}, "1"));
  EXPECT_TRUE(form->shouldChangeCharactersInRange(form->amountField(), {11, 0}, "1"));
}

TEST_F(RZRQRepayTest, ALostSessionWaitsATipOnTheCashPageAndSwitchesAtOnceOnTheReturnPage) {
  RZRQRepay* cash = Make<DirectRepay>(2678);
  Text(cash, 3000, u"");
  EXPECT_EQ(effects->log, (std::vector<std::string>{"var WtLogin=0", "public isRZRQXYLogin=FALSE",
                                                    "tip [rzrq_network_disconnect_alert]"}));
  effects->Advance(999);
  EXPECT_EQ(effects->log.size(), 3u);
  effects->Advance(1);
  EXPECT_EQ(effects->log.back(), "page 2602") << "after 1.0 s";
  effects->log.clear();
  Text(cash, 3051, u"");
  effects->Advance(1000);
  EXPECT_EQ(effects->log, (std::vector<std::string>{"public isRZRQXYLogin=FALSE",
                                                    "tip [rzrq_network_disconnect_alert]", "page 2608"}));

  effects = std::make_shared<RepayClockEffects>();
  RZRQRepay* pay = Make<DirectPay>(2680);
  Text(pay, 3000, u"");
  EXPECT_EQ(effects->log, (std::vector<std::string>{"var WtLogin=0", "page 2602"})) << "at once, no tip";
  effects->log.clear();
  pay->codeField()->setText("600000");
  Text(pay, 3051, u"");
  EXPECT_EQ(effects->log, (std::vector<std::string>{"public isRZRQXYLogin=FALSE", "page 2608"}));
  EXPECT_EQ(pay->codeField()->text(), "");
  EXPECT_TRUE(effects->pending.empty());

  effects->log.clear();
  Text(pay, 3004, u"还券成功", 16);
  EXPECT_EQ(effects->log, (std::vector<std::string>{"refresh", "tip 还券成功"}));
  effects->log.clear();
  Text(pay, 3050, u"x", 16);
  EXPECT_TRUE(effects->log.empty()) << "3050 shows no tip";
}

}  // namespace
