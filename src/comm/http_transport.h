// The HTTP link of a session: a pool of five sockets, each posting one framed packet at a time to the
// carrier's gateway (the server named in X-Online-Host) and waiting for its one answer. A request that
// finds every socket busy waits in the pool until one frees.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "comm/net_link.h"
#include "comm/tcp_session.h"
#include "kit/async_socket.h"
#include "kit/vz_containers.h"

class CVZSmartBuffer;
class CVZTimer;

// The pool and its sockets.
constexpr int kHttpPoolSize = 5;
constexpr int kHttpMethodPost = 0;
// The answer time-out: one tick a second; the time-out is raised on the tick that exceeds the limit.
constexpr int kHttpTimeOutTickMs = 1000;
constexpr int kHttpTimeOutTickLimit = 8;
// Sockets are drained in chunks of this size.
constexpr int kHttpReceiveChunkSize = 1024;
// IPv4 stream sockets.
constexpr int kHttpSocketDomain = 2;
constexpr int kHttpSocketType = 1;
// Requests waiting for a free socket. Past this many a request is refused: the gateway has stopped
// answering and the send queue's own limit would have dropped them long before.
constexpr int kHttpPoolMaxWaiting = 64;

// The answer's framing limits.
constexpr int kHttpMaxStatusLine = 64;   // line end included
constexpr int kHttpMaxHeaderField = 63;  // header names and values are cut to this
// A head (status line and header lines) that has not ended within this many bytes is refused.
constexpr int kHttpMaxHeadBytes = 8192;
// Longest body accepted: the session token and the longest packet the TCP frame accepts.
constexpr uint32_t kHttpMaxContentLength = kTcpFrameMaxPacketLength + kHttpSessionTokenSize;

// Link status values of the HTTP sockets beyond those the session acts on (net_link.h); the session
// ignores them.
constexpr int kLinkStatusHttpSendNotifyFailed = 11;  // send notification with a failure
constexpr int kLinkStatusHttpHandedOver = 16;        // answer body handed to the session
constexpr int kLinkStatusHttpReceiveEnded = 21;      // stream ended, or EndSession
constexpr int kLinkStatusHttpRefused = 23;           // answer refused: status, reason or framing

// Outcome of looking for one whole answer at the start of received bytes.
enum VZHttpAnswerResult : int {
  kHttpAnswerIncomplete = 0,  // keep the bytes and wait for more
  kHttpAnswerComplete = 1,    // nContentLength body bytes start at nBodyOffset
  kHttpAnswerRefused = -1,    // not an answer we accept: drop the bytes, close the connection
};

struct VZHttpAnswerCut {
  int nResult = kHttpAnswerIncomplete;
  int nStatus = 0;
  int nContentLength = 0;  // 0 without the header
  int nBodyOffset = 0;
};

// Looks for one answer: a status line "HTTP/<version> <2xx> OK…", header lines up to an empty line, then
// Content-Length bytes. A head is judged only once it has ended, so lines split across receptions are
// read whole. Refused: a status line over kHttpMaxStatusLine bytes, another status or reason, a head over
// kHttpMaxHeadBytes, a Content-Length that is negative or above maxContentLength.
VZHttpAnswerCut VZCutHttpAnswer(const char* data, int length,
                                uint32_t maxContentLength = kHttpMaxContentLength);

// One request at a time through the gateway. Runs on the main loop, except the connect, which blocks a
// one-shot worker thread of its own.
class CVZHttpSocket : public CVZAsyncSocket, public CVZNetLink {
 public:
  CVZHttpSocket(CVZNetLinkListener* listener, int link);
  // Wakes and waits for a running connect, ends the timer; the platform socket closes with the base.
  ~CVZHttpSocket() override;
  CVZHttpSocket(const CVZHttpSocket&) = delete;
  CVZHttpSocket& operator=(const CVZHttpSocket&) = delete;

  void OnSend(int result) override;
  void OnReceive(int result) override;
  void OnConnect(int result) override;
  void OnClose(int result) override;

  int Create() override;
  // Stores the gateway. 1, or 0 (logged) for a null host.
  int SetProxy(const char* host, unsigned int port) override;
  // Stores the server named in X-Online-Host; connects nothing. 1, or 0 (logged) for a null host.
  int Connect(const char* host, unsigned int port) override;
  // Takes the socket for one request: fresh platform socket, request built, time-out running, connect
  // started on a worker thread. 1; 0 (nothing changed) for an empty packet or no gateway.
  int Send(const CVZSmartBuffer& framed, int method) override;
  // Writes the request once connected.
  int Send();
  int EndSession() override;
  int IsConnected() override;
  // Hands over a complete answer body (replacing out) and frees the socket. 1 when one was handed over.
  int Receive(CVZSmartBuffer& out, unsigned int& length) override;
  // Reads what arrived and reports a complete answer.
  int Receive();
  int CloseLink() override;
  int IsSocketValid() override;

  int IsFree() const { return m_bFree; }
  void SetFreeStatus(int free);
  int GetRequestType() const { return m_nRequestType; }
  int GetRequestFrameId() const { return m_nRequestFrameId; }
  int GetRequestPackId() const { return m_nRequestPackId; }
  void SetRequestType(int type) { m_nRequestType = type; }
  void SetRequestFrameId(int frameId) { m_nRequestFrameId = frameId; }
  void SetRequestPackId(int packId) { m_nRequestPackId = packId; }

