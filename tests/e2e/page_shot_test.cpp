// The page tool run by the real program against vz-sim: once logged in it opens page 2790 from its nib
// (laid over the build's bundle), writes a PNG of the whole 320 by 480 window and ends with exit code 0;
// a page without a nib ends with exit code 1 and no picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include "app_bundle.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

struct ShotRun {
  int exitCode = -1;
  QString said;
};

ShotRun RunShot(vztest::TempDir& dir, const QString& page, const QString& png, bool withNib) {
  ShotRun run;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  if (!sim.Start({}, "port 0\npush-interval 0\nanswer * text \"no canned answer\\r\\n\"\n")) return run;
  const std::vector<int> ports = sim.WaitForPorts();
  if (ports.size() != 1) return run;
  const QString bundle = QString::fromStdString(dir.File("bundle"));
  if (!vztest::CopyBundlePointedAt(VZ_BUNDLE_DIR, bundle, ports[0])) return run;
  if (withNib)
    QFile::copy(QString(VZ_SOURCE_DIR) + "/tests/fixtures/ui/FirstPage.ui", bundle + "/FirstPage.ui");

  QProcess app;
  app.setProcessEnvironment(vztest::EnvironmentWithHomeIn(QString::fromStdString(dir.File("home"))));
  app.start(VZ_APP_PATH,
            {"--headless", "--bundle", bundle, "--documents", QString::fromStdString(dir.File("documents")),
             "--quit-after", "60", "--shot", page, png});
  if (!app.waitForStarted(5000) || !app.waitForFinished(90000)) return run;
  run.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -2;
  run.said = QString::fromLocal8Bit(app.readAllStandardError());
  sim.Stop();
  return run;
}

TEST(PageShotTest, ThePageToolWritesAPictureOfTheWholeWindow) {
  vztest::TempDir dir;
  const QString png = QString::fromStdString(dir.File("page.png"));
  const ShotRun run = RunShot(dir, "2790", png, true);
  ASSERT_EQ(run.exitCode, 0) << run.said.toStdString();
  EXPECT_TRUE(run.said.contains("page 2790 written")) << run.said.toStdString();
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(320, 480));
  // The status bar strip is black; the page's red title bar lies right below it.
  EXPECT_EQ(image.pixelColor(160, 10), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(5, 30), QColor(0xc0, 0x39, 0x2b));
}

TEST(PageShotTest, APageWithoutNibFailsWithoutAPicture) {
  vztest::TempDir dir;
  const QString png = QString::fromStdString(dir.File("page.png"));
  const ShotRun run = RunShot(dir, "2790", png, false);
  EXPECT_EQ(run.exitCode, 1) << run.said.toStdString();
  EXPECT_TRUE(run.said.contains("could not be opened")) << run.said.toStdString();
  EXPECT_FALSE(QFileInfo::exists(png));
}

}  // namespace
