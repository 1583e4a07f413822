// User messages in the real program against vz-sim: the tip of the quote session's reply reaches the
// facade's tip and comes on screen as a real counting alert on the main window's alert layer (no longer a
// line on stderr).
#include <gtest/gtest.h>

#include <QDir>

#include <optional>
#include <string>

#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

TEST(UserMessagesTest, TheSessionReplysTipShowsAsAnAlert) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(
      sim, vztest::SimConfigWithUser("session tip u16\"欢迎使用模拟行情服务\"\nlogin tip-id \"\"\n"));
  ASSERT_TRUE(ports);

  vztest::ProgramProcess app(dir.File("app"), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--quit-after", "10"}));
  EXPECT_TRUE(vztest::PumpUntil([&] { return app.Said().contains("ui: ShowTip"); }, 15000))
      << app.Said().toStdString();
  EXPECT_TRUE(vztest::PumpUntil([&] { return app.Said().contains("ui: alerts on screen 1"); }, 5000))
      << app.Said().toStdString();
  ASSERT_TRUE(app.WaitForEnd());
  EXPECT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  sim.Stop();
}

}  // namespace
