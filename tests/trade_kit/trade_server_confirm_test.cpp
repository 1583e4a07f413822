// The server-text confirm step: the message built from the text, the alert's buttons and layout, and the
// bare confirm request its first button sends.
#include "trade/kit/trade_server_confirm.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <string>
#include <vector>

#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "trade/kit/trade_request.h"

namespace {

struct MessageCase {
  const char* name;
  QString text;
  TradeConfirmSplit split;
  QString message;
};

const MessageCase kMessageCases[] = {
    {"BlanksAndBreaksMakeOneLineAPiece", "  证券代码: 600000\r\n证券名称:浦发银行\t\n  数量:100  ",
     TradeConfirmSplit::Blanks,
     "        证券代码:\n        600000\n        证券名称:浦发银行\n        数量:100\n"},
    {"FullWidthBlankSplitsToo", "撤单\u3000确认", TradeConfirmSplit::Blanks, "        撤单\n        确认\n"},
    {"EmptyText", "", TradeConfirmSplit::Blanks, ""},
    {"BlanksOnly", "   ", TradeConfirmSplit::Blanks, ""},
    {"LinesKeepTheirBlanksAndEmptyLines", " 转出基金: 000001 \n\n转入基金: 000002\r\n份额: 10 ",
     TradeConfirmSplit::LineBreaks, "    转出基金: 000001 \n    \n    转入基金: 000002\n    份额: 10\n"},
    {"LinesOfOneLine", "确认转换", TradeConfirmSplit::LineBreaks, "    确认转换\n"},
    {"LinesOfEmptyText", "  ", TradeConfirmSplit::LineBreaks, ""},
};

class TradeConfirmMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(TradeConfirmMessageTest, PiecesStandOnLinesOfTheirOwn) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(VZTradeConfirmMessage(c.text, c.split), c.message);
}

INSTANTIATE_TEST_SUITE_P(Messages, TradeConfirmMessageTest, testing::ValuesIn(kMessageCases),
                         [](const testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

// The alert's layout of every confirmation: a value stays on its label's line whatever blanks the server
// or a padded grid value put between them; indents and the lines of their own stay.
TEST(TradeConfirmLayoutTest, AValueStaysOnItsLabelsLine) {
  const struct {
    const char* name;
    QString message;
    QString shown;
  } cases[] = {
      {"a label split from its value",
       VZTradeConfirmMessage("证券代码: 600000\n证券名称: 浦发银行\n确认撤单吗?"),
       "        证券代码: 600000\n        证券名称: 浦发银行\n        确认撤单吗?\n"},
      {"full-width colon", "    还款金额：\n    1000.00\n", "    还款金额： 1000.00\n"},
      {"a padded value",
       "        2.基金名称: 华夏成长      \n        4.委托份额:     100\n        您是否确认?",
       "        2.基金名称: 华夏成长\n        4.委托份额: 100\n        您是否确认?"},
      {"an empty line after a label stays", "a:\n\nb", "a:\n\nb"},
      {"plain lines", "    确认转换\n", "    确认转换\n"},
      {"no text", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(VZTradeConfirmLayout(c.message), c.shown) << c.name;
}

class TradeConfirmAlertTest : public testing::Test {
 protected:
  TradeConfirmAlertTest() {
    m_window.resize(320, 480);
    m_layers->setRootView(new VZView);
    m_window.show();
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      m_sent.push_back(r);
      m_log.push_back("sent " + r.text.toStdString());
      return 1;
    });
  }
  ~TradeConfirmAlertTest() override { VZSetTradeRequestSink(nullptr); }

  QWidget m_window;
  VZWindowLayers* m_layers = new VZWindowLayers(&m_window);
  std::vector<TradeRequest> m_sent;
  std::vector<std::string> m_log;
};

TEST_F(TradeConfirmAlertTest, OkSendsTheBareConfirmIdBetweenThePagesSteps) {
  QPointer<TradeConfirmAlert> alert = TradeConfirmAlert::ShowSending(
      "担保品划转撤单确认", VZTradeConfirmMessage("撤单 1股"), {2670, 41, 2013},
      [this] { m_log.push_back("wait"); }, [this] { m_log.push_back("close"); });
  ASSERT_TRUE(alert);
  EXPECT_TRUE(alert->isShown());
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
  EXPECT_EQ(alert->cancelButtonIndex(), 0);

  alert->clickButton(0);
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0].text, "[41]\r\nid=2013\r\n");
  EXPECT_EQ(m_sent[0].requestType, kTradeRequestBusiness);
  EXPECT_EQ(m_sent[0].pageId, 2670);
  EXPECT_EQ(m_sent[0].instanceId, 41);
  EXPECT_FALSE(m_sent[0].queue);
  EXPECT_EQ(m_log, (std::vector<std::string>{"wait", "sent [41]\r\nid=2013\r\n", "close"}));
  EXPECT_TRUE(vztest::RunLoopUntil([&] { return alert.isNull(); })) << "a dismissed alert frees itself";
}

TEST_F(TradeConfirmAlertTest, CancelSendsNothing) {
  int oks = 0;
  QPointer<TradeConfirmAlert> alert = TradeConfirmAlert::Show("委托撤单确认", "m", [&] { ++oks; });
  alert->clickButton(1);
  EXPECT_EQ(oks, 0);
  EXPECT_TRUE(m_sent.empty());
  EXPECT_TRUE(vztest::RunLoopUntil([&] { return alert.isNull(); }));
}

TEST_F(TradeConfirmAlertTest, ButtonsOfAQuestionAndItsFirstButtonActs) {
  int oks = 0;
  QPointer<TradeConfirmAlert> alert = TradeConfirmAlert::Show("", "继续?", [&] { ++oks; }, {"是", "否"});
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "是");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "否");
  alert->clickButton(0);
  EXPECT_EQ(oks, 1);
}

TEST_F(TradeConfirmAlertTest, TheAlertShowsEachValueBesideItsLabel) {
  const QString message = VZTradeConfirmMessage("证券代码: 600000\n划转数量: 100\n确认转入吗?");
  QPointer<TradeConfirmAlert> alert = TradeConfirmAlert::Show("担保品划转确认", message, [] {});
  int shown = 0;
  for (QLabel* label : alert->findChildren<QLabel*>())
    if (label->text() == "        证券代码: 600000\n        划转数量: 100\n        确认转入吗?\n") ++shown;
  EXPECT_EQ(shown, 1);
  alert->dismissWithClickedButtonIndex(1, false);
}

TEST_F(TradeConfirmAlertTest, TheTitleStaysCentredAndTheLinesReadFromTheLeft) {
  const QString message = VZTradeConfirmMessage("1.证券代码:600000 2.划转数量:100");
  QPointer<TradeConfirmAlert> alert = TradeConfirmAlert::Show("担保品划转撤单确认", message, [] {});
  int titles = 0, lines = 0;
  for (QLabel* label : alert->findChildren<QLabel*>()) {
    if (label->text() == "担保品划转撤单确认") {
      ++titles;
      EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
    } else if (label->text() == message) {
      ++lines;
      EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
    }
  }
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(lines, 1);
  alert->dismissWithClickedButtonIndex(1, false);
}

}  // namespace
