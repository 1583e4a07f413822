#include "config/affair_analyzer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/config_manager.h"
#include "config/page_speed.h"
#include "kit/async_socket.h"
#include "kit/smart_buffer.h"
#include "kit/vz_trace.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

// 2024-01-02 03:04:05 UTC.
constexpr int64_t kStartSeconds = 1704164645;
const std::string kStamp = "2024-01-02 03:04:05 +0000";

CVZSmartBuffer Utf16(const std::u16string& text) {
  CVZSmartBuffer buffer;
  for (char16_t unit : text) {
    const char bytes[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    buffer.Append(bytes, 2);
  }
  return buffer;
}

CVZSmartBuffer Bytes8(const std::string& text) {
  CVZSmartBuffer buffer;
  buffer.Append(text.data(), static_cast<int>(text.size()));
  return buffer;
}

std::string Mask(uint32_t value) {
  return std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                     static_cast<char>(value >> 24)};
}

class AffairAnalyzerTest : public ::testing::Test {
 protected:
  void SetUp() override { m_pOldConfig = VZSetConfigManager(&m_config); }
  void TearDown() override {
    VZSetAffairAnalyzer(nullptr);
    m_pAnalyzer.reset();
    VZSetConfigManager(m_pOldConfig);
  }

  CVZAffairAnalyzer& Start() {
    m_pAnalyzer = std::make_unique<CVZAffairAnalyzer>();
    VZSetAffairAnalyzer(m_pAnalyzer.get());
    return *m_pAnalyzer;
  }

  std::string Log() {
    m_pAnalyzer->WriteLogRightNow();
    return vztest::ReadWholeFile(m_folders.documents().File(kVZAffairLogName));
  }

  // A page request as the send path hands it over.
  void Send(int pageId, uint32_t packetId, const std::u16string& text) {
    CVZSmartBuffer part = Utf16(text);
    VZAffairRequest request;
    request.nPageId = pageId;
    request.pTextPart = &part;
    VZSignAffair(request, packetId);
  }

  void Answer(uint32_t packetId, int instanceId, int pageId = 2205) {
    VZAffairAnswer answer;
    answer.nPacketId = packetId;
    answer.nInstanceId = instanceId;
    answer.nPageId = pageId;
    VZSignAffair(answer);
  }

  std::pair<int, std::pair<int, int>> Take() {
    uint16_t code = 1, ms = 1;
    int result = VZTakeRequestTimingPair(code, ms);
    return {result, {code, ms}};
  }

  vztest::ScopedAppFolders m_folders;
  CVZScopedTestClock m_clock{kStartSeconds};
  CVZConfigManager m_config;
  CVZConfigManager* m_pOldConfig = nullptr;
  std::unique_ptr<CVZAffairAnalyzer> m_pAnalyzer;
};

using Pair = std::pair<int, std::pair<int, int>>;
const Pair kNoPair{0, {0, 0}};

