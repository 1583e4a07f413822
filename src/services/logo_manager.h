// LogoManager: the dated splash pictures the server announces in the update answer. It keeps the list in
// "logo.dat", downloads each announced picture into the document folder, drops pictures whose time is
// over, and names the picture to show now. Main thread only.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

inline constexpr char kLogoListFile[] = "logo.dat";
// Latest version of a manager that has seen no list and no announcement.
inline constexpr int32_t kLogoInitialVersion = 1;

// One announced picture; the four texts as announced or stored.
struct LogoInfo {
  QString _picName;
  QString _startDate;
  QString _endDate;
  QString _picVer;
};

// Turns downloaded bytes into the PNG data stored for a picture; empty when they are no image. The app
// installs one that decodes images; without it only bytes that already are PNG data are stored.
class IVZLogoImageCodec {
 public:
  virtual ~IVZLogoImageCodec() = default;
  virtual QByteArray ToPng(const QByteArray& bytes) = 0;
};
IVZLogoImageCodec* VZSetLogoImageCodec(IVZLogoImageCodec* codec);
IVZLogoImageCodec* VZGetLogoImageCodec();

class LogoManager;

// One picture download; the manager owns it until its reply ends.
class LogoDownloader : public QObject {
 public:
  LogoDownloader(LogoManager* manager, QString logoName, QString url);
  ~LogoDownloader() override;

  void startDownload(QNetworkAccessManager* network);
  void cancelDownload();
  const QString& logoName() const { return _logoName; }

 private:
  void OnFinished();

  LogoManager* m_pManager;
  QString _logoName;
  QString _url;
  QByteArray activeDownload;
  QPointer<QNetworkReply> imageConnection;
};

class LogoManager : public QObject {
 public:
  explicit LogoManager(QObject* parent = nullptr);
  ~LogoManager() override;

  void initList();
  void saveList();
  void cleanList();
  void addOne(const LogoInfo& info, const QString& logoUrl);
  int32_t getLatestVersion() const { return _nLatestVersion; }
  // The picture to show now; empty when none qualifies.
  QString getPropreLogo() const;

  // A date text read in local time: "yyyy-MM-dd HH:mm:ss", or "yyyy-MM-dd" for the start of that day.
  // Any other text reads as the moment it is read, just after now (the operation's own moment).
  static QDateTime dateFromString(const QString& text, const QDateTime& now);
  // One line of logo.dat; nothing for an empty line.
  static std::unique_ptr<LogoInfo> fillLogoInfo(const QByteArray& line);
  // Appends the picture's line, without its line feed.
  static void fetchLogoInfo(const LogoInfo& info, QByteArray& out);
  // A name that names a file directly inside the document folder.
  static bool IsPlainPictureName(const QString& name);

  void imageDidFinishDownload(LogoDownloader* downloader);
  void destroyAll();

  const std::vector<LogoInfo>& logoList() const { return _logoList; }
  // Downloads still running.
  int PendingDownloads() const { return static_cast<int>(m_downloads.size()); }

  // The moment the kit's clock reads now, as a local date and time.
  static QDateTime Now();

 private:
  int32_t _nLatestVersion = kLogoInitialVersion;
  std::vector<LogoInfo> _logoList;
  std::unique_ptr<QNetworkAccessManager> m_pNetwork;
  std::vector<std::unique_ptr<LogoDownloader>> m_downloads;
};
