// The manager's account and user-data requests: their exact texts, the percent-encoding of the values
// they carry into a query, when they are not sent, the account-change clean-up, the personal-mail packet,
// the avatar fetch and the re-send a server asks for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "comm/comm_upcalls.h"
#include "comm/fake_quote_server.h"
#include "comm/packet_head.h"
#include "comm/service_upcalls.h"
#include "comm/tcp_session.h"
#include "config/affair_analyzer.h"
#include "config/config_manager.h"
#include "config/config_test_support.h"
#include "config/id_convertor.h"
#include "config/setting_manager.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

CVZString16 AccountS16(const std::u16string& s) {
  return CVZString16(reinterpret_cast<const unsigned short*>(s.data()), static_cast<int>(s.size()));
}

// Widens byte by byte, so only ASCII text keeps its characters; the tests write other characters
// as u"" literals.
std::u16string AccountU(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

// Copies by length, since UTF-16 parts contain zero bytes that would end a C string early. A null
// buffer gives an empty string, so a request without a text part fails its comparison instead of
// crashing the test.
std::string AccountBytes(const CVZSmartBuffer* b) {
  return b ? std::string(b->GetBuffer(), static_cast<size_t>(b->GetBufferLen())) : std::string();
}

// Keeps the low byte of each unit, which is enough for the ASCII values compared here. A string
// without storage reads as empty.
std::string Narrow(const CVZString16& s) {
  std::string out;
  for (int i = 0; s.Ptr() && i < s.GetLength(); ++i) out += static_cast<char>(s.Ptr()[i]);
  return out;
}

// The application side as the manager sees it: in the foreground, on WiFi and, until a test sets
// network, without a connection. The queue tests leave it so and inspect the requests where they
// wait.
class AppUpcalls : public IVZCommAppUpcalls {
 public:
  int IsHasNetWork() override { return network; }
  int IsForground() override { return 1; }
  int IsReachableViaWiFi() override { return 1; }
  int IsRequireRealtimeData(int) override { return 0; }
  int IsNeedShowStaticBar(int) override { return 0; }
  int GetUintOnce(const char*) override { return -1; }
  // Records only PersonalMail, so the lists a test compares do not depend on other values the
  // manager may set once.
  void SetUintOnce(const char* name, int value) override {
    if (std::string(name) == "PersonalMail") onces.push_back(std::string(name) + "=" + std::to_string(value));
  }
  void ReSetActionTime() override {}
  void AddActionRecord(const char*, int) override {}

  int network = 0;
  std::vector<std::string> onces;
};

// The services as the test sets them up, recording the calls the requests make.
class ServiceUpcalls : public IVZCommServiceUpcalls {
 public:
  int HasBrokerManager() override { return hasBroker; }
  void ClearBrokerData() override { calls.push_back("ClearBrokerData"); }
  float GetBrokerVersion() override { return brokerVersion; }
  void GetBrokerContent(CVZString16& out) override { out = AccountS16(brokerList); }
  void SetBrokerSelectIndex(int) override {}
  void SetBrokerValue(const CVZString16&, const char*, int) override {}
  void UpLoadBrokerUData() override {}
  void ClearPcSelfTitles() override { calls.push_back("ClearPcSelfTitles"); }
  float GetPcSelfTitlesVersion() override { return titleVersion; }
  void ResetCurveSettings() override { calls.push_back("ResetCurveSettings"); }
  void SetCurveSettingDataType(int type) override {
    calls.push_back("SetCurveSettingDataType=" + std::to_string(type));
  }
  // Without curve data the outputs stay untouched and the result is 0, which is how a case asks
  // for a query without a version.
  int GetCurveCustomData(CVZString16& content, CVZString16& version) override {
    if (!hasCurve) return 0;
    content = AccountS16(curveContent);
    version = AccountS16(curveVersion);
    return 1;
  }
  void UpgradeVersion() override { calls.push_back("UpgradeVersion"); }
  void LoadCurveTechFromLocal() override { calls.push_back("LoadCurveTechFromLocal"); }
  void SaveCurveTechToLocal() override { calls.push_back("SaveCurveTechToLocal"); }
  void setSendTime(int) override {}
  void IsSendCBASData(int) override {}
  void setUploadCBAS(int) override {}
  int IsWap() override { return 0; }
  int IsEdgeOpen() override { return 1; }
  int IsGPRS() override { return 0; }
  int GetCurAddr(CVZString16&) override { return 0; }
  int GetDeviceInfo(CVZString16& out) override {
    out = AccountS16(deviceInfo);
    return 1;
  }
  // Answers for WtAccount alone, and only when a test has given it a value; any other key is
  // reported as missing.
  int GetPublicValue(const char* key, CVZString16& out) override {
    if (std::string(key) != "WtAccount" || wtAccount.empty()) return 0;
    out = AccountS16(wtAccount);
    return 1;
  }
  CVZSettingManager* GetSettingManager() override { return store; }
  void GetBundleVersion(CVZString16& out) override { out = AccountS16(u"5.1.0"); }
  int GetAvatarServiceAddress(CVZString8& out) override {
    out = "http://avatar.test:8080";
    return 1;
  }
  // Plays back a script: the n-th call gets answers[n - 1], and a call past the end fails with an
  // empty buffer. The address is recorded before that check, so failed fetches count too. Clearing
  // urls also rewinds the script to its first answer.
  int FetchUrl(const CVZString8& url, CVZSmartBuffer& out) override {
    urls.emplace_back(url.Ptr(), static_cast<size_t>(url.GetLength()));
    out.Empty();
    if (urls.size() > answers.size()) return 0;
    const std::string& body = answers[urls.size() - 1];
    out.Append(body.data(), static_cast<int>(body.size()));
    return 1;
  }
  int64_t GetAvatarUpdateTime() override { return avatarTime; }
  // Keeps the time that GetAvatarUpdateTime hands back, so one fetch affects whether the next one
  // is due, as stored state would.
  void StoreAvatar(const CVZSmartBuffer& picture, int64_t updateTime) override {
    avatar = AccountBytes(&picture);
    avatarTime = updateTime;
  }
  void PostNotification(const char* name) override { notifications.push_back(name); }

  int hasBroker = 1;
  // Versions are floats that reach the request with one decimal: 2.5f is sent as ver=2.5 and 3.0f
  // as ver=3.0.
  float brokerVersion = 2.5f;
  std::u16string brokerList;
  float titleVersion = 1.0f;
  int hasCurve = 0;
  std::u16string curveContent;
  std::u16string curveVersion;
  std::u16string deviceInfo = u"HDInfo=MAC:m1,UDID:u1,IP:1.2.3.4\r\n";
  std::u16string wtAccount;
  // Borrowed, not owned; it stays null except in the account-change test, which points it at its
  // own store.
  CVZSettingManager* store = nullptr;
  std::vector<std::string> answers;
  std::vector<std::string> urls;
  int64_t avatarTime = 0;
  std::string avatar;
  std::vector<std::string> notifications;
  std::vector<std::string> calls;
};

using FakeServer = quotetest::PacketServer;

// The expected request texts spell out this id and the account below literally, so changing either
// means changing those texts as well.
constexpr char kUserId[] = "20001234";
constexpr char kAccount[] = "13800000000";

// Gives every test a manager wired to recording upcalls, a temporary configuration and a fake
// quote server on the loopback address. Tests call the manager directly and then read its queue,
// the recorded calls or the packets the server received.
class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both upcall tables go in before the manager is created, and the former ones are kept so that
    // TearDown can put them back for later tests.
    m_pOldApp = VZSetCommAppUpcalls(&m_app);
    m_pOldServices = VZSetCommServiceUpcalls(&m_services);
    VZSetSettingVariablesMgr(&m_vars);
    // The server entry carries the port the fake server listens on, so a quote connection made by
    // a test ends at that server.
    std::u16string xml = u"<config><class name=\"server\" id=\"1\" type=\"0\" addr=\"127.0.0.1\" tcpport=\"" +
                         AccountU(std::to_string(m_server.Port())) + u"\"/></config>";
    m_config.InitConfigs();
    m_config.LoadXmlBufToObj(reinterpret_cast<const unsigned short*>(xml.c_str()));
    VZSetConfigManager(&m_config);
    // Comes after VZSetConfigManager because the id convertor is reached through the config
    // manager; without one there is no place to keep the ids.
    SetUser(AccountU(kUserId), AccountU(kAccount));
    m_manager = std::make_unique<CVZCommunicationManager>(nullptr);
  }
  void TearDown() override {
    // The manager goes first, while the configuration, the variables and the upcalls it may still
    // use on its way out are in place. The rest is undone in the reverse order of SetUp.
    m_manager.reset();
    VZSetConfigManager(nullptr);
    VZSetSettingVariablesMgr(nullptr);
    VZSetCommServiceUpcalls(m_pOldServices);
    VZSetCommAppUpcalls(m_pOldApp);
  }

  // Stores both ids in the convertor the requests read them from. An empty user id stands for a
  // user who has none, which the user-data requests must refuse.
  void SetUser(const std::u16string& userId, const std::u16string& account) {
    VZGetIDConvertor()->SetUserId(AccountS16(userId));
    VZGetIDConvertor()->SetUserAccount(AccountS16(account));
  }

  // The text of the one request the action queued (UTF-16 as queued, or 8-bit).
  VZRequestCell* OnlyRequest() {
    // A fatal ASSERT cannot be used in a function that returns a value, so a wrong count is
    // reported here and null goes back for the caller to assert on. The cell belongs to the
    // manager's queue, so tests fetch it anew after CleanAllRequestList.
    EXPECT_EQ(m_manager->GetRequestCount(), 1);
    return m_manager->GetRequestCount() == 1 ? m_manager->GetRequestAt(0) : nullptr;
  }

  // Declared first so that it is destroyed last: the temporary folders outlast the configuration,
  // the server and the manager below.
  vztest::ScopedConfigFolders m_folders;
  AppUpcalls m_app;
  ServiceUpcalls m_services;
  CSettingVariablesMgr m_vars;
  FakeServer m_server;
  CVZConfigManager m_config;
  std::unique_ptr<CVZCommunicationManager> m_manager;
  IVZCommAppUpcalls* m_pOldApp = nullptr;
  IVZCommServiceUpcalls* m_pOldServices = nullptr;
};

