// The quote login: the passport store and what the client reads out of a passport, the version check, the
// two session-open requests and their sending, and the session reply field by field with what the login
// completion does after it.
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/comm_login_upcalls.h"
#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "comm/fake_quote_server.h"
#include "comm/login_test_support.h"
#include "comm/packet_head.h"
#include "comm/tcp_session.h"
#include "config/config_manager.h"
#include "config/config_test_support.h"
#include "config/id_convertor.h"
#include "config/resource_files.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

using vztest::S16;
using vztest::U16;
using vztest::Utf8;

void LE16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// A passport around its key=value text.
std::string Passport(const std::string& text, const std::string& tail = "opaque") {
  std::string p;
  LE16(p, static_cast<uint16_t>(text.size()));
  p += std::string("\x01\x02\x03", 3) + text + tail;
  return p;
}

std::string AccountPassport(const std::string& account) {
  return Passport("account=" + account + "\r\nuserid=777\r\nnick=n\r\nlevel=1\r\n");
}

std::string SessionUtf16Bytes(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) LE16(out, static_cast<uint16_t>(c));
  return out;
}

// The fields of a quote-session reply; the extended ones go out when extended is set.
struct Reply {
  explicit Reply(uint8_t f = 0, uint16_t s = 7, std::string p = std::string())
      : flags(f), session(s), passport(std::move(p)) {}

  uint8_t flags = 0;
  uint16_t session = 7;
  std::string passport;
  std::string cookie;
  std::u16string tip;
  std::string resource;
  bool extended = false;
  uint8_t keyFlag = 0;
  std::string tipId;
  std::string behaviourServer;

  std::string Bytes() const {
    std::string r(1, static_cast<char>(flags));
    LE16(r, session);
    LE16(r, static_cast<uint16_t>(passport.size()));
    r += passport;
    if (flags & kVZSessionFlagCookie) {
      LE16(r, static_cast<uint16_t>(cookie.size()));
      r += cookie;
    }
    LE16(r, static_cast<uint16_t>(tip.size()));
    r += SessionUtf16Bytes(tip);
    LE16(r, static_cast<uint16_t>(resource.size()));
    r += resource;
    if (!extended) return r;
    r.push_back(static_cast<char>(keyFlag));
    LE16(r, 1);
    r += "xx";
    LE16(r, 3);
    r += "res";
    LE16(r, static_cast<uint16_t>(tipId.size()));
    r += tipId;
    LE16(r, static_cast<uint16_t>(behaviourServer.size()));
    r += behaviourServer;
    LE16(r, 0);
    return r;
  }
};

std::string SessionBytes(const CVZSmartBuffer& b) {
  return std::string(b.GetBuffer(), static_cast<size_t>(b.GetBufferLen()));
}

// A quote server on 127.0.0.1 that keeps every packet it receives and sends framed answers.
class SessionFakeServer : public quotetest::PacketServer {
 public:
  void Answer(uint32_t type, const std::string& data, uint32_t pageId = 0) {
    VZMini_DataHead head;
    head.m_nType = type;
    head.m_nInstanceId = kVZSessionOpenInstanceId;
    head.m_nPageId = pageId;
    Send(head, data);
  }

  // Packets whose type, without flags, is the session-open request.
  std::vector<std::string> SessionOpens() const {
    std::vector<std::string> found;
    for (const std::string& p : packets) {
      if (VZReadLE32(p.data() + kHeadOffsetType) == kRequestTypeSessionOpen) found.push_back(p);
    }
    return found;
  }
};

// The data part of a quote session-open request: the description text and the passport.
struct SessionOpen {
  VZMini_DataHead head;
  std::u16string text;
  std::string passport;
};

SessionOpen ParseSessionOpen(const std::string& packet) {
  SessionOpen s;
  s.head.CopyFromMem(packet.data(), static_cast<int>(packet.size()));
  const std::string data = packet.substr(kPacketHeadSize, s.head.m_lDataLength);
  const size_t units = VZReadLE16(data.data());
  for (size_t i = 0; i < units; ++i)
    s.text.push_back(static_cast<char16_t>(VZReadLE16(data.data() + 2 + 2 * i)));
  const size_t at = 2 + 2 * units;
  const size_t length = VZReadLE16(data.data() + at);
  s.passport = data.substr(at + 2, length);
  EXPECT_EQ(at + 2 + length, data.size());
  return s;
}

// The string after a key of a property-list dictionary, as the file holds it.
std::string PlistString(const std::string& file, const std::string& key) {
  const size_t at = file.find("<key>" + key + "</key>");
  if (at == std::string::npos) return "<none>";
  const size_t open = file.find("<string>", at);
  const size_t close = file.find("</string>", open);
  if (open == std::string::npos || close == std::string::npos) return "<none>";
  return file.substr(open + 8, close - open - 8);
}

