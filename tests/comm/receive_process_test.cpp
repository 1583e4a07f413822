// Answer reception: the head is checked against the bytes really there, the data part is found behind the
// text part, its cipher undone, files unpacked, and each kind reaches its handler; the services that take
// XML answers of their own, the upload-interval answers and the connection-failure report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/answer_handoff_recorder.h"
#include "comm/answer_test_support.h"
#include "comm/comm_manager.h"
#include "comm/receive_process.h"
#include "comm/request_ids.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/text_codec.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/answer_pack.h"

namespace {

using receivetest::BuildPacket;
using receivetest::CRecordingUpcalls;
using receivetest::CtrlPage;
using receivetest::Inverted;
using receivetest::MakePacket;
using receivetest::PacketSpec;
using receivetest::TextPage;

// A two-row table of codes and prices, plain (version 1) or packed (version 3).
std::string CodePriceTable(bool packed) {
  CVZTableFileBuilder b(packed ? 3 : 1, 0);
  const int code = b.AddField(kFieldTypeText | kDataIdCode, 8);
  const int price = b.AddField(kFieldTypeJWLONG | 10, 4);
  b.SetRecordCount(2);
  b.AddTextCell(code, u"A1", 0);
  b.AddJWLONGCell(price, VZJWLONGFromValue(1.5, 2), 0);
  b.AddTextCell(code, u"B2", 0);
  b.AddJWLONGCell(price, VZJWLONGFromValue(2.5, 2), 0);
  const std::vector<uint8_t> file = b.Build();
  if (!packed) return std::string(file.begin(), file.end());
  CVZSmartBuffer out;
  EXPECT_EQ(VZPackAnswerFile(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size()), out),
            1);
  return std::string(out.GetBuffer(), static_cast<size_t>(out.GetBufferLen()));
}

const char kCodePriceTable[] = "table real=0 rows=2 cols=2 4:[A1,B2] 10:[1.50,2.50]";

// Strings the connection-failure report shows.
class ScopedStrings {
 public:
  ScopedStrings() {
    const std::u16string text = u"243=next server\r\n244=all servers failed\r\n250=not added\r\n";
    std::string bytes;
    receivetest::PutUnits(bytes, text);
    m_strings.LoadHashContextFromBuffer(bytes.data(), static_cast<int>(bytes.size()));
    m_pOld = VZSetStringTable(&m_strings);
  }
  ~ScopedStrings() { VZSetStringTable(m_pOld); }

 private:
  CVZStringLoader m_strings;
  CVZStringLoader* m_pOld = nullptr;
};

class ReceiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_variables.Init();
    m_pOldVariables = VZGetSettingVariablesMgr();
    VZSetSettingVariablesMgr(&m_variables);
    m_manager = std::make_unique<CVZCommunicationManager>(nullptr);
  }
  void TearDown() override {
    m_manager.reset();
    VZSetSettingVariablesMgr(m_pOldVariables);
  }

  int Receive(const std::string& packet, int offlineInstanceId = 0) {
    std::string bytes = packet;
    return m_manager->ReceiveData(bytes.data(), static_cast<long>(bytes.size()), kVZLinkQuote,
                                  offlineInstanceId);
  }

  std::vector<std::string> Delivered() const {
    std::vector<std::string> out;
    for (const receivetest::Handoff& h : m_upcalls.handoffs) out.push_back(h.what);
    return out;
  }

  vztest::ScopedAppFolders m_folders;
  answertest::ScopedAnswerEnvironment m_env;
  ScopedStrings m_strings;
  CRecordingUpcalls m_upcalls;
  CSettingVariablesMgr m_variables;
  CSettingVariablesMgr* m_pOldVariables = nullptr;
  std::unique_ptr<CVZCommunicationManager> m_manager;
};

struct DispatchCase {
  const char* name;
  std::string packet;
  std::vector<std::string> delivered;
  bool recordCleared;
  bool assertion;
};

