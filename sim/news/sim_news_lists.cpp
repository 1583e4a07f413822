/*
 * Answers GETs for the paged news feeds and the headline pictures. AnswerNewsListGet sends a
 * picture path to PictureReply and a list path to BuildSimNewsList, which parses it with ListPath,
 * gathers items through Drawn or straight from SimStockNewsItem, and writes them with Feed. No
 * items are kept between requests: they are drawn again from the market's stocks each time, so a
 * picture's seq is found by rebuilding the headline pages. The shared state is the port put into
 * addresses and the moved-picture switch, both changed through the setters.
 */
#include "news/sim_news_lists.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "market/sim_market.h"
#include "news/sim_news.h"

namespace vzsim {

namespace {

std::atomic<int> g_newsListsPort{17080};
std::atomic<bool> g_newsMovedPicture{false};

std::string NewsListsHost() {
  return "http://127.0.0.1:" + std::to_string(g_newsListsPort.load());
}
constexpr int kPerPage = 10;

struct Item {
  SimNewsItemText text;
  std::string code;
  int minutesBack = 0;
};

// An item carries its own time in every list: a page lists its items newest first.
std::vector<Item> NewestFirst(std::vector<Item> items) {
  // Stable, so items of equal age keep the order they were drawn in; PictureReply picks a row by
  // its index and needs the order the feed had.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.minutesBack < b.minutesBack; });
  return items;
}

// Writes the items in the order given, so the caller sorts first. total and pages describe the
// whole list, not this page; headline adds the picture address and wraps ctime in CDATA.
std::string Feed(const std::vector<Item>& items, int total, int pages, int page, const std::string& column,
                 bool headline) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n<total>" + std::to_string(total) +
                    "</total>\n<pages>" + std::to_string(pages) + "</pages>\n<currentPage>" +
                    std::to_string(page) + "</currentPage>\n<columnName><![CDATA[" + column +
                    "]]></columnName>\n<list>\n";
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    const std::string seq = std::to_string(item.text.seq);
    xml += "<item>\n<title><![CDATA[" + item.text.title + "]]></title>\n";
    xml += headline ? "<ctime><![CDATA[" + SimNewsTime(item.minutesBack, true) + "]]></ctime>\n"
                    : "<ctime>" + SimNewsTime(item.minutesBack, true) + "</ctime>\n";
    xml += "<source>" + item.text.source + "</source>\n";
    xml += "<url><![CDATA[" + NewsListsHost() + "/news/html/" + seq + ".html]]></url>\n";
    xml += "<seq>" + seq + "</seq>\n";
    if (headline) xml += "<imgurl><![CDATA[" + NewsListsHost() + "/news_pic/" + seq + ".png]]></imgurl>\n";
    xml += "<intro>" + item.code + "</intro>\n</item>\n";
  }
  xml += "</list>\n</root>\n";
  return xml;
}

// Item k of a list drawn from the well-known stocks; a list of its own seqs (industry or not, shift).
std::vector<Item> Drawn(int first, int count, bool industry, int shift) {
  const std::vector<const SimSecurity*> listed = TheSimMarket().WellKnown();
  std::vector<Item> items;
  if (listed.empty()) return items;
  for (int k = first; k < first + count; ++k) {
    // The index strides through the stocks by 7, and each full pass moves on to the next item n of
    // a stock. With 100 stocks and shift 3, k = 0 gives stock 3, item 0, and k = 20 gives 143, so
    // stock 43, item 1. The % 50 keeps n within the places SimStockNewsItem takes.
    const int at = (k * 7 + shift) % static_cast<int>(listed.size());
    const int n = (k * 7 + shift) / static_cast<int>(listed.size()) % 50;
    const std::string& code = listed[static_cast<size_t>(at)]->code;
    // A few minutes old at the top, days old further down.
    const SimNewsItemText text = SimStockNewsItem(code, industry, n);
    items.push_back(Item{text, code, text.nMinutesBack});
  }
  return NewestFirst(std::move(items));
}

std::vector<std::string> Split(const std::string& text, char by) {
  // Empty parts are kept and an empty text gives one empty part, so the result is never empty and
  // ListPath may call back() on it.
  std::vector<std::string> parts;
  size_t at = 0;
  while (true) {
    const size_t end = text.find(by, at);
    parts.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return parts;
    at = end + 1;
  }
}

