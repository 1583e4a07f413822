/*
 * Hosts the login page in a web view and carries messages between its script and the native side.
 * A link of the page is offered to handleBridgeLink first; a request link becomes a request text
 * in requestData, and the answer comes back through setData as a script call. willAppear loads the
 * page when the page data carries the login parameter, and it attaches the web delegate that
 * willDisappear detaches. A finished load reads the navigation buttons out of the page, and a tap
 * on them runs the stored action through titleBarClick. Closing passes through afterClose, which
 * puts half a second before close.
 */
#include "pages/account/web_register_and_login.h"

#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QResizeEvent>
#include <QTimer>

#include <vector>

#include "app/local_url_config.h"
#include "app/login_later.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/account/account_common.h"
#include "pages/account/account_rules.h"
#include "pages/account/login_page_update.h"
#include "pages/web/process_web_protocol.h"
#include "platform/plist.h"
#include "platform/ui/navigation_item.h"
#include "platform/web/web_profile.h"
#include "services/ui_services.h"
#include "ui/frame_work.h"
#include "ui/tooles.h"

namespace {

constexpr char kUrlKey[] = "WebRegisterAndLogin";
// The three markers are looked up as plain substrings of a link, so the link's beginning and its
// further parameters do not matter for the match.
constexpr char kRequestMarker[] = "client.html?action=request";
constexpr char kSmsMarker[] = "client.html?action=sms";
constexpr char kCloseMarker[] = "client.html?action=close";
constexpr char kClientPage[] = "client.html";
constexpr char kLastAccountFile[] = "lastAccount.txt";
// Keys of the plist in lastAccount.txt. A login request updates the first, while the form is
// pre-filled from the second.
constexpr char kInputName[] = "userInputName";
constexpr char kLoginName[] = "userLoginName";
// The argument goes in without quotes here, so callers pass it through VZScriptString.
// Kclient_userid and Kclient_account are script variables that webViewExDidFinishLoad sets, so
// this script relies on a finished load.
constexpr char kStatisticsScript[] =
    "TA.log({id:%1,ld:'mobile',client_userid:Kclient_userid,client_account:Kclient_account});";

QString DocumentFile(const char* name) {
  return QString::fromStdString(g_strDocumentPath) + QLatin1Char('/') + QLatin1String(name);
}

// True picks the user id, false the account; without a convertor the result is a null string.
QString Account(bool id) {
  CVZIDConvertor* ids = VZGetIDConvertor();
  if (!ids) return QString();
  return CopyVZStringToNsString(id ? ids->GetUserId() : ids->GetUserAccount());
}

// The cookies of the app's profile, kept as the store reports them: the engine has no list to ask for.
class CookieBook {
 public:
  // One book for the whole process, created at first use, so cookies seen by one login page are
  // still known to the next.
  static CookieBook& Instance() {
    static CookieBook book;
    return book;
  }
  void Watch() {
    // onFinishInflate calls this for each component; the flag keeps a second watcher from being
    // installed.
    if (m_bWatching) return;
    m_bWatching = true;
    VZWebProfile::Instance().WatchCookies([this](const QNetworkCookie& c, bool added) {
      // A report first drops the entry with the same name, domain and path. A changed cookie is
      // thus replaced instead of stored twice, and a removal needs no more than this step.
      m_cookies.erase(std::remove_if(m_cookies.begin(), m_cookies.end(),
                                     [&](const QNetworkCookie& o) { return o.hasSameIdentifier(c); }),
                      m_cookies.end());
      if (added) m_cookies.push_back(c);
    });
  }
  // The path decides, with case respected: a cookie with path "/login/a" is deleted, one with path
  // "/" stays.
  void DeleteLoginCookies() {
    for (const QNetworkCookie& c : m_cookies)
      if (c.path().contains(QLatin1String("login"))) VZWebProfile::Instance().DeleteCookie(c);
  }

