// The settings pages' rules: the command table at every position, the strip's lines and heights, the
// boolean texts, the 1800-second rule, the list answers, the paging, the addresses, the about page's
// contact addresses and version line, and the switch-server picker's rows, choices and requests.
#include "pages/account/settings/settings_rules.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(SettingsRulesTest, TheCommandTableAnswersEveryPositionAndNothingOutside) {
  // Rows of the array are sections. Each is filled up to four columns with 0, so positions past a
  // section's last row are checked as well. 2022 and 10 in section 2 are the cache ids its first
  // and third rows leave for the web page.
  const int expected[5][4] = {{0, 0, 0, 0}, {-3, -4, -5, 0}, {2022, 4, 10, 0}, {-2, 0, 0, 0}, {0, 0, 0, 0}};
  for (int section = 0; section < 5; ++section)
    for (int row = 0; row < 4; ++row)
      EXPECT_EQ(VZSystemConfigCommand(section, row), expected[section][row]) << section << "," << row;
  // Positions just past the edges and well outside, on both axes and on the negative side: they
  // must give kVZCommandNone and not read beyond the table.
  for (auto [section, row] : {std::pair{0, 4}, {2, 7}, {5, 0}, {-1, 0}, {1, -1}})
    EXPECT_EQ(VZSystemConfigCommand(section, row), kVZCommandNone) << section << "," << row;
}

// Height 0 is what hides the group: its section keeps its number, so the positions of the sections
// after it do not move. An ordinary row has 44.
TEST(SettingsRulesTest, TheHiddenUpdateGroupTakesNoRoom) {
  for (int row : {0, 1}) EXPECT_EQ(VZSystemConfigRowHeight(kVZHiddenSection, row, 1), 0) << row;
  EXPECT_EQ(VZSystemConfigRowHeight(2, 0, 1), 44);
}

// The last argument of VZSystemConfigRowHeight is the number of lines, not of apps. It changes row
// 0 of section 4 only; row 1 there and the rows of other sections keep 44. With 0 lines the
// strip's row falls back to 44 too.
TEST(SettingsRulesTest, TheStripHasOneLineUpToFourAppsAndTwoFromFive) {
  struct Case {
    int apps, lines;
    double height;
  } cases[] = {{0, 0, 44}, {1, 1, 93.25}, {4, 1, 93.25}, {5, 2, 187.5}, {9, 2, 187.5}};
  for (const Case& c : cases) {
    EXPECT_EQ(VZRecommendRowOf(c.apps), c.lines) << c.apps;
    EXPECT_EQ(VZSystemConfigRowHeight(4, 0, c.lines), c.height) << c.apps;
    EXPECT_EQ(VZSystemConfigRowHeight(4, 1, c.lines), 44) << c.apps;
  }
  EXPECT_EQ(VZSystemConfigRowHeight(0, 0, 2), 44);
  // Four icons make a line. Index 3 is the last at x 241; index 4 returns to x 22 and lies 99 -
  // 10.5 = 88.5 lower.
  EXPECT_EQ(VZRecommendIconFrame(0), QRectF(22, 10.5, 62, 74));
  EXPECT_EQ(VZRecommendIconFrame(3), QRectF(241, 10.5, 62, 74));
  EXPECT_EQ(VZRecommendIconFrame(4), QRectF(22, 99, 62, 74));
  EXPECT_EQ(VZRecommendIconFrame(7), QRectF(241, 99, 62, 74));
}

// Leading spaces, a sign and zeros are passed over, and the next character decides. "+007" reaches
// the 7 and is true; "000" runs out and is false; "x1" stops at the x, so its 1 does not count.
TEST(SettingsRulesTest, ABooleanTextBeginsWithADigitOrYesOrTrue) {
  for (const char* text : {"1", " 1", "+007", "-2", "YES", "yes", "True", "t", "9x"})
    EXPECT_TRUE(VZTextIsTrue(QString::fromLatin1(text))) << text;
  for (const char* text : {"", "0", "000", "NO", "false", "  ", "+", "x1"})
    EXPECT_FALSE(VZTextIsTrue(QString::fromLatin1(text))) << text;
}

// The first argument is the time of the last request; zero or less means never asked. The limit
// itself is not yet due: 2800 - 1000 = 1800 is false, half a second more is true.
TEST(SettingsRulesTest, AListIsDueWhenNeverAskedOrAskedMoreThan1800SecondsAgo) {
  EXPECT_TRUE(VZRecommendListDue(0, 1000));
  EXPECT_TRUE(VZRecommendListDue(-5, 1000));
  EXPECT_FALSE(VZRecommendListDue(1000, 1000));
  EXPECT_FALSE(VZRecommendListDue(1000, 2800));
  EXPECT_TRUE(VZRecommendListDue(1000, 2800.5));
}

