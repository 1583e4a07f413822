// The simulated account service behind the app's own login: an account book seeded from the settings
// ("account <name> <password> <user id> [mobile] [e-mail]") that registrations add to, and its answers to
// the login (1001), the SMS code (739) and the registration (1007) request texts. A login that succeeds is
// answered with its verdict and then a session reply whose passport names the account, as the quote
// server hands out a new passport. Passwords never reach the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <optional>
#include "server/login.h"
#include "web/sim_web_pages.h"

namespace vzsim {

struct SimConfig;

struct SimAccount {
  std::string name;
  std::string password;
  std::string userId;
  std::string mobile;
  std::string email;
};

// The code a 739 request "sends"; it logs the mobile number in as its password.
inline constexpr char kSimSmsCode[] = "888888";

// One "account ..." line into config; 1, or 0 with a message.
int ParseSimAccountLine(const std::string& rest, std::vector<SimAccount>& accounts, std::string& error);

// When text (UTF-8) holds a section asking for one of the service's request ids: the answers (verdicts as
// GB18030 XML under the section's instance id and the request's page, then for a login the session reply)
// and true; record gets a line with every password as "***".
bool AnswerSimAccountRequest(const SimConfig& config, const std::string& text, uint32_t pageId,
                             std::vector<SimOutgoing>& answers, std::string& record);

// The text with the value of every password control ("ctrlid_N=34339" and its "ctrlvalue_N=") as "***".
std::string SimMaskSecrets(const std::string& text);

// The login page's files at the remote address ("/account/<file>"): the shipped copies of the bundle's
// "myCache/localLogin", marked as the server's newer ones; none for another path or an unknown file.
std::optional<SimWebReply> AnswerSimLoginFileGet(const std::string& path);

}  // namespace vzsim
