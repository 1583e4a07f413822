/*
 * Works through a list of picture URLs with one fetch in flight, guarded by m_bRequesting.
 * requestPictureBegin takes the front URL and finds it in the cache or hands the download to a
 * worker. Both ways come back through OnMain, which tells the owner of a picture and calls
 * requestPictureEnd to start the next.
 */
#include "ui/picture_queue.h"

#include <QCoreApplication>
#include <QPointer>

#include "app/public_proxy.h"
#include "kit/vz_thread.h"
#include "platform/http_fetch.h"

namespace {

constexpr int kPictureTimeoutMs = 15000;

void OnMain(std::function<void()> work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

}  // namespace

VZPictureQueue::VZPictureQueue(Arrived arrived, QObject* parent)
    : QObject(parent), m_arrived(std::move(arrived)) {}

void VZPictureQueue::setPictureUrl(const QString& url) {
  if (url.isEmpty()) return;
  m_list.push_back(url);
  requestPictureBegin();
}

void VZPictureQueue::requestPictureBegin() {
  if (m_bRequesting || m_list.empty()) return;
  const QString url = m_list.front();
  m_list.pop_front();
  m_bRequesting = true;
  // Tested on the main thread before each use: the queue may be destroyed while its fetch still
  // runs.
  QPointer<VZPictureQueue> self(this);
  // The cache lives on the main thread; the worker only downloads and decodes.
  const QImage cached = QX_Middle_Public_Proxy::ReadZixunImage(url);
  if (!cached.isNull()) {
    // Posted even for a cached picture, so the owner isn't called back from inside setPictureUrl
    // and a run of cached pictures doesn't recurse.
    OnMain([self, url, cached] {
      if (!self) return;
      if (self->m_arrived) self->m_arrived(url, cached);
      self->requestPictureEnd();
    });
    return;
  }
  std::shared_ptr<ExThread> worker =
      g_ThreadManager ? g_ThreadManager->getThread(VZThreadKind_PraseXml) : nullptr;
  const bool handed = worker && worker->Perform([self, url] {
    QImage image;
    if (std::optional<QByteArray> data = VZFetchOnThisThread(url, kPictureTimeoutMs))
      image = QImage::fromData(*data);
    OnMain([self, url, image] {
      if (!self) return;
      if (!image.isNull()) {
        QX_Middle_Public_Proxy::SaveZixunImage(image, url, 1);
        if (self->m_arrived) self->m_arrived(url, image);
      }
      self->requestPictureEnd();
    });
  });
  if (!handed) m_bRequesting = false;
}

void VZPictureQueue::requestPictureEnd() {
  m_bRequesting = false;
  requestPictureBegin();
}
