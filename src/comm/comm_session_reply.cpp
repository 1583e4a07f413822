// The session reply: on the quote link it completes the login (passport, account change, cookie, tip,
// node resources, behaviour-upload server, then the refresh, delete and next-server flags), logs the
// trading account in again when the trading login left its details for that, and moves the user off the
// login page. The behaviour-upload link's reply switches usage statistics on or off.
//
// The passport, the cookie, the password digest and the trading passwords pass through here; none of them
// is ever logged.
#include <QByteArray>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "comm/comm_login_upcalls.h"
#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "comm/comm_upcalls.h"
#include "comm/packet_head.h"
#include "comm/trade_relogin_upcalls.h"
#include "config/affair_analyzer.h"
#include "config/config_manager.h"
#include "config/config_upcalls.h"
#include "config/id_convertor.h"
#include "config/node_manager.h"
#include "config/page_ids.h"
#include "config/resource_files.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/text_codec.h"
#include "kit/text_pieces.h"
#include "kit/vz_file.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"

namespace {

constexpr const char* kVarUserChanged = "UserChanged";
constexpr const char* kVarKLineParamReceived = "KLineParamReceived";
constexpr const char* kSessionReplyVarAutoLogin = "AutoLogin";
constexpr const char* kPublicAuthor = "author";
constexpr const char* kPublicWebKey = "webkey";
constexpr const char* kPublicTipBackground = "wenxinTipsBackgroundKey";
constexpr char16_t kPublicTipBackgroundValue[] = u"wenxinTipsBackgroundValue";
constexpr const char* kPublicTipUrl = "wenxinTipsUrlKey";
constexpr const char* kNotifyUserName = "StartUpdateUserName";
constexpr char16_t kRecordTipId[] = u"tipID";
constexpr char16_t kRecordTip[] = u"wenxinKey";
constexpr const char* kTipDialogNib = "WenxinTipsView";
constexpr const char* kTipPlist = "wenxinTip";
constexpr const char* kTipPlistDate = "olddate";
constexpr const char* kLastAccountFile = "lastAccount.txt";
constexpr const char* kLastAccountInput = "userInputName";
constexpr const char* kLastAccountLogin = "userLoginName";
// Accounts the login made up for a typed name keep the typed name as their login name.
constexpr char16_t kMadeUpAccountPrefix[] = u"mx_";
// Has to equal the number of units in the prefix above, because it is the count handed to
// compare(); a mismatch would make the test fail or match too much.
constexpr int kMadeUpAccountPrefixLength = 3;
constexpr const char* kKeepOnlineFile = "weituojiaoyikeeponlinetime.txt";
// The window used when the keep-online file is absent or its number lies outside the two limits
// below.
constexpr double kReloginWindowSeconds = 600;
constexpr long kKeepOnlineMinMinutes = 5;
constexpr long kKeepOnlineMaxMinutes = 180;
constexpr int kStringNewsLoginUrl = 601;
constexpr int kStringTipLimitOn = 10050;
constexpr int kStringTipLimitHours = 10052;
constexpr int kMinTipUnits = 3;
constexpr int kCheckAccountDelayMs = 1000;
// This bound is exclusive and the one below is inclusive: a head page from 2000 to 65534 is
// accepted as a page to open.
constexpr uint32_t kHeadPageLast = 65535;
constexpr uint32_t kHeadPageFirst = 2000;

// An empty text gives an empty string before Ptr() is looked at, so callers can compare and
// measure the result without a null check.
std::u16string SessionReplyUnits(const CVZString16& text) {
  const int n = text.GetLength();
  return n > 0 ? std::u16string(reinterpret_cast<const char16_t*>(text.Ptr()), static_cast<size_t>(n))
               : std::u16string();
}

CVZString16 SessionReplyToString16(const std::u16string& text) {
  return CVZString16(reinterpret_cast<const unsigned short*>(text.data()), static_cast<int>(text.size()));
}

CVZString16 Key16(const char16_t* key) {
  return CVZString16(VZU16(key), static_cast<int>(std::char_traits<char16_t>::length(key)));
}

// Leading decimal number of a text, as the platform's intValue reads it: white space, a sign, digits.
template <class Char>
long LeadingNumber(const std::basic_string<Char>& text) {
  // Text after the digits is ignored and a text without digits gives 0: " -12abc" reads as -12,
  // "abc" as 0.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Stops taking digits once the value has reached 100000000000, so a long run of digits cannot
    // grow it without end; the digits left over are passed over, not treated as an error.
    if (value < 100000000000L) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// The platform's boolValue: true when, after white space, a sign and zeros, it begins with Y, T or 1-9.
bool ReadsAsTrue(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  // An empty text, a lone sign or a run of zeros ends here as false, while "+01" goes on to the 1
  // and reads as true.
  if (i >= text.size()) return false;
  const char16_t c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

bool IsSpaceOrLineEnd(char16_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x0B || c == 0x0C || c == 0x85 ||
         c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Cuts white space and line ends from both ends and leaves those inside the text. A text of
// nothing but white space gives an empty string, which HandleReplyTip relies on to drop a blank
// tip.
std::u16string Trimmed(const std::u16string& text) {
  size_t a = 0, b = text.size();
  while (a < b && IsSpaceOrLineEnd(text[a])) ++a;
  while (b > a && IsSpaceOrLineEnd(text[b - 1])) --b;
  return text.substr(a, b - a);
}

// Wall-clock time with its fraction: 100 seconds and 500000 microseconds give 100.5. Both the
// relogin window and the tip interval are differences of this value, so a change of the system
// clock shifts them.
double NowSeconds() {
  const VZTimeNow now = VZClockNow();
  return static_cast<double>(now.m_nSeconds) + now.m_nMicroseconds / 1e6;
}

// The result of the lookup goes out through found, so a caller can tell a missing variable from
// one that holds an empty text.
CVZString8 Var8(const char* name, int& found) {
  CVZString8 value;
  found = QX_Setting_Vars_Proxy::GetVariableValue(name, value, kVZDefaultSegment);
  return value;
}

// Percent-escapes the GB18030 bytes of a text for a URL, leaving the characters a URL may hold as they are.
std::string EscapeForUrl(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  // The percent sign is not in this list, so it is escaped too: "%" becomes "%25". An ampersand or
  // an equals sign stays as it is.
  static const char kKept[] = "-._~!$&'()*+,/:;=?@#";
  std::string out;
  // The bytes are taken as unsigned: with a signed char, a byte such as 0xD6 would be negative and
  // its shift would index outside kDigits. Here it gives "%D6".
  for (unsigned char c : bytes) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c != 0 && std::strchr(kKept, c) != nullptr);
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 15]);
    }
  }
  return out;
}

