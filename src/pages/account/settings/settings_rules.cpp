/*
 * Holds the fixed decisions of the settings pages as free functions without state: the command
 * behind a row, layout figures, list parsing and paging, contact links and the request text for a
 * picked row. For the recommended apps they form a chain: VZRecommendListDue decides whether to
 * ask, the url functions build the address, VZRecommendListOf parses the answer and
 * VZRecommendEntriesForFile prepares it for saving.
 */
#include "pages/account/settings/settings_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "config/page_ids.h"
#include "pages/web/web_page_rules.h"
#include "ui/look.h"

namespace {

// Indexed by section, then row: section 1, row 2 gives -5. The bounds in VZSystemConfigCommand
// repeat the sizes 5 and 4, so they have to change together.
constexpr int kCommandType[5][4] = {
    {0, 0, 0, 0}, {-3, -4, -5, 0}, {kVZFeedbackCacheId, 4, 10, 0}, {-2, 0, 0, 0}, {0, 0, 0, 0},
};

constexpr double kRowHeight = kVZRowHeight;
// The strip heights have to hold the icon frames: the first line of icons ends at 10.5 + 74 =
// 84.5, the second at 99 + 74 = 173.
constexpr double kStripOneLine = 93.25;
constexpr double kStripTwoLines = 187.5;

constexpr char kOwnPath[] = "/htdocs/vz/interface/productuse/iphone_own";
constexpr char kOtherPath[] = "/htdocs/vz/interface/productuse/iphone_other_%1";

// A picked row's lookup; the login page's branch lookup adds its reqctrl line after the controls.
VZRequestText LookupRequest(int instance, int requestId, int control, int row, bool login) {
  VZRequestText text = VZRequestText(instance, requestId)
                           .reqtype(kTradeReqTypeValueChanged)
                           .controls({{control, QString::number(row)}});
  if (login) text.reqctrl(kTradeReqCtrlBranchLookup);
  return text;
}

}  // namespace

int VZSystemConfigCommand(int section, int row) {
  if (section < 0 || section >= 5 || row < 0 || row >= 4) return kVZCommandNone;
  return kCommandType[section][row];
}

int VZRecommendRowOf(int count) {
  if (count <= 0) return 0;
  // Counts 1 to 4 need one line, 5 and above two; there is no third line, even for 9.
  return count <= 4 ? 1 : 2;
}

// Columns are 73 apart and icons 62 wide, which leaves a gap of 11. Index 5 is the second icon of
// the lower line: x = 22 + 73 = 95, y = 99.
QRectF VZRecommendIconFrame(int index) {
  if (index < 4) return QRectF(22 + 73 * index, 10.5, 62, 74);
  return QRectF(22 + 73 * (index - 4), 99, 62, 74);
}

double VZSystemConfigRowHeight(int section, int row, int recommendRow) {
  if (section == kVZHiddenSection) return 0;
  // With no recommended apps recommendRow is 0 and the row falls through to the ordinary height.
  if (section == kVZRecommendSection && row == 0 && recommendRow > 0)
    return recommendRow == 1 ? kStripOneLine : kStripTwoLines;
  return kRowHeight;
}

// Skips leading spaces, one sign and zeros, then judges by the next character alone: " +007", "-5"
// and "yes" are true, "0", "no" and empty text are false.
bool VZTextIsTrue(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  const QChar c = text[i];
  return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

bool VZRecommendListDue(double last, double now) {
  // The comparison is strict, so a list asked exactly the interval ago is not due yet. A clock set
  // back gives a negative difference, which is not due either.
  return last <= 0 || now - last > kVZRecommendDueSeconds;
}

std::optional<QVariantList> VZRecommendListOf(const std::optional<QByteArray>& body) {
  if (!body || body->isEmpty()) return std::nullopt;
  QJsonParseError error;
  // Decoding and encoding again replaces invalid UTF-8 bytes with the replacement character, so
  // one bad byte in a text does not make the parser reject the whole answer.
  const QJsonDocument document = QJsonDocument::fromJson(QString::fromUtf8(*body).toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  QVariantList entries;
  // Elements that are no objects are dropped, so each entry can be read as a map. An empty array
  // gives an empty list, not nullopt, and callers treat that as a valid page.
  for (const QJsonValue& value : document.array())
    if (value.isObject()) entries.append(value.toObject().toVariantMap());
  return entries;
}

int VZNextRecommendPage(int size) {
  // Rounds up to the pages already begun and adds one. With pages of 20: 0 entries give 1, 20 give
  // 39 / 20 + 1 = 2, and 25 give 44 / 20 + 1 = 3.
  return (size + kVZRecommendPageSize - 1) / kVZRecommendPageSize + 1;
}

QString VZRecommendOwnUrl(const QString& base) {
  return base + QLatin1String(kOwnPath);
}

QString VZRecommendOtherUrl(const QString& base, int page) {
  // The page is put into the path before it is joined to the base, so a percent sign in the base
  // is not taken for a place marker.
  return base + QString::fromLatin1(kOtherPath).arg(page);
}

QVariantList VZRecommendEntriesForFile(const QVariantList& entries) {
  QVariantList out;
  for (const QVariant& entry : entries) {
    QVariantMap map = entry.toMap();
    // A QImage is no property list type. The map is a copy, so the caller's entries keep their
    // pictures.
    map.remove(QStringLiteral("image"));
    out.append(map);
  }
  return out;
}

QString VZAboutVersionLine(const QString& version) {
  return QStringLiteral("Vision %1").arg(version);
}

QString VZAboutContactUrl(int row, const QString& value) {
  // Avoids a bare "tel:" or "mailto:" without a target.
  if (value.isEmpty()) return QString();
  switch (row) {
    case 0:
      return QStringLiteral("tel:") + value;
    case 1:
      return QStringLiteral("mailto:") + value;
    default:
      return value;
  }
}

QStringList VZPickerRowsOf(const QString& text, int maxRow) {
  QStringList rows = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Empty lines are gone before the limit applies, so "a\n\nb" counts as two rows. A negative
  // maxRow means no limit, 0 gives no rows.
  if (maxRow >= 0 && rows.size() > maxRow) rows = rows.mid(0, maxRow);
  return rows;
}

QString VZPickerChoiceText(const QString& first, const std::optional<QString>& second) {
  if (!second) return first;
  QString tail = *second;
  // The first character is cut off when more follow: "0A" becomes "A", while a lone "A" stays.
  // With first "12" both give "12###帐户类型(A)".
  if (tail.size() > 1) tail.remove(0, 1);
  if (tail.isEmpty()) return first;
  return first + QStringLiteral("###帐户类型(%1)").arg(tail);
}

std::optional<QString> VZSwitchServerRequest(int page, int instance, int row, int* type) {
  int id = 0;
  int control = 0;
  bool login = false;
  int requestType = kTradeRequestBusiness;
  switch (page) {
    case kPageTradeLogin:
      id = kRequestIdTradeBranchLookup;
      control = kTradeCtrlBranch;
      login = true;
      requestType = int(kRequestTypePage);
      break;
    case kPageBankToSec:
      id = kRequestIdBankToSecurities;
      control = kTradeCtrlBankInRow;
      break;
    case kPageSecToBank:
      id = kRequestIdSecuritiesToBank;
      control = kTradeCtrlBankOutRow;
      break;
    default:
      // A page without such a lookup leaves *type unwritten, so callers must test the result
      // before using it.
      return std::nullopt;
  }
  // type may be null when the caller needs just the text.
  if (type) *type = requestType;
  return LookupRequest(instance, id, control, row, login).text();
}