TEST_F(ReceiveTest, EachKindReachesItsHandlerAndBadPacketsAreDropped) {
  const std::string hello = "text real=0 type=0x0 id=-1 title=T text=hello";
  const std::string page = TextPage(u"T", u"hello");
  PacketSpec oldHead = MakePacket(kAnswerKindText, page);
  oldHead.nHeadLength = kPacketOldHeadSize;
  PacketSpec withText = MakePacket(kAnswerKindText, page);
  withText.text = "ignored text part";
  PacketSpec truncated = MakePacket(kAnswerKindText, page);
  truncated.nDataLengthDelta = 1;
  PacketSpec overlapping = MakePacket(kAnswerKindText, page);
  overlapping.nHeadLength = 10;
  const std::string full = BuildPacket(MakePacket(kAnswerKindText, page));
  std::string headClaimsMore = full.substr(0, 26);
  const std::string ctrl = CtrlPage(1, 0, {{5, 0x10000000u, 2, u"OK"}});

  const DispatchCase cases[] = {
      {"plain text", full, {hello}, true, false},
      {"text sub-kind becomes the struct's type",
       BuildPacket(MakePacket(0x21, page)),
       {"text real=0 type=0x20 id=-1 title=T text=hello"},
       true,
       false},
      {"inverted text",
       BuildPacket(MakePacket(kPacketCipherInverted | kAnswerKindText, Inverted(page))),
       {hello},
       true,
       false},
      {"3DES without a session key stays as sent",
       BuildPacket(MakePacket(kPacketCipher3Des | kAnswerKindText, page)),
       {hello},
       true,
       false},
      {"old 24-byte head", BuildPacket(oldHead), {hello}, true, false},
      {"data part behind the text part", BuildPacket(withText), {hello}, true, false},
      {"plain table file",
       BuildPacket(MakePacket(kAnswerKindFile, CodePriceTable(false))),
       {kCodePriceTable},
       true,
       false},
      {"packed table file",
       BuildPacket(MakePacket(kAnswerKindFile, CodePriceTable(true))),
       {kCodePriceTable},
       true,
       false},
      {"file that is no answer",
       BuildPacket(MakePacket(kAnswerKindFile, "not a file")),
       {"null"},
       true,
       false},
      {"control page",
       BuildPacket(MakePacket(kAnswerKindCtrl, ctrl)),
       {"ctrl real=0 count=1 focus=0 [5 0x10000000 0x202020 OK]"},
       true,
       false},
      {"xml", BuildPacket(MakePacket(kAnswerKindXml, "<a/>")), {"xml real=0 bytes=<a/>"}, true, false},
      // The two bytes of "{}" are one unit of the struct's text.
      {"json",
       BuildPacket(MakePacket(kAnswerKindJson, "{}")),
       {"text real=0 type=0x0 id=-1 title=<null> text=" + QString(QChar(0x7D7B)).toStdString()},
       true,
       false},
      {"empty text answer", BuildPacket(MakePacket(kAnswerKindText, "")), {}, true, true},
      {"menu", BuildPacket(MakePacket(kAnswerKindMenu, page)), {}, true, true},
      {"kind 5", BuildPacket(MakePacket(kAnswerKindIgnored, page)), {}, true, false},
      {"kind 8", BuildPacket(MakePacket(8, page)), {}, true, true},
      {"kind 15", BuildPacket(MakePacket(15, page)), {}, true, true},
      {"data part shorter than the head says", BuildPacket(truncated), {}, true, true},
      {"head length overlapping its own fields", BuildPacket(overlapping), {}, true, true},
      {"head longer than the packet", headClaimsMore, {}, true, true},
      {"shorter than any head", full.substr(0, kPacketOldHeadSize - 1), {}, false, false},
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_upcalls.handoffs.clear();
    m_manager->AppendRequestInforArray(2205, 7);
    const int before = VZTraceAssertionCount();
    Receive(c.packet);
    EXPECT_EQ(Delivered(), c.delivered);
    EXPECT_EQ(m_manager->GetRequestInforCount(), c.recordCleared ? 0 : 1);
    EXPECT_EQ(VZTraceAssertionCount() > before, c.assertion);
    m_manager->RemoveRequestInforArray(2205, 7);
  }
}

