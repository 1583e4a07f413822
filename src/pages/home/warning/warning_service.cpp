/*
 * Builds the warning service's request texts, sends them, and turns its XML answers into records.
 * A page takes an identity, passes it to one of the text builders and hands the result to
 * VZWarningSend; a text that could not be built is empty and is dropped there. An answer goes
 * through VZWarningXmlBytes into a WarningRecordParser, which must be prepared before it parses,
 * and the page then reads entries by slot name. Thresholds stay exact decimals from the typed text
 * to the request.
 */
#include "pages/home/warning/warning_service.h"

#include <QXmlStreamReader>

#include <cstring>
#include <string>

#include "app/login_later.h"
#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"

namespace {

constexpr int kMaxDigits = 15;
constexpr int kValuePlaces = 2;

// True for an empty text, which VZWarningValue relies on when a number has no fraction.
bool IsAsciiDigits(QStringView text) {
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}
constexpr const char* kEmptyEntry = "-";

// The alarm service's request: its address line goes without the line end, as it always has.
QString Frame(int instanceId, int requestId, const QString& query) {
  return VZRequestText(instanceId, requestId)
      .line("host", QStringLiteral("alarm"))
      .line("url", QStringLiteral("index.php?reqtype=") + query)
      .leaveLastLineOpen()
      .text()
      .value_or(QString());
}

// Both values are joined as they are, so they must already be encoded, as VZWarningIdentityOf
// leaves them.
QString Tail(const VZWarningIdentity& who) {
  return QStringLiteral("&account=") + who.account + QStringLiteral("&userid=") + who.userId +
         QStringLiteral("&platform=iphone");
}

// Matches exactly one line end; a line end followed by indentation counts as real text.
bool IsLineEnd(const QString& text) {
  return text == QLatin1String("\r\n") || text == QLatin1String("\n");
}

}  // namespace

// ---- thresholds

std::optional<VZDecimal> VZWarningValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.startsWith(u'+') || t.startsWith(u'-')) return std::nullopt;
  // "12.345" gives 12.35 here, and most input ends at this line.
  if (const std::optional<VZDecimal> value = VZDecimal::ParseRounded(t, kValuePlaces)) return value;
  // Too many whole digits for money, but still a number that a bound refuses.
  const qsizetype point = t.indexOf(u'.');
  const QStringView whole = QStringView(t).left(point < 0 ? t.size() : point);
  const QStringView fraction = point < 0 ? QStringView() : QStringView(t).mid(point + 1);
  // The lower limit matters: a shorter text was refused for some other reason, such as a letter,
  // and must not turn into the largest value.
  if (whole.size() <= VZDecimal::kMaxWholeDigits || whole.size() > kMaxDigits || !IsAsciiDigits(whole) ||
      !IsAsciiDigits(fraction))
    return std::nullopt;
  // Serves only to fail a comparison with an upper bound such as 99999.99; it is not an amount to
  // send.
  return VZDecimal::FromUnits(INT64_MAX);
}

VZDecimal VZWarningLabelValue(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  qsizetype end = i;
  while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128) ++end;
  if (end < text.size() && text[end] == u'.') {
    ++end;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128) ++end;
  }
  // Only the unsigned digits are passed on, because VZWarningValue refuses a sign. For "-3.20%"
  // that is "3.20", negated below; for "--" it is an empty text, which ends as 0.
  const std::optional<VZDecimal> value = VZWarningValue(text.mid(i, end - i));
  if (!value) return VZDecimal();
  return negative ? -*value : *value;
}

int VZWarningIntValue(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  // Clamping after each digit keeps the product far inside 64 bits however long the text is, and
  // the result fits an int with either sign: "99999999999" gives 2147483647.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i].unicode() - '0'), INT32_MAX);
  return static_cast<int>(negative ? -value : value);
}

// ---- who and what is sent

std::optional<VZWarningIdentity> VZWarningIdentityOf(const CVZString16* account, const CVZString16* userId) {
  const QString a = CopyVZStringToNsString(account);
  const QString u = CopyVZStringToNsString(userId);
  if (a.isNull() || u.isNull()) return std::nullopt;
  // The user id is encoded like the account, so no "&" or "=" of it reaches the service as syntax.
  return VZWarningIdentity{Tools::getEncodeUrlString(a.trimmed()), Tools::getEncodeUrlString(u)};
}

