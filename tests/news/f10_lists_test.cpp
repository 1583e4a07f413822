// The notice, F10 and column lists on their own: what each reader takes of a document, the F10 list
// address and the page of an item's type, the item's visit id, the platform parameter of the F10 web
// page, the spinner's place in both orientations and when a cached list is used.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "pages/news/news_f10_rules.h"
#include "pages/news/news_feed.h"
#include "pages/news/news_list_rules.h"

namespace {

QByteArray Doc(const std::string& body) {
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>") + body.c_str() + "</root>";
}

const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 0), QTimeZone("Asia/Shanghai"));

TEST(NoticeFeed, TakesCdataOnlyAndKeepsEachRowsOwnAddressAndSeq) {
  const VZNoticeDocument doc =
      VZReadNoticeFeed(Doc("<name><![CDATA[最新公告]]></name><uptime><![CDATA[2026-12-15]]></uptime>"
                           "<seq><![CDATA[1]]></seq>"
                           "<item><title>plain</title><seq>5</seq><url><![CDATA[http://a/5]]></url></item>"
                           "<item><title><![CDATA[二]]></title><seq><![CDATA[6]]></seq></item>"
                           "<item><title><![CDATA[三]]></title><url><![CDATA[http://a/7]]></"
                           "url><seq><![CDATA[7]]></seq></item>"),
                       kNow);
  ASSERT_TRUE(doc.complete);
  EXPECT_EQ(doc.name, QStringLiteral("最新公告"));
  EXPECT_EQ(doc.upTime, QStringLiteral("2026-12-15"));
  ASSERT_EQ(doc.rows.size(), 3u);
  // Plain text is no value: the title keeps "-", a plain seq gives the row none.
  EXPECT_EQ(doc.rows[0].fields[0], QStringLiteral("-"));
  EXPECT_EQ(doc.rows[0].seq, QString());
  EXPECT_EQ(doc.rows[0].url, QStringLiteral("http://a/5"));
  // A row without an address keeps none, and the next row still has its own.
  EXPECT_EQ(doc.rows[1].url, QString());
  EXPECT_EQ(doc.rows[1].seq, QStringLiteral("6"));
  EXPECT_EQ(doc.rows[2].url, QStringLiteral("http://a/7"));
  EXPECT_EQ(doc.rows[2].seq, QStringLiteral("7"));
}

TEST(NoticeFeed, CutsLongDigestsAndShowsUnreadableTimesAsTheyCame) {
  struct Case {
    const char* element;
    QString value;
    int field;
    QString shown;
    bool unreadable;
  };
  const QString fifty(50, QChar(u'字'));
  const Case cases[] = {
      {"digest", fifty, 2, fifty, false},
      {"digest", fifty + "x", 2, fifty + "...", false},
      {"ctime", "2026-12-16 09:58:30", 1, "1分钟前", false},
      {"ctime", "2026-12-16 09:00:01", 1, "59分钟前", false},
      {"ctime", "2026-11-15 12:00:00", 1, "2026-11-15", false},
      // Not trimmed: a leading blank matches no date form.
      {"ctime", " 2026-12-16 09:58:30", 1, " 2026-12-16 09:58:30", true},
      {"ctime", "2026-02-30", 1, "2026-02-30", true},
      {"ctime", "昨天", 1, "昨天", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.value.toStdString());
    const VZNoticeDocument doc =
        VZReadNoticeFeed(Doc("<item><" + std::string(c.element) + "><![CDATA[" + c.value.toStdString() +
                             "]]></" + c.element + "></item>"),
                         kNow);
    ASSERT_EQ(doc.rows.size(), 1u);
    EXPECT_EQ(doc.rows[0].fields[c.field], c.shown);
    EXPECT_EQ(doc.unreadableTimes.size(), c.unreadable ? 1 : 0);
  }
}

