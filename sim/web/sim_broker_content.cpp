#include "web/sim_broker_content.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "server/sim_texts.h"

namespace vzsim {

namespace {

constexpr const char* kProductCategories[] = {"稳健理财", "固定收益", "权益精选", "现金管理", "资管计划"};
constexpr const char* kVideoCategories[] = {"投资课堂", "市场解读", "产品路演", "投教专栏"};
constexpr char kJson[] = "application/json; charset=utf-8";

int QueryInt(const std::string& query, const std::string& name) {
  const std::string value = SimQueryValue(query, name);
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  return value.empty() || *end != '\0' || n < 0 || n > 100000 ? -1 : static_cast<int>(n);
}

// The text between prefix and suffix of path; empty when path is not of that form.
std::string Middle(const std::string& path, const std::string& prefix, const std::string& suffix) {
  if (!path.starts_with(prefix) || !path.ends_with(suffix) || path.size() <= prefix.size() + suffix.size())
    return std::string();
  return path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
}

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

int ProductCount(const std::string& category) {
  if (category == "c1") return kSimProductCount;
  for (int i = 2; i <= 5; ++i)
    if (category == "c" + std::to_string(i)) return kSimOtherProductCount;
  return -1;
}

// The attachment of product n of c1: 0 a PDF, 1 a text without length, 2 broken off, 3 a text, 4 none;
// of every other product a PDF.
std::string AttachmentType(const std::string& category, int n) {
  if (category != "c1") return ".pdf";
  if (n == 1 || n == 3) return ".txt";
  if (n == 2) return ".pdf";
  return ".pdf";
}

// Product n of a category: the category's name and its number ("稳健理财3号").
std::string ProductName(const std::string& category, int n) {
  const int c = std::atoi(category.c_str() + 1);
  const std::string line = c >= 1 && c <= 5 ? kProductCategories[c - 1] : "理财";
  return line + std::to_string(n + 1) + "号";
}

std::string ProductRow(const std::string& category, int n) {
  const std::string id = category + "-" + std::to_string(n);
  const bool none = category == "c1" && n == 4;
  const std::string name = ProductName(category, n);
  return "{\"productId\":\"" + id + "\",\"productName\":\"" + name + "\",\"publishTime\":\"2026-12-" +
         Two(1 + n % 28) + " 09:30\",\"haveAttachment\":\"" + (none ? "0" : "1") +
         "\",\"attachmentType\":\"" + AttachmentType(category, n) + "\"}";
}

std::string ProductList(const std::string& category, int start) {
  const int count = ProductCount(category);
  std::string out = "[";
  for (int n = start * 10; n < count && n < start * 10 + 10; ++n) {
    if (out.size() > 1) out += ",";
    out += ProductRow(category, n);
  }
  return out + "]";
}

std::string Categories(const char* const* names, int count, const char* prefix) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    if (i) out += ",";
    out += "{\"categoryId\":\"" + std::string(prefix) + std::to_string(i + 1) + "\",\"categoryName\":\"" +
           names[i] + "\"}";
  }
  return out + "]";
}

std::optional<SimWebReply> ProductInfo(const std::string& id, const std::string& host) {
  const size_t dash = id.find('-');
  if (dash == std::string::npos) return std::nullopt;
  const std::string category = id.substr(0, dash);
  const int n = std::atoi(id.c_str() + dash + 1);
  if (ProductCount(category) <= n || n < 0) return std::nullopt;
  const std::string attachment = "http://" + host + "/iPhone/attachment/" + id + AttachmentType(category, n);
  return SimWebAnswer(kJson, "{\"publishTime\":\"2026-12-" + Two(1 + n % 28) + " 09:30\",\"description\":\"" +
                                 ProductName(category, n) +
                                 "说明\\r\\n\\r\\n本产品投资于银行存款、国债等低风险资产，风险等级R2。\\n起购"
                                 "金额1000.00元。\",\"attachment\":\"" +
                                 attachment + "\"}");
}

std::optional<SimWebReply> Attachment(const std::string& name) {
  if (name == "c1-1.txt" || name == "c1-3.txt") {
    SimWebReply reply = SimWebAnswer("text/plain; charset=utf-8", "附件正文：模拟的产品说明书。\n第二行。\n");
    reply.withoutLength = name == "c1-1.txt";
    return reply;
  }
  if (name == "c1-2.pdf") {
    SimWebReply reply = SimWebAnswer("application/pdf", std::string(kSimBrokenAttachmentLength, 'x'));
    reply.breakOffAfter = kSimBrokenAttachmentSent;
    return reply;
  }
  if (name.ends_with(".pdf") && name.find('/') == std::string::npos)
    return SimWebAnswer("application/pdf",
                        BuildSimPdf("vz-sim attachment " + name.substr(0, name.size() - 4)));
  return std::nullopt;
}

