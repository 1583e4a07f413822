// What the app asks of its UI while the recording stand-in serves it (until the UI framework is there):
// page switches with their page and parameters (addresses and long texts blanked), and the kind of every
// other call, said on stderr, and the number of alerts on screen whenever it changes. Texts of alerts and
// tips are left out, since diagnostic alerts may carry addresses with user data.
#pragma once

#include <QString>

#include <functional>
#include <utility>

class VZUiCallReport {
 public:
  explicit VZUiCallReport(std::function<void(const QString&)> say) : m_say(std::move(say)) {}
  // Says the calls recorded since the last check.
  void Check();

 private:
  std::function<void(const QString&)> m_say;
  qsizetype m_nSeen = 0;
  int m_nAlerts = 0;
};
