// The real program SIGKILLed while it saves, then started again: twenty runs against vz-sim, killed at
// moments spread over the stretch in which the program adds a self-selected stock on the add page (2500;
// "vzselfstocks.dat" is saved within a second of the add) and writes its record store (the menu prompts'
// counts of a first run, "vzsettingfile.dat"); four more killed around the save of a new virtual holdings
// account (the edit page's 完成, then 2266's read of it), each of whose saves writes several records. After
// each kill the self-stock file holds the list before the add or the one after it, the record store loads
// whole with the holdings records all absent or all of the new account, and the run after it leaves no
// temporary file of either store behind (one is planted beside each, and beside the last account's file,
// to be sure the next start removes them).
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

constexpr int kRuns = 24;
// Runs side by side: each has its own simulator and folders.
constexpr int kSideBySide = 12;
// The runs from this one on create a holdings account; they die kHoldingsKillMs[i] after vz-sim got its save.
constexpr int kFirstHoldingsRun = 20;
constexpr int kHoldingsKillMs[] = {0, 40, 400, 2000};
// The first kKillsBeforeAdd runs die before the add, while the program starts and opens its pages, this
// many ms apart; the others from kFirstKillAfterAddMs after the add on, kKillSpreadMs apart, around the
// coalesced save a second after the add.
constexpr int kKillsBeforeAdd = 6;
constexpr int kStartKillSpreadMs = 400;
constexpr int kFirstKillAfterAddMs = 650;
constexpr int kKillSpreadMs = 50;

const char kOldList[] = "300750";
const char kNewList[] = "600000][300750";
// A temporary file of each store, as a kill between writing and renaming it leaves one (the last account's
// file is written only at a login, so only the start's sweep clears its).
const char* const kPlantedTemps[] = {".vzselfstocks.dat.K1llEd", ".vzsettingfile.dat.K1llEd",
                                     ".lastAccount.txt.K1llEd"};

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

// The home screen's 持仓 → 2252, 创建新持仓账户, 开始创建 → 2253, 添加股票 600000, cost 10.5, cash 5000, 完成
// → 2266 (320 x 480 window), then held until killed.
std::string HoldingsSteps(const std::string& killed) {
  return "settle\ntap 280 278\nsettle\ntap 221 110\nsettle\ntap 160 257\nsettle\ntap 85 406\nsettle\n"
         "tap 160 85\ntype 600000\nsettle\ntap 293 128\nsettle\ntap 234 182\ntype 10.5\nsettle\n"
         "tap 196 112\ntype 5000\nkey Return\nsettle\ntap 235 406\nsettle\nwait-file 30000 " +
         killed + "\n";
}

// A registered account (the holdings records are kept under its user id 10001) and the holdings service.
const char kHoldingsAnswers[] =
    "push-interval 0\nsession number 258\n"
    "session passport-text \"account=13800000000\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "answer 1310 xml holdings-relay\nanswer 1307 file holdings-quotes\n";