std::string ProtectionRows(const std::string& prefix, int count, int page) {
  std::string out = "{\"result\":[";
  bool first = true;
  for (int n = page * 10; n < count && n < page * 10 + 10; ++n) {
    if (!first) out += ",";
    first = false;
    const std::string number = std::to_string(n + 1);
    out += "{\"title\":\"投资者保护文章" + number + "\",\"updatetime\":\"2026-11-" + Two(1 + n % 28) +
           "\",\"content\":\"" + prefix + number + "\",\"productName\":\"投资者保护" + number +
           "\",\"haveAttachment\":\"0\",\"attachmentType\":\"\"}";
  }
  return out + "]}";
}

// Video n of a category ("v2"): the category's name and its issue ("市场解读 第3期").
std::string VideoName(const std::string& category, int n) {
  const int c = std::atoi(category.c_str() + 1);
  const std::string line = c >= 1 && c <= 4 ? kVideoCategories[c - 1] : "视频";
  return line + " 第" + std::to_string(n + 1) + "期";
}

// The name of a video id ("v1-0"), or the id when it is none.
std::string VideoNameOf(const std::string& id) {
  const size_t dash = id.find('-');
  if (dash == std::string::npos || id.find_first_not_of("0123456789", dash + 1) != std::string::npos ||
      dash + 1 >= id.size() || dash + 6 < id.size())
    return MarkupEscaped(id);
  return VideoName(id.substr(0, dash), std::atoi(id.c_str() + dash + 1));
}

std::string VideoList(const std::string& category, int start, const std::string& host) {
  const int count = category == "v1" ? kSimVideoCount : category.size() == 2 && category[0] == 'v' ? 3 : -1;
  std::string out = "[";
  for (int n = start * 10; n < count && n < start * 10 + 10; ++n) {
    if (out.size() > 1) out += ",";
    const std::string id = category + "-" + std::to_string(n);
    out += "{\"videoId\":\"" + id + "\",\"videoName\":\"" + VideoName(category, n) +
           "\",\"publishTime\":\"2026-12-" + Two(1 + n % 28) + "\",\"pictureName\":\"http://" + host +
           "/iPhone/video/picture/" + std::to_string(n % 3) + ".png\"}";
  }
  return out + "]";
}

// The player page: a player element 600 wide appears a moment after load, through the page's own
// showPlayerView; the page reports the element's size once it changed.
std::string PlayerPage(const std::string& id) {
  const std::string name = VideoNameOf(id);
  return R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>)" +
         name + R"(</title>
<script>
function $(sel) {
  var list = typeof sel === 'string' ? Array.prototype.slice.call(document.querySelectorAll(sel.replace(/=(\d+)\]/g, '="$1"]'))) : [];
  var q = {
    load: function(fn) { if (document.readyState === 'complete') fn(); else window.addEventListener('load', fn); return q; },
    attr: function(name, value) { list.forEach(function(e) { e.setAttribute(name, value); }); return q; }
  };
  return q;
}
var cc_js_Player = {
  showPlayerView: function(video) {
    var p = document.createElement('div');
    p.id = 'player';
    p.setAttribute('width', 600);
    p.setAttribute('height', 450);
    p.textContent = '正在播放';
    document.body.appendChild(p);
  }
};
window.addEventListener('load', function() {
  setTimeout(function() { cc_js_Player.showPlayerView(')" +
         id + R"('); }, 400);
  var timer = setInterval(function() {
    var p = document.getElementById('player');
    if (!p || p.getAttribute('width') === '600') return;
    clearInterval(timer);
    new Image().src = '/iPhone/video/fitted?width=' + p.getAttribute('width') + '&height=' + p.getAttribute('height');
  }, 100);
});
</script></head>
<body style="font: 15px sans-serif; margin: 12px"><h3>)" +
         name +
         R"(</h3></body></html>
)";
}

void PutU32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xff);
}

