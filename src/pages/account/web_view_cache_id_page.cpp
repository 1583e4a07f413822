/*
 * Shows one web document, chosen by a cache id kept among the app's public values. willAppear
 * first settles the feedback address from the page data and then calls loadWebRequest, which reads
 * the id and loads the feedback address, a component's page, a public URL or one from the string
 * table. requestData serves the feedback case and prefers a link remembered from an earlier
 * navigation over the composed address. willDisappear empties the view, so each appearance loads
 * again. The free functions build addresses and do not touch the view.
 */
#include "pages/account/web_view_cache_id_page.h"

#include <QRegularExpression>
#include <QResizeEvent>
#include <QUrl>

#include "app/app_customisation.h"
#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/local_url_config.h"
#include "app/ui_public_proxy.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/web/web_page_rules.h"
#include "platform/ui/nib.h"
#include "services/push_manager.h"
#include "services/ui_services.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"

namespace {

QString Text16(CVZString16* text) {
  return text ? CopyVZStringToNsString(text) : QString();
}

QString NoSpaces(QString text) {
  return text.remove(QLatin1Char(' '));
}

QString Encoded(const QString& value) {
  // Percent-encoding yields plain ASCII, so the Latin-1 conversion loses nothing.
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A text's truth the platform's way: the first non-space character is Y, y, T, t or a digit 1 to 9.
bool BoolValue(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  const QChar c = trimmed.at(0);
  return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

// The alert with the address shows only while the diagnostic alerts are on: the address may carry the
// user's name and ids.
bool DiagnosticsOn() {
  // Without a push manager the alerts count as off.
  return g_pPushManager && g_pPushManager->isNeedAlertThePushText();
}

}  // namespace

// The feedback id is tested first, so it wins over the range it falls in. Of the others, 5 and
// above load a component, 0 the public URL, 1 to 4 a string, and a negative id nothing.
VZCacheIdLoad VZCacheIdLoadOf(int cacheId) {
  if (cacheId == kVZFeedbackCacheId) return VZCacheIdLoad::Feedback;
  if (cacheId > 4) return VZCacheIdLoad::Component;
  if (cacheId == 0) return VZCacheIdLoad::PublicUrl;
  if (cacheId >= 1) return VZCacheIdLoad::StringUrl;
  return VZCacheIdLoad::Nothing;
}

// An empty part or a name the URL already contains returns the URL unchanged, so a parameter is
// not added twice. "a/b" with x=1 gives "a/b?x=1", and y=2 then gives "a/b?x=1&y=2"; after a
// closing "?" no "&" is added.
QString VZAddParameterToUrl(const QString& url, const QString& name, const QString& value) {
  if (url.isEmpty() || name.isEmpty() || value.isEmpty() || url.contains(name)) return url;
  QString out = url;
  if (!out.contains(QLatin1Char('?')))
    out += QLatin1Char('?');
  else if (!out.endsWith(QLatin1Char('?')))
    out += QLatin1Char('&');
  return out + name + QLatin1Char('=') + Encoded(value);
}

// Gives the rest of the first line that starts with the key. A null result means no such line,
// while a line with nothing after the key gives an empty string; callers tell the two apart with
// isNull.
QString VZLineValue(const QString& text, const QString& key) {
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
    if (line.startsWith(key)) return line.mid(key.size());
  }
  return QString();
}

QString VZFeedbackStartUrl(const VZFeedbackSource& source) {
  if (source.suggestionUrl.isEmpty()) return QString();
  QString url = VZAddParameterToUrl(NoSpaces(source.suggestionUrl), QStringLiteral("platform"),
                                    QStringLiteral("iphone"));
  // Without the customisation record the address ends after the platform parameter. With URL "u",
  // version 1.0, id 7, MAC ab, system 9 and server s:80 the result is
  // "u?platform=iphone&appver=1.0&for=7&type=ab&sdkn=9&serverAddr=s%3A80".
  if (source.hasRecord) {
    url = VZAddParameterToUrl(url, QStringLiteral("appver"), NoSpaces(source.appVersion));
    // Appended directly, so this parameter appears even with an empty value, which
    // VZAddParameterToUrl would drop.
    url += QStringLiteral("&for=") + Encoded(NoSpaces(source.customisationId)) + QLatin1Char('&');
    const QString mac = VZLineValue(source.deviceInfo, QStringLiteral("MAC="));
    if (!mac.isNull()) url += QStringLiteral("type=") + Encoded(NoSpaces(mac));
    url += QLatin1Char('&');
    const QString system = VZLineValue(source.deviceInfo, QStringLiteral("sysVer="));
    if (!system.isNull()) url += QStringLiteral("sdkn=") + Encoded(NoSpaces(system));
    url += QStringLiteral("&serverAddr=") + Encoded(NoSpaces(source.serverAddress));
  }
  return url;
}

webViewCacheIdPage::webViewCacheIdPage(QWidget* parent) : CompView(parent) {}

webViewCacheIdPage::webViewCacheIdPage(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent) {}

webViewCacheIdPage::~webViewCacheIdPage() {
  // The child view is destroyed later than this body and must not call back into it.
  if (_mainWebView) _mainWebView->setCustomWebDelegate(nullptr);
}

// One view is kept for the life of the page: a running load is stopped, the view is made only when
// missing, and the delegate is set again after willDisappear removed it.
void webViewCacheIdPage::initWebView() {
  if (_mainWebView) _mainWebView->stopLoading();
  if (!_mainWebView) {
    _mainWebView = new WebViewEx(this);
    _mainWebView->setGeometry(0, 0, width(), height());
  }
  _mainWebView->setCustomWebDelegate(this);
  if (_mainWebView->parentWidget() != this) _mainWebView->setParent(this);
  _mainWebView->show();
  _mainWebView->raise();
}

void webViewCacheIdPage::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  if (_mainWebView) _mainWebView->setGeometry(0, 0, width(), height());
}

