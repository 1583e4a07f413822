#include "kit/async_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "support/qt_loop.h"

namespace {

using vztest::PumpUntil;

using vztest::Pump;

// A plain listening socket on 127.0.0.1 with an ephemeral port.
class Listener {
 public:
  explicit Listener(int backlog = 8, bool listening = true) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (listening) ::listen(m_fd, backlog);
    socklen_t size = sizeof address;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
  }
  ~Listener() { ::close(m_fd); }

  unsigned int port() const { return m_port; }
  // A blocking peer descriptor, or -1 when nobody connected within 3 s.
  int Accept() {
    pollfd entry{m_fd, POLLIN, 0};
    if (::poll(&entry, 1, 3000) != 1) return -1;
    return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
  }

 private:
  int m_fd = -1;
  unsigned int m_port = 0;
};

class RecordingSocket : public CVZAsyncSocket {
 public:
  void OnConnect(int result) override {
    connects.push_back(result);
    connectThread = std::this_thread::get_id();
    if (onConnect) onConnect(result);
  }
  void OnReceive(int result) override {
    receives.push_back(result);
    if (onReceive) onReceive(result);
  }
  void OnSend(int result) override {
    std::lock_guard<std::mutex> lock(sendMutex);
    sends.push_back(result);
  }
  std::vector<int> Sends() {
    std::lock_guard<std::mutex> lock(sendMutex);
    return sends;
  }
  // Drains everything buffered now.
  std::string Drain() {
    std::string all;
    char chunk[1024];
    int count;
    while ((count = SocketReceive(chunk, sizeof chunk, 0)) > 0) all.append(chunk, count);
    return all;
  }
  int handle() const { return m_handle; }
  int Create() { return m_handle = SocketCreate(AF_INET, SOCK_STREAM, 0); }

  std::vector<int> connects;
  std::vector<int> receives;
  std::thread::id connectThread;
  std::function<void(int)> onConnect;
  std::function<void(int)> onReceive;

 private:
  std::mutex sendMutex;
  std::vector<int> sends;
  int m_handle = -1;
};

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    ASSERT_GT(count, 0);
    done += static_cast<size_t>(count);
  }
}

