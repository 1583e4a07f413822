// The account service's control ids and reqctrl values: the login, the SMS code and the registration,
// named once for the account pages, the send path's list of secrets and vz-sim.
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
