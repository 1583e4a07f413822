// The HTTP link: the answer parser, and the pool of sockets posting packets to a gateway on 127.0.0.1
// through a real session: the request as written, answers split across receptions, every request
// answered even when more are sent than there are sockets, the answer time-out, refused answers.
#include "comm/http_transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/packet_head.h"
#include "comm/tcp_session.h"
#include "kit/smart_buffer.h"
#include "kit/vz_trace.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "support/timeouts.h"

namespace {

// ---- the answer parser ----

struct CutCase {
  const char* name;
  std::string bytes;
  int result;
  std::string body;  // of a complete answer
};

// Rows that differ in one detail show where the line is drawn. "206 OK" and "200 OKAY" pass while
// "206 Partial", "404 OK" and "200 Okay" are refused, so the code and the first letters of the
// reason both count, and the reason's case matters. A missing Content-Length makes a complete
// answer with an empty body, even when bytes follow the head.
TEST(HttpAnswerCutTest, StatusLinesHeadersAndLengthsAreJudgedThus) {
  const std::string body120(120, 'b');
  const CutCase cases[] = {
      {"plain", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcde", kHttpAnswerComplete, "abcde"},
      {"version 1.0", "HTTP/1.0 200 OK\r\nContent-Length: 120\r\n\r\n" + body120, kHttpAnswerComplete,
       body120},
      {"lower case, no blank", "HTTP/1.1 200 OK\r\ncontent-length:3\r\n\r\nabc", kHttpAnswerComplete, "abc"},
      {"upper case", "HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 3\r\n\r\nabc", kHttpAnswerComplete, "abc"},
      {"other headers around", "HTTP/1.1 200 OK\r\nServer: x:y\r\nContent-Length: 3\r\nA: b\r\n\r\nabc",
       kHttpAnswerComplete, "abc"},
      {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 3\n\nabc", kHttpAnswerComplete, "abc"},
      {"bytes after the body", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", kHttpAnswerComplete,
       "abc"},
      {"missing length", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nabc", kHttpAnswerComplete, ""},
      {"206 OK", "HTTP/1.1 206 OK\r\nContent-Length: 1\r\n\r\na", kHttpAnswerComplete, "a"},
      {"reason OKAY", "HTTP/1.1 200 OKAY\r\nContent-Length: 1\r\n\r\na", kHttpAnswerComplete, "a"},
      {"body short", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabc", kHttpAnswerIncomplete, ""},
      {"head not ended", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", kHttpAnswerIncomplete, ""},
      {"status line not ended", "HTTP/1.1 200 O", kHttpAnswerIncomplete, ""},
      {"ten bytes", "HTTP/1.1 2", kHttpAnswerIncomplete, ""},
      {"206 Partial", "HTTP/1.1 206 Partial\r\nContent-Length: 1\r\n\r\na", kHttpAnswerRefused, ""},
      {"404 OK", "HTTP/1.1 404 OK\r\nContent-Length: 1\r\n\r\na", kHttpAnswerRefused, ""},
      {"reason Okay", "HTTP/1.1 200 Okay\r\nContent-Length: 1\r\n\r\na", kHttpAnswerRefused, ""},
      {"no reason", "HTTP/1.1 200\r\nContent-Length: 1\r\n\r\na", kHttpAnswerRefused, ""},
      {"not http", "GARBAGE 200 OK\r\nContent-Length: 1\r\n\r\na", kHttpAnswerRefused, ""},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc", kHttpAnswerRefused, ""},
      {"length over the limit", "HTTP/1.1 200 OK\r\nContent-Length: 16777221\r\n\r\n", kHttpAnswerRefused,
       ""},
      {"length past 32 bits", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\n", kHttpAnswerRefused,
       ""},
      {"status line too long", "HTTP/1.1 200 OK " + std::string(60, 'x') + "\r\n\r\n", kHttpAnswerRefused,
       ""},
      {"status line too long, not ended", "HTTP/1.1 200 OK " + std::string(60, 'x'), kHttpAnswerRefused, ""},
      {"head without end", "HTTP/1.1 200 OK\r\n" + std::string(9000, 'h'), kHttpAnswerRefused, ""},
  };
  for (const CutCase& c : cases) {
    const VZHttpAnswerCut cut = VZCutHttpAnswer(c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(cut.nResult, c.result) << c.name;
    // The offset and length are checked for complete answers only; the other rows just pin the
    // result.
    if (c.result != kHttpAnswerComplete) continue;
    EXPECT_EQ(cut.nContentLength, static_cast<int>(c.body.size())) << c.name;
    EXPECT_EQ(c.bytes.substr(static_cast<size_t>(cut.nBodyOffset), static_cast<size_t>(cut.nContentLength)),
              c.body)
        << c.name;
  }
  // A stated limit of the caller's own.
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n" + std::string(101, 'a');
  // The limit is inclusive: a body of 101 bytes is refused at 100 and accepted at 101.
  EXPECT_EQ(VZCutHttpAnswer(answer.data(), static_cast<int>(answer.size()), 100).nResult, kHttpAnswerRefused);
  EXPECT_EQ(VZCutHttpAnswer(answer.data(), static_cast<int>(answer.size()), 101).nResult,
            kHttpAnswerComplete);
}

TEST(HttpAnswerCutTest, AnAnswerCutAnywhereIsCompleteOnlyWithItsLastByte) {
  // Wherever a reception ends (inside the status line, the Content-Length line or the body), the part is
  // kept for the next one, never taken for a whole answer or refused.
  const std::string answer =
      "HTTP/1.0 200 OK\r\nServer: gw\r\nContent-Length: 120\r\nX-A: b\r\n\r\n" + std::string(120, 'z');
  // Starts at 0, so empty input counts as incomplete too. At n = 47 the bytes end in
  // "Content-Length: 12", which must not be taken for a length of 12 while the last digit is still
  // to come.
  for (size_t n = 0; n < answer.size(); ++n) {
    EXPECT_EQ(VZCutHttpAnswer(answer.data(), static_cast<int>(n)).nResult, kHttpAnswerIncomplete) << n;
  }
  EXPECT_EQ(VZCutHttpAnswer(answer.data(), static_cast<int>(answer.size())).nContentLength, 120);
}

// The returned length includes the line end, and the line end is overwritten in place. A carriage
// return counts only directly before a line feed: "ab\rcd" is left whole, and of "ab\r\r\n" only
// the last two bytes are zeroed. Text without a line end gives its full length unchanged.
TEST(HttpAnswerCutTest, GetLineZeroesTheLineEnd) {
  struct LineCase {
    std::string text;
    int length;
    std::string after;
  };
  const LineCase cases[] = {
      {"ab\r\ncd", 4, std::string("ab\0\0cd", 6)},
      {"ab\ncd", 3, std::string("ab\0cd", 5)},
      {"ab\rcd", 5, "ab\rcd"},
      {"ab\r\r\n", 5, std::string("ab\r\0\0", 5)},
      {"abc", 3, "abc"},
  };
  for (const LineCase& c : cases) {
    // GetLine writes into its input, so it works on a copy and the table row stays fit for the
    // failure message.
    std::string text = c.text;
    EXPECT_EQ(CVZHttpSocket::GetLine(text.data(), static_cast<int>(text.size())), c.length) << c.text;
    EXPECT_EQ(text, c.after) << c.text;
  }
}

// ---- the pool against a gateway on 127.0.0.1 ----

// One connection the gateway accepted: what arrived, and whether the client has closed it.
struct GatewayConn {
  // Not closed by this struct, which is copied into a vector; FakeGateway's destructor closes it.
  int fd = -1;
  std::string received;
  bool closedByClient = false;
  bool answered = false;

  // The whole request has arrived: the head and Content-Length bytes of body.
  bool HasRequest() const {
    const size_t end = received.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const size_t at = received.find("Content-Length: ");
    // A match past the blank line would lie in the body, not in the head.
    if (at == std::string::npos || at > end) return false;
    // The 16 skips "Content-Length: ", and stoul stops at the carriage return. With the blank line
    // found at 100 and a stated length of 40, the request is whole at 144 bytes.
    return received.size() >= end + 4 + std::stoul(received.substr(at + 16));
  }
  // Head and Body count on the blank line having arrived, so call them once HasRequest holds.
  // Without it, npos + 4 wraps round to 3 and both cut at that byte.
  std::string Head() const { return received.substr(0, received.find("\r\n\r\n") + 4); }
  std::string Body() const { return received.substr(received.find("\r\n\r\n") + 4); }
};

// A carrier gateway that accepts connections and answers only when told to.
class FakeGateway {
 public:
  FakeGateway() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 16);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    ::fcntl(m_listen, F_SETFL, O_NONBLOCK);
  }
  ~FakeGateway() {
    for (GatewayConn& c : conns) {
      if (c.fd >= 0) ::close(c.fd);
    }
    ::close(m_listen);
  }
  unsigned int Port() const { return m_port; }

  void Poll() {
    for (;;) {
      const int fd = ::accept(m_listen, nullptr, nullptr);
      if (fd < 0) break;
      ::fcntl(fd, F_SETFL, O_NONBLOCK);
      GatewayConn conn;
      conn.fd = fd;
      // Connections are kept in the order they were accepted and stay after closing, so an index
      // remains valid for the whole test. A reference does not: adding a connection may move them
      // all.
      conns.push_back(conn);
    }
    for (GatewayConn& c : conns) {
      if (c.fd < 0 || c.closedByClient) continue;
      char chunk[4096];
      for (;;) {
        const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
        if (n > 0) {
          c.received.append(chunk, static_cast<size_t>(n));
          continue;
        }
        // Zero means the client closed its side. A negative result only means nothing is waiting,
        // and the connection stays open.
        if (n == 0) c.closedByClient = true;
        break;
      }
    }
  }

  // MSG_NOSIGNAL makes a write to a connection the client has closed fail quietly, where SIGPIPE
  // would end the test program.
  void Write(GatewayConn& c, const std::string& bytes) {
    ::send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    c.answered = true;
  }

  // Counts over the gateway's whole life, answered and closed connections included, so tests wait
  // for a running total and not for the requests still open.
  int CountWithRequest() const {
    int n = 0;
    for (const GatewayConn& c : conns) n += c.HasRequest() ? 1 : 0;
    return n;
  }

  std::vector<GatewayConn> conns;

 private:
  int m_listen = -1;
  unsigned int m_port = 0;
};

// Pumps until done, or for at most ms (a loaded machine's deadline when not given).
bool HttpTransportPumpUntil(FakeGateway& gateway, const std::function<bool()>& done, int ms = 0) {
  QDeadlineTimer deadline(ms > 0 ? ms : vztest::ScaledMs(20000));
  for (;;) {
    // The gateway is polled before done is asked, so the condition sees what has just arrived.
    gateway.Poll();
    if (done() || deadline.hasExpired()) break;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return done();
}

void HttpTransportPump(FakeGateway& gateway, int ms) {
  // The condition never holds, so this runs for the full ms. Tests use it to give something
  // unwanted the time to happen before they check that it did not.
  HttpTransportPumpUntil(
      gateway, [] { return false; }, ms);
}

// The session's side: what the pool reported through the session.
class RecordingListener : public CVZNetDataListener {
 public:
  void OnConnectFail(int) override { events.push_back("connect-fail"); }
  void OnConnect(int) override { events.push_back("connect"); }
  void OnClose(int) override { events.push_back("close"); }
  void OnSend(int) override { events.push_back("send"); }
  void OnSendTimeOut(int) override {}
  void OnReceive(int, char*& data, int length) override {
    events.push_back("receive");
    // The bytes are copied, so a packet can be compared long after the callback has returned.
    packets.emplace_back(data, static_cast<size_t>(length));
  }
  void OnServerReply(int, char*& data, int length) override {
    // Adds a packet without an event, so the size of packets and the "receive" count need not
    // agree.
    packets.emplace_back(data, static_cast<size_t>(length));
  }
  void OpenProxy(int) override {}
  void OnTimeOut(int) override { events.push_back("timeout"); }
  void OnSendFail(int) override { events.push_back("send-fail"); }
  void OpenConnect(int) override {}

  int Count(const std::string& event) const {
    int n = 0;
    for (const std::string& e : events) n += e == event ? 1 : 0;
    return n;
  }

  std::vector<std::string> events;
  std::vector<std::string> packets;
};

constexpr unsigned char kToken[kHttpSessionTokenSize] = {0x81, 0x02, 0x03, 0x04};
// Nothing in these tests listens on this port. The sockets go to the gateway named by SetProxy,
// and the server's address shows up only in the X-Online-Host line.
constexpr unsigned int kServerPort = 17080;

std::string Token() {
  return std::string(reinterpret_cast<const char*>(kToken), sizeof kToken);
}

// A packet: head and data part.
std::string HttpTransportPacket(uint32_t packetId, uint32_t pageId, const std::string& data) {
  VZMini_DataHead head;
  head.m_nPacketId = packetId;
  head.m_nType = kAnswerKindText;
  head.m_nInstanceId = kHeadInstanceIdFrame;
  head.m_nPageId = pageId;
  head.m_lDataLength = static_cast<uint32_t>(data.size());
  std::string packet(kPacketHeadSize, '\0');
  head.CopyToMem(packet.data());
  return packet + data;
}

std::string HttpAnswer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class HttpPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory has to be in place before the session makes its link, and the listener before
    // Connect. The connect event is expected as soon as Connect returns, with no pumping in
    // between and before the gateway has accepted anything.
    m_pOldFactory = VZSetNetLinkFactory(ENetMode_Http, &VZCreateHttpSocketPool);
    m_session = std::make_unique<CVZBaseSession>(0);
    m_session->SetNetDataListener(&m_listener);
    m_session->SetProtocol(ENetMode_Http);
    ASSERT_EQ(m_session->SetProxy("127.0.0.1", m_gateway.Port()), 1);
    ASSERT_EQ(m_session->Connect("127.0.0.1", kServerPort, 1), 1);
    ASSERT_EQ(m_listener.Count("connect"), 1);
    // A request times out on the ninth tick, so at 20 ms a tick that is about 180 ms. The 250 ms
    // waits in the tests below are chosen against this figure.
    Pool()->SetTimeOutTickMs(20);
  }
  void TearDown() override {
    // The session goes while the listener it reports to still exists; then the former factory is
    // put back for the tests that follow.
    m_session.reset();
    VZSetNetLinkFactory(ENetMode_Http, m_pOldFactory);
  }

  // The cast holds only because SetUp installed the factory that makes this kind of link.
  CHttpSocketPool* Pool() { return static_cast<CHttpSocketPool*>(m_session->GetNetLink()); }

  int Send(uint32_t packetId, uint32_t pageId, const std::string& data, int type = 0) {
    CVZSmartBuffer packet;
    const std::string bytes = HttpTransportPacket(packetId, pageId, data);
    packet.Append(bytes.data(), static_cast<int>(bytes.size()));
    // The type, page and packet id are state of the session that Send goes by, so all three are
    // set anew before each request. CloseHttpSocket later finds a request by its page and packet
    // id.
    m_session->SetRequestType(type);
    m_session->SetRequestFrameId(static_cast<int>(pageId));
    m_session->SetRequestPackId(static_cast<int>(packetId));
    return m_session->Send(packet, 1);
  }

  vztest::ScopedAppFolders m_folders;
  FakeGateway m_gateway;
  RecordingListener m_listener;
  std::unique_ptr<CVZBaseSession> m_session;
  VZNetLinkFactory m_pOldFactory = nullptr;
};

TEST_F(HttpPoolTest, PostsThePacketBehindTheSessionTokenAndTakesAnAnswerArrivingInPieces) {
  ASSERT_EQ(Pool()->GetSocketCount(), kHttpPoolSize);
  ASSERT_EQ(Send(1, 2205, "request"), 1);
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_gateway.CountWithRequest() == 1; }));
  // Good until another connection is accepted, which does not happen before the second Send below.
  GatewayConn& conn = m_gateway.conns[0];
  const std::string sent = HttpTransportPacket(1, 2205, "request");
  // The stated length covers the 4 token bytes as well as the packet.
  EXPECT_EQ(conn.Head(), "POST / HTTP/1.1\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             std::to_string(4 + sent.size()) + "\r\nX-Online-Host: 127.0.0.1:17080\r\n\r\n");
  // The first request of a session carries the token 0.
  EXPECT_EQ(conn.Body(), std::string(4, '\0') + sent);
  // A single request brings two send events, so this count is not a number of requests.
  EXPECT_EQ(m_listener.Count("send"), 2);

  // Status line, Content-Length line and body each cut across receptions.
  const std::string answer = HttpAnswer(Token() + HttpTransportPacket(1, 2205, std::string(120, 'q')));
  // Byte 7 falls inside "HTTP/1.1" and byte 30 inside "Content-Length"; the head ends near byte
  // 40, so 60 lies in the body. The cut before the last byte checks that nothing is delivered
  // early.
  const size_t cuts[] = {7, 30, 60, answer.size() - 1, answer.size()};
  size_t at = 0;
  for (size_t cut : cuts) {
    m_gateway.Write(conn, answer.substr(at, cut - at));
    at = cut;
    if (cut < answer.size()) {
      // Long enough for each piece to be received by itself. The four waits come to 120 ms, still
      // short of the 180 ms time-out.
      HttpTransportPump(m_gateway, 30);
      EXPECT_EQ(m_listener.Count("receive"), 0) << cut;
    }
  }
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_listener.Count("receive") == 1; }));
  ASSERT_EQ(m_listener.packets.size(), 1u);
  // The token in front of the packet is taken off before the listener sees it.
  EXPECT_EQ(m_listener.packets[0], HttpTransportPacket(1, 2205, std::string(120, 'q')));
  EXPECT_EQ(Pool()->GetBusyCount(), 0);

  // The next request carries the token the first answer gave.
  ASSERT_EQ(Send(2, 2205, "again"), 1);
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_gateway.CountWithRequest() == 2; }));
  EXPECT_EQ(m_gateway.conns[1].Body(), Token() + HttpTransportPacket(2, 2205, "again"));
  EXPECT_EQ(m_listener.Count("timeout"), 0);
}

