// The simulated price-warning service: an account's warnings by tab with the root values after the items,
// a warning that the day has crossed moved to the history tab, deletes and changes of known and unknown
// ids, the templates, and the add's answers (stored, no registered account, past three program warnings);
// fired warnings as messages, and as push payloads on the app's push socket once it is known.
#include "home/sim_warnings.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "market/sim_market.h"

namespace {

std::string WarningsAsk(const std::string& query) {
  return vzsim::AnswerSimWarningService("index.php?reqtype=" + query + "&platform=iphone",
                                        vzsim::TheSimMarket(), 120);
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A local socket the test listens on, as the app's push socket.
class PushSocket {
 public:
  explicit PushSocket(std::string path) : m_path(std::move(path)) {
    ::unlink(m_path.c_str());
    m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    m_path.copy(address.sun_path, sizeof address.sun_path - 1);
    m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
           ::listen(m_fd, 4) == 0;
  }
  ~PushSocket() {
    if (m_fd >= 0) ::close(m_fd);
    ::unlink(m_path.c_str());
  }
  bool ok() const { return m_ok; }
  // What the next connection sent, or "" when none came within the wait.
  std::string Next(int waitMs) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return {};
    const int peer = ::accept(m_fd, nullptr, nullptr);
    std::string text;
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(peer, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    ::close(peer);
    return text;
  }

 private:
  std::string m_path;
  int m_fd = -1;
  bool m_ok = false;
};

class SimWarningsTest : public ::testing::Test {
 protected:
  void SetUp() override { vzsim::ResetSimWarnings(); }
  void TearDown() override { vzsim::ResetSimWarnings(); }
};

TEST_F(SimWarningsTest, AddsListByTabAndFireAsTheDayCrossesThem) {
  const std::string fresh = WarningsAsk("selectalarm&state=1&account=13800000000");
  EXPECT_FALSE(Has(fresh, "<item>"));
  EXPECT_TRUE(Has(fresh, "<success>1</success>\n<history>1</history>\n<state>1</state>\n</selectalarm>"));
  const std::string added = WarningsAsk(
      "addalarm&arr0=a,99999.00|b,99999.00&stockcode=600000&stockname=%E6%B5%A6%E5%8F%91%E9%93%B6%E8%A1%8C"
      "&pushwarning=1&smswarning=0&account=13800000000&userid=10001");
  EXPECT_TRUE(Has(added, "<success>1</success>"));
  EXPECT_TRUE(Has(added, "<content>预警设置成功</content>"));
  const std::string active = WarningsAsk("selectalarm&state=1&account=13800000000");
  EXPECT_TRUE(Has(active, "<stockinfo>浦发银行(600000)</stockinfo>"));
  EXPECT_TRUE(Has(active, "<describe>股价上涨达到99999.00元</describe>"));
  EXPECT_TRUE(Has(active, "<type>2</type>"));
  EXPECT_FALSE(Has(active, "股价下跌"));
  // Any price of the day is below 99999: "down to 99999.00" has fired.
  const std::string history = WarningsAsk("selectalarm&state=3&account=13800000000");
  EXPECT_TRUE(Has(history, "<describe>股价下跌达到99999.00元</describe>"));
  EXPECT_TRUE(Has(history, "<state>2</state>"));
  EXPECT_TRUE(Has(history, "<history>2</history>\n<state>3</state>"));
  // Another account sees none of them.
  EXPECT_FALSE(Has(WarningsAsk("selectalarm&account=13900000000"), "浦发银行"));
}

TEST_F(SimWarningsTest, DeletesChangesTemplatesAndTheAddsRefusals) {
  WarningsAsk(
      "addalarm&arr0=c,3.00&stockcode=600000&stockname=X&pushwarning=1&smswarning=0&account=a1&userid=1");
  const std::string list = WarningsAsk("selectalarm&state=1&account=a1");
  const size_t at = list.find("<id>") + 4;
  const std::string id = list.substr(at, list.find("</id>") - at);
  EXPECT_TRUE(
      Has(WarningsAsk("setalarmvalue&id=" + id + "&value=4.50&account=a1&userid=1"), "<success>1</success>"));
  EXPECT_TRUE(Has(WarningsAsk("selectalarm&state=1&account=a1"), "<value>4.50</value>"));
  EXPECT_TRUE(Has(WarningsAsk("setalarmvalue&id=1&value=4.50&account=a1&userid=1"), "<success>0</success>"));
  EXPECT_TRUE(Has(WarningsAsk("deletealarm&id=" + id + "&account=a1&userid=1"), "<success>1</success>"));
  EXPECT_TRUE(Has(WarningsAsk("deletealarm&id=" + id + "&account=a1&userid=1"), "<success>0</success>"));
  EXPECT_TRUE(Has(WarningsAsk("gettemplates&account=a1&userid=1"), "<itemname>d</itemname>"));
  EXPECT_TRUE(
      Has(WarningsAsk("addalarm&arr0=a,1.00&stockcode=600000&account=&userid=1"), "<success>-5</success>"));
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(Has(WarningsAsk("addalarm&arr0=a,1.00&stockcode=600000&pushwarning=1&account=a1&userid=1"),
                    "<success>1<"));
  EXPECT_TRUE(Has(WarningsAsk("addalarm&arr0=a,1.00&stockcode=600000&pushwarning=1&account=a1&userid=1"),
                  "<success>-6<"));
  // Text-message warnings have no daily limit.
  EXPECT_TRUE(Has(WarningsAsk("addalarm&arr0=a,1.00&stockcode=600000&smswarning=1&account=a1&userid=1"),
                  "<success>1<"));
}

TEST_F(SimWarningsTest, FiredWarningsAreMessagesNewestFirstAndPushedOnceTheSocketIsKnown) {
  // The seeded warning fired yesterday: a message, never a push.
  std::vector<vzsim::SimFiredWarning> fired = vzsim::SimFiredWarnings("13800000000");
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].title, "【股价预警】招商银行(600036)股价下跌达到30.00元");
  EXPECT_EQ(fired[0].nType, 2);
  EXPECT_EQ(fired[0].code, "600036");
  EXPECT_GT(fired[0].nMessageId, vzsim::kSimFiredWarningMessageIds);
  EXPECT_TRUE(vzsim::SimFiredWarnings("mt_guest").empty()) << "no service for unregistered accounts";

