// The home side's web views: MainPageAdView, the home web portal screen of page 2790 (loaded while the
// advert switch is on, kept across appearances and loaded again only after a failure or when the page
// asked for it with its refresh marker; App Store links leave the app; the first page's end posts
// "UpdateAvatarSuccess"), and MainPageAdBrowser, a browser page that builds a new web view on each
// appearance and loads the address of a public value (its nib's hidden label "key", default
// "MainPageAdUrl"; page 2051 reads "MyZoneUrl").
#pragma once

#include <QPointer>
#include <QString>

#include "pages/web/web_view_ex.h"
#include "ui/comp_view.h"

// The portal address: base, "appver=" version, "&for=" the customisation id (with a build record),
// "&userid=" the user id (with an id convertor), each value percent-encoded; no "?" is added.
struct VZPortalSource {
  QString base;
  QString versionCode;
  bool hasRecord = false;
  QString customisationId;
  bool hasConvertor = false;
  QString userId;
};
QString VZPortalUrl(const VZPortalSource& source);
// What the portal does with a navigation: the refresh marker asks for a reload next time; an App Store
// link (with "&type=appstore") is opened outside, the address before the marker.
struct VZPortalNavigation {
  bool load = true;
  bool refresh = false;
  QString outside;
};
VZPortalNavigation VZPortalNavigationOf(const QString& url);

class MainPageAdView : public CompView, public CustomWebDelegate {
  Q_OBJECT
 public:
  static constexpr char kAddressKey[] = "MainPageAd";
  static constexpr char kRefreshMarker[] = "close_newwindow_refresh_passport";
  static constexpr char kAppStoreMarker[] = "&type=appstore";
  static constexpr char kNotifyAvatar[] = "UpdateAvatarSuccess";
  static constexpr int kWebViewTag = 1;

  explicit MainPageAdView(QWidget* parent = nullptr);
  MainPageAdView(VZNibDecoding, QWidget* parent);
  ~MainPageAdView() override;

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;

  void loadWebRequest();
  static QString portalUrl();
  std::optional<bool> shouldStartLoadWithRequest(CustomWebView* view, const QUrl& url, int type) override;
  void webViewExDidFinishLoad(CustomWebView* view) override;

  WebViewEx* webView() const { return _webViewMyZone; }
  bool freshPending() const { return _bFresh; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<WebViewEx> _webViewMyZone;
  bool _bFresh = false;
};

class MainPageAdBrowser : public CompView, public CustomWebDelegate {
  Q_OBJECT
 public:
  static constexpr char kUrlKeyLabel[] = "key";
  static constexpr char kDefaultUrlKey[] = "MainPageAdUrl";
  static constexpr int kWebViewTag = 1;

  explicit MainPageAdBrowser(QWidget* parent = nullptr);
  MainPageAdBrowser(VZNibDecoding, QWidget* parent);
  ~MainPageAdBrowser() override;

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;

  void loadWebRequest();
  const QString& urlKey() const { return m_urlKey; }
  WebViewEx* webView() const { return _myZoneWebBrowser; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<WebViewEx> _myZoneWebBrowser;
  QString m_urlKey = QString::fromLatin1(kDefaultUrlKey);
};
