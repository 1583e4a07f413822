// The home page's web services on the HTTP face: the advert service (a new advert, state 1 with id 7 and
// its picture, until the client sends 7 back, then state 2; state 3 once told "/vzadmin/tell?advert=off")
// and the avatar service (the picture address as JSON "imgurl", and the picture); and the account
// service's answer to the account query.
#pragma once

#include <optional>
#include <string>

#include "sim_web_pages.h"

namespace vzsim {

// The answer for a GET of path and query, addressed to host (the request's Host header, for absolute
// picture addresses); nothing for other paths.
std::optional<SimWebReply> AnswerHomeServiceGet(const std::string& path, const std::string& query,
                                                const std::string& host);

// The account service's XML answer for a query whose "url=" line is url: the "ckmobile" of the "mx_"
// accounts the simulator knows (mx_alice, 13812345678), none for others.
std::string BuildSimAccountQueryAnswer(const std::string& url);

}  // namespace vzsim
