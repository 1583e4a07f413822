// QX_UI_Public_Proxy: the static facade through which page code and the middle layer drive the user
// interface without knowing its classes: navigation, the current page, the tab bar, titles, orientation,
// tips, one-time tip counters, public values, web-view overlays and the hand-off of a few server answers.
// UI calls go through the UI services the UI framework installs (services/ui_services.h). Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class CVZString16;
class QObject;
struct VZURLRequest;

// Fixed values of the facade.
inline constexpr const char* kVZPageParamStockCode = "stockCode";
inline constexpr const char* kVZChuQuanStateKey = "qx_isOnChuQuanState";

class QX_UI_Public_Proxy {
 public:
  // Navigation and pages.
  // {"stockCode": code} (no entry for a null or empty code) to the router; its flag.
  static int GogoPageWithId(int pageId, const QString& stockCode);
  // The router gets a copy of params.
  static int GogoPageWithIdAndParams(int pageId, const QVariantMap& params);
  static int ShowLoginSignDlg();
  static void GoBack();
  static void ClosePopPages();
  static void CloseMenu();
  static QObject* GetCurPage();
  // Null when the page in front has no code.
  static QString GetCurPageStockCode();
  // Replays willDisappear, willAppear, didDisappear, didAppear on the page in front.
  static void RefreshCurPage();
  static void SetCurPageNeedRequest();
  static void RefreshIndexCurPage();
  static QObject* GetMainView();
  static void DoSomethingForMemoryWarning();
  static void ShowHqDlg(int pageId, const QString& code);
  static void ShowDlg(QObject* view, const QString& code);
  static void CloseHqDlg();
  // The nib's view as a pop-up dialog (animated or at once).
  static void OpenDlgWithXib(const QString& nib, bool animated);

  // Tab bar.
  static QObject* GetCurPageInTabBar();
  // 0 when the selected tab shows no page.
  static int GetCurPageIdInTabBar();
  static void GotoDefaultPageInTabBar(int tabIndex);
  static int GetCurSelectedTabIndex();
  static void ShowAddSelfStockTipOnTabBar();
  static void ClearTipOnTabBar();
  static void HideTabBar(signed char hide, signed char animated);

  // Titles and navigation bar. UpdateCurPageTitle only queues the update and answers 1.
  static int UpdateCurPageTitle();
  static void SetScrollableTitlesWithFocus(int focusIndex, const QStringList& titles,
                                           const QStringList& codes);
  static void SetCurTitle(const QString& title, const QString& subTitle);
  static void SetCurNaviLeftBtn(QObject* item);
  static void SetCurNaviRightBtn(QObject* item);
  static void SetCurNaviTitleView(QObject* view);

  // Orientation and page swiping.
  static void LockPageScrollAble();
  static void UnLockPageScrollAble();
  static void ChangePagesOrientation(int orientation);
  static int GetPagesOrientation();
  static void ChangeToLandscapeShow(signed char landscape);

  // Tips and toasts. The three-argument ShowTip takes the title first; with onlyWhenNoAlert set it shows
  // nothing while an alert of the app is on screen.
  static void ShowTip(CVZString16& text);
  static void ShowTipNs(const QString& text);
  static void ShowTip(CVZString16& title, CVZString16& text, int onlyWhenNoAlert);
  static void ShowTipAutoClose(CVZString16& text);
  static void ShowTipAutoCloseNs(const QString& text);
  static void ShowTipAutoCloseNsAtHeight(const QString& text, int y);
  static void ShowRotateTipAutoClose();
  static void TipClose();

  // One-time tip counters kept as integer user defaults.
  static bool shouldShowTips(const QString& key, int limit);
  static void addShowTipsCount(const QString& key, int limit);

  // Public values.
  static void SetPublicValue(const QString& key, const QVariant& value);
  static QVariant GetPublicValue(const QString& key);
  static void RemovePublicValue(const QString& key);
  static int GetOnChuQuanState();
  static void SetChuQuanState(int state);

  // Web-view overlays of the web-page manager.
  static void AddErrorViewForWebViewFailLoad(QObject* webView);
  static void RemoveErrorViewForWebViewFailLoad();
  static void AddLoadingViewForWebViewStartLoading(QObject* webView);
  static void RemoveLoadingViewForWebViewLoaded();
  static bool checkCacheValidForRequest(const VZURLRequest& request);

  // Account and service hand-offs; nothing before the frame's InitFrame has made the post-login handler.
  // Null when the account is empty or there is no ID convertor.
  static QString GetUserAccount();
  static void ShowAccountInfoDlg(const void* data, int length);
  static void SetBrokerData(const void* data, int length);
  static void requestBrokerData();
  static void getLocalSynPCSelfTitlesData();
};
