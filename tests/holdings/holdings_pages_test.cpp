// The holdings pages over a real app frame, from their nibs: the controller's load and account choices,
// the trading sync (fund summary and positions from the table-file builder, one save when both came), the
// back-office sync, the delete, the settings page data, the totals texts, the pager; the edit page's
// input rules, page data and form text; the add page's titles and targets.
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QTest>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "config/ext_file.h"
#include "config/id_convertor.h"
#include "config/setting_manager.h"
#include "config/setting_vars_proxy.h"
#include "holdings/holdings_test_decimal.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "market/market_test_support.h"
#include "pages/selfstock/holdings/add_hold_store.h"
#include "pages/selfstock/holdings/chicang_edit.h"
#include "pages/selfstock/holdings/hold_store_group.h"
#include "pages/selfstock/holdings/holdings_charts.h"
#include "pages/selfstock/holdings/holdings_nib_classes.h"
#include "pages/selfstock/holdings/holdings_records.h"
#include "support/qt_gui_app.h"

namespace {

using markettest::Decoded;

// Makes the given user the current one in the shared id convertor. The fixture passes 10001 here,
// and the key prefix "10001_" in RecordsOnDisk has to match it, or the store is read under another
// user's keys.
void PagesSetUser(const QString& user) {
  CVZString16 u;
  CopyNSStringToVZString(user, u);
  VZGetIDConvertor()->SetUserId(u);
}

// Reads a twelve-digit local time, so "202612162131" is 16 December 2026, 21:31. Text that does
// not fit the pattern gives an invalid QDateTime, not an error.
QDateTime At(const char* text) {
  return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMddHHmm"));
}

// Builds the fund summary answer as one record of two text columns. The 5000.00 in the second
// column is the figure the trading sync test expects to find later as field zjye.
std::vector<uint8_t> FundFile() {
  CVZTableFileBuilder b(1, 0);
  const int assets = b.AddField(kFieldTypeText | 36628, 24);
  const int cash = b.AddField(kFieldTypeText | 36625, 24);
  b.SetRecordCount(1);
  b.AddTextCell(assets, u"120000.00", 8);
  b.AddTextCell(cash, u"5000.00", 8);
  return b.Build();
}

// Two trading positions in the grid's data ids (name, code, quantity, cost).
std::vector<uint8_t> PositionsFile() {
  // AddTextCell takes a column but no row number, so the row follows from the order of the calls:
  // the four cells of the first stock come first, then the four of the second.
  CVZTableFileBuilder b(1, 0);
  const int name = b.AddField(kFieldTypeText | 2103, 24);
  const int code = b.AddField(kFieldTypeText | 2102, 24);
  const int mount = b.AddField(kFieldTypeText | 2117, 24);
  const int cost = b.AddField(kFieldTypeText | 2122, 24);
  // The record count has to agree with the cells added below: two records of four columns, eight
  // cells.
  b.SetRecordCount(2);
  b.AddTextCell(name, u"浦发银行", 4);
  b.AddTextCell(code, u"600000", 6);
  b.AddTextCell(mount, u"100", 3);
  b.AddTextCell(cost, u"10.500", 6);
  b.AddTextCell(name, u"平安银行", 4);
  b.AddTextCell(code, u"000001", 6);
  b.AddTextCell(mount, u"200", 3);
  b.AddTextCell(cost, u"12.000", 6);
  return b.Build();
}

// Two rules meet here, the 21:30 mark and the full day. The third row shows how they part: from
// 22:00 on the 15th to 21:35 on the 16th a 21:30 has gone by, yet only 23 hours 35 minutes have
// passed and the last sync was itself later than 21:30 in its evening, so no new sync is due. A
// day to the minute, as in the fourth row, is enough.
TEST(HoldingsLoadChoiceTest, TheBackOfficeIsAskedAgainByTheEveningAndDayRules) {
  const struct {
    const char* last;
    const char* now;
    bool resync;
  } cases[] = {
      {"202612162129", "202612162131", true},   // 21:30 passed since a sync before it
      {"202612162131", "202612162300", false},  // the sync was after 21:30
      {"202612152200", "202612162135", false},  // less than a day, and after 21:30
      {"202612152200", "202612162200", true},   // a whole day
      {"202612162130", "202612162130", true},   // 21:30 exactly on both
      {"", "202612161000", true},
      {"yesterday", "202612161000", true},
      {"202612161000", "202612161200", false},
  };
  // The last sync time goes in as raw text because that is how it is recorded. The function has to
  // cope with an empty or unreadable value itself, and both count as never synced.
  for (const auto& c : cases)
    EXPECT_EQ(VZHoldingsNeedsResync(QString::fromLatin1(c.last), At(c.now)), c.resync)
        << c.last << " " << c.now;
}

// The steps change one ids struct bit by bit, so each expectation depends on the assignments
// before it and they can't be reordered. The two functions rank the fallbacks differently: the
// service takes the field before the trading login, the back office the trading login before the
// field.
TEST(HoldingsAccountChoiceTest, EachRequestKindTakesItsAccount) {
  VZHoldingsAccountIds ids;
  ids.currentUserId = "10001";
  ids.strUserId = "10001";
  ids.strZjzhId = "88001234";
  ids.currentZjzhId = "77000001";
  ids.fieldZjzh = "66000001";
  // Starts as true so that the first EXPECT_FALSE proves the function clears the flag and doesn't
  // just leave it alone.
  bool write = true;
  EXPECT_EQ(VZHoldingsServiceAccount(ids, &write), "88001234");
  EXPECT_FALSE(write) << "the recorded account";
  EXPECT_EQ(VZHoldingsBackOfficeAccountId(ids), "88001234");
  ids.strUserId = "20002";  // another user's records
  EXPECT_EQ(VZHoldingsServiceAccount(ids, &write), "66000001");
  EXPECT_TRUE(write);
  EXPECT_EQ(VZHoldingsBackOfficeAccountId(ids), "77000001") << "the trading login before the field";
  ids.fieldZjzh.clear();
  EXPECT_EQ(VZHoldingsServiceAccount(ids, &write), "77000001");
  // Field and trading login are now both empty, so no account is left. The service choice gives an
  // empty string and does not ask for a write.
  ids.currentZjzhId.clear();
  EXPECT_EQ(VZHoldingsServiceAccount(ids, &write), "");
  EXPECT_FALSE(write);
  // The trading login is still empty here, so the back office falls through to the field.
  ids.fieldZjzh = "66000001";
  EXPECT_EQ(VZHoldingsBackOfficeAccountId(ids), "66000001");
  // The virtual page wins over the other sources: the field still holds 66000001, but the answer
  // is -1, with nothing to write.
  ids.virtualPage = true;
  EXPECT_EQ(VZHoldingsServiceAccount(ids, &write), "-1");
  EXPECT_FALSE(write);
}

// The texts come out as total, cash, then the three amounts in the order passed. 1050.5 plus
// 5000.00 gives 6050.50. Without cash the second text is dashes and the total is the first amount
// alone, 1050.50. 0.1 plus 0.10 must give 0.20 with no rounding residue.
TEST(HoldingsSummaryTextsTest, TotalsAddTheCashExactlyOrShowDashes) {
  EXPECT_EQ(VZHoldingsSummaryTexts(Dec("1050.5"), Dec("-30"), Dec("12.34"), "5000.00"),
            (QStringList{"6050.50", "5000.00", "1050.50", "-30.00", "12.34"}));
  EXPECT_EQ(VZHoldingsSummaryTexts(Dec("1050.5"), Dec("0"), Dec("0"), ""),
            (QStringList{"1050.50", "--", "1050.50", "0.00", "0.00"}));
  EXPECT_EQ(VZHoldingsSummaryTexts(Dec("0.1"), Dec("0"), Dec("0"), "0.10"),
            (QStringList{"0.20", "0.10", "0.10", "0.00", "0.00"}));
}

// Fixture for the page tests: it loads pages from their nibs, collects the texts a group sends in
// m_sent and reads navigation and tips from m_ui.calls. A test usually takes a mark, acts, and
// then looks at what was sent since that mark.
class HoldingsPagesTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    // The nib classes have to be registered before Load, which creates the page's objects from the
    // nib by class.
    VZRegisterHoldingsNibClasses();
    PagesSetUser(QStringLiteral("10001"));
    // Starts each test without a trading login. Tests that need one set WtLogin to 1 themselves,
    // and this line keeps that value from leaking into the next test.
    QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 0, "default");
  }
  // Loads a page and returns its controller, or null when the load fails, so callers check it with
  // ASSERT_NE before use.
  holdStoreGroup* Group(const char* nib, int pageId) {
    holdStoreGroup* g = Load<holdStoreGroup>(nib, pageId);
    if (g) {
      // The proxies are searched from the parent widget, because they may sit beside the
      // controller and not below it.
      for (ProxyComp* p : g->parentWidget()->findChildren<ProxyComp*>()) p->setPageId(pageId);
      // The page's shared parameters, as the router gives them.
      if (auto* page = qobject_cast<PageView*>(g->parentWidget())) page->getPageData();
      // The observer is set after the load, so texts sent while the nib loads are not recorded. It
      // captures the fixture, and all groups loaded in one test write into the same list.
      g->setSendObserver([this](const QString& text) { m_sent << text; });
    }
    return g;
  }
  // The texts sent since the mark.
  QStringList SentSince(int mark) const { return m_sent.mid(mark); }
  // The index the next sent text will get. Passing it to SentSince later yields just the texts
  // sent in between.
  int Mark() const { return static_cast<int>(m_sent.size()); }
  QStringList m_sent;
  QString Record(const char* word) { return VZReadHoldingsRecord(word).value_or(QStringLiteral("<none>")); }
  // Keeps the recorded order, so value(0) of the result is the earliest matching call. When
  // nothing matches, value(0) is an empty string and the comparison fails without a crash.
  QStringList Calls(const char* prefix) const {
    QStringList found;
    for (const QString& call : m_ui.calls)
      if (call.startsWith(QLatin1String(prefix))) found << call;
    return found;
  }
};

