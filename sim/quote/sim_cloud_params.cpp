/*
 * Makes and serves the enciphered files of indicator parameters and trading signals for single
 * stocks. Build stores the market and the key and makes the fitted codes' files; Answer looks a
 * path up among them and calls Add for another share on its first GET. Add runs the chain of
 * BuildSimCloudJson, DES, Base64 and, where asked, gzip, and keeps the result in m_files. Build
 * must come first, since Add fails without a market, and that market must outlive the object,
 * which holds only its address.
 */
#include "quote/sim_cloud_params.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

#include "kit/security.h"
#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "news/sim_news.h"
#include "quote/sim_kline.h"
#include "server/sim_config.h"

namespace vzsim {

namespace {

constexpr int kShanghai = 17;
constexpr int kShenzhen = 33;
constexpr int kBuy = 16;
constexpr int kSell = 32;
// Signals fall on the newest bars of the history only, where a chart of 100 bars shows them.
constexpr int kSignalBars = 120;

struct CloudCode {
  const char* code;
  bool gzip;
  // Parameters of macd, kdj, rsi (DIF_S, DIF_L, M) and wr (DIF_S).
  int macd[3], kdj[3], rsi[3], wr;
};
constexpr CloudCode kCodes[] = {
    {"600000", true, {10, 22, 8}, {8, 3, 4}, {7, 13, 21}, 12},
    {"600036", false, {14, 30, 10}, {11, 4, 3}, {5, 10, 18}, 9},
};

// A moving mean kept as a running sum. The first n - 1 bars average what there is so far: closes
// 10, 12, 14 with n = 2 give 10, 11, 13.
std::vector<double> Mean(const std::vector<SimDailyBar>& bars, int n) {
  std::vector<double> mean(bars.size(), 0);
  double sum = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    sum += bars[i].dClose;
    if (i >= static_cast<size_t>(n)) sum -= bars[i - static_cast<size_t>(n)].dClose;
    mean[i] = sum / static_cast<double>(i + 1 < static_cast<size_t>(n) ? i + 1 : static_cast<size_t>(n));
  }
  return mean;
}

// A buy where the fast mean of the closes crosses above the slow one, a sell where it crosses below.
QJsonArray Signals(const std::vector<SimDailyBar>& bars, int fast, int slow) {
  const std::vector<double> f = Mean(bars, fast);
  const std::vector<double> s = Mean(bars, slow);
  QJsonArray items;
  // Starts at bar 1 at the earliest, because each bar is compared with the one before it. A
  // history of 300 bars starts at 180.
  const size_t from = bars.size() > kSignalBars ? bars.size() - kSignalBars : 1;
  for (size_t i = from < 1 ? 1 : from; i < bars.size(); ++i) {
    // Equal means count as not above, so a fast mean that rises from equal gives a buy and one
    // that falls back to equal gives a sell.
    const bool above = f[i] > s[i];
    if (above == (f[i - 1] > s[i - 1])) continue;
    items.append(QJsonObject{{"type", above ? kBuy : kSell}, {"date", QString::number(bars[i].nDate)}});
  }
  return items;
}

QJsonObject Entry(const int (&params)[3], QJsonArray items) {
  return QJsonObject{{"DIF_S", params[0]}, {"DIF_L", params[1]}, {"M", params[2]}, {"items", items}};
}

const CloudCode* Find(const std::string& code) {
  for (const CloudCode& c : kCodes)
    if (code == c.code) return &c;
  return nullptr;
}

// Every other listed A share gets parameters of its own, steady from run to run, within the ranges the
// fitted files hold.
CloudCode Derived(const std::string& code) {
  unsigned h = 2166136261u;
  for (char ch : code) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  // Gives from up to from + span - 1, so pick(8, 8) is 8 to 15. Each call moves h on, so adding or
  // reordering picks changes every later parameter of a code. The upper bits are used because the
  // low bits of such a generator repeat quickly.
  auto pick = [&h](int from, int span) {
    h = h * 1103515245u + 12345u;
    return from + static_cast<int>((h >> 16) % static_cast<unsigned>(span));
  };
  CloudCode c{nullptr, true, {}, {}, {}, 0};
  c.macd[0] = pick(8, 8), c.macd[1] = pick(20, 12), c.macd[2] = pick(6, 6);
  c.kdj[0] = pick(7, 6), c.kdj[1] = pick(3, 2), c.kdj[2] = pick(3, 2);
  c.rsi[0] = pick(5, 4), c.rsi[1] = pick(10, 5), c.rsi[2] = pick(18, 6);
  c.wr = pick(8, 6);
  return c;
}

bool HasFile(SimMarket& market, const std::string& code) {
  if (Find(code)) return true;
  const SimSecurity* listed = market.Find(kShanghai, code);
  if (!listed) listed = market.Find(kShenzhen, code);
  return listed && SimIsAShare(*listed);
}

std::string PathOf(const std::string& code) {
  // "600000" gives "/macd/data/600/000/600000.txt". A code shorter than three characters makes
  // substr throw, so callers check the length or the code first.
  return std::string(kSimCloudPath) + code.substr(0, 3) + "/" + code.substr(3) + "/" + code + ".txt";
}

}  // namespace

