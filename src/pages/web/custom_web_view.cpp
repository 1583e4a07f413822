/*
 * Wraps the web engine for pages that talk to the app through links. Each navigation passes
 * shouldStartLoad, which may open a quote page, asks the delegate and refuses schemes the engine
 * cannot load. The end of a load answers the queued bridge links, updates the page depth and then
 * tells the delegate. The depth, kept in m_depth, decides whether going back steps inside the web
 * view or leaves the app's page, and whether a close button may be set. Script results arrive
 * later, so callbacks that use the view hold a guarded pointer to it.
 */
#include "pages/web/custom_web_view.h"

#include <QRegularExpression>
#include <QTimer>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "app/web_wiring.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"

namespace {

constexpr char kNewsStockNameDown[] = "NewsStockNameDown";
constexpr char kDefaultSegment[] = "default";
constexpr char kAboutBlank[] = "about:blank";
constexpr char kMailto[] = "mailto:";
constexpr char kLinkStart[] = "#*";
constexpr char kLinkEnd[] = "sc*";
constexpr char kBridgeAnswerYes[] = "1";
// Bottom tabs by index: the home, market and self-selected tabs open the quote page in place, above the
// page the link is on; the news tab first goes to the market tab.
constexpr int kHomeTab = 0;
constexpr int kMarketTab = 1;
constexpr int kSelfStockTab = 2;
constexpr int kNewsTab = 4;
constexpr int kBackFontSize = 12;
const QMarginsF kBackTitleInsets(12, 11, 8, 11);

// Schemes the engine loads itself; any other would go to the desktop.
bool IsWebScheme(const QString& scheme) {
  static const QStringList web = {"http", "https", "about", "data", "blob", "file", "qrc", "vzcache"};
  return web.contains(scheme.toLower());
}

QString Unescaped(const QString& text) {
  return QUrl::fromPercentEncoding(text.toUtf8());
}

}  // namespace

// An engine type without a case of its own counts as other, so new engine types need no change
// here.
int VZCustomNavigationType(int engineType) {
  switch (engineType) {
    case kVZWebNavigationLinkClicked:
      return kVZNavigationLinkClicked;
    case kVZWebNavigationFormSubmitted:
      return kVZNavigationFormSubmitted;
    case kVZWebNavigationBackForward:
      return kVZNavigationBackForward;
    case kVZWebNavigationReload:
      return kVZNavigationReload;
    default:
      return kVZNavigationOther;
  }
}

// The text is unescaped before it is split, so escaped separators split too: with "=" and "^",
// "a%3D1^b=x=2" gives a as "1" and b as "x=2". Only the first separator of a piece counts, and a
// piece without one is dropped.
VZWebParams VZReadWebParams(const QString& text, const QString& separator, const QString& delimiter,
                            bool lineBreaks) {
  VZWebParams params;
  if (separator.isEmpty() || delimiter.isEmpty()) return params;
  QString whole = Unescaped(text);
  // Replaces the four typed characters, backslash r backslash n, by a real line break.
  if (lineBreaks) whole.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
  for (const QString& piece : whole.split(delimiter)) {
    const qsizetype at = piece.indexOf(separator);
    if (at < 0) continue;
    params.insert(piece.left(at), piece.mid(at + separator.size()));
  }
  return params;
}

// Makes a quoted script literal, so the text cannot end the string early: it's becomes 'it\'s'.
QString VZScriptString(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '\'':
        out += QLatin1String("\\'");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      // These two Unicode line separators can count as line ends in a script, which would break
      // the literal.
      case 0x2028:
        out += QLatin1String("\\u2028");
        break;
      case 0x2029:
        out += QLatin1String("\\u2029");
        break;
      default:
        out += c;
    }
  }
  out += '\'';
  return out;
}

