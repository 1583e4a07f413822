/*
 * Shows two server-delivered pages by saving each as a local copy and loading it through the app's
 * own scheme. WebFXBase sends the page request, and setData either stores and shows the page or,
 * while the subclass has a pending flag set, hands the answer to takeResult. WebFXCX sends its
 * follow-up after a page has loaded, WebFXCP when a link in the page is followed. Page and
 * follow-up requests share one request id, so the flag is all that tells their answers apart and
 * must be set before sending.
 */
#include "trade/fund/web_fx.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "kit/app_paths.h"
#include "kit/vz_file.h"
#include "platform/web/web_profile.h"
#include "platform/web/web_view.h"
#include "platform/web_scheme.h"
#include "services/ui_services.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_logout.h"
#include "trade/kit/trade_request.h"
#include "ui/qs_config_loader.h"

namespace {

// This marker includes the caret because it is searched for in page text. The two below leave it
// out, since they are matched against an encoded address where the caret may be escaped;
// AfterMarker adds it after decoding.
constexpr char kInfoMarker[] = "action=req_risk_info^";
constexpr char kAskMarker[] = "action=req_risk_ask";
constexpr char kAlertMarker[] = "action=risk_ask_alert";
constexpr char kHtmlEnd[] = "</html>";
// Octal file mode: read and write for the owner, nothing for others.
constexpr int kOwnerOnly = 0600;

// QStringDecoder is invalid when Qt has no codec of that name; the bytes are then read as UTF-8,
// which keeps at least the ASCII parts intact.
QString FromGb18030(const QByteArray& bytes) {
  QStringDecoder decoder("GB18030");
  return decoder.isValid() ? QString(decoder(bytes)) : QString::fromUtf8(bytes);
}

// The text after marker^ in the percent-unescaped address; none without it.
std::optional<QString> AfterMarker(const QString& address, const char* marker) {
  const QString full = QString::fromLatin1(marker) + QLatin1Char('^');
  const int at = address.indexOf(full);
  if (at < 0) return std::nullopt;
  return address.mid(at + full.size());
}

}  // namespace

std::optional<QVariantMap> VZWebFXAnswer(const CVZStuffTextStruct& text) {
  const std::string bytes = VZTextAnswerBytes(text);
  if (bytes.empty()) return std::nullopt;
  // QJsonDocument reads UTF-8 only, so the text is converted from GB18030 to QString and then to
  // UTF-8 before parsing.
  const QString json = FromGb18030(QByteArray::fromStdString(bytes));
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonValue extend = document.object().value(QStringLiteral("extend_return"));
  if (!extend.isObject()) return std::nullopt;
  return extend.toObject().toVariantMap();
}

std::optional<QByteArray> VZWebFXPage(const QVariantMap& result) {
  const QVariant data = result.value(QStringLiteral("data"));
  if (data.typeId() != QMetaType::QString) return std::nullopt;
  // Aborting on errors makes a damaged answer yield none instead of a partly decoded page that
  // would overwrite the saved copy.
  const auto decoded =
      QByteArray::fromBase64Encoding(data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  QByteArray page = *decoded;
  const int end = page.indexOf(kHtmlEnd);
  // sizeof counts the terminating zero, so 8 - 1 gives the 7 characters of the tag. With the tag
  // found at 100 the page is cut to 107 bytes; without the tag it stays whole.
  if (end >= 0) page.truncate(end + int(sizeof kHtmlEnd) - 1);
  return page;
}

std::optional<QString> VZWebFXInfoValue(const QString& html) {
  const QString marker = QString::fromLatin1(kInfoMarker);
  const int at = html.indexOf(marker);
  if (at < 0) return std::nullopt;
  const int start = at + marker.size();
  const int quote = html.indexOf(QLatin1Char('"'), start);
  if (quote < 0) return std::nullopt;
  QString value = html.mid(start, quote - start);
  // Serialized HTML writes an ampersand in an attribute as "&amp;", so removing "amp;" restores
  // it: "a=1&amp;b=2" becomes "a=1&b=2".
  value.remove(QStringLiteral("amp;"));
  return value;
}

// JSON escaping keeps quotes, backslashes and line breaks in server text from ending the literal
// early. The arguments 1, C3 and 40 give afterTest("1","C3", "40");
QString VZWebFXAfterTest(const QStringList& arguments) {
  QStringList literals;
  for (const QString& a : arguments) {
    // A JSON array of one string gives the string's literal between its brackets.
    const QByteArray array = QJsonDocument(QJsonArray{a}).toJson(QJsonDocument::Compact);
    literals << QString::fromUtf8(array.mid(1, array.size() - 2));
  }
  QString call = QStringLiteral("afterTest(");
  for (int i = 0; i < literals.size(); ++i)
    call += (i == 0 ? QString() : i == 1 ? QStringLiteral(",") : QStringLiteral(", ")) + literals[i];
  return call + QStringLiteral(");");
}

QString VZWebFXRetcode(const QVariantMap& result) {
  const QVariant code = result.value(QStringLiteral("retcode"));
  if (code.typeId() == QMetaType::Double) return QString::number(code.toDouble(), 'g', 15);
  return code.toString();
}

// Empty when the documents folder is not known; callers test for that before they touch a file.
QString VZWebFXFilePath(const char* name) {
  const std::string folder = VZPlatformDocumentsFolder();
  return folder.empty() ? QString()
                        : QDir(QString::fromStdString(folder)).filePath(QString::fromLatin1(name));
}

// The path must stay a slash plus the bare name, because the resolver in VZInstallWebFXPages
// compares it exactly.
QUrl VZWebFXFileUrl(const char* name) {
  QUrl url;
  url.setScheme(QString::fromLatin1(kVZWebCacheScheme));
  url.setHost(QString::fromLatin1(kWebFXHost));
  url.setPath(QLatin1Char('/') + QString::fromLatin1(name));
  return url;
}

void VZRemoveWebFXFiles() {
  for (const char* name : {kWebFXLevelFile, kWebFXAskFile}) {
    const QString path = VZWebFXFilePath(name);
    if (!path.isEmpty()) QFile::remove(path);
  }
}

// Both pages call this on inflating. The static flag keeps the logout step from being added a
// second time.
void VZInstallWebFXPages() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Only the two copies are served; any other path of the host is refused.
  VZWebProfile::SetHostResolver(QString::fromLatin1(kWebFXHost), [](const QUrl& url) {
    for (const char* name : {kWebFXLevelFile, kWebFXAskFile})
      if (url.path() == QLatin1Char('/') + QString::fromLatin1(name)) return VZWebFXFilePath(name);
    return QString();
  });
  VZAddTradeLogoutStep(VZRemoveWebFXFiles);
}

