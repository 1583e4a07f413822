/*
 * Plays the account service of the simulated server: it answers login, code and registration
 * requests, masks secrets in text meant for the record, and serves the login page files. A
 * request's text is split into sections, and each account section is checked against one
 * process-wide book of accounts, which registrations and sent codes change for the requests that
 * follow. The verdict goes out as GB18030 XML, a successful login adds a binary session reply, and
 * a configured fault may then drop or delay that section's answers.
 */
#include "home/sim_account.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

#include <QFile>
#include <QString>

#include "comm/account_ids.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/secret_controls.h"
#include "kit/byte_order.h"
#include "kit/text_codec.h"
#include "server/sim_behaviour.h"
#include "server/sim_build_paths.h"
#include "server/sim_config.h"
#include "server/sim_request.h"

namespace vzsim {

namespace {

// The passport layout: text length, three bytes the client does not read, the key=value text.
constexpr size_t kPassportTextOffset = 5;

struct Book {
  std::mutex lock;
  bool bSeeded = false;
  std::vector<SimAccount> accounts;
  // Mobile numbers that asked for a code.
  std::set<std::string> codesSent;
  // Raised by one per registration, so the first new account gets 20001 and the next 20002.
  int nNextUserId = 20001;
};

// The configured accounts are copied in on the first call only. Later calls ignore
// config.accounts, so registered accounts are not overwritten, and they last as long as the
// process.
Book& TheBook(const SimConfig& config) {
  static Book book;
  if (!book.bSeeded) {
    book.accounts = config.accounts;
    book.bSeeded = true;
  }
  return book;
}

// Goes from UTF-8 through QString's UTF-16 to GB18030. ASCII keeps its byte values, which is why
// Verdict can join an unconverted code such as "-1" to converted text.
std::string Gb(const char* utf8) {
  const QString text = QString::fromUtf8(utf8);
  std::string bytes;
  VZString16ToGB18030(reinterpret_cast<const unsigned short*>(text.utf16()), static_cast<int>(text.size()),
                      bytes);
  return bytes;
}

// The verdict as the account service writes it: GB2312 declared, GB18030 bytes.
std::string Verdict(const std::string& code, const char* msg) {
  return Gb("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<ret code=\"") + code + Gb("\" msg=\"") + Gb(msg) +
         Gb("\"/>");
}

// The control values of a section by control id; the last pair naming an id counts.
std::map<long, std::string> Controls(const SimSection& section) {
  std::map<long, std::string> out;
  for (const auto& [id, value] : section.Controls()) out[id] = value;
  return out;
}

// Writes a zero byte, the session number, the passport's size, the passport and two zero lengths,
// with 16-bit numbers low byte first. For name "bob" and user id "20001" the text is 46 bytes, the
// passport 51 and the whole reply 60.
std::string SessionReplyFor(const SimConfig& config, const SimAccount& account) {
  const std::string text = "account=" + account.name + "\r\nuserid=" + account.userId +
                           "\r\nnick=" + account.name + "\r\nlevel=1\r\n";
  std::string passport(kPassportTextOffset, '\0');
  // The length counts the text alone, without the five bytes before it: 300 is 0x012C, stored as
  // 0x2C then 0x01.
  passport[0] = static_cast<char>(text.size() & 0xFF);
  passport[1] = static_cast<char>(text.size() >> 8);
  passport += text;
  std::string reply;
  reply.push_back('\0');
  VZAppendLE16(reply, config.nSessionNumber);
  VZAppendLE16(reply, static_cast<uint16_t>(passport.size()));
  reply += passport;
  VZAppendLE16(reply, 0);  // tip
  VZAppendLE16(reply, 0);  // node resources
  return reply;
}

// The instance and page id are the request's own, handed back with the answer. The instance is cut
// to 16 bits.
SimOutgoing Xml(long instance, uint32_t pageId, std::string bytes) {
  SimOutgoing out;
  out.nType = kAnswerKindXml;
  out.nInstanceId = static_cast<uint16_t>(instance);
  out.nPageId = pageId;
  out.data = std::move(bytes);
  return out;
}

bool Digits11(const std::string& text) {
  return text.size() == 11 && text[0] == '1' && std::all_of(text.begin(), text.end(), ::isdigit);
}

}  // namespace

// Fields are split at white space and taken by position, so an e-mail can be given only after a
// mobile number. With fewer than three fields the user id stays empty, the error is set and
// nothing is added.
int ParseSimAccountLine(const std::string& rest, std::vector<SimAccount>& accounts, std::string& error) {
  std::istringstream in(rest);
  SimAccount account;
  in >> account.name >> account.password >> account.userId >> account.mobile >> account.email;
  if (account.userId.empty()) {
    error = "expected account <name> <password> <user id> [mobile] [e-mail]";
    return 0;
  }
  accounts.push_back(account);
  return 1;
}

// Masks in two passes. Control values are found through their id line: if 96 is a secret id,
// "ctrlid_0=96" gives n = "0", and the value after "ctrlvalue_0=" becomes "***". Secret query
// parameters are then masked by key.
std::string SimMaskSecrets(const std::string& text) {
  std::string out = text;
  for (int secret : kVZSecretControlIds) {
    const std::string id = std::to_string(secret);
    for (size_t at = out.find("=" + id); at != std::string::npos; at = out.find("=" + id, at + 1)) {
      const size_t key = out.rfind("ctrlid_", at);
      if (key == std::string::npos) continue;
      const std::string n = out.substr(key + 7, at - key - 7);
      // Only the whole id of a "ctrlid_N=" line: "=96" is neither "=960" nor an amount "=9600".
      const size_t after = at + 1 + id.size();
      if (n.empty() || !std::all_of(n.begin(), n.end(), ::isdigit) ||
          (after < out.size() && std::isdigit(static_cast<unsigned char>(out[after]))))
        continue;
      const std::string marker = "ctrlvalue_" + n + "=";
      const size_t value = out.find(marker);
      if (value == std::string::npos) continue;
      const size_t from = value + marker.size();
      size_t end = out.find_first_of("\r\n", from);
      // In a record the line ends may already be written as "\r\n".
      const size_t escaped = out.find("\\r", from);
      // Whichever line end comes first closes the value, real or escaped. With neither, the value
      // runs to the end of the text.
      if (escaped != std::string::npos && (end == std::string::npos || escaped < end)) end = escaped;
      out.replace(from, (end == std::string::npos ? out.size() : end) - from, "***");
    }
  }
  for (const char* key : kVZSecretQueryKeys) {
    const std::string name = std::string(key) + "=";
    for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + 1)) {
      // The key must start a parameter, so a longer key that merely ends in the same letters is
      // left alone.
      if (at == 0 || (out[at - 1] != '?' && out[at - 1] != '&')) continue;
      const size_t from = at + name.size();
      // The backslash stops the value before an escaped line end, keeping the rest of the record
      // readable.
      const size_t end = out.find_first_of("&\r\n\\", from);
      out.replace(from, (end == std::string::npos ? out.size() : end) - from, "***");
    }
  }
  return out;
}

