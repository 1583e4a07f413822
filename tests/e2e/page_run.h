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

#include <cstdio>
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

// vz-sim for the page tool's runs: its record under dir/sim, the answers over the logged-in user's.
inline std::optional<SimPorts> StartPageSim(const TempDir& dir, SimProcess& sim, const std::string& answers) {
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  return StartSimWithWebFace(sim, SimConfigWithUser(answers));
}

// One run of the program's page tool against the running vz-sim, in the folder home; pageTool: "--shot PAGE
// FILE" and its companions; the program ends by itself after quitAfter seconds (long step lists need
// more). Fails the test (fatally) when it does not run to a clean end; said gets what it said.
inline void RunProgram(const std::string& home, const SimPorts& ports, QStringList pageTool, int quitAfter,
                       QString* said = nullptr) {
  ProgramProcess app(home, ports.quote, ports.http);
  pageTool.prepend(QString::number(quitAfter));
  pageTool.prepend("--quit-after");
  ASSERT_TRUE(app.Start(pageTool));
  ASSERT_TRUE(app.WaitForEnd());
  if (said) *said = app.Said();
  // VZ_STEP_TIMES: the steps' times (and the rest said) also for a run that passes.
  if (std::getenv("VZ_STEP_TIMES")) std::printf("%s", qPrintable(app.Said()));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
}

// answers: vz-sim settings over the logged-in user's; pageTool and quitAfter as RunProgram's. Fails the
// test (fatally) when the simulator or the program does not run to a clean end.
inline void RunPageTool(const TempDir& dir, SimProcess& sim, const std::string& answers, QStringList pageTool,
                        int quitAfter = 60, QString* said = nullptr) {
  const std::optional<SimPorts> ports = StartPageSim(dir, sim, answers);
  ASSERT_TRUE(ports);
  ASSERT_NO_FATAL_FAILURE(RunProgram(dir.path(), *ports, std::move(pageTool), quitAfter, said));
}

// One run of the steps against the running vz-sim with its own folder dir/name, the steps in
// dir/name.txt and the end picture dir/name-end.png; more: further page tool arguments.
inline void RunStepsAgainst(const TempDir& dir, const SimPorts& ports, const std::string& name,
                            const std::string& steps, int quitAfter, const QStringList& more = {}) {
  WriteSteps(dir.File(name + ".txt"), steps);
  QDir().mkpath(QString::fromStdString(dir.File(name)));
  ASSERT_NO_FATAL_FAILURE(
      RunProgram(dir.File(name), ports,
                 QStringList{"--shot", "2790", QString::fromStdString(dir.File(name + "-end.png"))}
                     << more << "--shot-steps" << QString::fromStdString(dir.File(name + ".txt")),
                 quitAfter));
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

  // What the program said, for the checks of the pages it opened.
  QString said;

  // The pictures are kept (VZ_TRADE_SHOTS) also when the run fails, up to the step that failed. With
  // texts, each picture's drawn texts are written beside it (FILE.png.txt).
  void Go(const std::string& answers, const std::string& steps, int seconds, bool texts = false) {
    const std::string stepsFile = dir.File("steps.txt");
    WriteSteps(stepsFile, steps);
    QStringList tool{"--shot", "2790", QString::fromStdString(dir.File("end.png")), "--shot-steps",
                     QString::fromStdString(stepsFile)};
    if (texts) tool << "--shot-texts" << QString::fromStdString(dir.File("end.txt"));
    RunPageTool(dir, sim, answers, tool, seconds, &said);
    if (const char* keep = std::getenv("VZ_TRADE_SHOTS"))
      for (const std::string& shot : shots)
        QImage(QString::fromStdString(shot))
            .save(QString("%1/%2_%3")
                      .arg(keep, QString::fromStdString(keptAs),
                           QFileInfo(QString::fromStdString(shot)).fileName()));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
};

}  // namespace vztest