// Each case prepares the services, runs one action and compares the whole queued cell. Texts are
// compared in full because the order of fields and the line ends are part of what is pinned: one
// query leaves out app and ver when there is no curve data, while the broker query without a
// broker manager still sends ver=1.0.
TEST_F(AccountTest, RequestTextsAreExact) {
  using Setup = std::function<void(ServiceUpcalls&)>;
  using Action = std::function<void(CVZCommunicationManager&)>;
  // One action with the page id, type and text it must queue. The type also decides how the text
  // is compared, as UTF-16 or as 8-bit bytes.
  struct Case {
    const char* name;
    Setup setup;
    Action action;
    unsigned pageId;
    uint32_t type;
    std::string text;  // 8-bit requests carry it as is, the others in UTF-16
  };
  const std::string frame = "[frame]\r\nid=";
  const Case cases[] = {
      {"desktop titles", [](ServiceUpcalls& s) { s.titleVersion = 1.0f; },
       [](CVZCommunicationManager& m) { m.RequestPCSelfTitles(); }, 2100, 0x10000,
       "DEBUG: RequestPCSelfTitles:\r\n[frame]\r\nid=2100\r\npageList=4\r\nreqPage=4\r\n[4]\r\nid=1101\r\n"
       "flag=post\r\nHost=udata\r\nUrl=reqtype=cc_query_zxgth&userid=20001234&type=hq,392,0&app=mobile&ver=1."
       "0"
       "&encoding=utf-8\r\n"},
      {"kline query without version", [](ServiceUpcalls& s) { s.hasCurve = 0; },
       [](CVZCommunicationManager& m) { m.RequestMobileKLineSetting(); }, 2101, 0x10000,
       "DEBUG: "
       "RequestMobileKLineSetting\r\n[frame]\r\nid=2101\r\npageList=7\r\nreqPage=7\r\n[7]\r\nid=1101\r\n"
       "flag=post\r\nHost=udata\r\nUrl=reqtype=cc_query_zxgth&userid=20001234&type=mobile,custom,kline"
       "&encoding=utf-8\r\n"},
      {"kline query with version",
       [](ServiceUpcalls& s) {
         // With curve data present the query adds app and ver; the content itself is not sent,
         // only its version.
         s.hasCurve = 1;
         s.curveContent = u"c";
         s.curveVersion = u"2.3";
       },
       [](CVZCommunicationManager& m) { m.RequestMobileKLineSetting(); }, 2101, 0x10000,
       "DEBUG: "
       "RequestMobileKLineSetting\r\n[frame]\r\nid=2101\r\npageList=7\r\nreqPage=7\r\n[7]\r\nid=1101\r\n"
       "flag=post\r\nHost=udata\r\nUrl=reqtype=cc_query_zxgth&userid=20001234&type=mobile,custom,kline"
       "&app=mobile&ver=2.3&encoding=utf-8\r\n"},
      {"kline save",
       [](ServiceUpcalls& s) {
         // The save sends content and version together, and unlike the query its text does not
         // begin with a DEBUG line.
         s.hasCurve = 1;
         s.curveContent = u"kline-params";
         s.curveVersion = u"1.1";
       },
       [](CVZCommunicationManager& m) { m.RecordMobileKLineSetting(); }, 2101, 0x10000,
       "[frame]\r\nid=2101\r\npageList=8\r\nreqPage=8\r\n[8]\r\nid=1101\r\nflag=post\r\nHost=udata\r\n"
       "Url=reqtype=cc_save_zxgth&userid=20001234&content=kline-params&type=mobile,custom,kline&ver=1.1"
       "&encoding=utf-8\r\n"},
      {"broker query", [](ServiceUpcalls& s) { s.brokerVersion = 2.5f; },
       [](CVZCommunicationManager& m) { m.RequestUserBrokerSetting(); }, 2102, 0x10000,
       "DEBUG: "
       "RequestUserBrokerSetting\r\n[frame]\r\nid=2102\r\npageList=11\r\nreqPage=11\r\n[11]\r\nid=1101\r\n"
       "flag=post\r\nHost=udata\r\nUrl=reqtype=cc_query_zxgth&userid=20001234&type=mobile,custom,yyblist"
       "&app=mobile&ver=2.5&encoding=utf-8\r\n"},
      {"broker query without broker list", [](ServiceUpcalls& s) { s.hasBroker = 0; },
       [](CVZCommunicationManager& m) { m.RequestUserBrokerSetting(); }, 2102, 0x10000,
       "DEBUG: "
       "RequestUserBrokerSetting\r\n[frame]\r\nid=2102\r\npageList=11\r\nreqPage=11\r\n[11]\r\nid=1101\r\n"
       "flag=post\r\nHost=udata\r\nUrl=reqtype=cc_query_zxgth&userid=20001234&type=mobile,custom,yyblist"
       "&app=mobile&ver=1.0&encoding=utf-8\r\n"},
      {"broker save, empty list",
       [](ServiceUpcalls& s) {
         // An empty broker list is still saved, as an empty content value, whereas a kline save
         // without content is not sent at all.
         s.brokerVersion = 3.0f;
         s.brokerList.clear();
       },
       [](CVZCommunicationManager& m) { m.RecordUserBrokerSetting(); }, 2102, 0x10000,
       "DEBUG: "
       "RecordUserBrokerSetting\r\n[frame]\r\nid=2102\r\npageList=11\r\nreqPage=11\r\n[11]\r\nid=1101\r\n"
       "flag=post\r\nHost=udata\r\nUrl=reqtype=cc_save_zxgth&userid=20001234&content=&ver=3.0"
       "&type=mobile,custom,yyblist&encoding=utf-8\r\nflag=post\r\n"},
      {"broker save",
       [](ServiceUpcalls& s) {
         s.brokerVersion = 3.0f;
         s.brokerList = u"list1";
       },
       [](CVZCommunicationManager& m) { m.RecordUserBrokerSetting(); }, 2102, 0x10000,
       "DEBUG: "
       "RecordUserBrokerSetting\r\n[frame]\r\nid=2102\r\npageList=11\r\nreqPage=11\r\n[11]\r\nid=1101\r\n"
       "flag=post\r\nHost=udata\r\nUrl=reqtype=cc_save_zxgth&userid=20001234&content=list1&ver=3.0"
       "&type=mobile,custom,yyblist&encoding=utf-8\r\nflag=post\r\n"},
      {"account information", [](ServiceUpcalls&) {},
       [](CVZCommunicationManager& m) { m.RequestAccountInfo(); }, 1002, kPacketType8BitText,
       "[frame]\r\nid=1002\r\npageList=3\r\nreqPage=3\r\nreqPageCount=1\r\n[3]\r\nid=2016\r\nhost=auth\r\n"
       "url=verify?reqtype=query_account&notcheck=1&account=13800000000&mode=2&encoding=gbk"},
      {"trading logout on account change", [](ServiceUpcalls&) {},
       [](CVZCommunicationManager& m) {
         // The logout request is queued only while a trading login is marked active, so the action
         // has to set the flag itself.
         QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
         // The accounts passed in stay empty, and the expected logout text contains no account: it
         // is built from the device information.
         CVZString16 a, b;
         m.SomethingForChangeAccount(a, b);
       },
       2608, kPacketType8BitText,
       "[frame]\r\nid=2608\r\npageList=5\r\nreqPage=5\r\nreqPageCount=1\r\n[5]\r\nid=1817\r\nreqctrl=2021\r\n"
       "HDInfo=MAC:m1,UDID:u1,IP:1.2.3.4\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // OnlyRequest expects exactly one cell, so what the previous case queued has to go first.
    m_manager->CleanAllRequestList();
    // Assigning a fresh object resets every field, so a setting such as hasBroker = 0 does not
    // reach the next case. The assignment keeps the address of m_services, which is the one
    // registered with the manager.
    ServiceUpcalls fresh;
    m_services = fresh;
    c.setup(m_services);
    c.action(*m_manager);
    VZRequestCell* cell = OnlyRequest();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_nPageId, c.pageId);
    EXPECT_EQ(cell->m_nRequestType, c.type);
    EXPECT_EQ(cell->m_nLink, kVZLinkQuote);
    EXPECT_EQ(cell->m_nHeadInstanceId, kHeadInstanceIdFrame);
    EXPECT_EQ(cell->m_nReserved2, 3);
    // These requests are text only; a data part would mean that extra bytes go out with the text.
    EXPECT_EQ(cell->m_pDataPart, nullptr);
    EXPECT_EQ(AccountBytes(cell->m_pTextPart.get()),
              c.type == kPacketType8BitText ? c.text : quotetest::Utf16Bytes(AccountU(c.text)));
  }
}

