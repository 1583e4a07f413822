// A web page that comes back with an HTTP error status in the real program: the news site's login page
// sends its hidden view on to a page the site does not have, and the web view's load reaches the URL
// cache's status check, which keeps the failed page out and stops the current page's loading views.
#include <gtest/gtest.h>

#include <QDir>

#include <optional>
#include <string>
#include <vector>

#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

TEST(FailedPageTest, AWebViewPageAnsweredWith404ReachesTheStatusCheck) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(
      sim, vztest::SimConfigWithUser(
               "login flag-sequence 0x80\n"
               "login cookie \"uname=simuser&pwd=0123456789abcdef&goto=%2Fnews%2Fgone.html\"\n"));
  ASSERT_TRUE(ports);

  vztest::ProgramProcess app(dir.File("app"), ports->quote, ports->http);
  // The web engine's first load is slow on a busy machine: the run lasts well past it.
  ASSERT_TRUE(app.Start({"--quit-after", "30"}));
  const std::string crashlog = app.DocumentFile("crashlog.txt");
  const std::string failed = "web page 127.0.0.1/news/gone.html failed with HTTP status 404";
  EXPECT_TRUE(vztest::PumpUntil(
      [&] { return vztest::ReadWholeFile(crashlog).find(failed) != std::string::npos; }, 60000))
      << vztest::ReadWholeFile(crashlog);
  EXPECT_EQ(sim.RecordLines("http-get ", "target=\"/news/gone.html\" status=404").size(), 1u);

  ASSERT_TRUE(app.WaitForEnd());
  EXPECT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  // Neither the login address nor its digest is written.
  EXPECT_EQ(vztest::ReadWholeFile(crashlog).find("0123456789abcdef"), std::string::npos);
  sim.Stop();
}

}  // namespace
