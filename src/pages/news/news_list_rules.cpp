/*
 * Builds list addresses, judges cached copies and words ages, working from its arguments and the
 * system's locale and time zones. An address takes two steps: VZNewsPreparedAddress puts in the
 * page number, and VZNewsListAddress later puts in the stock codes or the column's link, which may
 * change between loads. VZFillNewsFormat does the filling in both steps.
 */
#include "pages/news/news_list_rules.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <cmath>

#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "pages/news/news_feed.h"

namespace {

// Calling an empty std::function would throw, so an empty lookup counts as a missing key.
std::optional<QString> Table(const std::function<std::optional<QString>(const char*)>& lookup,
                             const char* key) {
  return lookup ? lookup(key) : std::nullopt;
}

QString AgeText(double d, const QString& dateText) {
  return VZAgeText(d, QStringLiteral("1分钟前"), dateText);
}

}  // namespace

// Units are cut, not rounded: 119 s gives justNow, 120 s gives 2 minutes, 7199 s gives 1 hour, and
// 2592000 s (30 days) gives dateText. A date in the future also reads as justNow.
QString VZAgeText(double d, const QString& justNow, const QString& dateText) {
  if (d <= 0 || d / 60 < 2) return justNow;
  if (d / 3600 < 1) return QStringLiteral("%1分钟前").arg(static_cast<int>(d / 60));
  if (d / 86400 < 1) return QStringLiteral("%1小时前").arg(static_cast<int>(d / 3600));
  if (d / 86400 < 30) return QStringLiteral("%1天前").arg(static_cast<int>(d / 86400));
  return dateText;
}

std::optional<QString> VZFillNewsFormat(const QString& pattern, const QString& kinds,
                                        const QStringList& values) {
  QString out;
  qsizetype next = 0;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (c != '%') {
      out += c;
      continue;
    }
    // A "%" at the end of the pattern yields a null character, which matches no kind and is
    // refused like "%%".
    const QChar kind = i + 1 < pattern.size() ? pattern.at(i + 1) : QChar();
    if (next >= kinds.size() || next >= values.size() || kind != kinds.at(next)) {
      Fun_Vz_Trace_ToFile("news list: the address format has a conversion out of place: %s",
                          pattern.toUtf8().constData());
      return std::nullopt;
    }
    // Values go straight to out and are not scanned again, so a "%" inside a value, as in a
    // percent-encoded code, survives.
    out += values.at(next++);
    ++i;
  }
  return out;
}

std::optional<QString> VZNewsPreparedAddress(
    int pageId, int page, const std::function<std::optional<QString>(const char*)>& lookup) {
  const QString number = QString::number(page);
  switch (pageId) {
    case kPageNewsList:
      return Table(lookup, kVZPicksUrlKey);
    case kPageSelfStockNews: {
      // For page 1, "x_%@_%d/" becomes "x_%@_1/", which leaves the single "%@" that
      // VZNewsListAddress expects.
      const std::optional<QString> text = Table(lookup, kVZSelfStockNewsUrlKey);
      // The object placeholder stays a placeholder: the code group fills it later.
      return text ? VZFillNewsFormat(*text, QStringLiteral("@d"), {QStringLiteral("%@"), number})
                  : std::nullopt;
    }
    case kPageNewsCommentary: {
      const std::optional<QString> text = Table(lookup, kVZCommentaryUrlKey);
      return text ? VZFillNewsFormat(*text, QStringLiteral("d"), {number}) : std::nullopt;
    }
    case kPageNewsColumn:
      return QString::fromLatin1(kVZLastLinkMarker);
    default:
      return std::nullopt;
  }
}

// Of 23 codes, group 3 starts at index 20 and holds the last three; group 4 would start at 30 and
// is empty.
QString VZSelfCodeGroup(const QStringList& codes, int group) {
  if (group < 1) return {};
  const qsizetype from = qsizetype(group - 1) * kVZSelfStockGroupSize;
  if (from >= codes.size()) return {};
  return codes.mid(from, kVZSelfStockGroupSize).join(',');
}

// Rounds up: 23 codes make (23 + 9) / 10 = 3 groups, 20 codes make 2.
int VZSelfCodeGroupCount(int codes) {
  return codes <= 0 ? 0 : (codes + kVZSelfStockGroupSize - 1) / kVZSelfStockGroupSize;
}

