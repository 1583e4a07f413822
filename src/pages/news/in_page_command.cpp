/*
 * Turns the text of a link into a command number and an address, then carries the command out on a
 * page view. The caller parses first, passes the result on with the tap flag and its own anchor,
 * and lets the returned bool decide whether the engine loads the link. Nothing is kept here
 * between calls.
 */
#include "pages/news/in_page_command.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "app/public_proxy.h"
#include "app/web_wiring.h"
#include "kit/vz_trace.h"
#include "pages/web/custom_web_view.h"
#include "ui/tooles.h"

namespace {

constexpr char kCommandStart[] = "#*";
constexpr char kAboutBlank[] = "about:blank";

// The text between the first begin and the first end after it; null when either is missing.
QString Between(const QString& text, const QString& begin, const QString& end) {
  const qsizetype a = text.indexOf(begin);
  if (a < 0) return {};
  const qsizetype from = a + begin.size();
  const qsizetype b = text.indexOf(end, from);
  if (b < 0) return {};
  return text.mid(from, b - from);
}

void LoadInPlace(CustomWebView* view, const QString& address) {
  // Not inside the engine's own decision: the view loads on the next turn.
  QPointer<CustomWebView> target(view);
  // The link is copied into the timer's function, as the address reference may be gone by the next
  // turn.
  const QUrl link(address);
  QTimer::singleShot(0, view, [target, link] {
    if (!target) return;
    target->LoadUrl(QUrl(QLatin1String(kAboutBlank)));
    target->loadNextRequest(link);
  });
}

void OpenOutside(const QString& address, bool tapped) {
  // The return comes before the statistics ping, so an untapped link is not counted either.
  if (!tapped) {
    Fun_Vz_Trace_ToFile("in-page command: an outside link the user did not tap is not opened");
    return;
  }
  const QString server = VZStatisticsServer();
  if (!server.isEmpty())
    QX_Middle_Public_Proxy::StatisticsOfVisits(QUrl(server + QLatin1String(kVZStoreStatisticsQuery)));
  tooles::OpenUrl(address);
}

}  // namespace

VZInPageCommand VZParseInPageCommand(const QString& url) {
  VZInPageCommand command;
  const qsizetype start = url.indexOf(QLatin1String(kCommandStart));
  if (start < 0) return command;
  // The 2 skips "#*" itself. For example "x#*(call)3(/call)*_*(url)a%20b(/url)" gives command 3
  // and the address "a b".
  const QString text = QUrl::fromPercentEncoding(url.mid(start + 2).toUtf8());
  const QString call = Between(text, QStringLiteral("(call)"), QStringLiteral("(/call)"));
  // A text that is no number gives 0, which runs nothing and lets the load go on.
  if (!call.isNull()) command.callAd = call.trimmed().toInt();
  const QString link = Between(text, QStringLiteral("(url)"), QStringLiteral("(/url)"));
  if (!link.isNull()) command.linkUrl = link;
  return command;
}

bool VZRunInPageCommand(CustomWebView* view, const VZInPageCommand& command, bool tapped, int& anchor) {
  bool load = true;
  const bool withAddress = !command.linkUrl.isEmpty();
  switch (command.callAd) {
    case 1:
      if (withAddress && view) LoadInPlace(view, command.linkUrl);
      load = false;
      break;
    case 2:
      load = false;
      break;
    case 3:
    case 4:
      if (withAddress) OpenOutside(command.linkUrl, tapped);
      load = false;
      break;
    default:
      break;
  }
  if (command.callAd > 0 && withAddress) {
    // The sign changes each time, 1 to -1 and back to 1, because setting the hash a page already
    // has raises no hashchange event. A number above 4 with an address gets here too, although its
    // load goes on.
    anchor = -anchor;
    if (view) view->RunScript(QStringLiteral("window.location.hash='%1'").arg(anchor));
  }
  return load;
}