// Values are escaped one by one before they are joined into the query, so separators inside a
// value stay data while those of the query keep their meaning.
TEST_F(AccountTest, QueryValuesArePercentEncodedSoTheyCannotRewriteTheQuery) {
  // Unescaped, the & would begin a parameter named x and the line break would end the Url line,
  // leaving Host=evil as a line of its own. The last character of the account is outside ASCII, so
  // it shows which encoding is used.
  SetUser(u"7&x=1\r\nHost=evil", u"a&b=c\r\nz\u5F20");
  m_services.hasCurve = 1;
  // Covers the characters easily got wrong: the percent sign becomes %25, the space %20 rather
  // than a plus, and a real plus %2B.
  m_services.curveContent = u"a=b&c%d +";
  m_services.curveVersion = u"1.1";
  // These requests declare utf-8, so a character outside ASCII is escaped as its UTF-8 bytes:
  // U+8425 becomes %E8%90%A5.
  m_services.brokerList = u"\u8425\u4E1A\u90E8&<x>";
  m_services.brokerVersion = 3.0f;
  // The id is ASCII throughout, so one expected form serves both user-data requests; CR and LF
  // appear in it as %0D%0A.
  const std::string userId = "7%26x%3D1%0D%0AHost%3Devil";

  m_manager->RecordMobileKLineSetting();
  VZRequestCell* cell = OnlyRequest();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(
      AccountBytes(cell->m_pTextPart.get()),
      quotetest::Utf16Bytes(AccountU(
          "[frame]\r\nid=2101\r\npageList=8\r\nreqPage=8\r\n[8]\r\nid=1101\r\nflag=post\r\nHost=udata\r\n"
          "Url=reqtype=cc_save_zxgth&userid=" +
          userId + "&content=a%3Db%26c%25d%20%2B&type=mobile,custom,kline&ver=1.1&encoding=utf-8\r\n")));

  m_manager->CleanAllRequestList();
  m_manager->RecordUserBrokerSetting();
  cell = OnlyRequest();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(
      AccountBytes(cell->m_pTextPart.get()),
      quotetest::Utf16Bytes(AccountU(
          "DEBUG: RecordUserBrokerSetting\r\n[frame]\r\nid=2102\r\npageList=11\r\nreqPage=11\r\n[11]\r\n"
          "id=1101\r\nflag=post\r\nHost=udata\r\nUrl=reqtype=cc_save_zxgth&userid=" +
          userId +
          "&content=%E8%90%A5%E4%B8%9A%E9%83%A8%26%3Cx%3E&ver=3.0&type=mobile,custom,yyblist"
          "&encoding=utf-8\r\nflag=post\r\n")));

  // The account query says it is GBK: the account's bytes are that encoding's.
  m_manager->CleanAllRequestList();
  // U+5F20 has to appear as its GBK bytes, %D5%C5. In UTF-8 it would be %E5%BC%A0, which does not
  // match the encoding=gbk at the end of the query.
  m_manager->RequestAccountInfo();
  cell = OnlyRequest();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(
      AccountBytes(cell->m_pTextPart.get()),
      "[frame]\r\nid=1002\r\npageList=3\r\nreqPage=3\r\nreqPageCount=1\r\n[3]\r\nid=2016\r\nhost=auth\r\n"
      "url=verify?reqtype=query_account&notcheck=1&account=a%26b%3Dc%0D%0Az%D5%C5&mode=2&encoding=gbk");
}

