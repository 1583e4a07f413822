// Controls of the running simulator, one line each on its standard input (tests write them):
//   trade-drop [account]   ends every trading session, or those of one account, as a broker that lost
//                          them: their next request is answered with text id 3000.
//   push-socket account path   the app's push socket for the account (its document folder's "push.sock"):
//                          the account's warnings that fire from then on are pushed there.
//   warning-add account code item value   a program warning set elsewhere (item a to d, value "12.50"),
//                          checked against the market at once.
//   link-drop              closes every client connection, as a network that dropped them.
#pragma once

#include <string>

namespace vzsim {

class SimRecorder;

// Runs one control line; an unknown one is recorded as an error.
void RunSimControl(const std::string& line, SimRecorder& recorder);

}  // namespace vzsim
