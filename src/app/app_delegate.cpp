/*
 * Turns application events into calls on the entry object, the push manager and the lifecycle
 * functions. A launch creates the entry once; the full launch path then starts listening for push
 * payloads and may schedule the payload that started the app. Later payloads come through the
 * handlers set in the constructor, are marked with the current foreground and active flags, and go
 * on to the push manager. State changes become paired background and foreground calls, and
 * termination stops the listening before it destroys the entry.
 */
#include "app/app_delegate.h"

#include <QGuiApplication>
#include <QTimer>

#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/app_lifecycle.h"
#include "app/application_calls.h"
#include "app/entry.h"
#include "app/main_window.h"
#include "platform/notification_center.h"
#include "platform/push_delivery.h"
#include "services/push_manager.h"
#include "services/ui_services.h"

namespace {

// These spellings are the keys the push manager receives, so correcting one here alone would
// change what it is handed.
constexpr char kPayloadStartFromPush[] = "isAppStartFromPush";
constexpr char kPayloadInForeground[] = "isInForground";
constexpr char kPayloadActive[] = "isActive";
constexpr char kPayloadNotActive[] = "notActive";
// A push that started the app reaches the push manager after the start sequence has made it.
constexpr int kLaunchPushDelayMs = 3000;

}  // namespace

VZTolvaAppDelegate::VZTolvaAppDelegate(bool canResign, QObject* parent)
    : QObject(parent), m_bCanResign(canResign) {
  // The cast gives null when there is no application object or it has no GUI; then neither state
  // changes nor quitting reach the delegate by themselves.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(app, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState state) { OnApplicationStateChanged(state); });
    QObject::connect(app, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
  }
  // The push delivery calls the delegate as the platform would.
  VZPushDelivery::Handlers handlers;
  handlers.didRegister = [this](const QString& token) {
    didRegisterForRemoteNotificationsWithDeviceToken(token);
  };
  handlers.didFailToRegister = [this](const QString& error) {
    didFailToRegisterForRemoteNotificationsWithError(error);
  };
  handlers.didReceive = [this](const QVariantMap& payload) { didReceiveRemoteNotification(payload); };
  VZPushDelivery::Default()->SetHandlers(std::move(handlers));
}

VZTolvaAppDelegate::~VZTolvaAppDelegate() {
  VZPushDelivery* delivery = VZPushDelivery::Default();
  // The handlers capture this delegate, while the delivery object is shared and reached through
  // Default(), so they must be cleared before the delegate's memory goes.
  delivery->SetHandlers({});
  delivery->StopListening();
}

void VZTolvaAppDelegate::ListenForPushPayloads() {
  // Payloads arrive only for an app that uses push, in its own document folder.
  const QString name = VZPushDelivery::DefaultServerName();
  if (!g_pPushManager || name.isEmpty()) return;
  VZPushDelivery::Default()->Listen(name);
}

// The guard is the global flag, not m_pEntry, so both launch methods may run in either order and
// still make one entry.
void VZTolvaAppDelegate::CreateEntryOnce() {
  if (g_bHasLaunch) return;
  m_pEntry = std::make_unique<VZEntry>();
  m_pEntry->show();
  g_bHasLaunch = 1;
}

bool VZTolvaAppDelegate::didFinishLaunchingWithOptions(const QVariantMap& options) {
  g_bLocalApp = 1;
  // The phone's app-rating prompt has no desktop counterpart; nothing is configured or told here.
  CreateEntryOnce();
  ListenForPushPayloads();
  if (options.contains(kVZLaunchOptionRemoteNotification)) {
    QVariantMap payload = options.value(kVZLaunchOptionRemoteNotification).toMap();
    payload.insert(kPayloadStartFromPush, QStringLiteral("Yes"));
    if (g_pPushManager) {
      // Passing this as the context drops the timer if the delegate is destroyed first. The
      // manager is tested again on firing because it may have gone during the wait.
      QTimer::singleShot(kLaunchPushDelayMs, this, [payload] {
        if (g_pPushManager) g_pPushManager->didReceiveRemoteNotification(payload);
      });
    }
    g_bHasLoginOnce = 1;
  }
  // The application badge and the navigation-bar appearance have no desktop counterpart.
  return true;
}

