// The broker choice pages over a real broker list and the recording UI services: the 1019 list, its
// sections and filter, a row's way by its flag, the broker XML answers of the direct add and the branch
// page, the area page's hand-over, and the settings page's names, limit, deletions and uploads.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

#include "comm/answer_structs.h"
#include "kit/text_codec.h"
#include "services/broker_manager.h"
#include "services/ui_services.h"
#include "services/user_data_test_support.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "trade/kit/trade_request.h"
#include "trade/session/broker_choice.h"
#include "trade/session/broker_settings.h"

namespace {

BrokerRecord Broker(const QString& name, const QString& initials, const QString& flag = "0",
                    const QString& id = "1") {
  return {name, initials, flag, id};
}

QStringList Names(const QList<BrokerRecord>& records) {
  QStringList out;
  for (const BrokerRecord& r : records) out << r.name;
  return out;
}

class BrokerPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZGetRecordingUiServices()->Reset();
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
    VZSetTradeBrokerUploadSink([this](bool setting) { uploads << (setting ? "setting" : "udata"); });
    m_brokers.initBrokerInfo();
    VZSetTradeBrokersForTest(&m_brokers);
  }
  void TearDown() override {
    VZSetTradeBrokersForTest(nullptr);
    VZSetTradeBrokerUploadSink(nullptr);
    VZSetTradeRequestSink(nullptr);
    VZGetRecordingUiServices()->Reset();
  }
  QStringList& calls() { return VZGetRecordingUiServices()->calls; }
  QStringList Saved() const {
    QStringList out;
    for (const BrokerEntry& e : m_brokers.getBrokerArrayData().value_or(QList<BrokerEntry>()))
      out << e.value("qsid").toString() + ":" + e.value("wtid").toString();
    return out;
  }
  static VZPageData Params(const QVariantMap& map) { return std::make_shared<QVariantMap>(map); }

  vztest::ScopedAppFolders m_folders;
  vztest::ScopedUser m_user{QStringLiteral("20001234"), QStringLiteral("13800000000")};
  BrokerManager m_brokers;
  std::vector<TradeRequest> sent;
  QStringList uploads;
};

TEST_F(BrokerPagesTest, TheListNeedsFourEqualColumnsAndSkipsRowsWithAMissingCell) {
  const QStringList three{"甲", "乙", "丙"};
  EXPECT_FALSE(VZBrokerRecords(QList<QStringList>{three, three, three, {"1", "2"}}));
  EXPECT_FALSE(VZBrokerRecords(QList<QStringList>{three, three, three}));
  const auto records =
      VZBrokerRecords(QList<QStringList>{three, {"A", QString(), "c"}, {"0", "0", "1"}, {"1", "2", "3"}});
  ASSERT_TRUE(records);
  EXPECT_EQ(Names(*records), QStringList({"甲", "丙"}));

  // A page given the unequal answer shows nothing at all.
  TableAddBroker page;
  page.takeRecords(VZBrokerRecords(QList<QStringList>{three, three, three, {"1", "2"}}));
  EXPECT_TRUE(page.brokers().isEmpty());
  EXPECT_EQ(page.numberOfRowsInSection(nullptr, 0), 0);
}

