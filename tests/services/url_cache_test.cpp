/*
 * Drives the disk-backed URL cache against a local test server, with a clock that moves only when
 * a test sets it. A test loads a URL through the fixture, then compares the result, the number of
 * requests the server saw, the files in the cache folder and the index snapshot. Loading pumps the
 * event loop for the answer and then waits for the cache's file work, so disk checks must come
 * after it. Building a second cache on the same folder stands for a restart, since it goes on from
 * the stored index. The header and sorting rules are tested directly, without a server.
 */
#include "services/url_cache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

#include "platform/notification_center.h"
#include "platform/plist.h"
#include "services/web_manage.h"
#include "services/web_test_server.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

using vztest::WebTestRequest;
using vztest::WebTestResponse;

// The fixed "now" that header dates are measured against: an Expires of 11:00:00 GMT on this day
// lies 3600 seconds ahead, one of 09:00:00 is already past.
const QDateTime kStart = QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0), Qt::UTC);

// One repeated letter per response, so a comparison of bodies tells which response was delivered.
QByteArray Body(char c, int n = 2000) {
  return QByteArray(n, c);
}

VZURLRequest Req(const QString& url) {
  VZURLRequest request;
  request.url = QUrl(url);
  return request;
}

class RecordingCacheUpcalls : public IVZURLCacheUpcalls {
 public:
  void StopLoadingWebViewsOfCurPage(const QString& failedUrl) override { stopped << failedUrl; }
  QStringList stopped;
};

class RecordingPool : public IVZWebEventSink {
 public:
  void doWebEvent(const QString& url) override { urls << url; }
  QStringList urls;
};

// Gives each test its own folder, server and clock. The recording upcalls are installed before the
// cache is created and the former ones are put back only after it is destroyed, so the cache does
// not outlive the object it reports to.
class UrlCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pOldUpcalls = VZSetURLCacheUpcalls(&m_upcalls);
    m_cache = MakeCache(VZURLCache::kDiskCapacity);
  }
  void TearDown() override {
    m_cache.reset();
    VZSetURLCacheUpcalls(m_pOldUpcalls);
  }

  // Uses the same folder on each call, so a new cache picks up what the former one left there. The
  // clock function reads m_now each time it is called, so a test moves time by assigning m_now,
  // without telling the cache.
  std::unique_ptr<VZURLCache> MakeCache(uint64_t diskCapacity) {
    auto cache = std::make_unique<VZURLCache>(VZURLCache::kMemoryCapacity, diskCapacity, Folder());
    cache->SetClockForTest([this] { return m_now; });
    return cache;
  }
  QString Folder() const { return QString::fromStdString(m_dir.File("myCache")); }
  // The cache key is also the file name, directly inside the cache folder.
  QString FileOf(const QString& url) const {
    return QDir(Folder()).filePath(VZURLCache::cacheKeyForURL(QUrl(url)));
  }

  // Turns the callback into a plain return value. If no answer arrives the expectation fails and
  // an empty result is returned. The wait at the end matters: the callback can run before the
  // response is written, and checks of the file or the index would then look too early.
  VZURLLoadResult Load(const QString& url, int policy = VZ_URL_CACHE_USE_PROTOCOL_POLICY) {
    VZURLRequest request;
    request.url = QUrl(url);
    request.cachePolicy = policy;
    std::optional<VZURLLoadResult> result;
    m_cache->Load(request, [&](const VZURLLoadResult& r) { result = r; });
    EXPECT_TRUE(vztest::PumpUntil([&] { return result.has_value(); }));
    m_cache->WaitForIoQueue();
    return result.value_or(VZURLLoadResult{});
  }
  // Looks up the index entry by cache key; a missing entry gives an empty map, not an error.
  QVariantMap Entry(const QString& url) {
    return m_cache->CacheInfoSnapshot()
        .value("accesses")
        .toMap()
        .value(VZURLCache::cacheKeyForURL(QUrl(url)))
        .toMap();
  }

  vztest::TempDir m_dir;
  vztest::WebTestServer m_server;
  RecordingCacheUpcalls m_upcalls;
  IVZURLCacheUpcalls* m_pOldUpcalls = nullptr;
  QDateTime m_now = kStart;
  std::unique_ptr<VZURLCache> m_cache;
};

