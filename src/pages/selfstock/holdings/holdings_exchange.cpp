/*
 * Keeps one set of account fields, _dic, in step with the local record, the holdings service and
 * the back office. The send methods build a request text and pass it to the m_send callback;
 * answers come back through the handle methods, which turn them into text or XML and merge them
 * into _dic. A service answer is read according to m_lastReqType, the kind of the latest read,
 * save or delete. Back-office answers are told apart by their content, and a save goes out once
 * both the positions and the account document have been taken.
 */
#include "pages/selfstock/holdings/holdings_exchange.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/packet_head.h"
#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "pages/selfstock/holdings/holdings_records.h"

namespace {

// Elements taken from a back-office document; they are stored in lower case, which is how the rest
// of the code looks them up.
const char* const kXmlFields[] = {"ZQMC", "USRID", "ZQDM", "GPSL", "YYB_CBJG", "WTID",
                                  "ZJZH", "ZHLX",  "HBLX", "ZJYE", "SJTBSJ"};
// The parts of one holding, in the order they are joined into a stocklist row.
const char* const kRowFields[] = {"zqmc", "zqdm", "gpsl", "yyb_cbjg"};

bool IsXmlField(const QString& name) {
  for (const char* f : kXmlFields)
    if (name == QLatin1String(f)) return true;
  return false;
}

QString ExchangeKey(const char* key) {
  return QString::fromLatin1(key);
}

}  // namespace

// Each 16-bit unit carries two bytes of the answer, low byte first, and the text ends at the first
// zero byte. Units 0x6261 and 0x0063 give the bytes of "abc". A null answer, or one that is
// neither XML nor text, gives nullopt rather than empty bytes.
std::optional<QByteArray> VZHoldingsAnswerBytes(const CVZStuffBaseStruct* answer) {
  if (!answer || !(answer->IsXmlData() || answer->IsTextData())) return std::nullopt;
  const CVZString16* text = static_cast<const CVZStuffTextStruct*>(answer)->GetStrText();
  if (!text || !text->Ptr()) return std::nullopt;
  QByteArray bytes;
  const unsigned short* units = text->Ptr();
  const int n = text->GetLength();
  bytes.reserve(n * 2);
  for (int i = 0; i < n; ++i) {
    bytes.append(static_cast<char>(units[i] & 0xFF));
    bytes.append(static_cast<char>(units[i] >> 8));
  }
  const qsizetype end = bytes.indexOf('\0');
  return end < 0 ? bytes : bytes.left(end);
}

QString VZHoldingsUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode() returns a lazy result that is converted when assigned to a QString. With auto here,
  // hasError() would be asked before any byte had been decoded.
  QString text = decoder.decode(bytes);
  return decoder.hasError() ? QString() : text;
}

void VZHoldingsExchange::send(int requestType, int pageId, const QString& text) {
  // A text the writer refused (logged there) goes nowhere.
  if (m_send && !text.isEmpty()) m_send(requestType, pageId, text);
}

// Merges rather than replaces: fields the text does not name keep their earlier values. A
// stocklist also goes to the m_readStockList callback, before it is stored.
void VZHoldingsExchange::parserData(const QString& formText) {
  for (const auto& [key, value] : VZHoldingsFormPairs(formText)) {
    if (key == QLatin1String("stocklist") && m_readStockList) m_readStockList(value);
    _dic.insert(key, value);
  }
}

bool VZHoldingsExchange::showLocalCopy(const QString& user, const QString& zjzh) {
  const std::optional<QString> local = VZReadHoldingsRecord(kVZHoldingsKeyLocalData);
  if (!local) return false;
  const QString text = VZHoldingsUnescape(*local);
  // The copy counts as this account's only if usrid and zjzh stand next to each other in this
  // order, so the order of fields in the saved form matters here.
  if (!text.contains(QStringLiteral("usrid=%1&zjzh=%2").arg(user, zjzh))) return false;
  _bHaveGetDataFromLocal = true;
  parserData(text);
  return true;
}

// The local copy fills the fields while the answer is awaited; the request goes out whether or not
// a copy was found.
void VZHoldingsExchange::sendRead(const QString& user, const QString& zjzh) {
  showLocalCopy(user, zjzh);
  m_lastReqType = VZHoldingsRequestKind::Read;
  send(0, kPageHoldingsAccount, VZHoldingsReadText(m_nInstanceId, user, zjzh));
}

