// The session-open exchange of the quote login: the passport's layout and where its copies rest, the flags
// of the session reply, the build's client version code, and the page ids the login completion moves
// between. The client and the simulated broker share these.
#pragma once

#include <cstdint>

#include "kit/vz_string.h"

// Passport: text length (u16), three bytes the client does not read, then key=value lines (GB18030).
constexpr int kVZPassportTextOffset = 5;
constexpr int kVZPassportMaxSize = 32767;
constexpr int kVZPassportMinTextLines = 4;

// Session reply: the fields that are always there make at least this many bytes.
constexpr int kVZSessionReplyMinSize = 9;
// Flags byte of the session reply.
constexpr uint8_t kVZSessionFlagCookie = 0x80;           // a cookie part follows the passport
constexpr uint8_t kVZSessionFlagRefreshPassport = 0x20;  // ask again with the full client description
constexpr uint8_t kVZSessionFlagDeletePassport = 0x08;
constexpr uint8_t kVZSessionFlagNextServer = 0x02;

// Session-open requests share this head instance id.
constexpr uint16_t kVZSessionOpenInstanceId = 0xFF00;

// The quote pages, as the login completion knows them; a login that asked for the self-stock list goes to
// kPageHome.
constexpr unsigned long kVZPageQuoteFirst = 2201;
constexpr unsigned long kVZPageQuoteLast = 2299;

// The build's client version code, which the session-open request and the update check send. Tests may
// replace it (an empty text restores the build's own).
const char* VZGetClientVersionCode();
void VZSetClientVersionCode(const char* code);

// The per-server passport file for a server address: "passport_" + the address + ".dat", where every
// character but digits, letters, '.' and ':' becomes '_'. 0 (name untouched) for an empty address.
int VZGetServerPassportFileName(const CVZString8& address, CVZString8& name);

// 1 once a quote login has completed in this run.
extern int g_bHasLoginOnce;