// "<head>/<name>/1_0_1_<page>/" split into name and page; false for another form.
bool ListPath(const std::string& path, const std::string& head, std::string& name, int& page) {
  // The closing slash is required and cut off before splitting: "/news_mlist/jiepan/1_0_1_2/"
  // leaves "jiepan/1_0_1_2", so name is jiepan and page is 2.
  if (path.rfind(head, 0) != 0 || path.empty() || path.back() != '/') return false;
  const std::vector<std::string> parts = Split(path.substr(head.size(), path.size() - head.size() - 1), '/');
  if (parts.size() != 2 && !(parts.size() == 1 && head == "/headline_mlist/")) return false;
  const std::string& paging = parts.back();
  if (paging.rfind("1_0_1_", 0) != 0) return false;
  name = parts.size() == 2 ? parts[0] : std::string();
  // Starts after the six characters of "1_0_1_"; without a digit there the page is 0, which
  // BuildSimNewsList refuses.
  page = std::atoi(paging.c_str() + 6);
  return true;
}

// Appends one PNG chunk. The big-endian length counts the data alone, while the CRC runs over type
// and data together, hence the joined body.
void Chunk(std::string& png, const char* type, const std::string& data) {
  const uint32_t length = static_cast<uint32_t>(data.size());
  for (int s = 24; s >= 0; s -= 8) png += static_cast<char>((length >> s) & 0xFF);
  std::string body = std::string(type, 4) + data;
  png += body;
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  for (int s = 24; s >= 0; s -= 8) png += static_cast<char>((crc >> s) & 0xFF);
}

// A 136 x 100 picture in two colours of the seq: a sky over a field with a stripe.
std::string NewsListsPicture(int seq) {
  constexpr int w = 136, h = 100;
  // The remainders keep both channels within a byte: seq 1234 gives red 60 + 8658 % 150 = 168 and
  // green 90 + 12402 % 120 = 132. They colour the field; sky and stripe are fixed.
  const unsigned char r = static_cast<unsigned char>(60 + seq % 1000 * 37 % 150);
  const unsigned char g = static_cast<unsigned char>(90 + seq % 1000 * 53 % 120);
  std::string raw;
  for (int y = 0; y < h; ++y) {
    // Every PNG row starts with a filter byte; 0 means the pixels follow unfiltered.
    raw += '\0';
    for (int x = 0; x < w; ++x) {
      const bool sky = y < h * 3 / 5 - x / 8;
      const bool stripe = (x + y) / 12 % 5 == 0;
      raw += static_cast<char>(sky ? 200 : stripe ? 250 : r);
      raw += static_cast<char>(sky ? 220 : stripe ? 230 : g);
      raw += static_cast<char>(sky ? 245 : stripe ? 120 : 70);
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(size);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  for (int v : {w, h})
    for (int s = 24; s >= 0; s -= 8) header += static_cast<char>((v >> s) & 0xFF);
  // Eight bits per channel in RGB, then three zeros. The length 5 is given because the string
  // would otherwise end at its first zero.
  header += std::string("\x08\x02\x00\x00\x00", 5);
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", std::string());
  return png;
}

bool IsListed(const std::string& code) {
  for (const SimSecurity* security : TheSimMarket().Listed())
    if (security->code == code) return true;
  return false;
}

std::vector<Item> Headlines(int page) {
  return Drawn((page - 1) * kSimHeadlinesPerPage, kSimHeadlinesPerPage, true, 3);
}

std::optional<SimWebReply> PictureReply(const std::string& path) {
  constexpr char kMovedFolder[] = "moved/";
  std::string file = path.substr(std::string("/news_pic/").size());
  const bool atNewPlace = file.rfind(kMovedFolder, 0) == 0;
  if (atNewPlace) file = file.substr(sizeof kMovedFolder - 1);
  const int seq = std::atoi(file.c_str());
  SimWebReply reply;
  for (int page = 1; page <= kSimHeadlinePages; ++page) {
    const std::vector<Item> items = Headlines(page);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].text.seq != seq) continue;
      // The row at the first screen's foot has moved on the picture server: its own picture, at its
      // new address.
      constexpr size_t moved = 3;
      // i counts from 0 in the sorted page. A request that already names the new folder skips the
      // redirect and gets the picture, so a client that follows the address isn't sent round in a
      // loop.
      if (g_newsMovedPicture && i == moved && !atNewPlace) {
        reply.status = "302 Found";
        reply.headers.push_back("Location: " + NewsListsHost() + "/news_pic/" + kMovedFolder +
                                std::to_string(seq) + ".png");
        return reply;
      }
      reply.contentType = "image/png";
      reply.body = NewsListsPicture(seq);
      return reply;
    }
  }
  reply.status = "404 Not Found";
  return reply;
}

}  // namespace

