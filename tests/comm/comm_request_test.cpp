// The request API: instance ids, real-time registrations, the frame merge as it reaches a server over
// TCP, the 8-bit text flag and the refusal of request texts broken by a CR or LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/comm_manager.h"
#include "comm/comp_instance.h"
#include "comm/packet_head.h"
#include "comm/real_data.h"
#include "config/page_ids.h"
#include "fake_quote_server.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "support/qt_loop.h"

namespace {

using quotetest::BufferBytes;
using quotetest::ParseRequest;
using quotetest::SentRequest;
using quotetest::U;
using quotetest::Units;
using quotetest::Utf16Bytes;

// The suites below take the manager, the fake server and the switchable upcalls (network, for one)
// from the base fixture. The parameterised suites derive from this class too.
class ManagerTest : public quotetest::QuoteServerTest {};

TEST(CompInstanceManagerTest, CountsFromTenThousandOneAndReusesReleasedIdsAbove65520) {
  CCompInstanceManager ids;
  EXPECT_EQ(ids.GetInstanceId(), 10001);
  ids.UnRegistInstanceId(10005);
  // The second release of the same id must not queue it twice. Otherwise 10005 would come back
  // again where the test expects 10007, and the released count would not end at 0.
  ids.UnRegistInstanceId(10005);
  ids.UnRegistInstanceId(10007);
  // FindInstanceId gives the position in the list of released ids, so 0 is the oldest one and -1
  // means not released.
  EXPECT_EQ(ids.FindInstanceId(10005), 0);
  EXPECT_EQ(ids.FindInstanceId(10006), -1);
  // One call has already taken 10001, so 55519 more bring the counter to 10001 + 55519 = 65520.
  // The two released ids must stay untouched meanwhile: if the loop reused them, the counter would
  // end lower.
  for (int i = 0; i < 55519; ++i) ASSERT_LE(ids.GetInstanceId(), kCompInstanceIdLast);
  EXPECT_EQ(ids.GetCounter(), 65520);
  // Released ids come back oldest first, once each.
  EXPECT_EQ(ids.GetInstanceId(), 10005);
  EXPECT_EQ(ids.GetInstanceId(), 10007);
  EXPECT_EQ(ids.GetReleasedCount(), 0);
}

TEST(CompInstanceManagerTest, NeverWrapsBelowTheFirstIdWhenNothingIsReleased) {
  CCompInstanceManager ids;
  // The ids 10001 to 65520 make 55520 calls, so the next call is the first one past the normal
  // range.
  for (int i = 0; i < 55520; ++i) ids.GetInstanceId();
  const int before = VZTraceAssertionCount();
  EXPECT_EQ(ids.GetInstanceId(), 65521);
  // Leaving the range with nothing to reuse is reported by an assertion, but the caller still gets
  // an id.
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
  // Counting on from 65521 for 40 calls would reach 65561, past what 16 bits hold. The counter
  // must stop at 65535, because a wrap would hand out low ids that components may still hold.
  for (int i = 0; i < 40; ++i) EXPECT_GT(ids.GetInstanceId(), kCompInstanceIdLast);
  EXPECT_EQ(ids.GetCounter(), 65535);
  ids.UnRegistInstanceId(10009);
  // A released id is preferred again as soon as there is one, even after the counter has run out.
  EXPECT_EQ(ids.GetInstanceId(), 10009);
}

TEST(RealDataManagerTest, KeepsEachIdOnceInRegistrationOrder) {
  CRealDataManger reg;
  CVZString16 line;
  // The preset text shows both outcomes: with no id registered the call returns 0 and leaves the
  // string alone, and later a successful call replaces the text instead of appending to it.
  line.Append("untouched");
  EXPECT_EQ(reg.GetPageListString(line), 0);
  EXPECT_TRUE(line == VZU16(u"untouched"));
  reg.RegistComponentId(10001);
  reg.RegistComponentId(10003);
  // Registering 10001 again neither adds a second entry nor moves the first, so it still leads the
  // list. Removing the unknown id 4242 below changes nothing.
  reg.RegistComponentId(10001);
  reg.RegistComponentId(10002);
  reg.UnRegistComponentId(10003);
  reg.UnRegistComponentId(4242);
  EXPECT_EQ(reg.GetCount(), 2);
  EXPECT_EQ(reg.FindRealDataWithId(10002), 1);
  ASSERT_EQ(reg.GetPageListString(line), 1);
  EXPECT_TRUE(line == VZU16(u"pageList=10001,10002\r\n"));
}

// The arguments of one RequestWithWaitMode call that vary between the cases.
struct HeldCell {
  int pageId;
  int instanceId;
  int type;
  std::u16string text;  // empty: no text part
};

struct MergeCase {
  const char* name;
  std::vector<int> registered;    // registered before the requests
  std::vector<HeldCell> cells;    // held with RequestWithWaitMode, in order
  std::vector<int> unregistered;  // unregistered before the flush
  // The type in the packet head as sent. Held type 0 arrives as 0x00010000, and a text sent as
  // 8-bit adds 0x01000000.
  uint32_t wireType;
  uint32_t pageId;
  std::string textBytes;  // exactly what the server receives as text part
};

std::vector<MergeCase> MergeCases() {
  const std::u16string a = u"[10001]\r\nid=1236\r\nstockcode=600000\r\n";
  const std::u16string c = u"[10004]\r\nid=1211\r\nstockcode=000001\r\n";
  const std::u16string zh = u"[10001]\r\nid=1236\r\nname=\u4e2d\u56fd\r\n";
  std::vector<MergeCase> cases;
  // Nothing is registered beforehand, yet pageList names 10001: holding a request registers its
  // component.
  cases.push_back({"OneAsciiCell",
                   {},
                   {{2205, 10001, 0, a}},
                   {},
                   0x01010000u,
                   2205,
                   "[frame]\r\nid=2205\r\npageList=10001\r\nreqPage=10001\r\nreqPageCount=1\r\n"
                   "[10001]\r\nid=1236\r\nstockcode=600000\r\n"});
  // 10001 is already registered and keeps its place, while 10002 and 10004 are appended, which
  // gives 10001,10003,10002,10004. reqPage lists just the three held requests, and 10002, which
  // has no text, counts there without adding a section. The last cell sets page 2206 and type
  // 0x110000 for the whole frame.
  cases.push_back({"SeveralCellsTakePageAndTypeOfTheLast",
                   {10001, 10003},
                   {{2205, 10001, 0, a}, {2205, 10002, 0, u""}, {2206, 10004, 0x110000, c}},
                   {},
                   0x01110000u,
                   2206,
                   "[frame]\r\nid=2206\r\npageList=10001,10003,10002,10004\r\nreqPage=10001,10002,10004\r\n"
                   "reqPageCount=3\r\n[10001]\r\nid=1236\r\nstockcode=600000\r\n"
                   "[10004]\r\nid=1211\r\nstockcode=000001\r\n"});
  // The component is unregistered after its request was held. The request still goes out and
  // reqPage still names it, but the whole pageList line is left out.
  cases.push_back({"NoRegisteredIdsLeavesOutThePageList",
                   {},
                   {{2205, 10001, 0, a}},
                   {10001},
                   0x01010000u,
                   2205,
                   "[frame]\r\nid=2205\r\nreqPage=10001\r\nreqPageCount=1\r\n"
                   "[10001]\r\nid=1236\r\nstockcode=600000\r\n"});
  // A single non-ASCII value keeps the whole frame in UTF-16, including its ASCII lines, and the
  // type goes without the 8-bit flag.
  cases.push_back(
      {"ChineseTextStaysUtf16",
       {},
       {{2205, 10001, 0, zh}},
       {},
       0x00010000u,
       2205,
       Utf16Bytes(u"[frame]\r\nid=2205\r\npageList=10001\r\nreqPage=10001\r\nreqPageCount=1\r\n" + zh)});
  return cases;
}

class MergeTest : public ManagerTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTest, FlushSendsOneFrameRequestWithTheseBytes) {
  const MergeCase& c = GetParam();
  ConnectQuoteLink();
  for (int id : c.registered) m_manager->GetRealDataManager().RegistComponentId(id);
  // Each cell is copied because the test parameter is const and the copy gives a writable text to
  // pass on.
  for (HeldCell cell : c.cells) {
    ASSERT_EQ(m_manager->RequestWithWaitMode(cell.type, 0, cell.pageId, cell.instanceId,
                                             cell.text.empty() ? nullptr : Units(cell.text),
                                             static_cast<int>(cell.text.size()), nullptr, 0),
              1);
  }
  for (int id : c.unregistered) m_manager->UnRegistComponentId(id);
  EXPECT_EQ(m_server.packets.size(), 0u);
  // Read before the flush, since the merged request takes the next packet id.
  const uint32_t packetId = m_manager->GetPacketIdCounter() + 1;
  ASSERT_EQ(m_manager->RequestFlush(), 1);
  EXPECT_EQ(m_manager->GetPendingRequestCount(), 0);
  EXPECT_EQ(m_manager->GetLastRequestPageId(), static_cast<int>(c.pageId));
  // The packet arrives over TCP, so the event loop has to run before the server can have it.
  ASSERT_TRUE(PumpUntil([&] { return !m_server.packets.empty(); }));

