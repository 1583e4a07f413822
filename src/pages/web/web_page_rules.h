// The rules of the web-hosted pages that need no web view: addresses with their values, the stock pool's
// request and answer texts, the stock-selection menu's links and the cloud pages' addresses.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The address pattern with each "%@" replaced in order by one value, each value percent-encoded as UTF-8
// (letters, digits and "-._~" stay), so no value can add a parameter or cut the query; none when the
// pattern has another number of "%@" than values.
std::optional<QString> VZFillUrlValues(const QString& pattern, const QStringList& values);

// The configured version code of the client ("%s").
QString VZClientVersionCodeText();

// The stock pool's start address: "StockPool" filled with the account (an empty one as "(null)"), the
// device description and the version code.
std::optional<QString> VZStockPoolAddress(const QString& pattern, const QString& account,
                                          const QString& device, const QString& versionCode);

// The request text "[instance]\r\nid=<requestId>\r\n<buffer>"; none when the request id or page id is not
// decimal, or a line of the buffer is not key=value or opens a section ("[").
std::optional<QString> VZStockPoolRequestText(int instanceId, const QString& requestId, const QString& pageId,
                                              const QString& buffer);

// One quote column of an answer: null when the answer has none; a null text is a missing cell.
using VZAnswerColumn = std::optional<QStringList>;
// "code|||price|||rise|||" for each row of the code column whose three cells are present; "(null)" when a
// column is missing.
QString VZStockPoolAnswerText(const VZAnswerColumn& codes, const VZAnswerColumn& prices,
                              const VZAnswerColumn& rises);

// The stock-selection menu's native page for a link; -1 for none (the first text the URL holds decides).
int VZSelectStockPageOfUrl(const QString& url);
// The menu address: "WebSelectStock" with "?account=…&userid=…&platform=iphone&appver=…" (each value
// encoded as VZFillUrlValues does).
QString VZSelectStockUrl(const QString& base, const QString& account, const QString& userId,
                         const QString& appVersion);

// The cache id ("SystemConfig_CacheId") under which a cache-id web page loads the feedback form.
inline constexpr int kVZFeedbackCacheId = 2022;

// The cloud pages' indicators: names, address suffixes.
inline constexpr int kVZCloudTechCount = 4;
QStringList VZCloudTechNames();
QStringList VZCloudTechParams();
// "MACDCloudTech" followed by the indicator's suffix; empty for an index outside 0 to 3.
QString VZCloudTechUrl(const QString& base, int index);

// Whether a link the search page's user tapped is a result article, opened in the article reader.
bool VZFendraLinkOpensReader(const QString& scheme, const QString& url, int navigationType);
