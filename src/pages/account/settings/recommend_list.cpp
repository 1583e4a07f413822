/*
 * Fetches, stores and illustrates one list of entries for an owning page. fetch passes the address
 * to a worker thread and brings the parsed answer back to the main thread, where the owner's
 * function decides what becomes of m_entries; fetch itself does not change them. Pictures take a
 * separate path: pictureOf queues a missing one and updateImage puts it into its entry. isDue and
 * markAsked share the setting variable named by m_timeKey, and the caller has to pair them with
 * fetch, which ignores the time.
 */
#include "pages/account/settings/recommend_list.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "config/setting_vars_proxy.h"
#include "kit/app_paths.h"
#include "kit/vz_string.h"
#include "kit/vz_thread.h"
#include "kit/vz_time.h"
#include "pages/account/settings/settings_rules.h"
#include "platform/http_fetch.h"
#include "platform/plist.h"
#include "ui/picture_queue.h"

namespace {

constexpr int kListTimeoutMs = 15000;
constexpr char kRecommendListSegment[] = "default";

// Seconds with a fraction: 100 s and 500000 µs give 100.5.
double NowSeconds() {
  const VZTimeNow now = VZClockNow();
  return static_cast<double>(now.m_nSeconds) + now.m_nMicroseconds / 1e6;
}

}  // namespace

VZRecommendList::VZRecommendList(QString fileName, QString timeKey, QObject* parent)
    : QObject(parent), m_fileName(std::move(fileName)), m_timeKey(std::move(timeKey)) {
  m_pictures =
      new VZPictureQueue([this](const QString& url, const QImage& image) { updateImage(url, image); }, this);
}

VZRecommendList::~VZRecommendList() = default;

QString VZRecommendList::BaseAddress() {
  return LocalURLConfig::sharedInstance()
      ->getLocalURLStringByKey(QString::fromLatin1(kVZRecommendAddressKey))
      .value_or(QString());
}

bool VZRecommendList::isDue() const {
  CVZString8 text;
  // A missing or unreadable time stays or converts to 0, which VZRecommendListDue takes as never
  // asked.
  double last = 0;
  if (QX_Setting_Vars_Proxy::GetVariableValue(m_timeKey.toLatin1().constData(), text,
                                              kRecommendListSegment) &&
      text.Ptr())
    last = QString::fromLatin1(text.Ptr()).toDouble();
  return VZRecommendListDue(last, NowSeconds());
}

void VZRecommendList::markAsked() {
  // Fixed notation matters: the default format keeps six significant digits and would store
  // 1700000123 as 1.7e+09, too coarse for an interval of minutes.
  const QByteArray text = QByteArray::number(NowSeconds(), 'f', 6);
  QX_Setting_Vars_Proxy::SetVariableValue(m_timeKey.toLatin1().constData(), text.constData(),
                                          kRecommendListSegment);
}

void VZRecommendList::fetch(const QString& url) {
  // The list may be deleted while the worker is busy. The guarded pointer is tested inside the
  // queued call, on the thread where the list lives.
  QPointer<VZRecommendList> self(this);
  auto hand = [self](std::optional<QVariantList> list) {
    // The call is posted to the application object, so it does not depend on the list being alive.
    // Failures found at once are queued as well, so the owner is not called back from inside
    // fetch.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, list] {
          if (self && self->m_answered) self->m_answered(list);
        },
        Qt::QueuedConnection);
  };
  const QUrl address = QUrl::fromUserInput(url);
  std::shared_ptr<ExThread> worker =
      g_ThreadManager ? g_ThreadManager->getThread(VZThreadKind_RequestJsonUrl) : nullptr;
  // Even an unusable address or a missing worker produces an answer; an owner that counts a
  // request as pending would otherwise wait for good.
  if (!address.isValid() || url.isEmpty() || !worker) {
    hand(std::nullopt);
    return;
  }
  const QString encoded = address.toString(QUrl::FullyEncoded);
  // The lambda holds copies of the address and of hand, so the worker does not reach into the
  // list's members.
  if (!worker->Perform(
          [hand, encoded] { hand(VZRecommendListOf(VZFetchOnThisThread(encoded, kListTimeoutMs))); }))
    hand(std::nullopt);
}

QString VZRecommendList::filePath() const {
  return QString::fromStdString(g_strDocumentPath) + QLatin1Char('/') + m_fileName;
}

bool VZRecommendList::saveToFile() const {
  return VZWritePlistFile(filePath(), VZRecommendEntriesForFile(m_entries)) == 1;
}

bool VZRecommendList::loadFromFile() {
  const QVariantList stored = VZReadPlistFile(filePath()).toList();
  // A missing, unreadable or empty file leaves the entries in memory as they are.
  if (stored.isEmpty()) return false;
  m_entries = stored;
  return true;
}

QImage VZRecommendList::pictureOf(const QVariantMap& entry) {
  const QVariant own = entry.value(QLatin1String(kVZRecommendImageKey));
  // An image that is present but null does not count as the entry's own, and the search goes on to
  // the address.
  if (own.canConvert<QImage>() && !own.value<QImage>().isNull()) return own.value<QImage>();
  const QString url = entry.value(QLatin1String(kVZRecommendImageUrlKey)).toString();
  if (url.isEmpty()) return QImage();
  const QImage cached = QX_Middle_Public_Proxy::ReadZixunImage(url);
  if (!cached.isNull()) return cached;
  // The null image returned below means "not yet": the download reports to updateImage, whose
  // callback lets the owner ask again.
  m_pictures->setPictureUrl(url);
  return QImage();
}

void VZRecommendList::updateImage(const QString& url, const QImage& image) {
  for (QVariant& entry : m_entries) {
    // toMap() returns a copy, so the changed map has to be assigned back to the entry.
    QVariantMap map = entry.toMap();
    if (map.contains(QLatin1String(kVZRecommendImageKey))) continue;
    if (map.value(QLatin1String(kVZRecommendImageUrlKey)).toString() != url) continue;
    map.insert(QLatin1String(kVZRecommendImageKey), image);
    entry = map;
    // One entry is filled per arrival. A second entry with the same address goes through pictureOf
    // when it is next shown.
    break;
  }
  // Called even if no entry took the picture, for instance because the list was replaced during
  // the download.
  if (m_pictureArrived) m_pictureArrived();
}
