#include "app_bundle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vztest {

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
  return commu.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) == text.size() * 2;
}

QProcessEnvironment EnvironmentWithHomeIn(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_DATA_HOME", home + "/data");
  env.insert("XDG_CONFIG_HOME", home + "/config");
  env.insert("XDG_CACHE_HOME", home + "/cache");
  return env;
}

}  // namespace vztest
