// The application delegate: the only code the platform calls at launch and for application-wide
// changes. It makes the entry object once, hands calls from other apps and push callbacks on, and turns
// the Qt application's state changes and its end into the resign, background, foreground, become-active
// and terminate steps.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class VZEntry;

// The launch option that holds a push payload the app was started with.
inline constexpr char kVZLaunchOptionRemoteNotification[] = "remoteNotification";

class VZTolvaAppDelegate : public QObject {
 public:
  // Whether the app can leave the foreground at all: false for offscreen and VNC runs, which never
  // resign.
  explicit VZTolvaAppDelegate(bool canResign, QObject* parent = nullptr);
  ~VZTolvaAppDelegate() override;

  // Launch: flags, the entry object (once per process), listening for push payloads, a launch push
  // payload. Options may hold a push payload under kVZLaunchOptionRemoteNotification.
  bool didFinishLaunchingWithOptions(const QVariantMap& options);
  void applicationDidFinishLaunching();
  // A call from another app; false without a URL.
  bool handleOpenURL(const QString& url);
  void applicationDidReceiveMemoryWarning();
  void applicationWillTerminate();
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
  // The token as the platform describes it ("<0a1b 2c3d>"); reaches the push manager as bare hex digits.
  void didRegisterForRemoteNotificationsWithDeviceToken(const QString& tokenDescription);
  void didFailToRegisterForRemoteNotificationsWithError(const QString& errorDescription);
  void didReceiveRemoteNotification(const QVariantMap& payload);
  void testCaseTimer() {}

  // Qt's state changes: hidden or suspended resigns and enters the background; active after that enters
  // the foreground and becomes active. Inactive (keyboard focus lost) changes nothing.
  void OnApplicationStateChanged(int state);
  // The app became active for the first time after launching.
  void PostDidBecomeActive();

  VZEntry* entry() const { return m_pEntry.get(); }
  bool isInBackground() const { return m_bInBackground; }

  // "<0a1b 2c3d>" → "0a1b2c3d": strips "<", ">" and blanks at both ends, then every blank.
  static QString CleanDeviceToken(const QString& description);
  // The payload handed to the push manager for a push that arrives while running.
  static QVariantMap MarkReceivedPayload(const QVariantMap& payload, bool inForeground, bool active);

 private:
  void CreateEntryOnce();
  void ListenForPushPayloads();

  std::unique_ptr<VZEntry> m_pEntry;
  bool m_bCanResign;
  bool m_bInBackground = false;
};
