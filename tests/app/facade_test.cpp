// The facade as page code meets it: the request texts its own calls put on the wire (a real frame and
// communication manager logged in to a fake quote server on 127.0.0.1), what every member answers without
// a frame, the link-down rule, and the record store, setting variables and trading answers reached
// through it.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/auto_update_proxy.h"
#include "app/login_later.h"
#include "app/network_manager.h"
#include "app/os_info.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "comm/fake_quote_server.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "frame_test_support.h"
#include "kit/app_paths.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "platform/device_platform.h"
#include "platform/key_store.h"
#include "platform/user_defaults.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"

namespace {

using quotetest::ParseRequest;
using quotetest::SentRequest;

std::u16string Wide(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

CVZString16 S16(const char16_t* s) {
  return CVZString16(VZU16(s), static_cast<int>(std::char_traits<char16_t>::length(s)));
}

// The configuration's server list in the document folder, which shadows the bundle's: one quote server,
// the fake one.
void WriteServerList(const std::string& documents, int port) {
  const std::u16string xml =
      u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<commu>\r\n"
      u"<class name=\"server\" id=\"1\" type=\"0\" addr=\"127.0.0.1\" tcpport=\"" +
      Wide(std::to_string(port)) +
      u"\" timeout=\"30\"/>\r\n"
      u"<class name=\"net\" id=\"0\" netname=\"HTTP\" type=\"0\"/>\r\n"
      u"<class name=\"net\" id=\"1\" netname=\"TCP\" type=\"1\"/>\r\n</commu>\r\n";
  vztest::WriteWholeFile(documents + "/commu.dat",
                         std::string(reinterpret_cast<const char*>(xml.data()), xml.size() * 2));
}

// Switches strings of the loaded table on or off ("10040=1").
void SetStrings(const std::u16string& lines) {
  ASSERT_NE(nullptr, VZGetStringTable());
  VZGetStringTable()->LoadHashContextFromBuffer(reinterpret_cast<const char*>(lines.data()),
                                                static_cast<int>(lines.size() * 2));
}

// The machine as a device on a direct connection with a usable network, whatever the test host has.
class ReachableDevice : public IVZDevicePlatform {
 public:
  ReachableDevice() : m_pOld(VZSetDevicePlatform(this)) {}
  ~ReachableDevice() override { VZSetDevicePlatform(m_pOld); }
  int GetHostName(std::string& out) override { return m_real.GetHostName(out); }
  std::string GetSystemName() override { return m_real.GetSystemName(); }
  std::string GetSystemVersion() override { return m_real.GetSystemVersion(); }
  std::string GetMachineName() override { return m_real.GetMachineName(); }
  std::string GetModelName() override { return m_real.GetModelName(); }
  std::vector<VZNetInterface> GetInterfaces() override { return {}; }
  std::string GetPrimaryInterfaceName() override { return std::string(); }
  int GetReachabilityFlags(uint32_t& flags) override {
    flags = kVZReachReachable;
    return 1;
  }
  int GetMobileNetworkCode(std::string&) override { return 0; }
  int GetSharedDeviceIdentifier(std::string&) override { return 0; }

 private:
  CVZLinuxDevicePlatform m_real;
  IVZDevicePlatform* m_pOld;
};

// Wi-Fi, reachable, for the frame's network-state monitor.
class WifiReachability : public IVZReachability {
 public:
  int currentReachabilityStatus() override { return kVZReachableViaWiFi; }
  int connectionRequired() override { return 0; }
  int startNotifier(Handler) override { return 1; }
  void stopNotifier() override {}
};

class FrameFacadeTest : public testing::Test {
 protected:
  void SetUp() override {
    VZGetRecordingUiServices()->Reset();
    VZSetReachabilityFactory([](const QString&) { return std::make_unique<WifiReachability>(); });
    WriteServerList(g_strDocumentPath, m_server.Port());
    g_bIsHasNetWork = 1;
    // A device on a direct connection: the quote link runs over TCP.
    g_osInfo = &m_device;
    m_frame = vztest::MakeFrame(true);
    m_comm = m_frame->GetCommuniManager();
    ASSERT_NE(nullptr, m_comm);
    ASSERT_EQ(0, m_comm->IsHttpRequest());
  }

  void TearDown() override {
    m_frame.reset();
    g_osInfo = nullptr;
    VZSetReachabilityFactory({});
    g_bIsHasNetWork = 0;
    VZGetRecordingUiServices()->Reset();
  }

  bool Pump(const std::function<bool()>& done) {
    return vztest::PumpUntil([&] {
      m_server.Poll();
      return done();
    });
  }

  // Logs the quote link in and drops what the login sent on its own.
  void LogIn() {
    ASSERT_EQ(1, m_comm->ReConnect(0));
    ASSERT_TRUE(Pump([&] { return m_comm->IsConnectToServer(0) == 1; }));
    // What the login sends on its own follows at once; the requests under test are told by their page.
    vztest::PumpUntil(
        [&] {
          m_server.Poll();
          return false;
        },
        300);
    m_server.packets.clear();
  }

  // The text of the first packet for the page that the server receives from now on.
  bool WaitForPage(uint32_t pageId, SentRequest& out) {
    return Pump([&] {
      for (const std::string& packet : m_server.packets) {
        SentRequest r = ParseRequest(packet);
        if (r.head.m_nPageId == pageId) {
          out = r;
          return true;
        }
      }
      return false;
    });
  }

  // The frame section an immediate request for the instance gets in front of its text, as built now.
  std::string FrameSection(int pageId, int instanceId) {
    CVZString16 pageList;
    std::string list;
    if (m_comm->GetPageListString(pageList)) {
      for (int i = 0; i < pageList.GetLength(); ++i) list += static_cast<char>(pageList.Ptr()[i]);
    }
    return "[frame]\r\nid=" + std::to_string(pageId) + "\r\n" + list +
           "reqPage=" + std::to_string(instanceId) + "\r\nreqPageCount=1\r\n";
  }

  vztest::ScopedFrameEnvironment m_env;
  ReachableDevice m_platform;
  OsInfo m_device;
  quotetest::FakeQuoteServer m_server;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZCommunicationManager* m_comm = nullptr;
};

struct WireCase {
  const char* name;
  std::function<void()> call;
  int pageId;
  int instanceId;
  std::string body;
  // Trading requests and texts carrying a password digest travel encrypted: their text is read where the
  // send path queues it, link down.
  bool readQueued = false;
};

std::vector<WireCase> WireCases() {
  return {
      {"SpecialAction",
       [] {
         std::u16string text = u"[10001]\r\nid=1236\r\nstockcode=600000\r\n";
         QX_Middle_Public_Proxy::RequestSendSpecialAction(
             2205, 10001, reinterpret_cast<unsigned short*>(text.data()), static_cast<int>(text.size()));
       },
       2205, 10001, "[10001]\r\nid=1236\r\nstockcode=600000\r\n"},
      {"AddSelfStock", [] { QX_Middle_Public_Proxy::AddSelfStock(QStringLiteral("600000")); }, 2228, 8001,
       "reqctrl=1401\r\nstockcode=600000\r\n"},
      {"DelSelfStock", [] { QX_Middle_Public_Proxy::DelSelfStock(QStringLiteral("000001")); }, 2228, 8001,
       "reqctrl=1402\r\nstockcode=000001\r\n"},
      {"DynamicSessionId", [] { QX_Middle_Public_Proxy::reqDynSID(); }, 2681, 8002, "[8002]\r\nid=1836\r\n",
       true},
      {"StrategyTable", [] { QX_Middle_Public_Proxy::reqWTCL(); }, 2604, 8003, "[8003]\r\nid=20501\r\n",
       true},
      {"BindingConfirmation",
       [] {
         VZGetIDConvertor()->SetUserAccount(S16(u"user01"));
         CVZString8 digest;
         digest = "0123456789abcdef0123456789abcdef";
         CVZIDConvertor::SetPasswdMD5(digest);
         VZGetUiServices()->SetPublicValue(QStringLiteral("accountValue"), QStringLiteral("13800000000"));
         LoginLater handler;
         const std::string answer =
             "<?xml version=\"1.0\" encoding=\"GB2312\"?><pa_modify_active_info><ret code=\"3\" msg=\"m\"/>"
             "</pa_modify_active_info>";
         handler.ShowAccountInfoDlg(answer.data(), static_cast<int>(answer.size()));
         VZGetRecordingUiServices()->PressAlertButton(1);
       },
       1003, 3,
       "[3]\r\nid=2016\r\nhost=auth\r\nurl=verify?reqtype=pa_modify_active_info&account=user01"
       "&passwd=0123456789abcdef0123456789abcdef&mode=2&mobile=13800000000&source=001007&ismobile=1&type=1"
       "&secflag=1",
       true},
  };
}

class FacadeWireTest : public FrameFacadeTest, public testing::WithParamInterface<WireCase> {};

TEST_P(FacadeWireTest, RequestTextReachesTheServerByteForByte) {
  const WireCase& c = GetParam();
  SetStrings(u"10040=1\r\n10055=1\r\n");
  if (c.readQueued) {
    g_bIsHasNetWork = 0;
    const int before = m_comm->GetRequestCount();
    c.call();
    ASSERT_EQ(before + 1, m_comm->GetRequestCount());
    VZRequestCell* cell = m_comm->GetRequestAt(before);
    EXPECT_EQ(static_cast<unsigned>(c.pageId), cell->m_nPageId);
    EXPECT_EQ(FrameSection(c.pageId, c.instanceId) + c.body, quotetest::BufferBytes(cell->m_pTextPart.get()));
    EXPECT_EQ(nullptr, cell->m_pDataPart);
    return;
  }
  LogIn();
  c.call();
  const std::string expected = FrameSection(c.pageId, c.instanceId) + c.body;
  SentRequest sent;
  ASSERT_TRUE(WaitForPage(static_cast<uint32_t>(c.pageId), sent));
  EXPECT_EQ(expected, sent.text);
  EXPECT_EQ(0u, sent.head.m_lDataLength);
}

INSTANTIATE_TEST_SUITE_P(Calls, FacadeWireTest, testing::ValuesIn(WireCases()),
                         [](const testing::TestParamInfo<WireCase>& info) { return info.param.name; });

// The binding confirmation's password digest never travels in the clear.
TEST_F(FrameFacadeTest, TheBindingConfirmationGoesSealed) {
  LogIn();
  for (const WireCase& c : WireCases()) {
    if (std::string(c.name) != "BindingConfirmation") continue;
    c.call();
    SentRequest sent;
    ASSERT_TRUE(WaitForPage(static_cast<uint32_t>(c.pageId), sent));
    EXPECT_NE(VZPacketCipher(sent.head.m_nType), kPacketCipherNone);
    for (const std::string& packet : m_server.packets) {
      EXPECT_EQ(packet.find("0123456789abcdef"), std::string::npos);
      EXPECT_EQ(packet.find(quotetest::Utf16Bytes(u"0123456789abcdef")), std::string::npos);
    }
  }
}

TEST_F(FrameFacadeTest, TradingRequestsStayUnsentWhileTheirSwitchIsOff) {
  LogIn();
  SetStrings(u"10040=0\r\n10055=no\r\n");
  QX_Middle_Public_Proxy::reqDynSID();
  QX_Middle_Public_Proxy::reqWTCL();
  // A request sent after them arrives alone.
  std::u16string text = u"[10001]\r\nid=1236\r\n";
  QX_Middle_Public_Proxy::RequestSendSpecialAction(
      2205, 10001, reinterpret_cast<unsigned short*>(text.data()), static_cast<int>(text.size()));
  SentRequest sent;
  ASSERT_TRUE(WaitForPage(2205, sent));
  EXPECT_FALSE(m_server.HasPageId(2681));
  EXPECT_FALSE(m_server.HasPageId(2604));
}

TEST_F(FrameFacadeTest, SelfStockCallsWithTheLinkDownSendNothingAndChangeNothing) {
  CVZString8 code;
  code = "600000";
  const int wasSelf = QX_Sql_Public_Proxy::IsSelfStock(code);
  const int queued = m_comm->GetRequestCount();
  EXPECT_EQ(0, QX_Middle_Public_Proxy::AddSelfStock(QStringLiteral("600000")));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::DelSelfStock(QStringLiteral("600000")));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::AddSelfStock(QString()));
  EXPECT_EQ(queued, m_comm->GetRequestCount());
  EXPECT_EQ(wasSelf, QX_Sql_Public_Proxy::IsSelfStock(code));
}

