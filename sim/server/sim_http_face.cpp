/*
 * Serves HTTP on a local socket by gathering each connection's bytes until one whole request has
 * come, answering it and closing. GETs pass along a chain of web services, of which the first with
 * a reply wins. POSTs, apart from a page's comment form, are unpacked by AnswerFor, which tries
 * the session and trading answers before the configured ones and lets the payload table pick the
 * Poll handler. The partial requests are kept per connection number, while the login state is
 * shared, so a login made on one connection holds for the next.
 */
#include "server/sim_http_face.h"

#include "home/sim_home_services.h"
#include "home/sim_letters.h"
#include "home/sim_recommend_apps.h"
#include "market/sim_clock.h"
#include "web/sim_broker_content.h"
#include "web/sim_web_hosted.h"

#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "comm/packet_head.h"
#include "comm/tcp_session.h"
#include "home/sim_account.h"
#include "market/sim_market.h"
#include "quote/sim_fenshi.h"
#include "quote/sim_index_bar.h"
#include "quote/sim_index_quote.h"
#include "quote/sim_kline.h"
#include "quote/sim_quote_book.h"
#include "quote/sim_stock_head.h"
#include "quote/sim_trade_details.h"
#include "server/login.h"
#include "server/sim_code_answer.h"
#include "server/sim_replies.h"
#include "server/sim_request.h"
#include "trade/sim_trade_dispatch.h"
#include "web/sim_web_pages.h"

