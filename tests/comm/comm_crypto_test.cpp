// Packet encryption under the session key, read back with the simulated broker's decoder and its test
// private key: the two layouts and when each is chosen, the key's form, its confirmation, and the
// trading-login acceptance that refuses a reply not sent under the key.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "comm/comm_crypto.h"
#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "comm/login_test_support.h"
#include "comm/packet_head.h"
#include "comm/service_upcalls.h"
#include "comm/trade_login_choice.h"
#include "config/config_test_support.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "kit/security.h"
#include "kit/vz_trace.h"
#include "server/crypto.h"
#include "support/scoped_user_defaults.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

constexpr uint16_t kSessionNumber = 0x1234;

std::string CryptoBytes(const CVZSmartBuffer& b) {
  return std::string(b.GetBuffer(), static_cast<size_t>(b.GetBufferLen()));
}

// A request packet as the send path builds it: head, data part, text part.
CVZSmartBuffer Packet(uint32_t packetId, uint32_t type, const std::string& data, const std::string& text) {
  VZMini_DataHead head;
  head.m_nPacketId = packetId;
  head.m_nType = type;
  head.m_nInstanceId = kHeadInstanceIdFrame;
  head.m_nPageId = 2604;
  head.m_lDataLength = static_cast<uint32_t>(data.size());
  head.m_lTextLength = static_cast<uint32_t>(text.size());
  CVZSmartBuffer packet;
  head.AppendTo(packet);
  packet.Append(data.data(), static_cast<int>(data.size()));
  packet.Append(text.data(), static_cast<int>(text.size()));
  return packet;
}

struct Encrypted {
  VZMini_DataHead head;
  std::string body;
};

Encrypted Split(const CVZSmartBuffer& out) {
  Encrypted e;
  e.head.CopyFromMem(out.GetBuffer(), out.GetBufferLen());
  e.body = CryptoBytes(out).substr(kPacketHeadSize);
  return e;
}

class CryptoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vztest::WriteWholeFile(m_folders.bundle().File("pubkey.dat"),
                           vztest::ReadWholeFile(std::string(vztest::BundleDir()) + "/pubkey.dat"));
    std::string error;
    ASSERT_EQ(
        m_server.LoadPrivateKey(std::string(vztest::SourceDir()) + "/sim/keys/test_server_key.pem", error), 1)
        << error;
    m_vars.Init();
    VZSetSettingVariablesMgr(&m_vars);
    m_manager = std::make_unique<CVZCommunicationManager>(nullptr);
    // A session reply that names the session number and sends the client on to the next server (there is
    // no network, so nothing else happens).
    std::string reply = {static_cast<char>(kVZSessionFlagNextServer), 0x34, 0x12, 0, 0, 0, 0, 0, 0};
    VZMini_DataHead head;
    m_manager->OpenHqSessionReply(reply.data(), static_cast<int>(reply.size()), kVZLinkQuote, head);
  }
  void TearDown() override {
    m_manager.reset();
    VZSetSettingVariablesMgr(nullptr);
  }

  // Encrypts a packet and has the server's decoder read it back.
  vzsim::SimPlainRequest RoundTrip(const CVZSmartBuffer& packet, Encrypted& sent) {
    CVZSmartBuffer out;
    EXPECT_EQ(m_manager->CheckAndEncrypt(packet, out), 1);
    sent = Split(out);
    vzsim::SimPlainRequest plain;
    std::string error;
    EXPECT_EQ(vzsim::SimDecryptRequest(m_server, sent.head, sent.body, m_key, plain, error), 1) << error;
    if (plain.bNewKey) m_key = plain.key;
    return plain;
  }

  // Gives the manager a session key through a trading-login packet, as a login does.
  void Login() {
    Encrypted sent;
    RoundTrip(Packet(1, kRequestTypeTradeLogin, "login", ""), sent);
    ASSERT_EQ(m_key.size(), 16u);
  }

  // Hands the manager a trading-login answer whose data part is given as it travels.
  void ReceiveTradeLoginReply(uint32_t type, const std::string& data) {
    VZMini_DataHead head;
    head.m_nType = type;
    head.m_nInstanceId = 8001;
    head.m_lDataLength = static_cast<uint32_t>(data.size());
    std::string packet(kPacketHeadSize, '\0');
    head.CopyToMem(packet.data());
    packet += data;
    m_manager->ReceiveData(packet.data(), static_cast<long>(packet.size()), kVZLinkQuote, 0);
  }

  std::string Var(const char* name) {
    CVZString8 value;
    if (!QX_Setting_Vars_Proxy::GetVariableValue(name, value, "default")) return "<none>";
    return value.Ptr();
  }

  // Accepts the trading login the way the server answers it.
  void AcceptTradeLogin() {
    Login();
    ReceiveTradeLoginReply(
        kAnswerKindTradeLogin | kPacketCipher3Des,
        vzsim::SimDes(m_key, std::string(kVZKeyConfirmation, kVZKeyConfirmationSize), true));
    ASSERT_EQ(Var("WtLogin"), "1");
  }

  vztest::ScopedConfigFolders m_folders;
  vztest::ScopedUserDefaults m_defaults;
  vztest::RecordingLoginUpcalls m_ui;
  CSettingVariablesMgr m_vars;
  vzsim::SimCrypto m_server;
  std::string m_key;
  std::unique_ptr<CVZCommunicationManager> m_manager;
};

