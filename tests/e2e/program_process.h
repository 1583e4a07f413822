// The real program as a child process of an end-to-end test (vztolva, or vztolva-shot for a run of the page
// tool): run offscreen against vz-sim on a copy of the build's bundle whose servers (commu.dat) and web
// addresses (the URL table and the string table) point at the simulator, with a home folder of its own and
// the web engine's settings of the web tests. Its stderr is collected; the sanitizers' verdict is its exit
// code. A run ends with --quit-after: give the web engine several seconds, since it starts slowly on a
// loaded machine under the sanitizers.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace vztest {

class SimProcess;

// The simulator's configuration for the program's runs: a session that logs "simuser" (id 10001) in,
// with extra lines (login fields) before the catch-all answer.
std::string SimConfigWithUser(const std::string& extra = {});

struct SimPorts {
  int quote = 0;
  int http = 0;
};
// Starts the simulator with its HTTP face on config; its quote and HTTP ports, nothing when it did not
// come up.
std::optional<SimPorts> StartSimWithWebFace(SimProcess& sim, const std::string& config);

class ProgramProcess {
 public:
  // folder holds the bundle copy, the document folder ("documents") and the home folder.
  ProgramProcess(std::string folder, int quotePort, int httpPort);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // A file laid into the bundle copy beside the build's files, before the next Start.
  void AddToBundle(const QString& sourcePath) { m_extraBundleFiles << sourcePath; }
  // The next Start is a first use: the introduction shows (runs start with the first use over).
  void SetFirstUse(bool firstUse) { m_bFirstUse = firstUse; }
  // For runs whose leaks are known by a function's name, not a library's (Qt's scroller of the PDF view).
  void SymbolizeLeaks() { m_bSymbolizeLeaks = true; }
  // Starts the program (the page tool's when args hold one of its options) with --headless, --bundle,
  // --documents (and --first-use-over) and args; false when it did not start.
  bool Start(const QStringList& args);
  // Runs until the program's stderr has said text, or limitMs pass (or it ended); whether it said it.
  bool WaitForSaid(const QString& text, int limitMs);
  // Waits for its end; false when it did not end in time. Then ExitCode, NormalExit and Said answer.
  bool WaitForEnd(int limitMs = 120000);
  int ExitCode() const { return m_process.exitCode(); }
  bool NormalExit() const { return m_process.exitStatus() == QProcess::NormalExit; }
  // Everything it said on stderr so far (read while waiting).
  const QString& Said();
  qint64 ProcessId() const { return m_process.processId(); }

  QString BundleFolder() const;
  QString DocumentFolder() const;
  std::string DocumentFile(const std::string& name) const;
  QString HomeFolder() const;

 private:
  void CopyBundle();

  std::string m_folder;
  int m_nQuotePort;
  int m_nHttpPort;
  QStringList m_extraBundleFiles;
  bool m_bFirstUse = false;
  bool m_bSymbolizeLeaks = false;
  int m_nQuitAfterSeconds = 0;
  QProcess m_process;
  QString m_said;
};

}  // namespace vztest
