// vztolva: the process entry point. Reads the program options, then runs the application loop with the
// application delegate, which makes the entry object and with it the whole app.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "acting_requests.h"
#include "app/app_delegate.h"
#include "app/app_frame.h"
#include "app/entry.h"
#include "app/start_warm_up.h"
#include "chart/curve_fenshi_variants.h"
#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "kit/app_paths.h"
#include "pages/account/account_nib_classes.h"
#include "pages/account/broker/broker_nib_classes.h"
#include "pages/account/settings/settings_nib_classes.h"
#include "pages/account/web_view_cache_id_page.h"
#include "pages/home/home_nib_classes.h"
#include "pages/home/message/message_nib_classes.h"
#include "pages/home/warning/warning_nib_classes.h"
#include "pages/kline/kline_nib_classes.h"
#include "pages/kline/settings/kline_settings_nib_classes.h"
#include "pages/market/market_nib_classes.h"
#include "pages/news/news_nib_classes.h"
#include "pages/quote/quote_nib_classes.h"
#include "pages/search/search_nib_classes.h"
#include "pages/selfstock/holdings/holdings_nib_classes.h"
#include "pages/selfstock/selfstock_nib_classes.h"
#include "pagetool/page_shot.h"
#include "pagetool/page_steps.h"
#include "platform/push_delivery.h"
#include "platform/termination_signals.h"
#include "platform/ui/app_fonts.h"
#include "platform/web/web_profile.h"
#include "trade/bank/bank_nib_classes.h"
#include "trade/fund/fund_nib_classes.h"
#include "trade/margin/margin_nib_classes.h"
#include "trade/repo/repo_nib_classes.h"
#include "trade/session/table_wei_tuo_set.h"
#include "trade/session/wt_auto_login_util.h"
#include "trade/session/wt_login_gj.h"
#include "trade/stock/trade_stock_nib_classes.h"
#include "trade/transfer/transfer_nib_classes.h"
#include "ui/frame_ui_services.h"
#include "ui/page_switch_clock.h"
#include "ui_report.h"

namespace {

constexpr int kQuoteLink = 0;

struct Options {
  QString bundle;
  QString documents;
  QString openUrl;
  QString pushPayload;
  bool headless = false;
  // The run starts with the first use over (no introduction).
  bool firstUseOver = false;
  int quitAfterSeconds = -1;
  // The page tool: the page to show and the PNG to write.
  int shotPageId = 0;
  QString shotFile;
  // Every tab: the folder of the PNGs.
  QString shotTabsFolder;
  // The page tool opens its page with this stock code.
  QString shotCode;
  // The page tool runs these steps on its page before the picture.
  QString shotStepsFile;
  QString shotTextsFile;
  // Setting variables the page tool writes just before it opens its page.
  QVariantMap shotSettings;
  // The window is turned landscape before the page tool opens its page.
  bool landscape = false;
};

void Usage() {
  std::fprintf(stderr,
               "usage: vztolva [--bundle DIR] [--documents DIR] [--open-url URL] [--headless]\n"
               "               [--first-use-over] [--push-payload FILE] [--quit-after SECONDS]\n"
               "               [--shot PAGE-ID FILE.png]\n"
               "               [--shot-tabs DIR] [--shot-code CODE] [--shot-steps FILE]\n"
               "               [--shot-setting NAME=VALUE]... [--shot-texts FILE] [--landscape]\n"
               "  --bundle DIR        the app bundle (default: the build's bundle folder)\n"
               "  --documents DIR     the document folder, which then holds everything of the run\n"
               "                      (default: one named after the bundle in the app's data folder)\n"
               "  --open-url URL      a call from another app, acted on once the app is active\n"
               "  --push-payload FILE a push message (a JSON object) the app is launched from\n"
               "  --headless          no window on screen (offscreen platform)\n"
               "  --first-use-over    start as after the introduction (\"FirstUseApp\" = \"NO\")\n"
               "  --quit-after N      end after N seconds\n"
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
               "                      its page, which then shows as its landscape twin\n");
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--bundle" && hasValue) {
      options.bundle = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--documents" && hasValue) {
      options.documents = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--open-url" && hasValue) {
      options.openUrl = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == std::string("--") + kVZPushPayloadOption && hasValue) {
      options.pushPayload = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--first-use-over") {
      options.firstUseOver = true;
    } else if (arg == "--quit-after" && hasValue) {
      char* end = nullptr;
      const long seconds = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || seconds < 0 || seconds > 86400) return false;
      options.quitAfterSeconds = static_cast<int>(seconds);
    } else if (arg == "--shot" && i + 2 < argc) {
      char* end = nullptr;
      const long page = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || page <= 0 || page > 65535) return false;
      options.shotPageId = static_cast<int>(page);
      options.shotFile = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--shot-tabs" && hasValue) {
      options.shotTabsFolder = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--shot-code" && hasValue) {
      options.shotCode = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--shot-steps" && hasValue) {
      options.shotStepsFile = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--shot-texts" && hasValue) {
      options.shotTextsFile = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--shot-setting" && hasValue) {
      const QString pair = QString::fromLocal8Bit(argv[++i]);
      const qsizetype equals = pair.indexOf(u'=');
      const QString name = pair.left(equals);
      static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9_]+$"));
      if (equals < 1 || !kName.match(name).hasMatch() || pair.contains(u'\n') || pair.contains(u'\r'))
        return false;
      options.shotSettings.insert(name, pair.mid(equals + 1));
    } else if (arg == "--landscape") {
      options.landscape = true;
    } else if (arg == "--help") {
      Usage();
      std::exit(0);
    } else {
      return false;
    }
  }
  // Steps belong to one page.
  return options.shotStepsFile.isEmpty() || options.shotPageId > 0;
}