TEST(F10Feed, ReadsSectionsOfItemsTitlesAsTextOnly) {
  const VZF10Document doc = VZReadF10Feed(
      Doc("<item><listname><![CDATA[无处]]></listname></item>"
          "<row><title>公司<!-- split -->概况</title>"
          "<item><listname><![CDATA[公司简介]]></listname><listtype><![CDATA[1]]></listtype>"
          "<uptime><![CDATA[2026-12-10]]></uptime><url><![CDATA[http://a/600000/profile.html]]></url></item>"
          "<item><listname>plain</listname></item></row>"
          "<row><title><![CDATA[公告]]></title></row>"));
  ASSERT_TRUE(doc.complete);
  ASSERT_EQ(doc.sections.size(), 2u);
  // A split title keeps its last piece; a CDATA title is not read.
  EXPECT_EQ(doc.sections[0].title, QStringLiteral("概况"));
  EXPECT_EQ(doc.sections[1].title, QStringLiteral("-"));
  // The item before the first section is dropped with its fields.
  ASSERT_EQ(doc.sections[0].items.size(), 2u);
  EXPECT_EQ(doc.sections[0].items[0].fields,
            QStringList({"公司简介", "1", "2026-12-10", "http://a/600000/profile.html"}));
  EXPECT_EQ(doc.sections[0].items[1].fields, QStringList({"-", "-", "-", "-"}));
  EXPECT_TRUE(doc.sections[1].items.empty());
}

