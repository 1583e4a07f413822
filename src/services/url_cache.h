// VZURLCache: the process-wide URL cache of the app's URL loads. It reports every requested URL to the
// web-page manager (the way app-internal links inside web pages reach the app), keeps a 10 MB disk cache
// of its own with expiry, revalidation and eviction, and keeps failed HTML pages out of every cache.
// Web views report their requests through the same reporting path (ReportRequestedUrl).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QNetworkAccessManager;
class QThreadPool;
class QTimer;

using VZHeaderList = QList<QPair<QByteArray, QByteArray>>;

// Who asked for a URL. Only a main-frame navigation of a page whose URL is known may count as that page
// asking; images, frames, scripts and the app's own loads never do.
struct VZWebUrlSource {
  QString pageUrl;
  bool mainFrameNavigation = false;
};

// Cache policies of a request, numbered as the loading system numbers them.
enum VZURLRequestCachePolicy : int32_t {
  VZ_URL_CACHE_USE_PROTOCOL_POLICY = 0,
  VZ_URL_CACHE_RELOAD_IGNORING_LOCAL = 1,
  VZ_URL_CACHE_RETURN_CACHE_ELSE_LOAD = 2,
  VZ_URL_CACHE_RETURN_CACHE_DONT_LOAD = 3,
  VZ_URL_CACHE_RELOAD_IGNORING_LOCAL_AND_REMOTE = 4,
  VZ_URL_CACHE_RELOAD_REVALIDATING = 5,
};

// Storage policies of a cached response.
enum VZURLCacheStoragePolicy : int32_t {
  VZ_URL_STORAGE_ALLOWED = 0,
  VZ_URL_STORAGE_ALLOWED_IN_MEMORY_ONLY = 1,
  VZ_URL_STORAGE_NOT_ALLOWED = 2,
};

struct VZURLRequest {
  QUrl url;
  int cachePolicy = VZ_URL_CACHE_USE_PROTOCOL_POLICY;
  int timeoutMs = 60000;
  bool handleCookies = true;
  QByteArray method = "GET";
  VZHeaderList headers;
  QByteArray body;
  VZWebUrlSource source;
};

struct VZURLResponse {
  QUrl url;
  // 0 for a response that is not an HTTP response.
  int statusCode = 0;
  VZHeaderList headers;
  QString mimeType;
  QString textEncodingName;
  int64_t expectedContentLength = -1;

  bool IsHttp() const { return statusCode > 0; }
  // The first header of that name, compared without case; null when absent.
  QByteArray Header(const char* name) const;
};

struct VZCachedURLResponse {
  VZURLResponse response;
  QByteArray data;
  QVariantMap userInfo;
  int storagePolicy = VZ_URL_STORAGE_ALLOWED;
};

// The end of one load: a response (from the network or a cache), or a transport error.
struct VZURLLoadResult {
  bool ok = false;
  QString error;
  VZURLResponse response;
  QByteArray data;
  bool fromCache = false;
};

// The stock-pool page's side of the page bridge: it sees every requested URL.
class IVZWebEventSink {
 public:
  virtual ~IVZWebEventSink() = default;
  virtual void doWebEvent(const QString& url) = 0;
};

// What the cache asks of the UI when an HTML or PHP page failed: stop the still-loading web views of the
// current page (for a news article page, the one of the previous, current or next article whose URL is
// failedUrl) and put the load-failed view on each. Runs on the main thread.
class IVZURLCacheUpcalls {
 public:
  virtual ~IVZURLCacheUpcalls() = default;
  virtual void StopLoadingWebViewsOfCurPage(const QString& failedUrl) = 0;
};

class CNoURLCacheUpcalls : public IVZURLCacheUpcalls {
 public:
  void StopLoadingWebViewsOfCurPage(const QString&) override {}
};

// Installs an implementation the caller keeps alive (null removes it); returns the one installed before.
IVZURLCacheUpcalls* VZSetURLCacheUpcalls(IVZURLCacheUpcalls* upcalls);
// The installed implementation, or one that does nothing; never null.
IVZURLCacheUpcalls* VZGetURLCacheUpcalls();

class VZURLCache : public QObject {
 public:
  static constexpr uint64_t kMemoryCapacity = 10240;
  static constexpr uint64_t kDiskCapacity = 10485760;
  static constexpr double kMinCacheInterval = 300.0;
  static constexpr int kDefaultLifetimeSeconds = 300;
  static constexpr int kMaintenanceIntervalMs = 5000;
  static constexpr char kCacheInfoFileName[] = "cacheInfo.plist";
  static constexpr char kClearCacheNotification[] = "clearCache";

  // Made on the main thread; diskPath is the disk folder (created when missing).
  VZURLCache(uint64_t memoryCapacity, uint64_t diskCapacity, const QString& diskPath);
  ~VZURLCache() override;

