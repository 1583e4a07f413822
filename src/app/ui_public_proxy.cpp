/*
 * Gives the rest of the app static calls for page navigation, dialogs, tips, titles and shared
 * values, and passes most of them to the UI services object. Text in the kit's own string type is
 * converted to QString on the way, and flags are reduced to 0 or 1. A few members go elsewhere:
 * web view overlays to the global web manager, tip counts to the user defaults, and account,
 * broker and PC title work to objects the app frame holds. Those other targets are tested for null
 * where they can be missing, while the UI services are used directly.
 */
#include "app/ui_public_proxy.h"

#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/login_later.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "platform/user_defaults.h"
#include "services/broker_manager.h"
#include "services/sync_pc_self_titles.h"
#include "services/ui_services.h"
#include "services/url_cache.h"
#include "services/web_manage.h"

namespace {

// The members below use the result without a null test, so the UI services must exist before any
// of them is called.
IVZUiServices* Ui() {
  return VZGetUiServices();
}

// The frame once InitFrame has made its post-login handler; null before.
CVZAppFrame* InitialisedFrame() {
  CVZAppFrame* frame = VZGetAppFrame();
  return frame && frame->GetLoginLater() ? frame : nullptr;
}

QString UiPublicProxyText(const CVZString16& s) {
  return CopyVZStringToNsString(&s);
}

}  // namespace

// An empty stock code adds no parameter at all, so the page finds the key missing rather than
// present with an empty text.
int QX_UI_Public_Proxy::GogoPageWithId(int pageId, const QString& stockCode) {
  QVariantMap params;
  if (!stockCode.isEmpty()) params.insert(QString::fromLatin1(kVZPageParamStockCode), stockCode);
  return Ui()->GoToPageWithId(pageId, params);
}

int QX_UI_Public_Proxy::GogoPageWithIdAndParams(int pageId, const QVariantMap& params) {
  // QVariantMap is a value: the router works on its own copy.
  const QVariantMap copy = params;
  return Ui()->GoToPageWithId(pageId, copy);
}

int QX_UI_Public_Proxy::ShowLoginSignDlg() {
  // The login opens above the page that asked for it, in its tab: back and 关闭 return there.
  QVariantMap params{{QStringLiteral("Login"), QStringLiteral("YES")}};
  // The opener is read before the navigation, while the current page is still the one that asked
  // for the login. An id of 0 or less is not passed on.
  if (const int opener = Ui()->GetCurPageId(); opener > 0)
    params.insert(QString::fromLatin1(kVZPageParamOpenerPageId), opener);
  return GogoPageWithIdAndParams(kPageLogin, params);
}

void QX_UI_Public_Proxy::GoBack() {
  Ui()->GoBack();
}

void QX_UI_Public_Proxy::ClosePopPages() {
  Ui()->ClosePopPages();
}

void QX_UI_Public_Proxy::CloseMenu() {
  Ui()->CloseMenu();
}

QObject* QX_UI_Public_Proxy::GetCurPage() {
  return Ui()->GetCurPage();
}

// Page data without a stock code gives a null QString, so callers can test the result with
// isEmpty.
QString QX_UI_Public_Proxy::GetCurPageStockCode() {
  const QVariant code = Ui()->GetCurPageData().value(QString::fromLatin1(kVZPageParamStockCode));
  return code.isValid() ? code.toString() : QString();
}

void QX_UI_Public_Proxy::RefreshCurPage() {
  // Replays on the current page the hooks of leaving and coming back, without any navigation. The
  // order matters to pages that release things in the disappear hooks and set them up in the
  // appear hooks: each disappear hook runs before the appear hook of the same stage.
  for (VZPageHook hook :
       {VZPageHook::WillDisappear, VZPageHook::WillAppear, VZPageHook::DidDisappear, VZPageHook::DidAppear}) {
    Ui()->RunCurPageHook(hook);
  }
}

void QX_UI_Public_Proxy::SetCurPageNeedRequest() {
  Ui()->SetCurPageNeedRequest();
}

void QX_UI_Public_Proxy::RefreshIndexCurPage() {
  Ui()->RefreshIndexCurPage();
}

QObject* QX_UI_Public_Proxy::GetMainView() {
  return Ui()->GetMainView();
}

void QX_UI_Public_Proxy::DoSomethingForMemoryWarning() {
  Ui()->DoSomethingForMemoryWarning();
}

void QX_UI_Public_Proxy::ShowHqDlg(int pageId, const QString& code) {
  Ui()->ShowHqDlg(pageId, code);
}

void QX_UI_Public_Proxy::ShowDlg(QObject* view, const QString& code) {
  Ui()->ShowDlg(view, code);
}

