// The quote login and the trading login against the simulated broker over 127.0.0.1: a full login, then a
// passport login on the next connection; a passport refresh the server asks for; the trading login answered
// under the client's new session key (and refused when it is not); a trading request the broker reads
// with the key it unwrapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "comm/login_test_support.h"
#include "comm/packet_head.h"
#include "config/affair_analyzer.h"
#include "config/config_manager.h"
#include "config/config_test_support.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "page_checks.h"
#include "sim_comm_fixture.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

constexpr char kPassportText[] = "account=13800000000\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n";

using vztest::Hex;

// A binary trading-login packet (a credit login): a field count, then numbered length-prefixed fields;
// the last is the password.
const std::string kTradingLogin(
    "\x04\x02"
    "\x00\x01\x00"
    "0"
    "\x01\x01\x00"
    "1"
    "\x02\x05\x00"
    "A1001"
    "\x03\x06\x00"
    "secret",
    27);
// The same block as the broker's record keeps it.
const std::string kTradingLoginMasked(
    "\x04\x02"
    "\x00\x01\x00"
    "0"
    "\x01\x01\x00"
    "1"
    "\x02\x05\x00"
    "A1001"
    "\x03\x03\x00"
    "***",
    24);

// The passport as the simulator builds it from its text.
std::string PassportBytes() {
  const std::string text = "account=13800000000\r\nuserid=10001\r\nnick=sim\r\nlevel=1\r\n";
  std::string p(5, '\0');
  p[0] = static_cast<char>(text.size());
  return p + text;
}

class LoginSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vztest::WriteWholeFile(m_folders.bundle().File("pubkey.dat"),
                           vztest::ReadWholeFile(std::string(vztest::BundleDir()) + "/pubkey.dat"));
    m_vars.Init();
    VZSetSettingVariablesMgr(&m_vars);
    m_config.InitConfigs();
    g_bHasLoginOnce = 0;
  }

  void TearDown() override {
    m_manager.reset();
    VZSetConfigManager(nullptr);
    VZSetSettingVariablesMgr(nullptr);
    m_sim.Stop();
  }

  // Starts the simulator with the configuration lines after the passport, and a manager pointed at it.
  void Start(const std::string& extra) {
    const std::string config =
        std::string("port 0\npush-interval 0\nsession number 258\nsession passport-text \"") + kPassportText +
        "\"\nanswer 20501 text \"balance=100\\r\\n\"\n" + extra;
    ASSERT_TRUE(m_sim.Start({}, config));
    const std::vector<int> ports = m_sim.WaitForPorts();
    ASSERT_EQ(ports.size(), 1u);
    ASSERT_TRUE(vztest::UseSimAsServer(m_config, ports[0]));
    m_manager = std::make_unique<CVZCommunicationManager>(nullptr);
  }

  void LogIn() {
    ASSERT_EQ(m_manager->ReConnect(kVZLinkQuote), 1);
    ASSERT_TRUE(vztest::PumpUntil([&] { return m_manager->IsConnectToServer(kVZLinkQuote) == 1; }));
  }

  std::vector<std::string> Record(const std::string& prefix) { return m_sim.RecordLines(prefix); }

  std::vector<std::string> SessionOpens() {
    std::vector<std::string> opens;
    for (const std::string& line : Record("recv ")) {
      if (vztest::RecordField(line, "type") == "0x00070000") opens.push_back(line);
    }
    return opens;
  }

  std::string Var(const char* name) {
    CVZString8 value;
    if (!QX_Setting_Vars_Proxy::GetVariableValue(name, value, "default")) return "<none>";
    return value.Ptr();
  }

  // Sends a trading-login packet and waits until the simulator has answered it.
  void SendTradingLogin() {
    std::string login = kTradingLogin;
    m_manager->GoRequest(2604, kRequestTypeTradeLogin2, nullptr, 0, login.data(),
                         static_cast<unsigned>(login.size()), kVZRequestReserved, kHeadInstanceIdFrame);
    ASSERT_TRUE(vztest::PumpUntil([&] {
      for (const std::string& line : Record("send ")) {
        if (vztest::RecordField(line, "type").substr(9) == "4") return true;
      }
      return false;
    }));
    vztest::Pump(100);
  }

  // Logs in, sends a trading login the broker answers as reply says, and checks what the client made of it.
  void CheckTradingLogin(const char* reply, bool accepted) {
    Start(std::string("trade reply ") + reply + "\n");
    LogIn();
    SendTradingLogin();

    // The broker unwrapped the key and read the login packet under it.
    const std::vector<std::string> plain = Record("plain ");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(vztest::RecordField(plain[0], "newkey"), "1");
    EXPECT_EQ(vztest::RecordField(plain[0], "session"), "258");
    EXPECT_EQ(vztest::RecordField(plain[0], "type"), std::to_string(kRequestTypeTradeLogin2 & 0xFFFF));
    EXPECT_EQ(vztest::RecordField(plain[0], "payload"), Hex(kTradingLoginMasked));
    for (const std::string& line : Record("")) EXPECT_EQ(line.find(Hex("secret")), std::string::npos) << line;

    EXPECT_EQ(Var("WtLogin"), accepted ? "1" : "<none>");
    EXPECT_EQ(m_ui.Has("goto 2605"), accepted);
    EXPECT_EQ(m_manager->GetEncryptType(), accepted ? 0 : 1);
  }

  vztest::ScopedConfigFolders m_folders;
  vztest::TempDir m_dir;
  vztest::LoginAppUpcalls m_app;
  vztest::RecordingLoginUpcalls m_ui;
  vztest::MemoryRecordStore m_records;
  CSettingVariablesMgr m_vars;
  CVZConfigManager m_config;
  vztest::SimProcess m_sim{m_dir.path()};
  std::unique_ptr<CVZCommunicationManager> m_manager;
};