bool VZIsSelfStockAddress(const QString& prepared) {
  return prepared.contains(QLatin1String(kVZSelfStockMarker));
}

std::optional<QString> VZNewsListAddress(const QString& prepared, const QStringList& codes, int group,
                                         const QString& lastLinkUrl) {
  if (VZIsSelfStockAddress(prepared)) {
    QStringList escaped;
    // Each code is encoded by itself, so the commas that join them stay plain separators.
    for (const QString& code : VZSelfCodeGroup(codes, group).split(',', Qt::SkipEmptyParts))
      escaped << QString::fromLatin1(QUrl::toPercentEncoding(code));
    if (escaped.isEmpty()) return std::nullopt;
    return VZFillNewsFormat(prepared, QStringLiteral("@"), {escaped.join(',')});
  }
  if (prepared.contains(QLatin1String(kVZLastLinkMarker))) {
    if (lastLinkUrl.isEmpty()) return std::nullopt;
    return lastLinkUrl + QLatin1String(kVZColumnFirstPage);
  }
  return prepared;
}

// The base is part of the pattern, so a "%" in it is held to the same rule as the path's "%d".
std::optional<QString> VZHeadlineAddress(const QString& base, int page) {
  if (base.isEmpty()) return std::nullopt;
  return VZFillNewsFormat(base + QLatin1String(kVZHeadlinePath), QStringLiteral("d"),
                          {QString::number(page)});
}

// "1_0_1_3/" splits to a last part "3/", and the number reading stops at the slash: 3.
int VZAddressPageNumber(const QString& address) {
  return VZFeedInteger(address.split('_').constLast());
}

// Everything after the last "_" is replaced and the slash put back: "1_0_1_3/" with page 4 gives
// "1_0_1_4/". An address without "_" would be replaced whole.
QString VZAddressOfPage(const QString& address, int page) {
  QStringList parts = address.split('_');
  parts.last() = QString::number(page) + '/';
  return parts.join('_');
}

int VZNewsFreshLimit(int pageId) {
  return pageId == kPageNewsCommentary ? kVZCommentaryFreshSeconds : kVZNewsFreshSeconds;
}

// A copy dated after now has a negative age and is not fresh. With a limit of 900, an age of 899 s
// is fresh and 900 s is not.
bool VZIsFreshCopy(const QDateTime& modified, const QDateTime& now, int limitSeconds) {
  if (!modified.isValid()) return false;
  const qint64 age = modified.secsTo(now);
  return age >= 0 && age < limitSeconds;
}

QString VZDeltaTime(const QDateTime& date, const QDateTime& now) {
  if (!date.isValid()) return {};
  const double d = date.msecsTo(now) / 1000.0;
  return AgeText(d, QLocale().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd AP")));
}

std::optional<QString> VZCovertTime(const std::optional<QString>& text, const QDateTime& now) {
  if (!text) return std::nullopt;
  return VZTimeText(text->trimmed(), now).first;
}

// The patterns settle the shape, and the parsing then refuses impossible dates such as
// "2023-02-30". They are anchored, so surrounding spaces make a text unreadable; VZCovertTime
// trims first.
std::pair<QString, bool> VZTimeText(const QString& trimmed, const QDateTime& now) {
  static const QRegularExpression kFull(
      QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$"));
  static const QRegularExpression kDay(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
  QDateTime time;
  const QTimeZone shanghai("Asia/Shanghai");
  if (kFull.match(trimmed).hasMatch()) {
    time = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  } else if (kDay.match(trimmed).hasMatch()) {
    const QDate day = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid()) time = QDateTime(day, QTime(0, 0));
  } else {
    return {trimmed, false};
  }
  if (!time.isValid()) return {trimmed, false};
  // The text was parsed as local time; the same clock reading is set anew in the Shanghai zone,
  // not converted to it. The result is invalid when the system does not know the zone, and the
  // text is then shown as it came.
  time = QDateTime(time.date(), time.time(), shanghai);
  if (!time.isValid()) return {trimmed, false};
  const double d = time.msecsTo(now) / 1000.0;
  return {AgeText(d, time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"))), true};
}

bool VZUseCachedList(bool exists, const QDateTime& modified, const QDateTime& now, int limitSeconds,
                     bool online) {
  if (!exists) return false;
  return !online || VZIsFreshCopy(modified, now, limitSeconds);
}