TEST_F(BrokerPagesTest, SectionsGoByTheFirstInitialInEitherCaseAndTheRestToHash) {
  const QList<BrokerRecord> records{
      Broker("国信证券", "GXZQ"), Broker("安信证券", "AXZQ"), Broker("小写", "abc"), Broker("空", ""),
      Broker("汉", "汉Z"),        Broker("国金证券", "GJZQ"), Broker("数字", "3X")};
  const QList<QList<BrokerIndex>> sections = VZBrokerSections(records);
  ASSERT_EQ(sections.size(), 27);
  ASSERT_EQ(sections[0].size(), 2);
  EXPECT_EQ(sections[0][0]._brokerName, "安信证券");
  EXPECT_EQ(sections[0][1]._brokerName, "小写");
  ASSERT_EQ(sections['G' - 'A'].size(), 2);
  EXPECT_EQ(sections['G' - 'A'][1]._oringinIndex, 5);
  QStringList hash;
  for (const BrokerIndex& e : sections[26]) hash << e._brokerName;
  EXPECT_EQ(hash, QStringList({"空", "汉", "数字"}));

  // Headers only over sections with rows; the index beside the table is "A" to "Z".
  TableAddBroker page;
  page.onFinishInflate();
  page.takeRecords(records);
  EXPECT_EQ(page.numberOfSectionsInTableView(nullptr), 27);
  EXPECT_EQ(page.titleForHeaderInSection(nullptr, 0), "A");
  EXPECT_EQ(page.titleForHeaderInSection(nullptr, 1), "");
  EXPECT_EQ(page.titleForHeaderInSection(nullptr, 26), "#");
  EXPECT_EQ(page.sectionIndexTitlesForTableView(nullptr).size(), 26);
  EXPECT_EQ(page.sectionForSectionIndexTitle(nullptr, "G", 6), 6);
}

TEST_F(BrokerPagesTest, TheFilterMatchesLowerCaseTextItsAsciiPartAndThePositionText) {
  QList<BrokerRecord> records{Broker("甲", "ABC"), Broker("乙", "abc"), Broker("丙中", "xyz")};
  for (int i = 4; i <= 35; ++i) records.append(Broker(QString("券商%1").arg(QChar(0x4e00 + i)), "qq"));
  struct Case {
    const char* text;
    QStringList expected;
  } cases[] = {
      {"AB", {"乙"}},      {"abc", {"乙"}},
      {"中", {"丙中"}},    {"中x", {"丙中"}},  // through its ASCII part "x" in the initials
      {"中y乙", {"丙中"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Names(VZFilterBrokers(records, QString::fromUtf8(c.text))), c.expected) << c.text;
  // "3": positions 3, 13, 23 and 30 to 35 through "%d.".
  QStringList three;
  for (int position : {3, 13, 23, 30, 31, 32, 33, 34, 35}) three << records[position - 1].name;
  EXPECT_EQ(Names(VZFilterBrokers(records, "3")), three);
  // Only spaces, or nothing: every broker.
  EXPECT_EQ(VZFilterBrokers(records, "   ").size(), records.size());
  EXPECT_EQ(VZFilterBrokers(records, "").size(), records.size());
}

TEST_F(BrokerPagesTest, SearchingCancelAndTheCoverFollowTheSearchBar) {
  TableAddBroker page;
  auto* table = new VZTableView(&page);
  auto* cover = new QWidget(&page);
  auto* bar = new VZSearchBar(&page);
  page.setParts(table, cover, bar);
  page.onFinishInflate();
  EXPECT_EQ(bar->cancelButtonTitle(), "取消");
  EXPECT_EQ(bar->placeholder(), "搜索请输每个汉字的首字母");
  EXPECT_FALSE(bar->autocorrection());
  EXPECT_TRUE(cover->isHidden());
  page.takeRecords(QList<BrokerRecord>{Broker("安信证券", "AXZQ"), Broker("国信证券", "GXZQ")});

  page.searchBarTextDidBeginEditing(bar);
  EXPECT_FALSE(cover->isHidden()) << "an empty bar covers the list";
  bar->setText("gx");
  page.searchBarTextDidChange(bar, "gx");
  EXPECT_TRUE(page.isSearching());
  EXPECT_TRUE(cover->isHidden());
  EXPECT_EQ(page.numberOfSectionsInTableView(table), 1);
  EXPECT_EQ(page.numberOfRowsInSection(table, 0), 0) << "GXZQ does not contain gx";
  bar->setText("GX");
  page.searchBarTextDidChange(bar, "GX");
  EXPECT_EQ(page.numberOfRowsInSection(table, 0), 0) << "GX is looked for as gx";
  EXPECT_TRUE(page.sectionIndexTitlesForTableView(table).isEmpty());

  page.setPageData(Params({{"ClearSearchText", "YES"}}));
  page.searchBarCancelButtonClicked(bar);
  EXPECT_FALSE(page.isSearching());
  EXPECT_EQ(bar->text(), "GX") << "the typed text stays";
  EXPECT_EQ(page.getPageData()->value("ClearSearchText").toString(), "NO");
  // Shown again with the page parameter: an empty bar and the full list.
  page.getPageData()->insert("ClearSearchText", "YES");
  page.didAppear();
  EXPECT_EQ(bar->text(), "");
  EXPECT_EQ(page.numberOfSectionsInTableView(table), 27);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, QString("[%1]\r\nid=1019\r\nstartrow=0\r\n").arg(page.getInstanceId()));
  EXPECT_TRUE(sent[0].queue);
  EXPECT_EQ(sent[0].requestType, 0);
}

TEST_F(BrokerPagesTest, ARowGoesByItsFlagToTheDirectAddOrTheAreaPage) {
  TableAddBroker page;
  page.setPageId(2012);
  page.takeRecords(
      QList<BrokerRecord>{Broker("东海证券", "DHZQ", "1", "1005"), Broker("澄川证券", "CCZQ", "0", "1002")});
  // Sections: C (澄川) before D (东海).
  page.didSelectRowAtIndexPath(nullptr, {'D' - 'A', 0});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].pageId, 2108);
  EXPECT_FALSE(sent[0].queue);
  EXPECT_EQ(sent[0].text, QString("[%1]\r\nid=2019\r\nyyblist=#1005#!#\r\n").arg(page.getInstanceId()));
  EXPECT_FALSE(calls().join("\n").contains("GoToPageWithId 2013"));

  page.didSelectRowAtIndexPath(nullptr, {'C' - 'A', 0});
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_TRUE(calls().contains("GoToPageWithId 2013 {\"qs_goto\":\"YES\",\"qs_name\":\"澄川证券\"}"))
      << calls().join("\n").toStdString();
}

