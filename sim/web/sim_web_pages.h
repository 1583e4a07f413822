// The simulator's web side, on the HTTP face: small answers of the broker's web servers for a GET of each
// address of the bundle's URL table (advertisement switches, push binding, statistics counter, web pages
// and their lists, splash logos, update downloads, the news-site login, the passport logout). Anything
// else is 404.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vzsim {

struct SimWebReply {
  std::string status = "200 OK";
  std::string contentType = "text/html; charset=utf-8";
  // Extra header lines, each without its line end.
  std::vector<std::string> headers;
  std::string body;
  // Sent without Content-Length (the connection's close ends the body).
  bool withoutLength = false;
  // Announces the whole body's length but sends only this many bytes, then closes.
  std::optional<size_t> breakOffAfter;
};

// A 200 answer of that content type and body.
SimWebReply SimWebAnswer(const std::string& contentType, const std::string& body);
// A 200 HTML page of the simulator's own look; head goes into the head after the title.
SimWebReply SimHtmlPage(const std::string& title, const std::string& body, const std::string& head = "");

// The answer to a GET of target (path and query, as in the request line).
SimWebReply AnswerWebGet(const std::string& target);

}  // namespace vzsim
