/*
 * Exercises CVZBaseSession against three kinds of counterpart: a simulator process that answers
 * requests, a plain loopback socket whose bytes the test writes itself, and a scripted link
 * without a socket. A listener records what the session reports as event names and packets. With
 * real sockets, results arrive through the Qt event loop, so these tests pump it until the
 * expected record appears. The scripted tests call SetStatus directly and read the outcome on
 * return, pumping only where the time-out timer is involved.
 */
#include "comm/tcp_session.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>

#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "comm/packet_head.h"
#include "kit/smart_buffer.h"
#include "kit/vz_trace.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

using vztest::PumpUntil;

using vztest::Pump;

std::string TcpSessionHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  // Taken as unsigned char, because a negative char shifted right would index in front of the
  // digit table; 0xFD gives "fd".
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

// The packet as it goes over the wire.
std::string Framed(const std::string& packet) {
  CVZSmartBuffer out;
  MakeTcpPacket(packet.data(), static_cast<int>(packet.size()), out);
  return std::string(out.GetBuffer(), out.GetBufferLen());
}

// A request packet: head, data part, text part.
std::string Request(uint32_t packetId, uint32_t type, uint32_t pageId, const std::string& data,
                    const std::string& text) {
  VZMini_DataHead head;
  head.m_nPacketId = packetId;
  head.m_nType = type;
  head.m_nInstanceId = kHeadInstanceIdFrame;
  head.m_nPageId = pageId;
  head.m_lDataLength = static_cast<uint32_t>(data.size());
  // Both lengths count bytes and not characters: UTF-16 text made from ASCII counts double.
  head.m_lTextLength = static_cast<uint32_t>(text.size());
  // CopyToMem is given no size, so the string must already have room for the whole head.
  std::string packet(kPacketHeadSize, '\0');
  head.CopyToMem(packet.data());
  return packet + data + text;
}

struct Received {
  VZMini_DataHead head;
  std::string data;  // what follows head and text part
};

// The communication manager's side of a session, recording what it is told.
class TcpSessionRecordingListener : public CVZNetDataListener {
 public:
  void OnConnectFail(int) override { events.push_back("connect-fail"); }
  void OnConnect(int) override { events.push_back("connect"); }
  void OnClose(int) override { events.push_back("close"); }
  void OnSend(int) override { events.push_back("send"); }
  void OnSendTimeOut(int) override { events.push_back("send-timeout"); }
  void OnReceive(int, char*& data, int length) override {
    events.push_back("receive");
    packets.emplace_back(data, static_cast<size_t>(length));
    // The packet is stored before the hook runs, because the hook may delete the session, and data
    // may not be used after that.
    if (onReceive) onReceive();
  }
  // Takes the place of OnReceive when the session is not connected, as in the HTTP test. Packets
  // from both go into the same list.
  void OnServerReply(int, char*& data, int length) override {
    events.push_back("reply");
    packets.emplace_back(data, static_cast<size_t>(length));
  }
  void OpenProxy(int) override {}
  void OnTimeOut(int) override { events.push_back("timeout"); }
  void OnSendFail(int) override { events.push_back("send-fail"); }
  void OpenConnect(int) override {}

  int Count(const std::string& event) const {
    int n = 0;
    for (const std::string& e : events) n += e == event;
    return n;
  }
  // Answer packets as the server sends them: head, text part, data part.
  std::vector<Received> Answers() const {
    std::vector<Received> answers;
    for (const std::string& packet : packets) {
      Received r;
      // A packet whose head can't be read is left out, so the result may be shorter than packets
      // and its indexes need not match.
      if (r.head.CopyFromMem(packet.data(), static_cast<int>(packet.size())) == 0) continue;
      // The head's own length field sets the offset. If the lengths add up to more than the
      // packet, substr throws and the test fails instead of comparing wrong bytes.
      r.data = packet.substr(r.head.m_nHeadLength + r.head.m_lTextLength);
      answers.push_back(r);
    }
    return answers;
  }

  // Both lists grow in the order of the callbacks, and the listener never clears them, so Count()
  // gives a total since construction unless a test empties them itself.
  std::vector<std::string> events;
  std::vector<std::string> packets;
  std::function<void()> onReceive;
};