 private:
  bool m_bWatching = false;
  std::vector<QNetworkCookie> m_cookies;
};

// Overwrites every value of a bridge link's parameters when it goes out of scope.
struct VZLoginBridgeParamsWipe {
  // A reference, so the map must be declared before this object: locals are destroyed in reverse
  // order, and the values have to exist still when the destructor runs.
  VZWebParams& params;
  ~VZLoginBridgeParamsWipe() {
    // QString copies share their text until one is written to. If a copy were still alive here,
    // fill would detach and overwrite a new buffer, leaving the shared text as it was.
    for (QString& value : params) value.fill(QChar(0));
    params.clear();
  }
};

// The scripts kept for a look: the latest, so a long session does not grow them without bound.
constexpr qsizetype kKeptLoginScripts = 32;

}  // namespace

VZLoginWebView::VZLoginWebView(WebRegisterAndLogin* owner) : CustomWebView(owner), m_owner(owner) {}

// A link that handleBridgeLink refuses also counts as handled, so the base class gets only links
// without a bridge marker.
void VZLoginWebView::doClientProtocolEvent(const QString& url) {
  if (m_owner && m_owner->handleBridgeLink(url)) return;
  CustomWebView::doClientProtocolEvent(url);
}

WebRegisterAndLogin::WebRegisterAndLogin(QWidget* parent) : CompView(parent) {}

WebRegisterAndLogin::WebRegisterAndLogin(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent) {}

WebRegisterAndLogin::~WebRegisterAndLogin() {
  // The view is a child widget and is destroyed after this body, in the base class, so it must not
  // keep a delegate pointer to a component that is already gone.
  if (_webView) _webView->setCustomWebDelegate(nullptr);
}

void WebRegisterAndLogin::onFinishInflate() {
  _basePath = QString::fromStdString(g_strPackagePath) + QLatin1Char('/') + QLatin1String(kVZLoginFolder);
  _baseCachePath =
      QString::fromStdString(g_strDocumentPath) + QLatin1Char('/') + QLatin1String(kVZLoginFolder);
  // A missing entry leaves the remote path empty. Trailing slashes are cut because the file name
  // is joined with its own: "a/b//" becomes "a/b".
  _webPath = LocalURLConfig::sharedInstance()
                 ->getLocalURLStringByKey(QString::fromLatin1(kUrlKey))
                 .value_or(QString());
  while (_webPath.endsWith(QLatin1Char('/'))) _webPath.chop(1);
  // Built after the three locations are known; they are the same ones loginPageUrl chooses from.
  m_updater = std::make_shared<VZLoginPageUpdater>(_basePath, _baseCachePath, _webPath);
  if (!_webView) {
    _webView = new VZLoginWebView(this);
    _webView->setGeometry(rect());
    // refreshNavigation and the two setters drive the title and buttons, so the view must not
    // change them as well.
    _webView->setCanChangeNavItemAndTitle(false);
    _webView->SetBackgroundColor(Qt::transparent);
  }
  isChangeAccount = false;
  _webView->show();
  _webView->raise();
  // Watching starts ahead of the load in willAppear, so that close finds the cookies the page was
  // given.
  CookieBook::Instance().Watch();
}

void WebRegisterAndLogin::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  if (_webView) _webView->setGeometry(rect());
}

void WebRegisterAndLogin::willAppear() {
  if (_webView) _webView->show();
  // The parameter is used up by one load. Coming back without it shows the document that was there
  // before, with whatever the user had reached in it.
  if (_pageData && _pageData->contains(QLatin1String(kLoginParam))) {
    _pageData->remove(QLatin1String(kLoginParam));
    webRequest();
  }
  // Needed at each appearance, because willDisappear takes the delegate away.
  if (_webView) _webView->setCustomWebDelegate(this);
}

void WebRegisterAndLogin::didAppear() {
  startThreadToUpdatePage();
}