  // Bytes of the first line, line end included; the line end (CR LF, or a lone LF) is overwritten with
  // zero bytes. Without a line end: length.
  static int GetLine(char* data, int length);
  // 1 when a whole answer has arrived: its body is taken and contentLength set.
  int CheckCompletePacket(int& contentLength);
  // The request: the POST head for the packet and the server, then the packet.
  void MakePackect();
  const std::string& GetRequestBytes() const { return m_request; }

  // Tick length of the answer time-out (1000 ms); shorter for tests.
  void SetTimeOutTickMs(int ms) { m_nTimeOutTickMs = ms; }
  // Called whenever the socket becomes free, so its owner can hand it the next request.
  void SetFreedHook(void (*hook)(void* owner), void* owner) {
    m_pFreedHook = hook;
    m_pFreedOwner = owner;
  }

 private:
  // false when the socket was deleted during the report: touch nothing more.
  bool Report(int status);
  void MarkFree();
  void StartTimer();
  void EndTimer();
  static void TimeOutTick(void* obj, void* param);
  void SetTimeOut();
  void StopConnectThread();

  int m_nLink;
  CVZNetLinkListener* m_pListener;
  std::string m_received;
  std::string m_request;
  std::string m_packet;
  std::string m_answerBody;
  std::string m_serverHost;
  unsigned int m_nServerPort = 0;
  std::string m_proxyHost;
  unsigned int m_nProxyPort = 0;
  int m_nMethod = kHttpMethodPost;
  CVZTimer* m_pTimer = nullptr;
  int m_nTickCount = 0;
  int m_nTimeOutTickMs = kHttpTimeOutTickMs;
  int m_bFree = 1;
  int m_nRequestType = -1;
  int m_nRequestFrameId = -1;
  int m_nRequestPackId = -1;
  std::thread m_connectThread;
  int m_nNativeHandle = -1;
  void (*m_pFreedHook)(void*) = nullptr;
  void* m_pFreedOwner = nullptr;
  // Set while a report runs; the destructor marks it.
  bool* m_pDestroyed = nullptr;
};

// The link object of an HTTP session.
class CHttpSocketPool : public CVZNetLink {
 public:
  CHttpSocketPool(CVZNetLinkListener* listener, int link);
  ~CHttpSocketPool() override;
  CHttpSocketPool(const CHttpSocketPool&) = delete;
  CHttpSocketPool& operator=(const CHttpSocketPool&) = delete;

  // Replaces the sockets by kHttpPoolSize new ones. 1.
  int Create() override;
  int SetProxy(const char* host, unsigned int port) override;
  // Stores the server in every free socket and reports the link connected. 0 for an empty pool.
  int Connect(const char* host, unsigned int port) override;
  // The first free socket carries the request; with none free it waits for one (earlier waiting requests
  // go first). 0 for an empty pool, no gateway, or a full waiting list.
  int Send(const CVZSmartBuffer& framed, int method) override;
  int EndSession() override;
  int IsConnected() override { return 1; }
  int Receive(CVZSmartBuffer& out, unsigned int& length) override;
  int CloseLink() override;
  int IsSocketValid() override;

  void SetRequestType(int type) { m_nRequestType = type; }
  void SetRequestFrameId(int frameId) { m_nRequestFrameId = frameId; }
  void SetRequestPackId(int packId) { m_nRequestPackId = packId; }
  void SetRequestTags(int type, int frameId, int packId) override;
  // Closes the busy socket carrying that request and frees it; a waiting one is dropped. 1 when found.
  int CloseHttpLink(int frameId, int packId);
  int CloseHttpSocket(int frameId, int packId) override { return CloseHttpLink(frameId, packId); }

  int GetSocketCount() const { return m_sockets.GetSize(); }
  CVZHttpSocket* GetSocket(int i) const { return m_sockets.GetAt(i); }
  int GetWaitingCount() const { return static_cast<int>(m_waiting.size()); }
  int GetBusyCount() const;
  void SetTimeOutTickMs(int ms);

 private:
  struct WaitingRequest {
    std::vector<char> bytes;
    int nMethod = kHttpMethodPost;
    int nType = -1;
    int nFrameId = -1;
    int nPackId = -1;
  };

  CVZHttpSocket* FirstFreeSocket() const;
  // Hands waiting requests to free sockets, oldest first.
  void SendWaiting();
  static void OnSocketFreed(void* pool);
  static void SendWaitingTick(void* pool, void* param);

  int m_nLink;
  int m_nPoolSize = kHttpPoolSize;
  CVZArrayPtr<CVZHttpSocket> m_sockets;
  CVZNetLinkListener* m_pListener;
  int m_nRequestType = -1;
  int m_nRequestFrameId = -1;
  int m_nRequestPackId = -1;
  std::deque<WaitingRequest> m_waiting;
  // Hands freed sockets their next request from the main loop, outside the freeing socket's own calls.
  CVZTimer* m_pWaitingTimer = nullptr;
  std::string m_proxyHost;
  unsigned int m_nProxyPort = 0;
  std::string m_serverHost;
  unsigned int m_nServerPort = 0;
  bool m_bHasServer = false;
  int m_nTimeOutTickMs = kHttpTimeOutTickMs;
};

// The factory the session uses for protocol mode 1.
CVZNetLink* VZCreateHttpSocketPool(CVZNetLinkListener* listener, int link);
// Makes the pool the link of HTTP sessions unless another factory (a test's) is installed already.
void VZInstallHttpSocketPool();
