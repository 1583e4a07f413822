/*
 * Picks the wording by elapsed seconds; each test relies on the earlier ones having caught smaller
 * ages.
 */
#include "ui/age_text.h"

#include <QLocale>

QString VZAgeText(const QDateTime& date, const QDateTime& now) {
  if (!date.isValid()) return QString();
  const qint64 s = date.secsTo(now);
  if (s <= 0 || s < 120) return QStringLiteral("1分钟前");
  // Integer division rounds down: 179 seconds give "2分钟前".
  if (s < 3600) return QStringLiteral("%1分钟前").arg(s / 60);
  if (s < 86400) return QStringLiteral("%1小时前").arg(s / 3600);
  if (s < 30 * 86400) return QStringLiteral("%1天前").arg(s / 86400);
  return QLocale(QLocale::Chinese, QLocale::China).toString(date, QStringLiteral("yyyy-MM-dd AP"));
}