// The string entries of a property-list dictionary file (XML form) in the document folder; entries of
// other kinds are not kept. Empty when the file is missing or does not parse.
std::map<std::string, QString> ReadPlistStrings(const char* name) {
  // The depth counter and haveKey together pair a key with the value element that directly follows
  // it; a string without a key before it is ignored.
  std::map<std::string, QString> entries;
  CVZString8 fileName;
  fileName = name;
  CVZSmartBuffer content;
  if (!VZGetFileContent(fileName, content)) return entries;
  QXmlStreamReader xml(QByteArray(content.GetBuffer(), content.GetBufferLen()));
  int depth = 0;
  QString key;
  bool haveKey = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      // Entries of the top dictionary only: plist (1), dict (2), its key and value elements (3).
      if (depth != 3) continue;
      if (xml.name() == u"key") {
        key = xml.readElementText();
        haveKey = true;
        // readElementText has already moved past the end tag, so the end-element branch below will
        // not see it and the depth is taken back by hand.
        --depth;
      } else if (haveKey && xml.name() == u"string") {
        entries[key.toStdString()] = xml.readElementText();
        haveKey = false;
        --depth;
      } else {
        // A value of another kind uses up its key, so that a later string is not filed under it.
        // Its end tag is still to come and lowers the depth in the branch below.
        haveKey = false;
      }
    } else if (xml.isEndElement()) {
      --depth;
    }
  }
  // A file that breaks off half way gives no entries at all, rather than the ones read before the
  // error.
  if (xml.hasError()) entries.clear();
  return entries;
}

