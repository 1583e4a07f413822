// The multi-bank lists from their bundle nibs: each list's first text and its page turn byte for byte,
// answers from the table builder (10 of 25 with the notices, equal totals, three rows padded to ten, the
// collection's totals row, a trimmed tip, "无记录"), the account funds' currency view (segments, names,
// exact sums, the mended emptying), and the collection (the "*"-only tip, 20011, the panel of 3045, OK's
// 20012 and the list again).
#include "trade/bank/table_dyh.h"

#include <functional>
#include <memory>

#include "dyh_page_fixture.h"
#include "dyh_total_cases.h"
#include "kit/vz_trace.h"
#include "platform/ui/toolbar.h"
#include "trade/bank/dyh_totals.h"
#include "trade/order_form/table_chedan_gj.h"
#include "ui/page_turner.h"
#include "wire_encode/answer_builder.h"

namespace {

struct TableDyhColumn {
  uint16_t id;
  std::vector<std::u16string> cells;
};

class TableDyhAnswer {
 public:
  TableDyhAnswer(const std::vector<TableDyhColumn>& columns,
                 std::vector<std::pair<uint16_t, int32_t>> extras = {}) {
    CVZTableFileBuilder b(1, 0);
    for (const auto& [id, value] : extras) b.AddHeadInt(id, value);
    std::vector<int> fields;
    for (const TableDyhColumn& c : columns) fields.push_back(b.AddField(kFieldTypeText | c.id, 64));
    const size_t rows = columns.empty() ? 0 : columns[0].cells.size();
    b.SetRecordCount(static_cast<uint32_t>(rows));
    for (size_t r = 0; r < rows; ++r)
      for (size_t f = 0; f < columns.size(); ++f) b.AddTextCell(fields[f], columns[f].cells[r], 8);
    m_bytes = b.Build();
    m_file = std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(m_bytes.data()),
                                               static_cast<int>(m_bytes.size()));
  }
  CVZStuffBaseStruct* get() const { return m_file->GetDataReady(); }

 private:
  std::vector<uint8_t> m_bytes;
  std::unique_ptr<CVZMobileDbFile> m_file;
};

std::vector<std::u16string> Numbered(const char16_t* prefix, int n) {
  std::vector<std::u16string> out;
  for (int i = 0; i < n; ++i) out.push_back(std::u16string(prefix) + QString::number(i).toStdU16String());
  return out;
}

// Where the collection's texts go, kept; the one-shot runs when the test says.
class TableDyhEffects : public TradeTextEffects {
 public:
  void SetVariable(const char* name, int value) override { log << QString("var %1=%2").arg(name).arg(value); }
  void OpenPage(int pageId) override { log << QString("page %1").arg(pageId); }
  void NeedRequest() override { log << "need-request"; }
  void SetPublicValue(const QString& key, const QString& value) override {
    log << "public " + key + "=" + value;
  }
  void ShowTip(const QString& text) override { log << "tip " + text; }
  QString NormalName(const QString& key) override { return key; }
  void StartOneShot(int ms, std::function<void()> fn) override {
    log << QString("after %1").arg(ms);
    later = std::move(fn);
  }
  QStringList log;
  std::function<void()> later;
};

class TableDYHTest : public dyhtest::DYHPageTest {
 protected:
  TableDYH* List(const char* nib, int pageId) { return Open<TableDYH>(nib, pageId); }
  static QStringList Shown(TableDYH* list, int slot) {
    QStringList out;
    for (int r = 0; r < list->numberOfRowsInSection(list->tableView(), 0); ++r) {
      auto* cell = qobject_cast<TableCellChedan*>(list->cellForRowAtIndexPath(list->tableView(), {0, r}));
      out << (cell && cell->fieldLabel(slot) ? cell->fieldLabel(slot)->text() : QString("-"));
    }
    return out;
  }
  static void Funds(TableDYH* list, const std::vector<std::u16string>& names,
                    const std::vector<std::u16string>& currencies,
                    const std::vector<std::u16string>& balances) {
    std::vector<std::u16string> marks(names.size(), u"");
    list->setData(TableDyhAnswer({{2908, names},
                                  {2138, marks},
                                  {2112, balances},
                                  {2173, currencies},
                                  {2116, balances},
                                  {2110, balances}})
                      .get());
  }
};

// A records list's first text: the server's own range (both dates empty), ten rows from row 0, account 0.
QString Records(int requestId) {
  return QString(
             "id=%1\r\nctrlcount=5\r\nctrlid_0=3619\r\nctrlvalue_0=\r\nctrlid_1=3620\r\nctrlvalue_1=\r\n"
             "ctrlid_2=36722\r\nctrlvalue_2=0\r\nctrlid_3=36723\r\nctrlvalue_3=10\r\nctrlid_4=36717\r\n"
             "ctrlvalue_4=0\r\n")
      .arg(requestId);
}

