// The simulator's message service on the web side: "/message/list" with the query account, userid, time
// (the cursor), reqtype ("new" or "old") and column (0..4) answers one JSON object {count, list} of at most
// 20 messages, newest first: for "new" those newer than the cursor (the newest 20 for cursor 0), for
// "old" those older. Each message has id, time (seconds), rtime ("yyyy-MM-dd HH:mm:ss", Shanghai), title,
// operatype, type, seq and url. Times are hours apart over several days before the service's start.
// Column 1 holds 45 messages (so paging shows): the broker's letters (operatype 1, types 1 and 2),
// articles (operatype 3 with seq) and activities' pages (operatype 2 with url); column 2 only the price
// warnings the account set that fired (sim_warnings.h), by the time they fired; the others fewer.
// Answers for "old" go out gzip-compressed. No account or user id: an empty list.
// "/m<seq>/iphone/all_<size word>_<version>_1_1/" answers the pushed-news article of a seq at the size
// word's body size ("minimum" 12 … "huge" 21 pixels), with an in-page command link of each kind (1 a
// message page in place, 2 nothing, 3 and 4 outside addresses), a "client.html" jump to 2214 for 600000,
// one to the personal centre with a url, and a plain link.
// "/message/page/<id>.html" answers a message's page, "/message/detail.html?seq=<digits>&ver=…" the article
// of a seq (404 for another seq text).
#pragma once

#include <optional>
#include <string>

#include "web/sim_web_pages.h"

namespace vzsim {

inline constexpr int kSimMessagesInColumnOne = 45;

// The port the messages' page addresses name: 17080 until set.
void SetSimMessagePort(int port);
// The JSON text of an answer (uncompressed).
std::string BuildSimMessageList(const std::string& account, int column, long long cursor, bool newer);
struct SimPushArticle {
  std::string seq;
  std::string word;
  std::string version;
};
// The pushed-news article page of a path; none for another path.
std::optional<std::string> BuildSimPushArticlePage(const std::string& path);
std::optional<SimWebReply> AnswerMessageGet(const std::string& path, const std::string& query);

}  // namespace vzsim
