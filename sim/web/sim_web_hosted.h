// The web-hosted pages of the simulator's web face: the stock pool page (its script asks the app through
// the page bridge for quotes of a few codes and for the user's codes, and has buttons for the other
// actions), the search service (start page with a GET form to "/search/search.php", result lists linking
// the news articles), the stock-selection menu with its five links, the four cloud-parameter pages with
// an inner link, and cache-id pages ("/web/cache/<id>.html") that answer version mark 0 while the asked
// "pver" is current and a higher mark otherwise. Comment posts ("comment.php") are answered by the HTTP
// face, which records their bodies.
#pragma once

#include <optional>
#include <string>

#include "web/sim_web_pages.h"

namespace vzsim {

// The version of every cache-id page the simulator serves.
inline constexpr int kSimCachePageVersion = 3;
// The codes the stock pool page asks quotes for.
inline constexpr char kSimStockPoolCodes[] = "600000|600036|000001";

std::optional<SimWebReply> AnswerWebHostedGet(const std::string& path, const std::string& query);
// The answer to a POST of a comment form.
SimWebReply AnswerCommentPost();

}  // namespace vzsim