// Counts texts, not occurrences: a text that holds the part twice still adds one.
int CountWith(const QStringList& texts, const char* part) {
  int n = 0;
  for (const QString& t : texts) n += t.contains(QLatin1String(part)) ? 1 : 0;
  return n;
}

TEST_F(HoldingsPagesTest, ThePageComposesTheControllerItsProxiesAndThePager) {
  holdStoreGroup* g = Group("HoldingsAccountPage", 2254);
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->summary(), nullptr);
  ASSERT_NE(g->graph(), nullptr);
  ASSERT_NE(g->grid(), nullptr);
  ASSERT_NE(g->pager(), nullptr);
  // Each type is looked up and must report that same type back. The set of instance ids then shows
  // that no two of the four share an id, since a duplicate would shrink it below 4.
  const int types[] = {kVZProxyZhichang, kVZProxyChicang, kVZProxyWeb, kVZProxyXCS};
  QSet<int> ids;
  for (int type : types) {
    ASSERT_NE(g->proxy(type), nullptr) << type;
    EXPECT_EQ(g->proxy(type)->type(), type);
    ids.insert(g->proxy(type)->getInstanceId());
  }
  EXPECT_EQ(ids.size(), 4) << "each proxy answers under its own instance id";
  EXPECT_EQ(g->getCurFocusView(), g->summary());
  // The pager: two pages side by side above the black indicator, the summary shown.
  RoundScrollerCC* pager = g->pager();
  const double w = g->width();
  const double h = g->height();
  EXPECT_EQ(pager->frame(), QRectF(0, 0, w, h - kRoundScrollerDotsHeight));
  EXPECT_EQ(pager->contentSize(), QSizeF(2 * w, h - kRoundScrollerDotsHeight));
  EXPECT_EQ(g->summary()->frame().x(), 0);
  EXPECT_EQ(g->graph()->frame().x(), w);
  EXPECT_EQ(pager->pageControl()->backgroundColor(), QColor(Qt::black));
  // The switch point depends on the page the scroll starts from. From page 1 the index falls to 0
  // once the offset is below half the width, while w / 2 exactly stays on 1. From page 0 even w -
  // 1 still counts as page 0, and the index changes at the full width.
  const struct {
    double offset;
    int from;
    int page;
  } scrolls[] = {{0, 1, 0}, {w / 2 - 1, 1, 0}, {w / 2, 0, 0}, {w / 2, 1, 1}, {w - 1, 0, 0}, {w, 0, 1}};
  for (const auto& s : scrolls) {
    // The starting page is set before the offset, because setScrollPosition decides from both.
    pager->setCurCenterIndex(s.from);
    pager->setContentOffset(QPointF(s.offset, 0));
    pager->setScrollPosition();
    EXPECT_EQ(pager->curCenterIndex(), s.page) << s.offset << " from " << s.from;
  }
  // The last scroll row left the offset at w, so the 0 expected here can't be a leftover.
  pager->setFocus(1);
  EXPECT_EQ(pager->contentOffset().x(), 0) << "focusing goes back to the summary";
}

TEST_F(HoldingsPagesTest, TheBarShowsDeleteWithHelpOrSettingsByPage) {
  // The first title is the same on both pages and the second differs: help on 2254, settings on
  // 2266.
  for (const auto& [nib, page, second] : {std::tuple{"HoldingsAccountPage", 2254, "帮助"},
                                          std::tuple{"HoldingsNoAccountPage", 2266, "持仓设置"}}) {
    holdStoreGroup* g = Group(nib, page);
    ASSERT_NE(g, nullptr);
    // The bar item is read after willAppear, as on a real page change.
    g->willAppear();
    ASSERT_NE(g->rightBarItem(), nullptr);
    QWidget* view = g->rightBarItem()->customView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(95, 40));
    QStringList titles;
    // findChildren searches the whole tree, so labels nested inside buttons are found too. The
    // comparison then fixes both the titles and their order.
    for (QLabel* label : view->findChildren<QLabel*>()) titles << label->text();
    EXPECT_EQ(titles, (QStringList{"删除资产", second})) << page;
  }
}

