/*
 * Answers a key from a hash parsed out of the table's file and kept for later calls. One map from
 * full path to table, shared by the callers under a mutex, holds the parsed data, and the file's
 * stamp decides whether a held table still counts. A file that can't be opened gives an empty
 * table, so its keys come back unchanged.
 */
#include "platform/strings_table.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include "kit/app_paths.h"
#include "kit/vz_file.h"

namespace {

struct Table {
  std::optional<VZFileStamp> stamp;
  QHash<QString, QString> entries;
};

Table ReadTable(const QString& path, const std::optional<VZFileStamp>& stamp) {
  Table table{stamp, {}};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return table;
  // A backslash is matched together with the character after it, so an escaped quote does not end
  // the string.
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
  // Asked for each text a page shows: the file is read again only once it changed.
  const std::optional<VZFileStamp> stamp = VZRegularFileStamp(QFile::encodeName(path).constData());
  QMutexLocker lock(&mutex);
  auto found = tables.find(path);
  // The stamp was taken before this read, so a file that changes in between is held under its
  // older stamp and read again on the next call.
  if (found == tables.end() || found->stamp != stamp) found = tables.insert(path, ReadTable(path, stamp));
  return found->entries.value(key, key);
}

QString VZNormalName(const QString& key) {
  return VZLocalizedString(key, QStringLiteral("NormalNames"));
}

QString VZNormalName(const char* key) {
  return VZNormalName(QString::fromUtf8(key));
}
