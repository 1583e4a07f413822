// The interfaces between a network link (TCP socket or HTTP pool), the session that owns it and the
// communication manager: links report numbered status values to their session, the session reports
// connection events and whole packets to its data listener.
#pragma once

class CVZSmartBuffer;

// Transport of a session.
enum ENetMode : int {
  ENetMode_None = -1,  // not chosen yet
  ENetMode_Tcp = 0,
  ENetMode_Http = 1,
};

// Status values a link reports through CVZNetLinkListener::SetStatus. The session ignores all others.
constexpr int kLinkStatusConnect = 1;             // not raised by the links: connect again
constexpr int kLinkStatusHttpConnected = 2;       // HTTP pool: server address stored
constexpr int kLinkStatusConnected = 3;           // TCP: connect succeeded
constexpr int kLinkStatusConnectFailed = 4;       // TCP or HTTP socket: connect failed
constexpr int kLinkStatusTimeOut = 8;             // the session's own connect time-out
constexpr int kLinkStatusUnused9 = 9;             // not raised; logged
constexpr int kLinkStatusHttpSent = 10;           // HTTP socket: send notification with success
constexpr int kLinkStatusSent = 12;               // TCP: sent; HTTP socket: whole request written
constexpr int kLinkStatusSendFailed = 13;         // TCP: send failed; HTTP socket: write failed
constexpr int kLinkStatusSendTimeOut = 14;        // TCP: send timed out (ignored by the session)
constexpr int kLinkStatusReceived = 15;           // TCP: bytes received; HTTP socket: complete answer
constexpr int kLinkStatusEndOfStream = 18;        // TCP: the peer ended the stream
constexpr int kLinkStatusClosed = 19;             // link closed by EndSession (ignored by the session)
constexpr int kLinkStatusCloseFailed = 20;        // close returned 0 (ignored by the session)
constexpr int kLinkStatusHttpAnswerTimeOut = 22;  // HTTP socket: answer time-out

// Receives the status reports of a link. CVZBaseSession implements it.
class CVZNetLinkListener {
 public:
  virtual ~CVZNetLinkListener();
  virtual void SetStatus(int status, unsigned short link) = 0;
};

// Receives the events of a session. The communication manager implements it. Events arrive on the main
// loop, except OnSend and OnSendFail, which come on the thread that sent.
class CVZNetDataListener {
 public:
  virtual ~CVZNetDataListener();
  virtual void OnConnectFail(int link) = 0;
  virtual void OnConnect(int link) = 0;
  virtual void OnClose(int link) = 0;
  virtual void OnSend(int link) = 0;
  virtual void OnSendTimeOut(int link) = 0;
  // One whole packet (head and what follows it), once the session is connected. data stays the
  // session's and is valid for the call only.
  virtual void OnReceive(int link, char*& data, int length) = 0;
  // One whole packet that arrived while the session did not report connected.
  virtual void OnServerReply(int link, char*& data, int length) = 0;
  virtual void OpenProxy(int link) = 0;
  virtual void OnTimeOut(int link) = 0;
  virtual void OnSendFail(int link) = 0;
  virtual void OpenConnect(int link) = 0;
};

// A network link. Results are 1 for success and 0 for failure unless stated.
class CVZNetLink {
 public:
  virtual ~CVZNetLink();
  virtual int Create() = 0;
  virtual int SetProxy(const char* host, unsigned int port) = 0;
  // Starts connecting; the outcome is reported later as a status.
  virtual int Connect(const char* host, unsigned int port) = 0;
  // framed: a packet already framed for this transport. method: 0 POST over HTTP; unused over TCP.
  virtual int Send(const CVZSmartBuffer& framed, int method) = 0;
  virtual int EndSession() = 0;
  virtual int IsConnected() = 0;
  // Appends what has arrived to out and adds its byte count to length.
  virtual int Receive(CVZSmartBuffer& out, unsigned int& length) = 0;
  virtual int CloseLink() = 0;
  virtual int IsSocketValid() = 0;

  // HTTP pool only: the tags of the request about to be sent, and closing the socket that carries a
  // request. The TCP link has no use for them.
  virtual void SetRequestTags(int /*type*/, int /*frameId*/, int /*packId*/) {}
  virtual int CloseHttpSocket(int /*frameId*/, int /*packId*/) { return 0; }
};
