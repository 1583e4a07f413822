// The download step every news list shares: one GET of a list address without following redirects, the
// body inflated when it is gzip, read by the list's own reader and kept in the news file cache only once
// it was read to its end (a damaged download is never served again as a fresh copy).
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class ZixunCacheManager;

// How one document of a list ended.
enum class VZNewsDocumentEnd {
  // Read to its end by the list's reader.
  Read,
  // Answered without data (also a body that is empty once inflated).
  Empty,
  // No answer, a redirect, an error status, a failed inflation or a reading error.
  Failed,
};

// A synchronous GET on the calling thread (it runs its own event loop); redirects are not followed.
// None without an answer, for a redirect or an error status; the body (maybe empty) otherwise.
std::optional<QByteArray> VZFetchNewsPage(const QString& url);

// Inflates data, hands the document to read (true when it was read to its end) and, for a downloaded
// document (cache not null, fromCache false) that was read whole, saves it under url.
VZNewsDocumentEnd VZReadNewsDocument(const QString& url, const QByteArray& data, bool fromCache,
                                     ZixunCacheManager* cache,
                                     const std::function<bool(const QByteArray& xml)>& read);