// A TCP session of link 0 talking to 127.0.0.1:port.
std::unique_ptr<CVZBaseSession> ConnectSession(TcpSessionRecordingListener& listener, unsigned int port,
                                               int attempts = 1) {
  auto session = std::make_unique<CVZBaseSession>(0);
  session->SetNetDataListener(&listener);
  // Creates the link, so it has to come before Connect.
  session->SetProtocol(ENetMode_Tcp);
  // A result of 1 says only that an attempt has begun. A refused connection also starts this way
  // and is reported later as an event.
  EXPECT_EQ(session->Connect("127.0.0.1", port, attempts), 1);
  return session;
}

// Takes the bare packet: the TCP frame, or the token in HTTP mode, is added on the way to the
// wire. The result is 0 if the session won't take it.
int SendPacket(CVZBaseSession& session, const std::string& packet) {
  CVZSmartBuffer buffer;
  buffer.Append(packet.data(), static_cast<int>(packet.size()));
  return session.Send(buffer, 1);
}

// ---- against the simulator ----

const char kSimConfig[] =
    "push-interval 0\n"
    "session flags 0\n"
    "session number 7\n"
    "session passport hex:0102\n"
    "answer 1201 text \"quote 600000\"\n"
    "answer 1249 0x30000001 \"inverted\"\n";

// One simulator process serves all tests of this fixture, so its record file spans them too, and
// tests look at the newest line rather than the whole file. Each test opens a session of its own.
class SimulatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new vztest::TempDir();
    vztest::WriteWholeFile(s_dir->File("answers.conf"), kSimConfig);
    s_sim = new QProcess();
    s_sim->setProgram(vztest::SimPath());
    s_sim->setArguments({"--config", QString::fromStdString(s_dir->File("answers.conf")), "--port", "0",
                         "--push-ms", "30", "--record", QString::fromStdString(s_dir->File("record.txt")),
                         "--quit-on-stdin-eof"});
    // The simulator's errors go straight to the test's own error output, which keeps them out of
    // the standard output read for the port.
    s_sim->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    s_sim->start();
    ASSERT_TRUE(s_sim->waitForStarted(5000));
    // A pipe may deliver part of a line, so the loop waits in steps of 100 ms for a whole one.
    // After ten seconds it gives up and leaves the verdict to the checks below.
    QDeadlineTimer deadline(10000);
    while (!s_sim->canReadLine() && !deadline.hasExpired()) s_sim->waitForReadyRead(100);
    const QString line = QString::fromUtf8(s_sim->readLine()).trimmed();
    ASSERT_TRUE(line.startsWith("listening ")) << line.toStdString();
    // The simulator was started with port 0 and names the port it got: in "listening 40123",
    // mid(10) skips the word and its space and leaves 40123.
    s_port = line.mid(10).toUInt();
    ASSERT_GT(s_port, 0u);
  }
  static void TearDownTestSuite() {
    if (s_sim) {
      // With --quit-on-stdin-eof, closing the input asks the simulator to end by itself, so that
      // it has a normal exit with code 0 to show. kill() is the fallback after five seconds.
      s_sim->closeWriteChannel();
      if (!s_sim->waitForFinished(5000)) s_sim->kill();
      // The simulator runs under the same sanitizers: a leak or fault there fails its exit.
      EXPECT_EQ(s_sim->exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(s_sim->exitCode(), 0);
      delete s_sim;
      s_sim = nullptr;
    }
    delete s_dir;
    s_dir = nullptr;
  }

  static std::vector<std::string> RecordLines(const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(vztest::ReadWholeFile(s_dir->File("record.txt")));
    std::string line;
    while (std::getline(in, line)) {
      // rfind with position 0 matches only at the start of the line, so the same text further in
      // does not count.
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  static vztest::TempDir* s_dir;
  static QProcess* s_sim;
  static unsigned int s_port;
};

vztest::TempDir* SimulatorTest::s_dir = nullptr;
QProcess* SimulatorTest::s_sim = nullptr;
unsigned int SimulatorTest::s_port = 0;

TEST_F(SimulatorTest, SessionOpenGetsSessionReply) {
  TcpSessionRecordingListener listener;
  auto session = ConnectSession(listener, s_port);
  // Sending has to wait for this event, since Send returns 0 while the link is not connected.
  ASSERT_TRUE(PumpUntil([&] { return listener.Count("connect") == 1; }));
  ASSERT_TRUE(session->IsConnected());

  // Passport login: no description text, a two-byte passport.
  const std::string data("\x00\x00\x02\x00\xAA\xBB", 6);
  ASSERT_EQ(SendPacket(*session, Request(0, kRequestTypeSessionOpen, 0, data, "")), 1);
  ASSERT_TRUE(PumpUntil([&] { return listener.Count("receive") == 1; }));

  const std::vector<Received> answers = listener.Answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].head.m_nPacketId, 0u);
  EXPECT_EQ(VZPacketKind(answers[0].head.m_nType), kAnswerKindSessionReply);
  EXPECT_EQ(answers[0].head.m_nInstanceId, kHeadInstanceIdFrame);
  // Flags 0, session number 7, passport 01 02, no tip, no resources.
  EXPECT_EQ(answers[0].data, std::string("\x00\x07\x00\x02\x00\x01\x02\x00\x00\x00\x00", 11));
  // Checked as a minimum, so the test does not depend on how many send events one packet brings.
  EXPECT_GE(listener.Count("send"), 1);

  const std::vector<std::string> recv = RecordLines("recv ");
  ASSERT_FALSE(recv.empty());
  EXPECT_NE(recv.back().find("type=0x00070000"), std::string::npos) << recv.back();
  EXPECT_NE(recv.back().find("passport=aabb"), std::string::npos) << recv.back();
}

