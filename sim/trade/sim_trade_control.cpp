/*
 * Runs one text command against the simulator's shared state: it reads a command word and an
 * account, hands the rest to the session, repo, warning or link code, and records the outcome.
 * Blank lines are ignored without a record.
 */
#include "trade/sim_trade_control.h"

#include <sstream>

#include "home/sim_warnings.h"
#include "market/sim_market.h"
#include "server/sim_recorder.h"
#include "server/sim_server.h"
#include "trade/repo/sim_trade_repo.h"
#include "trade/sim_trade_session.h"

namespace vzsim {

void RunSimControl(const std::string& line, SimRecorder& recorder) {
  std::istringstream in(line);
  std::string command;
  std::string account;
  in >> command >> account;
  if (command.empty()) return;
  if (command == "trade-drop") {
    SimDropTradeSessions(account);
    recorder.Record("control trade-drop account=" + (account.empty() ? std::string("*") : account));
    return;
  }
  if (command == "repo-day-end") {
    const int booked = SimRepoDayEnd(account);
    recorder.Record("control repo-day-end account=" + (account.empty() ? std::string("*") : account) +
                    " booked=" + std::to_string(booked));
    return;
  }
  if (command == "push-socket") {
    std::string path;
    in >> path;
    SetSimPushSocket(account, path);
    recorder.Record("control push-socket account=" + account + " path=" + path);
    return;
  }
  if (command == "warning-add") {
    std::string code, item, value;
    in >> code >> item >> value;
    // "12.50" in hundredths, digits and one point only.
    long long hundredths = -1;
    // "12.50" splits into 12 and 50 and gives 1250; "12.5" has one decimal, which counts tenfold,
    // and also gives 1250; "12" gives 1200.
    const size_t point = value.find('.');
    const std::string whole = value.substr(0, point);
    const std::string part = point == std::string::npos ? std::string() : value.substr(point + 1);
    // At most seven digits before the point keep std::stoll and the product within range. A value
    // that fails here leaves hundredths at -1.
    if (!whole.empty() && whole.size() < 8 && whole.find_first_not_of("0123456789") == std::string::npos &&
        part.size() <= 2 && part.find_first_not_of("0123456789") == std::string::npos)
      hundredths =
          std::stoll(whole) * 100 + (part.empty() ? 0 : std::stoll(part) * (part.size() == 1 ? 10 : 1));
    if (hundredths >= 0 && item.size() == 1 &&
        AddSimWarning(account, code, item[0], hundredths, TheSimMarket(), 0)) {
      recorder.Record("control warning-add account=" + account + " code=" + code + " " + item + "," + value);
      return;
    }
  }
  if (command == "link-drop") {
    recorder.Record("control link-drop");
    SimCloseAllLinks();
    return;
  }
  // Reached by unknown commands and also by a warning-add whose value or item was refused or whose
  // AddSimWarning call returned false.
  recorder.Record("error control " + QuoteForRecord(line));
}

}  // namespace vzsim