TEST(ColumnFeed, ShowsTodayAsACountFromTextAndAsItCameFromCdata) {
  struct Case {
    const char* item;
    const char* shown;
    const char* url;
    const char* id;
  };
  const Case cases[] = {
      {"<name><![CDATA[公司]]></name><today>12</today><url><![CDATA[http://a/]]></url><columnId>7</columnId>",
       "公司(今日12条)", "http://a/", "7"},
      {"<name><![CDATA[公司]]></name><today><![CDATA[12]]></today><columnId><![CDATA[8]]></columnId>",
       "公司12", "-", "8"},
      {"<name><![CDATA[公司]]></name><today>很多</today>", "公司(今日0条)", "-", "-"},
      {"<name><![CDATA[公司]]></name>", "公司-", "-", "-"},
      {"<name>plain</name><today>3</today>", "-(今日3条)", "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const VZColumnDocument doc =
        VZReadColumnFeed(Doc(std::string("<list><item>") + c.item + "</item></list>"));
    ASSERT_TRUE(doc.complete);
    ASSERT_EQ(doc.rows.size(), 1u);
    const QStringList& f = doc.rows[0].fields;
    EXPECT_EQ(VZColumnRowText(f[0], f[1]), QString::fromUtf8(c.shown));
    EXPECT_EQ(f[2], QString::fromUtf8(c.url));
    EXPECT_EQ(f[3], QString::fromUtf8(c.id));
  }
}

TEST(F10Rules, FillsTheListAddressByTheCheckedRuleOnly) {
  struct Case {
    const char* pattern;
    const char* code;
    std::optional<QString> url;
  };
  const Case cases[] = {
      {"http://h/f10/f10_%@.xml", "600000", QStringLiteral("http://h/f10/f10_600000.xml")},
      {"http://h/f10/f10_%@.xml", "60 0&0", QStringLiteral("http://h/f10/f10_60%200%260.xml")},
      {"http://h/f10/f10_%@.xml", "", std::nullopt},
      {"http://h/f10/list", "600000", std::nullopt},
      {"http://h/f10/%@/list", "600000", std::nullopt},
      {"http://h/f10/f10_%@/%s", "600000", std::nullopt},
      {"http://h/f10/f10_%@/%@", "600000", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.code);
    EXPECT_EQ(VZF10ListUrl(QString::fromUtf8(c.pattern), QString::fromUtf8(c.code)), c.url);
  }
}

TEST(F10Rules, TypeOneOpensTheWebPageAnyOtherTheNoticeList) {
  const std::pair<const char*, int> cases[] = {{"1", 2262}, {"2", 2263},   {"0", 2263},
                                               {"-", 2263}, {"abc", 2263}, {"01", 2262}};
  for (const auto& [type, page] : cases) EXPECT_EQ(VZF10PageOfType(QString::fromUtf8(type)), page) << type;
}

TEST(F10Rules, TheVisitIdRunsFromAfterTheCodeToTheNextDot) {
  struct Case {
    const char* url;
    const char* code;
    std::optional<QString> id;
  };
  const Case cases[] = {
      {"http://h/f10/600000/abc.html", "600000", QStringLiteral("abc")},
      {"http://h/f10/600000/abc", "600000", QStringLiteral("abc")},
      {"http://h/f10/600000_x/notice.xml", "600000", QStringLiteral("x/notice")},
      {"http://h/f10/600000", "600000", std::nullopt},
      {"http://h/f10/000001/abc.html", "600000", std::nullopt},
      {"http://h/f10/abc.html", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(VZF10ItemVisitId(QString::fromUtf8(c.url), QString::fromUtf8(c.code)), c.id);
  }
  EXPECT_EQ(VZVisitAddress(QStringLiteral("http://s:1"), QStringLiteral("f10_all")),
            QStringLiteral("http://s:1/q?ld=mobile&id=f10_all"));
  EXPECT_EQ(VZVisitAddress(QString(), QStringLiteral("f10_all")), QString());
}

TEST(F10Rules, AddsTheParameterByTheUrlsForm) {
  struct Case {
    const char* url;
    const char* after;
  };
  const Case cases[] = {
      {"http://h/a.html", "http://h/a.html?platform=iphone"},
      {"http://h/a.html?x=1", "http://h/a.html?x=1&platform=iphone"},
      {"http://h/a.html?", "http://h/a.html?platform=iphone"},
      {"http://h/a.html?platform=android", "http://h/a.html?platform=android"},
      {"http://h/platforms/a.html", "http://h/platforms/a.html"},
      {"", ""},
  };
  for (const Case& c : cases) {
    QString url = QString::fromUtf8(c.url);
    VZAddParametersToUrl(url, QStringLiteral("platform"), QStringLiteral("iphone"));
    EXPECT_EQ(url, QString::fromUtf8(c.after)) << c.url;
  }
  QString url = QStringLiteral("http://h/a.html");
  VZAddParametersToUrl(url, QStringLiteral("platform"), QString());
  EXPECT_EQ(url, QStringLiteral("http://h/a.html"));
}

TEST(F10Rules, TheSpinnerSitsCentredAtAThirdTakingTheSidesCrosswiseInLandscape) {
  EXPECT_EQ(VZSpinnerFrame(320, 367, 1), QRectF(150, 115.666666666666667, 20, 20));
  EXPECT_EQ(VZSpinnerFrame(320, 367, 2), QRectF(150, 115.666666666666667, 20, 20));
  // The component still has its portrait sides when the pages lie landscape.
  EXPECT_EQ(VZSpinnerFrame(320, 480, 3), QRectF(230, 100, 20, 20));
  EXPECT_EQ(VZSpinnerFrame(320, 480, 4), QRectF(230, 100, 20, 20));
}

TEST(F10Rules, ACachedListIsUsedWhileFreshOrOffline) {
  const QDateTime now = QDateTime::currentDateTime();
  struct Case {
    bool exists;
    qint64 age;
    bool online;
    bool used;
  };
  const Case cases[] = {
      {true, 0, true, true},    {true, 899, true, true},    {true, 900, true, false},
      {true, -5, true, false},  {true, 90000, false, true}, {true, -5, false, true},
      {false, 10, true, false}, {false, 10, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.age) + (c.online ? " online" : " offline"));
    EXPECT_EQ(VZUseCachedList(c.exists, now.addSecs(-c.age), now, kVZF10FreshSeconds, c.online), c.used);
  }
}

}  // namespace
