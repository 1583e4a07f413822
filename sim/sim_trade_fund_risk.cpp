// The fund risk pages of the simulated broker (web requests 20515 and 20514 through the trading server):
// the level page, whose text names the info request, the info answer with the account's level, the
// questionnaire, whose submit link carries a score that sets the level. Every answer is a JSON document
// in GB18030 bytes with the page's HTML in Base64 under "extend_return"."data".
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "comm/packet_head.h"
#include "kit/text_codec.h"
#include "sim_trade_dispatch.h"
#include "sim_trade_fund_orders.h"
#include "sim_trade_ledger.h"
#include "sim_trade_session.h"

namespace vzsim {

namespace {

constexpr long kLevel = 20515, kAsk = 20514;

// The link's "cmd_risk_info" is what Level searches for, so the two must change together. The
// script's afterTest writes the level and score it is given into the two spans.
constexpr char kLevelPage[] =
    "<html><head><meta charset=\"utf-8\"><script>function afterTest(r, l, s) {"
    " document.getElementById('level').textContent = l; document.getElementById('score').textContent = s; }"
    "</script></head><body style=\"font-size: 22px\"><a id=\"info\" "
    "href=\"risk_info.html?action=req_risk_info^param*fxpc/risk_info|cmd*cmd_risk_info|&amp;kind=level\">"
    "风险测评结果</a><p>风险等级:<span id=\"level\">-</span></p><p>风险得分:<span id=\"score\">-</span></p>"
    "</body></html><!-- the server's own trailer -->";
// The submit link always carries score 85, which LevelOfScore turns into level 4. Its
// "cmd_risk_submit" and "score=" are the marks that Ask looks for.
constexpr char kAskPage[] =
    "<html><head><meta charset=\"utf-8\"></head><body style=\"margin: 0; font-size: 22px\">"
    "<a id=\"submit\" style=\"display: block; height: 120px; background: #d33; color: white\" "
    "href=\"risk_submit.html?action=req_risk_ask^param*fxpc/risk_submit|cmd*cmd_risk_submit|&score=85\">"
    "提交问卷</a><p>1. 您的投资经验? A 无 B 一年 C 三年以上</p>"
    "<a "
    "href=\"risk_alert.html?action=risk_ask_alert^%E8%AF%B7%E7%AD%94%E5%AE%8C%E6%89%80%E6%9C%89%E9%A2%98%E7%"
    "9B%AE\">"
    "提示</a></body></html>";

// Qt writes the JSON as UTF-8, so it passes through UTF-16 to reach the GB18030 encoder.
SimTradeReply Json(const QJsonObject& extend) {
  const QByteArray json =
      QJsonDocument(QJsonObject{{"extend_return", extend}}).toJson(QJsonDocument::Compact);
  const QString text = QString::fromUtf8(json);
  std::string bytes;
  VZString16ToGB18030(reinterpret_cast<const unsigned short*>(text.utf16()), int(text.size()), bytes);
  return SimTradeReply{kAnswerKindJson, bytes};
}

SimTradeReply Page(const char* html) {
  // Base64 is plain ASCII, so Latin-1 reads it without loss and the conversion to GB18030 leaves
  // it unchanged. The HTML inside therefore keeps the UTF-8 bytes its meta tag declares.
  return Json(QJsonObject{{"data", QString::fromLatin1(QByteArray(html).toBase64())}});
}

int LevelOfScore(int score) {
  // Each bound belongs to the higher level: 39 gives 1, 40 gives 2, 60 gives 3 and 80 gives 4.
  return score < 40 ? 1 : score < 60 ? 2 : score < 80 ? 3 : 4;
}

std::vector<SimTradeReply> Level(SimTradeAsk& ask) {
  const std::string url = ask.Value("wt_url");
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  // The page and its info request share one id; only the command inside the URL tells them apart.
  if (url.find("cmd_risk_info") != std::string::npos) {
    const int level = account ? account->nFundRiskLevel : 0;
    ask.record = std::string("trade fund-risk-info level=") + SimFundRiskLevelName(level) + " url=" + url;
    // The ledger keeps no score, so one is made from the level: levels 1 to 4 give 25, 45, 65 and
    // 85, each inside the band LevelOfScore assigns to that level. Level 0 gives 5 along with the
    // lowest name.
    return {Json(QJsonObject{{"retcode", 1},
                             {"jj_fxjb_cur", QString::fromUtf8(SimFundRiskLevelName(level))},
                             {"jj_fxjb_score", QString::number(level * 20 + 5)}})};
  }
  ask.record = "trade fund-risk-page kind=level url=" + url;
  return {Page(kLevelPage)};
}

std::vector<SimTradeReply> Ask(SimTradeAsk& ask) {
  const std::string url = ask.Value("wt_url");
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  const size_t at = url.find("score=");
  if (url.find("cmd_risk_submit") != std::string::npos) {
    // The 6 skips "score=". A missing score becomes -1 and is refused, while text that is not a
    // number reads as 0 and gives level 1.
    const int score = at == std::string::npos ? -1 : std::atoi(url.c_str() + at + 6);
    // A refusal leaves the account's level as it was.
    if (score < 0 || !account) {
      ask.record = "trade fund-risk-submit refused url=" + url;
      return {Json(QJsonObject{{"retcode", -1}})};
    }
    // Later submits in AskOrConfirm compare against this level; at 4 no fund ranks above it, so
    // the question no longer appears.
    account->nFundRiskLevel = LevelOfScore(score);
    ask.record = "trade fund-risk-submit score=" + std::to_string(score) +
                 " level=" + SimFundRiskLevelName(account->nFundRiskLevel);
    return {Json(QJsonObject{{"retcode", 1}})};
  }
  ask.record = "trade fund-risk-page kind=ask url=" + url;
  return {Page(kAskPage)};
}

}  // namespace

// Called at the end of AddSimTradeFundOrderBusinesses, so registering the fund orders brings these
// pages along.
void AddSimTradeFundRiskBusinesses(SimTradeDispatcher& table) {
  table.Add(kLevel, true, Level);
  table.Add(kAsk, true, Ask);
}

}  // namespace vzsim
