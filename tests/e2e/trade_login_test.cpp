// The trading logins of the trading kit over the real communication manager against the simulated broker's
// ledger: every login kind read by field and taken or refused, the connection's trading session (3000
// without one, the broker's drop, the logout), the login page's data as controls, and the automatic
// re-login on a session-open reply inside and outside the keep-online time.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/device_test_support.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "comm/login_test_support.h"
#include "comm/packet_head.h"
#include "config/config_manager.h"
#include "config/config_test_support.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "page_checks.h"
#include "sim_comm_fixture.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "trade/kit/trade_request.h"
#include "trade/session/trade_login_packet.h"
#include "trade/session/wt_auto_login_util.h"

namespace {

// The two accounts are opposites, so each can serve as the other's refusal case: 880001 sits in
// branch 0 with credit and no lock, 880002 in branch 1 with a lock and a communication password
// but no credit. The last line gives request 20501 a plain text answer, which the session test
// uses as its query.
constexpr char kTradeLoginLedger[] =
    "trade-branch 0 \"上海浦东营业部\"\n"
    "trade-branch 1 \"深圳福田营业部\"\n"
    "trade-account-type 0 \"资金账号\"\n"
    "trade-account-type 1 \"上海A股\"\n"
    "trade-account 880001 branch=0 type=0 password=246810 credit=1 mobile=13800000000 fund=880001 "
    "cash=250000.00 position=600000:1000:9.85\n"
    "trade-account 880002 branch=1 type=0 password=135790 tx-password=1234 lock=1 mobile=13900000000\n"
    "answer 20501 text \"balance=100\\r\\n\"\n";

constexpr int kTradeLoginLoginInstance = 40;

// The text is kept as a UTF-8 std::string, so an entry stays readable after the answer object it
// came from is gone.
struct TextAnswer {
  int instance = 0;
  int textId = 0;
  unsigned long type = 0;
  std::string text;
};

// The answers handed to components: texts with their id and type, control pages with their ids and texts.
class TradeLoginAnswerLog : public vztest::LoginAppUpcalls {
 public:
  // Records the answer first and then passes it to the base class, whose return value is kept. A
  // null answer is recorded nowhere but still reaches the base.
  int SetComptData(unsigned short instance, CVZStuffBaseStruct* answer, int offline) override {
    if (answer && answer->IsTextData()) {
      auto* text = static_cast<CVZStuffTextStruct*>(answer);
      texts.push_back({instance, text->GetTextId(), text->GetType(),
                       text->GetStrText() ? vztest::Utf8(*text->GetStrText()) : std::string()});
    }
    if (answer && answer->IsCtrlData()) {
      auto* ctrl = static_cast<CVZStuffCtrlStruct*>(answer);
      // Ids and texts are parallel lists read with one index. A null text becomes an empty string,
      // a repeated id keeps its last text, and an answer without an id list still adds an empty
      // page, so the number of pages equals the number of control answers.
      std::map<int, std::string> page;
      for (int i = 0; ctrl->GetCtrlId() && i < ctrl->GetCtrlId()->GetSize(); ++i) {
        const CVZString16* text = ctrl->GetStrText()->GetAt(i);
        page[ctrl->GetCtrlId()->GetAt(i)] = text ? vztest::Utf8(*text) : std::string();
      }
      controls.push_back(page);
    }
    return LoginAppUpcalls::SetComptData(instance, answer, offline);
  }
  std::vector<TextAnswer> texts;
  std::vector<std::map<int, std::string>> controls;
};

class TradeLoginSimTest : public vztest::TradeSimTest<TradeLoginAnswerLog> {
 protected:
  // Changes the re-login handler before the base class takes the fixture down. In tests that never
  // call Leave, m_pOldRelogin is still null and null is what gets set.
  void TearDown() override {
    VZSetTradeReloginUpcalls(m_pOldRelogin);
    TradeSimTest::TearDown();
  }

  // Extra lines go after the shared ledger. The lock service test counts on this order: it
  // describes 880002 a second time and expects the later line to take effect.
  void Start(const std::string& extra = "") { StartSim(kTradeLoginLedger + extra); }

