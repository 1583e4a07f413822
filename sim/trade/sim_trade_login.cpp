/*
 * Decodes a login block into fields, tells the kind of login from the request type and the shape
 * of those fields, and checks them against the ledger. SimDecodeLoginBlock comes first, its fields
 * go to SimClassifyLogin, and SimCheckLogin needs both results, since the kind vouches for the
 * field indexes it reads. The session carries state between logins: an SMS request leaves the
 * account that a later SMS login must name. SimMaskLoginBlock rebuilds a block with its secrets
 * starred out.
 */
#include "trade/sim_trade_login.h"

#include "comm/packet_head.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "kit/byte_order.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"

namespace vzsim {

namespace {

constexpr char kBlockMark = 2;
// One byte of field index and two bytes of length.
constexpr size_t kFieldHeadSize = 3;

// The first four positions are common to all recognised kinds; the last two exist only in blocks
// of six or more fields.
enum Field : size_t { kBranch, kAccountType, kAccount, kTradePassword, kTxPassword, kDynPassword };
constexpr size_t kPageOneAt = 8;
constexpr size_t kAutoOneAt = 11;
constexpr size_t kAutoFundAt = 12;
constexpr size_t kAutoSessionAt = 13;
constexpr size_t kSmsCodeAt = 14;

// Covers from up to but not including to. It does not check the size, so callers establish the
// field count first.
bool EmptyBetween(const std::vector<std::string>& fields, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (!fields[i].empty()) return false;
  return true;
}

// The field count picks the candidate, and the fixed "1" and the empty fields confirm it. With 15
// fields, 6 and 7 are empty, 8 is "1", 9 to 13 are empty and 14 holds the SMS code.
SimLoginKind NormalKind(uint32_t pageId, const std::vector<std::string>& fields) {
  switch (fields.size()) {
    case 4:  // the SMS code's request goes under this page id
      return pageId == kPageMarginHistoryTrades ? SimLoginKind::SmsRequest : SimLoginKind::Unknown;
    case 6:
      return SimLoginKind::Auto;
    case 9:
      return fields[kPageOneAt] == "1" && EmptyBetween(fields, 6, kPageOneAt) ? SimLoginKind::Page
                                                                              : SimLoginKind::Unknown;
    case 14:
      return fields[kAutoOneAt] == "1" && EmptyBetween(fields, 6, kAutoOneAt) ? SimLoginKind::AutoDynamic
                                                                              : SimLoginKind::Unknown;
    case 15:
      return fields[kPageOneAt] == "1" && EmptyBetween(fields, 6, kPageOneAt) &&
                     EmptyBetween(fields, kPageOneAt + 1, kSmsCodeAt)
                 ? SimLoginKind::PageSms
                 : SimLoginKind::Unknown;
    default:
      return SimLoginKind::Unknown;
  }
}

bool IsPlainLogin(SimLoginKind kind) {
  return kind == SimLoginKind::Page || kind == SimLoginKind::PageSms || kind == SimLoginKind::Auto ||
         kind == SimLoginKind::AutoDynamic;
}

// What is wrong with the login, or empty when nothing is.
// The broker's branch row a block's branch field (a row of the login page's list) stands for, or -1.
int BranchRowOf(const std::string& field, const SimTradeBook& book) {
  // Digits only and at most six of them, so stoi can neither throw nor overflow. The -1 never
  // equals a configured branch, as ParseRow yields no negative row.
  if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos || field.size() > 6)
    return -1;
  return book.BranchRowOfShown(std::stoi(field));
}

// Returns the text of the first failed check, or an empty string when the login passes. The
// password comes first, so the more specific texts reach only those who know it. The kind must not
// be Unknown, because the indexes below rely on its field count.
std::string Refusal(const SimTradeBook& book, const SimTradeAccount* account, SimLoginKind kind,
                    const std::vector<std::string>& fields, const SimTradeSession& session) {
  // One text for an unknown account and a wrong password: the answer tells no one which accounts exist.
  if (!account || fields[kTradePassword] != account->tradePassword) return "账号或密码错误";
  if (BranchRowOf(fields[kBranch], book) != account->nBranch ||
      fields[kAccountType] != std::to_string(account->nAccountType))
    return "营业部或账户类型不符";
  // Credit logins and SMS requests have four fields, so kTxPassword would lie past their end.
  const bool sixFields = fields.size() >= 6;
  if (sixFields && kind != SimLoginKind::Credit && !account->txPassword.empty() &&
      fields[kTxPassword] != account->txPassword)
    return "通讯密码错误";
  // Automatic logins are left out: they are not checked for a dynamic password.
  const bool typed =
      kind == SimLoginKind::Page || kind == SimLoginKind::PageSms || kind == SimLoginKind::Lock;
  if (typed && !account->dynPassword.empty() && fields[kDynPassword] != account->dynPassword)
    return "动态口令错误";
  // Credit logins and SMS requests are not plain logins, so the lock does not stop them.
  if (IsPlainLogin(kind) && account->bLocked) return "该账户已开通连心锁，请使用连心锁登录";
  if (kind == SimLoginKind::Lock && !account->bLocked) return "该账户未开通连心锁";
  if (kind == SimLoginKind::Credit && !account->bCredit) return "该账户未开通融资融券";
  // The code counts only if this session requested it for the same account; a request made for
  // another one does not help.
  if (kind == SimLoginKind::PageSms &&
      (session.smsAccount != account->account || fields[kSmsCodeAt] != account->smsCode))
    return "短信验证码错误";
  // An empty stored id is refused explicitly, since before one is issued an empty field would
  // otherwise match it. The fund account is compared only when one is configured.
  if (kind == SimLoginKind::AutoDynamic &&
      ((!account->fundAccount.empty() && fields[kAutoFundAt] != account->fundAccount) ||
       account->dynSessionId.empty() || fields[kAutoSessionAt] != account->dynSessionId))
    return "动态会话已失效，请重新登录";
  return std::string();
}

std::string Masked(const std::string& mobile) {
  // Below seven characters the subtraction further down would wrap around. From there on three
  // leading and four trailing characters remain: "12345678901" becomes "123****8901".
  if (mobile.size() < 7) return mobile;
  return mobile.substr(0, 3) + std::string(mobile.size() - 7, '*') + mobile.substr(mobile.size() - 4);
}

}  // namespace

