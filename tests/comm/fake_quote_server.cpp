/*
 * Runs a loopback TCP server that accepts and reads only while Poll is called, so PumpUntil
 * alternates Poll with the Qt event loop that serves the manager under test. Poll gathers bytes in
 * m_stream, cuts whole frames into packets and passes each to OnPacket, where the derived server
 * replies to a session open through Answer and Send. SetUp puts the server's port into the
 * configuration before it builds the manager, and the login is then awaited by watching both the
 * link state and the packets received.
 */
#include "fake_quote_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "comm/comm_session.h"
#include "comm/tcp_session.h"
#include "kit/smart_buffer.h"

namespace quotetest {

namespace {

// The shortest reply that completes a login: no flags, session number 1, and empty passport, tip and
// node-resource fields.
std::string MinimalSessionReply() {
  const char reply[] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  static_assert(sizeof reply == kVZSessionReplyMinSize, "the shortest session reply");
  // The length is passed because the first byte is zero: read as a C string, the reply would be
  // empty.
  return std::string(reply, sizeof reply);
}

// The page of the personal-mail registration a login ends with.
constexpr uint32_t kPagePersonalMail = 8888;

}  // namespace

PacketServer::PacketServer() {
  m_nListen = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so sin_port stays 0 and bind takes any free port; getsockname below reads back which
  // one.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(m_nListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(m_nListen, 4);
  socklen_t len = sizeof addr;
  ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&addr), &len);
  m_nPort = ntohs(addr.sin_port);
  ::fcntl(m_nListen, F_SETFL, O_NONBLOCK);
}

PacketServer::~PacketServer() {
  if (m_nConn >= 0) ::close(m_nConn);
  ::close(m_nListen);
}