  // The same broker behind its HTTP face, reached through the carrier's gateway (as the HTTP mode test).
  void StartHttp() {
    // Writes the whole configuration itself because it starts the simulator directly instead of
    // through StartSim. The ledger must therefore be added here too.
    const std::string config =
        std::string("port 0\npush-interval 0\nsession number 258\nsession passport-text \"") +
        vztest::kSimPassportText + "\"\n" + kTradeLoginLedger;
    ASSERT_TRUE(m_sim.Start({"--http-port", "0"}, config));
    // Port 0 leaves the choice of port to the system, so the real number is known only once the
    // simulator reports it. The server list below can't be written before that.
    const std::vector<int> ports = m_sim.WaitForPorts(1, "http listening ");
    ASSERT_EQ(ports.size(), 1u);
    // Only the type 3 server entry carries the simulator's port; the type 0 entry has fixed ports
    // that the simulator was not given. The sp entry names type 3 as well.
    const std::string commu =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<commu>\r\n"
        "<class name=\"server\" id=\"1\" type=\"0\" addr=\"127.0.0.1\" httpport=\"17080\" tcpport=\"1\" "
        "timeout=\"5\"/>\r\n<class name=\"server\" id=\"1\" type=\"3\" addr=\"127.0.0.1\" httpport=\"" +
        std::to_string(ports[0]) +
        "\" timeout=\"5\"/>\r\n<class name=\"sp\" id=\"4\" type=\"3\" order=\"1\"/>\r\n</commu>\r\n";
    std::string wide;
    // Widens each byte to UTF-16 little-endian by adding a zero byte, so "<?" becomes 3C 00 3F 00.
    // This holds only while the text is pure ASCII; a Chinese server name would come out as
    // garbage.
    for (char c : commu) {
      wide.push_back(c);
      wide.push_back('\0');
    }
    // cookie.dat holds nothing but the name of the other file. Both are written before InitConfigs
    // runs, and the manager is created after the configuration is registered.
    vztest::WriteWholeFile(m_folders.bundle().File("cookie.dat"), "commu.dat");
    vztest::WriteWholeFile(m_folders.bundle().File("commu.dat"), wide);
    m_config.InitConfigs();
    VZSetConfigManager(&m_config);
    m_manager = std::make_unique<CVZCommunicationManager>(nullptr);
    // HTTP mode is set before LogIn makes the first connection.
    m_manager->SetHttp(1);
  }

  // A result of 1 from ReConnect doesn't mean the link is up yet. The connection is completed
  // while the event loop runs, so the helper pumps until the manager reports it.
  void LogIn() {
    ASSERT_EQ(m_manager->ReConnect(kVZLinkQuote), 1);
    ASSERT_TRUE(vztest::PumpUntil([&] { return m_manager->IsConnectToServer(kVZLinkQuote) == 1; }));
  }

  // Login records in the order the broker wrote them, refused ones included. The list grows for as
  // long as the simulator runs, so callers compare against a running count and not against one.
  std::vector<std::string> Logins() const { return m_sim.RecordLines("trade login "); }

  // Waits for the count-th login record and the answer that followed it.
  std::string WaitForLogin(size_t count) {
    // The count starts at 1, so count 2 returns lines[1]. On a timeout the test is marked as
    // failed but goes on with an empty line, because a gtest ASSERT can't be used in a function
    // that returns a value.
    std::string line;
    EXPECT_TRUE(vztest::PumpUntil([&] {
      const std::vector<std::string> lines = Logins();
      if (lines.size() < count) return false;
      line = lines[count - 1];
      return true;
    })) << "no login record "
        << count;
    // The record shows that the broker has handled the login, not that the client has read the
    // reply. The extra 150 ms give the reply time to arrive before the caller looks at texts and
    // variables.
    vztest::Pump(150);
    return line;
  }

  std::string Var(const char* name) {
    CVZString8 value;
    if (!QX_Setting_Vars_Proxy::GetVariableValue(name, value, "default")) return "<none>";
    return value.Ptr();
  }

  // Sends a trading text of request id and waits for the answer to its instance.
  void SendText(int type, int instance, const std::string& body) {
    // Texts and control pages are counted together, since the caller doesn't say which kind it
    // expects. Any new one ends the wait, whatever its instance, so no other answer should be
    // outstanding when this is called.
    const size_t before = m_app.texts.size() + m_app.controls.size();
    TradeRequest request;
    request.requestType = type;
    request.pageId = 2602;
    request.instanceId = instance;
    // The instance number goes in front of the body as its own line: instance 8003 with "id=20501"
    // is sent as "[8003]", a line break, then "id=20501".
    request.text = QString::fromStdString("[" + std::to_string(instance) + "]\r\n" + body);
    ASSERT_EQ(VZSendTradeRequest(request), 1);
    ASSERT_TRUE(vztest::PumpUntil([&] { return m_app.texts.size() + m_app.controls.size() > before; }));
  }