namespace vzsim {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can give for bytes above 0x7F.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Narrows the half-open range [a, b) from both ends. On blank text a reaches b, the second loop
// does not run and the result is empty.
std::string Trim(const std::string& text) {
  size_t a = 0;
  size_t b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return text.substr(a, b - a);
}

// The request head: request line and headers by lower-case name.
struct HttpHead {
  std::string requestLine;
  std::map<std::string, std::string> headers;
};

// Takes the head without its closing blank line. A later line without a colon is skipped, and of
// two headers with the same name the last one wins.
HttpHead ParseHead(const std::string& head) {
  HttpHead parsed;
  size_t start = 0;
  bool first = true;
  while (start < head.size()) {
    size_t end = head.find("\r\n", start);
    if (end == std::string::npos) end = head.size();
    const std::string line = head.substr(start, end - start);
    // For the last line, which has no line break, this goes past head.size() and so ends the loop.
    start = end + 2;
    if (first) {
      parsed.requestLine = line;
      first = false;
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Cutting at the first colon keeps later ones in the value: "Host: a:80" is stored as "host"
    // with "a:80".
    parsed.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
  }
  return parsed;
}

// The packet inside a TCP frame.
std::string Unframed(const std::string& frame) {
  // A frame shorter than its head gives an empty packet, because substr would throw on a start
  // past the end.
  return frame.size() >= static_cast<size_t>(kTcpFrameHeadSize) ? frame.substr(kTcpFrameHeadSize)
                                                                : std::string();
}

}  // namespace

// A polled answer, at the session clock's minute: the TCP face's pushes move a pinned clock on, a poll
// does not. Payloads only the TCP face makes fall back to the line's bytes.
std::string SimPayloadHandlers::PollBytes(const SimPoll& poll) {
  return poll.answer.bytes;
}

std::string SimPayloadHandlers::PollFenShiDay(const SimPoll& poll) {
  return BuildSimFenShiAnswer(poll.code, 0, poll.nMinutesAtStart);
}

// Passes the last minute's index, not the count: with 31 minutes at the clock this is minute 30.
// The other handlers that subtract one do so for the same reason, while the time-sharing day takes
// the count itself.
std::string SimPayloadHandlers::PollIndexBar(const SimPoll& poll) {
  return BuildSimIndexBarAnswer(TheSimMarket(), poll.nMinutesAtStart - 1);
}

// The closing 1 and 10 are fixed. This handler does not read poll.asked, so nothing else in the
// request changes the answer.
std::string SimPayloadHandlers::PollTradeDetails(const SimPoll& poll) {
  return BuildSimTradeDetailsAnswer(TheSimMarket(), poll.code, poll.nMinutesAtStart - 1, 1, 10);
}

std::string SimPayloadHandlers::PollKLine(const SimPoll& poll) {
  // poll.asked may be null and is tested before it is dereferenced. A request that does not parse
  // as a K-line ask gets the configured bytes.
  if (SimKLineAsk ask; poll.asked && ParseSimKLineAsk(*poll.asked, ask))
    return BuildSimKLineAnswer(TheSimMarket(), ask, poll.nMinutesAtStart - 1);
  return poll.answer.bytes;
}

std::string SimPayloadHandlers::PollAccountQuery(const SimPoll& poll) {
  // A missing section and a section without "url" are treated alike: the query is built from an
  // empty string.
  const std::string* url = poll.asked ? poll.asked->Find("url") : nullptr;
  return BuildSimAccountQueryAnswer(url ? *url : std::string());
}

std::string SimPayloadHandlers::PollForCode(const SimPoll& poll) {
  // A poll without a code asks of the first stock or the composite index.
  const SimPayload payload = poll.answer.payload;
  const bool ofIndex = payload == SimPayload::IndexHead || payload == SimPayload::IndexDetail;
  const bool ofStock = payload == SimPayload::StockHead || payload == SimPayload::StockDetail;
  // A code in the request wins even for an index payload. Payloads in neither group keep the empty
  // code, so BuildSimCodeAnswer must cope with one.
  const std::string polledCode = !poll.code.empty() ? poll.code
                                 : ofIndex          ? "1A0001"
                                 : ofStock          ? "600000"
                                                    : poll.code;
  // Only a missing result falls back to the configured bytes; a result that is present but empty
  // is returned as it is.
  if (std::optional<std::string> bytes =
          BuildSimCodeAnswer(payload, TheSimMarket(), polledCode, poll.nMinutesAtStart - 1))
    return *bytes;
  return poll.answer.bytes;
}

// config and recorder are kept as references and must outlive this object. The cloud files are
// built here, before Listen can be called, so the first GET already finds them.
SimHttpFace::SimHttpFace(const SimConfig& config, SimRecorder& recorder)
    : m_config(config), m_recorder(recorder) {
  m_cloudFiles.Build(TheSimMarket(), SimCloudKeyOf(config));
  connect(&m_server, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
}

SimHttpFace::~SimHttpFace() = default;

int SimHttpFace::Listen(int port, std::string& error) {
  // The range is tested before the cast, which would wrap: 65537 would become port 1.
  if (port < 0 || port > 0xFFFF || !m_server.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
    error =
        "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + m_server.errorString().toStdString();
    return 0;
  }
  return 1;
}

// After listening on port 0 this is how the caller learns which port the system picked.
int SimHttpFace::Port() const {
  return m_server.serverPort();
}

void SimHttpFace::OnNewConnection() {
  // One newConnection signal can stand for several waiting sockets, so the queue is drained until
  // it returns null.
  while (QTcpSocket* socket = m_server.nextPendingConnection()) {
    // The number is the connection's key in m_buffers and its name in the records; the lambdas
    // below capture it by value.
    const int number = m_nNextNumber++;
    socket->setParent(this);
    m_recorder.Record("http-accept conn=" + std::to_string(number));
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, number] { OnReadyRead(socket, number); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket, number] {
      m_buffers.erase(number);
      // The socket is still emitting this signal, so it is deleted from the event loop and not
      // here.
      socket->deleteLater();
    });
  }
}

