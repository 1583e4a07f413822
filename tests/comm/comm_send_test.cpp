// The send queue and the send path: the purge above 20, packet ids, wire types, the order of the packet's
// parts, the refusal of packets that must be encrypted, traffic counting and the HTTP-mode queue rules.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/packet_head.h"
#include "comm/tcp_session.h"
#include "config/config_manager.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {


class Upcalls : public IVZCommAppUpcalls, public IVZCommUiUpcalls {
 public:
  int IsHasNetWork() override { return network; }
  int IsForground() override { return foreground; }
  int IsReachableViaWiFi() override { return wifi; }
  int IsRequireRealtimeData(int) override { return 0; }
  int IsNeedShowStaticBar(int) override { return 0; }
  int GetUintOnce(const char*) override { return -1; }
  void SetUintOnce(const char*, int) override {}
  void ReSetActionTime() override {}
  void AddActionRecord(const char*, int) override {}
  void ShowTipAutoClose(const CVZString16&) override {}
  int GetCurPageId() override { return 0; }
  void SetCurPageRequestWaitView(int) override {}
  int SetComptData(unsigned short, CVZStuffBaseStruct*, int) override { return 0; }

  int network = 1;
  int foreground = 1;
  int wifi = 1;
};

// A quote server on 127.0.0.1 that takes one connection and keeps every packet it receives.
class FakeQuoteServer {
 public:
  FakeQuoteServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 4);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    ::fcntl(m_listen, F_SETFL, O_NONBLOCK);
  }
  ~FakeQuoteServer() {
    if (m_conn >= 0) ::close(m_conn);
    ::close(m_listen);
  }
  int Port() const { return m_port; }

  void Poll() {
    if (m_conn < 0) {
      m_conn = ::accept(m_listen, nullptr, nullptr);
      if (m_conn < 0) return;
      ::fcntl(m_conn, F_SETFL, O_NONBLOCK);
    }
    char chunk[4096];
    for (;;) {
      ssize_t n = ::recv(m_conn, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      m_stream.append(chunk, static_cast<size_t>(n));
    }
    for (;;) {
      VZTcpFrameCut cut = VZCutTcpFrame(m_stream.data(), static_cast<int>(m_stream.size()));
      if (cut.nResult != kTcpFrameCut) break;
      packets.push_back(
          m_stream.substr(static_cast<size_t>(cut.nPacketOffset), static_cast<size_t>(cut.nPacketLength)));
      m_stream.erase(0, static_cast<size_t>(cut.nConsumed));
    }
  }

  std::vector<std::string> packets;

 private:
  int m_listen = -1;
  int m_conn = -1;
  int m_port = 0;
  std::string m_stream;
};

std::u16string U(const char* ascii) {
  std::string s(ascii);
  return std::u16string(s.begin(), s.end());
}

std::string Utf16Bytes(const std::u16string& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

unsigned short* Units(std::u16string& s) {
  return reinterpret_cast<unsigned short*>(s.data());
}

std::string BufferBytes(const CVZSmartBuffer* b) {
  return b ? std::string(b->GetBuffer(), static_cast<size_t>(b->GetBufferLen())) : std::string();
}

// A request packet cut into its head and the text part that follows the data part.
struct SentRequest {
  VZMini_DataHead head;
  std::string data;
  std::string text;
};

SentRequest Parse(const std::string& packet) {
  SentRequest r;
  r.head.CopyFromMem(packet.data(), static_cast<int>(packet.size()));
  r.data = packet.substr(kPacketHeadSize, r.head.m_lDataLength);
  r.text = packet.substr(kPacketHeadSize + r.head.m_lDataLength, r.head.m_lTextLength);
  return r;
}

// A manager with its configuration, pointed at a fake quote server (or at nothing while it stays down).
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pOldApp = VZSetCommAppUpcalls(&m_upcalls);
    m_pOldUi = VZSetCommUiUpcalls(&m_upcalls);
    std::u16string xml = u"<config><class name=\"server\" id=\"1\" type=\"0\" addr=\"127.0.0.1\" tcpport=\"" +
                         U(std::to_string(m_server.Port()).c_str()) + u"\"/></config>";
    m_config.LoadXmlBufToObj(Units(xml));
    VZSetConfigManager(&m_config);
    m_manager = std::make_unique<CVZCommunicationManager>(nullptr);
  }
  void TearDown() override {
    m_manager.reset();
    VZSetConfigManager(nullptr);
    VZSetCommAppUpcalls(m_pOldApp);
    VZSetCommUiUpcalls(m_pOldUi);
  }

  bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      m_server.Poll();
    }
    return done();
  }

  void ConnectQuoteLink() {
    ASSERT_EQ(m_manager->ReConnect(kVZLinkQuote), 1);
    ASSERT_TRUE(PumpUntil([&] { return m_manager->IsConnectToServer(kVZLinkQuote) == 1; }));
  }

  vztest::ScopedAppFolders m_folders;
  Upcalls m_upcalls;
  FakeQuoteServer m_server;
  CVZConfigManager m_config;
  std::unique_ptr<CVZCommunicationManager> m_manager;
  IVZCommAppUpcalls* m_pOldApp = nullptr;
  IVZCommUiUpcalls* m_pOldUi = nullptr;
};

