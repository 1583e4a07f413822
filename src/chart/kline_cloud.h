// The K-line cloud-parameter files: one enciphered JSON file per stock on a file server, with the
// parameters fitted to the stock for MACD, KDJ, RSI and WR and dated buy and sell signals. The functions
// here make the file's address, read the file (gzip, Base64, single DES, JSON), pick its entries and
// parameters apart, and fetch it; the chart (curve_kline_cloud.cpp) runs them on its worker thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

namespace klinecloud {

// Keys of the chart's entries besides the indicator keys "MACD", "KDJ", "RSI", "WR".
inline constexpr char kKeyOfStockCode[] = "KeyOfStockCode";
// The public value that holds the key (from the quote session), and the URL-table key of the server.
inline constexpr char kPublicWebKey[] = "webkey";
inline constexpr char kUrlKey[] = "KLineCloudParams";
// The bundle's information dictionary holds the key used without a "webkey".
inline constexpr char kFallbackKeySetting[] = "VZCloudParamsFallbackKey";
inline constexpr char kPath[] = "/macd/data";
constexpr int kKeySize = 8;
constexpr int kBuySignal = 16;
constexpr int kSellSignal = 32;

// The file's address: base, "/macd/data", then the first three characters and the rest of a code of 4 or
// more characters (the code itself when shorter), then the code and ".txt". Empty for an empty base or a
// code that is not all ASCII letters and digits: a code from outside must not steer the path.
QString FileUrl(const QString& base, const QString& code);

// The 8-byte key: the first 8 bytes of "webkey" when it is set and that long, else the fallback; empty
// when neither has 8 bytes.
QByteArray KeyOf(const QString& webKey, const QString& fallback);

// Base64 text of a single-DES ciphertext → the UTF-8 plain text; nullopt on any failure.
std::optional<QString> Decrypt(const QByteArray& base64, const QByteArray& key);

// A downloaded file → its JSON object: inflated when gzip, then Base64, the cipher, and the JSON object;
// nullopt on any failure (also an empty file or a JSON value that is no object).
std::optional<QVariantMap> ReadFile(const QByteArray& downloaded, const QByteArray& key);

// The chart's entries from a file object: "macd", "kdj", "rsi", "wr" under "MACD", "KDJ", "RSI", "WR", and
// "KeyOfStockCode" when present; missing members stay out.
QVariantMap EntriesOf(const QVariantMap& file);

// The parameters to store per cloud indicator (14 to 17, in this order), for entries whose "M", "DIF_L"
// and "DIF_S" are all 0 or more: DIF_S, DIF_L, M, or only DIF_S for WR.
std::vector<std::pair<int, QList<int>>> ParamsOf(const QVariantMap& entries);

// The signals of an entry by date ("yyyyMMdd"): 1 buy, -1 sell; other types are left out, a later item
// of a date replaces an earlier one.
QVariantMap SignalsOf(const QVariantMap& entry);

// The whole file at url by HTTP GET, waited for on the calling thread; nullopt when it did not come.
std::optional<QByteArray> Fetch(const QString& url);

}  // namespace klinecloud
