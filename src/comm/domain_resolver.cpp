#include "comm/domain_resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <cstring>
#include <mutex>

#include "comm/comm_manager.h"
#include "kit/app_paths.h"
#include "kit/vz_thread.h"
#include "kit/vz_timer.h"
#include "kit/vz_trace.h"

namespace {

constexpr char kLastIpKey[] = "ip";
// A saved file bigger than this is not ours.
constexpr qint64 kLastIpFileMaxSize = 4096;

int WriteLastIpTo(const std::string& path, const std::string& ip);

std::mutex g_lookupLock;
VZHostLookup g_lookup;

int SystemLookup(const std::string& host, std::string& ip) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || !result) return 0;
  int found = 0;
  for (addrinfo* entry = result; entry && !found; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
      ip = text;
      found = 1;
    }
  }
  freeaddrinfo(result);
  return found;
}

int Lookup(const std::string& host, std::string& ip) {
  VZHostLookup lookup;
  {
    std::lock_guard<std::mutex> lock(g_lookupLock);
    lookup = g_lookup;
  }
  return lookup ? lookup(host, ip) : SystemLookup(host, ip);
}

bool IsDottedIpv4(const QString& text) {
  in_addr address{};
  const QByteArray bytes = text.toLatin1();
  return !text.isEmpty() && text.size() < kVZIpAddrSize &&
         inet_pton(AF_INET, bytes.constData(), &address) == 1;
}

bool IsAscii(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() >= 0x80) return false;
  }
  return true;
}

}  // namespace

// What the worker shares with the object: outcomes are handed to the main thread through context, and
// only the outcome of the resolution still awaited (current) reaches the object.
struct DomainObject::Shared {
  std::mutex lock;
  // Lives on the main thread; null once the object is gone.
  QObject* context = nullptr;
  DomainObject* owner = nullptr;
  // Resolutions started so far, and the one whose outcome is awaited (0: none).
  uint64_t started = 0;
  uint64_t current = 0;
};

VZHostLookup VZSetHostLookup(VZHostLookup lookup) {
  std::lock_guard<std::mutex> lock(g_lookupLock);
  VZHostLookup previous = std::move(g_lookup);
  g_lookup = std::move(lookup);
  return previous;
}

std::string VZLastIpFilePath() {
  std::string folder = g_strDocumentPath;
  const size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
  if (folder.empty()) folder = "/";
  if (folder.back() != '/') folder += '/';
  return folder + kVZLastIpFileName;
}

QString VZReadLastIp() {
  QFile file(QString::fromStdString(VZLastIpFilePath()));
  if (!file.exists()) return QString();
  if (file.size() > kLastIpFileMaxSize || !file.open(QIODevice::ReadOnly)) {
    VZTraceAssertion(__FILE__, __LINE__, "lastip.dat unreadable");
    return QString();
  }
  QXmlStreamReader reader(&file);
  QString key;
  QString ip;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    if (reader.name() == QLatin1String("key")) {
      key = reader.readElementText();
    } else if (reader.name() == QLatin1String("string")) {
      const QString value = reader.readElementText();
      if (key == QLatin1String(kLastIpKey)) ip = value.trimmed();
      key.clear();
    } else {
      key.clear();
    }
  }
  if (reader.hasError() || (!ip.isEmpty() && !IsDottedIpv4(ip))) {
    VZTraceAssertion(__FILE__, __LINE__, "lastip.dat holds no address");
    return QString();
  }
  return ip;
}

int VZWriteLastIp(const std::string& ip) {
  return WriteLastIpTo(VZLastIpFilePath(), ip);
}

namespace {

int WriteLastIpTo(const std::string& path, const std::string& ip) {
  if (!IsDottedIpv4(QString::fromStdString(ip))) return 0;
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return 0;
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n\t<key>" +
      std::string(kLastIpKey) + "</key>\n\t<string>" + ip + "</string>\n</dict>\n</plist>\n";
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    file.cancelWriting();
    return 0;
  }
  return file.commit() ? 1 : 0;
}

}  // namespace

DomainObject::DomainObject(CVZCommunicationManager* manager)
    : m_pManager(manager), m_pShared(std::make_shared<Shared>()) {
  m_pShared->context = new QObject;
  m_pShared->owner = this;
}