  const std::string path = "/tmp/vz-sim-push-" + std::to_string(::getpid()) + ".sock";
  PushSocket socket(path);
  ASSERT_TRUE(socket.ok());
  vzsim::SetSimPushSocket("13800000000", path);
  // Above any price of the day: stays active, nothing pushed.
  ASSERT_TRUE(vzsim::AddSimWarning("13800000000", "600000", 'a', 9999999, vzsim::TheSimMarket(), 120));
  EXPECT_EQ(socket.Next(200), "");
  // Down to 99999.00 fires at once.
  ASSERT_TRUE(vzsim::AddSimWarning("13800000000", "600000", 'b', 9999900, vzsim::TheSimMarket(), 120));
  const std::string line = socket.Next(5000);
  fired = vzsim::SimFiredWarnings("13800000000");
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].title, "【股价预警】浦发银行(600000)股价下跌达到99999.00元")
      << "the last fired comes first";
  EXPECT_EQ(line, vzsim::SimWarningPushPayload(fired[0]) + "\n");
  EXPECT_TRUE(Has(line, "\"stockcode\":\"600000\"")) << line;
  EXPECT_TRUE(Has(line, "\"id\":" + std::to_string(fired[0].nMessageId))) << line;
  EXPECT_TRUE(Has(WarningsAsk("selectalarm&state=3&account=13800000000"), "股价下跌达到99999.00元"));

  // Another account's firing goes nowhere near this socket; a forgotten socket gets nothing.
  ASSERT_TRUE(vzsim::AddSimWarning("13900000000", "600000", 'b', 9999900, vzsim::TheSimMarket(), 120));
  vzsim::SetSimPushSocket("13800000000", "");
  ASSERT_TRUE(vzsim::AddSimWarning("13800000000", "000001", 'b', 9999900, vzsim::TheSimMarket(), 120));
  EXPECT_EQ(socket.Next(200), "");
  EXPECT_FALSE(vzsim::AddSimWarning("13800000000", "60000", 'b', 100, vzsim::TheSimMarket(), 120));
  EXPECT_FALSE(vzsim::AddSimWarning("13800000000", "600000", 'e', 100, vzsim::TheSimMarket(), 120));
}

}  // namespace