// The same escaped form goes to the local record and to the service. A failed local write shows a
// tip but does not hold back the request. Only the virtual page passes the current time into the
// form.
void VZHoldingsExchange::sendSave() {
  const QString form = VZHoldingsFormText(_dic, m_bVirtualPage ? VZHoldingsTimeNow() : QString());
  const QString escaped = VZHoldingsEscape(form);
  if (!VZWriteHoldingsRecord(kVZHoldingsKeyLocalData, escaped))
    QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kVZHoldingsSaveFailedTip));
  m_lastReqType = VZHoldingsRequestKind::Save;
  send(0, kPageHoldingsAccount, VZHoldingsSaveText(m_nInstanceId, escaped));
}

void VZHoldingsExchange::sendDelete(const QString& user, const QString& zjzh) {
  // Local records stay as they are until the answer arrives in handleServiceText.
  m_lastReqType = VZHoldingsRequestKind::Delete;
  send(0, kPageHoldingsAccount, VZHoldingsDeleteText(m_nInstanceId, user, zjzh));
}

QString VZHoldingsExchange::backOfficeParams(const QString& user, const QString& zjzh) const {
  return VZHoldingsEscape(VZHoldingsParamList(user, zjzh, field("hblx"), field("wtid")));
}

// The local copy is merged before the parameters are built, since it can supply the hblx and wtid
// they need. m_lastReqType is left alone, as handleBackOfficeXml does not consult it.
void VZHoldingsExchange::sendBackOfficePositions(const QString& user, const QString& zjzh) {
  showLocalCopy(user, zjzh);
  send(0, kPageHoldingsAccount,
       VZHoldingsBackOfficePositionsText(m_nInstanceId, backOfficeParams(user, zjzh)));
}

void VZHoldingsExchange::sendBackOfficeAccount(const QString& user, const QString& zjzh) {
  send(0, kPageHoldingsAccount, VZHoldingsBackOfficeAccountText(m_nInstanceId, backOfficeParams(user, zjzh)));
}

void VZHoldingsExchange::sendFundSummary() {
  send(kTradeRequestBusiness, kPageTradePositions, VZHoldingsFundSummaryText(m_nInstanceId));
}

void VZHoldingsExchange::sendTradePositions() {
  send(kTradeRequestBusiness, kPageTradePositions, VZHoldingsTradePositionsText(m_nInstanceId));
}

void VZHoldingsExchange::handleServiceAnswer(const CVZStuffBaseStruct* answer) {
  const std::optional<QByteArray> bytes = VZHoldingsAnswerBytes(answer);
  if (!bytes) return;
  handleServiceText(VZHoldingsUnescape(VZHoldingsUtf8(*bytes)));
}

// The fields are merged before the kind is looked at, whichever request is being answered.
void VZHoldingsExchange::handleServiceText(const QString& text) {
  parserData(text);
  switch (m_lastReqType) {
    case VZHoldingsRequestKind::Save:
      if (text == QLatin1String("1")) _bHaveGetDataFromWeb = true;
      break;
    case VZHoldingsRequestKind::Delete: {
      _bHaveGetDataFromWeb = false;
      VZRecordBatch batch;
      VZRemoveHoldingsRecord(kVZHoldingsKeyUsrid);
      VZRemoveHoldingsRecord(kVZHoldingsKeyZjzh);
      VZRemoveHoldingsRecord(kVZHoldingsKeyLastReqTimeWeb);
      VZRemoveHoldingsRecord(kVZHoldingsKeyLastReqTime);
      batch.Commit();
      break;
    }
    case VZHoldingsRequestKind::Read:
      // An answer without usrid= leaves the records and flags alone, though its text is still kept
      // under "chicang".
      if (text.contains(QLatin1String("usrid="))) {
        _bHaveGetDataFromWeb = true;
        VZRecordBatch batch;
        VZWriteHoldingsRecord(kVZHoldingsKeyUsrid, VZHoldingsUserId());
        VZRemoveHoldingsRecord(kVZHoldingsKeyDelUserId);
        VZWriteHoldingsRecord(kVZHoldingsKeyLastReqTimeWeb, VZHoldingsTimeNow());
        _bHaveGetDataFromLocal = false;
        // Stored escaped because showLocalCopy unescapes what it reads.
        VZWriteHoldingsRecord(kVZHoldingsKeyLocalData, VZHoldingsEscape(text));
        batch.Commit();
      }
      _dic.insert(ExchangeKey("chicang"), text);
      break;
  }
}