  IVZTradeReloginUpcalls* m_pOldRelogin = nullptr;
};

// The account type is fixed at "0", the type both ledger accounts have. The communication password
// and the dynamic password stay empty unless a case passes them.
TradeLoginValues Values(const char* branch, const char* account, const char* password, const char* tx = "",
                        const char* dyn = "") {
  return {QString::fromUtf8(branch),   QStringLiteral("0"),   QString::fromUtf8(account),
          QString::fromUtf8(password), QString::fromUtf8(tx), QString::fromUtf8(dyn)};
}

// Each row pairs one send function with the record the broker should write for it. The rows share
// one connection and one broker, so their order matters: the SMS code is requested before the rows
// that use a code, and a session from an accepted row is still there for the next.
TEST_F(TradeLoginSimTest, EveryLoginKindIsReadByFieldAndTakenOrRefused) {
  struct Case {
    const char* name;
    std::function<int()> send;
    const char* kind;
    const char* fields;
    const char* page;
    const char* result;
    const char* reason;
  };
  // The number of fields alone doesn't settle the kind: "lock" and "auto" both have 6 on page
  // 2602, and "sms" and "credit" both have 4 but on pages 2682 and 2602. That is why kind, fields
  // and page are each checked.
  const std::vector<Case> cases = {
      {"page",
       [] {
         return VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("0", "880001", "246810"),
                                     std::nullopt);
       },
       "page", "9", "2602", "accepted", ""},
      {"page, wrong password",
       [] {
         return VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("0", "880001", "111111"),
                                     std::nullopt);
       },
       "page", "9", "2602", "refused", "账号或密码错误"},
      {"page, unknown account",
       [] {
         return VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("0", "770001", "246810"),
                                     std::nullopt);
       },
       "page", "9", "2602", "refused", "账号或密码错误"},
      {"page, other branch",
       [] {
         return VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("1", "880001", "246810"),
                                     std::nullopt);
       },
       "page", "9", "2602", "refused", "营业部或账户类型不符"},
      {"page, locked account",
       [] {
         return VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("1", "880002", "135790", "1234"),
                                     std::nullopt);
       },
       "page", "9", "2602", "refused", "该账户已开通连心锁，请使用连心锁登录"},
      {"sms code request",
       [] { return VZTradeSendSmsCodeRequest(kTradeLoginLoginInstance, Values("0", "880001", "246810")); },
       "sms", "4", "2682", "sms-sent", "短信验证码已发送至138****0000"},
      {"page with the sms code",
       [] {
         return VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("0", "880001", "246810"),
                                     QStringLiteral("888888"));
       },
       "page-sms", "15", "2602", "accepted", ""},
      {"page with a wrong sms code",
       [] {
         return VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("0", "880001", "246810"),
                                     QStringLiteral("123456"));
       },
       "page-sms", "15", "2602", "refused", "短信验证码错误"},
      {"credit",
       [] {
         return VZTradeSendPageCreditLogin(2602, kTradeLoginLoginInstance, Values("0", "880001", "246810"));
       },
       "credit", "4", "2602", "accepted", ""},
      {"credit without a margin account",
       [] {
         // 880002 is also a locked account, but a credit login is refused for its missing credit
         // flag, not for the lock.
         return VZTradeSendPageCreditLogin(2602, kTradeLoginLoginInstance, Values("1", "880002", "135790"));
       },
       "credit", "4", "2602", "refused", "该账户未开通融资融券"},
      {"lock",
       [] {
         return VZTradeSendLockLogin(2602, kTradeLoginLoginInstance, Values("1", "880002", "135790", "1234"));
       },
       "lock", "6", "2602", "accepted", ""},
      {"lock, wrong communication password",
       [] {
         return VZTradeSendLockLogin(2602, kTradeLoginLoginInstance, Values("1", "880002", "135790", "9999"));
       },
       "lock", "6", "2602", "refused", "通讯密码错误"},
      {"lock of an account without the service",
       [] { return VZTradeSendLockLogin(2602, kTradeLoginLoginInstance, Values("0", "880001", "246810")); },
       "lock", "6", "2602", "refused", "该账户未开通连心锁"},
      {"automatic",
       [] { return VZTradeSendAutoLogin(Values("0", "880001", "246810"), QString(), QString()); }, "auto",
       "6", "2602", "accepted", ""},
      {"automatic with a dynamic session never issued",
       [] {
         // The fund account is the right one; only the session "s7" was never handed out. Filling
         // in these two values turns the 6-field "auto" login into the 14-field "auto-dyn" one.
         return VZTradeSendAutoLogin(Values("0", "880001", "246810"), QStringLiteral("880001"),
                                     QStringLiteral("s7"));
       },
       "auto-dyn", "14", "2602", "refused", "动态会话已失效，请重新登录"},
      {"automatic credit", [] { return VZTradeSendAutoCreditLogin(Values("0", "880001", "246810")); },
       "credit", "4", "2602", "accepted", ""},
  };
  Start();
  LogIn();
  size_t count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t textsBefore = m_app.texts.size();
    m_ui.events.clear();
    // Without this reset, a "1" left by an earlier accepted row would satisfy the check for this
    // row, and a refusal could not be shown to leave the variable at 0.
    QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 0, "default");
    // The result 1 is expected for refused logins as well. It reports the sending; the broker's
    // verdict comes later through the record and the answer.
    ASSERT_EQ(c.send(), 1);
    const std::string line = WaitForLogin(++count);
    EXPECT_EQ(vztest::RecordField(line, "kind"), c.kind) << line;
    EXPECT_EQ(vztest::RecordField(line, "fields"), c.fields) << line;
    EXPECT_EQ(vztest::RecordField(line, "page"), c.page) << line;
    EXPECT_EQ(vztest::RecordField(line, "result"), c.result) << line;
    // No password reaches the record.
    EXPECT_EQ(line.find("246810"), std::string::npos) << line;
    EXPECT_EQ(line.find("135790"), std::string::npos) << line;
    const bool taken = std::string(c.result) == "accepted";
    if (taken) {
      EXPECT_EQ(vztest::RecordField(line, "reason"), "<none>") << line;
      ASSERT_TRUE(vztest::PumpUntil([&] { return Var("WtLogin") == "1"; }));
      // An accepted login brings no text here because this ledger sets no trade-tips line. With
      // one, a typed login would add a text, as the tips test shows.
      EXPECT_EQ(m_app.texts.size(), textsBefore);
    } else {
      EXPECT_EQ(vztest::RecordField(line, "reason"), c.reason) << line;
      ASSERT_TRUE(vztest::PumpUntil([&] { return m_app.texts.size() > textsBefore; }));
      const TextAnswer& text = m_app.texts.back();
      EXPECT_EQ(text.text, c.reason);
      EXPECT_EQ(text.type, 16u);
      // A refusal is text id 0; the SMS confirmation has none.
      EXPECT_EQ(text.textId, std::string(c.result) == "sms-sent" ? -1 : 0);
      // Read after the refusal text has arrived, so the 0 is the state after the answer and not
      // merely the value before it.
      EXPECT_EQ(Var("WtLogin"), "0");
    }
  }
}

