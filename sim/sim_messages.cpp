/*
 * Computes every message on demand from its column and its row number, so no list is stored.
 * AnswerMessageGet reads the query and, for the list path, hands column, cursor and direction to
 * BuildSimMessageList, which picks rows by their computed time and turns each into JSON through
 * Message. The other two paths return small HTML pages, which the links and sequence numbers
 * inside the messages lead to. SetSimMessagePort has to run before a list is built, since page
 * links take the port at that moment.
 */
#include "sim_messages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cstdlib>
#include <vector>

#include "sim_news.h"

namespace vzsim {
namespace {

int g_port = 17080;
constexpr int kPerAnswer = 20;
constexpr long long kStep = 3 * 3600 + 17 * 60;  // a little over three hours between messages
const char* const kColumnNames[] = {"综合", "私信", "预警", "资讯", "公告"};

// The service's start, to the minute: every run's messages lie before it.
long long Base() {
  // Rounded down to the minute, then ten minutes earlier. The static fixes it at the first call,
  // so a cursor taken from one answer still matches the row times of the next.
  static const long long base = QDateTime::currentSecsSinceEpoch() / 60 * 60 - 600;
  return base;
}

int CountOf(int column) {
  switch (column) {
    case 1:
      return kSimMessagesInColumnOne;
    case 2:
      return 15;
    case 0:
      // With 20 rows to an answer, column 0 needs two: 20 rows, then the remaining 5 through an
      // older request.
      return 25;
    default:
      return 8;
  }
}

// What message n (0 newest) of a column is: 0 a price warning, 1 an article, 2 a page.
int KindOf(int column, int n) {
  // Columns 2 to 4 hold one kind each; the others cycle, so rows 0, 1, 2, 3 are warning, article,
  // page, warning.
  if (column == 2) return 0;
  if (column == 3) return 1;
  if (column == 4) return 2;
  return n % 3 == 0 ? 0 : (n % 3 == 1 ? 1 : 2);
}

QJsonObject Message(int column, int n) {
  // Ids stay distinct across columns while a column has fewer than 1000 rows: column 2, row 0 is
  // 3001.
  const int id = 1000 * (column + 1) + n + 1;
  const long long time = Base() - kStep * n;
  // The zone is named so that the text does not depend on the host's own time zone.
  const QString rtime = QDateTime::fromSecsSinceEpoch(time, QTimeZone("Asia/Shanghai"))
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  QJsonObject message{{"id", id}, {"time", double(time)}, {"rtime", rtime}, {"seq", ""}, {"url", ""}};
  const QString column_name = QString::fromUtf8(kColumnNames[column]);
  switch (KindOf(column, n)) {
    case 0:
      message["operatype"] = 1;
      // Type and text follow the same parity: even rows are type 1 with the upper price, odd rows
      // type 2 with the lower one.
      message["type"] = n % 2 == 0 ? 1 : 2;
      message["title"] = QStringLiteral("【股价预警】浦发银行(600000)最新价已%1您设置的%2元，第%3条")
                             .arg(n % 2 == 0 ? QStringLiteral("高于") : QStringLiteral("低于"))
                             .arg(n % 2 == 0 ? QStringLiteral("10.50") : QStringLiteral("9.80"))
                             .arg(n + 1);
      break;
    case 1:
      message["operatype"] = 3;
      message["type"] = 3;
      // Column 3, row 0 has id 4001 and so seq 24001, which passes the digit check of the detail
      // page.
      message["seq"] = QString::number(20000 + id);
      message["title"] = QStringLiteral("%1：市场要闻第%2条，点击阅读全文").arg(column_name).arg(n + 1);
      break;
    default:
      message["operatype"] = 2;
      message["type"] = 0;
      message["url"] = QStringLiteral("http://127.0.0.1:%1/message/page/%2.html").arg(g_port).arg(id);
      message["title"] = QStringLiteral("%1：活动通知第%2条").arg(column_name).arg(n + 1);
      break;
  }
  return message;
}

long long Number(const std::string& text) {
  // Text without a leading number gives 0, so a missing time means no cursor and a missing column
  // means column 0.
  return std::atoll(text.c_str());
}

}  // namespace

void SetSimMessagePort(int port) {
  g_port = port;
}

std::string BuildSimMessageList(const std::string& account, int column, long long cursor, bool newer) {
  QJsonArray list;
  // An empty account or a column out of range still gets valid JSON, with count 0 and an empty
  // list.
  if (!account.empty() && column >= 0 && column <= 4) {
    const int count = CountOf(column);
    std::vector<int> picked;
    for (int n = 0; n < count; ++n) {
      const long long time = Base() - kStep * n;
      // Both comparisons are strict, so the message at the cursor is not sent again. Without a
      // cursor, a newer request takes all rows and an older one takes none.
      const bool fits = newer ? (cursor == 0 || time > cursor) : (cursor != 0 && time < cursor);
      if (fits) picked.push_back(n);
    }
    // Newer ones: those right above the cursor, so a gap is filled from its old end.
    if (newer && cursor != 0 && int(picked.size()) > kPerAnswer)
      picked.erase(picked.begin(), picked.end() - kPerAnswer);
    // Rows run from newest to oldest, so this keeps the newest. Column 0 without a cursor picks 25
    // rows and keeps 0 to 19; an older request from row 19's time then gives 20 to 24.
    if (int(picked.size()) > kPerAnswer) picked.resize(kPerAnswer);
    for (int n : picked) list.append(Message(column, n));
  }
  const QJsonObject answer{{"count", list.size()}, {"list", list}};
  return QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<SimWebReply> AnswerMessageGet(const std::string& path, const std::string& query) {
  auto value = [&query](const std::string& name) {
    size_t at = 0;
    // The last pair sets at to one past the size, which ends the loop; an empty query is still
    // looked at once.
    while (at <= query.size()) {
      size_t end = query.find('&', at);
      if (end == std::string::npos) end = query.size();
      const std::string pair = query.substr(at, end - at);
      // The "=" belongs to the comparison, so "time" does not match "timex=5". The first match
      // wins, and its value is returned as it stands, without percent decoding.
      if (pair.compare(0, name.size() + 1, name + "=") == 0) return pair.substr(name.size() + 1);
      at = end + 1;
    }
    return std::string();
  };
  if (path == "/message/list") {
    const bool newer = value("reqtype") != "old";
    // A request without a userid loses its account too, and so gets the empty list.
    const std::string account = value("userid").empty() ? std::string() : value("account");
    const std::string json =
        BuildSimMessageList(account, int(Number(value("column"))), Number(value("time")), newer);
    SimWebReply reply;
    reply.contentType = "application/json; charset=utf-8";
    // Only the older pages are compressed; the newer ones go out as plain JSON.
    reply.body = newer ? json : SimGzip(json);
    return reply;
  }
  if (path == "/message/detail.html") {
    const std::string seq = value("seq");
    SimWebReply reply;
    // One to nine digits pass; an empty, longer or non-numeric seq gets the 404 page.
    if (seq.empty() || seq.size() > 9 || seq.find_first_not_of("0123456789") != std::string::npos) {
      reply.status = "404 Not Found";
      reply.body = "<html><body>404 not found</body></html>\n";
      return reply;
    }
    reply.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>消息详情</title></head>"
                 "<body><h3>市场要闻 " +
                 seq + "</h3><p>vz-sim message article, version " + value("ver") + ".</p></body></html>\n";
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
  // Tells the caller that the path is none of the three handled here.
  return std::nullopt;
}

}  // namespace vzsim