// Rewrites the whole file from the map, so entries that ReadPlistStrings did not keep are lost
// when its result is written back. Returns what the save returns.
int WritePlistStrings(const char* name, const std::map<std::string, QString>& entries) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeDTD(
      QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
  xml.writeStartElement(QStringLiteral("plist"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  xml.writeStartElement(QStringLiteral("dict"));
  for (const auto& [key, value] : entries) {
    xml.writeTextElement(QStringLiteral("key"), QString::fromStdString(key));
    xml.writeTextElement(QStringLiteral("string"), value);
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  CVZString8 fileName;
  fileName = name;
  return VZSaveFile(fileName, bytes.constData(), static_cast<int>(bytes.size()));
}

QString SessionReplyToQString(const CVZString16& text) {
  const std::u16string units = SessionReplyUnits(text);
  return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

// Reads the reply field by field; a read that would run past the end fails and leaves the position.
class ReplyReader {
 public:
  ReplyReader(const char* data, int length) : m_pData(data), m_nLength(length) {}

  // Tells a reply that ends cleanly between two fields from one cut inside a field, which the read
  // methods report as false.
  bool More() const { return m_nPos < m_nLength; }
  int Remaining() const { return m_nLength - m_nPos; }
  bool U8(uint8_t& value) {
    if (Remaining() < 1) return false;
    value = static_cast<uint8_t>(m_pData[m_nPos++]);
    return true;
  }
  bool U16(uint16_t& value) {
    if (Remaining() < 2) return false;
    value = VZReadLE16(m_pData + m_nPos);
    m_nPos += 2;
    return true;
  }
  // Hands out a pointer into the reply's own buffer, not a copy, so it is valid no longer than
  // that buffer. Comparing the count with what remains avoids adding an untested length to the
  // position. A count of 0 succeeds and moves nothing.
  bool Bytes(int count, const char*& at) {
    if (count < 0 || count > Remaining()) return false;
    at = m_pData + m_nPos;
    m_nPos += count;
    return true;
  }

 private:
  const char* m_pData;
  int m_nLength;
  int m_nPos = 0;
};

// "lastAccount.txt": the name the user logs in with. A made-up account keeps the name the user typed.
void UpdateLastAccount(const CVZString16& account) {
  std::map<std::string, QString> entries = ReadPlistStrings(kLastAccountFile);
  // A missing or unreadable file starts afresh with both names empty, so the file written below
  // has both keys.
  if (entries.empty()) {
    entries[kLastAccountInput] = QString();
    entries[kLastAccountLogin] = QString();
  }
  const std::u16string units = SessionReplyUnits(account);
  // Needs at least one unit after the prefix: "mx_" alone counts as an ordinary name. For "mx_ab"
  // with "joe" stored as the typed name, the login name becomes "joe".
  const bool madeUp =
      units.size() >= 4 && units.compare(0, kMadeUpAccountPrefixLength, kMadeUpAccountPrefix) == 0;
  entries[kLastAccountLogin] = madeUp ? entries[kLastAccountInput] : SessionReplyToQString(account);
  if (!entries.count(kLastAccountInput)) entries[kLastAccountInput] = QString();
  WritePlistStrings(kLastAccountFile, entries);
}

// Logs the trading account in again with what the trading login left, when it did so recently enough;
// otherwise forgets what it left.
void AutoTradeLogin() {
  IVZCommLoginUpcalls* ui = VZGetCommLoginUpcalls();
  // Starts at -1 and has to be exactly 1 further down; OpenHqSessionReply sets the variable to 0
  // when the account changes, which sends this function to its forgetting branch.
  int valid = -1;
  QX_Setting_Vars_Proxy::GetVariableValue(kVZVarAutoConnectValid, valid, kVZDefaultSegment);
  const double now = NowSeconds();
  int found = 0;
  const CVZString8 lastText = Var8(kVZVarLastConnectTime, found);
  // A missing time counts as 0, which lies so far back that the window test fails.
  const double last = found ? lastText.GetDouble() : 0;
  // The time is cleared as soon as it is read, so one stored time is measured against the window
  // once.
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastConnectTime, "-1", kVZDefaultSegment);

  // The file may set another window in minutes: "30" gives 1800 seconds, while "3" or "200" falls
  // outside 5 to 180 and leaves the 600 seconds.
  double window = kReloginWindowSeconds;
  CVZSmartBuffer minutesFile;
  CVZString8 minutesName;
  minutesName = kKeepOnlineFile;
  if (VZGetFileContent(minutesName, minutesFile)) {
    const long minutes =
        LeadingNumber(std::string(minutesFile.GetBuffer(), static_cast<size_t>(minutesFile.GetBufferLen())));
    if (minutes >= kKeepOnlineMinMinutes && minutes <= kKeepOnlineMaxMinutes) window = minutes * 60.0;
  }
  // A negative time, such as the "-1" written above, passes without a window test; the valid flag
  // alone then decides.
  const bool inWindow = last < 0 || now - last <= window;

  if (valid == 1 && inWindow) {
    VZTextDictionary info;
    if (!ui->GetPublicDictionary(kVZPublicTradeAutoConnect, info)) return;
    // A key missing from the dictionary is passed on as an empty text, and looking it up does not
    // add it to the dictionary.
    auto field = [&info](const char* key) {
      return SessionReplyToString16(info.count(key) ? info[key] : std::u16string());
    };
    const std::u16string type = info.count(kVZAutoConnectType) ? info[kVZAutoConnectType] : std::u16string();
    // Set before the login call, so that code run by that call already finds the connecting mark
    // in place.
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarIsConnecting, "YES", kVZDefaultSegment);
    IVZTradeReloginUpcalls* trade = VZGetTradeReloginUpcalls();
    if (type == kVZAutoConnectTypeMargin) {
      trade->XyLogin(field(kVZAutoConnectBranch), field(kVZAutoConnectAccountType),
                     field(kVZAutoConnectAccount), field(kVZAutoConnectTradePassword));
    } else if (type == kVZAutoConnectTypeNormal) {
      trade->WtLogin(field(kVZAutoConnectBranch), field(kVZAutoConnectAccountType),
                     field(kVZAutoConnectAccount), field(kVZAutoConnectTradePassword),
                     field(kVZAutoConnectTxPassword), nullptr);
    }
    // Leaves before the clearing below: the valid flag and the stored details stay for a later
    // session reply.
    return;
  }
  // Reached when the flag is not 1 or the window has passed. Flag, both sets of details, time and
  // connecting mark are reset together, so no part of an old trading login stays behind.
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarAutoConnectValid, 0, kVZDefaultSegment);
  ui->RemovePublicValue(kVZPublicTradeAutoConnect);
  ui->RemovePublicValue(kVZPublicCreditAutoConnect);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastConnectTime, "-1", kVZDefaultSegment);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarIsConnecting, "NO", kVZDefaultSegment);
}