TEST_F(TableDYHTest, FirstTextsAndTurnsByteForByte) {
  struct Case {
    const char* nib;
    int page;
    int type;
    const char* cellNib;
    QString first;
  } cases[] = {
      {"MutiBankFundsPage", 2903, kDYHZhzj, "TableCellZHZJ", "id=20013\r\n"},
      {"MutiBankTransferRecordsPage", 2910, kDYHYzzz, "TableCellYZZZ", Records(20015)},
      {"MutiBankInnerRecordsPage", 2911, kDYHNbhz, "TableCellNBHZ", Records(20017)},
      {"MutiBankFlowsPage", 2912, kDYHZjls, "TableCellZHZJ", Records(20019)},
      {"MutiBankCollectionPage", 2913, kDYHZjgj, "TableCellZJGJ", "id=20010\r\n"},
  };
  for (const Case& c : cases) {
    sent.clear();
    TableDYH* list = List(c.nib, c.page);
    ASSERT_NE(list, nullptr) << c.nib;
    EXPECT_EQ(list->tableType(), c.type);
    EXPECT_EQ(list->rowsPerPage(), 10);
    EXPECT_EQ(QString(kDYHListKinds[c.type].cellNib), c.cellNib);
    ASSERT_EQ(sent.size(), 1u) << c.nib;
    EXPECT_EQ(sent[0].text, Head(list) + c.first);
    EXPECT_TRUE(sent[0].queue);
  }
  // The turn of the fund flows from row 10, and its history variant.
  TableDYH* flows = List("MutiBankFlowsPage", 2912);
  sent.clear();
  flows->setStartRow(10);
  flows->requestUpOrDownData(false);
  flows->setQueryHistory(true);
  flows->requestUpOrDownData(false);
  ASSERT_EQ(sent.size(), 2u);
  const QString turn =
      "reqctrl=5100\r\nctrlcount=3\r\nctrlid_0=36722\r\nctrlvalue_0=10\r\nctrlid_1=36723\r\n"
      "ctrlvalue_1=10\r\nctrlid_2=36732\r\nctrlvalue_2=1\r\n";
  EXPECT_EQ(sent[0].text, Head(flows) + "id=20019\r\n" + turn);
  EXPECT_EQ(sent[1].text, Head(flows) + "id=20020\r\n" + turn);
  EXPECT_FALSE(sent[0].queue);
  EXPECT_EQ(VZDYHListTypeOfLabel("tabletype=xyz"), 0);
}

TEST_F(TableDYHTest, PagesTenOfTwentyFiveWithTheirNotices) {
  TableDYH* list = List("MutiBankTransferRecordsPage", 2910);
  PageTurner* turner = list->pageTurner();
  ASSERT_TRUE(turner);
  auto answer = [&](int first) {
    list->setData(
        TableDyhAnswer({{2104, Numbered(u"行", first + 10 > 25 ? 5 : 10)}}, {{34056, 25}, {34055, first}})
            .get());
  };
  answer(0);
  EXPECT_EQ(turner->upNotice(), "");
  EXPECT_EQ(turner->downNotice(), QString::fromUtf8("11-20(共25条)"));
  sent.clear();
  turner->setScrollOffsetState(kTurnerBottomRelease);
  list->scrollViewDidEndDragging(list->tableView(), false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].text.contains("reqctrl=5100\r\nctrlcount=3\r\nctrlid_0=36722\r\nctrlvalue_0=10\r\n"));
  answer(10);
  EXPECT_EQ(turner->upNotice(), QString::fromUtf8("1-10(共25条)"));
  EXPECT_EQ(turner->downNotice(), QString::fromUtf8("21-25(共25条)"));
  turner->setScrollOffsetState(kTurnerBottomRelease);
  list->scrollViewDidEndDragging(list->tableView(), false);
  answer(20);
  EXPECT_EQ(turner->upNotice(), QString::fromUtf8("11-20(共25条)"));
  EXPECT_EQ(turner->downNotice(), "");
  EXPECT_EQ(list->numberOfRowsInSection(list->tableView(), 0), 10) << "5 rows padded to 10";
  sent.clear();
  turner->setScrollOffsetState(kTurnerTopRelease);
  list->scrollViewDidEndDragging(list->tableView(), false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].text.contains("ctrlid_0=36722\r\nctrlvalue_0=10\r\n")) << "from page 3 back to row 10";

  // Leaving on page 3 and coming back asks from row 0.
  list->willDisappear();
  sent.clear();
  list->willAppear();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].text.contains("ctrlid_2=36722\r\nctrlvalue_2=0\r\n"));
  turner = list->pageTurner();
  ASSERT_TRUE(turner) << "each appearance has a turner of its own";
  // A total equal to the rows per page offers neither way.
  list->setData(TableDyhAnswer({{2104, Numbered(u"行", 10)}}, {{34056, 10}}).get());
  EXPECT_EQ(turner->upNotice(), "");
  EXPECT_EQ(turner->downNotice(), "");
}

