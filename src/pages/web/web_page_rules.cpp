/*
 * Text rules of the web pages, kept apart from the views: filling addresses, building the stock
 * pool's request and answer, and recognising links. The functions keep no state between calls.
 * Input that does not fit yields none, an empty text or -1, which callers must check before they
 * load or open anything.
 */
#include "pages/web/web_page_rules.h"

#include <QRegularExpression>
#include <QUrl>

#include "comm/comm_session.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "kit/request_sections.h"

namespace {

constexpr char kPlaceholder[] = "%@";
constexpr char kNullText[] = "(null)";
constexpr char kCellEnd[] = "|||";

bool IsDecimal(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
  return digits.match(text).hasMatch();
}

QString Encoded(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

std::optional<QString> VZFillUrlValues(const QString& pattern, const QStringList& values) {
  const QStringList pieces = pattern.split(QLatin1String(kPlaceholder));
  // A pattern with n placeholders splits into n + 1 pieces, so a wrong number of values gives none
  // instead of a half-filled address. "a=%@&b=%@" with "x y" and "z" gives "a=x%20y&b=z".
  if (pieces.size() != values.size() + 1) return std::nullopt;
  QString out = pieces[0];
  for (qsizetype i = 0; i < values.size(); ++i) out += Encoded(values[i]) + pieces[i + 1];
  return out;
}

QString VZClientVersionCodeText() {
  const char* code = VZGetClientVersionCode();
  return QString::fromLatin1(code ? code : "");
}

std::optional<QString> VZStockPoolAddress(const QString& pattern, const QString& account,
                                          const QString& device, const QString& versionCode) {
  // An empty account is sent as the null text, which the filling escapes to "%28null%29".
  return VZFillUrlValues(pattern,
                         {account.isEmpty() ? QString::fromLatin1(kNullText) : account, device, versionCode});
}

std::optional<QString> VZStockPoolRequestText(int instanceId, const QString& requestId, const QString& pageId,
                                              const QString& buffer) {
  if (!IsDecimal(requestId) || !IsDecimal(pageId)) return std::nullopt;
  // The page's lines go into the request as they are: whole key=value lines, no section of their own (only
  // lines before any head read as a section without a name).
  const std::optional<std::vector<VZRequestSection>> lines = VZReadWholeRequestLines(buffer);
  // Lines without a head come first, so a last section without a name means that there was no head
  // at all. An empty list passes.
  if (!lines || (!lines->empty() && !lines->back().name.empty())) return std::nullopt;
  return VZRequestText::Section(instanceId).line("id", requestId).body(buffer).text();
}

QString VZStockPoolAnswerText(const VZAnswerColumn& codes, const VZAnswerColumn& prices,
                              const VZAnswerColumn& rises) {
  // A missing column makes the whole answer the null text, while columns without rows give an
  // empty one.
  if (!codes || !prices || !rises) return QString::fromLatin1(kNullText);
  QString out;
  for (qsizetype row = 0; row < codes->size(); ++row) {
    const QString code = codes->at(row);
    const QString price = row < prices->size() ? prices->at(row) : QString();
    const QString rise = row < rises->size() ? rises->at(row) : QString();
    // Null and empty differ here: an empty cell keeps its row, a null one drops it. The codes set
    // the row count, so with three codes and two prices the third row has a null price and is left
    // out.
    if (code.isNull() || price.isNull() || rise.isNull()) continue;
    out += code + kCellEnd + price + kCellEnd + rise + kCellEnd;
  }
  return out;
}

int VZSelectStockPageOfUrl(const QString& url) {
  static const std::pair<const char*, int> links[] = {{"client.html?action=gotohdbxg", kPageRedWaveSelect},
                                                      {"client.html?action=gotoldbxg", kPageGreenWaveSelect},
                                                      {"client.html?action=gotoznxg", kPageSmartSelect},
                                                      {"client.html?action=gotostockpool", kPageStockPool},
                                                      {"act=hd", kPageCloudTable}};
  // The first match in table order wins, and the text may stand anywhere in the address.
  for (const auto& [text, page] : links)
    if (url.contains(QLatin1String(text))) return page;
  return -1;
}

QString VZSelectStockUrl(const QString& base, const QString& account, const QString& userId,
                         const QString& appVersion) {
  // The three values go in with one arg call: filled one after another, a "%20" from an escaped
  // account would be read as a place marker. The call binds to the literal alone, so percent signs
  // in base stay untouched.
  return base + QStringLiteral("?account=%1&userid=%2&platform=iphone&appver=%3")
                    .arg(Encoded(account), Encoded(userId), Encoded(appVersion));
}

QStringList VZCloudTechNames() {
  return {QStringLiteral("MACD云参数"), QStringLiteral("KDJ云参数"), QStringLiteral("RSI云参数"),
          QStringLiteral("WR云参数")};
}

// Runs parallel to VZCloudTechNames: the same index must mean the same indicator in both, and
// kVZCloudTechCount must not exceed the length of this list, because VZCloudTechUrl uses it as the
// bound. Index 1 appends "kdj" to the base.
QStringList VZCloudTechParams() {
  return {QStringLiteral("macd"), QStringLiteral("kdj"), QStringLiteral("rsi"), QStringLiteral("wr")};
}

QString VZCloudTechUrl(const QString& base, int index) {
  if (index < 0 || index >= kVZCloudTechCount || base.isEmpty()) return {};
  return base + VZCloudTechParams().at(index);
}

bool VZFendraLinkOpensReader(const QString& scheme, const QString& url, int navigationType) {
  // Type 0 is a tapped link, so typed, redirected and script loads stay in the page, as do further
  // searches, whose address holds "/search.php".
  return navigationType == 0 && scheme == QLatin1String("http") &&
         !url.contains(QLatin1String("/search.php"));
}
