// The per-link session of the communication manager and the TCP link under it, with the TCP frame every
// quote and trading packet travels in: four 0xFD bytes, the packet length as eight lower-case hex digits,
// a NUL, then the packet. The session frames outgoing packets, cuts whole packets out of the received
// stream, counts a connect time-out and retries failed connects while attempts remain.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "comm/net_link.h"
#include "kit/async_socket.h"

class CVZSmartBuffer;
class CVZTimer;

// The TCP frame.
constexpr unsigned char kTcpFrameMarkerByte = 0xFD;
constexpr int kTcpFrameMarkerSize = 4;
constexpr int kTcpFrameLengthDigits = 8;
constexpr int kTcpFrameHeadSize = kTcpFrameMarkerSize + kTcpFrameLengthDigits + 1;  // 13
// Longest packet accepted from a peer. A frame announcing more is refused before anything is allocated
// for it, and the link is reset: no answer of the protocol comes near this size.
constexpr uint32_t kTcpFrameMaxPacketLength = 16u * 1024u * 1024u;

// The session.
constexpr int kSessionReceiveBufferSize = 3096;
constexpr int kSessionTimeOutTickMs = 1000;
constexpr int kSessionDefaultTimeOutTicks = 30;
// HTTP answers start with the session token; the server marks a valid one with this bit of its first byte.
constexpr int kHttpSessionTokenSize = 4;
constexpr unsigned char kHttpSessionTokenValidBit = 0x80;

// The TCP link drains its socket in chunks of this size.
constexpr int kTcpReceiveChunkSize = 1024;
// The TCP link: IPv4 stream socket.
constexpr int kTcpSocketDomain = 2;
constexpr int kTcpSocketType = 1;

// Appends the frame of length packet bytes (13 frame bytes, then the packet) to out; 1, or 0 for null
// data, a negative length or a buffer that cannot grow.
int MakeTcpPacket(const char* data, int length, CVZSmartBuffer& out);

// Outcome of looking for one frame at the start of received bytes.
enum VZTcpFrameResult : int {
  kTcpFrameIncomplete = 0,  // no whole frame yet; keep the bytes (after dropping nConsumed)
  kTcpFrameCut = 1,         // a frame: the packet is at nPacketOffset, nPacketLength bytes
  kTcpFrameBad = -1,        // a marker followed by a malformed or oversized length: the stream is lost
};

struct VZTcpFrameCut {
  int nResult = kTcpFrameIncomplete;
  int nPacketOffset = 0;
  int nPacketLength = 0;
  // Bytes to drop from the front: the whole frame and the garbage before it; for an incomplete stream
  // without a marker, the garbage that cannot start one.
  int nConsumed = 0;
};

// Looks for the first frame in length bytes. Bytes in front of the marker are dropped with the frame.
// A length field must be eight hex digits followed by NUL and announce at most maxPacketLength bytes.
VZTcpFrameCut VZCutTcpFrame(const char* data, int length,
                            uint32_t maxPacketLength = kTcpFrameMaxPacketLength);

// Makes the link of a mode for a session; installed for tests and for the HTTP pool.
typedef CVZNetLink* (*VZNetLinkFactory)(CVZNetLinkListener* listener, int link);
// Installs the factory of mode 0 (TCP) or 1 (HTTP) and returns the previous one; null restores the
// built-in: the TCP link for mode 0, none for mode 1.
VZNetLinkFactory VZSetNetLinkFactory(int mode, VZNetLinkFactory factory);

// One link of the communication manager. Runs on the main loop; Send may be called from the send path's
// worker thread. The data listener may end or delete the session from inside any event it receives.
class CVZBaseSession : public CVZNetLinkListener {
 public:
  explicit CVZBaseSession(int link);
  ~CVZBaseSession() override;
  CVZBaseSession(const CVZBaseSession&) = delete;
  CVZBaseSession& operator=(const CVZBaseSession&) = delete;

  // 1, or 0 (logged) for null.
  int SetNetDataListener(CVZNetDataListener* listener);
  // Chooses the transport and makes its link; keeps a connected link of the same mode. 1.
  int SetProtocol(ENetMode mode);
  // Ends and replaces the link for the current mode; 0 (logged) for a mode other than 0 or 1 or a mode
  // without a link.
  int CreateNetLink();
  // HTTP only: the gateway; 1 after passing it on, 0 otherwise.
  int SetProxy(const char* host, unsigned int port);
  // Connect time-out in ticks; the time-out is raised on the tick that exceeds it.
  void SetTimeOutTime(int ticks) { m_nTimeOutLimit = ticks; }
  // Tick length in ms (1000); shorter for tests.
  void SetTimeOutTickMs(int ms) { m_nTimeOutTickMs = ms; }