TEST_F(HttpPoolTest, SixRequestsOnFiveSocketsAreAllAnswered) {
  for (uint32_t id = 1; id <= 6; ++id) ASSERT_EQ(Send(id, 2205, "r" + std::to_string(id)), 1) << id;
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_gateway.CountWithRequest() == 5; }));
  // Gives a sixth connection time to appear, so that finding exactly five means something.
  HttpTransportPump(m_gateway, 30);
  EXPECT_EQ(m_gateway.conns.size(), 5u);
  EXPECT_EQ(Pool()->GetWaitingCount(), 1);

  // One answer frees a socket, and the sixth request goes out on it.
  m_gateway.Write(m_gateway.conns[0], HttpAnswer(Token() + HttpTransportPacket(1, 2205, "a1")));
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_gateway.CountWithRequest() == 6; }));
  // The freed socket connects afresh, so the request that waited shows up as a sixth connection
  // and not as more bytes on the first.
  EXPECT_NE(m_gateway.conns[5].Body().find("r6"), std::string::npos);
  // The first connection already has its answer, so the others get the ids 2 to 6. Only the number
  // of deliveries is checked, not which id went to which connection.
  for (size_t i = 1; i < m_gateway.conns.size(); ++i) {
    m_gateway.Write(m_gateway.conns[i],
                    HttpAnswer(Token() + HttpTransportPacket(static_cast<uint32_t>(i + 1), 2205, "a")));
  }
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_listener.Count("receive") == 6; }));
  EXPECT_EQ(Pool()->GetBusyCount(), 0);
  EXPECT_EQ(Pool()->GetWaitingCount(), 0);
}