// Takes away one precondition at a time and checks that nothing is queued: the user id, a
// registered account, the curve version or content, and finally the config manager.
TEST_F(AccountTest, RequestsWithoutTheirValuesAreNotSent) {
  using Action = std::function<void(CVZCommunicationManager&)>;
  // The actions that put the user id into their query. The account request is left out because it
  // sends the account instead, and is tested separately below.
  const std::pair<const char*, Action> userData[] = {
      {"titles", [](CVZCommunicationManager& m) { m.RequestPCSelfTitles(); }},
      {"kline query", [](CVZCommunicationManager& m) { m.RequestMobileKLineSetting(); }},
      {"kline save", [](CVZCommunicationManager& m) { m.RecordMobileKLineSetting(); }},
      {"broker query", [](CVZCommunicationManager& m) { m.RequestUserBrokerSetting(); }},
      {"broker save", [](CVZCommunicationManager& m) { m.RecordUserBrokerSetting(); }},
  };
  // Complete curve data, so that the kline save has only the missing user id as a reason not to be
  // sent.
  m_services.hasCurve = 1;
  m_services.curveContent = u"c";
  m_services.curveVersion = u"1.0";

  SetUser(u"", AccountU(kAccount));
  for (const auto& [name, action] : userData) {
    action(*m_manager);
    EXPECT_EQ(m_manager->GetRequestCount(), 0) << name << " without user id";
  }

  // A provisional account: the broker list and the account information need a registered one.
  SetUser(AccountU(kUserId), u"mt_12345678901");
  m_manager->RequestUserBrokerSetting();
  m_manager->RecordUserBrokerSetting();
  m_manager->RequestAccountInfo();
  EXPECT_EQ(m_manager->GetRequestCount(), 0);
  // The same provisional account does not hold back the desktop titles, which shows that the check
  // belongs to single requests and not to all of them.
  m_manager->RequestPCSelfTitles();
  EXPECT_EQ(m_manager->GetRequestCount(), 1);
  m_manager->CleanAllRequestList();

  // A settings save needs both content and version, and then keeps no local copy either.
  SetUser(AccountU(kUserId), AccountU(kAccount));
  // The first save lacks only the version and the second only the content, so each check is met
  // alone.
  m_services.curveVersion.clear();
  m_services.calls.clear();
  m_manager->RecordMobileKLineSetting();
  m_services.curveVersion = u"1.0";
  m_services.curveContent.clear();
  m_manager->RecordMobileKLineSetting();
  EXPECT_EQ(m_manager->GetRequestCount(), 0);
  // The version is upgraded before the values are checked, so both refused saves still record
  // UpgradeVersion. SaveCurveTechToLocal is absent because it runs only for a save that goes on.
  EXPECT_EQ(m_services.calls, (std::vector<std::string>{"UpgradeVersion", "UpgradeVersion"}));

  // Removes the id convertor along with the config manager. The requests must then return without
  // queueing anything instead of using a null convertor.
  VZSetConfigManager(nullptr);
  for (const auto& [name, action] : userData) {
    action(*m_manager);
    EXPECT_EQ(m_manager->GetRequestCount(), 0) << name << " without id convertor";
  }
  m_manager->RequestAccountInfo();
  EXPECT_EQ(m_manager->GetRequestCount(), 0);
  // Put back so that the manager is destroyed in TearDown with its configuration in place, as in
  // the other tests.
  VZSetConfigManager(&m_config);
}

