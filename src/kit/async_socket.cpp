#include "kit/async_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "kit/smart_buffer.h"
#include "kit/vz_trace.h"

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0
#endif

namespace {

std::atomic<VZSocketAffairHook> g_affairHook{nullptr};
std::atomic<VZSocketNetworkHook> g_networkHook{nullptr};

// Bytes taken from the kernel per readiness notification.
constexpr int kReadChunkSize = 64 * 1024;

void SignAffair(int affair, const char* text, int log, int keep, int measure, int startAffair) {
  if (VZSocketAffairHook hook = g_affairHook.load()) hook(affair, text, log, keep, measure, startAffair);
}

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for events on fd until the deadline: 1 ready, 0 timed out, -1 failed (errno set).
int WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    int rc = ::poll(&entry, 1, MillisecondsLeft(deadline));
    if (rc > 0) return 1;
    if (rc == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

void VZSetSocketAffairHook(VZSocketAffairHook hook) {
  g_affairHook.store(hook);
}

void VZSetSocketNetworkHook(VZSocketNetworkHook hook) {
  g_networkHook.store(hook);
}

struct CVZAsyncSocket::Platform {
  int fd = -1;
  QSocketNotifier* pReadNotifier = nullptr;  // child of the loop object
  char readChunk[kReadChunkSize];
};

CVZAsyncSocket::CVZAsyncSocket() : m_pRecvBuffer(new CVZSmartBuffer(kVZSocketReceiveBufferSize)) {}

CVZAsyncSocket::~CVZAsyncSocket() {
  delete m_pRecvBuffer;
  m_pRecvBuffer = nullptr;
  CVZAsyncSocket::SocketClose();
  const bool inNotification = m_pDestroyed != nullptr;
  if (m_pDestroyed) *m_pDestroyed = true;
  if (QObject* loop = m_pLoop.load()) {
    QCoreApplication::removePostedEvents(loop);
    // A notifier whose handler is running must outlive the handler.
    if (inNotification || loop->thread() != QThread::currentThread()) {
      loop->deleteLater();
    } else {
      delete loop;
    }
  }
}

void CVZAsyncSocket::SetTimeOuts(int connectMs, int sendMs) {
  m_nConnectTimeOutMs = connectMs;
  m_nSendTimeOutMs = sendMs;
}

int CVZAsyncSocket::SocketCreate(int domain, int type, int protocol) {
  if (m_pSocket) SocketClose();
  SignAffair(2, nullptr, 1, 0, 0, 0);

  int fd = ::socket(domain, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (fd < 0) return -1;
  int on = 1;
#ifdef SO_NOSIGPIPE
  ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
  // Each request goes out whole in one send: holding it for the last one's acknowledgement (Nagle)
  // only makes a page's second request wait on the server's delayed acknowledgement.
  if (type == SOCK_STREAM) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

  QObject* loop = m_pLoop.load();
  if (loop && loop->thread() != QThread::currentThread()) {
    QCoreApplication::removePostedEvents(loop);
    loop->deleteLater();
    loop = nullptr;
  }
  if (!loop) {
    loop = new QObject();
    m_pLoop.store(loop);
  }

  auto* platform = new Platform;
  platform->fd = fd;
  // Read readiness is watched only once connected: an unconnected socket polls as hung up.
  platform->pReadNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, loop);
  platform->pReadNotifier->setEnabled(false);
  QObject::connect(platform->pReadNotifier, &QSocketNotifier::activated, loop, [this] { HandleReadable(); });
  m_pSocket = platform;
  m_nSendErrno.store(0);
  m_nSocketHandle.store(fd);
  return fd;
}

int CVZAsyncSocket::SocketConnect(const char* host, unsigned int port) {
  if (!host) return 0;
  if (VZSocketNetworkHook hook = g_networkHook.load()) hook();
  const unsigned int generation = m_nGeneration.load();
  const int fd = m_nSocketHandle.load();
  if (fd < 0 || !IsValid()) return kVZSocketError;

  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool addressOk = port <= 0xFFFF && ::inet_pton(AF_INET, host, &address.sin_addr) == 1;

  SignAffair(3, nullptr, 1, 1, 0, 0);
  int result = 0;
  int code = 0;
  if (!addressOk) {
    VZ_ASSERT_FAIL();
    result = kVZSocketError;
    code = EINVAL;
  } else if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == EINPROGRESS || errno == EINTR) {
      const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_nConnectTimeOutMs);
      const int ready = WaitFor(fd, POLLOUT, deadline);
      if (ready > 0) {
        socklen_t size = sizeof code;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &size) != 0) code = errno;
      } else if (ready == 0) {
        code = ETIMEDOUT;
      } else {
        code = errno;
      }
      if (code != 0) {
        result = ready == 0 ? kVZSocketTimeOut : kVZSocketError;
        // Dissolve the failed or pending attempt, so the same socket can connect again.
        sockaddr unspecified;
        std::memset(&unspecified, 0, sizeof unspecified);
        unspecified.sa_family = AF_UNSPEC;
        ::connect(fd, &unspecified, sizeof unspecified);
      }
    } else {
      code = errno != 0 ? errno : EIO;
      result = kVZSocketError;
    }
  }

  if (result == 0) {
    SignAffair(4, nullptr, 1, 1, 1, 3);
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "error code=%d", result);
    SignAffair(5, text, 1, 1, 1, 3);
  }

  if (QObject* loop = m_pLoop.load()) {
    QMetaObject::invokeMethod(
        loop, [this, generation, code] { HandleConnectOutcome(generation, code); }, Qt::QueuedConnection);
  }
  return result;
}

