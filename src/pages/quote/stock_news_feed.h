// The stock news list's feed: the list URL from its template, one page of the list read from its XML
// (rows, their article URLs and the code the list names), and the download of a page, which runs on
// the XML worker. A page job reads and writes nothing of the list that asked for it: it fills an outcome
// of its own that the list takes over whole on the main thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "services/news_fetch.h"

class ZixunCacheManager;

// The element names of a row's fields, in field order.
inline constexpr const char* kVZNewsFieldNames[] = {"seq", "title", "source", "ctime"};
inline constexpr const char* kVZNewsNoText = "-";

struct VZNewsRow {
  // seq, title, source, ctime; "-" until the item gives them.
  QStringList fields{kVZNewsNoText, kVZNewsNoText, kVZNewsNoText, kVZNewsNoText};
  // The item's article address (http or https only); empty without one.
  QString url;
  int newsId() const { return fields.value(0).toInt(); }
};

// The list URL of a template: its first "%@" takes the percent-encoded code, its first "%d" the page.
// The template is no printf format: one with any other "%" conversion (or a second "%@" or "%d") gives
// nothing and writes a log line, as does one without "stock_mlist" or an empty code.
std::optional<QString> VZNewsListUrl(const QString& pattern, const QString& code, int page);

// One page of the list as read from its XML.
struct VZNewsPage {
  // The document parsed to its end without an error.
  bool complete = false;
  // The code of its "stock" element; the code it was given when it has none.
  QString code;
  // The items that belong to pageCode: each taken when the code read so far (the element "stock", before
  // it the previous answer's code) is the page's.
  std::vector<VZNewsRow> rows;
};
VZNewsPage VZParseNewsPage(const QByteArray& xml, const QString& pageCode, const QString& previousCode);

// What a page job ends in.
struct VZNewsOutcome {
  enum Kind {
    // Parsed completely: page holds it.
    Parsed,
    // Answered without data.
    Empty,
    // No answer, a redirect, an error status, data neither XML nor valid gzip, or a parse error.
    Failed,
  };
  Kind kind = Failed;
  VZNewsPage page;
};

// One page to load: from the cached bytes when given, else from the network (then cached once parsed).
struct VZNewsJob {
  QString url;
  QString pageCode;
  QString previousCode;
  std::optional<QByteArray> cached;
  // May be null (nothing is cached); must outlive the job.
  ZixunCacheManager* cache = nullptr;
};

// Runs a job to its end on the calling thread: fetch (unless cached), then the shared read of a news
// document (VZReadNewsDocument) with this list's reader.
VZNewsOutcome VZRunNewsJob(const VZNewsJob& job);
