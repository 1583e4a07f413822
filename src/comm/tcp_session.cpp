/*
 * Carries packets between a listener and a server over one replaceable link, framing what goes out
 * and cutting what comes in. The session owns the link, the connect timer and the receive buffer;
 * the socket link connects on its own thread and reports outcomes as statuses, which SetStatus
 * turns into retries, reads or listener calls. Received TCP bytes gather in the buffer until
 * VZCutTcpFrame finds a whole frame, while an HTTP answer is taken whole and checked by its
 * session token. A callback run through CallListener may delete the session, so the code after it
 * must stop when the answer is false.
 */
#include "comm/tcp_session.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "kit/smart_buffer.h"
#include "kit/vz_timer.h"
#include "kit/vz_trace.h"

namespace {

std::atomic<VZNetLinkFactory> g_linkFactories[2] = {nullptr, nullptr};

// A buffer that grew for a large frame is given back once it holds little again.
constexpr int kRecvBufferShrinkCapacity = 1024 * 1024;

int HexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<char> CopyHost(const char* host) {
  std::vector<char> copy;
  // The terminating zero is copied too, so data() can be passed on as a C string; a null host
  // gives an empty vector.
  if (host) copy.assign(host, host + std::strlen(host) + 1);
  return copy;
}

// Drops the first n bytes of buffer.
void DropFront(CVZSmartBuffer*& buffer, int n) {
  // The buffer is passed by reference because shrinking replaces the object, so pointers into it
  // from before the call must not be used after it.
  const int rest = buffer->GetBufferLen() - n;
  if (rest <= 0) {
    buffer->SetLength(0);
  } else {
    std::memmove(buffer->GetBuffer(), buffer->GetBuffer() + n, static_cast<size_t>(rest));
    buffer->SetLength(rest);
  }
  if (buffer->GetMaxLen() > kRecvBufferShrinkCapacity &&
      buffer->GetBufferLen() <= kSessionReceiveBufferSize) {
    auto* small = new CVZSmartBuffer(kSessionReceiveBufferSize);
    small->Append(buffer->GetBuffer(), buffer->GetBufferLen());
    delete buffer;
    buffer = small;
  }
}

}  // namespace

// Writes the marker bytes, the length as eight hex digits and a zero byte, then the packet: a
// packet of 300 bytes carries "0000012c". A length of 0 writes the head alone.
int MakeTcpPacket(const char* data, int length, CVZSmartBuffer& out) {
  if (!data || length < 0) return 0;
  char head[kTcpFrameHeadSize + 1];
  std::memset(head, kTcpFrameMarkerByte, kTcpFrameMarkerSize);
  // "%8x" padded with '0' rather than spaces.
  std::snprintf(head + kTcpFrameMarkerSize, sizeof head - kTcpFrameMarkerSize, "%08x",
                static_cast<unsigned int>(length));
  head[kTcpFrameHeadSize - 1] = '\0';
  if (!out.Append(head, kTcpFrameHeadSize)) return 0;
  if (length > 0 && !out.Append(data, length)) return 0;
  return 1;
}

// Looks for the first frame in data without changing the data. When the bytes do not yet make a
// frame, the result keeps its initial state, and nConsumed tells the caller how many leading bytes
// can be dropped already.
VZTcpFrameCut VZCutTcpFrame(const char* data, int length, uint32_t maxPacketLength) {
  VZTcpFrameCut cut;
  if (!data || length <= kTcpFrameHeadSize) return cut;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);

  int marker = -1;
  int run = 0;
  for (int i = 0; i < length; ++i) {
    run = bytes[i] == kTcpFrameMarkerByte ? run + 1 : 0;
    if (run == kTcpFrameMarkerSize) {
      marker = i + 1 - kTcpFrameMarkerSize;
      break;
    }
  }
  if (marker < 0) {
    // Nothing here can become a frame except a marker begun by the trailing 0xFD bytes.
    cut.nConsumed = length - run;
    return cut;
  }

  const int lengthField = marker + kTcpFrameMarkerSize;
  if (length - lengthField < kTcpFrameLengthDigits + 1) return cut;
  uint32_t packetLength = 0;
  for (int i = 0; i < kTcpFrameLengthDigits; ++i) {
    const int digit = HexDigitValue(bytes[lengthField + i]);
    if (digit < 0) {
      cut.nResult = kTcpFrameBad;
      return cut;
    }
    // Each digit shifts the sum by four bits, most significant first: "0000012c" gives 0x1, 0x12
    // and then 0x12c, which is 300.
    packetLength = (packetLength << 4) | static_cast<uint32_t>(digit);
  }
  // The length is judged before the packet has arrived, so an oversized one is refused instead of
  // being waited for. The INT32_MAX bound keeps the offset and size sums below within an int.
  if (bytes[lengthField + kTcpFrameLengthDigits] != 0 || packetLength > maxPacketLength ||
      packetLength > static_cast<uint32_t>(INT32_MAX - kTcpFrameHeadSize - marker)) {
    cut.nResult = kTcpFrameBad;
    return cut;
  }

  const int packetOffset = lengthField + kTcpFrameLengthDigits + 1;
  if (length - packetOffset < static_cast<int>(packetLength)) return cut;
  cut.nResult = kTcpFrameCut;
  cut.nPacketOffset = packetOffset;
  cut.nPacketLength = static_cast<int>(packetLength);
  // Bytes in front of the marker are counted too, so they are dropped together with the frame.
  cut.nConsumed = packetOffset + static_cast<int>(packetLength);
  return cut;
}

