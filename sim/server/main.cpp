// vz-sim: the simulated broker. Serves the quote protocol on 127.0.0.1 from a file of canned answers and
// records what it receives. Prints "listening <port>" on stdout once it accepts connections.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "home/sim_messages.h"
#include "market/sim_clock.h"
#include "news/sim_news_lists.h"
#include "quote/sim_f10.h"
#include "server/sim_behaviour.h"
#include "server/sim_build_paths.h"
#include "server/sim_config.h"
#include "server/sim_http_face.h"
#include "server/sim_ranking_keeper.h"
#include "server/sim_recorder.h"
#include "server/sim_server.h"
#include "trade/sim_trade_control.h"

namespace {

// Goes to standard error, so standard output carries only the "listening" lines that a starting
// process reads.
void Usage() {
  std::fprintf(
      stderr,
      "usage: vz-sim [--config FILE] [--port N] [--http-port N] [--push-ms N] [--record FILE]\n"
      "              [--quit-on-stdin-eof] [--clock MOMENT]\n"
      "              [--behaviour B] [--answer-delay-ms N] [--server PORT:B]...\n"
      "  --config FILE       canned answers and settings (default: the answers.conf beside the sources)\n"
      "  --port N            port on 127.0.0.1; 0 picks a free one (overrides the file)\n"
      "  --http-port N       also serve HTTP posts (gateway and server in one) on this port; 0 picks one\n"
      "  --push-ms N         interval of pushed answers in ms; 0 pushes nothing (overrides the file)\n"
      "  --record FILE       append one line per packet received or sent\n"
      "  --clock MOMENT      pin the session clock: \"today [hh:mm:ss]\" (a trading day whatever the\n"
      "                      calendar says) or \"yyyymmdd hh:mm:ss\" (overrides the file)\n"
      "  --quit-on-stdin-eof end when standard input closes (for tests); its lines are controls:\n"
      "                      trade-drop [ACCOUNT] ends the trading sessions (of one account)\n"
      "                      link-drop closes every client connection\n"
      "                      repo-day-end [ACCOUNT] books today's quote-repo orders (of one account)\n"
      "  --behaviour B       how the server treats clients: ok, refuse, close, silent, late, cut,\n"
      "                      next (session replies send it on), short (session replies too short)\n"
      "  --answer-delay-ms N how late a late server answers\n"
      "  --server PORT:B     one more server with its own behaviour (PORT 0: a free one); one\n"
      "                      \"listening <port>\" line follows the main server's for each\n");
}

// Takes a whole decimal number from 0 to 2147483647 and leaves value untouched when it refuses.
// Since negatives are refused, a caller's -1 can keep meaning "not given".
bool ParseInt(const char* text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || parsed < 0 || parsed > 0x7FFFFFFF) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

// Sets up in a strict order: options, file, overrides, clock, recorder, servers, market, then the
// announcement. Returns 2 for a bad command line and 1 when a file or port cannot be opened.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);

