/*
 * Turns a list template into a page address, the list's XML into rows, and a page job into an
 * outcome. The job takes its bytes from the cache or the network and passes VZReadNewsDocument a
 * callback that parses them. The callback stores the page in the outcome and reports whether it
 * parsed completely, so the outcome's kind is settled only after that shared read returns.
 */
#include "pages/quote/stock_news_feed.h"

#include <QUrl>
#include <QXmlStreamReader>

#include <string_view>

#include "kit/vz_trace.h"

namespace {

// Internal entities of a list are never needed; this bounds what a hostile document can expand to.
constexpr int kEntityExpansionLimit = 64;

// The bound 4 has to match both kVZNewsFieldNames and the strings in VZNewsRow::fields; "ctime"
// gives 3, "url" gives -1.
int FieldIndex(QStringView element) {
  for (int k = 0; k < 4; ++k)
    if (element == QLatin1String(kVZNewsFieldNames[k])) return k;
  return -1;
}

bool IsWebAddress(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

void Refuse(const QString& pattern, const char* why) {
  Fun_Vz_Trace_ToFile("news list template refused (%s): %s", why, pattern.toUtf8().constData());
}

}  // namespace

std::optional<QString> VZNewsListUrl(const QString& pattern, const QString& code, int page) {
  if (!pattern.contains(QLatin1String("stock_mlist")) || code.isEmpty()) return std::nullopt;
  QString url;
  bool codeTaken = false, pageTaken = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      url += pattern[i];
      continue;
    }
    // A "%" at the very end leaves next null, which matches neither conversion and is refused.
    const QChar next = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
    if (next == '@' && !codeTaken) {
      url += QString::fromLatin1(QUrl::toPercentEncoding(code));
      codeTaken = true;
    } else if (next == 'd' && !pageTaken) {
      url += QString::number(page);
      pageTaken = true;
    } else {
      Refuse(pattern, "conversion");
      return std::nullopt;
    }
    // Steps over the conversion letter. Only the pattern is scanned, so percent signs in the
    // encoded code are not taken for conversions.
    ++i;
  }
  return url;
}

VZNewsPage VZParseNewsPage(const QByteArray& xml, const QString& pageCode, const QString& previousCode) {
  VZNewsPage page;
  page.code = previousCode;
  QXmlStreamReader reader(xml);
  reader.setNamespaceProcessing(true);
  reader.setEntityExpansionLimit(kEntityExpansionLimit);
  QString text;
  std::optional<VZNewsRow> item;
  bool itemTaken = false;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        text.clear();
        if (reader.name() == QLatin1String("item")) {
          item.emplace();
          // Decided when the item opens: a "stock" element inside it counts only for later items.
          // The null test keeps an unset code from matching an empty pageCode, since Qt compares
          // null and empty strings as equal.
          itemTaken = !page.code.isNull() && page.code == pageCode;
        }
        break;
      case QXmlStreamReader::Characters:
        // Text can arrive in several pieces, hence the appending.
        if (!reader.isWhitespace()) text += reader.text();
        break;
      case QXmlStreamReader::EndElement: {
        const QString name = reader.name().toString();
        const QString value = text.trimmed();
        if (name == QLatin1String("item")) {
          if (item && itemTaken) page.rows.push_back(*item);
          item.reset();
        } else if (name == QLatin1String("stock") && !value.isEmpty()) {
          page.code = value;
        } else if (item && !value.isEmpty()) {
          const int field = FieldIndex(name);
          if (field >= 0) item->fields[field] = value;
          if (name == QLatin1String("url") && IsWebAddress(value)) item->url = value;
        }
        text.clear();
        break;
      }
      default:
        break;
    }
  }
  page.complete = !reader.hasError();
  if (!page.complete) page.rows.clear();
  return page;
}

VZNewsOutcome VZRunNewsJob(const VZNewsJob& job) {
  VZNewsOutcome outcome;
  std::optional<QByteArray> data = job.cached;
  if (!data) data = VZFetchNewsPage(job.url);
  if (!data) return outcome;
  const VZNewsDocumentEnd end =
      VZReadNewsDocument(job.url, *data, job.cached.has_value(), job.cache, [&](const QByteArray& xml) {
        outcome.page = VZParseNewsPage(xml, job.pageCode, job.previousCode);
        return outcome.page.complete;
      });
  if (end == VZNewsDocumentEnd::Read) outcome.kind = VZNewsOutcome::Parsed;
  // A document that ends as Empty although bytes arrived stays Failed.
  if (end == VZNewsDocumentEnd::Empty && data->isEmpty()) outcome.kind = VZNewsOutcome::Empty;
  return outcome;
}