TEST_F(HttpPoolTest, AWaitingPollThatFallsDueAgainWaitsOnceWithTheNewerPacketId) {
  // Takes all five sockets, so the requests that follow have to wait.
  for (uint32_t id = 1; id <= 5; ++id) Send(id, 2205, "busy" + std::to_string(id));
  Send(6, 2206, "poll");
  Send(7, 2206, "poll");
  Send(8, 2207, "other");
  // Three requests were sent but two wait: 6 and 7 are the same poll for page 2206 and share one
  // place, while 8 is for another page.
  EXPECT_EQ(Pool()->GetWaitingCount(), 2);
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_gateway.CountWithRequest() == 5; }));
  m_gateway.Write(m_gateway.conns[0], HttpAnswer(Token() + HttpTransportPacket(1, 2205, "a1")));
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_gateway.CountWithRequest() == 6; }));
  VZMini_DataHead head;
  // The 4 skips the token. Body returns a temporary, which lasts until the end of this statement,
  // long enough for the head to be copied out.
  head.CopyFromMem(m_gateway.conns[5].Body().data() + 4, kPacketHeadSize);
  // The shared place kept its turn ahead of request 8 but carries the later id, 7 and not 6.
  EXPECT_EQ(head.m_nPacketId, 7u);
  EXPECT_EQ(head.m_nPageId, 2206u);
}