// An answer without entries and a failed answer must stay apart, since one clears the page and the
// other keeps it. "[]" gives an empty list; no body, an empty body, an object, broken JSON and
// null give no list. Elements that are not objects are dropped, so four become two.
TEST(SettingsRulesTest, OnlyAJsonArrayIsAListAndOnlyItsObjectsCount) {
  const std::optional<QVariantList> list =
      VZRecommendListOf(QByteArray(R"([{"title":"甲","url":"http://a"}, 3, "x", {"title":"乙"}])"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2);
  EXPECT_EQ(list->at(0).toMap().value("title"), "甲");
  EXPECT_EQ(list->at(1).toMap().value("title"), "乙");
  ASSERT_TRUE(VZRecommendListOf(QByteArray("[]")));
  EXPECT_TRUE(VZRecommendListOf(QByteArray("[]"))->isEmpty());
  for (const std::optional<QByteArray>& body :
       {std::optional<QByteArray>(), std::optional<QByteArray>(""), std::optional<QByteArray>("{\"a\":1}"),
        std::optional<QByteArray>("[1,"), std::optional<QByteArray>("null")})
    EXPECT_FALSE(VZRecommendListOf(body)) << (body ? body->constData() : "none");
}

// Pages hold 20, and the count is rounded up before 1 is added: 25 entries are two pages, so 3 is
// next; 45 are three, so 4. An empty list starts at page 1.
TEST(SettingsRulesTest, TheNextPageCountsAPartialPageAsWhole) {
  for (auto [size, page] : {std::pair{0, 1}, {19, 2}, {20, 2}, {25, 3}, {40, 3}, {45, 4}})
    EXPECT_EQ(VZNextRecommendPage(size), page) << size;
  EXPECT_EQ(VZRecommendOwnUrl("http://h:1"), "http://h:1/htdocs/vz/interface/productuse/iphone_own");
  EXPECT_EQ(VZRecommendOtherUrl("http://h:1", 3), "http://h:1/htdocs/vz/interface/productuse/iphone_other_3");
}

// The picture is a QImage, which a property list has no type for, so the key is left out of the
// stored copy. The other keys stay.
TEST(SettingsRulesTest, TheListFilesHoldNoPictures) {
  QVariantMap entry{{"title", "甲"}, {"image", QVariant::fromValue(QImage(2, 2, QImage::Format_RGB32))}};
  const QVariantList stored = VZRecommendEntriesForFile({entry});
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].toMap(), (QVariantMap{{"title", "甲"}}));
}

TEST(SettingsRulesTest, TheAboutPagesContactRowsOpenTelMailAndTheSite) {
  EXPECT_EQ(VZAboutContactUrl(0, "95555"), "tel:95555");
  EXPECT_EQ(VZAboutContactUrl(1, "a@b.c"), "mailto:a@b.c");
  EXPECT_EQ(VZAboutContactUrl(2, "http://wap"), "http://wap");
  // Without a number the result is empty, not a bare "tel:".
  EXPECT_EQ(VZAboutContactUrl(0, ""), "");
  EXPECT_EQ(VZAboutVersionLine("2.1.0"), "Vision 2.1.0");
}

// The second argument limits the rows kept. 0 is a real limit that keeps none; leaving it out
// keeps both rows of the first text.
TEST(SettingsRulesTest, APickerColumnDropsEmptyPiecesAndKeepsAtMostMaxRow) {
  EXPECT_EQ(VZPickerRowsOf("A\n\nB\n"), (QStringList{"A", "B"}));
  EXPECT_EQ(VZPickerRowsOf("1\n2\n3\n4\n5", 3), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(VZPickerRowsOf("1\n2", 0), QStringList());
  EXPECT_EQ(VZPickerRowsOf(""), QStringList());
}

// The first character of the second column's text is left out of the name: "0ABC" gives ABC. A
// text of one character is kept whole, since nothing would remain. A null string counts like no
// second column.
TEST(SettingsRulesTest, TheChoiceTextNamesTheAccountTypeOfTheSecondColumn) {
  EXPECT_EQ(VZPickerChoiceText("X", QString("0ABC")), "X###帐户类型(ABC)");
  EXPECT_EQ(VZPickerChoiceText("X", QString("0")), "X###帐户类型(0)");
  EXPECT_EQ(VZPickerChoiceText("X", std::nullopt), "X");
  EXPECT_EQ(VZPickerChoiceText("X", QString()), "X");
}

// The first argument chooses the request, the second goes into the brackets and the third becomes
// ctrlvalue_0. type starts at -1 so that the 0 written for 2602 can be told from a value never
// set. A page outside these three gets no request.
TEST(SettingsRulesTest, TheFollowUpRequestsAreTheTradingPagesTextsByteForByte) {
  int type = -1;
  EXPECT_EQ(VZSwitchServerRequest(2602, 7, 2, &type),
            "[7]\r\nid=1803\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=36609\r\nctrlvalue_0=2\r\nreqctrl="
            "4483\r\n");
  EXPECT_EQ(type, 0);
  EXPECT_EQ(VZSwitchServerRequest(2621, 8, 0, &type),
            "[8]\r\nid=1826\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=116\r\nctrlvalue_0=0\r\n");
  EXPECT_EQ(type, 0xa0000);
  EXPECT_EQ(VZSwitchServerRequest(2624, 9, 1, &type),
            "[9]\r\nid=1828\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=118\r\nctrlvalue_0=1\r\n");
  EXPECT_EQ(type, 0xa0000);
  EXPECT_FALSE(VZSwitchServerRequest(2030, 9, 1, &type));
}

}  // namespace
