// One load of a list document for the notice list, the F10 index and the column navigation: the cached
// copy read on "praseXml", or a download (on the thread kind the list names) read there; the document is
// read by the list's own reader into an outcome of its own, which goes whole to the main thread. A
// downloaded document is cached only once it was read to its end.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "kit/vz_thread.h"
#include "platform/ui/table_view.h"
#include "services/news_fetch.h"

class ZixunCacheManager;

// The news file cache of the app frame; null without one.
ZixunCacheManager* VZNewsFileCache();
// The URL table's text of key; none when the table lacks it.
std::optional<QString> VZUrlTableText(const char* key);
// Runs work on a named worker; false when there is none.
bool VZRunOnWorker(int kind, std::function<void()> work);
void VZRunOnMain(std::function<void()> work);

template <class Document>
struct VZListLoad {
  QString url;
  int generation = 0;
  bool fromCache = false;
  // No answer, a redirect or an error status.
  bool downloadFailed = false;
  VZNewsDocumentEnd end = VZNewsDocumentEnd::Failed;
  // The list's reader ran over the document (also when it met an error).
  bool read = false;
  Document document;
};

// Where a list's load of url starts: the cached copy while the cache may serve it (a copy fresh within
// freshSeconds, or any copy without network), else a download (cached unset). Not usable when the cache
// should serve but its copy is empty or cannot be read: there is nothing to load.
struct VZListSource {
  bool usable = true;
  std::optional<QByteArray> cached;
};
VZListSource VZListSourceOf(const QString& url, int freshSeconds);

// The list view serves the table as its data source and delegate; the release lets the table go.
void VZServeListTable(VZTableView* table, IVZTableViewDataSource* source, IVZTableViewDelegate* delegate);
void VZReleaseListTable(VZTableView* table);

// Starts the load of job.url: from cached when given, else downloaded on downloadKind. read turns the
// inflated document into the list's document; done runs on the main thread while owner lives, once for
// every load started (true returned). False when no worker takes it.
template <class Document>
bool VZStartListLoad(QObject* owner, VZListLoad<Document> job, std::optional<QByteArray> cached,
                     int downloadKind, std::function<Document(const QByteArray&)> read,
                     std::function<void(const VZListLoad<Document>&)> done) {
  QPointer<QObject> alive(owner);
  auto finish = [alive, done](VZListLoad<Document> outcome) {
    VZRunOnMain([alive, done, outcome = std::move(outcome)] {
      if (alive) done(outcome);
    });
  };
  ZixunCacheManager* cache = VZNewsFileCache();
  auto parse = [finish, cache, read](VZListLoad<Document> outcome, QByteArray data) {
    outcome.end = VZReadNewsDocument(outcome.url, data, outcome.fromCache, cache, [&](const QByteArray& xml) {
      outcome.document = read(xml);
      outcome.read = true;
      return outcome.document.complete;
    });
    finish(std::move(outcome));
  };
  job.fromCache = cached.has_value();
  if (cached) return VZRunOnWorker(VZThreadKind_PraseXml, [parse, job, data = *cached] { parse(job, data); });
  return VZRunOnWorker(downloadKind, [parse, finish, job]() mutable {
    std::optional<QByteArray> data = VZFetchNewsPage(QString::fromLatin1(QUrl(job.url).toEncoded()));
    if (!data) {
      job.downloadFailed = true;
      finish(std::move(job));
      return;
    }
    if (!VZRunOnWorker(VZThreadKind_PraseXml, [parse, job, data = *data] { parse(job, data); }))
      finish(std::move(job));
  });
}

// The loads of one list view: the generation of the current load (a later load or a visit's end makes a
// running one stale) and how many started and ended.
struct VZListLoads {
  int generation = 0;
  int started = 0;
  int ended = 0;

  // Starts owner's load of url as the current one (see VZStartListLoad); take gets it back on the main
  // thread while owner lives. False when no worker took it.
  template <class Document, class Owner>
  bool start(Owner* owner, const QString& url, const std::optional<QByteArray>& cached, int downloadKind,
             std::function<Document(const QByteArray&)> read,
             void (Owner::*take)(const VZListLoad<Document>&)) {
    VZListLoad<Document> job;
    job.url = url;
    job.generation = ++generation;
    QPointer<Owner> self(owner);
    ++started;
    const bool running = VZStartListLoad<Document>(owner, job, cached, downloadKind, std::move(read),
                                                   [self, take](const VZListLoad<Document>& load) {
                                                     if (self) (self.data()->*take)(load);
                                                   });
    if (!running) --started;
    return running;
  }
  // Counts a finished load; true when it is the current load of url.
  template <class Document>
  bool isCurrent(const VZListLoad<Document>& load, const QString& url) {
    ++ended;
    return load.generation == generation && load.url == url;
  }
};
