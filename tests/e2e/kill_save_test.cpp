// The real program SIGKILLed while it saves, then started again: twenty runs against vz-sim, killed at
// moments spread over the stretch in which the program adds a self-selected stock on the add page (2500;
// "vzselfstocks.dat" is saved within a second of the add) and writes its record store (the menu prompts'
// counts of a first run, "vzsettingfile.dat"). After each kill the self-stock file holds the list before the
// add or the one after it, the record store loads whole, and the run after it leaves no temporary file of
// either store behind (one is planted beside each to be sure the next open removes them).
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/setting_manager.h"
#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRuns = 20;
// Runs side by side: each has its own simulator and folders.
constexpr int kSideBySide = 10;
// The first kKillsBeforeAdd runs die before the add, while the program starts and opens its pages, this
// many ms apart; the others from kFirstKillAfterAddMs after the add on, kKillSpreadMs apart, around the
// coalesced save a second after the add.
constexpr int kKillsBeforeAdd = 6;
constexpr int kStartKillSpreadMs = 400;
constexpr int kFirstKillAfterAddMs = 650;
constexpr int kKillSpreadMs = 50;

const char kOldList[] = "300750";
const char kNewList[] = "600000][300750";
// A temporary file of each store, as a kill between writing and renaming it leaves one.
const char* const kPlantedTemps[] = {".vzselfstocks.dat.K1llEd", ".vzsettingfile.dat.K1llEd"};

// The add page's search field, the typed code's first find and its add button (320 x 480 window); then
// the program is held until the test has killed it (the test makes the file after the kill).
std::string Steps(const std::string& killed) {
  return "open 2500 back_pageid=2201\n"
         "tap 160 85\n"
         "type 600000\n"
         "settle\n"
         "tap 293 128\n"
         "wait-file 30000 " +
         killed + "\n";
}

struct KillRun {
  int nIndex = 0;
  std::unique_ptr<vztest::TempDir> dir;
  std::unique_ptr<vztest::SimProcess> sim;
  vztest::SimPorts ports;
  std::unique_ptr<vztest::ProgramProcess> app;
  bool bKilled = false;
  bool bFailed = false;
};

std::string Documents(const KillRun& run) {
  return run.dir->File("documents");
}

std::string KilledFile(const KillRun& run) {
  return run.dir->File("killed");
}

// Leftover temporary files in the document folder, by name.
std::vector<std::string> TempsIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden)) {
    if (name.startsWith(".vzselfstocks.dat.") || name.startsWith(".vzsettingfile.dat.")) {
      found.push_back(name.toStdString());
    }
  }
  return found;
}

// Whether the record store of the folder loads whole: read from a copy (so that this process removes
// nothing of the program's), without an assertion and without being made afresh. A store never written is
// the state before the run.
bool RecordStoreLoads(const std::string& folder, std::string& why) {
  const std::string file = folder + "/vzsettingfile.dat";
  if (!QFileInfo::exists(QString::fromStdString(file))) return true;
  const std::string bytes = vztest::ReadWholeFile(file);
  vztest::TempDir copy;
  vztest::WriteWholeFile(copy.File("vzsettingfile.dat"), bytes);
  const std::string saved = g_strDocumentPath;
  g_strDocumentPath = copy.path();
  const int assertions = VZTraceAssertionCount();
  bool ok = false;
  {
    CVZSettingManager store;
    ok = store.IsLoaded() != 0;
  }
  g_strDocumentPath = saved;
  if (!ok) why = "the record store did not load";
  if (ok && VZTraceAssertionCount() != assertions) {
    why = "the record store logged an assertion";
    ok = false;
  }
  if (ok && vztest::ReadWholeFile(copy.File("vzsettingfile.dat")) != bytes) {
    why = "the record store was made afresh";
    ok = false;
  }
  return ok;
}