TEST_F(SimulatorTest, MergedFrameRequestGetsOneAnswerPerComponent) {
  TcpSessionRecordingListener listener;
  auto session = ConnectSession(listener, s_port);
  ASSERT_TRUE(PumpUntil([&] { return listener.Count("connect") == 1; }));

  // reqPage names the component sections, and the id in each picks an answer from kSimConfig:
  // 10001 asks for 1201 and gets the quote, 10002 asks for 1249. Each answer repeats the request's
  // packet id 5 and page 2205 and carries its section's number as instance id.
  const std::string text =
      "[frame]\r\nid=2205\r\nreqPage=10001,10002\r\nreqPageCount=2\r\n"
      "[10001]\r\nid=1201\r\nstockcode=600000\r\n"
      "[10002]\r\nid=1249\r\n";
  const std::string packet = Request(5, kRequestTypeData | kPacketType8BitText, 2205, "", text);
  ASSERT_EQ(SendPacket(*session, packet), 1);
  ASSERT_TRUE(PumpUntil([&] { return listener.Count("receive") == 2; }));

  const std::vector<Received> answers = listener.Answers();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].head.m_nPacketId, 5u);
  EXPECT_EQ(answers[0].head.m_nInstanceId, 10001);
  EXPECT_EQ(answers[0].head.m_nPageId, 2205u);
  EXPECT_EQ(answers[0].head.m_nType, 1u);
  EXPECT_EQ(answers[0].data, "quote 600000");
  EXPECT_EQ(answers[1].head.m_nPacketId, 5u);
  EXPECT_EQ(answers[1].head.m_nInstanceId, 10002);
  EXPECT_EQ(answers[1].head.m_nType, 0x30000001u);
  std::string inverted = "inverted";
  // The answer configured with type 0x30000001 arrives with each byte complemented: 'i' is 0x69
  // and comes as 0x96.
  for (char& c : inverted) c = static_cast<char>(~c);
  EXPECT_EQ(answers[1].data, inverted);

  // The simulator saw exactly the framed bytes that were sent.
  const std::vector<std::string> recv = RecordLines("recv ");
  ASSERT_FALSE(recv.empty());
  const std::string& line = recv.back();
  // 65280 is kHeadInstanceIdFrame in decimal, which Request() puts into each head, and type shows
  // the data request together with the 8-bit text flag.
  EXPECT_NE(line.find(" packet=5 type=0x01010000 instance=65280 data=0 page=2205 text=" +
                      std::to_string(text.size())),
            std::string::npos)
      << line;
  EXPECT_NE(line.find("frame=" + TcpSessionHex(Framed(packet))), std::string::npos) << line;
  EXPECT_NE(line.find("body=\"[frame]\\r\\nid=2205\\r\\n"), std::string::npos) << line;

  // Nothing was registered, so nothing is pushed.
  Pump(100);
  // The 100 ms just pumped cover three push intervals of 30 ms, so a push would have shown by now.
  EXPECT_EQ(listener.Count("receive"), 2);
}

