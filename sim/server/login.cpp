/*
 * Builds the reply to a quote session request and answers encrypted requests, both from the
 * configuration and the state of one connection. An encrypted request is opened with the RSA key
 * or the connection's current session key, and a key it brings replaces the current one before
 * anything is answered. The opened contents then go one of three ways: a login block to the ledger
 * check, a text to the account or home services, or a trading text to the trade dispatch. Login
 * and trading answers normally go back under the session key, while account answers stay in the
 * clear. The configuration parser fills the settings that steer these replies, so it has to run
 * before them.
 */
#include "server/login.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include <QString>

#include "comm/comm_crypto.h"
#include "comm/comm_session.h"
#include "comm/trade_text_ids.h"
#include "home/sim_account.h"
#include "kit/byte_order.h"
#include "server/crypto.h"
#include "server/sim_build_paths.h"
#include "server/sim_config.h"
#include "server/sim_recorder.h"
#include "server/sim_request.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_login.h"

namespace vzsim {

namespace {

// A key no client holds: answers under it must fail the client's confirmation.
constexpr char kWrongKey[] = "0123456789012345";

// The private key of a path, loaded once for the process.
const SimCrypto* KeyFor(const SimConfig& config, std::string& error) {
  // Returned pointers stay good for the life of the process: entries are never erased, and the map
  // holds each key through its own heap object.
  static std::map<std::string, std::unique_ptr<SimCrypto>> keys;
  const std::string path = config.login.privateKeyPath.empty()
                               ? std::string(BuildPath("source")) + "/sim/keys/test_server_key.pem"
                               : config.login.privateKeyPath;
  auto found = keys.find(path);
  if (found != keys.end()) return found->second.get();
  auto key = std::make_unique<SimCrypto>();
  // A failed load is not stored, so the next request for the same path tries the file again.
  if (!key->LoadPrivateKey(path, error)) return nullptr;
  return (keys[path] = std::move(key)).get();
}

// Contents under the key: padded to whole blocks with zeros, then encrypted.
std::string Seal(const std::string& key, std::string plain) {
  // The outer remainder keeps data that is already whole from gaining an extra block. With an
  // alignment of 8, 13 bytes gain 3 zeros and 16 bytes gain none.
  plain.append((kVZPlainBlockAlign - plain.size() % kVZPlainBlockAlign) % kVZPlainBlockAlign, '\0');
  return SimDes(key, plain, true);
}

// Reads the bytes as little-endian 16-bit units, so 35 00 becomes "5". A last odd byte is dropped,
// which is why callers restore a stripped high byte first.
std::string Utf16ToUtf8(const std::string& bytes) {
  QString text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.append(QChar(static_cast<char16_t>(VZReadLE16(bytes.data() + i))));
  return text.toStdString();
}

// The answers to a login block: the confirmation block when taken (as the configuration's reply form
// says), then the broker's tips (text id 3046) after a typed login when the ledger has them; a text with
// id 0 when refused; the SMS text when a code went out. All under the session key.
std::vector<SimOutgoing> AnswerLogin(const SimConfig& config, SimLoginState& state,
                                     const VZMini_DataHead& head, const std::string& payload,
                                     std::vector<std::string>& records) {
  // The cipher bits and the 8-bit flag say how the packet travelled, not what it asks, so they are
  // removed before the type is compared with the request constants.
  const uint32_t request = head.m_nType & ~(kPacketTypeCipherMask | kPacketType8BitText);
  // A block that does not decode still goes through the ledger check, as kind Unknown with no
  // fields, so that it gets a verdict and a record line like other logins.
  const std::optional<std::vector<std::string>> fields = SimDecodeLoginBlock(payload);
  const SimLoginKind kind =
      fields ? SimClassifyLogin(request, head.m_nPageId, *fields) : SimLoginKind::Unknown;
  const SimTradeBook& ledger = SimTradeLedger(config);
  const SimLoginVerdict verdict =
      SimCheckLogin(ledger, kind, fields.value_or(std::vector<std::string>()), state.trade);
  // The order of the tests matters: a sent code is reported as such even if the verdict is also
  // accepted, and a text id on a verdict that is not accepted means "must-change" rather than
  // "refused". A reason follows every result except a plain acceptance.
  records.push_back(std::string("trade login kind=") + SimLoginKindName(kind) + " fields=" +
                    std::to_string(fields ? fields->size() : 0) + " page=" + std::to_string(head.m_nPageId) +
                    " account=" + (verdict.account.empty() ? "-" : verdict.account) + " result=" +
                    (verdict.bSmsSent    ? "sms-sent"
                     : verdict.bAccepted ? "accepted"
                     : verdict.nTextId   ? "must-change"
                                         : "refused") +
                    (verdict.bAccepted && !verdict.bSmsSent ? "" : " reason=" + verdict.reason));

  // Answers carry the instance and page of the request, and both the login answer and the sealed
  // texts start from this copy.
  SimOutgoing out;
  out.nInstanceId = head.m_nInstanceId;
  out.nPageId = head.m_nPageId;
  // Unlike Seal, this adds no padding: with 21 bytes of text, the first 16 are encrypted and the
  // last 5 travel unchanged, so the text keeps its exact length.
  const auto sealedText = [&](const SimTradeReply& text) {
    SimOutgoing sealed = out;
    sealed.nType = text.nType | kPacketCipher3Des;
    sealed.data = SimDes(state.sessionKey, text.data, true);
    return sealed;
  };
  // A sent SMS code ends here even when the verdict is accepted, because the login is not
  // complete: the client gets the text without an explicit id instead of the confirmation block.
  if (!verdict.bAccepted || verdict.bSmsSent)
    return {sealedText(SimTradeText(
        verdict.reason, verdict.bSmsSent ? std::nullopt : std::optional<int32_t>(verdict.nTextId)))};
  const SimLoginConfig& login = config.login;
  // The confirmation block is copied by its size, not as a C string, so a zero byte in it would
  // not cut it short.
  const std::string reply = std::string(kVZKeyConfirmation, kVZKeyConfirmationSize) + login.tradeAnswer;
  if (login.nTradeReply == SimLoginConfig::kTradeReplyPlain) {
    out.nType = kAnswerKindTradeLogin;
    out.data = reply;
  } else {
    out.nType = kAnswerKindTradeLogin | kPacketCipher3Des;
    // The wrong-key form differs from the normal one in the key alone; type, padding and contents
    // are the same, so the client's confirmation check is what fails.
    out.data =
        Seal(login.nTradeReply == SimLoginConfig::kTradeReplyWrongKey ? kWrongKey : state.sessionKey, reply);
  }
  std::vector<SimOutgoing> answers{out};
  // Only these three kinds count as typed and bring the tips. The tips go under the session key
  // even when the configuration sends the confirmation in the clear or under the wrong key.
  const bool typed =
      kind == SimLoginKind::Page || kind == SimLoginKind::PageSms || kind == SimLoginKind::Lock;
  if (typed && !ledger.tips.empty()) {
    records.push_back("trade tips account=" + verdict.account);
    answers.push_back(sealedText(SimTradeText(ledger.tips, kTradeTextMultiBankOutConfirm)));
  }
  return answers;
}

// The decrypted payload as the record keeps it: a login block with its secrets as "***" (nothing of it when
// it does not decode), a trading text with its password controls masked, in the encoding it travelled in.
std::string MaskedPayloadHex(const VZMini_DataHead& head, const std::string& payload,
                             const std::string& text) {
  // A login block is masked from the raw payload because it is read by fields. Other requests are
  // masked from the text, which the caller has already turned into UTF-8, and are turned back into
  // 16-bit units here unless the packet is 8-bit.
  const uint32_t request = head.m_nType & ~(kPacketTypeCipherMask | kPacketType8BitText);
  if (request == kRequestTypeTradeLogin || request == kRequestTypeTradeLogin2 ||
      request == kRequestTypeLockLogin) {
    const std::optional<std::string> masked = SimMaskLoginBlock(payload);
    return masked ? HexOf(*masked) : std::string("undecodable");
  }
  const std::string masked = SimMaskSecrets(text);
  if (VZPacketIs8BitText(head.m_nType)) return HexOf(masked);
  std::string bytes;
  for (char16_t unit : QString::fromStdString(masked).toStdU16String())
    VZAppendLE16(bytes, static_cast<uint16_t>(unit));
  return HexOf(bytes);
}

}  // namespace

// Returns at the first form that matches. Later lines replace what earlier ones set, and a pair
// that matches no form is an error rather than being ignored.
int ParseLoginConfigLine(const std::string& keyword, const std::string& field, const std::string& rest,
                         SimLoginConfig& config, std::string& error) {
  if (keyword == "login" && field == "flag-sequence") {
    // Cleared first so that a second line replaces the sequence instead of extending it. A line
    // without values leaves it empty, which brings back the general session flags.
    config.flagSequence.clear();
    std::istringstream in(rest);
    std::string token;
    while (in >> token) {
      char* end = nullptr;
      // Base 0 accepts C notations: 0x80, 128 and 0200 all give the same flag byte. The end
      // pointer refuses trailing characters, as in "12x".
      const long value = std::strtol(token.c_str(), &end, 0);
      if (!end || *end != '\0' || value < 0 || value > 0xFF) {
        error = "expected flag bytes";
        return 0;
      }
      config.flagSequence.push_back(static_cast<uint8_t>(value));
    }
    return 1;
  }
  if (keyword == "login" &&
      (field == "cookie" || field == "resource" || field == "cbas" || field == "tip-id")) {
    std::string bytes;
    if (!ParsePayload(rest, bytes)) {
      error = "bad payload";
      return 0;
    }
    // These texts are sent with 16-bit length fields in BuildLoginSessionReply, so an unlimited
    // size would be cut by the cast and no longer match the bytes that follow.
    if (bytes.size() > 0x7FFF) {
      error = "payload too long";
      return 0;
    }
    if (field == "cookie") config.cookie = bytes;
    if (field == "resource") config.resource = bytes;
    if (field == "cbas") config.behaviourServer = bytes;
    // The flag is kept apart from the text so that BuildLoginSessionReply decides on the extended
    // fields by whether a tip id was set, not by its length.
    if (field == "tip-id") {
      config.tipId = bytes;
      config.bHasTipId = true;
    }
    return 1;
  }
  if (keyword == "trade" && field == "private-key" && !rest.empty()) {
    config.privateKeyPath = rest;
    return 1;
  }
  if (keyword == "trade" && field == "reply") {
    if (rest == "encrypted") {
      config.nTradeReply = SimLoginConfig::kTradeReplyEncrypted;
    } else if (rest == "plain") {
      config.nTradeReply = SimLoginConfig::kTradeReplyPlain;
    } else if (rest == "wrong-key") {
      config.nTradeReply = SimLoginConfig::kTradeReplyWrongKey;
    } else {
      error = "trade reply must be encrypted, plain or wrong-key";
      return 0;
    }
    return 1;
  }
  if (keyword == "trade" && field == "answer") {
    if (!ParsePayload(rest, config.tradeAnswer)) {
      error = "bad payload";
      return 0;
    }
    return 1;
  }
  error = "unknown " + keyword + " field " + field;
  return 0;
}

// Writes the fields in a fixed order, each text after its 16-bit little-endian length. The fields
// have no tags, so moving or dropping one shifts everything the client reads after it.
std::string BuildLoginSessionReply(const SimConfig& config, SimLoginState& state) {
  const SimLoginConfig& login = config.login;
  uint8_t flags = config.nSessionFlags;
  if (!login.flagSequence.empty()) {
    // The index stops at the last entry: with three flags, the fifth reply has index 4 and uses
    // entry 2. The counter moves on with each reply, even when no sequence is set.
    const size_t at = static_cast<size_t>(state.nReplies);
    flags = login.flagSequence[at < login.flagSequence.size() ? at : login.flagSequence.size() - 1];
  }
  ++state.nReplies;

  std::string reply;
  reply.push_back(static_cast<char>(flags));
  VZAppendLE16(reply, config.nSessionNumber);
  VZAppendLE16(reply, static_cast<uint16_t>(config.sessionPassport.size()));
  reply += config.sessionPassport;
  // The cookie field, its length included, exists only when this reply's flags announce it; an
  // announced empty cookie still sends a zero length.
  if (flags & kVZSessionFlagCookie) {
    VZAppendLE16(reply, static_cast<uint16_t>(login.cookie.size()));
    reply += login.cookie;
  }
  // The tip's length counts 16-bit units, not bytes as for the other texts: a tip of 10 bytes is
  // announced as 5.
  VZAppendLE16(reply, static_cast<uint16_t>(config.sessionTip.size() / 2));
  reply += config.sessionTip;
  VZAppendLE16(reply, static_cast<uint16_t>(login.resource.size()));
  reply += login.resource;
  // The extended fields go as one group: once either is set, all are written, the unset one as an
  // empty text.
  if (!login.bHasTipId && login.behaviourServer.empty()) return reply;
  reply.push_back('\0');   // keep key.dat
  VZAppendLE16(reply, 0);  // skipped text
  VZAppendLE16(reply, 0);  // reserved text
  VZAppendLE16(reply, static_cast<uint16_t>(login.tipId.size()));
  reply += login.tipId;
  VZAppendLE16(reply, static_cast<uint16_t>(login.behaviourServer.size()));
  reply += login.behaviourServer;
  VZAppendLE16(reply, 0);  // skipped text
  return reply;
}

std::vector<SimOutgoing> AnswerEncryptedRequest(const SimConfig& config, SimLoginState& state,
                                                const VZMini_DataHead& head, const std::string& body,
                                                std::vector<std::string>& records, std::string& serviceText) {
  // Cleared before any return, so a non-empty text afterwards means that this request is left for
  // the connection to answer.
  serviceText.clear();
  std::vector<SimOutgoing> answers;
  std::string error;
  const SimCrypto* crypto = KeyFor(config, error);
  SimPlainRequest plain;
  // A request that cannot be opened gets a record line and no answer, and the session key stays as
  // it was.
  if (!crypto || !SimDecryptRequest(*crypto, head, body, state.sessionKey, plain, error)) {
    records.push_back("error decrypt " + error);
    return answers;
  }
  // The new key must be stored before the answers are built, since they are encrypted with it.
  // Later packets without a key of their own are opened with it too.
  if (plain.bNewKey) state.sessionKey = plain.key;
  const uint32_t base = head.m_nType & ~(kPacketTypeCipherMask | kPacketType8BitText);
  if (base != kRequestTypeTradeLogin && base != kRequestTypeTradeLogin2 && base != kRequestTypeLockLogin) {
    // A sealed text (a password inside): the account service answers it in the clear.
    std::string sealed = VZPacketCipher(head.m_nType) == kPacketCipher3Des
                             ? plain.payload.substr(0, head.m_lTextLength)
                             : plain.payload.substr(0, plain.payload.find_last_not_of('\0') + 1);
    if (!VZPacketIs8BitText(head.m_nType)) {
      // For "5" sent as 35 00, trimming leaves just 35; the added zero makes the unit whole again,
      // or the conversion would lose it.
      if (sealed.size() % 2) sealed.push_back('\0');
      sealed = Utf16ToUtf8(sealed);
    }
    std::string line;
    if (AnswerSimAccountRequest(config, sealed, head.m_nPageId, answers, line)) {
      // Recorded with its passwords masked, never as the payload's bytes.
      records.push_back(line + " sealed newkey=" + std::string(plain.bNewKey ? "1" : "0") +
                        " body=" + QuoteForRecord(SimMaskSecrets(sealed)));
      return answers;
    }
    // The line break in the search means the host must start a line other than the first. A text
    // without it goes on to the trading path below.
    if (sealed.find("\r\nhost=") != std::string::npos) {
      records.push_back("sealed-service newkey=" + std::string(plain.bNewKey ? "1" : "0") +
                        " body=" + QuoteForRecord(SimMaskSecrets(sealed)));
      serviceText = sealed;
      return answers;
    }
  }
  const uint32_t request = head.m_nType & ~(kPacketTypeCipherMask | kPacketType8BitText);
  const bool login = request == kRequestTypeTradeLogin || request == kRequestTypeTradeLogin2 ||
                     request == kRequestTypeLockLogin;
  // A trading request: its text part follows the (empty) data part; padding zeros end it.
  std::string text = VZPacketCipher(head.m_nType) == kPacketCipher3Des
                         ? plain.payload.substr(0, head.m_lTextLength)
                         : plain.payload.substr(0, plain.payload.find_last_not_of('\0') + 1);
  // A login block is not text, so it is left unconverted and AnswerLogin gets the payload itself.
  if (!login && !VZPacketIs8BitText(head.m_nType)) {
    // Stripping the padding zeros takes the high byte of a last ASCII unit too.
    if (text.size() % 2) text.push_back('\0');
    text = Utf16ToUtf8(text);
  }
  // Recorded before the request is answered, so this line comes ahead of the lines the login or
  // trading code adds.
  records.push_back("plain packet=" + std::to_string(plain.nPacketIdLow) +
                    " session=" + std::to_string(plain.nSessionNumber) +
                    " type=" + std::to_string(plain.nTypeLow) + " newkey=" + (plain.bNewKey ? "1" : "0") +
                    " payload=" + MaskedPayloadHex(head, plain.payload, text));
  if (login) return AnswerLogin(config, state, head, plain.payload, records);
  SimAnswerTradeText(config, state.trade, ParseFrameRequest(text), head.m_nPageId, true, answers, records);
  // Whole blocks are encrypted; a trailing partial block travels as it is, as the client reads it.
  for (SimOutgoing& out : answers) {
    out.nType |= kPacketCipher3Des;
    out.data = SimDes(state.sessionKey, out.data, true);
  }
  return answers;
}

}  // namespace vzsim
