// The real program's start-up and page switches against vz-sim, as a user waits for them: the time
// before main (from the program's exec to its "main entered" line), the cold start to 2205 drawn with
// its quotes against an empty Qt window's first paint (goal: at most 3 times), and the page-switch
// figures the program logs for 2205, 2216 and 2203 (GoToPageWithId to the first paint after the
// page's answers), each in two parts: vz-sim's round trip (the request sent to its answer received) and
// the app's own work (the rest), so that a slower simulator and a slower app can be told apart. The start
// is also shown by its parts: before main, main to the quote server connected, connected to 2205 drawn
// (split the same way); and the web engine plugin's load, when the run makes a web view
// (the engine is loaded on first use, not before main). Beside the reference stands the floor
// (text_floor.cpp): the two pages' texts alone, drawn by a program that loads the app's libraries, the
// least any start to 2205 costs on this machine. The cold start is measured twice: the first
// start after the installation (the databases copied, the keys and identifiers made), and a start of
// the installed app. Three runs after a warm-up (VZ_START_RUNS sets another count); min / median / max.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "config/page_ids.h"
#include "program_process.h"
#include "server/sim_build_paths.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

constexpr int kDefaultRuns = 3;
constexpr double kColdStartGoal = 3.0;
// The installed app's start against the least any start costs: the pages' texts alone.
constexpr double kInstalledToFloorGoal = 1.5;
// The app's own work in a switch (vz-sim's round trip left out) against an empty window's first paint: at
// most 1.5 times what the whole switch took before vz-sim listed every security (2205 17 ms, 2203 25 ms),
// said in the empty windows of that time (12.3 ms on this machine, unpinned).
constexpr double kEmptyWindowThenMs = 12.3;
const std::map<int, double> kOwnWorkGoals = {{kPageStockQuote, 1.5 * 17 / kEmptyWindowThenMs},
                                             {kPageMarketRank, 1.5 * 25 / kEmptyWindowThenMs}};
constexpr int kLimitMs = 60000;
const int kSwitchPages[] = {kPageStockQuote, kPageStockKLine, kPageMarketRank};

// What the program says on its way to 2205, in the order it says it; a run's time at each.
const char* const kMarks[] = {"main entered", "connected to the quote server",
                              "logged in to the quote server", "GoToPageWithId 2205", "page 2205 drawn"};
constexpr size_t kMarkCount = std::size(kMarks);
const char* const kMarkNames[kMarkCount] = {"exec to main", "exec to quote server connected",
                                            "exec to logged in", "exec to the page tool opening 2205",
                                            "exec to 2205 drawn with quotes"};

struct Switch {
  double totalMs = 0;
  double roundTripMs = -1;  // -1 when the program said none
};

struct Run {
  double markMs[kMarkCount] = {};
  std::map<int, Switch> switches;
  // The web engine plugin's own load, as the program says it; none when no web view was made.
  std::optional<double> engineLoadMs;
};

// Milliseconds from a reference program's exec to the paint it says: the empty window's first paint, or
// the floor's paint of its second page of texts.
double FirstPaintMs(const char* program) {
  QProcess window;
  window.setReadChannel(QProcess::StandardError);
  window.start(vzsim::BuildPath(program), {});
  if (!window.waitForStarted(5000)) return -1;
  QElapsedTimer clock;
  clock.start();
  QByteArray said;
  while (!said.contains("first paint") && window.waitForReadyRead(kLimitMs))
    said += window.readAllStandardError();
  const double ms = clock.nsecsElapsed() / 1e6;
  window.waitForFinished(5000);
  return said.contains("first paint") ? ms : -1;
}

