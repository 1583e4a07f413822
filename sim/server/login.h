// The simulated broker's quote login and trading login: the session reply it hands out (passport, cookie,
// tip, node resources, behaviour-upload server and the refresh, delete and next-server flags, reply by
// reply), and its answers to encrypted requests: the trading login answered under the client's new key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comm/packet_head.h"
#include "trade/sim_trade_session.h"

namespace vzsim {

struct SimConfig;

struct SimLoginConfig {
  // Flags of the successive session replies on one connection; the last repeats. Empty: "session flags".
  std::vector<uint8_t> flagSequence;
  // 8-bit cookie text, sent when the reply's flags carry 0x80.
  std::string cookie;
  // The tip id of the reply; the extended fields are sent only when a tip id or a behaviour server is set.
  bool bHasTipId = false;
  std::string tipId;
  // Node resources the reply hands out (empty: none).
  std::string resource;
  // Behaviour-upload server text ("SessId=...;IPInt=...;Addr=...;Port=...").
  std::string behaviourServer;
  // The test private key; empty: the one beside the sources.
  std::string privateKeyPath;
  // How the trading login is answered: under the client's key, in the clear, or under a wrong key.
  enum TradeReply { kTradeReplyEncrypted, kTradeReplyPlain, kTradeReplyWrongKey };
  TradeReply nTradeReply = kTradeReplyEncrypted;
  // What follows the confirmation block in the trading-login answer.
  std::string tradeAnswer;
};

// One "login ..." or "trade ..." line of the configuration, split into keyword, field and the rest.
//   login flag-sequence <n> <n> ...    login cookie <payload>       login tip-id <text>
//   login resource <payload>           login cbas <payload>
//   trade private-key <path>           trade reply encrypted|plain|wrong-key
//   trade answer <payload>
// 1, or 0 with a message.
int ParseLoginConfigLine(const std::string& keyword, const std::string& field, const std::string& rest,
                         SimLoginConfig& config, std::string& error);

// Per connection: how many session replies went out, the session key the client last sent and the
// trading session its logins opened.
struct SimLoginState {
  int nReplies = 0;
  std::string sessionKey;
  SimTradeSession trade;
};

// The payload of the next session reply on the connection.
std::string BuildLoginSessionReply(const SimConfig& config, SimLoginState& state);

// An answer to send, and a line for the record.
struct SimOutgoing {
  uint32_t nType = 0;
  uint16_t nInstanceId = 0;
  uint32_t nPageId = 0;
  std::string data;
  // A late answer goes out this many ms after the others.
  int nDelayMs = 0;
};

// Decrypts an encrypted request, keeps a new key, and answers under the session key: a login block read
// by field and checked against the ledger (taken: the confirmation block; refused: a text with id 0), a
// trading text through the trading businesses (sim_trade_dispatch.h). records receives lines describing
// what was decrypted and decided (no key bytes, no passwords). A sealed request to a home service
// ("host=...", the account service's binding with its password digest) is not answered here: its opened
// text goes to serviceText for the connection's frame answers.
std::vector<SimOutgoing> AnswerEncryptedRequest(const SimConfig& config, SimLoginState& state,
                                                const VZMini_DataHead& head, const std::string& body,
                                                std::vector<std::string>& records, std::string& serviceText);

}  // namespace vzsim