TEST_F(FrameFacadeTest, SelfStockCodeThatWouldAddALineIsRefusedAndLeavesTheListAlone) {
  LogIn();
  CVZString8 code;
  code = "600000\r\nreqctrl=1402";
  const int queued = m_comm->GetRequestCount();
  const int wasSelf = QX_Sql_Public_Proxy::IsSelfStock(code);
  EXPECT_EQ(0, QX_Middle_Public_Proxy::AddSelfStock(QStringLiteral("600000\r\nreqctrl=1402")));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::AddSelfStock(QStringLiteral("600\n000")));
  EXPECT_EQ(wasSelf, QX_Sql_Public_Proxy::IsSelfStock(code));
  EXPECT_EQ(queued, m_comm->GetRequestCount());
}

TEST_F(FrameFacadeTest, RecordsAndOnceValuesThroughTheFacade) {
  CVZString16 name = S16(u"facadeRecord");
  CVZSmartBuffer out;
  EXPECT_EQ(0, QX_Middle_Public_Proxy::GetRecordset(name, out));
  char bytes[] = {'a', 'b', 'c'};
  EXPECT_EQ(1, QX_Middle_Public_Proxy::SetRecordset(name, bytes, 3));
  ASSERT_EQ(1, QX_Middle_Public_Proxy::GetRecordset(name, out));
  EXPECT_EQ(std::string("abc"), std::string(out.GetBuffer(), static_cast<size_t>(out.GetBufferLen())));
  EXPECT_EQ(1, QX_Middle_Public_Proxy::RemoveRecordset(name));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::GetRecordset(name, out));

  EXPECT_EQ(-1, QX_Middle_Public_Proxy::GetUintOnce("KLineCross_TipCount"));
  QX_Middle_Public_Proxy::SetUintOnce("KLineCross_TipCount", 0);
  EXPECT_EQ(0, QX_Middle_Public_Proxy::GetUintOnce("KLineCross_TipCount"));
  QX_Middle_Public_Proxy::SetUintOnce("KLineCross_TipCount", 12);
  QX_Middle_Public_Proxy::SetUintOnce("KLineCross_TipCount", -5);
  EXPECT_EQ(12, QX_Middle_Public_Proxy::GetUintOnce("KLineCross_TipCount"));
  // The record holds the digits only, two bytes each.
  CVZString16 once = S16(u"KLineCross_TipCount");
  ASSERT_EQ(1, QX_Middle_Public_Proxy::GetRecordset(once, out));
  EXPECT_EQ(std::string("1\0"
                        "2\0",
                        4),
            std::string(out.GetBuffer(), static_cast<size_t>(out.GetBufferLen())));
  // A negative record reads as missing.
  CVZString16 negative = S16(u"NegativeOnce");
  char minus[] = {'-', 0, '3', 0};
  QX_Middle_Public_Proxy::SetRecordset(negative, minus, 4);
  EXPECT_EQ(-1, QX_Middle_Public_Proxy::GetUintOnce("NegativeOnce"));

  EXPECT_EQ(2201, QX_Middle_Public_Proxy::GetSpecialPageId(2201));
  CVZString16 custom = S16(u"NewCustomStock");
  char one[] = {'1'};
  QX_Middle_Public_Proxy::SetRecordset(custom, one, 1);
  EXPECT_EQ(2267, QX_Middle_Public_Proxy::GetSpecialPageId(2201));
  EXPECT_EQ(2205, QX_Middle_Public_Proxy::GetSpecialPageId(2205));

  CVZString16 key = S16(u"600000");
  char news[] = {'n', 'e', 'w', 's'};
  QX_Middle_Public_Proxy::SaveZiXunData(key, news, 4);
  ASSERT_EQ(1, QX_Middle_Public_Proxy::ReadZiXunData(key, out));
  EXPECT_EQ(std::string("news"), std::string(out.GetBuffer(), static_cast<size_t>(out.GetBufferLen())));
}