void PacketServer::Poll() {
  if (m_nConn < 0) {
    m_nConn = ::accept(m_nListen, nullptr, nullptr);
    if (m_nConn < 0) return;
    ::fcntl(m_nConn, F_SETFL, O_NONBLOCK);
    ++connections;
  }
  char chunk[4096];
  for (;;) {
    // The socket does not block, so recv gives -1 once nothing is waiting and 0 after the client
    // has closed; both end the loop.
    const ssize_t n = ::recv(m_nConn, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    m_stream.append(chunk, static_cast<size_t>(n));
  }
  for (;;) {
    const VZTcpFrameCut cut = VZCutTcpFrame(m_stream.data(), static_cast<int>(m_stream.size()));
    // One reception can hold several frames or part of one. A part stays in m_stream until a later
    // Poll completes it.
    if (cut.nResult != kTcpFrameCut) break;
    packets.push_back(
        m_stream.substr(static_cast<size_t>(cut.nPacketOffset), static_cast<size_t>(cut.nPacketLength)));
    m_stream.erase(0, static_cast<size_t>(cut.nConsumed));
    // The argument refers into packets, so an override must not add or remove entries while it
    // uses it.
    OnPacket(packets.back());
  }
}

void PacketServer::Send(VZMini_DataHead head, const std::string& data) {
  head.m_lDataLength = static_cast<uint32_t>(data.size());
  std::string packet(kPacketHeadSize, '\0');
  head.CopyToMem(packet.data());
  packet += data;
  CVZSmartBuffer framed;
  MakeTcpPacket(packet.data(), static_cast<int>(packet.size()), framed);
  ::send(m_nConn, framed.GetBuffer(), static_cast<size_t>(framed.GetBufferLen()), 0);
}

void FakeQuoteServer::OnPacket(const std::string& packet) {
  VZMini_DataHead head;
  // The type is looked at only after CopyFromMem has accepted the packet. The reply repeats the
  // request's packet and instance ids.
  if (head.CopyFromMem(packet.data(), static_cast<int>(packet.size())) &&
      head.m_nType == kRequestTypeSessionOpen) {
    ++sessionOpens;
    Answer(head.m_nPacketId, kAnswerKindSessionReply, head.m_nInstanceId, 0, MinimalSessionReply());
  }
}

void FakeQuoteServer::Answer(uint32_t packetId, uint32_t type, uint16_t instanceId, uint32_t pageId,
                             const std::string& data) {
  VZMini_DataHead head;
  head.m_nPacketId = packetId;
  head.m_nType = type;
  head.m_nInstanceId = instanceId;
  head.m_nPageId = pageId;
  Send(head, data);
}

bool FakeQuoteServer::HasPageId(uint32_t pageId) const {
  for (const std::string& p : packets) {
    if (VZReadLE32(p.data() + kHeadOffsetPageId) == pageId) return true;
  }
  return false;
}

void QuoteServerTest::SetUp() {
  m_pOldApp = VZSetCommAppUpcalls(&m_upcalls);
  m_pOldUi = VZSetCommUiUpcalls(&m_upcalls);
  std::u16string xml = u"<config><class name=\"server\" id=\"1\" type=\"0\" addr=\"127.0.0.1\" tcpport=\"" +
                       U(std::to_string(m_server.Port()).c_str()) + u"\"/></config>";
  m_config.LoadXmlBufToObj(Units(xml));
  VZSetConfigManager(&m_config);
  m_manager = std::make_unique<CVZCommunicationManager>(nullptr);
}

void QuoteServerTest::TearDown() {
  // The manager goes first, while the configuration and the upcalls it was built with are still in
  // place.
  m_manager.reset();
  VZSetConfigManager(nullptr);
  VZSetCommAppUpcalls(m_pOldApp);
  VZSetCommUiUpcalls(m_pOldUi);
}

bool QuoteServerTest::PumpUntil(const std::function<bool()>& done, int ms) {
  // Not the shared Qt helpers: this file is linked into every comm test, and they would give each an app.
  QDeadlineTimer deadline(ms);
  for (;;) {
    m_server.Poll();
    if (done() || deadline.hasExpired()) break;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // The condition is evaluated again here, so done must bear repeated calls without side effects.
  return done();
}

void QuoteServerTest::ConnectQuoteLink() {
  ASSERT_EQ(m_manager->ReConnect(kVZLinkQuote), 1);
  WaitForLogin();
}

void QuoteServerTest::WaitForLogin() {
  ASSERT_TRUE(PumpUntil([&] { return m_manager->IsConnectToServer(kVZLinkQuote) == 1; }));
  ASSERT_EQ(m_server.sessionOpens, 1);
  // The personal-mail registration is the last request a completed login sends on its own.
  ASSERT_TRUE(PumpUntil([&] { return m_server.HasPageId(kPagePersonalMail); }))
      << "the login sent no personal-mail registration";
  // A moved-from vector has no specified content, hence the clear that follows.
  m_loginPackets = std::move(m_server.packets);
  m_server.packets.clear();
}

std::u16string U(const char* ascii) {
  // Each char becomes one UTF-16 unit, which is right for ASCII only.
  const std::string s(ascii);
  return std::u16string(s.begin(), s.end());
}

std::string Utf16Bytes(const std::u16string& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// Gives a view, not a copy: it holds only until s is resized or destroyed.
unsigned short* Units(std::u16string& s) {
  return reinterpret_cast<unsigned short*>(s.data());
}

std::string BufferBytes(const CVZSmartBuffer* b) {
  return b ? std::string(b->GetBuffer(), static_cast<size_t>(b->GetBufferLen())) : std::string();
}

SentRequest ParseRequest(const std::string& packet) {
  SentRequest r;
  r.head.CopyFromMem(packet.data(), static_cast<int>(packet.size()));
  r.data = packet.substr(kPacketHeadSize, r.head.m_lDataLength);
  // With a data length of 10, the text starts 10 bytes after the head ends.
  r.text = packet.substr(kPacketHeadSize + r.head.m_lDataLength, r.head.m_lTextLength);
  return r;
}

}  // namespace quotetest
