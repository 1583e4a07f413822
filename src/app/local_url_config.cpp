#include "app/local_url_config.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include "kit/app_paths.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"

namespace {

constexpr char kURLInfoKey[] = "URLInfo";
// The table is a few kilobytes; a file far larger is not ours and is not read.
constexpr qint64 kMaxTableFileSize = 1024 * 1024;

}  // namespace

LocalURLConfig* LocalURLConfig::sharedInstance() {
  // Made once, thread-safely, and never released: workers may read it until the process ends.
  static LocalURLConfig* instance = [] {
    auto* config = new LocalURLConfig;
    config->LoadFromPackage();
    return config;
  }();
  return instance;
}

std::optional<QString> LocalURLConfig::getLocalURLStringByKey(const QString& key) const {
  if (key.isEmpty()) return std::nullopt;
  auto it = m_dicURLConfig.constFind(key);
  if (it == m_dicURLConfig.constEnd()) return std::nullopt;
  return it.value();
}

QMap<QString, QString> LocalURLConfig::ParseTable(const QByteArray& bytes) {
  QMap<QString, QString> table;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(bytes);
  if (decoder.hasError()) {
    Fun_Vz_Trace_ToFile("%s is not UTF-8 text", kLocalURLConfigFile);
    return table;
  }
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QJsonParseError error{};
  QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    Fun_Vz_Trace_ToFile("%s holds no JSON object", kLocalURLConfigFile);
    return table;
  }
  const QJsonObject top = document.object();
  for (auto it = top.constBegin(); it != top.constEnd(); ++it) {
    // The empty text, not a null one: an entry without an address still answers.
    QString address(QLatin1String(""));
    const QJsonValue info = it.value().toObject().value(QLatin1String(kURLInfoKey));
    if (info.isString()) address = info.toString();
    if (address.isNull()) address = QString(QLatin1String(""));
    table.insert(it.key(), address);
  }
  return table;
}

void LocalURLConfig::LoadFromPackage() {
  m_dicURLConfig.clear();
  const std::string path = GetAppPathWithFile(kLocalURLConfigFile);
  if (path.empty()) return;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return;
  if (file.size() > kMaxTableFileSize) {
    VZ_ASSERT_FAIL();
    return;
  }
  m_dicURLConfig = ParseTable(file.readAll());
}
