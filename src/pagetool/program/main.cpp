// vztolva-shot: the app with the page tool. Starts the app as its own program does (app_start.h) and adds
// the page tool's options: a picture of a page or of every tab, input steps run on the page, the texts the
// window draws.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "comm/comm_session.h"
#include "pages/home/home_nib_classes.h"
#include "pagetool/page_shot.h"
#include "pagetool/page_steps.h"
#include "program/app_start.h"

namespace {

struct ShotOptions {
  // The page to show and the PNG to write.
  int pageId = 0;
  QString file;
  // Every tab: the folder of the PNGs.
  QString tabsFolder;
  // The page opens with this stock code.
  QString code;
  // These steps run on the page before the picture.
  QString stepsFile;
  QString textsFile;
  // Setting variables written just before the page opens.
  QVariantMap settings;
  // The window is turned landscape before the page opens.
  bool landscape = false;
};

constexpr const char* kSynopsis =
    "[--shot PAGE-ID FILE.png]\n"
    "[--shot-tabs DIR] [--shot-code CODE] [--shot-steps FILE]\n"
    "[--shot-setting NAME=VALUE]... [--shot-texts FILE] [--landscape]";

constexpr const char* kUsage =
    "  --shot ID FILE      once logged in, open page ID, wait for its answers, write a PNG\n"
    "                      of the window to FILE and end (exit code 1 when it failed)\n"
    "  --shot-tabs DIR     the same for every tab in turn, chosen as a tap does, written to\n"
    "                      DIR/tab0.png, DIR/tab1.png, ...\n"
    "  --shot-code CODE    the page tool opens its page with this stock code\n"
    "  --shot-steps FILE   once the page's answers are in, run FILE's steps (one a line, \"#\"\n"
    "                      comments): tap X Y, tap-text TEXT (the shown label or button),\n"
    "                      drag X1 Y1 X2 Y2 [MS], type TEXT, key NAME, wait MS, settle,\n"
    "                      shot FILE, open PAGE-ID [CODE] [KEY=VALUE...],\n"
    "                      rotate (the device turn, as Ctrl+R in the window),\n"
    "                      notice NAME MS (the n-th such step of NAME waits up to MS for\n"
    "                      its n-th post since the start), seek-text X1 Y1 X2 Y2 TEXT,\n"
    "                      wheel X Y DELTA, front PAGE-ID [tab=N] [answered],\n"
    "                      wait-said MS TEXT (a line the program said), wait-text MS TEXT\n"
    "                      (a shown text), wait-file MS FILE (a file made from outside),\n"
    "                      sweep DIR [depth=N] [rows=N] [targets=N]\n"
    "                      [turn=0|1] [budget=SECONDS] (taps every tappable thing from\n"
    "                      the page in front, depth first, and writes DIR/sweep.log with\n"
    "                      a picture and the seen texts of each page reached); then\n"
    "                      the picture (docs/contributing.md says what each waits for)\n"
    "  --shot-setting NAME=VALUE  the page tool sets this setting variable (segment\n"
    "                      \"default\") just before it opens its page; NAME of letters, digits\n"
    "                      and \"_\"\n"
    "  --shot-texts FILE   with the picture, every text the window draws, one a line:\n"
    "                      its box, the drawing widget's visible area, the text (a step's\n"
    "                      shot FILE gets its own, FILE.txt); beside it FILE.lists, the\n"
    "                      lists of the pages in front: their boxes, the areas shown and\n"
    "                      what lies over their bottom edges\n"
    "  --landscape         the page tool turns the window landscape (480x320) before it opens\n"
    "                      its page, which then shows as its landscape twin\n";

bool ReadOption(int argc, char** argv, int& i, ShotOptions& options) {
  const std::string arg = argv[i];
  const bool hasValue = i + 1 < argc;
  if (arg == "--shot" && i + 2 < argc) {
    char* end = nullptr;
    const long page = std::strtol(argv[++i], &end, 10);
    if (!end || *end != '\0' || page <= 0 || page > 65535) return false;
    options.pageId = static_cast<int>(page);
    options.file = QString::fromLocal8Bit(argv[++i]);
  } else if (arg == "--shot-tabs" && hasValue) {
    options.tabsFolder = QString::fromLocal8Bit(argv[++i]);
  } else if (arg == "--shot-code" && hasValue) {
    options.code = QString::fromLocal8Bit(argv[++i]);
  } else if (arg == "--shot-steps" && hasValue) {
    options.stepsFile = QString::fromLocal8Bit(argv[++i]);
  } else if (arg == "--shot-texts" && hasValue) {
    options.textsFile = QString::fromLocal8Bit(argv[++i]);
  } else if (arg == "--shot-setting" && hasValue) {
    const QString pair = QString::fromLocal8Bit(argv[++i]);
    const qsizetype equals = pair.indexOf(u'=');
    const QString name = pair.left(equals);
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (equals < 1 || !kName.match(name).hasMatch() || pair.contains(u'\n') || pair.contains(u'\r'))
      return false;
    options.settings.insert(name, pair.mid(equals + 1));
  } else if (arg == "--landscape") {
    options.landscape = true;
  } else {
    return false;
  }
  return true;
}

// --quit-after ends the run after its seconds; while the page tool's run still moves on (a busy machine makes
// it slow, not stuck) it is given up to two more rounds, and a run still not done at the end is said.
constexpr int kQuitAfterRounds = 3;

void GuardWithQuitAfter(QTimer& timer, int seconds, const VZPageShot* shot) {
  timer.setInterval(seconds * 1000);
  QObject::connect(&timer, &QTimer::timeout,
                   [&timer, shot, rounds = 1, progress = shot ? shot->Progress() : 0]() mutable {
                     if (shot && rounds < kQuitAfterRounds && shot->Progress() != progress) {
                       progress = shot->Progress();
                       ++rounds;
                       return;
                     }
                     timer.stop();
                     if (shot) VZAppSay("quit after the page tool's time, its run not done");
                     QCoreApplication::quit();
                   });
  timer.start();
}

// The page tool's run the options ask for; none without --shot or --shot-tabs.
std::unique_ptr<VZPageShot> MakeShot(const ShotOptions& options, VZPageStepsRead& steps) {
  // On a first start the page tool acts on the introduction, before anything connects.
  auto loggedIn = [] { return g_bHasLoginOnce != 0 || VZIsAppIntroductionShown(); };
  auto shotDone = [](bool ok) { QCoreApplication::exit(ok ? 0 : 1); };
  std::unique_ptr<VZPageShot> shot;
  if (options.pageId > 0) {
    shot = std::make_unique<VZPageShot>(options.pageId, options.file, loggedIn, shotDone);
    shot->SetStockCode(options.code);
    shot->SetSettings(options.settings);
    shot->SetSteps(std::move(steps.steps));
    shot->SetLandscape(options.landscape);
    shot->SetTextsFile(options.textsFile);
  } else if (!options.tabsFolder.isEmpty()) {
    shot = VZPageShot::EveryTab(options.tabsFolder, loggedIn, shotDone);
  }
  if (shot) shot->Start();
  return shot;
}

}  // namespace