TEST_F(CryptoTest, TradingLoginCarriesAFreshDigitKeyWrappedForTheServer) {
  const std::string login = "0123456789";
  Encrypted sent;
  const vzsim::SimPlainRequest first = RoundTrip(Packet(0x10007, kRequestTypeTradeLogin2, login, ""), sent);
  EXPECT_EQ(sent.head.m_nType, kRequestTypeTradeLogin2 | kPacketCipherRsaKey);
  EXPECT_EQ(sent.head.m_lTextLength, 256u);  // the key block of a 2048-bit key
  EXPECT_EQ(sent.head.m_lDataLength, 16u);   // 6 + 10 bytes, no padding
  EXPECT_EQ(sent.body.size(), 256u + 16u);
  ASSERT_TRUE(first.bNewKey);
  EXPECT_EQ(first.nSessionNumber, kSessionNumber);
  EXPECT_EQ(first.nPacketIdLow, 0x0007);
  EXPECT_EQ(first.nTypeLow, kRequestTypeTradeLogin2 & 0xFFFF);
  EXPECT_EQ(first.payload, login);
  ASSERT_EQ(first.key.size(), 16u);
  for (char c : first.key) EXPECT_TRUE(c >= '0' && c <= '9') << first.key;
  EXPECT_EQ(m_manager->GetEncryptType(), 0);

  // A login always brings a new key, also while one is held.
  const vzsim::SimPlainRequest second = RoundTrip(Packet(8, kRequestTypeTradeLogin, login, ""), sent);
  EXPECT_EQ(VZPacketCipher(sent.head.m_nType), kPacketCipherRsaKey);
  EXPECT_TRUE(second.bNewKey);
  EXPECT_NE(second.key, first.key);
}

TEST_F(CryptoTest, TradeRequestUnderAKeyTakesThe3DesLayoutPaddedToWholeBlocks) {
  Login();
  struct Case {
    size_t textBytes;
    uint32_t block;
  };
  for (const Case c : {Case{10, 16}, Case{11, 24}}) {
    const std::string text = std::string("[8003]\r\nid=20501\r\n").substr(0, c.textBytes);
    const uint32_t wire = kRequestTypeData | kPacketType8BitText;
    Encrypted sent;
    const vzsim::SimPlainRequest plain = RoundTrip(Packet(42, wire, "", text), sent);
    EXPECT_EQ(sent.head.m_nType, wire | kPacketCipher3Des);
    EXPECT_EQ(sent.head.m_lTextLength, c.textBytes);
    EXPECT_EQ(sent.head.m_lDataLength, c.block - c.textBytes);
    EXPECT_EQ(sent.body.size(), c.block);
    EXPECT_FALSE(plain.bNewKey);
    EXPECT_EQ(plain.nPacketIdLow, 42);
    EXPECT_EQ(plain.nSessionNumber, kSessionNumber);
    EXPECT_EQ(plain.nTypeLow, 0);
    EXPECT_EQ(plain.payload, text + std::string(c.block - 6 - c.textBytes, '\0'));
  }
}