TEST_F(SimulatorTest, RegisteredInstanceIdsGetPushedAnswers) {
  TcpSessionRecordingListener listener;
  auto session = ConnectSession(listener, s_port);
  ASSERT_TRUE(PumpUntil([&] { return listener.Count("connect") == 1; }));

  // UTF-16 text this time.
  const std::string ascii =
      "[frame]\r\nid=2201\r\npageList=10001\r\nreqPage=10001\r\nreqPageCount=1\r\n[10001]\r\nid=1201\r\n";
  std::string utf16;
  // Each ASCII character becomes itself followed by a zero byte, which is UTF-16 with the low byte
  // first. The request's type leaves out kPacketType8BitText to match.
  for (char c : ascii) {
    utf16.push_back(c);
    utf16.push_back('\0');
  }
  ASSERT_EQ(SendPacket(*session, Request(9, kRequestTypeData, 2201, "", utf16)), 1);
  // pageList is what registers 10001; the merged request above had only reqPage and got no pushes.
  // The wait therefore looks for an answer with the packet id for pushes and not just for the
  // direct reply to packet 9.
  ASSERT_TRUE(PumpUntil([&] {
    for (const Received& r : listener.Answers()) {
      if (r.head.m_nPacketId == kPacketIdPushed) return true;
    }
    return false;
  }));
  const std::vector<Received> answers = listener.Answers();
  EXPECT_EQ(answers[0].head.m_nPacketId, 9u);
  // Direct and pushed answers agree in instance, page and data; the packet id tells them apart.
  for (const Received& r : answers) {
    EXPECT_EQ(r.head.m_nInstanceId, 10001);
    EXPECT_EQ(r.head.m_nPageId, 2201u);
    EXPECT_EQ(r.data, "quote 600000");
  }

  // The stop request (an empty list) ends the pushes.
  const std::string stop = "[frame]\r\nid=2201\r\npageList=\r\n";
  ASSERT_EQ(SendPacket(*session, Request(10, kRequestTypeStopRealData | kPacketType8BitText, 2201, "", stop)),
            1);
  // The record shows when the simulator has read the stop request, and pushes are still in order
  // until then. The space after 10 keeps a number such as 100 from matching.
  ASSERT_TRUE(PumpUntil([&] {
    return !RecordLines("recv ").empty() &&
           RecordLines("recv ").back().find("packet=10 ") != std::string::npos;
  }));
  // A push sent just before the stop may still be under way, so the count is taken after 60 ms.
  // The next 120 ms span four push intervals in which nothing more may arrive.
  Pump(60);
  const size_t settled = listener.packets.size();
  Pump(120);
  EXPECT_EQ(listener.packets.size(), settled);
}

// ---- against a plain peer ----

