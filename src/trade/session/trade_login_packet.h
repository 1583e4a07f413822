// The trading login block: a field count, the byte 2, then per field its index, a 16-bit little-endian
// length and the value's 8-bit text. The field lists of each login kind and the senders that hand the
// block to the communication layer as the data of one immediate request without a text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

inline constexpr int kTradeLoginNormal = 0x11188;
inline constexpr int kTradeLoginCredit = 0x11192;
inline constexpr int kTradeLoginLock = 0x11193;
inline constexpr const char* kTradePublicAccount = "WtAccount";

// The block of these values in order; no value (logged, the values left out) when a value holds a unit
// of 0x80 or above, which the 8-bit conversion would cut, or is longer than 65535 units.
std::optional<QByteArray> VZBuildTradeLoginBlock(const QStringList& fields);

// The first six values of every form: branch row, account-type row, account, trade password,
// communication password, dynamic password.
struct TradeLoginValues {
  QString branch;
  QString accountType;
  QString account;
  QString tradePassword;
  QString txPassword;
  QString dynPassword;
};

// The page's normal login: 9 fields, or 15 with the SMS code as the last when one is given.
QStringList VZTradePageLoginFields(const TradeLoginValues& v, const std::optional<QString>& smsCode);
// The automatic re-login: 6 fields, or 14 when both the fund account and the dynamic session id are
// non-empty. The dynamic password is always empty.
QStringList VZTradeAutoLoginFields(const TradeLoginValues& v, const QString& fundAccount,
                                   const QString& dynSessionId);
// The credit login and the SMS-code request: the first four values.
QStringList VZTradeFourFields(const TradeLoginValues& v);
// The account-lock login: the first six values.
QStringList VZTradeLockLoginFields(const TradeLoginValues& v);

// Builds and sends at once; 0 when the block is refused or the request was not taken.
int VZSendTradeLoginBlock(int requestType, int pageId, int instanceId, const QStringList& fields);

// The six senders. The page's take its page and instance id; the automatic ones send for page 2602 with
// the instance ids 12 and 13. Those that name the account set the public value "WtAccount" first.
int VZTradeSendPageLogin(int pageId, int instanceId, const TradeLoginValues& v,
                         const std::optional<QString>& smsCode);
int VZTradeSendPageCreditLogin(int pageId, int instanceId, const TradeLoginValues& v);
int VZTradeSendLockLogin(int pageId, int instanceId, const TradeLoginValues& v);
int VZTradeSendSmsCodeRequest(int instanceId, const TradeLoginValues& v);
int VZTradeSendAutoLogin(const TradeLoginValues& v, const QString& fundAccount, const QString& dynSessionId);
int VZTradeSendAutoCreditLogin(const TradeLoginValues& v);
