// The broker content pages' rules: the addresses of every list variant, the category source by mode, the
// paging steps, the 300-second rule, the description split, the attachment's name and age, the progress
// and age texts.
#include "pages/account/broker/broker_rules.h"

#include <gtest/gtest.h>

#include "ui/age_text.h"

namespace {

// Free functions and one small paging object get fixed inputs, and their answers are compared with
// literal values; the two hosts are only strings to build addresses from. Where a rule has several
// cases, a local table holds each input beside its expected answer and one loop checks the rows.
// The time to judge by is passed in as an argument, so the age limits can be tested to the second.
// The paging test depends on the order of its calls, because the object carries its page from one
// step to the next.
const QString kSite = QStringLiteral("http://site");
const QString kServer = QStringLiteral("http://server");

TEST(BrokerRulesTest, EveryListVariantAsksItsAddress) {
  struct Case {
    int page;
    // Filled only in the 2750 rows: %@ takes the key and %d the number, so "s1" and 3 give
    // seq=s1&pageNo=3.
    QString format;
    QString key;
    // Goes into the address unscaled: n = 2 gives start=2, not start=20, although count is 10.
    int n;
    // Empty when no address can be formed, which 2750 must report for an empty format and for one
    // that has %@ but no %d.
    std::optional<QString> url;
  } cases[] = {
      {2744, "", "c1", 0, "http://site/iPhone/product/list/c1.html?start=0&count=10"},
      {2744, "", "c1", 2, "http://site/iPhone/product/list/c1.html?start=2&count=10"},
      {2747, "", "ignored", 1, "http://server/qszx/front/public/rewrite.php?stype=tdzx&pageNo=1"},
      {2750, "http://x/l?seq=%@&pageNo=%d", "s1", 3, "http://x/l?seq=s1&pageNo=3"},
      {2750, "", "s1", 0, std::nullopt},
      {2750, "http://x/l?seq=%@", "s1", 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VZProductListUrl(c.page, kSite, kServer, c.format, c.key, c.n), c.url) << c.page << " " << c.n;
  EXPECT_EQ(VZVideoListUrl(kSite, "v1", 1), "http://site/iPhone/video/list/v1.html?start=1&count=10");
}

TEST(BrokerRulesTest, ListVariantsNameTheirKeysTitlesAndBodies) {
  EXPECT_EQ(VZProductListVariant(2744).keyParam, "categoryId");
  EXPECT_EQ(VZProductListVariant(2744).titleParam, "categoryName");
  EXPECT_EQ(VZProductListVariant(2744).bodyPage, 2745);
  EXPECT_FALSE(VZProductListVariant(2744).resultRows);
  // 2747 and the video list are checked for a title of their own, while 2744 and 2750 name the
  // parameter that brings it.
  EXPECT_EQ(VZProductListVariant(2747).fixedTitle, "投资者保护");
  EXPECT_EQ(VZProductListVariant(2747).bodyPage, 2748);
  EXPECT_EQ(VZProductListVariant(2750).keyParam, "seq");
  EXPECT_EQ(VZProductListVariant(2750).titleParam, "name");
  EXPECT_EQ(VZProductListVariant(2750).bodyPage, 2751);
  EXPECT_TRUE(VZProductListVariant(2750).resultRows);
  EXPECT_EQ(VZVideoListVariant().bodyPage, 2742);
  EXPECT_EQ(VZVideoListVariant().fixedTitle, "澄川视频");
}

TEST(BrokerRulesTest, CategorySourceByModeAndPublicValues) {
  struct Case {
    int page;
    bool alternative;
    QString lncf, kz;
    QString url;
    // The flags tell the caller which value was used up. With both values "1" the finance address
    // wins and only resetLncf is set, so the other value is still there for a later choice. Page
    // 2749 reaches the protection address even with "0" and "0", and it is the one row that
    // expects the protection form.
    bool resetLncf, resetKz, result;
  } cases[] = {
      // String 10045 empty: both values ignored, always the content site.
      {2752, false, "1", "1", "http://site/iPhone/product/category.html", false, false, false},
      {2749, false, "0", "0", "http://site/iPhone/product/category.html", false, false, false},
      // Set: "is_lncf" first, used once (the caller resets it).
      {2752, true, "1", "1", "finance", true, false, false},
      {2752, true, "0", "1", "protection", false, true, false},
      {2752, true, "0", "0", "http://site/iPhone/product/category.html", false, false, false},
      {2749, true, "0", "0", "protection", false, true, true},
      {2743, true, "", "", "http://site/iPhone/product/category.html", false, false, false},
  };
  for (const Case& c : cases) {
    // The two addresses are bare words, protection before finance, so swapping the arguments would
    // fail the rows that expect either.
    const VZCategorySource s =
        VZChooseCategorySource(c.page, c.alternative, c.lncf, c.kz, kSite, "protection", "finance");
    EXPECT_EQ(s.url, c.url) << c.page << c.lncf.toStdString();
    EXPECT_EQ(s.resetLncf, c.resetLncf) << c.page;
    EXPECT_EQ(s.resetKztzzbh, c.resetKz) << c.page;
    EXPECT_EQ(s.protectionForm, c.result) << c.page;
  }
  // Only the pair of 2749 and true leads to 2750; changing either half gives 2744.
  EXPECT_EQ(VZCategoryTapPage(2749, true), 2750);
  EXPECT_EQ(VZCategoryTapPage(2749, false), 2744);
  EXPECT_EQ(VZCategoryTapPage(2752, true), 2744);
}

TEST(BrokerRulesTest, PagingMovesOnOnlyAfterAFullPage) {
  // pull() takes the direction, true for a pull-down, and a row count; request() then gives the
  // page to ask for.
  VZContentPaging paging;
  paging.appear();
  EXPECT_EQ(paging.request(), 0);
  // A pull-down on page 0 reloads page 0.
  paging.pull(true, 10);
  EXPECT_EQ(paging.request(), 0);
  // 9 rows: the same page again; 10 rows: the next.
  paging.pull(false, 9);
  EXPECT_EQ(paging.request(), 0);
  paging.pull(false, 10);
  EXPECT_EQ(paging.request(), 1);
  paging.pull(false, 10);
  EXPECT_EQ(paging.request(), 2);
  // An empty page 3 still counts as asked; a pull-down goes back one.
  paging.pull(false, 10);
  EXPECT_EQ(paging.request(), 3);
  // The row count does not hold back a pull-down: with 0 rows, page 3 still becomes page 2.
  paging.pull(true, 0);
  EXPECT_EQ(paging.request(), 2);
  // A return starts at page 0.
  paging.appear();
  EXPECT_EQ(paging.request(), 0);
}

TEST(BrokerRulesTest, AListAsksWithoutRowsOrAfterThreeHundredSeconds) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1765000000);
  // Without rows the request goes out even when the last one was made this very second.
  EXPECT_TRUE(VZListNeedsRequest(false, now, now));
  // The limit is exclusive: at exactly 300 seconds the rows are still good, at 301 they are not.
  EXPECT_FALSE(VZListNeedsRequest(true, now.addSecs(-300), now));
  EXPECT_TRUE(VZListNeedsRequest(true, now.addSecs(-301), now));
  // A null time counts as never asked, so having rows does not prevent the request.
  EXPECT_TRUE(VZListNeedsRequest(true, QDateTime(), now));
}

