/*
 * Makes up the news of the simulated market and serves it as XML lists and HTML articles.
 * Headline, source and sequence number follow from a hash of the stock code and the item's place,
 * so nothing has to be stored to show an item again; its time is counted back from the simulated
 * clock. A list page records each seq it hands out in g_handedSeqs, under g_seqLock, and an
 * article request turns the seq back into code and place through PlaceOf before rebuilding the
 * item. Company notices share the scheme in a seq range of their own. AnswerNewsGet is the entry
 * for web requests and chooses between article and list by path.
 */
#include "news/sim_news.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>

#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "server/sim_hash.h"
#include "server/sim_texts.h"

namespace vzsim {

namespace {

// The length of this table and of the event tables is the modulus in ItemOf, so adding or removing
// an entry changes the headlines or sources of existing seqs.
const char* const kSources[] = {"证券时报", "上海证券报", "中国证券报", "证券日报", "第一财经", "财新网"};
// Fifteen entries, so items n and n + 15 of one stock carry the same headline.
const char* const kStockEvents[] = {"三季度净利润同比增长逾两成",
                                    "接待机构调研，管理层回应经营情况",
                                    "董事会审议通过回购股份方案",
                                    "现大宗交易，成交价较收盘价折价1.5%",
                                    "融资余额连续三日增加",
                                    "股东大会通过年度利润分配预案",
                                    "签订重大合同，金额超去年营收一成",
                                    "连续五日获北向资金增持",
                                    "发布投资者关系活动记录表",
                                    "高管增持计划实施完毕",
                                    "收到政府补助3200万元",
                                    "今日主力资金净流入居行业前列",
                                    "11月经营数据出炉，销量同比增长",
                                    "部分募投项目延期至2027年",
                                    "获多家券商首次覆盖，给予买入评级"};
// An index's own news: the market it measures, not a company's events.
const char* const kIndexEvents[] = {
    "午后震荡走高，成交额较昨日放大",       "权重股集体走强，指数收复5日均线",
    "两市成交额连续三日超9000亿元",         "北向资金全天净买入逾50亿元",
    "指数窄幅整理，板块轮动加快",           "早盘低开后震荡回升，量能温和",
    "年内最大单日涨幅，券商板块领涨",       "指数缩量调整，机构称中期趋势未改",
    "样本股定期调整方案公布，12月中旬生效", "市场情绪回暖，涨停家数明显增加"};
// These follow a sector's name as the subject, so they have to read as news of a whole industry
// and not of one company.
const char* const kIndustryEvents[] = {"板块午后走强，多只个股涨幅居前",
                                       "行业景气度回升，机构看好后市",
                                       "政策利好持续释放，板块资金关注度提升",
                                       "龙头公司业绩超预期，带动板块情绪",
                                       "板块估值处于历史低位区间",
                                       "行业协会发布11月数据，产销双双回升",
                                       "板块震荡整理，个股分化明显",
                                       "多家公司披露扩产计划",
                                       "行业并购重组活跃度提升"};

}  // namespace

namespace {

// One item of a list: the same on every run for its code, list and place.
struct SimNewsItem {
  int seq = 0;
  std::string subject;
  std::string event;
  std::string source;
  // Counted from the last moment the news desk was open, as SimNewsTime works it out, and not from
  // the current time.
  int nMinutesBack = 0;
  std::string time;
};

// Gives each code two blocks of 50 seqs: the hash remainder times 100, with the industry list in
// the upper half. A remainder of 1234 gives 123400 for stock news, and 5678 gives 567850 for
// industry news. The highest possible seq is 89999999, which stays below kNoticeSeqs.
int BaseSeq(const std::string& code, bool industry) {
  return static_cast<int>(SimHash64(code + (industry ? "/hangye" : "/gegu")) % 900000) * 100 +
         (industry ? 50 : 0);
}

// The place n has to stay within 0 to 49; a larger one would run into the neighbouring block of
// seqs and PlaceOf would read it as something else.
SimNewsItem ItemOf(const std::string& code, bool industry, int n) {
  SimMarket& market = TheSimMarket();
  const SimSecurity& security = market.Security(code);
  const SimSecurity* sector = industry ? market.SectorOf(security) : nullptr;
  // Salted with the list's name, so a stock's own news and its industry news start at unrelated
  // places in their tables.
  const uint64_t h = SimHash64(code + (industry ? "/hangye" : "/gegu"));
  SimNewsItem item;
  item.seq = BaseSeq(code, industry) + n;
  // A stock without a sector still gets an industry list, under a general subject.
  item.subject = industry ? (sector ? sector->name : std::string("综合行业")) : security.name;
  // Adding n steps through the table, so neighbouring items differ until the table wraps. With h =
  // 100 and n = 2, a stock takes event 102 % 15 = 12 and source (14 + 2) % 6 = 4, both counted
  // from zero.
  item.event = industry ? kIndustryEvents[(h + n) % (sizeof kIndustryEvents / sizeof *kIndustryEvents)]
               : security.bIndex ? kIndexEvents[(h + n) % (sizeof kIndexEvents / sizeof *kIndexEvents)]
                                 : kStockEvents[(h + n) % (sizeof kStockEvents / sizeof *kStockEvents)];
  item.source = kSources[(h / 7 + n) % (sizeof kSources / sizeof *kSources)];
  // Newest first: every item some minutes before the one above it.
  const int minutesBack = 17 + n * 53 + static_cast<int>((h >> (n % 40)) % 29);
  // The variation of 0 to 28 minutes is smaller than the step of 53, so the order can't flip: item
  // 2 lies 123 to 151 minutes back and item 3 lies 176 to 204. The shift is taken modulo 40 to
  // stay below the 64 bits of h.
  item.nMinutesBack = minutesBack;
  item.time = SimNewsTime(minutesBack, false);
  return item;
}

// Where a seq was handed out: its code, list and place. Lists remember what they gave; a seq of a listed
// stock is also found without its list having been asked for.
struct SimSeqPlace {
  std::string code;
  bool industry = false;
  // Place within the block, 0 to 49. For a notice it picks the entry of kNoticeKinds instead of a
  // news event.
  int n = 0;
  bool notice = false;
};

// Notices take the seqs of a stock's news items moved past every news seq.
constexpr int kNoticeSeqs = 100000000;

// NoticeArticle recognizes reports by the words in these titles, so a new report title must
// contain one of the phrases it looks for or it gets the text of an ordinary announcement.
const char* const kNoticeKinds[] = {
    "关于召开股东大会的通知", "董事会决议公告",         "关于对外投资的公告", "股份回购进展公告",
    "第三季度报告",           "关于获得政府补助的公告", "半年度报告",         "独立董事意见"};

const char* NoticeKind(int n) {
  return kNoticeKinds[n % (sizeof kNoticeKinds / sizeof *kNoticeKinds)];
}
std::mutex g_seqLock;
// Guarded by g_seqLock. Nothing here erases entries, but the same item always writes the same key,
// so repeated requests for a page don't make it grow.
std::map<int, SimSeqPlace> g_handedSeqs;

// Falls back on arithmetic when the seq isn't remembered. 100123407 is a notice with news part
// 123407, so n = 7 and the block starts at 123400; 567853 is industry news with n = 3. The block
// start can't be turned back into a code, so each listed security's BaseSeq is compared with it.
std::optional<SimSeqPlace> PlaceOf(int seq) {
  {
    // The lock covers just the map lookup and is released before the slower scan of the listed
    // securities.
    std::lock_guard<std::mutex> guard(g_seqLock);
    if (auto it = g_handedSeqs.find(seq); it != g_handedSeqs.end()) return it->second;
  }
  const bool notice = seq >= kNoticeSeqs;
  const int news = notice ? seq - kNoticeSeqs : seq;
  const int n = news % 100 % 50;
  const bool industry = news % 100 >= 50;
  // SimStockNotice takes its seqs from the stock block alone, so a notice seq in the upper half
  // was never handed out.
  if (notice && industry) return std::nullopt;
  for (const SimSecurity* security : TheSimMarket().Listed()) {
    if (BaseSeq(security->code, industry) + n == news)
      return SimSeqPlace{security->code, industry, n, notice};
  }
  return std::nullopt;
}

// The article's body size for the reader's font word.
int BodyPixels(const std::string& word) {
  if (word == "minimum") return 12;
  if (word == "small") return 14;
  if (word == "big") return 18;
  if (word == "huge") return 21;
  // An empty or unknown word gets the normal size.
  return 16;
}

}  // namespace

std::string BuildSimNewsPage(const std::string& code, bool industry, int page) {
  // An empty result means there is no such page, and AnswerNewsGet turns it into a 404.
  if (code.empty() || page < 1 || page > kSimNewsPages) return std::string();
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n<stock>" + MarkupEscaped(code) + "</stock>\n";
  for (int i = 0; i < kSimNewsItemsPerPage; ++i) {
    // Places run on across pages. Pages times items per page must not exceed 50, or the seqs would
    // leave their block.
    const int n = (page - 1) * kSimNewsItemsPerPage + i;
    const SimNewsItem item = ItemOf(code, industry, n);
    {
      std::lock_guard<std::mutex> guard(g_seqLock);
      // Recorded before the page is returned, so a reader following a link finds the article even
      // when the code isn't among the listed securities.
      g_handedSeqs[item.seq] = SimSeqPlace{code, industry, n};
    }
    xml += "<item>\n";
    xml += "<seq>" + std::to_string(item.seq) + "</seq>\n";
    // CDATA lets the headline stand unescaped; the HTML pages below escape the same text instead.
    xml += "<title><![CDATA[" + item.subject + "：" + item.event + "]]></title>\n";
    xml += "<source>" + item.source + "</source>\n";
    xml += "<ctime>" + item.time + "</ctime>\n";
    xml += "<url><![CDATA[http://127.0.0.1:17080/news/html/" + std::to_string(item.seq) + ".html]]></url>\n";
    xml += "</item>\n";
  }
  xml += "</list>\n";
  return xml;
}

// A notice's own text: the company's announcement under its title.
std::string NoticeArticle(const SimSeqPlace& place, const std::string& fontWord) {
  const SimSecurity& security = TheSimMarket().Security(place.code);
  const std::string name = MarkupEscaped(security.name);
  const std::string kind = NoticeKind(place.n);
  const std::string title = name + "：" + MarkupEscaped(kind);
  std::string body;
  // Both phrases are needed, since the half-year title doesn't contain the quarterly one.
  if (kind.find("季度报告") != std::string::npos || kind.find("半年度报告") != std::string::npos)
    body = "<p>" + name + "（" + MarkupEscaped(security.code) + "）" + kind +
           "已经公司董事会审议通过。报告期内，公司实现营业收入同比增长，归属于上市公司股东的净利润保持稳定，"
           "经营活动产生的现金流量净额为正。</p>\n<p>报告全文详见上海证券交易所网站。</p>\n";
  else
    body = "<p>" + name +
           "董事会及全体董事保证本公告内容不存在任何虚假记载、误导性陈述或者重大遗漏，"
           "并对其内容的真实性、准确性和完整性承担法律责任。</p>\n<p>特此公告。</p>\n<p>" +
           name + "股份有限公司董事会</p>\n";
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>" + title +
         "</title>\n<style>body{font-family:sans-serif;margin:10px;color:#222;font-size:" +
         std::to_string(BodyPixels(fontWord)) +
         "px;line-height:1.5} h1{font-size:1.25em;margin:0 0 4px} .meta{color:#888;font-size:0.8em}</style>"
         "</head>\n<body class=\"notice\">\n<h1>" +
         title + "</h1>\n<p class=\"meta\">公司公告</p>\n" + body + "</body></html>\n";
}

std::optional<std::string> BuildSimArticlePage(int seq, bool summary, const std::string& fontWord) {
  const std::optional<SimSeqPlace> place = PlaceOf(seq);
  if (!place) return std::nullopt;
  // Has to come before ItemOf, which would read the notice's place as a news event. Notices have a
  // single text, so summary makes no difference to them.
  if (place->notice) return NoticeArticle(*place, fontWord);
  // Rebuilt from the place, with its time taken from the clock as it stands at this request.
  const SimNewsItem item = ItemOf(place->code, place->industry, place->n);
  // For industry news this is still the stock whose list was asked for: the title names the
  // sector, while the links and the text name the stock.
  const SimSecurity& security = TheSimMarket().Security(place->code);
  const std::string title = MarkupEscaped(item.subject + "：" + item.event);
  const std::string name = MarkupEscaped(security.name);
  const std::string code = MarkupEscaped(security.code);
  std::string html =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>" + title +
      "</title>\n<style>body{font-family:sans-serif;margin:10px;color:#222;font-size:" +
      std::to_string(BodyPixels(fontWord)) +
      "px;line-height:1.5} h1{font-size:1.25em;margin:0 0 4px} .meta{color:#888;font-size:0.8em} "
      "a{color:#1e5aa8} #stock,#jump{display:block;padding:6px 0;font-size:15px}</style></head>\n<body "
      "class=\"" +
      (summary ? std::string("summ") : std::string("all")) +
      "\">\n<a id=\"stock\" href=\"/zixun/stock.html#*f:" + code + ":" + name + "sc*\">相关股票：" + name +
      "（" + code + "）</a>\n<a id=\"jump\" href=\"client://client.html?webid=2244^stockcode=" + code +
      "\">查看" + name + "成交统计</a>\n<h1>" + title + "</h1>\n<p class=\"meta\">" +
      MarkupEscaped(item.source) + " " + item.time + "</p>\n";
  if (security.bIndex) {
    html += "<p>" + name + "（" + code + "）" + MarkupEscaped(item.event) + "。盘面上，多数行业板块上涨，" +
            "市场成交保持活跃。</p>\n";
    if (!summary)
      html +=
          "<p>分析人士认为，指数短期仍以震荡为主，投资者宜控制仓位、关注业绩确定性较高的品种。</p>\n"
          "<p>风险提示：以上内容仅供参考，不构成投资建议。</p>\n";
  } else {
    html += "<p>" + name + "（" + code + "）" + MarkupEscaped(item.event) + "。公司表示，各项业务经营正常，" +
            "将继续做好信息披露工作。</p>\n";
  }
  // Indices are left out here because their longer text was already added in the branch above.
  if (!summary && !security.bIndex) {
    html += "<p>从盘面看，" + name + "今日成交较为活跃，资金关注度有所提升。分析人士认为，" +
            "短期走势仍需结合大盘环境综合判断。</p>\n";
    html += "<p>截至发稿，" + name + "所属板块整体表现平稳，投资者可关注后续公告。</p>\n";
    html += "<p>风险提示：以上内容仅供参考，不构成投资建议。</p>\n";
  }
  html +=
      "<p><a id=\"command\" href=\"/zixun/command.html#*(call)3(/call)(url)http://www.sse.com.cn/(/url)\">"
      "上交所网站</a></p>\n";
  html += "<p><a id=\"tel\" href=\"tel://95555\">客服电话 95555</a></p>\n</body></html>\n";
  return html;
}

// Steps back from the last moment the desk was open. At 10:00 on a trading day 17 minutes back is
// 09:43; at 23:10 it is 21:43 of the same day, and at 06:30 it is 21:43 of the trading day before.
// Just the starting point is held to desk hours, so a large step can land at night or on a day
// without trading.
std::string SimNewsTime(int minutesBack, bool seconds) {
  constexpr int kDeskOpens = SimSecondOf(7, 0), kDeskCloses = SimSecondOf(22, 0);
  SimMoment last = SimNow();
  if (!SimIsTradingDay(last.nDate) || last.nSecond < kDeskOpens)
    last = {SimTradingDayBefore(last.nDate), kDeskCloses};
  last.nSecond = std::min(last.nSecond, kDeskCloses);
  // Splits the yyyymmdd number into its parts. Subtracting from a full date and time carries the
  // step across midnight.
  const QDateTime at = QDateTime(QDate(last.nDate / 10000, last.nDate / 100 % 100, last.nDate % 100),
                                 QTime(0, 0).addSecs(last.nSecond))
                           .addSecs(-60LL * minutesBack);
  return at.toString(seconds ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd HH:mm").toStdString();
}

// Records nothing in g_handedSeqs, so unless a list page gave out the same item, its article is
// found by PlaceOf's scan of the listed securities.
SimNewsItemText SimStockNewsItem(const std::string& code, bool industry, int n) {
  const SimNewsItem item = ItemOf(code, industry, n);
  return SimNewsItemText{item.seq, item.subject + "：" + item.event, item.source, item.nMinutesBack};
}

SimNewsItemText SimStockNotice(const std::string& code, int n) {
  // The remainder keeps the seq inside the stock's block: n = 53 gives notice 3 again.
  const int seq = kNoticeSeqs + BaseSeq(code, false) + n % 50;
  {
    std::lock_guard<std::mutex> guard(g_seqLock);
    g_handedSeqs[seq] = SimSeqPlace{code, false, n % 50, true};
  }
  return SimNewsItemText{seq, TheSimMarket().Security(code).name + "：" + NoticeKind(n % 50), "公司公告"};
}

std::string SimGzip(const std::string& data) {
  // Zeroed so that zlib uses its own allocation functions.
  z_stream z{};
  // 16 + 15 window bits: a gzip wrapper around the deflate stream.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::string();
  // deflateBound needs the initialized stream. A buffer of that size lets one deflate call with
  // Z_FINISH complete, so no loop is needed.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  // Anything but Z_STREAM_END means the stream is incomplete, and an empty string is returned in
  // place of a partial one.
  return result == Z_STREAM_END ? out : std::string();
}

// An empty optional means the path isn't a news path, so the caller can try elsewhere; a known
// path with nothing to show gets a reply with status 404.
std::optional<SimWebReply> AnswerNewsGet(const std::string& path, const std::string& query) {
  if (path == kSimArticlePath) {
    SimWebReply reply;
    const std::string seq = SimQueryValue(query, "seq");
    // At most nine digits, so the value fits an int and atoi can't overflow; allowing digits alone
    // also rules out a sign.
    const bool digits =
        !seq.empty() && seq.size() < 10 && seq.find_first_not_of("0123456789") == std::string::npos;
    const std::optional<std::string> html =
        digits ? BuildSimArticlePage(std::atoi(seq.c_str()), SimQueryValue(query, "type") == "summ",
                                     SimQueryValue(query, "font"))
               : std::nullopt;
    if (!html) {
      reply.status = "404 Not Found";
      reply.body = "<html><body>404 not found</body></html>\n";
      return reply;
    }
    reply.body = *html;
    return reply;
  }
  if (path == "/stock_mlist/broken") {
    // A page cut off in its middle, for the clients' handling of a broken document.
    SimWebReply reply;
    reply.contentType = "text/xml; charset=utf-8";
    const std::string xml = BuildSimNewsPage("600000", false, 1);
    reply.body = xml.substr(0, xml.size() / 2);
    return reply;
  }
  const bool industry = path == "/stock_mlist/hangye";
  if (!industry && path != "/stock_mlist/gegu") return std::nullopt;
  const std::string code =
      QByteArray::fromPercentEncoding(QByteArray::fromStdString(SimQueryValue(query, "code"))).toStdString();
  // Text that isn't a number reads as 0, which BuildSimNewsPage refuses as a page below 1.
  const int page = std::atoi(SimQueryValue(query, "page").c_str());
  SimWebReply reply;
  reply.contentType = "text/xml; charset=utf-8";
  const std::string xml = BuildSimNewsPage(code, industry, page);
  if (xml.empty()) {
    reply.status = "404 Not Found";
    return reply;
  }
  // One page number is sent compressed, so clients meet a gzip body. The content type stays that
  // of the plain pages.
  reply.body = page == kSimNewsGzipPage ? SimGzip(xml) : xml;
  return reply;
}

}  // namespace vzsim
