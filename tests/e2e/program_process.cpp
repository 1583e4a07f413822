#include "program_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "sim_process.h"
#include "support/test_paths.h"
#include "support/timeouts.h"

namespace vztest {

namespace {

// The web addresses of the shipped bundle name the simulator's default HTTP port.
const QRegularExpression kShippedWebOrigin("(127\\.0\\.0\\.1|localhost):17080");

QString ReadUtf16(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  const QByteArray bytes = file.readAll();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

void WriteUtf16(const QString& path, const QString& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The program's own end (--quit-after SECONDS) moves with the tests' deadlines.
QStringList ScaledQuitAfter(QStringList args) {
  const qsizetype at = args.indexOf("--quit-after");
  if (at >= 0 && at + 1 < args.size())
    args[at + 1] = QString::number(static_cast<int>(args[at + 1].toInt() * TimeoutScale()));
  return args;
}

// The program gives a page tool run that still moves on up to three rounds of its --quit-after.
constexpr int kQuitAfterRounds = 3;

int QuitAfterSeconds(const QStringList& args) {
  const qsizetype at = args.indexOf("--quit-after");
  return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : 0;
}

}  // namespace

std::string SimConfigWithUser(const std::string& extra) {
  return "port 0\npush-interval 0\nsession number 7\n"
         "session passport-text \"account=simuser\\r\\nuserid=10001\\r\\n\"\n" +
         extra + "answer * ignored \"\"\n";
}

std::optional<SimPorts> StartSimWithWebFace(SimProcess& sim, const std::string& config) {
  if (!sim.Start({"--http-port", "0"}, config)) return std::nullopt;
  const std::vector<int> quote = sim.WaitForPorts(1, "listening ");
  const std::vector<int> http = sim.WaitForPorts(1, "http listening ");
  if (quote.size() != 1 || http.size() != 1) return std::nullopt;
  return SimPorts{quote[0], http[0]};
}

ProgramProcess::ProgramProcess(std::string folder, int quotePort, int httpPort)
    : m_folder(std::move(folder)), m_nQuotePort(quotePort), m_nHttpPort(httpPort) {}

ProgramProcess::~ProgramProcess() {
  // A test that stopped early must not leave the program behind.
  if (m_process.state() != QProcess::NotRunning) {
    m_process.kill();
    m_process.waitForFinished(ScaledMs(30000));
  }
}

QString ProgramProcess::BundleFolder() const {
  return QString::fromStdString(m_folder + "/bundle");
}

QString ProgramProcess::DocumentFolder() const {
  return QString::fromStdString(m_folder + "/documents");
}

QString ProgramProcess::HomeFolder() const {
  return QString::fromStdString(m_folder + "/home");
}

std::string ProgramProcess::DocumentFile(const std::string& name) const {
  return m_folder + "/documents/" + name;
}

void ProgramProcess::CopyBundle() {
  const QString from = vztest::BundleDir();
  const QString to = BundleFolder();
  QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString source = files.next();
    const QString target = to + '/' + QDir(from).relativeFilePath(source);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy syncs each copy to the disk: seconds for the bundle's hundreds of files on a busy disk.
    // A second start in the same folder gets the bundle afresh.
    std::error_code error;
    std::filesystem::copy_file(source.toStdString(), target.toStdString(),
                               std::filesystem::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << source.toStdString() << ": " << error.message();
  }
  // Every quote server on the simulator's port.
  QString commu = ReadUtf16(to + "/commu.dat");
  ASSERT_FALSE(commu.isEmpty());
  commu.replace(QRegularExpression("(tcpport|httpport)=\"\\d+\""), QString("\\1=\"%1\"").arg(m_nQuotePort));
  WriteUtf16(to + "/commu.dat", commu);
  // The web servers on its HTTP face.
  const QString origin = QString("\\1:%1").arg(m_nHttpPort);
  QString strings = ReadUtf16(to + "/string.dat");
  ASSERT_TRUE(strings.contains(kShippedWebOrigin));
  WriteUtf16(to + "/string.dat", strings.replace(kShippedWebOrigin, origin));
  // The URL table and the web components' addresses (the cache-id pages) are UTF-8.
  for (const char* name : {"/localURL.dat", "/idconvertor.dat"}) {
    QFile table(to + name);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly)) << name;
    QString urls = QString::fromUtf8(table.readAll());
    table.close();
    ASSERT_TRUE(urls.contains(kShippedWebOrigin)) << name;
    ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    table.write(urls.replace(kShippedWebOrigin, origin).toUtf8());
  }
  for (const QString& extra : m_extraBundleFiles) {
    const QString target = to + '/' + QFileInfo(extra).fileName();
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(extra, target)) << extra.toStdString();
  }
}