// The order matters: the upgrade has to come before the version is read for the request, and the
// local copy after it, so that the copy kept is the state that was sent.
TEST_F(AccountTest, SettingsSaveUpgradesTheVersionFirstAndKeepsALocalCopyAfter) {
  m_services.hasCurve = 1;
  m_services.curveContent = u"c";
  m_services.curveVersion = u"1.1";
  // The query accounts for the leading LoadCurveTechFromLocal; the other two calls come from the
  // save.
  m_manager->RequestMobileKLineSetting();
  m_manager->RecordMobileKLineSetting();
  EXPECT_EQ(m_manager->GetRequestCount(), 2);
  EXPECT_EQ(m_services.calls,
            (std::vector<std::string>{"LoadCurveTechFromLocal", "UpgradeVersion", "SaveCurveTechToLocal"}));
}

// Runs the change once with a trading login and once without. The per-user data is cleared both
// times, while the logout request depends on the login.
TEST_F(AccountTest, AccountChangeClearsPerUserStateAndEndsTheTradingLogin) {
  CVZSettingManager store;
  m_services.store = &store;
  const CVZString16 mobile = AccountS16(u"Mobile");
  // A record under Mobile that the change has to remove. It is stored once, so the second pass
  // runs the clean-up with nothing there to remove.
  ASSERT_EQ(store.SetRecordset(mobile, "x", 1), 1);

  for (int wtLogin : {1, 0}) {
    SCOPED_TRACE(wtLogin);
    m_manager->CleanAllRequestList();
    m_services.calls.clear();
    QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", wtLogin, "default");
    QX_Setting_Vars_Proxy::SetVariableValue("XinYongWtLogin", wtLogin, "default");
    CVZString16 newAccount, oldAccount;
    m_manager->SomethingForChangeAccount(newAccount, oldAccount);

    CVZSmartBuffer out;
    // A result of 0 means that no record is left under that name.
    EXPECT_EQ(store.GetRecordset(mobile, out), 0);
    EXPECT_EQ(m_services.calls,
              (std::vector<std::string>{"ClearBrokerData", "ClearPcSelfTitles", "ResetCurveSettings",
                                        "SetCurveSettingDataType=0"}));
    // Starts at a value that is neither logged in nor logged out, so a read that writes nothing
    // fails the comparison.
    int value = -1;
    QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", value, "default");
    EXPECT_EQ(value, 0);
    QX_Setting_Vars_Proxy::GetVariableValue("XinYongWtLogin", value, "default");
    EXPECT_EQ(value, 0);
    // Only an active trading login is logged out; its instance id is not kept registered.
    ASSERT_EQ(m_manager->GetRequestCount(), wtLogin);
    if (wtLogin) {
      // The logout names page 5 in its text but must not ask for a new packet id, and the empty
      // page list below confirms that this instance was not registered.
      EXPECT_EQ(m_manager->GetRequestAt(0)->m_bNewPacketId, 0);
    }
    CVZString16 pageList;
    EXPECT_EQ(m_manager->GetPageListString(pageList), 0);
  }
}