// Runs for each piece of data that arrives, and TCP may split a request anywhere. Until the
// request is complete it returns with the bytes kept, and the next call parses the head again from
// the start.
void SimHttpFace::OnReadyRead(QTcpSocket* socket, int number) {
  std::string& buffer = m_buffers[number];
  const QByteArray bytes = socket->readAll();
  buffer.append(bytes.constData(), static_cast<size_t>(bytes.size()));

  const size_t headEnd = buffer.find("\r\n\r\n");
  if (headEnd == std::string::npos) {
    if (buffer.size() > kSimHttpMaxHead) {
      m_recorder.Record("error http conn=" + std::to_string(number) + " head too long");
      // abort() can emit disconnected at once, and that handler erases this connection's buffer.
      // The buffer reference must not be used after this call.
      socket->abort();
    }
    return;
  }
  const HttpHead head = ParseHead(buffer.substr(0, headEnd));
  if (head.requestLine.rfind("GET ", 0) == 0) {
    // The target lies between the method and the next space. If there is no second space, npos - 4
    // is still far past the end, so substr takes the rest of the line.
    const std::string target = head.requestLine.substr(4, head.requestLine.find(' ', 4) - 4);
    // One request is served per connection, so anything sent after the head is dropped. target is
    // already a copy and stays valid.
    buffer.clear();
    const std::optional<SimWebReply> cloud = m_cloudFiles.Answer(target.substr(0, target.find('?')));
    const size_t mark = target.find('?');
    const std::string query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    const auto hostHeader = head.headers.find("host");
    const std::string host = hostHeader == head.headers.end() ? std::string() : hostHeader->second;
    // From here each service is asked only when those before it had no reply, so the order decides
    // who owns a path that two of them know. If mark is npos, substr(0, mark) is the whole target.
    const std::optional<SimWebReply> home =
        cloud ? std::nullopt : AnswerHomeServiceGet(target.substr(0, mark), query, host);
    const std::optional<SimWebReply> content =
        cloud || home ? std::nullopt : AnswerBrokerContentGet(target.substr(0, mark), query, host);
    const std::optional<SimWebReply> apps =
        cloud || home || content ? std::nullopt : AnswerRecommendAppsGet(target.substr(0, mark), host);
    const std::optional<SimWebReply> letters = cloud || home || content || apps
                                                   ? std::nullopt
                                                   : AnswerLettersGet(target.substr(0, mark), query, host);
    // AnswerWebGet ends the chain and must give a reply for whatever is left. It gets the target
    // with its query still attached.
    const SimWebReply reply = cloud     ? *cloud
                              : home    ? *home
                              : content ? *content
                              : apps    ? *apps
                              : letters ? *letters
                                        : AnswerWebGet(target);
    m_recorder.Record("http-get conn=" + std::to_string(number) + " target=" + QuoteForRecord(target) +
                      " status=" + reply.status.substr(0, 3));
    // Respond would always send a matching length and the whole body, so replies meant to be
    // faulty go another way.
    if (reply.withoutLength || reply.breakOffAfter) {
      RespondCut(socket, reply);
      return;
    }
    Respond(socket, number, reply.status, reply.body, reply.contentType, reply.headers);
    return;
  }
  auto length = head.headers.find("content-length");
  char* end = nullptr;
  const unsigned long bodyLength =
      length == head.headers.end() ? 0 : std::strtoul(length->second.c_str(), &end, 10);
  // end stays null without the header, and "12x" leaves it at the x, so both are refused. "-1"
  // turns into a huge unsigned value and fails the size limit.
  if (head.requestLine.rfind("POST ", 0) != 0 || length == head.headers.end() || !end || *end != '\0' ||
      bodyLength > kSimHttpMaxBody) {
    m_recorder.Record("error http conn=" + std::to_string(number) + " bad request " +
                      QuoteForRecord(buffer.substr(0, headEnd)));
    Respond(socket, number, "400 Bad Request", "");
    return;
  }
  // The 4 is the blank line's "\r\n\r\n". With headEnd at 200 and a length of 50, the request is
  // complete at 254 bytes.
  if (buffer.size() < headEnd + 4 + bodyLength) return;
  const std::string body = buffer.substr(headEnd + 4, bodyLength);
  buffer.clear();
  // A web page's comment form, not a packet.
  const std::string postTarget = head.requestLine.substr(5, head.requestLine.find(' ', 5) - 5);
  // Must come before the packet checks, since form text would fail them. The name is looked for in
  // the whole target, query included.
  if (postTarget.find("comment.php") != std::string::npos) {
    m_recorder.Record("http-comment conn=" + std::to_string(number) +
                      " target=" + QuoteForRecord(postTarget) + " body=" + QuoteForRecord(body));
    const SimWebReply reply = AnswerCommentPost();
    Respond(socket, number, reply.status, reply.body, reply.contentType, reply.headers);
    return;
  }

  auto host = head.headers.find("x-online-host");
  const std::string hostText = host == head.headers.end() ? std::string() : host->second;
  // Four bytes are the token alone, so a packet needs at least a fifth.
  if (body.size() <= 4) {
    m_recorder.Record("error http conn=" + std::to_string(number) + " body without packet");
    Respond(socket, number, "400 Bad Request", "");
    return;
  }
  // The host and the token serve only the record line in AnswerFor; they do not affect the answer.
  // An empty result becomes a 204.
  const std::string answer = AnswerFor(number, hostText, body.substr(0, 4), body.substr(4));
  if (answer.empty()) {
    Respond(socket, number, "204 No Content", "");
    return;
  }
  // kSimHttpToken has no closing zero, so its length has to be given.
  Respond(socket, number, "200 OK", std::string(reinterpret_cast<const char*>(kSimHttpToken), 4) + answer);
}

