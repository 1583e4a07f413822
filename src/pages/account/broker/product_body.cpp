#include "pages/account/broker/product_body.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextDocument>

#include "config/page_ids.h"
#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "pages/account/broker/broker_rules.h"
#include "pages/account/broker/content_http.h"
#include "platform/preview/document_preview.h"
#include "platform/ui/navigation_item.h"
#include "platform/web/web_view.h"
#include "ui/look.h"
#include "ui/tooles.h"

namespace {

const QRect kHtmlFrame(0, 60, 320, 317);
// The title's and the time's left edge in the nib.
constexpr int kBodyMargin = 10;

}  // namespace

QString VZAttachmentFolder() {
  return QString::fromStdString(VZPlatformDocumentsFolder()) + '/' + QLatin1String(kVZAttachmentFolder);
}

void VZCleanAttachmentFolder(const QString& folder, const QDateTime& now) {
  QDir dir(folder);
  if (!dir.exists() && !QDir().mkdir(folder)) {
    Fun_Vz_Trace_ToFile("product body: cannot make %s", folder.toUtf8().constData());
    return;
  }
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
    // The last write is the end of the download that made the file (Linux cannot set a birth time).
    if (!VZAttachmentIsFresh(file.lastModified(), now)) QFile::remove(file.absoluteFilePath());
  }
}

ProductBody::ProductBody(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_http(new VZContentGet(this)) {
  m_folder = VZAttachmentFolder();
  if (!VZPlatformDocumentsFolder().empty()) VZCleanAttachmentFolder(m_folder, QDateTime::currentDateTime());
}

ProductBody::~ProductBody() {
  if (m_downLoad) m_downLoad->setDelegate(nullptr);
  if (m_preview) m_preview->finish();
}

void ProductBody::awakeFromNib(const VZNib& nib) {
  labelTitle = nib.Find<QLabel>("labelTitle");
  labelTime = nib.Find<QLabel>("labelTime");
  textViewDetail = nib.Find<QPlainTextEdit>("textViewDetail");
  rightBarButtonItem = nib.Find<VZBarButtonItem>("rightBarButtonItem");
  if (rightBarButtonItem)
    connect(rightBarButtonItem, &VZBarButtonItem::triggered, this, &ProductBody::barButtonCliked);
}

void ProductBody::willAppear() {
  CompView::willAppear();
  if (labelTitle) labelTitle->setWordWrap(true);
  if (textViewDetail) {
    textViewDetail->setReadOnly(true);
    QFont font = textViewDetail->font();
    font.setPixelSize(kVZBodyFontSize);
    textViewDetail->setFont(font);
    // The body's text lines up with the title and time above it, 10 points in from the page's edges.
    textViewDetail->document()->setDocumentMargin(kBodyMargin);
  }
  initVariable();
  requestData();
}

void ProductBody::initVariable() {
  const VZPageData& data = getPageData();
  if (data && !data->isEmpty()) {
    const bool protection = getPageId() == kPageProtectionBody || getPageId() == kPageProtectionItemBody;
    m_productId = data->value(protection ? "content" : "productId").toString();
    m_isHaveAttachment = data->value("haveAttachment").toString();
    m_attachmentType = data->value("attachmentType").toString();
    const QString name = data->value("productName").toString();
    VZSetPageTitleOf(this, protection && name.isEmpty() ? data->value("title").toString() : name);
    m_fileName = VZAttachmentFileName(name, m_attachmentType);
    m_filePath = m_folder + '/' + m_fileName;
  }
  if (rightBarButtonItem) {
    rightBarButtonItem->setEnabled(m_isHaveAttachment.toInt() != 0);
    rightBarButtonItem->setTitle(QString::fromUtf8(kVZAttachmentButtonTitle));
  }
}

void ProductBody::requestData() {
  QString url;
  const int page = getPageId();
  if (page == kPageProtectionBody) {
    url = VZContentAddress(kVZContentServerKey) +
          QStringLiteral("/qszx/front/public/content.php?file=%1").arg(m_productId);
  } else if (page == kPageProtectionItemBody) {
    const QString format = VZContentString(kVZProtectionBodyStringId);
    if (format.isEmpty()) return;
    url = VZFillContentFormat(format, {m_productId}).value_or(QString());
    if (url.isEmpty()) return;
  } else {
    url =
        VZContentAddress(kVZContentSiteKey) + QStringLiteral("/iPhone/product/info/%1.html").arg(m_productId);
  }
  const int generation = ++m_nGeneration;
  QPointer<ProductBody> self(this);
  m_http->get(url, [self, generation](const std::optional<QByteArray>& body) {
    if (self && body && generation == self->m_nGeneration) self->takeAnswer(*body);
  });
}

void ProductBody::takeAnswer(const QByteArray& body) {
  const QString text = QString::fromUtf8(body);
  const int page = getPageId();
  if (page == kPageProtectionBody || page == kPageProtectionItemBody) {
    const VZPageData& data = getPageData();
    if (labelTime && data) labelTime->setText(data->value("updatetime").toString());
    if (labelTitle && data) labelTitle->setText(data->value("title").toString());
    if (textViewDetail) textViewDetail->setPlainText(text);
    if (page == kPageProtectionItemBody) showHtml(text);
    return;
  }
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) {
    Fun_Vz_Trace_ToFile("product body: the answer for %s is no object", m_productId.toUtf8().constData());
    return;
  }
  const QJsonObject answer = doc.object();
  m_fileAddress = answer.value("attachment").toString();
  if (labelTime) labelTime->setText(answer.value("publishTime").toString());
  const VZDescription description = VZSplitDescription(answer.value("description").toString());
  if (labelTitle) labelTitle->setText(description.title);
  if (textViewDetail) textViewDetail->setPlainText(description.body);
}

void ProductBody::showHtml(const QString& html) {
  if (textViewDetail) textViewDetail->hide();
  if (!m_webView) {
    m_webView = new VZWebView(this);
    m_webView->setGeometry(kHtmlFrame);
    // Only links the user taps leave for the system; the body itself stays here.
    m_webView->SetNavigationHook([](const VZWebNavigation& navigation) {
      if (navigation.type != kVZWebNavigationLinkClicked) return true;
      if (navigation.url.isValid()) tooles::OpenUrl(navigation.url.toString());
      return false;
    });
  }
  m_webView->LoadHtml(html);
  m_webView->show();
  m_webView->raise();
}

void ProductBody::barButtonCliked() {
  if (m_isHaveAttachment.toInt() == 0 || m_filePath.isEmpty()) return;
  if (QFileInfo::exists(m_filePath))
    openDocAndPdf();
  else
    fileDownLoad();
}

void ProductBody::fileDownLoad() {
  if (m_downLoad) {
    m_downLoad->setDelegate(nullptr);
    m_downLoad->deleteLater();
  }
  m_downLoad = new DownloadManager(this);
  m_downLoad->title = m_fileName;
  m_downLoad->fileURL = QUrl(m_fileAddress);
  m_downLoad->fileName = m_filePath;
  m_downLoad->setDelegate(this);
  m_downLoad->start();
}

void ProductBody::downloadManagerDataDownloadFinished(const QString&) {
  openDocAndPdf();
}

void ProductBody::downloadManagerDataDownloadFailed(const QString& message) {
  Fun_Vz_Trace_ToFile("product body: the attachment download failed: %s", message.toUtf8().constData());
}

void ProductBody::openDocAndPdf() {
  if (m_preview) return;
  QPointer<ProductBody> self(this);
  m_preview = VZDocumentPreview::Present(m_filePath, this, [self] {
    if (self) self->m_preview = nullptr;
  });
}
