// Push messages in the real program against vz-sim: registration makes the device token; a message the
// app is launched from (--push-payload) opens its stock's quote page, and a message arriving on the local
// socket while the app is in front shows its alert on the window's alert layer. (The binding at the push
// server waits for the data update 60 s after the login, too long for this run; the app tests bind through
// the delegate.)
#include <gtest/gtest.h>

#include <QDir>
#include <QLocalSocket>
#include <QRegularExpression>

#include <optional>
#include <string>
#include <vector>

#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

// Sends one payload line on the app's push socket; false while nobody listens there.
bool SendPayload(const QString& socketPath, const QByteArray& json) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(200)) return false;
  socket.write(json + '\n');
  socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
  return true;
}

TEST(PushTest, ALaunchMessageOpensItsPageAndAMessageInFrontShowsItsAlert) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser());
  ASSERT_TRUE(ports);

  const std::string launchPayload = dir.File("launch.json");
  vztest::WriteWholeFile(launchPayload, R"({"aps":{"alert":"行情提醒"},"stockcode":"600000"})");
  vztest::ProgramProcess app(dir.File("app"), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--push-payload", QString::fromStdString(launchPayload), "--quit-after", "9"}));

  // The registration made a device token and kept it in the document folder.
  ASSERT_TRUE(vztest::PumpUntil(
      [&] { return vztest::ReadWholeFile(app.DocumentFile("pushDeviceToken.dat")).size() == 64; }, 15000));

  // A message while the app is in front waits for the user in an alert.
  EXPECT_FALSE(app.Said().contains("ui: ShowAlert"));
  const QString socketPath = app.DocumentFolder() + "/push.sock";
  ASSERT_TRUE(vztest::PumpUntil(
      [&] { return SendPayload(socketPath, R"({"aps":{"alert":"hello"},"stockcode":"600001"})"); }, 10000));
  EXPECT_TRUE(vztest::PumpUntil([&] { return app.Said().contains("ui: ShowAlert"); }, 10000))
      << app.Said().toStdString();
  // A real alert, on the main window's alert layer (on a loaded machine another alert, a network one, may
  // come in the same turn, so the count may jump past 1).
  const QRegularExpression alertsShown(QStringLiteral("ui: alerts on screen [1-9]"));
  EXPECT_TRUE(vztest::PumpUntil([&] { return app.Said().contains(alertsShown); }, 5000))
      << app.Said().toStdString();

  ASSERT_TRUE(app.WaitForEnd());
  const QString said = app.Said();
  EXPECT_EQ(app.ExitCode(), 0) << said.toStdString();
  // The launch message was answered at once: the quote page of its stock.
  EXPECT_TRUE(said.contains(R"(ui: GoToPageWithId 2205 {"baojiaSelectedIndex":1,"stockCode":"600000"})"))
      << said.toStdString();
  EXPECT_FALSE(said.contains("600001")) << said.toStdString();
  sim.Stop();
}

}  // namespace
