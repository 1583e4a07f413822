#include "pages/news/news_list_load.h"

#include "app/app_frame.h"
#include "app/local_url_config.h"
#include "services/zixun_cache_manager.h"

ZixunCacheManager* VZNewsFileCache() {
  CVZAppFrame* frame = VZGetAppFrame();
  return frame ? frame->getZixunCacheManager() : nullptr;
}

std::optional<QString> VZUrlTableText(const char* key) {
  return LocalURLConfig::sharedInstance()->getLocalURLStringByKey(QString::fromLatin1(key));
}

bool VZRunOnWorker(int kind, std::function<void()> work) {
  if (!g_ThreadManager) return false;
  std::shared_ptr<ExThread> worker = g_ThreadManager->getThread(kind);
  return worker && worker->Perform(std::move(work));
}

void VZRunOnMain(std::function<void()> work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}