std::optional<VZWarningIdentity> VZWarningCurrentIdentity() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor) return std::nullopt;
  return VZWarningIdentityOf(convertor->GetUserAccount(), convertor->GetUserId());
}

bool VZWarningUserRegistered() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  return !convertor || convertor->IsUserAccountRegistered();
}

// The account goes into the address unchanged, so the caller passes it already encoded.
QString VZWarningSelectText(int instanceId, const QString& account) {
  return Frame(instanceId, kRequestIdWarningList,
               QStringLiteral("selectalarm&account=") + account + QStringLiteral("&platform=iphone"));
}

QString VZWarningSelectStateText(int instanceId, int state, const QString& account) {
  return Frame(instanceId, kRequestIdWarningList,
               QStringLiteral("selectalarm&state=%1&account=").arg(state) + account +
                   QStringLiteral("&platform=iphone"));
}

QString VZWarningDeleteText(int instanceId, int warningId, const VZWarningIdentity& who) {
  // The numbers are filled in before the tail is joined. An encoded account can hold "%20", which
  // a later arg() call would take for a placeholder; the other builders keep the same order.
  return Frame(
      instanceId, kRequestIdWarningList,
      QStringLiteral("%1&id=%2").arg(QLatin1String(kVZWarningDeleteVerb)).arg(warningId) + Tail(who));
}

QString VZWarningChangeText(int instanceId, int warningId, VZDecimal value, const VZWarningIdentity& who) {
  return Frame(instanceId, kRequestIdWarningList,
               QStringLiteral("%1&id=%2&value=%3")
                       .arg(QLatin1String(kVZWarningChangeVerb))
                       .arg(warningId)
                       .arg(value.Format2()) +
                   Tail(who));
}

QString VZWarningTemplatesText(int instanceId, const VZWarningIdentity& who) {
  return Frame(instanceId, kRequestIdWarningAdd, QStringLiteral("gettemplates") + Tail(who));
}

QString VZWarningAddText(int instanceId, const QString& conditions, int pushOn, int smsOn,
                         const VZWarningIdentity& who) {
  return Frame(instanceId, kRequestIdWarningAdd,
               QLatin1String(kVZWarningAddVerb) + conditions +
                   QStringLiteral("&pushwarning=%1&smswarning=%2").arg(pushOn).arg(smsOn) + Tail(who));
}

QString VZWarningHeadText(int instanceId, const QString& code) {
  return VZRequestText(instanceId, kRequestIdStockHead).line("stockcode", code).text().value_or(QString());
}

QString VZWarningConditionList(const QList<VZWarningCondition>& conditions) {
  if (conditions.isEmpty()) return QStringLiteral("");
  QStringList parts;
  // The item name is not encoded, so it must be free of the "," and "|" that separate the parts.
  for (const VZWarningCondition& c : conditions) parts << c.itemName + u',' + c.value.Format2();
  return QStringLiteral("&arr0=") + parts.join(u'|');
}

QString VZWarningStockPart(const QString& code, const QString& name) {
  return QStringLiteral("&stockcode=") + code + QStringLiteral("&stockname=") +
         Tools::getEncodeUrlString(name.trimmed());
}

void VZWarningSend(int pageId, int instanceId, const QString& text) {
  // A text the writer refused (logged there) goes nowhere.
  if (text.isEmpty()) return;
  // The request gets a buffer of its own for the call.
  std::u16string units = text.toStdU16String();
  // The length counts UTF-16 units, not bytes, and no terminator is included.
  QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, pageId, instanceId,
                                               reinterpret_cast<unsigned short*>(units.data()),
                                               static_cast<int>(units.size()), nullptr, 0, 1);
}

