// The news lists of the simulator's web side, paged by the last "_" part of their path ("…/1_0_1_<page>/"),
// each page a feed with total, pages and currentPage, titles and addresses in CDATA, the other fields as
// text, times a few minutes to some days before now (Shanghai time), seqs that the article page answers:
// - "/news_mlist/jingxuan/…" the daily picks: 20 pages of 10 items, page 3 gzip-compressed;
// - "/news_mlist/jiepan/…" the market commentary: 5 pages of 10;
// - "/news_mlist/broken/…" a picks page cut off halfway;
// - "/news_mlist/<any other column>/…" a column: 3 pages of 10;
// - "/stock_mlist/<code>,<code>…/…" the news of exactly those stocks: 2 items each, one page;
// - "/headline_mlist/…" the headlines: 3 pages of 8, each with a picture address under "/news_pic/";
// - "/news_pic/<seq>.png" a picture; that of the second headline of a page redirects, that of the third
//   is missing.
#pragma once

#include <optional>
#include <string>

#include "web/sim_web_pages.h"

namespace vzsim {

constexpr int kSimPicksPages = 20;
constexpr int kSimPicksGzipPage = 3;
constexpr int kSimHeadlinePages = 3;
constexpr int kSimHeadlinesPerPage = 8;

// The port the feeds' addresses name (the picture addresses are fetched as given): 17080 until set.
void SetSimNewsListPort(int port);
// With it, the headline at each page's foot has moved: its picture answers with a redirect.
void SetSimNewsMovedPicture(bool moved);
// The feed text of a list path (uncompressed); none for a path that is no list or a page outside it.
std::optional<std::string> BuildSimNewsList(const std::string& path);
std::optional<SimWebReply> AnswerNewsListGet(const std::string& path);

}  // namespace vzsim