VZNetLinkFactory VZSetNetLinkFactory(int mode, VZNetLinkFactory factory) {
  if (mode != ENetMode_Tcp && mode != ENetMode_Http) return nullptr;
  return g_linkFactories[mode].exchange(factory);
}

// ---- CVZBaseSession ----

CVZBaseSession::CVZBaseSession(int link) : m_nLink(link) {}

CVZBaseSession::~CVZBaseSession() {
  // Tells a CallListener still on the stack that its session is gone; the flag lives in that
  // call's frame, not in this object.
  if (m_pDestroyed) *m_pDestroyed = true;
  if (m_pTimer) m_pTimer->EndTimer();
  delete m_pTimer;
  delete m_pNetLink;
  delete m_pRecvBuffer;
}

// Runs a callback that may delete this session and answers false if it did. The flags form a
// chain: when a callback nested in another deletes the session, the inner call passes the news to
// the outer flag, so both return without touching a member.
template <class Call>
bool CVZBaseSession::CallListener(Call call) {
  bool destroyed = false;
  bool* outer = m_pDestroyed;
  m_pDestroyed = &destroyed;
  call();
  if (destroyed) {
    if (outer) *outer = true;
    return false;
  }
  m_pDestroyed = outer;
  return true;
}

int CVZBaseSession::SetNetDataListener(CVZNetDataListener* listener) {
  if (!listener) {
    VZ_ASSERT(listener);
    return 0;
  }
  m_pNetDataListener = listener;
  return 1;
}

int CVZBaseSession::SetProtocol(ENetMode mode) {
  if (mode == m_eMode && m_pNetLink && m_pNetLink->IsConnected()) return 1;
  // A partial frame of the old link must not be joined to bytes of the new one.
  delete m_pRecvBuffer;
  m_pRecvBuffer = nullptr;
  m_eMode = mode;
  CreateNetLink();
  return 1;
}

int CVZBaseSession::CreateNetLink() {
  if (m_eMode != ENetMode_Tcp && m_eMode != ENetMode_Http) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // The old link is closed while it still exists; the close status a CVZBaseSocket reports here is
  // one SetStatus ignores.
  EndSession();
  delete m_pNetLink;
  m_pNetLink = nullptr;
  // An installed factory comes first. Without one only TCP has a link to fall back on, so HTTP
  // needs a factory.
  if (VZNetLinkFactory factory = g_linkFactories[m_eMode].load()) {
    m_pNetLink = factory(this, m_nLink);
  } else if (m_eMode == ENetMode_Tcp) {
    m_pNetLink = new CVZBaseSocket(this, m_nLink);
  }
  if (!m_pNetLink) {
    VZ_ASSERT(m_pNetLink);
    return 0;
  }
  m_pNetLink->Create();
  return 1;
}

int CVZBaseSession::SetProxy(const char* host, unsigned int port) {
  if (m_eMode != ENetMode_Http || !m_pNetLink) return 0;
  m_pNetLink->SetProxy(host, port);
  return 1;
}

