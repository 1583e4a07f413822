// How the real program ends and where it writes: Ctrl-C or SIGTERM end it through the terminate path (what
// only that path saves is on disk afterwards), and a run with --documents DIR writes nothing outside DIR
// and the app's own folders. The program a user runs takes none of the page tool's options.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <optional>
#include <string>
#include <vector>

#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

// Saved by the frame as it goes at the end of the run, and by nothing before it in a run without a
// self-stock list from the server.
constexpr char kTerminateOnlyFile[] = "vzselfstocks.dat";

class ProgramEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(QString::fromStdString(m_dir.File("sim")));
    const std::optional<vztest::SimPorts> ports =
        vztest::StartSimWithWebFace(m_sim, vztest::SimConfigWithUser());
    ASSERT_TRUE(ports);
    m_ports = *ports;
  }
  void TearDown() override { m_sim.Stop(); }

  QString Documents() const { return QString::fromStdString(m_dir.File("documents")); }

  vztest::TempDir m_dir;
  vztest::SimProcess m_sim{m_dir.File("sim")};
  vztest::SimPorts m_ports;
};

class ProgramEndSignalTest : public ProgramEndTest, public ::testing::WithParamInterface<int> {};

TEST_P(ProgramEndSignalTest, SignalEndsTheRunThroughTheTerminatePathWithItsSaves) {
  vztest::ProgramProcess app(m_dir.path(), m_ports.quote, m_ports.http);
  ASSERT_TRUE(app.Start({}));
  ASSERT_TRUE(app.WaitForSaid("logged in to the quote server", 20000)) << app.Said().toStdString();
  const QString saved = Documents() + '/' + kTerminateOnlyFile;
  ASSERT_FALSE(QFileInfo::exists(saved));

  ASSERT_EQ(::kill(static_cast<pid_t>(app.ProcessId()), GetParam()), 0);
  ASSERT_TRUE(app.WaitForEnd(20000));
  const std::string said = app.Said().toStdString();
  EXPECT_TRUE(app.NormalExit()) << said;
  EXPECT_EQ(app.ExitCode(), 0) << said;
  EXPECT_NE(said.find("vztolva: ended"), std::string::npos) << said;
  EXPECT_TRUE(QFileInfo::exists(saved)) << said;
}

INSTANTIATE_TEST_SUITE_P(EndSignals, ProgramEndSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// Every file and folder under root, relative to it.
QStringList EverythingUnder(const QString& root) {
  QStringList found;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) found << QDir(root).relativeFilePath(it.next());
  return found;
}

TEST_F(ProgramEndTest, ARunWithDocumentsWritesNothingOutsideThemAndTheAppsOwnFolders) {
  vztest::ProgramProcess app(m_dir.path(), m_ports.quote, m_ports.http);
  const QString home = app.HomeFolder();
  QDir().mkpath(home);
  ASSERT_TRUE(app.Start({"--quit-after", "3"}));
  ASSERT_TRUE(app.WaitForEnd(30000));
  const std::string said = app.Said().toStdString();
  ASSERT_EQ(app.ExitCode(), 0) << said;

  // The app's own folders: the key store's, and the app's data and cache folders.
  const QStringList own = {"config/vzclient", "data/vztolva", "cache/vztolva"};
  for (const QString& path : EverythingUnder(home)) {
    bool allowed = false;
    for (const QString& folder : own) allowed = allowed || path == folder || path.startsWith(folder + '/');
    // The folders that lead to them.
    for (const QString& folder : own) allowed = allowed || folder.startsWith(path + '/');
    EXPECT_TRUE(allowed) << "written outside the app's folders: " << path.toStdString();
  }
  // Beside the document folder only what the test itself made.
  QStringList beside = QDir(QString::fromStdString(m_dir.path()))
                           .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  beside.sort();
  EXPECT_EQ(beside, (QStringList{"bundle", "documents", "home", "sim"}));
  // The run's own platform files are inside the document folder.
  EXPECT_TRUE(QFileInfo::exists(Documents() + "/vztolva.ini"));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_dir.File("documents.ini"))));
}

// The app's program lists and takes the app's options only; the page tool's lists its own beside them.
TEST(ProgramOptionsTest, OnlyThePageToolsProgramTakesThePageToolsOptions) {
  struct Case {
    const char* name;
    const char* program;
    QStringList args;
    int exitCode;
    bool listsPageTool;
  };
  const Case cases[] = {
      {"the app's usage", vztest::AppPath(), {"--help"}, 0, false},
      {"the app refuses a picture", vztest::AppPath(), {"--shot", "2790", "x.png"}, 2, false},
      {"the app refuses the landscape start", vztest::AppPath(), {"--landscape"}, 2, false},
      {"the page tool's usage", vztest::PageToolPath(), {"--help"}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess program;
    program.start(c.program, c.args);
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), c.exitCode) << said.toStdString();
    EXPECT_TRUE(said.contains("--bundle DIR")) << said.toStdString();
    EXPECT_TRUE(said.contains("--quit-after N")) << said.toStdString();
    for (const char* option : {"--shot", "--landscape"})
      EXPECT_EQ(said.contains(option), c.listsPageTool) << option << "\n" << said.toStdString();
  }
}

}  // namespace