// Queues a request through the send path as the manager's own callers do.
void Send(CVZCommunicationManager& m, unsigned pageId, unsigned type, std::u16string text = u"",
          const std::string& data = "") {
  m.GoRequest(pageId, type, text.empty() ? nullptr : reinterpret_cast<char*>(text.data()),
              static_cast<unsigned>(text.size() * 2), data.empty() ? nullptr : const_cast<char*>(data.data()),
              static_cast<unsigned>(data.size()), kVZRequestReserved, kHeadInstanceIdFrame);
}

TEST(WireTypeTest, QueuedTypesGoOutAsTheseWireTypes) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x0, 0x10000},        {0x01000000, 0x01010000}, {0xa0000, 0x10000},       {0x010a0000, 0x01010000},
      {0x7fffffff, 0x10000}, {0x110000, 0x110000},     {0x01110000, 0x01110000}, {0x11193, 0x11193},
      {0x140000, 0x140000},  {0x60000, 0x60000},       {0x120002, 0x120002},     {0x10000, 0x10000},
  };
  for (const auto& [queued, wire] : cases) EXPECT_EQ(VZWireRequestType(queued), wire) << std::hex << queued;
}

TEST_F(ManagerTest, PacketIdsFollowTheCounterExceptForFixedIdRequests) {
  ConnectQuoteLink();
  m_manager->SetPacketIdCounter(0);  // as a session-open request leaves it
  const std::u16string t = u"[1]\r\nid=1\r\n";
  Send(*m_manager, 2205, 0x0, t);
  Send(*m_manager, kVZPageStockList, 0x10000, t);
  Send(*m_manager, 2205, 0x80000, t);
  Send(*m_manager, 2205, 0x110000, u"", "upd");
  std::u16string immediate = u"[10001]\r\nid=1236\r\n";
  m_manager->RequestWithImmediate(0, 0, 2205, 10001, reinterpret_cast<unsigned short*>(immediate.data()),
                                  static_cast<int>(immediate.size()), nullptr, 0, 0);
  Send(*m_manager, 2205, 0x0, t);
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 6; }));

  const uint32_t ids[] = {1, kPacketIdFixed, kPacketIdFixed, 2, 2, 3};
  const uint32_t types[] = {0x10000, 0x10000, 0x80000, 0x110000, 0x01010000, 0x10000};
  for (size_t i = 0; i < 6; ++i) {
    SentRequest r = Parse(m_server.packets[i]);
    EXPECT_EQ(r.head.m_nPacketId, ids[i]) << i;
    EXPECT_EQ(r.head.m_nType, types[i]) << i;
    EXPECT_EQ(r.head.m_nInstanceId, kHeadInstanceIdFrame) << i;
  }
  EXPECT_EQ(m_manager->GetPacketIdCounter(), 3u);
}