// One start of the program in its folder, to the end of its page tool's run.
std::optional<Run> Start(vztest::ProgramProcess& app, const QStringList& args) {
  if (!app.Start(args)) return std::nullopt;
  QElapsedTimer clock;
  clock.start();
  Run run;
  for (size_t i = 0; i < kMarkCount; ++i)
    run.markMs[i] = app.WaitForSaid(kMarks[i], kLimitMs) ? clock.nsecsElapsed() / 1e6 : -1;
  if (!app.WaitForEnd(kLimitMs) || app.ExitCode() != 0) {
    std::fprintf(stderr, "app_start_bench: the program's run failed:\n%s\n",
                 app.Said().toLocal8Bit().constData());
    return std::nullopt;
  }
  static const QRegularExpression kFigure(
      "page (\\d+) drawn with its answers (\\d+) ms after the switch \\(round trip (-?[\\d.]+) ms\\)");
  for (auto it = kFigure.globalMatch(app.Said()); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    run.switches.emplace(match.captured(1).toInt(),
                         Switch{match.captured(2).toDouble(), match.captured(3).toDouble()});
  }
  static const QRegularExpression kEngine("web engine loaded in (\\d+) ms");
  if (const QRegularExpressionMatch match = kEngine.match(app.Said()); match.hasMatch())
    run.engineLoadMs = match.captured(1).toDouble();
  return run;
}

// A cold start against a new vz-sim: the app's first start after its installation, or (installed) a
// start in the folder a first start against the same vz-sim left, as a user starts the app each day.
std::optional<Run> ProgramRun(bool installed) {
  vztest::TempDir dir;
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  vztest::SimProcess sim(dir.File("sim"));
  // vz-sim's own answers, as scripts/run and scripts/shot start it: a registered demo user.
  if (!sim.Start({"--port", "0", "--http-port", "0"})) return std::nullopt;
  const std::vector<int> quote = sim.WaitForPorts(1, "listening ");
  const std::vector<int> http = sim.WaitForPorts(1, "http listening ");
  if (quote.size() != 1 || http.size() != 1) return std::nullopt;
  const vztest::SimPorts ports{quote[0], http[0]};
  const std::string steps = dir.File("steps.txt");
  std::ofstream(steps) << "open 2216 600519\nsettle\nopen 2203\nsettle\n";
  const QStringList args{"--quit-after",
                         "60",
                         "--shot",
                         "2205",
                         QString::fromStdString(dir.File("2205.png")),
                         "--shot-code",
                         "600519",
                         "--shot-steps",
                         QString::fromStdString(steps)};
  std::optional<Run> run;
  for (int start = 0; start < (installed ? 2 : 1); ++start) {
    vztest::ProgramProcess app(dir.File("app"), ports.quote, ports.http);
    run = Start(app, args);
    if (!run) break;
  }
  sim.Stop();
  return run;
}

bool HasEveryMark(const std::optional<Run>& run) {
  return run && *std::min_element(std::begin(run->markMs), std::end(run->markMs)) > 0;
}