// The tip of the reply: shown as a pop-up once per new tip id (or after an account change), else as a tip
// alert at most once per configured number of hours.
void HandleReplyTip(const CVZString16* replyTip, const std::string& tipId, bool hasTipId, int replyTipUnits,
                    bool accountChanged) {
  IVZCommLoginUpcalls* ui = VZGetCommLoginUpcalls();
  const std::u16string tip = replyTip ? SessionReplyUnits(*replyTip) : std::u16string();
  // The length is tested before trimming, so three blanks pass here; the blank tip is then dropped
  // by the test on the trimmed text further down.
  const bool longEnough = replyTip && static_cast<int>(tip.size()) >= kMinTipUnits;
  if (hasTipId) {
    CVZSmartBuffer storedBytes;
    long stored = 0;
    if (VZGetRecordset(Key16(kRecordTipId), storedBytes)) {
      // The record holds the id as 16-bit units, low byte first. Two bytes make one unit, and an
      // odd last byte is dropped by the division.
      std::u16string units(static_cast<size_t>(storedBytes.GetBufferLen() / 2), u'\0');
      for (size_t i = 0; i < units.size(); ++i) units[i] = VZReadLE16(storedBytes.GetBuffer() + 2 * i);
      stored = LeadingNumber(units);
    }
    const long id = LeadingNumber(tipId);
    // With 7 stored, id 8 is shown and id 7 is not, unless the account changed, which shows the
    // tip again to the new user. With nothing stored the comparison is against 0.
    if (longEnough && ((id > stored && id >= 1) || accountChanged)) {
      // The tip's id and its text land together: an id stored without its text would hide the tip for good.
      VZRecordBatch batch;
      const std::u16string idText(tipId.begin(), tipId.end());
      CVZSmartBuffer idBytes;
      idBytes.Append(reinterpret_cast<const char*>(idText.data()), static_cast<int>(idText.size() * 2));
      VZSetRecordset(Key16(kRecordTipId), idBytes);
      const std::u16string shown = Trimmed(tip);
      // Commit stands inside this test, so a tip that is blank after trimming commits neither its
      // id nor its text and opens no pop-up.
      if (!shown.empty()) {
        CVZSmartBuffer tipBytes;
        tipBytes.Append(reinterpret_cast<const char*>(shown.data()), static_cast<int>(shown.size() * 2));
        VZSetRecordset(Key16(kRecordTip), tipBytes);
        batch.Commit();
        ui->SetPublicValue(kPublicTipBackground, SessionReplyToString16(kPublicTipBackgroundValue));
        ui->OpenDlgWithXib(kTipDialogNib, 0);
      }
    }
    // A reply with a tip id ends here whether or not the pop-up was shown; the alert with its hour
    // limit below is for replies without an id.
    return;
  }
  if (!longEnough || replyTipUnits < 1) return;
  ui->SetPublicValue(kPublicTipUrl, SessionReplyToString16(u"1"));
  const double now = NowSeconds();
  double oldDate = 0;
  // No stored date means no earlier alert to measure from: the tip is shown at once and the time
  // now becomes the start of the interval.
  if (!ui->ReadPlistDate(kTipPlist, kTipPlistDate, oldDate)) {
    ui->WritePlistDate(kTipPlist, kTipPlistDate, now);
    ui->ShowTip(*replyTip);
    return;
  }
  const CVZString16* limitOn = VZGetStringWithId(kStringTipLimitOn);
  if (limitOn && ReadsAsTrue(SessionReplyUnits(*limitOn))) {
    // Part hours are cut off before the comparison. With a limit of 24, a gap of 24.9 hours counts
    // as 24 and shows nothing; at 25 hours the tip comes again.
    const double hours = std::trunc((now - oldDate) / 3600.0);
    const CVZString16* limitText = VZGetStringWithId(kStringTipLimitHours);
    // Without a limit text the limit is 0, so the tip returns after one full hour.
    const long limit = limitText ? LeadingNumber(SessionReplyUnits(*limitText)) : 0;
    if (static_cast<double>(limit) < hours) {
      ui->WritePlistDate(kTipPlist, kTipPlistDate, now);
      ui->ShowTip(*replyTip);
    }
    return;
  }
  // With the limit switched off or its string missing, the tip is shown for this reply whatever
  // the stored date says, and that date is not renewed.
  ui->ShowTip(*replyTip);
}

}  // namespace

