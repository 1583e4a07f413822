// The order lists of the bundle's pages over a real app frame: the kind table and the kind label rule,
// each kind's request texts byte for byte, table answers written by the server side's encoder (34056
// making rows tappable, colours, missing columns), the texts ("没有撤单信息", 3000, 3008, 3024 into the
// panel), the cancel flow's three texts, the position taps, and the history deals' paging notices.
#include "trade/order_form/table_chedan_gj.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>
#include <string>
#include <vector>

#include "app/frame_test_support.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "pages/quote/quote_nib_classes.h"
#include "platform/ui/screen.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "trade/kit/trade_request.h"
#include "trade/order_form/trade_action.h"
#include "trade/order_form/wei_tuo_mai_mai_pan.h"
#include "trade/stock/trade_stock_nib_classes.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace {

class TableChedanGjEffects : public TradeTextEffects {
 public:
  void SetVariable(const char* name, int value) override {
    log << QStringLiteral("var %1=%2").arg(name).arg(value);
  }
  void OpenPage(int pageId) override { log << QStringLiteral("page %1").arg(pageId); }
  void NeedRequest() override { log << "refresh"; }
  void ShowTip(const QString& text) override { log << "tip " + text; }
  QStringList log;
};

// One column of an answer: its data id and the cells.
struct Column {
  uint16_t id;
  std::vector<std::u16string> cells;
};

// A table answer as vz-sim writes it, decoded as the communication layer hands it over.
class Answer {
 public:
  Answer(const std::vector<Column>& columns, std::vector<std::pair<uint16_t, int32_t>> extras = {},
         uint8_t colour = 12) {
    CVZTableFileBuilder b(1, 0);
    for (const auto& [id, value] : extras) b.AddHeadInt(id, value);
    std::vector<int> fields;
    for (const Column& c : columns) fields.push_back(b.AddField(kFieldTypeText | c.id, 32));
    const size_t rows = columns.empty() ? 0 : columns[0].cells.size();
    b.SetRecordCount(static_cast<uint32_t>(rows));
    for (size_t r = 0; r < rows; ++r)
      for (size_t f = 0; f < columns.size(); ++f) b.AddTextCell(fields[f], columns[f].cells[r], colour);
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

class TableChedanGjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&ui);
    VZRegisterQuoteNibClasses();
    VZRegisterTradeStockNibClasses();
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    VZSetTradeRequestSink(nullptr);
    if (m_page) m_page->release();
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
  }

  // The list of a page nib, set up as its page does.
  TableChedanGj* Open(const char* nib, int pageId) {
    if (m_page) m_page->release();
    m_page = QXUIFrameWork::createPageFromXibFile(QString::fromLatin1(nib));
    if (!m_page) return nullptr;
    m_page->setFrame(QRectF(0, 0, 320, 367));
    auto* list = m_page->findChild<TableChedanGj*>();
    if (!list) return nullptr;
    list->setPageId(pageId);
    list->onFinishInflate();
    list->setEffects(effects);
    return list;
  }
  static void Text(TableChedanGj* list, int id, const std::u16string& body, unsigned long type) {
    CVZStuffTextStruct text;
    text.SetTextId(id);
    text.SetType(type);
    text.SetStrText(reinterpret_cast<const unsigned short*>(body.data()), static_cast<int>(body.size()));
    list->setData(&text);
  }
  QStringList Calls(const QString& prefix) const { return ui.calls.filter(QRegularExpression("^" + prefix)); }
  QString Device() const { return VZTradeDeviceLine(); }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices ui;
  IVZUiServices* m_oldUi = nullptr;
  VZView* m_page = nullptr;
  std::vector<TradeRequest> sent;
  std::shared_ptr<TableChedanGjEffects> effects = std::make_shared<TableChedanGjEffects>();
};

TEST(ChedanKindTest, KindsAreFoundByContainmentInTableOrder) {
  const struct {
    const char* label;
    int kind;
  } cases[] = {{"tabletype=todayweituo", 3},  {"tabletype=chicang", 1},       {"tabletype=mairu", 6},
               {"tabletype=mairuchicang", 1}, {"tabletype=historyweituo", 5}, {"x tabletype=maichu", 7},
               {"tabletype=nothing", 0}};
  for (const auto& c : cases) EXPECT_EQ(VZChedanKindOfLabel(QString::fromLatin1(c.label)), c.kind) << c.label;
  EXPECT_EQ(kChedanKinds[3].protocolId, 1811);
  EXPECT_STREQ(kChedanKinds[3].cellNib, "TableCellSearch");
  EXPECT_STREQ(kChedanKinds[1].cellNib, "TableCellChedan");
  TableChedanGj list;
  list.setTableType(4);
  EXPECT_EQ(list.getKeyAtIndex(1), 2141);
  EXPECT_EQ(list.getKeyAtIndex(3), 0);
  EXPECT_EQ(list.getKeyAtIndex(8), -1);
  list.setTableType(2);
  EXPECT_EQ(list.getKeyAtIndex(1), 2142);
  list.setTableType(9);
  EXPECT_EQ(list.getProtocalId(), -1);
  EXPECT_EQ(list.getKeyAtIndex(0), -1);
}