TEST_F(AffairAnalyzerTest, MaskComesFromTheFirstFourBytesOfTheMaskFile) {
  struct Case {
    const char* name;
    bool inBundle;
    std::string bytes;
    uint32_t mask;
  };
  const Case cases[] = {
      {"no file", false, "", 0},
      {"three bytes are ignored", false, "\x30\x00\x00", 0},
      {"first four of six bytes", false, Mask(0x30) + "\xff\xff", 0x30},
      {"little-endian", false, Mask(0x01020304), 0x01020304},
      {"bundle copy when the document folder has none", true, Mask(7), 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vztest::ScopedAppFolders folders;
    if (!c.bytes.empty()) {
      const vztest::TempDir& dir = c.inBundle ? folders.bundle() : folders.documents();
      vztest::WriteWholeFile(dir.File(kVZAffairMaskFile), c.bytes);
    }
    CVZAffairAnalyzer analyzer;
    EXPECT_EQ(analyzer.GetOpenLog(), c.mask);
  }
}

TEST_F(AffairAnalyzerTest, SetOpenLogRewritesTheMaskFile) {
  const std::string file = m_folders.documents().File(kVZAffairMaskFile);
  CVZAffairAnalyzer& analyzer = Start();
  analyzer.SetOpenLog(48, 1);
  EXPECT_EQ(vztest::ReadWholeFile(file), Mask(0x30));
  analyzer.SetOpenLog(7, 1);
  analyzer.SetOpenLog(16, 0);
  EXPECT_EQ(analyzer.GetOpenLog(), 0x27u);
  EXPECT_EQ(vztest::ReadWholeFile(file), Mask(0x27));
  // Only the first four bytes of a longer file are rewritten.
  vztest::WriteWholeFile(file, Mask(0) + "zz");
  analyzer.SetOpenLog(1, 0);
  EXPECT_EQ(vztest::ReadWholeFile(file), Mask(0x26) + "zz");
  EXPECT_EQ(CVZAffairAnalyzer().GetOpenLog(), 0x26u);
}

TEST_F(AffairAnalyzerTest, LogClassesFollowTheAffairNumbers) {
  const std::pair<int, int> classes[] = {{1, 0},  {2, 1},   {16, 1},  {17, 0}, {18, 2}, {22, 2},
                                         {23, 0}, {24, 4},  {34, 4},  {35, 0}, {37, 8}, {40, 8},
                                         {41, 0}, {43, 16}, {44, 16}, {45, 0}};
  for (auto [affair, type] : classes) EXPECT_EQ(CVZAffairAnalyzer::GetLogType(affair), type) << affair;
  CVZAffairAnalyzer& analyzer = Start();
  EXPECT_EQ(analyzer.IsAbleToLog(99), 1);  // class 0 always passes
  EXPECT_EQ(analyzer.IsAbleToLog(24), 0);
  analyzer.SetOpenLog(4, 1);
  EXPECT_EQ(analyzer.IsAbleToLog(24), 1);
  EXPECT_EQ(analyzer.IsAbleToLog(0xffff), 1);
  EXPECT_EQ(analyzer.IsAbleToLog(43), 0);
  CVZString8 desc;
  EXPECT_EQ(CVZAffairAnalyzer::GetAffairBaseDesc(9, desc), 1);
  EXPECT_STREQ(desc.Ptr(), "[Socket Affair:Send End Success] ");
  EXPECT_EQ(CVZAffairAnalyzer::GetAffairBaseDesc(17, desc), 0);
  EXPECT_EQ(desc.GetLength(), 0);
}

TEST_F(AffairAnalyzerTest, MaskZeroLogsOnlyTheBannerAndRemembersNothing) {
  CVZAffairAnalyzer& analyzer = Start();
  VZSignAffair(24, nullptr, 1, 1, 0, 0);
  analyzer.SetOpenLog(4, 1);
  m_clock.AdvanceMs(1500);
  VZSignAffair(25, nullptr, 1, 0, 1, 24);
  const std::string banner = kStamp +
                             "   : 3:4:5\r\n####################\r\n-----Application Started -----\r\n" +
                             "########################\r\n";
  EXPECT_EQ(
      Log(),
      banner + "2024-01-02 03:04:06 +0000   : 3:4:6[Communicat Affair:Connect Server Success] \r\n\r\n");
}

TEST_F(AffairAnalyzerTest, MeasuredAffairLogsTheSpanSinceItsStart) {
  CVZAffairAnalyzer& analyzer = Start();
  analyzer.SetOpenLog(4 | 1, 1);
  VZSignAffair(24, nullptr, 1, 1, 0, 0);
  m_clock.AdvanceMs(1500);
  VZSignAffair(25, nullptr, 1, 0, 1, 24);
  m_clock.AdvanceMs(250);
  VZSignAffair(5, "error code=-1", 1, 1, 1, 3);  // no start of 3 kept: no comparison
  const std::string log = Log();
  EXPECT_NE(log.find("   : 3:4:6[Communicat Affair:Connect Server Success] \r\n|Comparing to:[Communicat "
                     "Affair:Connect Server Begin] | Spend Time:1.500000\r\nwarning##time too long.\r\n\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("   : 3:4:6[Socket Affair:Connect End With Error]\r\n (desc:error code=-1)\r\n\r\n"),
            std::string::npos)
      << log;
  // Affairs signed with neither log nor measure leave no line but are kept as starts.
  VZSignAffair(8, nullptr, 0, 1, 0, 0);
  m_clock.AdvanceMs(20);
  VZSignAffair(9, nullptr, 1, 1, 1, 8);
  EXPECT_NE(
      Log().find("[Socket Affair:Send End Success] \r\n|Comparing to:[Socket Affair:Send Start] | Spend "
                 "Time:0.020000\r\n\r\n"),
      std::string::npos);
}

TEST_F(AffairAnalyzerTest, AverageRequestTimeSumsSpansEndingWithReceivePageData) {
  CVZAffairAnalyzer& analyzer = Start();
  analyzer.SetOpenLog(4, 1);
  analyzer.LogAverageRequestTime();  // nothing measured yet: no line
  for (int ms : {500, 1500}) {
    VZSignAffair(kVZAffairRequestPage, nullptr, 0, 1, 0, 0);
    m_clock.AdvanceMs(ms);
    VZSignAffair(kVZAffairReceivePageData, nullptr, 1, 0, 1, kVZAffairRequestPage);
  }
  analyzer.LogAverageRequestTime();
  const std::string log = Log();
  EXPECT_EQ(log.find("Request page spend average time"), log.rfind("Request page spend average time"));
  EXPECT_NE(
      log.find("\r\n######### Request page spend average time =1.000000 ; request count=2##########\r\n"),
      std::string::npos);
}

TEST_F(AffairAnalyzerTest, AllAnswersInGiveTheSlowestTime) {
  Start();
  Send(2205, 7, u"reqPage=10001,10002\r\n[10001]\r\nid=1\r\n");
  m_clock.AdvanceMs(80);
  Answer(7, 10001);
  EXPECT_EQ(Take(), kNoPair);  // one answer still to come
  m_clock.AdvanceMs(40);
  Answer(7, 10002);
  EXPECT_EQ(Take(), (Pair{1, {2205, 120}}));
  EXPECT_EQ(Take(), kNoPair);
}

TEST_F(AffairAnalyzerTest, RequestOlderThanAMinuteReportsTheAnswersThatCame) {
  CVZAffairAnalyzer& analyzer = Start();
  Send(2205, 7, u"reqPage=10001,10002\r\n");
  m_clock.AdvanceMs(80);
  Answer(7, 10001);
  m_clock.AdvanceMs(61000);
  EXPECT_EQ(Take(), (Pair{1, {2205, 60001}}));
  EXPECT_EQ(analyzer.GetFrameDataAffairCount(), 0);
  // A late answer that finds no record changes nothing.
  Answer(7, 10002);
  EXPECT_EQ(Take(), kNoPair);
}

TEST_F(AffairAnalyzerTest, UntimedRequestsAndAnswersKeepNoRecord) {
  struct Case {
    int pageId;
    uint32_t packetId;
    bool timed;
  };
  const Case cases[] = {
      {1500, 9, false},
      {3001, 9, false},
      {65000, 9, false},
      {2205, 0xFFFFFFFFu, false},
      {2205, 0xFFFFFFFEu, false},
      {2205, 0xFFFFFFFCu, false},
      {2205, 0x7FFFFFFFu, false},
      {2000, 9, true},
      {3000, 9, true},
      {65001, 9, true},
      {0, 9, false},  // page 0 passes but makes no record
  };
  CVZAffairAnalyzer& analyzer = Start();
  for (const Case& c : cases) {
    analyzer.DestoryFrameDataAffairs();
    Send(c.pageId, c.packetId, u"reqPage=10001\r\n");
    EXPECT_EQ(analyzer.GetFrameDataAffairCount(), c.timed ? 1 : 0) << c.pageId << " " << c.packetId;
  }
  // No text part, or an empty one: no record.
  analyzer.DestoryFrameDataAffairs();
  VZAffairRequest request;
  request.nPageId = 2205;
  VZSignAffair(request, 9);
  CVZSmartBuffer empty;
  request.pTextPart = &empty;
  VZSignAffair(request, 9);
  EXPECT_EQ(analyzer.GetFrameDataAffairCount(), 0);
  // A pushed answer never settles a record.
  Send(2205, 12, u"reqPage=10001\r\n");
  Answer(0xFFFFFFFFu, 10001);
  EXPECT_EQ(analyzer.GetFrameDataAffairCount(), 1);
}

TEST_F(AffairAnalyzerTest, ConnectTimeIsReportedOnceBeforeAnythingElse) {
  Start();
  VZSignStartConnectServer();
  m_clock.AdvanceMs(250);
  Send(2205, 7, u"reqPage=10001\r\n");
  m_clock.AdvanceMs(30);
  Answer(7, 10001);
  VZSignEndConnectServer();
  EXPECT_EQ(Take(), (Pair{1, {kVZAffairTimingCodeConnect, 280}}));
  // The answer settled just before is cleared by the send that carried the connect time.
  EXPECT_EQ(Take(), kNoPair);
  // A later connect is measured but not reported again.
  VZSignStartConnectServer();
  m_clock.AdvanceMs(100);
  VZSignEndConnectServer();
  EXPECT_EQ(Take(), kNoPair);
  // A connect of a minute or more is not stored.
  CVZAffairAnalyzer fresh;
  fresh.SignStartConnectServer();
  m_clock.AdvanceMs(60000);
  fresh.SignEndConnectServer();
  uint16_t code = 0, ms = 0;
  EXPECT_EQ(fresh.GetLastRequestAnswerTimeSpend(code, ms), 0);
}

TEST_F(AffairAnalyzerTest, SessionOpenReadsThePairWithoutTakingIt) {
  Start();
  Send(2205, 7, u"reqPage=10001\r\n");
  m_clock.AdvanceMs(30);
  Answer(7, 10001);
  for (int i = 0; i < 2; ++i) {
    uint16_t code = 0, ms = 0;
    EXPECT_EQ(VZPeekRequestTimingPair(code, ms), 1);
    EXPECT_EQ(code, 2205);
    EXPECT_EQ(ms, 30);
  }
  EXPECT_EQ(Take(), (Pair{1, {2205, 30}}));
  EXPECT_EQ(Take(), kNoPair);
}

TEST_F(AffairAnalyzerTest, RecordsKeepTheRequestForTheRefill) {
  CVZAffairAnalyzer& analyzer = Start();
  CVZSmartBuffer text = Bytes8("reqPage=20001,20002\r\n[20001]\r\nid=1249\r\n");
  CVZSmartBuffer data = Bytes8("\x01\x02\x03");
  VZAffairRequest request;
  request.nPageId = 2790;
  request.nType = 0x01000000u | 0x91;
  request.pTextPart = &text;
  request.pDataPart = &data;
  VZSignAffair(request, 40);
  Send(2205, 40, u"reqPage=1\r\n");
  CVZAffairFrameDataUnit* record = analyzer.GetAffairFrameDataUnitWithId(40);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetPageId(), 2790);  // the oldest of the two
  EXPECT_EQ(record->GetRequestType(), request.nType);
  ASSERT_EQ(record->GetInstanceIds().GetSize(), 2);
  EXPECT_EQ(record->GetInstanceIds().GetAt(1), 20002);
  EXPECT_EQ(record->GetExpected(), 2);
  CVZAffairFrameDataUnit copy;
  copy.CopyAffairFrameDataUnit(record);
  analyzer.DestoryFrameDataAffairs();
  EXPECT_EQ(analyzer.GetAffairFrameDataUnitWithId(40), nullptr);
  ASSERT_NE(copy.GetAskText(), nullptr);
  EXPECT_EQ(std::string(copy.GetAskText()->GetBuffer(), copy.GetAskText()->GetBufferLen()),
            std::string(text.GetBuffer(), text.GetBufferLen()));
  ASSERT_NE(copy.GetDataBuffer(), nullptr);
  EXPECT_EQ(copy.GetDataBuffer()->GetBufferLen(), 3);
  EXPECT_EQ(copy.GetInstanceIds().GetAt(0), 20001);
}

TEST_F(AffairAnalyzerTest, RequestTextsNeverReachTheLog) {
  CVZAffairAnalyzer& analyzer = Start();
  analyzer.SetOpenLog(0xFFFF, 1);
  Send(2205, 7, u"reqPage=10001\r\n[10001]\r\nid=1817\r\npasswd=hunter2\r\n");
  m_clock.AdvanceMs(10);
  Answer(7, 10001);
  std::string report;
  analyzer.WritePageSpeedLogAndClear(report);
  const std::string log = Log();
  EXPECT_NE(log.find("nProtocalId(1817)"), std::string::npos);
  EXPECT_EQ(log.find("hunter2"), std::string::npos);
  EXPECT_EQ(log.find("passwd"), std::string::npos);
}

TEST_F(AffairAnalyzerTest, WithoutARegisteredAnalyzerEverySignIsANoOp) {
  ASSERT_EQ(VZGetAffairAnalyzer(), nullptr);
  VZSignAffair(24, "x", 1, 1, 0, 0);
  Send(2205, 7, u"reqPage=10001\r\n");
  Answer(7, 10001);
  VZSignStartConnectServer();
  VZSignEndConnectServer();
  VZDestroyFrameDataAffairs();
  EXPECT_EQ(Take(), kNoPair);  // outputs preset to 0
  uint16_t code = 5, ms = 5;
  EXPECT_EQ(VZPeekRequestTimingPair(code, ms), 0);
  EXPECT_EQ(code, 0);
  // An analyzer that exists but is not registered hears nothing either.
  CVZAffairAnalyzer unregistered;
  unregistered.SetOpenLog(0xFFFF, 1);
  Send(2205, 7, u"reqPage=10001\r\n");
  EXPECT_EQ(unregistered.GetFrameDataAffairCount(), 0);
}

TEST_F(AffairAnalyzerTest, SocketStepsReachTheAnalyzerThroughTheInstalledHook) {
  CVZAffairAnalyzer& analyzer = Start();
  analyzer.SetOpenLog(1, 1);
  {
    CVZAsyncSocket socket;
    socket.SocketCreate(AF_INET, SOCK_STREAM, 0);
  }
  EXPECT_EQ(Log().find("[Socket Affair:CreateSocket]"), std::string::npos);
  VZInstallAffairHooks();
  {
    CVZAsyncSocket socket;
    socket.SocketCreate(AF_INET, SOCK_STREAM, 0);
  }
  VZRemoveAffairHooks();
  EXPECT_NE(Log().find("[Socket Affair:CreateSocket]"), std::string::npos);
}

TEST_F(AffairAnalyzerTest, AffairsFromWorkerThreadsKeepTheStartTableSound) {
  CVZAffairAnalyzer& analyzer = Start();
  analyzer.SetOpenLog(1, 1);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([] {
      for (int i = 0; i < 300; ++i) {
        VZSignAffair(3, nullptr, 1, 1, 0, 0);
        VZSignAffair(4, nullptr, 1, 1, 1, 3);
        VZSignAffair(8, nullptr, 0, 1, 0, 0);
      }
    });
  }
  for (int i = 0; i < 300; ++i) VZSignAffair(9, nullptr, 1, 1, 1, 8);
  for (std::thread& w : workers) w.join();
  // Only main-thread lines reach the log.
  const std::string log = Log();
  EXPECT_EQ(log.find("[Socket Affair:ConnectStart]"), std::string::npos);
  EXPECT_NE(log.find("[Socket Affair:Send End Success]"), std::string::npos);
}

}  // namespace