TEST_F(HttpPoolTest, AnUnansweredRequestTimesOutOnTheNinthTickAndFreesItsSocket) {
  constexpr int kTickMs = 50;
  Pool()->SetTimeOutTickMs(kTickMs);
  QElapsedTimer elapsed;
  // Started before the send, so the clock never reads less than the request's age and the lower
  // bound below stays valid on a slow machine. No upper bound is set for the same reason.
  elapsed.start();
  ASSERT_EQ(Send(1, 2205, "request"), 1);
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_gateway.CountWithRequest() == 1; }));
  // Five ticks, or 250 ms, are well short of the ninth, so no time-out may have been reported yet.
  HttpTransportPumpUntil(m_gateway, [&] { return elapsed.elapsed() >= 5 * kTickMs; });
  EXPECT_EQ(m_listener.Count("timeout"), 0);
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_listener.Count("timeout") == 1; }));
  // Nine ticks of 50 ms make 450 ms.
  EXPECT_GE(elapsed.elapsed(), 9 * kTickMs);
  EXPECT_EQ(Pool()->GetBusyCount(), 0);
  // Three more ticks show that the time-out is reported once and not again on each tick.
  HttpTransportPump(m_gateway, 3 * kTickMs);
  EXPECT_EQ(m_listener.Count("timeout"), 1);
}

