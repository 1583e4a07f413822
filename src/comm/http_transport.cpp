/*
 * Sends framed requests as HTTP POSTs through a pool of sockets, each request on a connection of
 * its own to the proxy. The pool's Send picks a free socket or queues the request; the socket
 * builds the POST, connects on a thread, and OnConnect sends it. OnReceive gathers bytes until
 * VZCutHttpAnswer finds a whole answer, and the listener fetches the body while
 * kLinkStatusReceived is being reported. Fetching frees the socket, whose hook arms a timer that
 * sends what waits. The listener may destroy a socket during a report, which Report signals by
 * returning false.
 */
#include "comm/http_transport.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "comm/packet_head.h"
#include "kit/smart_buffer.h"
#include "kit/vz_timer.h"
#include "kit/vz_trace.h"

namespace {

constexpr char kContentLengthName[] = "Content-Length";

bool IsBlank(char c) {
  // The cast keeps bytes of 0x80 and above from reaching isspace as negative values, for which it
  // is undefined.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the first line including its end, and the end's size; -1 when no line end is there yet.
int FindLine(const char* data, int length, int& endSize) {
  // A '\r' that is the last byte so far is not taken as a line end: "OK\r" gives -1, and once the
  // '\n' arrives "OK\r\n" gives 4 with endSize 2.
  for (int i = 0; i < length; ++i) {
    if (data[i] == '\n') {
      endSize = 1;
      return i + 1;
    }
    if (data[i] == '\r' && i + 1 < length && data[i + 1] == '\n') {
      endSize = 2;
      return i + 2;
    }
  }
  endSize = 0;
  return -1;
}

// "HTTP/%f %d %s": three fields, read the way the scan would.
bool ParseStatusLine(const std::string& line, int& status, std::string& reason) {
  static const char kPrefix[] = "HTTP/";
  if (line.compare(0, sizeof kPrefix - 1, kPrefix) != 0) return false;
  size_t i = sizeof kPrefix - 1;
  const size_t n = line.size();
  while (i < n && IsBlank(line[i])) ++i;
  if (i < n && (line[i] == '+' || line[i] == '-')) ++i;
  bool versionDigits = false;
  while (i < n && IsDigit(line[i])) {
    ++i;
    versionDigits = true;
  }
  // Digits on either side of the point are enough, so "1.1", "1" and ".1" pass while "." alone
  // fails.
  if (i < n && line[i] == '.') {
    ++i;
    while (i < n && IsDigit(line[i])) {
      ++i;
      versionDigits = true;
    }
  }
  if (!versionDigits) return false;

  while (i < n && IsBlank(line[i])) ++i;
  bool negative = false;
  if (i < n && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  if (i >= n || !IsDigit(line[i])) return false;
  long value = 0;
  while (i < n && IsDigit(line[i])) {
    value = value * 10 + (line[i++] - '0');
    // Checked after every digit, so a long run of digits is rejected before value can overflow.
    if (value > 99999) return false;
  }
  // Stored before the reason is looked at: "HTTP/1.1 404" with no reason returns false yet leaves
  // status at 404.
  status = static_cast<int>(negative ? -value : value);

  while (i < n && IsBlank(line[i])) ++i;
  const size_t start = i;
  while (i < n && !IsBlank(line[i])) ++i;
  if (i == start) return false;
  // The reason is one word only; from "HTTP/1.1 204 No Content" it is "No".
  reason = line.substr(start, i - start);
  return true;
}

// The decimal value of a Content-Length header: leading blanks skipped, digits up to the first other
// character. false for a negative value or one above limit.
bool ParseContentLength(const std::string& value, uint32_t limit, int& length) {
  size_t i = 0;
  while (i < value.size() && IsBlank(value[i])) ++i;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
    if (value[i] == '-') {
      // "-0" is still no length; anything else is a lie about the body.
      size_t j = i + 1;
      while (j < value.size() && value[j] == '0') ++j;
      if (j < value.size() && IsDigit(value[j])) return false;
    }
    ++i;
  }
  uint64_t parsed = 0;
  while (i < value.size() && IsDigit(value[i])) {
    parsed = parsed * 10 + static_cast<uint64_t>(value[i++] - '0');
    // Testing after each digit keeps parsed far below the 64-bit range. The caller caps limit at
    // INT32_MAX, so the cast to int below loses nothing. A value without digits gives 0, and
    // "12abc" gives 12.
    if (parsed > limit) return false;
  }
  length = static_cast<int>(parsed);
  return true;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

// Works from the first byte at each call: status line, header lines up to the empty one, then the
// body length. While more bytes are needed, nResult keeps its initial value, so the caller can try
// again with a longer buffer.
VZHttpAnswerCut VZCutHttpAnswer(const char* data, int length, uint32_t maxContentLength) {
  VZHttpAnswerCut cut;
  constexpr int kMinimumAnswerBytes = 10;
  if (!data || length <= kMinimumAnswerBytes) return cut;
  // The length is kept in an int, hence the cap whatever maxContentLength allows.
  const uint32_t limit = std::min<uint32_t>(maxContentLength, static_cast<uint32_t>(INT32_MAX));

  // The head is read from a copy, through GetLine, as the socket reads it.
  const int headBytes = std::min(length, kHttpMaxHeadBytes);
  // GetLine overwrites line ends with zeros. Working on a copy keeps the caller's bytes intact for
  // the next attempt when the answer is still incomplete.
  std::vector<char> head(data, data + headBytes);

  int endSize = 0;
  const int statusLength = FindLine(head.data(), headBytes, endSize);
  if (statusLength < 0) {
    // Without a line end, bytes up to kHttpMaxStatusLine may still grow into a valid status line;
    // beyond that they cannot.
    if (headBytes > kHttpMaxStatusLine) cut.nResult = kHttpAnswerRefused;
    return cut;
  }
  if (statusLength > kHttpMaxStatusLine) {
    cut.nResult = kHttpAnswerRefused;
    return cut;
  }
  CVZHttpSocket::GetLine(head.data(), statusLength);
  std::string reason;
  // ParseStatusLine must come first in the condition, as it fills the status and reason tested
  // after it. Both tests must hold: "200 OK" passes, while "204 No Content" is refused for its
  // reason. The zeroed line end is left out of the string.
  if (!ParseStatusLine(std::string(head.data(), static_cast<size_t>(statusLength - endSize)), cut.nStatus,
                       reason) ||
      cut.nStatus < 200 || cut.nStatus > 299 || reason.compare(0, 2, "OK") != 0) {
    cut.nResult = kHttpAnswerRefused;
    return cut;
  }

  int pos = statusLength;
  // Stays 0 without a Content-Length header, which makes the answer complete as soon as its head
  // ends. When the header is repeated, the last one counts.
  int contentLength = 0;
  for (;;) {
    const int lineLength = FindLine(head.data() + pos, headBytes - pos, endSize);
    if (lineLength < 0) {
      // The head has not ended yet; it must end within the limit.
      if (length >= kHttpMaxHeadBytes) cut.nResult = kHttpAnswerRefused;
      return cut;
    }
    char* line = head.data() + pos;
    CVZHttpSocket::GetLine(line, lineLength);
    const int textLength = lineLength - endSize;
    // Moved on before the test for the empty line, so at the break pos is already the offset of
    // the first body byte.
    pos += lineLength;
    if (textLength == 0) break;

    const std::string text(line, static_cast<size_t>(textLength));
    const size_t firstColon = text.find(':');
    const size_t lastColon = text.rfind(':');
    std::string name = firstColon == std::string::npos ? text : text.substr(0, firstColon);
    std::string value = lastColon == std::string::npos ? std::string() : text.substr(lastColon + 1);
    if (name.size() > static_cast<size_t>(kHttpMaxHeaderField)) name.resize(kHttpMaxHeaderField);
    if (value.size() > static_cast<size_t>(kHttpMaxHeaderField)) value.resize(kHttpMaxHeaderField);
    if (EqualsIgnoringCase(name, kContentLengthName) && !ParseContentLength(value, limit, contentLength)) {
      cut.nResult = kHttpAnswerRefused;
      return cut;
    }
  }

  cut.nContentLength = contentLength;
  cut.nBodyOffset = pos;
  // pos never exceeds length, so the subtraction cannot overflow, whereas pos + contentLength
  // could. With pos 60 and a content length of 40, 99 bytes are incomplete and 100 complete.
  if (length - pos < contentLength) return cut;
  cut.nResult = kHttpAnswerComplete;
  return cut;
}

// ---- CVZHttpSocket ----

CVZHttpSocket::CVZHttpSocket(CVZNetLinkListener* listener, int link) : m_nLink(link), m_pListener(listener) {
  VZ_ASSERT(listener);
}

CVZHttpSocket::~CVZHttpSocket() {
  // Tells a Report or Send still on the stack that its socket is gone. The connect thread is
  // joined next because it uses this object.
  if (m_pDestroyed) *m_pDestroyed = true;
  StopConnectThread();
  EndTimer();
}

// Returns false when the listener destroyed the socket during the call; the caller must then leave
// without touching a member. Without a listener it returns true, as the socket still exists.
bool CVZHttpSocket::Report(int status) {
  if (!m_pListener) {
    VZ_ASSERT(m_pListener);
    return true;
  }
  bool destroyed = false;
  bool* outer = m_pDestroyed;
  m_pDestroyed = &destroyed;
  m_pListener->SetStatus(status, static_cast<unsigned short>(m_nLink));
  if (destroyed) {
    // The destructor sees only the innermost flag, so each level passes the news outwards. If a
    // report made during Send destroys the socket, Report's flag is set first, then Send's.
    if (outer) *outer = true;
    return false;
  }
  m_pDestroyed = outer;
  return true;
}

void CVZHttpSocket::SetFreeStatus(int free) {
  if (free) {
    MarkFree();
  } else {
    m_bFree = 0;
  }
}

void CVZHttpSocket::MarkFree() {
  // A free socket awaits no answer.
  EndTimer();
  const bool wasBusy = !m_bFree;
  m_bFree = 1;
  // Fires only on the change from busy to free, so freeing a free socket again does not wake the
  // pool. m_bFree is already set here, so the hook finds the socket available.
  if (wasBusy && m_pFreedHook) m_pFreedHook(m_pFreedOwner);
}

void CVZHttpSocket::OnConnect(int result) {
  if (!m_pListener) {
    VZ_ASSERT(m_pListener);
    return;
  }
  if (result == 0) {
    // Set before Send, which does nothing on a socket that is not connected.
    m_nConnected = 1;
    Send();
  } else {
    // The socket stays busy with its timer running; unless something frees it earlier, the
    // time-out does.
    Report(kLinkStatusConnectFailed);
  }
}

void CVZHttpSocket::OnSend(int result) {
  if (!m_pListener) {
    VZ_ASSERT(m_pListener);
    return;
  }
  if (result == 0) {
    Report(kLinkStatusHttpSent);
    return;
  }
  m_nConnected = 0;
  Report(kLinkStatusHttpSendNotifyFailed);
}

void CVZHttpSocket::OnReceive(int result) {
  if (!m_pListener) {
    VZ_ASSERT(m_pListener);
    return;
  }
  if (result == 0) {
    Receive();
  } else {
    Report(kLinkStatusHttpReceiveEnded);
  }
}

void CVZHttpSocket::OnClose(int result) {
  if (!m_pListener) {
    VZ_ASSERT(m_pListener);
    return;
  }
  Report(result == 0 ? kLinkStatusClosed : kLinkStatusCloseFailed);
}

int CVZHttpSocket::Create() {
  StopConnectThread();
  m_nConnected = 0;
  m_nNativeHandle = SocketCreate(kHttpSocketDomain, kHttpSocketType, 0);
  return m_nNativeHandle != -1 ? 1 : 0;
}

int CVZHttpSocket::SetProxy(const char* host, unsigned int port) {
  if (!host) {
    VZ_ASSERT(host);
    return 0;
  }
  m_proxyHost = host;
  m_nProxyPort = port;
  return 1;
}

// Opens no connection: it records the server named in the X-Online-Host header of later requests.
// The connection itself goes to the proxy.
int CVZHttpSocket::Connect(const char* host, unsigned int port) {
  if (!host) {
    VZ_ASSERT(host);
    return 0;
  }
  m_serverHost = host;
  m_nServerPort = port;
  return 1;
}

// Returns 1 once the request is taken on, not when it is sent; the bytes go out from OnConnect.
// The request type must be set beforehand, since the sending step reads it. Without bytes or a
// proxy it returns 0 and changes nothing.
int CVZHttpSocket::Send(const CVZSmartBuffer& framed, int method) {
  if (framed.GetBufferLen() <= 0 || m_proxyHost.empty()) {
    VZ_ASSERT(!m_proxyHost.empty());
    return 0;
  }
  StartTimer();
  // Each request has a connection of its own; whatever the last one left behind goes with it.
  StopConnectThread();
  // Closed only after the connect thread has been joined, since that thread may still be using the
  // old socket.
  SocketClose();
  m_nConnected = 0;
  m_nNativeHandle = SocketCreate(kHttpSocketDomain, kHttpSocketType, 0);
  m_bFree = 0;
  m_nMethod = method;
  m_packet.assign(framed.GetBuffer(), static_cast<size_t>(framed.GetBufferLen()));
  m_received.clear();
  m_answerBody.clear();
  // The request must be ready before the thread starts, because the connect outcome that sends it
  // can follow at once.
  MakePackect();
  if (m_nNativeHandle == -1) {
    // No connect outcome will come; the time-out frees the socket.
    VZ_ASSERT(m_nNativeHandle != -1);
    return 1;
  }
  // The thread gets copies, so a later SetProxy cannot change the string while it connects.
  std::string host = m_proxyHost;
  const unsigned int port = m_nProxyPort;
  m_connectThread = std::thread([this, host, port] { SocketConnect(host.c_str(), port); });
  return 1;
}

void CVZHttpSocket::StopConnectThread() {
  if (!m_connectThread.joinable()) return;
  // A connect blocked on the socket returns at once when the socket is shut down.
  if (m_nNativeHandle >= 0 && !m_nConnected) ::shutdown(m_nNativeHandle, SHUT_RDWR);
  m_connectThread.join();
}

void CVZHttpSocket::MakePackect() {
  char head[256];
  const int n =
      std::snprintf(head, sizeof head,
                    "POST / HTTP/1.1\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                    "%d\r\nX-Online-Host: %s:%d\r\n\r\n",
                    static_cast<int>(m_packet.size()), m_serverHost.c_str(), static_cast<int>(m_nServerPort));
  m_request.clear();
  if (n <= 0) return;
  // snprintf returns the length needed without the terminator: 255 characters fit in head, 256
  // would be cut short and take the longer buffer.
  if (static_cast<size_t>(n) < sizeof head) {
    m_request.assign(head, static_cast<size_t>(n));
  } else {
    // A long host name: format again into a buffer that fits.
    std::vector<char> longer(static_cast<size_t>(n) + 1);
    std::snprintf(longer.data(), longer.size(),
                  "POST / HTTP/1.1\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                  "%d\r\nX-Online-Host: %s:%d\r\n\r\n",
                  static_cast<int>(m_packet.size()), m_serverHost.c_str(), static_cast<int>(m_nServerPort));
    m_request.assign(longer.data(), static_cast<size_t>(n));
  }
  m_request += m_packet;
}

int CVZHttpSocket::Send() {
  if (m_packet.empty() || !IsConnected() || !m_pListener) return 0;
  if (m_request.empty()) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // The send notification reports to the session, which may end it and this socket with it.
  bool destroyed = false;
  bool* outer = m_pDestroyed;
  m_pDestroyed = &destroyed;
  const int written = SocketSend(m_request.data(), static_cast<unsigned int>(m_request.size()), 0);
  if (destroyed) {
    if (outer) *outer = true;
    return 0;
  }
  m_pDestroyed = outer;
  if (written < 0) {
    Report(kLinkStatusSendFailed);
    return 0;
  }
  // A usage upload awaits no answer.
  if ((static_cast<uint32_t>(m_nRequestType) & ~kPacketType8BitText) == kRequestTypeUsageUpload) MarkFree();
  // Comes after the socket may have been freed and as the last step, because the listener may
  // destroy the socket here.
  Report(kLinkStatusSent);
  return 1;
}

int CVZHttpSocket::Receive() {
  if (!m_pListener) {
    VZ_ASSERT(m_pListener);
    return 0;
  }
  for (;;) {
    const size_t at = m_received.size();
    m_received.resize(at + kHttpReceiveChunkSize);
    const int count = SocketReceive(m_received.data() + at, kHttpReceiveChunkSize, 0);
    // Trims the buffer to what arrived; a negative count adds nothing. A read that fills its chunk
    // is followed by another, so two and a half waiting chunks take three reads.
    m_received.resize(at + static_cast<size_t>(std::max(count, 0)));
    if (count < kHttpReceiveChunkSize) break;
  }
  int contentLength = 0;
  if (CheckCompletePacket(contentLength) == 1 &&
      m_answerBody.size() > static_cast<size_t>(kHttpSessionTokenSize) && contentLength > 0) {
    EndTimer();
    if (!Report(kLinkStatusReceived)) return 1;
  }
  // The body lives only as long as the report above: a listener that does not fetch it during
  // kLinkStatusReceived loses it. Bodies no longer than the session token are dropped here
  // unreported, with the timer still running.
  m_answerBody.clear();
  return 1;
}

int CVZHttpSocket::CheckCompletePacket(int& contentLength) {
  if (!m_pListener) return 0;
  const VZHttpAnswerCut cut = VZCutHttpAnswer(m_received.data(), static_cast<int>(m_received.size()));
  // m_received is kept, so the next bytes are appended and the whole is cut again.
  if (cut.nResult == kHttpAnswerIncomplete) return 0;
  if (cut.nResult == kHttpAnswerRefused) {
    Fun_Vz_Trace_ToFile("link %d: http answer refused", m_nLink);
    m_received.clear();
    CloseLink();
    Report(kLinkStatusHttpRefused);
    return 0;
  }
  contentLength = cut.nContentLength;
  m_answerBody.assign(m_received.data() + cut.nBodyOffset, static_cast<size_t>(cut.nContentLength));
  // Anything after the body belongs to no request of ours.
  m_received.clear();
  return 1;
}

// Returns 0 and leaves out and length alone when no body longer than the session token is held.
int CVZHttpSocket::Receive(CVZSmartBuffer& out, unsigned int& length) {
  int handed = 0;
  if (m_answerBody.size() > static_cast<size_t>(kHttpSessionTokenSize)) {
    out.SetLength(0);
    out.Append(m_answerBody.data(), static_cast<int>(m_answerBody.size()));
    length = static_cast<unsigned int>(m_answerBody.size());
    handed = 1;
  }
  m_answerBody.clear();
  if (!handed) return 0;
  // The body is cleared and the socket freed before the report, after which no member is touched.
  MarkFree();
  Report(kLinkStatusHttpHandedOver);
  return 1;
}

int CVZHttpSocket::EndSession() {
  Report(kLinkStatusHttpReceiveEnded);
  return 0;
}

int CVZHttpSocket::IsConnected() {
  return m_nConnected;
}

int CVZHttpSocket::CloseLink() {
  // Must precede the reset of the handle, which it needs to shut down a connect still in progress.
  StopConnectThread();
  m_nConnected = 0;
  m_nNativeHandle = -1;
  return SocketClose();
}

int CVZHttpSocket::IsSocketValid() {
  return IsValid();
}

// Zeroes the line end in place and returns the length including it: "ab\r\n" becomes "ab" and two
// zeros, and 4 is returned. Without a line end the data stays as it is and length is returned.
int CVZHttpSocket::GetLine(char* data, int length) {
  if (!data || length <= 0) return 0;
  int endSize = 0;
  const int line = FindLine(data, length, endSize);
  if (line < 0) return length;
  std::memset(data + line - endSize, 0, static_cast<size_t>(endSize));
  return line;
}

void CVZHttpSocket::StartTimer() {
  if (!m_pTimer) {
    m_pTimer = new CVZTimer();
    m_pTimer->Init();
  }
  m_pTimer->EndTimer();
  m_nTickCount = 0;
  m_pTimer->StartTimer(&CVZHttpSocket::TimeOutTick, this, nullptr, m_nTimeOutTickMs, 1);
}

void CVZHttpSocket::EndTimer() {
  if (!m_pTimer) return;
  m_pTimer->EndTimer();
  delete m_pTimer;
  m_pTimer = nullptr;
  m_nTickCount = 0;
}

void CVZHttpSocket::TimeOutTick(void* obj, void*) {
  auto* self = static_cast<CVZHttpSocket*>(obj);
  // The limit itself still passes, so the time-out comes on tick kHttpTimeOutTickLimit + 1.
  if (++self->m_nTickCount > kHttpTimeOutTickLimit) self->SetTimeOut();
}

void CVZHttpSocket::SetTimeOut() {
  MarkFree();
  Report(kLinkStatusHttpAnswerTimeOut);
}

// ---- CHttpSocketPool ----

CVZNetLink* VZCreateHttpSocketPool(CVZNetLinkListener* listener, int link) {
  return new CHttpSocketPool(listener, link);
}

void VZInstallHttpSocketPool() {
  VZNetLinkFactory previous = VZSetNetLinkFactory(ENetMode_Http, &VZCreateHttpSocketPool);
  // A different factory that was installed earlier is put back, so this call never displaces one.
  if (previous && previous != &VZCreateHttpSocketPool) VZSetNetLinkFactory(ENetMode_Http, previous);
}

CHttpSocketPool::CHttpSocketPool(CVZNetLinkListener* listener, int link)
    : m_nLink(link), m_pListener(listener) {
  VZ_ASSERT(listener);
}

CHttpSocketPool::~CHttpSocketPool() {
  if (m_pWaitingTimer) m_pWaitingTimer->EndTimer();
  delete m_pWaitingTimer;
  for (int i = 0; i < m_sockets.GetSize(); ++i) {
    CVZHttpSocket* socket = m_sockets.GetAt(i);
    // Unhooked before closing and destroying, so that no socket can call back into a pool that is
    // going away.
    socket->SetFreedHook(nullptr, nullptr);
    socket->CloseLink();
  }
  m_sockets.DestroyAll();
}

int CHttpSocketPool::Create() {
  for (int i = 0; i < m_sockets.GetSize(); ++i) m_sockets.GetAt(i)->SetFreedHook(nullptr, nullptr);
  m_sockets.DestroyAll();
  for (int i = 0; i < m_nPoolSize; ++i) {
    auto* socket = new CVZHttpSocket(m_pListener, m_nLink);
    socket->SetTimeOutTickMs(m_nTimeOutTickMs);
    socket->SetFreedHook(&CHttpSocketPool::OnSocketFreed, this);
    if (!m_proxyHost.empty()) socket->SetProxy(m_proxyHost.c_str(), m_nProxyPort);
    if (m_bHasServer) socket->Connect(m_serverHost.c_str(), m_nServerPort);
    socket->Create();
    m_sockets.Add(socket);
  }
  return 1;
}

int CHttpSocketPool::SetProxy(const char* host, unsigned int port) {
  if (m_sockets.GetSize() == 0) return 0;
  for (int i = 0; i < m_sockets.GetSize(); ++i) m_sockets.GetAt(i)->SetProxy(host, port);
  m_proxyHost = host ? host : "";
  m_nProxyPort = port;
  return 1;
}

// Reports kLinkStatusHttpConnected without any network traffic, since connections are opened per
// request. Create must have run first, or 0 is returned.
int CHttpSocketPool::Connect(const char* host, unsigned int port) {
  if (m_sockets.GetSize() == 0) return 0;
  for (int i = 0; i < m_sockets.GetSize(); ++i) {
    CVZHttpSocket* socket = m_sockets.GetAt(i);
    if (socket->IsFree()) socket->Connect(host, port);
  }
  // Sockets busy now name the new server on their next request.
  if (host) {
    m_serverHost = host;
    m_nServerPort = port;
    m_bHasServer = true;
  }
  if (!m_pListener) {
    VZ_ASSERT(m_pListener);
    return 1;
  }
  // The listener may end the session, and this pool with it.
  m_pListener->SetStatus(kLinkStatusHttpConnected, static_cast<unsigned short>(m_nLink));
  return 1;
}

// The tags apply to every later Send until set again, so set them before sending.
void CHttpSocketPool::SetRequestTags(int type, int frameId, int packId) {
  m_nRequestType = type;
  m_nRequestFrameId = frameId;
  m_nRequestPackId = packId;
}

CVZHttpSocket* CHttpSocketPool::FirstFreeSocket() const {
  for (int i = 0; i < m_sockets.GetSize(); ++i) {
    if (m_sockets.GetAt(i)->IsFree()) return m_sockets.GetAt(i);
  }
  return nullptr;
}

int CHttpSocketPool::GetBusyCount() const {
  int busy = 0;
  for (int i = 0; i < m_sockets.GetSize(); ++i) busy += m_sockets.GetAt(i)->IsFree() ? 0 : 1;
  return busy;
}

int CHttpSocketPool::Send(const CVZSmartBuffer& framed, int method) {
  if (m_sockets.GetSize() == 0 || framed.GetBufferLen() <= 0) return 0;
  if (m_proxyHost.empty()) {
    VZ_ASSERT(!m_proxyHost.empty());
    return 0;
  }
  // While requests wait, a new one does not take a free socket ahead of them; it joins the queue.
  CVZHttpSocket* socket = m_waiting.empty() ? FirstFreeSocket() : nullptr;
  if (socket) {
    if (m_bHasServer) socket->Connect(m_serverHost.c_str(), m_nServerPort);
    socket->SetRequestType(m_nRequestType);
    socket->SetRequestFrameId(m_nRequestFrameId);
    socket->SetRequestPackId(m_nRequestPackId);
    return socket->Send(framed, method);
  }

  // Every socket is busy (or others wait already): the request waits its turn. A waiting request the
  // new one repeats word for word (a poll that fell due again) gives way to it.
  const char* bytes = framed.GetBuffer();
  const size_t size = static_cast<size_t>(framed.GetBufferLen());
  // Requests that differ only in the session token or packet head count as repeats. The size test
  // below also keeps size - kSameFrom from wrapping.
  constexpr size_t kSameFrom = kHttpSessionTokenSize + kPacketHeadSize;
  for (WaitingRequest& waiting : m_waiting) {
    if (size > kSameFrom && waiting.bytes.size() == size && waiting.nType == m_nRequestType &&
        waiting.nFrameId == m_nRequestFrameId &&
        std::memcmp(waiting.bytes.data() + kSameFrom, bytes + kSameFrom, size - kSameFrom) == 0) {
      // The repeat keeps the old request's place in the queue but takes the new pack id, so
      // CloseHttpLink no longer finds it under the old one.
      waiting.bytes.assign(bytes, bytes + size);
      waiting.nMethod = method;
      waiting.nPackId = m_nRequestPackId;
      SendWaiting();
      return 1;
    }
  }
  // Checked after the search for repeats, so a repeat is accepted even when the queue is full.
  if (static_cast<int>(m_waiting.size()) >= kHttpPoolMaxWaiting) {
    Fun_Vz_Trace_ToFile("link %d: http request refused, %d requests wait for a socket", m_nLink,
                        static_cast<int>(m_waiting.size()));
    VZ_ASSERT_FAIL();
    return 0;
  }
  WaitingRequest waiting;
  waiting.bytes.assign(bytes, bytes + size);
  waiting.nMethod = method;
  waiting.nType = m_nRequestType;
  waiting.nFrameId = m_nRequestFrameId;
  waiting.nPackId = m_nRequestPackId;
  m_waiting.push_back(std::move(waiting));
  SendWaiting();
  return 1;
}

void CHttpSocketPool::SendWaiting() {
  while (!m_waiting.empty()) {
    CVZHttpSocket* socket = FirstFreeSocket();
    if (!socket) return;
    // Taken off the queue before sending, so a request the socket refuses is dropped and the loop
    // still ends.
    WaitingRequest next = std::move(m_waiting.front());
    m_waiting.pop_front();
    CVZSmartBuffer framed(static_cast<int>(next.bytes.size()));
    framed.Append(next.bytes.data(), static_cast<int>(next.bytes.size()));
    if (m_bHasServer) socket->Connect(m_serverHost.c_str(), m_nServerPort);
    socket->SetRequestType(next.nType);
    socket->SetRequestFrameId(next.nFrameId);
    socket->SetRequestPackId(next.nPackId);
    if (!socket->Send(framed, next.nMethod)) VZ_ASSERT_FAIL();
  }
}

void CHttpSocketPool::OnSocketFreed(void* pool) {
  auto* self = static_cast<CHttpSocketPool*>(pool);
  if (!self || self->m_waiting.empty()) return;
  if (!self->m_pWaitingTimer) {
    self->m_pWaitingTimer = new CVZTimer();
    self->m_pWaitingTimer->Init();
  }
  // The hook runs inside MarkFree, while the socket may still have a report to make. Sending from
  // a zero-delay timer lets that finish first, and restarting it merges several freed sockets into
  // one tick.
  self->m_pWaitingTimer->EndTimer();
  self->m_pWaitingTimer->StartTimer(&CHttpSocketPool::SendWaitingTick, self, nullptr, 0, 0);
}

void CHttpSocketPool::SendWaitingTick(void* pool, void*) {
  auto* self = static_cast<CHttpSocketPool*>(pool);
  if (!self) return;
  self->m_pWaitingTimer->EndTimer();
  self->SendWaiting();
}

int CHttpSocketPool::Receive(CVZSmartBuffer& out, unsigned int& length) {
  if (m_sockets.GetSize() == 0) return 0;
  for (int i = 0; i < m_sockets.GetSize(); ++i) {
    CVZHttpSocket* socket = m_sockets.GetAt(i);
    // Free sockets are passed over, so an answer arriving after a time-out freed its socket is not
    // handed out. The pool returns 1 even when no socket had a body.
    if (!socket->IsFree()) socket->Receive(out, length);
  }
  return 1;
}

// Removes every matching waiting request but closes only the first matching busy socket. 1 means a
// request in progress was closed; removing only waiting ones returns 0.
int CHttpSocketPool::CloseHttpLink(int frameId, int packId) {
  for (auto it = m_waiting.begin(); it != m_waiting.end();) {
    it = it->nFrameId == frameId && it->nPackId == packId ? m_waiting.erase(it) : it + 1;
  }
  for (int i = 0; i < m_sockets.GetSize(); ++i) {
    CVZHttpSocket* socket = m_sockets.GetAt(i);
    if (!socket->IsFree() && socket->GetRequestFrameId() == frameId && socket->GetRequestPackId() == packId) {
      socket->CloseLink();
      socket->SetFreeStatus(1);
      return 1;
    }
  }
  return 0;
}

int CHttpSocketPool::EndSession() {
  for (int i = 0; i < m_sockets.GetSize(); ++i) m_sockets.GetAt(i)->EndSession();
  return 1;
}

int CHttpSocketPool::CloseLink() {
  if (m_sockets.GetSize() == 0) return 0;
  // Closes connections without marking sockets free or emptying the queue; a busy socket's timer
  // keeps running.
  for (int i = 0; i < m_sockets.GetSize(); ++i) m_sockets.GetAt(i)->CloseLink();
  return 1;
}

int CHttpSocketPool::IsSocketValid() {
  for (int i = 0; i < m_sockets.GetSize(); ++i) {
    CVZHttpSocket* socket = m_sockets.GetAt(i);
    if (!socket->IsFree()) return socket->IsSocketValid();
  }
  return 0;
}

void CHttpSocketPool::SetTimeOutTickMs(int ms) {
  m_nTimeOutTickMs = ms;
  // A timer already running keeps its old interval; the new one applies from the socket's next
  // request.
  for (int i = 0; i < m_sockets.GetSize(); ++i) m_sockets.GetAt(i)->SetTimeOutTickMs(ms);
}