// The sync sends two requests and holds the save back until the fund summary and the positions
// have both arrived. The test feeds the answers one at a time to see which of them triggers the
// post.
TEST_F(HoldingsPagesTest, ATradingSyncSavesOnceWhenBothAnswersCame) {
  holdStoreGroup* g = Group("HoldingsAccountPage", 2254);
  ASSERT_NE(g, nullptr);
  g->didAppear();  // no records: the back office is asked
  // Marked after didAppear, so the back-office requests made there don't count as part of the
  // trading sync.
  int mark = Mark();
  g->startTradeSync();
  QStringList sent = SentSince(mark);
  EXPECT_EQ(CountWith(sent, "id=1807"), 1);
  EXPECT_EQ(CountWith(sent, "id=1808\r\nstartrow=0"), 1);
  mark = Mark();
  Decoded fund(FundFile());
  // The fund answer alone fills the account fields but must not post, because the saved text also
  // needs the stock list.
  g->proxy(kVZProxyZhichang)->setData(fund.answer());
  EXPECT_EQ(CountWith(SentSince(mark), "host=mammon"), 0) << "one answer is not enough";
  EXPECT_EQ(g->exchange().field("zjye"), "5000.00");
  EXPECT_EQ(g->exchange().field("usrid"), "10001");
  EXPECT_EQ(g->exchange().field("hblx"), "0");
  Decoded positions(PositionsFile());
  g->proxy(kVZProxyChicang)->setData(positions.answer());
  // Still uses the mark from before the fund answer, so the count of one covers both answers
  // together.
  sent = SentSince(mark);
  ASSERT_EQ(CountWith(sent, "flag=post"), 1) << sent.join("\n").toStdString();
  // The form may go out escaped, so the equals sign after stocklist is accepted either as itself
  // or as %3D.
  EXPECT_TRUE(sent.last().contains("stocklist%3D") || sent.last().contains("stocklist="));
  EXPECT_TRUE(g->exchange()._bHaveGetDataFromWeb);
  EXPECT_TRUE(g->exchange().field("stocklist").contains("600000"));
  // A second positions answer alone saves nothing more.
  mark = Mark();
  // The fund answer was used up by the first save. A repeated positions answer has no partner and
  // must not post again.
  g->proxy(kVZProxyChicang)->setData(positions.answer());
  EXPECT_EQ(CountWith(SentSince(mark), "flag=post"), 0);
}

TEST_F(HoldingsPagesTest, ATradingSyncWhosePositionsAnswerIsNoTableNeverSaves) {
  holdStoreGroup* g = Group("HoldingsAccountPage", 2254);
  ASSERT_NE(g, nullptr);
  g->startTradeSync();
  const int mark = Mark();
  Decoded fund(FundFile());
  g->proxy(kVZProxyZhichang)->setData(fund.answer());
  // A plain text structure in place of a table, as when the positions request fails. It must not
  // count as the second answer, or the account would be saved without its stocks.
  CVZStuffTextStruct lost;
  g->proxy(kVZProxyChicang)->setData(&lost);
  EXPECT_EQ(CountWith(SentSince(mark), "flag=post"), 0);
  // The sync stays open, still waiting for a proper positions answer.
  EXPECT_TRUE(g->tradeSyncRunning());
}

TEST_F(HoldingsPagesTest, TheBackOfficeSyncAsksAccountThenPositionsAndSavesOnce) {
  holdStoreGroup* g = Group("HoldingsAccountPage", 2254);
  ASSERT_NE(g, nullptr);
  // The recorded user equals the current one, so the recorded account 88001234 is the one put into
  // the back-office request.
  VZWriteHoldingsRecord(kVZHoldingsKeyUsrid, "10001");
  VZWriteHoldingsRecord(kVZHoldingsKeyZjzh, "88001234");
  int mark = Mark();
  g->didAppear();
  QStringList sent = SentSince(mark);
  ASSERT_EQ(sent.size(), 2) << sent.join("\n").toStdString();
  EXPECT_TRUE(sent[0].contains("host=zhgl\r\nurl=xdate=20090807&param='%20',10001,'88001234','0',0"));
  EXPECT_TRUE(sent[1].contains("host=get_chichang"));
  mark = Mark();
  // The documents go straight to the exchange. The first carries just the cash and must not post;
  // the second brings the positions and completes the pair.
  g->exchange().handleBackOfficeXml("<ROOT><ROW><ZJYE>5000.00</ZJYE></ROW></ROOT>");
  EXPECT_EQ(CountWith(SentSince(mark), "flag=post"), 0);
  g->exchange().handleBackOfficeXml(
      "<ROOT><ROW><ZQMC>浦发银行</ZQMC><ZQDM>600000</ZQDM><GPSL>100</GPSL><YYB_CBJG>10.5</YYB_CBJG></ROW></"
      "ROOT>");
  sent = SentSince(mark);
  ASSERT_EQ(CountWith(sent, "flag=post"), 1);
  EXPECT_EQ(Record(kVZHoldingsKeyZjzh), "88001234");
  EXPECT_NE(Record(kVZHoldingsKeyLastReqTime), "<none>");
  // The save goes out under the service proxy, the one that hears its answer.
  const QString head = QStringLiteral("[%1]").arg(g->proxy(kVZProxyWeb)->getInstanceId());
  // A sent text starts with the sender's instance id in brackets, which shows the proxy it went
  // through and so where the answer will return.
  EXPECT_TRUE(sent.last().startsWith(head)) << sent.last().toStdString();
  // Once known, the next appearance reads the service.
  mark = Mark();
  g->didAppear();
  sent = SentSince(mark);
  ASSERT_EQ(sent.size(), 1);
  // The line break after the account is part of the match, so a request with a further parameter,
  // such as delete=1, would not pass.
  EXPECT_TRUE(sent[0].contains("host=mammon\r\nurl=?usrid=10001&zjzh=88001234\r\n"));
}

