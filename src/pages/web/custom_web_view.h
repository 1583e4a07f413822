// CustomWebView: the base of every web view of the app's web pages. It decides its own loads, keeps an
// in-page history depth (so the bar's "返回" steps back inside the page while it has history and leaves
// the app page when it has none), shows the document's title, opens stock links ("#*f:<code>:…sc*") on the
// quote page, answers the page bridge actions "Clientcount" and "getIsSDK" when a load ends, forwards
// "idcount" statistics after a "Clientcount", and tells an optional hosting object (CustomWebDelegate) of
// its loads. Bridge URLs reach it from its own page only (VZWebView::doClientProtocolEvent).
//
// Also the page bridge's grammar shared by the web pages: the parameter reader, the answer script and the
// stock link.
#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

#include "platform/web/web_view.h"

class CustomWebView;
class VZBarButtonItem;
class VZButton;

// Navigation types as hosting objects see them (the phone platform's numbers).
enum CustomWebNavigationType : int {
  kVZNavigationLinkClicked = 0,
  kVZNavigationFormSubmitted = 1,
  kVZNavigationBackForward = 2,
  kVZNavigationReload = 3,
  kVZNavigationFormResubmitted = 4,
  kVZNavigationOther = 5,
};
// A load that was stopped (by the app or by a newer load) fails with this code; it is never forwarded.
inline constexpr int kVZWebLoadCancelled = -999;

// The engine's navigation type (VZWebNavigationType) as a hosting object sees it: typed,
// redirected and other navigations are "other".
int VZCustomNavigationType(int engineType);

// The hosting object of a CustomWebView; every call is optional.
class CustomWebDelegate {
 public:
  virtual ~CustomWebDelegate() = default;
  // false refuses the load; none (the hosting object does not decide) lets it go on.
  virtual std::optional<bool> shouldStartLoadWithRequest(CustomWebView* /*view*/, const QUrl& /*url*/,
                                                         int /*navigationType*/) {
    return std::nullopt;
  }
  virtual void webViewExDidStartLoad(CustomWebView* /*view*/) {}
  virtual void webViewExDidFinishLoad(CustomWebView* /*view*/) {}
  // Not for a stopped load.
  virtual void webViewExdidFailLoadWithError(CustomWebView* /*view*/) {}
};

using VZWebParams = QMap<QString, QString>;

// The page bridge's parameter reader over the whole text: percent-unescaped as UTF-8, then (with
// lineBreaks) every backslash-r-backslash-n becomes CR LF, then cut at every delimiter; a piece without
// the separator is skipped, otherwise it splits at its first separator; a later key wins.
VZWebParams VZReadWebParams(const QString& text, const QString& separator, const QString& delimiter,
                            bool lineBreaks);
// The script that calls callback with answer as one single-quoted string (backslash, quote and line
// ends escaped, so the page gets the text unchanged); none when callback is not a plain function name
// (identifiers joined by dots).
std::optional<QString> VZBridgeAnswerScript(const QString& callback, const QString& answer);
// A text as a single-quoted script string, quotes included.
QString VZScriptString(const QString& text);
// The stock code of a stock link: after the first "#*", before the first "sc*" after it, cut at ":" into
// at least three pieces of which the first is "f": the second piece. Empty for any other text.
QString VZStockCodeOfLink(const QString& url);

// The in-page history depth: 0 reset (the next finished load is the main page), 1 at the main page,
// n > 1 n - 1 steps below it.
struct VZWebDepth {
  int _stackdepth = 0;
  QString _mainPageUrl;
  QString _prePageUrl;

  void reset() { _stackdepth = 0; }
  // A finished load of url.
  void loadFinished(const QString& url);
  // A back-or-forward navigation is about to start.
  void backOrForward() {
    if (_stackdepth > 1) --_stackdepth;
  }
  bool isFirstPage() const { return _stackdepth == 0 || _stackdepth == 1; }
};

