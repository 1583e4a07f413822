// The daily update of the login page's files: the shipped copies lie in the bundle's "myCache/localLogin",
// the updated ones in the same folder of the document folder with "WebPageInfo.plist" (file name to the
// date of its last download). A file with no date, or one older than 86400 s, is fetched again from the
// remote address; only an answer of the address asked for (no redirect) is stored, with its "<meta>"
// tags declaring UTF-8 when it declared no charset. One lock guards the dates, which the update thread
// writes while the page's thread reads them.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

inline constexpr char kVZLoginFolder[] = "myCache/localLogin";
inline constexpr char kVZLoginPageFile[] = "m_login.html";
inline constexpr char kVZPageInfoFile[] = "WebPageInfo.plist";

class VZLoginPageUpdater : public std::enable_shared_from_this<VZLoginPageUpdater> {
 public:
  // The body of a GET of the address, none after an error or a redirect.
  using Fetcher = std::function<std::optional<QByteArray>(const QString& url)>;
  using Clock = std::function<QDateTime()>;

  VZLoginPageUpdater(QString basePath, QString cachePath, QString webPath);

  void setFetcher(Fetcher fetcher) { m_fetcher = std::move(fetcher); }
  void setClock(Clock clock) { m_clock = std::move(clock); }

  // The names due now: the cache folder's files (without the dates file), then the bundle's not listed.
  QStringList dueNames();
  std::optional<QDateTime> getPageInfo(const QString& name);
  void savePageInfo(const QString& name);
  // Fetches and stores each name (on the calling thread).
  void updateLocalWebPage(const QStringList& names);
  // One pass on a thread of its own, which keeps this object alive until it ends; done (may be empty)
  // runs on that thread at the end.
  void startThreadToUpdatePage(std::function<void()> done = {});

  const QString& cachePath() const { return m_cachePath; }
  const QString& basePath() const { return m_basePath; }
  const QString& webPath() const { return m_webPath; }

 private:
  QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

  QString m_basePath;
  QString m_cachePath;
  QString m_webPath;
  Fetcher m_fetcher;
  Clock m_clock;
  std::mutex m_lock;
  QVariantMap m_dicPageInfo;
};