TEST_F(HoldingsPagesTest, TheVirtualPageReadsWithMinusOneAndSavesWhatTheEditPageGave) {
  holdStoreGroup* g = Group("HoldingsNoAccountPage", 2266);
  ASSERT_NE(g, nullptr);
  int mark = Mark();
  g->didAppear();
  QStringList sent = SentSince(mark);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].contains("url=?usrid=10001&zjzh=-1\r\n"));
  // Leaves the mark of a deleted account behind, so that the check below can see the save remove
  // it.
  VZWriteHoldingsRecord(kVZHoldingsKeyDelUserId, "10001");
  // The form text as the edit page hands it over: key=value pairs joined by &, with each stock as
  // name|code|quantity|cost.
  g->getPageData()->insert("chicang",
                           "usrid=10001&zjye=5000.00&zjzh=-1&hblx=0&wtid=0&sjtbsj=202612161000&zhlx=3&"
                           "stocklist=浦发银行|600000|100|10.500");
  mark = Mark();
  g->didAppear();
  sent = SentSince(mark);
  ASSERT_EQ(CountWith(sent, "flag=post"), 1);
  // The text is taken out of the page data once used. If it stayed, the next appearance would save
  // the same account again.
  EXPECT_FALSE(g->getPageData()->contains("chicang"));
  EXPECT_EQ(Record(kVZHoldingsKeyZjzh), "-1");
  EXPECT_EQ(Record(kVZHoldingsKeyDelUserId), "<none>");
  EXPECT_EQ(g->exchange().field("zjye"), "5000.00");
  EXPECT_EQ(g->grid()->stockCode(), QStringList{"600000"});
}

TEST_F(HoldingsPagesTest, DeleteSendsRemovesTheRecordsAndOpensTheAddPage) {
  holdStoreGroup* g = Group("HoldingsNoAccountPage", 2266);
  ASSERT_NE(g, nullptr);
  g->didAppear();
  // Fills the four records with a dummy value first, so that finding them gone afterwards proves
  // the delete removed them.
  for (const char* w :
       {kVZHoldingsKeyZjzh, kVZHoldingsKeyUsrid, kVZHoldingsKeyLastReqTime, kVZHoldingsKeyLastReqTimeWeb})
    VZWriteHoldingsRecord(w, "x");
  const int mark = Mark();
  VZAlertView alert(QStringLiteral("删除资产"), QString(), nullptr, QStringLiteral("取消"),
                    {QStringLiteral("确定")});
  // The controller tells its alerts apart by tag, so an alert built here and never shown works
  // like the real one. Button 0 is cancel and button 1 confirms.
  alert.setTag(kVZHoldingsDeleteAlertTag);
  g->clickedButtonAtIndex(&alert, 0);
  EXPECT_EQ(SentSince(mark).size(), 0) << "取消 changes nothing";
  g->clickedButtonAtIndex(&alert, 1);
  const QStringList sent = SentSince(mark);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].contains("url=?usrid=10001&zjzh=-1&delete=1\r\n"));
  for (const char* w :
       {kVZHoldingsKeyZjzh, kVZHoldingsKeyUsrid, kVZHoldingsKeyLastReqTime, kVZHoldingsKeyLastReqTimeWeb})
    EXPECT_EQ(Record(w), "<none>") << w;
  // The delete also writes a record of its own: the user whose account was removed. With it set
  // and the others gone, the entry page is 2252, the add page.
  EXPECT_EQ(Record(kVZHoldingsKeyDelUserId), "10001");
  EXPECT_EQ(VZHoldingsEntryPageId(VZReadHoldingsRecords()), 2252);
  EXPECT_EQ(Calls("GoToPageWithId 2252"), QStringList{"GoToPageWithId 2252 {}"});
}

// Settings look for the account text in two places. With neither present the edit page opens
// without parameters; the local record is used when the field is missing; the field wins when both
// exist, as zjye=20 over zjye=10 shows.
TEST_F(HoldingsPagesTest, SettingsOpenTheEditPageWithTheFieldOrTheLocalCopy) {
  holdStoreGroup* g = Group("HoldingsNoAccountPage", 2266);
  ASSERT_NE(g, nullptr);
  g->didAppear();
  g->fortuneSet();
  EXPECT_EQ(Calls("GoToPageWithId").value(0), "GoToPageWithId 2253 {}");
  // Cleared between the steps so that value(0) is the call just made and not an earlier one.
  m_ui.calls.clear();
  // The local copy is stored escaped, while the edit page must receive it as plain text again.
  VZWriteHoldingsRecord(kVZHoldingsKeyLocalData, VZHoldingsEscape("usrid=10001&zjzh=-1&zjye=10"));
  g->fortuneSet();
  EXPECT_TRUE(Calls("GoToPageWithId").value(0).contains("usrid=10001&zjzh=-1&zjye=10"))
      << Calls("GoToPageWithId").value(0).toStdString();
  m_ui.calls.clear();
  g->exchange().fields().insert("chicang", "usrid=10001&zjzh=-1&zjye=20");
  g->fortuneSet();
  EXPECT_TRUE(Calls("GoToPageWithId").value(0).contains("zjye=20"));
}

TEST_F(HoldingsPagesTest, TheSyncButtonWithoutTradingLoginShowsTheTip) {
  holdStoreGroup* g = Group("HoldingsAccountPage", 2254);
  ASSERT_NE(g, nullptr);
  const int mark = Mark();
  // WtLogin is 0 from SetUp, so the button must end in one tip and send no request.
  g->didSynchro();
  EXPECT_EQ(SentSince(mark).size(), 0);
  EXPECT_EQ(Calls("ShowTip").size(), 1);
}

TEST_F(HoldingsPagesTest, WithTradingLoginTheSyncButtonSyncsOrAsksForAnotherAccount) {
  // Set before the page is loaded, so the page sees a logged-in state from the start.
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
  holdStoreGroup* g = Group("HoldingsAccountPage", 2254);
  ASSERT_NE(g, nullptr);
  VZWriteHoldingsRecord(kVZHoldingsKeyUsrid, "10001");
  VZWriteHoldingsRecord(kVZHoldingsKeyZjzh, "88001234");
  g->didAppear();  // no trading account: the recorded one differs
  int mark = Mark();
  g->didSynchro();
  EXPECT_EQ(SentSince(mark).size(), 0) << "it asks first";
  VZAlertView alert(QStringLiteral("同步持仓"), QString(), nullptr, QStringLiteral("取消"),
                    {QStringLiteral("确定")});
  alert.setTag(kVZHoldingsSyncAlertTag);
  g->clickedButtonAtIndex(&alert, 0);
  EXPECT_EQ(SentSince(mark).size(), 0) << "取消 changes nothing";
  EXPECT_EQ(Record(kVZHoldingsKeyZjzh), "88001234");
  // Written just before confirming, so that its absence below is the work of the sync and not of
  // an earlier step.
  VZWriteHoldingsRecord(kVZHoldingsKeyDelUserId, "10001");
  g->clickedButtonAtIndex(&alert, 1);
  const QStringList sent = SentSince(mark);
  EXPECT_EQ(CountWith(sent, "id=1807"), 1);
  EXPECT_EQ(CountWith(sent, "id=1808"), 1);
  EXPECT_EQ(Record(kVZHoldingsKeyDelUserId), "<none>");
  EXPECT_NE(Record(kVZHoldingsKeyZjzh), "88001234")
      << "the trading account (none here) replaces the recorded one";
}

