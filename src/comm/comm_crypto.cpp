// Packet encryption under the session key: the two encrypted layouts, the key's creation, its RSA-wrapped
// delivery and its confirmation by the trading-login reply, and what a confirmed trading login sets.
//
// The session key is a credential: it is never logged, and its bytes are wiped whenever it is dropped.
#include "comm/comm_crypto.h"

#include <openssl/crypto.h>

#include <cstring>

#include "comm/comm_login_upcalls.h"
#include "comm/comm_manager.h"
#include "comm/packet_head.h"
#include "comm/trade_login_choice.h"
#include "comm/trade_relogin_upcalls.h"
#include "config/page_ids.h"
#include "config/resource_files.h"
#include "config/setting_vars_proxy.h"
#include "kit/security.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"

namespace {

constexpr const char* kCryptoVarWtLogin = "WtLogin";
constexpr const char* kVarGotoMargin = "gotorzrq";
constexpr const char* kPublicExitTrade = "isExitWeiTuo";
constexpr const char* kPublicKeyPage = "keyPageID";
// Read from the public values under this name and passed on to the order page as stockCode;
// isNotTips likewise becomes isNotPopTips.
constexpr const char* kPublicStockCode = "GPCode";
constexpr const char* kPublicNoTips = "isNotTips";
constexpr const char* kNotifyTradeLogin = "wtLoginSucc";
constexpr char16_t kKeyPageBuy[] = u"PAGE_WTXIADAN_BUY_ID";
constexpr char16_t kKeyPageSell[] = u"PAGE_WTXIADAN_SELL_ID";
constexpr const char* kParamStockCode = "stockCode";
constexpr const char* kParamNoPopTips = "isNotPopTips";
// The trading tab: a re-login there only refreshes the page.
constexpr int kTabTrade = 3;

// Random bytes at or above this bound are drawn again, so that every digit is equally likely.
constexpr unsigned kDigitDrawBound = 250;

// The cipher and 8-bit-text bits are masked off first, so a login type matches whichever of those
// flags it carries. A match makes CheckAndEncrypt create a new key even while one is held.
bool IsTradingLoginType(uint32_t type) {
  const uint32_t base = type & ~(kPacketTypeCipherMask | kPacketType8BitText);
  // The account-lock login carries three passwords as well: sealed like the other two.
  return base == kRequestTypeTradeLogin || base == kRequestTypeTradeLogin2 || base == kRequestTypeLockLogin;
}

// Uses OPENSSL_cleanse because a compiler may drop a plain memset on memory about to be freed. The
// buffer keeps its length, so the caller still has to drop or replace it.
void Wipe(CVZSmartBuffer& buffer) {
  if (buffer.GetBufferLen() > 0)
    OPENSSL_cleanse(buffer.GetBuffer(), static_cast<size_t>(buffer.GetBufferLen()));
}

std::u16string Units(const CVZString16& text) {
  const int n = text.GetLength();
  return n > 0 ? std::u16string(reinterpret_cast<const char16_t*>(text.Ptr()), static_cast<size_t>(n))
               : std::u16string();
}

// Returns 0 and leaves out untouched when the value does not exist, which keeps a missing value
// distinct from an empty one.
int PublicText(const char* key, std::u16string& out) {
  CVZString16 value;
  if (!VZGetCommLoginUpcalls()->GetPublicValue(key, value)) return 0;
  out = Units(value);
  return 1;
}

}  // namespace