namespace {

// A run with one of the page tool's options (a picture, steps, the landscape start) is the page tool's
// program; any other is the app's own.
bool UsesPageTool(const QStringList& args) {
  return std::any_of(args.begin(), args.end(),
                     [](const QString& arg) { return arg.startsWith("--shot") || arg == "--landscape"; });
}

}  // namespace

bool ProgramProcess::Start(const QStringList& args) {
  CopyBundle();
  if (::testing::Test::HasFatalFailure()) return false;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Nothing of the run may reach the real home folder.
  const QString home = HomeFolder();
  env.insert("HOME", home);
  env.insert("XDG_DATA_HOME", home + "/data");
  env.insert("XDG_CONFIG_HOME", home + "/config");
  env.insert("XDG_CACHE_HOME", home + "/cache");
  // The web engine as the web tests run it: no sandbox as root, no GPU; its own library's
  // mismatched frees and process-long allocations are not ours to report.
  env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
  env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
  // The engine's libraries come with its plugin, loaded late: their thread-local blocks are dynamic, and
  // the leak check's thread walk at the end fails on those of the engine's ended threads unless it leaves
  // them alone (what they hold is the engine's, suppressed anyway).
  env.insert("ASAN_OPTIONS",
             "detect_leaks=1:abort_on_error=0:new_delete_type_mismatch=0:intercept_tls_get_addr=0");
  // Matching the suppressions symbolizes the allocator's frame of every leak the web engine and
  // fontconfig keep, and loading the program's symbols for that costs seconds at every exit. Their
  // modules' names match without symbols; VZ_TEST_SYMBOLIZE=1 brings the names back for a report.
  const bool symbolize = m_bSymbolizeLeaks || qEnvironmentVariableIntValue("VZ_TEST_SYMBOLIZE") != 0;
  env.insert("LSAN_OPTIONS", QString("suppressions=%1:symbolize=%2")
                                 .arg(QString(vztest::SourceDir()) + "/tests/platform_web/lsan.supp")
                                 .arg(symbolize ? 1 : 0));
  m_process.setProcessEnvironment(env);
  // Waits wake on what it says on stderr (the default channel, stdout, stays quiet).
  m_process.setReadChannel(QProcess::StandardError);
  QStringList options{"--headless", "--bundle", BundleFolder(), "--documents", DocumentFolder()};
  // Runs start after the introduction unless they are the introduction's own.
  if (!m_bFirstUse) options << "--first-use-over";
  const QStringList scaled = ScaledQuitAfter(args);
  m_nQuitAfterSeconds = QuitAfterSeconds(scaled);
  m_process.start(UsesPageTool(args) ? vztest::PageToolPath() : vztest::AppPath(), options << scaled);
  return m_process.waitForStarted(ScaledMs(30000));
}

const QString& ProgramProcess::Said() {
  m_said += QString::fromLocal8Bit(m_process.readAllStandardError());
  return m_said;
}

bool ProgramProcess::WaitForSaid(const QString& text, int limitMs) {
  limitMs = ScaledMs(limitMs);
  QElapsedTimer clock;
  clock.start();
  while (!Said().contains(text)) {
    if (m_process.state() == QProcess::NotRunning || clock.elapsed() >= limitMs) return Said().contains(text);
    m_process.waitForReadyRead(100);
  }
  return true;
}

bool ProgramProcess::WaitForEnd(int limitMs) {
  // A slow run the program itself still waits on is not taken for a hang.
  limitMs = std::max(ScaledMs(limitMs), (kQuitAfterRounds * m_nQuitAfterSeconds + 30) * 1000);
  // waitForFinished answers false for a program that has already ended.
  const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(limitMs);
  Said();
  if (!ended) {
    // A program that hangs is ended, and what it said shows why.
    m_process.kill();
    m_process.waitForFinished(ScaledMs(30000));
    Said();
    ADD_FAILURE() << "the program did not end within " << limitMs << " ms; it said:\n"
                  << m_said.toStdString();
  }
  return ended;
}

}  // namespace vztest
