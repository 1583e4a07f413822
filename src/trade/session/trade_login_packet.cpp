/*
 * Turns the values of a trading login into a byte block and hands it to the communication layer.
 * Each sender chooses a field list, and VZSendTradeLoginBlock builds the block from it and sends
 * it under the given request type, page id and instance id. A value is known in the block by its
 * index alone, so the lists fill unused places with empty strings instead of leaving them out.
 * Some senders also publish the account first, and that value stays set even when the block is
 * then refused.
 */
#include "trade/session/trade_login_packet.h"

#include "app/ui_public_proxy.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "trade/kit/trade_request.h"

namespace {

constexpr char kBlockMark = 2;
constexpr int kMaxFieldUnits = 0xffff;

bool Sendable(const QString& value, int index) {
  // The length goes out in two bytes, so 65535 is the largest that fits; 65536 units would be
  // written as length 0.
  if (value.size() > kMaxFieldUnits) {
    Fun_Vz_Trace_ToFile("login field %d too long: not sent", index);
    return false;
  }
  for (QChar c : value) {
    if (c.unicode() >= 0x80) {
      // The value stays out of the log: it may be a password.
      Fun_Vz_Trace_ToFile("login field %d holds a character the packet cannot carry: not sent", index);
      return false;
    }
  }
  return true;
}

QStringList FirstSix(const TradeLoginValues& v) {
  return {v.branch, v.accountType, v.account, v.tradePassword, v.txPassword, v.dynPassword};
}

void NameAccount(const QString& account) {
  const QString key = QString::fromLatin1(kTradePublicAccount);
  QX_UI_Public_Proxy::RemovePublicValue(key);
  QX_UI_Public_Proxy::SetPublicValue(key, account);
}

void AddEmpty(QStringList& fields, int count) {
  for (int i = 0; i < count; ++i) fields << QString();
}

}  // namespace

std::optional<QByteArray> VZBuildTradeLoginBlock(const QStringList& fields) {
  // The count has one byte to itself. The longest list built here has 15 fields.
  if (fields.size() > 0xff) return std::nullopt;
  QByteArray block;
  block.append(static_cast<char>(fields.size()));
  block.append(kBlockMark);
  for (int i = 0; i < fields.size(); ++i) {
    const QString& value = fields[i];
    if (!Sendable(value, i)) return std::nullopt;
    // Sendable let through units below 0x80 alone, so the conversion gives one byte per unit and
    // the length limit checked there holds for the bytes too.
    const QByteArray bytes = value.toLatin1();
    block.append(static_cast<char>(i));
    // Low byte first: a value of 300 characters (0x012C) is written as 0x2C, 0x01.
    block.append(static_cast<char>(bytes.size() & 0xff));
    block.append(static_cast<char>((bytes.size() >> 8) & 0xff));
    block.append(bytes);
  }
  return block;
}

QStringList VZTradePageLoginFields(const TradeLoginValues& v, const std::optional<QString>& smsCode) {
  QStringList fields = FirstSix(v);
  // Places 6 and 7 stay empty, so the "1" stands at index 8.
  AddEmpty(fields, 2);
  fields << QStringLiteral("1");
  if (smsCode) {
    // Places 9 to 13 stay empty and the code lands at index 14. An SMS code that is given but
    // empty still makes the 15-field form.
    AddEmpty(fields, 5);
    fields << *smsCode;
  }
  return fields;
}

QStringList VZTradeAutoLoginFields(const TradeLoginValues& v, const QString& fundAccount,
                                   const QString& dynSessionId) {
  TradeLoginValues values = v;
  values.dynPassword.clear();
  QStringList fields = FirstSix(values);
  if (fundAccount.isEmpty() || dynSessionId.isEmpty()) return fields;
  // Places 6 to 10 stay empty, then come "1" at index 11, the fund account at 12 and the session
  // id at 13.
  AddEmpty(fields, 5);
  fields << QStringLiteral("1") << fundAccount << dynSessionId;
  return fields;
}

QStringList VZTradeFourFields(const TradeLoginValues& v) {
  return {v.branch, v.accountType, v.account, v.tradePassword};
}

QStringList VZTradeLockLoginFields(const TradeLoginValues& v) {
  return FirstSix(v);
}

int VZSendTradeLoginBlock(int requestType, int pageId, int instanceId, const QStringList& fields) {
  std::optional<QByteArray> block = VZBuildTradeLoginBlock(fields);
  // A refused block sends nothing, and the caller sees the same 0 as for a request that was not
  // taken.
  if (!block) return 0;
  TradeRequest request;
  request.requestType = requestType;
  request.pageId = pageId;
  request.instanceId = instanceId;
  request.data = *block;
  return VZSendTradeRequest(request);
}

int VZTradeSendPageLogin(int pageId, int instanceId, const TradeLoginValues& v,
                         const std::optional<QString>& smsCode) {
  NameAccount(v.account);
  QX_Setting_Vars_Proxy::SetVariableValue("weituo_isconnecting", "NO", "default");
  return VZSendTradeLoginBlock(kTradeLoginNormal, pageId, instanceId, VZTradePageLoginFields(v, smsCode));
}

int VZTradeSendPageCreditLogin(int pageId, int instanceId, const TradeLoginValues& v) {
  return VZSendTradeLoginBlock(kTradeLoginCredit, pageId, instanceId, VZTradeFourFields(v));
}

int VZTradeSendLockLogin(int pageId, int instanceId, const TradeLoginValues& v) {
  NameAccount(v.account);
  return VZSendTradeLoginBlock(kTradeLoginLock, pageId, instanceId, VZTradeLockLoginFields(v));
}

int VZTradeSendSmsCodeRequest(int instanceId, const TradeLoginValues& v) {
  NameAccount(v.account);
  // The protocol sends the SMS code's request under this page id.
  return VZSendTradeLoginBlock(kTradeLoginNormal, kPageMarginHistoryTrades, instanceId, VZTradeFourFields(v));
}

int VZTradeSendAutoLogin(const TradeLoginValues& v, const QString& fundAccount, const QString& dynSessionId) {
  NameAccount(v.account);
  return VZSendTradeLoginBlock(kTradeLoginNormal, kPageTradeLogin, kInstanceTradeAutoLogin,
                               VZTradeAutoLoginFields(v, fundAccount, dynSessionId));
}

int VZTradeSendAutoCreditLogin(const TradeLoginValues& v) {
  return VZSendTradeLoginBlock(kTradeLoginCredit, kPageTradeLogin, kInstanceCreditAutoLogin,
                               VZTradeFourFields(v));
}
