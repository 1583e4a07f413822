// The one list of what in a request text is a password, PIN or password digest. Every sender's text goes
// through the send path, which seals a text naming any of these whatever its request type; the simulated
// broker masks the same values in its records.
#pragma once

// Controls whose values are secrets, named in a "ctrlid_N=" line of a component's request text: the app
// account's login, registration and its confirmation; the single-bank transfer and balance forms' bank
// and fund passwords; the trading and communication password changes; the credit account's bank transfer
// and balance passwords and its password change; the multi-bank transfers' and the internal transfer's
// bank and fund passwords; the credit login's password and the account lock's codes.
inline constexpr int kVZSecretControlIds[] = {
    34339, 34341, 34342,                   // app account
    96,    97,    99,    100,   103, 120,  // single-bank forms
    36630, 36631, 36632,                   // password changes
    36702, 36703, 36706, 36707,            // credit account's bank forms
    36708, 36709,                          // credit account's password change
    36718, 36719,                          // multi-bank and internal transfers
    36699,                                 // the credit login's password
    36901, 36902,                          // the account lock's current and next codes
};

// Query parameters whose values are secrets, in a service address ("url=verify?...&passwd=..."): the
// account service's password digest.
inline constexpr const char* kVZSecretQueryKeys[] = {"passwd"};
