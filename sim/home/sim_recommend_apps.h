// The recommended-apps service on the simulator's web side: "/htdocs/vz/interface/productuse/iphone_own"
// lists the broker's 9 own apps, each with its page ("own_<n>.html") and icon ("own_<n>.png") under the
// same folder, "/htdocs/vz/interface/productuse/iphone_other_<n>" the 45 other apps in pages of 20
// (20, 20, 5; later pages are empty arrays), each app with an icon it serves as
// "/htdocs/vz/interface/productuse/icon_<n>.png" (one of three colours). Other paths get nothing.
#pragma once

#include <optional>
#include <string>

#include "web/sim_web_pages.h"

namespace vzsim {

inline constexpr int kSimOwnAppCount = 9;
inline constexpr int kSimOtherAppCount = 45;
inline constexpr int kSimAppPageSize = 20;

// The reply to a GET of the service; none for any other path. host: the request's Host.
std::optional<SimWebReply> AnswerRecommendAppsGet(const std::string& path, const std::string& host);

}  // namespace vzsim
