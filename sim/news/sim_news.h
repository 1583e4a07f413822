// The stock news lists of the simulator's web side: for a GET of "/stock_mlist/gegu" (the stock's own
// news) or "/stock_mlist/hangye" (the news of its sector), with the query "code=<percent-encoded code>"
// and "page=<1..5>", one XML page of ten news items of that code (news id, title, source, time, and the
// article URL in CDATA), the code first in "stock". Page 3 goes out gzip-compressed. The items are the
// same on every run for a code. "/stock_mlist/broken" answers half a page (a document cut off).
// "/zixun/detail.html" (the reader's article address, query "seq", "type", "font") answers the article of
// every seq the lists hand out: a stock link and a page-jump link at its top, its title, source and time,
// a body on the item's stock ("summ" shorter than "all") at the font word's size, one command link and
// one "tel://" link; an unknown seq answers 404.
#pragma once

#include <optional>
#include <string>

#include "web/sim_web_pages.h"

namespace vzsim {

constexpr int kSimNewsPages = 5;
constexpr int kSimNewsItemsPerPage = 10;
// The page sent gzip-compressed.
constexpr int kSimNewsGzipPage = 3;

inline constexpr char kSimArticlePath[] = "/zixun/detail.html";

// The XML text of one page (uncompressed); empty for a page outside 1..5 or an empty code.
std::string BuildSimNewsPage(const std::string& code, bool industry, int page);
// The article page of a seq; none for a seq no list hands out.
std::optional<std::string> BuildSimArticlePage(int seq, bool summary, const std::string& fontWord);
// The reply to a GET of a news list path or of the article address; none for any other path.
std::optional<SimWebReply> AnswerNewsGet(const std::string& path, const std::string& query);
// The item at place n (0..49) of a code's stock (or sector) news, as its article page shows it.
struct SimNewsItemText {
  int seq = 0;
  std::string title;
  std::string source;
  // Its age before the news desk's last moment (SimNewsTime): the same in every list and in the article.
  int nMinutesBack = 0;
};
// The time minutesBack minutes before the news desk's last moment: vz-sim's clock on a trading day from
// 07:00 to 22:00, else 22:00 of the last trading day before (no news at night, on weekends or holidays);
// "yyyy-MM-dd HH:mm", with ":ss" when seconds.
std::string SimNewsTime(int minutesBack, bool seconds);
SimNewsItemText SimStockNewsItem(const std::string& code, bool industry, int n);
// The notice at place n (0..49) of a code's announcements (the F10 notice lists), with seqs of their own
// beside the news items', so a notice opens its own text in the reader.
SimNewsItemText SimStockNotice(const std::string& code, int n);
// The gzip form of data.
std::string SimGzip(const std::string& data);

}  // namespace vzsim
