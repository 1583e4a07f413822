// VZPushManager: the app's one push-notification object. It registers for remote notifications, binds the
// device token with the user's name and id at the push server (an HTTP GET on a thread of its own
// whenever one of them changes), keeps its state in "pushInfo.plist", and turns received payloads into an
// alert and a sound or straight into navigation to a quote page, a news article or the first page.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <mutex>
#include <optional>
#include <vector>

class CCollectUserBehavior;
class QThread;

// What the push manager asks of the app frame and the facade above it. The frame installs an
// implementation; without one the manager answers as without a frame.
class IVZPushUpcalls {
 public:
  virtual ~IVZPushUpcalls() = default;
  // The URL table's address of the key; nothing when the table has none. Called from sync threads too.
  virtual std::optional<QString> GetLocalURLString(const QString& key) = 0;
  // The app's bundle identifier (the "appid" of the binding).
  virtual QString GetBundleIdentifier() = 0;
  // The text of the key in the bundle's string table "NormalNames"; the key itself when it is missing.
  virtual QString GetNormalName(const QString& key) = 0;
  // Message read flags (QX_Middle_Public_Proxy::GetMsgHadRead / SetMsgHadRead).
  virtual int GetMsgHadRead(int messageId) = 0;
  virtual void SetMsgHadRead(int messageId) = 0;
  // The frame's usage collector; null without a frame.
  virtual CCollectUserBehavior* GetCollectUserBehavior() = 0;
};

class CNoPushUpcalls : public IVZPushUpcalls {
 public:
  std::optional<QString> GetLocalURLString(const QString&) override { return std::nullopt; }
  QString GetBundleIdentifier() override { return QString(); }
  QString GetNormalName(const QString& key) override { return key; }
  int GetMsgHadRead(int) override { return 0; }
  void SetMsgHadRead(int) override {}
  CCollectUserBehavior* GetCollectUserBehavior() override { return nullptr; }
};

// Installs an implementation the caller keeps alive (null puts the do-nothing one back); returns the one
// installed before (never null).
IVZPushUpcalls* VZSetPushUpcalls(IVZPushUpcalls* upcalls);
IVZPushUpcalls* VZGetPushUpcalls();

// The state file, its keys and the values the manager writes.
inline constexpr char kPushInfoFile[] = "pushInfo.plist";
inline constexpr char kPushKeyDeviceToken[] = "deviceToken";
inline constexpr char kPushKeyEnvironment[] = "strSyncEnvironmentType";
inline constexpr char kPushKeyShouldSyncWhenRun[] = "strSyncShouldSyncWhenRun";
inline constexpr char kPushKeyNeedAlertText[] = "needAlertPushText";
// The bundle file whose key "pushEnvironment" names the push environment of the binding.
inline constexpr char kPushConfigFile[] = "pushConfig.plist";
inline constexpr char kPushConfigEnvironmentKey[] = "pushEnvironment";
inline constexpr char kPushDefaultEnvironment[] = "development=1";
// URL-table keys.
inline constexpr char kPushSyncServerKey[] = "SyncPushServer";
inline constexpr char kPushZixunDetailKey[] = "PushZixunDetail";
// The binding scheduled at start for stored state, and the time a binding request may take.
inline constexpr int kPushStartSyncDelayMs = 60000;
inline constexpr int kPushSyncTimeoutMs = 30000;

class VZPushManager : public QObject {
 public:
  // stateFile is "pushInfo.plist" in the platform's documents folder (DefaultStateFile); tests give one
  // in a temporary folder.
  explicit VZPushManager(const QString& stateFile = DefaultStateFile(), QObject* parent = nullptr);
  // Waits for running bindings.
  ~VZPushManager() override;

  // The parent folder of the app's document folder, where the state file lies; empty without a folder.
  static QString DefaultStateFile();

  void registerRomoteNotificy();
  void deviceTokenUpdated(const QString& token);
  void userNameUpdated(const QString& name, const QString& userId);
  std::optional<QString> getDeviceToken() const;
  std::optional<QString> getUserName() const;
  // Runs the binding on a thread of its own and returns at once.
  void syncPushInfo();
  void didReceiveRemoteNotification(const QVariantMap& payload);
  // The answer to a notification alert; the immediate answer passes index 1.
  void alertView(int buttonIndex);
  void ReSyncPush();
  void setNeedAlertThePushText();
  bool isNeedAlertThePushText() const;
  void simulatorToSendPush(const QVariantMap&) {}
  void saveData();
  void loadData();
  void environmentTypeCheck();

  // The binding URL for these values (the base already carries a query).
  static QString BuildSyncUrl(const QString& base, const QString& userId, const QString& userName,
                              const QString& token, const QString& environment, const QString& appId);
  // Percent-encoding of the binding: UTF-8, escaping every character but letters, digits and "-._~".
  static QString EncodeParameter(const QString& value);
  // A sound name of a payload that may name a file of the bundle: no separator, no "..".
  static bool IsPlainSoundName(const QString& name);

  // Inspection for the debug menu and tests.
  QVariantMap PushInfo() const;
  QString LastSyncUrl() const;
  QString Environment() const;
  const QVariantList& PendingPayloads() const { return m_pUserInfoBackAry; }
  const QString& CurrentStockCode() const { return m_pStrCurStockCode; }
  const std::optional<QString>& JumpWebUrl() const { return m_pStrJumpWebUrl; }
  const QTimer& StartSyncTimer() const { return m_startSyncTimer; }
  // Bindings started and not yet finished.
  int RunningSyncs() const;
  // Waits for every running binding to end (tests, shutdown).
  void WaitForSyncs();

 private:
  void RunSync();
  void ShowDiagnosticAlert(const QString& title, const QString& message);
  void RecordPushAction(const std::vector<int>& numbers, bool clearFirst);
  void ReapFinishedSyncs();
  bool DiagnosticsOn() const;
  void SaveLocked();

  QVariantList m_pUserInfoBackAry;
  QVariantMap m_pPushInfo;
  std::optional<QString> m_pDeviceToken;
  std::optional<QString> m_pUserName;
  std::optional<QString> m_pUserId;
  std::optional<QString> m_pPushEnvironmentType;
  QString m_pLastSyncUrl;
  QString m_pStrCurStockCode;
  std::optional<QString> m_pStrJumpWebUrl;

  QString m_strStateFile;
  // Guards the state dictionary, the texts and the last sync URL, which sync threads read and write.
  mutable std::mutex m_mutex;
  QTimer m_startSyncTimer;
  mutable std::mutex m_syncsMutex;
  std::vector<QThread*> m_syncs;
};
