// DownloadManager: one attachment over one GET, written to "<file>.part" as it arrives (emptied first) and
// renamed to the file only when the whole answer came; a failure or a cancel removes the part, so a broken
// download never stands as the attachment. A progress alert with a cancel button shows the KB received
// (of the total when the answer names its length). Main thread only.
#pragma once

#include <QFile>
#include <QLabel>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QUrl>

#include <optional>

#include "platform/ui/alert_view.h"

class QNetworkAccessManager;

inline constexpr char kVZDownloadMessage[] = "附件下载中...";
inline constexpr char kVZDownloadCancelImage[] = "cancel.png";
inline constexpr char kVZPartSuffix[] = ".part";

class DownloadManagerDelegate {
 public:
  virtual ~DownloadManagerDelegate() = default;
  virtual void downloadManagerDataDownloadFinished(const QString& /*path*/) {}
  virtual void downloadManagerDataDownloadFailed(const QString& /*message*/) {}
  virtual void downloadManagerDidReceiveData(const QString& /*suggestedName*/) {}
};

class DownloadManager : public QObject {
  Q_OBJECT

 public:
  explicit DownloadManager(QObject* parent = nullptr);
  ~DownloadManager() override;

  QString title;
  QUrl fileURL;
  // The full path of the target file.
  QString fileName;
  void setDelegate(DownloadManagerDelegate* delegate) { m_delegate = delegate; }

  // Nothing without an address or when the part file cannot be made.
  void start();
  void cancelLoadAction();

  bool isRunning() const { return m_reply != nullptr; }
  qint64 currentSize() const { return m_currentSize; }
  std::optional<qint64> totalFileSize() const { return m_total; }
  QString progressText() const;
  VZAlertView* progressAlertView() const { return m_alert; }

 private:
  void createProgressionAlertWithMessage(const QString& title);
  void onResponse();
  void onData();
  void onFinished();
  // Ends the transfer: the part goes, the alert closes.
  void endWith(bool ok, const QString& message);
  void writeToFile(const QByteArray& data);

  DownloadManagerDelegate* m_delegate = nullptr;
  QNetworkAccessManager* m_manager = nullptr;
  QPointer<QNetworkReply> m_reply;
  QFile m_part;
  bool m_bResponded = false;
  bool m_bWriteFailed = false;
  qint64 m_currentSize = 0;
  std::optional<qint64> m_total;
  QPointer<VZAlertView> m_alert;
  QPointer<QProgressBar> m_progressView;
  QPointer<QLabel> m_sizeLabel;
};