  // Reports the URL, then answers from the memory part or the disk. An expired disk entry needs a
  // revalidation: when revalidation is given it receives the conditional request to send, whose answer
  // goes to FinishRevalidation; the lookup itself then answers none.
  std::optional<VZCachedURLResponse> cachedResponseForRequest(
      const VZURLRequest& request, std::optional<VZURLRequest>* revalidation = nullptr);
  // The answer to a revalidation of request's expired entry.
  std::optional<VZCachedURLResponse> FinishRevalidation(const VZURLRequest& request,
                                                        const VZURLLoadResult& answer);
  void storeCachedResponse(const VZCachedURLResponse& cached, const VZURLRequest& request);
  void removeCachedResponseForRequest(const VZURLRequest& request);
  // The memory part only; the disk cache stays.
  void removeAllCachedResponses();
  // Empties the memory part and every file of the disk folder but the index (folders stay), then posts
  // "clearCache".
  void ClearAllCachedFiles();
  // True when the disk index holds the URL and its entry has not expired.
  bool checkCacheValidForRequest(const VZURLRequest& request);
  // True when a response with that status for that URL may be stored. An HTML or PHP page outside 2xx and
  // 3xx answers false, after the UI has been asked to stop the current page's loading web views.
  bool doProcessWithStatusCode(int statusCode, const QString& requestUrl);

  // Every requested URL: handed to the main thread for the stock-pool page and the web-page manager,
  // never waited for. Web views call this for each of their requests.
  void ReportRequestedUrl(const QString& url, const VZWebUrlSource& source = {});

  // The app's URL loads: report, cache lookup (with revalidation), the network, store. done runs on the
  // main thread, always later than this call. Call on the main thread.
  void Load(const VZURLRequest& request, std::function<void(const VZURLLoadResult&)> done);
  // The network access of Load, shared by the app's other plain requests.
  QNetworkAccessManager* NetworkManager();

  void setWebStockPool(IVZWebEventSink* page) { m_pWebStockPool = page; }
  IVZWebEventSink* webStockPool() const { return m_pWebStockPool; }
  // The statistics server's host name, whose URLs always pass the status check.
  void SetStatisticsHost(const QString& host);

  const QString& diskCachePath() const { return m_strDiskCachePath; }
  double minCacheInterval() const { return m_dMinCacheInterval; }
  uint64_t DiskUsage();
  uint64_t diskCapacity() const { return m_nDiskCapacity; }

  static QString cacheKeyForURL(const QUrl& url);
  // Expiry from response headers; none when not cacheable. now is the moment the response is judged.
  static std::optional<QDateTime> expirationDateFromHeaders(const VZHeaderList& headers,
                                                            const QDateTime& now);
  static std::optional<QDateTime> lastModifiedDateFromHeaders(const VZHeaderList& headers);
  // Keys of an "accesses" dictionary from the earliest expiry to the latest; among equal dates the key
  // placed later stands first.
  static QStringList sortCacheInfoDictionary(const QVariantMap& accesses);

  // Tests: the clock the cache judges expiry by (empty restores the system clock), waiting until the disk
  // queue is idle, and a copy of the index.
  void SetClockForTest(std::function<QDateTime()> clock);
  void WaitForIoQueue();
  QVariantMap CacheInfoSnapshot();
  // One maintenance step, as the timer runs it.
  void periodicMaintenance();

 private:
  struct MemoryEntry {
    VZCachedURLResponse cached;
    uint64_t size = 0;
    uint64_t order = 0;
    QDateTime stored;
  };

  QDateTime Now() const;
  QVariantMap& diskCacheInfo();
  void createDiskCachePath();
  void saveCacheInfo();
  void storeToDisk(const VZCachedURLResponse& cached, const QUrl& url, const QVariantMap& info);
  bool isCached(const VZURLRequest& request);
  void removeCachedResponseForCachedKeys(const QStringList& keys);
  void balanceDiskUsage();
  void Enqueue(std::function<void()> job);
  void StartMaintenanceTimer();
  std::optional<VZCachedURLResponse> ReadResponseFile(const QString& key);
  std::optional<VZCachedURLResponse> MemoryLookup(const QString& url);
  void MemoryStore(const VZCachedURLResponse& cached, const QString& url);
  void Fetch(const VZURLRequest& request, std::function<void(const VZURLLoadResult&)> done);

  uint64_t m_nMemoryCapacity;
  uint64_t m_nDiskCapacity;
  IVZWebEventSink* m_pWebStockPool = nullptr;
  QString m_strDiskCachePath;
  std::recursive_mutex m_lock;
  std::optional<QVariantMap> m_diskCacheInfo;
  bool m_bDiskCacheInfoDirty = false;
  uint64_t m_nDiskCacheUsage = 0;
  double m_dMinCacheInterval = kMinCacheInterval;
  std::unique_ptr<QThreadPool> m_pIoQueue;
  QTimer* m_pPeriodicMaintenanceTimer = nullptr;
  std::atomic<uint64_t> m_nMaintenanceGeneration{0};
  std::map<QString, MemoryEntry> m_memory;
  uint64_t m_nMemoryUsage = 0;
  uint64_t m_nMemoryOrder = 0;
  QString m_strStatisticsHost;
  std::function<QDateTime()> m_clock;
  QNetworkAccessManager* m_pNetwork = nullptr;
};

// The installed cache (the entry object sets it at start-up); null before.
extern VZURLCache* g_pCacheMngr;
