// The home and settings side's web pages of the simulator's web face: the home web portal
// ("/ad/mainpage.html", showing the parameters it got, with a refresh link, an App Store link and a news
// link to a page that answers the back button's goback()); the
// feedback page ("/feedback/index.html"),
// which lists the query parameters it got, one row each, and links a page of its own to tap; the pages
// of strings 20001 to 20004 ("/help/<n>.html"); and the other edition's wap pages (我的空间, 风险评级 and
// 预约开户 under "/wap/").
#pragma once

#include <optional>
#include <string>

#include "web/sim_web_pages.h"

namespace vzsim {

std::optional<SimWebReply> AnswerHomeWebGet(const std::string& path, const std::string& query);

}  // namespace vzsim
