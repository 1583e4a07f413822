// How a simulated server misbehaves, for the failover tests: refusing connections, closing them at once,
// never answering, answering late, cutting its answers short, sending the client on to the next server or
// giving a session reply too short to read; and the extra servers one vz-sim runs
// beside its main one ("--server PORT:BEHAVIOUR"), each with a behaviour of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

struct VZRequestSection;

namespace vzsim {

using SimSection = ::VZRequestSection;

struct SimConfig;
class SimRecorder;
class SimServer;

enum class SimBehaviour {
  Ok,      // answers as configured
  Refuse,  // the port is taken but refuses every connection
  Close,   // accepts, then closes the connection at once
  Silent,  // accepts and reads, never answers
  Late,    // answers after the configured delay
  Cut,     // sends the first half of its first answer, then closes
  Next,    // its session replies carry the try-next-server flag
  Short,   // its session replies are cut below the shortest readable one
};

// "ok", "refuse", "close", "silent", "late", "cut", "next" or "short"; 0 for anything else.
int ParseSimBehaviour(const std::string& text, SimBehaviour& behaviour);

// How the answers of one request id go wrong ("fault <request id> <kind> [count [delay]] [key=value]" in the
// configuration): the first count answers of that id (1 unless given, 0: every one) on this server carry the
// fault; with key=value (a reqctrl, an address's reqtype), only the answers of its requests that hold that
// line (one business of a form whose look-ups share its id).
enum class SimFaultKind {
  None,
  Truncate,       // the packet holds half its data part while its head names the whole (the answer is lost)
  HugeStartRow,   // a table answer's first row and total near INT_MAX
  UnorderedBars,  // a K-line answer's bars out of time order
  ForeignCode,    // an answer for a stock code that is not the one asked for
  EmptyList,      // a list answer without rows
  Unanswered,     // a trading request is done as usual but its answer never goes out
  Late,           // a trading request is done as usual and its answer goes out nDelayMs later
};
// A fault may name a "key=value" after its delay: it then touches only the requests whose section holds
// that line, or whose address ("url=") asks that in its query (a price warning's "reqtype=addalarm"), so
// that a form's submit loses its answer while its look-ups of the same id do not.
struct SimFault {
  SimFaultKind kind = SimFaultKind::None;
  int nCount = 1;
  int nDelayMs = 0;
  std::string whenKey;
  std::string whenValue;
};
// "truncate", "huge-start-row", "unordered-bars", "foreign-code", "empty-list", "unanswered" or "late";
// 0 for anything else.
int ParseSimFaultKind(const std::string& text, SimFaultKind& kind);
// The fault the next answer for the request id carries (counted as used), None when none is left; delayMs
// receives a late fault's delay.
// A fault that names a line touches only a section that holds it.
SimFaultKind SimTakeFault(const SimConfig& config, long requestId, int* delayMs = nullptr,
                          const SimSection* section = nullptr);
// The answer's frame with its data part cut to half while the packet head names the whole length.
std::string SimTruncatedFrame(uint32_t packetId, uint32_t type, uint16_t instanceId, uint32_t pageId,
                              const std::string& data);
// A listed code other than code, for answers labelled with another stock.
std::string SimForeignCode(const std::string& code);
// First row and total a huge-start-row answer reports.
constexpr int kSimHugeFirstRow = 2147483600;
constexpr int kSimHugeTotal = 2147483647;

// A port on 127.0.0.1 that is bound but never listens, so every connect to it is refused at once and no
// other program can take the port meanwhile.
class SimRefusingPort {
 public:
  SimRefusingPort() = default;
  ~SimRefusingPort();
  SimRefusingPort(const SimRefusingPort&) = delete;
  SimRefusingPort& operator=(const SimRefusingPort&) = delete;

  // 0 picks a free port. 1, or 0 with a message.
  int Bind(int port, std::string& error);
  int Port() const { return m_nPort; }

 private:
  int m_fd = -1;
  int m_nPort = 0;
};

// A connection just accepted: a closing server ends it as soon as the loop runs.
void SimOnAccept(QTcpSocket* socket, const SimConfig& config);
// 0 for a server that never answers.
int SimAnswers(const SimConfig& config);
// The session reply's payload as the server's behaviour shapes it.
void SimShapeSessionReply(const SimConfig& config, std::string& reply);
// Writes one framed answer the way the server's behaviour says: now, after the delay, or cut short.
void SimDeliver(QTcpSocket* socket, const SimConfig& config, const std::string& frame);

// Connection numbers run across all servers of the process, so the record tells connections apart.
int NextSimConnectionNumber();

// One "--server PORT:BEHAVIOUR" option; PORT 0 picks a free port.
struct SimServerOption {
  int nPort = 0;
  SimBehaviour behaviour = SimBehaviour::Ok;
};
int ParseSimServerOption(const std::string& text, SimServerOption& option);

// The extra servers: each a copy of the main configuration with its own port and behaviour.
class SimServerGroup {
 public:
  SimServerGroup(const SimConfig& config, SimRecorder& recorder);
  ~SimServerGroup();
  SimServerGroup(const SimServerGroup&) = delete;
  SimServerGroup& operator=(const SimServerGroup&) = delete;

  // Starts one server per option, in order. 1, or 0 with a message.
  int Listen(const std::vector<SimServerOption>& options, std::string& error);
  // Their ports, in the order of the options.
  std::vector<int> Ports() const;

 private:
  const SimConfig& m_config;
  SimRecorder& m_recorder;
  std::vector<std::unique_ptr<SimConfig>> m_configs;
  std::vector<std::unique_ptr<SimServer>> m_servers;
};

}  // namespace vzsim
