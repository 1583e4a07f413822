// webViewCacheIdPage: the general web page of the settings side (pages 2008, 2009, 2022 and 2250). What
// it loads follows one number the opening page leaves in the public value "SystemConfig_CacheId": 0 the
// address in "webview_url", 1 to 4 the address of string 20001 to 20004, 2022 the feedback page (built
// from the URL table's "Suggestion" and the build's description, or the link tapped there last), 5 and
// above the web component page of that id (WebViewEx::loadWithCacheId). The title comes from the page
// data ("PageTitleKey"); leaving blanks the page.
#pragma once

#include <QPointer>
#include <QString>

#include "pages/web/web_view_ex.h"
#include "ui/comp_view.h"

// What a cache id loads.
enum class VZCacheIdLoad { Nothing, PublicUrl, StringUrl, Feedback, Component };
VZCacheIdLoad VZCacheIdLoadOf(int cacheId);

// The URL with one more query parameter: unchanged when the URL, name or value is empty or the name
// occurs anywhere in the URL; else "?" (no query yet) or "&" (a query not ending in "?"), name=value.
// The value is percent-encoded as a query component.
QString VZAddParameterToUrl(const QString& url, const QString& name, const QString& value);

// What the feedback address is built from.
struct VZFeedbackSource {
  QString suggestionUrl;
  // Without a build record only the platform goes in.
  bool hasRecord = false;
  QString appVersion;
  QString customisationId;
  // The device description: lines "MAC=…", "sysVer=…" among others.
  QString deviceInfo;
  QString serverAddress;
};
// The feedback start address: Suggestion?platform=iphone&appver=V&for=ID&type=MAC&sdkn=SYS&serverAddr=A
// (a missing device line leaves its parameter out, not the "&" around it), spaces removed, values
// percent-encoded. Empty without a Suggestion address.
QString VZFeedbackStartUrl(const VZFeedbackSource& source);
// The value of the line starting with key (e.g. "MAC=") in a CR LF text; null without such a line.
QString VZLineValue(const QString& text, const QString& key);

class webViewCacheIdPage : public CompView, public CustomWebDelegate {
  Q_OBJECT
 public:
  static constexpr char kCacheIdKey[] = "SystemConfig_CacheId";
  static constexpr char kUrlKey[] = "webview_url";
  static constexpr char kTitleKey[] = "PageTitleKey";
  static constexpr char kChangeTitleKey[] = "bChangeTitleByWebView";
  static constexpr char kGotoTypeKey[] = "typeOfGotoWebview";
  static constexpr char kFeedbackTitle[] = "意见反馈";
  static constexpr char kSuggestionKey[] = "Suggestion";
  static constexpr int kFirstUrlString = 20000;

  explicit webViewCacheIdPage(QWidget* parent = nullptr);
  webViewCacheIdPage(VZNibDecoding, QWidget* parent);
  ~webViewCacheIdPage() override;

  void initWebView();
  void loadWebRequest();
  void requestData(bool queue) override;
  void getLastLinkUrl();

  std::optional<bool> shouldStartLoadWithRequest(CustomWebView* view, const QUrl& url, int type) override;

  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;

  WebViewEx* webView() const { return _mainWebView; }
  const QString& pageTitleString() const { return _pageTitleString; }
  const QString& lastLinkUrl() const { return _lastLinkUrl; }
  const QString& tempStrLink() const { return _tempStrLink; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void loadEscaped(const QString& url);

  QPointer<WebViewEx> _mainWebView;
  QString _pageTitleString = QStringLiteral("--");
  bool _bChangeTitleByWebView = false;
  QString _lastLinkUrl;
  QString _tempStrLink;
};

// Registers the page's nib class (once).
void VZRegisterCacheIdWebPageClass();