// The account is available from the start, so the login flag alone decides. Without a login the
// output keeps what it held, which the word keep makes visible.
TEST_F(AccountTest, TradingFundAccountNeedsAnActiveTradingLogin) {
  m_services.wtAccount = u"310001";
  CVZString16 out = AccountS16(u"keep");
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 0, "default");
  m_manager->GetZjzhId(out);
  EXPECT_EQ(Narrow(out), "keep");
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
  m_manager->GetZjzhId(out);
  EXPECT_EQ(Narrow(out), "310001");
}

TEST_F(AccountTest, UserIdFromThePassportOnlyWhenItNamesOne) {
  // Builds a passport as the manager stores it: a zeroed head of kVZPassportTextOffset bytes whose
  // first two hold the text length in little-endian order, then the text itself. The length field
  // limits the text to 65535 bytes.
  auto setPassport = [&](const std::string& text) {
    CVZSmartBuffer& passport = m_manager->GetPassportBuffer();
    passport.Empty();
    char head[kVZPassportTextOffset] = {};
    VZWriteLE16(head, static_cast<uint16_t>(text.size()));
    passport.Append(head, kVZPassportTextOffset);
    passport.Append(text.data(), static_cast<int>(text.size()));
  };
  CVZString16 out = AccountS16(u"keep");
  // This text has an account line but no userid line, so the output must stay as it was and the
  // account must not be taken in its place.
  setPassport("sid=1\r\naccount=13800000000\r\nlevel=2\r\nexpire=9");
  m_manager->GetUserIdFromPassport(out);
  EXPECT_EQ(Narrow(out), "keep");
  // The id stands between two other lines, so it has to be cut at its line end: 555 without the
  // expire line that follows.
  setPassport("sid=1\r\naccount=13800000000\r\nuserid=555\r\nexpire=9");
  m_manager->GetUserIdFromPassport(out);
  EXPECT_EQ(Narrow(out), "555");
}

