/*
 * Fetches a news document and hands its inflated text to the caller's reader, reporting how that
 * ended. Fetching and reading are separate calls, so bytes from the cache can take the same
 * reading path as a download.
 */
#include "services/news_fetch.h"

#include <string_view>

#include "kit/gzip.h"
#include "platform/http_fetch.h"
#include "services/zixun_cache_manager.h"

namespace {
constexpr int kFetchTimeoutMs = 15000;
}  // namespace

std::optional<QByteArray> VZFetchNewsPage(const QString& url) {
  return VZFetchOnThisThread(url, kFetchTimeoutMs);
}

VZNewsDocumentEnd VZReadNewsDocument(const QString& url, const QByteArray& data, bool fromCache,
                                     ZixunCacheManager* cache,
                                     const std::function<bool(const QByteArray& xml)>& read) {
  if (data.isEmpty()) return VZNewsDocumentEnd::Empty;
  const std::optional<std::string> plain =
      VZUncompresser::uncompressData(std::string_view(data.constData(), static_cast<size_t>(data.size())));
  if (!plain) return VZNewsDocumentEnd::Failed;
  if (plain->empty()) return VZNewsDocumentEnd::Empty;
  const QByteArray xml = QByteArray::fromStdString(*plain);
  if (!read(xml)) return VZNewsDocumentEnd::Failed;
  // The inflated text is kept, not the bytes as downloaded, and a failed read has already returned
  // above.
  if (!fromCache && cache) cache->saveCache(xml, url);
  return VZNewsDocumentEnd::Read;
}
