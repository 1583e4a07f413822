/*
 * Serves letters, diagnosis pages and a paged message list from built-in texts. LettersOf is the
 * common source of the letters: the JSON list, the letter page's heading and SimHasLetters read
 * it. The state kept is the set of accounts that have fetched their list; a getletters request
 * adds to it, and SimHasLetters then says no for that account until the process ends. Message
 * lists are worked out from the imid and the page on each request.
 */
#include "home/sim_letters.h"
#include "market/sim_market.h"
#include "server/sim_texts.h"
#include "trade/stock/sim_trade_order_form.h"

#include <cstdlib>
#include <set>
#include <vector>

namespace vzsim {

namespace {

struct Letter {
  long id;
  std::string title;
  std::string stime;
  std::string url;
};

std::vector<Letter> LettersOf(const std::string& account, const std::string& host) {
  // The host goes into nothing but the addresses, so callers that need just the titles or the
  // number of letters pass an empty one. Keep the lists newest first, as LettersJson does not
  // sort.
  const std::string site = "http://" + host;
  if (account == "mx_three")
    return {{303, "第三封私信", "2026-12-16 09:30", site + "/letters/page.html?id=303"},
            {302, "第二封私信", "2026-12-15 14:05", site + "/letters/page.html?id=302"},
            {301, "第一封私信", "2026-12-14 08:00", site + "/letters/page.html?id=301"}};
  if (account == "mx_one")
    return {{201, "账户私信", "2026-12-16 10:00", site + "/letters/page.html?id=201&account="}};
  if (account == kSimDemoLettersAccount)
    return {{403, "新股申购提醒：本周三只新股可申购", "2026-12-18 08:30", site + "/letters/page.html?id=403"},
            {402, "您的风险测评将于下月到期", "2026-12-16 10:15", site + "/letters/page.html?id=402"},
            {401, "欢迎使用青禾岭证券", "2026-12-14 09:00", site + "/letters/page.html?id=401"}};
  return {};
}

// The body of a letter page, by id: the demo account's letters read as a broker's.
std::string LetterBody(const std::string& id) {
  if (id == "403")
    return "<p>尊敬的客户：本周有三只新股可以申购，申购额度按您前二十个交易日的日均持有市值计算。"
           "请在申购日的交易时间内于交易页面的新股申购中办理，中签后请于次日留足资金。</p>";
  if (id == "402")
    return "<p>尊敬的客户：您的风险承受能力测评结果将于下月到期。到期后购买基金等产品前，"
           "请在开放式基金的风险测评中重新测评。</p>";
  if (id == "401")
    return "<p>尊敬的客户：欢迎使用青禾岭证券。行情、自选股、交易与资讯均可在底部的标签中找到；"
           "如有疑问，请拨打客服电话。</p>";
  return std::string();
}

// A letter of the demo account shows its title and text; any other its id and query.
std::string LetterHead(const std::string& id, const std::string& query) {
  // The page knows a letter by its id alone, without the account, so an id of the demo account
  // must not be used for another account's letter.
  for (const Letter& letter : LettersOf(kSimDemoLettersAccount, std::string()))
    if (std::to_string(letter.id) == id)
      return "<h3 id=\"letter\">" + MarkupEscaped(letter.title) + "</h3><p class=\"time\">" + letter.stime +
             "</p>" + LetterBody(id);
  return "<h3 id=\"letter\">私信 " + MarkupEscaped(id) + "</h3><p id=\"query\">" + MarkupEscaped(query) +
         "</p>";
}

std::string LettersJson(const std::string& account, long after, const std::string& host) {
  std::string items;
  int count = 0;
  for (const Letter& letter : LettersOf(account, host)) {
    // The id sent is excluded itself: mx_three asking after 301 gets 303 and 302 with a count of
    // 2. A missing id reads as 0 and lets the whole list through.
    if (letter.id <= after) continue;
    if (count++) items += ",";
    // The titles go in as they are written, so a new one must hold no double quote or backslash.
    items += "{\"id\":\"" + std::to_string(letter.id) + "\",\"title\":\"" + letter.title + "\",\"stime\":\"" +
             letter.stime + "\",\"url\":\"" + letter.url + "\"}";
  }
  return "{\"code\":1,\"count\":" + std::to_string(count) + ",\"item\":[" + items + "]}";
}

// The messages of an imid; empty for one the service does not know.
int MessageTotal(const std::string& imid) {
  if (imid == "10001" || imid == "10002") return 45;
  if (imid == "10040") return 40;
  // -1 stands for an unknown imid, which the caller answers with a null result instead of an empty
  // list.
  return -1;
}

std::string MessagesJson(int total, int size, int page) {
  // 2026-12-01 08:00 China Standard Time, one message a day further back.
  const long long newest = 1796054400000LL;
  std::string content;
  // Pages count from 1. With 45 messages in pages of 20, page 3 starts at 40 and gives five, rid
  // 1040 to 1044; page 4 starts at 60 and gives an empty list with the total still 45.
  const int first = (page - 1) * size;
  for (int n = first; n < total && n < first + size; ++n) {
    if (n > first) content += ",";
    // The day in milliseconds is a long long because from n = 25 on the product no longer fits a
    // 32-bit int.
    content += "{\"rid\":" + std::to_string(1000 + n) + ",\"title\":\"券商消息" + std::to_string(n + 1) +
               "\",\"createtime\":" + std::to_string(newest - 86400000LL * n) + ",\"author\":\"作者" +
               std::to_string(n % 3 + 1) + "\",\"content\":\"第" + std::to_string(n + 1) +
               "条消息的正文。\",\"source\":\"青禾岭\"}";
  }
  return "{\"totalElements\":" + std::to_string(total) + ",\"content\":[" + content + "]}";
}

// Setting an image's address is enough to send the GET that reports the values; the picture itself
// is not used. Keep to single quotes in the script: a closing parenthesis followed by a double
// quote would end the raw string.
constexpr char kDiagnosisScript[] = R"(<script>
function setStockPrice(price, change) {
  document.getElementById('price').textContent = price;
  document.getElementById('change').textContent = change;
  new Image().src = '/diagnosestock/seen?price=' + encodeURIComponent(price) + '&change=' +
      encodeURIComponent(change) + '&page=' + encodeURIComponent(location.pathname);
}
</script>)";

// The stock a diagnosis page's file names ("600519.html"): its name and code, or the deeper page's title.
std::string DiagnosedStock(const std::string& file) {
  // 600519.html gives 600519. A name without the ending, or the ending alone, is taken as it
  // stands, and a code that is not found is shown in place of a name.
  const std::string code =
      file.size() > 5 && file.ends_with(".html") ? file.substr(0, file.size() - 5) : file;
  if (code == "more") return "深入诊断";
  const SimSecurity* security = SimTradable(code);
  return security ? security->name + " " + code : code;
}

}  // namespace