TEST_F(FrameFacadeTest, SettingVariablesAndChartFlagsThroughTheFacade) {
  int value = 42;
  EXPECT_EQ(0, QX_Setting_Vars_Proxy::GetVariableValue("UnknownVar", value, "default"));
  EXPECT_EQ(42, value);
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
  EXPECT_EQ(1, QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", value, "default"));
  EXPECT_EQ(1, value);
  QX_Setting_Vars_Proxy::SetVariableValue("UpdateTech", "12345", "default");
  CVZString8 text;
  EXPECT_EQ(1, QX_Setting_Vars_Proxy::GetVariableValue("UpdateTech", text, "default"));
  EXPECT_STREQ("12345", text.Ptr());

  QX_Setting_Vars_Proxy::SetStockCode(QStringLiteral("600000"));
  QX_Setting_Vars_Proxy::SetStockCode(QString());
  EXPECT_EQ(QStringLiteral("600000"), QX_Setting_Vars_Proxy::GetStockCode());

  EXPECT_EQ(0, QX_Middle_Public_Proxy::IsCustomDataReceive());
  QX_Setting_Vars_Proxy::SetVariableValue("KLineParamReceived", 1, "default");
  EXPECT_EQ(1, QX_Middle_Public_Proxy::IsCustomDataReceive());
  QX_Middle_Public_Proxy::SetKLineParamModify();
  for (const char* flag :
       {"KLineParamModifyGV", "KLineParamModifyGH", "KLineParamModifyDV", "KLineParamModifyDH"}) {
    value = 0;
    EXPECT_EQ(1, QX_Setting_Vars_Proxy::GetVariableValue(flag, value, "default")) << flag;
    EXPECT_EQ(1, value) << flag;
  }
}

TEST_F(FrameFacadeTest, AccountAnswersReachThePostLoginHandlerOnlyOnceTheFrameIsInitialised) {
  const std::string answer =
      "<query_account><item ckmobile=\"1\"/><ret code=\"5\" msg=\"x\"/></query_account>";
  QX_UI_Public_Proxy::ShowAccountInfoDlg(answer.data(), static_cast<int>(answer.size()));
  EXPECT_EQ(QStringList({QStringLiteral("ShowAlert \u63d0\u793a x \u786e\u5b9a")}),
            VZGetRecordingUiServices()->calls);

  VZGetRecordingUiServices()->Reset();
  m_frame.reset();
  std::unique_ptr<CVZAppFrame> bare = vztest::MakeFrame(false);
  QX_UI_Public_Proxy::ShowAccountInfoDlg(answer.data(), static_cast<int>(answer.size()));
  QX_UI_Public_Proxy::requestBrokerData();
  QX_UI_Public_Proxy::getLocalSynPCSelfTitlesData();
  EXPECT_TRUE(VZGetRecordingUiServices()->calls.isEmpty());
}

// Every forwarding member without a frame: nothing happens and the fixed value comes back.
TEST(NoFrameFacadeTest, EveryMemberAnswersItsFixedValue) {
  ASSERT_EQ(nullptr, VZGetAppFrame());
  std::u16string text = u"[10001]\r\nid=1\r\n";
  auto* units = reinterpret_cast<unsigned short*>(text.data());
  const int n = static_cast<int>(text.size());
  EXPECT_EQ(0, QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, 2205, 10001, units, n, nullptr, 0));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::RequestFlush());
  EXPECT_EQ(0, QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, 2205, 10001, units, n, nullptr, 0, 1));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::RequestSendSpecialAction(2205, 10001, units, n));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::UnRegistComponentId(10001));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::IsConnected(0));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::Reconnnection());
  EXPECT_EQ(0, QX_Middle_Public_Proxy::IsHttpRequest());
  EXPECT_EQ(0, QX_Middle_Public_Proxy::IsReachableViaWiFi());
  EXPECT_EQ(0, QX_Middle_Public_Proxy::AddSelfStock(QStringLiteral("600000")));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::DelSelfStock(QStringLiteral("600000")));
  CVZString16 out = S16(u"untouched");
  QX_Middle_Public_Proxy::GetPageListString(out);
  QX_Middle_Public_Proxy::GetUserIdFromPassPort(out);
  QX_Middle_Public_Proxy::GetZjzhId(out);
  EXPECT_TRUE(out == VZU16(u"untouched"));
  CVZSmartBuffer buffer;
  CVZString16 name = S16(u"name");
  EXPECT_EQ(0, QX_Middle_Public_Proxy::GetRecordset(name, buffer));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::SetRecordset(name, buffer));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::RemoveRecordset(name));
  EXPECT_EQ(-1, QX_Middle_Public_Proxy::GetUintOnce("x"));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::ReadZiXunData(name, buffer));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::ReadOfflineHqData(1, name, buffer, buffer));
  EXPECT_EQ(2201, QX_Middle_Public_Proxy::GetSpecialPageId(2201));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::IsRequireRealtimeData(2205));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::IsNeedShowStaticBar(2205));
  EXPECT_EQ(QColor(Qt::black), QX_Middle_Public_Proxy::GetColorAtIndex(3));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::GetRealPageId(2205, 1));
  EXPECT_EQ(2205, QX_Middle_Public_Proxy::GetRealPageId(2205, QStringLiteral("600000")));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::GetComponentInstanceId());
  EXPECT_EQ(0, QX_Middle_Public_Proxy::AddActionObj(5));
  EXPECT_FALSE(QX_Middle_Public_Proxy::GetPcSelfTitlesData().has_value());
  EXPECT_FLOAT_EQ(1.0f, QX_Middle_Public_Proxy::GetPcSelfTitlesVersion());
  EXPECT_FALSE(QX_Middle_Public_Proxy::GetPcSelfTitlesDate().has_value());
  EXPECT_FALSE(QX_Middle_Public_Proxy::GetNewsHadRead(1));
  EXPECT_FALSE(QX_Middle_Public_Proxy::GetMsgHadRead(1));
  EXPECT_EQ(0, QX_Middle_Public_Proxy::IsCustomDataReceive());
  EXPECT_FALSE(QX_Middle_Public_Proxy::GetCurveCustomData().has_value());
  EXPECT_FALSE(QX_Middle_Public_Proxy::GetCurveParams(ECurveTech_MACD).has_value());
  EXPECT_FALSE(QX_Middle_Public_Proxy::GetCurveGroup(1).has_value());
  EXPECT_EQ(-1, QX_Middle_Public_Proxy::GetSettingPageID(QStringLiteral("MACD")));
  EXPECT_TRUE(QX_Middle_Public_Proxy::GetSettingShowName(QStringLiteral("MACD")).isNull());
  EXPECT_TRUE(QX_Middle_Public_Proxy::convertTypeToShowName(ECurveTech_MACD).isNull());
  EXPECT_EQ(-1, QX_Middle_Public_Proxy::GetCurveTechTypeIndex(ECurveTech_MACD));
  EXPECT_FALSE(QX_Middle_Public_Proxy::LoadCurveTechFromLocal());
  EXPECT_EQ(-1, QX_Middle_Public_Proxy::GetCurveShown(ECurveTech_DPQYB));

  CVZString8 code;
  code = "600000";
  CVZString16 stockName;
  CVZString8 market;
  EXPECT_EQ(0, QX_Sql_Public_Proxy::GetStockName(code, stockName));
  EXPECT_EQ(0, QX_Sql_Public_Proxy::GetStockMarket(code, market));
  EXPECT_EQ(1, QX_Sql_Public_Proxy::GetMarketType(code));
  EXPECT_EQ(1, QX_Sql_Public_Proxy::GetDetailMarketType(code));
  EXPECT_FALSE(QX_Sql_Public_Proxy::isRepurchaseType(QStringLiteral("204001")));
  EXPECT_EQ(0, QX_Sql_Public_Proxy::AddSelfCode(code));
  EXPECT_EQ(0, QX_Sql_Public_Proxy::IsSelfStock(code));
  EXPECT_EQ(0, QX_Sql_Public_Proxy::UpdataStockFromServer(kInstanceStockList, nullptr));
  EXPECT_EQ(-1, QX_Sql_Public_Proxy::GetMarketVerByMarketId(1));
  EXPECT_EQ(-1, QX_Sql_Public_Proxy::GetVersionInDbByStockList());
  EXPECT_EQ(-1, QX_Sql_Public_Proxy::GetCbasCount());

  int value = 7;
  EXPECT_EQ(0, QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", value, "default"));
  EXPECT_EQ(7, value);
  EXPECT_TRUE(QX_Setting_Vars_Proxy::GetStockCode().isNull());

  EXPECT_FALSE(QX_Middle_Auto_Update_Proxy::LoadAppupdateFile(QByteArray("x")));
  EXPECT_FALSE(QX_Middle_Auto_Update_Proxy::CheckIfNeedUpdate());
  QX_Middle_Auto_Update_Proxy::RequestUpdateFileImmediate();
  EXPECT_TRUE(QX_UI_Public_Proxy::GetUserAccount().isNull());
}

