#include "pages/home/message/push_news_rules.h"

#include <QUrl>

#include "pages/news/news_web_rules.h"

namespace {

QString Piece(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace

std::optional<QString> VZPushNewsUrl(const QString& host, const QString& seq, int fontSize,
                                     const QString& appVersion) {
  const QUrl base(host);
  if (seq.isEmpty() || base.scheme() != QLatin1String("http") || base.host().isEmpty()) return std::nullopt;
  QString origin = QStringLiteral("http://") + base.host(QUrl::FullyEncoded);
  if (base.port() > 0) origin += QLatin1Char(':') + QString::number(base.port());
  return origin + QStringLiteral("/m%1/%2/%3_%4_%5_1_1/")
                      .arg(Piece(seq), QLatin1String(kVZReaderClientWord), QStringLiteral("all"),
                           VZFontWord(fontSize), Piece(appVersion));
}

bool VZIsReaderEntrance(const QString& entrance) {
  static const char* const kNames[] = {"PushTable", "TopNews", "NewsTable",
                                       "Fendra",    "BaoJia",  "PushManager"};
  for (const char* name : kNames) {
    if (entrance == QLatin1String(name)) return true;
  }
  return false;
}

std::optional<VZStepButtons> VZStepButtonsAt(int row, int count) {
  if (row < 0 || count <= 0) return std::nullopt;
  if (count == 1) return VZStepButtons{false, false};
  if (row == 0) return VZStepButtons{false, true};
  if (row >= count - 1) return VZStepButtons{true, false};
  return VZStepButtons{true, true};
}
