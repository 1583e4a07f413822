/*
 * Holds each account's price warnings in memory, decides when they fire and answers the warning
 * service's requests in XML. There is no timer: warnings are tested against the market when a
 * service request for the account arrives or when AddSimWarning adds one. A warning that fires
 * changes state, gets its time and, if the account has a push socket, is sent there as one JSON
 * line. SimFiredWarnings then offers the fired ones as messages. The public functions that touch
 * the shared accounts take one mutex, and the helpers rely on it being held.
 */
#include "home/sim_warnings.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "market/sim_market.h"
#include "server/sim_texts.h"

namespace vzsim {

namespace {

constexpr int kProgramWarningsPerDay = 3;
constexpr int kStateActive = 1;
// This value goes out in each item's state element; it is not the tab number 3 with which a query
// asks for the ended warnings.
constexpr int kStateFired = 2;
constexpr int kTypeText = 1;
constexpr int kTypeProgram = 2;

struct SimWarning {
  int nId = 0;
  std::string code;
  std::string name;
  // The condition: 'a' price at or above the value, 'b' price at or below it, 'c' day's rise at
  // least the value, 'd' day's fall at least the value.
  char item = 'a';
  // Hundredths of a yuan for 'a' and 'b', hundredths of a percent for 'c' and 'd': 300 is 3.00
  // yuan or 3.00%. A fall is stored as a positive number.
  long long nHundredths = 0;
  int nState = kStateActive;
  int nType = kTypeProgram;
  // Local time to the minute for display: when the warning was set, replaced by the firing time
  // once it fires.
  std::string time;
  // When it fired, seconds since 1970; 0 while active.
  long long nFiredAt = 0;
};

struct WarningsAccount {
  std::vector<SimWarning> warnings;
  int nProgramToday = 0;
  bool bSeeded = false;
  // The app's push socket: warnings that fire from now on are pushed there.
  std::string pushSocket;
};

// Guards g_accounts and g_nextId. It is not recursive, so code running under it must not call a
// public function that locks; SimWarningPushPayload takes no lock because Fire calls it while the
// mutex is held.
std::mutex g_mutex;
std::map<std::string, WarningsAccount> g_accounts;
// Counts across all accounts, so an id belongs to one warning only; numbers used by refused
// requests are simply skipped.
int g_nextId = 1001;

bool Has(const std::string& query, const std::string& name) {
  // The added separators make the match cover a whole parameter name: "state" is found in
  // "state=3" but not in "mystate=3".
  return ("&" + query + "&").find("&" + name + "=") != std::string::npos;
}

std::string Decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow the percent sign; one too near the end is copied as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

std::string WarningsMoney(long long hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
  return text;
}

// "12.5" → 1250; the client sends two decimals.
long long Hundredths(const std::string& text) {
  const double v = std::atof(text.c_str());
  // Rounding is needed because a product such as 0.29 * 100 lies just below 29 in binary and a
  // plain cast would give 28.
  return static_cast<long long>(std::llround(v * 100));
}

std::string Describe(const SimWarning& w) {
  switch (w.item) {
    case 'a':
      return "股价上涨达到" + WarningsMoney(w.nHundredths) + "元";
    case 'b':
      return "股价下跌达到" + WarningsMoney(w.nHundredths) + "元";
    case 'c':
      return "日涨幅达到" + WarningsMoney(w.nHundredths) + "%";
    default:
      return "日跌幅达到" + WarningsMoney(w.nHundredths) + "%";
  }
}

std::string Now() {
  return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm").toStdString();
}

// An account is refused when empty or when it starts with "mt_" or "MT_"; such names get no
// warnings.
bool Registered(const std::string& account) {
  return !account.empty() && account.compare(0, 3, "mt_") != 0 && account.compare(0, 3, "MT_") != 0;
}

// Every account starts with one warning that fired yesterday, so the history tab has a row.
void WarningsSeed(WarningsAccount& account) {
  // A flag rather than a test for an empty list, so the seeded warning does not return after the
  // user deletes it.
  if (account.bSeeded) return;
  account.bSeeded = true;
  SimWarning w;
  w.nId = g_nextId++;
  w.code = "600036";
  w.name = "招商银行";
  w.item = 'b';
  w.nHundredths = 3000;
  w.nState = kStateFired;
  w.nType = kTypeProgram;
  const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(14, 5));
  w.time = yesterday.toString("yyyy-MM-dd HH:mm").toStdString();
  w.nFiredAt = yesterday.toSecsSinceEpoch();
  account.warnings.push_back(w);
}

SimFiredWarning FiredOf(const SimWarning& w) {
  SimFiredWarning fired;
  // The offset gives a warning the same message id in the push and in the message list, derived
  // from its own id.
  fired.nMessageId = kSimFiredWarningMessageIds + w.nId;
  fired.code = w.code;
  fired.title = "【股价预警】" + w.name + "(" + w.code + ")" + Describe(w);
  fired.nFiredAt = w.nFiredAt;
  // 1 for the two rising conditions, 2 for the two falling ones.
  fired.nType = (w.item == 'a' || w.item == 'c') ? 1 : 2;
  return fired;
}

// One payload line to the app's socket; a socket nobody listens on loses it, as a push service would.
void SendPayload(const std::string& path, const std::string& line) {
  sockaddr_un address{};
  // The path must be shorter than the field: the copy adds no terminator and relies on the zeroed
  // structure for it.
  if (path.empty() || path.size() >= sizeof address.sun_path) return;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    const std::string text = line + "\n";
    size_t sent = 0;
    // A stream socket may take only part of the text, so sending goes on from where it stopped; an
    // error ends the attempt without a retry. MSG_NOSIGNAL turns a closed peer into such an error
    // instead of a signal that would end the process.
    while (sent < text.size()) {
      const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += size_t(n);
    }
  }
  ::close(fd);
}