void VZTolvaAppDelegate::applicationDidFinishLaunching() {
  g_bLocalApp = 1;
  CreateEntryOnce();
}

bool VZTolvaAppDelegate::handleOpenURL(const QString& url) {
  if (url.isEmpty()) return false;
  // Acted on at the next start event, through the frame's open-URL timer.
  ApplicationCallsManager::sharedInstance()->parseURL(url);
  return true;
}

void VZTolvaAppDelegate::applicationDidReceiveMemoryWarning() {}

// A second call finds no entry and does nothing. VZAppWillTerminate runs while the entry still
// exists; the reset comes last.
void VZTolvaAppDelegate::applicationWillTerminate() {
  if (!m_pEntry) return;
  // The socket lies in the document folder, which goes with the entry.
  VZPushDelivery::Default()->StopListening();
  VZAppWillTerminate();
  m_pEntry.reset();
}

void VZTolvaAppDelegate::applicationDidEnterBackground() {
  VZAppDidEnterBackground();
}

void VZTolvaAppDelegate::applicationWillEnterForeground() {
  VZAppWillEnterForeground();
}

// Strips angle brackets and spaces from both ends, then the spaces left inside: "<0a1b 2c3d>"
// gives from 1 and to 10, then "0a1b2c3d". A text of nothing but those characters gives an empty
// token.
QString VZTolvaAppDelegate::CleanDeviceToken(const QString& description) {
  int from = 0;
  int to = description.size();
  auto trimmed = [](QChar c) { return c == '<' || c == '>' || c == ' '; };
  while (from < to && trimmed(description[from])) ++from;
  while (to > from && trimmed(description[to - 1])) --to;
  QString token = description.mid(from, to - from);
  token.remove(' ');
  return token;
}

void VZTolvaAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QString& tokenDescription) {
  if (g_pPushManager) g_pPushManager->deviceTokenUpdated(CleanDeviceToken(tokenDescription));
}

void VZTolvaAppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString& errorDescription) {
  if (!g_pPushManager || !g_pPushManager->isNeedAlertThePushText()) return;
  VZGetUiServices()->ShowAlert(QStringLiteral("push register failed"), errorDescription,
                               {QStringLiteral("cancle")}, {});
}

// Works on a copy. The foreground key is written either way, but just one of the two activity keys
// is added: foreground and inactive gives isInForground "Yes" and notActive "Yes", without
// isActive.
QVariantMap VZTolvaAppDelegate::MarkReceivedPayload(const QVariantMap& payload, bool inForeground,
                                                    bool active) {
  QVariantMap marked = payload;
  marked.insert(kPayloadInForeground, inForeground ? QStringLiteral("Yes") : QStringLiteral("NO"));
  marked.insert(active ? kPayloadActive : kPayloadNotActive, QStringLiteral("Yes"));
  return marked;
}

void VZTolvaAppDelegate::didReceiveRemoteNotification(const QVariantMap& payload) {
  if (!payload.isEmpty() && g_pPushManager) {
    // Active as the app itself counts it: offscreen and VNC runs never resign.
    g_pPushManager->didReceiveRemoteNotification(
        MarkReceivedPayload(payload, g_bInForground != 0, g_bAppActiove != 0));
  }
  // The badge has no desktop counterpart.
}

// m_bInBackground pairs the calls: hidden followed by suspended goes to the background once, and
// becoming active without an earlier background does nothing. Merely inactive matches neither
// branch. The return mirrors the departure, with the active notice last.
void VZTolvaAppDelegate::OnApplicationStateChanged(int state) {
  if (!m_bCanResign) return;
  if ((state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) && !m_bInBackground) {
    m_bInBackground = true;
    VZNotificationCenter::Default().Post(kVZNotifyWillResignActive);
    applicationDidEnterBackground();
  } else if (state == Qt::ApplicationActive && m_bInBackground) {
    m_bInBackground = false;
    applicationWillEnterForeground();
    VZNotificationCenter::Default().Post(kVZNotifyDidBecomeActive);
  }
}

// Posts the notice without a state change, which the state handler does only on a return from the
// background.
void VZTolvaAppDelegate::PostDidBecomeActive() {
  VZNotificationCenter::Default().Post(kVZNotifyDidBecomeActive);
}