TEST_F(CryptoTest, WithoutAKeyEveryEncryptedPacketBringsOne) {
  EXPECT_EQ(m_manager->GetEncryptType(), 1);
  Encrypted sent;
  const vzsim::SimPlainRequest plain = RoundTrip(Packet(3, kRequestTypeData, "", "trade"), sent);
  EXPECT_EQ(VZPacketCipher(sent.head.m_nType), kPacketCipherRsaKey);
  EXPECT_TRUE(plain.bNewKey);
}

TEST_F(CryptoTest, PacketsThatCannotBeEncryptedAreRefusedWithNothingToSend) {
  // Too short for a head.
  CVZSmartBuffer out;
  CVZSmartBuffer shortPacket;
  shortPacket.Append("0123456789", 10);
  int before = VZTraceAssertionCount();
  EXPECT_EQ(m_manager->CheckAndEncrypt(shortPacket, out), 0);
  EXPECT_EQ(out.GetBufferLen(), 0);
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);

  // A head claiming more than the packet holds.
  CVZSmartBuffer lying = Packet(1, kRequestTypeData, "", "abc");
  lying.SetLength(lying.GetBufferLen() - 1);
  EXPECT_EQ(m_manager->CheckAndEncrypt(lying, out), 0);
  EXPECT_EQ(out.GetBufferLen(), 0);

  // No public key: nothing is built, and the new key stays.
  ASSERT_EQ(std::remove(m_folders.bundle().File("pubkey.dat").c_str()), 0);
  before = VZTraceAssertionCount();
  EXPECT_EQ(m_manager->CheckAndEncrypt(Packet(2, kRequestTypeTradeLogin, "login", ""), out), 0);
  EXPECT_EQ(out.GetBufferLen(), 0);
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
  EXPECT_EQ(m_manager->GetEncryptType(), 0);
}

TEST_F(CryptoTest, OnlyTheConfirmationBlockKeepsTheKey) {
  const std::string confirm(kVZKeyConfirmation, kVZKeyConfirmationSize);
  struct Case {
    std::string data;
    int kept;
  };
  for (const Case& c : {Case{confirm + "rest", 1}, Case{confirm.substr(0, 15), 0}, Case{"X" + confirm, 0}}) {
    Login();
    std::string data = c.data;
    EXPECT_EQ(m_manager->UpdateDes(data.data(), static_cast<int>(data.size())), c.kept) << c.data;
    EXPECT_EQ(m_manager->GetEncryptType(), c.kept ? 0 : 1);
  }
}

TEST_F(CryptoTest, Packet3DesTransformsWholeBlocksAndLeavesTheTail) {
  const std::string original = "abcdefghijklmnopqrst";
  std::string data = original;
  m_manager->Packet3Des(data.data(), static_cast<unsigned>(data.size()), 1);
  EXPECT_EQ(data, original);  // no key yet

  Login();
  m_manager->Packet3Des(data.data(), static_cast<unsigned>(data.size()), 1);
  EXPECT_NE(data.substr(0, 8), original.substr(0, 8));
  EXPECT_NE(data.substr(8, 8), original.substr(8, 8));
  EXPECT_EQ(data.substr(16), "qrst");
  EXPECT_EQ(data, vzsim::SimDes(m_key, original, true));
  m_manager->Packet3Des(data.data(), static_cast<unsigned>(data.size()), 0);
  EXPECT_EQ(data, original);
}