TEST_F(ReceiveTest, ThreeDesAnswerIsDecryptedWithTheSessionKey) {
  // A trading-login packet makes a new session key at once, even though without a public key it is never
  // sent.
  VZMini_DataHead login;
  login.m_nType = kRequestTypeTradeLogin2;
  CVZSmartBuffer request;
  login.AppendTo(request);
  CVZSmartBuffer refused;
  m_manager->CheckAndEncrypt(request, refused);
  ASSERT_EQ(m_manager->GetEncryptType(), 0);

  const std::string page = TextPage(u"T", u"under the session key");
  std::string cipher = page;
  m_manager->Packet3Des(cipher.data(), static_cast<unsigned>(cipher.size()), 1);
  ASSERT_NE(cipher, page);
  Receive(BuildPacket(MakePacket(kPacketCipher3Des | kAnswerKindText, cipher)));
  EXPECT_EQ(Delivered(),
            (std::vector<std::string>{"text real=0 type=0x0 id=-1 title=T text=under the session key"}));
}

TEST_F(ReceiveTest, AnswersGoToTheHeadsInstanceAndPushedOnesAreRealTime) {
  PacketSpec pushed = MakePacket(kAnswerKindText, TextPage(u"", u"x"));
  pushed.nPacketId = kPacketIdPushed;
  pushed.nInstanceId = 10004;
  Receive(BuildPacket(pushed));
  ASSERT_EQ(m_upcalls.handoffs.size(), 1u);
  EXPECT_EQ(m_upcalls.handoffs[0].nInstanceId, 10004);
  EXPECT_EQ(m_upcalls.handoffs[0].nOffline, 0);
  EXPECT_EQ(m_upcalls.handoffs[0].what, "text real=1 type=0x0 id=-1 title=<null> text=x");
}

TEST_F(ReceiveTest, OfflineReplayGoesToTheGivenInstanceAndMarksFileAnswersOffline) {
  PacketSpec file = MakePacket(kAnswerKindFile, CodePriceTable(false));
  file.nInstanceId = 10001;
  Receive(BuildPacket(file), 10007);
  PacketSpec text = MakePacket(kAnswerKindText, TextPage(u"", u"x"));
  Receive(BuildPacket(text), 10008);
  ASSERT_EQ(m_upcalls.handoffs.size(), 2u);
  EXPECT_EQ(m_upcalls.handoffs[0].nInstanceId, 10007);
  EXPECT_EQ(m_upcalls.handoffs[0].nOffline, 1);
  EXPECT_EQ(m_upcalls.handoffs[0].what, kCodePriceTable);
  // Only file answers carry the offline mark on to the component.
  EXPECT_EQ(m_upcalls.handoffs[1].nInstanceId, 10008);
  EXPECT_EQ(m_upcalls.handoffs[1].nOffline, 0);
}

TEST_F(ReceiveTest, UploadIntervalAnswersSwitchUsageUploading) {
  struct Case {
    uint32_t pageId;
    std::string call;
    int uploadFlag;
  } cases[] = {
      {0, "EnableCBAS(0)", 1},           {30, "EnableCBAS(30)", 1},         {60, "EnableCBAS(60)", 1},
      {0x7FFFFFFF, "EnableCBAS(60)", 1}, {0xFFFFFFFE, "EnableCBAS(60)", 1}, {0xFFFFFFFF, "DisableCBAS", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageId);
    m_upcalls.calls.clear();
    m_upcalls.handoffs.clear();
    m_manager->SetUploadCBAS(1 - c.uploadFlag);
    PacketSpec wire = MakePacket(kAnswerTypeUploadInterval, "");
    wire.nPageId = c.pageId;
    Receive(BuildPacket(wire));
    ASSERT_FALSE(m_upcalls.calls.empty());
    EXPECT_EQ(m_upcalls.calls[0], c.call);
    EXPECT_EQ(m_manager->GetUploadCBAS(), c.uploadFlag);
    // The answer is a file answer all the same.
    EXPECT_EQ(m_upcalls.handoffs.size(), 1u);
  }
}