TEST_F(TableDYHTest, RowsTipsAndTheCollectionTotals) {
  TableDYH* list = List("MutiBankTransferRecordsPage", 2910);
  list->setData(TableDyhAnswer({{2104, {u"银行转证券", u"证券转银行", u"银行转证券"}},
                                {2109, {u"1.00", u"2.00", u"3.00"}}})
                    .get());
  EXPECT_EQ(Shown(list, 0),
            (QStringList{"银行转证券", "证券转银行", "银行转证券", "", "", "", "", "", "", ""}));
  EXPECT_EQ(Shown(list, 2).at(1), "2.00");
  // A tip of type 16 with spaces: trimmed in row 0 over nine empty rows.
  Text(list, u"   暂无转账记录  ", 0);
  EXPECT_TRUE(list->showsTip());
  EXPECT_EQ(list->tip(), "暂无转账记录");
  auto* first = list->cellForRowAtIndexPath(list->tableView(), {0, 0});
  ASSERT_TRUE(first && first->findChild<QLabel*>("tip"));
  EXPECT_EQ(first->findChild<QLabel*>("tip")->text(), "暂无转账记录");
  EXPECT_EQ(list->numberOfRowsInSection(list->tableView(), 0), 10);
  list->setData(TableDyhAnswer({TableDyhColumn{2104, {}}}).get());
  EXPECT_EQ(list->tip(), "无记录");

  TableDYH* collect = List("MutiBankCollectionPage", 2913);
  collect->setData(TableDyhAnswer({{2908, {u"工商银行(1)*", u"建设银行(2)", u"招商银行(3)"}},
                                   {2116, {u"100.25", u"20", u"0.005"}}})
                       .get());
  EXPECT_EQ(Shown(collect, 0),
            (QStringList{"工商银行(1)*", "建设银行(2)", "招商银行(3)", "汇总", "", "", "", "", "", ""}));
  EXPECT_EQ(Shown(collect, 2).at(3), "120.255");
}

TEST_F(TableDYHTest, AccountFundsCurrencyView) {
  TableDYH* list = List("MutiBankFundsPage", 2903);
  // 人民币 and 港币: two segments; 港币 shows its rows and totals.
  Funds(list, {u"工商银行(880001)", u"建设银行(880002)", u"招商银行"}, {u"人民币", u"港币", u"港币"},
        {u"1.5", u"2", u"abc"});
  VZSegmentedControl* segments = list->currencySelector();
  ASSERT_TRUE(segments);
  EXPECT_TRUE(segments->isVisibleTo(segments->parentWidget()));
  EXPECT_EQ(segments->titles(), (QStringList{"人民币", "港币"}));
  EXPECT_EQ(segments->selectedSegmentIndex(), 0);
  EXPECT_EQ(list->frame().top(), kDYHSegmentHeight);
  EXPECT_EQ(list->viewColumn(0), (QStringList{"工商银行人民币", "汇总"}));
  segments->setSelectedSegmentIndex(1);
  list->onChangeType();
  EXPECT_EQ(list->viewColumn(0), (QStringList{"建设银行港币", "招商银行港币", "汇总"}))
      << "a name without \"(\" shows whole";
  EXPECT_EQ(list->viewColumn(1), (QStringList{"2", "abc", "2.000"}));
  EXPECT_EQ(Shown(list, 0), (QStringList{"建设银行港币", "招商银行港币", "汇总"}));
  EXPECT_EQ(Shown(list, 6).at(2), "2.000");
  // 美元 and 港币: 美元 first.
  list->didAppear();
  Funds(list, {u"A(1)", u"B(2)"}, {u"港币", u"美元"}, {u"5", u"6"});
  EXPECT_EQ(segments->titles(), (QStringList{"美元", "港币"}));
  EXPECT_EQ(list->viewColumn(0), (QStringList{"B美元", "汇总"}));
  // Three 人民币 rows: 1.5 + 2 + a text = 3.500; one currency hides the selector.
  Funds(list, {u"A(1)", u"B(2)", u"C(3)"}, {u"人民币", u"人民币", u"人民币"}, {u"1.5", u"2", u"无"});
  EXPECT_FALSE(segments->isVisibleTo(segments->parentWidget()));
  EXPECT_EQ(list->frame().top(), 0);
  EXPECT_EQ(list->viewColumn(1).last(), "3.500");
  EXPECT_EQ(list->viewColumn(0).last(), "汇总");
  // Left open, chosen: a single other currency shows its own rows.
  Funds(list, {u"D(4)"}, {u"美元"}, {u"7"});
  EXPECT_EQ(list->viewColumn(0), (QStringList{"D美元", "汇总"}));
  // Mended: a message and leaving empty the view too.
  Text(list, u"查询失败", 0);
  EXPECT_TRUE(list->viewColumn(0).isEmpty());
  EXPECT_EQ(list->numberOfRowsInSection(list->tableView(), 0), 10);
  Funds(list, {u"D(4)"}, {u"美元"}, {u"7"});
  list->willDisappear();
  EXPECT_TRUE(list->viewColumn(0).isEmpty());
  EXPECT_EQ(VZDYHTotalText({"-0.0015", "0.001", " +2x"}), "2.000")
      << "half away from zero, a sign and spaces";
  EXPECT_EQ(VZDYHTotalText({"-0.0015", "0.001"}), "-0.001");
}

