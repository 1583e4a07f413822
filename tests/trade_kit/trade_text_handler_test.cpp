#include "trade/kit/trade_text_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comm/answer_structs.h"
#include "config/page_ids.h"

namespace {

class RecordingEffects : public TradeTextEffects {
 public:
  void SetVariable(const char* name, int value) override {
    Log("var " + std::string(name) + "=" + std::to_string(value));
  }
  void OpenPage(int pageId) override { Log("page " + std::to_string(pageId)); }
  void NeedRequest() override { Log("refresh"); }
  void SetPublicValue(const QString& key, const QString& value) override {
    Log("public " + key.toStdString() + "=" + value.toStdString());
  }
  void ShowTip(const QString& text) override { Log("tip " + text.toStdString()); }
  void ShowAlert(const QString& title, const QString& text) override {
    Log("alert " + title.toStdString() + ":" + text.toStdString());
  }
  QString NormalName(const QString& key) override { return "[" + key + "]"; }
  // The test's clock: the one-shot waits until the test moves time on.
  void StartOneShot(int ms, std::function<void()> fn) override { pending.push_back({ms, std::move(fn)}); }

  void Advance(int ms) {
    std::vector<Pending> due;
    for (auto it = pending.begin(); it != pending.end();) {
      it->ms -= ms;
      if (it->ms <= 0) {
        due.push_back(std::move(*it));
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
    for (Pending& p : due) p.fn();
  }

  struct Pending {
    int ms;
    std::function<void()> fn;
  };
  std::vector<Pending> pending;
  std::vector<std::string> log;

 private:
  void Log(std::string line) { log.push_back(std::move(line)); }
};

void Fill(CVZStuffTextStruct& text, int id, unsigned long type, const std::u16string& body) {
  text.SetTextId(id);
  text.SetType(type);
  text.SetStrText(reinterpret_cast<const unsigned short*>(body.data()), static_cast<int>(body.size()));
}

struct Case {
  int id;
  unsigned long type;
  std::u16string body;
  std::vector<std::string> expected;
};

class TradeTextHandlerTest : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingEffects> m_effects = std::make_shared<RecordingEffects>();
};

TEST_F(TradeTextHandlerTest, APageTableActsOnItsIdsThenShowsTexts) {
  TradeTextRow lost3000;
  lost3000.textId = 3000;
  lost3000.action = TradeTextAction::LoginAfterTip;
  TradeTextRow silent3050;
  silent3050.textId = 3050;
  silent3050.silent = true;
  TradeTextRow lost3051;
  lost3051.textId = 3051;
  lost3051.action = TradeTextAction::LoginAfterTip;
  lost3051.pageId = kPageCreditLogin;
  lost3051.silent = true;
  TradeTextRow refresh;
  refresh.textId = 3004;
  refresh.action = TradeTextAction::Refresh;
  TradeTextHandler grid({lost3000, silent3050, lost3051, refresh}, TradeTipStyle::Tip, m_effects);

  const Case cases[] = {
      {3000, 16, u"", {"public isRZRQXYLogin=FALSE", "tip [rzrq_network_disconnect_alert]"}},
      {3050, 16, u"nothing to show", {}},
      {3051, 32, u"credit lost", {"public isRZRQXYLogin=FALSE", "tip [rzrq_network_disconnect_alert]"}},
      {3004, 16, u"done", {"refresh", "tip done"}},
      {3004, 48, u"not shown", {"refresh"}},
      {4711, 32, u"other", {"tip other"}},
  };
  for (const Case& c : cases) {
    m_effects->log.clear();
    CVZStuffTextStruct text;
    Fill(text, c.id, c.type, c.body);
    EXPECT_EQ(grid.ProcessTipAndSwitchId(&text), 1);
    EXPECT_EQ(m_effects->log, c.expected) << c.id;
  }
  EXPECT_EQ(grid.ProcessTipAndSwitchId(nullptr), 0);

  // The two session-lost rows each left one 2.0 s one-shot; nothing opens before it is due.
  m_effects->log.clear();
  ASSERT_EQ(m_effects->pending.size(), 2u);
  EXPECT_EQ(m_effects->pending[0].ms, 2000);
  m_effects->Advance(1999);
  EXPECT_TRUE(m_effects->log.empty());
  m_effects->Advance(1);
  EXPECT_EQ(m_effects->log, (std::vector<std::string>{"page 2602", "page 2608"}));
  EXPECT_TRUE(m_effects->pending.empty());
}

TEST_F(TradeTextHandlerTest, APageThatLosesItsSessionAtOnceClearsTheLoginWithoutATipForAnEmptyText) {
  TradeTextHandler page({VZTradeLoginAtOnceRow()}, TradeTipStyle::Tip, m_effects);
  CVZStuffTextStruct text;
  Fill(text, 3000, 16, u"");
  page.ProcessTipAndSwitchId(&text);
  EXPECT_EQ(m_effects->log, (std::vector<std::string>{"var WtLogin=0", "page 2602"}));
  EXPECT_TRUE(m_effects->pending.empty());
}

TEST_F(TradeTextHandlerTest, TheAlertStyleTrimsTheTextUnderItsTitle) {
  TradeTextHandler settings({}, TradeTipStyle::Alert, m_effects);
  CVZStuffTextStruct text;
  Fill(text, 3010, 32, u"  密码已修改  ");
  settings.ProcessTipAndSwitchId(&text);
  EXPECT_EQ(m_effects->log, (std::vector<std::string>{"alert 信息提示:密码已修改"}));
}

TEST_F(TradeTextHandlerTest, ARowsOwnStepRunsAfterItsAction) {
  int seen = 0;
  TradeTextRow row;
  row.textId = 3024;
  row.silent = true;
  row.step = [&](CVZStuffTextStruct& t) { seen = t.GetTextId(); };
  TradeTextHandler cancel({row}, TradeTipStyle::Tip, m_effects);
  CVZStuffTextStruct text;
  Fill(text, 3024, 16, u"确认撤单");
  cancel.ProcessTipAndSwitchId(&text);
  EXPECT_EQ(seen, 3024);
  EXPECT_TRUE(m_effects->log.empty());
}

// A confirmation of every form (the panel's type 0, and 16 and 32, which also raise the tip or the alert)
// opens the page's own dialog once and nothing over it; another text of those types still shows.
TEST_F(TradeTextHandlerTest, AConfirmationOfAShownTypeOpensItsOneDialogOnly) {
  for (TradeTipStyle style : {TradeTipStyle::Tip, TradeTipStyle::Alert}) {
    for (unsigned long type : {0ul, 16ul, 32ul}) {
      m_effects->log.clear();
      int panels = 0;
      TradeTextHandler page({VZTradeConfirmRow(3014, [&](CVZStuffTextStruct&) { ++panels; })}, style,
                            m_effects);
      CVZStuffTextStruct confirm;
      Fill(confirm, 3014, type, u"您将从工商银行转入信用账户1000.00元，请确认。");
      page.ProcessTipAndSwitchId(&confirm);
      EXPECT_EQ(panels, 1) << type;
      EXPECT_TRUE(m_effects->log.empty()) << type << " " << m_effects->log.front();
      CVZStuffTextStruct done;
      Fill(done, 0, 16, u"转账成功");
      page.ProcessTipAndSwitchId(&done);
      EXPECT_EQ(m_effects->log.size(), 1u) << type;
    }
  }
}

}  // namespace
