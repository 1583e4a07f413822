/*
 * Decides whether a list load starts from the cached copy or from a download, and carries work
 * between the named workers and the main thread. VZListSourceOf answers the first question;
 * VZStartListLoad in the header then uses the two run functions for the rest.
 */
#include "pages/news/news_list_load.h"

#include <QDateTime>

#include "app/app_frame.h"
#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "pages/news/news_list_rules.h"
#include "services/zixun_cache_manager.h"

ZixunCacheManager* VZNewsFileCache() {
  CVZAppFrame* frame = VZGetAppFrame();
  return frame ? frame->getZixunCacheManager() : nullptr;
}

std::optional<QString> VZUrlTableText(const char* key) {
  return LocalURLConfig::sharedInstance()->getLocalURLStringByKey(QString::fromLatin1(key));
}

VZListSource VZListSourceOf(const QString& url, int freshSeconds) {
  ZixunCacheManager* cache = VZNewsFileCache();
  const bool exists = cache && cache->isFileExist(url);
  // Without a cache or a copy, exists is false and the test fails, so the default source asks for
  // a download; below this line cache is not null.
  if (!VZUseCachedList(exists, exists ? cache->getCacheFileModifDate(url) : QDateTime(),
                       QDateTime::currentDateTime(), freshSeconds, QX_Middle_Public_Proxy::IsHasNetWork()))
    return {};
  // A copy that cannot be read reads nothing.
  std::optional<QByteArray> data = cache->getCacheData(url);
  if (!data || data->isEmpty()) return {false, std::nullopt};
  return {true, std::move(data)};
}

void VZServeListTable(VZTableView* table, IVZTableViewDataSource* source, IVZTableViewDelegate* delegate) {
  if (!table) return;
  table->setDataSource(source);
  table->setDelegate(delegate);
}

void VZReleaseListTable(VZTableView* table) {
  VZServeListTable(table, nullptr, nullptr);
}

bool VZRunOnWorker(int kind, std::function<void()> work) {
  if (!g_ThreadManager) return false;
  std::shared_ptr<ExThread> worker = g_ThreadManager->getThread(kind);
  return worker && worker->Perform(std::move(work));
}

// Queued even when called on the main thread, so work runs later from the event loop and not
// inside the caller.
void VZRunOnMain(std::function<void()> work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}
