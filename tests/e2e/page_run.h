// One run of the real program's page tool against vz-sim, as the page tests make it: the simulator with
// the test's answers (its record under dir/sim, read back by the checks of page_checks.h), the program
// with the page tool's arguments, ended cleanly.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace vztest {

// The portrait K-line page dims itself under its first-use guide; runs that read the chart's picture start
// with the guide already seen.
inline const QStringList kKLineGuideSeen = {"--shot-setting", "2216_FirstDisp=1"};

// answers: vz-sim settings over the logged-in user's; pageTool: "--shot PAGE FILE" and its companions;
// the program ends by itself after quitAfter seconds (long step lists need more).
// Fails the test (fatally) when the simulator or the program does not run to a clean end.
inline void RunPageTool(const TempDir& dir, SimProcess& sim, const std::string& answers, QStringList pageTool,
                        int quitAfter = 60) {
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<SimPorts> ports = StartSimWithWebFace(sim, SimConfigWithUser(answers));
  ASSERT_TRUE(ports);
  ProgramProcess app(dir.path(), ports->quote, ports->http);
  pageTool.prepend(QString::number(quitAfter));
  pageTool.prepend("--quit-after");
  ASSERT_TRUE(app.Start(pageTool));
  ASSERT_TRUE(app.WaitForEnd((quitAfter + 30) * 1000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
}

}  // namespace vztest