class Peer {
 public:
  // Binding to port 0 makes the system choose a free port, which getsockname then reports.
  // Listening starts here already, so a client can connect before Accept() is called.
  Peer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen, 4);
    socklen_t size = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
  }
  ~Peer() {
    if (m_peer >= 0) ::close(m_peer);
    ::close(m_listen);
  }
  unsigned int port() const { return m_port; }
  bool Accept() {
    // The wait is bounded so that a session that never connects fails the test instead of hanging
    // it. The Qt loop stands still meanwhile, which is fine because the kernel completes a connect
    // once it has begun.
    pollfd entry{m_listen, POLLIN, 0};
    if (::poll(&entry, 1, 3000) != 1) return false;
    m_peer = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    return m_peer >= 0;
  }
  void Write(const std::string& bytes) {
    // MSG_NOSIGNAL turns writing to a closed stream into an error, where SIGPIPE would end the
    // whole test program. A failed ASSERT leaves this method but not the test that called it.
    ASSERT_EQ(::send(m_peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // True once the session's side has closed the stream.
  bool SeesEndOfStream() {
    // A timeout of 0 keeps this from blocking, so it can serve as a condition for PumpUntil.
    pollfd entry{m_peer, POLLIN, 0};
    if (::poll(&entry, 1, 0) != 1) return false;
    char byte;
    // recv returns 0 at the end of the stream. Data still waiting gives 1 and so false, and the
    // byte read is gone.
    return ::recv(m_peer, &byte, 1, MSG_DONTWAIT) == 0;
  }
  void Close() {
    ::close(m_peer);
    // Keeps the destructor from closing the same descriptor number again, which could by then
    // belong to something else.
    m_peer = -1;
  }

 private:
  int m_listen = -1;
  int m_peer = -1;
  unsigned int m_port = 0;
};

// The order of the members matters: they are destroyed from the last to the first, so the session
// goes before the listener it reports to and before the peer's sockets.
struct PeerSession {
  Peer peer;
  TcpSessionRecordingListener listener;
  std::unique_ptr<CVZBaseSession> session;

  // A failed ASSERT only returns from this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop as well.
  void Open() {
    session = ConnectSession(listener, peer.port());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(PumpUntil([&] { return listener.Count("connect") == 1; }));
  }
};

TEST(TcpSession, DeliversFramesInOrderAcrossSplitsAndMergedWrites) {
  PeerSession s;
  ASSERT_NO_FATAL_FAILURE(s.Open());
  const std::string a = Framed("packet A");
  const std::string b = Framed(std::string(5000, 'B'));
  const std::string c = Framed("packet C");
  // The noise has no marker and must be skipped. The nine bytes of c are its marker and five of
  // the eight length digits, so not even the size of the third frame is known yet.
  s.peer.Write("noise" + a + b + c.substr(0, 9));
  ASSERT_TRUE(PumpUntil([&] { return s.listener.Count("receive") == 2; }));
  Pump(30);
  EXPECT_EQ(s.listener.Count("receive"), 2) << "the third frame is not whole yet";
  s.peer.Write(c.substr(9));
  ASSERT_TRUE(PumpUntil([&] { return s.listener.Count("receive") == 3; }));
  EXPECT_EQ(s.listener.packets, (std::vector<std::string>{"packet A", std::string(5000, 'B'), "packet C"}));
}

TEST(TcpSession, MalformedOrOversizedFrameResetsTheLink) {
  const std::string marker("\xFD\xFD\xFD\xFD", 4);
  const struct {
    const char* name;
    // An x among the digits in one case and a length one above the limit in the other. Both heads
    // are complete and followed by 16 bytes, so the session has all it needs to refuse them.
    std::string bytes;
  } cases[] = {
      {"bad hex digits", marker + "00x00010" + std::string(1, '\0') + "0123456789abcdef"},
      {"over the limit", marker + "01000001" + std::string(1, '\0') + "0123456789abcdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PeerSession s;
    ASSERT_NO_FATAL_FAILURE(s.Open());
    // The counter may already hold assertions from earlier tests, so only its growth is checked.
    const int assertions = VZTraceAssertionCount();
    // Both go out in one write: the good frame must still be delivered before the bad one brings
    // the link down.
    s.peer.Write(Framed("good") + c.bytes);
    ASSERT_TRUE(PumpUntil([&] { return s.listener.Count("close") == 1; }));
    EXPECT_EQ(s.listener.packets, std::vector<std::string>{"good"});
    EXPECT_FALSE(s.session->IsConnected());
    EXPECT_GT(VZTraceAssertionCount(), assertions);
    // The peer has to see the end of the stream, which shows that the socket was really closed and
    // not just marked as unconnected.
    EXPECT_TRUE(PumpUntil([&] { return s.peer.SeesEndOfStream(); }));
    EXPECT_EQ(SendPacket(*s.session, "after"), 0);
    Pump(30);
    // Neither the refused send nor the extra time in the loop may lead to a second close event.
    EXPECT_EQ(s.listener.Count("close"), 1);
  }
}

TEST(TcpSession, ListenerMayDeleteTheSessionWhileFramesAreBuffered) {
  PeerSession s;
  ASSERT_NO_FATAL_FAILURE(s.Open());
  // The session is destroyed inside its own callback while the second frame may already be in its
  // buffer. Its receive code must not touch a member once the callback has returned, and "second"
  // must never be delivered.
  s.listener.onReceive = [&] { s.session.reset(); };
  s.peer.Write(Framed("first") + Framed("second"));
  ASSERT_TRUE(PumpUntil([&] { return s.listener.Count("receive") == 1; }));
  Pump(30);
  EXPECT_EQ(s.listener.packets, std::vector<std::string>{"first"});
  EXPECT_EQ(s.session, nullptr);
}

TEST(TcpSession, PeerClosingReportsCloseAndClearsConnected) {
  PeerSession s;
  ASSERT_NO_FATAL_FAILURE(s.Open());
  s.peer.Close();
  ASSERT_TRUE(PumpUntil([&] { return s.listener.Count("close") == 1; }));
  EXPECT_FALSE(s.session->IsConnected());
  EXPECT_EQ(SendPacket(*s.session, "late"), 0);
}

TEST(TcpSession, RefusedConnectReportsOneFailureAfterAllAttempts) {
  unsigned int port;
  {
    // Borrows a free port and gives it up at the end of the block, so that nothing listens there
    // and the connect is refused.
    Peer closed;
    port = closed.port();
  }
  for (int attempts : {1, 2}) {
    SCOPED_TRACE(attempts);
    TcpSessionRecordingListener listener;
    auto session = ConnectSession(listener, port, attempts);
    ASSERT_TRUE(PumpUntil([&] { return listener.Count("connect-fail") == 1; }));
    // Leaves time for a surplus report. With two attempts the first failure must pass silently, so
    // the list still holds a single entry.
    Pump(50);
    EXPECT_EQ(listener.events, std::vector<std::string>{"connect-fail"});
    // Connect() without arguments draws on the attempts granted earlier and returns 0 once they
    // are used up.
    EXPECT_EQ(session->Connect(), 0) << "no attempt is left";
  }
}

TEST(TcpSession, SendOnUnconnectedLinkFailsWithoutReport) {
  TcpSessionRecordingListener listener;
  CVZBaseSession session(0);
  session.SetNetDataListener(&listener);
  // Before SetProtocol there is no link object at all; the later send finds a link that was never
  // connected. In both cases the caller learns of the failure from the return value, and the
  // listener stays silent.
  EXPECT_EQ(SendPacket(session, "x"), 0) << "no link yet";
  session.SetProtocol(ENetMode_Tcp);
  EXPECT_EQ(SendPacket(session, "x"), 0);
  EXPECT_TRUE(listener.events.empty());
}

// ---- the session's state machine over a scripted link ----

class ScriptedLink : public CVZNetLink {
 public:
  int Create() override { return 1; }
  int SetProxy(const char*, unsigned int) override { return 1; }
  // Reports a started attempt but never an outcome; the test supplies that through SetStatus. The
  // counter makes retries visible.
  int Connect(const char*, unsigned int) override {
    ++connects;
    return 1;
  }
  int Send(const CVZSmartBuffer& framed, int) override {
    sent.emplace_back(framed.GetBuffer(), static_cast<size_t>(framed.GetBufferLen()));
    return 1;
  }
  int EndSession() override { return 0; }
  int IsConnected() override { return connected; }
  // Hands out one queued string per call. An empty queue is a success with length 0 and not an
  // error.
  int Receive(CVZSmartBuffer& out, unsigned int& length) override {
    length = 0;
    if (incoming.empty()) return 1;
    out.Append(incoming.front().data(), static_cast<int>(incoming.front().size()));
    length = static_cast<unsigned int>(incoming.front().size());
    incoming.pop_front();
    return 1;
  }
  int CloseLink() override { return 1; }
  int IsSocketValid() override { return 1; }

  int connects = 0;
  // Left at 0 by the tests here, so the session counts as unconnected and passes answers to
  // OnServerReply.
  int connected = 0;
  std::deque<std::string> incoming;
  std::vector<std::string> sent;
};

// Points to the link made last, for tests to script and inspect. Nothing here deletes it; it goes
// to the caller of the factory.
ScriptedLink* g_scripted = nullptr;

CVZNetLink* MakeScripted(CVZNetLinkListener*, int) {
  g_scripted = new ScriptedLink();
  return g_scripted;
}

// Installs the scripted link for one mode while it lives.
class ScopedScriptedLinks {
 public:
  // The initialiser of m_pOld does the installing, since VZSetNetLinkFactory returns the factory
  // it replaces. This has to happen before SetProtocol, which is when a session gets its link.
  explicit ScopedScriptedLinks(int mode) : m_nMode(mode), m_pOld(VZSetNetLinkFactory(mode, &MakeScripted)) {}
  // The tests declare this object ahead of their sessions, so it runs after they are gone. Later
  // tests get the former factory back.
  ~ScopedScriptedLinks() {
    VZSetNetLinkFactory(m_nMode, m_pOld);
    g_scripted = nullptr;
  }

 private:
  int m_nMode;
  VZNetLinkFactory m_pOld;
};

TEST(SessionStatus, ConnectFailureRetriesWhileAttemptsRemain) {
  ScopedScriptedLinks scripted(ENetMode_Tcp);
  for (int attempts : {1, 2, 3}) {
    SCOPED_TRACE(attempts);
    TcpSessionRecordingListener listener;
    CVZBaseSession session(0);
    session.SetNetDataListener(&listener);
    session.SetProtocol(ENetMode_Tcp);
    ASSERT_NE(g_scripted, nullptr);
    session.Connect("10.0.0.1", 8001, attempts);
    // Each round fails one connect. With three attempts, the first two failures each start another
    // connect and report nothing, and the third leaves the count at 3 and gives the single
    // connect-fail.
    for (int i = 0; i < attempts; ++i) {
      EXPECT_EQ(g_scripted->connects, i + 1);
      EXPECT_TRUE(listener.events.empty());
      session.SetStatus(kLinkStatusConnectFailed, 0);
    }
    EXPECT_EQ(g_scripted->connects, attempts);
    EXPECT_EQ(listener.events, std::vector<std::string>{"connect-fail"});
  }
}

TEST(SessionStatus, StatusValuesMapToListenerEvents) {
  ScopedScriptedLinks scripted(ENetMode_Tcp);
  TcpSessionRecordingListener listener;
  CVZBaseSession session(3);
  session.SetNetDataListener(&listener);
  session.SetProtocol(ENetMode_Tcp);
  // An empty list means the status must pass without a report. Several statuses share an event: 2
  // and 3 both give connect, 8 and 22 both give timeout.
  const struct {
    int status;
    std::vector<std::string> events;
  } cases[] = {
      {0, {}},        {2, {"connect"}}, {3, {"connect"}},    {5, {}},  {8, {"timeout"}},
      {10, {"send"}}, {12, {"send"}},   {13, {"send-fail"}}, {14, {}}, {18, {"close"}},
      {19, {}},       {20, {}},         {22, {"timeout"}},   {23, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // One session and one listener go through all the statuses, so events of the previous round
    // must not be left over.
    listener.events.clear();
    session.SetStatus(c.status, 3);
    EXPECT_EQ(listener.events, c.events);
  }
  // Without a listener nothing is reported, and the omission is logged.
  CVZBaseSession orphan(0);
  orphan.SetProtocol(ENetMode_Tcp);
  const int assertions = VZTraceAssertionCount();
  orphan.SetStatus(kLinkStatusConnected, 0);
  EXPECT_GT(VZTraceAssertionCount(), assertions);
}

TEST(SessionStatus, TimeOutComesOnTheTickAfterTheLimitAndOnlyOnce) {
  ScopedScriptedLinks scripted(ENetMode_Tcp);
  TcpSessionRecordingListener listener;
  CVZBaseSession session(0);
  session.SetNetDataListener(&listener);
  session.SetProtocol(ENetMode_Tcp);
  session.SetTimeOutTickMs(10);
  // The limit counts ticks and not milliseconds: 30 ticks of 10 ms are about 300 ms.
  session.SetTimeOutTime(30);
  QElapsedTimer clock;
  clock.start();
  session.Connect("10.0.0.1", 8001, 1);
  ASSERT_TRUE(PumpUntil([&] { return listener.Count("timeout") == 1; }));
  // 31 ticks of 10 ms; timers may run a little early, never a whole tick per tick.
  EXPECT_GE(clock.elapsed(), 250);
  // Room for about six more ticks, in which a repeated report would show.
  Pump(60);
  EXPECT_EQ(listener.events, std::vector<std::string>{"timeout"});
}

TEST(SessionStatus, ConnectOutcomeOrDataStopsTheTimeOut) {
  ScopedScriptedLinks scripted(ENetMode_Tcp);
  for (int status : {kLinkStatusConnected, kLinkStatusConnectFailed, kLinkStatusReceived}) {
    SCOPED_TRACE(status);
    TcpSessionRecordingListener listener;
    CVZBaseSession session(0);
    session.SetNetDataListener(&listener);
    session.SetProtocol(ENetMode_Tcp);
    session.SetTimeOutTickMs(5);
    session.SetTimeOutTime(2);
    session.Connect("10.0.0.1", 8001, 1);
    // With a limit of 2 and ticks of 5 ms, the time-out would come after about 15 ms, so 80 ms
    // without one shows that the count has stopped. For kLinkStatusReceived the link's queue is
    // empty, so the status is enough even without data.
    session.SetStatus(status, 0);
    Pump(80);
    EXPECT_EQ(listener.Count("timeout"), 0);
  }
}

TEST(SessionStatus, HttpAnswersNeedTheAdoptedSessionToken) {
  ScopedScriptedLinks scripted(ENetMode_Http);
  TcpSessionRecordingListener listener;
  CVZBaseSession session(0);
  session.SetNetDataListener(&listener);
  session.SetProtocol(ENetMode_Http);
  ASSERT_NE(g_scripted, nullptr);

  // The first byte needs its top bit: 0x81 and 0x90 are accepted and 0x01 is not. Four 0xFF bytes
  // are refused although they have that bit.
  const std::string token("\x81\x02\x03\x04", 4);
  // The steps share one session, and each starts from the token the step before left, so their
  // order matters. The mismatch in the fourth step resets the token to zero, which is why the
  // fifth can adopt a different one.
  const struct {
    const char* name;
    std::string answer;
    bool delivered;
    std::string idAfter;
  } steps[] = {
      {"first token is adopted", token + "one", true, token},
      {"same token", token + "two", true, token},
      {"token alone is no answer", token, false, token},
      {"other token drops the answer and the token", std::string("\x81\x02\x03\x05", 4) + "x", false,
       std::string(4, '\0')},
      {"next token adopted afresh", std::string("\x90\x00\x00\x01", 4) + "three", true,
       std::string("\x90\x00\x00\x01", 4)},
      {"all ones", std::string("\xFF\xFF\xFF\xFF", 4) + "x", false, std::string(4, '\0')},
      {"token without the valid bit", std::string("\x01\x02\x03\x04", 4) + "x", false, std::string(4, '\0')},
  };
  std::vector<std::string> expected;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    g_scripted->incoming.push_back(step.answer);
    session.SetStatus(kLinkStatusReceived, 0);
    // The four token bytes are cut off before delivery. Comparing the whole list each time also
    // shows that a dropped answer added nothing.
    if (step.delivered) expected.push_back(step.answer.substr(4));
    EXPECT_EQ(listener.packets, expected);
    // Compared as raw memory, so the id must hold the token's bytes in the order they came in.
    const uint32_t id = session.GetSessionId();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&id), 4), step.idAfter);
  }
  // Not connected: answers are server replies.
  EXPECT_EQ(listener.Count("reply"), static_cast<int>(expected.size()));

  // Outgoing packets carry the token in front.
  g_scripted->incoming.push_back(token + "x");
  session.SetStatus(kLinkStatusReceived, 0);
  // The link still reports that it is not connected, yet this send succeeds, unlike one on an
  // unconnected TCP link.
  ASSERT_EQ(SendPacket(session, "packet"), 1);
  ASSERT_EQ(g_scripted->sent.size(), 1u);
  EXPECT_EQ(g_scripted->sent[0], token + "packet");
}

}  // namespace