  void SetStatus(int status, unsigned short link) override;
  // Connects to the stored server with one of the remaining attempts; 0 without link or attempts.
  virtual int Connect();
  // Stores the server and the attempt count, then Connect(); 0 for a null host.
  virtual int Connect(const char* host, unsigned int port, int attempts);
  // Frames packet for the transport and sends it; 0 when it could not be handed on.
  virtual int Send(const CVZSmartBuffer& packet, int flag);
  // Sends an already framed packet.
  virtual int Send(CVZSmartBuffer* framed, int flag);
  virtual int EndSession();
  virtual int IsConnected();
  int IsSocketValid();

  // Tags of the request being sent, for the HTTP pool.
  void SetRequestType(int type) { m_nRequestType = type; }
  void SetRequestFrameId(int frameId) { m_nRequestFrameId = frameId; }
  void SetRequestPackId(int packId) { m_nRequestPackId = packId; }
  // HTTP only: closes the socket carrying that request.
  int CloseHttpSocket(int frameId, int packId);

  // HTTP frame: the 4 session-token bytes, then the packet. 1.
  int MakeHttpPacket(const char* data, int length, CVZSmartBuffer& out);

  int GetLink() const { return m_nLink; }
  ENetMode GetProtocol() const { return m_eMode; }
  CVZNetLink* GetNetLink() const { return m_pNetLink; }
  // The HTTP session token as held in memory.
  uint32_t GetSessionId() const;

 private:
  // Runs a listener call; false when the session was deleted during it (then touch nothing more).
  template <class Call>
  bool CallListener(Call call);
  void StartTimer();
  void StopTimer();
  static void TimeOutTick(void* obj, void* param);
  void SetTimeOut();
  void ReceiveData();
  // Hands every whole frame buffered to ProcessData; false when the session was deleted meanwhile.
  bool OnProcessData();
  // 1 a frame was cut into the last packet, 0 not yet, -1 the stream is malformed.
  int CheckCompleteTolvaPacket();
  // false when the session was deleted during the listener call.
  bool ProcessData(char* data, int length);
  // The stream can no longer be framed: drop what was buffered, close the link, report the close.
  void ResetBrokenStream();

  CVZNetLink* m_pNetLink = nullptr;
  CVZNetDataListener* m_pNetDataListener = nullptr;
  unsigned char m_sessionId[kHttpSessionTokenSize] = {0, 0, 0, 0};
  int m_nRequestType = -1;
  int m_nRequestFrameId = -1;
  int m_nRequestPackId = -1;
  std::vector<char> m_lastPacket;
  CVZSmartBuffer* m_pRecvBuffer = nullptr;
  std::vector<char> m_serverHost;  // NUL-terminated copy; empty when none
  unsigned int m_nServerPort = 0;
  int m_nAttemptsLeft = 1;
  ENetMode m_eMode = ENetMode_None;
  int m_nLink;
  CVZTimer* m_pTimer = nullptr;
  int m_nTimeOutCount = 0;
  int m_nTimeOutLimit = kSessionDefaultTimeOutTicks;
  int m_nTimeOutTickMs = kSessionTimeOutTickMs;
  // Set while a main-loop listener call runs; the destructor marks it.
  bool* m_pDestroyed = nullptr;
};

// The TCP link: the kit's socket, connected on a worker thread of its own, reporting to its session.
class CVZBaseSocket : public CVZAsyncSocket, public CVZNetLink {
 public:
  CVZBaseSocket(CVZNetLinkListener* listener, int link);
  // Waits for a running connect (waking it first), then closes the socket.
  ~CVZBaseSocket() override;

  void OnSend(int result) override;
  void OnReceive(int result) override;
  void OnConnect(int result) override;
  void OnClose(int result) override;

  int Create() override;
  int SetProxy(const char* host, unsigned int port) override;
  int Connect(const char* host, unsigned int port) override;
  int Send(const CVZSmartBuffer& framed, int method) override;
  int EndSession() override;
  int IsConnected() override;
  int Receive(CVZSmartBuffer& out, unsigned int& length) override;
  int CloseLink() override;
  int IsSocketValid() override;
  void OnReportError();

 private:
  void ConnectToServer();
  // Wakes a connect still blocked on the socket and waits for its thread.
  void StopConnectThread();
  void Report(int status);

  int m_nLink;
  CVZNetLinkListener* m_pListener;
  std::vector<char> m_serverHost;  // NUL-terminated
  unsigned int m_nServerPort = 0;
  std::vector<char> m_proxyHost;
  unsigned int m_nProxyPort = 0;
  std::thread m_connectThread;
  int m_nNativeHandle = -1;
  // The current platform socket has been used for a connect; the next attempt makes a fresh one.
  bool m_bSocketUsed = false;
};