// A warning fires once the day crosses it.
void Fire(WarningsAccount& account, SimMarket& market, int minute) {
  for (SimWarning& w : account.warnings) {
    // A fired warning is never tested again, so it fires and is pushed once even if the price
    // crosses back and forth.
    if (w.nState != kStateActive) continue;
    const SimQuote quote = market.QuoteAt(w.code, minute);
    // Comparing whole hundredths avoids floating-point differences: a last price of 12.50 becomes
    // 1250 and meets a warning set at 12.50 exactly.
    const long long price = std::llround(quote.dLast * 100);
    const long long rise = std::llround(quote.Rise() * 100);
    // For 'd' the sign is turned: a day's change of -3.20% gives rise = -320, and 320 >= 300 fires
    // a warning set at 3.00.
    const bool crossed =
        (w.item == 'a' && price >= w.nHundredths) || (w.item == 'b' && price <= w.nHundredths) ||
        (w.item == 'c' && rise >= w.nHundredths) || (w.item == 'd' && -rise >= w.nHundredths);
    if (crossed) {
      // State and times are set before the push, because FiredOf copies the firing time. Without a
      // socket the warning still counts as fired and is not pushed later.
      w.nState = kStateFired;
      w.time = Now();
      w.nFiredAt = QDateTime::currentSecsSinceEpoch();
      if (!account.pushSocket.empty()) SendPayload(account.pushSocket, SimWarningPushPayload(FiredOf(w)));
    }
  }
}

// Inserts the body as it stands, so texts from outside must be escaped before they get here, as
// Select does with the stock's name.
std::string Document(const std::string& root, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root + ">\n" + body + "</" + root + ">\n";
}

std::string Element(const std::string& name, const std::string& text) {
  return "<" + name + ">" + text + "</" + name + ">\n";
}