TEST(DetailMarketTypeTest, MarketNumbersMapToTheirTypes) {
  struct Case {
    int market;
    int type;
  };
  for (Case c : {Case{-1, 1}, Case{17, 16}, Case{33, 16}, Case{19, 7}, Case{35, 7}, Case{181, 7},
                 Case{22, 22}, Case{23, 23}, Case{24, 2}, Case{65, 9}, Case{145, 6}, Case{146, 6}, Case{0, 3},
                 Case{16, 3}, Case{25, 4}, Case{1, 4}}) {
    EXPECT_EQ(c.type, VZDetailMarketTypeOfMarket(c.market)) << c.market;
  }
}

TEST(SwitchTextTest, OnlyTextsThatReadAsTrueSwitchOn) {
  struct Case {
    const char16_t* text;
    int on;
  };
  for (Case c :
       {Case{u"1", 1}, Case{u"YES", 1}, Case{u"yes", 1}, Case{u"true", 1}, Case{u"  +007", 1}, Case{u"0", 0},
        Case{u"000", 0}, Case{u"no", 0}, Case{u"", 0}, Case{u"-0", 0}, Case{u" T", 1}}) {
    CVZString16 text = S16(c.text);
    EXPECT_EQ(c.on, VZIsSwitchTextOn(&text)) << QString::fromUtf16(c.text).toStdString();
  }
  EXPECT_EQ(0, VZIsSwitchTextOn(nullptr));
}