// Replies handed to this method change no state and start no action.
void CVZCommunicationManager::OpenWtSessionReply(char*, int, int, VZMini_DataHead&) {}

// Page id 0 in the head is the accepting answer: it marks the link as connected and switches
// statistics on. Another page id switches them off and leaves the connection mark alone.
void CVZCommunicationManager::OpenCBASSessionReply(char*, int, int, VZMini_DataHead& head) {
  if (head.m_nPageId == 0) {
    SetConnectToServer(1, kVZLinkCBAS);
    VZGetCommLoginUpcalls()->SetOnOff(1);
  } else {
    VZGetCommLoginUpcalls()->SetOnOff(0);
  }
}

// Reads the fields in wire order through readFields, whose steps act at once, and then looks at
// the flags. Returns 1 when a passport refresh was started and 0 in the other cases, including bad
// input, a change of server and a completed login.
int CVZCommunicationManager::OpenHqSessionReply(char* data, int length, int link, VZMini_DataHead& head) {
  if (!data) {
    VZTraceAssertion(__FILE__, __LINE__, "VZFALSE");
    return 0;
  }
  if (length < kVZSessionReplyMinSize) {
    // The login time-out already ended with its arrival: without a failover the client would sit on this
    // server unlogged.
    VZ_ASSERT_FAIL();
    FailOverLogin(link);
    return 0;
  }
  IVZCommLoginUpcalls* ui = VZGetCommLoginUpcalls();
  CVZIDConvertor* ids = VZGetIDConvertor();
  ReplyReader reply(data, length);
  bool accountChanged = false;
  // The reply tip lives only while this reply is handled.
  m_pReplyTip.reset();

  // Each step returns false when a field runs past the end: the reading ends there, the flags still count.
  auto readFields = [&]() -> bool {
    uint16_t passportLength = 0;
    // The order of these reads is the wire order, and the || chain stops at the first that fails.
    // The flags go straight into the member, which is how they outlive a later failure.
    if (!reply.U8(m_nSessionFlags) || !reply.U16(m_nSessionNumber) || !reply.U16(passportLength))
      return false;
    if (passportLength >= 1) {
      const char* passport = nullptr;
      // The bytes are consumed before their size is judged, so an oversized passport is skipped
      // whole and the fields after it still line up.
      if (!reply.Bytes(passportLength, passport)) return false;
      if (passportLength > kVZPassportMaxSize) {
        VZ_ASSERT_FAIL();
      } else {
        m_bufPassport.Empty();
        m_bufPassport.Append(passport, passportLength);
        // Every other server's copy goes; this server's stays in place, so a login that brings the
        // passport it already holds writes nothing (each write waits for the disk twice).
        CVZString8 name;
        const bool perServer = VZGetServerPassportFileName(m_strPassportServerAddr, name);
        if (perServer) {
          VZDeleteAllResourceFileBut(VZ_RES_PASSPORT_IP, name);
        } else {
          // Without a file name for this server no copy can be singled out to keep, so all of them
          // go and the common passport file alone is written.
          DelPassPortWithAllIp();
        }
        VZWriteBinaryResource(VZ_RES_PASSPORT, m_bufPassport);
        if (perServer) VZWriteBinaryResource(VZ_RES_PASSPORT_IP, name, m_bufPassport);
      }
    }

    // The account the passport names, against the one the convertor holds.
    CVZString16 newAccount, newUserId;
    GetUsernameFromPassport(newAccount, newUserId);
    CVZString16 oldAccount;
    if (ids) oldAccount = *ids->GetUserAccount();
    if (SessionReplyUnits(oldAccount) != SessionReplyUnits(newAccount)) {
      accountChanged = true;
      // Needs two real names: a first login, where the old name is empty, has no earlier user's
      // list to stop.
      if (oldAccount.GetLength() > 0 && newAccount.GetLength() > 0) StopRealData(kPageSelfStockList);
      SetSelfStockUpdated(0);
      // Runs while the convertor still holds the old account; the new one is set further down.
      SomethingForChangeAccount(newAccount, oldAccount);
      QX_Setting_Vars_Proxy::SetVariableValue(kVarUserChanged, 1, kVZDefaultSegment);
      QX_Setting_Vars_Proxy::SetVariableValue(kVarKLineParamReceived, -1, kVZDefaultSegment);
      // Has to come before AutoTradeLogin below: with the flag at 0 that call forgets the details,
      // so the earlier user's trading account is not logged in for the new user.
      QX_Setting_Vars_Proxy::SetVariableValue(kVZVarAutoConnectValid, 0, kVZDefaultSegment);
      ui->RemovePublicValue(kVZPublicTradeAutoConnect);
      ui->RemovePublicValue(kVZPublicCreditAutoConnect);
      QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastConnectTime, "-1", kVZDefaultSegment);
      QX_Setting_Vars_Proxy::SetVariableValue(kVZVarIsConnecting, "NO", kVZDefaultSegment);
    }
    if (ids) {
      // Set before the registered test, so that the test is about the account of this reply and
      // not the one before.
      ids->SetUserAccount(newAccount);
      ids->SetUserId(newUserId);
      if (ids->IsUserAccountRegistered()) {
        UpdateLastAccount(newAccount);
        ui->SetPublicValue(kPublicAuthor, SessionReplyToString16(u"1"));
        AutoTradeLogin();
      }
    }
    // Sent whether or not the account changed. The pointer refers to a local that ends with this
    // function, so it must not be kept.
    ui->PostNotification(kNotifyUserName, &newAccount);

    // The flag decides whether the cookie field is there at all. Reading it without the flag would
    // take the tip's length for the cookie's and shift the fields that follow.
    if (m_nSessionFlags & kVZSessionFlagCookie) {
      uint16_t raw = 0;
      if (!reply.U16(raw)) return false;
      // The length is signed on the wire: 0xFFFF becomes -1 and counts as no cookie, so no bytes
      // are consumed for it.
      const int cookieLength = static_cast<int16_t>(raw);
      if (cookieLength >= 1) {
        const char* bytes = nullptr;
        if (!reply.Bytes(cookieLength, bytes)) return false;
        // A cookie that is too long or holds a zero byte is dropped, but its bytes are already
        // consumed and the reading goes on with the tip.
        if (cookieLength >= kVZString8MaxCapacity ||
            std::memchr(bytes, 0, static_cast<size_t>(cookieLength))) {
          VZ_ASSERT_FAIL();
        } else {
          CVZString8 cookie;
          cookie.Copy(bytes, cookieLength);
          DoWebDesKey(cookie);
          DoCookie(cookie, 0);
          CVZSmartBuffer stored;
          // The file gets the bytes as they arrived, put through Encode, and not the escaped form
          // that DoCookie builds for its URL.
          stored.Append(bytes, cookieLength);
          stored.Encode();
          VZWriteBinaryResource(VZ_RES_LOGIN_COOKIE, stored);
        }
      }
    }

    uint16_t tipUnits = 0;
    if (!reply.U16(tipUnits)) return false;
    const char* tipBytes = nullptr;
    // The length counts 16-bit units, not bytes: 10 units take 20 bytes.
    if (!reply.Bytes(2 * tipUnits, tipBytes)) return false;
    if (tipUnits >= 1) {
      std::u16string tip(tipUnits, u'\0');
      // Built from single bytes, low byte first, because the text may start at an odd address in
      // the buffer.
      for (int i = 0; i < tipUnits; ++i) tip[static_cast<size_t>(i)] = VZReadLE16(tipBytes + 2 * i);
      m_pReplyTip = std::make_unique<CVZString16>(SessionReplyToString16(tip));
    }

    uint16_t resourceLength = 0;
    if (!reply.U16(resourceLength)) return false;
    const char* resource = nullptr;
    if (!reply.Bytes(resourceLength, resource)) return false;
    if (resourceLength >= 1) {
      // A node resource that does not read whole would leave the app without pages: keep the old one.
      if (CVZNodeManager::ValidateResource(resource, resourceLength)) {
        CVZSmartBuffer nodes;
        nodes.Append(resource, resourceLength);
        VZWriteBinaryResource(VZ_RES_RESOURCE, nodes);
      } else {
        Fun_Vz_Trace_ToFile("session reply: node resource refused (%d bytes)",
                            static_cast<int>(resourceLength));
      }
    }

    // From here on a reply may end before a field without that being an error, hence the More()
    // test ahead of them. A field that has begun must still be whole.
    if (reply.More()) {
      uint8_t keyFlag = 0;
      reply.U8(keyFlag);
      if (keyFlag) VZDeleteResourceFile(VZ_RES_KEY);
      if (reply.More()) {
        uint16_t skipUnits = 0;
        const char* skipped = nullptr;
        // These units are stepped over and not kept; the read is needed to reach the next field.
        if (!reply.U16(skipUnits) || !reply.Bytes(2 * skipUnits, skipped)) return false;
      }
    }
    if (reply.More()) {
      uint16_t reserved = 0;
      const char* skipped = nullptr;
      if (!reply.U16(reserved) || !reply.Bytes(reserved, skipped)) return false;
    }
    if (reply.More()) {
      uint16_t tipIdLength = 0;
      if (!reply.U16(tipIdLength)) return false;
      // An id length of 0 and one that runs past the end both count as no id, so the tip still
      // gets its chance as an alert; the second case then ends the reading below.
      const bool tipIdFits = tipIdLength >= 1 && tipIdLength <= reply.Remaining();
      const char* tipId = nullptr;
      if (tipIdFits) reply.Bytes(tipIdLength, tipId);
      // This is where the reply's tip is shown. A reply that ends before this field has its tip
      // discarded after readFields without being shown.
      HandleReplyTip(m_pReplyTip.get(), tipIdFits ? std::string(tipId, tipIdLength) : std::string(),
                     tipIdFits, tipUnits, accountChanged);
      m_pReplyTip.reset();
      if (tipIdLength >= 1 && !tipIdFits) return false;
    }
    if (reply.More()) {
      uint16_t serverLength = 0;
      if (!reply.U16(serverLength)) return false;
      if (serverLength >= 1) {
        const char* server = nullptr;
        if (!reply.Bytes(serverLength, server)) return false;
        if (serverLength < kVZString8MaxCapacity && !std::memchr(server, 0, serverLength)) {
          CVZString8 text;
          text.Copy(server, serverLength);
          m_pCBASInfo = std::make_unique<VZCBASInfo>(text);
          // The member stays the owner of the server details and the call gets a plain pointer.
          // CompleteLogin asks the same object whether to connect the upload link.
          CreateCBASServer(m_pCBASInfo.get());
        } else {
          VZ_ASSERT_FAIL();
        }
      }
    }
    if (reply.More()) {
      uint16_t skipUnits = 0;
      const char* skipped = nullptr;
      if (!reply.U16(skipUnits)) return false;
      if (skipUnits >= 1 && !reply.Bytes(2 * skipUnits, skipped)) return false;
    }
    return true;
  };
  if (!readFields()) Fun_Vz_Trace_ToFile("session reply: a field runs past the end (%d bytes)", length);
  m_pReplyTip.reset();

  // The deletion comes first, so a reply with both flags drops the old passport before the refresh
  // starts.
  if (m_nSessionFlags & kVZSessionFlagDeletePassport) DelPassPort();
  if (m_nSessionFlags & kVZSessionFlagRefreshPassport) {
    RefreshPassportButNotDelete(0);
    // A refresh takes precedence over the next-server flag and leaves the login uncompleted:
    // neither FailOverLogin nor CompleteLogin runs for this reply.
    return 1;
  }
  if (m_nSessionFlags & kVZSessionFlagNextServer) {
    // The session is still open here, and an open session keeps Connect from moving on.
    FailOverLogin(link);
    return 0;
  }
  CompleteLogin(accountChanged ? 1 : 0, head);
  return 0;
}

