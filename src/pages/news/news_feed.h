// The news feed: one XML document per page of a list, read by one event-driven reader over a table of
// the elements each list takes (the news list, the headline list). A value replaces the last one of its
// element (pieces never join); a field no element gave keeps "-". External entities are never resolved.
#pragma once

#include <QByteArray>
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

// The rows of one document; a document with a reading error keeps the rows as far as they got and is
// not complete.
VZNewsListDocument VZReadNewsListFeed(const QByteArray& xml);
VZHeadlineDocument VZReadHeadlineFeed(const QByteArray& xml);

// The decimal value of a counter's text: leading white space skipped, an optional sign, the digits that
// follow; 0 without leading digits.
int VZFeedInteger(const QString& text);
