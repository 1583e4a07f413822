// One run of the real program's page tool against vz-sim, as the page tests make it: the simulator with
// the test's answers (its record under dir/sim, read back by the checks of page_checks.h), the program
// with the page tool's arguments, ended cleanly.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "page_checks.h"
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

// A run of scripted steps over the page tool (the trading runs start on the home page 2790), with named
// pictures along the way. VZ_TRADE_SHOTS=DIR keeps them as DIR/<keptAs>_<name>.png for a look.
struct StepsRun {
  explicit StepsRun(std::string keptAs) : keptAs(std::move(keptAs)) {}

  TempDir dir;
  SimProcess sim{dir.File("sim")};
  std::string keptAs;
  std::vector<std::string> shots;

  // The step that takes the picture.
  std::string Shot(const std::string& name) {
    shots.push_back(dir.File(name + ".png"));
    return "shot " + shots.back() + "\n";
  }
  QImage Picture(const std::string& name) const {
    return QImage(QString::fromStdString(dir.File(name + ".png")));
  }

  void Go(const std::string& answers, const std::string& steps, int seconds) {
    const std::string stepsFile = dir.File("steps.txt");
    WriteSteps(stepsFile, steps);
    ASSERT_NO_FATAL_FAILURE(RunPageTool(dir, sim, answers,
                                        {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                         "--shot-steps", QString::fromStdString(stepsFile)},
                                        seconds));
    if (const char* keep = std::getenv("VZ_TRADE_SHOTS"))
      for (const std::string& shot : shots)
        QImage(QString::fromStdString(shot))
            .save(QString("%1/%2_%3")
                      .arg(keep, QString::fromStdString(keptAs),
                           QFileInfo(QString::fromStdString(shot)).fileName()));
  }
};

}  // namespace vztest