void Say(const QString& text) {
  std::fprintf(stderr, "vztolva: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
  VZPageToolSaid(text);
}

// Says on stderr what the app does with the quote link: connecting, connected, logged in, lost.
class LinkWatcher {
 public:
  void Check() {
    CVZCommunicationManager* comm = VZGetCommuniManager();
    const int state = comm ? comm->GetSessionStat(kQuoteLink) : -1;
    if (state != m_nState) {
      if (state == 1) Say("connecting to the quote server");
      if (state == 2) Say("connected to the quote server");
      if (state == 3) Say("could not connect to the quote server");
      if (m_nState == 2 && state != 2) Say("quote link closed");
      m_nState = state;
    }
    if (g_bHasLoginOnce && !m_bLoggedIn) Say("logged in to the quote server");
    m_bLoggedIn = g_bHasLoginOnce != 0;
  }

 private:
  int m_nState = -1;
  bool m_bLoggedIn = false;
};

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
                     if (shot) Say("quit after the page tool's time, its run not done");
                     QCoreApplication::quit();
                   });
  timer.start();
}

// The bundle named on the command line, else the one installed beside the program. Known before the
// application is made, as the app's fonts are set up from it.
QString BundlePath(const Options& options) {
  if (!options.bundle.isEmpty()) return options.bundle;
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QDir::cleanPath(QFileInfo(program).absolutePath() + '/' + VZ_BUNDLE_FROM_EXE);
}

}  // namespace

