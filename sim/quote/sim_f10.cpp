/*
 * Answers GETs for a stock's company pages, its notice lists and the list of news columns.
 * AnswerF10Get cuts code and topic out of the path and hands them to the builder of that kind of
 * page. The index from BuildSimF10Index is where a client starts: its addresses lead back here to
 * DetailPage and BuildSimNoticeList, while the column addresses lead to the news lists. Invented
 * figures are hashed from the code, so a page repeats them on every request, whereas the price
 * comes from the market's present quote. The port in the addresses is the only state that changes.
 */
#include "quote/sim_f10.h"

#include <atomic>
#include <cstdio>
#include <optional>

#include "market/sim_market.h"
#include "news/sim_news.h"

namespace vzsim {

namespace {

// Separate from the port of the news lists, though both start at 17080; a server on another port
// has to set both.
std::atomic<int> g_port{17080};

std::string Host() {
  return "http://127.0.0.1:" + std::to_string(g_port.load());
}

bool IsCode(const std::string& code) {
  // Digits and capitals only, so a code can go into XML and addresses without escaping. It tests
  // the form, not whether the stock exists.
  return !code.empty() && code.size() <= 8 &&
         code.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

// The text must not hold "]]>", which would end the section early.
std::string Cdata(const std::string& text) {
  return "<![CDATA[" + text + "]]>";
}

// Type 1 is a web page under "/f10/detail/", type 2 a notice list under "/f10/notice/"; topic
// becomes the file name in that address.
struct F10Entry {
  const char* name;
  int type;
  const char* topic;  // a web page's topic or a notice list's name
  const char* uptime;
};

// A section with one entry fills its second place with a null name, which BuildSimF10Index skips.
struct F10Section {
  const char* title;
  F10Entry entries[2];
};

constexpr F10Section kSections[] = {
    {"公司概况", {{"公司简介", 1, "profile", "2026-12-10"}, {nullptr, 0, nullptr, nullptr}}},
    {"财务分析", {{"主要财务指标", 1, "finance", "2026-10-30"}, {nullptr, 0, nullptr, nullptr}}},
    {"股东研究", {{"十大股东", 1, "holders", "2026-10-30"}, {nullptr, 0, nullptr, nullptr}}},
    {"公司公告", {{"最新公告", 2, "zuixin", "2026-12-15"}, {"定期报告", 2, "dingqi", "2026-10-30"}}},
};

struct NoticeList {
  const char* list;
  const char* name;
  int first;  // place of the first item among the code's news items
  int count;
};

// The places 20 to 27 and 30 to 33 don't overlap, so no place is in both lists, and they stay
// within the 0 to 49 that SimStockNotice takes. A type 2 topic in kSections needs a list of the
// same name here, or its address answers 404.
constexpr NoticeList kNoticeLists[] = {{"zuixin", "最新公告", 20, 8},
                                       {kSimF10NoticeGzipList, "定期报告", 30, 4}};

std::string Money(double value, const char* unit, double scale) {
  char text[64];
  // The unit is passed as an argument, so "%" prints as it stands. A value of 2935000000 with
  // scale 1e8 and unit "亿股" gives "29.35亿股".
  std::snprintf(text, sizeof text, "%.2f%s", value / scale, unit);
  return text;
}

std::string Row(const char* name, const std::string& value, const char* id = nullptr) {
  return std::string("<tr><td>") + name + "</td><td" + (id ? std::string(" id=\"") + id + "\"" : "") + ">" +
         value + "</td></tr>\n";
}

// A figure drawn from the code, the same on every run: base scaled by 0.6 to 1.4.
double Drawn(const std::string& code, int salt, double base) {
  // The salt starts the hash differently for each figure, so the figures of one code vary apart
  // from each other; a new figure needs a salt not yet used. The remainder runs from 0 to 800, so
  // base 15 gives 9 to 21.
  unsigned hash = 2166136261u + static_cast<unsigned>(salt) * 16777619u;
  for (char c : code) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return base * (0.6 + (hash % 801) / 1000.0);
}

std::string ProfileRows(const std::string& code, const SimSecurity& security, const SimStockFacts& facts) {
  const std::string sector = facts.sector.empty() ? std::string("综合") : facts.sector;
  const bool shanghai = !code.empty() && code[0] == '6';
  char listed[32];
  // The bases keep the date valid without a calendar check: the year falls in 2000 to 2012, the
  // month in 5 to 10 and the day in 10 to 23.
  std::snprintf(listed, sizeof listed, "%d-%02d-%02d", 1991 + static_cast<int>(Drawn(code, 1, 15)) % 25,
                1 + static_cast<int>(Drawn(code, 2, 7)) % 12, 1 + static_cast<int>(Drawn(code, 3, 16)) % 28);
  std::string rows = Row("公司名称", security.name + "股份有限公司");
  rows += Row("所属行业", sector, "sector");
  rows += Row("上市交易所", shanghai ? "上海证券交易所" : "深圳证券交易所");
  rows += Row("上市日期", listed);
  rows += Row("总股本", Money(facts.dTotalShares, "亿股", 1e8), "shares");
  rows += Row("流通股本", Money(facts.dFloatShares, "亿股", 1e8));
  rows += Row("主营业务", sector + "相关产品与服务的研发、生产和销售");
  return rows;
}

std::string FinanceRows(const std::string& code, const SimStockFacts& facts, const SimQuote& quote) {
  const double eps = facts.dEarningsPerShare;
  const double book = Drawn(code, 4, 6.5);
  // eps is treated as a full year's earnings per share, so the nine-month report shows 0.75 of it:
  // eps 2 is shown as 1.50, and with a book value of 6 the return is 25.00%. book lies between 3.9
  // and 9.1, so the division below never meets zero.
  const double profit = eps * facts.dTotalShares * 0.75;  // three quarters of the year
  std::string rows = Row("报告期", "2026-09-30（三季报）");
  rows += Row("每股收益", Money(eps * 0.75, "元", 1), "eps");
  rows += Row("每股净资产", Money(book, "元", 1));
  rows += Row("净资产收益率", Money(eps * 0.75 * 100 / book, "%", 1));
  rows += Row("营业收入", Money(profit * Drawn(code, 5, 6), "亿元", 1e8));
  rows += Row("净利润", Money(profit, "亿元", 1e8));
  rows += Row("最新价", Money(quote.dLast, "元", 1), "price");
  // Uses the full year's eps, not the 0.75 shown above: a price of 30 with eps 2 gives 15.00.
  // Without a profit the ratio has no meaning and the row is left out.
  if (eps > 0) rows += Row("市盈率（动态）", Money(quote.dLast / eps, "", 1));
  rows += Row("总市值", Money(quote.dLast * facts.dTotalShares, "亿元", 1e8));
  return rows;
}

std::string HolderRows(const std::string& code, const SimSecurity& security) {
  static const char* const kHolders[] = {"中央汇金资产管理有限责任公司",
                                         "香港中央结算有限公司",
                                         "中国证券金融股份有限公司",
                                         "全国社保基金一零一组合",
                                         "中国人寿保险股份有限公司",
                                         "华夏上证50交易型开放式指数基金",
                                         "易方达沪深300交易型开放式指数基金",
                                         "中国平安人寿保险股份有限公司",
                                         "大成基金管理有限公司",
                                         "博时基金管理有限公司"};
  std::string rows = "<tr><td>股东名称</td><td>持股比例</td></tr>\n";
  double share = Drawn(code, 6, 18);
  rows += "<tr><td>" + security.name + "集团有限公司</td><td>" + Money(share, "%", 1) + "</td></tr>\n";
  for (int i = 0; i < 9; ++i) {
    // The factor lies between 0.53 and 0.77, so every holder has less than the one before and the
    // table stays in falling order: 18 times 0.65 gives 11.70. Salts from 7 up keep clear of those
    // used above.
    share = share * (0.35 + Drawn(code, 7 + i, 0.3));
    rows += std::string("<tr><td>") + kHolders[i] + "</td><td>" + Money(share, "%", 1) + "</td></tr>\n";
  }
  rows += Row("截止日期", "2026-09-30");
  return rows;
}

// The page of one topic: 公司简介 (profile), 主要财务指标 (finance) or 十大股东 (holders).
std::optional<std::string> DetailPage(const std::string& code, const std::string& topic, bool phone) {
  SimMarket& market = TheSimMarket();
  const SimSecurity& security = market.Security(code);
  const SimStockFacts facts = SimFactsOf(code);
  // The day as it stands, as the quote head shows it.
  const SimQuote quote = market.QuoteAt(security, SimMarketPointsNow() - 1);
  const char* heading = topic == "profile"   ? "公司简介"
                        : topic == "finance" ? "主要财务指标"
                        : topic == "holders" ? "十大股东"
                                             : nullptr;
  // An unknown topic ends here, which AnswerF10Get turns into a 404. The choice of rows further
  // down relies on it: what is neither profile nor finance can then only be holders.
  if (!heading) return std::nullopt;
  std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n";
  if (phone) html += "<meta name=\"viewport\" content=\"width=device-width\">\n";
  html += "<title>" + security.name + " " + heading +
          "</title>\n<style>body{font-family:sans-serif;margin:8px;" +
          std::string(phone ? "font-size:14px" : "font-size:12px") +
          "}table{border-collapse:collapse;width:100%}td{border-bottom:1px solid #ddd;padding:4px}</style>"
          "</head>\n<body>\n<h3 id=\"name\">" +
          security.name + "（" + code + "）" + heading + "</h3>\n<table>\n";
  html += topic == "profile"   ? ProfileRows(code, security, facts)
          : topic == "finance" ? FinanceRows(code, facts, quote)
                               : HolderRows(code, security);
  html += "</table>\n</body></html>\n";
  return html;
}

}  // namespace

void SetSimF10Port(int port) {
  g_port = port;
}

std::optional<std::string> BuildSimF10Index(const std::string& code) {
  if (!IsCode(code)) return std::nullopt;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<code>" + code + "</code>\n";
  for (const F10Section& section : kSections) {
    xml += "<row>\n<title>" + std::string(section.title) + "</title>\n";
    for (const F10Entry& entry : section.entries) {
      if (!entry.name) continue;
      // These addresses must keep the form AnswerF10Get takes apart: code, slash, topic, then an
      // ending after the last dot.
      const std::string url = entry.type == 1 ? Host() + "/f10/detail/" + code + "/" + entry.topic + ".html"
                                              : Host() + "/f10/notice/" + code + "/" + entry.topic + ".xml";
      xml += "<item>\n<listname>" + Cdata(entry.name) + "</listname>\n<listtype>" +
             Cdata(std::to_string(entry.type)) + "</listtype>\n<uptime>" + Cdata(entry.uptime) +
             "</uptime>\n<url>" + Cdata(url) + "</url>\n</item>\n";
    }
    xml += "</row>\n";
  }
  xml += "</root>\n";
  return xml;
}

std::optional<std::string> BuildSimNoticeList(const std::string& code, const std::string& list) {
  if (!IsCode(code)) return std::nullopt;
  for (const NoticeList& notices : kNoticeLists) {
    if (list != notices.list) continue;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<name>" + Cdata(notices.name) +
                      "</name>\n<uptime>" + Cdata("12-15 18:30") + "</uptime>\n<columnName>" +
                      Cdata("公司公告") + "</columnName>\n<total>" + std::to_string(notices.count) +
                      "</total>\n<list>\n";
    for (int k = 0; k < notices.count; ++k) {
      const SimNewsItemText item = SimStockNotice(code, notices.first + k);
      const std::string& title = item.title;
      char day[32];
      // Three notices a month on days 15, 11 and 7, then one month back, so the list runs newest
      // first: k = 0 is 12-15, k = 2 is 12-07, k = 3 is 11-15 and k = 7 is 10-11. A count above 36
      // would take the month below 1.
      std::snprintf(day, sizeof day, "2026-%02d-%02d", 12 - k / 3, 15 - k % 3 * 4);
      xml += "<item>\n<title>" + Cdata(title) + "</title>\n<ctime>" + Cdata(day) + "</ctime>\n<digest>" +
             Cdata(title + "。本公司及董事会全体成员保证公告内容真实、准确、完整。") + "</digest>\n<url>" +
             Cdata(Host() + "/news/html/" + std::to_string(item.seq) + ".html") + "</url>\n<seq>" +
             Cdata(std::to_string(item.seq)) + "</seq>\n<source>" + item.source + "</source>\n</item>\n";
    }
    xml += "</list>\n</root>\n";
    return xml;
  }
  return std::nullopt;
}

std::string BuildSimColumnList() {
  struct Column {
    const char* name;
    const char* path;
    const char* today;
    bool cdata;
    int id;
  };
  // today is a bare number in some columns and a phrase in CDATA in others, so a reader has to
  // cope with both. path becomes the column name in "/news_mlist/", and the address stops before
  // the paging part.
  constexpr Column kColumns[] = {{"公司新闻", "gongsi", "12", false, 101},
                                 {"行业动态", "hangye", "8", false, 102},
                                 {"宏观经济", "hongguan", "今日更新", true, 103},
                                 {"港股资讯", "ganggu", "5", false, 104},
                                 {"基金要闻", "jijin", "（3条）", true, 105}};
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<list>\n";
  for (const Column& column : kColumns) {
    xml += "<item>\n<name>" + Cdata(column.name) + "</name>\n<today>" +
           (column.cdata ? Cdata(column.today) : std::string(column.today)) + "</today>\n<url>" +
           Cdata(Host() + "/news_mlist/" + column.path + "/") + "</url>\n<columnId>" +
           std::to_string(column.id) + "</columnId>\n</item>\n";
  }
  xml += "</list>\n</root>\n";
  return xml;
}

std::optional<SimWebReply> AnswerF10Get(const std::string& path, const std::string& query) {
  SimWebReply reply;
  if (path == "/news_lanmu/list.xml") {
    reply.contentType = "text/xml; charset=utf-8";
    reply.body = BuildSimColumnList();
    return reply;
  }
  if (path.starts_with("/f10/index/f10_") && path.ends_with(".xml")) {
    // 15 is the length of "/f10/index/f10_" and 19 adds that of ".xml"; the two can't overlap, so
    // the count never drops below zero. "/f10/index/f10_600000.xml" has 25 characters, which
    // leaves the 6 of the code.
    const std::string code = path.substr(15, path.size() - 19);
    const std::optional<std::string> xml = BuildSimF10Index(code);
    reply.contentType = "text/xml; charset=utf-8";
    if (xml)
      reply.body = *xml;
    else
      reply.status = "404 Not Found";
    return reply;
  }
  const bool detail = path.starts_with("/f10/detail/");
  const bool notice = path.starts_with("/f10/notice/");
  if (!detail && !notice) return std::nullopt;
  // Both prefixes are 12 characters long, so one cut serves them both.
  const std::string rest = path.substr(12);
  const size_t slash = rest.find('/');
  const size_t dot = rest.rfind('.');
  if (slash == std::string::npos || dot == std::string::npos || dot < slash) {
    reply.status = "404 Not Found";
    return reply;
  }
  const std::string code = rest.substr(0, slash);
  // The name lies between the first slash and the last dot: in "600000/profile.html" these are at
  // 6 and 14, which gives the 7 characters of "profile". The ending itself isn't checked.
  const std::string name = rest.substr(slash + 1, dot - slash - 1);
  if (detail) {
    // DetailPage takes the code as it comes, so its form is checked here; BuildSimNoticeList
    // checks its own.
    if (!IsCode(code)) {
      reply.status = "404 Not Found";
      return reply;
    }
    const std::optional<std::string> page =
        DetailPage(code, name, query.find("platform=iphone") != std::string::npos);
    if (!page) {
      reply.status = "404 Not Found";
      return reply;
    }
    reply.contentType = "text/html; charset=utf-8";
    reply.body = *page;
    return reply;
  }
  const std::optional<std::string> xml = BuildSimNoticeList(code, name);
  reply.contentType = "text/xml; charset=utf-8";
  if (!xml)
    reply.status = "404 Not Found";
  else
    reply.body = name == kSimF10NoticeGzipList ? SimGzip(*xml) : *xml;
  return reply;
}

}  // namespace vzsim
