// vz-sim: the simulated broker. Serves the quote protocol on 127.0.0.1 from a file of canned answers and
// records what it receives. Prints "listening <port>" on stdout once it accepts connections.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim_config.h"
#include "sim_recorder.h"
#include "sim_server.h"

namespace {

void Usage() {
  std::fprintf(
      stderr,
      "usage: vz-sim [--config FILE] [--port N] [--push-ms N] [--record FILE] [--quit-on-stdin-eof]\n"
      "  --config FILE       canned answers and settings (default: the answers.conf beside the sources)\n"
      "  --port N            port on 127.0.0.1; 0 picks a free one (overrides the file)\n"
      "  --push-ms N         interval of pushed answers in ms; 0 pushes nothing (overrides the file)\n"
      "  --record FILE       append one line per packet received or sent\n"
      "  --quit-on-stdin-eof end when standard input closes (for tests)\n");
}

bool ParseInt(const char* text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || parsed < 0 || parsed > 0x7FFFFFFF) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);

  std::string configPath = VZ_SIM_DEFAULT_CONFIG;
  std::string recordPath;
  int port = -1;
  int pushMs = -1;
  bool quitOnStdinEof = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--config" && hasValue) {
      configPath = argv[++i];
    } else if (arg == "--record" && hasValue) {
      recordPath = argv[++i];
    } else if (arg == "--port" && hasValue && ParseInt(argv[i + 1], port)) {
      ++i;
    } else if (arg == "--push-ms" && hasValue && ParseInt(argv[i + 1], pushMs)) {
      ++i;
    } else if (arg == "--quit-on-stdin-eof") {
      quitOnStdinEof = true;
    } else {
      Usage();
      return 2;
    }
  }

  vzsim::SimConfig config;
  std::string error;
  if (!configPath.empty() && !vzsim::LoadSimConfig(configPath, config, error)) {
    std::fprintf(stderr, "vz-sim: %s\n", error.c_str());
    return 1;
  }
  if (port >= 0) config.nPort = port;
  if (pushMs >= 0) config.nPushIntervalMs = pushMs;

  vzsim::SimRecorder recorder;
  if (!recordPath.empty() && !recorder.Open(recordPath)) {
    std::fprintf(stderr, "vz-sim: cannot open %s\n", recordPath.c_str());
    return 1;
  }

  vzsim::SimServer server(config, recorder);
  if (!server.Listen(config.nPort, error)) {
    std::fprintf(stderr, "vz-sim: %s\n", error.c_str());
    return 1;
  }

  QSocketNotifier* stdinWatch = nullptr;
  if (quitOnStdinEof) {
    stdinWatch = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(stdinWatch, &QSocketNotifier::activated, &app, [] {
      char bytes[256];
      if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0) QCoreApplication::quit();
    });
  }

  std::printf("listening %d\n", server.Port());
  std::fflush(stdout);
  return app.exec();
}