TEST_F(ManagerTest, PacketIsHeadThenDataPartThenTextPart) {
  ConnectQuoteLink();
  Send(*m_manager, 2604, kRequestTypeLockLogin, u"ab", std::string("\x01\x02\x03", 3));
  m_manager->StopRealData(2205);
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 2; }));

  SentRequest login = Parse(m_server.packets[0]);
  EXPECT_EQ(login.head.m_nType, kRequestTypeLockLogin);
  EXPECT_EQ(login.head.m_nPageId, 2604u);
  EXPECT_EQ(login.data, std::string("\x01\x02\x03", 3));
  EXPECT_EQ(login.text, Utf16Bytes(u"ab"));
  EXPECT_EQ(m_server.packets[0].size(), static_cast<size_t>(kPacketHeadSize + 3 + 4));

  SentRequest stop = Parse(m_server.packets[1]);
  EXPECT_EQ(stop.head.m_nType, kRequestTypeStopRealData);
  EXPECT_EQ(stop.text, Utf16Bytes(u"[frame]\r\nid=2205\r\npageList=\r\n"));
}

TEST_F(ManagerTest, PacketsThatMustBeEncryptedAreNeverSentInTheClear) {
  m_upcalls.network = 0;
  std::u16string trade = u"[8003]\r\nid=20501\r\n";
  m_manager->RequestWithImmediate(kRequestTypeTrade, 0, 2604, 8003,
                                  reinterpret_cast<unsigned short*>(trade.data()),
                                  static_cast<int>(trade.size()), nullptr, 0, 1);
  ASSERT_EQ(m_manager->GetRequestCount(), 1);
  EXPECT_EQ(m_manager->GetRequestAt(0)->m_nRequestType, kRequestTypeTrade | kPacketType8BitText);

  m_upcalls.network = 1;
  const int before = VZTraceAssertionCount();
  ConnectQuoteLink();
  Send(*m_manager, 2604, kRequestTypeTradeLogin2, u"", "login");
  Send(*m_manager, 2604, 0x10000 | kPacketCipher3Des, u"", "claims cipher");
  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return !m_server.packets.empty(); }));
  ASSERT_EQ(m_server.packets.size(), 1u);
  EXPECT_EQ(Parse(m_server.packets[0]).head.m_nPageId, 2205u);
  EXPECT_EQ(VZTraceAssertionCount(), before + 3);
  EXPECT_EQ(m_manager->GetRequestCount(), 0);
}

TEST_F(ManagerTest, EightBitFlagIsDroppedFromATextThatStaysUtf16) {
  m_upcalls.network = 0;
  const int before = VZTraceAssertionCount();
  Send(*m_manager, 2205, kPacketType8BitText, u"[1]\r\nname=\u4e2d\r\n");
  m_manager->SetHttp(1);
  Send(*m_manager, 2205, kPacketType8BitText, u"[2]\r\nid=1\r\n");
  ASSERT_EQ(m_manager->GetRequestCount(), 2);
  EXPECT_EQ(m_manager->GetRequestAt(0)->m_nRequestType, 0u);
  EXPECT_EQ(BufferBytes(m_manager->GetRequestAt(0)->m_pTextPart.get()),
            Utf16Bytes(u"[1]\r\nname=\u4e2d\r\n"));
  EXPECT_EQ(m_manager->GetRequestAt(1)->m_nRequestType, 0u);
  EXPECT_EQ(BufferBytes(m_manager->GetRequestAt(1)->m_pTextPart.get()), Utf16Bytes(u"[2]\r\nid=1\r\n"));
  EXPECT_EQ(VZTraceAssertionCount(), before + 2);
}

TEST_F(ManagerTest, SendQueueDropsAllWaitingWhenOverTwenty) {
  ASSERT_EQ(m_manager->ReConnect(kVZLinkQuote), 1);
  ASSERT_EQ(m_manager->GetSessionStat(kVZLinkQuote), kVZSessionOpening);
  for (unsigned i = 0; i < 21; ++i) Send(*m_manager, 2300 + i, 0x0, u"[1]\r\nid=1\r\n");
  EXPECT_EQ(m_manager->GetRequestCount(), 21);
  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  ASSERT_EQ(m_manager->GetRequestCount(), 1);

  ASSERT_TRUE(PumpUntil([&] { return !m_server.packets.empty(); }));
  PumpUntil([] { return false; }, 50);
  ASSERT_EQ(m_server.packets.size(), 1u);
  EXPECT_EQ(Parse(m_server.packets[0]).head.m_nPageId, 2205u);
}

