/*
 * Runs the stock pool's web page and answers its bridge links. The web view is made on the first
 * willAppear and hands its client links to doWebEvent, which acts on them only while the pool's
 * own host is showing. A quote request goes out through requestData, its answer comes back later
 * in setData, and answer runs the page's callback with the text. Login links set a flag that makes
 * the next appearance request the start address again, with the account of that moment.
 */
#include "pages/web/web_stock_pool.h"

#include <QTimer>
#include <QUrl>

#include "app/app_customisation.h"
#include "app/local_url_config.h"
#include "app/os_info.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/web/web_page_rules.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "ui/tab_controllers.h"
#include "ui/tab_frame.h"

namespace {

constexpr char kRequest[] = "client.html?action=request";
constexpr char kPageClose[] = "client.html?action=pageclose";
constexpr char kGotoPage[] = "client.html?action=gotopage";
constexpr char kAddSelfStock[] = "client.html?action=addselfstock";
constexpr char kGetSelfStock[] = "client.html?action=getselfstock";
constexpr char kUserLogin[] = "client.html?action=userlogin";

// A missing column gives none, while a missing cell becomes a null text that keeps its place, so
// row i means the same stock in all three columns.
VZAnswerColumn ColumnOf(CVZStuffTableStruct* table, int dataId) {
  auto* texts = table->GetBodyText();
  const CVZArrayPtr<CVZString16>* column = texts ? texts->FindObj(dataId) : nullptr;
  if (!column) return std::nullopt;
  QStringList out;
  for (int i = 0; i < column->GetSize(); ++i) {
    const CVZString16* s = column->GetAt(i);
    out << (s && s->Ptr() ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength())
                          : QString());
  }
  return out;
}

NavigationControllEx* CurrentStack() {
  QXUITabFm* frame = VZTabFrame();
  return frame ? frame->getCurStackController() : nullptr;
}

}  // namespace

StockPoolWebView::StockPoolWebView(WebStockPool* pool, QWidget* parent) : WebViewEx(parent), m_pool(pool) {}

void StockPoolWebView::doClientProtocolEvent(const QString& url) {
  // The base class handles the link first; the pool then gets the same one.
  WebViewEx::doClientProtocolEvent(url);
  if (m_pool) m_pool->doWebEvent(url);
}

WebStockPool::WebStockPool(QWidget* parent) : CompView(parent) {}