// Takes one connection through the states without login, logged in, dropped by the broker, logged
// in again and logged out, and sends the same query in each state except right after the second
// login.
TEST_F(TradeLoginSimTest, ATradingSessionBelongsToItsConnectionUntilDroppedOrLoggedOut) {
  Start();
  LogIn();
  const std::string query = "id=20501\r\n";
  // Without a login the broker answers a sealed request with 3000, and a plain logout as well.
  SendText(kTradeRequestBusiness, 8003, query);
  EXPECT_EQ(m_app.texts.back().textId, 3000);
  EXPECT_EQ(m_app.texts.back().type, 16u);
  SendText(kTradeRequestPlain, 8004, "id=1817\r\nreqctrl=2021\r\n");
  EXPECT_EQ(m_app.texts.back().textId, 3000);

  ASSERT_EQ(
      VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("0", "880001", "246810"), std::nullopt), 1);
  WaitForLogin(1);
  ASSERT_EQ(Var("WtLogin"), "1");
  const size_t texts = m_app.texts.size();
  const size_t answers = m_app.delivered.size();
  SendText(kTradeRequestBusiness, 8003, query);
  ASSERT_TRUE(vztest::PumpUntil([&] { return m_app.delivered.size() > answers; }));
  // The same query that got 3000 above now reaches instance 8003 with exactly one text. Its id of
  // -1 marks an ordinary answer without a text id.
  EXPECT_EQ(m_app.delivered.back(), 8003);
  EXPECT_EQ(m_app.texts.size(), texts + 1);
  EXPECT_EQ(m_app.texts.back().textId, -1);

  // The broker loses the session: the next request gets 3000.
  ASSERT_TRUE(m_sim.Control("trade-drop 880001"));
  // The control command and the trading request reach the simulator by different ways. Waiting for
  // the command's record makes sure the session is gone before the query arrives.
  ASSERT_TRUE(vztest::PumpUntil([&] { return !m_sim.RecordLines("control trade-drop").empty(); }));
  SendText(kTradeRequestBusiness, 8003, query);
  EXPECT_EQ(m_app.texts.back().textId, 3000);

  // Logged in again, then out: the logout ends it too.
  ASSERT_EQ(
      VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("0", "880001", "246810"), std::nullopt), 1);
  WaitForLogin(2);
  // This is the same logout text that was answered with 3000 before the first login. With a
  // session open it gets the goodbye text instead.
  SendText(kTradeRequestPlain, 8004, "id=1817\r\nreqctrl=2021\r\n");
  EXPECT_EQ(m_app.texts.back().text, "您已退出交易");
  SendText(kTradeRequestBusiness, 8003, query);
  EXPECT_EQ(m_app.texts.back().textId, 3000);
  // The four are the query and the logout before any login, the query after the drop, and the
  // query after the logout.
  EXPECT_EQ(m_sim.RecordLines("trade no-session ").size(), 4u);
}