void CVZBaseSession::SetStatus(int status, unsigned short) {
  // A status not listed here, such as kLinkStatusClosed or kLinkStatusSendTimeOut, ends here
  // without reaching the listener.
  switch (status) {
    case kLinkStatusConnect:
    case kLinkStatusHttpConnected:
    case kLinkStatusConnected:
    case kLinkStatusConnectFailed:
    case kLinkStatusTimeOut:
    case kLinkStatusUnused9:
    case kLinkStatusHttpSent:
    case kLinkStatusSent:
    case kLinkStatusSendFailed:
    case kLinkStatusReceived:
    case kLinkStatusEndOfStream:
    case kLinkStatusHttpAnswerTimeOut:
      break;
    default:
      return;
  }
  if (!m_pNetDataListener) {
    VZ_ASSERT(m_pNetDataListener);
    return;
  }
  if (!m_pNetLink) return;
  // Copies, because the callbacks below may delete the session and its members with it.
  CVZNetDataListener* listener = m_pNetDataListener;
  const int link = m_nLink;

  switch (status) {
    case kLinkStatusConnect:
      Connect();
      break;
    case kLinkStatusHttpConnected:
    case kLinkStatusConnected:
      StopTimer();
      CallListener([&] { listener->OnConnect(link); });
      break;
    case kLinkStatusConnectFailed:
      StopTimer();
      // Connect(host, port, 3) leaves 2 attempts after its first try, so two failures start
      // another try and the third reaches OnConnectFail.
      if (m_nAttemptsLeft > 0) {
        Connect();
      } else {
        CallListener([&] { listener->OnConnectFail(link); });
      }
      break;
    case kLinkStatusTimeOut:
    case kLinkStatusHttpAnswerTimeOut:
      CallListener([&] { listener->OnTimeOut(link); });
      break;
    case kLinkStatusUnused9:
      VZ_ASSERT_FAIL();
      break;
    // Send outcomes may come on the sending thread: only the listener is touched.
    case kLinkStatusHttpSent:
    case kLinkStatusSent:
      listener->OnSend(link);
      break;
    case kLinkStatusSendFailed:
      listener->OnSendFail(link);
      break;
    case kLinkStatusReceived:
      StopTimer();
      ReceiveData();
      break;
    case kLinkStatusEndOfStream:
      CallListener([&] { listener->OnClose(link); });
      break;
  }
}

void CVZBaseSession::StartTimer() {
  if (!m_pTimer) {
    m_pTimer = new CVZTimer();
    m_pTimer->Init();
  }
  m_pTimer->EndTimer();
  m_pTimer->StartTimer(&CVZBaseSession::TimeOutTick, this, nullptr, m_nTimeOutTickMs, 1);
  m_nTimeOutCount = 0;
}

void CVZBaseSession::StopTimer() {
  if (m_pTimer) m_pTimer->EndTimer();
  m_nTimeOutCount = 0;
}

void CVZBaseSession::TimeOutTick(void* obj, void*) {
  auto* self = static_cast<CVZBaseSession*>(obj);
  // The count has to exceed the limit: with a limit of 3 the fourth tick reports the time-out.
  if (++self->m_nTimeOutCount > self->m_nTimeOutLimit) self->SetTimeOut();
}

void CVZBaseSession::SetTimeOut() {
  m_nTimeOutCount = 0;
  // The timer ends before the report, since the listener may delete the session or connect again,
  // which starts it anew.
  if (m_pTimer) m_pTimer->EndTimer();
  SetStatus(kLinkStatusTimeOut, static_cast<unsigned short>(m_nLink));
}

int CVZBaseSession::Connect() {
  if (!m_pNetLink || m_nAttemptsLeft <= 0) return 0;
  // The timer and the attempt count are set before the link is asked, so that a link reporting its
  // outcome within the call finds both up to date.
  StartTimer();
  --m_nAttemptsLeft;
  return m_pNetLink->Connect(m_serverHost.empty() ? nullptr : m_serverHost.data(), m_nServerPort);
}

int CVZBaseSession::Connect(const char* host, unsigned int port, int attempts) {
  if (!host) return 0;
  m_serverHost = CopyHost(host);
  m_nServerPort = port;
  m_nAttemptsLeft = attempts;
  return Connect();
}

int CVZBaseSession::Send(const CVZSmartBuffer& packet, int flag) {
  CVZSmartBuffer framed(packet.GetBufferLen() + kTcpFrameHeadSize);
  int made = 0;
  if (m_eMode == ENetMode_Tcp) {
    made = MakeTcpPacket(packet.GetBuffer(), packet.GetBufferLen(), framed);
  } else if (m_eMode == ENetMode_Http) {
    made = MakeHttpPacket(packet.GetBuffer(), packet.GetBufferLen(), framed);
  }
  if (!made) return 0;
  return Send(&framed, flag);
}