TEST_F(ManagerTest, RequestTakenOutWithoutASessionIsDropped) {
  VZRequestCell cell;
  cell.m_nPageId = 2205;
  EXPECT_EQ(m_manager->SendRequest(&cell), 0);
  EXPECT_EQ(m_manager->GetPacketIdCounter(), 0u);
}

TEST_F(ManagerTest, RequestsWaitWhileTheAppIsInTheBackground) {
  ConnectQuoteLink();
  m_upcalls.foreground = 0;
  Send(*m_manager, 2301, 0x0, u"[1]\r\nid=1\r\n");
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(m_server.packets.size(), 0u);
  EXPECT_EQ(m_manager->GetRequestCount(), 1);

  m_upcalls.foreground = 1;
  Send(*m_manager, 2302, 0x0, u"[1]\r\nid=1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 2; }));
  EXPECT_EQ(Parse(m_server.packets[0]).head.m_nPageId, 2301u);
  EXPECT_EQ(Parse(m_server.packets[1]).head.m_nPageId, 2302u);
}

TEST_F(ManagerTest, BytesSentOffWifiAddUpInSendAllFlow) {
  CSettingVariablesMgr variables;
  VZSetSettingVariablesMgr(&variables);
  m_upcalls.wifi = 0;
  ConnectQuoteLink();
  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  Send(*m_manager, 2205, 0x110000, u"", "12345");
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 2; }));
  int flow = -1;
  EXPECT_EQ(QX_Setting_Vars_Proxy::GetVariableValue("SendAllFlow", flow, "default"), 1);
  EXPECT_EQ(flow, static_cast<int>(m_server.packets[0].size() + m_server.packets[1].size()));
  m_upcalls.wifi = 1;
  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 3; }));
  QX_Setting_Vars_Proxy::GetVariableValue("SendAllFlow", flow, "default");
  EXPECT_EQ(flow, static_cast<int>(m_server.packets[0].size() + m_server.packets[1].size()));
  VZSetSettingVariablesMgr(nullptr);
}

TEST_F(ManagerTest, HttpRequestReplacesTheComponentsOlderOneAndCancelFindsIt) {
  m_upcalls.network = 0;
  m_manager->SetHttp(1);
  std::u16string a = u"[10001]\r\nid=1\r\n", b = u"[10001]\r\nid=2\r\n", c = u"[10002]\r\nid=3\r\n";
  auto http = [&](unsigned instance, std::u16string& text) {
    m_manager->HttpRequest(2205, 0, instance, reinterpret_cast<char*>(text.data()),
                           static_cast<unsigned>(text.size() * 2), nullptr, 0, kVZRequestReserved,
                           kHeadInstanceIdFrame);
  };
  http(10001, a);
  http(10001, b);
  http(10002, c);
  ASSERT_EQ(m_manager->GetRequestCount(), 2);
  EXPECT_EQ(BufferBytes(m_manager->GetRequestAt(0)->m_pTextPart.get()), Utf16Bytes(b));
  EXPECT_EQ(m_manager->CancelRequest(10002), 1);
  EXPECT_EQ(m_manager->GetRequestAt(0)->m_nInstanceId, 10001);
}

TEST_F(ManagerTest, CleanAllRequestListKeepsOnlyFixedIdRequestsInHttpMode) {
  m_upcalls.network = 0;
  for (int http = 0; http < 2; ++http) {
    m_manager->SetHttp(http);
    Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
    Send(*m_manager, kVZPageStockList, 0x10000, u"[8000]\r\nid=8000\r\n");
    Send(*m_manager, 2205, kRequestTypeFixedIdPage, u"[2]\r\nid=2\r\n");
    m_manager->CleanAllRequestList();
    EXPECT_EQ(m_manager->GetRequestCount(), http ? 2 : 0) << http;
    m_manager->CleanAllRequestList();
  }
}

}  // namespace
