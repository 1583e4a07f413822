// Offline answers: the package format, the save marks of one packet, and the round trip of a live answer
// (plain, inverted or 3DES) through the record store's cached answers and back through the answer path.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/answer_test_support.h"
#include "comm/comm_manager.h"
#include "comm/comm_offline.h"
#include "comm/comm_upcalls.h"
#include "comm/fake_quote_server.h"
#include "comm/packet_head.h"
#include "comm/service_upcalls.h"
#include "config/config_test_support.h"
#include "config/setting_manager.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"

namespace {

CVZString16 OfflineS16(const std::u16string& s) {
  return CVZString16(reinterpret_cast<const unsigned short*>(s.data()), static_cast<int>(s.size()));
}

std::string OfflineBytes(const CVZSmartBuffer& b) {
  return std::string(b.GetBuffer(), static_cast<size_t>(b.GetBufferLen()));
}

class OfflineServiceUpcalls : public quotetest::NullServiceUpcalls {
 public:
  CVZSettingManager* GetSettingManager() override { return store; }

  CVZSettingManager* store = nullptr;
};

// What a component saw of one table answer.
struct Seen {
  unsigned short instanceId = 0;
  int offline = -1;
  std::string title;
  std::vector<std::u16string> codes;
  std::vector<std::u16string> names;
  bool operator==(const Seen& o) const {
    return instanceId == o.instanceId && offline == o.offline && title == o.title && codes == o.codes &&
           names == o.names;
  }
};

// The UI framework: records every answer and lets the test act as the component that handles it.
class UiUpcalls : public IVZCommUiUpcalls {
 public:
  void ShowTipAutoClose(const CVZString16&) override {}
  int GetCurPageId() override { return 0; }
  void SetCurPageRequestWaitView(int) override {}
  int SetComptData(unsigned short instanceId, CVZStuffBaseStruct* answer, int isOffline) override {
    Seen seen;
    seen.instanceId = instanceId;
    seen.offline = isOffline;
    if (answer && answer->IsTableData()) {
      auto* table = static_cast<CVZStuffTableStruct*>(answer);
      seen.codes = answertest::ColumnTexts(*table, kDataIdCode);
      seen.names = answertest::ColumnTexts(*table, answertest::kFixtureNameId);
      seen.title = "table";
    }
    answers.push_back(seen);
    if (onAnswer) onAnswer();
    return 1;
  }

  std::vector<Seen> answers;
  std::function<void()> onAnswer;
};

class OfflineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pOldUi = VZSetCommUiUpcalls(&m_ui);
    m_pOldServices = VZSetCommServiceUpcalls(&m_services);
    m_store = std::make_unique<CVZSettingManager>();
    m_services.store = m_store.get();
    m_manager = std::make_unique<CVZCommunicationManager>(nullptr);
  }
  void TearDown() override {
    m_manager.reset();
    m_store.reset();
    VZSetCommServiceUpcalls(m_pOldServices);
    VZSetCommUiUpcalls(m_pOldUi);
  }

  // A received packet: head, no text part, data part.
  static std::string AnswerPacket(uint32_t type, uint16_t instanceId, const std::string& data) {
    VZMini_DataHead head;
    head.m_nPacketId = 5;
    head.m_nType = type;
    head.m_nInstanceId = instanceId;
    head.m_lDataLength = static_cast<uint32_t>(data.size());
    head.m_nPageId = 2205;
    CVZSmartBuffer packet;
    head.AppendTo(packet);
    packet.Append(data.data(), static_cast<int>(data.size()));
    return OfflineBytes(packet);
  }

  vztest::ScopedConfigFolders m_folders;
  answertest::ScopedAnswerEnvironment m_answerEnvironment;
  UiUpcalls m_ui;
  OfflineServiceUpcalls m_services;
  std::unique_ptr<CVZSettingManager> m_store;
  std::unique_ptr<CVZCommunicationManager> m_manager;
  IVZCommUiUpcalls* m_pOldUi = nullptr;
  IVZCommServiceUpcalls* m_pOldServices = nullptr;
};

