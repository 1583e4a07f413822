// The home page's web services on the HTTP face: the advert service (a new advert, state 1 with id 7 and
// its picture, until the client sends 7 back, then state 2; state 3 once told "/vzadmin/tell?advert=off")
// and the avatar service (the picture address as JSON "imgurl", and the picture); and the account
// service's answer to the account query.
#pragma once

#include <optional>
#include <string>

#include "web/sim_web_pages.h"

namespace vzsim {

// The answer for a GET of path and query, addressed to host (the request's Host header, for absolute
// picture addresses); nothing for other paths.
std::optional<SimWebReply> AnswerHomeServiceGet(const std::string& path, const std::string& query,
                                                const std::string& host);

// The account service's XML answer for a query whose "url=" line is url: the "ckmobile" of the "mx_"
// accounts the simulator knows (mx_alice, 13812345678), none for others.
// The binding request ("reqtype=pa_modify_active_info") gets the binding's answer instead.
std::string BuildSimAccountQueryAnswer(const std::string& url);

// The mobile numbers the simulated host treats apart: one bound to another account ("ret" 5) and one that
// asks for a second confirmation ("ret" 3 until "secflag=1").
inline constexpr char kSimBindingTakenMobile[] = "13900000005";
inline constexpr char kSimBindingConfirmMobile[] = "13900000003";

// The binding's answer for the query of its "url=": "ret" 0 when taken, 3 or 5 for the two numbers above,
// 1 for a malformed number or a missing password digest.
std::string BuildSimBindingAnswer(const std::string& query);

}  // namespace vzsim
