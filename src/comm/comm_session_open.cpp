// Session opening: the passport store (a general copy and one per quote server, sealed at rest by the
// resource functions), reading the account out of the passport, the version check that drops passports
// when the build changes, and the session-open requests of the quote link and the behaviour-upload link.
//
// The passport is a login credential: it is never logged and only ever rests in sealed form.
#include "comm/comm_session.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/comm_login_upcalls.h"
#include "comm/comm_manager.h"
#include "comm/packet_head.h"
#include "comm/request_text.h"
#include "comm/tcp_session.h"
#include "config/affair_analyzer.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/resource_files.h"
#include "config/setting_vars_proxy.h"
#include "kit/text_codec.h"
#include "kit/text_pieces.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"

#ifndef VZ_CLIENT_VERSION_CODE
// Used when the build defines no code of its own. Changing the code makes checkVersion delete the
// stored passports at the next quote session opening.
#define VZ_CLIENT_VERSION_CODE "1.0.0"
#endif

int g_bHasLoginOnce = 0;

namespace {

constexpr const char* kVarAutoLogin = "AutoLogin";
constexpr const char* kDingzhiFile = "dingzhi.dat";
// Build-customisation keys copied into the client description, in this order.
constexpr const char* kDingzhiKeys[] = {"for",  "progid", "qs",       "sourceid", "spcode",
                                        "type", "qsid",   "Language", "Area"};
// Timing affairs of the session opening.
constexpr int kAffairSessionOpenSent = 18;
// OpenSessionReply signs this one together with kAffairSessionOpenSent, which ties the reply to
// the request it answers.
constexpr int kAffairSessionReply = 19;
constexpr int kAffairPassportLogin = 21;
constexpr int kAffairFullLogin = 22;
constexpr int kSessionPacketCapacity = 128;
// The length fields of the session-open packets are 16 bits wide, so a longer text or session id
// is cut to this before its length is written.
constexpr uint16_t kMaxWireLength = 0xFFFF;

// A static inside the function is built on first use, so the code can be read or set even while
// other globals are still being initialised.
std::string& ClientVersionOverride() {
  static std::string code;
  return code;
}

std::u16string SessionOpenUnits(const CVZString16& text) {
  const int n = text.GetLength();
  return n > 0 ? std::u16string(reinterpret_cast<const char16_t*>(text.Ptr()), static_cast<size_t>(n))
               : std::u16string();
}

std::u16string Widen(const char* text, int n) {
  std::u16string out;
  // The cast to unsigned char prevents sign extension: byte 0xE9 becomes unit 0x00E9, not 0xFFE9.
  for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(text[i]));
  return out;
}

std::u16string Widen(const CVZString8& text) {
  return Widen(text.Ptr() ? text.Ptr() : "", text.GetLength());
}

// Puts the low byte first whatever the machine's own order, so 0x1234 goes out as 34 12.
void AppendLE16(CVZSmartBuffer& out, uint16_t value) {
  char bytes[2];
  VZWriteLE16(bytes, value);
  out.Append(bytes, 2);
}

CVZString16 SessionOpenToString16(const std::u16string& text) {
  return CVZString16(reinterpret_cast<const unsigned short*>(text.data()), static_cast<int>(text.size()));
}

// One key line of the client description; a value holding CR or LF would add a line of its own, so it is
// left out (logged by key only) and the session opens without it.
void PutClientLine(VZRequestText& text, const char* key, const std::u16string& value) {
  const QString shown = QString::fromStdU16String(value);
  if (shown.contains(u'\r') || shown.contains(u'\n')) {
    Fun_Vz_Trace_ToFile("client description: %s left out, its value holds a line break", key);
    return;
  }
  text.line(key, shown);
}

// "AppletVersion=" with the version code: the client text of a passport login.
std::u16string PassportLoginClientText() {
  const char* code = VZGetClientVersionCode();
  VZRequestText text = VZRequestText::Lines();
  PutClientLine(text, "AppletVersion", Widen(code, static_cast<int>(std::strlen(code))));
  // A request text that is not valid gives no value, which is turned into an empty string here.
  const std::optional<QString> written = text.text();
  return written ? written->toStdU16String() : std::u16string();
}

