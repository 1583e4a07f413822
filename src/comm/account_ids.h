// The account service's control ids and reqctrl values: the login, the SMS code and the registration, and
// the user's self-selected stocks; named once for the pages, the send path's list of secrets and vz-sim.
#pragma once

inline constexpr int kVZCtrlUserName = 34338;  // the name or the mobile number (an SMS code's too)
inline constexpr int kVZCtrlPassword = 34339;
inline constexpr int kVZCtrlRegisterName = 34340;
inline constexpr int kVZCtrlRegisterPassword = 34341;
inline constexpr int kVZCtrlRegisterConfirm = 34342;
inline constexpr int kVZCtrlRegisterEmail = 34345;
inline constexpr int kVZCtrlRegisterTelephone = 34346;
inline constexpr int kVZLoginReqCtrl = 4304;
inline constexpr int kVZRegisterReqCtrl = 4325;

// The self-selected stocks: a code added or deleted ("stockcode="), the whole list committed in its order.
inline constexpr int kVZSelfStockAddCtrl = 1401;
inline constexpr int kVZSelfStockDelCtrl = 1402;
inline constexpr int kVZSelfStockCommitCtrl = 4555;
