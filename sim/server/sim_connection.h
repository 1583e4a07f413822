// One client connection of the simulated quote server: cuts TCP frames out of the stream, reads each
// packet's head, answers session-open requests and frame requests from the canned answers, and keeps the
// instance ids the client registered for pushed answers.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "home/sim_self_stocks.h"
#include "quote/sim_kline.h"
#include "server/login.h"
#include "server/sim_config.h"
#include "server/sim_payload_handlers.h"
#include "server/sim_recorder.h"
#include "server/sim_request.h"

class QTcpSocket;

namespace vzsim {

class SimConnection : public QObject {
 public:
  // Takes over socket (as its child). finished runs once the peer is gone or was refused; the owner
  // deletes the connection later, never from inside it.
  // pushTicks: the server's push ticks, one clock for all its connections, so the quotes, the books and
  // the trading answers of every link show the same minute of the day.
  SimConnection(QTcpSocket* socket, int number, const SimConfig& config, SimRecorder& recorder,
                const int& pushTicks, std::function<void(int)> finished);

  // Sends the pushed answer of every registered instance id whose request id is known (the server has
  // counted the tick).
  void Push();
  int Number() const { return m_nNumber; }

 private:
  // The payload table's answer and push handlers work on the connection's state.
  friend struct SimPayloadHandlers;

  void OnReadyRead();
  void HandlePacket(const std::string& packet, const std::string& frame);
  void AnswerSessionOpen(uint32_t packetId, uint16_t instanceId, const std::string& data);
  void AnswerFrameRequest(uint32_t packetId, const std::string& text);
  // A text of the trading businesses (sim_trade_dispatch.h): false when it is none.
  bool AnswerTradeText(uint32_t packetId, uint32_t pageId, const std::string& text);
  // A control request ("reqctrl="): false when text is none.
  bool AnswerControlRequest(uint32_t packetId, uint16_t instanceId, uint32_t pageId, const std::string& text);
  void AnswerSelfStocks(uint32_t packetId, const SimAnswer& answer, long instance, long frameId,
                        const SimSection& section);
  void Send(uint32_t packetId, uint32_t type, uint16_t instanceId, uint32_t pageId, const std::string& data);
  // A component's answer, and its pushed answer, with the answer's type.
  void Answer(const SimTcpAsk& ask, const std::string& data);
  void PushData(const SimTcpPush& push, const std::string& data);
  // Now, or after its delay (a late answer).
  void SendOutgoing(uint32_t packetId, const SimOutgoing& answer);
  void Refuse(const std::string& why);

  QTcpSocket* m_pSocket;
  int m_nNumber;
  const SimConfig& m_config;
  SimRecorder& m_recorder;
  std::function<void(int)> m_finished;
  std::string m_buffer;
  // Registered instance ids (the last pageList), the page they belong to and each one's last request ids:
  // one for a time-sharing day and one for anything else, as a component with a chart inside (the market
  // strip: its index table and its chart under one instance id) is pushed both.
  std::vector<long> m_registered;
  long m_nPushPageId = 0;
  std::map<long, std::vector<long>> m_requestIds;
  bool IsChartRequest(long requestId) const;
  void KeepRequestId(long instance, long requestId);
  // The minute of each instance's last index table.
  std::map<long, int> m_indexBarMinutes;
  void PushAnswer(long instance, long requestId);
  // Time-sharing days asked for, by instance id: the code and the minutes sent so far.
  struct FenShiServed {
    std::string code;
    int nSent = 0;
    // The indicator of a second request ("tech="): the pushes then carry its column.
    std::string tech;
  };
  std::map<long, FenShiServed> m_fenshi;
  // Codes asked for by instance id, for the answers made per code (order book, sector).
  std::map<long, std::string> m_codes;
  // K-line requests by instance id: the last one asked, whose newest bar each push brings again.
  std::map<long, SimKLineAsk> m_klines;
  // The page and rows a trade-details request asked for, by instance.
  std::map<long, std::pair<int, int>> m_tradePages;
  // pushed: the answer of a push tick (trade details then send the newest trades only).
  std::string CodeAnswer(const SimAnswer& answer, const std::string& code, long instance = 0,
                         bool pushed = false) const;
  // The last market table request of each instance id (its lines by key), whose page the pushes repeat.
  std::map<long, std::map<std::string, std::string>> m_tables;
  // The codes of each holdings grid, in row order, for its pushed quotes.
  std::map<long, std::vector<std::string>> m_holdingCodes;
  const int& m_rPushTicks;
  int FenShiMinutesNow() const;
  // Session replies given and the trading session key (login.h).
  SimLoginState m_login;
  // The next Send cuts its packet short (a truncate fault).
  bool m_bTruncateNext = false;
  // The app's personal-mail registration came: while the session's account has letters no fetch has
  // delivered, every configured number of push ticks brings the timed "9902," text.
  void SignalLetters();
  bool m_bMailRegistered = false;
  int m_nMailTicks = 0;
};

}  // namespace vzsim
