// A look-up whose answer is lost, for every look-up the trading and account pages send: the component asks
// it once more as it went (the same text, type and page, through the send path that sent it), and after a
// second loss says so over itself with "刷新", which asks the same text again; nothing the user typed is
// touched, and an answer takes the word away. An action of the rule's table is never kept to go again.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

#include "acting_requests.h"
#include "app/frame_test_support.h"
#include "config/setting_vars_proxy.h"
#include "platform/ui/button.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "ui/comp_view.h"

namespace {

struct LookupCase {
  const char* what;
  const char* text;  // as its page sends it; "%1" is the instance id
  int requestType;
};

constexpr int kBusiness = 0xa0000;
constexpr int kSealed = 0x150000;

// The look-ups of the trading pages (lists, forms' openings and fields looked up, balances) and of the
// account pages, by what their components write.
const LookupCase kLookupCases[] = {
    {"bank to securities balance (查询余额)",
     "[%1]\r\nid=1826\r\nreqCtrl=6015\r\nctrlcount=3\r\nctrlid_0=2160\r\nctrlvalue_0=2\r\n"
     "ctrlid_1=2161\r\nctrlvalue_1=333333\r\nctrlid_2=2162\r\nctrlvalue_2=\r\n",
     kBusiness},
    {"bank to securities form", "[%1]\r\nid=1826\r\n", kBusiness},
    {"securities to bank form (banks, 可转账金额)", "[%1]\r\nid=1828\r\n", kBusiness},
    {"cancellable orders (撤单)", "[%1]\r\nid=1806\r\nstartrow=0\r\n", kBusiness},
    {"funds", "[%1]\r\nid=1807\r\n", kBusiness},
    {"positions", "[%1]\r\nid=1808\r\n", kBusiness},
    {"trading menu", "[%1]\r\nid=1809\r\n", kBusiness},
    {"branch look-up", "[%1]\r\nid=1803\r\n", kBusiness},
    {"today's deals", "[%1]\r\nid=1810\r\n", kBusiness},
    {"today's orders", "[%1]\r\nid=1811\r\n", kBusiness},
    {"history deals page", "[%1]\r\nid=1812\r\nkeydown=down\r\n", kBusiness},
    {"history orders page", "[%1]\r\nid=1813\r\nkeydown=up\r\n", kBusiness},
    {"history deals", "[%1]\r\nid=1824\r\nrowcount=40\r\n", kBusiness},
    {"history orders", "[%1]\r\nid=1825\r\nrowcount=40\r\n", kBusiness},
    {"bank transfer history", "[%1]\r\nid=1829\r\n", kBusiness},
    {"buy form code look-up",
     "[%1]\r\nid=1804\r\nreqctrl=4491\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n", kBusiness},
    {"sell form code look-up",
     "[%1]\r\nid=1805\r\nreqctrl=4491\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n", kBusiness},
    {"margin code look-up",
     "[%1]\r\nid=1951\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n",
     kBusiness},
    {"collateral transfer look-up", "[%1]\r\nid=1959\r\nreqtype=262144\r\nctrlcount=1\r\n", kBusiness},
    {"collateral transfers", "[%1]\r\nid=1963\r\n", kBusiness},
    {"collateral cancel list", "[%1]\r\nid=1965\r\n", kBusiness},
    {"credit assets", "[%1]\r\nid=1974\r\n", kBusiness},
    {"financing debts", "[%1]\r\nid=1975\r\n", kBusiness},
    {"lending debts", "[%1]\r\nid=1978\r\n", kBusiness},
    {"direct repayment form", "[%1]\r\nid=1966\r\n", kBusiness},
    {"credit bank transfer form", "[%1]\r\nid=1996\r\n", kBusiness},
    {"credit to bank form", "[%1]\r\nid=1998\r\n", kBusiness},
    {"margin stocks", "[%1]\r\nid=2010\r\n", kBusiness},
    {"credit records", "[%1]\r\nid=2011\r\n", kBusiness},
    {"margin cancellable orders", "[%1]\r\nid=2012\r\n", kBusiness},
    {"margin trades", "[%1]\r\nid=2014\r\n", kBusiness},
    {"margin orders", "[%1]\r\nid=2015\r\n", kBusiness},
    {"margin funds", "[%1]\r\nid=20111\r\n", kBusiness},
    {"quote repo open", "[%1]\r\nid=2000\r\n", kBusiness},
    {"quote repo product look-up", "[%1]\r\nid=2001\r\nreqtype=262144\r\nctrlcount=1\r\n", kBusiness},
    {"quote repo products", "[%1]\r\nid=2002\r\n", kBusiness},
    {"quote repo renewals", "[%1]\r\nid=2007\r\n", kBusiness},
    {"quote repo day orders", "[%1]\r\nid=2008\r\n", kBusiness},
    {"fund list", "[%1]\r\nid=2027\r\n", kBusiness},
    {"fund cancellable orders", "[%1]\r\nid=2031\r\n", kBusiness},
    {"multi-bank to securities form", "[%1]\r\nid=20000\r\n", kBusiness},
    {"multi-bank balance", "[%1]\r\nid=20003\r\n", kSealed},
    {"multi-bank to bank form", "[%1]\r\nid=20004\r\n", kBusiness},
    {"internal transfer look-up", "[%1]\r\nid=20007\r\n", kBusiness},
    {"multi-bank collection list", "[%1]\r\nid=20010\r\n", kBusiness},
    {"multi-bank funds", "[%1]\r\nid=20013\r\n", kBusiness},
    {"share transfer day orders", "[%1]\r\nid=20100\r\n", kBusiness},
    {"share transfer positions", "[%1]\r\nid=20101\r\n", kBusiness},
    {"share transfer intentions", "[%1]\r\nid=20108\r\n", kBusiness},
    {"share transfer cancellable", "[%1]\r\nid=20109\r\n", kBusiness},
    {"security message", "[%1]\r\nid=20305\r\n", kBusiness},
    {"lock information", "[%1]\r\nid=20307\r\n", kBusiness},
    {"money fund list", "[%1]\r\nid=20404\r\n", kBusiness},
    {"order strategies", "[%1]\r\nid=20501\r\n", kBusiness},
    {"listed fund holdings", "[%1]\r\nid=20503\r\n", kBusiness},
    {"new share allotments", "[%1]\r\nid=20504\r\n", kBusiness},
    {"new share wins", "[%1]\r\nid=20505\r\n", kBusiness},
    {"fund risk level", "[%1]\r\nid=20515\r\n", kBusiness},
    {"app account login", "[%1]\r\nid=1001\r\nctrlcount=2\r\nctrlid_0=1\r\nctrlvalue_0=13900000009\r\n", 0},
    {"account query", "[%1]\r\nid=2016\r\nurl=verify?reqtype=query\r\n", 0},
};

// What the recorded send path was handed.
struct Sent {
  int requestType;
  int pageId;
  unsigned short instanceId;
  QString text;
};
std::vector<Sent>& SentLog() {
  static std::vector<Sent> sent;
  return sent;
}

// Records the request and notes it as the facade does for what it hands on.
int RecordedSend(int requestType, int pageId, unsigned short instanceId, const QString& text);
VZRequestRoute RecordedRoute(int requestType, int pageId) {
  return VZRequestRoute{requestType, pageId, &RecordedSend};
}
int RecordedSend(int requestType, int pageId, unsigned short instanceId, const QString& text) {
  SentLog().push_back({requestType, pageId, instanceId, text});
  VZNoteRequestSent(instanceId, text, RecordedRoute(requestType, pageId));
  return 1;
}

// A component that took its id from the middle layer, with a typed field; its own requestData is counted.
class LookupProbe : public CompView {
 public:
  explicit LookupProbe(QWidget* parent) : CompView(VZNibDecoding{}, parent) {
    setGeometry(0, 0, 320, 367);
    typed = new QLineEdit(this);
    typed->setText(QStringLiteral("246810"));
  }
  void requestData(bool) override { ++openingRequests; }
  QLineEdit* typed = nullptr;
  int openingRequests = 0;
};

QWidget* ShownTip(const CompView& component) {
  auto* tip = component.findChild<QWidget*>(QStringLiteral("lookupAnswerLostTip"));
  return tip && !tip->isHidden() ? tip : nullptr;
}

class LookupRetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QX_Setting_Vars_Proxy::SetVariableValue("AnswerTimeOut", 30, "default");
    VZSetActingRequestRule(&VZRequestsActOnServer);
    SentLog().clear();
    window.resize(320, 480);
    window.show();
  }
  void TearDown() override {
    VZSetActingRequestRule(nullptr);
    QX_Setting_Vars_Proxy::SetVariableValue("AnswerTimeOut", 0, "default");
  }

  vztest::ScopedFrameEnvironment env;
  std::unique_ptr<CVZAppFrame> frame = vztest::MakeFrame(true);
  QWidget window;
};