// The client description of a full login: screen, device ids, versions, abilities, then the build's
// customisation keys, the source revision and the device information line.
std::u16string BuildClientDescription() {
  IVZCommLoginUpcalls* app = VZGetCommLoginUpcalls();
  CVZString16 udid, oudid, bundleVersion, svn, device;
  app->GetUdid(udid);
  app->GetOUDID(oudid);
  const char* code = VZGetClientVersionCode();
  std::u16string version = Widen(code, static_cast<int>(std::strlen(code))) + u".";
  if (app->GetDingzhiBundleVersion(bundleVersion)) version += SessionOpenUnits(bundleVersion);
  CVZString8 ability, funSupport;
  // A missing ability text is sent as one space, so the line keeps its key and a value that is not
  // empty.
  const std::u16string abilityText = app->GetClientAbility(ability) ? Widen(ability) : u" ";
  const std::u16string funText = app->GetClientFunSupport(funSupport) ? Widen(funSupport) : u" ";

  VZRequestText text = VZRequestText::Lines();
  text.line("ScreenWidth", 320).line("ScreenHeight", 480);
  text.line("browser", QStringLiteral("web")).line("realdata", QStringLiteral("true")).line("net", 1);
  text.line("app", QStringLiteral("iPhone"));
  PutClientLine(text, "udid", SessionOpenUnits(udid));
  PutClientLine(text, "OpenUdid", SessionOpenUnits(oudid));
  PutClientLine(text, "AppletVersion", version);
  PutClientLine(text, "CA", abilityText);
  text.line("dev", QStringLiteral("m"));
  PutClientLine(text, "FunClientSupport", funText);
  text.line("time2012", 1);

  std::unique_ptr<CVZSmartBuffer> dingzhi(CVZFile::CreateBufFromFile(kDingzhiFile));
  // The file is taken as 16-bit units, so anything under two bytes holds nothing to look up.
  if (dingzhi && dingzhi->GetBufferLen() >= 2) {
    const CVZString16 content(reinterpret_cast<const unsigned short*>(dingzhi->GetBuffer()),
                              dingzhi->GetBufferLen() / 2);
    for (const char* key : kDingzhiKeys) {
      // The "=" belongs to the search text, since one key can begin another: "qs=" does not occur
      // in "qsid=5", while "qs" would.
      const std::u16string lookup = Widen(key, static_cast<int>(std::strlen(key))) + u"=";
      CVZString16 value;
      if (VZGetKeyValueFromBuffer(CVZString16(VZU16(lookup.c_str()), static_cast<int>(lookup.size())), value,
                                  content) &&
          value.GetLength() > 0) {
        PutClientLine(text, key, SessionOpenUnits(value));
      }
    }
  }
  app->LoadSVNVer(svn);
  if (svn.GetLength() > 0) PutClientLine(text, "svnver", SessionOpenUnits(svn));
  // The device line comes whole from the customisation; one that is not whole lines is left out.
  if (app->GetDingzhiDeviceInfo(device)) {
    // The device lines are tried on a copy. If they make it invalid, the copy is dropped and the
    // description built so far is still sent.
    VZRequestText withDevice = text;
    withDevice.lines(QString::fromStdU16String(SessionOpenUnits(device)));
    if (withDevice.isValid()) text = withDevice;
  }
  const std::optional<QString> written = text.text();
  return written ? written->toStdU16String() : std::u16string();
}

}  // namespace

// With an override set, the pointer refers to the stored string and holds only until the next
// VZSetClientVersionCode.
const char* VZGetClientVersionCode() {
  const std::string& code = ClientVersionOverride();
  return code.empty() ? VZ_CLIENT_VERSION_CODE : code.c_str();
}

void VZSetClientVersionCode(const char* code) {
  ClientVersionOverride() = code ? code : "";
}

int VZGetServerPassportFileName(const CVZString8& address, CVZString8& name) {
  const int n = address.GetLength();
  if (n < 1) return 0;
  std::string safe(address.Ptr(), static_cast<size_t>(n));
  for (char& c : safe) {
    const bool keep =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == ':';
    if (!keep) c = '_';
  }
  CVZString8 base;
  if (!VZGetBinaryFileName(VZ_RES_PASSPORT_BASE, base)) return 0;
  const std::string full = std::string(base.Ptr()) + "_" + safe + ".dat";
  name = full.c_str();
  return 1;
}

