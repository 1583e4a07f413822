/*
 * Splits a control line into a command and an optional account, runs the command and records it;
 * an unknown command is recorded as an error with the whole line.
 */
#include "sim_trade_control.h"

#include <sstream>

#include "sim_recorder.h"
#include "sim_server.h"
#include "sim_trade_session.h"

namespace vzsim {

void RunSimControl(const std::string& line, SimRecorder& recorder) {
  std::istringstream in(line);
  std::string command;
  std::string account;
  in >> command >> account;
  // A blank line does nothing and leaves no record.
  if (command.empty()) return;
  if (command == "trade-drop") {
    // The account is passed on even when empty; the record then shows "*".
    SimDropTradeSessions(account);
    recorder.Record("control trade-drop account=" + (account.empty() ? std::string("*") : account));
    return;
  }
  if (command == "link-drop") {
    recorder.Record("control link-drop");
    SimCloseAllLinks();
    return;
  }
  recorder.Record("error control " + QuoteForRecord(line));
}

}  // namespace vzsim