int main(int argc, char** argv) {
  ShotOptions options;
  VZPageStepsRead steps;
  VZPageShot* shot = nullptr;
  VZAppStartAddOn addOn;
  addOn.program = "vztolva-shot";
  addOn.synopsis = kSynopsis;
  addOn.usage = kUsage;
  addOn.option = [&options](int count, char** args, int& i) { return ReadOption(count, args, i, options); };
  // Steps belong to one page.
  addOn.optionsFit = [&options] { return options.stepsFile.isEmpty() || options.pageId > 0; };
  addOn.prepare = [&options, &steps] {
    if (options.stepsFile.isEmpty()) return true;
    steps = VZReadPageStepsFile(options.stepsFile);
    if (!steps.ok()) {
      std::fprintf(stderr, "vztolva: %s: %s\n", options.stepsFile.toLocal8Bit().constData(),
                   steps.error.toLocal8Bit().constData());
      return false;
    }
    VZCountStepNotices(steps.steps);
    return true;
  };
  addOn.start = [&options, &steps, &shot]() -> std::unique_ptr<QObject> {
    std::unique_ptr<VZPageShot> made = MakeShot(options, steps);
    shot = made.get();
    return made;
  };
  addOn.said = VZPageToolSaid;
  addOn.quitAfter = [&shot](QTimer& timer, int seconds) { GuardWithQuitAfter(timer, seconds, shot); };
  return VZRunApp(argc, argv, addOn);
}
