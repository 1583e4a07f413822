#include "platform/notification_center.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Observation {
  int token = 0;
  QString name;
  QObject* owner = nullptr;
  std::shared_ptr<VZNotificationCenter::Handler> handler;
};

// Observers may be added and removed from any thread; the lock is never held while a handler runs, so
// handlers may add, remove and post freely.
std::mutex g_mutex;
std::vector<Observation> g_observations;
QHash<QObject*, QMetaObject::Connection> g_ownerWatches;
int g_nextToken = 1;

bool OnMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

std::shared_ptr<VZNotificationCenter::Handler> HandlerFor(int token) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const Observation& observation : g_observations)
    if (observation.token == token) return observation.handler;
  return nullptr;
}

}  // namespace

VZNotificationCenter& VZNotificationCenter::Default() {
  static VZNotificationCenter center;
  return center;
}

int VZNotificationCenter::AddObserver(const QString& name, QObject* owner, Handler handler) {
  if (!handler) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  int token = g_nextToken++;
  if (g_nextToken <= 0) g_nextToken = 1;
  g_observations.push_back({token, name, owner, std::make_shared<Handler>(std::move(handler))});
  if (owner && !g_ownerWatches.contains(owner)) {
    g_ownerWatches.insert(owner, QObject::connect(owner, &QObject::destroyed, [owner] {
                            VZNotificationCenter::Default().RemoveObservers(owner);
                          }));
  }
  return token;
}

void VZNotificationCenter::RemoveObserver(int token) {
  std::lock_guard<std::mutex> lock(g_mutex);
  QObject* owner = nullptr;
  for (auto it = g_observations.begin(); it != g_observations.end(); ++it) {
    if (it->token == token) {
      owner = it->owner;
      g_observations.erase(it);
      break;
    }
  }
  if (!owner) return;
  for (const Observation& observation : g_observations)
    if (observation.owner == owner) return;
  QObject::disconnect(g_ownerWatches.take(owner));
}

void VZNotificationCenter::RemoveObservers(QObject* owner) {
  if (!owner) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::erase_if(g_observations,
                [owner](const Observation& observation) { return observation.owner == owner; });
  QObject::disconnect(g_ownerWatches.take(owner));
}

void VZNotificationCenter::Post(const QString& name, const QVariantMap& userInfo) {
  if (!OnMainThread()) {
    QMetaObject::invokeMethod(
        qApp, [name, userInfo] { VZNotificationCenter::Default().Post(name, userInfo); },
        Qt::QueuedConnection);
    return;
  }
  std::vector<int> tokens;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const Observation& observation : g_observations)
      if (observation.name == name) tokens.push_back(observation.token);
  }
  // Each observer is looked up again just before it runs, so one removed by an earlier handler is skipped.
  for (int token : tokens) {
    std::shared_ptr<Handler> handler = HandlerFor(token);
    if (handler) (*handler)(name, userInfo);
  }
}

void VZObservations::observe(const QString& name, VZNotificationCenter::Handler handler) {
  stop(name);
  const int token = VZNotificationCenter::Default().AddObserver(name, m_owner, std::move(handler));
  if (token) m_held.push_back({name, token});
}

void VZObservations::stop(const QString& name) {
  std::erase_if(m_held, [&](const Held& held) {
    if (held.name != name) return false;
    VZNotificationCenter::Default().RemoveObserver(held.token);
    return true;
  });
}

void VZObservations::clear() {
  for (const Held& held : m_held) VZNotificationCenter::Default().RemoveObserver(held.token);
  m_held.clear();
}

bool VZObservations::isObserving(const QString& name) const {
  return std::any_of(m_held.begin(), m_held.end(), [&](const Held& held) { return held.name == name; });
}

void VZPostWithObject(const char* name, const QVariant& object) {
  VZNotificationCenter::Default().Post(QLatin1String(name),
                                       {{QLatin1String(kVZNotificationObjectKey), object}});
}