void WebRegisterAndLogin::willDisappear() {
  if (_webView) {
    _webView->StopLoading();
    _webView->setCustomWebDelegate(nullptr);
    // A page left behind shows nothing and loads nothing that the page in front would seem to wait for.
    _webView->hide();
  }
  // With the delegate detached, no finish or failure callback arrives to end the wait display, so
  // it is ended here.
  setParentViewWaitViewActivity(false);
}

// The files are looked up at every call, so an updated copy that arrives while the page is open is
// picked up by the next webRequest.
QUrl WebRegisterAndLogin::loginPageUrl() const {
  const QString name = QString::fromLatin1(kVZLoginPageFile);
  for (const QString& folder : {_baseCachePath, _basePath}) {
    const QString path = folder + QLatin1Char('/') + name;
    // Before onFinishInflate has run the folders are empty, and the joined path would point to the
    // root directory.
    if (!folder.isEmpty() && QFile::exists(path)) return QUrl::fromLocalFile(path);
  }
  return QUrl(_webPath + QLatin1Char('/') + name);
}

void WebRegisterAndLogin::webRequest() {
  if (!_webView) return;
  _webView->StopLoading();
  _webView->loadRequest(loginPageUrl());
  // The back rule belongs to the previous document; refreshNavigation decides it anew once the
  // page has loaded.
  _needGoBack = false;
}

void WebRegisterAndLogin::startThreadToUpdatePage() {
  if (m_updater) m_updater->startThreadToUpdatePage();
}

// Query and fragment are ignored: "m_login.html?a=1#b" still counts as the login page. The
// comparison uses the location that loginPageUrl gives now.
bool WebRegisterAndLogin::showsLoginPage() const {
  constexpr auto kBare = QUrl::RemoveQuery | QUrl::RemoveFragment;
  return _webView && _webView->url().adjusted(kBare) == loginPageUrl().adjusted(kBare);
}

// The navigation bar is shared by the app's pages. The setters ask this first, so a script answer
// that comes late does not change the bar of another page.
bool WebRegisterAndLogin::onLoginPage() const {
  return VZGetUiServices() && VZGetUiServices()->GetCurPageId() == kPageLogin;
}

void WebRegisterAndLogin::runScript(const QString& script) {
  m_scripts << script;
  // After the 33rd script 33 - 32 = 1 entry is removed from the front, which keeps the order of
  // the rest.
  if (m_scripts.size() > kKeptLoginScripts) m_scripts.remove(0, m_scripts.size() - kKeptLoginScripts);
  if (_webView) _webView->RunScript(script);
}

void WebRegisterAndLogin::refreshNavigation() {
  if (!_webView || !onLoginPage()) return;
  // The script answers arrive later, when the component may already be deleted; the QPointer is
  // null then and the answer is dropped.
  QPointer<WebRegisterAndLogin> self(this);
  _webView->RunScript(QStringLiteral("document.title"), [self](const QVariant& title) {
    if (self) self->setNavigationTilte(title.toString());
  });
  // Both buttons' titles and actions in one answer, so neither side is decided on half of it.
  _webView->RunScript(
      QStringLiteral("(function(){function f(id){var e=document.getElementById(id);"
                     "return e?[e.name||'',e.value||'']:['',''];}"
                     "return f('tolvaleftButton').concat(f('tolvarightButton'));})()"),
      [self](const QVariant& result) {
        if (!self) return;
        // Four strings are expected: left title, left action, right title, right action. An
        // element that is not in the page gives two empty strings.
        const QVariantList parts = result.toList();
        // A script that failed may answer with fewer parts or none; the missing ones read as
        // empty, which leads to the default buttons.
        auto at = [&](int i) { return i < parts.size() ? parts.at(i).toString() : QString(); };
        // Only the titles decide. For "A", "close", "", "" the left button is set with action
        // "close" and the right one is removed; with both titles empty the back and close pair
        // appears.
        if (at(0).isEmpty() && at(2).isEmpty()) {
          // With this flag the left tap walks the view's history and does not look at the stored
          // "goback" action.
          self->_needGoBack = true;
          self->setLeftNavigation(QString::fromUtf8(CustomWebView::kBackTitle), QStringLiteral("goback"));
          self->setRightNavigation(QString::fromUtf8(CustomWebView::kCloseTitle), QStringLiteral("close"));
        } else {
          self->_needGoBack = false;
          self->setLeftNavigation(at(0), at(1));
          self->setRightNavigation(at(2), at(3));
        }
      });
}

