// DomainObject: resolves a configured server's host name on the named worker "domainParse" under a
// time-out and reports exactly one outcome of each resolution to the communication manager on the main
// thread. The last address it resolved is kept in "lastip.dat" for a time-out to fall back on.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

class CVZCommunicationManager;
class CVZTimer;

constexpr char kVZLastIpFileName[] = "lastip.dat";
// Room for a dotted IPv4 address and its terminator.
constexpr int kVZIpAddrSize = 20;

// The host lookup: 1 with the first IPv4 address of host as dotted text in ip, else 0. Runs on the worker.
using VZHostLookup = std::function<int(const std::string& host, std::string& ip)>;
// Installs a lookup in place of the system's (tests); an empty one restores it. Returns the previous one.
VZHostLookup VZSetHostLookup(VZHostLookup lookup);

// "lastip.dat" lies in the platform's documents folder, the parent of the app's document folder.
std::string VZLastIpFilePath();
// The saved address; empty when there is no file or it holds no valid dotted IPv4 address.
QString VZReadLastIp();
// Rewrites the file atomically with {"ip": ip}; 1, or 0 when it could not be written.
int VZWriteLastIp(const std::string& ip);

class DomainObject {
 public:
  // manager is borrowed and outlives the object (it owns it).
  explicit DomainObject(CVZCommunicationManager* manager);
  ~DomainObject();
  DomainObject(const DomainObject&) = delete;
  DomainObject& operator=(const DomainObject&) = delete;

  // Starts resolving host; a resolution still running is abandoned. Its one outcome reaches the manager
  // later on this thread: DomainSuccess, DomainFail, or DomainTimeOut once timeOutMs have passed.
  void domainIP(const QString& host, int timeOutMs);
  // No outcome of the running resolution reaches the manager any more.
  void Abandon();

  QString ipNSString() const { return m_ipNSString; }
  void setIpNSString(const QString& host) { m_ipNSString = host; }

  struct Shared;

 private:
  static void TimeOutFired(void* self, void* param);
  void doSuccess(const QString& address);
  void doFail();
  void doTimeout();
  void EndTimer();

  CVZCommunicationManager* m_pManager;
  std::unique_ptr<CVZTimer> m_pTimer;
  char m_ipAddr[kVZIpAddrSize] = {};
  QString m_ipNSString;
  std::shared_ptr<Shared> m_pShared;
};