TEST_F(LookupRetryTest, ALostLookUpIsAskedOnceMoreAsItWentThenToldWithRefreshAndNothingTypedIsTouched) {
  for (const LookupCase& c : kLookupCases) {
    SCOPED_TRACE(c.what);
    SentLog().clear();
    auto probe = std::make_unique<LookupProbe>(&window);
    probe->show();
    const unsigned short id = probe->getInstanceId();
    ASSERT_NE(id, 0);
    const QString text = QString::fromUtf8(c.text).arg(id);
    ASSERT_FALSE(VZRequestActs(VZRequestShape(text))) << "an action in the look-ups' table";
    auto waitEnded = [&] { return !probe->isWaitingForAnswer(); };

    VZNoteRequestSent(id, text, RecordedRoute(c.requestType, 2621));
    ASSERT_TRUE(probe->isWaitingForAnswer());
    // Lost once: the same text again, through the path that sent it, under its type and page.
    ASSERT_TRUE(vztest::PumpUntil([&] { return !SentLog().empty(); }));
    ASSERT_EQ(SentLog().size(), 1u);
    EXPECT_EQ(SentLog()[0].text, text);
    EXPECT_EQ(SentLog()[0].requestType, c.requestType);
    EXPECT_EQ(SentLog()[0].pageId, 2621);
    EXPECT_EQ(SentLog()[0].instanceId, id);
    EXPECT_EQ(probe->openingRequests, 0) << "the opening request went in its place";
    EXPECT_FALSE(ShownTip(*probe));
    EXPECT_TRUE(probe->isWaitingForAnswer());

    // Lost twice: told over the component, nothing sent.
    ASSERT_TRUE(vztest::PumpUntil(waitEnded));
    QWidget* tip = ShownTip(*probe);
    ASSERT_TRUE(tip);
    auto* words = tip->findChild<QLabel*>();
    ASSERT_TRUE(words);
    EXPECT_EQ(words->text(), QString::fromUtf8(kVZLookupAnswerLost));
    EXPECT_EQ(SentLog().size(), 1u);
    EXPECT_EQ(probe->typed->text(), QStringLiteral("246810"));
    EXPECT_TRUE(probe->rect().contains(tip->geometry())) << "the word lies outside its component";

    // 刷新 asks the same text again; the answer takes the word away.
    auto* again = tip->findChild<VZButton*>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->normalTitle(), QString::fromUtf8(kVZLookupAnswerLostButton));
    QTest::mouseClick(again, Qt::LeftButton, {}, again->rect().center());
    ASSERT_EQ(SentLog().size(), 2u);
    EXPECT_EQ(SentLog()[1].text, text);
    EXPECT_FALSE(ShownTip(*probe));
    probe->answerArrived();
    EXPECT_FALSE(probe->isWaitingForAnswer());
    EXPECT_EQ(probe->typed->text(), QStringLiteral("246810"));
    EXPECT_EQ(probe->openingRequests, 0);
  }
  std::printf("look-ups asked again as they went: %zu\n", std::size(kLookupCases));
}

