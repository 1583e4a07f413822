// The credit account's password changes over the stock account's form: RZRQChangeJYPassword (the credit
// trading password, kind 1558) and RZRQChangeZJPassword (the credit fund password, kind 1560). Both send
// 2016 (reqctrl 2027) with the old and the new password as typed, as a trading request under the session
// key; the trading password page may hold typing to six digits (string 10042 "1").
#pragma once

#include "comm/trade_field_ids.h"
#include "trade/session/change_password_page.h"

inline constexpr int kRZRQSixDigitString = 10042;
inline constexpr const char* kRZRQSixDigitAlert = "请输入6位数字密码";

class RZRQChangePassword : public ChangePasswordPage {
  Q_OBJECT
 public:
  void didAppear() override;
  void requestData(bool wait) override;
  int passwordKind() const { return m_kind; }

 protected:
  RZRQChangePassword(int kind, QWidget* parent);
  RZRQChangePassword(int kind, VZNibDecoding decoding, QWidget* parent);

 private:
  int m_kind;
};

class RZRQChangeJYPassword : public RZRQChangePassword {
  Q_OBJECT
 public:
  explicit RZRQChangeJYPassword(QWidget* parent = nullptr);
  RZRQChangeJYPassword(VZNibDecoding decoding, QWidget* parent);

  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;
  // Every character a digit 0-9 (an empty text passes).
  static bool checkFormat(const QString& text);
  // String 10042 is "1".
  static bool sixDigitRule();
};

class RZRQChangeZJPassword : public RZRQChangePassword {
  Q_OBJECT
 public:
  explicit RZRQChangeZJPassword(QWidget* parent = nullptr);
  RZRQChangeZJPassword(VZNibDecoding decoding, QWidget* parent);
};

void VZRegisterRZRQPasswordNibClasses();