// The accounts whose letters a fetch has delivered in this run.
std::set<std::string>& Delivered() {
  static std::set<std::string> accounts;
  return accounts;
}

bool SimHasLetters(const std::string& account) {
  return !LettersOf(account, std::string()).empty() && !Delivered().count(account);
}

std::optional<SimWebReply> AnswerLettersGet(const std::string& path, const std::string& query,
                                            const std::string& host) {
  if (path == "/push/interface/" && SimQueryValue(query, "reqtype") == "getletters") {
    const std::string account = SimQueryValue(query, "username");
    // Marked whatever the id filter leaves, so a fetch that returns no newer letters also ends the
    // notice.
    Delivered().insert(account);
    return SimWebAnswer("application/json; charset=utf-8",
                        LettersJson(account, std::atol(SimQueryValue(query, "id").c_str()), host));
  }
  if (path == "/letters/page.html")
    return SimHtmlPage("私信", LetterHead(SimQueryValue(query, "id"), query) +
                                   "\n<p><a id=\"call\" href=\"tel://95555\">客服电话</a></p>\n"
                                   "<p><a id=\"more\" href=\"http://" +
                                   MarkupEscaped(host) + "/letters/more.html\">更多</a></p>");
  if (path == "/letters/more.html") return SimHtmlPage("更多", "<h3 id=\"more\">私信更多</h3>");
  // 20 is the length of the prefix, and the substr below relies on the same number.
  if (path.compare(0, 20, "/diagnosestock/html/") == 0)
    return SimHtmlPage(
        "诊股",
        "<a id=\"deeper\" href=\"/diagnosestock/html/more.html\" style=\"display: block; height: 80px; "
        "line-height: 80px; background: #e8eef6\">深入诊断</a>\n<h3>诊股 " +
            MarkupEscaped(DiagnosedStock(path.substr(20))) +
            "</h3><p>价格 <span id=\"price\"></span></p>"
            "<p>涨跌 <span id=\"change\"></span></p>",
        kDiagnosisScript);
  if (path == "/diagnosestock/seen") return SimWebAnswer("text/plain; charset=utf-8", "ok");
  if (path == "/message/rs/msgs/list") {
    const int total = MessageTotal(SimQueryValue(query, "imid"));
    if (total < 0) return SimWebAnswer("application/json; charset=utf-8", "{\"result\":null}");
    const int size = std::atoi(SimQueryValue(query, "page.size").c_str());
    const int page = std::atoi(SimQueryValue(query, "page.page").c_str());
    // A missing or unreadable number reads as 0, so it falls back to 20 a page and the first page,
    // as a negative one does.
    return SimWebAnswer("application/json; charset=utf-8",
                        MessagesJson(total, size > 0 ? size : 20, page > 0 ? page : 1));
  }
  return std::nullopt;
}

}  // namespace vzsim