DomainObject::~DomainObject() {
  EndTimer();
  QObject* context = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_pShared->lock);
    context = std::exchange(m_pShared->context, nullptr);
    m_pShared->owner = nullptr;
    m_pShared->current = 0;
  }
  // Outcomes already handed to the main thread go with their context.
  delete context;
}

void DomainObject::domainIP(const QString& host, int timeOutMs) {
  EndTimer();
  setIpNSString(host);
  std::shared_ptr<Shared> shared = m_pShared;
  uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(shared->lock);
    generation = ++shared->started;
    shared->current = generation;
  }
  m_pTimer = std::make_unique<CVZTimer>();
  m_pTimer->Init();
  m_pTimer->StartTimer(&DomainObject::TimeOutFired, this,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(generation)), timeOutMs, 0);

  // Hands an outcome to the main thread; it counts only while its resolution is still the awaited one.
  auto report = [shared, generation](bool ok, const std::string& ip) {
    std::lock_guard<std::mutex> lock(shared->lock);
    if (!shared->context) return;
    QMetaObject::invokeMethod(
        shared->context,
        [shared, generation, ok, ip] {
          DomainObject* self = nullptr;
          {
            std::lock_guard<std::mutex> inner(shared->lock);
            if (shared->current != generation) return;
            shared->current = 0;
            self = shared->owner;
          }
          if (!self) return;
          if (ok) {
            self->doSuccess(QString::fromLatin1(ip.c_str()));
          } else {
            self->doFail();
          }
        },
        Qt::QueuedConnection);
  };

  if (host.isEmpty() || !IsAscii(host)) {
    report(false, std::string());
    return;
  }
  const std::string name = host.toStdString();
  const std::string lastIpPath = VZLastIpFilePath();
  int queued = 0;
  {
    // Held while the lookup is queued, so a worker finishing the previous lookup cannot stop the thread
    // between the two.
    std::lock_guard<std::mutex> lock(shared->lock);
    std::shared_ptr<ExThread> worker =
        g_ThreadManager ? g_ThreadManager->getThread(VZThreadKind_DomainParse) : nullptr;
    queued = worker && worker->Perform([shared, generation, name, lastIpPath, report] {
      std::string ip;
      const bool found = Lookup(name, ip) && IsDottedIpv4(QString::fromStdString(ip));
      if (found) WriteLastIpTo(lastIpPath, ip);
      report(found, ip);
      // Each lookup gets a fresh worker, unless a newer one already waits behind this one.
      std::lock_guard<std::mutex> inner(shared->lock);
      if (shared->started == generation && g_ThreadManager)
        g_ThreadManager->cancelThread(VZThreadKind_DomainParse);
    });
  }
  // No worker to be had counts as a failed lookup.
  if (!queued) report(false, std::string());
}

void DomainObject::Abandon() {
  EndTimer();
  std::lock_guard<std::mutex> lock(m_pShared->lock);
  m_pShared->current = 0;
}

void DomainObject::TimeOutFired(void* obj, void* param) {
  auto* self = static_cast<DomainObject*>(obj);
  const auto generation = reinterpret_cast<uintptr_t>(param);
  {
    std::lock_guard<std::mutex> lock(self->m_pShared->lock);
    if (self->m_pShared->current != generation) return;
    self->m_pShared->current = 0;
  }
  self->doTimeout();
}

void DomainObject::doSuccess(const QString& address) {
  const QByteArray bytes = address.toLatin1();
  std::memset(m_ipAddr, 0, sizeof m_ipAddr);
  std::strncpy(m_ipAddr, bytes.constData(), sizeof m_ipAddr - 1);
  EndTimer();
  if (m_pManager) m_pManager->DomainSuccess(QString::fromLatin1(m_ipAddr));
}

void DomainObject::doFail() {
  EndTimer();
  if (m_pManager) m_pManager->DomainFail();
}

void DomainObject::doTimeout() {
  // The timer has fired; the lookup, if it still blocks, reports later and is dropped then. The worker is
  // not stopped here: that would hold the main thread until the lookup returns.
  if (m_pManager) m_pManager->DomainTimeOut();
}

void DomainObject::EndTimer() {
  if (m_pTimer) m_pTimer->EndTimer();
}