TEST_F(HttpPoolTest, RefusedAnswersAreClosedAndNeverDelivered) {
  const std::string refused[] = {
      "HTTP/1.1 404 OK\r\nContent-Length: 40\r\n\r\n" + Token() + HttpTransportPacket(1, 2205, "xxxxxxxx"),
      "HTTP/1.1 200 OK\r\nContent-Length: 16777221\r\n\r\n" + Token(),
  };
  for (const std::string& answer : refused) {
    // Closed connections stay in the list, so its present size is the index the next one will get.
    const size_t conn = m_gateway.conns.size();
    // The listener is shared by both rounds, so the time-out is awaited as one more than before.
    const int timeouts = m_listener.Count("timeout");
    ASSERT_EQ(Send(1, 2205, "request"), 1);
    ASSERT_TRUE(HttpTransportPumpUntil(
        m_gateway, [&] { return m_gateway.CountWithRequest() == static_cast<int>(conn) + 1; }));
    m_gateway.Write(m_gateway.conns[conn], answer);
    ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_gateway.conns[conn].closedByClient; }))
        << answer;
    EXPECT_EQ(m_listener.Count("receive"), 0);
    // The socket stays taken until its time-out.
    ASSERT_TRUE(
        HttpTransportPumpUntil(m_gateway, [&] { return m_listener.Count("timeout") == timeouts + 1; }));
    EXPECT_EQ(Pool()->GetBusyCount(), 0);
  }
}

