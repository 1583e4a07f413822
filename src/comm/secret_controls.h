// The one list of what in a request text is a password, PIN or password digest. Every sender's text goes
// through the send path, which seals a text naming any of these whatever its request type; the simulated
// broker masks the same values in its records.
#pragma once

// Controls whose values are secrets, named in a "ctrlid_N=" line of a component's request text.
inline constexpr int kVZSecretControlIds[] = {
    34339, 34341, 34342,                // app account: login, registration and its confirmation
    96,    97,    99,    100, 103, 120,  // single-bank transfer and balance: bank and fund passwords
    36630, 36631, 36632,                // trading and communication password changes
    36702, 36703, 36706, 36707,         // credit account's bank transfer and balance: bank and fund passwords
    36708, 36709,                       // credit account's password change
    36718, 36719,                       // multi-bank transfers and the internal transfer: bank and fund passwords
};

// Query parameters whose values are secrets, in a service address ("url=verify?...&passwd=..."): the
// account service's password digest.
inline constexpr const char* kVZSecretQueryKeys[] = {"passwd"};