std::string Select(WarningsAccount& account, const std::string& query) {
  const int tab = Has(query, "state") ? std::atoi(SimQueryValue(query, "state").c_str()) : kStateActive;
  std::string items;
  int history = 0;
  for (const SimWarning& w : account.warnings) {
    const bool ended = w.nState != kStateActive;
    if (ended) ++history;
    // Tab 3 takes the ended warnings and any other value the active ones. The history count above
    // this line covers both tabs, so the active tab's answer also tells how many have ended.
    if (ended != (tab == 3)) continue;
    items += "<item>\n" + Element("id", std::to_string(w.nId)) +
             Element("stockinfo", MarkupEscaped(w.name + "(" + w.code + ")")) +
             Element("describe", Describe(w)) + Element("datatime", w.time) +
             Element("state", std::to_string(w.nState)) + Element("type", std::to_string(w.nType)) +
             Element("value", WarningsMoney(w.nHundredths)) + "</item>\n";
  }
  // The root's values follow the items; its state names the tab the answer is for.
  return Document("selectalarm", items + Element("success", "1") +
                                     Element("history", std::to_string(history)) +
                                     Element("state", std::to_string(tab == 3 ? 3 : 1)));
}

// The pointer leads into the account's vector and holds only until warnings are added or removed.
// A text that is no number becomes 0, which matches nothing because ids start at 1001.
SimWarning* WarningsFind(WarningsAccount& account, const std::string& query) {
  const int id = std::atoi(SimQueryValue(query, "id").c_str());
  for (SimWarning& w : account.warnings)
    if (w.nId == id) return &w;
  return nullptr;
}

std::string Delete(WarningsAccount& account, const std::string& query) {
  SimWarning* w = WarningsFind(account, query);
  // The distance from the first element turns the pointer into the iterator that erase needs;
  // afterwards w only tells whether something was found.
  if (w) account.warnings.erase(account.warnings.begin() + (w - account.warnings.data()));
  return Document("deletealarm", Element("success", w ? "1" : "0"));
}

// Only the value changes; a fired warning stays fired. The service tests warnings before it gets
// here, so the new value is first compared at the next request.
std::string Change(WarningsAccount& account, const std::string& query) {
  SimWarning* w = WarningsFind(account, query);
  if (w) w->nHundredths = Hundredths(SimQueryValue(query, "value"));
  return Document("setalarmvalue", Element("success", w ? "1" : "0"));
}

std::string Templates() {
  // The letters must stay those that Add accepts and Fire tests.
  const char* rows[][3] = {{"a", "股价上涨达到", "99999.99"},
                           {"b", "股价下跌达到", "99999.99"},
                           {"c", "日涨幅达到", "10"},
                           {"d", "日跌幅达到", "10"}};
  std::string items;
  for (const auto& row : rows)
    items += "<item>\n" + Element("itemname", row[0]) + Element("itemtext", row[1]) +
             Element("haveInput", "1") + Element("include_min", "0") + Element("include_max", row[2]) +
             "</item>\n";
  return Document("gettemplates", items);
}

// The success number tells the outcomes apart: 1 added, 0 bad conditions, -5 account not accepted,
// -6 program warnings used up.
std::string AddReply(int success, const std::string& content) {
  return Document("addalarm", Element("success", std::to_string(success)) + Element("title", "提示") +
                                  Element("content", content) + Element("code", "0"));
}

// All or nothing: warnings gather in a separate vector and join the account only when the whole
// list and the code have passed. "a,12.50|d,3.00" adds two, with 1250 and 300. They are first
// tested at the next request, because Fire has already run for this one.
std::string Add(WarningsAccount& account, const std::string& query, SimMarket& market) {
  const bool program = SimQueryValue(query, "pushwarning") == "1";
  if (program && account.nProgramToday >= kProgramWarningsPerDay)
    return AddReply(-6, "最多每天添加3条程序预警");
  const std::string code = SimQueryValue(query, "stockcode");
  std::string name = Decode(SimQueryValue(query, "stockname"));
  if (name.empty()) name = market.Security(code).name;
  // "a,12.50|d,3.00": one warning per condition.
  const std::string list = Decode(SimQueryValue(query, "arr0"));
  std::vector<SimWarning> added;
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find('|', at);
    if (end == std::string::npos) end = list.size();
    const std::string part = list.substr(at, end - at);
    at = end + 1;
    // A part needs its letter, the comma and at least one more character. A closing "|" is
    // harmless since the loop ends there, but an empty part between two separators refuses the
    // whole request.
    if (part.size() < 3 || part[1] != ',' || part[0] < 'a' || part[0] > 'd') return AddReply(0, "条件有误");
    SimWarning w;
    w.nId = g_nextId++;
    w.code = code;
    w.name = name;
    w.item = part[0];
    w.nHundredths = Hundredths(part.substr(2));
    w.nType = program ? kTypeProgram : kTypeText;
    w.time = Now();
    added.push_back(w);
  }
  if (added.empty() || code.size() != 6) return AddReply(0, "条件有误");
  account.warnings.insert(account.warnings.end(), added.begin(), added.end());
  // One request counts once, however many conditions it carried.
  if (program) ++account.nProgramToday;
  return AddReply(1, "预警设置成功");
}

}  // namespace