  ASSERT_EQ(m_server.packets.size(), 1u);
  SentRequest sent = ParseRequest(m_server.packets[0]);
  EXPECT_EQ(sent.head.m_nHeadLength, kPacketHeadSize);
  EXPECT_EQ(sent.head.m_nType, c.wireType);
  EXPECT_EQ(sent.head.m_nPageId, c.pageId);
  // A merged request speaks for several components, so the head carries the frame's instance id
  // and not that of a component.
  EXPECT_EQ(sent.head.m_nInstanceId, kHeadInstanceIdFrame);
  EXPECT_EQ(sent.head.m_nPacketId, packetId);
  EXPECT_EQ(sent.head.m_lDataLength, 0u);
  EXPECT_EQ(sent.text, c.textBytes);
  EXPECT_EQ(m_server.packets[0].size(), kPacketHeadSize + c.textBytes.size());
  // The first flush used up the held requests, so a second one finds nothing to send and returns
  // 0.
  EXPECT_EQ(m_manager->RequestFlush(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeTest, ::testing::ValuesIn(MergeCases()),
                         [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

// The flush returns 1 because there was something to merge, yet the request ends up neither held
// nor queued and no session is opened. An immediate request differs: with the network off it stays
// in the queue.
TEST_F(ManagerTest, FlushWhileTheLinkIsDownDropsTheMergedRequest) {
  m_upcalls.network = 0;
  std::u16string a = u"[10001]\r\nid=1236\r\nstockcode=600000\r\n";
  m_manager->RequestWithWaitMode(0, 0, 2205, 10001, Units(a), static_cast<int>(a.size()), nullptr, 0);
  EXPECT_EQ(m_manager->RequestFlush(), 1);
  EXPECT_EQ(m_manager->GetPendingRequestCount(), 0);
  EXPECT_EQ(m_manager->GetRequestCount(), 0);
  EXPECT_EQ(m_manager->CheckSessionIsExist(kVZLinkQuote), 0);
}

struct FlagCase {
  const char* name;
  int pageId;
  std::u16string value;
  bool eightBit;
};

class EightBitFlagTest : public ManagerTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(EightBitFlagTest, OnlyPureAsciiTextTravelsAsEightBit) {
  const FlagCase& c = GetParam();
  m_upcalls.network = 0;  // the request stays queued
  std::u16string text = u"[10001]\r\nid=1236\r\nname=" + c.value + u"\r\n";
  ASSERT_EQ(m_manager->RequestWithImmediate(0, 0, c.pageId, 10001, Units(text), static_cast<int>(text.size()),
                                            nullptr, 0, 1),
            1);
  ASSERT_EQ(m_manager->GetRequestCount(), 1);
  VZRequestCell* cell = m_manager->GetRequestAt(0);
  // The manager puts the frame lines before the caller's text itself, so the choice of encoding
  // covers the frame and the text together.
  std::u16string full = u"[frame]\r\nid=" + U(std::to_string(c.pageId).c_str()) +
                        u"\r\npageList=10001\r\nreqPage=10001\r\nreqPageCount=1\r\n" + text;
  if (c.eightBit) {
    EXPECT_EQ(cell->m_nRequestType, kPacketType8BitText);
    // Narrowing unit by unit is exact here, because the 8-bit cases hold nothing but ASCII.
    EXPECT_EQ(BufferBytes(cell->m_pTextPart.get()), std::string(full.begin(), full.end()));
  } else {
    EXPECT_EQ(cell->m_nRequestType, 0u);
    EXPECT_EQ(BufferBytes(cell->m_pTextPart.get()), Utf16Bytes(full));
  }
}

// The yen sign (U+00A5) and the e acute (U+00E9) would fit in one byte but lie above 0x7F, so they
// show that the limit is ASCII and not Latin-1. The last case shows that the page matters as well:
// on page 2001 even pure ASCII stays UTF-16.
INSTANTIATE_TEST_SUITE_P(Cases, EightBitFlagTest,
                         ::testing::Values(FlagCase{"Ascii", 2205, u"600000", true},
                                           FlagCase{"Chinese", 2205, u"\u4e2d", false},
                                           FlagCase{"Yen", 2205, u"100\u00a5", false},
                                           FlagCase{"EAcute", 2205, u"caf\u00e9", false},
                                           FlagCase{"Emoji", 2205, u"\U0001F600", false},
                                           FlagCase{"AsciiOnQuoteLoginPage", 2001, u"600000", false}),
                         [](const ::testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

struct TextCase {
  const char* name;
  std::u16string text;
  bool valid;
};

class RequestTextTest : public ManagerTest, public ::testing::WithParamInterface<TextCase> {};

// The same text goes through both entry points. A refused text must leave no trace: nothing held,
// nothing queued and neither 10001 nor 10002 registered. Each refusal raises one assertion, hence
// two in all. An accepted text leaves one request held, one queued and both ids registered.
TEST_P(RequestTextTest, TextBrokenByCrOrLfIsRefused) {
  const TextCase& c = GetParam();
  m_upcalls.network = 0;
  std::u16string text = c.text;
  const int n = static_cast<int>(text.size());
  const int before = VZTraceAssertionCount();
  EXPECT_EQ(m_manager->RequestWithWaitMode(0, 0, 2205, 10001, Units(text), n, nullptr, 0), c.valid ? 1 : 0);
  EXPECT_EQ(m_manager->RequestWithImmediate(0, 0, 2205, 10002, Units(text), n, nullptr, 0, 1),
            c.valid ? 1 : 0);
  EXPECT_EQ(m_manager->GetPendingRequestCount(), c.valid ? 1 : 0);
  EXPECT_EQ(m_manager->GetRequestCount(), c.valid ? 1 : 0);
  EXPECT_EQ(m_manager->GetRealDataManager().GetCount(), c.valid ? 2 : 0);
  EXPECT_EQ(VZTraceAssertionCount(), before + (c.valid ? 0 : 2));
}

// Refused are a second section, a repeated key, a lone CR or LF, a line without a key and a
// section named frame. A missing final line break, an empty last line and further equal signs in a
// value are accepted. Lines without a section head follow directly on the frame's own lines, so a
// pageList there would count as a frame key and is refused, while the same key inside [10001] is
// fine.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestTextTest,
    ::testing::Values(
        TextCase{"ValueAddsASection", u"[10001]\r\nid=1236\r\nstockcode=600000\r\n[frame]\r\nid=1\r\n",
                 false},
        TextCase{"ValueRepeatsAKey", u"[10001]\r\nid=1236\r\nstockcode=600000\r\nid=1201\r\n", false},
        TextCase{"ValueHoldsLf", u"[10001]\r\nid=1236\r\nstockcode=600\n000\r\n", false},
        TextCase{"ValueHoldsCr", u"[10001]\r\nid=1236\r\nstockcode=600\r000\r\n", false},
        TextCase{"ValueAddsALineWithoutKey", u"[10001]\r\nid=1236\r\nstockcode=600000\r\nx\r\n", false},
        TextCase{"ComponentPosesAsFrame", u"[frame]\r\nid=2205\r\n", false},
        TextCase{"LastLineWithoutCrLf", u"[1]\r\nid=1254\r\nstartrow=0\r\nonlycode=1", true},
        TextCase{"EmptyLineAfterPageList", u"[10001]\r\nid=1276\r\nstockcode=1\r\npageList=10001\r\n\r\n",
                 true},
        TextCase{"ValueWithEqualSigns", u"[3]\r\nid=2016\r\nhost=auth\r\nurl=verify?reqtype=q&mode=2", true},
        TextCase{"BareControlLines", u"reqctrl=1401\r\nstockcode=600000\r\n", true},
        TextCase{"BareLinesSetAFrameKey", u"reqctrl=1401\r\nstockcode=600000\r\npageList=1\r\n", false},
        TextCase{"BareValueAddsASection", u"reqctrl=1401\r\nstockcode=600000\r\n[frame]\r\nid=1\r\n", false}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// Over HTTP the held requests are not merged. With the network off they also stay queued, where
// the flush over the plain link drops its request.
TEST_F(ManagerTest, HttpFlushGivesEachHeldRequestAFrameRequestOfItsOwn) {
  m_upcalls.network = 0;
  m_manager->SetHttp(1);
  std::vector<std::u16string> texts = {u"[10001]\r\nid=1236\r\nstockcode=600000\r\n",
                                       u"[10002]\r\nid=1211\r\nstockcode=600000\r\n",
                                       u"[10003]\r\nid=1201\r\n"};
  const int pages[] = {2205, 2205, 9001};
  for (int i = 0; i < 3; ++i) {
    m_manager->RequestWithWaitMode(0, 0, pages[i], 10001 + i, Units(texts[i]),
                                   static_cast<int>(texts[i].size()), nullptr, 0);
  }
  ASSERT_EQ(m_manager->RequestFlush(), 1);
  ASSERT_EQ(m_manager->GetRequestCount(), 3);
  for (int i = 0; i < 3; ++i) {
    VZRequestCell* cell = m_manager->GetRequestAt(i);
    const std::string id = std::to_string(10001 + i);
    // Each frame repeats the full pageList, since all three ids were registered before the flush,
    // but reqPage names just its own component. The text stays UTF-16 without the 8-bit flag
    // although it is pure ASCII.
    std::u16string expected = u"[frame]\r\nid=" + U(std::to_string(pages[i]).c_str()) + u"\r\npageList=" +
                              U("10001,10002,10003") + u"\r\nreqPage=" + U(id.c_str()) +
                              u"\r\nreqPageCount=1\r\n" + texts[i];
    EXPECT_EQ(cell->m_nRequestType, 0u) << i;
    // The cell keeps its component's own instance id here, unlike the merged request over TCP,
    // which carries the frame's.
    EXPECT_EQ(cell->m_nInstanceId, 10001 + i);
    EXPECT_EQ(BufferBytes(cell->m_pTextPart.get()), Utf16Bytes(expected)) << i;
  }
  // The index bar's request keeps polling over HTTP.
  ASSERT_EQ(m_manager->GetTimmingRequestCount(), 1);
  // The timed entry exists in addition to the three queued requests and does not take the place of
  // one.
  EXPECT_EQ(m_manager->GetTimmingRequestAt(0)->m_nPageId, kPageIndexBar);
  EXPECT_EQ(m_manager->GetTimmingRequestAt(0)->m_nInterval, 6);
}

}  // namespace