void WebRegisterAndLogin::setNavigationTilte(const QString& title) {
  // Only an empty title is replaced by the default. The single space passed after a failed load is
  // not empty and so shows as a blank title.
  QX_UI_Public_Proxy::SetCurTitle(title.isEmpty() ? QString::fromUtf8(kDefaultTitle) : title, QString());
}

VZBarButtonItem* WebRegisterAndLogin::makeItem(const QString& title, bool left) {
  auto* item = new VZBarButtonItem(title, this);
  item->hide();
  connect(item, &VZBarButtonItem::triggered, this,
          left ? &WebRegisterAndLogin::clickLeftNavigation : &WebRegisterAndLogin::clickRightNavigation);
  return item;
}

void WebRegisterAndLogin::setLeftNavigation(const QString& title, const QString& action) {
  if (!onLoginPage()) return;
  // clear makes the string null, which titleBarClick ignores, so a removed button leaves no old
  // action behind.
  _leftAction.clear();
  // Deletion is deferred to the event loop; by then the bar has been given the new item or nullptr
  // in place of this one.
  if (m_leftItem) m_leftItem->deleteLater();
  if (title.isEmpty() || action.isEmpty()) {
    QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
    return;
  }
  m_leftItem = makeItem(title, true);
  // Any action other than exactly "close" gets the back picture.
  if (action != QLatin1String("close"))
    m_leftItem->setImage(QString::fromLatin1(CustomWebView::kBackPicture));
  _leftAction = action;
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(m_leftItem);
}

// Follows the same steps as the left side: the old action and item go first, and an empty title or
// action removes the button. There is no picture on this side.
void WebRegisterAndLogin::setRightNavigation(const QString& title, const QString& action) {
  if (!onLoginPage()) return;
  _rightAction.clear();
  if (m_rightItem) m_rightItem->deleteLater();
  if (title.isEmpty() || action.isEmpty()) {
    QX_UI_Public_Proxy::SetCurNaviRightBtn(nullptr);
    return;
  }
  m_rightItem = makeItem(title, false);
  _rightAction = action;
  QX_UI_Public_Proxy::SetCurNaviRightBtn(m_rightItem);
}

void WebRegisterAndLogin::clickLeftNavigation() {
  if (_needGoBack) {
    // Every opening loads the login page again into the same view, after the earlier openings' entries:
    // on the login page itself 返回 leaves it for the page under it, so one tap does.
    if (_webView && _webView->CanGoBack() && !showsLoginPage()) {
      _webView->GoBack();
    } else {
      afterClose();
    }
    return;
  }
  titleBarClick(_leftAction);
}

void WebRegisterAndLogin::clickRightNavigation() {
  titleBarClick(_rightAction);
}

// The order of the tests matters: an action with ".html" is a page to open, even if it also
// contains "reload"; "reload" loads again; whatever remains, such as "close", clicks the page's
// buttons and closes.
void WebRegisterAndLogin::titleBarClick(const QString& action) {
  if (action.isNull() || !_webView) return;
  if (action.contains(QLatin1String(".html"))) {
    runScript(QStringLiteral("window.location = %1").arg(VZScriptString(action)));
  } else if (action.contains(QLatin1String("reload"))) {
    _webView->Reload();
  } else {
    // Both elements get the click event, right before left, whichever button was tapped; an
    // element the page lacks is skipped inside the script.
    for (const char* id : {"tolvarightButton", "tolvaleftButton"}) {
      runScript(QStringLiteral("(function(){var e=document.getElementById('%1');if(!e)return;"
                               "var v=document.createEvent('MouseEvents');v.initEvent('click',false,false);"
                               "e.dispatchEvent(v);})()")
                    .arg(QLatin1String(id)));
    }
    afterClose();
  }
}

