// The send queue and the send path: the purge above 20, packet ids, wire types, the order of the packet's
// parts, the refusal of packets that must be encrypted, traffic counting, the request timing in the packet
// head and the HTTP-mode queue rules.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "comm/awaited_answers.h"
#include "comm/comm_manager.h"
#include "comm/packet_head.h"
#include "comm/secret_controls.h"
#include "config/affair_analyzer.h"
#include "config/page_ids.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "fake_quote_server.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "support/qt_loop.h"

namespace {

using quotetest::BufferBytes;
using quotetest::ParseRequest;
using quotetest::SentRequest;
using quotetest::Units;
using quotetest::Utf16Bytes;

class SendManagerTest : public quotetest::QuoteServerTest {};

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
      {0x150000, 0x10000},   {0x01150000, 0x01010000},
  };
  for (const auto& [queued, wire] : cases) EXPECT_EQ(VZWireRequestType(queued), wire) << std::hex << queued;
}

TEST_F(SendManagerTest, PacketIdsFollowTheCounterExceptForFixedIdRequests) {
  ConnectQuoteLink();
  // The session-open request goes out with id 0 and sets the counter back: the next request takes 1.
  ASSERT_GE(m_loginPackets.size(), 2u);
  EXPECT_EQ(ParseRequest(m_loginPackets[0]).head.m_nType, kRequestTypeSessionOpen);
  EXPECT_EQ(ParseRequest(m_loginPackets[0]).head.m_nPacketId, 0u);
  EXPECT_EQ(ParseRequest(m_loginPackets[1]).head.m_nPacketId, 1u);
  const uint32_t n = m_manager->GetPacketIdCounter();
  const std::u16string t = u"[1]\r\nid=1\r\n";
  Send(*m_manager, 2205, 0x0, t);
  Send(*m_manager, kPageStockList, 0x10000, t);
  Send(*m_manager, 2205, 0x80000, t);
  Send(*m_manager, 2205, 0x110000, u"", "upd");
  std::u16string immediate = u"[10001]\r\nid=1236\r\n";
  m_manager->RequestWithImmediate(0, 0, 2205, 10001, reinterpret_cast<unsigned short*>(immediate.data()),
                                  static_cast<int>(immediate.size()), nullptr, 0, 0);
  Send(*m_manager, 2205, 0x0, t);
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 6; }));

  const uint32_t ids[] = {n + 1, kPacketIdFixed, kPacketIdFixed, n + 2, n + 2, n + 3};
  const uint32_t types[] = {0x10000, 0x10000, 0x80000, 0x110000, 0x01010000, 0x10000};
  for (size_t i = 0; i < 6; ++i) {
    SentRequest r = ParseRequest(m_server.packets[i]);
    EXPECT_EQ(r.head.m_nPacketId, ids[i]) << i;
    EXPECT_EQ(r.head.m_nType, types[i]) << i;
    EXPECT_EQ(r.head.m_nInstanceId, kHeadInstanceIdFrame) << i;
  }
  EXPECT_EQ(m_manager->GetPacketIdCounter(), n + 3);
}

TEST_F(SendManagerTest, PacketIsHeadThenDataPartThenTextPart) {
  ConnectQuoteLink();
  // A type that travels in the clear (the logins are sealed).
  Send(*m_manager, 2604, kTradeRequestLock, u"ab", std::string("\x01\x02\x03", 3));
  m_manager->StopRealData(2205);
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 2; }));

  SentRequest login = ParseRequest(m_server.packets[0]);
  EXPECT_EQ(login.head.m_nType, uint32_t(kTradeRequestLock));
  EXPECT_EQ(login.head.m_nPageId, 2604u);
  EXPECT_EQ(login.data, std::string("\x01\x02\x03", 3));
  EXPECT_EQ(login.text, Utf16Bytes(u"ab"));
  EXPECT_EQ(m_server.packets[0].size(), static_cast<size_t>(kPacketHeadSize + 3 + 4));

  SentRequest stop = ParseRequest(m_server.packets[1]);
  EXPECT_EQ(stop.head.m_nType, kRequestTypeStopRealData);
  EXPECT_EQ(stop.text, Utf16Bytes(u"[frame]\r\nid=2205\r\npageList=\r\n"));
}