void VZHoldingsExchange::handleBackOfficeAnswer(const CVZStuffBaseStruct* answer) {
  const std::optional<QByteArray> bytes = VZHoldingsAnswerBytes(answer);
  if (bytes) handleBackOfficeXml(*bytes);
}

// Positions become rows such as "A|600000|100|9.5", joined by '#' in stocklist. A document
// containing ZJYE is the account document, whose values stay single fields.
void VZHoldingsExchange::handleBackOfficeXml(const QByteArray& xml) {
  // The document is read into a copy of the fields, taken only when it reads through to its end.
  VZHoldingsFields dic = _dic;
  bool empty = true;
  bool accountDocument = false;
  QString current;
  // Rows are appended below, so a list left from an earlier answer would have its holdings
  // repeated.
  dic.remove(ExchangeKey("stocklist"));
  QXmlStreamReader reader(xml);
  reader.setNamespaceProcessing(true);
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    // raiseError ends the loop and sets hasError, so a document that declares its own entities is
    // dropped like a malformed one.
    if (token == QXmlStreamReader::DTD && !reader.entityDeclarations().isEmpty()) {
      reader.raiseError(QStringLiteral("entity declarations"));
    } else if (token == QXmlStreamReader::StartElement) {
      current = reader.name().toString();
      if (current == QLatin1String("ZJYE")) accountDocument = true;
    } else if (token == QXmlStreamReader::Characters && IsXmlField(current)) {
      dic.insert(current.toLower(), reader.text().toString());
    } else if (token == QXmlStreamReader::EndElement) {
      // Without this, the white space between two elements would be stored as the value of the
      // field just closed.
      current.clear();
      if (reader.name() != QLatin1String("ROW") || accountDocument) continue;
      empty = false;
      bool whole = true;
      for (const char* f : kRowFields) whole = whole && dic.contains(ExchangeKey(f));
      if (!whole) continue;
      const QString row = QStringList{dic.value(ExchangeKey("zqmc")), dic.value(ExchangeKey("zqdm")),
                                      dic.value(ExchangeKey("gpsl")), dic.value(ExchangeKey("yyb_cbjg"))}
                              .join('|');
      const auto list = dic.constFind(ExchangeKey("stocklist"));
      dic.insert(ExchangeKey("stocklist"), list == dic.constEnd() ? row : *list + '#' + row);
      // Cleared so that a later row lacking a field is not completed with this row's value.
      for (const char* f : kRowFields) dic.remove(ExchangeKey(f));
    }
  }
  // _dic, the flags and the records are still untouched here, so a broken or cut-off document
  // changes nothing.
  if (reader.hasError()) {
    Fun_Vz_Trace_ToFile("holdings: back-office document refused: %s", qPrintable(reader.errorString()));
    return;
  }
  _dic = dic;
  // The account, the time and the save that may follow land together.
  VZRecordBatch batch;
  if (!accountDocument) {
    // A positions document that yields no complete row sets no flag and writes no record.
    if (!empty && _dic.contains(ExchangeKey("stocklist"))) {
      _bHaveGetDataFromWeb = true;
      _bCXSChicangOk = true;
      // Asked without a recorded account, the back office names it in its account document.
      VZWriteHoldingsRecord(kVZHoldingsKeyZjzh,
                            strZjzhId.isEmpty() ? _dic.value(ExchangeKey("zjzh")) : strZjzhId);
      VZWriteHoldingsRecord(kVZHoldingsKeyLastReqTime, VZHoldingsTimeNow());
    }
  } else {
    _bZjyeDataOk = true;
  }
  // If the positions come first, only _bCXSChicangOk is set and nothing is sent; the account
  // document then sets the second flag and triggers the save. Neither flag is reset here.
  if (_bCXSChicangOk && _bZjyeDataOk) sendSave();
  VZCommitHoldingsSave(batch);
}