TEST_F(BrokerPagesTest, TheDirectAddAnswerAddsEveryItemAndEndsOnTheLoginPage) {
  TableAddBroker page;
  page.takeXml(
      "<?xml version=\"1.0\" encoding=\"GB2312\"?><wlh_query_yyb>"
      "<item yybname=\"东海证券总部\" qsid=\"1005\" qsname=\"东海证券\" getzb=\"1\" zztype=\"0\" "
      "extra=\"x\"/>"
      "<item yybname=\"东海证券上海营业部\" qsid=\"1005\" wtid=\"100500\" area=\"上海\" qsname=\"东海证券\"/>"
      "<ret code=\"0\"/></wlh_query_yyb>");
  EXPECT_EQ(Saved(), QStringList({"1005:100500", "1005:"}));
  EXPECT_FALSE(m_brokers.getBrokerArrayData()->last().contains("extra")) << "only the item's own attributes";
  EXPECT_EQ(m_brokers.getSelectIndex().value_or(""), "0");
  EXPECT_EQ(uploads, QStringList({"udata", "setting", "udata", "setting"}));
  EXPECT_TRUE(calls().contains("ShowTip  添加营业部成功 0")) << calls().join("\n").toStdString();
  EXPECT_TRUE(calls().contains("GoToPageWithId 2602 {}")) << calls().join("\n").toStdString();

  calls().clear();
  page.takeXml("<wlh_query_yyb><ret code=\"7\" msg=\"没有找到该券商\"/></wlh_query_yyb>");
  EXPECT_EQ(calls(), QStringList({"ShowAlert 提示 没有找到该券商 确定"}));
}