// What a waiter sees of the requests in flight: a page request is asked for at once and awaits its answer
// until a packet comes or the link closes; a stop of the real-time data, which has no answer, is awaited
// never.
TEST_F(SendManagerTest, ARequestAwaitsItsAnswerUntilAPacketOrAClose) {
  ConnectQuoteLink();
  VZAwaitedAnswers::NoneAwaited();
  const int sentBefore = VZAwaitedAnswers::SentCount();
  const int askedBefore = VZAwaitedAnswers::AskedCount();
  m_manager->StopRealData(2205);
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 1; }));
  EXPECT_EQ(VZAwaitedAnswers::Count(), 0);
  EXPECT_EQ(VZAwaitedAnswers::AskedCount(), askedBefore);

  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  EXPECT_EQ(VZAwaitedAnswers::AskedCount(), askedBefore + 1) << "counted as queued, before the link sends";
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 2; }));
  EXPECT_EQ(VZAwaitedAnswers::Count(), 1);
  EXPECT_EQ(VZAwaitedAnswers::SentCount(), sentBefore + 1);
  m_server.Answer(ParseRequest(m_server.packets[1]).head.m_nPacketId, 0x10000, kHeadInstanceIdFrame, 2205,
                  "");
  EXPECT_TRUE(PumpUntil([] { return VZAwaitedAnswers::Count() == 0; }));

  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 3; }));
  EXPECT_EQ(VZAwaitedAnswers::Count(), 1);
  m_manager->OnClose(kVZLinkQuote);
  EXPECT_EQ(VZAwaitedAnswers::Count(), 0);
}

TEST_F(SendManagerTest, PacketsThatMustBeEncryptedAreNeverSentInTheClear) {
  m_upcalls.network = 0;
  std::u16string trade = u"[8003]\r\nid=20501\r\n";
  m_manager->RequestWithImmediate(kTradeRequestBusiness, 0, 2604, 8003,
                                  reinterpret_cast<unsigned short*>(trade.data()),
                                  static_cast<int>(trade.size()), nullptr, 0, 1);
  ASSERT_EQ(m_manager->GetRequestCount(), 1);
  EXPECT_EQ(m_manager->GetRequestAt(0)->m_nRequestType, kTradeRequestBusiness | kPacketType8BitText);

  m_upcalls.network = 1;
  const int before = VZTraceAssertionCount();
  ConnectQuoteLink();
  Send(*m_manager, 2604, kRequestTypeTradeLogin2, u"", "login");
  Send(*m_manager, 2604, kRequestTypeLockLogin, u"", "lock login");
  Send(*m_manager, 2627, kRequestTypeSealedPage, u"[5]\r\nid=1812\r\nctrlvalue_0=secret\r\n");
  Send(*m_manager, 2604, 0x10000 | kPacketCipher3Des, u"", "claims cipher");
  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 2; }));
  // The password text goes under the key the refused logins left (never in the clear), as 0x10000.
  const SentRequest sealed = ParseRequest(m_server.packets[0]);
  EXPECT_EQ(sealed.head.m_nPageId, 2627u);
  EXPECT_EQ(sealed.head.m_nType & ~kPacketTypeCipherMask, 0x10000u);
  EXPECT_EQ(VZPacketCipher(sealed.head.m_nType), kPacketCipher3Des);
  EXPECT_EQ(m_server.packets[0].find(Utf16Bytes(u"secret")), std::string::npos);
  EXPECT_EQ(ParseRequest(m_server.packets[1]).head.m_nPageId, 2205u);
  EXPECT_EQ(VZTraceAssertionCount(), before + 4);
  EXPECT_EQ(m_manager->GetRequestCount(), 0);
}