TEST(BrokerRulesTest, AnswersGiveRowsOnlyInTheirForm) {
  EXPECT_EQ(VZParseContentRows(R"([{"a":1},{"a":2}])", false)->size(), 2);
  EXPECT_EQ(VZParseContentRows(R"({"result":[{"a":1}]})", true)->size(), 1);
  // An empty array is a valid answer with zero rows, unlike the inputs below, which give no value
  // at all.
  EXPECT_EQ(VZParseContentRows("[]", false)->size(), 0);
  for (const char* bad : {"", "not json", R"({"result":[]})"})
    EXPECT_FALSE(VZParseContentRows(bad, false)) << bad;
  // The wrapped form needs the "result" key and an array under it; an object there is refused like
  // a missing key.
  for (const char* bad : {"[]", R"({"rows":[]})", R"({"result":{}})"})
    EXPECT_FALSE(VZParseContentRows(bad, true)) << bad;
}

TEST(BrokerRulesTest, DescriptionSplitsAtTheFirstLineEnd) {
  struct Case {
    QString text, title, body;
  } cases[] = {
      {"T\r\n\r\nB", "T", "B"},
      {"标题\r\n\r\n正文\r\n第二段", "标题", "正文\r\n第二段"},
      {"only", "only", ""},
      {"T\r\n", "T", ""},
  };
  // The line ends between title and body are dropped, but later ones belong to the body: the
  // second row loses its first two \r\n and keeps the one before the last paragraph.
  for (const Case& c : cases) {
    const VZDescription d = VZSplitDescription(c.text);
    EXPECT_EQ(d.title, c.title);
    EXPECT_EQ(d.body, c.body);
  }
}