int main(int argc, char** argv) {
  // The start-up benchmark reads the time before main from this line's arrival.
  qCDebug(lcVZTiming, "main entered");
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }
  if (options.headless) qputenv("QT_QPA_PLATFORM", "offscreen");
  VZPageStepsRead steps;
  if (!options.shotStepsFile.isEmpty()) {
    steps = VZReadPageStepsFile(options.shotStepsFile);
    if (!steps.ok()) {
      std::fprintf(stderr, "vztolva: %s: %s\n", options.shotStepsFile.toLocal8Bit().constData(),
                   steps.error.toLocal8Bit().constData());
      return 1;
    }
    VZCountStepNotices(steps.steps);
  }

  const QString bundlePath = BundlePath(options);
  VZPinAppFonts(bundlePath);
  VZPrepareWebEngineProcess();
  QApplication app(argc, argv);
  app.setApplicationName("vztolva");
  VZUseAppFontFaces();
  const VZStartWarmUp warmUp;
  // Ctrl-C and SIGTERM end the run as a quit does: through the terminate path after the loop.
  VZTerminationSignals endSignals([](int) { QCoreApplication::quit(); });

  VZEntryPaths paths;
  paths.bundlePath = bundlePath;
  // The app's own data folder ("vztolva" in the user's data folder), never the shared data folder itself.
  paths.documentsRoot = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  paths.documentFolder = options.documents;
  VZEntry::SetPaths(paths);

  // Screens nobody looks at directly never take the app out of the foreground.
  const QString platform = QGuiApplication::platformName();
  const bool canResign = platform != "offscreen" && platform != "vnc" && platform != "minimal";
  VZInstallUiFramework();
  VZRegisterChartNibClasses();
  VZRegisterQuoteNibClasses();
  VZRegisterMarketNibClasses();
  VZRegisterSearchNibClasses();
  VZRegisterKlineNibClasses();
  VZRegisterKlineSettingsNibClasses();
  VZRegisterSelfStockNibClasses();
  VZRegisterHoldingsNibClasses();
  VZRegisterNewsNibClasses();
  VZRegisterTradeStockNibClasses();
  VZRegisterHomeNibClasses();
  VZRegisterWarningNibClasses();
  VZRegisterMessageNibClasses();
  VZRegisterAccountNibClasses();
  VZRegisterCacheIdWebPageClass();
  VZRegisterTradeSessionNibClasses();
  VZRegisterTradeSettingsNibClasses();
  VZRegisterBrokerNibClasses();
  VZRegisterTradeBankNibClasses();
  VZRegisterTradeFundNibClasses();
  VZRegisterTradeMarginNibClasses();
  VZRegisterTradeTransferNibClasses();
  VZRegisterTradeRepoNibClasses();
  VZRegisterSettingsNibClasses();
  VZSetFirstUseStep(VZShowAppIntroduction);
  VZSetFirstUseOver(options.firstUseOver);
  // The communication layer logs a trading account in again through the trading session.
  VZInstallTradeRelogin();
  // An action whose answer does not come is never sent again by the time-out.
  VZInstallActingRequests();
  std::unique_ptr<VZPageShot> shot;
  // On a first start the page tool acts on the introduction, before anything connects.
  auto loggedIn = [] { return g_bHasLoginOnce != 0 || VZIsAppIntroductionShown(); };
  auto shotDone = [](bool ok) { QCoreApplication::exit(ok ? 0 : 1); };
  if (options.shotPageId > 0) {
    shot = std::make_unique<VZPageShot>(options.shotPageId, options.shotFile, loggedIn, shotDone);
    shot->SetStockCode(options.shotCode);
    shot->SetSettings(options.shotSettings);
    shot->SetSteps(std::move(steps.steps));
    shot->SetLandscape(options.landscape);
    shot->SetTextsFile(options.shotTextsFile);
  } else if (!options.shotTabsFolder.isEmpty()) {
    shot = VZPageShot::EveryTab(options.shotTabsFolder, loggedIn, shotDone);
  }
  if (shot) shot->Start();
  VZTolvaAppDelegate delegate(canResign);

  QVariantMap launchOptions;
  if (!options.pushPayload.isEmpty()) {
    const std::optional<QVariantMap> payload = VZPushDelivery::ReadPayloadFile(options.pushPayload);
    if (!payload) {
      Say("the push payload is no readable JSON object: " + options.pushPayload);
      return 2;
    }
    launchOptions.insert(kVZLaunchOptionRemoteNotification, *payload);
  }

  LinkWatcher watcher;
  VZUiCallReport uiReport(Say);
  // Looked at each time the loop has handled its events, so each change is said as it happens.
  const QMetaObject::Connection watch = QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&watcher, &uiReport] {
        watcher.Check();
        uiReport.Check();
      });

  delegate.didFinishLaunchingWithOptions(launchOptions);
  Say(QString("bundle %1, documents %2, version %3")
          .arg(QString::fromStdString(g_strPackagePath), QString::fromStdString(g_strDocumentPath),
               QCoreApplication::applicationVersion()));
  VZLogActingRequests();
  if (!options.openUrl.isEmpty()) delegate.handleOpenURL(options.openUrl);
  // The app becomes active once launching is over, on the next turn of the loop.
  QTimer::singleShot(0, &delegate, [&delegate] { delegate.PostDidBecomeActive(); });
  QTimer quitAfter;
  if (options.quitAfterSeconds >= 0) GuardWithQuitAfter(quitAfter, options.quitAfterSeconds, shot.get());

  const int result = app.exec();
  QObject::disconnect(watch);
  delegate.applicationWillTerminate();
  Say("ended");
  return result;
}