TEST(UrlCacheHeadersTest, ExpiryFollowsPragmaCacheControlAndExpires) {
  struct Case {
    const char* name;
    VZHeaderList headers;
    std::optional<qint64> secondsFromNow;
  };
  const Case cases[] = {
      {"no headers", {}, 300},
      {"pragma", {{"Pragma", "no-cache"}}, std::nullopt},
      {"pragma other", {{"Pragma", "no-cache, x"}}, 300},
      {"no-cache", {{"Cache-Control", "private, no-cache"}}, std::nullopt},
      {"max-age", {{"Cache-Control", "max-age=600"}}, 600},
      {"max-age zero", {{"Cache-Control", "max-age=0"}}, std::nullopt},
      {"max-age negative", {{"Cache-Control", "max-age=-5"}}, std::nullopt},
      {"max-age without number falls to Expires",
       {{"Cache-Control", "max-age=x"}, {"Expires", "Fri, 01 Mar 2024 11:00:00 GMT"}},
       3600},
      {"expires", {{"expires", "Fri, 01 Mar 2024 10:20:00 GMT"}}, 1200},
      {"expires past", {{"Expires", "Fri, 01 Mar 2024 09:00:00 GMT"}}, std::nullopt},
      {"expires unparsable", {{"Expires", "0"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<QDateTime> d = VZURLCache::expirationDateFromHeaders(c.headers, kStart);
    ASSERT_EQ(d.has_value(), c.secondsFromNow.has_value());
    if (d) {
      EXPECT_EQ(kStart.secsTo(*d), *c.secondsFromNow);
    }
  }
  EXPECT_EQ(VZURLCache::lastModifiedDateFromHeaders({{"Last-Modified", "Fri, 01 Mar 2024 08:00:00 GMT"}}),
            QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC));
  EXPECT_FALSE(VZURLCache::lastModifiedDateFromHeaders({{"Last-Modified", "yesterday"}}).has_value());
  // The key names both the file and the index entry, so another way of deriving it would no longer
  // find what an earlier run stored.
  EXPECT_EQ(VZURLCache::cacheKeyForURL(QUrl("http://a/")), QString("d2e30d023bacb13655cf2f69855ddd49"));
}

// Offsets 5, 10, 50 and 50 give d, b, then the tie between a and c. The map is walked in key
// order, so a is placed before c, and the later one, c, comes out first. An index value may be a
// bare date as well as a map with an expirationDate.
TEST(UrlCacheHeadersTest, SortPutsEarliestExpiryFirstAndLaterPlacedFirstAmongEquals) {
  const QVariantMap accesses{
      {"a", QVariantMap{{"expirationDate", kStart.addSecs(50)}}},
      {"b", QVariantMap{{"expirationDate", kStart.addSecs(10)}}},
      {"c", kStart.addSecs(50)},  // the bare-date form
      {"d", QVariantMap{{"expirationDate", kStart.addSecs(5)}}},
  };
  EXPECT_EQ(VZURLCache::sortCacheInfoDictionary(accesses), (QStringList{"d", "b", "c", "a"}));
}

TEST_F(UrlCacheTest, ResponseWithoutExpiryHeadersIsKeptOnDiskForFiveMinutes) {
  m_server.SetHandler([](const WebTestRequest&) { return WebTestResponse{200, {}, Body('a')}; });
  const QString url = m_server.Url("/list.js");
  VZURLLoadResult first = Load(url);
  ASSERT_TRUE(first.ok);
  EXPECT_FALSE(first.fromCache);
  EXPECT_EQ(first.data, Body('a'));
  EXPECT_TRUE(QFileInfo::exists(FileOf(url)));
  EXPECT_EQ(Entry(url).value("expirationDate").toDateTime(), kStart.addSecs(300));
  EXPECT_EQ(Entry(url).value("textEncodingName").toString(), "utf-8");
  EXPECT_TRUE(m_cache->checkCacheValidForRequest(Req(url)));

  // One second before the 300 run out the disk copy still answers, and the server's count stays at
  // one.
  m_now = kStart.addSecs(299);
  VZURLLoadResult second = Load(url);
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(second.data, Body('a'));
  EXPECT_EQ(m_server.requests.size(), 1);

  // After a restart the byte total goes on from the stored one and the disk copy still answers.
  const uint64_t usage = m_cache->DiskUsage();
  // More than the 2000 bytes of the body are counted for the entry.
  EXPECT_GT(usage, 2000u);
  m_cache = MakeCache(VZURLCache::kDiskCapacity);
  EXPECT_EQ(m_cache->DiskUsage(), usage);
  EXPECT_TRUE(Load(url).fromCache);
  EXPECT_EQ(m_server.requests.size(), 1);

  m_now = kStart.addSecs(301);
  EXPECT_FALSE(m_cache->checkCacheValidForRequest(Req(url)));
}

// A lifetime of 299 seconds is still valid but too short for the disk, while the 300 given to a
// response without headers is enough, so the limit lies between the two. Nothing is stored for
// these three paths, so loading each of them twice makes six requests.
TEST_F(UrlCacheTest, ShortLivedAndUncacheableResponsesStayOffDisk) {
  m_server.SetHandler([](const WebTestRequest& r) {
    if (r.Path() == "/zero.js") return WebTestResponse{200, {{"Cache-Control", "max-age=0"}}, Body('z')};
    if (r.Path() == "/short.js") return WebTestResponse{200, {{"Cache-Control", "max-age=299"}}, Body('s')};
    return WebTestResponse{200, {{"Pragma", "no-cache"}}, Body('p')};
  });
  for (const char* path : {"/zero.js", "/short.js", "/pragma.js"}) {
    SCOPED_TRACE(path);
    const QString url = m_server.Url(path);
    EXPECT_TRUE(Load(url).ok);
    EXPECT_FALSE(QFileInfo::exists(FileOf(url)));
    EXPECT_FALSE(Load(url).fromCache);
  }
  EXPECT_EQ(m_server.requests.size(), 6);
}

// The Expires header lies two hours ahead, so the headers alone would allow storing each of these.
// The 500 for an .html path is kept out all the same, even with a query behind the path, and is
// reported through the upcall. A 404 is stored like a normal response, for a page as well as for a
// script.
TEST_F(UrlCacheTest, FailedHtmlPageIsKeptOutButOtherFailuresFollowTheirHeaders) {
  m_server.SetHandler([](const WebTestRequest& r) {
    const VZHeaderList future{{"Expires", "Fri, 01 Mar 2024 12:00:00 GMT"}};
    if (r.Path() == "/page.html") return WebTestResponse{500, future, Body('e')};
    if (r.Path() == "/client.html") return WebTestResponse{404, future, Body('c')};
    return WebTestResponse{404, future, Body('j')};
  });
  const QString page = m_server.Url("/page.html?id=1");
  VZURLLoadResult failed = Load(page);
  // ok says that an answer arrived, not that its status was good; the status has to be looked at
  // separately.
  EXPECT_TRUE(failed.ok);
  EXPECT_EQ(failed.response.statusCode, 500);
  EXPECT_FALSE(QFileInfo::exists(FileOf(page)));
  EXPECT_FALSE(Load(page).fromCache);
  // One report is expected per failed load, and it may arrive after the load's own callback, so
  // the loop runs on until both are in.
  vztest::PumpUntil([&] { return m_upcalls.stopped.size() == 2; });
  EXPECT_EQ(m_upcalls.stopped, (QStringList{page, page}));

  for (const char* path : {"/client.html", "/missing.js"}) {
    SCOPED_TRACE(path);
    const QString url = m_server.Url(path);
    Load(url);
    EXPECT_TRUE(QFileInfo::exists(FileOf(url)));
    EXPECT_TRUE(Load(url).fromCache);
  }
  EXPECT_EQ(m_upcalls.stopped.size(), 2);
}

// The first request carries no If-Modified-Since and gets body 1, valid for 600 seconds. The later
// ones carry the stored Last-Modified value, and revalidationStatus, captured by reference, then
// picks between 304 and a new body.
TEST_F(UrlCacheTest, ExpiredEntryIsRevalidatedWithIfModifiedSince) {
  const QByteArray lastModified = "Thu, 29 Feb 2024 08:00:00 GMT";
  int revalidationStatus = 304;
  m_server.SetHandler([&](const WebTestRequest& r) {
    if (r.Header("If-Modified-Since").isNull()) {
      return WebTestResponse{
          200, {{"Cache-Control", "max-age=600"}, {"Last-Modified", lastModified}}, Body('1')};
    }
    return revalidationStatus == 304 ? WebTestResponse{304, {}, {}} : WebTestResponse{200, {}, Body('2')};
  });
  const QString url = m_server.Url("/news.js");
  Load(url);
  const std::string stored = vztest::ReadWholeFile(FileOf(url).toStdString());

  // 700 is past the 600 seconds of the first answer, so the cache has to ask. The 304 brings no
  // body: the stored one is delivered and counts as from the cache. Its new expiry is 300 seconds
  // from now, at 1000, not another 600.
  m_now = kStart.addSecs(700);
  VZURLLoadResult notModified = Load(url);
  ASSERT_EQ(m_server.requests.size(), 2);
  EXPECT_EQ(m_server.requests[1].Header("If-Modified-Since"), lastModified);
  EXPECT_TRUE(notModified.fromCache);
  EXPECT_EQ(notModified.data, Body('1'));
  EXPECT_EQ(Entry(url).value("expirationDate").toDateTime(), m_now.addSecs(300));

  // A changed page answers its new body, but the disk copy stays the old one and serves for 300 s.
  m_now = kStart.addSecs(1100);
  revalidationStatus = 200;
  VZURLLoadResult changed = Load(url);
  EXPECT_EQ(changed.data, Body('2'));
  EXPECT_EQ(m_server.requests.size(), 3);
  EXPECT_EQ(vztest::ReadWholeFile(FileOf(url).toStdString()), stored);
  // The answer at 1100 moved the expiry to 1400, so at 1200 the old body is served without a
  // fourth request.
  m_now = kStart.addSecs(1200);
  VZURLLoadResult old = Load(url);
  EXPECT_TRUE(old.fromCache);
  EXPECT_EQ(old.data, Body('1'));
  EXPECT_EQ(m_server.requests.size(), 3);
}

// Storing by hand under the same request, with another body of equal length, must leave the file
// alone. The file comparison is what would show a rewrite, since equal sizes could leave the usage
// unchanged.
TEST_F(UrlCacheTest, SecondStoreOfACachedRequestChangesNothing) {
  m_server.SetHandler([](const WebTestRequest&) { return WebTestResponse{200, {}, Body('a')}; });
  const QString url = m_server.Url("/a.js");
  Load(url);
  const std::string before = vztest::ReadWholeFile(FileOf(url).toStdString());
  const uint64_t usage = m_cache->DiskUsage();
  VZCachedURLResponse other;
  other.response.url = QUrl(url);
  other.response.statusCode = 200;
  other.data = Body('b');
  m_cache->storeCachedResponse(other, Req(url));
  m_cache->WaitForIoQueue();
  EXPECT_EQ(vztest::ReadWholeFile(FileOf(url).toStdString()), before);
  EXPECT_EQ(m_cache->DiskUsage(), usage);
  // A reload that ignores the cache is not stored either.
  const QString reload = m_server.Url("/b.js");
  Load(reload, VZ_URL_CACHE_RELOAD_IGNORING_LOCAL);
  EXPECT_FALSE(QFileInfo::exists(FileOf(reload)));
}

TEST_F(UrlCacheTest, EvictionRemovesEarliestExpiryFirstAndLeavesFolders) {
  // The lifetime is taken from the path: "/0400.js" answers with max-age=0400. Sorted by expiry
  // the urls are therefore those at index 1, 0, 3 and 2, which differs from the order they are
  // loaded in, so eviction by age of loading would fail the test.
  m_server.SetHandler([](const WebTestRequest& r) {
    return WebTestResponse{200, {{"Cache-Control", "max-age=" + r.Path().mid(1, 4).toLatin1()}}, Body('x')};
  });
  const QStringList urls{m_server.Url("/1000.js"), m_server.Url("/0400.js"), m_server.Url("/3000.js"),
                         m_server.Url("/2000.js")};
  for (const QString& url : urls) Load(url);
  // A page folder inside the cache folder, which the index does not list; eviction must leave it
  // and its file in place.
  const QString pageFolder = QDir(Folder()).filePath("article/7");
  QDir().mkpath(pageFolder);
  vztest::WriteWholeFile(QDir(pageFolder).filePath("index.html").toStdString(), "<html></html>");
  const uint64_t usage = m_cache->DiskUsage();
  const QVariantMap sizes = m_cache->CacheInfoSnapshot().value("sizes").toMap();
  const qlonglong earliest = sizes.value(VZURLCache::cacheKeyForURL(QUrl(urls[1]))).toLongLong();

  // Over capacity by one byte: only the entry with the earliest expiry goes.
  m_cache = MakeCache(usage - 1);
  m_cache->periodicMaintenance();
  m_cache->WaitForIoQueue();
  EXPECT_FALSE(QFileInfo::exists(FileOf(urls[1])));
  for (int i : {0, 2, 3}) EXPECT_TRUE(QFileInfo::exists(FileOf(urls[i]))) << i;
  EXPECT_EQ(m_cache->DiskUsage(), usage - static_cast<uint64_t>(earliest));

  // Over by more than one entry: the next earliest go too, in order.
  m_cache = MakeCache(usage - static_cast<uint64_t>(earliest) - 2 * static_cast<uint64_t>(earliest) + 1);
  m_cache->periodicMaintenance();
  m_cache->WaitForIoQueue();
  EXPECT_FALSE(QFileInfo::exists(FileOf(urls[0])));
  EXPECT_FALSE(QFileInfo::exists(FileOf(urls[3])));
  EXPECT_TRUE(QFileInfo::exists(FileOf(urls[2])));
  EXPECT_TRUE(QFileInfo::exists(QDir(pageFolder).filePath("index.html")));
}

// stray.bin is not in the index, yet it goes too: clearing works on the files found in the folder,
// not on the listed entries. The index file itself stays, with no accesses and a usage of 0, and
// subfolders are kept. The notification has been posted by the time the call returns, so no
// pumping is needed before counting.
TEST_F(UrlCacheTest, ClearAllCachedFilesKeepsIndexAndFoldersAndPostsOnce) {
  m_server.SetHandler([](const WebTestRequest&) { return WebTestResponse{200, {}, Body('a')}; });
  const QString url = m_server.Url("/a.js");
  Load(url);
  vztest::WriteWholeFile(QDir(Folder()).filePath("stray.bin").toStdString(), "x");
  QDir().mkpath(QDir(Folder()).filePath("article/3"));
  int posts = 0;
  QObject owner;
  VZNotificationCenter::Default().AddObserver("clearCache", &owner,
                                              [&](const QString&, const QVariantMap&) { ++posts; });

  m_cache->ClearAllCachedFiles();
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{"cacheInfo.plist"});
  EXPECT_TRUE(QFileInfo(QDir(Folder()).filePath("article/3")).isDir());
  EXPECT_EQ(m_cache->DiskUsage(), 0u);
  EXPECT_TRUE(m_cache->CacheInfoSnapshot().value("accesses").toMap().isEmpty());
  // The emptied cache remains usable, and the same URL is fetched from the server again.
  EXPECT_FALSE(Load(url).fromCache);
}

// The planted index has a key that climbs out of the cache folder, an expiry equal to the current
// test time and a large size, which makes it a candidate for removal. The entry is dropped from
// the index, and maintenance leaves the file outside untouched.
TEST_F(UrlCacheTest, DamagedIndexNamesNoFileOutsideTheFolder) {
  vztest::WriteWholeFile(m_dir.File("outside.txt"), "keep");
  QVariantMap info{{"diskUsage", qlonglong(20000000)},
                   {"accesses", QVariantMap{{"../outside.txt", QVariantMap{{"expirationDate", kStart}}}}},
                   {"sizes", QVariantMap{{"../outside.txt", qlonglong(20000000)}}}};
  // The running cache is destroyed before the index is replaced, so only the cache created
  // afterwards works with the planted one.
  m_cache.reset();
  QDir().mkpath(Folder());
  ASSERT_EQ(VZWritePlistFile(QDir(Folder()).filePath("cacheInfo.plist"), info), 1);
  m_cache = MakeCache(VZURLCache::kDiskCapacity);
  m_cache->periodicMaintenance();
  m_cache->WaitForIoQueue();
  EXPECT_EQ(vztest::ReadWholeFile(m_dir.File("outside.txt")), "keep");
  EXPECT_TRUE(m_cache->CacheInfoSnapshot().value("accesses").toMap().isEmpty());
}

// Reports are made for a load from the server, a load from the disk and a direct call, and they
// reach the pool in that order through the event loop.
TEST_F(UrlCacheTest, EveryRequestedUrlReachesStockPoolAndWebManager) {
  VZWebManage manage;
  g_pWebManage = &manage;
  RecordingPool pool;
  m_cache->setWebStockPool(&pool);
  m_server.SetHandler([](const WebTestRequest&) { return WebTestResponse{200, {}, Body('a')}; });
  const QString url = m_server.Url("/a.js");
  Load(url);
  Load(url);  // answered from the disk, still reported
  m_cache->ReportRequestedUrl("http://vztolva/close_window");
  vztest::PumpUntil([&] { return pool.urls.size() == 3; });
  EXPECT_EQ(pool.urls, (QStringList{url, url, "http://vztolva/close_window"}));
  // Both the pool and the manager are locals, while the cache and the global pointer outlive them,
  // so they are detached before the test ends. The short pump then gives a wrongly sent fourth
  // report time to show up.
  m_cache->setWebStockPool(nullptr);
  g_pWebManage = nullptr;
  m_cache->ReportRequestedUrl(url);
  vztest::Pump(20);
  EXPECT_EQ(pool.urls.size(), 3);
}

}  // namespace
