#include "web/sim_web_pages.h"

#include "home/sim_account.h"
#include "home/sim_messages.h"
#include "news/sim_news.h"
#include "news/sim_news_lists.h"
#include "quote/sim_f10.h"
#include "server/sim_texts.h"
#include "web/sim_home_web.h"
#include "web/sim_web_hosted.h"

namespace vzsim {

namespace {

// The date until which the stored main-page advertisement switch holds (yyyyMMddHHmm).
constexpr char kAdSwitchAnswer[] = "true,203012312359";
// admobcon 0 lets the home screen show and refresh its advert (1 and 3 keep the banner as it is).
constexpr char kPlatformAdAnswer[] = R"({"admob":{"admobcon":0}})";
// The push server counts a binding as done when its answer holds code="0".
constexpr char kPushBindAnswer[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<result code=\"0\" msg=\"ok\"/>\n";
// The news site's session cookie, set by its login page.
constexpr char kNewsSessionCookie[] = "Set-Cookie: vznews=1; Path=/; HttpOnly";

// A 2 by 2 PNG in the brand's red, standing for every splash logo.
constexpr unsigned char kLogoPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd,
    0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x98,
    0xc7, 0xcc, 0x00, 0x44, 0x0c, 0x10, 0x0a, 0x00, 0x14, 0x22, 0x02, 0x85, 0x69, 0xca, 0xa5,
    0x56, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// After logging the user in, the news site goes on to the address its "goto" parameter names, the way
// news sites return to where the login was asked for.
constexpr char kNewsLoginPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>资讯登录</title></head>
<body><p>登录成功</p>
<script>
  var next = /[?&]goto=([^&]*)/.exec(location.search);
  if (next) setTimeout(function() { location.href = decodeURIComponent(next[1]); }, 0);
</script></body></html>
)";

// Folders of the web servers' pages and lists.
constexpr const char* kPageFolders[] = {"/zixun/",     "/f10/",      "/xuangu/",  "/message/", "/search/",
                                        "/stockpool/", "/feedback/", "/account/", "/ad/"};

// A page of the web servers: its version and validity marks, a title naming the address.
std::string WebPage(const std::string& path) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
         "<meta name=\"page_vercode\" value=\"1\">\n<meta name=\"expire_days\" value=\"7\">\n"
         "<title>" +
         path + "</title></head>\n<body><h1>" + path + "</h1><p>vz-sim</p></body></html>\n";
}

}  // namespace

SimWebReply SimWebAnswer(const std::string& contentType, const std::string& body) {
  SimWebReply reply;
  reply.contentType = contentType;
  reply.body = body;
  return reply;
}

SimWebReply SimHtmlPage(const std::string& title, const std::string& body, const std::string& head) {
  SimWebReply reply;
  reply.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title>" + head +
               "</head>\n<body style=\"font: 15px sans-serif; margin: 12px\">" + body + "</body></html>\n";
  return reply;
}

SimWebReply AnswerWebGet(const std::string& target) {
  const size_t mark = target.find('?');
  const std::string path = target.substr(0, mark);
  const std::string query = mark == std::string::npos ? std::string() : target.substr(mark + 1);

  if (path == "/ad/switch") {
    if (SimQueryValue(query, "reqtype") == "platform")
      return SimWebAnswer("application/json", kPlatformAdAnswer);
    return SimWebAnswer("text/plain; charset=utf-8", kAdSwitchAnswer);
  }
  if (path == "/push/html/push/interface/index.php")
    return SimWebAnswer("text/xml; charset=utf-8", kPushBindAnswer);
  if (path == "/q" || path == "/passport/logout") return SimWebAnswer("text/plain; charset=utf-8", "ok");
  if (path == "/news/login") {
    SimWebReply reply = SimWebAnswer("text/html; charset=utf-8", kNewsLoginPage);
    reply.headers.push_back(kNewsSessionCookie);
    return reply;
  }
  if (path.starts_with("/logo/") && path.size() > 6) {
    return SimWebAnswer("image/png", std::string(reinterpret_cast<const char*>(kLogoPng), sizeof(kLogoPng)));
  }
  if (path.starts_with("/update/") && path.size() > 8) {
    return SimWebAnswer("application/octet-stream", "vz-sim update package for " + path.substr(8) + "\n");
  }
  if (std::optional<SimWebReply> messages = AnswerMessageGet(path, query)) return *messages;
  if (std::optional<SimWebReply> login = AnswerSimLoginFileGet(path)) return *login;
  if (std::optional<SimWebReply> f10 = AnswerF10Get(path, query)) return *f10;
  if (std::optional<SimWebReply> news = AnswerNewsGet(path, query)) return *news;
  if (std::optional<SimWebReply> lists = AnswerNewsListGet(path)) return *lists;
  if (std::optional<SimWebReply> hosted = AnswerWebHostedGet(path, query)) return *hosted;
  if (std::optional<SimWebReply> account = AnswerHomeWebGet(path, query)) return *account;
  for (const char* folder : kPageFolders) {
    if (path.starts_with(folder)) return SimWebAnswer("text/html; charset=utf-8", WebPage(path));
  }
  SimWebReply missing = SimWebAnswer("text/html; charset=utf-8", "<html><body>404 not found</body></html>\n");
  missing.status = "404 Not Found";
  return missing;
}

}  // namespace vzsim