TEST_F(ReceiveTest, UsageUploadReplyResetsTheNoReplyCount) {
  Receive(BuildPacket(MakePacket(kAnswerTypeUsageUploadReply, "")));
  ASSERT_FALSE(m_upcalls.calls.empty());
  EXPECT_EQ(m_upcalls.calls[0], "EmptyActionNoReplyCount");
}

TEST_F(ReceiveTest, ResourceAnswersGoToTheUpdateModule) {
  Receive(BuildPacket(MakePacket(kAnswerKindResource, "update")));
  Receive(BuildPacket(MakePacket(kAnswerKindResource, "")));
  EXPECT_EQ(m_upcalls.calls, (std::vector<std::string>{"LoadAppupdateFile(update)", "CheckIfNeedUpdate"}));
  EXPECT_TRUE(m_upcalls.handoffs.empty());
}

TEST_F(ReceiveTest, XmlAnswersReachTheirReceiverByInstanceId) {
  const std::string xml = "<r/>";
  const std::string delivered = "xml real=0 bytes=<r/>";
  struct Case {
    uint16_t instance;
    std::vector<std::string> calls;
    bool resolved;
  } cases[] = {
      {3, {"ShowAccountInfoDlg(<r/>)"}, true}, {4, {"ParsePcSelfTitlesData(<r/>)"}, true},
      {7, {"ParseKLineParams(<r/>)"}, false},  {8, {}, false},
      {11, {"SetBrokerData(<r/>)"}, true},     {10001, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instance);
    m_upcalls.calls.clear();
    m_upcalls.handoffs.clear();
    PacketSpec wire = MakePacket(kAnswerKindXml, xml);
    wire.nInstanceId = c.instance;
    Receive(BuildPacket(wire));
    EXPECT_EQ(m_upcalls.calls, c.calls);
    ASSERT_EQ(m_upcalls.handoffs.size(), c.resolved ? 1u : 0u);
    if (c.resolved) {
      EXPECT_EQ(m_upcalls.handoffs[0].what, delivered);
    }
  }
  int received = 0;
  EXPECT_EQ(QX_Setting_Vars_Proxy::GetVariableValue("KLineParamReceived", received, "default"), 1);
  EXPECT_EQ(received, 1);
}

TEST_F(ReceiveTest, UserNameAnswerPostsTheMobileNumberOrTheMailName) {
  std::string gbText;
  CVZString16 chinese(VZU16(u"\u7528\u6237"), 2);
  ASSERT_EQ(VZString16ToGB18030(chinese, gbText), 1);
  struct Case {
    std::string xml;
    const char* mobile;
    const char* mail;
  } cases[] = {
      {"<?xml encoding=\"gbk\"?><u ckmobile=\"13800138000\" ckemail=\"bob@x.cn\"/>", "13800138000", "bob"},
      {"<u name=\"" + gbText + "\" ckmobile=\"\" ckemail=\"bob@x.cn\"/>", nullptr, "bob"},
      {"<u ckmobile=\"139\"/>", "139", nullptr},
      {"<u ckemail=\"@x.cn\"/>", nullptr, nullptr},
      {"<u ckmobile=13800138000/>", nullptr, nullptr},
      {"<u ckmobile=\"139\xFF\"/>", nullptr, nullptr},  // not GB18030
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    const QString mobile = getMobile(c.xml.data(), static_cast<int>(c.xml.size()));
    const QString mail = getEmail(c.xml.data(), static_cast<int>(c.xml.size()));
    EXPECT_EQ(mobile.isNull(), c.mobile == nullptr);
    if (c.mobile) {
      EXPECT_EQ(mobile.toStdString(), c.mobile);
    }
    EXPECT_EQ(mail.isNull(), c.mail == nullptr);
    if (c.mail) {
      EXPECT_EQ(mail.toStdString(), c.mail);
    }

    m_upcalls.notices.clear();
    PacketSpec wire = MakePacket(kAnswerKindXml, c.xml);
    wire.nInstanceId = kInstanceUserName;
    Receive(BuildPacket(wire));
    const char* posted = c.mobile ? c.mobile : c.mail;
    if (posted) {
      EXPECT_EQ(m_upcalls.notices,
                (std::vector<std::string>{std::string("UpdateUsernNameSuccess object=") + posted}));
    } else {
      EXPECT_TRUE(m_upcalls.notices.empty());
    }
  }
}