void CVZCommunicationManager::ApplyPassportIdentity() {
  CVZIDConvertor* ids = VZGetIDConvertor();
  if (!ids) return;
  CVZString16 account, userId;
  // The names come from m_bufPassport, which must already hold the passport. Fields that are not
  // found arrive here as empty texts and are set as such.
  GetUsernameFromPassport(account, userId);
  ids->SetUserAccount(account);
  ids->SetUserId(userId);
}

int CVZCommunicationManager::IsHasPassport() {
  // More than a query: it reloads m_bufPassport, trying the current server's copy first and the
  // general one second. On a result of 0 the buffer is left empty, and buildSessionRequest relies
  // on that for the passport part.
  m_bufPassport.Empty();
  // A stored copy longer than any passport is not one.
  auto usable = [this] {
    const int n = m_bufPassport.GetBufferLen();
    if (n > kVZPassportMaxSize) {
      VZ_ASSERT_FAIL();
      m_bufPassport.Empty();
      return false;
    }
    return n >= 1;
  };
  CVZString8 name;
  if (VZGetServerPassportFileName(m_strPassportServerAddr, name) &&
      VZGetBinaryResource(VZ_RES_PASSPORT_IP, name, m_bufPassport, -1, -1) && usable()) {
    return 1;
  }
  // Clears whatever the first attempt left, so the general copy is not mixed with it.
  m_bufPassport.Empty();
  if (VZGetBinaryResource(VZ_RES_PASSPORT, m_bufPassport, -1, -1) && usable()) return 1;
  m_bufPassport.Empty();
  return 0;
}

// Picks the "account" and "userid" lines out of the passport text. A passport shorter than its
// fixed prefix returns before either output is changed.
void CVZCommunicationManager::GetUsernameFromPassport(CVZString16& account, CVZString16& userId) {
  const int n = m_bufPassport.GetBufferLen();
  if (n < kVZPassportTextOffset) return;
  account.Empty();
  const char* p = m_bufPassport.GetBuffer();
  int textLength = VZReadLE16(p);
  if (textLength == 0) return;
  // The length in the passport is not relied on beyond the bytes present: with 105 bytes and a
  // stated length of 200, only the 100 after the prefix are read.
  if (textLength > n - kVZPassportTextOffset) textLength = n - kVZPassportTextOffset;
  const std::string text(p + kVZPassportTextOffset, static_cast<size_t>(textLength));
  const std::vector<std::string> lines = VZSplitPieces<std::string>(text, "\r\n");
  if (static_cast<int>(lines.size()) < kVZPassportMinTextLines) return;
  for (const std::string& line : lines) {
    const std::vector<std::string> pair = VZSplitPieces<std::string>(line, "=");
    // A line without "=", or with more than one, does not split into two pieces and is passed
    // over.
    if (pair.size() != 2) continue;
    CVZString16* target = pair[0] == "account" ? &account : pair[0] == "userid" ? &userId : nullptr;
    if (!target) continue;
    CVZString16 value;
    // A value that cannot be decoded or is empty leaves the target unchanged. If a key occurs
    // twice, the last usable value wins.
    if (VZGB18030ToString16(pair[1].data(), static_cast<int>(pair[1].size()), value) &&
        value.GetLength() > 0) {
      *target = value;
    }
  }
}

// Tries both deletions even if the first fails, and returns 1 only when both succeed. An empty
// server address therefore gives 0 although the general copy may be gone.
int CVZCommunicationManager::DelPassPort() {
  const int general = VZDeleteResourceFile(VZ_RES_PASSPORT);
  CVZString8 name;
  int server = 0;
  if (VZGetServerPassportFileName(m_strPassportServerAddr, name))
    server = VZDeleteResourceFile(VZ_RES_PASSPORT_IP, name);
  return general && server ? 1 : 0;
}

// Covers the copies of every server but not the general one, which is why checkVersion calls
// DelPassPort as well.
int CVZCommunicationManager::DelPassPortWithAllIp() {
  return VZDeleteAllResourceFile(VZ_RES_PASSPORT_IP);
}

