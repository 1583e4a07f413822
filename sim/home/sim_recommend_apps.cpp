/*
 * Turns a request path under one fixed folder into a JSON app list, a PNG icon or an HTML page,
 * built anew on each call from constant tables. AnswerRecommendAppsGet strips the folder and tries
 * the remaining name against the lists first, then the own apps' files, then the shared icons; a
 * name that fits none gives no reply. The icon addresses and the own apps' page addresses written
 * into the lists lead back to this same function, so the builders and the name checks must change
 * together. Names count apps from 1 while the code indexes them from 0.
 */
#include "home/sim_recommend_apps.h"

#include <cstdlib>

#include "web/sim_broker_content.h"

namespace vzsim {

namespace {

constexpr char kRecommendAppsJson[] = "application/json; charset=utf-8";
// The closing slash matters: it is cut off with the rest of the prefix, so the names compared
// later start directly with "own_", "icon_" or "iphone_".
constexpr char kBase[] = "/htdocs/vz/interface/productuse/";

// The broker's own apps: name, introduction and icon colour.
struct OwnApp {
  const char* name;
  const char* intro;
  unsigned char colour[3];
};
// An entry's position fixes its address and its emblem: the third entry is own_3 and, as index 2,
// gets the rising line. The texts go into JSON and HTML unescaped, so they must hold no quotes,
// backslashes or markup characters.
constexpr OwnApp kOwnApps[kSimOwnAppCount] = {
    {"青禾岭证券", "行情交易一站式，A股、基金、理财随时掌握", {200, 40, 40}},
    {"青禾岭期货", "商品期货、股指期货行情与交易", {230, 120, 30}},
    {"两融通", "融资融券业务办理、负债与担保比例实时查看", {30, 110, 190}},
    {"基金宝", "公募基金申购赎回、定投与净值查询", {40, 150, 90}},
    {"期权宝", "股票期权行情、T型报价与委托", {120, 70, 170}},
    {"港股通", "沪深港通行情与港股通交易", {0, 130, 140}},
    {"新三板通", "全国股转系统挂牌公司行情与股份转让", {150, 110, 40}},
    {"投顾在线", "投资顾问在线解答，每日策略早知道", {210, 70, 120}},
    {"理财商城", "收益凭证、资管产品在线购买", {90, 100, 110}},
};

std::string OwnAppEntry(int n, const std::string& host) {
  const std::string number = std::to_string(n + 1);
  return std::string("{\"title\":\"") + kOwnApps[n].name + "\",\"productuseintroduction\":\"" +
         kOwnApps[n].intro + "\",\"url\":\"http://" + host + kBase + "own_" + number +
         ".html\",\"imageUrl\":\"http://" + host + kBase + "own_" + number + ".png\"}";
}

// The icon number cycles through 0, 1 and 2, the three icons the service has colours for; app 5 (n
// = 4) shows icon_1.png.
std::string App(const std::string& kind, int n, const std::string& host) {
  const std::string number = std::to_string(n + 1);
  return "{\"title\":\"" + kind + number + "\",\"productuseintroduction\":\"" + kind + number +
         "的简介\",\"url\":\"http://" + host + "/apps/" + kind + number + "\",\"imageUrl\":\"http://" + host +
         kBase + "icon_" + std::to_string(n % 3) + ".png\"}";
}

// The own app a name "own_<n><ext>" names (1 to the count), or -1.
int OwnAppOf(const std::string& name, const std::string& ext) {
  // The length test requires at least one character between prefix and extension and keeps the
  // subtraction in the comparison from wrapping below zero for short names.
  if (name.rfind("own_", 0) != 0 || name.size() <= 4 + ext.size() ||
      name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
    return -1;
  const std::string digits = name.substr(4, name.size() - 4 - ext.size());
  // A single digit is accepted, so "own_3.png" gives 2 while "own_0.png" and "own_10.png" give -1.
  // The upper bound is computed as a character, which works only up to a count of 9; a tenth app
  // needs real number parsing here.
  if (digits.size() != 1 || digits[0] < '1' || digits[0] > '0' + kSimOwnAppCount) return -1;
  return digits[0] - '1';
}

// An own app's icon: its colour, lighter at the top, under a white emblem of its kind (a chart's bars, a
// ring, a rising line or a diamond).
std::string OwnAppIcon(int n) {
  constexpr int side = 56;
  const unsigned char* c = kOwnApps[n].colour;
  auto emblem = [n](int x, int y) {
    const int dx = x - side / 2, dy = y - side / 2, d2 = dx * dx + dy * dy;
    switch (n % 4) {
      case 0: {
        // Three bars 7 pixels wide start every 11 pixels, at x = 13, 24 and 35, with their tops at
        // y = 31, 22 and 13 and a common foot at 43. The x >= 13 test is needed because division
        // truncates towards zero, which would put x = 12 into bar 0.
        const int bar = (x - 13) / 11, inBar = (x - 13) % 11;
        return x >= 13 && bar < 3 && inBar < 7 && y <= 43 && y >= 31 - bar * 9;
      }
      case 1:
        // Squared distances avoid a square root; the ring lies between radius 10 and 17 around the
        // centre.
        return d2 >= 10 * 10 && d2 <= 17 * 17;
      case 2: {
        // The line climbs 3 pixels for every 4 to the right, from y = 44 at x = 10 to y = 17 at x
        // = 46, and is 5 pixels thick.
        const int line = 44 - (x - 10) * 3 / 4;
        return x >= 10 && x <= 46 && y >= line - 2 && y <= line + 2;
      }
      default: {
        const int manhattan = std::abs(dx) + std::abs(dy);
        return manhattan <= 16 && manhattan >= 9;
      }
    }
  };
  std::string rgb;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      if (emblem(x, y)) {
        rgb += std::string(3, '\xff');
        continue;
      }
      // Each channel moves towards white by a quarter at the top row and almost nothing at the
      // bottom: 200 becomes 200 + 55 * 56 / 224 = 213 at y = 0 and stays 200 at y = 55. The sum
      // cannot pass 255, so it fits one byte.
      for (int k = 0; k < 3; ++k) rgb += static_cast<char>(c[k] + (255 - c[k]) * (side - y) / (side * 4));
    }
  return BuildSimRgbPng(side, side, rgb);
}

std::string OwnAppPage(int n) {
  const OwnApp& app = kOwnApps[n];
  return std::string(
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
             "content=\"width=device-width\"><title>") +
         app.name +
         "</title><style>body { font: 15px sans-serif; margin: 12px; color: #333333; background: #ffffff; } "
         "h3 { margin: 0 0 8px; } .note { color: #888888; font-size: 12px; }</style></head><body><h3>" +
         app.name + "</h3><p>" + app.intro + "。</p><p>请在手机应用商店搜索“" + app.name +
         "”下载安装，使用本券商资金账号即可登录。</p><p class=\"note\">青禾岭证券股份有限公司出品</p>"
         "</body></html>\n";
}

std::string Apps(const std::string& kind, int from, int to, const std::string& host) {
  std::string out = "[";
  for (int n = from; n < to; ++n) {
    // Anything longer than the opening bracket means an app was already written, so an empty range
    // yields "[]" without a stray comma.
    if (out.size() > 1) out += ",";
    out += App(kind, n, host);
  }
  return out + "]";
}

std::string OwnApps(const std::string& host) {
  std::string out = "[";
  for (int n = 0; n < kSimOwnAppCount; ++n) out += (n ? "," : "") + OwnAppEntry(n, host);
  return out + "]";
}

SimWebReply RecommendAppsReply(const char* type, std::string body) {
  SimWebReply reply;
  reply.contentType = type;
  reply.body = std::move(body);
  return reply;
}

}  // namespace

std::optional<SimWebReply> AnswerRecommendAppsGet(const std::string& path, const std::string& host) {
  if (path.rfind(kBase, 0) != 0) return std::nullopt;
  const std::string name = path.substr(sizeof(kBase) - 1);
  if (name == "iphone_own") return RecommendAppsReply(kRecommendAppsJson, OwnApps(host));
  if (name.rfind("iphone_other_", 0) == 0) {
    const std::string digits = name.substr(13);
    // Digits only and at most three of them, so std::stoi can neither throw nor overflow.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    const int page = std::stoi(digits);
    if (page < 1) return std::nullopt;
    // Both ends are clamped to the app count: page 3 covers 40 to 45, and page 4 covers 45 to 45,
    // which is an empty array rather than no reply.
    const int from = std::min((page - 1) * kSimAppPageSize, kSimOtherAppCount);
    const int to = std::min(page * kSimAppPageSize, kSimOtherAppCount);
    return RecommendAppsReply(kRecommendAppsJson, Apps("推荐应用", from, to, host));
  }
  if (const int own = OwnAppOf(name, ".png"); own >= 0)
    return RecommendAppsReply("image/png", OwnAppIcon(own));
  if (const int own = OwnAppOf(name, ".html"); own >= 0)
    return RecommendAppsReply("text/html; charset=utf-8", OwnAppPage(own));
  static const unsigned char colours[3][3] = {{220, 80, 60}, {60, 140, 220}, {250, 180, 40}};
  // Ten characters are "icon_", one digit and ".png"; the digit range matches the rows of the
  // colour table, so the index stays inside it.
  if (name.size() == 10 && name.rfind("icon_", 0) == 0 && name.substr(6) == ".png" && name[5] >= '0' &&
      name[5] <= '2') {
    const unsigned char* c = colours[name[5] - '0'];
    return RecommendAppsReply("image/png", BuildSimPng(56, 56, c[0], c[1], c[2]));
  }
  return std::nullopt;
}

}  // namespace vzsim