TEST(SecretTextTest, ATextNamingAPasswordControlIsSecret) {
  struct Case {
    const char16_t* text;
    bool secret;
  } cases[] = {
      {u"[1]\r\nid=1001\r\nctrlcount=2\r\nctrlid_0=34338\r\nctrlvalue_0=n\r\nctrlid_1=34339\r\nctrlvalue_1="
       u"p\r\n",
       true},
      {u"[1]\r\nid=1007\r\nctrlid_2=34342\r\nctrlvalue_2=p\r\n", true},
      {u"[1]\r\nid=1007\r\nctrlid_1=34341\r\n", true},
      {u"[1]\r\nid=739\r\nctrlid_0=34338\r\nctrlvalue_0=13800000000\r\n", false},
      // A value that only looks like the control line is no control.
      {u"[1]\r\nctrlvalue_0=ctrlid_1=34339\r\n", false},
      {u"[1]\r\nctrlid_0=343390\r\n", false},
      // Lines without a section head, a frame before the component, a lone CR ending the id.
      {u"ctrlid_0=34339\r\nctrlvalue_0=p\r\n", true},
      {u"[frame]\r\nid=2002\r\n[5]\r\nid=1001\r\nctrlid_1=34339\r\n", true},
      {u"[1]\r\nctrlid_1=34339\rctrlvalue_1=p\r\n", true},
      {u"[1]\r\nctrlid_1=34338\r\nctrlvalue_1=34339\r\n", false},
      {u"[1]\r\nid=2016\r\nhost=auth\r\nurl=verify?reqtype=x&account=a&passwd=d41d8cd9&mode=2", true},
      {u"[1]\r\nid=2016\r\nhost=auth\r\nurl=verify?passwd=d41d8cd9", true},
      // Only a parameter of that name: "oldpasswd=" or a value holding the word is none.
      {u"[1]\r\nurl=verify?oldpasswd=x&mode=2", false},
      {u"[1]\r\nnote=passwd=x\r\n", false},
      {u"", false},
  };
  for (const Case& c : cases) {
    const std::u16string text(c.text);
    std::string ascii(text.begin(), text.end());
    EXPECT_EQ(
        VZTextCarriesSecret(reinterpret_cast<const char*>(text.data()), int(text.size() * 2), false) != 0,
        c.secret);
    EXPECT_EQ(VZTextCarriesSecret(ascii.data(), int(ascii.size()), true) != 0, c.secret);
  }
}

TEST_F(SendManagerTest, ATextCarryingAPasswordIsNeverSentInTheClear) {
  ConnectQuoteLink();
  Send(*m_manager, 2002, 0x0, u"[5]\r\nid=1001\r\nctrlid_1=34339\r\nctrlvalue_1=pw\r\n");
  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& p : m_server.packets)
      if (ParseRequest(p).head.m_nPageId == 2205u) return true;
    return false;
  }));
  // Sealed under a session key (or, without the server's public key to send one, not sent at all); the
  // type the head names stays the page request's.
  for (const std::string& p : m_server.packets) {
    const SentRequest r = ParseRequest(p);
    if (r.head.m_nPageId != 2002u) continue;
    EXPECT_NE(VZPacketCipher(r.head.m_nType), kPacketCipherNone);
    EXPECT_EQ(r.head.m_nType & ~kPacketTypeCipherMask, 0x10000u);
    EXPECT_EQ(p.find(std::string("p\0w\0", 4)), std::string::npos);
  }
}

// Every control of the one list, and the account service's password digest, goes sealed from a plain page
// request, as the account pages, the binding confirmation and the transfer forms send them.
TEST_F(SendManagerTest, EverySecretOfTheListGoesSealed) {
  ConnectQuoteLink();
  // A refused login leaves the session key the texts go under (the fake server sends no public key).
  Send(*m_manager, 2604, kRequestTypeTradeLogin2, u"", "login");
  struct Sent {
    unsigned page;
    std::string value;
  };
  std::vector<Sent> sent;
  auto sendAndWait = [&](const std::u16string& text, const std::string& value) {
    const unsigned page = 3000 + static_cast<unsigned>(sent.size());
    sent.push_back({page, value});
    Send(*m_manager, page, 0x0, text);
    return PumpUntil([&] {
      for (const std::string& p : m_server.packets)
        if (ParseRequest(p).head.m_nPageId == page) return true;
      return false;
    });
  };
  for (int id : kVZSecretControlIds) {
    const std::string value = "pw" + std::to_string(id);
    const std::string line =
        "[5]\r\nid=1\r\nctrlcount=1\r\nctrlid_0=" + std::to_string(id) + "\r\nctrlvalue_0=" + value + "\r\n";
    ASSERT_TRUE(sendAndWait(std::u16string(line.begin(), line.end()), value)) << id;
  }
  ASSERT_TRUE(
      sendAndWait(u"[3]\r\nid=2016\r\nhost=auth\r\nurl=verify?reqtype=pa_modify_active_info&account=a"
                  u"&passwd=0123456789abcdef&mode=2",
                  "0123456789abcdef"));
  for (const Sent& s : sent) {
    for (const std::string& p : m_server.packets) {
      const SentRequest r = ParseRequest(p);
      if (r.head.m_nPageId != s.page) continue;
      EXPECT_EQ(VZPacketCipher(r.head.m_nType), kPacketCipher3Des) << s.page;
      EXPECT_EQ(p.find(Utf16Bytes(std::u16string(s.value.begin(), s.value.end()))), std::string::npos)
          << s.page;
    }
  }
}