TEST_F(ReceiveTest, ConnectionFailureReportShowsTipsAndEndsEverythingWhenAllServersFailed) {
  m_upcalls.tabPageId = 2205;
  m_manager->SetConnectToServer(1, kVZLinkQuote);
  m_manager->SetToAppError(0);
  EXPECT_EQ(m_upcalls.tips, (std::vector<std::string>{"next server"}));
  EXPECT_EQ(m_manager->IsConnectToServer(kVZLinkQuote), 1);
  EXPECT_TRUE(m_upcalls.records.empty());

  m_upcalls.tips.clear();
  m_manager->SetToAppError(-1);
  EXPECT_EQ(m_upcalls.tips, (std::vector<std::string>{"all servers failed"}));
  EXPECT_EQ(m_manager->IsConnectToServer(kVZLinkQuote), 0);
  EXPECT_EQ(m_upcalls.records, (std::vector<std::string>{"2205.3 type=15"}));

  m_upcalls.tips.clear();
  m_manager->SetToAppError(3);
  EXPECT_TRUE(m_upcalls.tips.empty());
}

TEST_F(ReceiveTest, PacketsOverTheMobileNetworkAreCounted) {
  const std::string packet = BuildPacket(MakePacket(kAnswerKindText, TextPage(u"", u"x")));
  struct Case {
    int wifi;
    std::string bytes;
    int counted;
  } cases[] = {
      {0, packet, static_cast<int>(packet.size())},
      {1, packet, 0},
      {0, packet.substr(0, kPacketOldHeadSize), 0},
  };
  for (const Case& c : cases) {
    m_variables.SetVariableValue("ReceiveAppFlow", 0, "default");
    m_upcalls.wifi = c.wifi;
    std::string bytes = c.bytes;
    char* data = bytes.data();
    m_manager->OnReceive(kVZLinkQuote, data, static_cast<int>(bytes.size()));
    int flow = -1;
    m_variables.GetVariableValue("ReceiveAppFlow", flow, "default");
    EXPECT_EQ(flow, c.counted) << "wifi " << c.wifi << " bytes " << c.bytes.size();
  }
  // Every whole packet reached reception on the way.
  EXPECT_EQ(m_upcalls.handoffs.size(), 2u);
}

TEST_F(ReceiveTest, ProcessorWithoutManagerDoesNothing) {
  CVZReceiveDataProcess process(nullptr, nullptr);
  std::string page = TextPage(u"", u"x");
  VZMini_DataHead head;
  head.m_nType = kAnswerKindText;
  head.m_lDataLength = static_cast<uint32_t>(page.size());
  process.ProcessDataSegment(page.data(), static_cast<int>(page.size()), head, kVZLinkQuote, 0);
  const int before = VZTraceAssertionCount();
  process.Packet3Des(page.data(), static_cast<unsigned>(page.size()), 0);
  EXPECT_GT(VZTraceAssertionCount(), before);
  EXPECT_TRUE(m_upcalls.handoffs.empty());
}

}  // namespace