bool IsHoldingsRun(int index) {
  return index >= kFirstHoldingsRun;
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
    if (name.startsWith(".vzselfstocks.dat.") || name.startsWith(".vzsettingfile.dat.") ||
        name.startsWith(".lastAccount.txt.")) {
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

// The holdings records of the new account in the folder's record store (read from a copy) must be all
// absent, or all three as the account's save made them; why not, else empty. made: all three are there.
std::string HoldingsTorn(const std::string& folder, bool* made = nullptr) {
  const std::string file = folder + "/vzsettingfile.dat";
  if (made) *made = false;
  if (!QFileInfo::exists(QString::fromStdString(file))) return {};
  vztest::TempDir copy;
  vztest::WriteWholeFile(copy.File("vzsettingfile.dat"), vztest::ReadWholeFile(file));
  const std::string saved = g_strDocumentPath;
  g_strDocumentPath = copy.path();
  std::string found;
  int present = 0;
  {
    CVZSettingManager store;
    for (const char* word : {"zjzh", "usrid", "localdata"}) {
      const std::string name = std::string("10001_") + word;
      CVZString16 key;
      const std::u16string units(name.begin(), name.end());
      key.Copy(reinterpret_cast<const unsigned short*>(units.c_str()), static_cast<int>(units.size()));
      CVZSmartBuffer record;
      if (!store.GetRecordset(key, record)) continue;
      ++present;
      const std::string value(record.GetBuffer(), static_cast<size_t>(record.GetBufferLen()));
      found += std::string(word) + "=" + value.substr(0, 24) + " ";
      if ((std::string(word) == "zjzh" && value != "-1") ||
          (std::string(word) == "usrid" && value != "10001"))
        present = -10;
    }
  }
  g_strDocumentPath = saved;
  if (made) *made = present == 3;
  return present == 0 || present == 3 ? std::string() : "holdings records torn: " + found;
}

bool StartRun(KillRun& run) {
  const bool holdings = IsHoldingsRun(run.nIndex);
  run.dir = std::make_unique<vztest::TempDir>();
  run.sim = std::make_unique<vztest::SimProcess>(run.dir->File("sim"));
  QDir().mkpath(QString::fromStdString(run.dir->File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(
      *run.sim, vztest::SimConfigWithUser(holdings ? kHoldingsAnswers
                                                   : "push-interval 0\nanswer 1401 text self-stocks\n"));
  if (!ports) return false;
  run.ports = *ports;
  QDir().mkpath(QString::fromStdString(Documents(run)));
  vztest::WriteWholeFile(Documents(run) + "/vzselfstocks.dat", kOldList);
  vztest::WriteSteps(run.dir->File("steps.txt"),
                     holdings ? HoldingsSteps(KilledFile(run)) : Steps(KilledFile(run)));
  run.app = std::make_unique<vztest::ProgramProcess>(run.dir->path(), run.ports.quote, run.ports.http);
  return run.app->Start({"--quit-after", "60", "--shot", holdings ? "2790" : "2800",
                         QString::fromStdString(run.dir->File("page.png")), "--shot-steps",
                         QString::fromStdString(run.dir->File("steps.txt"))});
}

bool AddReached(const KillRun& run) {
  return !run.sim->RecordLines("recv", "reqctrl=1401\\r\\nstockcode=600000\\r\\n").empty();
}

bool HoldingsSaveReached(const KillRun& run) {
  for (const std::string& line : run.sim->RecordLines("recv", "flag=post"))
    if (line.find("host=mammon") != std::string::npos) return true;
  return false;
}

TEST(KillSaveTest, EveryStoreIsWholeAfterAKillAndNoTemporaryFileOutlivesTheNextRun) {
  int failures = 0;
  int newLists = 0;
  int leftByKills = 0;
  int madeAccounts = 0;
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
        if (IsHoldingsRun(run.nIndex)) {
          if (added[k] < 0 && HoldingsSaveReached(run)) added[k] = since.elapsed();
          due =
              added[k] >= 0 && since.elapsed() >= added[k] + kHoldingsKillMs[run.nIndex - kFirstHoldingsRun];
        } else if (run.nIndex < kKillsBeforeAdd) {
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
      if (!IsHoldingsRun(run.nIndex)) newLists += list == kNewList ? 1 : 0;
      leftByKills += static_cast<int>(TempsIn(Documents(run)).size());
      std::string why;
      if (!RecordStoreLoads(Documents(run), why)) {
        ADD_FAILURE() << "run " << run.nIndex << ": " << why;
        run.bFailed = true;
      }
      bool made = false;
      if (const std::string torn = HoldingsTorn(Documents(run), &made); !torn.empty()) {
        ADD_FAILURE() << "run " << run.nIndex << ": " << torn;
        run.bFailed = true;
      }
      madeAccounts += made ? 1 : 0;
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
      if (const std::string torn = HoldingsTorn(Documents(run)); !torn.empty()) {
        ADD_FAILURE() << "run " << run.nIndex << " after the next run: " << torn;
        run.bFailed = true;
      }
      failures += run.bFailed ? 1 : 0;
      run.sim->Stop();
    }
  }
  std::printf(
      "kill test: %d runs, %d failures, %d after the self-stock save, %d with the holdings account, %d "
      "temporary files left by kills, %lld ms\n",
      kRuns, failures, newLists, madeAccounts, leftByKills, static_cast<long long>(clock.elapsed()));
  EXPECT_EQ(failures, 0);
  // The spread reaches both sides of the save.
  EXPECT_GT(newLists, 0);
  EXPECT_LT(newLists, kFirstHoldingsRun);
  EXPECT_GT(madeAccounts, 0) << "no holdings run got as far as the account";
}

}  // namespace