  std::string configPath = std::string(vzsim::BuildPath("source")) + "/sim/answers.conf";
  std::string recordPath;
  // -1 marks an option that was not given. Zero cannot do so, because it asks for a free port or
  // switches the pushes off.
  int port = -1;
  int httpPort = -1;
  int pushMs = -1;
  bool quitOnStdinEof = false;
  vzsim::SimBehaviour behaviour = vzsim::SimBehaviour::Ok;
  int answerDelayMs = -1;
  std::vector<vzsim::SimServerOption> extraServers;
  std::string clockPin;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that lacks its value matches no branch and ends in the usage text. Numeric options
    // look at the next argument first and step over it only once it parses, so a bad number ends
    // there as well.
    const bool hasValue = i + 1 < argc;
    if (arg == "--config" && hasValue) {
      configPath = argv[++i];
    } else if (arg == "--record" && hasValue) {
      recordPath = argv[++i];
    } else if (arg == "--port" && hasValue && ParseInt(argv[i + 1], port)) {
      ++i;
    } else if (arg == "--http-port" && hasValue && ParseInt(argv[i + 1], httpPort)) {
      ++i;
    } else if (arg == "--push-ms" && hasValue && ParseInt(argv[i + 1], pushMs)) {
      ++i;
    } else if (arg == "--behaviour" && hasValue && vzsim::ParseSimBehaviour(argv[i + 1], behaviour)) {
      ++i;
    } else if (arg == "--answer-delay-ms" && hasValue && ParseInt(argv[i + 1], answerDelayMs)) {
      ++i;
    } else if (arg == "--server" && hasValue) {
      vzsim::SimServerOption option;
      if (!vzsim::ParseSimServerOption(argv[++i], option)) {
        Usage();
        return 2;
      }
      extraServers.push_back(option);
    } else if (arg == "--clock" && hasValue && vzsim::SimClockPinValid(argv[i + 1])) {
      clockPin = argv[++i];
    } else if (arg == "--quit-on-stdin-eof") {
      quitOnStdinEof = true;
    } else {
      Usage();
      return 2;
    }
  }

  vzsim::SimConfig config;
  std::string error;
  // An empty path skips the file and runs on the built-in defaults.
  if (!configPath.empty() && !vzsim::LoadSimConfig(configPath, config, error)) {
    std::fprintf(stderr, "vz-sim: %s\n", error.c_str());
    return 1;
  }
  // Overrides are applied after loading, or the file would overwrite them. The clock is pinned
  // last, from whichever moment won, and before a server or the market data is created.
  if (port >= 0) config.nPort = port;
  if (pushMs >= 0) config.nPushIntervalMs = pushMs;
  if (answerDelayMs >= 0) config.nAnswerDelayMs = answerDelayMs;
  if (!clockPin.empty()) config.clock = clockPin;
  if (!config.clock.empty()) vzsim::SimPinClock(config.clock, config.nFenShiMinutesAtStart);

  // Declared ahead of the servers that refer to it, so it is destroyed after them.
  vzsim::SimRecorder recorder;
  if (!recordPath.empty() && !recorder.Open(recordPath)) {
    std::fprintf(stderr, "vz-sim: cannot open %s\n", recordPath.c_str());
    return 1;
  }

  // Set before the first server is built from this configuration. Extra servers copy the
  // configuration and replace this value with their own.
  config.behaviour = behaviour;
  vzsim::SimServer server(config, recorder);
  if (!server.Listen(config.nPort, error)) {
    std::fprintf(stderr, "vz-sim: %s\n", error.c_str());
    return 1;
  }

  vzsim::SimHttpFace httpFace(config, recorder);
  if (httpPort >= 0 && !httpFace.Listen(httpPort, error)) {
    std::fprintf(stderr, "vz-sim: %s\n", error.c_str());
    return 1;
  }

  QSocketNotifier* stdinWatch = nullptr;
  if (quitOnStdinEof) {
    stdinWatch = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    // Lines on standard input are controls of the running broker (sim_trade_control.h).
    QObject::connect(stdinWatch, &QSocketNotifier::activated, &app, [&recorder] {
      // A read may end in the middle of a line, so the rest is kept between calls: "link-d"
      // followed by "rop" and a line break runs one "link-drop".
      static std::string pending;
      char bytes[256];
      const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      // Zero is the end of input and a negative result a failed read; both end the program. An
      // unfinished last line is not run.
      if (n <= 0) {
        QCoreApplication::quit();
        return;
      }
      pending.append(bytes, static_cast<size_t>(n));
      // One read can bring several lines. Each is removed once run, and the search starts again
      // from the front of what is left.
      for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        vzsim::RunSimControl(pending.substr(0, end), recorder);
        pending.erase(0, end + 1);
      }
    });
  }

  // Each extra server runs on a copy of the configuration with its own behaviour.
  vzsim::SimServerGroup others(config, recorder);
  if (!others.Listen(extraServers, error)) {
    std::fprintf(stderr, "vz-sim: %s\n", error.c_str());
    return 1;
  }

  // The market is loaded before the first connection can ask for it.
  const vzsim::SimRankingKeeper rankings;
  // Printed only after all ports are bound and the market is loaded, so a process waiting for the
  // line can connect at once. The actual port is printed, which matters when 0 was asked for;
  // extra ports follow in option order.
  std::printf("listening %d\n", server.Port());
  for (int extraPort : others.Ports()) std::printf("listening %d\n", extraPort);
  // The ports are handed on after the HTTP side is bound, since only then is a free port's number
  // known, and before the event loop serves the first request that could need it.
  if (httpPort >= 0) {
    vzsim::SetSimNewsListPort(httpFace.Port());
    vzsim::SetSimNewsMovedPicture(config.bNewsMovedPicture);
    vzsim::SetSimF10Port(httpFace.Port());
    vzsim::SetSimMessagePort(httpFace.Port());
  }
  if (httpPort >= 0) std::printf("http listening %d\n", httpFace.Port());
  // Output to a pipe is held back in a buffer; without the flush, a parent process could wait for
  // the port lines while the event loop is already running.
  std::fflush(stdout);
  return app.exec();
}