// The trading answers: values go to the key store and the user defaults, messages to a tip.
class TradingAnswerTest : public testing::Test {
 protected:
  void SetUp() override { VZGetRecordingUiServices()->Reset(); }
  void TearDown() override { VZGetRecordingUiServices()->Reset(); }

  static std::string Secret(const char* name) {
    std::string value;
    return VZGetKeyStore()->ReadSecret(name, value) ? value : std::string("<none>");
  }

  vztest::ScopedFrameEnvironment m_env;
};

void AddCtrl(CVZStuffCtrlStruct& answer, unsigned short id, const char16_t* text, unsigned long type) {
  answer.AddCtrlId(id);
  answer.AddStrText(VZU16(text), static_cast<int>(std::char_traits<char16_t>::length(text)));
  answer.AddType(type);
}

TEST_F(TradingAnswerTest, DynamicSessionValuesGoTrimmedToTheKeyStore) {
  CVZStuffCtrlStruct answer;
  AddCtrl(answer, kTradeCtrlDynamicSession, u"  SID42 \r\n", 0);
  AddCtrl(answer, kTradeCtrlFundAccount, u" \r\n ", 0);
  AddCtrl(answer, 100, u"other", 0);
  QX_Middle_Public_Proxy::processDynSID(&answer);
  EXPECT_EQ("SID42", Secret(kVZSecretDynSID));
  EXPECT_EQ("<none>", Secret(kVZSecretFundAccount));
  EXPECT_FALSE(VZUserDefaults::Standard().HasKey(QStringLiteral("wtdynsid")));

  // A flagged control is skipped; the walk stops at the shortest list.
  CVZStuffCtrlStruct second;
  AddCtrl(second, kTradeCtrlDynamicSession, u"FLAGGED", 0x10000000UL);
  AddCtrl(second, kTradeCtrlFundAccount, u"F001", 0);
  second.AddCtrlId(kTradeCtrlDynamicSession);
  QX_Middle_Public_Proxy::processDynSID(&second);
  EXPECT_EQ("SID42", Secret(kVZSecretDynSID));
  EXPECT_EQ("F001", Secret(kVZSecretFundAccount));

  CVZStuffTextStruct wrongKind;
  QX_Middle_Public_Proxy::processDynSID(&wrongKind);
  QX_Middle_Public_Proxy::processDynSID(nullptr);
  EXPECT_EQ("F001", Secret(kVZSecretFundAccount));
}

