// The new-share pages 2613 and 2614 from the bundle's nibs: the grid finds its business component, whose
// request carries the grid's instance id, request id and paging, queued while the page shows and sent at
// once for a page turn; texts reaching the business component go to "信息提示" alerts, 3000 to the login.
#include <gtest/gtest.h>

#include "app/frame_test_support.h"
#include "comm/answer_files.h"
#include "comm/answer_format.h"
#include "comm/answer_structs.h"
#include "platform/ui/screen.h"
#include "trade/kit/trade_data_grid.h"
#include "trade/kit/trade_request.h"
#include "trade/stock/trade_stock_nib_classes.h"
#include "trade/stock/xgph_grid.h"
#include "ui/frame_work.h"
#include "wire_encode/answer_builder.h"

namespace {

// Writes every effect as one string into a single log, so a test can compare both which effects
// happened and their order.
class Effects : public TradeTextEffects {
 public:
  void SetVariable(const char* name, int value) override {
    log.push_back(std::string(name) + "=" + std::to_string(value));
  }
  void OpenPage(int pageId) override { log.push_back("page " + std::to_string(pageId)); }
  void NeedRequest() override { log.push_back("refresh"); }
  void ShowTip(const QString& text) override { log.push_back("tip " + text.toStdString()); }
  void ShowAlert(const QString& title, const QString& text) override {
    log.push_back("alert " + title.toStdString() + ":" + text.toStdString());
  }
  std::vector<std::string> log;
};

// Opens pages from the bundle's nibs inside an app frame and captures the requests they send.
// Pages stay alive in m_pages until TearDown, so a test that opens several has them all at once.
class NewShareGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    VZRegisterTradeStockNibClasses();
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      m_sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    // The sink goes first because its lambda writes to m_sent through this. The pages are released
    // while the frame still exists, and the global frame pointer is cleared last so that it cannot
    // point at the destroyed frame.
    VZSetTradeRequestSink(nullptr);
    for (VZView* page : m_pages) page->release();
    m_frame.reset();
    g_pAppFrame = nullptr;
  }
  template <class T>
  T* Open(const char* nib, int pageId, TradeDataGridComponent** gridOut) {
    VZView* page = QXUIFrameWork::createPageFromXibFile(QString::fromLatin1(nib));
    if (!page) return nullptr;
    // Stored before the lookups below, so the page is released in TearDown even when a component
    // is missing and null is returned. In that case gridOut is left untouched.
    m_pages.push_back(page);
    auto* business = page->findChild<T*>();
    auto* grid = page->findChild<TradeDataGridComponent*>();
    if (!business || !grid) return nullptr;
    // Each component gets its page id before onFinishInflate runs, the business component ahead of
    // the grid.
    for (CompView* c : std::initializer_list<CompView*>{business, grid}) {
      c->setPageId(pageId);
      c->onFinishInflate();
    }
    *gridOut = grid;
    return business;
  }

  std::vector<TradeRequest> m_sent;
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  std::vector<VZView*> m_pages;
};

