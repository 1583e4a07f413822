// The holdings exchange's texts: the request texts relayed by the quote server to the holdings service,
// the broker's back-office and the trading server; the account's form text and its URL escaping; the
// stocklist text of the holdings rows.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The text ids of the exchange.
constexpr int kVZHoldingsLostSessionStringId = 9153;
inline constexpr const char* kVZHoldingsVirtualZjzh = "-1";

// The account fields by lower-case key ("usrid", "zjzh", "stocklist", …).
using VZHoldingsFields = QMap<QString, QString>;

// One holdings row: name, code, quantity and cost as texts.
struct VZHoldingRow {
  QString name;
  QString code;
  QString mount;
  QString cost;
  bool operator==(const VZHoldingRow&) const = default;
};

QString VZHoldingsReadText(int instanceId, const QString& user, const QString& zjzh);
QString VZHoldingsSaveText(int instanceId, const QString& escapedForm);
QString VZHoldingsDeleteText(int instanceId, const QString& user, const QString& zjzh);
QString VZHoldingsBackOfficePositionsText(int instanceId, const QString& escapedParams);
QString VZHoldingsBackOfficeAccountText(int instanceId, const QString& escapedParams);
QString VZHoldingsFundSummaryText(int instanceId);
QString VZHoldingsTradePositionsText(int instanceId);
// "' ',user,'zjzh','hblx',wtid": a missing user or account is empty, a missing hblx or wtid "0"; not
// escaped.
QString VZHoldingsParamList(const QString& user, const QString& zjzh, const QString& hblx,
                            const QString& wtid);

// Percent escapes for a URL (UTF-8): every character but letters, digits and -._~!*'();:@&=+$,/?# becomes
// "%XX" of its bytes.
QString VZHoldingsEscape(const QString& text);
// Percent escapes decoded as UTF-8.
QString VZHoldingsUnescape(const QString& text);

// The save form text of the fields: twelve keys in their fixed order, CR LF at the end; a missing value
// is empty, a missing zjye "0", zhlx always "3"; sjtbsj is the given time when not null.
QString VZHoldingsFormText(const VZHoldingsFields& fields, const QString& sjtbsjOverride = QString());
// The pairs of a form text in text order; a piece that is not exactly one key and one value is skipped.
QList<QPair<QString, QString>> VZHoldingsFormPairs(const QString& text);

// The rows of a stocklist text ("name|code|quantity|cost#…"); empty rows skipped, missing fields empty.
QList<VZHoldingRow> VZHoldingsParseStockList(const QString& text);
QString VZHoldingsStockListText(const QList<VZHoldingRow>& rows);

// "yyyyMMddHHmm" of the local time now.
QString VZHoldingsTimeNow();