TEST_F(CryptoTest, TradingLoginReplyIsAcceptedOnlyUnderTheKey) {
  const std::string confirm(kVZKeyConfirmation, kVZKeyConfirmationSize);
  struct Case {
    const char* what;
    bool encrypted;
    std::string key;  // empty: the session key
    int accepted;
  };
  const std::vector<Case> cases = {
      {"plain", false, "", 0},
      {"under another key", true, "1111222233334444", 0},
      {"under the session key", true, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_vars.Init();
    m_ui.events.clear();
    Login();
    const std::string reply = confirm + "welcome!";
    if (c.encrypted) {
      ReceiveTradeLoginReply(kAnswerKindTradeLogin | kPacketCipher3Des,
                             vzsim::SimDes(c.key.empty() ? m_key : c.key, reply, true));
    } else {
      ReceiveTradeLoginReply(kAnswerKindTradeLogin, reply);
    }
    EXPECT_EQ(Var("WtLogin"), c.accepted ? "1" : "<none>");
    EXPECT_EQ(Var(kVZVarAutoConnectValid), c.accepted ? "1" : "<none>");
    EXPECT_EQ(m_ui.Has("goto 2605"), c.accepted == 1);
    EXPECT_EQ(m_ui.Has("notify wtLoginSucc"), c.accepted == 1);
    // A refused reply throws the key away, so the next packet brings a new one.
    EXPECT_EQ(m_manager->GetEncryptType(), c.accepted ? 0 : 1);
  }
}

TEST_F(CryptoTest, AcceptedTradingLoginGoesWhereTheUserWantedToTrade) {
  struct Case {
    const char* keyPage;  // null: none
    int margin;
    const char* connecting;
    int tab;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"PAGE_WTXIADAN_BUY_ID",
       0,
       "NO",
       0,
       {"goto 2604 isNotPopTips=1 stockCode=600000", "notify wtLoginSucc", "dynsid", "wtcl"}},
      {"PAGE_WTXIADAN_SELL_ID",
       0,
       "NO",
       0,
       {"goto 2626 isNotPopTips=1 stockCode=600000", "notify wtLoginSucc", "dynsid", "wtcl"}},
      {nullptr, 1, "NO", 0, {"goto 2608", "notify wtLoginSucc", "dynsid", "wtcl"}},
      {nullptr, 0, "YES", 3, {"refreshPage"}},
      {"PAGE_WTXIADAN_BUY_ID", 0, "YES", 1, {}},
  };
  const std::string confirm(kVZKeyConfirmation, kVZKeyConfirmationSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyPage ? c.keyPage : c.connecting);
    m_vars.Init();
    m_ui.events.clear();
    m_ui.publics.clear();
    m_ui.tab = c.tab;
    if (c.keyPage) m_ui.publics["keyPageID"] = std::u16string(c.keyPage, c.keyPage + std::strlen(c.keyPage));
    m_ui.publics["GPCode"] = u"600000";
    m_ui.publics["isNotTips"] = u"1";
    m_ui.publics["isExitWeiTuo"] = u"1";
    QX_Setting_Vars_Proxy::SetVariableValue("gotorzrq", c.margin, "default");
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarIsConnecting, c.connecting, "default");
    Login();
    ReceiveTradeLoginReply(kAnswerKindTradeLogin | kPacketCipher3Des, vzsim::SimDes(m_key, confirm, true));
    EXPECT_EQ(m_ui.events, c.expected);
    EXPECT_EQ(Var(kVZVarIsConnecting), "NO");
    EXPECT_EQ(Var(kVZVarLastConnectTime), "-1");
    EXPECT_EQ(m_ui.publics.count("keyPageID"), 0u);
    EXPECT_EQ(m_ui.publics.count("isExitWeiTuo"), 0u);
  }
}

TEST_F(CryptoTest, TheSessionKeyNeverReachesTheTraceFile) {
  Login();
  std::string bad = "not the confirmation";
  m_manager->UpdateDes(bad.data(), static_cast<int>(bad.size()));
  ReceiveTradeLoginReply(kAnswerKindTradeLogin, std::string(kVZKeyConfirmation, kVZKeyConfirmationSize));
  const std::string trace = vztest::ReadWholeFile(m_folders.documents().File("crashlog.txt"));
  EXPECT_NE(trace.find("refused"), std::string::npos);
  EXPECT_EQ(trace.find(m_key), std::string::npos);
}

// The broker list as the trading login's choice reaches it.
class BrokerRecorder : public CNoServiceUpcalls {
 public:
  int HasBrokerManager() override { return hasBroker; }
  void SetBrokerSelectIndex(int index) override { calls.push_back("select " + std::to_string(index)); }
  void SetBrokerValue(const CVZString16& value, const char* key, int index) override {
    std::string text;
    for (int i = 0; i < value.GetLength(); ++i) text.push_back(static_cast<char>(value.Ptr()[i]));
    calls.push_back(std::string(key) + "=" + text + " at " + std::to_string(index));
  }
  void UpLoadBrokerUData() override { calls.push_back("upload"); }

  int hasBroker = 1;
  std::vector<std::string> calls;
};