TEST_F(TradingAnswerTest, StrategyTableIsStoredPerEntryAndServerMessagesAreShown) {
  CVZStuffTextStruct answer;
  const std::u16string text = u"A$x1#ka|va|kb|vb;B$1#q|w;X$1#a|b|c;;NoDollar1#k|v;Plain$none";
  answer.SetStrText(VZU16(text.c_str()), static_cast<int>(text.size()));
  QX_Middle_Public_Proxy::processWTCL(&answer);
  VZUserDefaults& d = VZUserDefaults::Standard();
  EXPECT_EQ(QStringList({"ka", "kb"}), d.ObjectForKey("clkey_A").toStringList());
  EXPECT_EQ(QStringList({"va", "vb"}), d.ObjectForKey("clvalue_A").toStringList());
  EXPECT_EQ(QStringList({"q"}), d.ObjectForKey("clkey_B").toStringList());
  EXPECT_EQ(QStringList({"a"}), d.ObjectForKey("clkey_X").toStringList());
  EXPECT_EQ(QStringList({"b"}), d.ObjectForKey("clvalue_X").toStringList());
  EXPECT_EQ(QStringList({"k"}), d.ObjectForKey("clkey_").toStringList());
  EXPECT_TRUE(d.HasKey("clkey_Plain"));
  EXPECT_TRUE(d.ObjectForKey("clkey_Plain").toStringList().isEmpty());
  EXPECT_TRUE(VZGetRecordingUiServices()->calls.isEmpty());

  CVZStuffTextStruct message;
  const std::u16string tip = u"\u670d\u52a1\u7e41\u5fd9";
  message.SetStrText(VZU16(tip.c_str()), static_cast<int>(tip.size()));
  message.SetType(16);
  QX_Middle_Public_Proxy::processWTCL(&message);
  EXPECT_EQ(QStringList({QStringLiteral("ShowTip  \u670d\u52a1\u7e41\u5fd9 0")}),
            VZGetRecordingUiServices()->calls);

  CVZStuffTextStruct emptyMessage;
  emptyMessage.SetType(32);
  QX_Middle_Public_Proxy::processWTCL(&emptyMessage);
  EXPECT_EQ(1, VZGetRecordingUiServices()->calls.size());
}

