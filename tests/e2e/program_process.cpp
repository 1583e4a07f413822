#include "program_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <utility>

namespace vztest {

namespace {

// Copies the assembled bundle, with every server port of commu.dat (UTF-16LE) set to port.
bool CopyBundlePointedAt(const QString& from, const QString& to, int port) {
  QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString source = files.next();
    const QString target = to + '/' + QDir(from).relativeFilePath(source);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(source, target);
  }
  QFile commu(to + "/commu.dat");
  if (!commu.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = commu.readAll();
  commu.close();
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
  text.replace(QRegularExpression("(tcpport|httpport)=\"\\d+\""), QString("\\1=\"%1\"").arg(port));
  if (!commu.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const qint64 size = text.size() * 2;
  return commu.write(reinterpret_cast<const char*>(text.utf16()), size) == size;
}

}  // namespace

ProgramProcess::ProgramProcess(QString program, std::string folder)
    : m_program(std::move(program)), m_folder(std::move(folder)) {}

ProgramProcess::~ProgramProcess() {
  if (m_process.state() != QProcess::NotRunning) {
    m_process.kill();
    m_process.waitForFinished(5000);
  }
}

bool ProgramProcess::Start(int port, const QStringList& args) {
  const QString bundle = QString::fromStdString(Bundle());
  if (!CopyBundlePointedAt(VZ_BUNDLE_DIR, bundle, port)) return false;
  const QString home = QString::fromStdString(Home());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_DATA_HOME", home + "/data");
  env.insert("XDG_CONFIG_HOME", home + "/config");
  env.insert("XDG_CACHE_HOME", home + "/cache");
  m_process.setProcessEnvironment(env);
  m_process.start(m_program, QStringList{"--headless", "--bundle", bundle} + args);
  // What the program says comes on stderr; waiting for it waits on that channel.
  m_process.setReadChannel(QProcess::StandardError);
  return m_process.waitForStarted(5000);
}

QString ProgramProcess::Said() {
  m_said += QString::fromLocal8Bit(m_process.readAllStandardError());
  return m_said;
}

bool ProgramProcess::WaitForSaid(const QString& text, int limitMs) {
  QDeadlineTimer deadline(limitMs);
  while (!Said().contains(text)) {
    if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) return Said().contains(text);
    m_process.waitForReadyRead(100);
  }
  return true;
}

bool ProgramProcess::WaitForFinished(int limitMs) {
  const bool finished = m_process.waitForFinished(limitMs);
  Said();
  return finished;
}

}  // namespace vztest
