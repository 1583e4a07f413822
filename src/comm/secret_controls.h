// The one list of what in a request text is a password, PIN or password digest. Every sender's text goes
// through the send path, which seals a text naming any of these whatever its request type; the simulated
// broker masks the same values in its records.
#pragma once

#include "comm/account_ids.h"
#include "comm/trade_field_ids.h"

// Controls whose values are secrets, named in a "ctrlid_N=" line of a component's request text: the app
// account's login, registration and its confirmation; the single-bank transfer and balance forms' bank
// and fund passwords; the trading and communication password changes; the credit account's bank transfer
// and balance passwords and its password change; the multi-bank transfers' and the internal transfer's
// bank and fund passwords; the credit login's password and the account lock's codes.
inline constexpr int kVZSecretControlIds[] = {
    // The app account.
    kVZCtrlPassword,
    kVZCtrlRegisterPassword,
    kVZCtrlRegisterConfirm,
    // The single-bank forms.
    kTradeCtrlBankInBankPassword,
    kTradeCtrlBankInFundPassword,
    kTradeCtrlBankOutBankPassword,
    kTradeCtrlBankOutFundPassword,
    kTradeCtrlBankInQueryBankPassword,
    kTradeCtrlBankInQueryFundPassword,
    // The password changes.
    kTradeCtrlOldPassword,
    kTradeCtrlNewPassword,
    kTradeCtrlNewPasswordAgain,
    // The credit account's bank forms and its password change.
    kTradeCtrlCreditBankPassword,
    kTradeCtrlCreditFundPassword,
    kTradeCtrlCreditQueryBankPassword,
    kTradeCtrlCreditQueryFundPassword,
    kTradeCtrlCreditOldPassword,
    kTradeCtrlCreditNewPassword,
    // The multi-bank and internal transfers, the credit login, the account lock.
    kTradeCtrlBankPassword,
    kTradeCtrlFundPassword,
    kTradeCtrlCreditPassword,
    kTradeCtrlLockCode,
    kTradeCtrlLockNextCode,
};

// Query parameters whose values are secrets, in a service address ("url=verify?...&passwd=..."): the
// account service's password digest.
inline constexpr const char* kVZSecretQueryKeys[] = {"passwd"};