void webViewCacheIdPage::loadEscaped(const QString& url) {
  // Tolerant parsing accepts characters that should have been escaped, and the encoded form
  // escapes them: a space becomes %20. The view must exist, so initWebView comes first.
  _mainWebView->loadRequest(QUrl(url, QUrl::TolerantMode).toString(QUrl::FullyEncoded));
}

void webViewCacheIdPage::loadWebRequest() {
  initWebView();
  if (!_mainWebView) return;
  // Every load keeps the caller's title unless the page may follow the document's: a wap page's own
  // title ("wap") is no name for the page.
  _mainWebView->setIsLoadWebTitle(_bChangeTitleByWebView);
  const QVariant stored = QX_UI_Public_Proxy::GetPublicValue(QLatin1String(kCacheIdKey));
  if (!stored.isValid()) {
    VZ_ASSERT_FAIL();
    return;
  }
  // Text that is not a number converts to 0 and so takes the public URL branch.
  const int cacheId = stored.toString().toInt();
  switch (VZCacheIdLoadOf(cacheId)) {
    case VZCacheIdLoad::Feedback:
      // Relies on willAppear having prepared the address before this load.
      requestData(false);
      return;
    case VZCacheIdLoad::Component:
      // A component page drops the composed feedback address, so requestData cannot return to it
      // by mistake.
      _lastLinkUrl.clear();
      _mainWebView->set_cacheId(cacheId);
      _mainWebView->loadWithCacheId(_mainWebView->cacheId());
      return;
    case VZCacheIdLoad::PublicUrl: {
      const QString url = QX_UI_Public_Proxy::GetPublicValue(QLatin1String(kUrlKey)).toString();
      if (DiagnosticsOn())
        VZGetUiServices()->ShowAlert(QStringLiteral("web"), url, {QStringLiteral("ok")}, {});
      if (!url.isEmpty()) loadEscaped(url);
      return;
    }
    case VZCacheIdLoad::StringUrl: {
      // The ids 1 to 4 are offsets: id 1 reads the string at kFirstUrlString + 1. An empty string
      // loads nothing.
      const QString url = CopyVZStringToNsString(VZGetStringWithId(kFirstUrlString + cacheId));
      if (!url.isEmpty()) loadEscaped(url);
      return;
    }
    case VZCacheIdLoad::Nothing:
      return;
  }
}

void webViewCacheIdPage::requestData(bool) {
  if (!_mainWebView) return;
  _mainWebView->stopLoading();
  // The remembered link wins, which brings the user back to where the feedback pages were left.
  if (!_tempStrLink.isEmpty()) {
    _mainWebView->loadRequest(_tempStrLink);
    return;
  }
  if (_lastLinkUrl.isEmpty()) {
    VZ_ASSERT_FAIL();
    return;
  }
  _mainWebView->loadRequest(_lastLinkUrl);
}

