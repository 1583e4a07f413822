// The broker list: its user-data text in and out, the add, replace, delete and selection rules, version
// comparison, save retries, the answers read on the worker thread, the requests it sends and its file.
#include "services/broker_manager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>
#include <vector>

#include "comm/comm_manager.h"
#include "comm/packet_head.h"
#include "comm/service_upcalls.h"
#include "kit/app_paths.h"
#include "kit/text_codec.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "services/service_context.h"
#include "services/user_data_test_support.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

using vztest::ScopedUser;

BrokerEntry Entry(const QString& qsid, const QString& wtid, const QString& name = QString(),
                  const QString& getzb = QString()) {
  BrokerEntry entry{{"qsid", qsid}};
  if (!wtid.isNull()) entry.insert("wtid", wtid);
  if (!name.isNull()) entry.insert("yybname", name);
  if (!getzb.isNull()) entry.insert("getzb", getzb);
  return entry;
}

QStringList Qsids(const BrokerManager& broker) {
  QStringList ids;
  for (const BrokerEntry& entry : broker.getBrokerArrayData().value_or(QList<BrokerEntry>()))
    ids << entry.value("qsid").toString() + ":" + entry.value("wtid").toString();
  return ids;
}

QByteArray UdataAnswer(const char* version, const char* content) {
  return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><cc_query_zxgth><item version=\"") + version +
         "\" max_version=\"0\"><![CDATA[" + content + "]]></item></cc_query_zxgth>";
}

QByteArray SaveAnswer(const char* version, const char* code) {
  return QByteArray("<cc_save_zxgth><item version=\"") + version + "\"/><ret code=\"" + code +
         "\"/></cc_save_zxgth>";
}

class BrokerTest : public ::testing::Test {
 protected:
  void SetUp() override { m_broker.initBrokerInfo(); }

  // Sets the local version through a save answer, as the service does.
  void SetVersion(const char* version) {
    m_broker.parseXMLWithNsData(SaveAnswer(version, "0"));
    ASSERT_EQ(VZUserDataFormatVersion(m_broker.getBrokerVersion()), QString(version));
  }

  vztest::ScopedAppFolders m_folders;
  ScopedUser m_user{QStringLiteral("20001234"), QStringLiteral("13800000000")};
  BrokerManager m_broker;
  QString m_file = QString::fromStdString(g_strDocumentPath) + "/20001234_wtLocalBrokerInfo.plist";
};

TEST_F(BrokerTest, UserDataTextOutListsEveryEntryAndTheSelection) {
  EXPECT_EQ(m_broker.getContent(), "||-1");
  BrokerEntry a = Entry("q1", "w1", "A");
  a.insert("yynamezztype", "2");
  a.insert("yynamezzaccount", "99");
  ASSERT_TRUE(m_broker.addBrokerWithUpVer(Entry("q2", "w2", "B", "1"), false));
  ASSERT_TRUE(m_broker.addBrokerWithUpVer(a, false));
  EXPECT_EQ(m_broker.getContent(), "w1,q1,2,99##,q2,,##||0");
  EXPECT_EQ(m_broker.GetBranchListText(), "w1#q1#!##q2#!#");
}

struct UdataCase {
  const char* text;
  QStringList entries;  // qsid:wtid
  const char* selected;
};

TEST_F(BrokerTest, UserDataTextInReplacesEntriesAndSelection) {
  const std::vector<UdataCase> cases = {
      {"w1,q1,2,99##||0", {"q1:w1"}, "0"},
      {"||-1", {}, "-1"},
      {"w1,q1,,##w2,q2,1,8##||1", {"q1:w1", "q2:w2"}, "1"},
      {"x,y##||", {":"}, "0"},  // a record of fewer fields is an empty entry; no selection text keeps "0"
      {"w1,q1,2,99", {}, "0"},  // no "||": nothing taken
  };
  for (const UdataCase& c : cases) {
    BrokerManager broker;
    broker.initBrokerInfo();
    broker.parserUdata(QString::fromLatin1(c.text));
    EXPECT_EQ(Qsids(broker), c.entries) << c.text;
    EXPECT_EQ(broker.getSelectIndex().value_or("none"), QString(c.selected)) << c.text;
  }
  m_broker.parserUdata("w1,q1,2,99##||0");
  const BrokerEntry entry = m_broker.getBrokerArrayData()->at(0);
  EXPECT_EQ(entry.value("yynamezztype").toString(), "2");
  EXPECT_EQ(entry.value("yynamezzaccount").toString(), "99");
  EXPECT_FALSE(m_broker.isHasLocalData());  // no branch name yet
  EXPECT_EQ(m_broker.getContent(), "w1,q1,2,99##||0");
}

