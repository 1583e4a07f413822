#include "web/sim_home_web.h"
#include "server/sim_texts.h"
#include "web/sim_service_pages.h"

#include <utility>

namespace vzsim {

namespace {

// One row per "name=value" piece, in the order sent; the value as it came (still percent-encoded).
std::string ParameterRows(const std::string& query) {
  std::string rows;
  size_t start = 0;
  while (start <= query.size() && !query.empty()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string piece = query.substr(start, end - start);
    const size_t equals = piece.find('=');
    const std::string name = piece.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : piece.substr(equals + 1);
    rows += "<tr><td class=\"name\">" + MarkupEscaped(name) + "</td><td class=\"value\">" +
            MarkupEscaped(value) + "</td></tr>\n";
    start = end + 1;
  }
  return rows;
}

// The same pieces as hidden fields of a form, sent back with it.
std::string HiddenFields(const std::string& query) {
  std::string fields;
  size_t start = 0;
  while (start < query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string piece = query.substr(start, end - start);
    const size_t equals = piece.find('=');
    if (equals != std::string::npos && equals > 0)
      fields += "<input type=\"hidden\" name=\"" + MarkupEscaped(piece.substr(0, equals)) + "\" value=\"" +
                MarkupEscaped(piece.substr(equals + 1)) + "\">\n";
    start = end + 1;
  }
  return fields;
}

// The other edition's wap pages the home screen's buttons open: the personal space, the risk rating and
// the account-opening appointment.
struct ServerPage {
  const char* path;
  const char* title;
  const char* body;
};
constexpr char kWapStyle[] =
    "<style>body { background: #ffffff; color: #333333; font-size: 14px; } "
    "li { margin: 6px 0; } a { color: #1a5fb4; text-decoration: none; }</style>";
constexpr ServerPage kWapPages[] = {
    {"/wap/account.php", "我的空间",
     "<p>您好，欢迎使用青禾岭证券手机服务。</p>"
     "<ul><li><a href=\"/wap/risk.php\">风险评级</a>：了解您的风险承受能力</li>"
     "<li><a href=\"/wap/myzone.php\">预约开户</a>：网上预约，营业部专人联系</li>"
     "<li><a href=\"/warning/service.html\">预警服务</a>：股价到达时推送提醒</li>"
     "<li><a href=\"/feedback/faq.html\">常见问题</a></li></ul>"
     "<p>客服热线：400-820-0000（交易日 8:30–17:00）</p>"},
    {"/wap/risk.php", "风险评级",
     "<p>根据适当性管理规定，投资者购买理财产品、参与融资融券等业务前须完成风险承受能力评估。</p>"
     "<p>评估结果分为保守型、稳健型、积极型和激进型，有效期两年；情况变化时请重新评估。</p>"
     "<p>请登录交易后在“理财 → 风险测评”中完成问卷。</p>"},
    {"/wap/myzone.php", "预约开户",
     "<p>填写以下信息，营业部将在一个交易日内与您联系，约定开户时间。</p>"
     "<form id=\"appoint\" method=\"get\" action=\"/wap/myzone.php\">"
     "<p>姓名：<br><input name=\"name\" maxlength=\"20\" style=\"width: 90%\"></p>"
     "<p>手机号码：<br><input name=\"mobile\" type=\"tel\" maxlength=\"11\" style=\"width: 90%\"></p>"
     "<p><input type=\"submit\" value=\"提交预约\"></p></form>"},
};

}  // namespace

std::optional<SimWebReply> AnswerHomeWebGet(const std::string& path, const std::string& query) {
  if (path == "/ad/mainpage.html")
    return SimHtmlPage(
        "首页",
        "<h3 id=\"portal\">青禾岭门户</h3><table id=\"params\" border=\"1\">\n" + ParameterRows(query) +
            "</table>\n<p><a id=\"refresh\" href=\"/ad/news.html?close_newwindow_refresh_passport=1\">"
            "刷新</a></p>\n<p><a id=\"store\" href=\"/store/app/id100000001?from=portal&type=appstore\">"
            "应用下载</a></p>\n<p><a id=\"news\" href=\"/ad/news.html\">门户新闻</a></p>");
  // The page answers the back button's goback(), so the button steps back inside the portal.
  if (path == "/ad/news.html")
    return SimHtmlPage("门户新闻", "<h3>门户新闻</h3><script>function goback() { return 1; }</script>");
  if (path == "/feedback/index.html")
    return SimHtmlPage(
        "意见反馈",
        "<h3>意见反馈</h3>\n<form id=\"feedback\" method=\"post\" action=\"/feedback/comment.php\">\n" +
            HiddenFields(query) +
            "<p>您对本软件的意见和建议：</p>\n"
            "<p><textarea name=\"content\" rows=\"6\" style=\"width: 100%\" "
            "maxlength=\"500\"></textarea></p>\n"
            "<p>联系方式（手机或邮箱，选填）：</p>\n"
            "<p><input name=\"contact\" style=\"width: 100%\" maxlength=\"40\"></p>\n"
            "<p><input type=\"submit\" value=\"提交\"></p>\n</form>\n"
            "<p><a id=\"faq\" href=\"/feedback/faq.html\">常见问题</a></p>");
  if (path == "/feedback/faq.html")
    return SimHtmlPage(
        "常见问题",
        "<h3>常见问题</h3><p id=\"faq\"><b>行情不刷新怎么办？</b>请在“设置 → 服务器站点”中换一个"
        "站点。</p><p><b>忘记交易密码怎么办？</b>请携带身份证到开户营业部办理密码重置。</p>");
  if (path.compare(0, 6, "/help/") == 0 && path.size() == 12 && path.substr(path.size() - 5) == ".html" &&
      path[6] >= '1' && path[6] <= '4') {
    const SimServicePage page = SimServicePageOf(path[6] - '0');
    return SimHtmlPage(page.title, std::string("<h3>") + page.title + "</h3>" + page.body);
  }
  // The account service's phone binding: the number, a code sent to it, and the binding itself.
  if (path == "/mobile/bindPhone.php" && query.find("mobile=") != std::string::npos)
    return SimHtmlPage("绑定手机", "<h3 id=\"served\">绑定成功</h3><p>短信预警将发送到您绑定的手机。</p>",
                       "<style>body { background: #ffffff; color: #333333; }</style>");
  if (path == "/mobile/bindPhone.php")
    return SimHtmlPage(
        "绑定手机",
        "<h3 id=\"served\">绑定手机</h3>\n"
        "<p>绑定手机号后即可使用短信预警，预警条件满足时以短信通知您。</p>\n"
        "<form id=\"bind\" method=\"get\" action=\"/mobile/bindPhone.php\">\n"
        "<input type=\"hidden\" name=\"platform\" value=\"iphone\">\n"
        "<p>手机号码：<br><input name=\"mobile\" type=\"tel\" maxlength=\"11\" style=\"width: 100%\"></p>\n"
        "<p>验证码：<br><input name=\"code\" maxlength=\"6\" style=\"width: 60%\"> "
        "<button type=\"button\" id=\"sendcode\">获取验证码</button></p>\n"
        "<p><input type=\"submit\" value=\"绑定\" style=\"width: 100%\"></p>\n</form>",
        "<style>body { background: #ffffff; color: #333333; }</style>");
  // The pages of the broker's web server that the app shows as they come, each with its text.
  static const ServerPage kServerPages[] = {
      {"/account/password/sms.html", "短信找回密码",
       "<p>请输入注册时绑定的手机号码，我们将向该号码发送验证码，验证通过后即可设置新密码。</p>"},
      {"/account/password/email.html", "邮件找回密码",
       "<p>请输入注册时填写的电子邮箱，我们将向该邮箱发送重置密码的链接，链接24小时内有效。</p>"},
      {"/warning/service.html", "预警服务",
       "<p>设置股价、涨跌幅和成交量的预警条件，条件满足时以推送消息通知您。</p>"},
      {"/fortune/tips.html", "财富提示", "<p>理财有风险，投资需谨慎。请根据自身风险承受能力选择产品。</p>"},
      {"/xsb/info.html", "股份转让业务说明",
       "<p>股份转让系统挂牌证券的买卖通过本券商的交易系统进行，交易时间为交易日9:30至11:30、13:00至15:00。</"
       "p>"
       "<ul><li>意向买入、意向卖出：发布买卖意向，不直接成交，供交易对手方参考。</li>"
       "<li>做市买入、做市卖出：以做市商的报价成交，委托价格须在做市商报价范围内。</li>"
       "<li>确认买入、确认卖出：按与对手方协商一致的价格和数量，填写对手方席位和约定号确认成交。</li>"
       "<li>撤单：未成交的委托可在撤单页面撤销。</li></ul>"
       "<p>参与股份转让的投资者须满足投资者适当性要求，并签署相关风险揭示书。</p>"}};
  for (const ServerPage& page : kServerPages)
    if (path == page.path)
      return SimHtmlPage(page.title, std::string("<h3 id=\"served\">") + page.title + "</h3>" + page.body);
  for (const ServerPage& page : kWapPages)
    if (path == page.path)
      return SimHtmlPage(page.title, std::string("<h3 id=\"served\">") + page.title + "</h3>" + page.body,
                         kWapStyle);
  return std::nullopt;
}

}  // namespace vzsim