// The UI facade over the recording UI services.
class UiFacadeTest : public testing::Test {
 protected:
  void SetUp() override { VZGetRecordingUiServices()->Reset(); }
  void TearDown() override { VZGetRecordingUiServices()->Reset(); }
  CVZRecordingUiServices& ui() { return *VZGetRecordingUiServices(); }
  vztest::ScopedFrameEnvironment m_env;
};

TEST_F(UiFacadeTest, PagesGetTheirParametersAndRefreshReplaysTheHooksInOrder) {
  EXPECT_EQ(1, QX_UI_Public_Proxy::GogoPageWithId(2205, QStringLiteral("600000")));
  EXPECT_EQ(1, QX_UI_Public_Proxy::GogoPageWithId(2216, QString()));
  EXPECT_EQ(1, QX_UI_Public_Proxy::ShowLoginSignDlg());
  QX_UI_Public_Proxy::RefreshCurPage();
  EXPECT_EQ(
      QStringList({"GoToPageWithId 2205 {\"stockCode\":\"600000\"}", "GoToPageWithId 2216 {}",
                   "GoToPageWithId 2001 {\"Login\":\"YES\"}", "RunCurPageHook willDisappear",
                   "RunCurPageHook willAppear", "RunCurPageHook didDisappear", "RunCurPageHook didAppear"}),
      ui().calls);
  ui().m_curPageData = {{"stockCode", "000001"}};
  EXPECT_EQ(QStringLiteral("000001"), QX_UI_Public_Proxy::GetCurPageStockCode());
  ui().m_curPageData.clear();
  EXPECT_TRUE(QX_UI_Public_Proxy::GetCurPageStockCode().isNull());
  EXPECT_EQ(1, QX_UI_Public_Proxy::UpdateCurPageTitle());
}