TEST_F(HoldingsPagesTest, TheGridsTotalsReachTheSummaryAndThePie) {
  holdStoreGroup* g = Group("HoldingsAccountPage", 2254);
  ASSERT_NE(g, nullptr);
  // No cash is known yet, so the second text is dashes and the total equals the market value.
  g->update(Dec("1050"), Dec("0"), Dec("0"), Dec("0"));
  EXPECT_EQ(g->summary()->values().value(1), "--");
  EXPECT_EQ(g->summary()->values().value(0), "1050.00");
  // Puts the cash into the exchange's field directly, in place of an answer. The next update picks
  // it up, and the total becomes 1050 + 5000 = 6050.00.
  g->exchange().fields().insert("zjye", "5000.00");
  g->update(Dec("1050"), Dec("50"), Dec("10"), Dec("0.05"));
  EXPECT_EQ(g->summary()->values(), (QStringList{"6050.00", "5000.00", "1050.00", "50.00", "10.00"}));
  QStringList names{"浦发银行"};
  QStringList values{"1050.00"};
  // One stock goes in and two slices come out: the remaining cash is added as a last slice, with
  // its value taken from the same zjye field.
  g->updateStockRate(names, values);
  EXPECT_EQ(g->graph()->stockName(), (QStringList{"浦发银行", "剩余资金"}));
  EXPECT_EQ(g->graph()->stockRate(), (QStringList{"1050.00", "5000.00"}));
}

// ---- the edit page

TEST(ChicangInputTest, TheFieldsTakeWhatTheirRulesAllow) {
  // Each row is an edit: the characters from at, length of them, are replaced by typed. The rules
  // judge the resulting text and not just the typed character, so the position matters: 5 typed at
  // 2 in 1.234 gives 1.5234, four decimals, and is refused. Clearing a field is allowed.
  const struct {
    int tag;
    const char* old;
    int at;
    int length;
    const char* typed;
    bool accepted;
  } cases[] = {
      {kVZChicangMountTag, "", 0, 0, "5", true},
      {kVZChicangMountTag, "999999", 6, 0, "9", true},
      {kVZChicangMountTag, "9999999", 7, 0, "0", false},  // 10000000 or more
      {kVZChicangMountTag, "10", 2, 0, ".", false},
      {kVZChicangMountTag, "12", 0, 2, "", true},
      {kVZChicangCostTag, "999.99", 6, 0, "9", true},
      {kVZChicangCostTag, "999.999", 0, 0, "1", false},  // 1000 or more
      {kVZChicangCostTag, "99.999", 6, 0, "9", false},   // a fourth decimal
      {kVZChicangCostTag, "1.234", 2, 0, "5", false},    // inserted after the point: 1.5234
      {kVZChicangCostTag, "1.234", 5, 0, ".", false},
      {kVZChicangCostTag, "123456", 6, 0, "7", false},  // 1000 or more
      {kVZChicangCostTag, "10.5", 4, 0, "0", true},
      {kVZChicangCashTag, "1234.5", 6, 0, "6", true},
      {kVZChicangCashTag, "1234.56", 7, 0, "7", false},   // a third decimal
      {kVZChicangCashTag, "1.23", 2, 0, "4", false},      // inserted after the point
      {kVZChicangCashTag, "99999999", 8, 0, "9", false},  // one hundred million
      {kVZChicangCashTag, "5000", 4, 0, "a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VZChicangInputAccepted(c.tag, QString::fromLatin1(c.old), {c.at, c.length},
                                     QString::fromLatin1(c.typed)),
              c.accepted)
        << c.tag << " " << c.old << " @" << c.at << " +" << c.typed;
  // This checks a finished value and not a keystroke. A cost needs a digit before its point, and a
  // quantity takes no point at all.
  EXPECT_TRUE(VZChicangFieldValid(kVZChicangCostTag, "10.5"));
  EXPECT_FALSE(VZChicangFieldValid(kVZChicangCostTag, ".5"));
  EXPECT_FALSE(VZChicangFieldValid(kVZChicangMountTag, "10.5"));
}

// The order list holds indexes into the four columns, and deleting or moving changes that list
// alone. From {0, 1, 2}, deleting the first leaves {1, 2}, and moving position 1 to 0 gives {2,
// 1}. The form then lists the third stock before the second and leaves out the first.
TEST(ChicangDoneTest, TipsAndTheFormTextAfterDeletingAndMoving) {
  VZChicangRows rows;
  rows.name = {"浦发银行", "平安银行", "万科A"};
  rows.code = {"600000", "000001", "000002"};
  rows.mount = {"100", "200", "300"};
  rows.cost = {"10.5", "12", "8.125"};
  rows.order = {0, 1, 2};
  rows.order.removeAt(0);                             // delete the first
  rows.order = VZChicangMoveOrder(rows.order, 1, 0);  // the last to the top
  EXPECT_EQ(rows.order, (QList<int>{2, 1}));
  const VZChicangDone done = VZChicangDoneOf(rows, QString("5000"), "10001", "0", "0", "202612161030");
  ASSERT_EQ(done.kind, VZChicangDone::Form);
  // The figures are brought to their stored form on the way: cash 5000 becomes 5000.00, cost 12
  // becomes 12.000.
  EXPECT_EQ(done.form,
            "usrid=10001&zjye=5000.00&zjzh=-1&hblx=0&wtid=0&sjtbsj=202612161030&zhlx=3&"
            "stocklist=万科A|000002|300|8.125#平安银行|000001|200|12.000");
  // The target is the position after the element was taken out: 0 leaves {1, 2, 3} and goes in at
  // 2, giving {1, 2, 0, 3}.
  EXPECT_EQ(VZChicangMoveOrder({0, 1, 2, 3}, 0, 2), (QList<int>{1, 2, 0, 3}));
  VZChicangRows none;
  // No stocks and no cash mean there is nothing to keep, so the result is a delete. Missing and
  // empty cash count alike.
  EXPECT_EQ(VZChicangDoneOf(none, std::nullopt, "10001", "0", "0", "t").kind, VZChicangDone::Delete);
  EXPECT_EQ(VZChicangDoneOf(none, QString(""), "10001", "0", "0", "t").kind, VZChicangDone::Delete);
  // With stocks present the missing cash is an error with its own tip, not a delete.
  EXPECT_STREQ(VZChicangDoneOf(rows, std::nullopt, "10001", "0", "0", "t").tipKey, "chicangformat3");
  // Index 2 is still in the order, so its zero quantity is checked. It is put back before the cost
  // is spoiled, so that each tip has a single cause.
  rows.mount[2] = "0";
  EXPECT_STREQ(VZChicangDoneOf(rows, QString("1"), "10001", "0", "0", "t").tipKey, "chicangformat1");
  rows.mount[2] = "300";
  // A lone dash is what a stock added from the search page carries until a cost is typed, so it
  // must not pass as a price.
  rows.cost[1] = "-";
  EXPECT_STREQ(VZChicangDoneOf(rows, QString("1"), "10001", "0", "0", "t").tipKey, "chicangformat2");
}

