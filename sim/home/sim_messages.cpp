/*
 * Makes up a message centre whose entries are computed rather than stored: the column and the
 * number n of a message fix its kind, title, time and id. MessageOf turns an id back into that
 * pair, which is how a detail or activity page shows the title the list gave. Times count back
 * from Base, settled once per run, so a client's time cursor stays valid between requests. Column
 * 2 is filled from the account's fired warnings instead. SetSimMessagePort has to run before a
 * list or article is built, as their links carry the port.
 */
#include "home/sim_messages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "home/sim_warnings.h"
#include "news/sim_news.h"
#include "server/sim_texts.h"

namespace vzsim {
namespace {

int g_messagesPort = 17080;
constexpr int kPerAnswer = 20;
// 11820 seconds. From 13:30 the times run 10:13, 06:56, 03:39 and 00:22, then 21:05 the day
// before, so the newest day has five messages and a column of 25 spans several days.
constexpr long long kStep = 3 * 3600 + 17 * 60;  // a little over three hours between messages
// The service's own messages: the broker's letters, market articles and notices of its activities. The
// price warnings are only those the account set and that fired (sim_warnings.h).
const char* const kLetters[] = {"您的账户本月对账单已生成，请登录交易查看",
                                "您预约的新股申购将于明日开始，请留意资金安排",
                                "您的客户经理已更新为张敏，联系电话400-820-0000",
                                "您持有的浦发银行(600000)将于下周派发现金红利，请留意到账",
                                "您的风险承受能力评估即将到期，请及时重新测评",
                                "您的交易密码已较长时间未修改，建议定期更换",
                                "本周六凌晨系统升级维护，届时暂停网上交易服务",
                                "您的融资融券账户本月利息已结算，请登录查看"};
const char* const kArticles[] = {
    "两市成交额连续三日超万亿，北向资金净买入", "央行开展逆回购操作，市场流动性保持合理充裕",
    "券商板块午后拉升，多只个股涨超5%",         "新能源车产业链走强，宁德时代涨逾3%",
    "白酒股集体回暖，贵州茅台成交明显放大",     "创业板指震荡收涨，半导体板块表现活跃",
    "多家银行下调存款利率，银行股估值修复",     "沪指重回3400点上方，市场情绪回暖",
    "监管层：进一步推进资本市场高水平对外开放", "年末资金面观察：跨年流动性有望保持平稳",
    "三季报披露完毕，逾六成公司净利润同比增长", "科创板成交活跃，新股上市首日表现亮眼"};
const char* const kNotices[] = {"新客户开户送Level-2行情三个月", "基金定投季，指定基金申购费率1折起",
                                "融资融券利率优惠活动进行中",    "投顾直播：明日早盘策略前瞻",
                                "网上营业厅服务时间调整的通知",  "节假日休市安排，请留意交易时间"};

template <size_t N>
const char* Pick(const char* const (&texts)[N], int n) {
  // n must not be negative, as the cast would turn it into a huge index before the remainder.
  // Adding a text to a table changes which titles the existing messages get.
  return texts[static_cast<size_t>(n) % N];
}

// The newest message: the last 13:30 in Shanghai at least ten minutes ago. Every run's messages lie in the
// past, and at the same times of day, so the day headers fall between the same rows whenever a run starts.
long long Base() {
  // Worked out on first use and then kept, even if the run goes past another 13:30; a moving base
  // would shift the times behind cursors already handed out.
  static const long long base = [] {
    const QTimeZone shanghai("Asia/Shanghai");
    const QDateTime latest =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 600, shanghai);
    QDateTime anchor(latest.date(), QTime(13, 30), shanghai);
    // At 13:35 the time less ten minutes is 13:25, so yesterday's 13:30 is taken; from 13:40 on it
    // is today's.
    if (anchor > latest) anchor = anchor.addDays(-1);
    return anchor.toSecsSinceEpoch();
  }();
  return base;
}

int CountOf(int column) {
  // Column 2 has none of its own, since BuildSimMessageList adds the fired warnings there. The
  // default serves columns 3 and 4; callers rule out other numbers first. Keep a count below 1000,
  // or ids would run into the next column's.
  switch (column) {
    case 1:
      return kSimMessagesInColumnOne;
    case 2:
      return 0;
    case 0:
      return 25;
    default:
      return 8;
  }
}

// What message n (0 newest) of a column is: 0 a price warning, 1 an article, 2 a page.
int KindOf(int column, int n) {
  if (column == 2) return 0;
  if (column == 3) return 1;
  if (column == 4) return 2;
  // Columns 0 and 1 mix the kinds in turn: n = 0 is a letter, 1 an article, 2 a page, 3 a letter
  // again.
  return n % 3 == 0 ? 0 : (n % 3 == 1 ? 1 : 2);
}

// A message's title: a letter to the customer, an article's headline or an activity's notice, each of
// its column drawn in turn.
QString TitleOf(int column, int n) {
  // Depends on nothing but column and n, so the pages can work the title out again. In a mixed
  // column a kind returns every third message, and dividing by 3 steps its table by one. Column 1,
  // n = 4 is an article with turn 1 + 5 = 6, and 6 + 3 gives index 9.
  const int turn = n / 3 + column * 5;
  switch (KindOf(column, n)) {
    case 0:
      return QStringLiteral("【私信】尊敬的客户，%1").arg(QString::fromUtf8(Pick(kLetters, turn)));
    case 1:
      return QStringLiteral("【要闻】%1").arg(QString::fromUtf8(Pick(kArticles, turn + column * 3)));
    default:
      return QStringLiteral("【活动】%1").arg(QString::fromUtf8(Pick(kNotices, turn)));
  }
}

QJsonObject Message(int column, int n) {
  // Column 1, n = 4 gets id 2005, and as an article the seq 22005. MessageOf and the detail page
  // undo these two steps, so the three places must change together.
  const int id = 1000 * (column + 1) + n + 1;
  const long long time = Base() - kStep * n;
  const QString rtime = QDateTime::fromSecsSinceEpoch(time, QTimeZone("Asia/Shanghai"))
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // The time goes in as a double, which holds whole seconds exactly. seq and url start empty so
  // that the kinds that do not fill them still carry the keys; Fired gives the same set.
  QJsonObject message{{"id", id}, {"time", double(time)}, {"rtime", rtime}, {"seq", ""}, {"url", ""}};
  message["title"] = TitleOf(column, n);
  switch (KindOf(column, n)) {
    case 0:
      message["operatype"] = 1;
      message["type"] = n % 2 == 0 ? 1 : 2;
      break;
    case 1:
      message["operatype"] = 3;
      message["type"] = 3;
      message["seq"] = QString::number(20000 + id);
      break;
    default:
      message["operatype"] = 2;
      message["type"] = 0;
      message["url"] = QStringLiteral("http://127.0.0.1:%1/message/page/%2.html").arg(g_messagesPort).arg(id);
      break;
  }
  return message;
}

// The column and number of a message id (1000 × (column + 1) + n + 1), when it is one of the service's.
std::optional<std::pair<int, int>> MessageOf(long long id) {
  // 2005 gives column 1 and n 4. An id of 3001 is refused because column 2 has no messages of its
  // own, and 1000 because n would be -1.
  const int column = static_cast<int>(id / 1000) - 1, n = static_cast<int>(id % 1000) - 1;
  if (column < 0 || column > 4 || n < 0 || n >= CountOf(column)) return std::nullopt;
  return std::make_pair(column, n);
}

QJsonObject Fired(const SimFiredWarning& fired) {
  const QString rtime = QDateTime::fromSecsSinceEpoch(fired.nFiredAt, QTimeZone("Asia/Shanghai"))
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return QJsonObject{{"id", fired.nMessageId},
                     {"time", double(fired.nFiredAt)},
                     {"rtime", rtime},
                     {"title", QString::fromStdString(fired.title)},
                     {"operatype", 1},
                     {"type", fired.nType},
                     {"seq", ""},
                     {"url", ""}};
}

long long Number(const std::string& text) {
  // Missing or unreadable text gives 0, which means the first column, or no cursor when it is the
  // time.
  return std::atoll(text.c_str());
}

int PushArticlePixels(const std::string& word) {
  if (word == "minimum") return 12;
  if (word == "small") return 14;
  if (word == "big") return 18;
  if (word == "huge") return 21;
  return 16;
}

// "/m<seq>/iphone/all_<word>_<version>_1_1/": seq digits, version letters, digits and dots.
std::optional<SimPushArticle> ParsePushArticlePath(const std::string& path) {
  if (path.compare(0, 2, "/m") != 0) return std::nullopt;
  const size_t slash = path.find('/', 2);
  if (slash == std::string::npos) return std::nullopt;
  SimPushArticle article;
  article.seq = path.substr(2, slash - 2);
  if (article.seq.empty() || article.seq.size() > 9 ||
      article.seq.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const std::string rest = path.substr(slash);
  const std::string head = "/iphone/all_";
  const std::string tail = "_1_1/";
  // The length is tested before the tail is compared, because the unsigned subtraction would wrap
  // on a short text. It also keeps head and tail from overlapping, which the cut below depends on.
  if (rest.compare(0, head.size(), head) != 0 || rest.size() < head.size() + tail.size() ||
      rest.compare(rest.size() - tail.size(), tail.size(), tail) != 0)
    return std::nullopt;
  const std::string middle = rest.substr(head.size(), rest.size() - head.size() - tail.size());
  // /m22005/iphone/all_big_1.2_1_1/ leaves big_1.2 here, so the word is big and the version 1.2. A
  // further underscore would fall into the version and be refused there.
  const size_t cut = middle.find('_');
  if (cut == std::string::npos) return std::nullopt;
  article.word = middle.substr(0, cut);
  article.version = middle.substr(cut + 1);
  if (article.version.find_first_not_of("0123456789.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") !=
      std::string::npos)
    return std::nullopt;
  return article;
}

}  // namespace

std::optional<std::string> BuildSimPushArticlePage(const std::string& path) {
  const std::optional<SimPushArticle> article = ParsePushArticlePath(path);
  // Nothing here means the path is not an article's, and AnswerMessageGet goes on to the next
  // address.
  if (!article) return std::nullopt;
  const std::string origin = "http://127.0.0.1:" + std::to_string(g_messagesPort);
  const std::string pixels = std::to_string(PushArticlePixels(article->word));
  std::string html =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>推送资讯 " + article->seq +
      "</title>\n<style>body{font-family:sans-serif;margin:10px;color:#222;font-size:" + pixels +
      "px;line-height:1.5} h1{font-size:1.25em;margin:0 0 4px} .meta{color:#888;font-size:0.8em} "
      "a{display:block;padding:5px 0;color:#1e5aa8}</style></head>\n<body class=\"" +
      article->word + "\">\n<h1 id=\"title\">推送资讯第" + article->seq +
      "号：沪指震荡上行</h1>\n"
      "<p class=\"meta\">vz-sim 资讯 字号 " +
      article->word + " 版本 " + article->version +
      "</p>\n"
      "<p>两市成交温和放大，银行板块领涨，浦发银行（600000）午后走强。</p>\n";
  // The call number and address stand after the # sign, a part a browser does not send to the
  // server, so it is up to the client showing the page to act on them. Page 9001 belongs to no
  // column, 9 - 1 being 8, so it shows the general title.
  html += "<a id=\"inplace\" href=\"/m/command.html#*(call)1(/call)*_*(url)" + origin +
          "/message/page/9001.html(/url)\">相关活动</a>\n";
  html += "<a id=\"nothing\" href=\"/m/command.html#*(call)2(/call)*_*(url)" + origin +
          "/message/page/9002.html(/url)\">暂不开放</a>\n";
  html +=
      "<a id=\"outside\" href=\"/m/command.html#*(call)3(/call)*_*(url)http://www.sse.com.cn/(/url)\">"
      "上交所网站</a>\n";
  html +=
      "<a id=\"outside4\" href=\"/m/command.html#*(call)4(/call)*_*(url)http://www.szse.cn/(/url)\">"
      "深交所网站</a>\n";
  html += "<a id=\"jump\" href=\"client://client.html?webid=2214^stockcode=600000\">浦发银行分时走势</a>\n";
  html += "<a id=\"zone\" href=\"client://client.html?webid=grzx^url=" + origin +
          "/message/page/9003.html\">个人中心</a>\n";
  html += "<a id=\"plain\" href=\"" + origin + "/message/page/9004.html\">活动详情</a>\n</body></html>\n";
  return html;
}

void SetSimMessagePort(int port) {
  g_messagesPort = port;
}

std::string BuildSimMessageList(const std::string& account, int column, long long cursor, bool newer) {
  QJsonArray list;
  if (!account.empty() && column >= 0 && column <= 4) {
    // The column's messages newest first: the service's own and, in the warnings column, the account's
    // fired warnings.
    std::vector<std::pair<long long, QJsonObject>> all;
    for (int n = 0; n < CountOf(column); ++n) all.emplace_back(Base() - kStep * n, Message(column, n));
    if (column == 2) {
      for (const SimFiredWarning& fired : SimFiredWarnings(account))
        all.emplace_back(fired.nFiredAt, Fired(fired));
    }
    // Needed because the warnings are appended in the order SimFiredWarnings gives them, while the
    // picking below counts on newest first. Entries with equal times keep their order.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<size_t> picked;
    for (size_t i = 0; i < all.size(); ++i) {
      const long long time = all[i].first;
      // The cursor's own time is left out both ways, so a message the client already has is not
      // sent again. Cursor 0 asks for the newest when newer is set and gives nothing otherwise.
      // With 25 messages and the cursor on the oldest, 24 fit; the erase drops the first 4, and
      // the next request, from the newest received, brings those.
      const bool fits = newer ? (cursor == 0 || time > cursor) : (cursor != 0 && time < cursor);
      if (fits) picked.push_back(i);
    }
    // Newer ones: those right above the cursor, so a gap is filled from its old end.
    if (newer && cursor != 0 && int(picked.size()) > kPerAnswer)
      picked.erase(picked.begin(), picked.end() - kPerAnswer);
    // Cuts the first load and the older direction, keeping the newest that fit; newer messages
    // past a cursor are already down to the limit.
    if (int(picked.size()) > kPerAnswer) picked.resize(kPerAnswer);
    for (size_t i : picked) list.append(all[i].second);
  }
  // The count is that of this answer, not of the column. An empty account or an unknown column
  // gets 0 and an empty list.
  const QJsonObject answer{{"count", list.size()}, {"list", list}};
  return QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<SimWebReply> AnswerMessageGet(const std::string& path, const std::string& query) {
  auto value = [&query](const std::string& name) { return SimQueryValue(query, name); };
  if (path == "/message/list") {
    const bool newer = value("reqtype") != "old";
    // Without a userid the account is left empty, and the list then comes back empty even if an
    // account was sent.
    const std::string account =
        value("userid").empty()
            ? std::string()
            : QByteArray::fromPercentEncoding(QByteArray::fromStdString(value("account"))).toStdString();
    const std::string json =
        BuildSimMessageList(account, int(Number(value("column"))), Number(value("time")), newer);
    SimWebReply reply;
    reply.contentType = "application/json; charset=utf-8";
    // Older messages go through SimGzip and newer ones go out plain; reqtype alone decides which.
    reply.body = newer ? json : SimGzip(json);
    return reply;
  }
  if (path == "/message/detail.html") {
    const std::string seq = value("seq");
    SimWebReply reply;
    if (seq.empty() || seq.size() > 9 || seq.find_first_not_of("0123456789") != std::string::npos) {
      reply.status = "404 Not Found";
      reply.body = "<html><body>404 not found</body></html>\n";
      return reply;
    }
    // At most nine digits get here. 22005 less 20000 is 2005, column 1 and n 4; a seq that leads
    // to no message, such as 600, gives a negative id and the general headline rather than a 404.
    const std::optional<std::pair<int, int>> message = MessageOf(std::atoll(seq.c_str()) - 20000);
    const std::string headline =
        message ? TitleOf(message->first, message->second).toStdString() : "市场要闻";
    reply.body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>消息详情</title></head>"
        "<body style=\"font: 15px sans-serif; margin: 12px\"><h3>" +
        MarkupEscaped(headline) + "</h3><p class=\"meta\">编号 " + seq +
        "</p><p>沪深两市今日小幅高开，银行、券商板块表现活跃，两市成交额较上一交易日有所放大。</p>"
        "<p>分析人士认为，市场短期仍以结构性行情为主，投资者宜关注业绩确定性较高的品种。</p>"
        "<p>以上内容仅供参考，不构成投资建议。</p></body></html>\n";
    return reply;
  }
  if (std::optional<std::string> article = BuildSimPushArticlePage(path)) {
    SimWebReply reply;
    reply.body = *article;
    return reply;
  }
  const std::string prefix = "/message/page/";
  if (path.compare(0, prefix.size(), prefix) == 0) {
    const std::string id = path.substr(prefix.size());
    // atoll stops at the first character that is not a digit, so 2005.html reads as 2005. An id of
    // no message still gets a page, under the general title.
    const std::optional<std::pair<int, int>> message = MessageOf(std::atoll(id.c_str()));
    const std::string title = message ? TitleOf(message->first, message->second).toStdString() : "活动通知";
    SimWebReply reply;
    reply.body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>活动通知</title></head>"
        "<body style=\"font: 15px sans-serif; margin: 12px; color: #333333\"><h3>" +
        MarkupEscaped(title) +
        "</h3><p>活动详情请咨询您的客户经理或拨打客服热线400-820-0000，具体以营业部公告为准。</p>"
        "<p>投资有风险，入市需谨慎。</p></body></html>\n";
    return reply;
  }
  return std::nullopt;
}

}  // namespace vzsim