using vztest::Hex;

TEST_F(TradeLoginSimTest, APlainPasswordTextTravelsSealedAsATradingText) {
  Start();
  LogIn();
  // The payload check below shows what this builds: the line "[8010]", then "id=1812", then the
  // control value, each ended by a line break.
  const VZRequestText request =
      VZRequestText(8010, 1812).line("ctrlvalue_0", QStringLiteral("246810")).reqctrl(2020);
  const size_t texts = m_app.texts.size();
  ASSERT_EQ(VZSendTradePasswordText(2627, 8010, false, request), 1);
  ASSERT_TRUE(vztest::PumpUntil([&] { return m_app.texts.size() > texts; }));
  // Sent before any trading login: it brings a new key, and the broker opens it as a page text (type 0 of
  // 0x10000) and answers under that key.
  std::vector<std::string> plain = m_sim.RecordLines("plain ");
  // The broker writes two records for one packet: "plain" shows the content after opening, "recv"
  // the packet as it came in. The password must appear in the first and be absent from the second.
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(vztest::RecordField(plain[0], "newkey"), "1");
  EXPECT_EQ(vztest::RecordField(plain[0], "type"), "0");
  EXPECT_NE(vztest::RecordField(plain[0], "payload").find(Hex("[8010]\r\nid=1812\r\nctrlvalue_0=246810\r\n")),
            std::string::npos);
  const std::vector<std::string> received = m_sim.RecordLines("recv ", " page=2627 ");
  ASSERT_EQ(received.size(), 1u);
  // Only the first digit of the packet type is compared, so the lower digits may change without
  // breaking the test.
  EXPECT_EQ(vztest::RecordField(received[0], "type").substr(0, 3), "0x5") << received[0];
  EXPECT_EQ(received[0].find(Hex("246810")), std::string::npos);
  // The broker could open and read the text, but there is no trading session yet, hence 3000.
  EXPECT_EQ(m_app.texts.back().textId, 3000);

  // Under a confirmed key it goes in 3DES, the key kept.
  ASSERT_EQ(
      VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("0", "880001", "246810"), std::nullopt), 1);
  WaitForLogin(1);
  ASSERT_EQ(VZSendTradePasswordText(2627, 8010, false, request), 1);
  // The login in between leaves a "plain" record of its own. The first text is therefore entry 0,
  // the login entry 1 and this second text entry 2.
  ASSERT_TRUE(vztest::PumpUntil([&] { return m_sim.RecordLines("plain ").size() == 3; }));
  plain = m_sim.RecordLines("plain ");
  EXPECT_EQ(vztest::RecordField(plain[2], "newkey"), "0");
  EXPECT_EQ(vztest::RecordField(plain[2], "type"), "0");
  EXPECT_EQ(vztest::RecordField(m_sim.RecordLines("recv ", " page=2627 ").back(), "type").substr(0, 3),
            "0x1");
}

