#include "platform/strings_table.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include "kit/app_paths.h"

namespace {

struct Table {
  QDateTime modified;
  QHash<QString, QString> entries;
};

Table ReadTable(const QString& path, const QDateTime& modified) {
  Table table{modified, {}};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return table;
  static const QRegularExpression entry(
      QStringLiteral(R"re("((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"\s*;)re"));
  const QString text = QString::fromUtf8(file.readAll());
  for (auto it = entry.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    table.entries.insert(match.captured(1), match.captured(2));
  }
  return table;
}

}  // namespace

QString VZLocalizedString(const QString& key, const QString& table) {
  static QMutex mutex;
  static QHash<QString, Table> tables;
  if (g_strPackagePath.empty()) return key;
  const QString path =
      QDir(QString::fromStdString(g_strPackagePath)).filePath(table + QStringLiteral(".strings"));
  const QDateTime modified = QFileInfo(path).lastModified();
  QMutexLocker lock(&mutex);
  auto found = tables.find(path);
  if (found == tables.end() || found->modified != modified)
    found = tables.insert(path, ReadTable(path, modified));
  return found->entries.value(key, key);
}