// The registration bypasses the request queue. Without a connected session it still uses up a
// packet id, so the counter moves from 9 to 10 although nothing is queued.
TEST_F(AccountTest, PersonalMailRegistrationGoesStraightToTheQuoteSession) {
  m_manager->SetPacketIdCounter(9);
  m_manager->ResistrationPersionalMail();
  EXPECT_EQ(m_manager->GetRequestCount(), 0);
  EXPECT_EQ(m_manager->GetPacketIdCounter(), 10u);

  // ReConnect needs the network reported as present, so the flag is set before it is called.
  m_app.network = 1;
  ASSERT_EQ(m_manager->ReConnect(kVZLinkQuote), 1);
  // Client and fake server share this thread, so the condition polls the server each time; without
  // that the connection would wait for a peer that never gets its turn.
  ASSERT_TRUE(vztest::PumpUntil([&] {
    m_server.Poll();
    return m_manager->GetSessionStat(kVZLinkQuote) == kVZSessionConnected;
  }));
  // Set again after connecting, which may use ids itself, so that the packet sent next carries the
  // known id 21.
  m_manager->SetPacketIdCounter(20);
  m_manager->ResistrationPersionalMail();
  // Looks the packet up by page id, since the session may send others before it. The pointer
  // refers into the server's list and holds only until another packet is added, so the server is
  // not polled again once it is found.
  auto mail = [&]() -> const std::string* {
    for (const std::string& p : m_server.packets) {
      VZMini_DataHead head;
      if (head.CopyFromMem(p.data(), static_cast<int>(p.size())) && head.m_nPageId == 8888) return &p;
    }
    return nullptr;
  };
  ASSERT_TRUE(vztest::PumpUntil([&] {
    m_server.Poll();
    return mail() != nullptr;
  }));
  // Little-endian bytes: 1c 00 is the head size of 28, 15 the packet id 21, 00 00 01 00 the type
  // 0x10000, 04 the data length and b8 22 the page 8888. Four data bytes follow the head. Each
  // piece gives its length, because a zero byte would otherwise end the literal.
  const std::string expected =
      std::string("\x1c\x00", 2) + std::string("\x15\x00\x00\x00", 4) + std::string("\x00\x00\x01\x00", 4) +
      std::string("\x00\xff", 2) + std::string("\x04\x00\x00\x00", 4) + std::string("\xb8\x22\x00\x00", 4) +
      std::string(4, '\0') + std::string(4, '\0') + std::string("\x04\x00\x00\x02", 4);
  EXPECT_EQ(*mail(), expected);
  EXPECT_EQ(m_manager->GetPacketIdCounter(), 21u);
  m_manager->EndAllConnect();
}

