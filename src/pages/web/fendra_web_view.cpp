/*
 * Runs one web view as a page: each time the page appears it reloads the last main-frame address
 * it let through, or the configured one before there is any. Each navigation first passes
 * shouldStartLoad, which either hands a tapped article to the reader page or records the address
 * and whether it is cached. The load signals then use that cache answer to choose the waiting
 * display. onFinishInflate must have built the web view first; until then the load calls do
 * nothing.
 */
#include "pages/web/fendra_web_view.h"

#include "app/local_url_config.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "pages/web/custom_web_view.h"
#include "pages/web/web_page_rules.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/screen.h"
#include "services/url_cache.h"

FendraWebView::FendraWebView(QWidget* parent) : CompView(parent) {
  _preUrl = LocalURLConfig::sharedInstance()
                ->getLocalURLStringByKey(QLatin1String(kAddressKey))
                .value_or(QString());
}

FendraWebView::FendraWebView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  _preUrl = LocalURLConfig::sharedInstance()
                ->getLocalURLStringByKey(QLatin1String(kAddressKey))
                .value_or(QString());
}

// The web view is a child widget and outlives this body, so its load is stopped while the members
// its navigation hook uses still exist.
FendraWebView::~FendraWebView() {
  stopLoading();
}

void FendraWebView::onFinishInflate() {
  CompView::onFinishInflate();
  initWebView();
}

void FendraWebView::initWebView() {
  // A second call keeps the existing view, so the hook and the signals are connected once.
  if (_pWebView) return;
  auto* view = new VZWebView(this);
  int h = height();
  if (QObject* main = QX_UI_Public_Proxy::GetMainView()) {
    // On a main view of exactly the tall height the page reaches 88 past this view: a height of
    // 700 gives 788.
    if (auto* widget = qobject_cast<QWidget*>(main); widget && widget->height() == kVZTallScreenHeight)
      h += int(kTallScreenExtra);
  }
  view->setGeometry(0, 0, width(), h);
  view->SetBackgroundColor(Qt::white);
  view->SetNavigationHook([this](const VZWebNavigation& navigation) { return shouldStartLoad(navigation); });
  connect(view, &VZWebWidget::loadStarted, this, [this] { didStartLoad(); });
  connect(view, &VZWebWidget::loadFinished, this, [this](bool ok) { didEndLoad(ok); });
  view->show();
  view->raise();
  _pWebView = view;
}

void FendraWebView::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  // The larger height wins, so the extra 88 is kept: at a new height of 650, a page 788 high stays
  // 788.
  if (_pWebView) _pWebView->resize(width(), std::max(height(), _pWebView->height()));
}

void FendraWebView::willAppear() {
  CompView::willAppear();
  if (_pWebView) _pWebView->RunScript(QStringLiteral("scroll(0,0)"));
}

void FendraWebView::didAppear() {
  CompView::didAppear();
  requestData(true);
}

QString FendraWebView::getLastLinkUrl() const {
  return _lastRequestUrl.isEmpty() ? _preUrl : _lastRequestUrl;
}

void FendraWebView::requestData(bool) {
  if (!_pWebView) return;
  stopLoading();
  _lastLinkUrl = getLastLinkUrl();
  const QUrl url(_lastLinkUrl, QUrl::TolerantMode);
  // With no configured address and no earlier load the text is empty, and the view stays as it is.
  if (!_lastLinkUrl.isEmpty() && url.isValid()) _pWebView->LoadUrl(url);
}

void FendraWebView::stopLoading() {
  if (_pWebView && _pWebView->IsLoading()) _pWebView->StopLoading();
}

bool FendraWebView::shouldStartLoad(const VZWebNavigation& navigation) {
  const QString url = navigation.url.toString(QUrl::FullyEncoded);
  // Asked before the address is recorded: an article sent to the reader never becomes
  // _lastRequestUrl, so the next didAppear reloads the result list and not the article.
  if (VZFendraLinkOpensReader(navigation.url.scheme(), url, VZCustomNavigationType(navigation.type))) {
    QX_UI_Public_Proxy::GogoPageWithIdAndParams(
        kPageSingleArticle, {{QStringLiteral("lastLinkUrl"), url},
                             {QStringLiteral("title"), QString::fromUtf8(kReaderTitle)},
                             {QStringLiteral("EntranceType"), QString::fromUtf8(kEntranceType)}});
    return false;
  }
  // The page's own address is what comes back; its frames' loads are not.
  if (navigation.isMainFrame) {
    _lastRequestUrl = url;
    VZURLRequest request;
    request.url = navigation.url;
    // Kept for didStartLoad, which runs after this decision and has no request of its own to
    // check.
    _curUrlCached = QX_UI_Public_Proxy::checkCacheValidForRequest(request);
  }
  return true;
}

void FendraWebView::didStartLoad() {
  VZStatusBar::setNetworkActivityIndicatorVisible(true);
  if (_curUrlCached)
    setParentViewWaitViewActivity(true);
  else
    QX_UI_Public_Proxy::AddLoadingViewForWebViewStartLoading(_pWebView);
  // The cache answer serves one start; a start without a new main-frame decision before it takes
  // the uncached branch.
  _curUrlCached = false;
}

void FendraWebView::didEndLoad(bool ok) {
  QX_UI_Public_Proxy::RemoveLoadingViewForWebViewLoaded();
  if (!ok) return;
  setParentViewWaitViewActivity(false);
  VZStatusBar::setNetworkActivityIndicatorVisible(false);
}