// Final step of a good quote login: ends the connecting state, starts the requests that waited for
// it, then picks the page. The page id is read once before any move, so the refreshes at the end
// are decided by the page the user was on.
void CVZCommunicationManager::CompleteLogin(int accountChanged, const VZMini_DataHead& head) {
  IVZCommLoginUpcalls* ui = VZGetCommLoginUpcalls();
  VZSignEndConnectServer();
  StartUpdateDataRequestTimer(accountChanged);
  if (!m_bHttp) {
    // The details may be absent when no reply has named an upload server, so the pointer is tested
    // before it is asked.
    if (m_pCBASInfo && m_pCBASInfo->shouldUpload()) ReConnect(kVZLinkCBAS);
  } else {
    ui->DisableCBAS();
  }
  ui->requestBrokerData();
  ui->getLocalSynPCSelfTitlesData();
  SetConnectToServer(1, kVZLinkQuote);

  const unsigned long current = static_cast<unsigned long>(VZGetCommUiUpcalls()->GetCurPageId());
  if (current != 0) VZGetCommUiUpcalls()->SetCurPageRequestWaitView(0);
  // Read before the flag is set on the next line; the other way round, no login would count as the
  // first and CheckAccount would not run.
  const bool first = g_bHasLoginOnce == 0;
  g_bHasLoginOnce = 1;
  int autoLogin = -1;
  QX_Setting_Vars_Proxy::GetVariableValue(kSessionReplyVarAutoLogin, autoLogin, kVZDefaultSegment);
  // The variable is used up here while the local copy keeps its 1, so this login does not leave
  // the login page and a later one may.
  if (autoLogin == 1)
    QX_Setting_Vars_Proxy::SetVariableValue(kSessionReplyVarAutoLogin, 0, kVZDefaultSegment);

  CVZIDConvertor* ids = VZGetIDConvertor();
  const uint32_t target = head.m_nPageId;
  // Leaving the login page needs a stored 0; the starting value of -1 does not qualify. Target 0
  // is passed on as it is, 2000 is accepted, and 1999 or 65535 leaves the user where they are.
  if ((current == kPageLogin || current == kPageRegisterChoice) && autoLogin == 0 &&
      (target == 0 || (target >= kHeadPageFirst && target < kHeadPageLast))) {
    // A reply that names the self-stock list opens the home page instead.
    GotoView(target == kPageSelfStockList ? kPageHome : target);
  } else if (current == kPagePersonalCentre && ids && ids->IsUserAccountRegistered()) {
    ui->RefreshCurPage();
  }
  if (IsQuotaFrame(current)) {
    ui->RefreshIndexCurPage();
    ui->RefreshCurPage();
  } else if (first) {
    // The index bar of the first page shown asked before the link was up, and nothing else asks again.
    ui->RefreshIndexCurPage();
  }
  if (current == kPageHome || current == kPageCloudTable) ui->RefreshCurPage();
  if (first) CheckAccount();
}