// The shared part.

WebFXBase::WebFXBase(int requestId, const char* pageLine, const char* fileName, QWidget* parent)
    : CompView(parent), m_nRequestId(requestId), m_pageLine(pageLine), m_fileName(fileName) {}

WebFXBase::WebFXBase(int requestId, const char* pageLine, const char* fileName, VZNibDecoding decoding,
                     QWidget* parent)
    : CompView(decoding, parent), m_nRequestId(requestId), m_pageLine(pageLine), m_fileName(fileName) {}

// Both members are created only when missing, so a repeated call keeps the existing web view and
// back button. Subclasses call this first because they attach their hooks to the web view made
// here.
void WebFXBase::onFinishInflate() {
  CompView::onFinishInflate();
  VZInstallWebFXPages();
  if (!_webpage) {
    _webpage = new VZWebView(this, VZWebProfileKind::kApp, VZWebPageSettings());
    _webpage->setGeometry(rect());
    _webpage->show();
  }
  if (!_pNaviBackBtn) _pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
}

void WebFXBase::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  QX_UI_Public_Proxy::SetCurTitle(
      config ? config->getPageTitle(config->openFund(), page ? *page : QVariantMap(), getPageId())
             : QString(),
      QString());
}

void WebFXBase::willDisappear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
}

void WebFXBase::onClickGoBack() {
  QX_UI_Public_Proxy::GoBack();
}

void WebFXBase::requestData(bool queued) {
  sendUrl(QString::fromLatin1(m_pageLine), queued);
}

// Carries page requests and follow-ups alike, under the same request id; only the wt_url value and
// the queueing differ.
void WebFXBase::sendUrl(const QString& value, bool queued) {
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestWeb, getPageId(), getInstanceId(), queued,
                  VZRequestText(getInstanceId(), m_nRequestId).line("wt_url", value));
}

void WebFXBase::runScript(const QString& script) {
  if (_webpage) _webpage->RunScript(script);
}

void WebFXBase::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTextData()) return;
  const std::optional<QVariantMap> result = VZWebFXAnswer(*static_cast<CVZStuffTextStruct*>(answer));
  if (!result) return;
  // Must come before the page branch: a follow-up's result is not a page, and treating it as one
  // would at best be dropped and at worst replace the saved copy.
  if (pending()) {
    takeResult(*result);
    return;
  }
  const std::optional<QByteArray> page = VZWebFXPage(*result);
  const QString path = VZWebFXFilePath(m_fileName);
  if (!page || path.isEmpty()) return;
  // The copy must be complete on disk before the load, since the web view fetches it through the
  // resolver. If writing fails, nothing is loaded and the view keeps what it shows.
  if (!VZWriteFileAtomically(path.toStdString(), page->constData(), size_t(page->size()), kOwnerOnly)) return;
  if (_webpage) _webpage->LoadUrl(VZWebFXFileUrl(m_fileName));
}

// The risk level page.

WebFXCX::WebFXCX(QWidget* parent)
    : WebFXBase(kRequestIdFundRiskLevel, kWebFXLevelLine, kWebFXLevelFile, parent) {}

