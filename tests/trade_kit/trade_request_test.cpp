#include "trade/kit/trade_request.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/device_test_support.h"

namespace {

// The order refresh, the branch look-up and the cancel confirm, each ended by the device line.
VZRequestText OrderRefresh(const QString& line) {
  return VZRequestText(10007, 1804)
      .blankLine()
      .controls(
          {{2102, QStringLiteral("600000")}, {2127, QStringLiteral("10.50")}, {36615, QStringLiteral("300")}})
      .lines(line);
}

VZRequestText BranchLookup(const QString& line) {
  return VZRequestText(10002, 1803)
      .reqtype(kTradeReqTypeValueChanged)
      .controls({{36609, QStringLiteral("3")}})
      .reqctrl(4483)
      .lines(line);
}

VZRequestText CancelConfirm(int instance, int requestId, int reqctrl, const QString& line) {
  return VZRequestText(instance, requestId).reqctrl(reqctrl).lines(line);
}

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

  static QString Written(const VZRequestText& text) {
    EXPECT_TRUE(text.isValid());
    return text.text().value_or(QString());
  }

  vztest::FakeDevicePlatform m_platform;
  DeviceManager m_device;
};

TEST_F(TradeRequestTest, TextsAreWrittenByteForByteWithAndWithoutTheDeviceLine) {
  const QString device = m_device.getDeviceInfo();
  ASSERT_TRUE(device.startsWith("HDInfo=MAC:0A-1B-2C-3D-4E-5F,UDID:UDID-1,IP:")) << device.toStdString();
  struct Case {
    const DeviceManager* device;
    QString tail;
  };
  for (const Case& c : {Case{&m_device, device}, Case{nullptr, QString()}}) {
    const QString line = VZTradeDeviceLineOf(c.device);
    EXPECT_EQ(
        Written(OrderRefresh(line)),
        "[10007]\r\nid=1804\r\n\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\nctrlid_1=2127\r\n"
        "ctrlvalue_1=10.50\r\nctrlid_2=36615\r\nctrlvalue_2=300\r\n" +
            c.tail);
    EXPECT_EQ(Written(BranchLookup(line)),
              "[10002]\r\nid=1803\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=36609\r\nctrlvalue_0=3\r\n"
              "reqctrl=4483\r\n" +
                  c.tail);
    EXPECT_EQ(Written(CancelConfirm(10011, 1822, 2015, line)),
              "[10011]\r\nid=1822\r\nreqctrl=2015\r\n" + c.tail);
  }
}

TEST_F(TradeRequestTest, TheDeviceLineCutsALongAddressAndIdentifier) {
  m_platform.SetEthernet(std::string(40, 'A'), "10.1.1.1");
  m_platform.shared = std::string(70, 'u');
  m_device.setMACAddr();
  m_device.setUDID();
  const QString text = Written(CancelConfirm(1, 2, 3, VZTradeDeviceLineOf(&m_device)));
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
    const QString text = QString::fromUtf16(value);
    EXPECT_EQ(
        VZSendTradeText(kTradeRequestBusiness, 2604, 1, false, VZRequestText(1, 2).controls({{3, text}})), 0);
    EXPECT_EQ(VZSendTradePasswordText(2604, 1, false, VZRequestText(1, 2).line("account", text)), 0);
    EXPECT_EQ(VZSendTradeText(kTradeRequestBusiness, 2604, 1, false, CancelConfirm(1, 2, 3, text)), 0);
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(TradeRequestTest, QueueOrAtOnceReachesTheReceiverWithTypePageAndInstance) {
  std::vector<TradeRequest> sent;
  VZSetTradeRequestSink([&](const TradeRequest& r) {
    sent.push_back(r);
    return 1;
  });
  EXPECT_EQ(VZSendTradeText(kTradeRequestBusiness, 2606, 10005, true, VZRequestText(10005, 1806)), 1);
  EXPECT_EQ(VZSendTradeText(kTradeRequestPlain, 2602, 10006, false, VZRequestText(10006, 1818)), 1);
  EXPECT_EQ(VZSendTradePasswordText(2627, 8010, false,
                                    VZRequestText(8010, 1812).controls({{1, QStringLiteral("246810")}})),
            1);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_TRUE(sent[0].queue);
  EXPECT_EQ(sent[0].requestType, 0xa0000);
  EXPECT_EQ(sent[0].pageId, 2606);
  EXPECT_EQ(sent[0].instanceId, 10005);
  EXPECT_EQ(sent[0].text, "[10005]\r\nid=1806\r\n");
  EXPECT_FALSE(sent[1].queue);
  EXPECT_EQ(sent[1].requestType, 0);
  EXPECT_FALSE(sent[1].sealed);
  EXPECT_EQ(sent[2].requestType, kTradeRequestPlain);
  EXPECT_TRUE(sent[2].sealed);
  EXPECT_EQ(VZTradeWireRequestType(sent[2]), static_cast<int>(kRequestTypeSealedPage));
}

}  // namespace