TEST_F(HoldingsPagesTest, TheEditPageAppliesItsPageDataInOrder) {
  TableChicangEdit* e = Load<TableChicangEdit>("HoldingsEditPage", 2253);
  ASSERT_NE(e, nullptr);
  VZPageData data = std::make_shared<QVariantMap>();
  // The page and the test share this map. The test adds keys before each didAppear and can see
  // which ones the page has taken out.
  e->setPageData(data);
  data->insert(
      "chicang",
      "usrid=10001&zjye=5000.00&zjzh=-1&stocklist=浦发银行|600000|100|10.500#平安银行|000001|200|12.000");
  e->didAppear();
  EXPECT_EQ(e->rows().code, (QStringList{"600000", "000001"}));
  EXPECT_EQ(e->money(), QString("5000.00"));
  EXPECT_EQ(e->headerText(1), QString::fromUtf8(kVZChicangColumnsHeader));
  EXPECT_FALSE(data->contains("chicang"));
  // A stock back from the search page: listed ones are reset, new ones appended.
  data->insert("stockCode", "600000");
  data->insert("stockName", "浦发银行");
  e->didAppear();
  // The quantity was 100 before as well, so the reset shows in the cost, which goes from 10.500 to
  // a dash.
  EXPECT_EQ(e->rows().mount[0], "100");
  EXPECT_EQ(e->rows().cost[0], "-");
  EXPECT_EQ(e->rows().order, (QList<int>{0, 1}));
  // Index paths are section and row, and the stocks are in section 1. The delete takes the entry
  // out of the order, {0, 1} to {1}.
  e->commitEditingStyle(nullptr, VZTableViewCellEditingStyle::Delete, {1, 0});
  EXPECT_EQ(e->rows().order, (QList<int>{1}));
  data->insert("stockCode", "600000");
  data->insert("stockName", "浦发银行");
  e->didAppear();
  // The columns keep a deleted stock's entry, so the returning stock gets its old index 0 again,
  // now placed last. A new stock would take the next index, as 000002 does below with 2.
  EXPECT_EQ(e->rows().order, (QList<int>{1, 0})) << "a deleted stock comes back at the end";
  data->insert("stockCode", "000002");
  data->insert("stockName", "万科A");
  e->didAppear();
  EXPECT_EQ(e->rows().order, (QList<int>{1, 0, 2}));
  // A stocklist of six characters leaves the rows; its other keys are read.
  data->insert("chicang", "zjye=7.00&stocklist=a|b|c|");
  e->didAppear();
  // Three entries, as before: the short list neither replaced nor cleared them, while the cash
  // changed to 7.00.
  EXPECT_EQ(e->rows().code.size(), 3);
  EXPECT_EQ(e->money(), QString("7.00"));
  data->insert("ClearData", "YES");
  e->didAppear();
  EXPECT_TRUE(e->rows().code.isEmpty());
  EXPECT_FALSE(e->money());
  EXPECT_EQ(e->headerText(1), "持仓设置");
  // An empty list still reports one row as a placeholder. It stands for no stock, so it must not
  // be editable, or a delete would reach for an entry that isn't there.
  EXPECT_EQ(e->numberOfRowsInSection(nullptr, 1), 1) << "the row 空";
  EXPECT_FALSE(e->canEditRowAtIndexPath(nullptr, {1, 0}));
  // Done with nothing deletes the account.
  e->done();
  // No rows and no cash make done take the delete path, with the same record and target page as
  // the delete button.
  EXPECT_EQ(Record(kVZHoldingsKeyDelUserId), "10001");
  EXPECT_EQ(Calls("GoToPageWithId 2252"), QStringList{"GoToPageWithId 2252 {}"});
}

TEST_F(HoldingsPagesTest, TheEditPageCellsTakeTheDecimalPadAndMoveWithinTheirSection) {
  TableChicangEdit* e = Load<TableChicangEdit>("HoldingsEditPage", 2253);
  ASSERT_NE(e, nullptr);
  // The cell is requested straight from the data source and not through a table, so the test owns
  // it and frees it through the unique_ptr.
  std::unique_ptr<VZTableViewCell> cash(e->cellForRowAtIndexPath(nullptr, {0, 0}));
  auto* cashCell = qobject_cast<TableCell_Chicang*>(cash.get());
  ASSERT_NE(cashCell, nullptr);
  ASSERT_NE(cashCell->stockMount(), nullptr);
  EXPECT_EQ(cashCell->stockMount()->keyboardType(), VZKeyboardTypeDecimalPad);
  EXPECT_EQ(cashCell->stockMount()->tag(), kVZChicangCashTag);
  // A drop proposed in the cash section is answered with the row's own position, so the row stays
  // put. A target within section 1 is taken as proposed.
  EXPECT_EQ(e->targetIndexPathForMoveFromRowAtIndexPath(nullptr, {1, 2}, {0, 0}), (VZIndexPath{1, 2}));
  EXPECT_EQ(e->targetIndexPathForMoveFromRowAtIndexPath(nullptr, {1, 2}, {1, 0}), (VZIndexPath{1, 0}));
  // Stored values: quantity whole, cost three places, cash two.
  cashCell->stockMount()->setText("1234.5");
  // The change handler is called by hand with the field. It finds out from the field's tag that
  // this is the cash and stores 1234.5 with two decimals.
  e->textChanged(cashCell->stockMount(), 0);
  EXPECT_EQ(e->money(), QString("1234.50"));
}

// Typed figures go to the rows' model; a reload hands the cells out again in another order and each row
// shows its own stock and figures.
TEST_F(HoldingsPagesTest, TheEditPageRowsShowTheirOwnFiguresAfterAReload) {
  TableChicangEdit* e = Load<TableChicangEdit>("HoldingsEditPage", 2253);
  ASSERT_NE(e, nullptr);
  VZPageData data = std::make_shared<QVariantMap>();
  e->setPageData(data);
  data->insert(
      "chicang",
      "usrid=10001&zjye=5000.00&zjzh=-1&stocklist=浦发银行|600000|100|10.500#平安银行|000001|200|12.000"
      "#万科A|000002|300|9.000");
  e->didAppear();
  VZTableView* table = e->getMainView();
  ASSERT_NE(table, nullptr);
  // Looks the cell up afresh on each call, because after a reload a row may be shown by a
  // different cell.
  auto row = [table](int r) {
    return qobject_cast<TableCell_ChicangEdit*>(table->cellForRowAtIndexPath({1, r}));
  };
  const struct {
    int row;
    bool cost;
    const char* typed;
  } typing[] = {{0, true, "11.25"}, {2, false, "400"}};
  for (const auto& t : typing) {
    ASSERT_NE(row(t.row), nullptr) << t.row;
    VZTextField* field = t.cost ? row(t.row)->stockCost() : row(t.row)->stockMount();
    // Selects the old text so that the first key replaces it. Typed at the end of 10.500 the
    // digits would make a fourth decimal and be refused.
    field->selectAll();
    QTest::keyClicks(field, t.typed);
  }
  e->reloadData();
  // The columns here are name, code, cost, quantity, while the stocklist text has quantity before
  // cost. The typed 11.25 shows as 11.250 after the reload, since the model holds costs with three
  // decimals.
  const QStringList shown[] = {{"浦发银行", "600000", "11.250", "100"},
                               {"平安银行", "000001", "12.000", "200"},
                               {"万科A", "000002", "9.000", "400"}};
  for (int r = 0; r < 3; ++r) {
    TableCell_ChicangEdit* cell = row(r);
    ASSERT_NE(cell, nullptr) << r;
    EXPECT_EQ((QStringList{cell->stockName()->text(), cell->stockCode()->text(), cell->stockCost()->text(),
                           cell->stockMount()->text()}),
              shown[r]);
  }
}