void CVZCommunicationManager::RefreshPassportAndDeleteOld(int reconnect) {
  // The copy in memory goes along with the stored ones, so the old passport cannot be sent again
  // from the buffer.
  m_bufPassport.Empty();
  DelPassPort();
  RefreshPassportButNotDelete(reconnect);
}

void CVZCommunicationManager::RefreshPassportButNotDelete(int reconnect) {
  if (reconnect) EndAllConnect();
  // The flag is raised only for the duration of the call below. buildSessionRequest reads it to
  // choose the full client description even though a passport is stored; OpenConnect builds that
  // request before it returns.
  m_bRefreshPassport = 1;
  if (reconnect) {
    ReConnect(kVZLinkQuote);
  } else {
    OpenConnect(kVZLinkQuote);
  }
  m_bRefreshPassport = 0;
}

// Compares the remembered code with the build's. An empty remembered code counts as a change, so
// "1.0.0" against nothing sets the flag just as "1.0.1" against "1.0.0" does. An empty code of the
// build itself changes nothing.
void CVZCommunicationManager::checkVersion() {
  m_bVersionChanged = 0;
  const std::string stored(m_bufVersion.GetBuffer(), static_cast<size_t>(m_bufVersion.GetBufferLen()));
  const std::string current = VZGetClientVersionCode();
  if (current == stored && !stored.empty()) return;
  if (current.empty()) return;
  m_bVersionChanged = 1;
  DelPassPort();
  DelPassPortWithAllIp();
  m_bufVersion.Empty();
  m_bufVersion.Append(current.data(), static_cast<int>(current.size()));
  // The new code is written after the deletions, so the stored code does not run ahead of
  // passports that still belong to the old build.
  VZWriteBinaryResource(VZ_RES_NEW_VERSION, m_bufVersion);
}

// Builds one of two requests: a passport login with an empty text part, or a full login with the
// client description. The data part is the text's unit count, the text, the passport's byte count
// and the passport.
void CVZCommunicationManager::buildSessionRequest(CVZSmartBuffer* out, int) {
  if (!out) return;
  IVZCommLoginUpcalls* app = VZGetCommLoginUpcalls();
  std::u16string text;
  // Must run before IsHasPassport: it deletes outdated copies, which would otherwise be loaded
  // into the buffer and sent.
  checkVersion();
  // IsHasPassport stands first so that it runs in every case and fills the buffer. On a refresh
  // that keeps the passport, the stored one therefore travels along with the full description.
  if (IsHasPassport() && !m_bRefreshPassport && !m_bVersionChanged) {
    VZSignAffair(kAffairPassportLogin, nullptr, 1, 0, 0, 0);
    // The text is only handed to the upcalls here. The local text stays empty, so the packet
    // carries a count of 0 followed by the passport.
    app->SetDingzhiClientText(SessionOpenToString16(PassportLoginClientText()));
  } else {
    VZSignAffair(kAffairFullLogin, nullptr, 1, 0, 0, 0);
    text = BuildClientDescription();
    if (text.size() > kMaxWireLength) {
      VZ_ASSERT_FAIL();
      text.resize(kMaxWireLength);
    }
    app->SetDingzhiClientText(SessionOpenToString16(text));
  }
  // Numbering starts again with each quote session opening, so the next request that takes a new
  // id gets 1.
  m_nPacketId = 0;

  const int passportLength = m_bufPassport.GetBufferLen();
  VZMini_DataHead head;
  head.m_nPacketId = 0;
  head.m_nType = kRequestTypeSessionOpen;
  head.m_nInstanceId = kVZSessionOpenInstanceId;
  head.m_nPageId = 0;
  head.m_lTextLength = 0;
  // Two count fields, two bytes for each text unit, and the passport: 10 units and 100 passport
  // bytes make 2 + 20 + 2 + 100 = 124.
  head.m_lDataLength = static_cast<uint32_t>(2 + 2 * text.size() + 2 + static_cast<size_t>(passportLength));
  uint16_t code = 0, ms = 0;
  if (VZPeekRequestTimingPair(code, ms)) {
    head.m_nTimingCode = code;
    head.m_nTimingMs = ms;
  }

  out->Empty();
  head.AppendTo(*out);
  AppendLE16(*out, static_cast<uint16_t>(text.size()));
  for (char16_t unit : text) AppendLE16(*out, static_cast<uint16_t>(unit));
  // The cast loses nothing, because IsHasPassport has emptied any buffer above kVZPassportMaxSize.
  AppendLE16(*out, static_cast<uint16_t>(passportLength));
  if (passportLength > 0) out->Append(m_bufPassport.GetBuffer(), passportLength);
}