TEST_F(NewShareGridTest, TheGridsRequestCarriesItsIdAndPaging) {
  struct Case {
    const char* nib;
    int page, request;
  } cases[] = {{"TradeAllotmentPage", 2613, 20504}, {"TradeLotteryPage", 2614, 20505}};
  for (const Case& c : cases) {
    // The vector is shared by both cases, and the counts of one and two below hold only if each
    // case starts empty.
    m_sent.clear();
    TradeDataGridComponent* grid = nullptr;
    XGPHGrid* business = Open<XGPHGrid>(c.nib, c.page, &grid);
    ASSERT_NE(business, nullptr) << c.nib;
    EXPECT_EQ(grid->delegate(), business);
    EXPECT_EQ(business->tradeDataGrid(), grid);
    EXPECT_EQ(business->requestId(), c.request);
    EXPECT_EQ(grid->rowcount(), 40);
    ASSERT_NE(grid->leftArrow(), nullptr);
    ASSERT_NE(grid->rightArrow(), nullptr);
    grid->didAppear();
    ASSERT_EQ(m_sent.size(), 1u);
    // The instance id is read from the grid at run time rather than fixed, since it must show up
    // both in the section header of the text and in the request's instanceId.
    const int id = grid->getDataGridInstanceId();
    // The first request starts at row 0 and asks for 40 rows, the grid's rowcount. For page 2613
    // the id line reads id=20504.
    EXPECT_EQ(m_sent[0].text, QString("[%1]\r\nid=%2\r\nctrlcount=2\r\nctrlid_0=36694\r\nctrlvalue_0=0\r\n"
                                      "ctrlid_1=36695\r\nctrlvalue_1=40\r\n")
                                  .arg(id)
                                  .arg(c.request));
    EXPECT_TRUE(m_sent[0].queue) << "while the page shows";
    EXPECT_TRUE(grid->isWaitingForAnswer()) << "the answer comes to the grid: the grid waits";
    EXPECT_FALSE(business->isWaitingForAnswer());
    EXPECT_EQ(m_sent[0].instanceId, id);
    EXPECT_EQ(m_sent[0].pageId, c.page);
    EXPECT_EQ(m_sent[0].requestType, 0xa0000);
    // After an answer that starts at row 40 the next request asks from there.
    CVZTableFileBuilder b(1, 0);
    // Of these two head values, the 40 under 34055 is the one that returns as ctrlvalue_0 in the
    // next request. The 40 in ctrlvalue_1 is the row count again, so the two equal numbers have
    // different sources.
    b.AddHeadInt(34056, 95);
    b.AddHeadInt(34055, 40);
    const int field = b.AddField(static_cast<uint16_t>(kFieldTypeText | 2102), 16);
    b.SetColumnTitle(field, u"证券代码");
    b.SetRecordCount(1);
    b.AddTextCell(field, u"780001", 8);
    const std::vector<uint8_t> bytes = b.Build();
    CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    ASSERT_NE(file.GetDataReady(), nullptr);
    // The answer is handed straight to the grid, with no communication layer in between; it has to
    // arrive before requestData, which takes its start row from it.
    grid->setData(file.GetDataReady());
    grid->requestData(false);
    ASSERT_EQ(m_sent.size(), 2u);
    EXPECT_FALSE(m_sent[1].queue) << "a page turn goes at once";
    EXPECT_TRUE(
        m_sent[1].text.endsWith("ctrlid_0=36694\r\nctrlvalue_0=40\r\nctrlid_1=36695\r\nctrlvalue_1=40\r\n"))
        << m_sent[1].text.toStdString();

    // A row tap sends nothing.
    business->dataGridDidSelectedRowAtIndex(0, {{"2102", "780001"}});
    // Still two: the first showing and the page turn, with nothing added by the tap.
    EXPECT_EQ(m_sent.size(), 2u);
  }
}

TEST_F(NewShareGridTest, TextsReachingTheBusinessComponentAreAlerts) {
  TradeDataGridComponent* grid = nullptr;
  XGPHGrid* business = Open<XGPHGrid>("TradeAllotmentPage", 2613, &grid);
  ASSERT_NE(business, nullptr);
  // Held by shared_ptr so that the test keeps access to the log after handing the object to the
  // business component.
  auto effects = std::make_shared<Effects>();
  business->setTextEffects(effects);
  // Text 3000 resets WtLogin, opens page 2602 and then alerts, with the blanks around its body
  // trimmed. Texts 3004 and 3006 only ask for a refresh, and the body of 3006 is not shown. Text
  // 4000 gives just the alert.
  struct Case {
    int id;
    unsigned long type;
    std::u16string body;
    std::vector<std::string> log;
  } cases[] = {{3000, 16, u"  会话已断开 ", {"WtLogin=0", "page 2602", "alert 信息提示:会话已断开"}},
               {3004, 32, u"", {"refresh"}},
               {3006, 48, u"不显示", {"refresh"}},
               {4000, 16, u"提示", {"alert 信息提示:提示"}}};
  for (const Case& c : cases) {
    // One effects object serves all cases, so its log is emptied to keep an earlier case's entries
    // out of the comparison.
    effects->log.clear();
    CVZStuffTextStruct text;
    text.SetTextId(c.id);
    text.SetType(c.type);
    text.SetStrText(reinterpret_cast<const unsigned short*>(c.body.data()), static_cast<int>(c.body.size()));
    business->setData(&text);
    EXPECT_EQ(effects->log, c.log) << c.id;
  }
  // A null text is accepted and answered with 0.
  EXPECT_EQ(business->ProcessTipAndSwitchId(nullptr), 0);
}

}  // namespace
