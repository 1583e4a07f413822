// The fund risk pages of the simulated broker (web requests 20515 and 20514 through the trading server):
// the level page, whose text names the info request, the info answer with the account's level and score,
// the questionnaire of five questions, whose submit link carries the chosen answers; their score sets the
// account's level. Every answer is a JSON document
// in GB18030 bytes with the page's HTML in Base64 under "extend_return"."data".
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "kit/text_codec.h"
#include "trade/fund/sim_trade_fund_orders.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"

namespace vzsim {

namespace {

// The level page: the account's level and score, filled in by the page's afterTest from the info answer its
// link names, and what each level may buy.
constexpr char kLevelPage[] =
    "<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
    "<style>body{margin:0;font:15px sans-serif;color:#333;background:#f4f1ee}"
    "h1{margin:0;padding:10px 12px;font-size:17px;color:#fff;background:#c7281a}"
    ".card{margin:10px;padding:10px 12px;background:#fff;border:1px solid #ddd;border-radius:6px}"
    ".big{font-size:22px;color:#c7281a}td{padding:3px 6px;font-size:13px}a{color:#1a5fb4}</style>"
    "<script>function afterTest(r, l, s) {"
    " document.getElementById('level').textContent = l; document.getElementById('score').textContent = s;"
    " document.getElementById('state').textContent = r == '1' ? '测评有效' : '查询失败'; }"
    "</script></head><body><h1>风险测评结果</h1>"
    "<div class=\"card\"><p>风险等级：<span id=\"level\" class=\"big\">-</span></p>"
    "<p>测评得分：<span id=\"score\" class=\"big\">-</span></p><p id=\"state\">正在查询…</p>"
    "<a id=\"info\" href=\"risk_info.html?action=req_risk_info^param*fxpc/risk_info|cmd*cmd_risk_info|"
    "&amp;kind=level\">刷新测评结果</a></div>"
    "<div class=\"card\"><table><tr><td>保守型</td><td>低风险产品</td></tr><tr><td>稳健型</td>"
    "<td>中低风险及以下产品</td></tr><tr><td>积极型</td><td>中高风险及以下产品</td></tr>"
    "<tr><td>激进型</td><td>所有风险等级产品</td></tr></table></div>"
    "</body></html><!-- the server's own trailer -->";

// The questionnaire: five questions of four choices each, tapped to choose; 提交问卷 sends the choices
// as one letter a question, or names the first question left open in the app's alert.
constexpr char kAskPage[] =
    "<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
    "<style>body{margin:0;font:14px sans-serif;color:#333;background:#f4f1ee}"
    ".q{height:58px;padding:2px 6px 0}.t{height:20px;line-height:20px;white-space:nowrap;overflow:hidden}"
    ".o{display:inline-block;box-sizing:border-box;width:24%;height:32px;line-height:30px;margin-right:1%;"
    "text-align:center;font-size:13px;background:#fff;border:1px solid #ccc;border-radius:4px}"
    ".o.on{background:#c7281a;color:#fff;border-color:#c7281a}"
    "#submit{margin:6px;height:40px;line-height:40px;text-align:center;font-size:17px;color:#fff;"
    "background:#c7281a;border-radius:6px}#state{height:18px;padding:0 8px;font-size:13px;color:#c7281a}"
    "</style><script>var chosen = ['', '', '', '', ''];"
    "function pick(q, k) { chosen[q] = 'ABCD'.charAt(k); var os = document.getElementById('q' + q)"
    ".getElementsByClassName('o'); for (var i = 0; i < os.length; ++i) os[i].className = i == k ? 'o on' : "
    "'o'; }"
    "function send() { for (var q = 0; q < chosen.length; ++q) if (!chosen[q]) { location.href ="
    " 'risk_alert.html?action=risk_ask_alert^' + encodeURIComponent('请先回答第' + (q + 1) + '题'); return; }"
    " document.getElementById('state').textContent = '提交中…'; location.href = 'risk_submit.html?action="
    "req_risk_ask^param*fxpc/risk_submit|cmd*cmd_risk_submit|&answers=' + chosen.join(''); }"
    "function afterTest(r) { document.getElementById('state').textContent = '提交未成功（' + r + "
    "'），请重新作答'; }"
    "</script></head><body>"
    "<div class=\"q\" id=\"q0\"><div class=\"t\">1. 您的年龄</div><div class=\"o\" "
    "onclick=\"pick(0,0)\">60岁以上</div>"
    "<div class=\"o\" onclick=\"pick(0,1)\">46-60岁</div><div class=\"o\" onclick=\"pick(0,2)\">31-45岁</div>"
    "<div class=\"o\" onclick=\"pick(0,3)\">30岁以下</div></div>"
    "<div class=\"q\" id=\"q1\"><div class=\"t\">2. 您的投资经验</div><div class=\"o\" "
    "onclick=\"pick(1,0)\">无</div>"
    "<div class=\"o\" onclick=\"pick(1,1)\">1年以内</div><div class=\"o\" onclick=\"pick(1,2)\">1-3年</div>"
    "<div class=\"o\" onclick=\"pick(1,3)\">3年以上</div></div>"
    "<div class=\"q\" id=\"q2\"><div class=\"t\">3. 可用于投资的资产占比</div>"
    "<div class=\"o\" onclick=\"pick(2,0)\">10%以下</div><div class=\"o\" onclick=\"pick(2,1)\">10-30%</div>"
    "<div class=\"o\" onclick=\"pick(2,2)\">30-50%</div><div class=\"o\" "
    "onclick=\"pick(2,3)\">50%以上</div></div>"
    "<div class=\"q\" id=\"q3\"><div class=\"t\">4. 能承受的最大亏损</div>"
    "<div class=\"o\" onclick=\"pick(3,0)\">不能亏损</div><div class=\"o\" "
    "onclick=\"pick(3,1)\">10%以内</div>"
    "<div class=\"o\" onclick=\"pick(3,2)\">10-30%</div><div class=\"o\" "
    "onclick=\"pick(3,3)\">30%以上</div></div>"
    "<div class=\"q\" id=\"q4\"><div class=\"t\">5. 您的投资目标</div>"
    "<div class=\"o\" onclick=\"pick(4,0)\">保本</div><div class=\"o\" onclick=\"pick(4,1)\">稳定收益</div>"
    "<div class=\"o\" onclick=\"pick(4,2)\">较高收益</div><div class=\"o\" "
    "onclick=\"pick(4,3)\">高收益</div></div>"
    "<div id=\"submit\" onclick=\"send()\">提交问卷</div><div id=\"state\"></div>"
    "</body></html>";

// The points of each question's choices A to D; the five answers add up to the score (0 to 100).
constexpr int kQuestions = 5;
constexpr int kChoicePoints[kQuestions][4] = {
    {2, 8, 14, 20}, {0, 8, 14, 20}, {4, 10, 16, 20}, {0, 8, 14, 20}, {2, 8, 14, 20}};

// The score of an answers text of one letter A to D a question; -1 for any other text.
int ScoreOfAnswers(const std::string& answers) {
  if (answers.size() != kQuestions) return -1;
  int score = 0;
  for (int q = 0; q < kQuestions; ++q) {
    const int choice = answers[q] - 'A';
    if (choice < 0 || choice > 3) return -1;
    score += kChoicePoints[q][choice];
  }
  return score;
}

// The value of KEY= in a wt_url text, up to the next "&" or "|".
std::string UrlValue(const std::string& url, const std::string& key) {
  const size_t at = url.find(key + "=");
  if (at == std::string::npos) return std::string();
  const size_t from = at + key.size() + 1;
  return url.substr(from, url.find_first_of("&|", from) - from);
}

SimTradeReply TradeFundRiskJson(const QJsonObject& extend) {
  const QByteArray json =
      QJsonDocument(QJsonObject{{"extend_return", extend}}).toJson(QJsonDocument::Compact);
  const QString text = QString::fromUtf8(json);
  std::string bytes;
  VZString16ToGB18030(reinterpret_cast<const unsigned short*>(text.utf16()), int(text.size()), bytes);
  return SimTradeReply{kAnswerKindJson, bytes};
}

SimTradeReply TradeFundRiskPage(const char* html) {
  return TradeFundRiskJson(QJsonObject{{"data", QString::fromLatin1(QByteArray(html).toBase64())}});
}

int LevelOfScore(int score) {
  return score < 40 ? 1 : score < 60 ? 2 : score < 80 ? 3 : 4;
}

std::vector<SimTradeReply> Level(SimTradeAsk& ask) {
  const std::string url = ask.Value("wt_url");
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (url.find("cmd_risk_info") != std::string::npos) {
    if (!account) {
      ask.record = "trade fund-risk-info refused url=" + url;
      return {TradeFundRiskJson(QJsonObject{{"retcode", -1}})};
    }
    const int level = account->nFundRiskLevel;
    // An account assessed before this run has no score here: the middle of its level's band stands in.
    const int score = account->nFundRiskScore > 0 ? account->nFundRiskScore : level * 20 + 5;
    ask.record = std::string("trade fund-risk-info level=") + SimFundRiskLevelName(level) +
                 " score=" + std::to_string(score) + " url=" + url;
    return {TradeFundRiskJson(QJsonObject{{"retcode", 1},
                                          {"jj_fxjb_cur", QString::fromUtf8(SimFundRiskLevelName(level))},
                                          {"jj_fxjb_score", QString::number(score)}})};
  }
  ask.record = "trade fund-risk-page kind=level url=" + url;
  return {TradeFundRiskPage(kLevelPage)};
}

std::vector<SimTradeReply> Ask(SimTradeAsk& ask) {
  const std::string url = ask.Value("wt_url");
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (url.find("cmd_risk_submit") != std::string::npos) {
    const std::string answers = UrlValue(url, "answers");
    const int score = ScoreOfAnswers(answers);
    if (score < 0 || !account) {
      ask.record = "trade fund-risk-submit refused answers=" + answers + " url=" + url;
      return {TradeFundRiskJson(QJsonObject{{"retcode", -1}})};
    }
    account->nFundRiskLevel = LevelOfScore(score);
    account->nFundRiskScore = score;
    ask.record = "trade fund-risk-submit answers=" + answers + " score=" + std::to_string(score) +
                 " level=" + SimFundRiskLevelName(account->nFundRiskLevel);
    return {TradeFundRiskJson(QJsonObject{{"retcode", 1}})};
  }
  ask.record = "trade fund-risk-page kind=ask url=" + url;
  return {TradeFundRiskPage(kAskPage)};
}

}  // namespace

void AddSimTradeFundRiskBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdFundRiskLevel, true, Level);
  table.Add(kRequestIdFundRiskAsk, true, Ask);
}

}  // namespace vzsim