TEST(BrokerRulesTest, AttachmentNamesStayInsideTheirFolder) {
  struct Case {
    QString name, type, file;
  } cases[] = {
      {"产品1", ".pdf", "产品1.pdf"},
      {"../../x", ".txt", "x.txt"},
      {"a\\..\\b", "", "b"},
      {"..", "", "__"},
      {"x\ny", ".pdf", "x_y.pdf"},
      {"", "", "_"},
      {"dir/", "", "_"},
  };
  // Only the part after the last slash or backslash is used, so "../../x" becomes "x" before the
  // type is added. Dots alone turn into underscores one by one, a line break becomes one
  // underscore, and a name with nothing left, such as "dir/", becomes "_".
  for (const Case& c : cases) EXPECT_EQ(VZAttachmentFileName(c.name, c.type), c.file) << c.name.toStdString();
}

TEST(BrokerRulesTest, TextsOfProgressAndAge) {
  // Sizes are divided by 1024: 12800 gives 12.50 and 102400 gives 100.00. A total of 0 is still
  // printed; only a missing total drops the second half.
  EXPECT_EQ(VZDownloadProgressText(12800, 102400), "12.50 KB / 100.00 KB");
  EXPECT_EQ(VZDownloadProgressText(0, 0), "0.00 KB / 0.00 KB");
  EXPECT_EQ(VZDownloadProgressText(1536, std::nullopt), "1.50 KB");
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1765000000);
  EXPECT_TRUE(VZAttachmentIsFresh(now.addSecs(-47 * 3600), now));
  EXPECT_FALSE(VZAttachmentIsFresh(now.addSecs(-49 * 3600), now));
  // Units are rounded down, so 119 seconds is one minute and 3599 is 59 minutes. One minute is the
  // least shown, also for a time 5 seconds in the future.
  struct Case {
    qint64 ago;
    QString text;
  } ages[] = {{-5, "1分钟前"},     {0, "1分钟前"},     {119, "1分钟前"},
              {120, "2分钟前"},    {3599, "59分钟前"}, {3600, "1小时前"},
              {86399, "23小时前"}, {86400, "1天前"},   {29 * 86400, "29天前"}};
  for (const Case& c : ages) EXPECT_EQ(VZAgeText(now.addSecs(-c.ago), now), c.text) << c.ago;
  // At 31 days the text is a date. The expected start is formatted from the same moment, so the
  // check holds in any time zone.
  EXPECT_TRUE(
      VZAgeText(now.addSecs(-31 * 86400), now).startsWith(now.addSecs(-31 * 86400).toString("yyyy-MM-dd ")));
  EXPECT_EQ(VZAgeText(QDateTime(), now), QString());
}

}  // namespace