WebStockPool::WebStockPool(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

WebStockPool::~WebStockPool() {
  if (_webView) _webView->stopLoading();
}

void WebStockPool::onFinishInflate() {
  CompView::onFinishInflate();
}

QString WebStockPool::startAddress() {
  const std::optional<QString> pattern =
      LocalURLConfig::sharedInstance()->getLocalURLStringByKey(QLatin1String(kAddressKey));
  if (!pattern) return {};
  const QString device = g_osInfo ? g_osInfo->getDeviceDescription() : QString();
  const std::optional<QString> address =
      VZStockPoolAddress(*pattern, QX_UI_Public_Proxy::GetUserAccount(), device, VZClientVersionCodeText());
  // The pattern has to hold exactly three "%@". With another number an empty address is returned,
  // and webRequest then loads nothing.
  if (!address) Fun_Vz_Trace_ToFile("stock pool: the address pattern does not take three values");
  return address.value_or(QString());
}

void WebStockPool::willAppear() {
  CompView::willAppear();
  // Kept from the first appearance, so willDisappear brings the bar back on the same stack even if
  // another tab is current by then.
  if (!_curNavi) _curNavi = CurrentStack();
  if (_curNavi) _curNavi->setNavigationBarHidden(true, true);
  // Has to come before rect() is read below, or the new web view would get the height from before
  // the bar hid.
  fillWhatTheBarLeft();
  if (!_webView) {
    // The first load is fresh anyway; a key left in place would force another full request on the
    // next appearance.
    if (_pageData) _pageData->remove(QLatin1String(kNeedRefreshKey));
    auto* view = new StockPoolWebView(this, this);
    QRect frame = rect();
    if (QObject* main = QX_UI_Public_Proxy::GetMainView()) {
      if (auto* widget = qobject_cast<QWidget*>(main); widget && widget->height() == kVZTallScreenHeight)
        frame.setHeight(frame.height() + int(kTallScreenExtra));
    }
    view->setGeometry(frame);
    view->show();
    view->raise();
    _webView = view;
    webRequestEx();
  } else if (_pageData && _pageData->value(QLatin1String(kNeedRefreshKey)).toInt() == 1) {
    // Removed once used, so that one request for a refresh causes one refresh.
    _pageData->remove(QLatin1String(kNeedRefreshKey));
    clean();
    webRequestEx();
  } else {
    clean();
    // After a login link the address has to be filled again, since Reload would keep the one with
    // the former account.
    if (_bNeedRefreshToTop)
      webRequestEx();
    else
      _webView->Reload();
  }
  _bNeedRefreshToTop = false;
}

void WebStockPool::fillWhatTheBarLeft() {
  // The bar's 44 points go to the page: a page opened first was laid out, with its group, for the bar
  // before it hid. The views from here up to the first taller one grow to it, outer ones first.
  QList<QWidget*> chain;
  QWidget* view = this;
  // Climbs until a parent is taller than this page. With page and group 600 high in a container of
  // 644, the chain is group, page: the group grows to 644 first, then the page takes its size from
  // the group.
  while (view->parentWidget() && view->parentWidget()->height() <= height()) {
    chain.prepend(view);
    view = view->parentWidget();
  }
  // No taller ancestor was found, so there is no room to take.
  if (!view->parentWidget()) return;
  chain.prepend(view);
  for (QWidget* shorter : chain)
    if (shorter->y() == 0)
      shorter->resize(shorter->parentWidget()->width(), shorter->parentWidget()->height());
}

void WebStockPool::willDisappear() {
  CompView::willDisappear();
  if (_webView) _webView->stopLoading();
  if (_curNavi) _curNavi->setNavigationBarHidden(false, false);
}

void WebStockPool::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  // The width follows the page, but the height never shrinks, which keeps the extra given on tall
  // screens: a view of 620 stays so on a page of 600 and grows to 644 with one of 644.
  if (_webView) _webView->resize(width(), _webView->height() > height() ? _webView->height() : height());
}

void WebStockPool::clean() {
  if (!_webView) return;
  _webView->RunScript(QStringLiteral("document.cookie=''"));
  _webView->loadHtmlString(QString(""));
}

void WebStockPool::webRequest() {
  if (!_webView) return;
  _webView->stopLoading();
  const QString address = startAddress();
  if (!address.isEmpty()) _webView->loadRequest(address);
}

void WebStockPool::webRequestEx() {
  if (QX_Middle_Public_Proxy::IsHasNetWork()) {
    webRequest();
    return;
  }
  // Offline, one later attempt is made without asking for the network again. Tied to this object,
  // the timer does not fire once the page is deleted.
  QTimer::singleShot(kRetryDelayMs, this, [this] { webRequest(); });
}

bool WebStockPool::isPoolPage() const {
  if (!_webView) return false;
  const QUrl page = _webView->url();
  const QUrl pool(LocalURLConfig::sharedInstance()
                      ->getLocalURLStringByKey(QLatin1String(kAddressKey))
                      .value_or(QString()));
  // Port and scheme have to match as written: QUrl reports -1 for a port that is not given, so an
  // address with ":443" differs from one without. An empty configured host matches no page.
  return !pool.host().isEmpty() && page.host().compare(pool.host(), Qt::CaseInsensitive) == 0 &&
         page.port() == pool.port() && page.scheme() == pool.scheme();
}