TEST_F(TableChedanGjTest, EachPageListsItsKindWithItsRequestText) {
  const struct {
    const char* nib;
    int pageId;
    int kind;
    const char* templ;  // %1 the instance id, %2 the device line
  } cases[] = {
      {"TradeCancelPage", 2606, 0, "[%1]\r\nid=1806\r\nstartrow=0\r\n\r\n%2"},
      {"TradePositionsPage", 2605, 1, "[%1]\r\nid=1808\r\nstartrow=0\r\n\r\n%2"},
      {"TradeDayTradesPage", 2609, 2, "[%1]\r\nid=1810\r\nstartrow=0\r\n\r\n%2"},
      {"TradeDayOrdersPage", 2610, 3, "[%1]\r\nid=1811\r\nstartrow=0\r\n\r\n%2"},
      {"TradeHistoryTradesPage", 2611, 4, "[%1]\r\nid=1812\r\nrowcount=40\r\nstartrow=0\r\n\r\n%2"},
      {"TradeHistoryOrdersPage", 2612, 5, "[%1]\r\nid=1813\r\nrowcount=40\r\nstartrow=0\r\n\r\n%2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nib);
    TableChedanGj* list = Open(c.nib, c.pageId);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tableType(), c.kind);
    EXPECT_EQ(list->rowsPerPage(), 40);
    sent.clear();
    list->didAppear();
    // The history kinds wait for the date-range form.
    EXPECT_EQ(sent.size(), c.kind == 4 || c.kind == 5 ? 0u : 1u);
    sent.clear();
    list->requestData(false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, QString::fromLatin1(c.templ).arg(list->getInstanceId()).arg(Device()));
    EXPECT_EQ(sent[0].requestType, kTradeRequestBusiness);
    EXPECT_EQ(sent[0].pageId, c.pageId);
    EXPECT_FALSE(sent[0].queue);
  }
}

TEST_F(TableChedanGjTest, AnAnswerFillsTheRowsAndItsTotalMakesThemTappable) {
  TableChedanGj* list = Open("TradeCancelPage", 2606);
  ASSERT_TRUE(list);
  // Twelve orders, the time column missing; the layout's rows per page would be 40 anyway, so a smaller
  // count first shows the total taking over.
  list->setData(Answer({{2103, Numbered(u"名", 12)},
                        {2102, Numbered(u"60000", 12)},
                        {2127, Numbered(u"9.", 12)},
                        {2105, Numbered(u"已报", 12)}},
                       {{34056, 12}, {34055, 0}})
                    .get());
  EXPECT_EQ(list->rowsPerPage(), 12);
  EXPECT_EQ(list->numberOfRowsInSection(nullptr, 0), 12);
  EXPECT_EQ(list->codes().at(11), "6000011");
  EXPECT_EQ(list->rowColours().at(0).rgb(), QColor(0xC8, 0, 0).rgb());
  auto* cell = qobject_cast<TableCellChedan*>(list->cellForRowAtIndexPath(list->tableView(), {0, 3}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "Cell_Chedan");
  EXPECT_EQ(cell->wtStockName()->text(), QString::fromUtf8("名3"));
  EXPECT_EQ(cell->wtPrice()->text(), "9.3");
  EXPECT_EQ(cell->wtTime()->text(), "");
  EXPECT_EQ(cell->wtDoneStatus()->text(), QString::fromUtf8("已报3"));
  EXPECT_EQ(VZLabelColour(cell->wtAmount()).rgb(), QColor(0xC8, 0, 0).rgb());
  delete cell;

  // A tap on row 11 asks for the cancel of that row; a tap at or beyond the rows sends nothing.
  sent.clear();
  list->didSelectRowAtIndexPath(list->tableView(), {0, 11});
  list->didSelectRowAtIndexPath(list->tableView(), {0, 12});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, QStringLiteral("[%1]\r\nid=1806\r\nreqtype=196608\r\nkeydown=ok\r\nindex=11\r\n%2")
                              .arg(list->getInstanceId())
                              .arg(Device()));
}