int CVZBaseSession::Send(CVZSmartBuffer* framed, int) {
  if (!m_pNetLink || !framed) return 0;
  if (m_eMode == ENetMode_Http)
    m_pNetLink->SetRequestTags(m_nRequestType, m_nRequestFrameId, m_nRequestPackId);
  return m_pNetLink->Send(*framed, 0);
}

int CVZBaseSession::EndSession() {
  return m_pNetLink ? m_pNetLink->EndSession() : 0;
}

int CVZBaseSession::IsConnected() {
  return m_pNetLink ? m_pNetLink->IsConnected() : 0;
}

int CVZBaseSession::IsSocketValid() {
  return m_pNetLink ? m_pNetLink->IsSocketValid() : 0;
}

int CVZBaseSession::CloseHttpSocket(int frameId, int packId) {
  if (m_eMode != ENetMode_Http || !m_pNetLink) return 0;
  return m_pNetLink->CloseHttpSocket(frameId, packId);
}

int CVZBaseSession::MakeHttpPacket(const char* data, int length, CVZSmartBuffer& out) {
  out.Append(reinterpret_cast<const char*>(m_sessionId), kHttpSessionTokenSize);
  if (data && length > 0) out.Append(data, length);
  return 1;
}

uint32_t CVZBaseSession::GetSessionId() const {
  uint32_t id = 0;
  std::memcpy(&id, m_sessionId, sizeof id);
  return id;
}

void CVZBaseSession::ReceiveData() {
  if (!m_pRecvBuffer) m_pRecvBuffer = new CVZSmartBuffer(kSessionReceiveBufferSize);
  if (!m_pNetLink) {
    VZ_ASSERT(m_pNetLink);
    return;
  }
  unsigned int length = 0;
  // A CVZBaseSocket appends to what is already there, so the rest of a partial frame joins its
  // beginning.
  m_pNetLink->Receive(*m_pRecvBuffer, length);

  if (m_eMode == ENetMode_Tcp) {
    OnProcessData();
    return;
  }
  if (m_eMode != ENetMode_Http) return;

  // One HTTP answer: the session token, then the packet.
  std::vector<char> answer(m_pRecvBuffer->GetBuffer(),
                           m_pRecvBuffer->GetBuffer() + m_pRecvBuffer->GetBufferLen());
  m_pRecvBuffer->SetLength(0);
  if (answer.size() <= static_cast<size_t>(kHttpSessionTokenSize)) return;
  static const unsigned char kNone[kHttpSessionTokenSize] = {0, 0, 0, 0};
  static const unsigned char kAll[kHttpSessionTokenSize] = {0xFF, 0xFF, 0xFF, 0xFF};
  // With no token held yet, the answer's own token is adopted, and the comparison below then
  // matches by itself; later answers have to repeat it.
  if (std::memcmp(m_sessionId, kNone, kHttpSessionTokenSize) == 0) {
    std::memcpy(m_sessionId, answer.data(), kHttpSessionTokenSize);
  }
  const bool accepted = std::memcmp(m_sessionId, kNone, kHttpSessionTokenSize) != 0 &&
                        std::memcmp(m_sessionId, kAll, kHttpSessionTokenSize) != 0 &&
                        std::memcmp(m_sessionId, answer.data(), kHttpSessionTokenSize) == 0 &&
                        (m_sessionId[0] & kHttpSessionTokenValidBit) != 0;
  if (!accepted) {
    // Forgetting the token lets the next answer bring a new one.
    std::memset(m_sessionId, 0, kHttpSessionTokenSize);
    VZTraceAssertion(__FILE__, __LINE__, "http session token refused");
    return;
  }
  ProcessData(answer.data() + kHttpSessionTokenSize, static_cast<int>(answer.size()) - kHttpSessionTokenSize);
}

// Cuts and delivers frames until the buffer holds no whole one, as one read may bring several. On
// false the stream was reset or the session deleted, so the caller must not touch the session.
bool CVZBaseSession::OnProcessData() {
  for (;;) {
    // Tested on each round because a listener that calls SetProtocol can delete the buffer.
    if (!m_pRecvBuffer) {
      VZ_ASSERT(m_pRecvBuffer);
      return true;
    }
    const int cut = CheckCompleteTolvaPacket();
    if (cut < 0) {
      ResetBrokenStream();
      return false;
    }
    if (cut == 0) return true;
    std::vector<char> packet;
    packet.swap(m_lastPacket);
    if (!ProcessData(packet.data(), static_cast<int>(packet.size()))) return false;
  }
}