TEST_F(SendManagerTest, EightBitFlagIsDroppedFromATextThatStaysUtf16) {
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

TEST_F(SendManagerTest, SendQueueDropsAllWaitingWhenOverTwenty) {
  ASSERT_EQ(m_manager->ReConnect(kVZLinkQuote), 1);
  ASSERT_EQ(m_manager->GetSessionStat(kVZLinkQuote), kVZSessionOpening);
  for (unsigned i = 0; i < 21; ++i) Send(*m_manager, 2300 + i, 0x0, u"[1]\r\nid=1\r\n");
  EXPECT_EQ(m_manager->GetRequestCount(), 21);
  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  ASSERT_EQ(m_manager->GetRequestCount(), 1);

  // Of the 22 page requests only the last reaches the server, once the login is through.
  auto pageRequests = [&] {
    std::vector<uint32_t> pages;
    for (const std::string& p : m_server.packets) {
      const uint32_t page = ParseRequest(p).head.m_nPageId;
      if (page == 2205 || (page >= 2300 && page < 2321)) pages.push_back(page);
    }
    return pages;
  };
  ASSERT_TRUE(PumpUntil([&] { return !pageRequests().empty(); }));
  // A marker sent behind it: anything else still queued would reach the server before the marker does.
  Send(*m_manager, 2399, 0x0, u"[1]\r\nid=1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return m_server.HasPageId(2399); }));
  EXPECT_EQ(m_server.sessionOpens, 1);
  EXPECT_EQ(pageRequests(), std::vector<uint32_t>{2205u});
}

TEST_F(SendManagerTest, RequestTakenOutWithoutASessionIsDropped) {
  VZRequestCell cell;
  cell.m_nPageId = 2205;
  EXPECT_EQ(m_manager->SendRequest(&cell), 0);
  EXPECT_EQ(m_manager->GetPacketIdCounter(), 0u);
}

TEST_F(SendManagerTest, RequestsWaitWhileTheAppIsInTheBackground) {
  ConnectQuoteLink();
  m_upcalls.foreground = 0;
  Send(*m_manager, 2301, 0x0, u"[1]\r\nid=1\r\n");
  // Sending takes a request out of the queue at once; in the background it stays there.
  EXPECT_EQ(m_manager->GetRequestCount(), 1);

  m_upcalls.foreground = 1;
  Send(*m_manager, 2302, 0x0, u"[1]\r\nid=1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 2; }));
  EXPECT_EQ(ParseRequest(m_server.packets[0]).head.m_nPageId, 2301u);
  EXPECT_EQ(ParseRequest(m_server.packets[1]).head.m_nPageId, 2302u);
}

TEST_F(SendManagerTest, BytesSentOffWifiAddUpInSendAllFlow) {
  CSettingVariablesMgr variables;
  VZSetSettingVariablesMgr(&variables);
  m_upcalls.wifi = 0;
  ConnectQuoteLink();
  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  Send(*m_manager, 2205, 0x110000, u"", "12345");
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 2; }));
  // The login's own packets went out off Wi-Fi too.
  size_t sent = 0;
  for (const std::string& p : m_loginPackets) sent += p.size();
  sent += m_server.packets[0].size() + m_server.packets[1].size();
  int flow = -1;
  EXPECT_EQ(QX_Setting_Vars_Proxy::GetVariableValue("SendAllFlow", flow, "default"), 1);
  EXPECT_EQ(flow, static_cast<int>(sent));
  m_upcalls.wifi = 1;
  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 3; }));
  QX_Setting_Vars_Proxy::GetVariableValue("SendAllFlow", flow, "default");
  EXPECT_EQ(flow, static_cast<int>(sent));
  VZSetSettingVariablesMgr(nullptr);
}

// The request-timing analyzer, registered for the object's lifetime.
class ScopedAnalyzer {
 public:
  ScopedAnalyzer() : m_pOld(VZSetAffairAnalyzer(&analyzer)) {}
  ~ScopedAnalyzer() { VZSetAffairAnalyzer(m_pOld); }
  CVZAffairAnalyzer analyzer;

 private:
  CVZAffairAnalyzer* m_pOld;
};

