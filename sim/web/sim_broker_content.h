// The broker's content site and content server on the simulator's web side. The site ("/iPhone/…"):
// 5 product categories, the first ("c1") with 23 products (pages of 10, 10 and 3 for start 0, 1, 2), the
// others with 4; product bodies whose description is "T\r\n\r\nB" (title, blank line, body) with an
// attachment each: a small PDF, a text sent without Content-Length, one that announces 100 KB and breaks
// off after 12.5 KB, and one whose row names it "../../x"; the finance categories of string 10048; 4
// video categories, the first ("v1") with 12 videos whose pictures it serves, and player pages whose own
// tiny script defines `$` and `cc_js_Player.showPlayerView` (a 600-wide player element), reporting the
// player's size by a GET of "/iPhone/video/fitted" once it is no longer 600 wide. The server ("/qszx/…"):
// the investor-protection list of 12 articles under "result" and its bodies, and the lists named by
// strings 10045 to 10047 (categories, their lists, HTML bodies with one outside link).
#pragma once

#include <optional>
#include <string>

#include "web/sim_web_pages.h"

namespace vzsim {

inline constexpr int kSimProductCount = 23;
inline constexpr int kSimOtherProductCount = 4;
inline constexpr int kSimProtectionCount = 12;
inline constexpr int kSimVideoCount = 12;
inline constexpr size_t kSimBrokenAttachmentLength = 100 * 1024;
inline constexpr size_t kSimBrokenAttachmentSent = 12800;

// A one-page PDF whose page shows text.
std::string BuildSimPdf(const std::string& text);
// A PNG of the size in one colour.
std::string BuildSimPng(int width, int height, unsigned char red, unsigned char green, unsigned char blue);
// A PNG of width × height pixels given row by row as red, green, blue bytes.
std::string BuildSimRgbPng(int width, int height, const std::string& rgb);
// The reply to a GET of the content site or server; none for any other path. host: the request's Host.
std::optional<SimWebReply> AnswerBrokerContentGet(const std::string& path, const std::string& query,
                                                  const std::string& host);

}  // namespace vzsim
