// The real program started offscreen against vz-sim: at start-up it opens the quote session and logs in,
// says so on stderr, and ends cleanly after its --quit-after time. The bundle is the build's, with the
// servers of commu.dat pointed at the simulator's port.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <string>
#include <vector>

#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

// Copies the assembled bundle, with every server port of commu.dat (UTF-16LE) set to port.
void CopyBundlePointedAt(const QString& from, const QString& to, int port) {
  QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString source = files.next();
    const QString target = to + '/' + QDir(from).relativeFilePath(source);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(source, target);
  }
  QFile commu(to + "/commu.dat");
  ASSERT_TRUE(commu.open(QIODevice::ReadOnly));
  const QByteArray bytes = commu.readAll();
  commu.close();
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
  text.replace(QRegularExpression("(tcpport|httpport)=\"\\d+\""), QString("\\1=\"%1\"").arg(port));
  ASSERT_TRUE(commu.open(QIODevice::WriteOnly | QIODevice::Truncate));
  commu.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Starts the program offscreen on bundle, with its documents in dir's "documents" and every home folder
// inside dir, so nothing of the run reaches the real home folder.
void StartProgram(QProcess& app, const vztest::TempDir& dir, const QString& bundle, const char* quitAfter) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", QString::fromStdString(dir.File("home")));
  env.insert("XDG_DATA_HOME", QString::fromStdString(dir.File("home/data")));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.File("home/config")));
  env.insert("XDG_CACHE_HOME", QString::fromStdString(dir.File("home/cache")));
  app.setProcessEnvironment(env);
  app.start(VZ_APP_PATH, {"--headless", "--bundle", bundle, "--documents",
                          QString::fromStdString(dir.File("documents")), "--quit-after", quitAfter});
  ASSERT_TRUE(app.waitForStarted(5000));
}

TEST(AppStartTest, TheProgramLogsInToTheQuoteServerAtStartUpAndEndsCleanly) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  ASSERT_TRUE(sim.Start({},
                        "port 0\npush-interval 0\nsession number 7\n"
                        "session passport-text \"account=simuser\\r\\nuserid=10001\\r\\n\"\n"
                        "answer * text \"no canned answer\\r\\n\"\n"));
  const std::vector<int> ports = sim.WaitForPorts();
  ASSERT_EQ(ports.size(), 1u);

  const QString bundle = QString::fromStdString(dir.File("bundle"));
  CopyBundlePointedAt(VZ_BUNDLE_DIR, bundle, ports[0]);

  QProcess app;
  ASSERT_NO_FATAL_FAILURE(StartProgram(app, dir, bundle, "3"));

  // The session-open request carries the full login's client description, and the broker answers it.
  EXPECT_TRUE(vztest::PumpUntil(
      [&] {
        return !sim.RecordLines("recv ", " type=0x00070000 ").empty() &&
               !sim.RecordLines("send ", " type=0x00000006 ").empty();
      },
      15000));
  const std::vector<std::string> opens = sim.RecordLines("recv ", " type=0x00070000 ");
  ASSERT_FALSE(opens.empty());
  EXPECT_NE(opens[0].find("body=\"ScreenWidth=320"), std::string::npos) << opens[0];

  ASSERT_TRUE(app.waitForFinished(20000));
  const QString said = QString::fromLocal8Bit(app.readAllStandardError());
  EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(app.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("connected to the quote server")) << said.toStdString();
  EXPECT_TRUE(said.contains("logged in to the quote server")) << said.toStdString();
  EXPECT_TRUE(QFileInfo(QString::fromStdString(dir.File("documents"))).isDir());
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir.File("documents.ini"))));
  sim.Stop();
}

// Against the simulator's own answers (sim/answers.conf), pushing fast: requests it has no answer for get
// the protocol's "no data" answer once and are never pushed, so the crash log records no assertion.
TEST(AppStartTest, AgainstTheSimulatorsOwnAnswersTheCrashLogStaysQuiet) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  ASSERT_TRUE(sim.Start({"--port", "0", "--push-ms", "100"}));
  const std::vector<int> ports = sim.WaitForPorts();
  ASSERT_EQ(ports.size(), 1u);
  const QString bundle = QString::fromStdString(dir.File("bundle"));
  CopyBundlePointedAt(VZ_BUNDLE_DIR, bundle, ports[0]);

  QProcess app;
  ASSERT_NO_FATAL_FAILURE(StartProgram(app, dir, bundle, "4"));
  const std::string documents = dir.File("documents");
  // The login went through and the pages asked for what the simulator does not know.
  EXPECT_TRUE(
      vztest::PumpUntil([&] { return !sim.RecordLines("send ", " type=0x00000005 ").empty(); }, 15000));
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(app.exitCode(), 0) << QString::fromLocal8Bit(app.readAllStandardError()).toStdString();

  const std::string log = vztest::ReadWholeFile(documents + "/crashlog.txt");
  EXPECT_EQ(log.find("assertion failed"), std::string::npos) << log.substr(0, 2000);
  // What had no answer went out once per request, never as a push.
  for (const std::string& line : sim.RecordLines("send ", " type=0x00000005 "))
    EXPECT_EQ(line.find(" packet=4294967295 "), std::string::npos) << line;
  sim.Stop();
}

}  // namespace