TEST_F(TableChedanGjTest, TheCancelFlowsThreeTexts) {
  TableChedanGj* list = Open("TradeCancelPage", 2606);
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->tradeConfirm());
  EXPECT_EQ(list->tradeConfirm()->confirmType(), 2);
  list->setData(Answer({{2103, {u"浦发银行"}}, {2102, {u"600000"}}}, {{34056, 1}}).get());
  sent.clear();
  list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
  // The server's confirmation: into the panel, shown as a pop-up; of type 32 it is still the panel alone.
  Text(list, 3024, u"撤单确认\n合同号：7", 32);
  EXPECT_EQ(list->tradeConfirm()->infoLabel()->text(), QString::fromUtf8("撤单确认\n合同号：7"));
  EXPECT_EQ(list->tradeConfirm()->delegate(), list);
  EXPECT_EQ(Calls("ShowDlg").size(), 1);
  EXPECT_TRUE(effects->log.isEmpty()) << effects->log.join(";").toStdString();
  // OK sends the panel's confirm step under page 2619 and closes the pop-up.
  list->tradeConfirm()->didSubmitTrade(list->tradeConfirm()->okButton());
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, QStringLiteral("[%1]\r\nid=1806\r\nreqtype=196608\r\nkeydown=ok\r\nindex=0\r\n%2")
                              .arg(list->getInstanceId())
                              .arg(Device()));
  EXPECT_EQ(sent[1].text,
            QStringLiteral("[%1]\r\nid=1822\r\nreqctrl=2015\r\n%2").arg(list->getInstanceId()).arg(Device()));
  EXPECT_EQ(sent[1].pageId, 2619);
  EXPECT_EQ(sent[1].instanceId, list->getInstanceId());
  EXPECT_EQ(Calls("CloseHqDlg").size(), 1);
  // 3008 asks the page again; Cancel in the panel closes it and marks the page to ask again.
  effects->log.clear();
  Text(list, 3008, u"撤单成功", 16);
  EXPECT_EQ(effects->log, (QStringList{"refresh", QString::fromUtf8("tip 撤单成功")}));
  effects->log.clear();
  list->didSumbitCancel();
  EXPECT_EQ(effects->log, QStringList{"refresh"});
  EXPECT_EQ(Calls("CloseHqDlg").size(), 2);
}

TEST_F(TableChedanGjTest, TextsEmptyTheListOrShowATip) {
  TableChedanGj* list = Open("TradeCancelPage", 2606);
  ASSERT_TRUE(list);
  list->setData(Answer({{2103, {u"浦发银行"}}}).get());
  // "没有撤单信息" empties the list and shows in the message label, not as a tip.
  Text(list, 0, u"没有撤单信息", 32);
  EXPECT_EQ(list->numberOfRowsInSection(nullptr, 0), 0);
  EXPECT_FALSE(list->label()->isHidden());
  EXPECT_EQ(list->label()->text(), QString::fromUtf8("没有撤单信息"));
  EXPECT_TRUE(effects->log.isEmpty());
  // The next table answer hides it; another text is a tip and the rows stay.
  list->setData(Answer({{2103, {u"浦发银行"}}}).get());
  EXPECT_TRUE(list->label()->isHidden());
  Text(list, 0, u"系统繁忙", 16);
  Text(list, 0, u"不显示", 0);
  EXPECT_EQ(effects->log, QStringList{QString::fromUtf8("tip 系统繁忙")});
  EXPECT_EQ(list->numberOfRowsInSection(nullptr, 0), 1);
  // A lost session clears the login and opens the login page at once.
  effects->log.clear();
  Text(list, 3000, u"", 16);
  EXPECT_EQ(effects->log, (QStringList{"var WtLogin=0", "page 2602"}));
}

TEST_F(TableChedanGjTest, APositionTapOpensTheSellPageWithItsCode) {
  TableChedanGj* list = Open("TradePositionsPage", 2605);
  ASSERT_TRUE(list);
  list->setData(Answer({{2103, {u"浦发银行", u"无代码"}}, {2102, {u"600000", u""}}}).get());
  list->didSelectRowAtIndexPath(list->tableView(), {0, 1});
  EXPECT_TRUE(Calls("GoToPageWithId").isEmpty());
  list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
  EXPECT_EQ(ui.m_publicValues.value("GPCode").toString(), "600000");
  const QStringList pages = Calls("GoToPageWithId");
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].startsWith("GoToPageWithId 2626")) << pages[0].toStdString();
  EXPECT_TRUE(pages[0].contains("600000")) << pages[0].toStdString();
}