void PrintRow(const char* name, std::vector<double> values, const char* goal) {
  std::sort(values.begin(), values.end());
  if (values.empty()) {
    std::printf("%-44s %28s   %s\n", name, "no figure", goal);
    return;
  }
  std::printf("%-44s %8.1f / %8.1f / %8.1f   %s\n", name, values.front(), values[values.size() / 2],
              values.back(), goal);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_LOGGING_RULES", "vz.timing.debug=true");

  FirstPaintMs("vz_bench_empty_window");
  FirstPaintMs("vz_bench_text_floor");
  ProgramRun(false);
  std::vector<double> empty, floorMs, floorRatio, ratio, installedMs, installedRatio, installedToFloor;
  std::vector<double> marks[kMarkCount];
  std::map<int, std::vector<double>> switches, roundTrips, ownWork, ownWorkRatio;
  std::vector<double> engineLoads;
  const int asked = qEnvironmentVariableIntValue("VZ_START_RUNS");
  const int runs = asked > 0 ? asked : kDefaultRuns;
  for (int i = 0; i < runs; ++i) {
    const double window = FirstPaintMs("vz_bench_empty_window");
    const double texts = FirstPaintMs("vz_bench_text_floor");
    const std::optional<Run> run = ProgramRun(false);
    const std::optional<Run> installed = ProgramRun(true);
    if (window <= 0 || texts <= 0 || !HasEveryMark(run) || !HasEveryMark(installed)) {
      std::fprintf(stderr, "app_start_bench: run %d gave no figure\n", i + 1);
      continue;
    }
    empty.push_back(window);
    floorMs.push_back(texts);
    floorRatio.push_back(texts / window);
    for (size_t m = 0; m < kMarkCount; ++m) marks[m].push_back(run->markMs[m]);
    ratio.push_back(run->markMs[kMarkCount - 1] / window);
    installedMs.push_back(installed->markMs[kMarkCount - 1]);
    installedRatio.push_back(installed->markMs[kMarkCount - 1] / window);
    installedToFloor.push_back(installed->markMs[kMarkCount - 1] / texts);
    for (const auto& [page, figure] : run->switches) {
      switches[page].push_back(figure.totalMs);
      if (figure.roundTripMs < 0) continue;
      roundTrips[page].push_back(figure.roundTripMs);
      ownWork[page].push_back(figure.totalMs - figure.roundTripMs);
      ownWorkRatio[page].push_back((figure.totalMs - figure.roundTripMs) / window);
    }
    if (run->engineLoadMs) engineLoads.push_back(*run->engineLoadMs);
  }
  std::printf("%-44s %28s\n", "ms (min / median / max)", "");
  PrintRow("empty Qt window, exec to first paint", empty, "reference");
  PrintRow("floor: the pages' texts, linked as the app", floorMs, "");
  PrintRow("floor / empty window", floorRatio, "");
  for (size_t m = 0; m < kMarkCount; ++m) PrintRow(kMarkNames[m], marks[m], "");
  // The start by its parts: loading before main, main to the session open, the session to the drawn page.
  struct Part {
    const char* name;
    size_t from;  // mark index, or kMarkCount for the exec
    size_t to;
  };
  const Part parts[] = {{"part: before main", kMarkCount, 0},
                        {"part: main to quote server connected", 0, 1},
                        {"part: connected to 2205 drawn", 1, kMarkCount - 1}};
  for (const Part& part : parts) {
    std::vector<double> spans;
    for (size_t r = 0; r < marks[part.to].size(); ++r)
      spans.push_back(marks[part.to][r] - (part.from == kMarkCount ? 0.0 : marks[part.from][r]));
    PrintRow(part.name, spans, "");
  }
  PrintRow("web engine plugin load, on first web view", engineLoads, engineLoads.empty() ? "not loaded" : "");
  char goal[32];
  std::snprintf(goal, sizeof goal, "goal <= %.0f", kColdStartGoal);
  PrintRow("cold start to 2205 / empty window", ratio, goal);
  PrintRow("installed app: exec to 2205 drawn", installedMs, "");
  PrintRow("installed app: cold start / empty window", installedRatio, goal);
  std::snprintf(goal, sizeof goal, "goal <= %.1f", kInstalledToFloorGoal);
  PrintRow("installed app: cold start / floor", installedToFloor, goal);
  for (int page : kSwitchPages) {
    const std::string name = "page switch to " + std::to_string(page) + " drawn with answers";
    PrintRow(name.c_str(), switches[page], "");
    PrintRow("  of it vz-sim's round trip", roundTrips[page], "");
    PrintRow("  of it the app's own work", ownWork[page],
             page == kPageStockQuote ? "the start's opening" : "");
    if (const auto goalOf = kOwnWorkGoals.find(page); goalOf != kOwnWorkGoals.end()) {
      std::snprintf(goal, sizeof goal, "goal <= %.1f", goalOf->second);
      PrintRow("  the app's own work / empty window", ownWorkRatio[page], goal);
    }
  }
  return empty.empty() ? 1 : 0;
}