void QX_UI_Public_Proxy::CloseHqDlg() {
  Ui()->CloseHqDlg();
}

void QX_UI_Public_Proxy::OpenDlgWithXib(const QString& nib, bool animated) {
  Ui()->OpenDlgWithXib(nib, animated ? 1 : 0);
}

QObject* QX_UI_Public_Proxy::GetCurPageInTabBar() {
  return Ui()->GetCurPageInTabBar();
}

int QX_UI_Public_Proxy::GetCurPageIdInTabBar() {
  return Ui()->GetCurPageIdInTabBar();
}

void QX_UI_Public_Proxy::GotoDefaultPageInTabBar(int tabIndex) {
  Ui()->GotoDefaultPageInTabBar(tabIndex);
}

int QX_UI_Public_Proxy::GetCurSelectedTabIndex() {
  return Ui()->GetCurSelectedTabIndex();
}

void QX_UI_Public_Proxy::ShowAddSelfStockTipOnTabBar() {
  Ui()->ShowAddSelfStockTipOnTabBar();
}

void QX_UI_Public_Proxy::ClearTipOnTabBar() {
  Ui()->ClearTipOnTabBar();
}

// Any nonzero flag becomes 1, so a signed char of -1 also means yes to the service.
void QX_UI_Public_Proxy::HideTabBar(signed char hide, signed char animated) {
  Ui()->HideTabBar(hide ? 1 : 0, animated ? 1 : 0);
}

// The 1 is fixed and says nothing about whether the title changed.
int QX_UI_Public_Proxy::UpdateCurPageTitle() {
  Ui()->UpdateCurPageTitle();
  return 1;
}

void QX_UI_Public_Proxy::SetScrollableTitlesWithFocus(int focusIndex, const QStringList& titles,
                                                      const QStringList& codes) {
  Ui()->SetScrollableTitlesWithFocus(focusIndex, titles, codes);
}

void QX_UI_Public_Proxy::SetCurTitle(const QString& title, const QString& subTitle) {
  Ui()->SetCurTitle(title, subTitle);
}

void QX_UI_Public_Proxy::SetCurNaviLeftBtn(QObject* item) {
  Ui()->SetCurNaviLeftBtn(item);
}

void QX_UI_Public_Proxy::SetCurNaviRightBtn(QObject* item) {
  Ui()->SetCurNaviRightBtn(item);
}

void QX_UI_Public_Proxy::SetCurNaviTitleView(QObject* view) {
  Ui()->SetCurNaviTitleView(view);
}

void QX_UI_Public_Proxy::LockPageScrollAble() {
  Ui()->LockPageScrollAble();
}

void QX_UI_Public_Proxy::UnLockPageScrollAble() {
  Ui()->UnLockPageScrollAble();
}

void QX_UI_Public_Proxy::ChangePagesOrientation(int orientation) {
  Ui()->ChangePagesOrientation(orientation);
}

int QX_UI_Public_Proxy::GetPagesOrientation() {
  return Ui()->GetPagesOrientation();
}

void QX_UI_Public_Proxy::ChangeToLandscapeShow(signed char landscape) {
  Ui()->ChangeToLandscapeShow(landscape ? 1 : 0);
}

// Converts the text and goes through ShowTipNs, which shows it with an empty title.
void QX_UI_Public_Proxy::ShowTip(CVZString16& text) {
  ShowTipNs(UiPublicProxyText(text));
}

void QX_UI_Public_Proxy::ShowTipNs(const QString& text) {
  Ui()->ShowTip(QString(), text, 0);
}

void QX_UI_Public_Proxy::ShowTip(CVZString16& title, CVZString16& text, int onlyWhenNoAlert) {
  // With a nonzero flag the tip is dropped, not queued, while an alert is up. With 0 it is shown
  // whatever else is on screen.
  if (onlyWhenNoAlert != 0 && Ui()->GetAlertViewCount() != 0) return;
  Ui()->ShowTip(UiPublicProxyText(title), UiPublicProxyText(text), 0);
}

void QX_UI_Public_Proxy::ShowTipAutoClose(CVZString16& text) {
  ShowTipAutoCloseNs(UiPublicProxyText(text));
}

void QX_UI_Public_Proxy::ShowTipAutoCloseNs(const QString& text) {
  Ui()->ShowTipAutoClose(text);
}

void QX_UI_Public_Proxy::ShowTipAutoCloseNsAtHeight(const QString& text, int y) {
  Ui()->ShowTipAutoCloseAtHeight(text, y);
}

void QX_UI_Public_Proxy::ShowRotateTipAutoClose() {
  Ui()->ShowRotateTipAutoClose();
}

void QX_UI_Public_Proxy::TipClose() {
  Ui()->TipClose();
}

