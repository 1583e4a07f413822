// The stock news list against vz-sim's web face over a real app frame and the real XML worker: page 1
// fetched, the 900 s file cache, the four next pages (page 3 comes gzip-compressed) and the end of the
// next-page row, read titles greyed, the article page's parameters, an answer for another stock forcing
// one network load, a broken page neither shown nor cached; and the feed's rules on their own: the
// template (never a printf format), items before "stock", URLs of their own items only.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

#include "app/app_globals.h"
#include "app/frame_test_support.h"
#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "config/page_ids.h"
#include "kit/vz_thread.h"
#include "pages/quote/quote_nib_classes.h"
#include "pages/quote/stock_news_feed.h"
#include "pages/quote/table_stock_news.h"
#include "platform/ui/nib.h"
#include "services/ui_services.h"
#include "services/zixun_cache_manager.h"
#include "sim_process.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/frame_work.h"
#include "web_face_frame_test.h"

namespace {

// Items go in as raw XML, so each must be well formed on its own. A null stock leaves the "stock"
// element out, while an empty one still writes it; stockFirst = false puts it after the items,
// which is how a test gets items read before their stock is known.
QByteArray Page(const QString& stock, const QStringList& items, bool stockFirst = true) {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
  if (stockFirst && !stock.isNull()) xml += "<stock>" + stock.toUtf8() + "</stock>";
  for (const QString& item : items) xml += item.toUtf8();
  if (!stockFirst && !stock.isNull()) xml += "<stock>" + stock.toUtf8() + "</stock>";
  return xml + "</list>";
}

// Both %1 places take seq, so Item(3) has seq 3 and the title 标题3, and a row can be told by
// either. A null url writes no "url" element at all. With cdata false the URL is written unescaped
// and must hold no & or <.
QString Item(int seq, const QString& url = QString(), bool cdata = true) {
  QString text = QStringLiteral(
                     "<item><seq>%1</seq><title><![CDATA[标题%1]]></title><source>来源</source>"
                     "<ctime>2026-12-15 10:00</ctime>")
                     .arg(seq);
  if (!url.isNull())
    text += cdata ? QStringLiteral("<url><![CDATA[%1]]></url>").arg(url) : "<url>" + url + "</url>";
  return text + "</item>";
}

// Exactly the two placeholders %@ (code) and %d (page) are filled, in either order. The refused
// patterns each differ from a good one in one point: %s, a second %d, a stray % at the end,
// another path, or an empty code.
TEST(StockNewsFeed, TheTemplateIsNoPrintfFormat) {
  struct Case {
    QString pattern, code;
    int page;
    // An empty optional means the template is refused. Where a URL is expected, the code is
    // percent-encoded: "60 &0" becomes 60%20%260, so its & cannot start a new query parameter.
    std::optional<QString> url;
  } cases[] = {
      {"http://h/stock_mlist/gegu?code=%@&page=%d", "600000", 2,
       "http://h/stock_mlist/gegu?code=600000&page=2"},
      {"http://h/stock_mlist/gegu?page=%d&code=%@", "60 &0", 1,
       "http://h/stock_mlist/gegu?page=1&code=60%20%260"},
      {"http://h/stock_mlist/gegu?code=%s&page=%d", "600000", 1, std::nullopt},
      {"http://h/stock_mlist/gegu?code=%@&page=%d&x=%d", "600000", 1, std::nullopt},
      {"http://h/stock_mlist/gegu?code=%@%", "600000", 1, std::nullopt},
      {"http://h/zixun/list?code=%@&page=%d", "600000", 1, std::nullopt},
      {"http://h/stock_mlist/gegu?code=%@&page=%d", "", 1, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VZNewsListUrl(c.pattern, c.code, c.page), c.url) << c.pattern.toStdString();
}

TEST(StockNewsFeed, ItemsBelongToTheStockReadSoFarAndKeepTheirOwnUrls) {
  // Before "stock" the previous answer's code decides.
  const QByteArray late = Page("600000", {Item(1, "http://a/1")}, false);
  // The third argument is the code left by the previous answer. With none, the item before "stock"
  // has no stock to belong to and is dropped, though the page's own code is still reported; with a
  // matching one the item is kept.
  EXPECT_TRUE(VZParseNewsPage(late, "600000", QString()).rows.empty());
  EXPECT_EQ(VZParseNewsPage(late, "600000", QString()).code, "600000");
  EXPECT_EQ(VZParseNewsPage(late, "600000", "600000").rows.size(), 1u);

  // Five ways to give a URL: CDATA, plain text, none, a javascript scheme and https. Item 3
  // follows one that has a URL, so a value carried over from item 2 would show up in its row.
  const QByteArray mixed = Page("600000", {Item(1, "http://a/1"), Item(2, "http://a/2", false), Item(3),
                                           Item(4, "javascript:alert(1)"), Item(5, "https://a/5")});
  const VZNewsPage page = VZParseNewsPage(mixed, "600000", QString());
  ASSERT_TRUE(page.complete);
  ASSERT_EQ(page.rows.size(), 5u);
  const QStringList urls = {page.rows[0].url, page.rows[1].url, page.rows[2].url, page.rows[3].url,
                            page.rows[4].url};
  // Items 3 and 4 keep their rows with an empty URL instead of being dropped, so row positions
  // still match the item order.
  EXPECT_EQ(urls, QStringList({"http://a/1", "http://a/2", "", "", "https://a/5"}));
  // The field order is seq, title, source, time. The tests below rely on it when they read
  // fields[0] as the id and fields[1] as the headline.
  EXPECT_EQ(page.rows[0].fields, QStringList({"1", "标题1", "来源", "2026-12-15 10:00"}));

  EXPECT_TRUE(VZParseNewsPage(Page("600519", {Item(1)}), "600000", QString()).rows.empty());
  // A broken document hands nothing over; no external entity is ever loaded.
  EXPECT_FALSE(VZParseNewsPage(mixed.left(mixed.size() / 2), "600000", QString()).complete);
  const QByteArray external =
      "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<list><stock>600000</stock><item><seq>1</seq><title>&x;</title></item></list>";
  const VZNewsPage hostile = VZParseNewsPage(external, "600000", QString());
  // Holds both when the parser gives no rows and when it gives a row without the entity's text;
  // what matters is that the file's content never reaches a title.
  for (const VZNewsRow& row : hostile.rows) EXPECT_FALSE(row.fields.value(1).contains("root"));
}

// The list on page 2233 against a running simulator.
class StockNewsTest : public vztest::WebFaceFrameTest {
 protected:
  void SetUp() override {
    WebFaceFrameTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    setTemplate(m_origin + "/stock_mlist/gegu?code=%@&page=%d");
    VZRegisterQuoteNibClasses();
  }
  void TearDown() override {
    // The list lives in the nib, so the nib goes while the frame environment is still up. m_list
    // is not valid after this.
    m_nib.reset();
    WebFaceFrameTest::TearDown();
  }
  void setTemplate(const QString& pattern) {
    // Starts from the saved table each time, so a test can call this repeatedly and only the last
    // pattern counts.
    QMap<QString, QString> table = m_oldTable;
    table.insert("GeGuXinWen", pattern);
    table.insert("HangYeXinWen", m_origin + "/stock_mlist/hangye?code=%@&page=%d");
    LocalURLConfig::sharedInstance()->setDicURLConfig(table);
  }
  // Each call replaces the nib, which destroys the list of the call before; pointers to the old
  // list or its cells must not be kept. The page id and page data are set before onFinishInflate,
  // and a null return means the nib or the list in it was not found.
  TableStockNews* open(const QString& code, int pageId = kPageStockNews) {
    m_nib = VZNib::Load(QDir(QString(vztest::BundleDir())).filePath("StockNewsPage.ui"));
    if (!m_nib) return nullptr;
    m_nib->Awake();
    m_list = m_nib->Find<TableStockNews>("newsList");
    if (!m_list) return nullptr;
    m_list->setPageId(pageId);
    m_list->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", code}}));
    m_list->onFinishInflate();
    return m_list;
  }
  // Waits until every job handed to the worker has come back.
  bool settle() {
    // Gives false after 20 s. It also holds at once when no job was ever started, so a true result
    // alone does not prove that a load took place; the tests check rows or request counts besides.
    return vztest::RunLoopUntil([&] { return m_list->jobsEnded() == m_list->jobsStarted(); }, 20000);
  }
  // The count runs over the whole test and is not reset between steps, so an unchanged number
  // means that no further request was sent.
  size_t gets(const std::string& part) const { return m_sim.RecordLines("http-get", part).size(); }
  int rowCount() { return m_list->numberOfRowsInSection(m_list->pTableView(), 0); }
  ZixunCacheManager* cache() const { return m_frame->getZixunCacheManager(); }

  VZThreadManager m_threads;
  // Relies on m_threads being declared first: the global points at it from construction on, before
  // SetUp runs.
  VZThreadManager* m_oldThreads = std::exchange(g_ThreadManager, &m_threads);
  std::unique_ptr<VZNib> m_nib;
  TableStockNews* m_list = nullptr;

 public:
  // The body runs before the members are destroyed, so the global never points at a dead
  // m_threads.
  ~StockNewsTest() override { g_ThreadManager = m_oldThreads; }
};

TEST_F(StockNewsTest, FirstPageThenTheCacheThenFourNextPagesToTheEnd) {
  ASSERT_NE(open("600000"), nullptr);
  m_list->willAppear();
  // Checked before the event loop runs, while the answer cannot have been handed back yet.
  EXPECT_TRUE(m_list->isLoading());
  ASSERT_TRUE(settle());
  EXPECT_FALSE(m_list->isLoading());
  EXPECT_EQ(m_list->strUrl(), m_origin + "/stock_mlist/gegu?code=600000&page=1");
  ASSERT_EQ(m_list->rows().size(), 10u);
  EXPECT_EQ(rowCount(), 11) << "ten news and the next-page row";
  EXPECT_EQ(gets("page=1"), 1u);
  EXPECT_TRUE(cache()->isCacheFresh(m_list->strUrl()));

  // Again within 900 s: from the cache, without spinner or request.
  m_list->willAppear();
  EXPECT_FALSE(m_list->isLoading());
  ASSERT_TRUE(settle());
  EXPECT_EQ(m_list->rows().size(), 10u);
  EXPECT_EQ(gets("page=1"), 1u);

  for (int page = 2; page <= 5; ++page) {
    // The next-page row's button, as a tap on it.
    ASSERT_NE(m_list->showNextBtn(), nullptr);
    // The button is asked for again in every round, as the row may be rebuilt after a page
    // arrives. Each page adds ten rows: after page 3 there are 30.
    emit m_list->showNextBtn()->clicked();
    ASSERT_TRUE(settle()) << page;
    EXPECT_EQ(m_list->currentRequestPage(), page);
    EXPECT_EQ(m_list->rows().size(), static_cast<size_t>(10 * page))
        << "page " << page << (page == 3 ? " (gzip)" : "");
  }
  EXPECT_EQ(rowCount(), 50) << "no next-page row on page 5";
  // Past the last page the call must change nothing. The job counts are compared without running
  // the loop, so a job started here would show as started but not ended.
  m_list->showNextItem();
  EXPECT_EQ(m_list->currentRequestPage(), 5);
  EXPECT_EQ(m_list->jobsStarted(), m_list->jobsEnded());
  // Every row has its own article and the rows stay in order.
  for (size_t i = 1; i < m_list->rows().size(); ++i)
    EXPECT_EQ(m_list->rows()[i].newsId(), m_list->rows()[0].newsId() + static_cast<int>(i));
}

TEST_F(StockNewsTest, ReadTitlesAreGreyAndARowOpensItsArticleWithTheListsParameters) {
  ASSERT_NE(open("600000"), nullptr);
  m_list->willAppear();
  ASSERT_TRUE(settle());
  ASSERT_EQ(m_list->rows().size(), 10u);
  // Marked before the cells are built. Row 1 stays unread, so the loop compares one title of each
  // colour.
  QX_Middle_Public_Proxy::SetNewsHadRead(m_list->rows()[2].newsId());
  for (int row : {1, 2}) {
    auto* cell =
        qobject_cast<TableCellStockNews*>(m_list->cellForRowAtIndexPath(m_list->pTableView(), {0, row}));
    ASSERT_TRUE(cell && cell->zixunTitle);
    // The headline whole, or ended in "…" where it is longer than its line.
    const QString headline = m_list->rows()[static_cast<size_t>(row)].fields[1];
    const QFontMetrics metrics(cell->zixunTitle->font());
    const QString shown = cell->zixunTitle->text();
    EXPECT_LE(metrics.horizontalAdvance(shown), cell->zixunTitle->contentsRect().width());
    if (metrics.horizontalAdvance(headline) <= cell->zixunTitle->contentsRect().width()) {
      EXPECT_EQ(shown, headline);
    } else {
      // A shortened title must be a true beginning of the headline: chopped(1) takes off the "…"
      // and the rest has to match its start.
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      EXPECT_TRUE(headline.startsWith(shown.chopped(1)));
    }
    EXPECT_EQ(cell->zixunTitle->palette().color(QPalette::WindowText),
              row == 2 ? kVZNewsReadColour : kVZNewsUnreadColour);
    // Hands the cell to the table, which then deletes it as its Qt parent.
    cell->setParent(m_list->pTableView());
  }

  // Clears earlier calls so that calls[0] is the navigation made by this selection.
  m_ui.Reset();
  m_list->didSelectRowAtIndexPath(m_list->pTableView(), {0, 3});
  ASSERT_EQ(m_ui.calls.size(), 1);
  ASSERT_TRUE(m_ui.calls[0].startsWith("GoToPageWithId 2232 ")) << m_ui.calls[0].toStdString();
  // "GoToPageWithId 2232 " is 20 characters long, so the JSON parameters start at index 20.
  const QJsonObject params = QJsonDocument::fromJson(m_ui.calls[0].mid(20).toUtf8()).object();
  EXPECT_EQ(params["selectedRow"].toInt(), 3);
  EXPECT_EQ(params["EntranceType"].toString(), "BaoJia");
  EXPECT_FALSE(params["title"].toString().isEmpty());
  // The two arrays run in parallel with the rows, and selectedRow indexes both. The ids must be
  // JSON strings, since toString() gives an empty string for a number.
  const QJsonArray urls = params["urlAry"].toArray(), ids = params["seqAry"].toArray();
  ASSERT_EQ(urls.size(), 10);
  ASSERT_EQ(ids.size(), 10);
  EXPECT_EQ(urls[3].toString(), m_list->rows()[3].url);
  EXPECT_EQ(ids[3].toString(), m_list->rows()[3].fields[0]);

  // Back from the article with the same code: no request, the list stays.
  const int jobs = m_list->jobsStarted();
  m_list->willAppear();
  EXPECT_EQ(m_list->jobsStarted(), jobs);
  EXPECT_EQ(m_list->rows().size(), 10u);
  // Back after the code changed: page 1 of the new code.
  m_list->didSelectRowAtIndexPath(m_list->pTableView(), {0, 0});
  // The list was left for an article again just before, so this too is a return, now with another
  // code in the page data.
  m_list->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600519"}}));
  m_list->willAppear();
  ASSERT_TRUE(settle());
  EXPECT_EQ(m_list->strUrl(), m_origin + "/stock_mlist/gegu?code=600519&page=1");
  EXPECT_EQ(m_list->rows().size(), 10u);
}

TEST_F(StockNewsTest, TheIndustryPagesReadTheIndustryTemplateAndOtherPagesNone) {
  for (int page : {kPageIndustryNews, kPageIndustryNewsMore}) {
    ASSERT_NE(open("600036", page), nullptr);
    m_list->willAppear();
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_list->strUrl(), m_origin + "/stock_mlist/hangye?code=600036&page=1") << page;
    EXPECT_EQ(m_list->rows().size(), 10u) << page;
  }
  ASSERT_NE(open("600036", 2205), nullptr);
  // A page id without a template gives an empty optional, and then willAppear starts no job at
  // all.
  EXPECT_FALSE(m_list->urlTemplate());
  m_list->willAppear();
  EXPECT_EQ(m_list->jobsStarted(), 0);
}

TEST_F(StockNewsTest, AnotherStocksAnswerForcesOneNetworkLoadAndAddsNothing) {
  // The server answers 600519 whatever the page asks for.
  setTemplate(m_origin + "/stock_mlist/gegu?code=600519&page=%d&for=%@");
  // The template still holds both placeholders and is accepted, but the list's own code only fills
  // "for", so the answer's stock never matches the one asked for.
  ASSERT_NE(open("600000"), nullptr);
  m_list->willAppear();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(m_list->rows().empty());
  // Exactly two: the forced reload gets the same foreign answer and must not force another.
  EXPECT_EQ(gets("code=600519"), 2u) << "the load and one forced reload";
  EXPECT_FALSE(m_list->isLoading());
}

TEST_F(StockNewsTest, ABrokenPageIsNeitherShownNorCachedAndATemplateWithPercentSIsRefused) {
  setTemplate(m_origin + "/stock_mlist/broken?code=%@&page=%d");
  ASSERT_NE(open("600000"), nullptr);
  m_list->willAppear();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(m_list->rows().empty());
  EXPECT_FALSE(m_list->isLoading());
  EXPECT_FALSE(cache()->isFileExist(m_list->strUrl()));
  // One request only: unlike an answer for another stock, a broken page does not force a reload.
  EXPECT_EQ(gets("broken"), 1u);

  setTemplate(m_origin + "/stock_mlist/gegu?code=%s&page=%d");
  ASSERT_NE(open("600000"), nullptr);
  m_list->willAppear();
  // Refused before any URL is built, so no job starts and there is nothing to settle.
  EXPECT_TRUE(m_list->strUrl().isEmpty());
  EXPECT_EQ(m_list->jobsStarted(), 0);
}

}  // namespace