std::string SimHttpFace::AnswerFor(int number, const std::string& host, const std::string& token,
                                   const std::string& packet) {
  VZMini_DataHead head;
  // The sum is made in 64 bits because 32-bit lengths could wrap and pass: 0xFFFFFFF0 + 0x20 would
  // come to 0x10. The substr calls below rely on this check.
  if (head.CopyFromMem(packet.data(), static_cast<int>(packet.size())) == 0 ||
      head.m_nHeadLength < kPacketOldHeadSize ||
      uint64_t{head.m_nHeadLength} + head.m_lDataLength + head.m_lTextLength > packet.size()) {
    m_recorder.Record("error http conn=" + std::to_string(number) + " bad packet " + HexOf(packet));
    return std::string();
  }
  const std::string data = packet.substr(head.m_nHeadLength, head.m_lDataLength);
  const std::string rawText = packet.substr(head.m_nHeadLength + head.m_lDataLength, head.m_lTextLength);
  const uint32_t cipher = VZPacketCipher(head.m_nType);
  // Clears the cipher and text-encoding bits so that the bare request kind can be compared.
  const uint32_t request = head.m_nType & ~(kPacketTypeCipherMask | kPacketType8BitText);
  std::string text;
  if (cipher == kPacketCipherNone) {
    text = VZPacketIs8BitText(head.m_nType) ? rawText : Utf16ToUtf8(rawText.data(), rawText.size());
  }
  // For an encrypted packet text is still empty here, so the body is recorded as empty. Text in
  // the clear goes through SimMaskSecrets first, and new fields with user input should too.
  m_recorder.Record(
      "http-recv conn=" + std::to_string(number) + " host=" + host + " token=" + HexOf(token) +
      " packet=" + std::to_string(head.m_nPacketId) + " type=" + TypeText(head.m_nType) +
      " instance=" + std::to_string(head.m_nInstanceId) + " page=" + std::to_string(head.m_nPageId) +
      " data=" + std::to_string(head.m_lDataLength) + " text=" + std::to_string(head.m_lTextLength) +
      " body=" + QuoteForRecord(SimMaskSecrets(text)));
  uint32_t type = 0;
  // The answer goes back under the request's own instance id unless a branch below finds a more
  // exact one.
  uint16_t instance = head.m_nInstanceId;
  uint32_t page = 0;
  std::string answerData;
  if (cipher != kPacketCipherNone) {
    // One packet per response: the first answer to the encrypted request.
    std::vector<std::string> records;
    std::string serviceText;
    const std::vector<SimOutgoing> answers = AnswerEncryptedRequest(
        m_config, m_login, head, packet.substr(head.m_nHeadLength), records, serviceText);
    // Written before the early return below, so that a request without an answer still leaves its
    // records.
    for (const std::string& record : records) m_recorder.Record(record + " conn=" + std::to_string(number));
    // A home service answers a sealed request as it answers one in the clear.
    text = serviceText;
    // With service text the answers are ignored and the text goes through the frame branch below,
    // like one sent in the clear. Without it the first answer is used and neither branch below
    // runs.
    if (text.empty()) {
      if (answers.empty()) return std::string();
      type = answers[0].nType;
      instance = answers[0].nInstanceId;
      page = answers[0].nPageId;
      answerData = answers[0].data;
    }
  }
  if (cipher == kPacketCipherNone && request == kRequestTypeSessionOpen) {
    type = kAnswerKindSessionReply;
    answerData = BuildLoginSessionReply(m_config, m_login);
  } else if (cipher == kPacketCipherNone || !text.empty()) {
    // One packet per response: the first component of the request that has an answer.
    const SimFrameRequest frame = ParseFrameRequest(text);
    if (!frame.bHasFrame) return std::string();
    std::vector<SimOutgoing> traded;
    std::vector<std::string> records;
    // Trading texts are tried before the configured answers. Once this returns true the request is
    // taken: an empty list then means no answer, not a search further down.
    if (SimAnswerTradeText(m_config, m_login.trade, frame, static_cast<uint32_t>(frame.nFrameId), false,
                           traded, records)) {
      for (const std::string& record : records) m_recorder.Record(record + " conn=" + std::to_string(number));
      if (traded.empty()) return std::string();
      m_recorder.Record("http-send conn=" + std::to_string(number) +
                        " packet=" + std::to_string(head.m_nPacketId) + " type=" + TypeText(traded[0].nType) +
                        " instance=" + std::to_string(traded[0].nInstanceId) +
                        " data=" + std::to_string(traded[0].data.size()));
      return Unframed(BuildAnswerFrame(head.m_nPacketId, traded[0].nType, traded[0].nInstanceId,
                                       traded[0].nPageId, traded[0].data));
    }
    const SimAnswer* answer = nullptr;
    std::string code;
    const SimSection* asked = nullptr;
    // Follows the order of reqPage. A component without a section, a request id or a configured
    // answer is passed over, so with three components where only the second has an answer, the
    // second's id and code are used.
    for (long component : frame.reqPage) {
      auto section = frame.components.find(component);
      if (section == frame.components.end()) continue;
      const std::optional<long> requestId = section->second.RequestId();
      if (!requestId) continue;
      answer = m_config.FindAnswer(*requestId);
      if (answer) {
        instance = static_cast<uint16_t>(component);
        if (const std::string* stockCode = section->second.Find("stockcode")) code = *stockCode;
        // Points into frame.components and is valid only while frame lives, which covers the poll
        // call below.
        asked = &section->second;
        break;
      }
    }
    if (!answer) return std::string();
    type = answer->nType;
    page = static_cast<uint32_t>(frame.nFrameId);
    // SimPoll holds references to the answer and to the local code, so a handler must not keep it
    // after returning.
    answerData =
        SimPayloadKindOf(answer->payload).handler.poll(SimPoll{*answer, code, asked, SimMarketPointsNow()});
  }
  m_recorder.Record("http-send conn=" + std::to_string(number) +
                    " packet=" + std::to_string(head.m_nPacketId) + " type=" + TypeText(type) +
                    " instance=" + std::to_string(instance) + " page=" + std::to_string(page) +
                    " data=" + std::to_string(answerData.size()));
  // BuildAnswerFrame puts a TCP frame head in front, which has no place in an HTTP body.
  return Unframed(BuildAnswerFrame(head.m_nPacketId, type, instance, page, answerData));
}

