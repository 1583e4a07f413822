// The private letters and the message service of the simulator's web face.
//
// Letters ("/push/interface/?reqtype=getletters&username=…&id=…"): per account, the letters newer than
// the id sent, newest first: mx_three has three (ids 303, 302, 301), mx_one one whose address
// ends with "account=" (id 201), the demo account simuser three letters of its broker (403, 402, 401),
// every other account none. The letter pages ("/letters/page.html") show
// their query, a call link and a link to follow; the stock diagnosis page ("/diagnosestock/html/<code>.html")
// shows what its setStockPrice script got and reports it with a GET of
// "/diagnosestock/seen?price=…&change=…".
//
// Message service ("/message/rs/msgs/list?imid=…&page.size=…&page.page=…"): imid 10001 and 10002 have
// 45 messages, 10040 has 40 (rid 1000 + n, createtime in ms, an author each); any other imid gets
// {"result":null}.
#pragma once

#include <optional>
#include <string>

#include "web/sim_web_pages.h"

namespace vzsim {

// The demo account of answers.conf.
inline constexpr char kSimDemoLettersAccount[] = "simuser";

// Whether the account has letters no fetch has delivered yet in this run; the quote link tells the app so
// with its timed "9902," text until one has.
bool SimHasLetters(const std::string& account);

// host: the Host header the request came with, for the absolute addresses of the letters.
std::optional<SimWebReply> AnswerLettersGet(const std::string& path, const std::string& query,
                                            const std::string& host);

}  // namespace vzsim