// Returns true for a link that is no bridge link, and false for one that was carried out or
// refused.
bool WebStockPool::doWebEvent(const QString& url) {
  QString text = QUrl::fromPercentEncoding(url.toUtf8());
  text.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
  // The first marker found decides. found points to one of these same constants, which is why the
  // branches below can compare pointers instead of texts.
  const char* markers[] = {kRequest, kPageClose, kGotoPage, kAddSelfStock, kGetSelfStock, kUserLogin};
  const char* found = nullptr;
  for (const char* marker : markers) {
    if (text.contains(QLatin1String(marker))) {
      found = marker;
      break;
    }
  }
  if (!found) return true;
  // Checked before any action, so a page of another host can neither read the user's own stock
  // list nor change it, nor send requests.
  if (!isPoolPage()) {
    Fun_Vz_Trace_ToFile("stock pool: a bridge link of a page not of the stock pool's host ignored");
    return false;
  }
  const VZWebParams params =
      CustomWebView::dictionaryWithSeparator(url, QStringLiteral("="), QStringLiteral("^"));
  if (found == kRequest) {
    // Kept for setData, as the answer comes later. There is one slot: a second request before the
    // first answer replaces the name.
    _callBack = params.value(QStringLiteral("callback"), QLatin1String(kDefaultCallback));
    // The names shift here: the link's "pageid" becomes the request id, and its "frameid" the page
    // id that is sent.
    requestData(false, params.value(QStringLiteral("pageid")), params.value(QStringLiteral("frameid")),
                params.value(QStringLiteral("buffer")));
  } else if (found == kPageClose) {
    QX_UI_Public_Proxy::GoBack();
  } else if (found == kGotoPage) {
    const auto page = params.constFind(QStringLiteral("pageid"));
    const auto code = params.constFind(QStringLiteral("stockcode"));
    // A missing page opens the trend page, and a missing code the configured default stock.
    QX_UI_Public_Proxy::GogoPageWithId(page == params.constEnd() ? kPageStockTrend : page->toInt(),
                                       code == params.constEnd() ? VZConfiguredDefaultStockCode() : *code);
  } else if (found == kAddSelfStock) {
    QX_Middle_Public_Proxy::AddSelfStock(params.value(QStringLiteral("stockcode")));
  } else if (found == kGetSelfStock) {
    CVZArrayPtr<CVZString16> codes;
    QX_Sql_Public_Proxy::GetSelfCodeList(codes);
    QStringList joined;
    for (int i = 0; i < codes.GetSize(); ++i) {
      if (const CVZString16* code = codes.GetAt(i); code && !code->IsEmpty())
        joined << CopyVZStringToNsString(code);
    }
    // The codes go back at once, joined by commas, to this link's own callback, so a name waiting
    // in _callBack is not touched. With no codes the callback is not run.
    if (!joined.isEmpty())
      answer(params.value(QStringLiteral("callback"), QLatin1String(kDefaultCallback)), joined.join(','));
  } else if (found == kUserLogin) {
    // Read and reset by the next willAppear.
    _bNeedRefreshToTop = true;
    QX_UI_Public_Proxy::ShowLoginSignDlg();
  }
  return false;
}

void WebStockPool::requestData(bool flag, const QString& requestId, const QString& pageId,
                               const QString& buffer) {
  if (flag || !QX_Middle_Public_Proxy::IsConnected(0)) return;
  // Refuses ids that are not decimal, so pageId.toInt() below does not meet arbitrary text.
  const std::optional<QString> text = VZStockPoolRequestText(getInstanceId(), requestId, pageId, buffer);
  if (!text) {
    Fun_Vz_Trace_ToFile("stock pool: a quote request with a bad id or buffer refused");
    return;
  }
  // A local copy, because the call takes a pointer to non-const units. The length passed counts
  // UTF-16 units, not bytes.
  std::u16string units = text->toStdU16String();
  QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, pageId.toInt(), getInstanceId(),
                                               reinterpret_cast<unsigned short*>(units.data()),
                                               int(units.size()), nullptr, 0, 1);
}

void WebStockPool::setData(CVZStuffBaseStruct* answerData) {
  VZStatusBar::setNetworkActivityIndicatorVisible(false);
  // The cast below is valid only for table answers, so the others are dropped first.
  if (!answerData || !answerData->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answerData);
  answer(_callBack.isEmpty() ? QString::fromLatin1(kDefaultCallback) : _callBack,
         VZStockPoolAnswerText(ColumnOf(table, kDataIdCode), ColumnOf(table, kDataIdPrice),
                               ColumnOf(table, kDataIdRise)));
}

void WebStockPool::answer(const QString& callback, const QString& text) {
  if (!_webView) return;
  // A callback that is no function name gives no script; it is traced and nothing runs in the
  // page.
  const std::optional<QString> call = VZBridgeAnswerScript(callback, text);
  if (!call) {
    Fun_Vz_Trace_ToFile("stock pool: bridge callback that is no function name not called");
    return;
  }
  _webView->RunScript(*call);
}
