// The K-line cloud-parameter files of the simulator's web side: for a GET of
// "/macd/data/<first three>/<rest>/<code>.txt" the code's file: JSON with the entries "macd", "kdj",
// "rsi" and "wr" (fitted parameters, buy and sell signals on days of the code's K-line history), single
// DES in ECB with PKCS#7 under the key the session hands out as "webkey", Base64. 600000's file goes out
// gzip-compressed, 600036's plain; no other code has one. The files are built when the face starts.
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
  // Builds the files of the codes that have one, enciphered under key.
  void Build(SimMarket& market, const std::string& key);
  // The reply to a GET of a cloud-file path; none for a path outside "/macd/data/".
  std::optional<SimWebReply> Answer(const std::string& path) const;

 private:
  // The bytes served, by path.
  std::map<std::string, std::string> m_files;
};

}  // namespace vzsim