void SetSimNewsListPort(int port) {
  g_newsListsPort = port;
}

void SetSimNewsMovedPicture(bool moved) {
  g_newsMovedPicture = moved;
}

std::optional<std::string> BuildSimNewsList(const std::string& path) {
  std::string name;
  int page = 0;
  if (ListPath(path, "/headline_mlist/", name, page)) {
    if (page < 1 || page > kSimHeadlinePages) return std::nullopt;
    return Feed(Headlines(page), kSimHeadlinePages * kSimHeadlinesPerPage, kSimHeadlinePages, page, "头条",
                true);
  }
  if (ListPath(path, "/stock_mlist/", name, page)) {
    if (page != 1) return std::nullopt;
    std::vector<Item> items;
    for (const std::string& code : Split(name, ',')) {
      // Unlisted codes are left out without an error, and total counts the items really sent: two
      // listed codes and an unknown one give 4. With no listed code the feed is empty but still
      // answered.
      if (!IsListed(code)) continue;
      for (int n = 0; n < 2; ++n) items.push_back(Item{SimStockNewsItem(code, false, n), code, 0});
    }
    // The items went in with age 0; the real age must be in place before NewestFirst sorts by it.
    for (Item& item : items) item.minutesBack = item.text.nMinutesBack;
    items = NewestFirst(std::move(items));
    return Feed(items, static_cast<int>(items.size()), 1, 1, "自选资讯", false);
  }
  if (!ListPath(path, "/news_mlist/", name, page)) return std::nullopt;
  const bool picks = name == "jingxuan" || name == "broken";
  const int pages = picks ? kSimPicksPages : name == "jiepan" ? 5 : 3;
  if (page < 1 || page > pages) return std::nullopt;
  // Shifts 0, 1 and 2 here and 3 for the headlines leave different remainders by 7, so lists with
  // different shifts never draw at the same index. broken shares the items of jingxuan.
  const int shift = picks ? 0 : name == "jiepan" ? 1 : 2;
  const std::string column = picks ? "每日精选" : name == "jiepan" ? "解盘" : name;
  return Feed(Drawn((page - 1) * kPerPage, kPerPage, name == "jiepan", shift), pages * kPerPage, pages, page,
              column, false);
}

std::optional<SimWebReply> AnswerNewsListGet(const std::string& path) {
  if (path.rfind("/news_pic/", 0) == 0) return PictureReply(path);
  // A "/stock_mlist/" path without the paging part gets no answer here, since the lists of
  // AnswerNewsGet begin the same way.
  if (path.rfind("/news_mlist/", 0) != 0 && path.rfind("/headline_mlist/", 0) != 0 &&
      !(path.rfind("/stock_mlist/", 0) == 0 && path.find("1_0_1_") != std::string::npos))
    return std::nullopt;
  SimWebReply reply;
  reply.contentType = "text/xml; charset=utf-8";
  const std::optional<std::string> xml = BuildSimNewsList(path);
  if (!xml) {
    reply.status = "404 Not Found";
    return reply;
  }
  if (path.rfind("/news_mlist/broken/", 0) == 0) {
    reply.body = xml->substr(0, xml->size() / 2);
  } else if (path.rfind("/news_mlist/jingxuan/", 0) == 0 &&
             path.find("_" + std::to_string(kSimPicksGzipPage) + "/") != std::string::npos) {
    // The underscore before the number keeps page 13 apart from page 3: "_3/" doesn't occur in
    // "1_0_1_13/".
    reply.body = SimGzip(*xml);
  } else {
    reply.body = *xml;
  }
  return reply;
}

}  // namespace vzsim