namespace {

// Done as usual; a fault loses the section's answers (from first on) on their way, or sends them late.
void LoseOrDelay(const SimConfig& config, long id, const SimSection& section,
                 std::vector<SimOutgoing>& answers, size_t first, std::string& record) {
  int delayMs = 0;
  const SimFaultKind fault = SimTakeFault(config, id, &delayMs, &section);
  if (fault == SimFaultKind::Unanswered) {
    // Drops only this section's answers; those of earlier sections stay. Changes to the book stay
    // too, so a registration whose answer is lost still took place.
    answers.resize(first);
    record += " unanswered";
  } else if (fault == SimFaultKind::Late) {
    for (size_t i = first; i < answers.size(); ++i) answers[i].nDelayMs = delayMs;
    record += " late ms=" + std::to_string(delayMs);
  }
}

}  // namespace

// Returns true once one section holds a login, code or registration request, even if it was
// refused or its answer dropped. Other sections are passed over, so false means that nothing was
// answered here.
bool AnswerSimAccountRequest(const SimConfig& config, const std::string& text, uint32_t pageId,
                             std::vector<SimOutgoing>& answers, std::string& record) {
  std::vector<SimSection> sections = ParseSections(text);
  bool handled = false;
  Book& book = TheBook(config);
  // Held for the whole loop, because byName returns pointers into the accounts vector, which a
  // registration may reallocate. Sections run in order, so a login can use an account registered
  // earlier in the same text.
  std::lock_guard<std::mutex> hold(book.lock);
  for (const SimSection& section : sections) {
    char* end = nullptr;
    const long instance = std::strtol(section.name.c_str(), &end, 10);
    const std::optional<long> askedId = section.RequestId();
    // The name must be a number to its last character: "12ab" stops strtol at "a" and the section
    // is skipped.
    if (!askedId || !end || *end != '\0') continue;
    const long id = *askedId;
    if (id != kRequestIdAccountLogin && id != kRequestIdSmsCode && id != kRequestIdAccountRegister) continue;
    handled = true;
    const size_t firstAnswer = answers.size();
    const std::map<long, std::string> controls = Controls(section);
    auto value = [&](int control) {
      auto found = controls.find(control);
      return found == controls.end() ? std::string() : found->second;
    };
    // Finds the first account whose name or mobile matches. Without the check for an empty mobile,
    // an empty name would match an account that has none, and registering with no name would be
    // answered -2 instead of -1.
    auto byName = [&](const std::string& name) -> SimAccount* {
      for (SimAccount& a : book.accounts)
        if (a.name == name || (!a.mobile.empty() && a.mobile == name)) return &a;
      return nullptr;
    };
    std::string verdict;
    if (id == kRequestIdAccountLogin) {
      const std::string name = value(kVZCtrlUserName);
      const std::string password = value(kVZCtrlPassword);
      SimAccount* account = byName(name);
      // The set holds mobile numbers, so the code works when the number itself is entered as the
      // name, not the account's other name.
      const bool byCode = account && book.codesSent.count(name) && password == kSimSmsCode;
      if (account && (account->password == password || byCode)) {
        verdict = "0";
        answers.push_back(Xml(instance, pageId, Verdict("0", "登录成功")));
        SimOutgoing reply;
        reply.nType = kAnswerKindSessionReply;
        reply.data = SessionReplyFor(config, *account);
        // Follows the XML verdict, so a successful login yields two answers and a refused one
        // yields one.
        answers.push_back(reply);
      } else {
        verdict = "-1";
        answers.push_back(Xml(instance, pageId, Verdict("-1", "用户名或密码错误")));
      }
      record += "account login name=" + name + " password=*** result=" + verdict;
    } else if (id == kRequestIdSmsCode) {
      const std::string mobile = value(kVZCtrlUserName);
      if (Digits11(mobile) && byName(mobile)) {
        book.codesSent.insert(mobile);
        verdict = "0";
        answers.push_back(Xml(instance, pageId, Verdict("0", "验证码已发送")));
      } else {
        verdict = "-1";
        answers.push_back(Xml(instance, pageId, Verdict("-1", "该手机号未注册")));
      }
      record += "account sms-code mobile=" + mobile + " result=" + verdict;
    } else {
      const std::string name = value(kVZCtrlRegisterName);
      const std::string password = value(kVZCtrlRegisterPassword);
      // Tested before completeness: a taken name sent with an empty password gets -2, not -1.
      if (byName(name)) {
        verdict = "-2";
        answers.push_back(Xml(instance, pageId, Verdict("-2", "该用户名已被注册")));
      } else if (name.empty() || password.empty() || password != value(kVZCtrlRegisterConfirm)) {
        verdict = "-1";
        answers.push_back(Xml(instance, pageId, Verdict("-1", "注册信息不完整")));
      } else {
        SimAccount added;
        added.name = name;
        added.password = password;
        added.userId = std::to_string(book.nNextUserId++);
        // A name that is itself a mobile number becomes the account's mobile, and the telephone
        // control is then ignored.
        added.mobile = Digits11(name) ? name : value(kVZCtrlRegisterTelephone);
        added.email = value(kVZCtrlRegisterEmail);
        book.accounts.push_back(added);
        verdict = "0";
        answers.push_back(Xml(instance, pageId, Verdict("0", "注册成功")));
      }
      record += "account register name=" + name +
                " password=*** confirm=*** mobile=" + value(kVZCtrlRegisterTelephone) +
                " email=" + value(kVZCtrlRegisterEmail) + " result=" + verdict;
    }
    // Runs after the section's work and record line are done, so the fault note is appended to
    // that line.
    LoseOrDelay(config, id, section, answers, firstAnswer, record);
  }
  return handled;
}

// Maps "/account/x.html" to the file x.html in the bundle's localLogin folder. A path outside
// "/account/" or a file that can't be opened gives nullopt.
std::optional<SimWebReply> AnswerSimLoginFileGet(const std::string& path) {
  static const std::string kFolder = "/account/";
  if (path.compare(0, kFolder.size(), kFolder) != 0) return std::nullopt;
  const std::string name = path.substr(kFolder.size());
  // Only a plain file name is accepted, since a slash or ".." could lead out of the folder.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
    return std::nullopt;
  QFile file(QString::fromUtf8(BuildPath("source")) + "/bundle/files/myCache/localLogin/" +
             QString::fromStdString(name));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  SimWebReply reply;
  // The size test comes first because size() - 5 would wrap around for a shorter name and make
  // substr throw.
  reply.contentType = name.size() > 5 && name.substr(name.size() - 5) == ".html" ? "text/html; charset=utf-8"
                                                                                 : "application/octet-stream";
  reply.body = file.readAll().toStdString();
  // The added comment makes a fetched page differ from the bundled file it was read from.
  if (name.size() > 5 && name.substr(name.size() - 5) == ".html")
    reply.body += "\n<!-- vz-sim remote copy -->\n";
  return reply;
}

}  // namespace vzsim
