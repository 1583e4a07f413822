// The trading server's reading of the binary login blocks: a field count, the byte 2, then per field its
// index, a 16-bit little-endian length and the value. Each kind is told by request type, page and field
// count (the page's 9 or 15 fields, the automatic 6 or 14, the credit 4, the SMS-code request's 4 for page
// 2682, the account-lock 6), checked against the ledger and accepted or refused with a reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vzsim {

struct SimTradeBook;
struct SimTradeSession;

enum class SimLoginKind { Page, PageSms, Auto, AutoDynamic, Credit, SmsRequest, Lock, Unknown };

// The record's name of a kind ("page", "page-sms", "auto", "auto-dyn", "credit", "sms", "lock", "unknown").
const char* SimLoginKindName(SimLoginKind kind);

// The values of a block in index order; none when the block breaks its layout (count, mark, an index out
// of order, a length past the end, anything but padding zeros behind the last field).
std::optional<std::vector<std::string>> SimDecodeLoginBlock(const std::string& block);

// The block with its passwords, codes and session id as "***", for the record; none when it does not
// decode (then nothing of it may be recorded).
std::optional<std::string> SimMaskLoginBlock(const std::string& block);

// The kind the request type, page and fields make.
SimLoginKind SimClassifyLogin(uint32_t requestType, uint32_t pageId, const std::vector<std::string>& fields);

struct SimLoginVerdict {
  SimLoginKind kind = SimLoginKind::Unknown;
  // A session opens (a login taken) or the SMS code went out.
  bool bAccepted = false;
  // True for an SMS-code request: answered with a text, no session.
  bool bSmsSent = false;
  std::string account;
  // The text the refusal or the SMS confirmation shows.
  std::string reason;
  // The refusal's text id: 0, or 3045 when the account must change its communication password first.
  int32_t nTextId = 0;
};

// Checks a decoded login against the ledger (an empty ledger takes every login, as a broker without test
// accounts) and, when taken, opens the session. Nothing here keeps or records a password.
SimLoginVerdict SimCheckLogin(const SimTradeBook& ledger, SimLoginKind kind,
                              const std::vector<std::string>& fields, SimTradeSession& session);

}  // namespace vzsim
