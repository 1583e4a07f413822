/*
 * Serves one client socket: received bytes are gathered in a buffer, cut into frames, decoded into
 * a head, data and text, recorded, and passed to the first handler that claims the request. Quote
 * requests go through a table that maps a payload kind to an answer handler and a push handler.
 * The answer handlers store per instance what was asked, and Push later reads that state to send
 * fresh data for the registered instances without a new request. Opening a session clears the
 * registrations, so pushes resume only after the client asks again. Outgoing packets pass through
 * Send, which checks the socket, applies a pending truncation and records the frame.
 */
#include "server/sim_connection.h"

#include "home/sim_home_services.h"
#include "market/sim_clock.h"

#include "home/sim_account.h"

#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "comm/account_ids.h"
#include "comm/packet_head.h"
#include "comm/tcp_session.h"
#include "config/page_ids.h"
#include "home/sim_holdings.h"
#include "home/sim_letters.h"
#include "home/sim_self_stocks.h"
#include "home/sim_usage_upload.h"
#include "home/sim_warnings.h"
#include "market/sim_market.h"
#include "market/sim_market_lists.h"
#include "market/sim_market_tables.h"
#include "quote/sim_fenshi.h"
#include "quote/sim_index_bar.h"
#include "quote/sim_index_quote.h"
#include "quote/sim_kline.h"
#include "quote/sim_quote_book.h"
#include "quote/sim_stock_head.h"
#include "quote/sim_stock_search.h"
#include "quote/sim_trade_details.h"
#include "server/sim_behaviour.h"
#include "server/sim_code_answer.h"
#include "server/sim_replies.h"
#include "server/sim_request.h"
#include "trade/margin/sim_trade_margin.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/stock/sim_trade_orders.h"

