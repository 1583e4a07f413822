#include "web/sim_web_hosted.h"

#include <cstdlib>

#include "news/sim_news.h"
#include "server/sim_texts.h"
#include "web/sim_service_pages.h"

namespace vzsim {

namespace {

constexpr char kStockPoolPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>股票池</title>
<style>
body { margin: 0; font: 14px sans-serif; background: #fff; }
h1 { font-size: 16px; margin: 0; height: 40px; line-height: 40px; text-align: center; background: #1e5a9c; color: #fff; }
table { width: 100%; border-collapse: collapse; }
td { height: 36px; border-bottom: 1px solid #ddd; text-align: center; }
.up { color: #e00000; } .down { color: #009600; }
#buttons { position: absolute; top: 200px; left: 0; width: 320px; }
#buttons a { display: inline-block; width: 72px; height: 36px; line-height: 36px; margin: 4px 2px; text-align: center;
  background: #eee; color: #333; text-decoration: none; border-radius: 4px; }
#self { position: absolute; top: 290px; left: 8px; width: 304px; color: #666; }
#self b { display: block; margin-bottom: 4px; color: #333; font-weight: normal; }
#self span { display: inline-block; margin: 0 4px 4px 0; padding: 0 6px; line-height: 22px; background: #eef3fa;
  color: #1e5a9c; border-radius: 3px; }
</style>
<script>
function ask(link) { var i = new Image(); i.src = link; }
function showQuotes(text) {
  var cells = text.split('|||'), rows = document.getElementById('quotes');
  rows.innerHTML = '';
  for (var i = 0; i + 2 < cells.length; i += 3) {
    var rise = parseFloat(cells[i + 2]);
    var tr = document.createElement('tr');
    tr.innerHTML = '<td>' + cells[i] + '</td><td class="' + (rise < 0 ? 'down' : 'up') + '">' + cells[i + 1] +
      '</td><td class="' + (rise < 0 ? 'down' : 'up') + '">' + cells[i + 2] + '</td>';
    rows.appendChild(tr);
  }
  window.quoteRows = rows.children.length;
}
function showSelf(codes) {
  var list = codes.split(','), chips = '', n = 0;
  for (var i = 0; i < list.length; ++i) {
    if (list[i].length == 0) continue;
    if (n < 8) chips += '<span>' + list[i] + '</span>';
    ++n;
  }
  document.getElementById('self').innerHTML =
    '<b>' + (n > 0 ? '我的自选（' + n + '只）' : '我的自选：暂无') + '</b>' + chips + (n > 8 ? '等' : '');
}
window.onload = function() {
  ask('client.html?action=request^callback=showQuotes^pageid=1307^frameid=2715^buffer=stocklist=)"
                                  "600000|600036|000001"
                                  R"(\\r\\nrowcount=3');
  ask('client.html?action=getselfstock^callback=showSelf');
};
</script></head>
<body><h1>股票池</h1>
<table><thead><tr><td>代码</td><td>最新</td><td>涨幅</td></tr></thead><tbody id="quotes"></tbody></table>
<div id="buttons">
<a id="add" href="client.html?action=addselfstock^stockcode=600036">加自选</a><a id="open"
 href="client.html?action=gotopage^pageid=2205^stockcode=600000">看行情</a><a id="login"
 href="client.html?action=userlogin">登录</a><a id="close" href="client.html?action=pageclose">返回</a>
</div>
<div id="self"></div>
</body></html>
)";

constexpr char kSearchStart[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>觅川</title>
<style>body { font: 15px sans-serif; margin: 12px; } input { font-size: 15px; }</style></head>
<body><h2>觅川搜索</h2>
<form id="search" method="get" action="/search/search.php"><input name="q" value="浦发"><input type="submit" value="搜索"></form>
</body></html>
)";

constexpr char kSelectMenu[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>选股</title>
<style>body { margin: 0; font: 15px sans-serif; } a { display: block; height: 44px; line-height: 44px;
 padding-left: 12px; border-bottom: 1px solid #ddd; color: #333; text-decoration: none; }</style></head>
<body>
<a id="hd" href="client.html?action=gotohdbxg">红谱线选股</a>
<a id="ld" href="client.html?action=gotoldbxg">绿谱线选股</a>
<a id="zn" href="client.html?action=gotoznxg">智能选股</a>
<a id="pool" href="client.html?action=gotostockpool">股票池</a>
<a id="cloud" href="/xuangu/activity.html?act=hd">云参数选股</a>
</body></html>
)";

std::string Html(const std::string& title, const std::string& body, int version = 0) {
  std::string mark =
      version > 0 ? "<meta name=\"page_vercode\" value=\"" + std::to_string(version) + "\">\n" : "";
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n" + mark + "<title>" + title +
         "</title></head>\n<body style=\"font: 15px sans-serif; margin: 12px\">" + body + "</body></html>\n";
}

SimWebReply WebHostedPage(const std::string& body) {
  SimWebReply reply;
  reply.body = body;
  return reply;
}

std::string SearchResults(const std::string& query) {
  std::string body = "<h3>结果</h3>\n";
  for (int n = 0; n < 3; ++n) {
    const SimNewsItemText item = SimStockNewsItem("600000", false, n);
    body += "<p><a id=\"r" + std::to_string(n) +
            "\" href=\"/zixun/detail.html?seq=" + std::to_string(item.seq) +
            "&client=iphone&type=all&font=normal&ver=1&v=1\">" + item.title + "</a></p>\n";
  }
  body += "<p><a id=\"more\" href=\"/search/search.php?" + query + "&page=2\">下一页</a></p>\n";
  return Html("结果", body);
}

std::optional<SimWebReply> CloudPage(const std::string& rest) {
  static const char* const techs[] = {"macd", "kdj", "rsi", "wr"};
  for (const char* tech : techs) {
    const std::string name = tech;
    if (rest == name)
      return WebHostedPage(
          Html(name + " cloud", "<h3>" + name +
                                    " 云参数</h3><p>买入参数</p><p><a id=\"inner\" href=\"/xuangu/cloud/" +
                                    name + "/detail.html\">参数说明</a></p>"));
    if (rest == name + "/detail.html")
      return WebHostedPage(Html(name + " detail", "<p>" + name + " 参数说明</p>"));
  }
  return std::nullopt;
}

// "/web/cache/<id>.html": the broker's page of the cache id, marked 0 while the asked version is the
// current one.
std::optional<SimWebReply> CachePage(const std::string& rest, const std::string& query) {
  const size_t dot = rest.find(".html");
  if (dot == std::string::npos || dot == 0 || dot > 6 ||
      rest.substr(0, dot).find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const SimServicePage page = SimServicePageOf(std::atoi(rest.substr(0, dot).c_str()));
  if (!page.title) return std::nullopt;
  const std::string asked = SimQueryValue(query, "pver");
  const bool current = !asked.empty() && std::atoi(asked.c_str()) >= kSimCachePageVersion;
  return WebHostedPage(Html(page.title, std::string("<h3>") + page.title + "</h3>" + page.body,
                            current ? 0 : kSimCachePageVersion));
}

}  // namespace

std::optional<SimWebReply> AnswerWebHostedGet(const std::string& path, const std::string& query) {
  if (path == "/stockpool/index.html") return WebHostedPage(kStockPoolPage);
  if (path == "/search/index.html") return WebHostedPage(kSearchStart);
  if (path == "/search/search.php") return WebHostedPage(SearchResults(query));
  if (path == "/xuangu/index.html") return WebHostedPage(kSelectMenu);
  if (path == "/xuangu/activity.html") return WebHostedPage(Html("活动", "<p>活动页</p>"));
  if (path.starts_with("/xuangu/cloud/")) return CloudPage(path.substr(14));
  if (path.starts_with("/web/cache/")) return CachePage(path.substr(11), query);
  return std::nullopt;
}

SimWebReply AnswerCommentPost() {
  return WebHostedPage(Html("评论", "<p>评论已提交</p>"));
}

}  // namespace vzsim