TEST_F(CryptoTest, AcceptedTradingLoginKeepsTheBrokerEntryItWasMadeAt) {
  struct Case {
    const char* what;
    int hasBroker;
    std::vector<std::pair<const char*, const char*>> defaults;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"entry, login type and account",
       1,
       {{"yybselected", "2"}, {"yynamezztype", "1"}, {"wtdl_account", "31415"}},
       {"select 2", "yynamezztype=1 at 2", "yynamezzaccount=31415 at 2", "upload"}},
      {"no account", 1, {{"yybselected", "2"}, {"yynamezztype", "1"}}, {"select 2", "yynamezztype=1 at 2"}},
      {"no login type", 1, {{"yybselected", "0"}, {"wtdl_account", "31415"}}, {"select 0"}},
      {"no selection", 1, {{"yybselected", ""}, {"yynamezztype", "1"}}, {}},
      {"no broker list", 0, {{"yybselected", "2"}, {"yynamezztype", "1"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* key : {"yybselected", "yynamezztype", "wtdl_account"})
      VZUserDefaults::Standard().RemoveObject(key);
    for (const auto& [key, value] : c.defaults) VZUserDefaults::Standard().SetObject(key, QString(value));
    BrokerRecorder brokers;
    brokers.hasBroker = c.hasBroker;
    IVZCommServiceUpcalls* old = VZSetCommServiceUpcalls(&brokers);
    m_vars.Init();
    AcceptTradeLogin();
    VZSetCommServiceUpcalls(old);
    EXPECT_EQ(brokers.calls, c.expected);
  }

  // A reply that does not confirm the key touches nothing.
  VZUserDefaults::Standard().SetObject("yybselected", QStringLiteral("2"));
  BrokerRecorder brokers;
  IVZCommServiceUpcalls* old = VZSetCommServiceUpcalls(&brokers);
  Login();
  ReceiveTradeLoginReply(kAnswerKindTradeLogin | kPacketCipher3Des,
                         vzsim::SimDes(m_key, std::string(kVZKeyConfirmationSize, 'x'), true));
  VZSetCommServiceUpcalls(old);
  EXPECT_TRUE(brokers.calls.empty());
}

TEST_F(CryptoTest, TheCommunicationPasswordMovesIntoTheKeyStoreNeverIntoTheFile) {
  const QString first = QString::fromUtf8("\xe6\xb7\xb1\xe5\x9c\xb3 01/A");
  const QString second = QStringLiteral("yyb02");
  for (const auto& [branch, password] :
       {std::pair{first, QStringLiteral("tx-secret-1")}, std::pair{second, QStringLiteral("tx-secret-2")}}) {
    VZUserDefaults::Standard().SetObject("wtdl_yyb", branch);
    VZUserDefaults::Standard().SetObject(branch, password);
    m_vars.Init();
    AcceptTradeLogin();
    // The clear copy in the user defaults is gone once the store holds it.
    EXPECT_FALSE(VZUserDefaults::Standard().HasKey(branch));
  }
  VZUserDefaults::Standard().Synchronize();

  // Both branches kept, each under its own key.
  QString read;
  ASSERT_EQ(CVZTradePasswordStore::Read(first, read), 1);
  EXPECT_EQ(read, QStringLiteral("tx-secret-1"));
  ASSERT_EQ(CVZTradePasswordStore::Read(second, read), 1);
  EXPECT_EQ(read, QStringLiteral("tx-secret-2"));
  EXPECT_EQ(CVZTradePasswordStore::Read(QStringLiteral("yyb03"), read), 0);

  const std::string file = vztest::ReadWholeFile(m_folders.documents().File(kVZTradePasswordFile));
  EXPECT_NE(file.find("yyb02"), std::string::npos);
  for (const std::string& text : {vztest::ReadWholeFile(m_folders.documents().File(kVZTradePasswordFile)),
                                  vztest::ReadWholeFile(m_defaults.path().toStdString())}) {
    EXPECT_EQ(text.find("tx-secret"), std::string::npos);
  }

  // Without a branch key, or without a password under it, nothing is stored.
  VZUserDefaults::Standard().SetObject("wtdl_yyb", QStringLiteral("yyb03"));
  m_vars.Init();
  AcceptTradeLogin();
  EXPECT_EQ(CVZTradePasswordStore::Read(QStringLiteral("yyb03"), read), 0);
}

}  // namespace