// ---- the add page

TEST(AddHoldStoreTest, TitlesAndTargetsByWayAndTradingLogin) {
  // The first argument is the chosen way, 0 to sync and 1 to create by hand; the second is the
  // login state. For a sync, 0 and -1 share one title although the targets below send them to
  // different pages.
  EXPECT_EQ(VZAddHoldStoreButtonTitle(0, 1), "开始同步");
  EXPECT_EQ(VZAddHoldStoreButtonTitle(0, 0), "请先登录委托交易");
  EXPECT_EQ(VZAddHoldStoreButtonTitle(0, -1), "请先登录委托交易");
  EXPECT_EQ(VZAddHoldStoreButtonTitle(1, 1), "开始创建");
  // A null key means that the target carries no parameters. Creating by hand goes to 2253 with
  // ClearData whatever the login, so the edit page starts empty.
  const struct {
    int way;
    int login;
    int page;
    const char* key;
  } cases[] = {{0, 1, 2254, "NeedSyn"},
               {0, -1, 2630, nullptr},
               {0, 0, 2602, nullptr},
               {1, 0, 2253, "ClearData"},
               {1, 1, 2253, "ClearData"}};
  for (const auto& c : cases) {
    const VZAddHoldStoreTarget t = VZAddHoldStoreTargetOf(c.way, c.login);
    EXPECT_EQ(t.pageId, c.page);
    if (c.key) {
      EXPECT_EQ(t.params.value(c.key).toString(), "YES");
    } else {
      EXPECT_TRUE(t.params.isEmpty());
    }
  }
}

TEST_F(HoldingsPagesTest, TheAddPageSwitchesItsExplanationWithTheWay) {
  addHoldStore* a = Load<addHoldStore>("HoldingsPage", 2252);
  ASSERT_NE(a, nullptr);
  // WtLogin is 0 here, so the first way, selected at the start, asks for the login.
  a->willAppear();
  ASSERT_NE(a->buttonSyn(), nullptr);
  EXPECT_EQ(a->buttonSyn()->normalTitle(), "请先登录委托交易");
  EXPECT_EQ(a->lblIntroduce()->text(), "同步真实交易账户");
  EXPECT_FALSE(a->lblIntroduceDetail()->isHidden());
  a->segControl()->setSelectedSegmentIndex(1);
  // The test calls the handler itself after setting the index, so the check doesn't rely on the
  // control reporting the change.
  a->segmentControlChanged(a->segControl());
  EXPECT_EQ(a->buttonSyn()->normalTitle(), "开始创建");
  EXPECT_TRUE(a->lblIntroduceDetail()->isHidden());
  ASSERT_NE(a->btnProtocal(), nullptr);
  EXPECT_TRUE(a->btnProtocal()->isHidden());
  a->onButtonSyn();
  EXPECT_EQ(Calls("GoToPageWithId").value(0), "GoToPageWithId 2253 {\"ClearData\":\"YES\"}");
  // A changed login shows in the title once the handler runs again, since the title is worked out
  // from the way and the login at that moment.
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
  a->segControl()->setSelectedSegmentIndex(0);
  a->segmentControlChanged(a->segControl());
  EXPECT_EQ(a->buttonSyn()->normalTitle(), "开始同步");
}

// A kill after any write a holdings save of several records makes: the next start reads every record of
// the save as it was before or every one as the save left it, never some of each.
int g_nPagesPiecesBeforeKill = 0;
// Two distinct exit codes, neither 0 nor 1, so that an ordinary exit or a failed run is not taken
// for either outcome.
constexpr int kPagesChildKilled = 17;
constexpr int kPagesChildFinished = 18;

// Runs in the child as the setting write hook and counts down. _exit ends the process on the spot,
// with no destructors or stream flushing that could still complete the save. If the save ends
// before the count reaches zero, the child lives on and reports that it finished.
void KillPagesSaveAfterPieces() {
  if (--g_nPagesPiecesBeforeKill == 0) ::_exit(kPagesChildKilled);
}

