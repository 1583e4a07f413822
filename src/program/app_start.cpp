/*
 * Carries one run of the program from its command line to its exit code. The options are read
 * first, since the platform, the fonts and the paths depend on them; then come the application
 * object, the page classes and the installed rules, and only after these the delegate that
 * launches the app. While the event loop runs, a hook looks at the quote link and the UI calls
 * before each wait and says what changed through VZAppSay. An add-on can take part at fixed
 * points: reading options, preparing, starting, hearing each said line and ending the run. Much of
 * the order in VZRunApp is binding, so a step should be moved only with its neighbours in mind.
 */
#include "app_start.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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

// The command line as read. An empty text means that the option was not given.
struct Options {
  QString bundle;
  QString documents;
  QString openUrl;
  QString pushPayload;
  bool headless = false;
  // The run starts with the first use over (no introduction).
  bool firstUseOver = false;
  // A negative value means no time limit; 0 is a real one, which ends the run soon after the loop
  // starts.
  int quitAfterSeconds = -1;
};

// The add-on's listener, kept at file level because VZAppSay is a free function that may be called
// from anywhere. It is empty when the add-on gives none.
std::function<void(const QString&)> g_said;

// Each line of text with indent before it.
void PrintIndented(const std::string& indent, const char* text) {
  // Cuts the text at its line ends. A final newline brings no extra blank line, and an empty text
  // prints nothing.
  const std::string lines = text;
  for (size_t at = 0; at < lines.size();) {
    const size_t end = lines.find('\n', at);
    const std::string line = lines.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::fprintf(stderr, "%s%s\n", indent.c_str(), line.c_str());
    at = end == std::string::npos ? lines.size() : end + 1;
  }
}

void Usage(const VZAppStartAddOn& addOn) {
  // Lines the further options up under the first: for the program name vztolva this is 7 + 7 + 1 =
  // 15 spaces.
  const std::string indent(std::strlen("usage: ") + std::strlen(addOn.program) + 1, ' ');
  std::fprintf(stderr, "usage: %s [--bundle DIR] [--documents DIR] [--open-url URL] [--headless]\n",
               addOn.program);
  PrintIndented(indent, "[--first-use-over] [--push-payload FILE] [--quit-after SECONDS]");
  if (*addOn.synopsis) PrintIndented(indent, addOn.synopsis);
  std::fprintf(stderr,
               "  --bundle DIR        the app bundle (default: the build's bundle folder)\n"
               "  --documents DIR     the document folder, which then holds everything of the run\n"
               "                      (default: one named after the bundle in the app's data folder)\n"
               "  --open-url URL      a call from another app, acted on once the app is active\n"
               "  --push-payload FILE a push message (a JSON object) the app is launched from\n"
               "  --headless          no window on screen (offscreen platform)\n"
               "  --first-use-over    start as after the introduction (\"FirstUseApp\" = \"NO\")\n"
               "  --quit-after N      end after N seconds\n");
  // Written with fputs, so a percent sign in the add-on's text is harmless. No newline is added,
  // so the text has to bring its own.
  std::fputs(addOn.usage, stderr);
}

// Fills options from the command line and returns false on an unknown option, a missing value or a
// bad number, upon which VZRunApp prints the usage.
bool ParseOptions(int argc, char** argv, Options& options, const VZAppStartAddOn& addOn) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but stands last matches none of the branches below, goes on to
    // the add-on and is refused if that does not take it.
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
      // The whole text must be a number, so 10s is refused, as is anything below 0 or above 86400,
      // one day. The upper bound also keeps the later sum in milliseconds, at most 86,400,000,
      // within an int.
      if (!end || *end != '\0' || seconds < 0 || seconds > 86400) return false;
      options.quitAfterSeconds = static_cast<int>(seconds);
    } else if (arg == "--help") {
      Usage(addOn);
      // Asking for help is no error, so the program ends here with 0, before an application object
      // exists.
      std::exit(0);
    } else if (!addOn.option || !addOn.option(argc, argv, i)) {
      return false;
    }
  }
  // Whether the add-on's options fit together can be judged only when all have been read.
  return !addOn.optionsFit || addOn.optionsFit();
}

// Says on stderr what the app does with the quote link: connecting, connected, logged in, lost.
class LinkWatcher {
 public:
  // Compares the link's state with the one seen last and speaks only on a change, so it can be
  // called on every turn of the loop.
  void Check() {
    CVZCommunicationManager* comm = VZGetCommuniManager();
    const int state = comm ? comm->GetSessionStat(kQuoteLink) : -1;
    if (state != m_nState) {
      if (state == 1) VZAppSay("connecting to the quote server");
      if (state == 2) VZAppSay("connected to the quote server");
      if (state == 3) VZAppSay("could not connect to the quote server");
      if (m_nState == 2 && state != 2) VZAppSay("quote link closed");
      m_nState = state;
    }
    // Said when the login flag rises. The copy follows the flag, so the line would come again only
    // after the flag had fallen.
    if (g_bHasLoginOnce && !m_bLoggedIn) VZAppSay("logged in to the quote server");
    m_bLoggedIn = g_bHasLoginOnce != 0;
  }