constexpr char16_t kStrings[] = u"601=http://news.example/login?\r\n10050=YES\r\n10052=24\r\n";

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bHasLoginOnce = 0;
    VZSetClientVersionCode("3.1");
    m_vars.Init();
    VZSetSettingVariablesMgr(&m_vars);
    m_config.InitConfigs();
    const std::string xml =
        "<config><class name=\"server\" id=\"1\" type=\"0\" addr=\"127.0.0.1\" tcpport=\"" +
        std::to_string(m_server.Port()) + "\" timeout=\"5\"/></config>";
    const std::u16string wide(xml.begin(), xml.end());
    m_config.LoadXmlBufToObj(reinterpret_cast<const unsigned short*>(wide.c_str()));
    VZSetConfigManager(&m_config);
    m_strings.LoadHashContextFromBuffer(reinterpret_cast<const char*>(kStrings), sizeof kStrings - 2);
    m_pOldStrings = VZSetStringTable(&m_strings);
    // The stored version matches the build unless a test says otherwise.
    WriteResource(VZ_RES_NEW_VERSION, "3.1");
  }
  void TearDown() override {
    // The manager waits for its background fetch, which may still read the test clock.
    m_manager.reset();
    m_clock.reset();
    VZSetStringTable(m_pOldStrings);
    VZSetConfigManager(nullptr);
    VZSetSettingVariablesMgr(nullptr);
    VZSetClientVersionCode("");
  }

  CVZCommunicationManager& Manager() {
    if (!m_manager) m_manager = std::make_unique<CVZCommunicationManager>(nullptr);
    return *m_manager;
  }
  // A test clock that outlives the manager and its threads.
  CVZScopedTestClock& UseClock(int64_t seconds) {
    m_clock.emplace(seconds);
    return *m_clock;
  }
  std::optional<CVZScopedTestClock> m_clock;

  static void WriteResource(VZResType kind, const std::string& bytes) {
    CVZSmartBuffer b;
    b.Append(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(VZWriteBinaryResource(kind, b), 1);
  }
  static std::string ReadResource(VZResType kind) {
    CVZSmartBuffer b;
    return VZGetBinaryResource(kind, b, -1, -1) ? SessionBytes(b) : std::string("<none>");
  }

  std::string ServerPassportPath() const {
    return m_folders.passportRoot().path() + "/PassportIp/passport_127.0.0.1.dat";
  }

  // A reply handed over as reception does: one login per session-open request.
  int Hq(const Reply& reply, uint32_t headPage = 0) {
    const std::string bytes = reply.Bytes();
    std::string copy = bytes;
    VZMini_DataHead head;
    head.m_nType = kAnswerKindSessionReply;
    head.m_nPageId = headPage;
    Manager().SetLandHqStatus(0);
    return Manager().OpenHqSessionReply(copy.data(), static_cast<int>(copy.size()), kVZLinkQuote, head);
  }

  void SetAccount(const std::u16string& account) { VZGetIDConvertor()->SetUserAccount(S16(account)); }

  std::string Var(const char* name) {
    CVZString8 value;
    if (!QX_Setting_Vars_Proxy::GetVariableValue(name, value, "default")) return "<none>";
    return value.Ptr();
  }

  bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    return vztest::PumpUntil(
        [&] {
          m_server.Poll();
          return done();
        },
        ms);
  }

  // Connects link 0 to the fake server and waits for the first session-open request.
  // A second quote server in the order, at the same address.
  void AddSecondServer() {
    const std::string second =
        "<config><class name=\"server\" id=\"2\" type=\"0\" addr=\"127.0.0.1\" tcpport=\"" +
        std::to_string(m_server.Port()) + "\" timeout=\"5\"/></config>";
    const std::u16string wide(second.begin(), second.end());
    m_config.LoadXmlBufToObj(reinterpret_cast<const unsigned short*>(wide.c_str()));
  }
  void Connect() {
    ASSERT_EQ(Manager().ReConnect(kVZLinkQuote), 1);
    ASSERT_TRUE(PumpUntil([&] { return m_server.SessionOpens().size() >= 1; }));
  }

  vztest::ScopedConfigFolders m_folders;
  vztest::LoginAppUpcalls m_app;
  vztest::RecordingLoginUpcalls m_ui;
  vztest::MemoryRecordStore m_records;
  CSettingVariablesMgr m_vars;
  CVZConfigManager m_config;
  CVZStringLoader m_strings;
  CVZStringLoader* m_pOldStrings = nullptr;
  SessionFakeServer m_server;
  std::unique_ptr<CVZCommunicationManager> m_manager;
};

TEST(PassportFileName, KeepsOnlyDigitsLettersDotsAndColons) {
  struct Case {
    const char* address;
    const char* name;
  };
  for (const Case c :
       {Case{"127.0.0.1", "passport_127.0.0.1.dat"}, Case{"::1", "passport_::1.dat"},
        Case{"quote.example.com", "passport_quote.example.com.dat"},
        Case{"../../etc/x", "passport_.._.._etc_x.dat"}, Case{"a b\\c", "passport_a_b_c.dat"}}) {
    CVZString8 address, name;
    address = c.address;
    ASSERT_EQ(VZGetServerPassportFileName(address, name), 1);
    EXPECT_STREQ(name.Ptr(), c.name);
  }
  CVZString8 empty, name;
  name = "untouched";
  EXPECT_EQ(VZGetServerPassportFileName(empty, name), 0);
  EXPECT_STREQ(name.Ptr(), "untouched");
}

TEST_F(SessionTest, PassportRestsSealedInBothCopiesAndThePerServerCopyIsReadFirst) {
  Connect();
  const std::string passport = AccountPassport("13800000000");
  m_server.Answer(kAnswerKindSessionReply, Reply{0, 7, passport}.Bytes());
  ASSERT_TRUE(PumpUntil([&] { return Manager().IsConnectToServer(kVZLinkQuote) == 1; }));

  // Both copies exist and neither holds the passport in the clear.
  const std::string general = vztest::ReadWholeFile(m_folders.documents().File("passport.dat"));
  const std::string server = vztest::ReadWholeFile(ServerPassportPath());
  ASSERT_FALSE(general.empty());
  ASSERT_FALSE(server.empty());
  for (const std::string& stored : {general, server}) {
    EXPECT_EQ(stored.find("13800000000"), std::string::npos);
    EXPECT_EQ(stored.find(passport), std::string::npos);
  }
  EXPECT_EQ(ReadResource(VZ_RES_PASSPORT), passport);

  // The copy of the current server wins over the general one.
  WriteResource(VZ_RES_PASSPORT, AccountPassport("other"));
  ASSERT_EQ(Manager().IsHasPassport(), 1);
  EXPECT_EQ(SessionBytes(Manager().GetPassportBuffer()), passport);
  ASSERT_EQ(std::remove(ServerPassportPath().c_str()), 0);
  ASSERT_EQ(Manager().IsHasPassport(), 1);
  EXPECT_EQ(SessionBytes(Manager().GetPassportBuffer()), AccountPassport("other"));

  WriteResource(VZ_RES_PASSPORT, passport);
  CVZSmartBuffer copy;
  copy.Append(passport.data(), static_cast<int>(passport.size()));
  CVZString8 name;
  name = "passport_127.0.0.1.dat";
  ASSERT_EQ(VZWriteBinaryResource(VZ_RES_PASSPORT_IP, name, copy), 1);
  EXPECT_EQ(Manager().DelPassPort(), 1);
  EXPECT_EQ(Manager().IsHasPassport(), 0);
  EXPECT_EQ(Manager().GetPassportBuffer().GetBufferLen(), 0);
}

