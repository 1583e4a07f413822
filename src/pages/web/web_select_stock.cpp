/*
 * Hosts two web pages whose web views come from a nib, each page acting as its view's delegate
 * from appearing until willDisappear. The menu page fills its address with the current account,
 * loads it when that address is not the one last finished, and turns tapped links into native
 * pages, a login prompt or a step back. The cloud page takes its address from the page data in
 * didAppear or from the picker's row, and its load callbacks keep the title, the wait indicators
 * and the error view in step.
 */
#include "pages/web/web_select_stock.h"

#include <QCoreApplication>

#include "app/app_customisation.h"
#include "app/app_frame.h"
#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "pages/web/web_page_rules.h"
#include "platform/ui/navigation_item.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "ui/tab_frame.h"

namespace {

// A filled version in the frame's record wins; with no frame, no record or an empty text there,
// Qt's application version is used.
QString AppVersion() {
  if (CVZAppFrame* frame = VZGetAppFrame()) {
    if (DINGZHIINFOR* record = frame->GetDingzhiInfor(); record && !record->m_strAppVersion.IsEmpty())
      return CopyVZStringToNsString(&record->m_strAppVersion);
  }
  return QCoreApplication::applicationVersion();
}

// A key without an address gives an empty string, which the callers below treat as nothing to
// load.
QString Configured(const char* key) {
  return LocalURLConfig::sharedInstance()->getLocalURLStringByKey(QLatin1String(key)).value_or(QString());
}

// Brings an address to the encoded form in which it is compared with the one the web view reports:
// a raw space becomes "%20", for example.
QString Normalised(const QString& url) {
  return QUrl(url, QUrl::TolerantMode).toString(QUrl::FullyEncoded);
}

}  // namespace

// ---- WebSelectStock

WebSelectStock::WebSelectStock(QWidget* parent) : CompView(parent) {}

WebSelectStock::WebSelectStock(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

WebSelectStock::~WebSelectStock() {
  // The QPointer does not own the web view, which may still exist after this body has run;
  // detaching keeps its later callbacks away from a destroyed delegate.
  if (_webView) _webView->setCustomWebDelegate(nullptr);
}

void WebSelectStock::awakeFromNib(const VZNib& nib) {
  // Has to run before onFinishInflate, which skips its whole setup while no web view is bound. A
  // view already bound is kept.
  if (!_webView) _webView = nib.Find<WebViewEx>(QStringLiteral("_webView"));
}

void WebSelectStock::onFinishInflate() {
  CompView::onFinishInflate();
  if (!_webView) return;
  _webView->setCanChangeNavItemAndTitle(false);
  _webView->setCustomWebDelegate(this);
  _lastLoadSuccess.clear();
}

void WebSelectStock::willAppear() {
  CompView::willAppear();
  // willDisappear took the delegate away, so it is set again, and before webRequest: the load's
  // start and finish have to arrive here to keep _lastLoadSuccess right.
  if (_webView) _webView->setCustomWebDelegate(this);
  webRequest();
}

void WebSelectStock::willDisappear() {
  CompView::willDisappear();
  if (_webView) _webView->setCustomWebDelegate(nullptr);
}

void WebSelectStock::didDisappear() {
  CompView::didDisappear();
  // The delegate is already gone at this point. A load cut off here has left _lastLoadSuccess
  // empty since its start, so the next willAppear requests the menu again.
  if (_webView) _webView->stopLoading();
}

// Built anew on each call, so a login or a change of account shows up in the query. Without a
// convertor the configured address is returned with no query.
QString WebSelectStock::menuUrl() {
  const QString base = Configured(kAddressKey);
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor || base.isEmpty()) return base;
  return VZSelectStockUrl(base, CopyVZStringToNsString(convertor->GetUserAccount()),
                          CopyVZStringToNsString(convertor->GetUserId()), AppVersion());
}

