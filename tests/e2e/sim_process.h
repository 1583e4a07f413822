// The simulated broker (vz-sim) as a child process of an end-to-end test: started with a config text and
// arguments, its listening ports read from its first lines, its record file read back, stopped at the end.
#pragma once

#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

namespace vztest {

class SimProcess {
 public:
  // answers.conf and record.txt go into folder.
  explicit SimProcess(std::string folder);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Writes config (when not empty) to answers.conf and starts vz-sim with --config (then), --record,
  // --quit-on-stdin-eof and args, and "--clock today" (an open market at the configured minute) when
  // neither names a clock. False when the process did not start.
  bool Start(const QStringList& args, const std::string& config = {});
  // The ports of the first count output lines that start with prefix; fewer when the simulator gave up
  // or the wait ran out.
  std::vector<int> WaitForPorts(size_t count = 1, const QString& prefix = "listening ");
  // The record lines that start with prefix and hold part.
  std::vector<std::string> RecordLines(const std::string& prefix, const std::string& part = "") const;
  // Writes one control line to its input (sim_trade_control.h); false when it did not go out.
  bool Control(const std::string& line);
  // Closes its input and expects a clean exit: the simulator runs under the same sanitizers, so a fault
  // there fails its exit.
  void Stop();

 private:
  std::string m_folder;
  QProcess m_process;
  bool m_started = false;
};

}  // namespace vztest