TEST_F(BrokerTest, AddingTheSameBranchReplacesItInPlaceAndKeepsTheLoginFields) {
  ASSERT_TRUE(m_broker.AddBroker(Entry("q1", "w1", "A")));
  ASSERT_TRUE(m_broker.AddBroker(Entry("q1", "w2", "B")));
  EXPECT_EQ(Qsids(m_broker), QStringList({"q1:w2", "q1:w1"}));
  m_broker.setValue("acc", "yynamezzaccount", 1);
  m_broker.setValue("acc", "yynamezzaccount", 2);  // past the end: ignored

  ASSERT_TRUE(m_broker.AddBroker(Entry("q1", "w1", "A2")));
  EXPECT_EQ(Qsids(m_broker), QStringList({"q1:w2", "q1:w1"}));
  EXPECT_EQ(m_broker.getBrokerArrayData()->at(1).value("yybname").toString(), "A2");
  EXPECT_EQ(m_broker.getBrokerArrayData()->at(1).value("yynamezzaccount").toString(), "acc");

  // A getzb entry replaces the first entry of its broker, whatever its site.
  ASSERT_TRUE(m_broker.AddBroker(Entry("q1", "w9", "Hall", "1")));
  EXPECT_EQ(Qsids(m_broker), QStringList({"q1:w9", "q1:w1"}));
  EXPECT_FALSE(m_broker.AddBroker(Entry("", "w3")));
  EXPECT_EQ(VZUserDataFormatVersion(m_broker.getBrokerVersion()), "1.4");
}

struct DeleteCase {
  int selected;
  int deleted;
  const char* after;
};

TEST_F(BrokerTest, DeletingMovesTheSelectionOnlyWhenItIsLost) {
  const std::vector<DeleteCase> cases = {
      {1, 1, "0"}, {-1, 0, "0"}, {1, 0, "1"}, {2, 0, "0"}, {0, 2, "0"}, {1, 2, "1"},
  };
  for (const DeleteCase& c : cases) {
    BrokerManager broker;
    broker.initBrokerInfo();
    broker.parserUdata(QStringLiteral("wc,q,,##wb,q,,##wa,q,,##||%1").arg(c.selected));
    const BrokerEntry victim = broker.getBrokerArrayData()->at(c.deleted);
    ASSERT_TRUE(broker.deleteBrokerInfo(victim));
    EXPECT_EQ(broker.getSelectIndex().value(), QString(c.after)) << c.selected << " " << c.deleted;
    EXPECT_EQ(broker.getBrokerArrayData()->size(), 2);
  }
  EXPECT_FALSE(m_broker.deleteBrokerInfo(Entry("q", "nowhere")));
}

TEST_F(BrokerTest, SelectionStaysWithinTheList) {
  m_broker.parserUdata("w1,q1,,##w2,q2,,##||0");
  m_broker.setSelectIndex(1);
  EXPECT_EQ(m_broker.getSelectIndex().value(), "1");
  m_broker.setSelectIndex(2);
  m_broker.setSelectIndex(-1);
  EXPECT_EQ(m_broker.getSelectIndex().value(), "1");
}

struct VersionCase {
  const char* local;
  const char* answer;
  bool taken;
};

TEST_F(BrokerTest, AnswerVersionsAreComparedAsNumbers) {
  const std::vector<VersionCase> cases = {
      {"9.9", "10.0", true}, {"10.0", "9.9", false}, {"1.0", "1.0", true},
      {"2.0", "abc", false}, {"1.2", "1.10", false},
  };
  for (const VersionCase& c : cases) {
    m_broker.parserUdata("||-1");
    SetVersion(c.local);
    m_broker.parseXMLWithNsData(UdataAnswer(c.answer, "w5,q5,1,2##||0"));
    EXPECT_EQ(Qsids(m_broker), c.taken ? QStringList({"q5:w5"}) : QStringList())
        << c.local << " " << c.answer;
    EXPECT_EQ(VZUserDataFormatVersion(m_broker.getBrokerVersion()),
              c.taken ? VZUserDataFormatVersion(QString(c.answer).toFloat()) : QString(c.local));
    EXPECT_TRUE(m_broker.isUseUdata());
    // A taken list without branch names asks the branch service for the details.
    if (c.taken) {
      EXPECT_EQ(m_broker.getRequestType(), kBrokerRequestByWtid);
    }
  }
}