const char* SimLoginKindName(SimLoginKind kind) {
  switch (kind) {
    case SimLoginKind::Page:
      return "page";
    case SimLoginKind::PageSms:
      return "page-sms";
    case SimLoginKind::Auto:
      return "auto";
    case SimLoginKind::AutoDynamic:
      return "auto-dyn";
    case SimLoginKind::Credit:
      return "credit";
    case SimLoginKind::SmsRequest:
      return "sms";
    case SimLoginKind::Lock:
      return "lock";
    case SimLoginKind::Unknown:
      break;
  }
  return "unknown";
}

// The block is a count byte, the mark 2, then for each field its index, a little-endian length and
// the bytes. So 01 02 00 03 00 "abc" is one field, "abc". Indexes must run from 0 without gaps,
// and every length is checked against the block before it is used.
std::optional<std::vector<std::string>> SimDecodeLoginBlock(const std::string& block) {
  if (block.size() < 2 || block[1] != kBlockMark) return std::nullopt;
  // Read as unsigned, since a plain char may be signed and counts above 127 would turn negative.
  const size_t count = static_cast<unsigned char>(block[0]);
  std::vector<std::string> fields;
  size_t at = 2;
  for (size_t index = 0; index < count; ++index) {
    if (at + kFieldHeadSize > block.size() || static_cast<unsigned char>(block[at]) != index)
      return std::nullopt;
    const size_t length = VZReadLE16(block.data() + at + 1);
    at += kFieldHeadSize;
    if (at + length > block.size()) return std::nullopt;
    fields.push_back(block.substr(at, length));
    at += length;
  }
  // Behind the last field only the zeros that pad the sealed block to whole blocks.
  if (block.find_first_not_of('\0', at) != std::string::npos) return std::nullopt;
  return fields;
}