namespace vzsim {

namespace {

// Whether a request section of the text asks for one of the market lists ("id=1300" …).
bool AsksForMarketList(const std::string& text) {
  // The leading newline keeps a key that merely ends in "id=" from matching, and the offset 4
  // skips the newline and "id=" to reach the number. strtol stops at the first character that is
  // not a digit, so the rest of the text does no harm.
  for (size_t at = text.find("\nid="); at != std::string::npos; at = text.find("\nid=", at + 1))
    if (IsSimMarketList(std::strtol(text.c_str() + at + 4, nullptr, 10))) return true;
  return false;
}

// The index bar is pushed every third push tick: every few seconds at the default interval.
constexpr int kIndexBarPushTicks = 3;
// The timed text that says a letter waits (answering the personal-mail registration): its text id 0, "9902,"
// in UTF-16 with its length, no extra.
constexpr uint32_t kAnswerTypeTimedText = kAnswerTypeTimed;
// The pieces are separate literals because a hex escape swallows the hex digits that follow it:
// "\x009" would be one character, not a zero and a '9'. The bytes 05 00 are the little-endian
// count of the five UTF-16 units. The text is full of zero bytes, so its length must come from
// sizeof and never from strlen.
constexpr char kLettersWaitText[] =
    "\x00\x00\x05\x00"
    "9\x00"
    "9\x00"
    "0\x00"
    "2\x00"
    ",\x00"
    "\x00\x00";

}  // namespace

// The finished callback must not delete this object on the spot: after it returns, Refuse unwinds
// into OnReadyRead, which still reads m_pSocket. Deferred deletion is fine.
SimConnection::SimConnection(QTcpSocket* socket, int number, const SimConfig& config, SimRecorder& recorder,
                             const int& pushTicks, std::function<void(int)> finished)
    : m_pSocket(socket),
      m_nNumber(number),
      m_config(config),
      m_recorder(recorder),
      m_finished(std::move(finished)),
      m_rPushTicks(pushTicks) {
  // A link opened late (the trading login's) prices at the minute the quotes already show.
  m_login.trade.nMinute = FenShiMinutesNow() - 1;
  // As a child of this object the socket is deleted together with it.
  m_pSocket->setParent(this);
  connect(m_pSocket, &QTcpSocket::readyRead, this, &SimConnection::OnReadyRead);
  connect(m_pSocket, &QTcpSocket::disconnected, this, [this] {
    m_recorder.Record("closed conn=" + std::to_string(m_nNumber));
    if (m_finished) m_finished(m_nNumber);
  });
  // Comes after the connects, so whatever the socket emits from here on reaches the handlers
  // above.
  SimOnAccept(m_pSocket, m_config);
}

// TCP has no message borders, so one read may hold part of a frame or several. With one and a half
// frames buffered, the first is handled and the half stays in m_buffer until the next readyRead.
void SimConnection::OnReadyRead() {
  const QByteArray bytes = m_pSocket->readAll();
  m_buffer.append(bytes.constData(), static_cast<size_t>(bytes.size()));
  for (;;) {
    const VZTcpFrameCut cut = VZCutTcpFrame(m_buffer.data(), static_cast<int>(m_buffer.size()));
    // After a bad frame there is no known place to resume cutting, so the whole connection is
    // dropped. Only the first 64 buffered bytes go into the record.
    if (cut.nResult == kTcpFrameBad) {
      Refuse("bad frame " + HexOf(m_buffer.substr(0, 64)));
      return;
    }
    if (cut.nResult == kTcpFrameIncomplete) {
      // Whatever the cut reports as consumed goes even when no full frame is there; the remainder
      // waits for more bytes.
      m_buffer.erase(0, static_cast<size_t>(cut.nConsumed));
      return;
    }
    // Both copies are taken before the erase, because the offsets in cut refer to the buffer as it
    // was cut. HandlePacket may also clear the buffer through Refuse, so it must not be given
    // views into it.
    const std::string packet =
        m_buffer.substr(static_cast<size_t>(cut.nPacketOffset), static_cast<size_t>(cut.nPacketLength));
    // The frame is the packet plus the frame head just before it, and serves only the record.
    const std::string frame = m_buffer.substr(static_cast<size_t>(cut.nPacketOffset - kTcpFrameHeadSize),
                                              static_cast<size_t>(cut.nPacketLength + kTcpFrameHeadSize));
    m_buffer.erase(0, static_cast<size_t>(cut.nConsumed));
    HandlePacket(packet, frame);
    // Handling a packet can close the socket, for example through Refuse. Frames still buffered
    // are then left unhandled.
    if (m_pSocket->state() != QAbstractSocket::ConnectedState) return;
  }
}

// Drops the connection without flushing pending output. abort() on a connected socket also emits
// disconnected, whose handler calls m_finished too, so the callback has to accept the same number
// twice.
void SimConnection::Refuse(const std::string& why) {
  m_recorder.Record("error conn=" + std::to_string(m_nNumber) + " " + why);
  m_buffer.clear();
  m_pSocket->abort();
  if (m_finished) m_finished(m_nNumber);
}

// Checks the lengths, decodes the text, records the packet and then routes it. The order of the
// routes matters: sealed packets, usage uploads, account requests, session opening, trading texts,
// control requests and finally frame requests, each tried only if the earlier ones did not take
// the packet.
void SimConnection::HandlePacket(const std::string& packet, const std::string& frame) {
  VZMini_DataHead head;
  const int read = head.CopyFromMem(packet.data(), static_cast<int>(packet.size()));
  // A zero return means that no head could be read. The lower limit on the head length keeps the
  // data part from starting inside the head.
  if (read == 0 || head.m_nHeadLength < kPacketOldHeadSize) {
    Refuse("bad head " + HexOf(packet));
    return;
  }
  // A request is head, data part, text part.
  const uint64_t need = uint64_t{head.m_nHeadLength} + head.m_lDataLength + head.m_lTextLength;
  // The sum is made in 64 bits, since two 32-bit lengths of 0x80000000 would wrap to 0 and pass.
  // Once this check holds, the substr calls below stay within the packet. Surplus bytes after the
  // text part are tolerated.
  if (need > packet.size()) {
    Refuse("packet shorter than its head says " + HexOf(packet));
    return;
  }
  const std::string data = packet.substr(head.m_nHeadLength, head.m_lDataLength);
  const std::string rawText = packet.substr(head.m_nHeadLength + head.m_lDataLength, head.m_lTextLength);
  const uint32_t cipher = VZPacketCipher(head.m_nType);
  // With the cipher and text-width bits masked off, one comparison recognises a request however
  // its contents are encoded.
  const uint32_t request = head.m_nType & ~(kPacketTypeCipherMask | kPacketType8BitText);

  std::string text;
  if (cipher != kPacketCipherNone) {
    text.clear();  // encrypted contents are not read here
  } else if (VZPacketIs8BitText(head.m_nType)) {
    text = rawText;
  } else {
    // Both encodings end up as one byte string, so the parsers below need not know which one the
    // client used.
    text = Utf16ToUtf8(rawText.data(), rawText.size());
  }
  std::string extra;
  // A session opening carries its text in the data part: a 16-bit count of UTF-16 units, the
  // units, a 16-bit passport length and the passport. With a count of 5 the text fills bytes 2 to
  // 11 and the passport length stands at byte 12.
  if (cipher == kPacketCipherNone && request == kRequestTypeSessionOpen && data.size() >= 2) {
    const size_t units = VZReadLE16(data.data());
    // A count that runs past the data leaves the text as it was decoded from the text part.
    if (2 + units * 2 <= data.size()) text = Utf16ToUtf8(data.data() + 2, units * 2);
    const size_t passportAt = 2 + units * 2;
    if (passportAt + 2 <= data.size()) {
      const size_t passportLength = VZReadLE16(data.data() + passportAt);
      // substr clips a passport length that exceeds the data. The value goes into the record line
      // only.
      extra = " passport=" + HexOf(data.substr(passportAt + 2, passportLength));
    }
  }

  // Written before any answer, so this line precedes the send lines that the packet causes.
  m_recorder.Record(
      "recv conn=" + std::to_string(m_nNumber) + " head=" + std::to_string(head.m_nHeadLength) +
      " packet=" + std::to_string(head.m_nPacketId) + " type=" + TypeText(head.m_nType) +
      " instance=" + std::to_string(head.m_nInstanceId) + " data=" + std::to_string(head.m_lDataLength) +
      " page=" + std::to_string(head.m_nPageId) + " text=" + std::to_string(head.m_lTextLength) +
      " timing=" + std::to_string(head.m_nTimingCode) + "," + std::to_string(head.m_nTimingMs) +
      " body=" + QuoteForRecord(SimMaskSecrets(text)) + extra +
      // A clear text that carries a password keeps its frame out of the record.
      " frame=" + (SimMaskSecrets(text) == text ? HexOf(frame) : std::string("masked")));

  // Stands before the cipher branch, so a sealed packet for this page registers too. Opening a
  // session does not reset the flag, unlike the quote registrations.
  if (head.m_nPageId == kPagePersonalMail) m_bMailRegistered = true;

  // The handler receives everything after the head, since data and text cannot be told apart by
  // content before decryption. It returns the answers and fills in the record lines and, for a
  // home service, the text to be answered as a frame request.
  if (cipher != kPacketCipherNone) {
    std::vector<std::string> records;
    std::string serviceText;
    const std::vector<SimOutgoing> answers = AnswerEncryptedRequest(
        m_config, m_login, head, packet.substr(head.m_nHeadLength), records, serviceText);
    for (const std::string& record : records)
      m_recorder.Record(record + " conn=" + std::to_string(m_nNumber));
    for (const SimOutgoing& a : answers) SendOutgoing(head.m_nPacketId, a);
    // A home service answers a sealed request as it answers one in the clear.
    if (!serviceText.empty()) AnswerFrameRequest(head.m_nPacketId, serviceText);
    return;
  }
  if (request == kRequestTypeUsageUpload) {
    // The behaviour server confirms every upload with an empty reply of the same type.
    RecordUsageUpload(m_recorder, m_nNumber, data);
    Send(head.m_nPacketId, kAnswerTypeUsageUploadReply, head.m_nInstanceId, 0, std::string());
    return;
  }
  // A session opening is kept out because its text came from the data part and has a branch of its
  // own. When the account handler declines, the request goes on to the handlers below.
  if (!text.empty() && request != kRequestTypeSessionOpen) {
    std::vector<SimOutgoing> answers;
    std::string line;
    if (AnswerSimAccountRequest(m_config, text, head.m_nPageId, answers, line)) {
      m_recorder.Record(line + " conn=" + std::to_string(m_nNumber));
      for (const SimOutgoing& a : answers) SendOutgoing(head.m_nPacketId, a);
      return;
    }
  }
  // The conditions do the work themselves: AnswerTradeText and AnswerControlRequest send their
  // answers while they decide whether the text was theirs. Swapping them changes who answers a
  // text that both would accept.
  if (request == kRequestTypeSessionOpen) {
    AnswerSessionOpen(head.m_nPacketId, head.m_nInstanceId, data);
  } else if (!text.empty() && AnswerTradeText(head.m_nPacketId, head.m_nPageId, text)) {
    return;
  } else if (!text.empty() &&
             !AnswerControlRequest(head.m_nPacketId, head.m_nInstanceId, head.m_nPageId, text)) {
    AnswerFrameRequest(head.m_nPacketId, text);
  }
}

// Clearing both containers silences the pushes until new frame requests fill them. The other
// per-instance state may stay, because Push reaches it only through m_registered.
void SimConnection::AnswerSessionOpen(uint32_t packetId, uint16_t instanceId, const std::string&) {
  m_registered.clear();
  m_requestIds.clear();
  std::string reply = BuildLoginSessionReply(m_config, m_login);
  // Edits the finished reply in place, so it has to run between building and sending.
  SimShapeSessionReply(m_config, reply);
  Send(packetId, kAnswerKindSessionReply, instanceId, 0, reply);
}

// The page list says which instances want pushes, while reqPage says which want an answer now.
// With a list of 1 and 2 and a reqPage of 2, only 2 is answered here, but both are pushed if their
// request ids are known.
void SimConnection::AnswerFrameRequest(uint32_t packetId, const std::string& text) {
  const SimFrameRequest request = ParseFrameRequest(text);
  if (!request.bHasFrame) return;
  // A request with an empty list stops the pushes of the page it names; another page's keep coming (the
  // index bar's page 9001 is stopped while the page in front stays live).
  if (!request.pageList.empty() || request.nFrameId == m_nPushPageId) {
    // Otherwise every frame request carries the whole registration list.
    m_registered = request.pageList;
    // One page receives pushes at a time: PushData stamps this id on whatever it sends, so a
    // request with a list for another page moves the pushes there.
    m_nPushPageId = request.nFrameId;
  }
  for (long instance : request.reqPage) {
    auto section = request.components.find(instance);
    // An instance without a section, or whose section has no request id, is skipped and the others
    // are still answered.
    if (section == request.components.end()) continue;
    const std::optional<long> askedId = section->second.RequestId();
    if (!askedId) continue;
    const long requestId = *askedId;
    // Kept even when no answer is configured for the id, since PushAnswer looks it up separately
    // with FindPush.
    KeepRequestId(instance, requestId);
    const SimAnswer* answer = m_config.FindAnswer(requestId);
    int delayMs = 0;
    const SimFaultKind fault =
        answer ? SimTakeFault(m_config, requestId, &delayMs, &section->second) : SimFaultKind::None;
    // Heard and done, but the answer is lost on its way (the client waits in vain).
    if (fault == SimFaultKind::Unanswered) {
      m_recorder.Record("quote unanswered request=" + std::to_string(requestId) +
                        " conn=" + std::to_string(m_nNumber));
      // A warnings request still goes to its handler because it can change the service's state;
      // that handler withholds the reply itself.
      if (!answer->Is(SimPayload::Warnings)) continue;
    }
    // Only this component's answer is cut short.
    m_bTruncateNext = fault == SimFaultKind::Truncate;
    // The payload kind selects the handler. An id without a configured answer gets no reply.
    if (answer) {
      const SimTcpAsk ask{packetId,        instance, request.nFrameId, requestId, *answer,
                          section->second, fault,    delayMs};
      SimPayloadKindOf(answer->payload).handler.answer(*this, ask);
    }
    // Needed because a handler may return without sending, as AnswerForCode does without a stock
    // code; the flag would otherwise cut the next component's answer.
    m_bTruncateNext = false;
  }
  m_bTruncateNext = false;
}

// Echoes the packet id, instance and page of the request; only the type comes from the configured
// answer.
void SimConnection::Answer(const SimTcpAsk& ask, const std::string& data) {
  Send(ask.nPacketId, ask.answer.nType, static_cast<uint16_t>(ask.nInstance),
       static_cast<uint32_t>(ask.nFrameId), data);
}

void SimPayloadHandlers::AnswerBytes(SimConnection& connection, const SimTcpAsk& ask) {
  connection.Answer(ask, ask.answer.bytes);
}

// nSent counts the minutes already delivered and is where PushFenShiDay continues. An instance has
// one entry, so its latest request decides whether pushes carry the tech column.
void SimPayloadHandlers::AnswerFenShiDay(SimConnection& connection, const SimTcpAsk& ask) {
  const std::string* code = ask.section.Find("stockcode");
  // Without a code nothing is sent, and what the instance asked before stays in force.
  if (!code) return;
  SimConnection::FenShiServed& day = connection.m_fenshi[ask.nInstance];
  // The second request of a BBD or DDE pane: the day with its column, and the pushes bring it too.
  if (const std::string* tech = ask.section.Find("tech")) {
    day.code = *code;
    day.tech = *tech;
    day.nSent = connection.FenShiMinutesNow();
    connection.Answer(ask, BuildSimFenShiTechAnswer(*code, *tech, 0, day.nSent));
    return;
  }
  // Forgets the column of an earlier request, or the pushes would keep using the tech form.
  day.tech.clear();
  day.code = *code;
  day.nSent = connection.FenShiMinutesNow();
  connection.Answer(ask, BuildSimFenShiAnswer(day.code, 0, day.nSent));
}

void SimPayloadHandlers::AnswerIndexBar(SimConnection& connection, const SimTcpAsk& ask) {
  // Remembers the minute index that was sent, so PushIndexBar can tell when a new minute has
  // begun.
  connection.m_indexBarMinutes[ask.nInstance] = connection.FenShiMinutesNow() - 1;
  connection.Answer(ask, BuildSimIndexBarAnswer(TheSimMarket(), connection.m_indexBarMinutes[ask.nInstance]));
}

void SimPayloadHandlers::AnswerKLine(SimConnection& connection, const SimTcpAsk& ask) {
  SimKLineAsk kline;
  // A section that does not parse gets no answer and leaves the stored chart as it was.
  if (!ParseSimKLineAsk(ask.section, kline)) return;
  // Pushes follow the chart's bars, not its history or indicator requests.
  if (kline.tech.empty() && !kline.bHasEnd) connection.m_klines[ask.nInstance] = kline;
  // Set after the ask was stored, so the fault affects this answer and the pushes do not inherit
  // it.
  kline.bUnordered = ask.fault == SimFaultKind::UnorderedBars;
  connection.Answer(ask, BuildSimKLineAnswer(TheSimMarket(), kline, connection.FenShiMinutesNow() - 1));
}

void SimPayloadHandlers::AnswerCloudSearch(SimConnection& connection, const SimTcpAsk& ask) {
  const std::string* typed = ask.section.Find("Pinyin");
  const std::string* rows = ask.section.Find("rowcount");
  // atoi gives 0 for text that is not a number, so a missing, unreadable, zero or negative row
  // count ends up as 20 below.
  const int count = rows ? std::atoi(rows->c_str()) : 0;
  connection.Answer(
      ask, BuildSimCloudSearchAnswer(TheSimMarket(), typed ? *typed : std::string(), count > 0 ? count : 20));
}

void SimPayloadHandlers::AnswerAccountQuery(SimConnection& connection, const SimTcpAsk& ask) {
  const std::string* url = ask.section.Find("url");
  connection.Answer(ask, BuildSimAccountQueryAnswer(url ? *url : std::string()));
}

// Sends directly instead of through Answer because the type can differ: when there are no columns
// to give, an empty body still goes out, but under the ignored type. The key is accepted as "Url"
// or "url", in that order.
void SimPayloadHandlers::AnswerUserData(SimConnection& connection, const SimTcpAsk& ask) {
  const std::string* url = ask.section.Find("Url");
  if (!url) url = ask.section.Find("url");
  const std::string xml = BuildSimDesktopColumnsAnswer(connection.m_config, url ? *url : std::string());
  connection.Send(ask.nPacketId, xml.empty() ? static_cast<uint32_t>(kAnswerKindIgnored) : ask.answer.nType,
                  static_cast<uint16_t>(ask.nInstance), static_cast<uint32_t>(ask.nFrameId), xml);
}

// Fills a SimOutgoing rather than calling Answer, because only SendOutgoing can hold a reply back
// for nDelayMs.
void SimPayloadHandlers::AnswerWarnings(SimConnection& connection, const SimTcpAsk& ask) {
  const std::string* url = ask.section.Find("url");
  SimOutgoing reply;
  reply.nType = ask.answer.nType;
  reply.nInstanceId = static_cast<uint16_t>(ask.nInstance);
  reply.nPageId = static_cast<uint32_t>(ask.nFrameId);
  // The service does what it was asked whether or not its answer gets through.
  reply.data =
      AnswerSimWarningService(url ? *url : std::string(), TheSimMarket(), connection.FenShiMinutesNow() - 1);
  if (ask.fault == SimFaultKind::Late) {
    reply.nDelayMs = ask.nDelayMs;
    connection.m_recorder.Record("quote late request=" + std::to_string(ask.nRequestId) +
                                 " ms=" + std::to_string(ask.nDelayMs) +
                                 " conn=" + std::to_string(connection.m_nNumber));
  }
  if (ask.fault != SimFaultKind::Unanswered) connection.SendOutgoing(ask.nPacketId, reply);
}

// Answers from the section alone and keeps nothing for later pushes.
void SimPayloadHandlers::AnswerHoldingsRelay(SimConnection& connection, const SimTcpAsk& ask) {
  connection.Answer(ask,
                    BuildSimHoldingsReply(TheSimMarket(), ask.section, connection.FenShiMinutesNow() - 1));
}

void SimPayloadHandlers::AnswerHoldingsQuotes(SimConnection& connection, const SimTcpAsk& ask) {
  // A reference into the map, so assigning to it also replaces the codes that PushHoldingsQuotes
  // will use.
  std::vector<std::string>& codes = connection.m_holdingCodes[ask.nInstance];
  codes = SimHoldingsCodes(ask.section);
  connection.Answer(ask, BuildSimHoldingsQuotes(TheSimMarket(), codes, connection.FenShiMinutesNow() - 1));
}

void SimPayloadHandlers::AnswerSelfStocks(SimConnection& connection, const SimTcpAsk& ask) {
  // An empty-list fault answers a list request (not a commit) with no codes.
  if (ask.fault == SimFaultKind::EmptyList && !ask.section.Find("reqctrl")) {
    // Uses a fresh empty list, so the user's own codes are untouched and the next request without
    // the fault shows them again.
    connection.Answer(ask, BuildSimSelfStocksAnswer(SimSelfStocks()));
    return;
  }
  connection.AnswerSelfStocks(ask.nPacketId, ask.answer, ask.nInstance, ask.nFrameId, ask.section);
}

void SimPayloadHandlers::AnswerSelfList(SimConnection& connection, const SimTcpAsk& ask) {
  // The request's lines are kept for the pushes to rebuild the same table. The clear matters: a
  // key the new request leaves out, such as a row limit, would otherwise survive from the previous
  // one.
  SimTableRequest& table = connection.m_tables[ask.nInstance];
  table.clear();
  for (const auto& line : ask.section.values) table[line.first] = line.second;
  connection.Answer(
      ask, BuildSimCodesTableAnswer(TheSimMarket(), SimSelfStocksOfUser(connection.m_config).Codes(), table,
                                    connection.FenShiMinutesNow() - 1));
}

void SimPayloadHandlers::AnswerMarketTable(SimConnection& connection, const SimTcpAsk& ask) {
  SimTableRequest& table = connection.m_tables[ask.nInstance];
  table.clear();
  for (const auto& line : ask.section.values) table[line.first] = line.second;
  // The fault key goes into a copy, so pushes built from the stored table remain normal.
  SimTableRequest asked = table;
  if (ask.fault == SimFaultKind::HugeStartRow) asked[kSimHugeRowsKey] = "1";
  connection.Answer(ask, BuildSimMarketTableAnswer(TheSimMarket(), ask.nRequestId, asked,
                                                   connection.FenShiMinutesNow() - 1));
}

void SimPayloadHandlers::AnswerForCode(SimConnection& connection, const SimTcpAsk& ask) {
  const std::string* code = ask.section.Find("stockcode");
  if (!code) return;
  // The real code is stored even when a fault labels the answer with a foreign one, so pushes
  // carry the code that was asked for.
  connection.m_codes[ask.nInstance] = *code;
  if (ask.answer.Is(SimPayload::TradeDetails)) {
    const std::string* page = ask.section.Find("currentpage");
    const std::string* rows = ask.section.Find("rowcount");
    // Must be stored before CodeAnswer runs, which reads the page from here. A request with
    // currentpage=3 and no rowcount is kept as page 3 with 10 rows.
    connection.m_tradePages[ask.nInstance] = {page ? std::atoi(page->c_str()) : 1,
                                              rows ? std::atoi(rows->c_str()) : 10};
  }
  const std::string labelled = ask.fault == SimFaultKind::ForeignCode ? SimForeignCode(*code) : *code;
  connection.Answer(ask, connection.CodeAnswer(ask.answer, labelled, ask.nInstance));
}

// Returns whether the text was a trading request, which tells HandlePacket to stop looking.
// Records and answers are passed on whatever the result.
bool SimConnection::AnswerTradeText(uint32_t packetId, uint32_t pageId, const std::string& text) {
  std::vector<SimOutgoing> answers;
  std::vector<std::string> records;
  const bool known =
      SimAnswerTradeText(m_config, m_login.trade, ParseFrameRequest(text), pageId, false, answers, records);
  for (const std::string& record : records) m_recorder.Record(record + " conn=" + std::to_string(m_nNumber));
  for (const SimOutgoing& a : answers) SendOutgoing(packetId, a);
  return known;
}

void SimConnection::SendOutgoing(uint32_t packetId, const SimOutgoing& answer) {
  if (answer.nDelayMs <= 0) {
    Send(packetId, answer.nType, answer.nInstanceId, answer.nPageId, answer.data);
    return;
  }
  // The answer is captured by value because the caller's object is gone when the timer fires.
  // Using this as the timer's context cancels the call if the connection is destroyed first, and
  // Send checks the socket again at that time.
  QTimer::singleShot(answer.nDelayMs, this, [this, packetId, answer] {
    Send(packetId, answer.nType, answer.nInstanceId, answer.nPageId, answer.data);
  });
}

// Returns false only to hand the text on to the frame request path. A control request with no
// configured answer still returns true, so it ends here in silence.
bool SimConnection::AnswerControlRequest(uint32_t packetId, uint16_t instanceId, uint32_t pageId,
                                         const std::string& text) {
  const SimControlRequest request = ParseSimControlRequest(text);
  // The market lists carry a "reqctrl=" line of their own and are table requests, as is the commit of a
  // self-selected order.
  if (request.nCtrl == 0 || request.nCtrl == kVZSelfStockCommitCtrl || AsksForMarketList(text)) return false;
  // A list kept across connections keeps its deletions as it keeps its adds.
  const SimAnswer* adds = m_config.FindAnswer(kVZSelfStockAddCtrl);
  // Deletions touch the stored list only when adds are configured to keep one. This updates the
  // list and the record; the reply is chosen below.
  if (request.nCtrl == kVZSelfStockDelCtrl && adds && adds->Is(SimPayload::SelfStocks)) {
    const bool kept = SimSelfStocksOfUser(m_config).Remove(request.code);
    m_recorder.Record("self-stocks delete user=" + SimSessionUser(m_config) + " code=" + request.code +
                      (kept ? " removed" : " absent") +
                      " left=" + std::to_string(SimSelfStocksOfUser(m_config).Codes().size()));
  }
  const SimAnswer* answer = m_config.FindAnswer(request.nCtrl);
  if (answer && answer->Is(SimPayload::SelfStocks)) {
    // The code is stored before the reply goes out, so a list request that follows already
    // contains it.
    SimSelfStocksOfUser(m_config).Add(request.code);
    Send(packetId, answer->nType, instanceId, pageId, BuildSimSelfStockAddReply(request.code));
  } else if (answer) {
    Send(packetId, answer->nType, instanceId, pageId, answer->bytes);
  }
  return true;
}

void SimConnection::AnswerSelfStocks(uint32_t packetId, const SimAnswer& answer, long instance, long frameId,
                                     const SimSection& section) {
  SimSelfStocks& stocks = SimSelfStocksOfUser(m_config);
  const std::string* ctrl = section.Find("reqctrl");
  if (ctrl && std::atol(ctrl->c_str()) == kVZSelfStockCommitCtrl) {
    const std::string* list = section.Find("selfstock");
    // Runs before the answer is built, so the reply to a commit shows the new order. A commit
    // without a selfstock line passes an empty string.
    stocks.Replace(list ? *list : std::string());
    m_recorder.Record("self-stocks conn=" + std::to_string(m_nNumber) + " user=" + SimSessionUser(m_config) +
                      " order=" + std::to_string(stocks.Codes().size()));
  }
  const std::string* onlyCode = section.Find("onlycode");
  std::string bytes;
  // onlycode=1 asks for the bare list. Any other request gets a page of rows, by default 40
  // starting from row 0.
  if (onlyCode && *onlyCode == "1") {
    bytes = BuildSimSelfStocksAnswer(stocks);
  } else {
    const std::string* start = section.Find("startrow");
    const std::string* rows = section.Find("rowcount");
    bytes = BuildSimSelfStocksPage(stocks, TheSimMarket(), start ? std::atoi(start->c_str()) : 0,
                                   rows ? std::atoi(rows->c_str()) : 40);
  }
  Send(packetId, answer.nType, static_cast<uint16_t>(instance), static_cast<uint32_t>(frameId), bytes);
}

// Shared by AnswerForCode and PushForCode. The instance is used only to find the trade details
// page, and pushed only to choose between that page and the newest trades.
std::string SimConnection::CodeAnswer(const SimAnswer& answer, const std::string& code, long instance,
                                      bool pushed) const {
  // FenShiMinutesNow is a count, so the latest minute's index is one less: with 30 minutes shown
  // it is 29.
  const int minute = FenShiMinutesNow() - 1;
  SimMarket& market = TheSimMarket();
  if (answer.payload == SimPayload::TradeDetails) {
    // A push brings the minute that just ended; a request the page it asked for.
    if (pushed) return BuildSimNewTradesAnswer(market, code, minute);
    auto page = m_tradePages.find(instance);
    // Falls back to page 1 with 10 rows, the same defaults that AnswerForCode stores.
    const std::pair<int, int> asked = page == m_tradePages.end() ? std::make_pair(1, 10) : page->second;
    return BuildSimTradeDetailsAnswer(market, code, minute, asked.first, asked.second);
  }
  // An empty optional means the builder did not handle this payload, and the sector answer below
  // is used instead.
  if (std::optional<std::string> bytes = BuildSimCodeAnswer(answer.payload, market, code, minute))
    return *bytes;
  return BuildSimSectorAnswer(market, code, minute);
}

int SimConnection::FenShiMinutesNow() const {
  // The cap freezes the count once the day is full, which also ends the chart pushes, as no new
  // minute can appear.
  return std::min(kFenShiDayMinutes, SimMarketPointsNow());
}

// The account= of the session's passport text.
static std::string SessionAccount(const SimConfig& config) {
  const std::string& passport = config.sessionPassport;
  const size_t at = passport.find("account=");
  if (at == std::string::npos) return std::string();
  // 8 is the length of "account=". The value runs to the next line break or to the end of the
  // passport, so "account=abc\r\nx=1" yields "abc".
  const size_t from = at + 8;
  const size_t end = passport.find_first_of("\r\n", from);
  return passport.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

void SimConnection::SignalLetters() {
  // Said again every so many ticks until a fetch delivered the letters: a user-data update of the app
  // forgets a letter it was told of.
  if (!m_bMailRegistered || m_config.nLettersSignalTicks <= 0) return;
  // The counter moves only on ticks that pass the checks above. With a setting of 5, the signal is
  // considered on every fifth such tick.
  if (++m_nMailTicks % m_config.nLettersSignalTicks != 0) return;
  const std::string account = SessionAccount(m_config);
  if (!SimHasLetters(account)) return;
  m_recorder.Record("letters-signal conn=" + std::to_string(m_nNumber) + " account=" + account);
  // The length is passed explicitly because of the zero bytes, and the 1 removes the terminator
  // that the compiler adds to the literal.
  Send(kPacketIdPushed, kAnswerTypeTimedText, 0, kPagePersonalMail,
       std::string(kLettersWaitText, sizeof kLettersWaitText - 1));
}

// One push tick. The trading minute is updated before the fills, which take it as their argument,
// and the quotes go out last. Push handlers must not change m_registered or m_requestIds, as both
// are being walked.
void SimConnection::Push() {
  SignalLetters();
  // The trading answers price at the minute the quotes show.
  m_login.trade.nMinute = FenShiMinutesNow() - 1;
  for (const std::string& fill : FillSimTradeOrdersAt(m_config, m_login.trade.nMinute))
    m_recorder.Record(fill);
  for (const std::string& fill : FillSimCreditOrdersAt(m_login.trade.nMinute)) m_recorder.Record(fill);
  for (long instance : m_registered) {
    auto known = m_requestIds.find(instance);
    // A registered instance that has not yet asked for anything has no id and gets no push.
    if (known == m_requestIds.end()) continue;
    for (long requestId : known->second) PushAnswer(instance, requestId);
  }
}

// An id without a configured push counts as no chart request.
bool SimConnection::IsChartRequest(long requestId) const {
  const SimAnswer* answer = m_config.FindPush(requestId);
  return answer && answer->Is(SimPayload::FenShiDay);
}

// Keeps at most one chart id and one other id per instance, so a chart and a second component's
// data can be pushed side by side. Given chart A and other B, a new chart C leaves B and C.
void SimConnection::KeepRequestId(long instance, long requestId) {
  std::vector<long>& ids = m_requestIds[instance];
  const bool chart = IsChartRequest(requestId);
  // Removes the earlier id of the same kind, which also prevents a repeated request from being
  // listed, and pushed, twice.
  std::erase_if(ids, [&](long id) { return IsChartRequest(id) == chart; });
  ids.push_back(requestId);
}

// Pushes have their own lookup, so an id may be answered on request and yet never pushed.
void SimConnection::PushAnswer(long instance, long requestId) {
  if (const SimAnswer* answer = m_config.FindPush(requestId))
    SimPayloadKindOf(answer->payload).handler.push(*this, SimTcpPush{instance, requestId, *answer});
}

// No request stands behind a push, so it carries the fixed push packet id and the page that
// registered last.
void SimConnection::PushData(const SimTcpPush& push, const std::string& data) {
  Send(kPacketIdPushed, push.answer.nType, static_cast<uint16_t>(push.nInstance),
       static_cast<uint32_t>(m_nPushPageId), data);
}

void SimPayloadHandlers::PushBytes(SimConnection& connection, const SimTcpPush& push) {
  connection.PushData(push, push.answer.bytes);
}

// PushAnswer calls the handler without a null check, so a payload kind that has no pushes needs a
// function that does nothing.
void SimPayloadHandlers::PushNothing(SimConnection&, const SimTcpPush&) {}

void SimPayloadHandlers::PushFenShiDay(SimConnection& connection, const SimTcpPush& push) {
  // Each new minute of the day, pushed with the minute in progress before it (now complete), as the
  // quote server does.
  auto day = connection.m_fenshi.find(push.nInstance);
  // Sends nothing until the minute count has grown beyond what this instance received.
  if (day == connection.m_fenshi.end() || day->second.nSent >= connection.FenShiMinutesNow()) return;
  // With 100 minutes sent and 101 now, the range starts at 99 and covers minutes 99 and 100. Ticks
  // that were missed are made up for, since the range always runs to the present. The max covers
  // an instance that was served no minutes yet.
  const int from = std::max(0, day->second.nSent - 1);
  day->second.nSent = connection.FenShiMinutesNow();
  const SimConnection::FenShiServed& served = day->second;
  connection.PushData(push, served.tech.empty()
                                ? BuildSimFenShiAnswer(served.code, from, served.nSent)
                                : BuildSimFenShiTechAnswer(served.code, served.tech, from, served.nSent));
}

void SimPayloadHandlers::PushIndexBar(SimConnection& connection, const SimTcpPush& push) {
  // A new minute goes out at once, as the chart's does: a strip's line never lags its chart.
  const int minute = connection.FenShiMinutesNow() - 1;
  int& sent = connection.m_indexBarMinutes[push.nInstance];
  // With the minute unchanged, tick 7 is skipped and tick 9 sends again; a new minute goes out on
  // either.
  if (connection.m_rPushTicks % kIndexBarPushTicks != 0 && sent == minute) return;
  sent = minute;
  connection.PushData(push, BuildSimIndexBarAnswer(TheSimMarket(), minute));
}

void SimPayloadHandlers::PushKLine(SimConnection& connection, const SimTcpPush& push) {
  auto ask = connection.m_klines.find(push.nInstance);
  if (ask == connection.m_klines.end()) return;
  SimKLineAsk newest = ask->second;
  // Only the latest bar is pushed. The count is changed on a copy, so the stored ask keeps its
  // own.
  newest.nCount = 1;
  connection.PushData(push, BuildSimKLineAnswer(TheSimMarket(), newest, connection.FenShiMinutesNow() - 1));
}

void SimPayloadHandlers::PushHoldingsQuotes(SimConnection& connection, const SimTcpPush& push) {
  auto codes = connection.m_holdingCodes.find(push.nInstance);
  if (codes == connection.m_holdingCodes.end()) return;
  connection.PushData(
      push, BuildSimHoldingsQuotes(TheSimMarket(), codes->second, connection.FenShiMinutesNow() - 1));
}

void SimPayloadHandlers::PushSelfList(SimConnection& connection, const SimTcpPush& push) {
  auto table = connection.m_tables.find(push.nInstance);
  if (table == connection.m_tables.end()) return;
  // The codes are read afresh for each push, so additions, deletions and a new order show without
  // another request.
  connection.PushData(
      push, BuildSimCodesTableAnswer(TheSimMarket(), SimSelfStocksOfUser(connection.m_config).Codes(),
                                     table->second, connection.FenShiMinutesNow() - 1));
}

void SimPayloadHandlers::PushMarketTable(SimConnection& connection, const SimTcpPush& push) {
  auto table = connection.m_tables.find(push.nInstance);
  if (table == connection.m_tables.end()) return;
  // The request id is passed along because it tells the builder which market list the stored lines
  // belong to.
  connection.PushData(push, BuildSimMarketTableAnswer(TheSimMarket(), push.nRequestId, table->second,
                                                      connection.FenShiMinutesNow() - 1));
}

void SimPayloadHandlers::PushForCode(SimConnection& connection, const SimTcpPush& push) {
  // The price moves each minute; the book and the sector follow it.
  auto code = connection.m_codes.find(push.nInstance);
  if (code == connection.m_codes.end()) return;
  connection.PushData(push, connection.CodeAnswer(push.answer, code->second, push.nInstance, true));
}

// A packet is dropped without a record line when the socket is no longer connected or the
// configuration says not to answer.
void SimConnection::Send(uint32_t packetId, uint32_t type, uint16_t instanceId, uint32_t pageId,
                         const std::string& data) {
  if (m_pSocket->state() != QAbstractSocket::ConnectedState || !SimAnswers(m_config)) return;
  const std::string frame = m_bTruncateNext ? SimTruncatedFrame(packetId, type, instanceId, pageId, data)
                                            : BuildAnswerFrame(packetId, type, instanceId, pageId, data);
  // The truncation applies to one packet; clearing it here keeps a second send by the same handler
  // whole.
  m_bTruncateNext = false;
  // data= gives the size of the full data even when the frame was cut short; frame= shows the
  // bytes handed over for delivery.
  m_recorder.Record("send conn=" + std::to_string(m_nNumber) + " packet=" + std::to_string(packetId) +
                    " type=" + TypeText(type) + " instance=" + std::to_string(instanceId) +
                    " page=" + std::to_string(pageId) + " data=" + std::to_string(data.size()) +
                    " frame=" + HexOf(frame));
  SimDeliver(m_pSocket, m_config, frame);
}

}  // namespace vzsim
