/*
 * Answers the advert, avatar and account requests with small fixed bodies. The state kept is one
 * switch, set through the tell address and read by later advert queries; whether a client has
 * already seen the advert is not remembered but told by the id it sends. The binding request
 * arrives through the account query, which hands it on to BuildSimBindingAnswer.
 */
#include "home/sim_home_services.h"

#include <atomic>

#include "server/sim_texts.h"
#include "sim_pictures.h"

namespace vzsim {

namespace {

constexpr char kAdvertId[] = "7";
std::atomic<bool> g_advertOff{false};

SimWebReply Json(const std::string& body) {
  return SimWebAnswer("application/json", body);
}

template <size_t N>
SimWebReply Picture(const unsigned char (&png)[N]) {
  SimWebReply reply;
  reply.contentType = "image/png";
  reply.body.assign(reinterpret_cast<const char*>(png), N);
  return reply;
}

}  // namespace

std::optional<SimWebReply> AnswerHomeServiceGet(const std::string& path, const std::string& query,
                                                const std::string& host) {
  const std::string site = "http://" + host;
  if (path == "/vzadmin/tell") {
    // A value other than "off", or none, switches the advert on again.
    g_advertOff = SimQueryValue(query, "advert") == "off";
    return Json("{}");
  }
  if (path == "/vzadmin/index.php" && SimQueryValue(query, "con") == "mobileIndexAdv") {
    if (g_advertOff) return Json(R"({"state":3})");
    if (SimQueryValue(query, "id") == kAdvertId) return Json(R"({"state":2})");
    return Json(std::string(R"({"state":1,"id":)") + kAdvertId + R"(,"imgurl":")" + site + "/vzadmin/banner" +
                kAdvertId + R"(.png","locationurl":")" + site + "/ad/advert" + kAdvertId + R"(.html"})");
  }
  // The 7 is written out here but comes from kAdvertId in the advert's answer, so change both
  // together.
  if (path == "/vzadmin/banner7.png") return Picture(kSimAdvertBannerPng);
  if (path == "/mobile/avatar.png") return Picture(kSimAvatarPng);
  if (path == "/mobile/sendUserPic.php") return Json(R"({"imgurl":")" + site + R"(/mobile/avatar.png"})");
  return std::nullopt;
}

std::string BuildSimAccountQueryAnswer(const std::string& url) {
  // Without a question mark the cut starts at the end of the text and the query is empty.
  const std::string query = url.substr(url.find('?') == std::string::npos ? url.size() : url.find('?') + 1);
  if (SimQueryValue(query, "reqtype") == "pa_modify_active_info") return BuildSimBindingAnswer(query);
  const std::string account = SimQueryValue(query, "account");
  std::string mobile;
  if (account == "mx_alice") mobile = "13812345678";
  // The shape of the account service's answer: the account's item and a success return.
  std::string answer = "<?xml version=\"1.0\" encoding=\"gbk\"?>\n<query_account><item";
  if (!mobile.empty()) answer += " ckmobile=\"" + mobile + "\"";
  return answer + "/><ret code=\"0\" msg=\"\"/></query_account>\n";
}

std::string BuildSimBindingAnswer(const std::string& query) {
  const std::string mobile = SimQueryValue(query, "mobile");
  std::string ret = "code=\"0\" msg=\"\"";
  if (mobile == kSimBindingTakenMobile) {
    // The order matters: the taken number is refused before its digest is looked at, while the
    // confirming number, once sent with secflag=1, falls through to the last test and still needs
    // a digest.
    ret = "code=\"5\" msg=\"该手机号已绑定其他帐号\"";
  } else if (mobile == kSimBindingConfirmMobile && SimQueryValue(query, "secflag") != "1") {
    ret = "code=\"3\" msg=\"该手机号已绑定过，是否重新绑定？\"";
  } else if (mobile.size() != 11 || mobile[0] != '1' || SimQueryValue(query, "passwd").empty()) {
    ret = "code=\"1\" msg=\"绑定信息有误\"";
  }
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<pa_modify_active_info><ret " + ret +
         "/></pa_modify_active_info>\n";
}

}  // namespace vzsim