TEST_F(LoginSimTest, AFullLoginFirstThenAPassportLoginOnTheNextConnection) {
  Start("");
  LogIn();
  std::vector<std::string> opens = SessionOpens();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].find(" body=\"ScreenWidth=320\\r\\n"), opens[0].find(" body="));
  EXPECT_NE(opens[0].find(" passport= "), std::string::npos) << opens[0];
  EXPECT_TRUE(m_ui.Has("notify StartUpdateUserName 13800000000"));

  // The passport rests sealed, in the general copy and in the server's own.
  const std::string general = vztest::ReadWholeFile(m_folders.documents().File("passport.dat"));
  const std::string server =
      vztest::ReadWholeFile(m_folders.passportRoot().path() + "/PassportIp/passport_127.0.0.1.dat");
  ASSERT_FALSE(general.empty());
  ASSERT_FALSE(server.empty());
  for (const std::string& stored : {general, server}) {
    EXPECT_EQ(stored.find("13800000000"), std::string::npos);
    EXPECT_EQ(stored.find("userid=10001"), std::string::npos);
  }

  m_manager->EndAllConnect();
  LogIn();
  opens = SessionOpens();
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_NE(opens[1].find(" body=\"\" passport=" + Hex(PassportBytes()) + " "), std::string::npos)
      << opens[1];
  EXPECT_NE(vztest::RecordField(opens[0], "conn"), vztest::RecordField(opens[1], "conn"));
}

TEST_F(LoginSimTest, APassportRefreshAsksAgainOnTheSameConnection) {
  Start("login flag-sequence 0x20 0\n");
  LogIn();
  const std::vector<std::string> opens = SessionOpens();
  ASSERT_EQ(opens.size(), 2u);
  for (const std::string& open : opens) {
    EXPECT_EQ(open.find(" body=\"ScreenWidth=320\\r\\n"), open.find(" body=")) << open;
    EXPECT_EQ(vztest::RecordField(open, "conn"), "1");
  }
  // The second request carries the passport the first reply brought.
  EXPECT_NE(opens[1].find(" passport=" + Hex(PassportBytes()) + " "), std::string::npos) << opens[1];
}

TEST_F(LoginSimTest, ATradingLoginAnsweredUnderTheNewKeyIsAccepted) {
  CheckTradingLogin("encrypted", true);
}

TEST_F(LoginSimTest, APlainTradingLoginReplyIsRefused) {
  CheckTradingLogin("plain", false);
}

TEST_F(LoginSimTest, ATradingLoginReplyUnderAnotherKeyIsRefused) {
  CheckTradingLogin("wrong-key", false);
}

TEST_F(LoginSimTest, ATradingRequestTravelsUnderTheConfirmedKey) {
  // Every diagnostic on, to see that no credential reaches one.
  CVZAffairAnalyzer analyzer;
  analyzer.SetOpenLog(0xFF, 1);
  VZSetAffairAnalyzer(&analyzer);
  Start("login flag-sequence 0x80\nlogin cookie \"uname=sim&pwd=9f86d081884c7d65\"\n");
  LogIn();
  SendTradingLogin();
  ASSERT_EQ(Var("WtLogin"), "1");

  std::u16string request = u"[8003]\r\nid=20501\r\n";
  m_manager->RequestWithImmediate(kTradeRequestBusiness, 0, 2604, 8003,
                                  reinterpret_cast<unsigned short*>(request.data()),
                                  static_cast<int>(request.size()), nullptr, 0, 1);
  ASSERT_TRUE(vztest::PumpUntil([&] { return Record("plain ").size() == 2; }));
  const std::string line = Record("plain ")[1];
  EXPECT_EQ(vztest::RecordField(line, "newkey"), "0");
  EXPECT_EQ(vztest::RecordField(line, "payload").rfind(Hex("[frame]\r\nid=2604\r\n"), 0), 0u) << line;
  EXPECT_NE(vztest::RecordField(line, "payload").find(Hex("[8003]\r\nid=20501\r\n")), std::string::npos)
      << line;
  // The broker's answer comes back under the key and reaches the component.
  ASSERT_TRUE(vztest::PumpUntil([&] {
    return std::find(m_app.delivered.begin(), m_app.delivered.end(), 8003) != m_app.delivered.end();
  }));
  for (const std::string& recv : Record("recv ")) EXPECT_EQ(recv.find("secret"), std::string::npos);

  // Nothing the app wrote holds the trading password, the passport text or the password digest in the
  // clear; the session key is checked by the crypto test.
  m_manager.reset();
  analyzer.WriteLogRightNow();
  VZSetAffairAnalyzer(nullptr);
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folders.documents().path())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string bytes = vztest::ReadWholeFile(entry.path().string());
    EXPECT_EQ(bytes.find("secret"), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("userid=10001"), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("9f86d081884c7d65"), std::string::npos) << entry.path();
  }
  EXPECT_GE(files, 3);
}

}  // namespace
