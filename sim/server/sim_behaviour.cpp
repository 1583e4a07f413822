/*
 * Makes a simulated server misbehave on request, so that a client's handling of failures can be
 * exercised. A behaviour applies to a whole server and acts at fixed points: on accept, before
 * answering, on the session reply and on delivery. A fault applies to one request id, optionally
 * only when a field matches, and may run out after a number of uses. A server group gives each
 * extra server its own copy of the configuration, which keeps both its behaviour and its fault
 * counts separate.
 */
#include "server/sim_behaviour.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "comm/comm_session.h"
#include "server/sim_config.h"
#include "server/sim_replies.h"
#include "server/sim_request.h"
#include "server/sim_server.h"

namespace vzsim {

// Names match exactly, lower case included. An unknown name returns 0 and leaves the caller's
// value alone, so a default set beforehand survives.
int ParseSimBehaviour(const std::string& text, SimBehaviour& behaviour) {
  static const std::map<std::string, SimBehaviour> kNames = {
      {"ok", SimBehaviour::Ok},         {"refuse", SimBehaviour::Refuse}, {"close", SimBehaviour::Close},
      {"silent", SimBehaviour::Silent}, {"late", SimBehaviour::Late},     {"cut", SimBehaviour::Cut},
      {"next", SimBehaviour::Next},     {"short", SimBehaviour::Short},
  };
  auto found = kNames.find(text);
  if (found == kNames.end()) return 0;
  behaviour = found->second;
  return 1;
}

int ParseSimFaultKind(const std::string& text, SimFaultKind& kind) {
  static const std::map<std::string, SimFaultKind> kNames = {
      {"truncate", SimFaultKind::Truncate},
      {"huge-start-row", SimFaultKind::HugeStartRow},
      {"unordered-bars", SimFaultKind::UnorderedBars},
      {"foreign-code", SimFaultKind::ForeignCode},
      {"empty-list", SimFaultKind::EmptyList},
      {"unanswered", SimFaultKind::Unanswered},
      {"late", SimFaultKind::Late},
  };
  auto found = kNames.find(text);
  if (found == kNames.end()) return 0;
  kind = found->second;
  return 1;
}

namespace {

// The casts are needed because tolower is undefined for negative values, which a plain char can
// hold for bytes above 0x7F.
bool SameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Whether the section holds the fault's line, itself or in its address's query.
bool FaultTouches(const SimFault& fault, const SimSection* section) {
  // A fault without a key applies to each request with its id, even one that has no section.
  if (fault.whenKey.empty()) return true;
  if (!section) return false;
  // The bank forms spell reqctrl "reqCtrl": a key is matched whatever its case.
  for (const auto& [key, value] : section->values)
    if (SameKey(key, fault.whenKey) && value == fault.whenValue) return true;
  const std::string* address = section->Find("url");
  if (!address) return false;
  const size_t query = address->find('?');
  if (query == std::string::npos) return false;
  const std::string wanted = fault.whenKey + "=" + fault.whenValue;
  // Compares the query piece by piece, so "b=2" does not match inside "ab=2" or "b=25". For
  // "x?a=1&b=2" the first piece runs from 2 to 5 and the second from 6 to the end at 9. Pieces are
  // compared as written, without decoding.
  size_t at = query + 1;
  while (at <= address->size()) {
    const size_t end = std::min(address->find('&', at), address->size());
    if (address->compare(at, end - at, wanted) == 0) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

// A request that does not meet the fault's condition returns before the count, so it uses up none
// of the allowed times.
SimFaultKind SimTakeFault(const SimConfig& config, long requestId, int* delayMs, const SimSection* section) {
  auto fault = config.faults.find(requestId);
  if (fault == config.faults.end()) return SimFaultKind::None;
  if (!FaultTouches(fault->second, section)) return SimFaultKind::None;
  // Counted per server across its connections: a reconnect does not bring the fault back.
  static std::mutex mutex;
  // The configuration's address stands for the server, which works because each extra server has
  // its own copy that does not move.
  static std::map<std::pair<const SimConfig*, long>, int> used;
  std::lock_guard<std::mutex> lock(mutex);
  int& n = used[{&config, requestId}];
  // A count of 2 faults the first two matching requests, at n = 0 and 1, and lets the third
  // through. Zero or less means no limit.
  if (fault->second.nCount > 0 && n >= fault->second.nCount) return SimFaultKind::None;
  ++n;
  if (delayMs) *delayMs = fault->second.nDelayMs;
  return fault->second.kind;
}

// Passes half the data's size, rounded down, as the last argument: 101 bytes give 50.
std::string SimTruncatedFrame(uint32_t packetId, uint32_t type, uint16_t instanceId, uint32_t pageId,
                              const std::string& data) {
  return BuildAnswerFrame(packetId, type, instanceId, pageId, data, data.size() / 2);
}

// The result differs from the code asked for in every case, including when that code is the usual
// substitute itself.
std::string SimForeignCode(const std::string& code) {
  return code == "000001" ? "600000" : "000001";
}

SimRefusingPort::~SimRefusingPort() {
  if (m_fd >= 0) ::close(m_fd);
}

// The socket is bound but never put into listening, so the port is held while connections to it
// are refused. Port 0 lets the system choose, and getsockname then reads the number back.
int SimRefusingPort::Bind(int port, std::string& error) {
  if (port < 0 || port > 0xFFFF) {
    error = "bad port " + std::to_string(port);
    return 0;
  }
  m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return 0;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t size = sizeof address;
  if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    error = "cannot bind 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    return 0;
  }
  m_nPort = ntohs(address.sin_port);
  return 1;
}

void SimOnAccept(QTcpSocket* socket, const SimConfig& config) {
  if (config.behaviour != SimBehaviour::Close) return;
  // The close waits for the event loop, so the accepting code finishes with the socket first. With
  // the socket as context, the call is dropped if the socket is destroyed earlier.
  QTimer::singleShot(0, socket, [socket] { socket->disconnectFromHost(); });
}

int SimAnswers(const SimConfig& config) {
  return config.behaviour == SimBehaviour::Silent ? 0 : 1;
}

constexpr size_t kShortReplySize = static_cast<size_t>(kVZSessionReplyMinSize);

// Next sets a bit in byte 0, where BuildLoginSessionReply puts the flags, and keeps the others.
// Short cuts to one byte below the minimum and leaves a reply that is already shorter as it is.
void SimShapeSessionReply(const SimConfig& config, std::string& reply) {
  if (config.behaviour == SimBehaviour::Next && !reply.empty()) {
    reply[0] = static_cast<char>(static_cast<uint8_t>(reply[0]) | kVZSessionFlagNextServer);
  } else if (config.behaviour == SimBehaviour::Short && reply.size() >= kShortReplySize) {
    reply.resize(kShortReplySize - 1);
  }
}

void SimDeliver(QTcpSocket* socket, const SimConfig& config, const std::string& frame) {
  switch (config.behaviour) {
    case SimBehaviour::Late:
      // The frame is captured by copy because the caller's string may be gone when the timer
      // fires. The client may have left by then, hence the state check.
      QTimer::singleShot(config.nAnswerDelayMs, socket, [socket, frame] {
        if (socket->state() == QAbstractSocket::ConnectedState)
          socket->write(frame.data(), static_cast<qint64>(frame.size()));
      });
      return;
    case SimBehaviour::Cut: {
      // Half a frame, then the end of the stream: the client never gets a whole answer.
      const size_t part = frame.size() > 1 ? frame.size() / 2 : 0;
      socket->write(frame.data(), static_cast<qint64>(part));
      socket->disconnectFromHost();
      return;
    }
    default:
      socket->write(frame.data(), static_cast<qint64>(frame.size()));
      return;
  }
}

int NextSimConnectionNumber() {
  static std::atomic<int> next{1};
  return next++;
}

// Reads "8080:late" as port and behaviour, split at the first colon. The option changes only when
// both parts are valid.
int ParseSimServerOption(const std::string& text, SimServerOption& option) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return 0;
  char* end = nullptr;
  const std::string port = text.substr(0, colon);
  const long value = std::strtol(port.c_str(), &end, 10);
  if (!end || *end != '\0' || value < 0 || value > 0xFFFF) return 0;
  if (!ParseSimBehaviour(text.substr(colon + 1), option.behaviour)) return 0;
  option.nPort = static_cast<int>(value);
  return 1;
}

SimServerGroup::SimServerGroup(const SimConfig& config, SimRecorder& recorder)
    : m_config(config), m_recorder(recorder) {}

SimServerGroup::~SimServerGroup() {
  // Servers before the configurations they read.
  m_servers.clear();
  m_configs.clear();
}

int SimServerGroup::Listen(const std::vector<SimServerOption>& options, std::string& error) {
  for (const SimServerOption& option : options) {
    // Held on the heap so that its address stays the same when the pointer moves into the vector;
    // the server is built on that object.
    auto config = std::make_unique<SimConfig>(m_config);
    config->nPort = option.nPort;
    config->behaviour = option.behaviour;
    auto server = std::make_unique<SimServer>(*config, m_recorder);
    // Stops at the first port that fails. Servers started before it stay in the group until it is
    // destroyed.
    if (!server->Listen(option.nPort, error)) return 0;
    m_configs.push_back(std::move(config));
    m_servers.push_back(std::move(server));
  }
  return 1;
}

std::vector<int> SimServerGroup::Ports() const {
  std::vector<int> ports;
  for (const auto& server : m_servers) ports.push_back(server->Port());
  return ports;
}

}  // namespace vzsim
