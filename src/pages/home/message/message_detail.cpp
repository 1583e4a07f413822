#include "pages/home/message/message_detail.h"

#include <QCoreApplication>
#include <QFont>

#include "app/app_customisation.h"
#include "app/app_frame.h"
#include "app/local_url_config.h"
#include "app/ui_public_proxy.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/home/message/message_center_base.h"
#include "pages/news/news_list_rules.h"
#include "services/url_cache.h"
#include "ui/look.h"

namespace {

constexpr char kDetailSegment[] = "default";
constexpr char kEmptyDocument[] = "document.close();document.open();";
const QColor kSourceAndTime(Qt::gray);

QFont DetailFont(const char* family, int size, bool bold = false) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(size);
  font.setBold(bold);
  return font;
}

QString AppVersion() {
  if (CVZAppFrame* frame = VZGetAppFrame()) {
    if (DINGZHIINFOR* record = frame->GetDingzhiInfor(); record && !record->m_strAppVersion.IsEmpty())
      return CopyVZStringToNsString(&record->m_strAppVersion);
  }
  return QCoreApplication::applicationVersion();
}

}  // namespace

MessageDetail::MessageDetail(QWidget* parent) : CompView(parent) {}
MessageDetail::MessageDetail(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

MessageDetail::~MessageDetail() {
  if (_pWebView) {
    _pWebView->StopLoading();
    _pWebView->setCustomWebDelegate(nullptr);
  }
}

QString MessageDetail::pageValue(const char* key) const {
  return _pageData ? _pageData->value(QString::fromLatin1(key)).toString() : QString();
}

void MessageDetail::willAppear() {
  CompView::willAppear();
  QX_Setting_Vars_Proxy::SetVariableValue(kVZMessageBack, 1, kDetailSegment);
  initView();
  if (_pWebView) {
    _pWebView->setDefaultTitle(QString::fromUtf8(kVZMessageDetailTitle));
    _pWebView->setCustomWebDelegate(this);
    _pWebView->setCanChangeNavItemAndTitle(true);
  }
}

void MessageDetail::initView() {
  if (_pageData && _pageData->contains(QStringLiteral("isGuJia"))) _isGuJia = pageValue("isGuJia");
  if (_isGuJia.isEmpty()) return;
  if (_isGuJia == QLatin1String("1"))
    showNative();
  else
    showWeb();
}

QLabel* MessageDetail::makeLabel(QPointer<QLabel>& label, const QRectF& frame, const QString& text,
                                 const QColor& colour, const QFont& font) {
  if (!label) label = new QLabel(_gujiaView);
  label->setGeometry(frame.toRect());
  label->setText(text);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(colour.name()));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->show();
  return label;
}

void MessageDetail::showNative() {
  if (!_gujiaView) {
    _gujiaView = new VZView(this);
    _gujiaView->setStyleSheet(QStringLiteral("background: transparent;"));
  }
  _gujiaView->setFrame(QRectF(QPointF(0, 0), frame().size()));
  // The label's tab stops would push the name out of its 100 points: the tabs show as blanks.
  makeLabel(_lblSource, QRectF(10, 10, 100, 20), QString::fromUtf8(kVZMessageSource).replace('\t', ' '),
            kSourceAndTime, DetailFont("Helvetica", kVZDetailFontSize));
  makeLabel(_lblTime, QRectF(100, 10, 160, 20), pageValue("rtime"), kSourceAndTime,
            DetailFont("Helvetica", kVZDetailFontSize));
  QLabel* content = makeLabel(_lblContent, QRectF(10, 35, 300, frame().height() - 35), pageValue("title"),
                              Qt::black, DetailFont("Helvetica", kVZDetailFontSize, true));
  content->setWordWrap(true);
  // Sized to its text.
  content->setFixedHeight(content->heightForWidth(300));
  if (_pWebView) _pWebView->hide();
  _gujiaView->show();
  _gujiaView->raise();
}

void MessageDetail::showWeb() {
  if (!_pWebView) {
    _pWebView = new CustomWebView(this);
    _pWebView->setGeometry(QRect(QPoint(0, 0), size()));
    _pWebView->setCustomWebDelegate(this);
  }
  _pWebView->setCustomWebDelegate(this);
  if (_gujiaView) _gujiaView->hide();
  _pWebView->setGeometry(QRect(QPoint(0, 0), size()));
  _pWebView->show();
  _pWebView->raise();
  webRequest();
}

QString MessageDetail::createUrl() const {
  const QString url = pageValue("url");
  if (!url.isEmpty()) return QString::fromLatin1(QUrl(url).toEncoded());
  const QString seq = pageValue("seq");
  if (seq.isEmpty()) return {};
  const std::optional<QString> format =
      LocalURLConfig::sharedInstance()->getLocalURLStringByKey(QString::fromLatin1(kVZMessageDetailUrlKey));
  if (!format) return {};
  // The configured format takes the seq and the app version, each encoded as a query value.
  const std::optional<QString> filled =
      VZFillNewsFormat(*format, QStringLiteral("@@"),
                       {QString::fromLatin1(QUrl::toPercentEncoding(seq)),
                        QString::fromLatin1(QUrl::toPercentEncoding(AppVersion()))});
  return filled ? QString::fromLatin1(QUrl(*filled).toEncoded()) : QString();
}

void MessageDetail::webRequest() {
  if (!_pWebView) return;
  _pWebView->StopLoading();
  _pURL = QUrl();
  const QString address = createUrl();
  if (address.isEmpty()) return;
  _pURL = QUrl(address);
  _fstLoad = true;
  QX_UI_Public_Proxy::SetCurTitle(QString::fromUtf8(kVZMessageDetailTitle), QString());
  _pWebView->gotoLocation(address);
}

std::optional<bool> MessageDetail::shouldStartLoadWithRequest(CustomWebView*, const QUrl& url, int) {
  VZURLRequest request;
  request.url = url;
  _curUrlCached = QX_UI_Public_Proxy::checkCacheValidForRequest(request);
  return true;
}

void MessageDetail::webViewExDidStartLoad(CustomWebView* view) {
  QX_UI_Public_Proxy::RemoveErrorViewForWebViewFailLoad();
  if (_fstLoad && !_curUrlCached) {
    ++m_overlays;
    QX_UI_Public_Proxy::AddLoadingViewForWebViewStartLoading(view);
  } else {
    ++m_spinners;
    setParentViewWaitViewActivity(true);
  }
  _curUrlCached = false;
  _fstLoad = false;
}

void MessageDetail::webViewExDidFinishLoad(CustomWebView* view) {
  setParentViewWaitViewActivity(false);
  QX_UI_Public_Proxy::RemoveLoadingViewForWebViewLoaded();
  if (!view) return;
  view->updateCurNaviTitle();
  if (view->isFirstPage())
    view->recoveryTitle();
  else
    view->updateCurNaviBack();
}

void MessageDetail::webViewExdidFailLoadWithError(CustomWebView* view) {
  QX_UI_Public_Proxy::RemoveLoadingViewForWebViewLoaded();
  QX_UI_Public_Proxy::AddErrorViewForWebViewFailLoad(view);
}

void MessageDetail::willDisappear() {
  if (_pWebView && _pWebView->isVisible()) {
    _pWebView->RunScript(QString::fromLatin1(kEmptyDocument));
    _pWebView->hide();
  }
  if (_gujiaView) _gujiaView->hide();
  if (_pWebView) {
    _pWebView->setCanChangeNavItemAndTitle(false);
    _pWebView->setCustomWebDelegate(nullptr);
  }
}
