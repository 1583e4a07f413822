/*
 * Checks the trade re-logins by catching the requests they would send. The fixture swaps the trade
 * request sink for a lambda that stores each request in a vector, so a test calls the shared login
 * object and then reads back the captured ids and the binary block. Fields cuts that block into
 * its values. The last test covers how the shared object is registered as the communication
 * layer's re-login handler.
 */
#include "trade/session/wt_auto_login_util.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/device_test_support.h"
#include "kit/vz_string.h"
#include "trade/kit/trade_request.h"
#include "trade/session/trade_login_packet.h"

namespace {

CVZString16 S(const char16_t* text) {
  return CVZString16(reinterpret_cast<const unsigned short*>(text),
                     static_cast<int>(std::char_traits<char16_t>::length(text)));
}

class WtAutoLoginUtilTest : public ::testing::Test {
 protected:
  WtAutoLoginUtilTest() {
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  // The sink's lambda captures this, so it must be removed before the fixture is gone.
  ~WtAutoLoginUtilTest() override { VZSetTradeRequestSink(nullptr); }

  // The field count byte and the field values of the block.
  static std::vector<QByteArray> Fields(const QByteArray& block) {
    std::vector<QByteArray> out;
    // Two leading bytes are skipped; each field then has one byte, a low-byte-first 16-bit length
    // and its value. With length bytes 8 and 0 at offset 2, the value starts at 5 and the next
    // field at 13. An empty field still advances by three and yields an empty entry.
    for (int offset = 2; offset + 3 <= block.size();) {
      const int length = static_cast<unsigned char>(block[offset + 1]) |
                         (static_cast<unsigned char>(block[offset + 2]) << 8);
      out.push_back(block.mid(offset + 3, length));
      offset += 3 + length;
    }
    return out;
  }

  vztest::ScopedKeyStore m_keys;
  std::vector<TradeRequest> sent;
};

TEST_F(WtAutoLoginUtilTest, ANormalReloginTakesTheFourteenFieldFormOnlyWithTheSessionKeys) {
  struct Case {
    const char16_t* strings;
    const char* fundAccount;
    const char* sessionId;
    size_t fields;
  } cases[] = {
      {u"10040=1\r\n", "880001", "sid-7", 14},
      {u"10040=0\r\n", "880001", "sid-7", 6},
      {u"10040=1\r\n", "", "sid-7", 6},
      {u"10040=1\r\n", "880001", "", 6},
  };
  // Fourteen fields need 10040=1 and both stored keys non-empty; each later row breaks one of
  // these conditions and falls back to six.
  for (const Case& c : cases) {
    vztest::ScopedStringTable strings(c.strings);
    m_keys.store().WriteSecret("wtzjzh", c.fundAccount);
    m_keys.store().WriteSecret("wtdynsid", c.sessionId);
    sent.clear();
    CVZString16 dyn = S(u"777");
    WtAutoLoginUtil::shared()->WtLogin(S(u"3"), S(u"0"), S(u"12345678"), S(u"111111"), S(u"222"), &dyn);
    ASSERT_EQ(sent.size(), 1u);
    const TradeRequest& r = sent[0];
    EXPECT_EQ(r.requestType, 0x11188);
    EXPECT_EQ(r.pageId, 2602);
    EXPECT_EQ(r.instanceId, 12);
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_EQ(static_cast<unsigned char>(r.data[0]), c.fields);
    const std::vector<QByteArray> f = Fields(r.data);
    ASSERT_EQ(f.size(), c.fields);
    EXPECT_EQ(f[2], "12345678");
    EXPECT_EQ(f[4], "222");
    EXPECT_EQ(f[5], "");  // the re-login never sends a dynamic password
    if (c.fields == 14) {
      EXPECT_EQ(f[11], "1");
      EXPECT_EQ(f[12], "880001");
      EXPECT_EQ(f[13], "sid-7");
    }
  }
}

TEST_F(WtAutoLoginUtilTest, ACreditReloginSendsFourFieldsForInstanceThirteen) {
  WtAutoLoginUtil::shared()->XyLogin(S(u"1"), S(u"2"), S(u"990001"), S(u"654321"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].requestType, 0x11192);
  EXPECT_EQ(sent[0].pageId, 2602);
  EXPECT_EQ(sent[0].instanceId, 13);
  EXPECT_EQ(Fields(sent[0].data), (std::vector<QByteArray>{"1", "2", "990001", "654321"}));
}

TEST_F(WtAutoLoginUtilTest, InstallingMakesItTheCommunicationLayersRelogin) {
  // Passing null hands back the handler installed before, which is put back at the end so that
  // other tests see no change.
  IVZTradeReloginUpcalls* before = VZSetTradeReloginUpcalls(nullptr);
  VZInstallTradeRelogin();
  EXPECT_EQ(VZGetTradeReloginUpcalls(), WtAutoLoginUtil::shared());
  VZSetTradeReloginUpcalls(before);
}

}  // namespace
