// The price-warning service behind host "alarm": each account's warnings (one per condition stored),
// read by tab, deleted, changed, added (at most three program warnings a day), with the condition
// templates. Warnings fire (state 2) once the market model's price or rise crosses them. Each answer is
// the service's XML document for the request's "url=" line.
//
// A warning that fires reaches the user twice more: as a column-2 message of the message centre (its id
// kSimFiredWarningMessageIds + the warning's id) and, once the service knows the app's push socket for
// the account, as a push payload {"aps":{"alert":title},"id":…,"stockcode":…} written there as one line.
#pragma once

#include <string>
#include <vector>

namespace vzsim {

class SimMarket;

// The XML answer for url ("index.php?reqtype=…&account=…"), with the market as it stands at minute.
std::string AnswerSimWarningService(const std::string& url, SimMarket& market, int minute);

inline constexpr int kSimFiredWarningMessageIds = 50000;

struct SimFiredWarning {
  int nMessageId = 0;
  std::string code;
  // "【股价预警】招商银行(600036)股价下跌达到30.00元".
  std::string title;
  long long nFiredAt = 0;
  // 1 for a rise condition, 2 for a fall.
  int nType = 1;
};
// The account's fired warnings, last fired first (the one seeded as fired yesterday among them).
std::vector<SimFiredWarning> SimFiredWarnings(const std::string& account);
std::string SimWarningPushPayload(const SimFiredWarning& fired);
// The app's push socket for the account (a local socket path; empty forgets it).
void SetSimPushSocket(const std::string& account, const std::string& path);
// A program warning the account set elsewhere (the control line "warning-add"), checked against the market
// at once; false for an unregistered account, a code of another length or an unknown item.
bool AddSimWarning(const std::string& account, const std::string& code, char item, long long hundredths,
                   SimMarket& market, int minute);

// Forgets every account's warnings (tests).
void ResetSimWarnings();

}  // namespace vzsim
