/*
 * Runs vz-sim as a child process and talks to it over three channels: standard input for control
 * lines, standard output for its ports, and a record file in the folder for what it logged. Start
 * has to come first, since it sets the flag that Control, Stop and the destructor check. Record
 * lines can still be read after Stop, because they come from the file and not from the process.
 */
#include "sim_process.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <sstream>
#include <utility>

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/timeouts.h"

namespace vztest {

SimProcess::SimProcess(std::string folder) : m_folder(std::move(folder)) {}

SimProcess::~SimProcess() {
  // A test that stopped early must not leave the simulator behind.
  if (m_started && m_process.state() != QProcess::NotRunning) {
    m_process.kill();
    m_process.waitForFinished(ScaledMs(30000));
  }
}

bool SimProcess::Start(const QStringList& args, const std::string& config) {
  QStringList all;
  if (!config.empty()) {
    WriteWholeFile(m_folder + "/answers.conf", config);
    all << "--config" << QString::fromStdString(m_folder + "/answers.conf");
  }
  all << "--record" << QString::fromStdString(m_folder + "/record.txt") << "--quit-on-stdin-eof" << args;
  // The tests run at any hour: vz-sim's market stands open on a pinned trading day unless the test
  // names its own moment.
  const bool ownClock = args.contains("--clock") || config.rfind("clock ", 0) == 0 ||
                        config.find("\nclock ") != std::string::npos;
  // A clock counts only at the start of a config line: "clock 20261227 21:02:00" matches at
  // position 0, "port 0\nclock ..." through the newline before it.
  if (!ownClock)
    all << "--clock"
        << "today";
  m_process.setProgram(vztest::SimPath());
  m_process.setArguments(all);
  m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_process.start();
  m_started = m_process.waitForStarted(ScaledMs(30000));
  return m_started;
}

std::vector<int> SimProcess::WaitForPorts(size_t count, const QString& prefix) {
  std::vector<int> ports;
  // A sanitized simulator on a busy machine takes a while to listen.
  QDeadlineTimer deadline(ScaledMs(60000));
  while (ports.size() < count && !deadline.hasExpired()) {
    // Buffered lines are read before the state is checked, so ports printed by a simulator that
    // has since exited still count. The short wait below lets the deadline be rechecked.
    if (!m_process.canReadLine()) {
      if (m_process.state() == QProcess::NotRunning) break;
      m_process.waitForReadyRead(100);
      continue;
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    // Lines without the prefix are consumed too, so a later call with another prefix cannot find
    // them.
    if (line.startsWith(prefix)) ports.push_back(line.mid(prefix.size()).toInt());
  }
  return ports;
}

std::vector<std::string> SimProcess::RecordLines(const std::string& prefix, const std::string& part) const {
  std::vector<std::string> lines;
  std::istringstream in(ReadWholeFile(m_folder + "/record.txt"));
  std::string line;
  while (std::getline(in, line)) {
    // An empty part is found in any line, leaving the prefix alone to decide.
    if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

bool SimProcess::Control(const std::string& line) {
  if (!m_started) return false;
  const std::string whole = line + "\n";
  if (m_process.write(whole.data(), static_cast<qint64>(whole.size())) != static_cast<qint64>(whole.size()))
    return false;
  return m_process.waitForBytesWritten(ScaledMs(30000));
}

void SimProcess::Stop() {
  if (!m_started) return;
  // Cleared first, so a second Stop returns at once and Control refuses further lines.
  m_started = false;
  // The end of input is what --quit-on-stdin-eof makes the simulator exit on.
  m_process.closeWriteChannel();
  if (!m_process.waitForFinished(ScaledMs(30000))) m_process.kill();
  EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(m_process.exitCode(), 0);
}

}  // namespace vztest
