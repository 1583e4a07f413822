// The K-line cloud-parameter files of the simulator's web side: for a GET of
// "/macd/data/<first three>/<rest>/<code>.txt" the code's file: JSON with the entries "macd", "kdj",
// "rsi" and "wr" (fitted parameters, buy and sell signals on days of the code's K-line history), single
// DES in ECB with PKCS#7 under the key the session hands out as "webkey", Base64. 600000's file goes out
// gzip-compressed, 600036's plain, every other listed A share's gzip-compressed with parameters of its own;
// indices and codes no list holds have none. The two demo files are built when the face starts, the others
// on their first GET.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "web/sim_web_pages.h"

namespace vzsim {

struct SimConfig;
class SimMarket;

// The key when the configured session cookie names no "webkey": the bundle's fallback key.
inline constexpr char kSimCloudDefaultKey[] = "vzCloudK";
inline constexpr char kSimCloudPath[] = "/macd/data/";

// The "webkey" of the configured session cookie ("login cookie"), else the default key.
std::string SimCloudKeyOf(const SimConfig& config);
// The plain JSON text of a code's file; empty for a code without one.
std::string BuildSimCloudJson(SimMarket& market, const std::string& code);

class SimCloudFiles {
 public:
  // Builds the demo codes' files, enciphered under key; the others follow on demand under the same key.
  void Build(SimMarket& market, const std::string& key);
  // The reply to a GET of a cloud-file path; none for a path outside "/macd/data/".
  std::optional<SimWebReply> Answer(const std::string& path);

 private:
  bool Add(const std::string& code, bool gzip);

  SimMarket* m_market = nullptr;
  std::string m_key;
  // The bytes served, by path.
  std::map<std::string, std::string> m_files;
};

}  // namespace vzsim