// Repeats the first half of the test above over HTTP. The packets are found under "http-recv"
// instead of "recv", and the payload is compared in its wide form.
TEST_F(TradeLoginSimTest, APlainPasswordTextTravelsSealedOverHttpToo) {
  StartHttp();
  LogIn();
  const size_t texts = m_app.texts.size();
  ASSERT_EQ(VZSendTradePasswordText(2627, 8010, false,
                                    VZRequestText(8010, 1812).line("ctrlvalue_0", QStringLiteral("246810"))),
            1);
  ASSERT_TRUE(vztest::PumpUntil([&] { return m_app.texts.size() > texts; }));
  const std::vector<std::string> posted = m_sim.RecordLines("http-recv ", " page=2627 ");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(vztest::RecordField(posted[0], "type").substr(0, 3), "0x5") << posted[0];
  const std::vector<std::string> plain = m_sim.RecordLines("plain ");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(vztest::RecordField(plain[0], "type"), "0");
  // HTTP texts stay UTF-16.
  std::string wide;
  // The zero is added as a character because appending the literal "\0" would add nothing: a C
  // string ends at its first zero byte.
  for (char c : std::string("ctrlvalue_0=246810\r\n")) wide += std::string(1, c) + '\0';
  EXPECT_NE(vztest::RecordField(plain[0], "payload").find(Hex(wide)), std::string::npos);
  EXPECT_EQ(posted[0].find(Hex(wide)), std::string::npos);
  // The answer came back under the key: the broker's 3000, for want of a trading login.
  EXPECT_EQ(m_app.texts.back().textId, 3000);
}

TEST_F(TradeLoginSimTest, TheDynamicSessionAfterALoginIsWhatTheFourteenFieldReloginCarries) {
  Start();
  LogIn();
  ASSERT_EQ(
      VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("0", "880001", "246810"), std::nullopt), 1);
  WaitForLogin(1);
  // The request the communication layer sends after a login (request 1836, instance 8002).
  SendText(kTradeRequestBusiness, 8002, "id=1836\r\n");
  ASSERT_EQ(m_app.controls.size(), 1u);
  // Indexing the map creates an empty string for an id that isn't there. The checks on fund and
  // session below thus also fail when the answer lacks one of these controls.
  const std::string fund = m_app.controls.back()[36643];
  const std::string session = m_app.controls.back()[36644];
  EXPECT_EQ(fund, "880001");
  ASSERT_FALSE(session.empty());

  // Both values come from the broker's answer, so this login differs from the refused "s7" row
  // only in carrying a session that was really issued.
  ASSERT_EQ(VZTradeSendAutoLogin(Values("0", "880001", "246810"), QString::fromStdString(fund),
                                 QString::fromStdString(session)),
            1);
  std::string line = WaitForLogin(2);
  EXPECT_EQ(vztest::RecordField(line, "kind"), "auto-dyn") << line;
  EXPECT_EQ(vztest::RecordField(line, "result"), "accepted") << line;
  // A newer one replaces it.
  SendText(kTradeRequestBusiness, 8002, "id=1836\r\n");
  // Makes sure the second request issued a different session. Otherwise the refusal below would
  // not show that the older one had been replaced.
  ASSERT_NE(m_app.controls.back()[36644], session);
  ASSERT_EQ(VZTradeSendAutoLogin(Values("0", "880001", "246810"), QString::fromStdString(fund),
                                 QString::fromStdString(session)),
            1);
  line = WaitForLogin(3);
  EXPECT_EQ(vztest::RecordField(line, "result"), "refused") << line;
}

TEST_F(TradeLoginSimTest, ATypedLoginBringsTheBrokersTipsAndTheLockInformationIsEmpty) {
  Start("trade-tips \"<p>今日<b>交易</b>提示</p>\"\n");
  LogIn();
  // The lock information of the login page: an empty text for an account without a lock state.
  SendText(kTradeRequestLock, 42, "id=20307\r\n");
  EXPECT_EQ(m_app.texts.back().text, "");
  EXPECT_EQ(m_app.texts.back().textId, -1);

  // Counted after the lock answer, so any later growth can only come from the logins.
  const size_t texts = m_app.texts.size();
  // The automatic login goes first. Its check needs the text count to stay unchanged, which would
  // no longer hold once the typed login had brought its tips.
  ASSERT_EQ(VZTradeSendAutoLogin(Values("0", "880001", "246810"), QString(), QString()), 1);
  WaitForLogin(1);
  EXPECT_EQ(m_app.texts.size(), texts) << "an automatic login brings no tips";
  ASSERT_EQ(
      VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("0", "880001", "246810"), std::nullopt), 1);
  WaitForLogin(2);
  ASSERT_TRUE(vztest::PumpUntil([&] { return m_app.texts.size() > texts; }));
  EXPECT_EQ(m_app.texts.back().textId, 3046);
  EXPECT_EQ(m_app.texts.back().type, 16u);
  EXPECT_EQ(m_app.texts.back().text, "<p>今日<b>交易</b>提示</p>");
  EXPECT_EQ(Var("WtLogin"), "1");
}