TEST_F(SessionTest, AReplyDropsOtherServersPassportsAndRewritesThisServersCopyOnlyWhenItChanges) {
  Connect();
  const std::string passport = AccountPassport("13800000000");
  m_server.Answer(kAnswerKindSessionReply, Reply{0, 7, passport}.Bytes());
  ASSERT_TRUE(PumpUntil([&] { return Manager().IsConnectToServer(kVZLinkQuote) == 1; }));
  auto inode = [this] {
    struct stat st {};
    return ::stat(ServerPassportPath().c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  const ino_t written = inode();
  ASSERT_NE(written, ino_t{0});
  CVZString8 other;
  other = "passport_10.0.0.1.dat";
  CVZSmartBuffer stale;
  stale.Append("x", 1);
  ASSERT_EQ(VZWriteBinaryResource(VZ_RES_PASSPORT_IP, other, stale), 1);
  const std::string otherPath = m_folders.passportRoot().path() + "/PassportIp/passport_10.0.0.1.dat";

  // The same passport again: the other server's copy goes, this server's file is the one written before.
  Hq(Reply{0, 7, passport});
  EXPECT_FALSE(std::filesystem::exists(otherPath));
  EXPECT_EQ(inode(), written);
  ASSERT_EQ(Manager().IsHasPassport(), 1);
  EXPECT_EQ(SessionBytes(Manager().GetPassportBuffer()), passport);

  // A new passport replaces both copies.
  const std::string renewed = AccountPassport("13900000000");
  Hq(Reply{0, 7, renewed});
  EXPECT_NE(inode(), written);
  WriteResource(VZ_RES_PASSPORT, AccountPassport("general only"));
  ASSERT_EQ(Manager().IsHasPassport(), 1);
  EXPECT_EQ(SessionBytes(Manager().GetPassportBuffer()), renewed);
}

TEST_F(SessionTest, WithoutAServerAddressOnlyTheGeneralCopyIsDeleted) {
  WriteResource(VZ_RES_PASSPORT, AccountPassport("u1"));
  EXPECT_EQ(Manager().DelPassPort(), 0);
  EXPECT_EQ(ReadResource(VZ_RES_PASSPORT), "<none>");
}

TEST_F(SessionTest, AccountAndUserIdAreReadFromThePassportText) {
  struct Case {
    const char* what;
    std::string passport;
    std::u16string account;
    std::u16string userId;
  };
  const std::vector<Case> cases = {
      {"both keys", Passport("account=u1\r\nuserid=9\r\nx=1\r\ny=2\r\n"), u"u1", u"9"},
      {"three lines", Passport("account=u1\r\nuserid=9\r\nx=1\r\n"), u"", u"old"},
      {"two equals signs", Passport("account=a=b\r\nuserid=9\r\nx=1\r\ny=2\r\n"), u"", u"9"},
      {"empty value", Passport("account=\r\nuserid=\r\nx=1\r\ny=2\r\n"), u"", u"old"},
      {"GB18030", Passport("account=\xd5\xc5\xc8\xfd\r\nuserid=9\r\nx=1\r\ny=2\r\n"), u"\u5f20\u4e09", u"9"},
      {"no text", Passport(""), u"", u"old"},
      {"shorter than a passport", std::string("\x05\x00\x00", 3), u"keep", u"old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVZSmartBuffer& buffer = Manager().GetPassportBuffer();
    buffer.Empty();
    buffer.Append(c.passport.data(), static_cast<int>(c.passport.size()));
    CVZString16 account = S16(u"keep"), userId = S16(u"old");
    Manager().GetUsernameFromPassport(account, userId);
    EXPECT_EQ(U16(account), c.account);
    EXPECT_EQ(U16(userId), c.userId);
  }
  // A text length past the end reads what is there.
  std::string cut = Passport("account=u1\r\nuserid=9\r\nx=1\r\ny=2\r\n", "");
  cut[0] = static_cast<char>(0xF0);
  CVZSmartBuffer& buffer = Manager().GetPassportBuffer();
  buffer.Empty();
  buffer.Append(cut.data(), static_cast<int>(cut.size()));
  CVZString16 account, userId;
  Manager().GetUsernameFromPassport(account, userId);
  EXPECT_EQ(U16(account), u"u1");
}

TEST_F(SessionTest, ANewVersionForcesAFullLoginAndDropsEveryPassport) {
  WriteResource(VZ_RES_NEW_VERSION, "3.0");
  WriteResource(VZ_RES_PASSPORT, AccountPassport("u1"));
  CVZString8 name;
  name = "passport_10.0.0.1.dat";
  CVZSmartBuffer copy;
  copy.Append("x", 1);
  ASSERT_EQ(VZWriteBinaryResource(VZ_RES_PASSPORT_IP, name, copy), 1);
  Manager().LoadVersion();

  CVZSmartBuffer out;
  Manager().buildSessionRequest(&out, kVZLinkQuote);
  SessionOpen s = ParseSessionOpen(SessionBytes(out));
  EXPECT_EQ(Utf8(s.text).rfind("ScreenWidth=320\r\n", 0), 0u);
  EXPECT_TRUE(s.passport.empty());
  EXPECT_EQ(ReadResource(VZ_RES_PASSPORT), "<none>");
  EXPECT_FALSE(std::filesystem::exists(m_folders.passportRoot().path() + "/PassportIp"));
  EXPECT_EQ(ReadResource(VZ_RES_NEW_VERSION), "3.1");

  // The same build next time logs in with the passport it then holds.
  WriteResource(VZ_RES_PASSPORT, AccountPassport("u1"));
  Manager().buildSessionRequest(&out, kVZLinkQuote);
  s = ParseSessionOpen(SessionBytes(out));
  EXPECT_TRUE(s.text.empty());
  EXPECT_EQ(s.passport, AccountPassport("u1"));
}

TEST_F(SessionTest, APassportLoginCarriesOnlyThePassport) {
  const std::string passport = AccountPassport("u1");
  WriteResource(VZ_RES_PASSPORT, passport);
  Manager().SetPacketIdCounter(41);
  CVZSmartBuffer out;
  Manager().buildSessionRequest(&out, kVZLinkQuote);
  const std::string bytes = SessionBytes(out);
  VZMini_DataHead head;
  ASSERT_EQ(head.CopyFromMem(bytes.data(), static_cast<int>(bytes.size())), kPacketHeadSize);
  EXPECT_EQ(head.m_nType, kRequestTypeSessionOpen);
  EXPECT_EQ(head.m_nPacketId, 0u);
  EXPECT_EQ(head.m_nInstanceId, 0xFF00);
  EXPECT_EQ(head.m_nPageId, 0u);
  EXPECT_EQ(head.m_lTextLength, 0u);
  std::string data("\0\0", 2);
  LE16(data, static_cast<uint16_t>(passport.size()));
  data += passport;
  EXPECT_EQ(head.m_lDataLength, data.size());
  EXPECT_EQ(bytes.substr(kPacketHeadSize), data);
  EXPECT_EQ(Manager().GetPacketIdCounter(), 0u);
  EXPECT_EQ(m_ui.clientText, "AppletVersion=3.1\r\n");
}

TEST_F(SessionTest, AFullLoginDescribesTheClient) {
  const std::u16string dingzhi = u"bundleVersion=9\r\nqsid=88\r\nfor=iphone\r\nprogid=\r\nArea=sh\r\n";
  vztest::WriteWholeFile(m_folders.bundle().File("dingzhi.dat"), SessionUtf16Bytes(dingzhi));
  m_ui.svnver = u"1234";
  CVZSmartBuffer out;
  Manager().buildSessionRequest(&out, kVZLinkQuote);
  const std::string expected =
      "ScreenWidth=320\r\nScreenHeight=480\r\nbrowser=web\r\nrealdata=true\r\nnet=1\r\napp=iPhone\r\n"
      "udid=udid-1\r\nOpenUdid=oudid-1\r\nAppletVersion=3.1.7\r\nCA=7|0|1\r\ndev=m\r\nFunClientSupport=01\r\n"
      "time2012=1\r\nfor=iphone\r\nqsid=88\r\nArea=sh\r\nsvnver=1234\r\nHDInfo=MAC:m,UDID:u,IP:i\r\n";
  EXPECT_EQ(Utf8(ParseSessionOpen(SessionBytes(out)).text), expected);
  EXPECT_EQ(m_ui.clientText, expected);

  // Without an app frame: no record, and a single space for the frame's texts.
  m_ui.hasFrame = 0;
  std::remove(m_folders.bundle().File("dingzhi.dat").c_str());
  m_ui.svnver.clear();
  Manager().buildSessionRequest(&out, kVZLinkQuote);
  EXPECT_EQ(Utf8(ParseSessionOpen(SessionBytes(out)).text),
            "ScreenWidth=320\r\nScreenHeight=480\r\nbrowser=web\r\nrealdata=true\r\nnet=1\r\napp=iPhone\r\n"
            "udid=udid-1\r\nOpenUdid=oudid-1\r\nAppletVersion=3.1.\r\nCA= \r\ndev=m\r\nFunClientSupport= \r\n"
            "time2012=1\r\n");
}

// A value holding a line break would add key lines of its own to the description: that line is left out
// and the session still opens with the rest.
TEST_F(SessionTest, AFullLoginLeavesOutValuesThatWouldAddLines) {
  const std::u16string dingzhi = u"qsid=88\nArea2=y\r\nArea=sh\r\n";
  vztest::WriteWholeFile(m_folders.bundle().File("dingzhi.dat"), SessionUtf16Bytes(dingzhi));
  m_ui.udid = u"udid-1\r\nsvnver=0";
  m_ui.oudid = u"oudid\n1";
  m_ui.deviceInfo = u"HDInfo=MAC:m\nUDID:u\r\n";
  CVZSmartBuffer out;
  Manager().buildSessionRequest(&out, kVZLinkQuote);
  const std::string text = Utf8(ParseSessionOpen(SessionBytes(out)).text);
  EXPECT_EQ(text,
            "ScreenWidth=320\r\nScreenHeight=480\r\nbrowser=web\r\nrealdata=true\r\nnet=1\r\napp=iPhone\r\n"
            "AppletVersion=3.1.7\r\nCA=7|0|1\r\ndev=m\r\nFunClientSupport=01\r\ntime2012=1\r\nArea=sh\r\n");
  EXPECT_EQ(m_ui.clientText, text);
}

TEST_F(SessionTest, TheBehaviourLinkRequestCarriesTheSessionIdAndThePassport) {
  Reply reply{0, 7, AccountPassport("13800000000")};
  reply.extended = true;
  reply.behaviourServer = "SessId=abc123;IPInt=0;Addr=127.0.0.1;Port=1";
  Hq(reply);
  CVZSmartBuffer out;
  Manager().buildCBASSessionRequest(&out, kVZLinkCBAS);
  const std::string bytes = SessionBytes(out);
  VZMini_DataHead head;
  head.CopyFromMem(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(head.m_nType, kRequestTypeSessionOpen);
  EXPECT_EQ(head.m_nTimingCode, 0);
  std::string data;
  LE16(data, 6);
  data += "abc123";
  LE16(data, static_cast<uint16_t>(reply.passport.size()));
  data += reply.passport;
  EXPECT_EQ(bytes.substr(kPacketHeadSize), data);
}

TEST_F(SessionTest, TheSessionOpensOnConnectAndTheReplyCompletesTheLogin) {
  Connect();
  EXPECT_EQ(Var("AutoLogin"), "1");
  EXPECT_EQ(Manager().GetLandHqStatus(), 0);
  EXPECT_EQ(Manager().IsConnectToServer(kVZLinkQuote), 0);
  const SessionOpen first = ParseSessionOpen(m_server.SessionOpens()[0]);
  EXPECT_EQ(Utf8(first.text).rfind("ScreenWidth=320", 0), 0u);

  m_server.Answer(kAnswerKindSessionReply, Reply{0, 7, AccountPassport("13800000000")}.Bytes());
  ASSERT_TRUE(PumpUntil([&] { return Manager().IsConnectToServer(kVZLinkQuote) == 1; }));
  EXPECT_TRUE(m_ui.Has("broker"));
  EXPECT_TRUE(m_ui.Has("notify StartUpdateUserName 13800000000"));
  EXPECT_EQ(Var("AutoLogin"), "0");

  // The first request of the session carries packet id 1.
  std::u16string text = u"[10001]\r\nid=1201\r\n";
  Manager().GoRequest(2205, 0, reinterpret_cast<char*>(text.data()), static_cast<unsigned>(text.size() * 2),
                      nullptr, 0, kVZRequestReserved, kHeadInstanceIdFrame);
  auto pageRequestSent = [&] {
    for (const std::string& p : m_server.packets) {
      if (VZReadLE32(p.data() + kHeadOffsetPageId) == 2205) return true;
    }
    return false;
  };
  ASSERT_TRUE(PumpUntil(pageRequestSent));
  ASSERT_GE(m_server.packets.size(), 2u);
  EXPECT_EQ(VZReadLE32(m_server.packets[1].data() + kHeadOffsetPacketId), 1u);

  // A second reply without a new request changes nothing.
  m_ui.events.clear();
  m_server.Answer(kAnswerKindSessionReply, Reply{0, 7, AccountPassport("13800000000")}.Bytes());
  vztest::Pump(200);
  EXPECT_FALSE(m_ui.Has("broker"));
}

TEST_F(SessionTest, OverTheGatewayOnlyOneSessionOpenIsUnderWayAtATime) {
  m_ui.isNet = 0;
  Connect();
  Manager().OpenConnect(kVZLinkQuote);
  vztest::Pump(100);
  m_server.Poll();
  EXPECT_EQ(m_server.SessionOpens().size(), 1u);

  m_server.Answer(kAnswerKindSessionReply, Reply{0, 7, AccountPassport("13800000000")}.Bytes());
  ASSERT_TRUE(PumpUntil([&] { return Manager().IsConnectToServer(kVZLinkQuote) == 1; }));
  Manager().OpenConnect(kVZLinkQuote);
  ASSERT_TRUE(PumpUntil([&] { return m_server.SessionOpens().size() == 2; }));
}

TEST_F(SessionTest, ARefreshAsksAgainWithTheFullDescriptionOnTheSameConnection) {
  WriteResource(VZ_RES_PASSPORT, AccountPassport("13800000000"));
  Connect();
  EXPECT_TRUE(ParseSessionOpen(m_server.SessionOpens()[0]).text.empty());

  m_server.Answer(kAnswerKindSessionReply, Reply{kVZSessionFlagRefreshPassport, 7}.Bytes());
  ASSERT_TRUE(PumpUntil([&] { return m_server.SessionOpens().size() == 2; }));
  const SessionOpen again = ParseSessionOpen(m_server.SessionOpens()[1]);
  EXPECT_EQ(Utf8(again.text).rfind("ScreenWidth=320", 0), 0u);
  EXPECT_EQ(again.passport, AccountPassport("13800000000"));
  EXPECT_EQ(m_server.connections, 1);
  EXPECT_FALSE(m_ui.Has("broker"));
  EXPECT_EQ(Manager().IsConnectToServer(kVZLinkQuote), 0);

  m_server.Answer(kAnswerKindSessionReply, Reply{0, 7}.Bytes());
  ASSERT_TRUE(PumpUntil([&] { return Manager().IsConnectToServer(kVZLinkQuote) == 1; }));
}

TEST_F(SessionTest, SessionRepliesFieldByField) {
  const std::string passport = AccountPassport("13800000000");
  struct Case {
    const char* what;
    std::string bytes;
    bool completes;
    bool storesPassport;
    int assertions;
    int result;
  };
  std::string passportPastEnd = Reply{0, 7}.Bytes();
  passportPastEnd[3] = 100;  // passport length 100 with nothing behind it
  std::string tipCut = Reply{0, 7, passport}.Bytes();
  tipCut[tipCut.size() - 4] = 50;  // 50 tip units, but only the resource length follows
  const std::vector<Case> cases = {
      {"the nine-byte minimum", Reply{0, 7}.Bytes(), true, false, 0, 0},
      {"eight bytes", Reply{0, 7}.Bytes().substr(0, 8), false, false, 1, 0},
      {"a new passport", Reply{0, 7, passport}.Bytes(), true, true, 0, 0},
      {"refresh", Reply{kVZSessionFlagRefreshPassport, 7, passport}.Bytes(), false, true, 0, 1},
      {"passport past the end", passportPastEnd, true, false, 0, 0},
      {"tip past the end", tipCut, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(m_folders.documents().File("passport.dat").c_str());
    m_ui.events.clear();
    m_ui.clientText.clear();
    Manager().SetConnectToServer(0, kVZLinkQuote);
    const int before = VZTraceAssertionCount();
    std::string bytes = c.bytes;
    VZMini_DataHead head;
    Manager().SetLandHqStatus(0);
    EXPECT_EQ(Manager().OpenHqSessionReply(bytes.data(), static_cast<int>(bytes.size()), kVZLinkQuote, head),
              c.result);
    EXPECT_EQ(VZTraceAssertionCount(), before + c.assertions);
    EXPECT_EQ(m_ui.Has("broker"), c.completes);
    EXPECT_EQ(Manager().IsConnectToServer(kVZLinkQuote), c.completes ? 1 : 0);
    EXPECT_EQ(ReadResource(VZ_RES_PASSPORT), c.storesPassport ? passport : "<none>");
  }
  VZMini_DataHead head;
  const int before = VZTraceAssertionCount();
  EXPECT_EQ(Manager().OpenHqSessionReply(nullptr, 20, kVZLinkQuote, head), 0);
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
}

TEST_F(SessionTest, RefreshReplyBuildsAFullRequestAndLeavesAutoLoginAlone) {
  QX_Setting_Vars_Proxy::SetVariableValue("AutoLogin", 1, "default");
  WriteResource(VZ_RES_PASSPORT, AccountPassport("13800000000"));
  EXPECT_EQ(Hq(Reply{kVZSessionFlagRefreshPassport, 7}), 1);
  EXPECT_EQ(m_ui.clientText.rfind("ScreenWidth=320", 0), 0u);
  EXPECT_EQ(Var("AutoLogin"), "1");
  EXPECT_FALSE(m_ui.Has("broker"));
  EXPECT_TRUE(m_ui.Starting("goto").empty());
}

TEST_F(SessionTest, NextServerAndDeleteFlagsDropThePassportAndMoveOn) {
  AddSecondServer();
  Connect();
  m_server.Answer(kAnswerKindSessionReply, Reply{0, 7, AccountPassport("13800000000")}.Bytes());
  ASSERT_TRUE(PumpUntil([&] { return Manager().IsConnectToServer(kVZLinkQuote) == 1; }));
  ASSERT_TRUE(std::filesystem::exists(ServerPassportPath()));
  m_ui.events.clear();

  Hq(Reply{kVZSessionFlagNextServer | kVZSessionFlagDeletePassport, 7});
  EXPECT_EQ(ReadResource(VZ_RES_PASSPORT), "<none>");
  EXPECT_FALSE(std::filesystem::exists(ServerPassportPath()));
  ASSERT_TRUE(PumpUntil([&] { return Manager().GetCurServerIndex(kVZLinkQuote) == 1; }));
  EXPECT_FALSE(m_ui.Has("broker"));
}

// A login the server turns down, on the wire: the reply arrives while its session is open; the session is
// closed and the next server connected.
struct TurnedDownLogin {
  const char* what;
  std::string reply;
  int assertions;
};

class TurnedDownLoginTest : public SessionTest, public ::testing::WithParamInterface<TurnedDownLogin> {};

TEST_P(TurnedDownLoginTest, ClosesTheSessionAndMovesToTheNextServer) {
  AddSecondServer();
  Connect();
  const CVZBaseSession* first = Manager().GetSession(kVZLinkQuote)->m_pSession;
  const int before = VZTraceAssertionCount();
  m_server.Answer(kAnswerKindSessionReply, GetParam().reply);
  ASSERT_TRUE(PumpUntil([&] {
    const VZSessionCell* cell = Manager().GetSession(kVZLinkQuote);
    return cell && cell->m_pSession != first;
  }));
  EXPECT_EQ(Manager().GetCurServerIndex(kVZLinkQuote), 1);
  EXPECT_EQ(Manager().IsConnectToServer(kVZLinkQuote), 0);
  EXPECT_EQ(VZTraceAssertionCount(), before + GetParam().assertions);
  EXPECT_FALSE(m_ui.Has("broker"));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TurnedDownLoginTest,
    ::testing::Values(TurnedDownLogin{"NextServerFlag", Reply{kVZSessionFlagNextServer, 7}.Bytes(), 0},
                      TurnedDownLogin{"EightBytes", Reply{0, 7}.Bytes().substr(0, 8), 1}),
    [](const ::testing::TestParamInfo<TurnedDownLogin>& info) { return std::string(info.param.what); });

TEST_F(SessionTest, TheCookieGivesTheWebKeyTheSealedDigestAndTheNewsLogin) {
  Reply reply{kVZSessionFlagCookie, 7, AccountPassport("13800000000")};
  reply.cookie = "uname=\xd5\xc5 a&pwd=0123abcd&x=1&webkey=k%1&uname=\xd5\xc5 a";
  Hq(reply);
  EXPECT_EQ(m_ui.publics["webkey"], u"k%1");
  EXPECT_TRUE(
      m_ui.Has("newsLogin http://news.example/login?uname=%D5%C5%20a&pwd=0123abcd&x=1&webkey=k%1&uname="
               "\xd5\xc5 a 0"));
  EXPECT_STREQ(VZGetIDConvertor()->GetPasswdMD5()->Ptr(), "0123abcd");
  for (const auto& [key, bytes] : m_records.records) EXPECT_EQ(bytes.find("0123abcd"), std::string::npos);

  // The cookie rests inverted and sealed.
  CVZSmartBuffer stored;
  ASSERT_EQ(VZGetBinaryResource(VZ_RES_LOGIN_COOKIE, stored, -1, -1), 1);
  stored.Decode();
  EXPECT_EQ(SessionBytes(stored), reply.cookie);
  const std::string file = vztest::ReadWholeFile(m_folders.documents().File("jwnpmd.dat"));
  EXPECT_EQ(file.find("0123abcd"), std::string::npos);
}

TEST_F(SessionTest, NodeResourcesReplaceResourceDatOnlyWhenTheyRead) {
  const std::string valid = vztest::ReadWholeFile(std::string(vztest::BundleDir()) + "/resource.dat");
  ASSERT_FALSE(valid.empty());
  Reply reply{0, 7};
  reply.resource = valid;
  Hq(reply);
  EXPECT_EQ(ReadResource(VZ_RES_RESOURCE), valid);

  reply.resource = valid.substr(0, valid.size() / 2);
  Hq(reply);
  EXPECT_EQ(ReadResource(VZ_RES_RESOURCE), valid);
}

TEST_F(SessionTest, AnAccountChangeClearsTheTradingStateAndStopsPushesOnlyWhenReplacingAnAccount) {
  struct Case {
    std::u16string old;
    bool stops;
  };
  for (const Case& c : {Case{u"", false}, Case{u"13900000000", true}}) {
    SCOPED_TRACE(Utf8(c.old));
    m_manager.reset();
    Manager();
    SetAccount(c.old);
    m_ui.dictionaries[kVZPublicTradeAutoConnect] = {{"TYPE", u"normal"}};
    m_ui.dictionaries[kVZPublicCreditAutoConnect] = {{"TYPE", u"margin"}};
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarAutoConnectValid, 1, "default");
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarIsConnecting, "YES", "default");
    Hq(Reply{0, 7, AccountPassport("13800000000")});
    bool stopped = false;
    for (int i = 0; i < Manager().GetRequestCount(); ++i) {
      VZRequestCell* cell = Manager().GetRequestAt(i);
      if ((cell->m_nRequestType & ~kPacketType8BitText) == kRequestTypeStopRealData &&
          cell->m_nPageId == 2201)
        stopped = true;
    }
    EXPECT_EQ(stopped, c.stops);
    EXPECT_EQ(U16(*VZGetIDConvertor()->GetUserAccount()), u"13800000000");
    EXPECT_EQ(U16(*VZGetIDConvertor()->GetUserId()), u"777");
    EXPECT_EQ(Var("UserChanged"), "1");
    EXPECT_EQ(Var("KLineParamReceived"), "-1");
    EXPECT_EQ(Var(kVZVarAutoConnectValid), "0");
    EXPECT_EQ(Var(kVZVarIsConnecting), "NO");
    EXPECT_TRUE(m_ui.dictionaries.empty());
    EXPECT_EQ(m_ui.publics["author"], u"1");
  }
}

TEST_F(SessionTest, TheLastAccountFileKeepsTheTypedNameForMadeUpAccounts) {
  struct Case {
    const char* account;
    const char* loginName;
  };
  for (const Case c : {Case{"mx_abcdef", "typed"}, Case{"13800000000", "13800000000"}, Case{"abc", "abc"}}) {
    SCOPED_TRACE(c.account);
    vztest::WriteWholeFile(
        m_folders.documents().File("lastAccount.txt"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>userInputName</key><string>typed</string>\n<key>userLoginName</key><string>old</string>\n"
        "</dict>\n</plist>\n");
    Hq(Reply{0, 7, AccountPassport(c.account)});
    const std::string file = vztest::ReadWholeFile(m_folders.documents().File("lastAccount.txt"));
    EXPECT_EQ(PlistString(file, "userLoginName"), c.loginName) << file;
    EXPECT_EQ(PlistString(file, "userInputName"), "typed");
  }
}

TEST_F(SessionTest, TheTradingAccountLogsInAgainWithinTheKeepOnlineWindow) {
  UseClock(1700000000);
  struct Case {
    const char* what;
    const char* minutesFile;  // null: none
    const char* last;         // null: none
    int valid;
    const char* type;
    const char* expected;  // null: no login, the details are forgotten
  };
  const std::vector<Case> cases = {
      {"3 minutes is below the range: 600 s", "3", "1699999300", 1, "normal", nullptr},
      {"30 minutes", "30", "1699999300", 1, "normal", "WtLogin 1001|0|A1|tp|xp|-"},
      {"no time", nullptr, "-1", 1, "normal", "WtLogin 1001|0|A1|tp|xp|-"},
      {"margin", nullptr, "1699999900", 1, "margin", "XyLogin 1001|0|A1|tp"},
      {"not valid", nullptr, "-1", 0, "normal", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_vars.Init();
    m_ui.events.clear();
    SetAccount(u"13800000000");
    const std::string minutesPath = m_folders.documents().File("weituojiaoyikeeponlinetime.txt");
    std::remove(minutesPath.c_str());
    if (c.minutesFile) vztest::WriteWholeFile(minutesPath, c.minutesFile);
    if (c.last) QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastConnectTime, c.last, "default");
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarAutoConnectValid, c.valid, "default");
    m_ui.dictionaries[kVZPublicTradeAutoConnect] = {
        {"TYPE", std::u16string(c.type, c.type + std::strlen(c.type))},
        {"YYB", u"1001"},
        {"ACCOUNTTYPE", u"0"},
        {"ACCOUNT", u"A1"},
        {"TRADEPWD", u"tp"},
        {"TXPWD", u"xp"}};
    Hq(Reply{0, 7, AccountPassport("13800000000")});
    const std::vector<std::string> logins =
        m_ui.Starting(c.expected && c.expected[0] == 'X' ? "XyLogin" : "WtLogin");
    if (c.expected) {
      ASSERT_EQ(logins.size(), 1u);
      EXPECT_EQ(logins[0], c.expected);
      EXPECT_EQ(Var(kVZVarIsConnecting), "YES");
    } else {
      EXPECT_TRUE(m_ui.Starting("WtLogin").empty());
      EXPECT_TRUE(m_ui.Starting("XyLogin").empty());
      EXPECT_EQ(Var(kVZVarAutoConnectValid), "0");
      EXPECT_EQ(m_ui.dictionaries.count(kVZPublicTradeAutoConnect), 0u);
    }
    EXPECT_EQ(Var(kVZVarLastConnectTime), "-1");
  }
}

TEST_F(SessionTest, ATipWithAnIdPopsUpOncePerNewIdOrAfterAnAccountChange) {
  struct Case {
    const char* what;
    const char* account;
    std::u16string tip;
    const char* tipId;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"a new id", "13800000000", u"  Welcome\r\n", "5", true},
      {"the same id", "13800000000", u"Welcome", "5", false},
      {"a lower id", "13800000000", u"Welcome", "4", false},
      {"the same id for another account", "13900000000", u"Welcome", "5", true},
      {"two units", "13900000000", u"Hi", "9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_ui.events.clear();
    Reply reply{0, 7, AccountPassport(c.account)};
    reply.tip = c.tip;
    reply.extended = true;
    reply.tipId = c.tipId;
    Hq(reply);
    EXPECT_EQ(m_ui.Has("dialog WenxinTipsView 0"), c.shown);
    if (c.shown) {
      EXPECT_EQ(m_records.Text(u"tipID"), std::u16string(c.tipId, c.tipId + 1));
      EXPECT_EQ(m_records.Text(u"wenxinKey"), u"Welcome");
      EXPECT_EQ(m_ui.publics["wenxinTipsBackgroundKey"], u"wenxinTipsBackgroundValue");
    }
    EXPECT_TRUE(m_ui.Starting("tip").empty());
  }
  // A tip of an earlier reply that ended before its tip id is not shown with a later reply's id.
  m_ui.events.clear();
  Reply early{0, 7, AccountPassport("13900000000")};
  early.tip = u"Stale tip";
  Hq(early);
  Reply late{0, 7, AccountPassport("13900000000")};
  late.extended = true;
  late.tipId = "77";
  Hq(late);
  EXPECT_FALSE(m_ui.Has("dialog WenxinTipsView 0"));
}

TEST_F(SessionTest, ATipWithoutAnIdShowsAtMostOncePerConfiguredHours) {
  CVZScopedTestClock& clock = UseClock(1700000000);
  Reply reply{0, 7};
  reply.tip = u"Market closed";
  reply.extended = true;
  Hq(reply);
  EXPECT_EQ(m_ui.Starting("tip").size(), 1u);
  EXPECT_EQ(m_ui.publics["wenxinTipsUrlKey"], u"1");

  struct Step {
    int64_t hoursLater;
    size_t shownSoFar;
  };
  for (const Step s : {Step{10, 1}, Step{25, 2}, Step{26, 2}}) {
    clock.Set(1700000000 + s.hoursLater * 3600);
    Hq(reply);
    EXPECT_EQ(m_ui.Starting("tip").size(), s.shownSoFar) << s.hoursLater;
  }
  // Without the tip id field the tip is not handled at all.
  reply.extended = false;
  clock.Set(1700000000 + 60 * 3600);
  Hq(reply);
  EXPECT_EQ(m_ui.Starting("tip").size(), 2u);
}

TEST_F(SessionTest, TheLoginCompletionMovesTheUserOffTheLoginPage) {
  struct Case {
    int curPage;
    int autoLogin;
    uint32_t headPage;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // The first login also has the index bar of the page now in front ask again.
      {2001, 0, 2201, {"goto 2790", "refreshIndex"}},
      {2003, 0, 2605, {"goto 2605"}},
      {2001, 1, 2201, {}},
      {2001, 0, 1999, {}},
      {2050, 0, 0, {"refreshPage"}},
      {2205, 0, 0, {"refreshIndex", "refreshPage"}},
      {2716, 0, 0, {"refreshPage"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curPage);
    m_ui.events.clear();
    m_app.curPage = c.curPage;
    QX_Setting_Vars_Proxy::SetVariableValue("AutoLogin", c.autoLogin, "default");
    Hq(Reply{0, 7, AccountPassport("13800000000")}, c.headPage);
    std::vector<std::string> moves;
    for (const std::string& e : m_ui.events) {
      if (e.rfind("goto", 0) == 0 || e.rfind("refresh", 0) == 0) moves.push_back(e);
    }
    EXPECT_EQ(moves, c.expected);
    EXPECT_EQ(Var("AutoLogin"), "0");
    EXPECT_EQ(m_app.waitViews.back(), 0);
  }
}

TEST_F(SessionTest, QuoteFramesAreThePages2201To2299) {
  for (const auto& [page, expected] : std::vector<std::pair<unsigned long, int>>{
           {2200, 0}, {2201, 1}, {2299, 1}, {2300, 0}, {0xFFFFFFFFul, 0}}) {
    EXPECT_EQ(Manager().IsQuotaFrame(page), expected) << page;
  }
}

TEST_F(SessionTest, TheBehaviourLinkReplySwitchesUsageStatistics) {
  VZMini_DataHead head;
  head.m_nPageId = 0;
  Manager().OpenSessionReply(nullptr, 0, kVZLinkCBAS, head);
  EXPECT_EQ(Manager().IsConnectToServer(kVZLinkCBAS), 1);
  head.m_nPageId = 3;
  Manager().OpenSessionReply(nullptr, 0, kVZLinkCBAS, head);
  EXPECT_EQ(m_ui.events, (std::vector<std::string>{"onoff 1", "onoff 0"}));
}

TEST_F(SessionTest, TheFirstLoginOfAProvisionalAccountOpensTheLoginDialogASecondLater) {
  Hq(Reply{0, 7, AccountPassport("mt_12345678")});
  EXPECT_FALSE(m_ui.Has("loginDlg"));
  // (Earlier tests may have left their own dialog timers running; they end within the same second.)
  vztest::Pump(1100);
  EXPECT_TRUE(m_ui.Has("loginDlg"));
  // Only the first login of the run checks.
  m_ui.events.clear();
  Hq(Reply{0, 7, AccountPassport("mt_12345678")});
  vztest::Pump(1100);
  EXPECT_FALSE(m_ui.Has("loginDlg"));
}

}  // namespace