WebFXCX::WebFXCX(VZNibDecoding decoding, QWidget* parent)
    : WebFXBase(kRequestIdFundRiskLevel, kWebFXLevelLine, kWebFXLevelFile, decoding, parent) {}

void WebFXCX::onFinishInflate() {
  WebFXBase::onFinishInflate();
  _bReqInfo = false;
  // Each finished load reads the page's markup back and searches it for an info request. The
  // script result arrives later through a callback, and an invalid one is ignored.
  if (_webpage)
    _webpage->SetLoadFinishedHook([this](bool, int) {
      if (_webpage)
        _webpage->RunScript(QStringLiteral("document.documentElement.innerHTML"),
                            [this](const QVariant& html) {
                              if (html.isValid()) requestInfo(html.toString());
                            });
    });
}

void WebFXCX::willAppear() {
  requestData(true);
}

void WebFXCX::requestInfo(const QString& html) {
  // The pending flag goes with the info request only: a load that names none keeps the next page answer.
  const std::optional<QString> value = VZWebFXInfoValue(html);
  if (!value) return;
  // Set before sending, so that the answer can't arrive while setData would still take it for a
  // page.
  _bReqInfo = true;
  sendUrl(*value, false);
}

// The flag is cleared first, whatever the result says, so the next answer is read as a page again.
// The page's script is called only for code "1" with a level present.
void WebFXCX::takeResult(const QVariantMap& result) {
  _bReqInfo = false;
  if (VZWebFXRetcode(result) != QLatin1String("1")) return;
  const QString level = result.value(QStringLiteral("jj_fxjb_cur")).toString().trimmed();
  // A missing score passes an empty text.
  const QString score = result.value(QStringLiteral("jj_fxjb_score")).toString().trimmed();
  if (level.isEmpty()) return;
  runScript(VZWebFXAfterTest({VZWebFXRetcode(result), level, score}));
}

// The questionnaire.

WebFXCP::WebFXCP(QWidget* parent) : WebFXBase(kRequestIdFundRiskAsk, kWebFXAskLine, kWebFXAskFile, parent) {}

WebFXCP::WebFXCP(VZNibDecoding decoding, QWidget* parent)
    : WebFXBase(kRequestIdFundRiskAsk, kWebFXAskLine, kWebFXAskFile, decoding, parent) {}

void WebFXCP::onFinishInflate() {
  WebFXBase::onFinishInflate();
  _bSubmit = false;
  // Starts as true so that the first appearance loads the questionnaire.
  _isBackByClickBtn = true;
  if (_webpage)
    _webpage->SetNavigationHook([this](const VZWebNavigation& n) { return shouldStartLoad(n.url); });
}

// Loads only on the first appearance, or after the back button or an accepted submission.
// Returning in another way keeps the page, and with it the answers already entered.
void WebFXCP::willAppear() {
  if (_isBackByClickBtn) requestData(true);
  _isBackByClickBtn = false;
}

void WebFXCP::onClickGoBack() {
  _isBackByClickBtn = true;
  WebFXBase::onClickGoBack();
}

void WebFXCP::submitAnswer(const QString& text) {
  _bSubmit = true;
  sendUrl(text, false);
}

// Links carrying a marker are commands to the app, so they are refused as navigation even when no
// text follows the caret. The submitted answers are unescaped as GB18030, the alert text as UTF-8.
// An address ending in "action=req_risk_ask%5Eabc" submits "abc".
bool WebFXCP::shouldStartLoad(const QUrl& url) {
  if (url.isEmpty()) return false;
  const QByteArray address = url.toEncoded();
  if (address.contains(kAskMarker)) {
    if (const auto text = AfterMarker(FromGb18030(QByteArray::fromPercentEncoding(address)), kAskMarker))
      submitAnswer(*text);
    return false;
  }
  if (address.contains(kAlertMarker)) {
    const auto text = AfterMarker(QString::fromUtf8(QByteArray::fromPercentEncoding(address)), kAlertMarker);
    if (text)
      if (IVZUiServices* ui = VZGetUiServices())
        ui->ShowAlert(QStringLiteral("提示信息"), *text, QStringList{QStringLiteral("确定")}, nullptr);
    return false;
  }
  return true;
}

// On acceptance the reload flag is set before leaving, so the next visit starts with a fresh
// questionnaire. Any other code stays on the page and passes only that code to its script, for
// example afterTest("0");
void WebFXCP::takeResult(const QVariantMap& result) {
  _bSubmit = false;
  if (VZWebFXRetcode(result) == QLatin1String("1")) {
    _isBackByClickBtn = true;
    QX_UI_Public_Proxy::GogoPageWithId(kPageFundRiskLevel, QString());
    return;
  }
  runScript(VZWebFXAfterTest({VZWebFXRetcode(result)}));
}