void CVZAsyncSocket::HandleConnectOutcome(unsigned int generation, int code) {
  if (generation != m_nGeneration.load() || !m_pSocket) return;
  if (code == 0) m_pSocket->pReadNotifier->setEnabled(true);
  bool destroyed = false;
  bool* outer = m_pDestroyed;
  m_pDestroyed = &destroyed;
  SocketCallBack(m_pSocket->fd, kVZSocketCallBackConnect, nullptr,
                 reinterpret_cast<const void*>(static_cast<intptr_t>(code)), this);
  if (destroyed) {
    if (outer) *outer = true;
    return;
  }
  m_pDestroyed = outer;
}

void CVZAsyncSocket::HandleReadable() {
  if (!m_pSocket) return;
  Platform* platform = m_pSocket;
  ssize_t count;
  do {
    count = ::recv(platform->fd, platform->readChunk, sizeof platform->readChunk, 0);
  } while (count < 0 && errno == EINTR);
  if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;

  int code = 0;
  if (count <= 0) {
    // End of stream: report it once. A broken pipe seen by the sender explains it and stays silent.
    code = count < 0 ? errno : (m_nSendErrno.load() == EPIPE ? EPIPE : 0);
    platform->pReadNotifier->setEnabled(false);
    count = 0;
  }
  VZSocketData data{platform->readChunk, static_cast<int>(count)};
  bool destroyed = false;
  bool* outer = m_pDestroyed;
  m_pDestroyed = &destroyed;
  errno = code;
  SocketCallBack(platform->fd, kVZSocketCallBackData, nullptr, &data, this);
  if (destroyed) {
    if (outer) *outer = true;
    return;
  }
  m_pDestroyed = outer;
}

void CVZAsyncSocket::AppendReceived(const char* bytes, int length) {
  if (m_nRecvOffset > 0) {
    const int unread = m_pRecvBuffer->GetBufferLen() - m_nRecvOffset;
    std::memmove(m_pRecvBuffer->GetBuffer(), m_pRecvBuffer->GetBuffer() + m_nRecvOffset, unread);
    m_pRecvBuffer->SetLength(unread);
    m_nRecvOffset = 0;
  }
  m_pRecvBuffer->Append(bytes, length);
}

