#include "pages/account/broker/download_manager.h"

#include <QFile>
#include <QNetworkReply>
#include <QPushButton>

#include <cstdio>

#include "kit/vz_trace.h"
#include "pages/account/broker/broker_rules.h"
#include "platform/network_access.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image_plus.h"

namespace {

constexpr double kAlertHeight = 136;

}  // namespace

DownloadManager::DownloadManager(QObject* parent) : QObject(parent), m_manager(new VZNetworkAccess(this)) {}

DownloadManager::~DownloadManager() {
  m_delegate = nullptr;
  if (m_reply) cancelLoadAction();
}

void DownloadManager::start() {
  if (!fileURL.isValid() || fileURL.isEmpty() || m_reply) return;
  m_part.setFileName(fileName + QLatin1String(kVZPartSuffix));
  if (!m_part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    Fun_Vz_Trace_ToFile("download: cannot make %s", m_part.fileName().toUtf8().constData());
    return;
  }
  m_currentSize = 0;
  m_total.reset();
  m_bResponded = m_bWriteFailed = false;
  m_reply = m_manager->get(QNetworkRequest(fileURL));
  connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadManager::onResponse);
  connect(m_reply, &QNetworkReply::readyRead, this, &DownloadManager::onData);
  connect(m_reply, &QNetworkReply::finished, this, &DownloadManager::onFinished);
  createProgressionAlertWithMessage(title);
}

void DownloadManager::createProgressionAlertWithMessage(const QString& alertTitle) {
  auto* alert = new VZAlertView(alertTitle, QString::fromUtf8(kVZDownloadMessage), nullptr, QString());
  m_progressView = new QProgressBar(alert);
  m_progressView->setGeometry(30, 80, 225, 9);
  m_progressView->setRange(0, 1000);
  m_progressView->setValue(0);
  m_progressView->setTextVisible(false);
  m_sizeLabel = new QLabel(alert);
  m_sizeLabel->setObjectName(QStringLiteral("sizeLabel"));
  m_sizeLabel->setProperty("tag", 1);
  m_sizeLabel->setGeometry(90, 90, 225, 40);
  m_sizeLabel->setStyleSheet(QStringLiteral("background: transparent; color: white; font-size: 12px;"));
  auto* cancel = new QPushButton(alert);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  cancel->setGeometry(235, 4, 38, 37);
  cancel->setFlat(true);
  cancel->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  cancel->setIcon(QIcon(
      QPixmap::fromImage(UIImagePlus::imageNamed(QString::fromLatin1(kVZDownloadCancelImage)).image())));
  cancel->setIconSize(QSize(38, 37));
  connect(cancel, &QPushButton::clicked, this, &DownloadManager::cancelLoadAction);
  m_alert = alert;
  alert->show();
  // The panel is as high as its message; the bar and the size label need room below it.
  QRectF frame = alert->frame();
  const double grow = std::max(0.0, kAlertHeight - frame.height());
  alert->setFrame(frame.adjusted(0, -grow / 2, 0, grow / 2));
  for (QWidget* part : {static_cast<QWidget*>(m_progressView), static_cast<QWidget*>(m_sizeLabel),
                        static_cast<QWidget*>(cancel)}) {
    part->show();
    part->raise();
  }
}

void DownloadManager::onResponse() {
  if (m_bResponded || !m_reply) return;
  m_bResponded = true;
  m_currentSize = 0;
  const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid() && length.toLongLong() >= 0) m_total = length.toLongLong();
  const QString disposition = m_reply->header(QNetworkRequest::ContentDispositionHeader).toString();
  const qsizetype at = disposition.indexOf(QLatin1String("filename="));
  if (at >= 0 && m_delegate)
    m_delegate->downloadManagerDidReceiveData(disposition.mid(at + 9).remove('"').trimmed());
}

void DownloadManager::onData() {
  if (!m_reply) return;
  onResponse();
  const QByteArray chunk = m_reply->readAll();
  m_currentSize += chunk.size();
  if (m_progressView && m_total && *m_total > 0)
    m_progressView->setValue(static_cast<int>(std::min<qint64>(1000, m_currentSize * 1000 / *m_total)));
  if (m_sizeLabel) m_sizeLabel->setText(progressText());
  writeToFile(chunk);
}

void DownloadManager::writeToFile(const QByteArray& data) {
  if (m_bWriteFailed) return;
  if (m_part.write(data) != data.size()) {
    m_bWriteFailed = true;
    Fun_Vz_Trace_ToFile("download: writing %s failed", m_part.fileName().toUtf8().constData());
  }
}

QString DownloadManager::progressText() const {
  return VZDownloadProgressText(m_currentSize, m_total);
}

void DownloadManager::onFinished() {
  if (!m_reply) return;
  onData();
  const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool whole = !m_total || m_currentSize == *m_total;
  if (m_reply->error() != QNetworkReply::NoError || status < 200 || status >= 300 || !whole ||
      m_bWriteFailed) {
    const QString why = m_reply->error() != QNetworkReply::NoError ? m_reply->errorString()
                                                                   : QStringLiteral("incomplete answer");
    endWith(false, why);
    return;
  }
  endWith(true, QString());
}

void DownloadManager::endWith(bool ok, const QString& message) {
  QPointer<QNetworkReply> reply = m_reply;
  m_reply = nullptr;
  if (reply) {
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  m_part.close();
  if (ok) {
    // One replacing rename: a kill leaves the old file or the new one, never neither.
    if (std::rename(QFile::encodeName(m_part.fileName()).constData(),
                    QFile::encodeName(fileName).constData()) != 0) {
      ok = false;
      Fun_Vz_Trace_ToFile("download: cannot rename to %s", fileName.toUtf8().constData());
    }
  }
  if (!ok) QFile::remove(m_part.fileName());
  if (m_alert) m_alert->dismissWithClickedButtonIndex(0, true);
  if (!m_delegate) return;
  if (ok)
    m_delegate->downloadManagerDataDownloadFinished(fileName);
  else if (!message.isEmpty())
    m_delegate->downloadManagerDataDownloadFailed(message);
}

void DownloadManager::cancelLoadAction() {
  if (!m_reply) {
    if (m_alert) m_alert->dismissWithClickedButtonIndex(0, true);
    return;
  }
  endWith(false, QString());
}
