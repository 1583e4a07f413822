/*
 * Refreshes the cached login files by age. startThreadToUpdatePage works out the due names on the
 * caller's thread, then a new thread fetches, converts and stores each file. The dates sit in a
 * plist beside the files and are read and written under m_lock. A date is saved only after its
 * file is committed, so a failed file keeps its old date and stays due for the next pass.
 */
#include "pages/account/login_page_update.h"

#include <QDir>
#include <QSaveFile>
#include <QThread>
#include <QUrl>

#include "kit/vz_trace.h"
#include "pages/account/account_rules.h"
#include "platform/http_fetch.h"
#include "platform/plist.h"

namespace {

constexpr int kFetchTimeoutMs = 15000;

QStringList FilesOf(const QString& folder) {
  QDir dir(folder);
  return dir.exists() ? dir.entryList(QDir::Files, QDir::Name) : QStringList();
}

}  // namespace

VZLoginPageUpdater::VZLoginPageUpdater(QString basePath, QString cachePath, QString webPath)
    : m_basePath(std::move(basePath)), m_cachePath(std::move(cachePath)), m_webPath(std::move(webPath)) {
  m_fetcher = [](const QString& url) { return VZFetchOnThisThread(url, kFetchTimeoutMs); };
}

QStringList VZLoginPageUpdater::dueNames() {
  QDir().mkpath(m_cachePath);
  QStringList names = FilesOf(m_cachePath);
  // The dates file lies in the same folder and must not be fetched as if it were a page.
  names.removeAll(QString::fromLatin1(kVZPageInfoFile));
  // Joins the two listings without duplicates: a cache of a, b and a bundle of b, c give a, b, c.
  for (const QString& name : FilesOf(m_basePath))
    if (!names.contains(name)) names.append(name);
  QStringList due;
  const QDateTime at = now();
  for (const QString& name : names)
    if (VZLoginFileDue(getPageInfo(name), at)) due.append(name);
  return due;
}

std::optional<QDateTime> VZLoginPageUpdater::getPageInfo(const QString& name) {
  std::lock_guard<std::mutex> hold(m_lock);
  const QString path = m_cachePath + QLatin1Char('/') + QLatin1String(kVZPageInfoFile);
  // The map is replaced from disk on each call; with no file yet, the one in memory stands.
  if (QFile::exists(path)) m_dicPageInfo = VZReadPlistFile(path).toMap();
  const QVariant date = m_dicPageInfo.value(name);
  if (!date.isValid()) return std::nullopt;
  const QDateTime when = date.toDateTime();
  return when.isValid() ? std::optional<QDateTime>(when) : std::nullopt;
}

void VZLoginPageUpdater::savePageInfo(const QString& name) {
  std::lock_guard<std::mutex> hold(m_lock);
  // Adds to the map in memory without reading the file first, so the dates already on disk survive
  // only if getPageInfo has loaded them, as dueNames does.
  m_dicPageInfo.insert(name, now());
  VZWritePlistFile(m_cachePath + QLatin1Char('/') + QLatin1String(kVZPageInfoFile), m_dicPageInfo);
}

void VZLoginPageUpdater::updateLocalWebPage(const QStringList& names) {
  if (m_webPath.isEmpty()) return;
  for (const QString& name : names) {
    // Names come from the two folders' listings: no path in them.
    if (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) continue;
    const QString address = QUrl(m_webPath + QLatin1Char('/') + name).toString(QUrl::FullyEncoded);
    const std::optional<QByteArray> body = m_fetcher ? m_fetcher(address) : std::nullopt;
    if (!body) {
      Fun_Vz_Trace_ToFile("login page update: %s not fetched", name.toUtf8().constData());
      continue;
    }
    // QSaveFile replaces the target only at commit, so a reader never meets a half-written page.
    QSaveFile file(m_cachePath + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly)) continue;
    file.write(VZStoredLoginPage(QString::fromUtf8(*body)).toUtf8());
    if (file.commit()) savePageInfo(name);
  }
}

void VZLoginPageUpdater::startThreadToUpdatePage(std::function<void()> done) {
  const QStringList due = dueNames();
  // Needs the object to be owned by a shared_ptr already; the copy in the lambda then holds it
  // until the pass ends.
  std::shared_ptr<VZLoginPageUpdater> self = shared_from_this();
  QThread* thread = QThread::create([self, due, done] {
    self->updateLocalWebPage(due);
    if (done) done();
  });
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}