void CVZAsyncSocket::SocketCallBack(int socket, int kind, const void*, const void* data, void* info) {
  // The end of stream is judged by the errno of the delivery, whatever the recorders do to it.
  const int deliveryErrno = errno;
  if (socket < 0 || !info) return;
  auto* self = static_cast<CVZAsyncSocket*>(info);
  if (kind == kVZSocketCallBackData) {
    if (!data) return;
    const auto* delivery = static_cast<const VZSocketData*>(data);
    SignAffair(12, nullptr, 0, 1, 1, 9);
    char text[64];
    std::snprintf(text, sizeof text, "receive data size=%d", delivery->nLength);
    SignAffair(13, text, 1, 0, 1, 12);
    if (delivery->pBytes && delivery->nLength > 0) {
      self->AppendReceived(delivery->pBytes, delivery->nLength);
      SignAffair(11, nullptr, 0, 1, 0, 0);
      self->OnReceive(0);
      SignAffair(14, text, 1, 0, 1, 11);
    } else if (delivery->nLength == 0 && self->IsValid()) {
      errno = deliveryErrno;
      CVZSocketError error = getErrnoError();
      if (error.nCode != kVZSocketBrokenPipe) self->OnReceive(-1);
      SignAffair(15, nullptr, 1, 0, 0, 0);
    }
  } else if (kind == kVZSocketCallBackConnect) {
    const int code = static_cast<int>(reinterpret_cast<intptr_t>(data));
    self->OnConnect(code);
    SignAffair(code == 0 ? 6 : 7, nullptr, 1, 0, 0, 0);
  }
}

CVZSocketError CVZAsyncSocket::getErrnoError() {
  CVZSocketError error;
  error.nCode = errno;
  error.strDescription = std::generic_category().message(error.nCode);
  return error;
}

int CVZAsyncSocket::SocketSend(const void* data, unsigned int length, unsigned int) {
  SignAffair(8, nullptr, 0, 1, 0, 0);
  const int fd = m_nSocketHandle.load();
  int result = 0;
  if (fd < 0 || (!data && length > 0) || length > static_cast<unsigned int>(INT32_MAX)) {
    result = kVZSocketError;
  } else {
    const char* bytes = static_cast<const char*>(data);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_nSendTimeOutMs);
    unsigned int sent = 0;
    // The kernel may take the bytes in pieces; the rest waits for room until the deadline.
    while (sent < length) {
      ssize_t count = ::send(fd, bytes + sent, length - sent, MSG_NOSIGNAL);
      if (count > 0) {
        sent += static_cast<unsigned int>(count);
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        const int ready = WaitFor(fd, POLLOUT, deadline);
        if (ready > 0) continue;
        if (ready == 0) {
          result = kVZSocketTimeOut;
          break;
        }
      }
      m_nSendErrno.store(errno);
      result = kVZSocketError;
      break;
    }
  }
  if (result == 0) {
    SignAffair(9, nullptr, 1, 1, 1, 8);
    OnSend(0);
    return static_cast<int>(length);
  }
  OnSend(result);
  return result;
}

int CVZAsyncSocket::SocketReceive(void* dest, unsigned int capacity, unsigned int) {
  if (!m_pRecvBuffer) return 0;
  const int unread = m_pRecvBuffer->GetBufferLen() - m_nRecvOffset;
  if (unread <= 0) return 0;
  if (!dest) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  const char* start = m_pRecvBuffer->GetBuffer() + m_nRecvOffset;
  if (capacity >= static_cast<unsigned int>(unread)) {
    std::memcpy(dest, start, static_cast<size_t>(unread));
    m_pRecvBuffer->Empty();
    m_nRecvOffset = 0;
    return unread;
  }
  std::memcpy(dest, start, capacity);
  m_nRecvOffset += static_cast<int>(capacity);
  return static_cast<int>(capacity);
}

int CVZAsyncSocket::SocketClose() {
  if (!m_pSocket) return 1;
  Platform* platform = m_pSocket;
  m_pSocket = nullptr;
  m_nGeneration.fetch_add(1);
  m_nSocketHandle.store(-1);
  QSocketNotifier* notifier = platform->pReadNotifier;
  VZ_ASSERT(notifier->thread() == QThread::currentThread());
  if (notifier->thread() == QThread::currentThread()) notifier->setEnabled(false);
  QObject::disconnect(notifier, nullptr, nullptr, nullptr);
  // Its activation may be the caller further up the stack.
  notifier->deleteLater();
  ::close(platform->fd);
  delete platform;
  return 1;
}

// The handle is set and cleared together with the platform socket and is safe to read from any thread.
int CVZAsyncSocket::IsValid() {
  return m_nSocketHandle.load() >= 0 ? 1 : 0;
}