void CVZCommunicationManager::DoWebDesKey(CVZString8& cookie) {
  const std::string text(cookie.Ptr() ? cookie.Ptr() : "", static_cast<size_t>(cookie.GetLength()));
  for (const std::string& piece : VZSplitPieces<std::string>(text, "&")) {
    const std::vector<std::string> pair = VZSplitPieces<std::string>(piece, "=");
    // For "uname=a&webkey=xyz" the value xyz is published. A piece that does not split into
    // exactly a name and a value is skipped, so a key with a further equals sign in it is not
    // taken.
    if (pair.size() != 2 || pair[0] != kPublicWebKey) continue;
    CVZString16 value;
    value.Copy(reinterpret_cast<const unsigned char*>(pair[1].data()), static_cast<int>(pair[1].size()));
    VZGetCommLoginUpcalls()->SetPublicValue(kPublicWebKey, value);
  }
}

// Works by position: the first pair may be the user name and the second supplies the password
// digest. Changes are made to a copy, so the caller's cookie keeps its bytes, and reload is handed
// on untouched.
void CVZCommunicationManager::DoCookie(CVZString8& cookie, int reload) {
  if (cookie.GetLength() < 1) return;
  std::string copy(cookie.Ptr(), static_cast<size_t>(cookie.GetLength()));
  const std::vector<std::string> pairs = VZSplitPieces<std::string>(copy, "&");
  if (!pairs.empty()) {
    const std::vector<std::string> first = VZSplitPieces<std::string>(pairs[0], "=");
    if (first.size() == 2 && first[0] == "uname") {
      CVZString16 name;
      std::string gb;
      // The name goes through 16-bit text and back, so it is escaped only if it converts both
      // ways; otherwise the cookie is sent with the name as it came. The bytes D6 D0 become
      // "uname=%D6%D0".
      if (VZGB18030ToString16(first[1].data(), static_cast<int>(first[1].size()), name) &&
          VZString16ToGB18030(name, gb)) {
        // Only the first pair's value is escaped: the same text elsewhere in the cookie stays as it is.
        const size_t at = copy.find(pairs[0]);
        if (at != std::string::npos) {
          copy.replace(at, pairs[0].size(), first[0] + "=" + EscapeForUrl(gb));
        }
      }
    }
  }
  if (pairs.size() >= 2) {
    const std::vector<std::string> second = VZSplitPieces<std::string>(pairs[1], "=");
    // The name of the second pair is not looked at: whatever stands after its equals sign becomes
    // the digest, so the order of the pairs matters.
    if (second.size() == 2) {
      CVZString8 digest;
      if (static_cast<int>(second[1].size()) < kVZString8MaxCapacity) {
        digest.Copy(second[1].data(), static_cast<int>(second[1].size()));
        CVZIDConvertor::SetPasswdMD5(digest);
      }
    }
  }
  const CVZString16* base = VZGetStringWithId(kStringNewsLoginUrl);
  // Without the address string no request is made, but the digest above has already been set.
  if (!base) return;
  CVZString8 base8;
  base->GetString8(base8);
  // The cookie text follows the address string directly, with no separator added, so that string
  // has to end where the query text begins.
  const std::string url = std::string(base8.Ptr() ? base8.Ptr() : "") + copy;
  if (static_cast<int>(url.size()) >= kVZString8MaxCapacity) {
    VZ_ASSERT_FAIL();
    return;
  }
  CVZString8 url8;
  url8.Copy(url.data(), static_cast<int>(url.size()));
  VZGetCommLoginUpcalls()->RequestNewsLoginUrl(url8, reload);
}

void CVZCommunicationManager::GotoView(unsigned long pageId) {
  VZGetCommLoginUpcalls()->GogoPageWithId(static_cast<int>(pageId));
}

// Both ends of the range belong to it.
int CVZCommunicationManager::IsQuotaFrame(unsigned long pageId) const {
  return pageId >= kVZPageQuoteFirst && pageId <= kVZPageQuoteLast ? 1 : 0;
}

void CVZCommunicationManager::CheckAccount() {
  CVZIDConvertor* ids = VZGetIDConvertor();
  // An account that is already registered needs no dialog, and without the convertor the question
  // cannot be answered, so nothing is shown.
  if (!ids || ids->IsUserAccountRegistered()) return;
  // The account is tested before the one-second wait and not again when it ends. The lambda
  // captures nothing, so it does not depend on the manager still being there; the timer needs a
  // running event loop in the calling thread.
  QTimer::singleShot(kCheckAccountDelayMs, [] { VZGetCommLoginUpcalls()->ShowLoginDlg(); });
}