TEST_F(BrokerTest, AFailedSaveIsRetriedOnce) {
  m_broker.requestUData();
  m_broker.parseXMLWithNsData(SaveAnswer("1.0", "1"));
  EXPECT_EQ(m_broker.getRequestType(), kBrokerRequestUdataSave);
  m_broker.requestUData();
  m_broker.parseXMLWithNsData(SaveAnswer("1.0", "1"));
  EXPECT_EQ(m_broker.getRequestType(), kBrokerRequestUdataQuery);
  // The count starts again after the second failure, and after a success.
  m_broker.parseXMLWithNsData(SaveAnswer("1.0", "1"));
  EXPECT_EQ(m_broker.getRequestType(), kBrokerRequestUdataSave);
  m_broker.requestUData();
  m_broker.parseXMLWithNsData(SaveAnswer("1.0", "0"));
  m_broker.parseXMLWithNsData(SaveAnswer("1.0", "1"));
  EXPECT_EQ(m_broker.getRequestType(), kBrokerRequestUdataSave);
}

TEST_F(BrokerTest, BranchListAnswerIsReadOnTheWorkerAndAppliedOnTheMainThread) {
  vztest::ScopedThreadManager threads;
  int posts = 0;
  const int token = VZNotificationCenter::Default().AddObserver(
      kBrokerInfoNotification, nullptr, [&posts](const QString&, const QVariantMap&) { ++posts; });
  m_broker.getUserAllBrokerSetting();
  ASSERT_EQ(m_broker.getRequestType(), kBrokerRequestAll);

  const QString xml = QString::fromUtf8(
      "<?xml version=\"1.0\" encoding=\"GB2312\"?><wlh_query_yyb>"
      "<item qsid=\"q1\" wtid=\"w1\" yybname=\"深圳营业部\" qsname=\"某证券\" "
      "zztype=\"7\"/></wlh_query_yyb>");
  std::string gb;
  ASSERT_EQ(VZString16ToGB18030(vztest::Text16(xml), gb), 1);
  m_broker.setNewData(gb.data(), static_cast<int>(gb.size()));
  ASSERT_TRUE(vztest::PumpUntil([&] { return posts == 1; }));
  const BrokerEntry entry = m_broker.getBrokerArrayData()->at(0);
  EXPECT_EQ(entry.value("yybname").toString(), QString::fromUtf8("深圳营业部"));
  EXPECT_EQ(entry.value("zztype").toString(), "7");
  EXPECT_FALSE(entry.contains("area"));
  // A complete list after all branch settings raises the version and is saved to the service.
  EXPECT_EQ(VZUserDataFormatVersion(m_broker.getBrokerVersion()), "1.1");
  EXPECT_EQ(m_broker.getRequestType(), kBrokerRequestUdataSave);

  // A damaged answer changes nothing; bytes that are no GB18030 are dropped.
  const int assertions = VZTraceAssertionCount();
  m_broker.parseXMLWithNsData("<wlh_query_yyb><item qsid=\"q9\" wtid=\"w9\"/><oops></wlh_query_yyb>");
  const char bad[] = {'\x81', '\x20'};
  m_broker.setNewData(bad, 2);
  vztest::Pump(50);
  EXPECT_EQ(m_broker.getBrokerArrayData()->size(), 1);
  EXPECT_GT(VZTraceAssertionCount(), assertions);
  VZNotificationCenter::Default().RemoveObserver(token);
}

// Forwards the manager's user-data questions to the broker list, as the app frame does.
class BrokerServiceUpcalls : public CNoServiceUpcalls {
 public:
  explicit BrokerServiceUpcalls(BrokerManager& broker) : m_broker(broker) {}
  int HasBrokerManager() override { return 1; }
  float GetBrokerVersion() override { return m_broker.GetBrokerVersion(); }
  void GetBrokerContent(CVZString16& out) override { m_broker.GetBrokerContent(out); }
  int GetDeviceInfo(CVZString16& out) override {
    out = vztest::Text16("HDInfo=MAC:m,UDID:u,IP:i\r\n");
    return 1;
  }

 private:
  BrokerManager& m_broker;
};