// Answers cannot be told apart: the security message's may come before the funds', so with one of two
// answered both go again, each once, in the order they first went.
TEST_F(LookupRetryTest, EveryLookUpOfTheWaitGoesAgainOnce) {
  auto probe = std::make_unique<LookupProbe>(&window);
  const unsigned short id = probe->getInstanceId();
  const QString funds = QStringLiteral("[%1]\r\nid=1807\r\n").arg(id);
  const QString positions = QStringLiteral("[%1]\r\nid=1808\r\n").arg(id);
  VZNoteRequestSent(id, funds, RecordedRoute(kBusiness, 2605));
  VZNoteRequestSent(id, positions, RecordedRoute(kBusiness, 2605));
  probe->answerArrived();
  ASSERT_TRUE(vztest::PumpUntil([&] { return !SentLog().empty(); }));
  ASSERT_EQ(SentLog().size(), 2u);
  EXPECT_EQ(SentLog()[0].text, funds);
  EXPECT_EQ(SentLog()[1].text, positions);
}

// An action's text is never kept: its loss is told (the action's own message), nothing goes again.
TEST_F(LookupRetryTest, AnActionIsNeverSentAgain) {
  auto probe = std::make_unique<LookupProbe>(&window);
  const unsigned short id = probe->getInstanceId();
  const QString order =
      QStringLiteral(
          "[%1]\r\nid=1804\r\nreqctrl=2001\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n")
          .arg(id);
  ASSERT_TRUE(VZRequestActs(VZRequestShape(order)));
  VZNoteRequestSent(id, order, RecordedRoute(kBusiness, 2604));
  ASSERT_TRUE(vztest::PumpUntil([&] { return !probe->isWaitingForAnswer(); }));
  vztest::Pump(100);
  EXPECT_TRUE(SentLog().empty());
  EXPECT_EQ(probe->openingRequests, 0);
  EXPECT_FALSE(ShownTip(*probe));
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget != &window && widget->isVisible()) widget->close();
}

}  // namespace