// The callback must be a name or a dotted path of names: "app.done" with the answer "1" gives
// app.done('1'), while "f(1)" gives nothing.
std::optional<QString> VZBridgeAnswerScript(const QString& callback, const QString& answer) {
  static const QRegularExpression name(
      QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*$"));
  if (!name.match(callback).hasMatch()) return std::nullopt;
  return callback + '(' + VZScriptString(answer) + ')';
}

// The link "#*f:600000:1sc*" gives "600000". Fewer than three pieces between the marks, or a first
// piece other than "f", gives an empty text.
QString VZStockCodeOfLink(const QString& url) {
  const qsizetype start = url.indexOf(QLatin1String(kLinkStart));
  if (start < 0) return {};
  const QString after = url.mid(start + 2);
  const qsizetype end = after.indexOf(QLatin1String(kLinkEnd));
  if (end < 0) return {};
  const QStringList pieces = after.left(end).split(':');
  if (pieces.size() < 3 || pieces[0] != QLatin1String("f")) return {};
  return pieces[1];
}

void VZWebDepth::loadFinished(const QString& url) {
  if (_stackdepth == 0) {
    _mainPageUrl = url;
    _prePageUrl = url;
    _stackdepth = 1;
  }
  if (_mainPageUrl.isEmpty()) return;
  if (url.contains(_mainPageUrl)) {
    _stackdepth = 1;
  } else if (!_prePageUrl.isEmpty() && !url.contains(_prePageUrl) &&
             !url.contains(QLatin1String(kAboutBlank)) && _stackdepth > 0) {
    ++_stackdepth;
  }
  _prePageUrl = url;
}

namespace {

// Links of schemes the engine does not know ("client://", "tel://") reach the load decision, which hands
// them to the hosting object and never lets them through to the desktop. Pages scroll by dragging, as on
// the phone; no bars.
VZWebPageSettings CustomPageSettings() {
  VZWebPageSettings settings;
  settings.unknownSchemes = true;
  settings.scrollBars = false;
  return settings;
}

}  // namespace

CustomWebView::CustomWebView(QWidget* parent)
    : VZWebView(parent, VZWebProfileKind::kApp, CustomPageSettings()) {
  initSelf();
}

CustomWebView::~CustomWebView() {
  _customWebDelegate = nullptr;
}

void CustomWebView::initSelf() {
  SetBackgroundColor(Qt::transparent);
  SetNavigationHook([this](const VZWebNavigation& navigation) { return shouldStartLoad(navigation); });
  connect(this, &VZWebWidget::loadStarted, this, [this] { webViewDidStartLoad(); });
  // The end of a load tells whether it was stopped (the engine reports it after loadFinished).
  connect(this, &VZWebWidget::loadingChanged, this,
          [this](const VZWebLoadingInfo& info) { loadEnded(info); });
}

// Starts a new depth count: the next page that finishes loading becomes the main page.
void CustomWebView::loadRequest(const QUrl& url) {
  m_depth.reset();
  LoadUrl(url);
}

// Keeps the depth, so the page loaded here counts as a step away from the current one.
void CustomWebView::loadNextRequest(const QUrl& url) {
  LoadUrl(url);
}

// The checks run in a fixed order. Mail links are refused before the delegate hears of them, and
// the scheme check comes last, so even a yes from the delegate does not let "tel:" load.
bool CustomWebView::shouldStartLoad(const VZWebNavigation& navigation) {
  const QString url = navigation.url.toString(QUrl::FullyEncoded);
  // A stock link opens the quote page and loads as well.
  checkNeedGotoFenshiPage(url);
  if (url.startsWith(QLatin1String(kMailto))) return false;
  const int type = VZCustomNavigationType(navigation.type);
  // A frame inside the page may move through history as well; only the main frame's moves change
  // the depth.
  if (navigation.isMainFrame && type == kVZNavigationBackForward) m_depth.backOrForward();
  bool load = true;
  if (_customWebDelegate) {
    // A delegate that gives no answer leaves the decision at yes.
    if (std::optional<bool> answer =
            _customWebDelegate->shouldStartLoadWithRequest(this, navigation.url, type))
      load = *answer;
  }
  if (load && !IsWebScheme(navigation.url.scheme())) {
    Fun_Vz_Trace_ToFile("web page: a link of the scheme %s is not opened",
                        navigation.url.scheme().toUtf8().constData());
    return false;
  }
  return load;
}

void CustomWebView::webViewDidStartLoad() {
  // Each page must ask for statistics anew; until it does, its statistics links are ignored.
  _bClientStatistics = false;
  if (_customWebDelegate) _customWebDelegate->webViewExDidStartLoad(this);
}

// A stopped load is passed on as cancelled, which webViewDidFailLoad swallows, so the delegate
// hears nothing of it. A failure without an error code becomes -1. Other states are ignored.
void CustomWebView::loadEnded(const VZWebLoadingInfo& info) {
  switch (info.status) {
    case VZWebLoadingInfo::Status::kSucceeded:
      m_bLastLoadStopped = false;
      webViewDidFinishLoad();
      return;
    case VZWebLoadingInfo::Status::kStopped:
      m_bLastLoadStopped = true;
      webViewDidFailLoad(kVZWebLoadCancelled);
      return;
    case VZWebLoadingInfo::Status::kFailed:
      m_bLastLoadStopped = false;
      // An HTTP error status is an answer, not a failed load.
      if (info.httpStatus) {
        webViewDidFinishLoad();
        return;
      }
      webViewDidFailLoad(info.errorCode ? info.errorCode : -1);
      return;
    default:
      return;
  }
}

// Bridge answers wait until here, when the page's own functions can be expected to exist. The
// depth is updated before the delegate is told, so that the delegate finds the new value.
void CustomWebView::webViewDidFinishLoad() {
  doJS_URL();
  m_depth.loadFinished(currentUrlText());
  if (_customWebDelegate) _customWebDelegate->webViewExDidFinishLoad(this);
}

void CustomWebView::webViewDidFailLoad(int errorCode) {
  if (errorCode == kVZWebLoadCancelled) return;
  if (_customWebDelegate) _customWebDelegate->webViewExdidFailLoadWithError(this);
}

// Stepping back needs all three: engine history, a depth above 1 and a valid script result. At
// depth 2 the view steps back and the depth becomes 1; otherwise the app leaves the page.
void CustomWebView::goBackInWebview() {
  QPointer<CustomWebView> self(this);
  // The page may keep its own history; its answer (any, also empty) lets the view step back in it.
  RunScript(QStringLiteral("goback();"), [self](const QVariant& result) {
    if (!self) return;
    if (self->CanGoBack() && self->m_depth._stackdepth > 1 && result.isValid()) {
      self->GoBack();
      --self->m_depth._stackdepth;
      return;
    }
    QX_UI_Public_Proxy::GoBack();
  });
}

void CustomWebView::updateCurNaviBack() {
  if (!_canChangeNavItemAndTitle) return;
  if (!CanGoBack()) {
    QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
    return;
  }
  // The button is made and connected once and then reused; connecting it on each call would make
  // one click go back several times.
  if (!_customBackBtn) {
    auto* button = new VZButton(this);
    button->hide();
    const VZImage picture = UIImagePlus::imageNamed(QLatin1String(kBackPicture));
    button->setNormalTitle(QString::fromUtf8(kBackTitle));
    button->setTitleColor(Qt::white, VZControlState::Normal);
    QFont font = button->font();
    font.setPixelSize(kBackFontSize);
    button->setTitleFont(font);
    button->setBackgroundImage(picture, VZControlState::Normal);
    button->setFrame(QRectF(0, 0, picture.size().width(), picture.size().height()));
    button->setTitleEdgeInsets(kBackTitleInsets);
    connect(button, &VZButton::clicked, this, &CustomWebView::goBackInWebview);
    _customBackBtn = button;
  }
  // A new item each time; the button goes back to the view before the old item is freed.
  auto* item = new VZBarButtonItem(this);
  if (m_backItem) {
    _customBackBtn->setParent(this);
    _customBackBtn->hide();
    delete m_backItem.data();
  }
  item->setCustomView(_customBackBtn);
  m_backItem = item;
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(item);
}

void CustomWebView::updateCurNaviTitle() {
  if (!_canChangeNavItemAndTitle) return;
  // The old title is cleared first, so a script without a result falls to the default title. With
  // both empty the shown title stays.
  _webTitleStr.clear();
  QPointer<CustomWebView> self(this);
  RunScript(QStringLiteral("document.title"), [self](const QVariant& result) {
    if (!self) return;
    if (result.isValid()) self->_webTitleStr = result.toString();
    if (!self->_webTitleStr.isEmpty()) {
      QX_UI_Public_Proxy::SetCurTitle(self->_webTitleStr, QString());
    } else if (!self->_defaultTitle.isEmpty()) {
      QX_UI_Public_Proxy::SetCurTitle(self->_defaultTitle, QString());
    }
  });
}

void CustomWebView::recoveryTitle() {
  if (isFirstPage()) QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
}

// The close button is set only at depth 0 or 1; from 2 on the left place is not touched. The
// previous close item is deleted, so at most one exists.
void CustomWebView::setCloseNaviLeft() {
  if (!_canChangeNavItemAndTitle || m_depth._stackdepth >= 2) return;
  delete m_closeItem.data();
  auto* item = new VZBarButtonItem(QString::fromUtf8(kCloseTitle), this);
  connect(item, &VZBarButtonItem::triggered, this, &CustomWebView::closePopView);
  m_closeItem = item;
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(item);
}

void CustomWebView::closePopView() {
  QX_UI_Public_Proxy::ClosePopPages();
}

void CustomWebView::gotoLocation(const QString& url) {
  if (url.isEmpty()) return;
  // The count starts again, so the page that takes the place of the current one becomes the main
  // page.
  m_depth.reset();
  // The address is a script string, never script text.
  RunScript(QStringLiteral("(function(){ if (history.length > 1) history.go(-(history.length - 1)); "
                           "setTimeout(function(){ window.location.replace( %1 ); }, %2); })();")
                .arg(VZScriptString(url))
                .arg(kGotoLocationDelayMs));
}

// Returns whether a quote page was opened. A tab not listed, such as index 3, opens nothing even
// for a valid stock link.
bool CustomWebView::checkNeedGotoFenshiPage(const QString& url) {
  const QString code = VZStockCodeOfLink(url);
  if (code.isEmpty()) return false;
  switch (QX_UI_Public_Proxy::GetCurSelectedTabIndex()) {
    case kNewsTab:
      QX_Setting_Vars_Proxy::SetVariableValue(kNewsStockNameDown, 1, kDefaultSegment);
      // The market tab must be chosen before the quote page opens, so that the page lies above
      // that tab.
      QX_UI_Public_Proxy::GotoDefaultPageInTabBar(kMarketTab);
      QX_UI_Public_Proxy::GogoPageWithId(kPageStockQuote, code);
      return true;
    case kHomeTab:
    case kMarketTab:
    case kSelfStockTab:
      QX_Setting_Vars_Proxy::SetVariableValue(kNewsStockNameDown, 0, kDefaultSegment);
      QX_UI_Public_Proxy::GogoPageWithId(kPageStockQuote, code);
      return true;
    default:
      return false;
  }
}

// Links that want an answer are queued until the load ends; a statistics link is handled at once.
void CustomWebView::doClientProtocolEvent(const QString& url) {
  if (url.contains(QLatin1String(kClientcountMarker)) || url.contains(QLatin1String(kGetIsSdkMarker)))
    _needDoJS_URL << url;
  clientProtocolActionIdcount(url);
}

// A count link also sets the flag that clientProtocolActionIdcount requires. Without a callback
// parameter the link still has this effect but gets no answer.
void CustomWebView::clientProtocolAction(const QString& url) {
  if (url.isEmpty()) return;
  const bool count = url.contains(QLatin1String(kClientcountMarker));
  if (!count && !url.contains(QLatin1String(kGetIsSdkMarker))) return;
  if (count) _bClientStatistics = true;
  const VZWebParams params = dictionaryWithSeparator(url, QStringLiteral("="), QStringLiteral("^"));
  const auto callback = params.constFind(QStringLiteral("callback"));
  if (callback != params.constEnd()) answer(*callback, QLatin1String(kBridgeAnswerYes));
}

// An exception in the page's function, or no script result at all, reads as false and raises the
// assertion.
void CustomWebView::answer(const QString& callback, const QString& text) {
  const std::optional<QString> call = VZBridgeAnswerScript(callback, text);
  if (!call) {
    Fun_Vz_Trace_ToFile("web page: bridge callback that is no function name not called");
    return;
  }
  // The call's own result is not one; the wrapper tells whether it ran.
  RunScript(
      QStringLiteral("(function(){ try { %1; return true; } catch (e) { return false; } })()").arg(*call),
      [](const QVariant& ran) {
        if (!ran.toBool()) VZ_ASSERT_FAIL();
      });
}

// What follows the first "^" after the marker becomes the query: a tail of "^a=1^b=2" sends
// "a=1^b=2". Links are dropped while the page has not asked for statistics, and also when no "^"
// follows.
void CustomWebView::clientProtocolActionIdcount(const QString& url) {
  if (!url.contains(QLatin1String(kIdcountMarker)) || !_bClientStatistics) return;
  const QString decoded = Unescaped(url);
  const qsizetype marker = decoded.indexOf(QLatin1String(kIdcountMarker));
  const qsizetype caret =
      marker < 0 ? -1 : decoded.indexOf('^', marker + qsizetype(sizeof kIdcountMarker) - 1);
  if (caret < 0) return;
  const QString server = VZStatisticsServer();
  if (server.isEmpty()) {
    Fun_Vz_Trace_ToFile("web page: no statistics server for a statistics link");
    return;
  }
  referWebCbas(
      QUrl(server + QLatin1String(kStatisticsPath) + '?' + decoded.mid(caret + 1), QUrl::TolerantMode));
}

void CustomWebView::doJS_URL() {
  // The queue is emptied before the links are handled, so a link that arrives meanwhile waits for
  // the next finished load and the loop runs over a list that does not change.
  const QStringList queued = std::exchange(_needDoJS_URL, {});
  for (const QString& url : queued) clientProtocolAction(url);
}

void CustomWebView::referWebCbas(const QUrl& url) {
  QX_Middle_Public_Proxy::StatisticsOfVisits(url);
}