void SetBufferSizes(int fd, int size) {
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

// Creates and connects socket to listener and returns the accepted peer.
int ConnectPair(RecordingSocket& socket, Listener& listener) {
  if (socket.Create() < 0) return -1;
  if (socket.SocketConnect("127.0.0.1", listener.port()) != 0) return -1;
  if (!PumpUntil([&] { return !socket.connects.empty(); })) return -1;
  return listener.Accept();
}

TEST(AsyncSocketConnectTest, OutcomeOfConnectOnWorkerThreadArrivesOnCreatingLoop) {
  Listener listener;
  RecordingSocket socket;
  ASSERT_GE(socket.Create(), 0);
  EXPECT_EQ(socket.IsValid(), 1);

  int result = 99;
  std::thread worker([&] { result = socket.SocketConnect("127.0.0.1", listener.port()); });
  worker.join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(socket.connects.empty());

  ASSERT_TRUE(PumpUntil([&] { return !socket.connects.empty(); }));
  EXPECT_EQ(socket.connects, std::vector<int>{0});
  EXPECT_EQ(socket.connectThread, std::this_thread::get_id());
  int peer = listener.Accept();
  EXPECT_GE(peer, 0);
  Pump(20);
  EXPECT_EQ(socket.connects.size(), 1u);
  ::close(peer);
}

TEST(AsyncSocketConnectTest, RefusedConnectReportsErrorAndSocketConnectsLater) {
  Listener closedPort(8, /*listening=*/false);
  Listener listener;
  RecordingSocket socket;
  ASSERT_GE(socket.Create(), 0);
  EXPECT_EQ(socket.SocketConnect("127.0.0.1", closedPort.port()), kVZSocketError);
  ASSERT_TRUE(PumpUntil([&] { return !socket.connects.empty(); }));
  EXPECT_EQ(socket.connects, std::vector<int>{ECONNREFUSED});

  EXPECT_EQ(socket.SocketConnect("127.0.0.1", listener.port()), 0);
  ASSERT_TRUE(PumpUntil([&] { return socket.connects.size() == 2; }));
  EXPECT_EQ(socket.connects[1], 0);
}

TEST(AsyncSocketConnectTest, ConnectTimesOutAgainstFullBacklog) {
  // With backlog 0 the kernel queues one connection and then drops further SYNs, so a connect hangs.
  Listener full(0);
  std::vector<int> fillers;
  bool hanging = false;
  for (int i = 0; i < 4 && !hanging; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(full.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    pollfd entry{fd, POLLOUT, 0};
    hanging = ::poll(&entry, 1, 150) == 0;
    fillers.push_back(fd);
  }
  if (!hanging) {
    for (int fd : fillers) ::close(fd);
    GTEST_SKIP() << "loopback accepted every connection; no time-out to provoke";
  }

  RecordingSocket socket;
  socket.SetTimeOuts(150, 1000);
  ASSERT_GE(socket.Create(), 0);
  EXPECT_EQ(socket.SocketConnect("127.0.0.1", full.port()), kVZSocketTimeOut);
  ASSERT_TRUE(PumpUntil([&] { return !socket.connects.empty(); }));
  EXPECT_EQ(socket.connects, std::vector<int>{ETIMEDOUT});

  // The abandoned attempt does not block a retry on the same socket.
  Listener listener;
  EXPECT_EQ(socket.SocketConnect("127.0.0.1", listener.port()), 0);
  ASSERT_TRUE(PumpUntil([&] { return socket.connects.size() == 2; }));
  EXPECT_EQ(socket.connects[1], 0);
  for (int fd : fillers) ::close(fd);
}

int g_networkHookCalls = 0;

TEST(AsyncSocketConnectTest, GuardsAndBadAddresses) {
  g_networkHookCalls = 0;
  VZSetSocketNetworkHook([] { ++g_networkHookCalls; });
  RecordingSocket socket;
  EXPECT_EQ(socket.IsValid(), 0);
  EXPECT_EQ(socket.SocketConnect(nullptr, 80), 0);
  EXPECT_EQ(g_networkHookCalls, 0);
  EXPECT_EQ(socket.SocketConnect("127.0.0.1", 80), kVZSocketError);
  EXPECT_EQ(g_networkHookCalls, 1);
  EXPECT_EQ(socket.SocketSend("x", 1, 0), kVZSocketError);
  EXPECT_EQ(socket.Sends(), std::vector<int>{kVZSocketError});
  Pump(20);
  EXPECT_TRUE(socket.connects.empty());

  // Addresses that cannot be built still end in one failed connect notification.
  ASSERT_GE(socket.Create(), 0);
  for (auto [host, port] :
       {std::pair<const char*, unsigned int>{"localhost", 80}, {"127.0.0.256", 80}, {"127.0.0.1", 70000}}) {
    SCOPED_TRACE(host);
    socket.connects.clear();
    EXPECT_EQ(socket.SocketConnect(host, port), kVZSocketError);
    ASSERT_TRUE(PumpUntil([&] { return !socket.connects.empty(); }));
    EXPECT_EQ(socket.connects, std::vector<int>{EINVAL});
  }
  VZSetSocketNetworkHook(nullptr);
}

TEST(AsyncSocketLifecycleTest, CreateAgainClosesThePreviousSocket) {
  Listener listener;
  RecordingSocket socket;
  int peer = ConnectPair(socket, listener);
  ASSERT_GE(peer, 0);

  ASSERT_GE(socket.Create(), 0);
  EXPECT_EQ(socket.IsValid(), 1);
  char byte;
  EXPECT_EQ(::recv(peer, &byte, 1, 0), 0);  // the old connection was closed
  ::close(peer);

  EXPECT_EQ(socket.SocketClose(), 1);
  EXPECT_EQ(socket.IsValid(), 0);
  EXPECT_EQ(socket.SocketClose(), 1);
  EXPECT_EQ(socket.SocketCreate(9999, SOCK_STREAM, 0), -1);
  EXPECT_EQ(socket.IsValid(), 0);
}

TEST(AsyncSocketLifecycleTest, PendingConnectOutcomeOfClosedSocketIsDropped) {
  Listener listener;
  RecordingSocket socket;
  ASSERT_GE(socket.Create(), 0);
  EXPECT_EQ(socket.SocketConnect("127.0.0.1", listener.port()), 0);
  socket.SocketClose();
  ASSERT_GE(socket.Create(), 0);
  Pump(30);
  EXPECT_TRUE(socket.connects.empty());
}

TEST(AsyncSocketReceiveTest, DrainsInPiecesInArrivalOrder) {
  Listener listener;
  RecordingSocket socket;
  char dest[4096];
  EXPECT_EQ(socket.SocketReceive(dest, sizeof dest, 0), 0);
  int peer = ConnectPair(socket, listener);
  ASSERT_GE(peer, 0);

  const std::string a = Pattern(1000);
  WriteAll(peer, a);
  ASSERT_TRUE(PumpUntil([&] { return !socket.receives.empty(); }));
  // One small write on loopback arrives in one piece.
  std::string got;
  ASSERT_EQ(socket.SocketReceive(dest, 300, 0), 300);
  got.append(dest, 300);

  const std::string b(500, 'b');
  WriteAll(peer, b);
  ::close(peer);
  ASSERT_TRUE(PumpUntil([&] { return !socket.receives.empty() && socket.receives.back() == -1; }));
  EXPECT_EQ(socket.SocketReceive(dest, 200, 0), 200);
  got.append(dest, 200);
  int rest = socket.SocketReceive(dest, sizeof dest, 0);
  EXPECT_EQ(rest, 1000);
  got.append(dest, rest);
  EXPECT_EQ(got, a + b);
  EXPECT_EQ(socket.SocketReceive(dest, sizeof dest, 0), 0);
}

TEST(AsyncSocketReceiveTest, PeerCloseIsReportedOnceAndLaterSendsFailWithoutSigpipe) {
  static volatile sig_atomic_t sigpipes = 0;
  struct sigaction action {
  }, previous{};
  action.sa_handler = [](int) { sigpipes = sigpipes + 1; };
  sigaction(SIGPIPE, &action, &previous);

  Listener listener;
  RecordingSocket socket;
  int peer = ConnectPair(socket, listener);
  ASSERT_GE(peer, 0);
  WriteAll(peer, "bye");
  ::close(peer);
  ASSERT_TRUE(PumpUntil([&] { return !socket.receives.empty() && socket.receives.back() == -1; }));
  Pump(50);
  EXPECT_EQ(socket.receives, (std::vector<int>{0, -1}));
  EXPECT_EQ(socket.Drain(), "bye");
  EXPECT_EQ(socket.IsValid(), 1);

  // The first write after the close draws a reset; the next one meets the broken pipe.
  int result = 0;
  for (int i = 0; i < 50 && result >= 0; ++i) {
    result = socket.SocketSend("ping", 4, 0);
    if (result >= 0) Pump(5);
  }
  EXPECT_EQ(result, kVZSocketError);
  EXPECT_EQ(socket.Sends().back(), kVZSocketError);
  EXPECT_EQ(sigpipes, 0);
  sigaction(SIGPIPE, &previous, nullptr);
}

TEST(AsyncSocketReceiveTest, EndOfStreamIsSilentOnlyAfterBrokenPipe) {
  const std::pair<int, std::vector<int>> cases[] = {{0, {-1}}, {ECONNRESET, {-1}}, {EPIPE, {}}};
  for (const auto& [error, expected] : cases) {
    SCOPED_TRACE(error);
    RecordingSocket socket;
    ASSERT_GE(socket.Create(), 0);
    VZSocketData end{nullptr, 0};
    errno = error;
    CVZAsyncSocket::SocketCallBack(socket.handle(), kVZSocketCallBackData, nullptr, &end, &socket);
    EXPECT_EQ(socket.receives, expected);
  }
  // Without a platform socket an end of stream is not reported.
  RecordingSocket closed;
  VZSocketData end{nullptr, 0};
  errno = 0;
  CVZAsyncSocket::SocketCallBack(3, kVZSocketCallBackData, nullptr, &end, &closed);
  EXPECT_TRUE(closed.receives.empty());
}

TEST(AsyncSocketSendTest, LargeBufferArrivesWholeThroughSmallKernelBuffers) {
  Listener listener;
  RecordingSocket socket;
  socket.SetTimeOuts(5000, 10000);
  int peer = ConnectPair(socket, listener);
  ASSERT_GE(peer, 0);
  // Smaller than the payload, so the kernel takes it in many pieces (tiny buffers would stall on
  // delayed acknowledgements instead).
  SetBufferSizes(socket.handle(), 64 * 1024);
  SetBufferSizes(peer, 64 * 1024);

  const std::string payload = Pattern(3 * 1024 * 1024 + 17);
  std::string received;
  std::thread reader([&] {
    char chunk[8192];
    while (received.size() < payload.size()) {
      ssize_t count = ::recv(peer, chunk, sizeof chunk, 0);
      if (count <= 0) break;
      received.append(chunk, static_cast<size_t>(count));
    }
  });
  // The send path runs on a worker queue, so the send blocks that thread, not the loop.
  int result = 0;
  std::thread sender([&] { result = socket.SocketSend(payload.data(), payload.size(), 0); });
  sender.join();
  if (result != static_cast<int>(payload.size())) ::shutdown(peer, SHUT_RDWR);
  reader.join();
  EXPECT_EQ(result, static_cast<int>(payload.size()));
  EXPECT_EQ(socket.Sends(), std::vector<int>{0});
  EXPECT_TRUE(received == payload);
  ::close(peer);
}

// A page asks in several small requests at once; with Nagle's hold the second waits for the server's
// delayed acknowledgement of the first.
TEST(AsyncSocketSendTest, SmallRequestsLeaveWithoutWaitingForTheLastAcknowledgement) {
  RecordingSocket socket;
  const int fd = socket.Create();
  ASSERT_GE(fd, 0);
  int noDelay = 0;
  socklen_t size = sizeof noDelay;
  ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
  EXPECT_NE(noDelay, 0);
}

TEST(AsyncSocketSendTest, SendTimesOutWhenPeerNeverReads) {
  Listener listener;
  RecordingSocket socket;
  socket.SetTimeOuts(5000, 100);
  int peer = ConnectPair(socket, listener);
  ASSERT_GE(peer, 0);
  SetBufferSizes(socket.handle(), 4096);
  SetBufferSizes(peer, 4096);
  const std::string payload(8 * 1024 * 1024, 'x');
  EXPECT_EQ(socket.SocketSend(payload.data(), payload.size(), 0), kVZSocketTimeOut);
  EXPECT_EQ(socket.Sends(), std::vector<int>{kVZSocketTimeOut});
  ::close(peer);
}

TEST(AsyncSocketLifecycleTest, NotificationsMayCloseOrDeleteTheSocket) {
  Listener listener;
  {
    RecordingSocket socket;
    socket.onConnect = [&](int) { socket.SocketClose(); };
    ASSERT_GE(socket.Create(), 0);
    EXPECT_EQ(socket.SocketConnect("127.0.0.1", listener.port()), 0);
    ASSERT_TRUE(PumpUntil([&] { return !socket.connects.empty(); }));
    EXPECT_EQ(socket.IsValid(), 0);
    int peer = listener.Accept();
    WriteAll(peer, "data");
    Pump(30);
    EXPECT_TRUE(socket.receives.empty());
    ::close(peer);
  }

  auto* socket = new RecordingSocket;
  bool deleted = false;
  socket->onReceive = [&](int) {
    deleted = true;
    delete socket;
  };
  int peer = ConnectPair(*socket, listener);
  ASSERT_GE(peer, 0);
  WriteAll(peer, "data");
  ::close(peer);
  ASSERT_TRUE(PumpUntil([&] { return deleted; }));
  Pump(30);
}

std::mutex g_affairMutex;
std::vector<std::pair<int, std::string>> g_affairs;

TEST(AsyncSocketAffairTest, EachStepIsRecordedThroughTheInstalledHook) {
  g_affairs.clear();
  VZSetSocketAffairHook([](int affair, const char* text, int, int, int, int) {
    std::lock_guard<std::mutex> lock(g_affairMutex);
    g_affairs.emplace_back(affair, text ? text : "");
  });
  Listener listener;
  Listener closedPort(8, false);
  {
    RecordingSocket socket;
    int peer = ConnectPair(socket, listener);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(socket.SocketSend("x", 1, 0), 1);
    WriteAll(peer, "hello");
    ASSERT_TRUE(PumpUntil([&] { return !socket.receives.empty(); }));
    ::close(peer);
  }
  {
    RecordingSocket socket;
    ASSERT_GE(socket.Create(), 0);
    EXPECT_EQ(socket.SocketConnect("127.0.0.1", closedPort.port()), kVZSocketError);
    ASSERT_TRUE(PumpUntil([&] { return !socket.connects.empty(); }));
  }
  VZSetSocketAffairHook(nullptr);

  const std::vector<std::pair<int, std::string>> expected = {{2, ""},
                                                             {3, ""},
                                                             {4, ""},
                                                             {6, ""},
                                                             {8, ""},
                                                             {9, ""},
                                                             {12, ""},
                                                             {13, "receive data size=5"},
                                                             {11, ""},
                                                             {14, "receive data size=5"},
                                                             {2, ""},
                                                             {3, ""},
                                                             {5, "error code=-1"},
                                                             {7, ""}};
  EXPECT_EQ(g_affairs, expected);
}

}  // namespace