// The fetch takes two steps: the avatar service answers with JSON naming a picture address, then
// that picture is loaded and stored with the current time. A fixed clock makes the one-day limit
// testable to the second.
TEST_F(AccountTest, AvatarIsFetchedAtMostOnceADayAndOnlyFromAWebAddress) {
  CVZScopedTestClock clock(1700000000);
  // The space in the picture address has to be sent as %20, as the second recorded address shows.
  m_services.answers = {R"({"imgurl":"http://img.test/p 1.png"})", "PNGDATA"};
  // Called directly, so the whole fetch has finished by the time the recorded calls are checked.
  CVZCommunicationManager::RequestAvatarWithThread(m_manager.get(), nullptr);
  EXPECT_EQ(m_services.urls,
            (std::vector<std::string>{"http://avatar.test:8080/mobile/sendUserPic.php?account=13800000000"
                                      "&userid=20001234&platform=iphone&appver=5.1.0",
                                      "http://img.test/p%201.png"}));
  EXPECT_EQ(m_services.avatar, "PNGDATA");
  EXPECT_EQ(m_services.avatarTime, 1700000000);
  EXPECT_EQ(m_services.notifications, (std::vector<std::string>{"UpdateAvatarSuccess"}));

  // Within a day nothing is fetched; after it, again.
  m_services.urls.clear();
  // Exactly 86400 seconds after the stored time is still within the day; the fetch is due from
  // 86401 on.
  clock.Set(1700000000 + 86400);
  CVZCommunicationManager::RequestAvatarWithThread(m_manager.get(), nullptr);
  EXPECT_TRUE(m_services.urls.empty());
  clock.Set(1700000000 + 86401);
  CVZCommunicationManager::RequestAvatarWithThread(m_manager.get(), nullptr);
  // Two addresses mean the full sequence ran again, as clearing urls had rewound the scripted
  // answers.
  EXPECT_EQ(m_services.urls.size(), 2u);

  // A picture address that is no web address, or an answer that is no JSON, changes nothing.
  for (const char* answer : {R"({"imgurl":"file:///etc/passwd"})", "not json", R"({"other":1})"}) {
    // Resets the stored time, as the fetch just above would otherwise hold these back for a day
    // and the answers would not be looked at.
    m_services.avatarTime = 0;
    m_services.avatar.clear();
    m_services.notifications.clear();
    m_services.urls.clear();
    // A picture stands ready as the second answer, so a wrongly accepted address would show as a
    // second fetch and a stored avatar.
    m_services.answers = {answer, "PNGDATA"};
    CVZCommunicationManager::RequestAvatarWithThread(m_manager.get(), nullptr);
    EXPECT_EQ(m_services.urls.size(), 1u) << answer;
    EXPECT_TRUE(m_services.avatar.empty()) << answer;
    EXPECT_TRUE(m_services.notifications.empty()) << answer;
  }
  // A null manager has to be tolerated; the check is that the call returns.
  CVZCommunicationManager::RequestAvatarWithThread(nullptr, nullptr);
}

// A text answer of type 0x91 for the packet id of a recorded request.
std::string TimedTextAnswer(uint32_t packetId, const std::u16string& text) {
  // The body is a zero word, the number of UTF-16 units and the units themselves, low byte first.
  // For "9901," the count is 5 and the body 2 + 2 + 10 = 14 bytes.
  std::string data;
  auto u16 = [&data](unsigned v) {
    data.push_back(static_cast<char>(v & 0xFF));
    data.push_back(static_cast<char>(v >> 8));
  };
  u16(0);
  u16(static_cast<unsigned>(text.size()));
  for (char16_t c : text) u16(c);
  VZMini_DataHead head;
  head.m_nPacketId = packetId;
  head.m_nType = kAnswerTypeTimed;
  head.m_nInstanceId = 10001;
  // Counts the body in bytes, unlike the count inside it, and has to be set before the head is
  // written out.
  head.m_lDataLength = static_cast<uint32_t>(data.size());
  head.m_nPageId = 2205;
  CVZSmartBuffer packet;
  head.AppendTo(packet);
  packet.Append(data.data(), static_cast<int>(data.size()));
  return AccountBytes(&packet);
}

// A text answer starting with one of certain codes makes the manager queue the recorded request
// again. The record is found by the packet id of the answer, so an answer for an unknown id
// repeats nothing.
TEST_F(AccountTest, ServerAskedResendRepeatsTheRecordedRequestAsItWasSent) {
  CVZAffairAnalyzer analyzer;
  // The analyzer holding the records is replaced for this test and the former one put back at the
  // end, because it is shared beyond the fixture.
  CVZAffairAnalyzer* oldAnalyzer = VZSetAffairAnalyzer(&analyzer);
  const std::string sent =
      "[frame]\r\nid=2205\r\npageList=10001\r\nreqPage=10001\r\nreqPageCount=1\r\n[10001]\r\nid=1236\r\n";
  CVZSmartBuffer textPart;
  // The request only points to this buffer, which therefore has to live as long as request is used
  // for signing in the loop.
  textPart.Append(sent.data(), static_cast<int>(sent.size()));
  VZAffairRequest request;
  request.nPageId = 2205;
  request.nType = kPacketType8BitText;
  request.pTextPart = &textPart;

  // The packet id is the one in the answer; the request is recorded under 77 in every case, so 78
  // stands for an answer without a record.
  struct Case {
    uint32_t packetId;
    std::u16string text;
    int resent;
    std::vector<std::string> onces;
  };
  // The code 1234 asks for nothing, while 9901, 9902 and 9903 each bring one re-send. Only 9902
  // also sets PersonalMail to 1.
  const Case cases[] = {
      {77, u"1234,", 0, {}}, {77, u"9901,", 1, {}}, {77, u"9902,", 1, {"PersonalMail=1"}},
      {77, u"9903,", 1, {}}, {78, u"9901,", 0, {}},  // no record of that request
  };
  for (const Case& c : cases) {
    m_manager->CleanAllRequestList();
    m_app.onces.clear();
    // The answer settles the record, so every case records its request anew.
    VZSignAffair(request, 77);
    // Makes sure the record exists, so that a count of 0 after the answer comes from the answer
    // and not from a failed signing.
    ASSERT_NE(analyzer.GetAffairFrameDataUnitWithId(77), nullptr);
    std::string answer = TimedTextAnswer(c.packetId, c.text);
    m_manager->ReceiveData(answer.data(), static_cast<long>(answer.size()), kVZLinkQuote, 0);
    EXPECT_EQ(m_app.onces, c.onces) << c.packetId;
    ASSERT_EQ(m_manager->GetRequestCount(), c.resent) << c.packetId;
    if (!c.resent) continue;
    VZRequestCell* cell = m_manager->GetRequestAt(0);
    EXPECT_EQ(cell->m_nPageId, 2205u);
    EXPECT_EQ(cell->m_nRequestType, kPacketType8BitText);
    EXPECT_EQ(cell->m_nHeadInstanceId, kHeadInstanceIdFrame);
    // The text has to be the recorded bytes unchanged, still 8-bit, with the same page list and
    // line ends.
    EXPECT_EQ(AccountBytes(cell->m_pTextPart.get()), sent);
  }
  CVZString16* none = nullptr;
  // The last case left the queue empty, so the count of 0 afterwards shows that a null text queues
  // nothing.
  m_manager->FillRequest(77, none);
  EXPECT_EQ(m_manager->GetRequestCount(), 0);
  VZSetAffairAnalyzer(oldAnalyzer);
}

}  // namespace
