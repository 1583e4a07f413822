#include "home/sim_messages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "home/sim_warnings.h"
#include "news/sim_news.h"
#include "server/sim_texts.h"

namespace vzsim {
namespace {

int g_messagesPort = 17080;
constexpr int kPerAnswer = 20;
constexpr long long kStep = 3 * 3600 + 17 * 60;  // a little over three hours between messages
const char* const kColumnNames[] = {"综合", "私信", "预警", "资讯", "公告"};

// The newest message: the last 13:30 in Shanghai at least ten minutes ago. Every run's messages lie in the
// past, and at the same times of day, so the day headers fall between the same rows whenever a run starts.
long long Base() {
  static const long long base = [] {
    const QTimeZone shanghai("Asia/Shanghai");
    const QDateTime latest =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 600, shanghai);
    QDateTime anchor(latest.date(), QTime(13, 30), shanghai);
    if (anchor > latest) anchor = anchor.addDays(-1);
    return anchor.toSecsSinceEpoch();
  }();
  return base;
}

int CountOf(int column) {
  switch (column) {
    case 1:
      return kSimMessagesInColumnOne;
    case 2:
      return 15;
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
  return n % 3 == 0 ? 0 : (n % 3 == 1 ? 1 : 2);
}

QJsonObject Message(int column, int n) {
  const int id = 1000 * (column + 1) + n + 1;
  const long long time = Base() - kStep * n;
  const QString rtime = QDateTime::fromSecsSinceEpoch(time, QTimeZone("Asia/Shanghai"))
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  QJsonObject message{{"id", id}, {"time", double(time)}, {"rtime", rtime}, {"seq", ""}, {"url", ""}};
  const QString column_name = QString::fromUtf8(kColumnNames[column]);
  switch (KindOf(column, n)) {
    case 0:
      message["operatype"] = 1;
      message["type"] = n % 2 == 0 ? 1 : 2;
      // The 私信 column's own texts are the broker's letters to the customer, not price warnings.
      if (column == 1) {
        static const char* const kLetters[] = {"您的账户本月对账单已生成，请登录交易查看",
                                               "您预约的新股申购将于明日开始，请留意资金安排",
                                               "您的客户经理已更新为张敏，联系电话400-820-0000",
                                               "您关注的浦发银行(600000)今日发布公告，请留意查看"};
        message["title"] = QStringLiteral("【私信】尊敬的客户，%1，第%2条")
                               .arg(QString::fromUtf8(kLetters[n / 3 % 4]))
                               .arg(n + 1);
        break;
      }
      message["title"] = QStringLiteral("【股价预警】浦发银行(600000)最新价已%1您设置的%2元，第%3条")
                             .arg(n % 2 == 0 ? QStringLiteral("高于") : QStringLiteral("低于"))
                             .arg(n % 2 == 0 ? QStringLiteral("10.50") : QStringLiteral("9.80"))
                             .arg(n + 1);
      break;
    case 1:
      message["operatype"] = 3;
      message["type"] = 3;
      message["seq"] = QString::number(20000 + id);
      message["title"] = QStringLiteral("%1：市场要闻第%2条，点击阅读全文").arg(column_name).arg(n + 1);
      break;
    default:
      message["operatype"] = 2;
      message["type"] = 0;
      message["url"] = QStringLiteral("http://127.0.0.1:%1/message/page/%2.html").arg(g_messagesPort).arg(id);
      message["title"] = QStringLiteral("%1：活动通知第%2条").arg(column_name).arg(n + 1);
      break;
  }
  return message;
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
  if (rest.compare(0, head.size(), head) != 0 || rest.size() < head.size() + tail.size() ||
      rest.compare(rest.size() - tail.size(), tail.size(), tail) != 0)
    return std::nullopt;
  const std::string middle = rest.substr(head.size(), rest.size() - head.size() - tail.size());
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
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<size_t> picked;
    for (size_t i = 0; i < all.size(); ++i) {
      const long long time = all[i].first;
      const bool fits = newer ? (cursor == 0 || time > cursor) : (cursor != 0 && time < cursor);
      if (fits) picked.push_back(i);
    }
    // Newer ones: those right above the cursor, so a gap is filled from its old end.
    if (newer && cursor != 0 && int(picked.size()) > kPerAnswer)
      picked.erase(picked.begin(), picked.end() - kPerAnswer);
    if (int(picked.size()) > kPerAnswer) picked.resize(kPerAnswer);
    for (size_t i : picked) list.append(all[i].second);
  }
  const QJsonObject answer{{"count", list.size()}, {"list", list}};
  return QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<SimWebReply> AnswerMessageGet(const std::string& path, const std::string& query) {
  auto value = [&query](const std::string& name) { return SimQueryValue(query, name); };
  if (path == "/message/list") {
    const bool newer = value("reqtype") != "old";
    const std::string account =
        value("userid").empty()
            ? std::string()
            : QByteArray::fromPercentEncoding(QByteArray::fromStdString(value("account"))).toStdString();
    const std::string json =
        BuildSimMessageList(account, int(Number(value("column"))), Number(value("time")), newer);
    SimWebReply reply;
    reply.contentType = "application/json; charset=utf-8";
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
    reply.body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>消息详情</title></head>"
        "<body style=\"font: 15px sans-serif; margin: 12px\"><h3>市场要闻</h3><p class=\"meta\">编号 " +
        seq +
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
    SimWebReply reply;
    reply.body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>活动通知</title></head>"
        "<body><h3>活动通知 " +
        id + "</h3><p>vz-sim message page.</p></body></html>\n";
    return reply;
  }
  return std::nullopt;
}

}  // namespace vzsim