TEST(OfflinePackageTest, PackageIsMarkerLengthsDescriptionAndData) {
  std::string description = "desc5";
  std::string packet(40, '\0');
  for (size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<char>(i * 7);
  COfflinePackage package(description.data(), 5, packet.data(), 40);
  const std::string bytes = OfflineBytes(*package.GetPackagedBuffer());
  ASSERT_EQ(bytes.size(), 71u);
  EXPECT_EQ(bytes.substr(0, 18), "OfflinePackageInfo");
  EXPECT_EQ(bytes.substr(18, 8), std::string("\x05\x00\x00\x00\x28\x00\x00\x00", 8));
  EXPECT_EQ(bytes.substr(26, 5), description);
  EXPECT_EQ(bytes.substr(31), packet);

  std::string stored = bytes;
  std::unique_ptr<COfflinePackage> read(
      COfflinePackage::CreateOffinePackage(stored.data(), static_cast<int>(stored.size())));
  ASSERT_NE(read, nullptr);
  CVZSmartBuffer d;
  CVZSmartBuffer n;
  EXPECT_EQ(read->GetDescribeBuf(d), 1);
  EXPECT_EQ(read->GetDataBuf(n), 1);
  EXPECT_EQ(OfflineBytes(d), description);
  EXPECT_EQ(OfflineBytes(n), packet);

  // Negative lengths count as nothing.
  COfflinePackage empty(description.data(), -3, packet.data(), -1);
  EXPECT_EQ(empty.GetPackagedBuffer()->GetBufferLen(), 26);
}

TEST(OfflinePackageTest, BytesThatAreNoSoundPackageGiveNothing) {
  auto head = [](uint32_t d, uint32_t n) {
    std::string s = "OfflinePackageInfo";
    char lengths[8];
    VZWriteLE32(lengths, d);
    VZWriteLE32(lengths + 4, n);
    return s + std::string(lengths, 8);
  };
  struct Case {
    const char* name;
    std::string bytes;
    int isPackage;
    bool asserts;
  };
  const Case cases[] = {
      {"marker only", "OfflinePackageInfo", 0, false},
      {"other marker", "OfflinePackageInfX" + std::string(8, '\0'), 0, false},
      {"marker and half a length", std::string("OfflinePackageInfo\x01\x00", 20), 1, true},
      {"one byte short", head(2, 3) + "abcd", 1, true},
      {"one byte over", head(2, 3) + "abcdef", 1, true},
      // Lengths that only add up when the sum wraps at 32 bits.
      {"wrapping lengths", head(0xFFFFFFFFu, 5) + "abcd", 1, true},
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    EXPECT_EQ(COfflinePackage::IsOfflinePackage(bytes.data(), static_cast<int>(bytes.size())), c.isPackage)
        << c.name;
    const int before = VZTraceAssertionCount();
    EXPECT_EQ(COfflinePackage::CreateOffinePackage(bytes.data(), static_cast<int>(bytes.size())), nullptr)
        << c.name;
    EXPECT_EQ(VZTraceAssertionCount() > before, c.asserts) << c.name;
  }
  EXPECT_EQ(COfflinePackage::IsOfflinePackage(nullptr, 30), 0);
}

TEST_F(OfflineTest, OnlyTheFirstRequestOfAPacketIsStoredAndOnlyWithAKey) {
  std::string packet = AnswerPacket(0, 10003, "data");
  CVZString16 first = OfflineS16(u"600000");
  CVZString16 second = OfflineS16(u"000001");
  CVZString16 none;
  char d1[] = "one";
  char d2[] = "two";

  m_manager->StartSignReceive();
  m_manager->NeedSaveWhenReceiveHqData(1251, first, d1, 3);
  m_manager->NeedSaveWhenReceiveHqData(1251, second, d2, 3);
  m_manager->CheckNeedSaveData(packet.data(), static_cast<int>(packet.size()));
  CVZSmartBuffer description;
  CVZSmartBuffer data;
  ASSERT_EQ(m_manager->CommuReadOfflineHqData(1251, first, description, data), 1);
  EXPECT_EQ(OfflineBytes(description), "one");
  EXPECT_EQ(OfflineBytes(data), packet);
  EXPECT_EQ(m_manager->CommuReadOfflineHqData(1251, second, description, data), 0);

  // A packet starts without the marks of the one before; an empty key stores nothing.
  m_manager->StartSignReceive();
  m_manager->NeedSaveWhenReceiveHqData(1252, second, d2, 3);
  m_manager->StartSignReceive();
  m_manager->CheckNeedSaveData(packet.data(), static_cast<int>(packet.size()));
  m_manager->StartSignReceive();
  m_manager->NeedSaveWhenReceiveHqData(1252, none, d2, 3);
  m_manager->CheckNeedSaveData(packet.data(), static_cast<int>(packet.size()));
  EXPECT_EQ(m_manager->CommuReadOfflineHqData(1252, second, description, data), 0);
  EXPECT_EQ(m_store->GetStockEntryCount(), 1);

  // A stored item that is no package reads as nothing.
  ASSERT_EQ(m_store->SaveStockData(1253, first, "plain bytes", 11), 1);
  EXPECT_EQ(m_manager->CommuReadOfflineHqData(1253, first, description, data), 0);
}

TEST_F(OfflineTest, ReplayWithoutAnInstanceIdDoesNothing) {
  CVZSmartBuffer packet;
  const std::string bytes = AnswerPacket(0, 10003, "x");
  packet.Append(bytes.data(), static_cast<int>(bytes.size()));
  const int before = VZTraceAssertionCount();
  m_manager->LoadSavedHqData(packet, 0);
  EXPECT_GT(VZTraceAssertionCount(), before);
  EXPECT_TRUE(m_ui.answers.empty());
}

enum class Cipher { kPlain, kInverted, k3Des };

class OfflineRoundTripTest : public OfflineTest, public ::testing::WithParamInterface<Cipher> {};

TEST_P(OfflineRoundTripTest, ReplayShowsTheLiveAnswerToTheCurrentInstanceId) {
  const std::vector<uint8_t> file = answertest::BuildQuoteTable();
  std::string data(file.begin(), file.end());
  uint32_t type = kAnswerKindFile;
  if (GetParam() == Cipher::kInverted) {
    type |= kPacketCipherInverted;
    for (char& c : data) c = static_cast<char>(~static_cast<unsigned char>(c));
  } else if (GetParam() == Cipher::k3Des) {
    // A trading-login packet makes the manager a session key even though it cannot be sent here.
    VZMini_DataHead login;
    login.m_nType = kRequestTypeTradeLogin;
    CVZSmartBuffer packet;
    login.AppendTo(packet);
    CVZSmartBuffer out;
    m_manager->CheckAndEncrypt(packet, out);
    ASSERT_EQ(m_manager->GetEncryptType(), 0);
    type |= kPacketCipher3Des;
    m_manager->Packet3Des(data.data(), static_cast<unsigned>(data.size()), 1);
    ASSERT_NE(data, std::string(file.begin(), file.end()));
  }

  // The live answer: the component asks for it to be kept, and asks again while it is replayed.
  CVZString16 key = OfflineS16(u"000001");
  CVZString16 replayKey = OfflineS16(u"replayed");
  char description[] = "kline-desc";
  m_ui.onAnswer = [&] {
    const bool replaying = m_ui.answers.size() > 1;
    m_manager->NeedSaveWhenReceiveHqData(1251, replaying ? replayKey : key, description, 10);
  };
  std::string live = AnswerPacket(type, 10003, data);
  m_manager->ReceiveData(live.data(), static_cast<long>(live.size()), kVZLinkQuote, 0);
  ASSERT_EQ(m_ui.answers.size(), 1u);
  const Seen liveSeen = m_ui.answers[0];
  ASSERT_EQ(liveSeen.title, "table");
  ASSERT_EQ(liveSeen.codes.size(), 4u);
  EXPECT_EQ(liveSeen.instanceId, 10003);
  EXPECT_EQ(liveSeen.offline, 0);

  CVZSmartBuffer storedDescription;
  CVZSmartBuffer stored;
  ASSERT_EQ(m_manager->CommuReadOfflineHqData(1251, key, storedDescription, stored), 1);
  EXPECT_EQ(OfflineBytes(storedDescription), "kline-desc");
  // Kept plain: the head announces no cipher and the data is the file itself.
  VZMini_DataHead head;
  ASSERT_EQ(head.CopyFromMem(stored.GetBuffer(), stored.GetBufferLen()), kPacketHeadSize);
  EXPECT_EQ(head.m_nType, static_cast<uint32_t>(kAnswerKindFile));
  EXPECT_EQ(OfflineBytes(stored).substr(kPacketHeadSize), std::string(file.begin(), file.end()));

  m_manager->LoadSavedHqData(stored, 10007);
  ASSERT_EQ(m_ui.answers.size(), 2u);
  Seen expected = liveSeen;
  expected.instanceId = 10007;
  expected.offline = 1;
  EXPECT_EQ(m_ui.answers[1], expected);
  // A replay is never stored again.
  CVZSmartBuffer ignored;
  EXPECT_EQ(m_manager->CommuReadOfflineHqData(1251, replayKey, ignored, ignored), 0);

  // Read back once more, the package replays the same.
  CVZSmartBuffer again;
  ASSERT_EQ(m_manager->CommuReadOfflineHqData(1251, key, ignored, again), 1);
  m_manager->LoadSavedHqData(again, 10008);
  ASSERT_EQ(m_ui.answers.size(), 3u);
  expected.instanceId = 10008;
  EXPECT_EQ(m_ui.answers[2], expected);
}

INSTANTIATE_TEST_SUITE_P(Ciphers, OfflineRoundTripTest,
                         ::testing::Values(Cipher::kPlain, Cipher::kInverted, Cipher::k3Des),
                         [](const ::testing::TestParamInfo<Cipher>& info) {
                           switch (info.param) {
                             case Cipher::kPlain:
                               return std::string("Plain");
                             case Cipher::kInverted:
                               return std::string("Inverted");
                             default:
                               return std::string("TripleDes");
                           }
                         });

}  // namespace
