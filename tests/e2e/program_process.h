// The real program (vztolva) as a child process of an end-to-end test: offscreen, on a copy of the
// build's bundle whose servers point at a simulator's port, with HOME and the XDG folders inside the
// test's folder so that nothing of the run reaches the real home folder.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace vztest {

class ProgramProcess {
 public:
  // The bundle copy goes to folder/bundle, the home to folder/home.
  ProgramProcess(QString program, std::string folder);
  // A program still running is killed.
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // Copies the bundle pointed at port, then starts the program with --headless, --bundle and args.
  bool Start(int port, const QStringList& args);
  // Runs until the program's stderr has said text, or limitMs pass (or it ended); whether it said it.
  bool WaitForSaid(const QString& text, int limitMs);
  bool WaitForFinished(int limitMs);
  // Everything the program said on stderr so far.
  QString Said();

  QProcess& process() { return m_process; }
  std::string Home() const { return m_folder + "/home"; }
  std::string Bundle() const { return m_folder + "/bundle"; }

 private:
  QString m_program;
  std::string m_folder;
  QProcess m_process;
  QString m_said;
};

}  // namespace vztest
