// The handlers of vz-sim's payloads, the handler column of the payload table (sim_config.h): for each
// payload the TCP face's answer to one component's request and its pushed answer, and the HTTP face's
// polled answer. A face finds its payload's row and calls the row's handler; nothing else picks answers.
#pragma once

#include <cstdint>
#include <string>

#include "server/sim_behaviour.h"

struct VZRequestSection;

namespace vzsim {

class SimConnection;
struct SimAnswer;
using SimSection = ::VZRequestSection;

// One component's request on the TCP face, its answer found and its fault taken.
struct SimTcpAsk {
  uint32_t nPacketId;
  long nInstance;
  long nFrameId;
  long nRequestId;
  const SimAnswer& answer;
  const SimSection& section;
  SimFaultKind fault;
  // A late answer's delay.
  int nDelayMs = 0;
};

// One registered component's push tick on the TCP face.
struct SimTcpPush {
  long nInstance;
  long nRequestId;
  const SimAnswer& answer;
};

// One polled component on the HTTP face, at the session clock's minute.
struct SimPoll {
  const SimAnswer& answer;
  const std::string& code;
  const SimSection* asked;
  int nMinutesAtStart;
};

// The row's handlers, one a face's call.
struct SimPayloadHandler {
  void (*answer)(SimConnection&, const SimTcpAsk&);
  void (*push)(SimConnection&, const SimTcpPush&);
  std::string (*poll)(const SimPoll&);
};

// The handlers themselves: the TCP ones live beside the connection's state (sim_connection.cpp), whose
// friend they are; the polled ones beside the HTTP face (sim_http_face.cpp).
struct SimPayloadHandlers {
  static void AnswerBytes(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerFenShiDay(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerIndexBar(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerKLine(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerCloudSearch(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerAccountQuery(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerUserData(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerWarnings(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerHoldingsRelay(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerHoldingsQuotes(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerSelfStocks(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerSelfList(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerMarketTable(SimConnection& connection, const SimTcpAsk& ask);
  static void AnswerForCode(SimConnection& connection, const SimTcpAsk& ask);

  static void PushBytes(SimConnection& connection, const SimTcpPush& push);
  // Asked for, never pushed.
  static void PushNothing(SimConnection& connection, const SimTcpPush& push);
  static void PushFenShiDay(SimConnection& connection, const SimTcpPush& push);
  static void PushIndexBar(SimConnection& connection, const SimTcpPush& push);
  static void PushKLine(SimConnection& connection, const SimTcpPush& push);
  static void PushHoldingsQuotes(SimConnection& connection, const SimTcpPush& push);
  static void PushSelfList(SimConnection& connection, const SimTcpPush& push);
  static void PushMarketTable(SimConnection& connection, const SimTcpPush& push);
  static void PushForCode(SimConnection& connection, const SimTcpPush& push);

  static std::string PollBytes(const SimPoll& poll);
  static std::string PollFenShiDay(const SimPoll& poll);
  static std::string PollIndexBar(const SimPoll& poll);
  static std::string PollTradeDetails(const SimPoll& poll);
  static std::string PollKLine(const SimPoll& poll);
  static std::string PollAccountQuery(const SimPoll& poll);
  static std::string PollForCode(const SimPoll& poll);
};

}  // namespace vzsim