TEST_F(HttpPoolTest, AUsageUploadFreesItsSocketOnceWritten) {
  ASSERT_EQ(Send(kPacketIdFixed, 0, "records", static_cast<int>(kRequestTypeUsageUpload)), 1);
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_gateway.CountWithRequest() == 1; }));
  // The gateway writes no answer here, so the socket can only have come free because the upload
  // was sent.
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return Pool()->GetBusyCount() == 0; }));
  // Longer than the 180 ms time-out, so a request still being timed would show up in the count.
  HttpTransportPump(m_gateway, 250);
  EXPECT_EQ(m_listener.Count("timeout"), 0);
}

TEST_F(HttpPoolTest, CloseHttpLinkClosesOnlyTheSocketCarryingThatRequest) {
  Send(7, 2205, "a");
  Send(8, 2206, "b");
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_gateway.CountWithRequest() == 2; }));
  // Page and packet id must both match. The first call pairs one request's page with the other's
  // id, the second a known id with a page nobody asked for; both return 0 and close nothing.
  EXPECT_EQ(m_session->CloseHttpSocket(2205, 8), 0);
  EXPECT_EQ(m_session->CloseHttpSocket(2207, 7), 0);
  EXPECT_EQ(Pool()->GetBusyCount(), 2);

  EXPECT_EQ(m_session->CloseHttpSocket(2206, 8), 1);
  EXPECT_EQ(Pool()->GetBusyCount(), 1);
  // Looks for any closed connection, as the order of acceptance need not be the order of sending.
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] {
    for (const GatewayConn& c : m_gateway.conns) {
      if (c.closedByClient) return true;
    }
    return false;
  }));
  // The other request is still answered; the closed one's socket does not time out later.
  GatewayConn* other = nullptr;
  for (GatewayConn& c : m_gateway.conns) {
    if (!c.closedByClient) other = &c;
  }
  // Stops the test before a null pointer is used, should both connections have been closed.
  ASSERT_NE(other, nullptr);
  // Shows that the survivor is request 7. Its token is still zero because no answer had come when
  // it was sent.
  EXPECT_EQ(other->Body(), std::string(4, '\0') + HttpTransportPacket(7, 2205, "a"));
  m_gateway.Write(*other, HttpAnswer(Token() + HttpTransportPacket(7, 2205, "a")));
  ASSERT_TRUE(HttpTransportPumpUntil(m_gateway, [&] { return m_listener.Count("receive") == 1; }));
  HttpTransportPump(m_gateway, 250);
  EXPECT_EQ(m_listener.Count("timeout"), 0);
}

TEST_F(HttpPoolTest, ARequestIsRefusedWithoutAGateway) {
  // A second pool beside the session's own, never given a gateway address. Being local, it is gone
  // before TearDown destroys the session it points to.
  CHttpSocketPool pool(&*m_session, 0);
  pool.Create();
  CVZSmartBuffer packet;
  packet.Append("abcd", 4);
  // The count is for the whole program, so it is compared with its earlier value and not with a
  // fixed number.
  const int before = VZTraceAssertionCount();
  EXPECT_EQ(pool.Send(packet, 0), 0);
  EXPECT_GT(VZTraceAssertionCount(), before);
  // The refusal returns 0, raises a trace assertion and must not leave a socket marked as taken.
  EXPECT_EQ(pool.GetBusyCount(), 0);
}

}  // namespace
