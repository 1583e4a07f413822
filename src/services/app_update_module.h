// AppUpdateModule: asks the quote server (update query, request type 0x110000) whether a newer edition of
// the app exists, reads the XML answer (UpdateFileParser), offers or demands the update in an alert at
// most once a calendar day unless the user asked, logs the offer and the user's choice to the server, and
// hands the logo announcements of the answer to the splash-logo manager. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "services/logo_manager.h"

class CCollectUserBehavior;

// What the checker asks of the app frame and the platform above it. The app installs an implementation;
// without one the checker answers as without a frame and opens nothing.
class IVZAppUpdateUpcalls {
 public:
  virtual ~IVZAppUpdateUpcalls() = default;
  // The text of the key in the bundle's string table "NormalNames"; the key itself when it is missing.
  virtual QString GetNormalName(const QString& key) = 0;
  // A new component instance id (QX_Middle_Public_Proxy::GetComponentInstanceId); 0 without a frame.
  virtual unsigned short GetComponentInstanceId() = 0;
  // Sends a request text at once (QX_Middle_Public_Proxy::RequestSendSpecialAction); 0 without a frame.
  virtual int RequestSendSpecialAction(int pageId, int instanceId, const std::u16string& text) = 0;
  // The frame's usage collector; null without a frame.
  virtual CCollectUserBehavior* GetCollectUserBehavior() = 0;
  // The splash-logo manager (GetLogoManager); null when there is none.
  virtual LogoManager* GetLogoManager() = 0;
  // Opens an address outside the app (the desktop's browser). Only http and https addresses get here.
  virtual void OpenURL(const QUrl& url) = 0;
};

class CNoAppUpdateUpcalls : public IVZAppUpdateUpcalls {
 public:
  QString GetNormalName(const QString& key) override { return key; }
  unsigned short GetComponentInstanceId() override { return 0; }
  int RequestSendSpecialAction(int, int, const std::u16string&) override { return 0; }
  CCollectUserBehavior* GetCollectUserBehavior() override { return nullptr; }
  LogoManager* GetLogoManager() override { return nullptr; }
  void OpenURL(const QUrl&) override {}
};

IVZAppUpdateUpcalls* VZSetAppUpdateUpcalls(IVZAppUpdateUpcalls* upcalls);
IVZAppUpdateUpcalls* VZGetAppUpdateUpcalls();

// The update logs go under kPageSmsPasswordHelp; the tip shows once a day, by this record.
inline constexpr char16_t kUpdateTipPopRecord[] = u"LastUpDateTipPop";
// Recorded dates below this are not ours and allow the alert.
inline constexpr int kUpdateTipPopFirstDate = 20111223;

// Reads one update answer. Texts are each element's whole text; one holding a line feed is dropped.
class UpdateFileParser {
 public:
  // Parses the bytes synchronously; logo announcements go to logoManager (may be null) as they end.
  // true when the document was read to its end without error.
  bool startParse(const QByteArray& bytes, LogoManager* logoManager);

  const QString& strVer() const { return _strVer; }
  const QString& strUrl() const { return _strUrl; }
  const QString& strMsg() const { return _strMsg; }
  const QString& strTip() const { return _strTip; }
  const QString& strUpdateId() const { return _strUpdateId; }
  const QString& strPurpose() const { return _strPurpose; }
  const QString& strLogoUrl() const { return _strLogoUrl; }
  bool isSuccessLoad() const { return _bSuccessLoad; }

 private:
  QString _strVer;
  QString _strUrl;
  QString _strMsg;
  QString _strTip;
  QString _strUpdateId;
  QString _strPurpose;
  QString _strLogoUrl;
  std::unique_ptr<LogoInfo> _lf;
  bool _bSuccessLoad = false;
};

class AppUpdateModule {
 public:
  AppUpdateModule();
  ~AppUpdateModule();

  // Sends the update query through the communication manager; nothing without one.
  void requestUpdateFile();
  // The query's data: a 16-bit little-endian length, then the 8-bit text.
  static QByteArray BuildUpdateQuery(const QString& clientVersion, int32_t logoVersion);

  void setIsClick(bool click) { _bClick = click; }
  bool isClick() const { return _bClick; }

  bool loadAppupdateFile(const QByteArray& answer);
  bool checkIfNeedUpdate();
  void alertView(int buttonIndex);

  bool tipPopIntervalCheck(int interval);
  void setTipPopDate();
  // Inside trading hours, 09:00:00 to 15:30:00 local time, both ends included.
  static bool isTradingTime();

  const UpdateFileParser* parser() const { return _parser.get(); }

 private:
  void SendLog(const QString& log);

  std::unique_ptr<UpdateFileParser> _parser;
  std::atomic<bool> _bClick{false};
  // Lets an alert answered after the checker went do nothing.
  std::shared_ptr<int> m_alive;
};