// No login succeeds in this test: the one attempt is refused and only makes 880002 the
// connection's last account. The requests sent below still get real answers and not 3000, so they
// don't depend on a trading session.
TEST_F(TradeLoginSimTest, TheLockServiceTellsTheLastAccountsStateOnceAndKeepsItsMessage) {
  Start(
      "trade-account 880002 branch=1 type=0 password=135790 tx-password=1234 lock=1 lock-state=1 "
      "lock-info=一|二\n");
  LogIn();
  SendText(kTradeRequestLock, 42, "id=20307\r\n");
  EXPECT_EQ(m_app.texts.back().textId, -1) << "no login tried yet";
  // A plain login of the locked account is refused; the connection's last account is now 880002.
  ASSERT_EQ(VZTradeSendPageLogin(2602, kTradeLoginLoginInstance, Values("1", "880002", "135790", "1234"),
                                 std::nullopt),
            1);
  WaitForLogin(1);
  SendText(kTradeRequestLock, 42, "id=20307\r\n");
  EXPECT_EQ(m_app.texts.back().textId, 3082);
  SendText(kTradeRequestLock, 42, "id=20307\r\n");
  EXPECT_EQ(m_app.texts.back().textId, -1) << "once per connection";

  // Codes: six digits pass; the record says how they went, never what they were.
  SendText(kTradeRequestLock, 43,
           "id=20302\r\n\r\nctrlcount=2\r\nctrlid_0=36901\r\nctrlvalue_0=123456\r\n"
           "ctrlid_1=36902\r\nctrlvalue_1=65432\r\n");
  EXPECT_EQ(m_app.texts.back().text, "动态口令错误，请重新输入");
  SendText(kTradeRequestLock, 43,
           "id=20302\r\n\r\nctrlcount=2\r\nctrlid_0=36901\r\nctrlvalue_0=123456\r\n"
           "ctrlid_1=36902\r\nctrlvalue_1=654321\r\n");
  EXPECT_EQ(m_app.texts.back().text, "令牌时钟同步成功");
  const std::vector<std::string> checks = m_sim.RecordLines("trade lock request=20302");
  // Both attempts are recorded, so the good one is entry 1.
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_NE(checks[1].find("codes=good"), std::string::npos) << checks[1];
  for (const std::string& line : m_sim.RecordLines("trade lock "))
    EXPECT_EQ(line.find("654321"), std::string::npos);

  // The reserved message: 3089 with its lines, changed by 20306's escaped GB18030 value.
  SendText(kTradeRequestBusiness, 44, "id=20305\r\n");
  EXPECT_EQ(m_app.texts.back().textId, 3089);
  // The ledger's lock-info is written as two parts with a bar between them; the bar arrives as a
  // line break.
  EXPECT_EQ(m_app.texts.back().text, "一\n二");
  // The value is percent-escaped byte by byte: C9 CF is 上, 0A the line break and CF C2 下. Request
  // 20308 below must return the same text in UTF-8.
  SendText(kTradeRequestBusiness, 44,
           "id=20306\r\nctrlcount=1\r\nctrlid_0=36910\r\nctrlvalue_0=%C9%CF%0A%CF%C2\r\n");
  EXPECT_EQ(m_app.texts.back().textId, 3088);
  SendText(kTradeRequestBusiness, 44, "id=20308\r\n");
  EXPECT_EQ(m_app.texts.back().text, "上\n下");
}

TEST_F(TradeLoginSimTest, TheLoginPageDataListsBranchesTypesAndTheMobilesAccount) {
  Start();
  LogIn();
  // Sent without any login, as a login page has to fill its lists first. The mobile number belongs
  // to 880002 in the ledger, so that account comes back in control 36611.
  SendText(kTradeRequestPlain, 41, "id=1818\r\nmobile=13900000000\r\n");
  ASSERT_EQ(m_app.controls.size(), 1u);
  std::map<int, std::string> page = m_app.controls.back();
  EXPECT_EQ(page[36609], "上海浦东营业部\n深圳福田营业部");
  // Each type carries its number directly in front of its name, with no separator, and the entries
  // are split by line breaks.
  EXPECT_EQ(page[36610], "0资金账号\n1上海A股");
  EXPECT_EQ(page[36611], "880002");
  EXPECT_EQ(page[36642], "0");
  SendText(kTradeRequestPlain, 41, "id=1818\r\nmobile=13700000000\r\n");
  // An unknown mobile number yields the literal word "null", not an empty string.
  EXPECT_EQ(m_app.controls.back()[36611], "null");
}

