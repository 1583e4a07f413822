// The real program started offscreen against vz-sim: at start-up it opens the quote session and logs in,
// says so on stderr, and ends cleanly after its --quit-after time. The bundle is the build's, with the
// servers of commu.dat pointed at the simulator's port.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <string>
#include <vector>

#include "app_bundle.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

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
  ASSERT_TRUE(vztest::CopyBundlePointedAt(VZ_BUNDLE_DIR, bundle, ports[0]));

  QProcess app;
  app.setProcessEnvironment(vztest::EnvironmentWithHomeIn(QString::fromStdString(dir.File("home"))));
  app.start(VZ_APP_PATH, {"--headless", "--bundle", bundle, "--documents",
                          QString::fromStdString(dir.File("documents")), "--quit-after", "3"});
  ASSERT_TRUE(app.waitForStarted(5000));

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

}  // namespace
