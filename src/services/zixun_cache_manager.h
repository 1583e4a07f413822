// ZixunCacheManager: the raw answers of the news, notice and column lists on disk, one file per request
// URL in the folder "zixunCache" of the platform's documents folder, so list pages can show a recent copy
// at once or without network. It stores bytes and tells their age; the pages decide what is fresh.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

constexpr char kZixunCacheFolderName[] = "zixunCache";
constexpr char kZixunCacheSuffix[] = ".cache";
// The whole folder is kept within this size.
constexpr int64_t kZixunCacheMaxBytes = 10485760;
// How long the list pages take a copy as fresh.
constexpr int kZixunCacheFreshSeconds = 900;

class ZixunCacheManager {
 public:
  // The cache in the platform's documents folder, the parent of the app's document folder.
  ZixunCacheManager();
  // The cache in documentsFolder; creates "zixunCache" there when missing.
  explicit ZixunCacheManager(const QString& documentsFolder);

  // Replaces the URL's file with data (written through a temporary file); when the folder then passes the
  // size limit every other file is deleted. 1 when written.
  int saveCache(const QByteArray& data, const QString& url);
  // The file's bytes; none when there is no readable file.
  std::optional<QByteArray> getCacheData(const QString& url) const;
  bool isFileExist(const QString& url) const;
  // The file's modification time (stamped from the kit's clock on save); null when there is no file.
  QDateTime getCacheFileModifDate(const QString& url) const;
  // true when the file exists and is younger than maxAgeSeconds by the kit's clock.
  bool isCacheFresh(const QString& url, int maxAgeSeconds = kZixunCacheFreshSeconds) const;
  // Sum of the sizes of every file under the folder, at every depth.
  static int64_t cacheFolderSize(const QString& folder);
  // Deletes everything under the folder; the folder stays.
  void clearExpiryCache();

  // The file a URL is kept in: a SHA-256 digest of the whole URL text, so two URLs never share a file.
  QString cacheFilePath(const QString& url) const;
  const QString& cacheFolder() const { return m_strFolder; }

 private:
  // Deletes every item under the folder except keepPath.
  void ClearAllBut(const QString& keepPath);

  QString m_strFolder;
};