void webViewCacheIdPage::getLastLinkUrl() {
  VZFeedbackSource source;
  source.suggestionUrl = LocalURLConfig::sharedInstance()
                             ->getLocalURLStringByKey(QLatin1String(kSuggestionKey))
                             .value_or(QString());
  // Without a configured address _lastLinkUrl keeps its previous value.
  if (source.suggestionUrl.isEmpty()) return;
  // The frame and its record may both be absent; the address then carries the platform alone.
  if (CVZAppFrame* frame = VZGetAppFrame()) {
    if (DINGZHIINFOR* record = frame->GetDingzhiInfor()) {
      source.hasRecord = true;
      source.appVersion = Text16(&record->m_strAppVersion);
      source.customisationId = Text16(&record->m_strEdition);
      source.deviceInfo = Text16(record->GetDeviceInfo());
      source.serverAddress = Text16(record->GetCurAddr());
    }
  }
  _lastLinkUrl = VZFeedbackStartUrl(source);
}

std::optional<bool> webViewCacheIdPage::shouldStartLoadWithRequest(CustomWebView*, const QUrl& url,
                                                                   int type) {
  if (url.isEmpty()) return false;
  // Only navigations of type 0 are remembered, in encoded form, for requestData to load again.
  if (type == 0) _tempStrLink = url.toString(QUrl::FullyEncoded);
  return true;
}

void webViewCacheIdPage::willAppear() {
  CompView::willAppear();
  if (_pageData) {
    // The value "1" asks for a fresh start: it is removed so that it works once, the remembered
    // link is forgotten and the address is composed anew.
    if (_pageData->value(QLatin1String(kGotoTypeKey)).toString() == QLatin1String("1")) {
      _pageData->remove(QLatin1String(kGotoTypeKey));
      _tempStrLink.clear();
      getLastLinkUrl();
    } else {
      const QString title = _pageData->value(QLatin1String(kTitleKey)).toString();
      const bool feedback = title == QString::fromUtf8(kFeedbackTitle);
      // The remembered link is kept only for the feedback title; under any other title, or with no
      // link, the address is composed again.
      if (_tempStrLink.isEmpty() || !feedback)
        getLastLinkUrl();
      else
        _lastLinkUrl = _tempStrLink;
    }
  }
  if (_mainWebView) _mainWebView->setCustomWebDelegate(this);
  // Comes last because the feedback branch loads the address chosen above.
  loadWebRequest();
}

void webViewCacheIdPage::didAppear() {
  CompView::didAppear();
  // Both keys are needed, and the value must be present and false, before the caller's title is
  // fixed; otherwise _pageTitleString stays as it was.
  if (_pageData && _pageData->contains(QLatin1String(kChangeTitleKey)) &&
      !BoolValue(_pageData->value(QLatin1String(kChangeTitleKey)).toString()) &&
      _pageData->contains(QLatin1String(kTitleKey))) {
    _bChangeTitleByWebView = false;
    _pageTitleString = _pageData->value(QLatin1String(kTitleKey)).toString();
  }
  // The title is set only when the direct parent is a PageView.
  if (auto* page = qobject_cast<PageView*>(parentWidget())) page->setTitle(_pageTitleString, QString());
}

void webViewCacheIdPage::willDisappear() {
  if (_mainWebView) {
    // Detached first, so that stopping and the empty document below are not reported to this page.
    _mainWebView->setCustomWebDelegate(nullptr);
    _mainWebView->stopLoading();
    _mainWebView->loadHtmlString(QStringLiteral(""));
  }
  if (auto* page = qobject_cast<PageView*>(parentWidget())) page->setTitle(QStringLiteral(""), QString());
  CompView::willDisappear();
}

void VZRegisterCacheIdWebPageClass() {
  // A repeated call leaves the first registration in place. Both strings must stay the same, or
  // the check would not find what was registered.
  if (VZNibClassRegistry::IsRegistered(QStringLiteral("webViewCacheIdPage"))) return;
  VZRegisterNibClass<webViewCacheIdPage>("webViewCacheIdPage");
}