QString RequestText(const VZRequestCell* cell) {
  const CVZSmartBuffer* part = cell ? cell->m_pTextPart.get() : nullptr;
  if (!part) return QString();
  if (cell->m_nRequestType & kPacketType8BitText)
    return QString::fromLatin1(part->GetBuffer(), part->GetBufferLen());
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(part->GetBuffer()), part->GetBufferLen() / 2);
}

TEST_F(BrokerTest, RequestsCarryTheListTexts) {
  BrokerServiceUpcalls upcalls(m_broker);
  IVZCommServiceUpcalls* oldUpcalls = VZSetCommServiceUpcalls(&upcalls);
  auto manager = std::make_unique<CVZCommunicationManager>(nullptr);
  CVZCommunicationManager* oldManager = VZSetServiceCommuniManager(manager.get());

  m_broker.parserUdata("w1,q1,,##||0");
  m_broker.upLoadUData();
  ASSERT_GE(manager->GetRequestCount(), 1);
  const QString save = RequestText(manager->GetRequestAt(manager->GetRequestCount() - 1));
  EXPECT_TRUE(
      save.contains("reqtype=cc_save_zxgth&userid=20001234&content=w1%2Cq1%2C%2C%23%23%7C%7C0&ver=1.0"))
      << save.toStdString();

  m_broker.upLoadBrokerSetting();
  const QString upload = RequestText(manager->GetRequestAt(manager->GetRequestCount() - 1));
  EXPECT_TRUE(upload.contains("[11]\r\nid=2017\r\nyyblist=w1#q1#!#\r\nHDInfo=MAC:m,UDID:u,IP:i\r\n"))
      << upload.toStdString();
  EXPECT_EQ(manager->GetRequestAt(manager->GetRequestCount() - 1)->m_nPageId, 2107u);

  m_broker.getUserAllBrokerSetting();
  EXPECT_EQ(RequestText(manager->GetRequestAt(manager->GetRequestCount() - 1)).toStdString(),
            "[frame]\r\nid=2109\r\npageList=11\r\nreqPage=11\r\nreqPageCount=1\r\n[11]\r\nid=2016\r\n"
            "HDInfo=MAC:m,UDID:u,IP:i\r\n");

  VZSetServiceCommuniManager(oldManager);
  manager.reset();
  VZSetCommServiceUpcalls(oldUpcalls);
}

TEST_F(BrokerTest, TheListFileOutlivesTheObjectAndADamagedOneKeepsTheList) {
  m_broker.parserUdata("w1,q1,,##||0");
  m_broker.AddBroker(Entry("q2", "w2", "B"));
  m_broker.saveArrayToFile();
  const QVariantList file = VZReadPlistFile(m_file).toList();
  ASSERT_EQ(file.size(), 3);
  EXPECT_EQ(file.at(0).toString(), "1.1");

  BrokerManager again;
  again.initBrokerInfo();
  EXPECT_EQ(Qsids(again), QStringList({"q2:w2", "q1:w1"}));
  EXPECT_FLOAT_EQ(again.getBrokerVersion(), 1.1f);

  vztest::WriteWholeFile(m_file.toStdString(), "damaged");
  again.getArrayFromFile();
  EXPECT_EQ(Qsids(again), QStringList({"q2:w2", "q1:w1"}));

  // An account change writes the old user's file and forgets the list.
  again.clearData();
  EXPECT_EQ(again.getBrokerArrayData(), std::nullopt);
  EXPECT_EQ(VZReadPlistFile(m_file).toList().size(), 3);
  m_user.Set("30005678", "13900000000");
  again.requestUData();
  EXPECT_EQ(again.getBrokerArrayData().value_or(QList<BrokerEntry>({BrokerEntry()})).size(), 0);
}

TEST_F(BrokerTest, ProvisionalUsersHaveNoListAndServerIdsStayInTheFolder) {
  m_user.Set("20001234", "mt_13800000000");
  BrokerManager provisional;
  provisional.initBrokerInfo();
  EXPECT_EQ(provisional.getBrokerArrayData(), std::nullopt);
  EXPECT_FALSE(provisional.AddBroker(Entry("q1", "w1")));
  EXPECT_TRUE(BrokerManager::GetListFilePath().isEmpty());

  m_user.Set("../x/..", "13800000000");
  const QFileInfo info(BrokerManager::GetListFilePath());
  EXPECT_EQ(info.absolutePath(), QDir(QString::fromStdString(g_strDocumentPath)).absolutePath());
  EXPECT_FALSE(info.fileName().contains(".."));
  EXPECT_FALSE(info.fileName().contains("/"));
}

}  // namespace
