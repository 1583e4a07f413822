// The F10 side and the column list of the simulator's web face:
// - "/f10/index/f10_<code>.xml" the F10 index of any code: sections 公司概况, 财务分析, 股东研究 and
// 公司公告, section
//   titles as text, items in CDATA with a type (1 a web page, 2 a notice list), an update time and an address
//   holding the code;
// - "/f10/detail/<code>/<topic>.html" an F10 web page made of the market model's facts (sector, shares,
//   earnings, price), in its phone layout when the query holds "platform=iphone";
// - "/f10/notice/<code>/<list>.xml" a notice list of the code (name, uptime, CDATA items whose seqs the
//   article page answers); the list "dingqi" goes out gzip-compressed;
// - "/news_lanmu/list.xml" the news columns (name, today's count as text for some and as CDATA for others,
//   url, columnId); each url followed by "1_0_1_<page>/" is a column feed of sim_news_lists.
#pragma once

#include <optional>
#include <string>

#include "web/sim_web_pages.h"

namespace vzsim {

inline constexpr char kSimF10NoticeGzipList[] = "dingqi";

// The port the addresses in these documents name: 17080 until set.
void SetSimF10Port(int port);
std::optional<std::string> BuildSimF10Index(const std::string& code);
std::optional<std::string> BuildSimNoticeList(const std::string& code, const std::string& list);
std::string BuildSimColumnList();
std::optional<SimWebReply> AnswerF10Get(const std::string& path, const std::string& query);

}  // namespace vzsim