bool StartRun(KillRun& run) {
  run.dir = std::make_unique<vztest::TempDir>();
  run.sim = std::make_unique<vztest::SimProcess>(run.dir->File("sim"));
  QDir().mkpath(QString::fromStdString(run.dir->File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(
      *run.sim, vztest::SimConfigWithUser("push-interval 0\nanswer 1401 text self-stocks\n"));
  if (!ports) return false;
  run.ports = *ports;
  QDir().mkpath(QString::fromStdString(Documents(run)));
  vztest::WriteWholeFile(Documents(run) + "/vzselfstocks.dat", kOldList);
  vztest::WriteSteps(run.dir->File("steps.txt"), Steps(KilledFile(run)));
  run.app = std::make_unique<vztest::ProgramProcess>(run.dir->path(), run.ports.quote, run.ports.http);
  return run.app->Start({"--quit-after", "60", "--shot", "2800",
                         QString::fromStdString(run.dir->File("page.png")), "--shot-steps",
                         QString::fromStdString(run.dir->File("steps.txt"))});
}

bool AddReached(const KillRun& run) {
  return !run.sim->RecordLines("recv", "reqctrl=1401\\r\\nstockcode=600000\\r\\n").empty();
}

TEST(KillSaveTest, EveryStoreIsWholeAfterAKillAndNoTemporaryFileOutlivesTheNextRun) {
  int failures = 0;
  int newLists = 0;
  int leftByKills = 0;
  QElapsedTimer clock;
  clock.start();
  for (int first = 0; first < kRuns; first += kSideBySide) {
    std::vector<KillRun> runs(static_cast<size_t>(std::min(kSideBySide, kRuns - first)));
    for (size_t k = 0; k < runs.size(); ++k) {
      runs[k].nIndex = first + static_cast<int>(k);
      ASSERT_TRUE(StartRun(runs[k])) << "run " << runs[k].nIndex << " did not start";
    }
    // Each run's kill moment (see the constants).
    std::vector<qint64> loggedIn(runs.size(), -1);
    std::vector<qint64> added(runs.size(), -1);
    QElapsedTimer since;
    since.start();
    bool allKilled = false;
    while (!allKilled && since.elapsed() < 90000) {
      allKilled = true;
      for (size_t k = 0; k < runs.size(); ++k) {
        KillRun& run = runs[k];
        if (run.bKilled) continue;
        allKilled = false;
        if (loggedIn[k] < 0 && run.app->Said().contains("logged in")) loggedIn[k] = since.elapsed();
        if (added[k] < 0 && AddReached(run)) added[k] = since.elapsed();
        bool due = false;
        if (run.nIndex < kKillsBeforeAdd) {
          due = loggedIn[k] >= 0 && since.elapsed() >= loggedIn[k] + (run.nIndex + 1) * kStartKillSpreadMs;
          due = due || added[k] >= 0;
        } else {
          due = added[k] >= 0 && since.elapsed() >= added[k] + kFirstKillAfterAddMs +
                                                        (run.nIndex - kKillsBeforeAdd) * kKillSpreadMs;
        }
        if (due) {
          ::kill(static_cast<pid_t>(run.app->ProcessId()), SIGKILL);
          vztest::WriteWholeFile(KilledFile(run), "");
          run.bKilled = true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(allKilled) << "a run never reached its kill";
    for (KillRun& run : runs) {
      ASSERT_TRUE(run.app->WaitForEnd(10000));
      const std::string list = vztest::ReadWholeFile(Documents(run) + "/vzselfstocks.dat");
      if (list != kOldList && list != kNewList) {
        ADD_FAILURE() << "run " << run.nIndex << ": self stocks torn: \"" << list << "\"";
        run.bFailed = true;
      }
      newLists += list == kNewList ? 1 : 0;
      leftByKills += static_cast<int>(TempsIn(Documents(run)).size());
      std::string why;
      if (!RecordStoreLoads(Documents(run), why)) {
        ADD_FAILURE() << "run " << run.nIndex << ": " << why;
        run.bFailed = true;
      }
      for (const char* temp : kPlantedTemps) vztest::WriteWholeFile(Documents(run) + "/" + temp, "part");
      // The run after the kill: up, logged in, ended cleanly (on a fresh copy of the bundle).
      QDir(run.app->BundleFolder()).removeRecursively();
      run.app = std::make_unique<vztest::ProgramProcess>(run.dir->path(), run.ports.quote, run.ports.http);
      ASSERT_TRUE(run.app->Start({"--quit-after", "1"}));
    }
    for (KillRun& run : runs) {
      ASSERT_TRUE(run.app->WaitForEnd(60000));
      if (!run.app->NormalExit() || run.app->ExitCode() != 0) {
        ADD_FAILURE() << "run " << run.nIndex << ": " << run.app->Said().toStdString();
        run.bFailed = true;
      }
      const std::vector<std::string> temps = TempsIn(Documents(run));
      if (!temps.empty()) {
        ADD_FAILURE() << "run " << run.nIndex << ": " << temps.size() << " temporary files left, "
                      << temps[0];
        run.bFailed = true;
      }
      const std::string list = vztest::ReadWholeFile(Documents(run) + "/vzselfstocks.dat");
      if (list != kOldList && list != kNewList) {
        ADD_FAILURE() << "run " << run.nIndex << ": self stocks after the next run: \"" << list << "\"";
        run.bFailed = true;
      }
      std::string why;
      if (!RecordStoreLoads(Documents(run), why)) {
        ADD_FAILURE() << "run " << run.nIndex << " after the next run: " << why;
        run.bFailed = true;
      }
      failures += run.bFailed ? 1 : 0;
      run.sim->Stop();
    }
  }
  std::printf(
      "kill test: %d runs, %d failures, %d after the self-stock save, %d temporary files left by kills, "
      "%lld ms\n",
      kRuns, failures, newLists, leftByKills, static_cast<long long>(clock.elapsed()));
  EXPECT_EQ(failures, 0);
  // The spread reaches both sides of the save.
  EXPECT_GT(newLists, 0);
  EXPECT_LT(newLists, kRuns);
}

}  // namespace