void SimHttpFace::RespondCut(QTcpSocket* socket, const SimWebReply& reply) {
  std::string response = "HTTP/1.1 " + reply.status + "\r\nContent-Type: " + reply.contentType + "\r\n";
  // The full size is declared even if the body is cut: 1000 bytes broken off after 300 still
  // announce 1000, so the client sees the connection end early. Without the header, only the close
  // marks the end.
  if (!reply.withoutLength) response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  response += "Connection: close\r\n\r\n";
  response += reply.breakOffAfter ? reply.body.substr(0, *reply.breakOffAfter) : reply.body;
  socket->write(response.data(), static_cast<qint64>(response.size()));
  // Unlike abort(), this lets Qt send the bytes still waiting before it closes.
  socket->disconnectFromHost();
}

void SimHttpFace::Respond(QTcpSocket* socket, int number, const std::string& status, const std::string& body,
                          const std::string& contentType, const std::vector<std::string>& headers) {
  (void)number;
  std::string extra;
  // Each entry is a complete header line without its line break, which is added here.
  for (const std::string& line : headers) extra += line + "\r\n";
  const std::string response = "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType +
                               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
                               "Connection: close\r\n\r\n" + body;
  // The explicit size matters because a packet body may contain zero bytes.
  socket->write(response.data(), static_cast<qint64>(response.size()));
  socket->disconnectFromHost();
}

}  // namespace vzsim