void WebSelectStock::webRequest() {
  if (!_webView) return;
  const QString url = menuUrl();
  // Coming back to a finished menu keeps it as it is. Another account changes the query, and a
  // user who had moved on inside the view changed the recorded address; in both cases the texts
  // differ and the menu loads again.
  if (url.isEmpty() || Normalised(url) == _lastLoadSuccess) return;
  _webView->loadRequest(url);
}

int WebSelectStock::getPageidByURLString(const QString& url) {
  return VZSelectStockPageOfUrl(url);
}

void WebSelectStock::clickLeftNavigation() {
  QX_UI_Public_Proxy::GoBack();
}

// Returns false for each link handled natively, so the web view stays on the menu. The native page
// number is looked up first, then the close marker, and the network counts only for links that
// open a page.
std::optional<bool> WebSelectStock::shouldStartLoadWithRequest(CustomWebView*, const QUrl& url, int) {
  const QString text = url.toString(QUrl::FullyEncoded);
  const int page = getPageidByURLString(text);
  bool load = true;
  if (page < 0) {
    if (text.contains(QLatin1String(kPageCloseMarker))) {
      QX_UI_Public_Proxy::GoBack();
      load = false;
    }
  } else if (!QX_Middle_Public_Proxy::IsHasNetWork()) {
    QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kNoNetworkTip));
    load = false;
  } else {
    load = false;
    CVZIDConvertor* convertor = VZGetIDConvertor();
    // The selections open above this page, in its tab: back returns here.
    if (page == kPageStockPool) {
      // WebStockPool::willAppear reads "needrefresh": the value 1 makes a pool page that already
      // has its web view request its start address again instead of reloading what it shows.
      VZGoToPageAboveCurPage(page, QVariantMap{{QStringLiteral("needrefresh"), QStringLiteral("1")}});
    } else if (page != kPageCloudTable) {
      VZGoToPageAboveCurPage(page, QString());
    } else if (!convertor || convertor->IsUserAccountRegistered()) {
      // The cloud page opens for a registered account, or when there is no convertor to ask.
      // CloudTableView::didAppear picks the tapped address up under this same key.
      VZGoToPageAboveCurPage(page, QVariantMap{{QStringLiteral("linkUrl"), text}});
    } else {
      auto* alert = new VZAlertView(QString::fromUtf8(kLoginTitle), QString::fromUtf8(kLoginMessage), this,
                                    QStringLiteral("取消"), {QStringLiteral("确定")});
      // clickedButtonAtIndex knows the login prompt by this tag.
      alert->setTag(kLoginAlertTag);
      m_loginAlert = alert;
      alert->show();
    }
  }
  if (load) setParentViewWaitViewActivity(false);
  return load;
}

void WebSelectStock::clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) {
  // Index 1 is the confirming button. The tapped link is not kept, so after logging in the user
  // has to tap it again.
  if (alertView && alertView->tag() == kLoginAlertTag && buttonIndex == 1)
    QX_UI_Public_Proxy::ShowLoginSignDlg();
}

void WebSelectStock::webViewExDidStartLoad(CustomWebView*) {
  // Stays empty until the finish callback, so webRequest does not take a broken-off load for a
  // loaded menu.
  _lastLoadSuccess.clear();
}

void WebSelectStock::webViewExDidFinishLoad(CustomWebView* view) {
  // The script's result may come after this page is deleted; the QPointer is null by then and the
  // title is left alone.
  QPointer<WebSelectStock> self(this);
  view->RunScript(QStringLiteral("document.title"), [self](const QVariant& title) {
    if (self && title.isValid() && !title.toString().isEmpty())
      QX_UI_Public_Proxy::SetCurTitle(title.toString(), QString());
  });
  _lastLoadSuccess = view->currentUrlText();
}

// ---- CloudTableView

CloudTableView::CloudTableView(QWidget* parent) : CompView(parent) {}

CloudTableView::CloudTableView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

