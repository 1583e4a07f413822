#include "trade/kit/trade_request.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/device_test_support.h"

namespace {

constexpr const char* kOrderRefresh =
    "[%d]\r\nid=%d\r\n\r\nctrlcount=3\r\nctrlid_0=%d\r\nctrlvalue_0=%@\r\nctrlid_1=%d\r\nctrlvalue_1=%@\r\n"
    "ctrlid_2=%d\r\nctrlvalue_2=%@\r\n%@";
constexpr const char* kBranchLookup =
    "[%d]\r\nid=%d\r\nreqtype=%d\r\nctrlcount=1\r\nctrlid_0=%d\r\nctrlvalue_0=%d\r\nreqctrl=4483\r\n%@";
constexpr const char* kCancelConfirm = "[%d]\r\nid=%d\r\nreqctrl=%d\r\n%@";

class TradeRequestTest : public ::testing::Test {
 protected:
  TradeRequestTest() {
    m_platform.SetEthernet("0A:1B:2C:3D:4E:5F", "10.1.1.1");
    m_platform.host = "desk";
    m_platform.shared = "UDID-1";
    m_device.setMACAddr();
    m_device.setPrivateIP();
    m_device.setUDID();
  }
  ~TradeRequestTest() override { VZSetTradeRequestSink(nullptr); }

  QString Fill(const char* templ, std::initializer_list<TradeArg> args) {
    std::optional<QString> text = VZFillTradeTemplate(templ, args);
    EXPECT_TRUE(text.has_value());
    return text.value_or(QString());
  }

  vztest::FakeDevicePlatform m_platform;
  DeviceManager m_device;
};

TEST_F(TradeRequestTest, TemplatesAreFilledByteForByteWithAndWithoutTheDeviceLine) {
  const QString device = m_device.getDeviceInfo();
  ASSERT_TRUE(device.startsWith("HDInfo=MAC:0A-1B-2C-3D-4E-5F,UDID:UDID-1,IP:")) << device.toStdString();
  struct Case {
    const DeviceManager* device;
    QString tail;
  };
  for (const Case& c : {Case{&m_device, device}, Case{nullptr, QString()}}) {
    const TradeArg line = TradeArg::DeviceLineOf(c.device);
    EXPECT_EQ(
        Fill(kOrderRefresh, {10007, 1804, 2102, u"600000", 2127, u"10.50", 36615, u"300", line}),
        "[10007]\r\nid=1804\r\n\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\nctrlid_1=2127\r\n"
        "ctrlvalue_1=10.50\r\nctrlid_2=36615\r\nctrlvalue_2=300\r\n" +
            c.tail);
    EXPECT_EQ(Fill(kBranchLookup, {10002, 1803, kTradeReqTypeValueChanged, 36609, 3, line}),
              "[10002]\r\nid=1803\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=36609\r\nctrlvalue_0=3\r\n"
              "reqctrl=4483\r\n" +
                  c.tail);
    EXPECT_EQ(Fill(kCancelConfirm, {10011, 1822, 2015, line}),
              "[10011]\r\nid=1822\r\nreqctrl=2015\r\n" + c.tail);
  }
}

TEST_F(TradeRequestTest, TheDeviceLineCutsALongAddressAndIdentifier) {
  m_platform.SetEthernet(std::string(40, 'A'), "10.1.1.1");
  m_platform.shared = std::string(70, 'u');
  m_device.setMACAddr();
  m_device.setUDID();
  const QString text = Fill(kCancelConfirm, {1, 2, 3, TradeArg::DeviceLineOf(&m_device)});
  EXPECT_TRUE(text.startsWith(QString("[1]\r\nid=2\r\nreqctrl=3\r\nHDInfo=MAC:%1,UDID:%2,IP:")
                                  .arg(QString(32, 'A'), QString(64, 'u'))))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith("\r\n"));
}

TEST_F(TradeRequestTest, AValueWithALineBreakIsRefusedAndNotSent) {
  std::vector<TradeRequest> sent;
  VZSetTradeRequestSink([&](const TradeRequest& r) {
    sent.push_back(r);
    return 1;
  });
  const char16_t* bad[] = {u"1\r\nreqctrl=2021", u"1\nx=1", u"1\r", u"\n"};
  for (const char16_t* value : bad) {
    EXPECT_FALSE(VZFillTradeTemplate(kOrderRefresh, {1, 2, 3, value, 4, u"1", 5, u"1", TradeArg(u"")}));
    EXPECT_EQ(VZSendTradeTemplate(kTradeRequestBusiness, 2604, 1, false, kCancelConfirm,
                                  {1, 2, 3, TradeArg(value)}),
              0);
  }
  EXPECT_TRUE(sent.empty());
  // A mismatch of placeholders and values is refused as well.
  EXPECT_FALSE(VZFillTradeTemplate(kCancelConfirm, {1, 2}));
  EXPECT_FALSE(VZFillTradeTemplate(kCancelConfirm, {1, 2, u"3", TradeArg(u"")}));
}

TEST_F(TradeRequestTest, QueueOrAtOnceReachesTheReceiverWithTypePageAndInstance) {
  std::vector<TradeRequest> sent;
  VZSetTradeRequestSink([&](const TradeRequest& r) {
    sent.push_back(r);
    return 1;
  });
  EXPECT_EQ(VZSendTradeTemplate(kTradeRequestBusiness, 2606, 10005, true, "[%d]\r\nid=%d\r\n", {10005, 1806}),
            1);
  EXPECT_EQ(VZSendTradeTemplate(kTradeRequestPlain, 2602, 10006, false, "[%d]\r\nid=%d\r\n", {10006, 1818}),
            1);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0].queue);
  EXPECT_EQ(sent[0].requestType, 0xa0000);
  EXPECT_EQ(sent[0].pageId, 2606);
  EXPECT_EQ(sent[0].instanceId, 10005);
  EXPECT_EQ(sent[0].text, "[10005]\r\nid=1806\r\n");
  EXPECT_FALSE(sent[1].queue);
  EXPECT_EQ(sent[1].requestType, 0);
}

}  // namespace
