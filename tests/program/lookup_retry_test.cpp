// A look-up whose answer is lost, for every look-up the app can send (made from the id headers and the
// acting rule, so a new id or value is driven the day it is named): the component asks it once more as it
// went (the same text, type and page, through the send path that sent it), and after a second loss says so
// over itself with "刷新", which asks the same text again; nothing the user typed is touched, and an answer
// takes the word away. An action of the rule's table is never kept to go again.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "acting_requests.h"
#include "app/frame_test_support.h"
#include "comm/request_ids.h"
#include "config/setting_vars_proxy.h"
#include "platform/ui/button.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/test_paths.h"
#include "ui/comp_view.h"

namespace {

constexpr int kBusiness = 0xa0000;
constexpr int kSealed = 0x150000;
// The request types the look-ups go under: the account service's, the trading one and the sealed one.
constexpr int kRequestTypes[] = {0, kBusiness, kSealed};

// A named number of one of the id headers: "inline constexpr int kName = 1807;".
struct NamedId {
  QString name;
  int value;
};

std::vector<NamedId> NamedIds(const char* header, const QString& prefix) {
  QFile file(QString::fromUtf8(vztest::SourceDir()) + u'/' + QString::fromUtf8(header));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QRegularExpression named(
      QStringLiteral(R"(inline constexpr int (k\w+) = (-?(?:0x[0-9a-fA-F]+|\d+));)"));
  std::vector<NamedId> found;
  for (auto match = named.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    if (m.captured(1).startsWith(prefix)) found.push_back({m.captured(1), m.captured(2).toInt(nullptr, 0)});
  }
  return found;
}

bool NamedInTheRule(int requestId) {
  const std::vector<VZActingRequest>& rows = VZActingRequests();
  return std::any_of(rows.begin(), rows.end(),
                     [&](const VZActingRequest& row) { return row.requestId == requestId; });
}

// Every look-up the app can send, as the acting rule tells look-ups from actions: each request id the ids
// header names (no request goes out under an id it does not name), bare and under every reqctrl and
// reqtype value the headers name, wherever the rule's table does not make it an action. "%1" is the
// instance id.
struct LookupCase {
  QString what;
  QString text;
};
std::vector<LookupCase> LookupsOfTheCode() {
  // The lines that may stand beside an id: every reqctrl and reqtype value named.
  QStringList keyLines;
  for (const NamedId& v : NamedIds("src/comm/trade_request_ids.h", QStringLiteral("kTradeReq"))) {
    const bool type = v.name.startsWith(QLatin1String("kTradeReqType"));
    keyLines << (type ? QStringLiteral("reqtype=%1\r\n") : QStringLiteral("reqctrl=%1\r\n")).arg(v.value);
  }
  for (const NamedId& v : NamedIds("src/comm/request_ids.h", QStringLiteral("kQuoteReqCtrl")))
    keyLines << QStringLiteral("reqctrl=%1\r\n").arg(v.value);
  for (const NamedId& v : NamedIds("src/comm/account_ids.h", QStringLiteral("kVZ")))
    if (v.name.endsWith(QLatin1String("ReqCtrl"))) keyLines << QStringLiteral("reqctrl=%1\r\n").arg(v.value);
  std::vector<LookupCase> cases;
  std::set<QString> seen;
  for (const NamedId& id : NamedIds("src/comm/request_ids.h", QStringLiteral("kRequestId"))) {
    std::vector<QString> lines{QString()};
    // The value beside the id tells a look-up from an action only of an id the rule's table names.
    if (NamedInTheRule(id.value)) lines.insert(lines.end(), keyLines.begin(), keyLines.end());
    for (const QString& line : lines) {
      const QString text = QStringLiteral("[%1]\r\nid=") + QString::number(id.value) +
                           QStringLiteral("\r\n") + line +
                           QStringLiteral("ctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n");
      if (VZRequestActs(VZRequestShape(text)) || !seen.insert(text).second) continue;
      cases.push_back({id.name + u' ' + line.trimmed(), text});
    }
  }
  return cases;
}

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

// The texts of one wait; fewer than the component keeps of a wait, so that every one may go again.
constexpr size_t kLookupsPerWait = 24;

std::vector<QString> TextsOf(const std::vector<Sent>& sent, size_t from) {
  std::vector<QString> texts;
  for (size_t i = from; i < sent.size(); ++i) texts.push_back(sent[i].text);
  return texts;
}

TEST_F(LookupRetryTest, ALostLookUpIsAskedOnceMoreAsItWentThenToldWithRefreshAndNothingTypedIsTouched) {
  const std::vector<LookupCase> cases = LookupsOfTheCode();
  // The headers were read: every id, under the values beside it.
  ASSERT_GT(cases.size(), size_t(1000));
  std::set<int> ids;
  for (const LookupCase& c : cases) ids.insert(VZRequestShape(c.text).section(u'\n', 0, 0).mid(3).toInt());
  for (int id : {kRequestIdMarginFunds, kRequestIdMultiBankBalance, kRequestIdAccountLogin,
                 kRequestIdStockHead, kRequestIdRepoLookup})
    EXPECT_TRUE(ids.count(id)) << id;
  for (size_t first = 0; first < cases.size(); first += kLookupsPerWait) {
    const size_t end = std::min(cases.size(), first + kLookupsPerWait);
    SCOPED_TRACE(cases[first].what.toStdString() + " .. " + cases[end - 1].what.toStdString());
    const int requestType = kRequestTypes[(first / kLookupsPerWait) % std::size(kRequestTypes)];
    SentLog().clear();
    auto probe = std::make_unique<LookupProbe>(&window);
    probe->show();
    const unsigned short id = probe->getInstanceId();
    ASSERT_NE(id, 0);
    std::vector<QString> texts;
    for (size_t i = first; i < end; ++i) texts.push_back(cases[i].text.arg(id));
    auto waitEnded = [&] { return !probe->isWaitingForAnswer(); };

    for (const QString& text : texts) VZNoteRequestSent(id, text, RecordedRoute(requestType, 2621));
    ASSERT_TRUE(probe->isWaitingForAnswer());
    // Lost once: the same texts again, in their order, through the path that sent them, under their type
    // and page.
    ASSERT_TRUE(vztest::PumpUntil([&] { return !SentLog().empty(); }));
    ASSERT_EQ(TextsOf(SentLog(), 0), texts);
    for (const Sent& sent : SentLog()) {
      EXPECT_EQ(sent.requestType, requestType);
      EXPECT_EQ(sent.pageId, 2621);
      EXPECT_EQ(sent.instanceId, id);
    }
    EXPECT_EQ(probe->openingRequests, 0) << "the opening request went in their place";
    EXPECT_FALSE(ShownTip(*probe));
    EXPECT_TRUE(probe->isWaitingForAnswer());

    // Lost twice: told over the component, nothing sent.
    ASSERT_TRUE(vztest::PumpUntil(waitEnded));
    QWidget* tip = ShownTip(*probe);
    ASSERT_TRUE(tip);
    auto* words = tip->findChild<QLabel*>();
    ASSERT_TRUE(words);
    EXPECT_EQ(words->text(), QString::fromUtf8(kVZLookupAnswerLost));
    EXPECT_EQ(SentLog().size(), texts.size());
    EXPECT_EQ(probe->typed->text(), QStringLiteral("246810"));
    EXPECT_TRUE(probe->rect().contains(tip->geometry())) << "the word lies outside its component";

    // 刷新 asks the same texts again; the answers take the word away.
    auto* again = tip->findChild<VZButton*>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->normalTitle(), QString::fromUtf8(kVZLookupAnswerLostButton));
    QTest::mouseClick(again, Qt::LeftButton, {}, again->rect().center());
    ASSERT_EQ(TextsOf(SentLog(), texts.size()), texts);
    EXPECT_FALSE(ShownTip(*probe));
    for (size_t i = 0; i < 2 * texts.size(); ++i) probe->answerArrived();
    EXPECT_FALSE(probe->isWaitingForAnswer());
    EXPECT_EQ(probe->typed->text(), QStringLiteral("246810"));
    EXPECT_EQ(probe->openingRequests, 0);
  }
  std::printf("look-ups asked again as they went: %zu\n", cases.size());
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
