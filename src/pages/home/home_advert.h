// The first home screen's advert: the state the platform switch left in the user defaults, when the
// advert service is due again, the request address, what an answer says, and the exchange itself (run on
// a worker thread; what it brings is handed to the main thread, which alone writes the user defaults).
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <cstdint>

// User defaults of the advert.
inline constexpr const char* kVZAdvertIdKey = "advID";
inline constexpr const char* kVZAdvertDateKey = "adUpdateDate";
inline constexpr const char* kVZAdvertUrlKey = "advUrl";
inline constexpr const char* kVZAdvertImageKey = "adImageData";
inline constexpr const char* kVZAdmobStateKey = "admobState";
// The URL-table key of the advert service (scheme, host and port).
inline constexpr const char* kVZAdvertServerKey = "AdvertServer";
inline constexpr int kVZAdvertDelayMs = 60000;
inline constexpr int64_t kVZAdvertEverySeconds = 1800;

// The stored advert state: its integer value when the text exists and is not empty, else -1.
int VZAdvertState(const QVariant& stored);
// States -1, 1 and 3 leave the banner as it is and ask nothing.
bool VZAdvertStateKeepsBanner(int state);
// Due when never asked, or asked more than 1800 seconds before now (seconds since 1970).
bool VZAdvertRequestDue(const QVariant& lastAsked, int64_t now);
// The advert service's address: endpoint + "/vzadmin/index.php?..." with each value percent-encoded as a
// query component. An invalid URL when the endpoint is empty.
QUrl VZAdvertRequestUrl(const QString& endpoint, const QString& advertId, const QString& account,
                        const QString& userId, const QString& version);

struct VZAdvertAnswer {
  enum Kind { kNone, kNew, kUnchanged, kGone };
  Kind kind = kNone;
  QVariant id;
  QString imageUrl;
  QString link;
};
// What the service said; kNone for no JSON object or another state.
VZAdvertAnswer VZParseAdvertAnswer(const QByteArray& answer);

// What one exchange brought: the answer and, for a new advert, the picture bytes (empty when its fetch
// failed).
struct VZAdvertExchange {
  VZAdvertAnswer answer;
  QByteArray image;
};
// Runs on the calling thread: fetches url, then a new advert's picture (resolved against url).
VZAdvertExchange VZRunAdvertExchange(const QUrl& url);
// Blocking GET with a time-out; empty on any failure.
QByteArray VZFetchBlocking(const QUrl& url);
