// Feeds arbitrary bytes to the stock news list's page reader as a page from the cache or the network: the
// job inflates gzip and parses; the parser alone is run too. Every row has its four fields and an article
// address that is http, https or none.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

#include "kit/gzip.h"
#include "pages/quote/stock_news_feed.h"

namespace {

void Check(const VZNewsPage& page) {
  for (const VZNewsRow& row : page.rows) {
    if (row.fields.size() != 4) __builtin_trap();
    if (row.url.isEmpty()) continue;
    const QString scheme = QUrl(row.url).scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString code = QStringLiteral("600000");

  const VZNewsPage page = VZParseNewsPage(bytes, code, QStringLiteral("000001"));
  Check(page);

  VZNewsJob job;
  job.url = QStringLiteral("http://127.0.0.1:9/stock_mlist?code=600000&page=1");
  job.pageCode = code;
  job.previousCode = code;
  job.cached = bytes;
  const VZNewsOutcome outcome = VZRunNewsJob(job);
  if (outcome.kind == VZNewsOutcome::Parsed && !outcome.page.complete) __builtin_trap();
  if (outcome.kind == VZNewsOutcome::Empty && !bytes.isEmpty()) __builtin_trap();
  if (outcome.kind == VZNewsOutcome::Parsed && !VZUncompresser::IsCompressData({bytes.constData(), size}))
    Check(outcome.page);
  return 0;
}