CloudTableView::~CloudTableView() {
  if (_webView) {
    _webView->stopLoading();
    _webView->setCustomWebDelegate(nullptr);
  }
}

void CloudTableView::awakeFromNib(const VZNib& nib) {
  if (!_webView) _webView = nib.Find<WebViewEx>(QStringLiteral("_webView"));
}

void CloudTableView::onFinishInflate() {
  CompView::onFinishInflate();
  _curPickerRow = 0;
  _techArray = VZCloudTechNames();
  _techParam = VZCloudTechParams();
  _isCloseWindowRefreshPassport = false;
  if (!_webView) return;
  _webView->setCustomWebDelegate(this);
  // The page titles itself with the indicator's name; the view's own title step would replace it.
  _webView->setIsLoadWebTitle(false);
}

// An index outside 0 to 3 gives an empty address, which loadTech ignores.
QString CloudTableView::techUrl(int index) {
  return VZCloudTechUrl(Configured(kAddressKey), index);
}

void CloudTableView::willAppear() {
  CompView::willAppear();
  if (!_webView) return;
  // Page data announces a new address, which didAppear loads. The old document is emptied now, so
  // the previous indicator does not show in the meantime.
  if (_pageData && !_pageData->isEmpty()) {
    QX_UI_Public_Proxy::SetCurTitle(QString(), QString());
    _webView->RunScript(QStringLiteral("document.open();document.close()"));
    QX_UI_Public_Proxy::AddLoadingViewForWebViewStartLoading(_webView);
  }
  _webView->setCustomWebDelegate(this);
}

void CloudTableView::didAppear() {
  CompView::didAppear();
  if (!_pageData) return;
  QString url;
  // The page data is cleared only while there is a network; offline it stays, and the next
  // appearance can try the same address again.
  const bool network = QX_Middle_Public_Proxy::IsHasNetWork();
  bool clear = false;
  if (_pageData->contains(QLatin1String(kLinkUrlKey))) {
    _curPickerRow = 0;
    url = _pageData->value(QLatin1String(kLinkUrlKey)).toString();
    hideItemButton(false);
    clear = network;
  }
  // A type from 0 to 3 overrides the link: with "linkUrl" and a type of 2, techUrl(2) is loaded
  // and row 2 becomes current. A type of 7 leaves the link in force.
  if (_pageData->contains(QLatin1String(kSelectTypeKey))) {
    const int type = _pageData->value(QLatin1String(kSelectTypeKey)).toInt();
    if (type >= 0 && type < kVZCloudTechCount) {
      url = techUrl(type);
      _curPickerRow = type;
      if (_pageData->contains(QLatin1String(kHideButtonKey))) {
        const QVariant hide = _pageData->value(QLatin1String(kHideButtonKey));
        const QString text = hide.toString();
        // "YES" and "true" in any case and non-zero numbers hide the button; "NO" or "0" shows it.
        hideItemButton(text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 ||
                       text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text.toInt() != 0);
      }
      clear = network;
    }
  }
  if (clear) {
    if (QXUIFrameWork* frame = QXUIFrameWork::shareingUIFramework()) frame->clearCurPageData();
  }
  if (!url.isEmpty()) loadTech(url);
}

void CloudTableView::loadTech(const QString& url) {
  if (!_webView || url.isEmpty()) return;
  _webView->stopLoading();
  _webView->setCustomWebDelegate(this);
  _webView->loadRequest(url);
}

void CloudTableView::willDisappear() {
  CompView::willDisappear();
  if (_webView) _webView->setCustomWebDelegate(nullptr);
  // With the delegate gone, no finish or failure callback can take the loading view away, so it is
  // removed here.
  QX_UI_Public_Proxy::RemoveLoadingViewForWebViewLoaded();
}

void CloudTableView::didDisappear() {
  CompView::didDisappear();
  QX_UI_Public_Proxy::RemoveLoadingViewForWebViewLoaded();
  if (_webView) _webView->stopLoading();
}