QByteArray VZWarningXmlBytes(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsXmlData()) return QByteArray();
  const CVZString16* text = static_cast<CVZStuffTextStruct*>(answer)->GetStrText();
  if (!text || !text->Ptr()) {
    VZ_ASSERT_FAIL();
    return QByteArray();
  }
  const char* bytes = reinterpret_cast<const char*>(text->Ptr());
  // The text's 16-bit units hold packed UTF-8 bytes, two to a unit, so 10 units allow at most 20
  // bytes. The limit keeps strnlen inside the text when it has no NUL.
  const size_t most = static_cast<size_t>(text->GetLength()) * 2;
  return QByteArray(bytes, static_cast<qsizetype>(strnlen(bytes, most)));
}

// ---- WarningRecordParser

WarningRecordParser::WarningRecordParser(QStringList slotNames, QStringList rootNames,
                                         QStringList openerNames)
    : m_slots(std::move(slotNames)), m_roots(std::move(rootNames)), m_openers(std::move(openerNames)) {}

QString WarningRecordParser::entry(int record, const QString& slot) const {
  const int s = slotOf(slot);
  // An unknown slot name gives index -1 and reads as "-", just like a slot that was never filled,
  // so callers cannot tell the two apart.
  if (record < 0 || record >= m_records.size() || s < 0 || s >= m_records.at(record).size())
    return QString::fromLatin1(kEmptyEntry);
  return m_records.at(record).at(s);
}

void WarningRecordParser::startElement(const QString& name) {
  if (m_roots.contains(name)) m_requestType = name;
  // Tested apart from the root names, so one element may both set the request type and open a
  // record. Each record gets a place for every slot, which lets slotOf index it directly.
  if (m_openers.contains(name)) {
    QStringList record;
    for (int i = 0; i < m_slots.size(); ++i) record << QString::fromLatin1(kEmptyEntry);
    m_records << record;
  }
}

// Fills the newest record only; text met before any opener is dropped, and a repeated element
// overwrites the earlier text. With slots "id" and "value" and opener "item",
// <item><id>7</id></item> leaves "7" and "-".
void WarningRecordParser::store(const QString& name, const QString& text, bool plain) {
  if (text.isEmpty() || IsLineEnd(text)) return;
  if (plain && name == QLatin1String("state")) m_nWarningState = VZWarningIntValue(text);
  const int s = slotOf(name);
  if (s < 0 || m_records.isEmpty() || s >= m_records.last().size()) return;
  m_records.last()[s] = text;
}

// New records are appended to those already held, so a caller that wants only this document's
// records clears the list first.
bool WarningRecordParser::parse(const QByteArray& document) {
  // Read as UTF-8 whatever the declaration names, as the answer's bytes are.
  const QString text = VZRewriteXmlDeclarationToUtf8(QString::fromUtf8(document));
  QXmlStreamReader reader(text);
  // With namespaces processed, name() is the local part, so slot, root and opener names are given
  // without a prefix.
  reader.setNamespaceProcessing(true);
  QString element;
  QString pending;
  bool pendingPlain = false;
  // Text arrives in pieces, so it is collected and stored once, when the next tag starts or ends.
  auto flush = [&] {
    if (!element.isNull()) store(element, pending, pendingPlain);
    pending.clear();
    pendingPlain = false;
  };
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        // Leaving before the element is set also makes the text that follows be skipped, so an
        // unprepared parser stores nothing.
        if (!m_bPrepared) {
          VZ_ASSERT_FAIL();
          break;
        }
        flush();
        element = reader.name().toString();
        startElement(element);
        break;
      case QXmlStreamReader::EndElement:
        flush();
        // Text between a closing tag and the next opening one belongs to no element, so a parent's
        // text after its child is ignored.
        element = QString();
        break;
      case QXmlStreamReader::Characters:
        if (element.isNull()) break;
        pending += reader.text();
        // One plain piece marks the whole text as plain, but a bare line end beside a CDATA
        // section does not.
        if (!reader.isCDATA()) pendingPlain = pendingPlain || !IsLineEnd(reader.text().toString());
        break;
      default:
        break;
    }
  }
  if (reader.hasError()) {
    Fun_Vz_Trace_ToFile("price warnings: an answer that is not well formed (%s), dropped",
                        reader.errorString().toUtf8().constData());
    // Records opened before the error are incomplete, so the whole list goes, including any kept
    // from earlier documents.
    m_records.clear();
    m_requestType = QString();
    return false;
  }
  if (!m_bPrepared) m_requestType = QString();
  return true;
}
