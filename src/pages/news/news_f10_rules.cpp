/*
 * Works out addresses, visit ids, page numbers and a frame from the arguments alone. No state is
 * shared, so the functions can be called in any order.
 */
#include "pages/news/news_f10_rules.h"

#include <QUrl>

#include "config/page_ids.h"
#include "pages/news/news_feed.h"
#include "pages/news/news_list_rules.h"
#include "ui/look.h"

std::optional<QString> VZF10ListUrl(const QString& pattern, const QString& code) {
  if (code.isEmpty() || !pattern.contains(QLatin1String(kVZF10Placeholder))) return std::nullopt;
  return VZFillNewsFormat(pattern, QStringLiteral("@"), {QString::fromLatin1(QUrl::toPercentEncoding(code))});
}

int VZF10PageOfType(const QString& listType) {
  return VZFeedInteger(listType) == 1 ? kPageCompInfoWeb : kPageCompNotice;
}

std::optional<QString> VZF10ItemVisitId(const QString& url, const QString& code) {
  if (code.isEmpty()) return std::nullopt;
  const qsizetype at = url.indexOf(code);
  if (at < 0) return std::nullopt;
  // The 1 skips the separator after the code. With code "600000" the address "a/600000/gsgk.html"
  // has the code at 2, so the id starts at 9, ends before the dot at 13 and is "gsgk".
  const qsizetype from = at + code.size() + 1;
  if (from > url.size()) return std::nullopt;
  const qsizetype dot = url.indexOf('.', from);
  return url.mid(from, dot < 0 ? -1 : dot - from);
}

QString VZVisitAddress(const QString& server, const QString& id) {
  if (server.isEmpty()) return {};
  return server + QLatin1String(kVZVisitQuery) + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

void VZAddParametersToUrl(QString& url, const QString& name, const QString& value) {
  // The name is looked for anywhere in the address, so one in the path also stops the adding.
  if (url.isEmpty() || name.isEmpty() || value.isEmpty() || url.contains(name)) return;
  const QString pair = name + '=' + value;
  if (!url.contains('?'))
    url += '?' + pair;
  else if (url.endsWith('?'))
    url += pair;
  else
    url += '&' + pair;
}

QRectF VZSpinnerFrame(double width, double height, int orientation) {
  const bool landscape = VZIsLandscapeOrientation(orientation);
  const double w = landscape ? height : width;
  const double h = landscape ? width : height;
  // A 320 x 480 portrait page puts the spinner at x 150 and y 153.3; in landscape the same sizes
  // give x 230 and y 100.
  return QRectF((w - kVZSpinnerSide) / 2, (h - kVZSpinnerSide) / 3, kVZSpinnerSide, kVZSpinnerSide);
}

QString VZColumnRowText(const QString& name, const QString& today) {
  return name + today;
}