void WebRegisterAndLogin::afterClose() {
  // The delay leaves time for the page's click handlers to run before close empties the document.
  // The timer is bound to this object and does not fire after its destruction.
  QTimer::singleShot(kCloseDelayMs, this, &WebRegisterAndLogin::close);
}

void WebRegisterAndLogin::close() {
  if (_webView) {
    // The empty document replaces the form, so the typed text does not stay in the view after
    // closing.
    _webView->LoadHtml(QString());
    clearCookies();
  }
  VZCloseAccountPages();
}

void WebRegisterAndLogin::clearCookies() {
  CookieBook::Instance().DeleteLoginCookies();
}

bool WebRegisterAndLogin::servesCurrentPage() const {
  // The view layer reports a bridge link of the view's page without its frame: the page in the main
  // frame decides.
  return _webView && VZIsLoginBridgeOrigin(_webView->url(), true, _basePath, _baseCachePath, _webPath);
}

// The result says whether the link was the bridge's, not whether it was carried out: refused links
// return true as well. If several markers occur, close goes before request and request before sms.
bool WebRegisterAndLogin::handleBridgeLink(const QString& url) {
  const bool request = url.contains(QLatin1String(kRequestMarker));
  const bool sms = url.contains(QLatin1String(kSmsMarker));
  const bool close = url.contains(QLatin1String(kCloseMarker));
  if (!request && !sms && !close) return false;
  // The origin is checked before the parameters are parsed or used, and the trace leaves out the
  // link, which may carry the password.
  if (!servesCurrentPage()) {
    Fun_Vz_Trace_ToFile("login bridge: a link of a page it does not serve was refused");
    return true;
  }
  VZWebParams params = CustomWebView::dictionaryWithSeparator(url, QStringLiteral("="), QStringLiteral("^"));
  // The buffer carries the typed password: the values are overwritten once the link is handled (the
  // copies taken below share their text and are let go first).
  const VZLoginBridgeParamsWipe wipe{params};
  if (close) {
    afterClose();
  } else if (request) {
    const QString frameId = params.value(QStringLiteral("frameid"));
    const QString pageId = params.value(QStringLiteral("pageid"));
    const QString buffer = params.value(QStringLiteral("buffer"));
    // Checked ahead of the account file and the request, so a refused buffer changes nothing on
    // the device and sends nothing.
    if (!VZIsForwardableBuffer(frameId, pageId, buffer)) {
      Fun_Vz_Trace_ToFile("login bridge: a request that is not one section was refused");
      return true;
    }
    if (VZGetIDConvertor()) {
      const QString path = DocumentFile(kLastAccountFile);
      QVariantMap names = VZReadPlistFile(path).toMap();
      // A missing or unreadable file starts with both keys empty. Otherwise the map is changed and
      // written back whole, so the login name survives an update of the input name.
      if (names.isEmpty()) names = {{kInputName, QString()}, {kLoginName, QString()}};
      // A buffer without an input name leaves the file untouched.
      if (const std::optional<QString> name = VZInputNameOfBuffer(frameId, buffer)) {
        names.insert(QString::fromLatin1(kInputName), *name);
        VZWritePlistFile(path, names);
      }
    }
    requestData(false, frameId, pageId, buffer);
  } else {
    sendSMS(params.value(QStringLiteral("receiver")), params.value(QStringLiteral("content")));
    // The statistics script runs only for links that carry an id, and it does not depend on
    // whether the composer could be opened.
    if (params.contains(QStringLiteral("id")))
      runScript(
          QString::fromLatin1(kStatisticsScript).arg(VZScriptString(params.value(QStringLiteral("id")))));
  }
  return true;
}

