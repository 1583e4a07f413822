// WebViewEx: the web view of the app's web-hosted pages (service and account pages, adverts, help pages,
// the stock pool and the stock-selection pages). Over CustomWebView it adds pages named by a cache id (the
// stored copy at once under "vzcache://pages/<id>/", then a check against the server 0.1 s later that
// replaces it when the server's answer carries a version mark), plain loads with the shared loading
// overlay, the load decision of web-hosted pages ("client" links refused, app-internal links to the
// web-page manager, "tel://" links to a dial prompt, comment posts extended with the user's account and
// the build's ids), the spinner and the shared overlays, and bar updates after each load.
//
// Pages that build on it configure it: setIsLoadWebTitle, setCanRecoveryTitle, setCanChangeNavItemAndTitle,
// setWebCachePolicy, a CustomWebDelegate as hosting object.
//
// ModalAlertView and the script panels: every web view of the app answers the page scripts' alert (not
// waiting) and confirm (cut at "^", waiting) with the app's own alerts.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

#include "pages/web/custom_web_view.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"

class QEventLoop;

// The integer after the exact mark <meta name="KEY" value=" up to the next double quote (its leading
// digits); 0 without the mark, without a closing quote, or without digits.
int VZPageMarkValue(const QString& text, const QString& key);
// The number of a "tel://" link: the text after the first "tel://". URL parsing reads a number standing
// where a host goes as an IPv4 address ("tel://95555" as 0.1.117.3); such a host is turned back into it.
QString VZTelNumberOfLink(const QUrl& url);
// The three pieces of a confirm message cut at "^": message, cancel title, other title ("取消", "好"
// unless the message has three pieces or more).
struct VZConfirmPieces {
  QString message;
  QString cancelTitle;
  QString otherTitle;
};
VZConfirmPieces VZConfirmPiecesOf(const QString& text);

// An alert that blocks its caller until answered: showModal runs a nested event loop and answers true when
// a button other than index 0 was pressed.
class ModalAlertView : public VZAlertView, public VZAlertViewDelegate {
  Q_OBJECT
 public:
  using VZAlertView::VZAlertView;
  bool showModal();
  void didDismissWithButtonIndex(VZAlertView* alertView, int buttonIndex) override;
  // The modal alert on screen now (tests answer it); null when none.
  static ModalAlertView* current();

 private:
  QPointer<QEventLoop> m_loop;
  int* m_pAnswer = nullptr;
};

// Installs the alert and confirm panels for the page scripts of every web view (once).
void VZInstallWebScriptPanels();

class WebViewEx : public CustomWebView, public VZAlertViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kLoadTimeoutSeconds = 30;
  static constexpr int kVersionCheckDelayMs = 100;
  // The cache id whose server address takes the app version ("%@ver=%@").
  static constexpr int kVersionedAddressCacheId = 4;
  static constexpr char kVersionKey[] = "page_vercode";
  static constexpr char kClientScheme[] = "client";
  static constexpr char kTelMarker[] = "tel://";
  static constexpr char kCommentMarker[] = "comment.php";
  static constexpr char kCloseWindowMarker[] = "close_window";
  static constexpr char kClosePassportMarker[] = "close_newwindow_refresh_passport";
  static constexpr char kDialCancel[] = "取消";
  static constexpr char kDialCall[] = "呼叫";
  // The URL-table entry with the service's own web domain that is42kvmpHost tests.
  static constexpr char kOwnDomainKey[] = "WebServiceDomain";
  // A load stopped by its time-out fails with the platform's time-out code.
  static constexpr int kTimedOutError = -1001;
  static constexpr int kSelectedTabWithoutReload = 4;

  explicit WebViewEx(QWidget* parent = nullptr);
  ~WebViewEx() override;

  // The base's loads by URL keep working (no overlay, the engine's defaults).
  using CustomWebView::loadRequest;
  // Stops a running load, shows the loading overlay and loads url with the view's cache policy.
  void loadRequest(const QString& url);
  // Loads url ignoring locally cached data, without the overlay.
  void loadRequestWithOutCookie(const QString& url);
  void loadHtmlString(const QString& html);
  // The page of the cache id: the stored copy, else the component URL of the id.
  void loadWithCacheId(int cacheId);
  // Shows the stored copy of the id (document folder, else the package's); true when one was shown.
  bool loadLocalHtmlWithCacheId(int cacheId);
  // The version check of the stored copy: the check address, then its download (not blocking).
  void requestLocalHtmlTime();
  void requestLocalHtmlThread(const QUrl& url);
  static int getValueFromReceData(const QString& text, const QString& key) {
    return VZPageMarkValue(text, key);
  }

  void setWebCachePolicy(unsigned policy) { _cachePolicy = policy; }
  unsigned webCachePolicy() const { return _cachePolicy; }
  void stopLoading();
  bool isLastLoadingFail() const { return _bLastLoadingFailed; }
  void showDailTip(const QString& number);
  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;
  void updateCurNaviBackAndTitle();
  void setNeedReloadCurWebAfterLoad();
  bool needReloadCurWebAfterLoad() const { return _bNeedReloadCurWebAfterLoad; }
  void clearHistoryContent();
  // Whether the page's host ends with the service's own web domain; done gets the answer.
  void is42kvmpHost(std::function<void(bool)> done);
  // The link address of the page element with id "ad"; done gets it (empty without one).
  void GetAdHref(std::function<void(const QString&)> done);

  int cacheId() const { return _cacheId; }
  void set_cacheId(int cacheId) { _cacheId = cacheId; }
  bool isLoadWebTitle() const { return _bLoadWebTitle; }
  void setIsLoadWebTitle(bool on) { _bLoadWebTitle = on; }
  bool canRecoveryTitle() const { return _canRecoveryTitle; }
  void setCanRecoveryTitle(bool on) { _canRecoveryTitle = on; }
  bool isCloseWindowRequest() const { return _isCloseWindowRequest; }
  const QString& dailNumber() const { return _dailNumber; }
  // Loads and check steps under way.
  int pendingWork() const { return _selfRetainCount; }
  // The check address of the last version check, and how it ended (tests).
  const QUrl& lastCheckUrl() const { return m_lastCheckUrl; }
  VZActivityIndicator* activityView() const { return _activityView; }

 signals:
  // A version check ended: replaced when the server's page was shown instead of the stored copy.
  void versionCheckEnded(bool replaced);

 protected:
  bool shouldStartLoad(const VZWebNavigation& navigation) override;
  // Bridge links the page navigates to are never loaded; the hosting object still sees them.
  void doBridgeNavigation(const VZWebNavigation& navigation) override;
  void webViewDidStartLoad() override;
  void webViewDidFinishLoad() override;
  void webViewDidFailLoad(int errorCode) override;

 private:
  void initSelf();
  void retainWork() { ++_selfRetainCount; }
  void releaseWork() {
    if (_selfRetainCount > 0) --_selfRetainCount;
  }
  void startTimedLoad(const QUrl& url, bool resetDepth);
  void showActivity(bool on);
  std::optional<QString> componentUrl(int cacheId) const;

  bool _bNeedReloadCurWebAfterLoad = false;
  bool _canRecoveryTitle = true;
  int _cacheId = 0;
  QString _dailNumber;
  int _selfRetainCount = 0;
  QPointer<VZActivityIndicator> _activityView;
  bool _isCloseWindowRequest = false;
  unsigned _cachePolicy = 0;
  bool _bLastLoadingFailed = false;
  bool _bLoadWebTitle = true;
  QUrl m_lastCheckUrl;
  QTimer m_timeout;
  bool m_bTimedOut = false;
};