// Lays out the block that is encrypted afterwards: three little-endian 16-bit fields, then the
// payload at kVZPlainBlockHeadSize. A null payload is accepted only with length 0.
int VZBuildPlainBlock(uint32_t packetId, uint16_t sessionNumber, uint32_t type, const char* payload,
                      int payloadLength, CVZSmartBuffer& out) {
  out.Empty();
  if (payloadLength < 0 || (!payload && payloadLength > 0)) return 0;
  const int total = VZPlainBlockLength(payloadLength);
  if (!out.SetLength(total)) return 0;
  char* p = out.GetBuffer();
  // Zeroed first so that bytes written by neither the fields nor the payload go out as zeros, not
  // as leftover memory.
  std::memset(p, 0, static_cast<size_t>(total));
  // Only the low half fits: packet id 0x00012345 is stored as 0x2345, in bytes 45 23.
  VZWriteLE16(p, static_cast<uint16_t>(packetId & 0xFFFFu));
  VZWriteLE16(p + 2, sessionNumber);
  VZWriteLE16(p + 4, static_cast<uint16_t>(type & 0xFFFFu));
  if (payloadLength > 0) std::memcpy(p + kVZPlainBlockHeadSize, payload, static_cast<size_t>(payloadLength));
  return 1;
}

// Fills the key with decimal digit characters. They are gathered in a local array and copied out
// only when complete, so key is unchanged when the random source fails.
int VZMakeSessionKey(char key[kVZSessionKeySize]) {
  char digits[kVZSessionKeySize];
  int filled = 0;
  unsigned char pool[64];
  // Rejected bytes may leave one pool short of digits, hence a fresh pool on each round until the
  // key is full.
  while (filled < kVZSessionKeySize) {
    if (!VZRandomBytes(pool, sizeof pool)) {
      OPENSSL_cleanse(digits, sizeof digits);
      return 0;
    }
    for (size_t i = 0; i < sizeof pool && filled < kVZSessionKeySize; ++i) {
      // Bytes 0 to 249 give each digit exactly 25 values; 250 to 255 would favour 0 to 5. So 237
      // yields '7', while 253 is skipped.
      if (pool[i] < kDigitDrawBound) digits[filled++] = static_cast<char>('0' + pool[i] % 10);
    }
  }
  std::memcpy(key, digits, sizeof digits);
  OPENSSL_cleanse(digits, sizeof digits);
  OPENSSL_cleanse(pool, sizeof pool);
  return 1;
}

// Mind the sense: 0 means a usable key is held, 1 means there is none. A buffer shorter than a
// full key counts as none.
int CVZCommunicationManager::GetEncryptType() const {
  return (m_pSessionKey && m_pSessionKey->GetBufferLen() >= kVZSessionKeySize) ? 0 : 1;
}

int CVZCommunicationManager::LoadRsaPublicKey(CVZSmartBuffer& out) {
  return VZGetBinaryResource(VZ_RES_PUBKEY, out, -1, -1) && out.GetBufferLen() > 0 ? 1 : 0;
}