void WebRegisterAndLogin::requestData(bool queue, const QString& frameId, const QString& pageId,
                                      const QString& buffer) {
  if (!VZAccountLinkUp()) {
    VZAccountAlert(VZAccountText("未连接到网络,请检查手机设置"), QString(), {VZAccountText("关闭")});
    return;
  }
  // A queued call gets no further than the link check; only a call with false sends.
  if (queue) return;
  QString text = VZWebRequestText(getInstanceId(), frameId, buffer);
  if (text.isEmpty()) return;
  // Shown until setData takes an answer; a finished or failed load and leaving the page end it
  // too.
  setParentViewWaitViewActivity(true);
  // The request takes a writable pointer, so the text is copied. size counts UTF-16 units, which
  // matches the length passed below.
  std::vector<unsigned short> units(text.utf16(), text.utf16() + text.size());
  QX_Middle_Public_Proxy::RequestWithImmediate(VZAccountRequestType(text), 0, pageId.toInt(), getInstanceId(),
                                               units.data(), int(units.size()), nullptr, 0, 1);
  // The text can hold the password, so both copies are overwritten at once. RequestWithImmediate
  // must therefore be done with the pointer when it returns.
  std::fill(units.begin(), units.end(), 0);
  text.fill(QLatin1Char(' '));
}

void WebRegisterAndLogin::sendSMS(const QString& receiver, const QString& content) {
  const QString number = receiver.isEmpty() ? VZSmsRegisterNumber() : receiver;
  // Tested before the number, so a device without SMS gets its alert even when no number is known.
  if (!VZSmsComposer::canSendText()) {
    VZAccountAlert(QString(), VZAccountText("当前系统不支持短信功能，请使用其他设备发送短信。"),
                   {VZAccountText("确定")});
    return;
  }
  if (number.isEmpty()) return;
  // The component is the parent; the composer is normally deleted earlier, in
  // messageComposeViewController.
  auto* composer = new VZSmsComposer(this);
  composer->setMessageComposeDelegate(this);
  composer->setRecipients({number});
  composer->setBody(content);
  composer->present();
}

void WebRegisterAndLogin::messageComposeViewController(VZSmsComposer* controller, VZSmsComposeResult) {
  // The composer is the caller here, so it is deleted from the event loop and not inside its own
  // call. The result makes no difference.
  if (controller) controller->deleteLater();
}

void WebRegisterAndLogin::makePhone(const QString& number) {
  QPointer<WebRegisterAndLogin> self(this);
  VZAccountAlert(QString(), VZAccountText("客服电话") + number,
                 {VZAccountText("取消"), VZAccountText("呼叫")}, [number](int index) {
                   if (index == kVZCallOkIndex) tooles::OpenUrl(QStringLiteral("tel://") + number);
                 });
}