// Same layout as the quote request, except that the session id goes out as single bytes. The
// passport is whatever m_bufPassport holds at this point; it is not loaded here.
void CVZCommunicationManager::buildCBASSessionRequest(CVZSmartBuffer* out, int) {
  if (!out) return;
  out->Empty();
  if (!m_pCBASInfo) {
    // The output is already empty at this point, and OpenConnect does not send an empty packet.
    VZ_ASSERT_FAIL();
    return;
  }
  const CVZString8& session = m_pCBASInfo->getSessionID();
  int sessionLength = session.GetLength();
  // The cut comes before the head is filled, so the data length, the count field and the appended
  // bytes all agree.
  if (sessionLength > kMaxWireLength) {
    VZ_ASSERT_FAIL();
    sessionLength = kMaxWireLength;
  }
  const int passportLength = m_bufPassport.GetBufferLen();
  VZMini_DataHead head;
  head.m_nType = kRequestTypeSessionOpen;
  head.m_nInstanceId = kVZSessionOpenInstanceId;
  head.m_lDataLength = static_cast<uint32_t>(2 + sessionLength + 2 + passportLength);
  head.AppendTo(*out);
  AppendLE16(*out, static_cast<uint16_t>(sessionLength));
  if (sessionLength > 0) out->Append(session.Ptr(), sessionLength);
  AppendLE16(*out, static_cast<uint16_t>(passportLength));
  if (passportLength > 0) out->Append(m_bufPassport.GetBuffer(), passportLength);
}

void CVZCommunicationManager::OpenConnect(int link) {
  if (m_bOpening == 1) return;
  // Over the HTTP gateway one session-open exchange at a time.
  if (!VZGetCommLoginUpcalls()->IsNet()) m_bOpening = 1;
  CVZSmartBuffer packet(kSessionPacketCapacity);
  VZSignAffair(kAffairSessionOpenSent, nullptr, 0, 1, 0, 0);
  if (link == kVZLinkCBAS) {
    buildCBASSessionRequest(&packet, link);
  } else {
    buildSessionRequest(&packet, link);
  }
  VZSessionCell* cell = GetSession(link);
  if (cell && cell->m_pSession && packet.GetBufferLen() > 0) {
    // Reset before the packet goes out, because OpenSessionReply drops a quote reply that finds
    // the status other than 0.
    if (link == kVZLinkQuote) SetLandHqStatus(0);
    SendBuffer(packet, cell->m_pSession);
    if (link == kVZLinkQuote) QX_Setting_Vars_Proxy::SetVariableValue(kVarAutoLogin, 1, kVZDefaultSegment);
  }
  // Started even if there was no session to send on, so an opening that never gets out still runs
  // into the time-out.
  if (link == kVZLinkQuote) StartTimerAuthOverTime();
}

// The entry of every session reply sits beside the request it answers.
void CVZCommunicationManager::OpenSessionReply(char* data, int length, int link, VZMini_DataHead& head) {
  VZSignAffair(kAffairSessionReply, nullptr, 1, 0, 1, kAffairSessionOpenSent);
  // Cleared before the reply is examined, so a repeated reply or one of an unknown link cannot
  // leave OpenConnect blocked.
  m_bOpening = 0;
  switch (link) {
    case kVZLinkQuote:
      // One login per session-open request: the request sets the status back to 0.
      if (m_nLandHqStatus != 0) return;
      // Set before the reply is handled, so a second reply to the same request returns at the
      // check above.
      m_nLandHqStatus = 1;
      OpenHqSessionReply(data, length, link, head);
      return;
    case 1:
      OpenWtSessionReply(data, length, link, head);
      return;
    case kVZLinkCBAS:
      OpenCBASSessionReply(data, length, link, head);
      return;
    default:
      return;
  }
}