std::string AnswerSimWarningService(const std::string& url, SimMarket& market, int minute) {
  const size_t mark = url.find('?');
  const std::string query = mark == std::string::npos ? std::string() : url.substr(mark + 1);
  const std::string type = SimQueryValue(query, "reqtype");
  const std::string name = Decode(SimQueryValue(query, "account"));
  std::lock_guard<std::mutex> lock(g_mutex);
  // Checked before the map is indexed, because indexing would create an entry for a refused name.
  if (!Registered(name)) {
    if (type == "addalarm") return AddReply(-5, "请先登录");
    return Document(type.empty() ? "error" : type, Element("success", "-5"));
  }
  WarningsAccount& account = g_accounts[name];
  WarningsSeed(account);
  // Runs before the request is handled, so a list shows warnings that have just been crossed as
  // fired.
  Fire(account, market, minute);
  if (type == "selectalarm") return Select(account, query);
  if (type == "deletealarm") return Delete(account, query);
  if (type == "setalarmvalue") return Change(account, query);
  if (type == "gettemplates") return Templates();
  if (type == "addalarm") return Add(account, query, market);
  return Document("error", Element("success", "0"));
}

std::vector<SimFiredWarning> SimFiredWarnings(const std::string& account) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<SimFiredWarning> fired;
  if (!Registered(account)) return fired;
  WarningsAccount& held = g_accounts[account];
  WarningsSeed(held);
  for (const SimWarning& w : held.warnings)
    if (w.nState == kStateFired) fired.push_back(FiredOf(w));
  // Newest first; the stable sort keeps warnings that fired in the same second in the order they
  // were set.
  std::stable_sort(fired.begin(), fired.end(), [](const SimFiredWarning& a, const SimFiredWarning& b) {
    return a.nFiredAt > b.nFiredAt;
  });
  return fired;
}

std::string SimWarningPushPayload(const SimFiredWarning& fired) {
  const QJsonObject payload{{"aps", QJsonObject{{"alert", QString::fromStdString(fired.title)}}},
                            {"id", fired.nMessageId},
                            {"stockcode", QString::fromStdString(fired.code)}};
  // The compact form contains no raw line break, which lets SendPayload use one to end each
  // payload.
  return QJsonDocument(payload).toJson(QJsonDocument::Compact).toStdString();
}

void SetSimPushSocket(const std::string& account, const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  WarningsAccount& held = g_accounts[account];
  WarningsSeed(held);
  // An empty path turns pushing off. Warnings that had already fired are not sent to a new socket.
  held.pushSocket = path;
}

bool AddSimWarning(const std::string& account, const std::string& code, char item, long long hundredths,
                   SimMarket& market, int minute) {
  if (!Registered(account) || code.size() != 6 || item < 'a' || item > 'd') return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  WarningsAccount& held = g_accounts[account];
  WarningsSeed(held);
  SimWarning w;
  w.nId = g_nextId++;
  w.code = code;
  w.name = market.Security(code).name;
  w.item = item;
  w.nHundredths = hundredths;
  w.time = Now();
  held.warnings.push_back(w);
  // Tests at once, so a condition the price already meets fires, and is pushed, within this call.
  // Unlike the service's add, this path leaves the daily count alone.
  Fire(held, market, minute);
  return true;
}

void ResetSimWarnings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Drops warnings, counts and push sockets together; accounts used again are seeded afresh. The
  // id counter keeps running, so old ids are not given out twice.
  g_accounts.clear();
}

}  // namespace vzsim
