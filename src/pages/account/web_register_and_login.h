// WebRegisterAndLogin: the login and registration page 2001, a pop-up. It shows "m_login.html" (the
// updated copy of the document folder, else the bundle's, else the remote one) in a web view and serves
// the page as its bridge: the page's requests go to the quote server as request texts and every answer
// comes back to its script function receive; the page may ask for the SMS composer and a phone call,
// and its "client.html" page jumps open the native login (2002), registration (2003) and password help
// (2059). The navigation bar follows the page ('tolvaleftButton', 'tolvarightButton'); the current user
// id and account are handed to the script, the last login name pre-fills the form; every appearance
// starts one update pass of the page's files.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>

#include "pages/web/custom_web_view.h"
#include "platform/sms_composer.h"
#include "ui/comp_view.h"

class VZBarButtonItem;
class VZLoginPageUpdater;
class WebRegisterAndLogin;

// The page's web view: bridge links of its page go to the component, and only while its main frame shows
// a login page.
class VZLoginWebView : public CustomWebView {
  Q_OBJECT
 public:
  explicit VZLoginWebView(WebRegisterAndLogin* owner);
  void doClientProtocolEvent(const QString& url) override;

 private:
  QPointer<WebRegisterAndLogin> m_owner;
};

class WebRegisterAndLogin : public CompView, public CustomWebDelegate, public IVZSmsComposeDelegate {
  Q_OBJECT
 public:
  static constexpr int kLoadTimeoutSeconds = 30;
  static constexpr int kCloseDelayMs = 500;
  static constexpr char kDefaultTitle[] = "青禾岭";
  static constexpr char kLoginParam[] = "Login";
  static constexpr char kNameElement[] = "m_1a1001006";

  explicit WebRegisterAndLogin(QWidget* parent = nullptr);
  WebRegisterAndLogin(VZNibDecoding, QWidget* parent);
  ~WebRegisterAndLogin() override;

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void setData(CVZStuffBaseStruct* answer) override;

  void webRequest();
  void startThreadToUpdatePage();
  void refreshNavigation();
  void setNavigationTilte(const QString& title);
  void setLeftNavigation(const QString& title, const QString& action);
  void setRightNavigation(const QString& title, const QString& action);
  void clickLeftNavigation();
  void clickRightNavigation();
  void titleBarClick(const QString& action);
  void afterClose();
  void close();
  static void clearCookies();

  // The bridge: a link of the page (percent-encoded as the view saw it). True when it was the bridge's.
  bool handleBridgeLink(const QString& url);
  using CompView::requestData;
  void requestData(bool queue, const QString& frameId, const QString& pageId, const QString& buffer);
  void sendSMS(const QString& receiver, const QString& content);
  void makePhone(const QString& number);
  void messageComposeViewController(VZSmsComposer* controller, VZSmsComposeResult result) override;

  // The web view's hosting object.
  std::optional<bool> shouldStartLoadWithRequest(CustomWebView* view, const QUrl& url,
                                                 int navigationType) override;
  void webViewExDidStartLoad(CustomWebView* view) override;
  void webViewExDidFinishLoad(CustomWebView* view) override;
  void webViewExdidFailLoadWithError(CustomWebView* view) override;

  // Whether the page the view shows now is one the bridge serves.
  bool servesCurrentPage() const;
  CustomWebView* webView() const { return _webView; }
  const QString& basePath() const { return _basePath; }
  const QString& baseCachePath() const { return _baseCachePath; }
  const QString& webPath() const { return _webPath; }
  const QString& leftAction() const { return _leftAction; }
  const QString& rightAction() const { return _rightAction; }
  bool needGoBack() const { return _needGoBack; }
  // The URL webRequest loads now.
  QUrl loginPageUrl() const;
  // The latest scripts run in the page, in order (tests).
  const QStringList& scripts() const { return m_scripts; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void runScript(const QString& script);
  // The view shows the login page itself, not a page it led to.
  bool showsLoginPage() const;
  bool onLoginPage() const;
  VZBarButtonItem* makeItem(const QString& title, bool left);

  QPointer<VZLoginWebView> _webView;
  QString _basePath;
  QString _baseCachePath;
  QString _webPath;
  std::shared_ptr<VZLoginPageUpdater> m_updater;
  QString _leftAction;
  QString _rightAction;
  bool _needGoBack = false;
  bool isChangeAccount = false;
  QPointer<VZBarButtonItem> m_leftItem;
  QPointer<VZBarButtonItem> m_rightItem;
  QStringList m_scripts;
};