class CustomWebView : public VZWebView {
  Q_OBJECT
 public:
  static constexpr char kBackTitle[] = "返回";
  static constexpr char kCloseTitle[] = "关闭";
  static constexpr char kBackPicture[] = "back_btn.png";
  static constexpr char kClientcountMarker[] = "client.html?action=Clientcount";
  static constexpr char kGetIsSdkMarker[] = "client.html?action=getIsSDK";
  static constexpr char kIdcountMarker[] = "client.html?action=idcount";
  static constexpr char kStatisticsPath[] = "/q";
  static constexpr int kGotoLocationDelayMs = 300;

  explicit CustomWebView(QWidget* parent = nullptr);
  ~CustomWebView() override;

  // Resets the depth and loads url (a new request of the engine's defaults).
  void loadRequest(const QUrl& url);
  // Loads url keeping the depth.
  void loadNextRequest(const QUrl& url);
  // The bar's back button: asks the page's goback() first, then steps back in the page or the app.
  void goBackInWebview();
  void updateCurNaviBack();
  void updateCurNaviTitle();
  void setDefaultTitle(const QString& title) { _defaultTitle = title; }
  void recoveryTitle();
  bool isFirstPage() const { return m_depth.isFirstPage(); }
  void setCloseNaviLeft();
  void closePopView();
  // Back to the first history entry, then 300 ms later the page location is replaced by url.
  void gotoLocation(const QString& url);
  // Opens the quote page for a stock link by the selected tab; true when it opened it.
  bool checkNeedGotoFenshiPage(const QString& url);

  // Road of the page bridge: queues "Clientcount" and "getIsSDK" for the end of the load, forwards
  // "idcount".
  void doClientProtocolEvent(const QString& url) override;
  void clientProtocolAction(const QString& url);
  void clientProtocolActionIdcount(const QString& url);
  void doJS_URL();
  // A GET of url nobody waits for.
  static void referWebCbas(const QUrl& url);
  static VZWebParams dictionaryWithSeparator(const QString& text, const QString& separator,
                                             const QString& delimiter) {
    return VZReadWebParams(text, separator, delimiter, true);
  }

  bool canChangeNavItemAndTitle() const { return _canChangeNavItemAndTitle; }
  void setCanChangeNavItemAndTitle(bool on) { _canChangeNavItemAndTitle = on; }
  // Not kept: the hosting object clears it before it goes.
  CustomWebDelegate* customWebDelegate() const { return _customWebDelegate; }
  void setCustomWebDelegate(CustomWebDelegate* delegate) { _customWebDelegate = delegate; }

  int stackdepth() const { return m_depth._stackdepth; }
  const QString& mainPageUrl() const { return m_depth._mainPageUrl; }
  bool clientStatistics() const { return _bClientStatistics; }
  const QString& webTitle() const { return _webTitleStr; }
  const QStringList& pendingBridgeUrls() const { return _needDoJS_URL; }
  // The last load that ended was stopped (by StopLoading or by a newer load).
  bool LastLoadStopped() const { return m_bLastLoadStopped; }
  // The URL of the page the view shows now, as its load decisions see it.
  QString currentUrlText() const { return url().toString(QUrl::FullyEncoded); }

 protected:
  // The load decision of one navigation (the platform's shouldStartLoadWithRequest).
  virtual bool shouldStartLoad(const VZWebNavigation& navigation);
  virtual void webViewDidStartLoad();
  virtual void webViewDidFinishLoad();
  virtual void webViewDidFailLoad(int errorCode);

 private:
  void initSelf();
  void loadEnded(const VZWebLoadingInfo& info);
  void answer(const QString& callback, const QString& text);

  bool _canChangeNavItemAndTitle = true;
  QString _webTitleStr;
  QPointer<VZButton> _customBackBtn;
  QPointer<VZBarButtonItem> m_backItem;
  QPointer<VZBarButtonItem> m_closeItem;
  QStringList _needDoJS_URL;
  bool _bClientStatistics = false;
  VZWebDepth m_depth;
  QString _defaultTitle;
  CustomWebDelegate* _customWebDelegate = nullptr;
  bool m_bLastLoadStopped = false;
};
