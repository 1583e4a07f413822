/*
 * Writes the holdings request texts and converts between account fields, form text and stocklist
 * rows. A save goes from the fields through VZHoldingsFormText and VZHoldingsEscape into
 * VZHoldingsSaveText; a form text is taken apart by VZHoldingsFormPairs, and its stocklist by
 * VZHoldingsParseStockList. A request that cannot be built comes back as an empty text. The
 * functions share no state, and escaping is left to the caller.
 */
#include "pages/selfstock/holdings/holdings_texts.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"

#include <QDateTime>
#include <QUrl>

namespace {

// A relayed request: the host that answers it and the address asked there.
QString Relayed(int instanceId, const char* host, const QString& url) {
  return VZRequestText(instanceId, kRequestIdHoldingsRelay)
      .line("host", QString::fromLatin1(host))
      .line("url", url)
      .text()
      .value_or(QString());
}

QString OrZero(const QString& text) {
  return text.isEmpty() ? QStringLiteral("0") : text;
}

}  // namespace

QString VZHoldingsReadText(int instanceId, const QString& user, const QString& zjzh) {
  return Relayed(instanceId, "mammon", QStringLiteral("?usrid=") + user + QStringLiteral("&zjzh=") + zjzh);
}

// Expects the form already escaped, so that its closing CR LF travels as %0D%0A inside the single
// url line.
QString VZHoldingsSaveText(int instanceId, const QString& escapedForm) {
  return VZRequestText(instanceId, kRequestIdHoldingsRelay)
      .line("host", QStringLiteral("mammon"))
      .line("url", escapedForm)
      .line("flag", QStringLiteral("post"))
      .text()
      .value_or(QString());
}

QString VZHoldingsDeleteText(int instanceId, const QString& user, const QString& zjzh) {
  return Relayed(
      instanceId, "mammon",
      QStringLiteral("?usrid=") + user + QStringLiteral("&zjzh=") + zjzh + QStringLiteral("&delete=1"));
}

QString VZHoldingsBackOfficePositionsText(int instanceId, const QString& escapedParams) {
  return Relayed(instanceId, "get_chichang", QStringLiteral("?xdate=20090807&param=") + escapedParams);
}

QString VZHoldingsBackOfficeAccountText(int instanceId, const QString& escapedParams) {
  return Relayed(instanceId, "zhgl", QStringLiteral("xdate=20090807&param=") + escapedParams);
}

QString VZHoldingsFundSummaryText(int instanceId) {
  return VZRequestText(instanceId, kRequestIdTradeFunds).text().value_or(QString());
}

QString VZHoldingsTradePositionsText(int instanceId) {
  return VZRequestText(instanceId, kRequestIdTradePositions).line("startrow", 0).text().value_or(QString());
}

QString VZHoldingsParamList(const QString& user, const QString& zjzh, const QString& hblx,
                            const QString& wtid) {
  // The four-argument arg() fills the places in one pass, so a "%1" inside a value is not replaced
  // again. User 12, zjzh 34 and two empty texts give ' ',12,'34','0',0.
  return QStringLiteral("' ',%1,'%2','%3',%4").arg(user, zjzh, OrZero(hblx), OrZero(wtid));
}

QString VZHoldingsEscape(const QString& text) {
  // The second argument lists characters left as they are: "&", "=" and "#" stay literal, while
  // "|", "%", line breaks and non-ASCII text are encoded, so "a|b&c" becomes "a%7Cb&c".
  return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'();:@&=+$,/?#")));
}

QString VZHoldingsUnescape(const QString& text) {
  return QUrl::fromPercentEncoding(text.toUtf8());
}

QString VZHoldingsFormText(const VZHoldingsFields& f, const QString& sjtbsjOverride) {
  const auto v = [&f](const char* key) { return f.value(QString::fromLatin1(key)); };
  const QString zjye = v("zjye").isEmpty() ? QStringLiteral("0") : v("zjye");
  // Only a null override falls back to the stored field; an empty but non-null one writes a blank
  // sjtbsj.
  const QString sjtbsj = sjtbsjOverride.isNull() ? v("sjtbsj") : sjtbsjOverride;
  return QStringLiteral("usrid=") + v("usrid") + QStringLiteral("&zjzh=") + v("zjzh") +
         QStringLiteral("&hblx=") + v("hblx") + QStringLiteral("&wtid=") + v("wtid") +
         QStringLiteral("&zjye=") + zjye + QStringLiteral("&zhname=") + v("zhname") +
         QStringLiteral("&zhlx=3&khrq=") + v("khrq") + QStringLiteral("&sjtbsj=") + sjtbsj +
         QStringLiteral("&scdm=") + v("scdm") + QStringLiteral("&gdzh=") + v("gdzh") +
         QStringLiteral("&stocklist=") + v("stocklist") + QStringLiteral("\r\n");
}

QList<QPair<QString, QString>> VZHoldingsFormPairs(const QString& text) {
  QList<QPair<QString, QString>> pairs;
  for (const QString& piece : text.split('&')) {
    const QStringList parts = piece.split('=');
    // A piece needs exactly one "=": "zjye=" is kept with an empty value, "a=b=c" is dropped.
    // Repeated keys all stay, in text order.
    if (parts.size() != 2) continue;
    pairs.append({parts[0], parts[1]});
  }
  return pairs;
}

QList<VZHoldingRow> VZHoldingsParseStockList(const QString& text) {
  QList<VZHoldingRow> rows;
  for (const QString& line : text.split('#')) {
    if (line.isEmpty()) continue;
    const QStringList f = line.split('|');
    // Missing trailing fields become empty texts and extra ones are ignored. The order name, code,
    // quantity, cost must match VZHoldingsStockListText.
    rows.append({f.value(0), f.value(1), f.value(2), f.value(3)});
  }
  return rows;
}

QString VZHoldingsStockListText(const QList<VZHoldingRow>& rows) {
  QStringList lines;
  // Fields are joined unescaped, so a "|" or "#" inside a name would shift fields or split the row
  // when parsed again.
  for (const VZHoldingRow& r : rows) lines.append(QStringList{r.name, r.code, r.mount, r.cost}.join('|'));
  return lines.join('#');
}

QString VZHoldingsTimeNow() {
  // Local time in 24-hour form, down to the minute; two calls within the same minute give the same
  // text.
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmm"));
}
