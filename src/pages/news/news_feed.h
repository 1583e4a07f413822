// The news feed: one XML document per page of a list, read by one event-driven reader over a table of
// the elements each list takes (the news list, the headline list). A value replaces the last one of its
// element (pieces never join); a field no element gave keeps "-". External entities are never resolved.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

inline constexpr char kVZFeedNoText[] = "-";

// The counters of a document, each present when the document gave it as text.
struct VZFeedCounters {
  std::optional<int> total, pages, currentPage;
};

// One row of the news list: title, time, source, address, id and introduction (indexes 0 to 5). The
// article address (a `url` given as CDATA) and id (a `seq` given as text) stay with their row, so a row
// opens its own article and a row without one opens nothing.
struct VZNewsListRow {
  QStringList fields{kVZFeedNoText, kVZFeedNoText, kVZFeedNoText,
                     kVZFeedNoText, kVZFeedNoText, kVZFeedNoText};
  QString articleUrl;
  QString articleSeq;
  int newsId() const;
};

struct VZNewsListDocument {
  bool complete = false;
  VZFeedCounters counters;
  QString columnName;
  std::vector<VZNewsListRow> rows;
};

// One headline: "digest", "time", "url", "imageUrl" and "seq", each present when its element gave a value;
// image is the loaded picture.
struct VZHeadline {
  QMap<QString, QString> keys;
  QImage image;
  QString value(const char* key) const { return keys.value(QString::fromLatin1(key)); }
};

struct VZHeadlineDocument {
  bool complete = false;
  VZFeedCounters counters;
  std::vector<VZHeadline> rows;
};

// One notice of a notice list: title, time text, digest, address and seq (indexes 0 to 4), CDATA values
// only. The address and seq stay with their row (empty when the row gave none).
struct VZNoticeRow {
  QStringList fields{kVZFeedNoText, kVZFeedNoText, kVZFeedNoText, kVZFeedNoText, kVZFeedNoText};
  QString url;
  QString seq;
};

struct VZNoticeDocument {
  bool complete = false;
  QString name;
  QString upTime;
  std::vector<VZNoticeRow> rows;
  // The time texts that were no readable date (shown as they came).
  QStringList unreadableTimes;
};

// One item of an F10 index: listname, listtype, uptime and url (indexes 0 to 3).
struct VZF10Item {
  QStringList fields{kVZFeedNoText, kVZFeedNoText, kVZFeedNoText, kVZFeedNoText};
};

struct VZF10Section {
  QString title = QString::fromLatin1(kVZFeedNoText);
  std::vector<VZF10Item> items;
};

struct VZF10Document {
  bool complete = false;
  std::vector<VZF10Section> sections;
};

// One column of the column list: name, today text, url and column id (indexes 0 to 3).
struct VZColumnRow {
  QStringList fields{kVZFeedNoText, kVZFeedNoText, kVZFeedNoText, kVZFeedNoText};
};

struct VZColumnDocument {
  bool complete = false;
  std::vector<VZColumnRow> rows;
};

inline constexpr int kVZNoticeDigestLength = 50;
inline constexpr char kVZColumnTodayFormat[] = "(今日%1条)";

// The rows of one document; a document with a reading error keeps the rows as far as they got and is
// not complete.
// A notice's time text is its age at now (see VZTimeText); a digest over 50 characters is cut to 50 + "...".
VZNoticeDocument VZReadNoticeFeed(const QByteArray& xml, const QDateTime& now);
VZF10Document VZReadF10Feed(const QByteArray& xml);
VZColumnDocument VZReadColumnFeed(const QByteArray& xml);
VZNewsListDocument VZReadNewsListFeed(const QByteArray& xml);
VZHeadlineDocument VZReadHeadlineFeed(const QByteArray& xml);

// The decimal value of a counter's text: leading white space skipped, an optional sign, the digits that
// follow; 0 without leading digits.
int VZFeedInteger(const QString& text);