TEST_F(BrokerPagesTest, TheAreaPageNeedsItsHandOverAndAsksAgainAfterTheBranchPage) {
  TableBrokerArea area;
  area.setPageId(2013);
  area.setPageData(Params({}));
  area.didAppear();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(calls(), QStringList({"GoToPageWithId 2012 {}"}));

  calls().clear();
  area.setPageData(Params({{"qs_name", "澄川证券"}, {"qs_goto", "YES"}}));
  area.didAppear();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text,
            QString("[%1]\r\nid=1020\r\nstartrow=0\r\nqs_name=澄川证券\r\n").arg(area.getInstanceId()));
  EXPECT_FALSE(area.getPageData()->contains("qs_goto"));
  area.takeAreas({"上海", QString(), "北京"});
  ASSERT_EQ(area.areas().size(), 2);
  EXPECT_EQ(area.areas()[1].second, "2");
  area.didSelectRowAtIndexPath(nullptr, {0, 1});
  EXPECT_TRUE(calls().contains(
      "GoToPageWithId 2014 {\"qs_area\":\"北京\",\"qs_goto\":\"YES\",\"qs_name\":\"澄川证券\"}"));
  // Back from the branch page: the areas once more; a third showing goes to 2012.
  area.didDisappear();
  area.didAppear();
  EXPECT_EQ(sent.size(), 2u);
  calls().clear();
  area.didAppear();
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(calls(), QStringList({"GoToPageWithId 2012 {}"}));
}

TEST_F(BrokerPagesTest, TheBranchPageListsOnlyTheChosenBrokersAreaAndAddsTheChosenBranch) {
  TableBrokerServiceHall branch;
  branch.setPageId(2014);
  branch.setPageData(Params({{"qs_name", "澄川证券"}, {"qs_area", "上海"}}));
  branch.didAppear();
  EXPECT_TRUE(sent.empty()) << "no hand-over";
  EXPECT_EQ(calls(), QStringList({"GoToPageWithId 2012 {}"}));
  calls().clear();
  branch.getPageData()->insert("qs_goto", "YES");
  branch.didAppear();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, QString("[%1]\r\nid=2018\r\nstartrow=0\r\nqs_name=澄川证券\r\narea_name=上海\r\n")
                              .arg(branch.getInstanceId()));

  const QString items =
      "<item yybname=\"澄川证券上海浦东营业部\" qsid=\"1002\" wtid=\"100200\" area=\"上海\" "
      "qsname=\"澄川证券\"/>"
      "<item yybname=\"澄川证券深圳福田营业部\" qsid=\"1002\" wtid=\"100210\" area=\"深圳\" "
      "qsname=\"澄川证券\"/>"
      "<item yybname=\"长江证券上海浦东营业部\" qsid=\"1003\" wtid=\"100300\" area=\"上海\" "
      "qsname=\"长江证券\"/>"
      "<item yybname=\"无名\" qsid=\"1002\" wtid=\"100201\"/>";
  // A "ret" without a code: an alert, and the list is not shown.
  branch.takeXml("<wlh_query_yyb>" + items + "<ret msg=\"稍后再试\"/></wlh_query_yyb>");
  EXPECT_EQ(branch.branches().size(), 1);
  EXPECT_TRUE(branch.shownBranches().isEmpty());
  EXPECT_EQ(calls(), QStringList({"ShowAlert 提示 稍后再试 确定"}));

  branch.takeXml("<?xml version=\"1.0\" encoding=\"GB2312\"?><wlh_query_yyb>" + items +
                 "<ret code=\"0\"/></wlh_query_yyb>");
  ASSERT_EQ(branch.shownBranches().size(), 1);
  EXPECT_EQ(branch.shownBranches()[0].value("wtid").toString(), "100200");

  branch.didSelectRowAtIndexPath(nullptr, {0, 0});
  EXPECT_EQ(Saved(), QStringList({"1002:100200"}));
  EXPECT_EQ(m_brokers.getBrokerArrayData()->first().value("yynamezztype").toString(), "0");
  EXPECT_EQ(uploads, QStringList({"udata", "setting"}));
  EXPECT_TRUE(calls().contains("ShowTip  添加营业部成功 0"));
  EXPECT_EQ(calls().last(), "GoToPageWithId 2602 {}");
}