TEST_F(UiFacadeTest, TipWithTitleWaitsForNoAlertOnlyWhenAsked) {
  CVZString16 title = S16(u"T");
  CVZString16 text = S16(u"body");
  ui().m_nAlertCount = 1;
  QX_UI_Public_Proxy::ShowTip(title, text, 1);
  EXPECT_TRUE(ui().calls.isEmpty());
  QX_UI_Public_Proxy::ShowTip(title, text, 0);
  ui().m_nAlertCount = 0;
  QX_UI_Public_Proxy::ShowTip(title, text, 1);
  EXPECT_EQ(QStringList({"ShowTip T body 0", "ShowTip T body 0"}), ui().calls);
}

TEST_F(UiFacadeTest, TipCountersStopAtTheirLimitAndPublicValuesIgnoreMissingValues) {
  const QString key = QStringLiteral("KLineVertical_TipCount");
  EXPECT_TRUE(QX_UI_Public_Proxy::shouldShowTips(key, 2));
  QX_UI_Public_Proxy::addShowTipsCount(key, 2);
  EXPECT_EQ(1, VZUserDefaults::Standard().IntegerForKey(key));
  QX_UI_Public_Proxy::addShowTipsCount(key, 2);
  QX_UI_Public_Proxy::addShowTipsCount(key, 2);
  EXPECT_EQ(2, VZUserDefaults::Standard().IntegerForKey(key));
  EXPECT_FALSE(QX_UI_Public_Proxy::shouldShowTips(key, 2));

  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("k"), QStringLiteral("v"));
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("k"), QVariant());
  EXPECT_EQ(QStringLiteral("v"), QX_UI_Public_Proxy::GetPublicValue(QStringLiteral("k")).toString());
  EXPECT_EQ(0, QX_UI_Public_Proxy::GetOnChuQuanState());
  QX_UI_Public_Proxy::SetChuQuanState(2);
  EXPECT_EQ(2, QX_UI_Public_Proxy::GetOnChuQuanState());
  QX_UI_Public_Proxy::RemovePublicValue(QStringLiteral("k"));
  EXPECT_FALSE(QX_UI_Public_Proxy::GetPublicValue(QStringLiteral("k")).isValid());
}

}  // namespace