TEST_F(TableChedanGjTest, AHoldingUnderTheBuyFormLoadsTheFormAndTheBook) {
  m_page = QXUIFrameWork::createPageFromXibFile(QStringLiteral("TradeBuyPage"));
  ASSERT_TRUE(m_page);
  auto* form = m_page->findChild<TradeAction*>();
  ASSERT_TRUE(form);
  form->setPageId(2604);
  form->onFinishInflate();
  auto* list = m_page->findChild<TableChedanGj*>("mairu");
  ASSERT_TRUE(list);
  list->setPageId(2604);
  list->onFinishInflate();
  EXPECT_EQ(list->tableType(), 6);
  EXPECT_EQ(list->textStrCode(), form->findChild<VZTextField*>("m_pStockCode"));
  list->setData(Answer({{2103, {u"平安银行"}}, {2102, {u"000001"}}}).get());
  form->priceField()->setText("9.99");
  sent.clear();
  list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
  EXPECT_EQ(ui.m_publicValues.value("GPCode").toString(), "000001");
  EXPECT_EQ(list->textStrCode()->text(), "000001");
  EXPECT_EQ(form->priceField()->text(), "");
  ASSERT_TRUE(form->book());
  EXPECT_EQ(form->book()->curCode(), "000001");
  // The form looks the code up.
  bool lookedUp = false;
  for (const TradeRequest& r : sent) lookedUp = lookedUp || r.text.contains("ctrlvalue_0=000001\r\n");
  EXPECT_TRUE(lookedUp);
}

// The history deals of 95 rows, 40 a page: only the next page at first (41-80), then both ways (81-95 and
// 1-40); the keydown pages asked on the pulls.
// A deal's value wider than its label shrinks to fit it whole, in a cell the table shows again for the next
// answer too: the row's colour, set after the text, keeps the shrunk size. A short value comes back at the
// label's own size.
TEST_F(TableChedanGjTest, AWideValueShrinksAndTheRowColourKeepsItWhole) {
  TableChedanGj* list = Open("TradeHistoryTradesPage", 2611);
  ASSERT_TRUE(list);
  VZTableView* table = list->tableView();
  auto answer = [&](const char16_t* first) {
    list->setData(
        Answer({{2103, {u"贵州茅台", u"万科A"}}, {2117, {first, u"2072.00"}}}, {{34056, 2}}, 2).get());
    table->layout();
    auto* cell = qobject_cast<TableCellChedan*>(table->cellForRowAtIndexPath({0, 0}));
    QLabel* value = cell ? cell->wtDoneAmount() : nullptr;
    if (value) value->ensurePolished();
    return value;
  };
  QLabel* value = answer(u"2388.00");
  ASSERT_TRUE(value);
  const int own = value->font().pixelSize();
  value = answer(u"1156372.00");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->text(), "1156372.00");
  EXPECT_LT(value->font().pixelSize(), own);
  EXPECT_LE(QFontMetrics(value->font()).horizontalAdvance(value->text()), value->contentsRect().width());
  EXPECT_EQ(VZLabelColour(value).rgb(), list->rowColours().at(0).rgb());
  value = answer(u"2388.00");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->font().pixelSize(), own);
}

TEST_F(TableChedanGjTest, HistoryDealsPageByKeydownWithTheirNotices) {
  TableChedanGj* list = Open("TradeHistoryTradesPage", 2611);
  ASSERT_TRUE(list);
  PageTurner* turner = list->pageTurner();
  ASSERT_TRUE(turner);
  auto answer = [&] {
    list->setData(Answer({{2103, Numbered(u"名", 40)}}, {{34056, 95}, {34055, 0}}).get());
  };
  list->clearStartRow();
  answer();
  EXPECT_EQ(list->rowsPerPage(), 40) << "the history deals keep the layout's rows";
  EXPECT_EQ(list->totalRow(), 95);
  EXPECT_EQ(turner->upNotice(), "");
  EXPECT_EQ(turner->downNotice(), QString::fromUtf8("41-80(共95条)"));

  // The pull past the bottom: the next page with keydown 0; its answer enables both ways.
  sent.clear();
  turner->setScrollOffsetState(kTurnerBottomRelease);
  list->scrollViewDidEndDragging(list->tableView(), false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text,
            QStringLiteral("[%1]\r\nid=1812\r\nkeydown=0\r\nreqtype=196608\r\nrowcount=40\r\n%2")
                .arg(list->getInstanceId())
                .arg(Device()));
  EXPECT_EQ(list->startRow(), 40);
  EXPECT_EQ(list->recRow(), 40);
  answer();
  EXPECT_EQ(turner->upNotice(), QString::fromUtf8("1-40(共95条)"));
  EXPECT_EQ(turner->downNotice(), QString::fromUtf8("81-95(共95条)"));

  // Back up: keydown 1.
  sent.clear();
  turner->setScrollOffsetState(kTurnerTopRelease);
  list->scrollViewDidEndDragging(list->tableView(), false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].text.contains("\r\nkeydown=1\r\n"));
  EXPECT_EQ(list->startRow(), 0);

  // The last page: only up.
  list->setStartRow(80);
  list->setRecRow(80);
  answer();
  EXPECT_EQ(turner->upNotice(), QString::fromUtf8("41-80(共95条)"));
  EXPECT_EQ(turner->downNotice(), "");
}

}  // namespace