// Answers -1 for a malformed frame, 0 when more bytes are needed and 1 with the packet in
// m_lastPacket.
int CVZBaseSession::CheckCompleteTolvaPacket() {
  const VZTcpFrameCut cut = VZCutTcpFrame(m_pRecvBuffer->GetBuffer(), m_pRecvBuffer->GetBufferLen());
  if (cut.nResult == kTcpFrameBad) return -1;
  if (cut.nResult == kTcpFrameIncomplete) {
    if (cut.nConsumed > 0) DropFront(m_pRecvBuffer, cut.nConsumed);
    return 0;
  }
  const char* packet = m_pRecvBuffer->GetBuffer() + cut.nPacketOffset;
  // Copied before DropFront, which overwrites or frees the bytes packet points to.
  m_lastPacket.assign(packet, packet + cut.nPacketLength);
  DropFront(m_pRecvBuffer, cut.nConsumed);
  return 1;
}

bool CVZBaseSession::ProcessData(char* data, int length) {
  if (!m_pNetDataListener) {
    VZ_ASSERT(m_pNetDataListener);
    return true;
  }
  CVZNetDataListener* listener = m_pNetDataListener;
  const int link = m_nLink;
  char* packet = data;
  // A packet on a connected link is ordinary data. Before that it goes to OnServerReply, and if
  // the link is connected afterwards, OnConnect follows.
  if (IsConnected()) return CallListener([&] { listener->OnReceive(link, packet, length); });
  if (!CallListener([&] { listener->OnServerReply(link, packet, length); })) return false;
  if (IsConnected()) return CallListener([&] { listener->OnConnect(link); });
  return true;
}

// After a bad length nothing shows where the next frame begins, so the connection is given up. The
// buffer is emptied and the link closed before OnClose, which lets the listener connect again or
// delete the session from there.
void CVZBaseSession::ResetBrokenStream() {
  Fun_Vz_Trace_ToFile("link %d: malformed or oversized tcp frame, connection reset", m_nLink);
  VZTraceAssertion(__FILE__, __LINE__, "tcp frame refused");
  if (m_pRecvBuffer) m_pRecvBuffer->SetLength(0);
  m_lastPacket.clear();
  if (m_pNetLink) m_pNetLink->CloseLink();
  if (!m_pNetDataListener) return;
  CVZNetDataListener* listener = m_pNetDataListener;
  const int link = m_nLink;
  CallListener([&] { listener->OnClose(link); });
}

// ---- CVZBaseSocket ----

CVZBaseSocket::CVZBaseSocket(CVZNetLinkListener* listener, int link) : m_nLink(link), m_pListener(listener) {}

CVZBaseSocket::~CVZBaseSocket() {
  StopConnectThread();
}

void CVZBaseSocket::Report(int status) {
  if (m_pListener) m_pListener->SetStatus(status, static_cast<unsigned short>(m_nLink));
}

void CVZBaseSocket::OnConnect(int result) {
  if (result == 0) {
    // Set before the report, because what the listener does next may ask IsConnected.
    m_nConnected = 1;
    Report(kLinkStatusConnected);
  } else {
    Report(kLinkStatusConnectFailed);
  }
}

void CVZBaseSocket::OnSend(int result) {
  if (result == 0) {
    Report(kLinkStatusSent);
    return;
  }
  // Part of a frame may have gone out: the stream cannot carry another packet.
  m_nConnected = 0;
  Report(result == kVZSocketTimeOut ? kLinkStatusSendTimeOut : kLinkStatusSendFailed);
}

void CVZBaseSocket::OnReceive(int result) {
  if (result == 0) {
    Report(kLinkStatusReceived);
    return;
  }
  m_nConnected = 0;
  Report(kLinkStatusEndOfStream);
}

void CVZBaseSocket::OnClose(int result) {
  Report(result == 0 ? kLinkStatusClosed : kLinkStatusCloseFailed);
}

int CVZBaseSocket::Create() {
  StopConnectThread();
  m_nConnected = 0;
  m_nNativeHandle = SocketCreate(kTcpSocketDomain, kTcpSocketType, 0);
  m_bSocketUsed = false;
  return m_nNativeHandle != -1 ? 1 : 0;
}