// Decodes and writes the fields anew, so a hidden value loses its length as well and the padding
// is dropped. An empty secret stays empty, which still shows that it was not sent. Returns nothing
// for a block that does not decode.
std::optional<std::string> SimMaskLoginBlock(const std::string& block) {
  const std::optional<std::vector<std::string>> fields = SimDecodeLoginBlock(block);
  if (!fields) return std::nullopt;
  std::string out{static_cast<char>(fields->size()), kBlockMark};
  for (size_t index = 0; index < fields->size(); ++index) {
    const bool secret =
        (index >= kTradePassword && index <= kDynPassword) || index == kAutoSessionAt || index == kSmsCodeAt;
    const std::string value = secret && !(*fields)[index].empty() ? "***" : (*fields)[index];
    char length[2];
    VZWriteLE16(length, static_cast<uint16_t>(value.size()));
    out.push_back(static_cast<char>(index));
    out.append(length, 2);
    out += value;
  }
  return out;
}

// The request type has to be looked at first, as the count alone is ambiguous: four fields are a
// credit login or an SMS request, six an automatic or a lock login.
SimLoginKind SimClassifyLogin(uint32_t requestType, uint32_t pageId, const std::vector<std::string>& fields) {
  if (requestType == kRequestTypeTradeLogin) return NormalKind(pageId, fields);
  if (requestType == kRequestTypeTradeLogin2)
    return fields.size() == 4 ? SimLoginKind::Credit : SimLoginKind::Unknown;
  if (requestType == kRequestTypeLockLogin)
    return fields.size() == 6 ? SimLoginKind::Lock : SimLoginKind::Unknown;
  return SimLoginKind::Unknown;
}

// Returns a verdict and updates the session with it. With an empty ledger the refusal checks are
// skipped and account stays null, so later uses of it are guarded.
SimLoginVerdict SimCheckLogin(const SimTradeBook& ledger, SimLoginKind kind,
                              const std::vector<std::string>& fields, SimTradeSession& session) {
  SimLoginVerdict verdict;
  verdict.kind = kind;
  if (fields.size() > kAccount) verdict.account = fields[kAccount];
  // Stored before any check, so the lock handlers find the account even after a refused login,
  // such as a plain one on a locked account.
  if (!verdict.account.empty()) session.lastAccount = verdict.account;
  // A broker without test accounts takes whatever block comes; one with accounts reads only its kinds.
  if (!ledger.Empty() && kind == SimLoginKind::Unknown) {
    verdict.reason = "登录数据有误";
    return verdict;
  }
  const SimTradeAccount* account = ledger.Find(verdict.account);
  if (!ledger.Empty()) verdict.reason = Refusal(ledger, account, kind, fields, session);
  if (!verdict.reason.empty()) return verdict;
  if (account && account->bForceTxChange && IsPlainLogin(kind)) {
    // Only the forced change (1833) is taken until the new communication password is in.
    verdict.nTextId = kTradeTextMultiBankInConfirm;
    verdict.reason = "您必须修改通讯密码后才能继续登陆";
    session.End();
    // Set after End(), so that nothing End() resets can take it away again.
    session.forcedAccount = account->account;
    return verdict;
  }
  verdict.bAccepted = true;
  // An SMS request is accepted but starts no session; it only notes the account for the login that
  // will bring the code.
  if (kind == SimLoginKind::SmsRequest) {
    verdict.bSmsSent = true;
    session.smsAccount = verdict.account;
    verdict.reason = "短信验证码已发送至" + Masked(account ? account->mobile : std::string());
    return verdict;
  }
  // A broker without test accounts still needs a name for the session.
  session.Start(verdict.account.empty() ? "-" : verdict.account, kind == SimLoginKind::Credit);
  return verdict;
}

}  // namespace vzsim
