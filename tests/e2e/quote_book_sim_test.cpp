// The order book and the sector strip asked of the simulated broker over 127.0.0.1: the direct answers
// and the pushes after them are table answer files the client's decoder reads, for the asked code (extra
// string 4): five bid and ask levels around the last price, and the stock's sector.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/packet_head.h"
#include "comm/tcp_session.h"
#include "config/config_manager.h"
#include "config/config_test_support.h"
#include "kit/smart_buffer.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

const char kSimConfig[] =
    "port 0\n"
    "push-interval 50\n"
    "answer 1211 file order-book\n"
    "answer 1213 file sector\n";

class Upcalls : public IVZCommAppUpcalls, public IVZCommUiUpcalls {
 public:
  int IsHasNetWork() override { return 1; }
  int IsForground() override { return 1; }
  int IsReachableViaWiFi() override { return 1; }
  int IsRequireRealtimeData(int) override { return 1; }
  int IsNeedShowStaticBar(int) override { return 0; }
  int GetUintOnce(const char*) override { return -1; }
  void SetUintOnce(const char*, int) override {}
  void ReSetActionTime() override {}
  void AddActionRecord(const char*, int) override {}
  void ShowTipAutoClose(const CVZString16&) override {}
  int GetCurPageId() override { return 2205; }
  void SetCurPageRequestWaitView(int) override {}
  int SetComptData(unsigned short, CVZStuffBaseStruct*, int) override { return 0; }
};

// An answer as it reaches the manager: head, then text part, then data part.
struct Answer {
  VZMini_DataHead head;
  std::string text;
  std::string data;
};

// The real manager, watched where the session hands it whole packets.
class WatchedManager : public CVZCommunicationManager {
 public:
  WatchedManager() : CVZCommunicationManager(nullptr) {}
  void OnReceive(int link, char*& data, int length) override {
    Answer a;
    std::string packet(data, static_cast<size_t>(length));
    a.head.CopyFromMem(packet.data(), length);
    a.text = packet.substr(a.head.m_nHeadLength, a.head.m_lTextLength);
    a.data = packet.substr(a.head.m_nHeadLength + a.head.m_lTextLength, a.head.m_lDataLength);
    answers.push_back(a);
    CVZCommunicationManager::OnReceive(link, data, length);
  }
  std::vector<Answer> answers;
};

// The decoded table of an answer's data part.
struct Table {
  explicit Table(const std::string& data) : file(data.data(), static_cast<int>(data.size())) {
    table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  }
  QString Text(int id) const {
    auto* body = table ? table->GetBodyText() : nullptr;
    CVZArrayPtr<CVZString16>* column = body ? body->FindObj(id) : nullptr;
    const CVZString16* s = column ? column->GetAt(0) : nullptr;
    return s ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength()) : QString();
  }
  QString Code() const {
    const CVZString16* s = table && table->GetExStringText() ? table->GetExStringText()->FindObj(4) : nullptr;
    return s ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength()) : QString();
  }
  CVZMobileDbFile file;
  CVZStuffTableStruct* table = nullptr;
};

using vztest::PumpUntil;

class QuoteBookSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_sim.Start({}, kSimConfig));
    const std::vector<int> ports = m_sim.WaitForPorts();
    ASSERT_EQ(ports.size(), 1u);
    const std::string port = std::to_string(ports[0]);

    m_pOldApp = VZSetCommAppUpcalls(&m_upcalls);
    m_pOldUi = VZSetCommUiUpcalls(&m_upcalls);
    std::string xml = "<config><class name=\"server\" id=\"1\" type=\"0\" addr=\"127.0.0.1\" tcpport=\"" +
                      port + "\" timeout=\"5\"/></config>";
    std::u16string wide(xml.begin(), xml.end());
    ASSERT_EQ(m_config.LoadXmlBufToObj(reinterpret_cast<const unsigned short*>(wide.c_str())), 1);
    VZSetConfigManager(&m_config);
    m_manager = std::make_unique<WatchedManager>();
  }

  void TearDown() override {
    m_manager.reset();
    VZSetConfigManager(nullptr);
    VZSetCommAppUpcalls(m_pOldApp);
    VZSetCommUiUpcalls(m_pOldUi);
    m_sim.Stop();
  }

  std::vector<const Answer*> AnswersFor(uint16_t instance, bool pushed) {
    std::vector<const Answer*> found;
    for (const Answer& a : m_manager->answers) {
      if (a.head.m_nInstanceId == instance && (a.head.m_nPacketId == kPacketIdPushed) == pushed) found.push_back(&a);
    }
    return found;
  }

  // The login stores the build's version and drops passports: a private key store and passport folder.
  vztest::ScopedConfigFolders m_folders;
  vztest::TempDir m_dir;
  vztest::SimProcess m_sim{m_dir.path()};
  Upcalls m_upcalls;
  CVZConfigManager m_config;
  std::unique_ptr<WatchedManager> m_manager;
  IVZCommAppUpcalls* m_pOldApp = nullptr;
  IVZCommUiUpcalls* m_pOldUi = nullptr;
};

void ExpectBook(const Answer& answer) {
  Table book(answer.data);
  ASSERT_NE(book.table, nullptr);
  EXPECT_EQ(book.Code(), "600519");
  const int ids[] = {24, 25, 26, 27, 28, 29, 150, 151, 154, 155, 30, 31, 32, 33, 34, 35, 152, 153, 156, 157};
  for (int id : ids) EXPECT_FALSE(book.Text(id).isEmpty()) << id;
  // Bids fall and asks rise by one tick from the last price.
  EXPECT_NEAR(book.Text(30).toDouble() - book.Text(24).toDouble(), 0.01, 1e-6);
  EXPECT_NEAR(book.Text(24).toDouble() - book.Text(26).toDouble(), 0.01, 1e-6);
  EXPECT_NEAR(book.Text(156).toDouble() - book.Text(30).toDouble(), 0.04, 1e-6);
}

TEST_F(QuoteBookSimTest, BookAndSectorAnswerTheirCodeThenArePushed) {
  ASSERT_EQ(m_manager->ReConnect(kVZLinkQuote), 1);
  ASSERT_TRUE(PumpUntil([&] { return m_manager->IsConnectToServer(kVZLinkQuote) == 1; }));

  std::u16string book = u"[10011]\r\nid=1211\r\nstockcode=600519\r\n";
  std::u16string sector = u"[10012]\r\nid=1213\r\nstockcode=600000\r\n";
  ASSERT_EQ(m_manager->RequestWithWaitMode(0, 0, 2205, 10011, reinterpret_cast<unsigned short*>(book.data()),
                                           static_cast<int>(book.size()), nullptr, 0),
            1);
  ASSERT_EQ(m_manager->RequestWithWaitMode(0, 0, 2205, 10012, reinterpret_cast<unsigned short*>(sector.data()),
                                           static_cast<int>(sector.size()), nullptr, 0),
            1);
  ASSERT_EQ(m_manager->RequestFlush(), 1);

  ASSERT_TRUE(PumpUntil([&] { return !AnswersFor(10011, false).empty() && !AnswersFor(10012, false).empty(); }));
  ExpectBook(*AnswersFor(10011, false)[0]);
  Table strip(AnswersFor(10012, false)[0]->data);
  ASSERT_NE(strip.table, nullptr);
  EXPECT_EQ(strip.Code(), "600000");
  EXPECT_EQ(strip.Text(4), "880301");
  EXPECT_EQ(strip.Text(55), QString::fromUtf8("银行板块"));
  EXPECT_TRUE(strip.Text(34818).endsWith('%')) << strip.Text(34818).toStdString();

  // Both stay registered and are pushed again as the day goes on.
  ASSERT_TRUE(PumpUntil([&] { return !AnswersFor(10011, true).empty() && !AnswersFor(10012, true).empty(); }));
  ExpectBook(*AnswersFor(10011, true)[0]);
  EXPECT_EQ(Table(AnswersFor(10012, true)[0]->data).Text(4), "880301");
}

}  // namespace