int CVZBaseSocket::SetProxy(const char* host, unsigned int port) {
  if (!host) {
    VZ_ASSERT(host);
    return 0;
  }
  m_proxyHost = CopyHost(host);
  m_nProxyPort = port;
  return 1;
}

int CVZBaseSocket::Connect(const char* host, unsigned int port) {
  if (!host) {
    VZ_ASSERT(host);
    return 0;
  }
  // The old thread reads m_serverHost, so it has to end before the host changes.
  StopConnectThread();
  m_serverHost = CopyHost(host);
  m_nServerPort = port;
  // Every attempt gets a fresh platform socket, so nothing of a failed attempt carries over.
  if (m_bSocketUsed || !IsValid()) {
    m_nConnected = 0;
    m_nNativeHandle = SocketCreate(kTcpSocketDomain, kTcpSocketType, 0);
  }
  if (m_nNativeHandle == -1) {
    VZ_ASSERT(m_nNativeHandle != -1);
    return 0;
  }
  m_bSocketUsed = true;
  m_connectThread = std::thread([this] { ConnectToServer(); });
  return 1;
}

void CVZBaseSocket::ConnectToServer() {
  SocketConnect(m_serverHost.data(), m_nServerPort);
}

void CVZBaseSocket::StopConnectThread() {
  // A thread cannot join itself, so this must not be called on the connect thread. The handle must
  // still be the one that thread is connecting on, so callers run this before replacing it.
  if (!m_connectThread.joinable()) return;
  // A connect blocked on the socket returns at once when the socket is shut down.
  if (m_nNativeHandle >= 0 && !m_nConnected) ::shutdown(m_nNativeHandle, SHUT_RDWR);
  m_connectThread.join();
}

int CVZBaseSocket::Send(const CVZSmartBuffer& framed, int) {
  if (framed.GetBufferLen() <= 0 || !IsConnected() || !m_pListener) return 0;
  const int result = SocketSend(framed.GetBuffer(), static_cast<unsigned int>(framed.GetBufferLen()), 0);
  if (result >= 0) return 1;
  // OnSend reported a failure already, except for a time-out, which fails the send as well.
  if (result == kVZSocketTimeOut) Report(kLinkStatusSendFailed);
  return 0;
}

int CVZBaseSocket::EndSession() {
  if (!m_pListener) {
    VZ_ASSERT(m_pListener);
    return 0;
  }
  if (!IsConnected()) return 0;
  StopConnectThread();
  const int result = SocketClose();
  m_nNativeHandle = -1;
  m_nConnected = 0;
  // SocketClose answers 0 on failure, the opposite of OnClose, where 0 is success.
  Report(result == 0 ? kLinkStatusCloseFailed : kLinkStatusClosed);
  return result;
}

int CVZBaseSocket::IsConnected() {
  return m_nConnected;
}

int CVZBaseSocket::Receive(CVZSmartBuffer& out, unsigned int& length) {
  if (!m_pListener) {
    VZ_ASSERT(m_pListener);
    return 0;
  }
  length = 0;
  for (;;) {
    if (out.GetMaxLen() - out.GetBufferLen() < kTcpReceiveChunkSize &&
        !out.ReAllocBuffer(std::max(kTcpReceiveChunkSize, out.GetMaxLen()))) {
      VZ_ASSERT_FAIL();
      break;
    }
    const int count = SocketReceive(out.GetBuffer() + out.GetBufferLen(), kTcpReceiveChunkSize, 0);
    if (count > 0) {
      out.SetLength(out.GetBufferLen() + count);
      // Only this call's bytes are counted, while out may already hold earlier ones.
      length += static_cast<unsigned int>(count);
    }
    // A full chunk may mean more is waiting; a shorter count, 0 or an error ends the loop.
    if (count < kTcpReceiveChunkSize) break;
  }
  return 1;
}

// Unlike EndSession it runs on an unconnected link as well and makes no report itself;
// ResetBrokenStream calls OnClose in its place.
int CVZBaseSocket::CloseLink() {
  StopConnectThread();
  m_nConnected = 0;
  m_nNativeHandle = -1;
  return SocketClose();
}

int CVZBaseSocket::IsSocketValid() {
  return IsValid();
}

void CVZBaseSocket::OnReportError() {
  if (VZGetLastError() == 9) Report(kLinkStatusSendTimeOut);
}