// Takes a complete plain packet, head included, and appends the encrypted one to out without
// emptying it. Nothing is appended until every step has succeeded, so out is unchanged when 0 is
// returned.
int CVZCommunicationManager::CheckAndEncrypt(const CVZSmartBuffer& packet, CVZSmartBuffer& out) {
  if (packet.GetBufferLen() < kPacketHeadSize) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  VZMini_DataHead head;
  if (head.CopyFromMem(packet.GetBuffer(), packet.GetBufferLen()) != kPacketHeadSize) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // Added in 64 bits because two 32-bit lengths can wrap: 0xFFFFFFFF + 2 would become 1 and pass
  // the check below. Once checked, the sum also fits an int.
  const uint64_t payloadLength = uint64_t{head.m_lTextLength} + head.m_lDataLength;
  if (payloadLength > static_cast<uint64_t>(packet.GetBufferLen() - kPacketHeadSize)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  const char* payload = packet.GetBuffer() + kPacketHeadSize;
  const int payloadBytes = static_cast<int>(payloadLength);
  const bool newKey = GetEncryptType() == 1 || IsTradingLoginType(head.m_nType);

  if (!newKey) {
    CVZSmartBuffer block(VZPlainBlockLength(payloadBytes));
    // Built before the cipher flag is added to the head, so the type inside the block lacks the
    // flag set below.
    if (!VZBuildPlainBlock(head.m_nPacketId, m_nSessionNumber, head.m_nType, payload, payloadBytes, block)) {
      return 0;
    }
    CDes des(m_pSessionKey->GetBuffer(), kVZSessionKeySize);
    des.Packet3Des0(block.GetBuffer(), static_cast<unsigned>(block.GetBufferLen()), true);
    head.m_nType |= kPacketCipher3Des;
    // The text length stays, and the data length takes up the rest, so both still add up to the
    // bytes after the head. With text 10 and a block of 40, data becomes 30.
    head.m_lDataLength = static_cast<uint32_t>(block.GetBufferLen()) - head.m_lTextLength;
    head.AppendTo(out);
    out.Append(block.GetBuffer(), block.GetBufferLen());
    return 1;
  }

  // A new key replaces the old one at once, whether or not the packet can be built.
  char key[kVZSessionKeySize];
  if (!VZMakeSessionKey(key)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // Must come before the assignment below, which frees the old buffer.
  if (m_pSessionKey) Wipe(*m_pSessionKey);
  m_pSessionKey = std::make_unique<CVZSmartBuffer>(kVZSessionKeySize);
  m_pSessionKey->Append(key, kVZSessionKeySize);

  // The session number takes the first two bytes, the key the rest; this is what gets wrapped with
  // RSA.
  char keyBlock[kVZKeyBlockPlainSize];
  VZWriteLE16(keyBlock, m_nSessionNumber);
  std::memcpy(keyBlock + 2, key, kVZSessionKeySize);
  OPENSSL_cleanse(key, sizeof key);

  CVZSmartBuffer record;
  // The exact size matters because Rx_EncryptPacket receives the record as a bare pointer, without
  // a length.
  if (!LoadRsaPublicKey(record) || record.GetBufferLen() != kVZRsaKeyRecordSize) {
    OPENSSL_cleanse(keyBlock, sizeof keyBlock);
    VZ_ASSERT_FAIL();
    return 0;
  }
  char wrapped[kVZRsaMaxBlockSize];
  int wrappedLength = 0;
  const int ok = Rx_EncryptPacket(keyBlock, kVZKeyBlockPlainSize, wrapped, &wrappedLength,
                                  reinterpret_cast<const unsigned short*>(record.GetBuffer()));
  OPENSSL_cleanse(keyBlock, sizeof keyBlock);
  if (!ok || wrappedLength <= 0) return 0;

  CVZSmartBuffer block(VZPlainBlockLength(payloadBytes));
  if (!VZBuildPlainBlock(head.m_nPacketId, m_nSessionNumber, head.m_nType, payload, payloadBytes, block))
    return 0;
  CDes des(m_pSessionKey->GetBuffer(), kVZSessionKeySize);
  des.Packet3Des0(block.GetBuffer(), static_cast<unsigned>(block.GetBufferLen()), true);
  head.m_nType |= kPacketCipherRsaKey;
  // Here the text part is the wrapped key and the data part the encrypted block. A wrapped key of
  // 128 bytes and a block of 56 would make 184 bytes after the head.
  head.m_lTextLength = static_cast<uint32_t>(wrappedLength);
  head.m_lDataLength = static_cast<uint32_t>(block.GetBufferLen());
  head.AppendTo(out);
  out.Append(wrapped, wrappedLength);
  out.Append(block.GetBuffer(), block.GetBufferLen());
  return 1;
}

// Keeps the key only if data begins with the confirmation bytes; what follows them is ignored.
// Anything else drops the key, so calling it with null and 0 is a way to discard it.
int CVZCommunicationManager::UpdateDes(char* data, int length) {
  if (GetEncryptType() == 0 && data && length >= kVZKeyConfirmationSize &&
      std::memcmp(data, kVZKeyConfirmation, kVZKeyConfirmationSize) == 0) {
    return 1;
  }
  // The next encrypted packet then brings a new key.
  if (m_pSessionKey) Wipe(*m_pSessionKey);
  m_pSessionKey.reset();
  return 0;
}

// Works in place and reports nothing: without a key the data stays as it was, so a caller that
// must know checks GetEncryptType first.
void CVZCommunicationManager::Packet3Des(char* data, unsigned int length, int encrypt) {
  if (GetEncryptType() != 0 || !data) return;
  CDes des(m_pSessionKey->GetBuffer(), kVZSessionKeySize);
  des.Packet3Des0(data, length, encrypt != 0);
}

// Both refusals leave no session key behind and return before any login state is changed. Settings
// and navigation follow only after the key is confirmed.
int CVZCommunicationManager::DoDesDataType(char* data, int length, VZMini_DataHead& head) {
  // A reply that did not travel under the key proves nothing, whatever it holds; nor does one that arrived
  // while there was no key to decrypt it with.
  if (VZPacketCipher(head.m_nType) != kPacketCipher3Des || GetEncryptType() != 0) {
    Fun_Vz_Trace_ToFile("trading-login reply refused: not encrypted under the session key");
    UpdateDes(nullptr, 0);
    return 0;
  }
  if (!UpdateDes(data, length)) {
    Fun_Vz_Trace_ToFile("trading-login reply refused: key not confirmed");
    return 0;
  }

  VZApplyTradeLoginBrokerChoice();
  VZStoreTradeLoginCommPassword();

  IVZCommLoginUpcalls* ui = VZGetCommLoginUpcalls();
  QX_Setting_Vars_Proxy::SetVariableValue(kCryptoVarWtLogin, 1, kVZDefaultSegment);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastConnectTime, "-1", kVZDefaultSegment);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarAutoConnectValid, 1, kVZDefaultSegment);
  ui->RemovePublicValue(kPublicExitTrade);

  std::u16string keyPage, stockCode, noTips;
  const bool hasKeyPage = PublicText(kPublicKeyPage, keyPage);
  const bool hasStockCode = PublicText(kPublicStockCode, stockCode);
  const bool hasNoTips = PublicText(kPublicNoTips, noTips);

  CVZString8 connecting;
  QX_Setting_Vars_Proxy::GetVariableValue(kVZVarIsConnecting, connecting, kVZDefaultSegment);
  // Only a login that is not an automatic one navigates, posts the notification and sends the two
  // requests below.
  if (connecting == "YES") {
    // An automatic re-login: the user is already where they were.
    if (ui->GetCurSelectedTabIndex() == kTabTrade) ui->RefreshCurPage();
  } else {
    const bool buy = hasKeyPage && keyPage == kKeyPageBuy;
    const bool sell = hasKeyPage && keyPage == kKeyPageSell;
    if (buy || sell) {
      VZTextDictionary params;
      // Passed only when present, so the page can tell a missing value from an empty one.
      if (hasStockCode) params[kParamStockCode] = stockCode;
      if (hasNoTips) params[kParamNoPopTips] = noTips;
      ui->GogoPageWithIdAndParams(buy ? kPageTradeBuy : kPageTradeSell, params);
    } else {
      int margin = 0;
      QX_Setting_Vars_Proxy::GetVariableValue(kVarGotoMargin, margin, kVZDefaultSegment);
      // Exactly 1 leads to the credit login; any other value leads to the positions page.
      ui->GogoPageWithId(margin == 1 ? kPageCreditLogin : kPageTradePositions);
    }
    ui->PostNotification(kNotifyTradeLogin, nullptr);
    ui->reqDynSID();
    ui->reqWTCL();
  }
  // Reset after the branch above has read it, so the next login counts as the user's own unless
  // the flag is set again.
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarIsConnecting, "NO", kVZDefaultSegment);
  // Removed after either branch, so the requested page serves one login and does not steer a later
  // one.
  ui->RemovePublicValue(kPublicKeyPage);
  return 1;
}
