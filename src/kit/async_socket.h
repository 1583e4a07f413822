// The kit's TCP socket: a non-blocking POSIX socket watched on the event loop of the thread that creates
// it. Connect outcomes, received bytes and end of stream arrive as virtual notifications on that loop;
// connect and send block their caller with a time-out, so the links run them on worker threads.
#pragma once

#include <atomic>
#include <string>

class CVZSmartBuffer;
class QObject;
class QSocketNotifier;

// Timing records of the socket steps. The kit records nothing itself: the diagnostics layer installs its
// recorder at start-up (text may be null; the four integers are passed through unchanged).
typedef void (*VZSocketAffairHook)(int affair, const char* text, int log, int keep, int measure,
                                   int startAffair);
void VZSetSocketAffairHook(VZSocketAffairHook hook);

// Asked before every connect to bring up the device's data link when it is down; must not wait for it.
// Nothing happens until the application frame installs it.
typedef void (*VZSocketNetworkHook)();
void VZSetSocketNetworkHook(VZSocketNetworkHook hook);

// Callback kinds of CVZAsyncSocket::SocketCallBack.
constexpr int kVZSocketCallBackData = 3;
constexpr int kVZSocketCallBackConnect = 4;
constexpr int kVZSocketCallBackWrite = 8;

// Results of SocketConnect and SocketSend.
constexpr int kVZSocketError = -1;
constexpr int kVZSocketTimeOut = -2;

constexpr int kVZSocketConnectTimeOutMs = 5000;
constexpr int kVZSocketSendTimeOutMs = 1000;
constexpr int kVZSocketReceiveBufferSize = 256;
// errno of a broken pipe: an end of stream after it is left unreported.
constexpr int kVZSocketBrokenPipe = 32;

// One delivery of the data callback; a length of 0 is the end of the stream.
struct VZSocketData {
  const char* pBytes;
  int nLength;
};

// An error of the POSIX domain.
struct CVZSocketError {
  int nCode = 0;
  std::string strDescription;
};

class CVZBasicSocket {
 public:
  virtual int SocketCreate(int domain, int type, int protocol) = 0;
  virtual int SocketConnect(const char* host, unsigned int port) = 0;
  virtual int SocketSend(const void* data, unsigned int length, unsigned int flags) = 0;
  virtual int SocketReceive(void* dest, unsigned int capacity, unsigned int flags) = 0;
  virtual int SocketClose() = 0;
  virtual int IsValid() = 0;

 protected:
  ~CVZBasicSocket() = default;
};

// A socket that does nothing and is always valid.
class CVZSocket : public CVZBasicSocket {
 public:
  int SocketCreate(int, int, int) override { return 0; }
  int SocketConnect(const char*, unsigned int) override { return 0; }
  int SocketSend(const void*, unsigned int, unsigned int) override { return 0; }
  int SocketReceive(void*, unsigned int, unsigned int) override { return 0; }
  int SocketClose() override { return 0; }
  int IsValid() override { return 1; }
  virtual ~CVZSocket() = default;
};

// Create, close, receive and the destructor belong to the creating thread; SocketConnect and SocketSend
// may run on any thread while the object lives. Notifications of connect and data come on the creating
// thread's loop; OnSend comes on the thread that called SocketSend, before it returns.
class CVZAsyncSocket : public CVZSocket {
 public:
  CVZAsyncSocket();
  ~CVZAsyncSocket() override;
  CVZAsyncSocket(const CVZAsyncSocket&) = delete;
  CVZAsyncSocket& operator=(const CVZAsyncSocket&) = delete;

  // The native handle, or -1. An existing socket is closed first.
  int SocketCreate(int domain, int type, int protocol) override;
  // host: dotted IPv4 text. Blocks up to the connect time-out; 0 connected, -1 error (also without a
  // socket), -2 time-out; 0 at once for a null host. Every attempt also ends in exactly one OnConnect on
  // the loop (0 or the errno of the failure), which is what callers act on.
  int SocketConnect(const char* host, unsigned int port) override;
  // Writes all length bytes within the send time-out; length on success, else -1 or -2. OnSend gets the
  // same outcome (0 for success) before this returns. flags is not used.
  int SocketSend(const void* data, unsigned int length, unsigned int flags) override;
  // Copies up to capacity buffered bytes in arrival order; the count (0 when none). Never blocks.
  int SocketReceive(void* dest, unsigned int capacity, unsigned int flags) override;
  // Always 1. Pending notifications of the closed socket are dropped.
  int SocketClose() override;
  int IsValid() override;

  virtual int VZGetLastError() { return m_nLastError; }
  virtual void VZSetLastError(int error) { m_nLastError = error; }
  // 0 sent, -1 error, -2 time-out.
  virtual void OnSend(int) {}
  // 0 new bytes are buffered, -1 the stream ended.
  virtual void OnReceive(int) {}
  // 0 connected, otherwise the platform's error.
  virtual void OnConnect(int) {}
  // Never raised by this class.
  virtual void OnClose(int) {}

  // info is the socket object; kinds kVZSocketCallBack*. Data: data is a VZSocketData. Connect: data is
  // the error code cast to a pointer (null for success).
  static void SocketCallBack(int socket, int kind, const void* address, const void* data, void* info);
  // The current errno with its text.
  static CVZSocketError getErrnoError();

  // Shorter limits than the system's 5.0 s / 1.0 s, for tests.
  void SetTimeOuts(int connectMs, int sendMs);

 protected:
  // Written by the links: set on a successful connect notification, cleared on a failed send.
  int m_nConnected = 0;

 private:
  struct Platform;

  void HandleReadable();
  void HandleConnectOutcome(unsigned int generation, int code);
  void AppendReceived(const char* bytes, int length);

  Platform* m_pSocket = nullptr;
  CVZSmartBuffer* m_pRecvBuffer = nullptr;
  // Bytes of the receive buffer already drained; they are dropped at the next arrival.
  int m_nRecvOffset = 0;
  std::atomic<int> m_nSocketHandle{-1};
  int m_nLastError = 0;

  // Lives on the creating thread; connect outcomes are posted to it.
  std::atomic<QObject*> m_pLoop{nullptr};
  // Changes at every close, so outcomes of an earlier socket are recognised and dropped.
  std::atomic<unsigned int> m_nGeneration{0};
  // errno of the last failed send, read when the stream ends.
  std::atomic<int> m_nSendErrno{0};
  int m_nConnectTimeOutMs = kVZSocketConnectTimeOutMs;
  int m_nSendTimeOutMs = kVZSocketSendTimeOutMs;
  // Set while a notification runs; the destructor marks it so the running handler stops touching us.
  bool* m_pDestroyed = nullptr;
};