// False stops the navigation because it was handled or refused here; nullopt gives no verdict for
// ordinary pages.
std::optional<bool> WebRegisterAndLogin::shouldStartLoadWithRequest(CustomWebView*, const QUrl& url,
                                                                    int type) {
  // Decoding lets the markers match encoded links too: "tel%3A100" becomes "tel:100".
  const QString text = QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8());
  if (text.isEmpty()) return false;
  if (text.contains(QLatin1String("tel:"))) {
    if (!servesCurrentPage()) return false;
    makePhone(VZTelNumberOfBridgeText(text));
    const qsizetype id = text.indexOf(QLatin1String("id="));
    // "id=" has three characters, so everything after it is the id: "id=77" gives "77". The script
    // runs whether or not the user goes on to call.
    if (id >= 0) runScript(QString::fromLatin1(kStatisticsScript).arg(VZScriptString(text.mid(id + 3))));
    return false;
  }
  // The path is tested, not the whole text, so a page that merely names client.html in its query
  // loads normally.
  if (url.path().endsWith(QLatin1String(kClientPage))) {
    // A page jump of the login page: only a tapped one opens its page.
    if (type == kVZNavigationLinkClicked && servesCurrentPage())
      ProcessWebProtocol::sharedTool().ProcessProtocol(text);
    return false;
  }
  // Read again at each ordinary navigation. A registered account keeps webViewExDidFinishLoad from
  // filling in the last login name; without a convertor the previous value stays.
  if (CVZIDConvertor* ids = VZGetIDConvertor()) isChangeAccount = ids->IsUserAccountRegistered() != 0;
  return std::nullopt;
}

void WebRegisterAndLogin::webViewExDidStartLoad(CustomWebView*) {
  setParentViewWaitViewActivity(true);
  // Clears what a previous failed load put up, since the retry starts here.
  QX_UI_Public_Proxy::RemoveErrorViewForWebViewFailLoad();
}

void WebRegisterAndLogin::webViewExDidFinishLoad(CustomWebView*) {
  refreshNavigation();
  // Sets the variables that the statistics script reads; without a convertor both become empty
  // strings.
  runScript(QStringLiteral("Kclient_userid=%1;Kclient_account=%2;")
                .arg(VZScriptString(Account(true)), VZScriptString(Account(false))));
  setParentViewWaitViewActivity(false);
  runScript(QStringLiteral("document.body.style.webkitTouchCallout='none'"));
  if (isChangeAccount) return;
  // A missing file gives an empty map and an empty name, and the form is left as the page drew it.
  const QString name = VZReadPlistFile(DocumentFile(kLastAccountFile)).toMap().value(kLoginName).toString();
  if (!name.isEmpty()) {
    runScript(QStringLiteral("(function(){var e=document.getElementById('%1');if(e)e.value=%2;})()")
                  .arg(QLatin1String(kNameElement), VZScriptString(name)));
  }
}

void WebRegisterAndLogin::webViewExdidFailLoadWithError(CustomWebView*) {
  // Runs even when another page is in front; the bar and the error view below are changed only on
  // the login page.
  QX_UI_Public_Proxy::RemoveLoadingViewForWebViewLoaded();
  if (!onLoginPage()) return;
  setNavigationTilte(QStringLiteral(" "));
  setLeftNavigation(QString::fromUtf8(CustomWebView::kCloseTitle), QStringLiteral("close"));
  // The tap passes this action to titleBarClick, which reloads the view.
  setRightNavigation(QStringLiteral("刷新"), QStringLiteral("reload"));
  setParentViewWaitViewActivity(false);
  QX_UI_Public_Proxy::AddErrorViewForWebViewFailLoad(_webView);
}

void WebRegisterAndLogin::setData(CVZStuffBaseStruct* answer) {
  // The cast below depends on this test: only XML and text answers are treated as
  // CVZStuffTextStruct.
  if (!answer || (!answer->IsXmlData() && !answer->IsTextData())) return;
  setParentViewWaitViewActivity(false);
  auto* text = static_cast<CVZStuffTextStruct*>(answer);
  CVZString16* units = text->GetStrText();
  if (!units) return;
  // An XML answer carries its bytes in the units and is decoded from them; a text answer is
  // already characters, so only its XML declaration is adjusted.
  const QString document = answer->IsXmlData()
                               ? VZAnswerDocumentText(VZBytesOfUnits(units->Ptr(), units->GetLength()))
                               : VZRewriteXmlDeclarationToUtf8(CopyVZStringToNsString(units));
  // Null means there is no document to hand over; an empty but non-null one still reaches the
  // script.
  if (document.isNull()) return;
  runScript(VZReceiveScript(document));
}
