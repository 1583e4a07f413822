#include "home/sim_recommend_apps.h"

#include "web/sim_broker_content.h"

namespace vzsim {

namespace {

constexpr char kRecommendAppsJson[] = "application/json; charset=utf-8";
constexpr char kBase[] = "/htdocs/vz/interface/productuse/";

std::string App(const std::string& kind, int n, const std::string& host) {
  const std::string number = std::to_string(n + 1);
  return "{\"title\":\"" + kind + number + "\",\"productuseintroduction\":\"" + kind + number +
         "的简介\",\"url\":\"http://" + host + "/apps/" + kind + number + "\",\"imageUrl\":\"http://" + host +
         kBase + "icon_" + std::to_string(n % 3) + ".png\"}";
}

std::string Apps(const std::string& kind, int from, int to, const std::string& host) {
  std::string out = "[";
  for (int n = from; n < to; ++n) {
    if (out.size() > 1) out += ",";
    out += App(kind, n, host);
  }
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
  if (name == "iphone_own")
    return RecommendAppsReply(kRecommendAppsJson, Apps("自有应用", 0, kSimOwnAppCount, host));
  if (name.rfind("iphone_other_", 0) == 0) {
    const std::string digits = name.substr(13);
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    const int page = std::stoi(digits);
    if (page < 1) return std::nullopt;
    const int from = std::min((page - 1) * kSimAppPageSize, kSimOtherAppCount);
    const int to = std::min(page * kSimAppPageSize, kSimOtherAppCount);
    return RecommendAppsReply(kRecommendAppsJson, Apps("推荐应用", from, to, host));
  }
  static const unsigned char colours[3][3] = {{220, 80, 60}, {60, 140, 220}, {250, 180, 40}};
  if (name.size() == 10 && name.rfind("icon_", 0) == 0 && name.substr(6) == ".png" && name[5] >= '0' &&
      name[5] <= '2') {
    const unsigned char* c = colours[name[5] - '0'];
    return RecommendAppsReply("image/png", BuildSimPng(56, 56, c[0], c[1], c[2]));
  }
  return std::nullopt;
}

}  // namespace vzsim
