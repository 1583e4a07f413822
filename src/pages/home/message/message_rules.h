// The message centre's pure rules: the column of a page, the list address, the merge of an answer into a
// column's list, the day sections, the day and age texts, the cache file name and what a tapped message
// opens. Messages are the JSON reader's maps (text or number values).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

inline constexpr int kVZMessageKeep = 20;
inline constexpr char kVZMessageCenterUrlKey[] = "MessageCenter";
inline constexpr char kVZMessageDetailUrlKey[] = "MessageCenterDetail";
inline constexpr char kVZMessageFileName[] = "msgInfo.plist";
inline constexpr char kVZMessageJustNow[] = "刚刚";

// 0..4 for the column pages 2721..2725, else -1.
int VZMessageColumnType(int pageId);
// The "time" of the first (newest) or last message as text; "0" for an empty list.
QString VZMessageCursor(const QVariantList& list, bool newest);
// The "MessageCenter" format filled with account, user id, cursor, "new"/"old" and the column; each text
// value percent-encoded as a query component. None for a format with other conversions.
std::optional<QString> VZMessageCenterUrl(const QString& format, const QString& account,
                                          const QString& userId, const QString& cursor, bool newer,
                                          int column);

// What a merge did.
struct VZMessageMerge {
  // Messages were left after the duplicates went (the cache file is written).
  bool added = false;
  // The button row goes (an older-messages answer below 20).
  bool dropNextRow = false;
};
// Merges answer ({count, list}) into list: duplicates dropped (by "id", by "time" for a message without
// one), new ones in front after a newer-messages request (then cut to 20), at the end after an older one.
// The answer keeps the reduced list and count.
VZMessageMerge VZMergeMessages(QVariantList& list, QVariantMap& answer, bool newer);

// One day of the list.
struct VZMessageSection {
  QString day;
  QVariantList items;
};
QList<VZMessageSection> VZMessageSections(const QVariantList& list);
// "yyyy-MM-dd" of rtime read (Shanghai time) as "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd HH:mm";
// empty when none reads.
QString VZMessageDayText(const QString& rtime);
// "刚刚" under two minutes, then minutes, hours, days, the date from 30 days on.
QString VZMessageAgeText(const QDateTime& date, const QDateTime& now);

// "<page>_<user>_msgInfo.plist", only for a user id that is a plain name (letters, digits, "_", "-").
std::optional<QString> VZMessageCacheFileName(int pageId, const QString& userId);

// The page data of the detail page for a tapped message; none when the message opens nothing.
std::optional<QVariantMap> VZMessageTapData(const QVariantMap& message);
// A message's id as the key of its read mark.
int VZMessageReadKey(const QVariantMap& message);