std::string SimCloudKeyOf(const SimConfig& config) {
  const std::string& cookie = config.login.cookie;
  size_t at = 0;
  while (at <= cookie.size()) {
    const size_t end = cookie.find('&', at);
    const std::string pair = cookie.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // DES takes a key of eight bytes: a longer value is cut to its first eight, and a shorter one
    // is passed over while the search goes on.
    if (pair.rfind("webkey=", 0) == 0 && pair.size() >= 7 + 8) return pair.substr(7, 8);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return kSimCloudDefaultKey;
}

std::string BuildSimCloudJson(SimMarket& market, const std::string& code) {
  if (!HasFile(market, code)) return std::string();
  const CloudCode* fitted = Find(code);
  const CloudCode derived = fitted ? *fitted : Derived(code);
  const CloudCode* c = &derived;
  // The signals below come from fixed pairs of means for each indicator, not from the parameters
  // sent beside them, so changing a parameter leaves the signals as they are.
  const std::vector<SimDailyBar> bars =
      market.DailyHistory(market.Security(code), kSimKLineHistoryDays, kSimDayMinutes - 1);
  const int wr[3] = {c->wr, 0, 0};
  // wr has a single parameter; Entry writes three, so the two spare fields are taken out again.
  QJsonObject wrEntry = Entry(wr, Signals(bars, 4, 12));
  wrEntry.remove("DIF_L");
  wrEntry.remove("M");
  const QJsonObject file{{"macd", Entry(c->macd, Signals(bars, 5, 10))},
                         {"kdj", Entry(c->kdj, Signals(bars, 3, 8))},
                         {"rsi", Entry(c->rsi, Signals(bars, 8, 20))},
                         {"wr", wrEntry}};
  return QJsonDocument(file).toJson(QJsonDocument::Compact).toStdString();
}

void SimCloudFiles::Build(SimMarket& market, const std::string& key) {
  // Files made on demand go too, as they were enciphered under the earlier key.
  m_files.clear();
  m_market = &market;
  m_key = key;
  for (const CloudCode& c : kCodes) Add(c.code, c.gzip);
}

bool SimCloudFiles::Add(const std::string& code, bool gzip) {
  if (!m_market) return false;
  const std::string json = BuildSimCloudJson(*m_market, code);
  if (json.empty()) return false;
  const std::optional<std::string> cipher = VZDesEcbPkcs7Encrypt(m_key, json);
  if (!cipher) return false;
  const QByteArray text = QByteArray::fromStdString(*cipher).toBase64();
  const std::string plain(text.constData(), static_cast<size_t>(text.size()));
  // The gzip goes around the Base64 text, so a client unpacks first and decodes after. The
  // failures above return before this line and leave m_files unchanged.
  m_files[PathOf(code)] = gzip ? SimGzip(plain) : plain;
  return true;
}

std::optional<SimWebReply> SimCloudFiles::Answer(const std::string& path) {
  if (path.rfind(kSimCloudPath, 0) != 0) return std::nullopt;
  SimWebReply reply;
  auto file = m_files.find(path);
  if (file == m_files.end()) {
    // The other A shares' files are made on their first GET.
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    const std::string code = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
    // The length test comes first so that PathOf can't throw. Comparing the rebuilt path with the
    // request checks folders and ".txt" at once, so a code under wrong folders gets a 404. A
    // failed Add isn't remembered and is tried again on the next GET.
    if (code.size() == 6 && PathOf(code) == path && Add(code, true)) file = m_files.find(path);
  }
  if (file == m_files.end()) {
    reply.status = "404 Not Found";
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = "no cloud file\n";
    return reply;
  }
  reply.contentType = "text/plain";
  reply.body = file->second;
  return reply;
}

}  // namespace vzsim