TEST_F(BrokerPagesTest, TheBranchPageReadsTheDecodedTextOfAGb2312Answer) {
  // The answer's bytes are GB18030 under a "GB2312" declaration, as the branch service sends them.
  const QString document =
      "<?xml version=\"1.0\" encoding=\"GB2312\"?><wlh_query_yyb>"
      "<item yybname=\"澄川证券上海浦东营业部\" qsid=\"1002\" wtid=\"100200\" area=\"上海\" "
      "qsname=\"澄川证券\"/>"
      "<ret code=\"0\"/></wlh_query_yyb>";
  std::string bytes;
  const std::u16string units = document.toStdU16String();
  ASSERT_TRUE(
      VZString16ToGB18030(reinterpret_cast<const unsigned short*>(units.data()), int(units.size()), bytes));
  bytes.push_back('\0');
  if (bytes.size() % 2) bytes.push_back('\0');
  CVZStuffXmlStruct answer;
  answer.SetStrText(reinterpret_cast<const unsigned short*>(bytes.data()), int(bytes.size() / 2));
  TableBrokerServiceHall branch;
  branch.setPageData(Params({{"qs_name", "澄川证券"}, {"qs_area", "上海"}}));
  branch.setData(&answer);
  ASSERT_EQ(branch.shownBranches().size(), 1);
  EXPECT_EQ(branch.shownBranches()[0].value("yybname").toString(), "澄川证券上海浦东营业部");
}

TEST_F(BrokerPagesTest, TheSettingsPageNamesDeletesOnceUploadsAndKeepsTheLimit) {
  EXPECT_EQ(VZBrokerDisplayName({{"qsname", "A-Broker"}, {"yybname", "A-Broker East"}}), "A-Broker East");
  EXPECT_EQ(VZBrokerDisplayName({{"qsname", "A-Broker"}, {"yybname", "East"}}), "A-Broker_East");
  EXPECT_EQ(VZBrokerDisplayName({{"yybname", "East"}}), "East");

  for (int i = 0; i < 11; ++i)
    ASSERT_TRUE(m_brokers.AddBroker({{"qsid", "1002"},
                                     {"wtid", QString::number(100200 + i)},
                                     {"yybname", QString("B%1").arg(i)},
                                     {"qsname", "澄川证券"}}));
  ASSERT_TRUE(m_brokers.AddBroker({{"qsid", "1003"}, {"wtid", "100300"}}));  // no branch name: not listed
  TableServiceHallSetting settings;
  auto* table = new VZTableView(&settings);
  settings.setTableView(table);
  settings.onFinishInflate();
  EXPECT_TRUE(table->isEditing());
  settings.didAppear();
  ASSERT_EQ(settings.entries().size(), 11);
  EXPECT_EQ(settings.canEditRowAtIndexPath(table, {0, 3}), true);
  settings.AddBroker(7);
  EXPECT_EQ(calls().last(), "GoToPageWithId 2012 {\"ClearSearchText\":\"YES\"}");

  ASSERT_TRUE(m_brokers.AddBroker(
      {{"qsid", "1002"}, {"wtid", "100299"}, {"yybname", "B11"}, {"qsname", "澄川证券"}}));
  settings.setBrokerData();
  calls().clear();
  settings.AddBroker(7);
  EXPECT_EQ(calls(),
            QStringList(
                {"ShowAlert 提示 您最多只能添加12个营业部，请先删除不使用的营业部后再添加新的营业部! 确定"}));

  // Two deletions: one user-data upload each, one branch upload on leaving.
  settings.commitEditingStyle(table, VZTableViewCellEditingStyle::Delete, {0, 0});
  settings.commitEditingStyle(table, VZTableViewCellEditingStyle::Delete, {0, 0});
  EXPECT_EQ(settings.entries().size(), 10);
  EXPECT_EQ(Saved().size(), 11);
  EXPECT_EQ(uploads, QStringList({"udata", "udata"}));
  settings.willDisappear();
  settings.willDisappear();
  EXPECT_EQ(uploads, QStringList({"udata", "udata", "setting"}));
  // A row the list cannot match still goes from the page, with no upload.
  settings.didAppear();
  m_brokers.deleteBrokerInfo(settings.entries()[0]);
  settings.commitEditingStyle(table, VZTableViewCellEditingStyle::Delete, {0, 0});
  EXPECT_EQ(uploads.size(), 3);
  settings.leftBarButtonClick(3);
  EXPECT_EQ(calls().last(), "GoToPageWithId 2602 {}");
}

}  // namespace