TEST_F(SendManagerTest, NextPacketHeadCarriesTheTimingPairOnce) {
  CVZScopedTestClock clock(1704164645);
  ScopedAnalyzer timing;
  // By the clock the connect takes 250 ms to the logged-in session: the first request reports that.
  ASSERT_EQ(m_manager->ReConnect(kVZLinkQuote), 1);
  clock.AdvanceMs(250);
  WaitForLogin();
  std::u16string index = u"[10001]\r\nid=1201\r\n", panel = u"[10002]\r\nid=1236\r\n";
  m_manager->RequestWithWaitMode(0, 0, 2205, 10001, Units(index), static_cast<int>(index.size()), nullptr, 0);
  m_manager->RequestWithWaitMode(0, 0, 2205, 10002, Units(panel), static_cast<int>(panel.size()), nullptr, 0);
  ASSERT_EQ(m_manager->RequestFlush(), 1);
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 1; }));
  const VZMini_DataHead frame = ParseRequest(m_server.packets[0]).head;
  EXPECT_EQ(frame.m_nTimingCode, kTimingCodeConnectSession);
  EXPECT_EQ(frame.m_nTimingMs, 250);

  // Its two components are answered after 80 and 120 ms.
  const uint32_t id = frame.m_nPacketId;
  auto expected = [&] {
    const CVZAffairFrameDataUnit* record = timing.analyzer.GetAffairFrameDataUnitWithId(id);
    return record ? record->GetExpected() : 0;
  };
  ASSERT_EQ(expected(), 2);
  clock.AdvanceMs(80);
  m_server.Answer(id, kAnswerKindText, 10001, 2205, "code=600000\r\n");
  ASSERT_TRUE(PumpUntil([&] { return expected() == 1; }));
  clock.AdvanceMs(40);
  m_server.Answer(id, kAnswerKindText, 10002, 2205, "panel=600000\r\n");
  ASSERT_TRUE(PumpUntil([&] { return expected() == 0; }));

  // The next head, here of a request the analyzer does not time, carries the page and the time of the
  // last answer; the one after carries nothing.
  Send(*m_manager, 2206, kRequestTypeResource, u"", "upd");
  Send(*m_manager, 2207, 0x0, u"[10004]\r\nid=1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return m_server.packets.size() == 3; }));
  const VZMini_DataHead next = ParseRequest(m_server.packets[1]).head;
  EXPECT_EQ(next.m_nPageId, 2206u);
  EXPECT_EQ(next.m_nTimingCode, 2205);
  EXPECT_EQ(next.m_nTimingMs, 120);
  const VZMini_DataHead after = ParseRequest(m_server.packets[2]).head;
  EXPECT_EQ(after.m_nTimingCode, 0);
  EXPECT_EQ(after.m_nTimingMs, 0);
}

TEST_F(SendManagerTest, RequestQueuedForALinkThatMustConnectDropsTheTimingRecords) {
  ScopedAnalyzer timing;
  const std::string line = "[frame]\r\nid=2205\r\nreqPage=10001\r\n";
  CVZSmartBuffer text;
  text.Append(line.data(), static_cast<int>(line.size()));
  VZAffairRequest sent;
  sent.nPageId = 2205;
  sent.nType = kPacketType8BitText;
  sent.pTextPart = &text;
  VZSignAffair(sent, 9);
  ASSERT_EQ(timing.analyzer.GetFrameDataAffairCount(), 1);
  m_upcalls.network = 0;
  Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
  EXPECT_EQ(m_manager->GetRequestCount(), 1);
  EXPECT_EQ(timing.analyzer.GetFrameDataAffairCount(), 0);
}

TEST_F(SendManagerTest, HttpRequestReplacesTheComponentsOlderOneAndCancelFindsIt) {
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

TEST_F(SendManagerTest, CleanAllRequestListKeepsOnlyFixedIdRequestsInHttpMode) {
  m_upcalls.network = 0;
  for (int http = 0; http < 2; ++http) {
    m_manager->SetHttp(http);
    Send(*m_manager, 2205, 0x0, u"[1]\r\nid=1\r\n");
    Send(*m_manager, kPageStockList, 0x10000, u"[8000]\r\nid=8000\r\n");
    Send(*m_manager, 2205, kRequestTypeFixedIdPage, u"[2]\r\nid=2\r\n");
    m_manager->CleanAllRequestList();
    EXPECT_EQ(m_manager->GetRequestCount(), http ? 2 : 0) << http;
    m_manager->CleanAllRequestList();
  }
}

}  // namespace