// Returns the whole settings file as raw bytes, or an empty string when it can't be opened.
std::string StoreBytes() {
  std::ifstream in(g_strDocumentPath + "/" + kVZSettingFileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// child is forked that reads or writes it.
void PutStoreBytes(const std::string& bytes) {
  std::ofstream(g_strDocumentPath + "/" + kVZSettingFileName, std::ios::binary | std::ios::trunc) << bytes;
}

// The holdings records of user 10001 as a fresh store reads them from the file: what the next start sees.
std::map<std::string, std::string> RecordsOnDisk() {
  // A store of its own reads the file anew, so values held in the running app's memory can't hide
  // what was really written.
  CVZSettingManager store;
  std::map<std::string, std::string> found;
  for (const char* word :
       {kVZHoldingsKeyUsrid, kVZHoldingsKeyZjzh, kVZHoldingsKeyLocalData, kVZHoldingsKeyLastReqTime,
        kVZHoldingsKeyLastReqTimeWeb, kVZHoldingsKeyDelUserId}) {
    CVZString16 key;
    CopyNSStringToVZString(QStringLiteral("10001_") + QLatin1String(word), key);
    CVZSmartBuffer buffer;
    // Missing records are left out of the map, so comparing two maps also notices a record that
    // appeared or vanished.
    if (store.GetRecordset(key, buffer)) found[word] = std::string(buffer.GetBuffer(), buffer.GetBufferLen());
  }
  return found;
}

// For each kind of save the parent prepares the page, keeps the file's bytes and forks a child per
// attempt. The first child dies at the first write, the next at the second, until one gets
// through. That last child supplies the new state, and each killed child's file must equal the old
// state or the new one.
TEST_F(HoldingsPagesTest, AKillAtAnyWriteOfASaveOfSeveralRecordsLeavesAllOfThemOldOrAllNew) {
  const QString chicang = QStringLiteral(
      "usrid=10001&zjye=5000.00&zjzh=-1&hblx=0&wtid=0&sjtbsj=202612161000&zhlx=3&stocklist=浦发银行|600000|"
      "100|10.500");
  struct Save {
    const char* what;
    const char* nib;
    int pageId;
    // Before the save: the records and the page; then the save itself.
    std::function<void(holdStoreGroup*)> before;
    std::function<void(holdStoreGroup*)> save;
  };
  // Confirms an alert of the given tag, button 1 being the confirming one.
  auto alert = [](holdStoreGroup* g, int tag) {
    VZAlertView view(QStringLiteral("t"), QString(), nullptr, QStringLiteral("取消"),
                     {QStringLiteral("确定")});
    view.setTag(tag);
    g->clickedButtonAtIndex(&view, 1);
  };
  const Save saves[] = {
      {"a new virtual account (done on the edit page)", "HoldingsNoAccountPage", 2266,
       [chicang](holdStoreGroup* g) {
         // Gives the old state a record that the save is to remove, so that removals and writes
         // are tested together.
         VZWriteHoldingsRecord(kVZHoldingsKeyDelUserId, "10001");
         g->getPageData()->insert("chicang", chicang);
       },
       [](holdStoreGroup* g) { g->didAppear(); }},
      {"the account deleted", "HoldingsNoAccountPage", 2266,
       [](holdStoreGroup* g) {
         g->didAppear();
         for (const char* w : {kVZHoldingsKeyZjzh, kVZHoldingsKeyUsrid, kVZHoldingsKeyLastReqTime,
                               kVZHoldingsKeyLastReqTimeWeb})
           VZWriteHoldingsRecord(w, "x");
       },
       [alert](holdStoreGroup* g) { alert(g, kVZHoldingsDeleteAlertTag); }},
      {"the service's answer to a read", "HoldingsNoAccountPage", 2266,
       [](holdStoreGroup* g) {
         VZWriteHoldingsRecord(kVZHoldingsKeyDelUserId, "10001");
         g->didAppear();
       },
       [chicang](holdStoreGroup* g) { g->exchange().handleServiceText(chicang); }},
      {"the service's answer to a delete", "HoldingsNoAccountPage", 2266,
       [](holdStoreGroup* g) {
         g->didAppear();
         for (const char* w : {kVZHoldingsKeyLastReqTime, kVZHoldingsKeyLastReqTimeWeb})
           VZWriteHoldingsRecord(w, "x");
         // The delete request is sent beforehand, so that the answer "1" is handled as the reply
         // to a delete and the save under test consists of that handling alone.
         g->exchange().sendDelete("10001", "-1");
       },
       [](holdStoreGroup* g) { g->exchange().handleServiceText("1"); }},
      {"the back office's documents saved", "HoldingsAccountPage", 2254,
       [](holdStoreGroup* g) {
         VZWriteHoldingsRecord(kVZHoldingsKeyUsrid, "10001");
         g->didAppear();
         // Supplies the first document of the pair ahead of time. The second then triggers the
         // save, which is what gets interrupted.
         g->exchange().handleBackOfficeXml("<ROOT><ROW><ZJYE>5000.00</ZJYE></ROW></ROOT>");
       },
       [](holdStoreGroup* g) {
         g->exchange().handleBackOfficeXml(
             "<ROOT><ROW><ZQMC>浦发银行</ZQMC><ZQDM>600000</ZQDM><GPSL>100</GPSL><YYB_CBJG>10.5</YYB_CBJG></"
             "ROW>"
             "</ROOT>");
       }},
      {"the trading account taken", "HoldingsAccountPage", 2254,
       [](holdStoreGroup* g) {
         // Changes a setting outside the holdings records, and nothing in the loop resets it. This
         // case is the last in the list, so no other case runs with the login set.
         QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
         VZWriteHoldingsRecord(kVZHoldingsKeyUsrid, "10001");
         VZWriteHoldingsRecord(kVZHoldingsKeyZjzh, "88001234");
         g->didAppear();
         VZWriteHoldingsRecord(kVZHoldingsKeyDelUserId, "10001");
       },
       [alert](holdStoreGroup* g) { alert(g, kVZHoldingsSyncAlertTag); }},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    // Removes all six records, so that what one case left behind doesn't become part of the next
    // one's old state.
    for (const char* w : {kVZHoldingsKeyUsrid, kVZHoldingsKeyZjzh, kVZHoldingsKeyLocalData,
                          kVZHoldingsKeyLastReqTime, kVZHoldingsKeyLastReqTimeWeb, kVZHoldingsKeyDelUserId})
      VZRemoveHoldingsRecord(w);
    holdStoreGroup* g = Group(save.nib, save.pageId);
    ASSERT_NE(g, nullptr);
    save.before(g);
    // Taken after the preparation, so the image holds the records exactly as they stand when the
    // save begins.
    const std::string image = StoreBytes();
    const std::map<std::string, std::string> old = RecordsOnDisk();
    std::vector<std::map<std::string, std::string>> killedStates;
    std::map<std::string, std::string> saved;
    bool finished = false;
    // With three writes in a save, pieces 1, 2 and 3 give killed children and piece 4 finishes.
    // The limit of 64 stops the loop if a save never finishes, and the check on finished below
    // then fails.
    for (int pieces = 1; pieces < 64 && !finished; ++pieces) {
      // Parent and children share the file on disk, so what the previous child wrote has to be
      // undone before each attempt.
      PutStoreBytes(image);
      // Set before the fork, so the child starts with its own copy. Its countdown doesn't change
      // the parent's value.
      g_nPagesPiecesBeforeKill = pieces;
      const pid_t child = ::fork();
      if (child == 0) {
        // The hook is installed in the child alone, so the parent's own writes are neither counted
        // nor cut short.
        VZSetSettingWriteHook(KillPagesSaveAfterPieces);
        // The fork copied the prepared page, so the child saves from that very state while the
        // parent's page stays as before left it. Each attempt therefore starts alike.
        save.save(g);
        ::_exit(kPagesChildFinished);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      // Fails when a signal ended the child, so that a crash during the save is not mistaken for a
      // planned kill.
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      ASSERT_TRUE(code == kPagesChildKilled || code == kPagesChildFinished) << code;
      finished = code == kPagesChildFinished;
      if (finished) {
        saved = RecordsOnDisk();
      } else {
        killedStates.push_back(RecordsOnDisk());
      }
    }
    ASSERT_TRUE(finished);
    // Guards the comparison below: if the save changed nothing, old and new would be equal and the
    // test would prove little.
    EXPECT_NE(saved, old) << "the save changed nothing";
    // Compared after the loop, because the new state is known only once a child has finished.
    // Entry k belongs to the child killed at write k + 1.
    for (size_t k = 0; k < killedStates.size(); ++k)
      EXPECT_TRUE(killedStates[k] == old || killedStates[k] == saved) << "killed after write " << k + 1;
    // The finished child left the new records in the file. The parent never ran the save itself,
    // so the image is put back before the next case.
    PutStoreBytes(image);
  }
}

}  // namespace