// The account funds list's totals show what the grid's totals row shows for the same texts.
TEST_F(TableDYHTest, FundsTotalsShowTheMultiBankTotal) {
  TableDYH* list = List("MutiBankFundsPage", 2903);
  for (const dyhtest::DYHTotalCase& c : dyhtest::kDYHTotalCases) {
    std::vector<std::u16string> names, currencies, amounts;
    for (const QString& text : c.texts) {
      names.push_back(u"工商银行(1)");
      currencies.push_back(u"人民币");
      amounts.push_back(text.toStdU16String());
    }
    const int before = VZTraceAssertionCount();
    Funds(list, names, currencies, amounts);
    for (int v = 1; v < 4; ++v)
      EXPECT_EQ(list->viewColumn(v).last(), c.total) << v << ": " << c.texts.join('|').toStdString();
    // One assertion a cell without a number, in each of the three sums.
    EXPECT_EQ(VZTraceAssertionCount() - before, 3 * c.nAssertions) << c.texts.join('|').toStdString();
  }
}

TEST_F(TableDYHTest, OneKeyCollection) {
  TableDYH* list = List("MutiBankCollectionPage", 2913);
  list->setData(TableDyhAnswer({{2908, {u"工商银行(1)*", u"建设银行(2)"}}, {2116, {u"500", u"0.00"}}}).get());
  sent.clear();
  list->onYJGJ(list->collectionButton());
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Tips(), QStringList{QString("ShowTip  ") + kDYHNothingToCollect + " 0"});
  list->setData(TableDyhAnswer({{2908, {u"工商银行(1)*", u"建设银行(2)"}}, {2116, {u"500", u"0.01"}}}).get());
  list->onYJGJ(list->collectionButton());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Head(list) + "id=20011\r\n");
  EXPECT_FALSE(sent[0].queue);
  // 3045 of type 16: the panel alone; OK sends 20012 with reqctrl -1 and asks for the list.
  services.calls.clear();
  Text(list, u"您将归集0.01元，请确认。", 3045);
  EXPECT_EQ(frame.shown, list->tradeConfirm());
  EXPECT_TRUE(Tips().isEmpty());
  sent.clear();
  list->didSumbitOk(20012, -1);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, Head(list) + "id=20012\r\nreqctrl=-1\r\n");
  EXPECT_EQ(sent[1].text, Head(list) + "id=20010\r\n");
  EXPECT_TRUE(frame.log.contains("close"));
  // The login lost: the login state cleared, the tip, and the login page once after 1.0 s; 3004 and 3006
  // mark the page, 3008 asks for the list at once.
  auto effects = std::make_shared<TableDyhEffects>();
  list->setEffects(effects);
  Text(list, u"", 3000);
  EXPECT_EQ(effects->log, (QStringList{"var WtLogin=0", "public isRZRQXYLogin=FALSE",
                                       "tip rzrq_network_disconnect_alert", "after 1000"}));
  ASSERT_TRUE(effects->later);
  // The one-shot holds the effects: it goes once run.
  std::function<void()> later = std::move(effects->later);
  effects->later = nullptr;
  later();
  EXPECT_EQ(effects->log.last(), "page 2602");
  effects->log.clear();
  Text(list, u"", 3004);
  Text(list, u"", 3006);
  EXPECT_EQ(effects->log, (QStringList{"need-request", "need-request"}));
  sent.clear();
  Text(list, u"", 3008);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Head(list) + "id=20010\r\n");
  // "没有撤单信息" becomes the list's message, not a tip.
  effects->log.clear();
  Text(list, u"没有撤单信息", 0);
  EXPECT_TRUE(list->showsTip());
  EXPECT_EQ(list->tip(), "没有撤单信息");
  EXPECT_TRUE(effects->log.isEmpty());
}

}  // namespace