 private:
  // The same value as for a missing manager, so nothing is said until there is a link state to
  // tell.
  int m_nState = -1;
  bool m_bLoggedIn = false;
};

// The bundle named on the command line, else the one installed beside the program. Known before the
// application is made, as the app's fonts are set up from it.
QString BundlePath(const Options& options) {
  if (!options.bundle.isEmpty()) return options.bundle;
  // Qt's own way to the program's folder needs the application object, which is not there yet; the
  // process link gives the real path even when the program was started through a symbolic link.
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QDir::cleanPath(QFileInfo(program).absolutePath() + '/' + VZ_BUNDLE_FROM_EXE);
}

}  // namespace

// Flushed at once, so the line is out even if the run breaks off. The listener gets the text
// without the program's prefix.
void VZAppSay(const QString& text) {
  std::fprintf(stderr, "vztolva: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
  if (g_said) g_said(text);
}

// Returns 2 for bad options or an unreadable push payload, 1 when the add-on's preparation
// refuses, and otherwise the event loop's result.
int VZRunApp(int argc, char** argv, const VZAppStartAddOn& addOn) {
  // The start-up benchmark reads the time before main from this line's arrival.
  qCDebug(lcVZTiming, "main entered");
  // Set before anything can speak, so the listener misses no line.
  g_said = addOn.said;
  Options options;
  if (!ParseOptions(argc, argv, options, addOn)) {
    Usage(addOn);
    return 2;
  }
  // Qt reads this variable while QApplication is being made, so a later setting would have no
  // effect.
  if (options.headless) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (addOn.prepare && !addOn.prepare()) return 1;

  const QString bundlePath = BundlePath(options);
  VZPinAppFonts(bundlePath);
  VZPrepareWebEngineProcess();
  QApplication app(argc, argv);
  // The data folder asked for below ends in this name, so it has to be set before the paths are
  // worked out.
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
  // Declared before the delegate, so it is destroyed after it: locals go in reverse order. The
  // add-on's part can therefore count on outliving the delegate.
  const std::unique_ptr<QObject> addOnRun = addOn.start ? addOn.start() : nullptr;
  VZTolvaAppDelegate delegate(canResign);

  QVariantMap launchOptions;
  if (!options.pushPayload.isEmpty()) {
    const std::optional<QVariantMap> payload = VZPushDelivery::ReadPayloadFile(options.pushPayload);
    if (!payload) {
      VZAppSay("the push payload is no readable JSON object: " + options.pushPayload);
      return 2;
    }
    launchOptions.insert(kVZLaunchOptionRemoteNotification, *payload);
  }

  // The hook below holds references to these two locals, so they must live until it is
  // disconnected.
  LinkWatcher watcher;
  VZUiCallReport uiReport(VZAppSay);
  // Looked at each time the loop has handled its events, so each change is said as it happens.
  const QMetaObject::Connection watch = QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&watcher, &uiReport] {
        watcher.Check();
        uiReport.Check();
      });

  delegate.didFinishLaunchingWithOptions(launchOptions);
  VZAppSay(QString("bundle %1, documents %2, version %3")
               .arg(QString::fromStdString(g_strPackagePath), QString::fromStdString(g_strDocumentPath),
                    QCoreApplication::applicationVersion()));
  // Comes after launching because the log can be written only once the document folder is known.
  VZLogActingRequests();
  if (!options.openUrl.isEmpty()) delegate.handleOpenURL(options.openUrl);
  // The app becomes active once launching is over, on the next turn of the loop.
  QTimer::singleShot(0, &delegate, [&delegate] { delegate.PostDidBecomeActive(); });
  // Lives on the stack across the loop, so an add-on may use the reference it gets until the loop
  // has ended.
  QTimer quitAfter;
  if (options.quitAfterSeconds >= 0) {
    if (addOn.quitAfter) {
      addOn.quitAfter(quitAfter, options.quitAfterSeconds);
    } else {
      quitAfter.setSingleShot(true);
      QObject::connect(&quitAfter, &QTimer::timeout, [] { QCoreApplication::quit(); });
      quitAfter.start(options.quitAfterSeconds * 1000);
    }
  }

  const int result = app.exec();
  // Cut before the delegate ends the app, so the hook does not run during the closing work or
  // touch locals that are going away.
  QObject::disconnect(watch);
  delegate.applicationWillTerminate();
  VZAppSay("ended");
  return result;
}
