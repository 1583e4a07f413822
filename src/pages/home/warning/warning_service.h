// The price-warning service as both warning pages reach it: the request texts (host "alarm" behind the
// quote server), who the request is for, the send, the record parser of the service's XML answers, and
// how a threshold's text reads as an exact decimal (hundredths).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <compare>
#include <cstdint>
#include <optional>

#include "kit/vz_decimal.h"

class CVZStuffBaseStruct;
class CVZString16;

constexpr int kVZWarningTipHeight = 120;
// What a request asks the service: its address's reqtype. Saving, deleting and changing a warning act.
inline constexpr const char* kVZWarningAddVerb = "addalarm";
inline constexpr const char* kVZWarningDeleteVerb = "deletealarm";
inline constexpr const char* kVZWarningChangeVerb = "setalarmvalue";
// Tabs of the list, as the service's "state=" reads them.
constexpr int kVZWarningStateActive = 1;
constexpr int kVZWarningStateHistory = 3;

// A typed threshold: digits with at most one "." (blanks around are trimmed), rounded half up to
// hundredths, so what is compared, sent ("%.2f") and shown never passes through a binary float. No value
// for anything else (empty, a second ".", a sign, letters, over 15 whole digits); 15 whole digits, beyond
// money, read as the largest value, above every bound.
std::optional<VZDecimal> VZWarningValue(const QString& text);
// A label's number as a float reading of it would take it: blanks, a sign, digits, one ".", digits,
// then anything ("2.50%", "-3.20%"), in hundredths; 0 for "--" or no number.
VZDecimal VZWarningLabelValue(const QString& text);

// 99999.99 and 10, the upper bounds of the price and percent conditions.
inline constexpr VZDecimal kVZWarningPriceMax = VZDecimal::FromFen(9999999);
inline constexpr VZDecimal kVZWarningPercentMax = VZDecimal::FromInt(10);

// The integer a number reading of a text gives: blanks, a sign, digits; 0 for anything else.
int VZWarningIntValue(const QString& text);

// Who a request is for: the account trimmed and percent-encoded, the user id as stored.
struct VZWarningIdentity {
  QString account;
  QString userId;
};
// Null when either is missing or empty.
std::optional<VZWarningIdentity> VZWarningIdentityOf(const CVZString16* account, const CVZString16* userId);
// The current user's, through the id convertor; null without one.
std::optional<VZWarningIdentity> VZWarningCurrentIdentity();
// Whether a user may keep warnings: no id convertor counts as yes, as the pages read it.
bool VZWarningUserRegistered();

// The request texts.
QString VZWarningSelectText(int instanceId, const QString& account);
QString VZWarningSelectStateText(int instanceId, int state, const QString& account);
QString VZWarningDeleteText(int instanceId, int warningId, const VZWarningIdentity& who);
QString VZWarningChangeText(int instanceId, int warningId, VZDecimal value, const VZWarningIdentity& who);
QString VZWarningTemplatesText(int instanceId, const VZWarningIdentity& who);
QString VZWarningAddText(int instanceId, const QString& conditions, int pushOn, int smsOn,
                         const VZWarningIdentity& who);
QString VZWarningHeadText(int instanceId, const QString& code);

// One switched-on condition of the add page.
struct VZWarningCondition {
  QString itemName;
  VZDecimal value;
};
// "&arr0=a,12.50|d,3.00"; empty without conditions.
QString VZWarningConditionList(const QList<VZWarningCondition>& conditions);
// "&stockcode=<code>&stockname=<trimmed, encoded name>".
QString VZWarningStockPart(const QString& code, const QString& name);

// Sends a text at once (flag 1, no data part) for the page and instance.
void VZWarningSend(int pageId, int instanceId, const QString& text);

// The bytes of an XML answer (the document's UTF-8 up to its first NUL); null for any other answer, or an
// answer without text (after an assertion line).
QByteArray VZWarningXmlBytes(CVZStuffBaseStruct* answer);

// Reads the service's answers into records of slots. A record holds one text per slot, "-" until its
// element comes; the names that open a record append a new one. The root met is the request type. An
// element's text is kept whole (pieces split by entities or lines are joined); a text of only a line end
// is ignored. A plain (not CDATA) "state" text is also kept as the last state read.
class WarningRecordParser {
 public:
  WarningRecordParser(QStringList slotNames, QStringList rootNames, QStringList openerNames);

  // Until prepared, every element met writes an assertion line and the answer has no effect.
  void prepare() { m_bPrepared = true; }
  bool isPrepared() const { return m_bPrepared; }
  // Runs over a whole document; false (after a trace line) when it is not well formed. External entities
  // are never read.
  bool parse(const QByteArray& document);

  int slotOf(const QString& name) const { return m_slots.indexOf(name); }
  // The request type of the last document, null when its root is none of the root names.
  const QString& requestType() const { return m_requestType; }
  void clearRequestType() { m_requestType = QString(); }
  QList<QStringList>& records() { return m_records; }
  const QList<QStringList>& records() const { return m_records; }
  // A record's slot text, "-" when missing.
  QString entry(int record, const QString& slot) const;
  int warningState() const { return m_nWarningState; }
  void setWarningState(int state) { m_nWarningState = state; }

 private:
  void startElement(const QString& name);
  void store(const QString& name, const QString& text, bool plain);

  QStringList m_slots;
  QStringList m_roots;
  QStringList m_openers;
  QList<QStringList> m_records;
  QString m_requestType;
  int m_nWarningState = kVZWarningStateActive;
  bool m_bPrepared = false;
};