// The re-login record the login page leaves, and the time the app went to the background.
class TradeReloginSimTest : public TradeLoginSimTest {
 protected:
  // Sets up the state of an app left minutesAgo minutes earlier. It must run before LogIn, because
  // the reply that opens the session is what triggers the re-login.
  void Leave(double minutesAgo) {
    m_pOldRelogin = VZSetTradeReloginUpcalls(WtAutoLoginUtil::shared());
    // Replaces the whole record, so nothing from an earlier row survives. The values match 880001
    // in the ledger, which is why a re-login that does happen is accepted.
    m_ui.dictionaries[kVZPublicTradeAutoConnect] = {
        {kVZAutoConnectType, u"normal"},          {kVZAutoConnectBranch, u"0"},
        {kVZAutoConnectAccountType, u"0"},        {kVZAutoConnectAccount, u"880001"},
        {kVZAutoConnectTradePassword, u"246810"}, {kVZAutoConnectTxPassword, u""},
    };
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarAutoConnectValid, 1, "default");
    // The time is stored as text in seconds since the epoch: 9 minutes ago is the current time
    // less 540.
    const std::string last = std::to_string(static_cast<double>(std::time(nullptr)) - minutesAgo * 60.0);
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastConnectTime, last.c_str(), "default");
  }
};

TEST_F(TradeReloginSimTest, ASessionOpenReplyLogsInAgainOnlyWithinTheKeepOnlineTime) {
  struct Case {
    const char* file;  // null: no keep-online file
    double minutes;
    bool relogin;
  } cases[] = {
      {nullptr, 9, true}, {nullptr, 11, false}, {"3", 9, true},   {"3", 11, false},
      {"200", 9, true},   {"200", 11, false},   {"30", 29, true}, {"30", 31, false},
  };
  Start();
  // A first session names the app account; a record left under another account would be dropped.
  LogIn();
  m_manager->EndAllConnect();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file ? c.file : "no file") + " " + std::to_string(c.minutes));
    const std::string file = m_folders.documents().File("weituojiaoyikeeponlinetime.txt");
    // Rows without a file need the one from an earlier row gone; removing a file that isn't there
    // does no harm.
    std::remove(file.c_str());
    if (c.file) vztest::WriteWholeFile(file, c.file);
    Leave(c.minutes);
    m_ui.events.clear();
    // Login records pile up over the rows, so each row looks for one more than it started with.
    const size_t before = Logins().size();
    LogIn();
    if (c.relogin) {
      const std::string line = WaitForLogin(before + 1);
      EXPECT_EQ(vztest::RecordField(line, "kind"), "auto") << line;
      EXPECT_EQ(vztest::RecordField(line, "account"), "880001") << line;
      EXPECT_EQ(vztest::RecordField(line, "result"), "accepted") << line;
      ASSERT_TRUE(vztest::PumpUntil([&] { return Var("WtLogin") == "1"; }));
      // A re-login the connection started opens no page.
      EXPECT_TRUE(m_ui.Starting("goto").empty());
      EXPECT_EQ(Var(kVZVarIsConnecting), "NO");
      // After a successful re-login the record stays in place, whereas an expired one is removed
      // in the branch below.
      EXPECT_EQ(m_ui.dictionaries.count(kVZPublicTradeAutoConnect), 1u);
    } else {
      // There is no event to wait for when nothing should happen, so the loop runs for a fixed
      // time in which an unwanted login would show up.
      vztest::Pump(300);
      EXPECT_EQ(Logins().size(), before);
      EXPECT_EQ(m_ui.dictionaries.count(kVZPublicTradeAutoConnect), 0u);
      EXPECT_EQ(Var(kVZVarAutoConnectValid), "0");
    }
    // The next row needs a new session-open reply, so the connection is closed here. Clearing
    // WtLogin keeps this row's "1" from satisfying the next row's wait.
    m_manager->EndAllConnect();
    QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 0, "default");
  }
}

}  // namespace
