// The news feed reader and the list rules on their own: what each list takes of a document (CDATA told
// from text, trimming, ignored pieces, counters as text only, the last piece of a split text, fields
// before the first item), the addresses of each page id with their code groups and page numbers, the
// freshness of a cached copy and the two time texts.
#include "pages/news/news_feed.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "pages/news/news_list_rules.h"

namespace {

QByteArray Doc(const char* items) {
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>") + items + "</list>";
}

TEST(NewsFeed, EachListTakesItsOwnFormOfEachElement) {
  struct Case {
    const char* element;
    const char* body;
    // The news list's field value (index field) and the headline key's value; "" for absent.
    int field;
    const char* news;
    const char* key;
    const char* headline;
  };
  const Case cases[] = {
      {"title", "<![CDATA[ 头条 ]]>", 0, " 头条 ", "digest", "头条"},
      {"title", "plain", 0, "plain", "digest", ""},
      {"title", "<![CDATA[   ]]>", 0, "   ", "digest", ""},
      {"ctime", "<![CDATA[2013-05-02 09:30:00\n]]>", 1, "2013-05-02 09:30:00\n", "time",
       "2013-05-02 09:30:00"},
      {"source", "<![CDATA[新华]]>", 2, "新华", "source", ""},
      {"url", "<![CDATA[http://a/1]]>", 3, "http://a/1", "url", "http://a/1"},
      {"seq", "77", 4, "77", "seq", "77"},
      {"seq", "<![CDATA[78]]>", 4, "78", "seq", ""},
      {"intro", "text", 5, "text", "intro", ""},
      {"imgurl", "<![CDATA[ http://a/p.png ]]>", -1, "", "imageUrl", "http://a/p.png"},
      // A split text keeps its last piece.
      {"title", "first<![CDATA[second]]>", 0, "second", "digest", "second"},
      // Line ends alone are no value.
      {"title", "\n", 0, "-", "digest", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.body);
    const QByteArray xml =
        Doc(("<item><" + std::string(c.element) + ">" + c.body + "</" + c.element + "></item>").c_str());
    const VZNewsListDocument news = VZReadNewsListFeed(xml);
    ASSERT_TRUE(news.complete);
    ASSERT_EQ(news.rows.size(), 1u);
    if (c.field >= 0) {
      EXPECT_EQ(news.rows[0].fields[c.field], QString::fromUtf8(c.news));
    }
    const VZHeadlineDocument heads = VZReadHeadlineFeed(xml);
    ASSERT_EQ(heads.rows.size(), 1u);
    EXPECT_EQ(heads.rows[0].value(c.key), QString::fromUtf8(c.headline));
  }
}

TEST(NewsFeed, RowsKeepTheirOwnArticleAndFieldsOutsideItemsAreDropped) {
  const QByteArray xml =
      Doc("<title>before</title><total>23</total><pages><![CDATA[9]]></pages><pages> 3x</pages>"
          "<currentPage>-2</currentPage><columnName><![CDATA[精选]]></columnName>"
          "<item>\n  <title>a</title>\n  <url><![CDATA[http://a/1]]></url><seq>1</seq></item>"
          "<item><title>b</title><url>http://plain/2</url><seq><![CDATA[2]]></seq></item>"
          "<seq>9</seq>");
  const VZNewsListDocument news = VZReadNewsListFeed(xml);
  ASSERT_TRUE(news.complete);
  EXPECT_EQ(news.counters.total, 23);
  EXPECT_EQ(news.counters.pages, 3);
  EXPECT_EQ(news.counters.currentPage, -2);
  EXPECT_EQ(news.columnName, QStringLiteral("精选"));
  ASSERT_EQ(news.rows.size(), 2u);
  EXPECT_EQ(news.rows[0].fields, QStringList({"a", "-", "-", "http://a/1", "1", "-"}));
  EXPECT_EQ(news.rows[0].articleUrl, QStringLiteral("http://a/1"));
  EXPECT_EQ(news.rows[0].articleSeq, QStringLiteral("1"));
  // A text url and a CDATA seq fill the fields only; the seq after the last item fills its row.
  EXPECT_EQ(news.rows[1].articleUrl, QString());
  EXPECT_EQ(news.rows[1].fields[3], QStringLiteral("http://plain/2"));
  EXPECT_EQ(news.rows[1].articleSeq, QStringLiteral("9"));
  const VZHeadlineDocument heads = VZReadHeadlineFeed(xml);
  ASSERT_EQ(heads.rows.size(), 2u);
  EXPECT_FALSE(heads.rows[1].keys.contains("seq"));
  EXPECT_EQ(heads.counters.pages, 3);
}

TEST(NewsFeed, ACutDocumentIsIncompleteAndEntitiesStayOutside) {
  const VZNewsListDocument cut = VZReadNewsListFeed(Doc("<item><title>a</title></item><item><tit"));
  EXPECT_FALSE(cut.complete);
  const QByteArray external =
      "<?xml version=\"1.0\"?><!DOCTYPE list [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<list><item><title>&x;</title></item></list>";
  const VZNewsListDocument doc = VZReadNewsListFeed(external);
  for (const VZNewsListRow& row : doc.rows) EXPECT_FALSE(row.fields[0].contains("root"));
  EXPECT_EQ(VZFeedInteger(QStringLiteral("  +12x")), 12);
  EXPECT_EQ(VZFeedInteger(QStringLiteral("x12")), 0);
}

std::optional<QString> Table(const char* key) {
  const QString k = QString::fromLatin1(key);
  if (k == kVZPicksUrlKey) return QStringLiteral("http://h/news_mlist/jx/1_0_1_1/");
  if (k == kVZSelfStockNewsUrlKey) return QStringLiteral("http://h/stock_mlist/%@/1_0_1_%d/");
  if (k == kVZCommentaryUrlKey) return QStringLiteral("http://h/news_mlist/jp/1_0_1_%d/");
  return std::nullopt;
}

TEST(NewsListRules, AddressesByPageIdGroupsAndPages) {
  struct Case {
    int pageId;
    const char* prepared;
  };
  const Case cases[] = {
      {2701, "http://h/news_mlist/jx/1_0_1_1/"},
      {2703, "http://h/stock_mlist/%@/1_0_1_1/"},
      {2713, "http://h/news_mlist/jp/1_0_1_1/"},
      {2706, "lastLinkUrl"},
      {2702, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageId);
    const std::optional<QString> prepared = VZNewsPreparedAddress(c.pageId, 1, Table);
    EXPECT_EQ(prepared.has_value(), c.prepared != nullptr);
    if (c.prepared) {
      EXPECT_EQ(*prepared, QString::fromLatin1(c.prepared));
    }
  }
  QStringList codes;
  for (int i = 0; i < 23; ++i) codes << QString::number(600000 + i);
  EXPECT_EQ(VZSelfCodeGroupCount(23), 3);
  EXPECT_EQ(VZSelfCodeGroup(codes, 1).split(',').size(), 10);
  EXPECT_EQ(VZSelfCodeGroup(codes, 2).split(',').size(), 10);
  EXPECT_EQ(VZSelfCodeGroup(codes, 3), QStringLiteral("600020,600021,600022"));
  EXPECT_EQ(VZSelfCodeGroup(codes, 4), QString());
  const QString self = *VZNewsPreparedAddress(2703, 1, Table);
  EXPECT_EQ(VZNewsListAddress(self, codes, 3, {}),
            QStringLiteral("http://h/stock_mlist/600020,600021,600022/1_0_1_1/"));
  EXPECT_EQ(VZNewsListAddress(self, {}, 1, {}), std::nullopt);
  EXPECT_EQ(VZNewsListAddress("lastLinkUrl", {}, 0, "http://h/col_"),
            QStringLiteral("http://h/col_1_0_1_1/"));
  EXPECT_EQ(VZNewsListAddress("lastLinkUrl", {}, 0, {}), std::nullopt);
  EXPECT_EQ(VZHeadlineAddress("http://h/", 2), QStringLiteral("http://h/headline_mlist/1_0_1_2/"));
  EXPECT_EQ(VZAddressPageNumber("http://h/x/1_0_1_12/"), 12);
  EXPECT_EQ(VZAddressOfPage("http://h/x/1_0_1_2/", 3), QStringLiteral("http://h/x/1_0_1_3/"));
  // Configured formats are never printf formats.
  EXPECT_EQ(VZFillNewsFormat("http://h/%s/%d", "d", {"1"}), std::nullopt);
  EXPECT_EQ(VZFillNewsFormat("http://h/%d/%d", "d", {"1"}), std::nullopt);
  EXPECT_EQ(VZFillNewsFormat("http://h/x", "d", {"1"}), QStringLiteral("http://h/x"));
}

TEST(NewsListRules, FreshnessByPageAndClock) {
  const QDateTime now(QDate(2026, 5, 2), QTime(12, 0), QTimeZone(QByteArrayLiteral("UTC")));
  EXPECT_TRUE(VZIsFreshCopy(now.addSecs(-899), now, kVZNewsFreshSeconds));
  EXPECT_FALSE(VZIsFreshCopy(now.addSecs(-900), now, kVZNewsFreshSeconds));
  EXPECT_FALSE(VZIsFreshCopy(now.addSecs(-899), now, VZNewsFreshLimit(2713)));
  EXPECT_TRUE(VZIsFreshCopy(now.addSecs(-299), now, VZNewsFreshLimit(2713)));
  EXPECT_FALSE(VZIsFreshCopy(now.addSecs(5), now, kVZNewsFreshSeconds));
  EXPECT_FALSE(VZIsFreshCopy(QDateTime(), now, kVZNewsFreshSeconds));
  EXPECT_EQ(VZNewsFreshLimit(2701), 900);
}

TEST(NewsListRules, TimeTexts) {
  const QTimeZone shanghai("Asia/Shanghai");
  const QDateTime now(QDate(2026, 5, 2), QTime(12, 0), shanghai);
  struct Case {
    qint64 age;
    const char* text;
  };
  const Case cases[] = {{119, "1分钟前"},    {120, "2分钟前"}, {3599, "59分钟前"},  {3600, "1小时前"},
                        {86399, "23小时前"}, {86400, "1天前"}, {2583360, "29天前"}, {-100, "1分钟前"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    const QString item = now.addSecs(-c.age).toString("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(VZCovertTime(item, now), QString::fromUtf8(c.text));
    EXPECT_EQ(VZDeltaTime(now.addSecs(-c.age), now), QString::fromUtf8(c.text));
  }
  const QDateTime old = now.addDays(-30);
  EXPECT_EQ(VZCovertTime(old.toString("yyyy-MM-dd HH:mm:ss"), now), old.toLocalTime().toString("yyyy-MM-dd"));
  EXPECT_TRUE(VZDeltaTime(old, now).startsWith(old.toLocalTime().toString("yyyy-MM-dd")));
  EXPECT_EQ(VZCovertTime(QStringLiteral("  2026-05-02 11:50:00 "), now), QStringLiteral("10分钟前"));
  EXPECT_EQ(VZCovertTime(QStringLiteral("2026-05-02"), now), QStringLiteral("12小时前"));
  EXPECT_EQ(VZCovertTime(QStringLiteral("2013/05/02"), now), QStringLiteral("2013/05/02"));
  EXPECT_EQ(VZCovertTime(QStringLiteral("2013-13-02"), now), QStringLiteral("2013-13-02"));
  EXPECT_EQ(VZCovertTime(QStringLiteral("2013-05-32 10:00:00"), now), QStringLiteral("2013-05-32 10:00:00"));
  EXPECT_EQ(VZCovertTime(std::nullopt, now), std::nullopt);
  EXPECT_EQ(VZDeltaTime(QDateTime(), now), QString());
}

}  // namespace