void CloudTableView::hideItemButton(bool hide) {
  // Works only when the direct parent is a PageView with a title item; otherwise nothing changes.
  auto* page = qobject_cast<PageView*>(parentWidget());
  if (!page || !page->titleItem()) return;
  VZNavigationItem* item = page->titleItem();
  if (hide) {
    item->setRightBarButtonItem(nullptr);
    return;
  }
  // A button already there is kept, so repeated calls do not stack up new ones.
  if (item->rightBarButtonItem()) return;
  auto* button = new VZBarButtonItem(QString::fromUtf8(kChangeTitle), this);
  connect(button, &VZBarButtonItem::triggered, this, &CloudTableView::changeTech);
  m_changeItem = button;
  item->setRightBarButtonItem(button);
}

void CloudTableView::changeTech() {
  auto* picker = new CustomPickerView(static_cast<IVZPickerViewDataSource*>(this),
                                      static_cast<IVZPickerViewDelegate*>(this));
  picker->setDelegate(this);
  // Opens the picker on the indicator being shown.
  picker->setSelcetRow(_curPickerRow, 0);
  picker->show();
}

int CloudTableView::numberOfRowsInComponent(VZPickerView*, int component) {
  return component == 0 ? int(_techArray.size()) : 1;
}

QString CloudTableView::titleForRow(VZPickerView*, int row, int component) {
  if (component == 0) return row >= 0 && row < _techArray.size() ? _techArray[row] : QString("");
  return component == 1 && row == 0 ? QString::fromUtf8(kSubTitle) : QString("");
}

void CloudTableView::pickDone(VZPickerView* picker) {
  if (!picker) return;
  const int row = picker->selectedRowInComponent(0);
  if (row < 0 || row >= kVZCloudTechCount) return;
  // Set before the load starts, because titleStep reads the row in that load's callbacks.
  _curPickerRow = row;
  if (_webView) _webView->stopLoading();
  setParentViewWaitViewActivity(true);
  loadTech(techUrl(row));
}

void CloudTableView::titleStep() {
  // Only the first page is titled after the indicator; deeper pages get their own title in
  // webViewExDidFinishLoad.
  if (!_webView || !_webView->isFirstPage()) return;
  QX_UI_Public_Proxy::SetCurTitle(_techArray.value(_curPickerRow), QString::fromUtf8(kSubTitle));
}

std::optional<bool> CloudTableView::shouldStartLoadWithRequest(CustomWebView*, const QUrl& url, int) {
  const QString text = url.toString(QUrl::FullyEncoded);
  // Remembered from the link until its load finishes, where it suppresses the title and
  // back-button update.
  _isCloseWindowRefreshPassport = text.contains(QLatin1String(kClosePassportMarker));
  // Page-jump links never get here: the web view refuses every "client" address first.
  if (url.scheme() == QLatin1String("client")) return false;
  titleStep();
  setParentViewWaitViewActivity(true);
  return true;
}

void CloudTableView::webViewExDidFinishLoad(CustomWebView* view) {
  titleStep();
  if (view && !view->isFirstPage() && !_isCloseWindowRefreshPassport) {
    view->updateCurNaviTitle();
    view->updateCurNaviBack();
  }
  setParentViewWaitViewActivity(false);
  QX_UI_Public_Proxy::RemoveErrorViewForWebViewFailLoad();
  QX_UI_Public_Proxy::RemoveLoadingViewForWebViewLoaded();
}

void CloudTableView::webViewExdidFailLoadWithError(CustomWebView* view) {
  titleStep();
  setParentViewWaitViewActivity(false);
  QX_UI_Public_Proxy::RemoveLoadingViewForWebViewLoaded();
  // Added after the loading view is gone; the next load that finishes removes it.
  QX_UI_Public_Proxy::AddErrorViewForWebViewFailLoad(view);
}
