// The news file cache. File names are digests of the whole URL, so no URL text (slashes, "..", odd
// characters) ever shapes a path and two URLs never share a file. Each saved file is stamped with the kit's
// clock, so its age and the pages' freshness checks read one clock.
#include "services/zixun_cache_manager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "kit/app_paths.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"

namespace {

// Hidden and System make clearing reach dot files too, and NoDotAndDotDot keeps the folder itself
// and its parent out of the recursive delete.
constexpr QDir::Filters kAllItems = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

QString PlatformDocumentsFolder() {
  return QString::fromStdString(VZPlatformDocumentsFolder());
}

}  // namespace

ZixunCacheManager::ZixunCacheManager() : ZixunCacheManager(PlatformDocumentsFolder()) {}

ZixunCacheManager::ZixunCacheManager(const QString& documentsFolder) {
  // With no documents folder m_strFolder stays empty, so cacheFilePath returns an empty path:
  // saves return 0, reads find nothing and clearing does nothing.
  if (documentsFolder.isEmpty()) {
    VZ_ASSERT_FAIL();
    return;
  }
  m_strFolder = documentsFolder + QLatin1Char('/') + QLatin1String(kZixunCacheFolderName);
  if (!QDir().mkpath(m_strFolder)) VZ_ASSERT_FAIL();
}

QString ZixunCacheManager::cacheFilePath(const QString& url) const {
  if (m_strFolder.isEmpty()) return QString();
  const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
  return m_strFolder + QLatin1Char('/') + QString::fromLatin1(digest) + QLatin1String(kZixunCacheSuffix);
}

int ZixunCacheManager::saveCache(const QByteArray& data, const QString& url) {
  const QString path = cacheFilePath(url);
  if (path.isEmpty()) return 0;
  // Written aside and renamed over the old copy, which stays until the new one is whole.
  QSaveFile file(path);
  // On a short write or a failed commit the QSaveFile drops its temporary file and the old copy
  // stays readable.
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) return 0;

  QFile stamp(path);
  // ReadWrite, because opening with WriteOnly alone would truncate the file just saved. A failed
  // stamp does not fail the save; the file then keeps the system's time.
  if (stamp.open(QIODevice::ReadWrite)) {
    stamp.setFileTime(QDateTime::fromSecsSinceEpoch(VZClockNow().m_nSeconds, Qt::UTC),
                      QFileDevice::FileModificationTime);
  }

  // Measured after the commit, so the new file counts. With 10000000 bytes kept and 600000 saved,
  // 10600000 passes 10485760 and only the new file survives; a single file above the limit stays
  // as well.
  if (cacheFolderSize(m_strFolder) > kZixunCacheMaxBytes) ClearAllBut(path);
  return 1;
}

std::optional<QByteArray> ZixunCacheManager::getCacheData(const QString& url) const {
  const QString path = cacheFilePath(url);
  if (path.isEmpty()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // An empty file gives an empty array, which is distinct from the nullopt of a missing one.
  return file.readAll();
}

bool ZixunCacheManager::isFileExist(const QString& url) const {
  const QString path = cacheFilePath(url);
  return !path.isEmpty() && QFileInfo(path).isFile();
}

QDateTime ZixunCacheManager::getCacheFileModifDate(const QString& url) const {
  const QString path = cacheFilePath(url);
  if (path.isEmpty()) return QDateTime();
  const QFileInfo info(path);
  if (!info.isFile()) return QDateTime();
  return info.lastModified();
}

bool ZixunCacheManager::isCacheFresh(const QString& url, int maxAgeSeconds) const {
  const QDateTime modified = getCacheFileModifDate(url);
  if (!modified.isValid()) return false;
  // The limit itself is already stale: with 900, an age of 899 seconds is fresh and 900 is not.
  return VZClockNow().m_nSeconds - modified.toSecsSinceEpoch() < maxAgeSeconds;
}

int64_t ZixunCacheManager::cacheFolderSize(const QString& folder) {
  int64_t total = 0;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    // size() of a link is that of its target, which may lie outside the folder.
    if (!info.isSymLink()) total += info.size();
  }
  return total;
}

void ZixunCacheManager::clearExpiryCache() {
  ClearAllBut(QString());
}

void ZixunCacheManager::ClearAllBut(const QString& keepPath) {
  if (m_strFolder.isEmpty()) return;
  const QString keep = keepPath.isEmpty() ? QString() : QFileInfo(keepPath).absoluteFilePath();
  const QFileInfoList items = QDir(m_strFolder).entryInfoList(kAllItems);
  for (const QFileInfo& item : items) {
    if (!keep.isEmpty() && item.absoluteFilePath() == keep) continue;
    // A link to a folder goes to the plain remove below, which deletes the link and leaves the
    // target's contents alone.
    if (item.isDir() && !item.isSymLink()) {
      QDir(item.absoluteFilePath()).removeRecursively();
    } else {
      QFile::remove(item.absoluteFilePath());
    }
  }
}
