/*
 * Obtains the indicator file of one code from a server and turns it into parameters and signal
 * marks for the chart. FileUrl gives the address for Fetch, and ReadFile unpacks the download with
 * the key chosen by KeyOf. EntriesOf then renames the file's entries to the chart's names, which
 * ParamsOf expects; SignalsOf reads a single entry. The functions share no changing state, and
 * failures come back as an empty result.
 */
#include "chart/kline_cloud.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <string_view>

#include "kit/gzip.h"
#include "kit/security.h"
#include "platform/http_fetch.h"

namespace klinecloud {

namespace {

constexpr int kFetchTimeoutMs = 15000;
// A code this long or longer is split after its first three characters.
constexpr int kSplitFrom = 4;
constexpr int kSplitAt = 3;

// Ties together the key in the downloaded JSON, the key in the map EntriesOf returns and the tech
// number ParamsOf reports.
struct EntryName {
  const char* file;
  const char* chart;
  int tech;
};
constexpr EntryName kEntries[] = {
    {"macd", "MACD", 14},
    {"kdj", "KDJ", 15},
    {"rsi", "RSI", 16},
    {"wr", "WR", 17},
};
// Must equal the tech number in the "wr" row, since ParamsOf recognises that row by it.
constexpr int kTechWrCloud = 17;

// Accepts ASCII letters and digits only, which keeps slashes and dots in a code from altering the
// path.
bool IsPlainCode(const QString& code) {
  if (code.isEmpty()) return false;
  for (QChar c : code) {
    const char16_t u = c.unicode();
    if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))) return false;
  }
  return true;
}

QString Segment(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace

// After the base and kPath, code 600000 gives /600/000/600000.txt, while the short code ABC gives
// /ABC/ABC.txt.
QString FileUrl(const QString& base, const QString& code) {
  if (base.isEmpty() || !IsPlainCode(code)) return QString();
  QString url = base + QString::fromLatin1(kPath);
  if (code.size() >= kSplitFrom) {
    url += u'/' + Segment(code.left(kSplitAt)) + u'/' + Segment(code.mid(kSplitAt));
  } else {
    url += u'/' + Segment(code);
  }
  return url + u'/' + Segment(code + QStringLiteral(".txt"));
}

// Length is counted in UTF-8 bytes, not characters. A web key that is too short is not padded but
// passed over for the fallback; with neither long enough the key is empty.
QByteArray KeyOf(const QString& webKey, const QString& fallback) {
  const QByteArray web = webKey.toUtf8();
  if (web.size() >= kKeySize) return web.left(kKeySize);
  const QByteArray configured = fallback.toUtf8();
  if (configured.size() >= kKeySize) return configured.left(kKeySize);
  return QByteArray();
}

std::optional<QString> Decrypt(const QByteArray& base64, const QByteArray& key) {
  // Strict decoding fails on a stray character instead of skipping it, so surrounding whitespace
  // has to be trimmed first.
  const QByteArray::FromBase64Result cipher =
      QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!cipher || cipher.decoded.isEmpty()) return std::nullopt;
  const std::optional<std::string> plain = VZDesEcbPkcs7Decrypt(
      std::string_view(key.constData(), static_cast<size_t>(key.size())),
      std::string_view(cipher.decoded.constData(), static_cast<size_t>(cipher.decoded.size())));
  if (!plain) return std::nullopt;
  // Invalid UTF-8 does not fail here but turns into replacement characters; ReadFile's JSON parse
  // is the next check.
  return QString::fromUtf8(plain->data(), static_cast<qsizetype>(plain->size()));
}

// The layers come off in a fixed order: decompression, base64, decryption, JSON. An empty JSON
// object gives an empty map, which is distinct from nullopt for a failed step; a top-level array
// counts as failure.
std::optional<QVariantMap> ReadFile(const QByteArray& downloaded, const QByteArray& key) {
  if (downloaded.isEmpty()) return std::nullopt;
  const std::optional<std::string> inflated = VZUncompresser::uncompressData(
      std::string_view(downloaded.constData(), static_cast<size_t>(downloaded.size())));
  if (!inflated || inflated->empty()) return std::nullopt;
  const std::optional<QString> text = Decrypt(QByteArray::fromStdString(*inflated), key);
  if (!text) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument json = QJsonDocument::fromJson(text->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !json.isObject()) return std::nullopt;
  return json.object().toVariantMap();
}

QVariantMap EntriesOf(const QVariantMap& file) {
  QVariantMap entries;
  for (const EntryName& name : kEntries) {
    const auto at = file.constFind(QString::fromLatin1(name.file));
    // Absent entries are left out rather than inserted empty, because ParamsOf tests for their
    // presence.
    if (at != file.constEnd()) entries.insert(QString::fromLatin1(name.chart), *at);
  }
  const auto code = file.constFind(QString::fromLatin1(kKeyOfStockCode));
  if (code != file.constEnd()) entries.insert(QString::fromLatin1(kKeyOfStockCode), *code);
  return entries;
}

std::vector<std::pair<int, QList<int>>> ParamsOf(const QVariantMap& entries) {
  std::vector<std::pair<int, QList<int>>> params;
  for (const EntryName& name : kEntries) {
    const QVariantMap entry = entries.value(QString::fromLatin1(name.chart)).toMap();
    const int m = entry.value(QStringLiteral("M")).toInt();
    const int difL = entry.value(QStringLiteral("DIF_L")).toInt();
    const int difS = entry.value(QStringLiteral("DIF_S")).toInt();
    if (m < 0 || difL < 0 || difS < 0) continue;
    // A missing entry reads as three zeros and passes the negative test above, so only this check
    // tells it from an entry that really holds zeros.
    if (!entries.contains(QString::fromLatin1(name.chart))) continue;
    // The order is short, long, M: DIF_S 12, DIF_L 26 and M 9 give {12, 26, 9}. The "wr" row
    // passes DIF_S alone.
    params.emplace_back(name.tech, name.tech == kTechWrCloud ? QList<int>{difS} : QList<int>{difS, difL, m});
  }
  return params;
}

// Marks are keyed by date, so a later buy or sell on the same date replaces the earlier one; other
// types leave it standing.
QVariantMap SignalsOf(const QVariantMap& entry) {
  QVariantMap marks;
  for (const QVariant& item : entry.value(QStringLiteral("items")).toList()) {
    const QVariantMap fields = item.toMap();
    const QString date = fields.value(QStringLiteral("date")).toString();
    const int type = fields.value(QStringLiteral("type")).toInt();
    if (date.isEmpty()) continue;
    if (type == kBuySignal) {
      marks.insert(date, 1);
    } else if (type == kSellSignal) {
      marks.insert(date, -1);
    }
  }
  return marks;
}

std::optional<QByteArray> Fetch(const QString& url) {
  return VZFetchOnThisThread(url, kFetchTimeoutMs);
}

}  // namespace klinecloud