// Only answers whether the tip may still be shown; the count moves in addShowTipsCount, which the
// caller has to call with the same key and limit. With a limit of 3, stored counts of 0, 1 and 2
// allow the tip and 3 stops it. A key that was never stored allows it whatever the limit.
bool QX_UI_Public_Proxy::shouldShowTips(const QString& key, int limit) {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  return !(defaults.HasKey(key) && defaults.IntegerForKey(key) >= limit);
}

void QX_UI_Public_Proxy::addShowTipsCount(const QString& key, int limit) {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  const qlonglong count = defaults.IntegerForKey(key);
  // The count stops at the limit, so further calls write nothing to the defaults. With a limit of
  // 3 a stored 2 becomes 3, and the next call returns here.
  if (count >= limit) return;
  defaults.SetObject(key, count + 1);
  defaults.Synchronize();
}

void QX_UI_Public_Proxy::SetPublicValue(const QString& key, const QVariant& value) {
  // An invalid value is ignored and leaves the stored one as it was; to clear a key, use
  // RemovePublicValue.
  if (key.isEmpty() || !value.isValid()) return;
  Ui()->SetPublicValue(key, value);
}

QVariant QX_UI_Public_Proxy::GetPublicValue(const QString& key) {
  return Ui()->GetPublicObject(key);
}

void QX_UI_Public_Proxy::RemovePublicValue(const QString& key) {
  Ui()->RemovePublicValue(key);
}

int QX_UI_Public_Proxy::GetOnChuQuanState() {
  // toInt gives 0 for an invalid or non-numeric variant, so a state that was never set reads the
  // same as state 0.
  return GetPublicValue(QString::fromLatin1(kVZChuQuanStateKey)).toInt();
}

void QX_UI_Public_Proxy::SetChuQuanState(int state) {
  // An int always makes a valid QVariant, so state 0 is stored like any other and does not fall
  // under the invalid-value test of SetPublicValue.
  SetPublicValue(QString::fromLatin1(kVZChuQuanStateKey), state);
}

// This and the three members after it do nothing while there is no web manager.
void QX_UI_Public_Proxy::AddErrorViewForWebViewFailLoad(QObject* webView) {
  if (g_pWebManage) g_pWebManage->addErrorView(webView);
}

void QX_UI_Public_Proxy::RemoveErrorViewForWebViewFailLoad() {
  if (g_pWebManage) g_pWebManage->removeErrorView();
}

void QX_UI_Public_Proxy::AddLoadingViewForWebViewStartLoading(QObject* webView) {
  if (g_pWebManage) g_pWebManage->addLoadingView(webView);
}

void QX_UI_Public_Proxy::RemoveLoadingViewForWebViewLoaded() {
  if (g_pWebManage) g_pWebManage->removeLoadingView();
}

bool QX_UI_Public_Proxy::checkCacheValidForRequest(const VZURLRequest& request) {
  // Without a web manager no cached answer counts as valid.
  return g_pWebManage ? g_pWebManage->checkCacheValidForRequest(request) : false;
}

QString QX_UI_Public_Proxy::GetUserAccount() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  // Either the convertor or its account text can be null, and both cases give a null QString, so
  // the conversion below always gets a real string.
  if (!convertor || !convertor->GetUserAccount()) return QString();
  return CopyVZStringToNsString(convertor->GetUserAccount());
}

void QX_UI_Public_Proxy::ShowAccountInfoDlg(const void* data, int length) {
  // Data that arrives before the post-login handler exists is dropped here, not kept for later.
  if (CVZAppFrame* frame = InitialisedFrame()) {
    frame->GetLoginLater()->ShowAccountInfoDlg(static_cast<const char*>(data), length);
  }
}

void QX_UI_Public_Proxy::SetBrokerData(const void* data, int length) {
  CVZAppFrame* frame = InitialisedFrame();
  // Two things can be missing, the initialised frame and its broker manager; the conditional folds
  // both into one null test. The buffer is passed on as pointer and length, so it needs no
  // terminating zero for this call.
  if (BrokerManager* brokers = frame ? frame->GetBrokerManager() : nullptr) {
    brokers->setNewData(static_cast<const char*>(data), length);
  }
}

void QX_UI_Public_Proxy::requestBrokerData() {
  CVZAppFrame* frame = InitialisedFrame();
  if (BrokerManager* brokers = frame ? frame->GetBrokerManager() : nullptr) brokers->requestUData();
}

void QX_UI_Public_Proxy::getLocalSynPCSelfTitlesData() {
  CVZAppFrame* frame = InitialisedFrame();
  // Does nothing until the frame is initialised and holds the title sync object.
  if (SyncPcSelfTitles* sync = frame ? frame->GetSynPcSelfTitles() : nullptr) sync->getSynPCSelfData();
}