void PngChunk(std::string& out, const char* kind, const std::string& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(kind, 4) + data;
  out += body;
  PutU32(out, static_cast<uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string BuildSimPdf(const std::string& text) {
  const std::string stream = "BT /F1 18 Tf 40 700 Td (" + text + ") Tj ET";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
      ">> >> >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string BuildSimPng(int width, int height, unsigned char red, unsigned char green, unsigned char blue) {
  std::string rgb;
  for (int i = 0; i < width * height; ++i)
    rgb += {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
  return BuildSimRgbPng(width, height, rgb);
}

std::string BuildSimRgbPng(int width, int height, const std::string& rgb) {
  std::string raw;
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    raw += rgb.substr(static_cast<size_t>(y) * row, row);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(size);
  std::string header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PngChunk(png, "IHDR", header);
  PngChunk(png, "IDAT", packed);
  PngChunk(png, "IEND", std::string());
  return png;
}

std::optional<SimWebReply> AnswerBrokerContentGet(const std::string& path, const std::string& query,
                                                  const std::string& host) {
  if (path == "/iPhone/product/category.html")
    return SimWebAnswer(kJson, Categories(kProductCategories, 5, "c"));
  if (path == "/iPhone/product/finance.html")
    return SimWebAnswer(kJson, Categories(kProductCategories, 2, "c"));
  if (const std::string category = Middle(path, "/iPhone/product/list/", ".html"); !category.empty()) {
    const int start = QueryInt(query, "start");
    if (ProductCount(category) < 0 || start < 0 || QueryInt(query, "count") != 10) return std::nullopt;
    return SimWebAnswer(kJson, ProductList(category, start));
  }
  if (const std::string id = Middle(path, "/iPhone/product/info/", ".html"); !id.empty())
    return ProductInfo(id, host);
  if (const std::string name = Middle(path, "/iPhone/attachment/", ""); !name.empty())
    return Attachment(name);
  if (path == "/iPhone/video/category.html") return SimWebAnswer(kJson, Categories(kVideoCategories, 4, "v"));
  if (const std::string category = Middle(path, "/iPhone/video/list/", ".html"); !category.empty()) {
    const int start = QueryInt(query, "start");
    if (start < 0) return std::nullopt;
    return SimWebAnswer(kJson, VideoList(category, start, host));
  }
  if (const std::string n = Middle(path, "/iPhone/video/picture/", ".png");
      n.size() == 1 && n[0] >= '0' && n[0] <= '2') {
    static const unsigned char colours[3][3] = {{200, 60, 50}, {50, 120, 200}, {240, 170, 40}};
    const unsigned char* c = colours[n[0] - '0'];
    return SimWebAnswer("image/png", BuildSimPng(68, 51, c[0], c[1], c[2]));
  }
  if (const std::string id = Middle(path, "/iPhone/video/view/", ".html"); !id.empty())
    return SimWebAnswer("text/html; charset=utf-8", PlayerPage(id));
  if (path == "/iPhone/video/fitted") return SimWebAnswer("text/plain; charset=utf-8", "ok");
  if (path == "/qszx/front/public/rewrite.php") {
    const int page = QueryInt(query, "pageNo");
    if (SimQueryValue(query, "stype") != "tdzx" || page < 0) return std::nullopt;
    return SimWebAnswer(kJson, ProtectionRows("a", kSimProtectionCount, page));
  }
  if (path == "/qszx/front/public/content.php") {
    const std::string file = SimQueryValue(query, "file");
    if (file.empty()) return std::nullopt;
    return SimWebAnswer("text/plain; charset=utf-8", "投资者保护文章 " + file + " 的正文。\n请理性投资。\n");
  }
  if (path == "/qszx/front/public/category.php")
    return SimWebAnswer(kJson,
                        R"({"result":[{"name":"风险提示","seq":"s1"},{"name":"案例分析","seq":"s2"}]})");
  if (path == "/qszx/front/public/list.php") {
    const std::string seq = SimQueryValue(query, "seq");
    const int page = QueryInt(query, "pageNo");
    if ((seq != "s1" && seq != "s2") || page < 0) return std::nullopt;
    return SimWebAnswer(kJson, ProtectionRows(seq + "-", 5, page));
  }
  if (path == "/qszx/front/public/article.php") {
    const std::string file = SimQueryValue(query, "file");
    if (file.empty()) return std::nullopt;
    // "s1-3": the third article of the column s1 (风险提示), "s2-…" 案例分析, "a…" the protection list's.
    const bool cases = file.starts_with("s2-");
    const size_t dash = file.find('-');
    const std::string number =
        MarkupEscaped(dash == std::string::npos ? file.substr(1) : file.substr(dash + 1));
    const std::string title = (cases ? "案例分析（" : "风险提示（") + number + "）";
    const std::string body =
        cases ? "<p>投资者王先生轻信网络“荐股群”承诺的高收益，向陌生账户转入资金后无法取回。</p>"
                "<p>提示：证券投资请通过具有资质的证券公司进行，切勿向个人账户转账，谨防非法证券活动。</p>"
              : "<p>股市有风险，投资需谨慎。请根据自身的风险承受能力选择适当的产品，不要借钱炒股。</p>"
                "<p>融资融券交易具有杠杆效应，在放大收益的同时也放大了亏损，请充分了解业务规则。</p>";
    return SimWebAnswer("text/html; charset=utf-8",
                        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                            "</title></head><body style=\"font: 15px sans-serif; margin: 12px\"><h3>" +
                            title + "</h3>" + body + "<p><a id=\"out\" href=\"http://" + host +
                            "/qszx/outside.html\">了解更多</a></p></body></html>");
  }
  return std::nullopt;
}

}  // namespace vzsim
