// The message centre's rules: the merge of answers into a column (duplicates by id, the cut to 20, the
// button row's rule), the day sections, the age texts, what a tapped message opens, the cache file name
// and the list address.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "pages/home/message/message_rules.h"

namespace {

QVariantMap M(int id, qint64 time, const char* rtime = "2013-05-02 10:00:00") {
  QVariantMap m{{"time", double(time)}, {"rtime", QString::fromLatin1(rtime)}, {"title", "t"}};
  if (id) m.insert("id", double(id));
  return m;
}

QVariantList Messages(int firstId, int n, qint64 firstTime) {
  QVariantList list;
  for (int i = 0; i < n; ++i) list << M(firstId + i, firstTime - i);
  return list;
}

QVariantMap Answer(const QVariantList& list, int count = -1) {
  return {{"count", count < 0 ? list.size() : count}, {"list", list}};
}

QList<int> Ids(const QVariantList& list) {
  QList<int> ids;
  for (const QVariant& v : list) ids << v.toMap().value("id").toInt();
  return ids;
}

TEST(MessageMergeTest, DuplicatesGoByIdAndTheListKeepsItsCut) {
  // Same time, another id: kept (two messages of one second); same id: dropped.
  QVariantList list{M(1, 100)};
  QVariantMap answer = Answer({M(2, 100), M(1, 100)});
  VZMessageMerge merge = VZMergeMessages(list, answer, true);
  EXPECT_TRUE(merge.added);
  EXPECT_EQ(Ids(list), (QList<int>{2, 1}));
  EXPECT_EQ(answer.value("count").toInt(), 1);

  // Without ids the time decides.
  QVariantList timed{M(0, 50)};
  QVariantMap again = Answer({M(0, 50), M(0, 60)});
  VZMergeMessages(timed, again, true);
  ASSERT_EQ(timed.size(), 2);
  EXPECT_EQ(timed.first().toMap().value("time").toLongLong(), 60);

  // All duplicates: nothing added (no file is written).
  QVariantList same = Messages(1, 5, 500);
  QVariantMap dup = Answer(Messages(1, 5, 500));
  EXPECT_FALSE(VZMergeMessages(same, dup, true).added);
  EXPECT_EQ(same.size(), 5);
  EXPECT_EQ(dup.value("count").toInt(), 0);
}

TEST(MessageMergeTest, NewerCutsToTwentyOlderGrowsAndShortPagesDropTheButton) {
  QVariantList list = Messages(100, 5, 1000);
  QVariantMap newer = Answer(Messages(1, 20, 2000));
  VZMergeMessages(list, newer, true);
  EXPECT_EQ(list.size(), 20);  // 25 cut to 20
  EXPECT_EQ(Ids(list).first(), 1);

  QVariantMap older = Answer(Messages(200, 20, 10));
  const VZMessageMerge twenty = VZMergeMessages(list, older, false);
  EXPECT_EQ(list.size(), 40);  // the next page is not cut
  EXPECT_FALSE(twenty.dropNextRow);
  QVariantMap short_ = Answer(Messages(300, 19, 5));
  EXPECT_TRUE(VZMergeMessages(list, short_, false).dropNextRow);

  // A count above the list's length takes the list; a count below takes that many.
  QVariantList fresh;
  QVariantMap big = Answer(Messages(1, 3, 100), 9);
  VZMergeMessages(fresh, big, true);
  EXPECT_EQ(fresh.size(), 3);
  QVariantList part;
  QVariantMap small = Answer(Messages(1, 3, 100), 2);
  VZMergeMessages(part, small, true);
  EXPECT_EQ(part.size(), 2);
  // Count 0 or a list of no messages leaves the list.
  QVariantMap none = Answer({}, 0);
  EXPECT_FALSE(VZMergeMessages(part, none, true).added);
  QVariantMap junk{{"count", 2}, {"list", QVariantList{QString("x"), 5}}};
  EXPECT_FALSE(VZMergeMessages(part, junk, true).added);
  EXPECT_EQ(part.size(), 2);
}

TEST(MessageSectionsTest, OneSectionPerDayInAnyOfTheThreeFormats) {
  const QVariantList list{M(1, 3, "2013-05-02 10:00:00"), M(2, 2, "2013-05-02 08:00"), M(3, 1, "2013-05-01")};
  const QList<VZMessageSection> sections = VZMessageSections(list);
  ASSERT_EQ(sections.size(), 2);
  EXPECT_EQ(sections[0].day, "2013-05-02");
  EXPECT_EQ(sections[0].items.size(), 2);
  EXPECT_EQ(sections[1].day, "2013-05-01");
  EXPECT_EQ(sections[1].items.size(), 1);
  EXPECT_EQ(VZMessageDayText("yesterday"), "");
  EXPECT_TRUE(VZMessageSections({}).isEmpty());
}

TEST(MessageAgeTest, JustNowMinutesHoursDaysThenTheDate) {
  const QDateTime now(QDate(2013, 5, 2), QTime(12, 0), QTimeZone::utc());
  const struct {
    qint64 secondsAgo;
    const char* text;
  } cases[] = {{-5, "刚刚"},
               {0, "刚刚"},
               {119, "刚刚"},
               {120, "2分钟前"},
               {3599, "59分钟前"},
               {3600, "1小时前"},
               {3 * 3600 + 1800, "3小时前"},
               {86400, "1天前"},
               {29 * 86400, "29天前"}};
  for (const auto& c : cases)
    EXPECT_EQ(VZMessageAgeText(now.addSecs(-c.secondsAgo), now), QString::fromUtf8(c.text)) << c.secondsAgo;
  EXPECT_TRUE(VZMessageAgeText(now.addDays(-31), now).startsWith("2013-04-01"));
  EXPECT_EQ(VZMessageAgeText(QDateTime(), now), "");
}

TEST(MessageTapTest, TheTableOfWhatOpens) {
  const QVariantMap warning{{"isGuJia", "1"}, {"title", "T"}, {"rtime", "R"}};
  const QVariantMap seq{{"seq", "77"}, {"isGuJia", "0"}};
  const QVariantMap url{{"url", "http://u"}, {"isGuJia", "0"}};
  auto message = [](int operatype, int type, const char* s, const char* u) {
    return QVariantMap{{"operatype", operatype}, {"type", type}, {"seq", s}, {"url", u},
                       {"title", "T"},           {"rtime", "R"}};
  };
  const struct {
    QVariantMap message;
    std::optional<QVariantMap> opens;
  } cases[] = {
      {message(3, 0, "77", "http://u"), seq},  {message(3, 0, "", "http://u"), url},
      {message(3, 0, "", ""), warning},        {message(2, 0, "77", "http://u"), url},
      {message(2, 0, "77", ""), seq},          {message(2, 0, "", ""), warning},
      {message(1, 4, "77", "http://u"), seq},  {message(1, 2, "77", "http://u"), warning},
      {message(1, 1, "", ""), warning},        {message(1, 7, "77", ""), std::nullopt},
      {message(9, 1, "77", ""), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VZMessageTapData(c.message), c.opens) << c.message.value("operatype").toInt();
}

TEST(MessageFileAndAddressTest, PlainUserIdsOnlyAndEncodedValues) {
  EXPECT_EQ(VZMessageCacheFileName(2722, "10001"), QString("2722_10001_msgInfo.plist"));
  EXPECT_EQ(VZMessageCacheFileName(2721, "a_B-9"), QString("2721_a_B-9_msgInfo.plist"));
  for (const char* unsafe : {"", "../x", "a/b", "10 01", "用户"})
    EXPECT_FALSE(VZMessageCacheFileName(2722, QString::fromUtf8(unsafe))) << unsafe;

  EXPECT_EQ(VZMessageColumnType(2721), 0);
  EXPECT_EQ(VZMessageColumnType(2725), 4);
  EXPECT_EQ(VZMessageColumnType(2726), -1);
  EXPECT_EQ(VZMessageCursor({}, true), "0");
  const QVariantList list = Messages(1, 3, 300);
  EXPECT_EQ(VZMessageCursor(list, true), "300");
  EXPECT_EQ(VZMessageCursor(list, false), "298");

  const QString format = "http://h/message/list?account=%@&userid=%@&time=%@&reqtype=%@&column=%d";
  EXPECT_EQ(VZMessageCenterUrl(format, "a&b=c", "10001", "300", false, 1),
            QString("http://h/message/list?account=a%26b%3Dc&userid=10001&time=300&reqtype=old&column=1"));
  EXPECT_EQ(VZMessageCenterUrl(format, "13800000000", "10001", "0", true, 4),
            QString("http://h/message/list?account=13800000000&userid=10001&time=0&reqtype=new&column=4"));
  EXPECT_FALSE(VZMessageCenterUrl("http://h/?a=%s", "a", "b", "0", true, 0));
}

}  // namespace
