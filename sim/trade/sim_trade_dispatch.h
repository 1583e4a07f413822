// The one way into the simulated broker's trading businesses: a table by request id. Each business family
// (the login page's data and logout here; orders, positions, transfers, margin and funds later) adds its
// request ids in a file pair of its own; the same table answers plain texts and sealed trading texts. A
// business that needs a trading session answers text id 3000 while the connection has none, and so does a
// sealed text the table does not know.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/login.h"
#include "server/sim_request.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

struct SimConfig;
struct SimTradeBook;
struct SimTradeSession;
class SimRecorder;

// What a business sees of one component request.
struct SimTradeAsk {
  const SimConfig& config;
  SimTradeBook& ledger;
  SimTradeSession& session;
  long nRequestId = 0;
  const SimSection& section;
  // A line for the record ("trade …"), without the connection; empty for none.
  std::string record;
  // The page the request came from.
  uint32_t nPageId = 0;

  // A value of the section, or the empty text.
  std::string Value(const std::string& key) const;
  long Number(const std::string& key, long fallback = 0) const;
  // The value of the control pair naming ctrlId among the first ctrlcount pairs (at least scanAtLeast);
  // found, when given, says whether one did.
  std::string ControlValue(long ctrlId, bool* found = nullptr, long scanAtLeast = 0) const;
  // The control pairs (id, value) among the first ctrlcount (at least scanAtLeast), in text order.
  std::vector<std::pair<long, std::string>> CountedControls(long scanAtLeast = 0) const;
};

// One answer of a business: its packet type (before any sealing) and data part.
struct SimTradeReply {
  uint32_t nType = 0;
  std::string data;
};

struct SimTradeBusiness {
  bool bNeedsSession = true;
  // Answers only texts sealed under the trading session: the id is another service's in plain texts.
  bool bSealedOnly = false;
  std::function<std::vector<SimTradeReply>(SimTradeAsk&)> answer;
};

class SimTradeDispatcher {
 public:
  void Add(long requestId, bool needsSession, std::function<std::vector<SimTradeReply>(SimTradeAsk&)> answer);
  void AddSealed(long requestId, std::function<std::vector<SimTradeReply>(SimTradeAsk&)> answer);
  const SimTradeBusiness* Find(long requestId) const;

 private:
  std::map<long, SimTradeBusiness> m_businesses;
};

// The table of every family.
const SimTradeDispatcher& SimTradeBusinesses();

// The broker's tips after a typed login (its HTML text).

// A text answer of type 16, with a text id or none.
SimTradeReply SimTradeText(const std::string& utf8, std::optional<int32_t> textId);
// A text of type 0 under textId: the client shows it in its confirm panel or alert, not as a tip.
SimTradeReply SimTradePanelText(const std::string& utf8, std::optional<int32_t> textId);
// A confirmation text: of type 0 always, the form the client shows in its confirm panel or alert alone.
SimTradeReply SimTradeConfirmText(const std::string& utf8, int32_t textId);
// The session-lost text (id 3000).
SimTradeReply SimTradeSessionLost();
// A business's refusal: the reason recorded ("result=refused why=…") and answered as a text without id.
std::vector<SimTradeReply> SimTradeRefusal(SimTradeAsk& ask, const std::string& why);
// A control of a form answer, black on the white page, or in the colour index given.
VZCtrlRecord SimTradeControl(uint16_t id, uint32_t type, const std::string& text);
VZCtrlRecord SimTradeControl(uint16_t id, uint32_t type, uint8_t colour, const std::string& text);
// A form answer: the controls as one control page (no bytes when they do not encode).
SimTradeReply SimTradeControls(const std::vector<VZCtrlRecord>& controls);
// The most rows one trading list answer carries.
inline constexpr long kSimTradeMaxRows = 200;
// A control's whole decimal number (ControlValue's scan); fallback when it is missing, empty or not one.
long SimTradeControlNumber(const SimTradeAsk& ask, long ctrlId, long fallback, long scanAtLeast = 0);
// The market minute a trading request sees: its session's, else the last minute at the start.
int SimTradeMinute(const SimTradeAsk& ask);

// Answers the components of a frame request the table knows, and with sealed every component (a sealed
// text without a session gets 3000; one the table does not know, the configuration's canned answer).
// Answers go out as given (the caller seals them); record lines are appended to records. False when the
// text is plain and the table knows none of its components: the canned answers take it.
bool SimAnswerTradeText(const SimConfig& config, SimTradeSession& session, const SimFrameRequest& frame,
                        uint32_t pageId, bool sealed, std::vector<SimOutgoing>& out,
                        std::vector<std::string>& records);

}  // namespace vzsim
