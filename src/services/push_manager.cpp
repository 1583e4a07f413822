/*
 * Binds this device and its user at a push server, and answers arriving push payloads. A new token
 * or user starts RunSync on its own thread, which sends a request only when token, name, user id
 * and environment are all present and the resulting URL differs from the last one. Payloads take a
 * separate path: didReceiveRemoteNotification presents them and appends them to
 * m_pUserInfoBackAry, and alertView answers the last one, possibly by opening a page. m_mutex
 * guards the binding state shared with the sync threads, m_syncsMutex the list of those threads;
 * the payload members have no lock.
 */
#include "services/push_manager.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>
#include <atomic>

#include "config/page_ids.h"
#include "kit/app_paths.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"
#include "platform/network_access.h"
#include "platform/plist.h"
#include "platform/push_delivery.h"
#include "services/collect_user_behavior.h"
#include "services/ui_services.h"

namespace {

CNoPushUpcalls g_pushManagerNoUpcalls;
// Atomic because RunSync reads it on sync threads while another implementation may be installed.
std::atomic<IVZPushUpcalls*> g_pushManagerPUpcalls{nullptr};

constexpr int kAllNotificationTypes =
    kVZNotificationTypeBadge | kVZNotificationTypeSound | kVZNotificationTypeAlert;
// An answer far beyond a short status text is not the push server's; reading stops there.
constexpr qint64 kMaxSyncAnswerBytes = 1024 * 1024;
constexpr char kSyncSuccessMark[] = "code=\"0\"";
constexpr char kDiagnosticTitle[] = "let us see what is the context";

// Payload keys.
constexpr char kPayloadAps[] = "aps";
constexpr char kPayloadStockCode[] = "stockcode";
constexpr char kPayloadSeq[] = "seq";
constexpr char kPayloadId[] = "id";
constexpr char kPayloadStartFromPush[] = "isAppStartFromPush";
constexpr char kPayloadIsActive[] = "isActive";

QString Yes() {
  return QStringLiteral("YES");
}
QString No() {
  return QStringLiteral("NO");
}

// The push server's answer to one binding: true when it reads code="0". Runs on the binding's thread.
bool FetchBinding(const QString& url) {
  VZNetworkAccess network;
  // The URL arrives with its parameters already percent-encoded; parsing it as encoded keeps those
  // escapes from being escaped again.
  QNetworkRequest request(QUrl::fromEncoded(url.toUtf8(), QUrl::TolerantMode));
  // A stalled transfer is aborted, which also emits finished and so ends the wait below.
  request.setTransferTimeout(kPushSyncTimeoutMs);
  QNetworkReply* reply = network.get(request);
  QByteArray body;
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    body += reply->readAll();
    // The abort sets an error on the reply, so an oversized answer counts as failed even if the
    // success mark was in it.
    if (body.size() > kMaxSyncAnswerBytes) reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that has already finished emits no further signal, and entering the loop then would
  // wait forever.
  if (!reply->isFinished()) loop.exec();
  // Picks up bytes not yet taken by the readyRead handler; the size is therefore tested once more
  // below.
  body += reply->readAll();
  const bool ok = reply->error() == QNetworkReply::NoError && body.size() <= kMaxSyncAnswerBytes &&
                  QString::fromUtf8(body).contains(QLatin1String(kSyncSuccessMark));
  delete reply;
  return ok;
}

// Renders nested payload values by recursion: a map with a = 1 and b = [2, 3] becomes "{a = 1; b =
// {2; 3}}".
QString DescribeValue(const QVariant& value) {
  if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList) {
    QStringList parts;
    if (value.typeId() == QMetaType::QVariantMap) {
      const QVariantMap map = value.toMap();
      for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts << it.key() + QStringLiteral(" = ") + DescribeValue(it.value());
    } else {
      for (const QVariant& item : value.toList()) parts << DescribeValue(item);
    }
    return QLatin1Char('{') + parts.join(QStringLiteral("; ")) + QLatin1Char('}');
  }
  return value.toString();
}

}  // namespace

IVZPushUpcalls* VZSetPushUpcalls(IVZPushUpcalls* upcalls) {
  IVZPushUpcalls* old = g_pushManagerPUpcalls.exchange(upcalls);
  return old ? old : &g_pushManagerNoUpcalls;
}

IVZPushUpcalls* VZGetPushUpcalls() {
  IVZPushUpcalls* upcalls = g_pushManagerPUpcalls.load();
  return upcalls ? upcalls : &g_pushManagerNoUpcalls;
}

VZPushManager::VZPushManager(const QString& stateFile, QObject* parent)
    : QObject(parent), m_strStateFile(stateFile), m_startSyncTimer(this) {
  m_pUserInfoBackAry.reserve(2);
  m_startSyncTimer.setSingleShot(true);
  m_startSyncTimer.setInterval(kPushStartSyncDelayMs);
  connect(&m_startSyncTimer, &QTimer::timeout, this, [this] { syncPushInfo(); });

  QVariant stored = m_strStateFile.isEmpty() ? QVariant() : VZReadPlistFile(m_strStateFile);
  if (stored.typeId() == QMetaType::QVariantMap && !stored.toMap().isEmpty()) {
    m_pPushInfo = stored.toMap();
    loadData();
    // Stored state holds no user name or id, so this delayed binding sends nothing unless
    // userNameUpdated has supplied them by then.
    m_startSyncTimer.start();
  }
  registerRomoteNotificy();
  // Runs after loadData and replaces the environment restored there, so the bundle's setting or
  // the default wins over the stored value.
  environmentTypeCheck();
}

VZPushManager::~VZPushManager() {
  // Sync threads use this object's members and must end before those are destroyed; a request
  // under way therefore delays destruction.
  WaitForSyncs();
}

QString VZPushManager::DefaultStateFile() {
  const std::string folder = VZPlatformDocumentsFolder();
  // An empty path keeps the state in memory only: the constructor reads no file and SaveLocked
  // writes none.
  if (folder.empty()) return QString();
  return QString::fromStdString(folder) + QLatin1Char('/') + QLatin1String(kPushInfoFile);
}

void VZPushManager::registerRomoteNotificy() {
  VZPushDelivery::Default()->RegisterForRemoteNotificationTypes(kAllNotificationTypes);
}

void VZPushManager::deviceTokenUpdated(const QString& token) {
  if (token.isEmpty()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pDeviceToken != token) m_pDeviceToken = token;
  }
  // An unchanged token binds again too; the last-URL check keeps the request from repeating.
  syncPushInfo();
}

void VZPushManager::userNameUpdated(const QString& name, const QString& userId) {
  if (name.isEmpty()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both must match to skip the binding; the same name with another id is a new user.
    if (m_pUserName == name && m_pUserId == userId) return;
    m_pUserName = name;
    m_pUserId = userId;
  }
  syncPushInfo();
}

std::optional<QString> VZPushManager::getDeviceToken() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pDeviceToken;
}

std::optional<QString> VZPushManager::getUserName() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pUserName;
}

QString VZPushManager::EncodeParameter(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Only the user name and token are encoded here; the other values go in as given. The environment
// is itself a key=value pair such as "development=1", hence the bare '&' before it. User id 7 and
// name "a b" give "&userid=7&username=a%20b" after the base.
QString VZPushManager::BuildSyncUrl(const QString& base, const QString& userId, const QString& userName,
                                    const QString& token, const QString& environment, const QString& appId) {
  return base + QStringLiteral("&userid=") + userId + QStringLiteral("&username=") +
         EncodeParameter(userName) + QStringLiteral("&deviceToken=") + EncodeParameter(token) +
         QLatin1Char('&') + environment + QStringLiteral("&appid=") + appId;
}

// A NUL is refused too because the name is passed on as a C string, which would end at it.
bool VZPushManager::IsPlainSoundName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}

void VZPushManager::ReapFinishedSyncs() {
  std::lock_guard<std::mutex> lock(m_syncsMutex);
  for (auto it = m_syncs.begin(); it != m_syncs.end();) {
    // Deleting a QThread that still runs ends the program, so only finished ones are removed. A
    // thread that ends later stays listed until the next binding starts or WaitForSyncs collects
    // it.
    if ((*it)->isFinished()) {
      delete *it;
      it = m_syncs.erase(it);
    } else {
      ++it;
    }
  }
}

int VZPushManager::RunningSyncs() const {
  std::lock_guard<std::mutex> lock(m_syncsMutex);
  int running = 0;
  for (QThread* thread : m_syncs)
    if (!thread->isFinished()) ++running;
  return running;
}

void VZPushManager::WaitForSyncs() {
  std::vector<QThread*> threads;
  {
    std::lock_guard<std::mutex> lock(m_syncsMutex);
    // Taking the list out under the lock lets the waiting happen without it, so other users of the
    // list are not held up for a whole request. A binding started meanwhile lands in the emptied
    // list and is not waited for by this call.
    threads.swap(m_syncs);
  }
  for (QThread* thread : threads) {
    thread->wait();
    delete thread;
  }
}

void VZPushManager::syncPushInfo() {
  ReapFinishedSyncs();
  QThread* thread = QThread::create([this] { RunSync(); });
  {
    std::lock_guard<std::mutex> lock(m_syncsMutex);
    // Listed before it starts, so no running thread is ever absent from the list; a thread not yet
    // started does not count as finished and is not reaped.
    m_syncs.push_back(thread);
  }
  thread->start();
}

// Body of a sync thread. It copies the shared values under the lock and releases it before calling
// upcalls or the network, so the other methods never wait for a request.
void VZPushManager::RunSync() {
  std::optional<QString> token, name, userId, environment;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    token = m_pDeviceToken;
    name = m_pUserName;
    userId = m_pUserId;
    environment = m_pPushEnvironmentType;
  }
  // Token and user arrive separately and in either order; the call that supplies the last missing
  // value is the one that gets past here.
  if (!token || !name || !userId || !environment) return;
  IVZPushUpcalls* upcalls = VZGetPushUpcalls();
  std::optional<QString> base = upcalls->GetLocalURLString(QLatin1String(kPushSyncServerKey));
  if (!base || base->isEmpty()) {
    Fun_Vz_Trace_ToFile("push binding: no push server address configured");
    return;
  }
  const QString url =
      BuildSyncUrl(*base, *userId, *name, *token, *environment, upcalls->GetBundleIdentifier());
  // The URL carries the device token and the user's name and id: it is shown only with diagnostics on.
  if (DiagnosticsOn()) ShowDiagnosticAlert(QStringLiteral("推送绑定"), url);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Test and store share one lock, so two threads that built the same URL send it once. The URL
    // is remembered before the answer is known: the same values are sent again only after
    // ReSyncPush or after a different URL has come between.
    if (url == m_pLastSyncUrl) return;
    m_pLastSyncUrl = url;
  }
  const bool ok = FetchBinding(url);
  if (!ok) Fun_Vz_Trace_ToFile("push binding failed");
  if (DiagnosticsOn()) {
    const QString message = QStringLiteral("sync text:\r\n%1\r\n\r\nbSyncOk=%2").arg(url).arg(ok ? 1 : 0);
    // Alerts are queued to the manager's own thread, since this code runs on a sync thread.
    QMetaObject::invokeMethod(
        this,
        [this, message] {
          VZGetUiServices()->ShowAlert(QLatin1String(kDiagnosticTitle), message,
                                       {QStringLiteral("close"), QStringLiteral(" it")},
                                       [this](int index) { alertView(index); });
        },
        Qt::QueuedConnection);
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  // The flag tells whether a binding is still due, so success stores "NO" and failure "YES".
  m_pPushInfo.insert(QLatin1String(kPushKeyShouldSyncWhenRun), ok ? No() : Yes());
  SaveLocked();
}

void VZPushManager::ShowDiagnosticAlert(const QString& title, const QString& message) {
  // Both strings are captured by value because the sync thread's locals may be gone when the
  // queued call runs.
  QMetaObject::invokeMethod(
      this, [title, message] { VZGetUiServices()->ShowAlert(title, message, {QStringLiteral("ok")}, {}); },
      Qt::QueuedConnection);
}

// Writes one usage entry: the numbers in the given order, then the text "push". Nothing is
// recorded without a collector or while it is switched off.
void VZPushManager::RecordPushAction(const std::vector<int>& numbers, bool clearFirst) {
  CCollectUserBehavior* collector = VZGetPushUpcalls()->GetCollectUserBehavior();
  if (!collector || !collector->GetOnOff()) return;
  if (clearFirst) collector->ClearObject();
  collector->SetActionTime();
  for (int number : numbers) collector->AddSubActionObj(number);
  collector->AddSubActionObj("push");
  collector->SetActionType(BehaviorType_PushMessage);
  collector->AddUserBehavior();
  collector->ReSetData();
}

void VZPushManager::didReceiveRemoteNotification(const QVariantMap& payload) {
  IVZPushUpcalls* upcalls = VZGetPushUpcalls();
  IVZUiServices* ui = VZGetUiServices();
  if (DiagnosticsOn()) {
    QString message;
    for (auto it = payload.cbegin(); it != payload.cend(); ++it)
      message += QStringLiteral("key: %1, value: %2").arg(it.key(), DescribeValue(it.value()));
    ui->ShowAlert(QLatin1String(kDiagnosticTitle), message, {QStringLiteral("close"), QStringLiteral(" it")},
                  [this](int index) { alertView(index); });
  }

  // Presence of the key alone decides for both flags; its value is not looked at.
  const bool active = payload.contains(QLatin1String(kPayloadIsActive));
  const bool launched = payload.contains(QLatin1String(kPayloadStartFromPush));
  const QVariant aps = payload.value(QLatin1String(kPayloadAps));
  // An alert and sound are given only for a payload that arrives in front and did not launch the
  // app; other payloads go straight to the storing step.
  if (aps.isValid() && !launched && active && aps.typeId() == QMetaType::QVariantMap) {
    const QVariantMap apsMap = aps.toMap();
    const QVariant alert = apsMap.value(QStringLiteral("alert"));
    std::optional<QString> message;
    // The alert entry may be a map with a body or a plain string. A map without a body gets a
    // stock text; any other type shows no alert, though the sound is still tried.
    if (alert.typeId() == QMetaType::QVariantMap) {
      const QVariant body = alert.toMap().value(QStringLiteral("body"));
      message =
          body.isValid() ? body.toString() : upcalls->GetNormalName(QStringLiteral("receive a push message"));
    } else if (alert.typeId() == QMetaType::QString) {
      message = alert.toString();
    }
    if (message) {
      ui->ShowAlert(upcalls->GetNormalName(QStringLiteral("push title")), *message,
                    {upcalls->GetNormalName(QStringLiteral("close"))},
                    [this](int index) { alertView(index); });
    }

    VZPushDelivery* delivery = VZPushDelivery::Default();
    const QVariant sound = apsMap.value(QStringLiteral("sound"));
    // The sound bit is tested at each message because the enabled types are asked for anew rather
    // than remembered.
    if ((delivery->EnabledRemoteNotificationTypes() & kVZNotificationTypeSound) &&
        sound.typeId() == QMetaType::QString) {
      const QString name = sound.toString();
      if (!IsPlainSoundName(name)) {
        // Only files of the bundle's own folder may play.
        Fun_Vz_Trace_ToFile("push sound name is not a plain file name; not played");
      } else {
        const QString path = QString::fromStdString(GetAppPathWithFile(name.toUtf8().constData()));
        QString error;
        if ((path.isEmpty() || !delivery->PlaySound(path, &error)) && DiagnosticsOn())
          ui->ShowAlert(QStringLiteral("play sound error data not found"), path,
                        {QStringLiteral("close"), QStringLiteral("ok")}, {});
      }
    }
  }

  // Must come before the direct alertView(1) below, which takes the last stored payload as the one
  // being answered.
  m_pUserInfoBackAry.append(payload);

  if (active) {
    std::vector<int> numbers;
    if (payload.contains(QLatin1String(kPayloadId)))
      numbers.push_back(payload.value(QLatin1String(kPayloadId)).toInt());
    RecordPushAction(numbers, true);
  }
  // In front, the user answers through the alert; launched from the message or opened from outside, the
  // answer is the message's own button.
  if (!active || launched) alertView(1);
}

// Answers the most recent payload: records the choice, navigates only for index 1, and then drops
// the payload. Any other index merely records and drops it.
void VZPushManager::alertView(int buttonIndex) {
  // An index other than 0 or 1 is recorded as -1, while the navigation test below still uses the
  // original value.
  const int recordedIndex = (buttonIndex == 0 || buttonIndex == 1) ? buttonIndex : -1;
  // With no payload waiting, the answer is recorded with 0 in place of a message id and nothing
  // opens.
  if (m_pUserInfoBackAry.isEmpty()) {
    RecordPushAction({recordedIndex, 0}, true);
    return;
  }
  const QVariantMap payload = m_pUserInfoBackAry.last().toMap();
  m_pStrCurStockCode = payload.value(QLatin1String(kPayloadStockCode)).toString();
  // Cleared first so that a payload without a seq does not keep the previous message's address.
  m_pStrJumpWebUrl.reset();
  const bool hasSeq = payload.contains(QLatin1String(kPayloadSeq));
  const QString seq = payload.value(QLatin1String(kPayloadSeq)).toString();
  IVZPushUpcalls* upcalls = VZGetPushUpcalls();
  if (hasSeq) {
    if (std::optional<QString> detail = upcalls->GetLocalURLString(QLatin1String(kPushZixunDetailKey))) {
      QString url = *detail;
      const qsizetype at = url.indexOf(QLatin1String("%@"));
      // Only the first "%@" is replaced, two characters long: "id=%@" with seq 12 becomes "id=12".
      // An address without the mark is used unchanged.
      if (at >= 0) url.replace(at, 2, seq);
      m_pStrJumpWebUrl = url;
    }
  }
  const bool hasId = payload.contains(QLatin1String(kPayloadId));
  const int messageId = payload.value(QLatin1String(kPayloadId)).toInt();
  // Button 1 on message 42 records 1, 42; without an id just the button index is recorded.
  std::vector<int> numbers{recordedIndex};
  if (hasId) numbers.push_back(messageId);
  RecordPushAction(numbers, true);

  if (buttonIndex == 1) {
    // The flag is set only if not set yet, and only on this path, so closing an alert leaves the
    // message unread.
    if (hasId && !upcalls->GetMsgHadRead(messageId)) upcalls->SetMsgHadRead(messageId);
    IVZUiServices* ui = VZGetUiServices();
    // A stock code takes precedence over a seq, and the home page is the fallback when the payload
    // has neither.
    if (!m_pStrCurStockCode.isEmpty()) {
      ui->GoToPageWithId(kPageStockQuote, {{QStringLiteral("stockCode"), m_pStrCurStockCode},
                                           {QStringLiteral("baojiaSelectedIndex"), 1}});
    } else if (hasSeq) {
      QVariantMap params;
      // Without a configured detail address the page gets no urlAry and has only the seqAry entry
      // to go by.
      if (m_pStrJumpWebUrl) params.insert(QStringLiteral("urlAry"), QVariantList{*m_pStrJumpWebUrl});
      // The address above received the whole seq, but the list takes the part before the first
      // '&': "12&t=3" gives "12".
      const QString firstSeq = seq.section(QLatin1Char('&'), 0, 0);
      if (!firstSeq.isEmpty()) params.insert(QStringLiteral("seqAry"), QVariantList{firstSeq});
      params.insert(QStringLiteral("selectedRow"), 0);
      params.insert(QStringLiteral("EntranceType"), QStringLiteral("PushManager"));
      ui->GoToPageWithId(kPagePushNews, params);
    } else {
      ui->GoToPageWithId(kPageHome, {});
    }
  }
  // The answered payload is the last one; an alert answered twice must not take an older one with it.
  if (!m_pUserInfoBackAry.isEmpty()) m_pUserInfoBackAry.removeLast();
}

// Forces a new binding by forgetting the last URL. Clearing the dictionary also removes the
// diagnostics key, while token, user and environment live on in their own members, so the request
// can still be built. The file keeps its old content until the next save.
void VZPushManager::ReSyncPush() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pPushInfo.clear();
    m_pLastSyncUrl.clear();
  }
  syncPushInfo();
}

void VZPushManager::setNeedAlertThePushText() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only the key's presence is tested later, not "OK"; being saved, it also survives a restart.
  m_pPushInfo.insert(QLatin1String(kPushKeyNeedAlertText), QStringLiteral("OK"));
  SaveLocked();
}

bool VZPushManager::isNeedAlertThePushText() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pPushInfo.contains(QLatin1String(kPushKeyNeedAlertText));
}

// Takes m_mutex through isNeedAlertThePushText, so it must not be called with that mutex held.
bool VZPushManager::DiagnosticsOn() const {
  return isNeedAlertThePushText();
}

void VZPushManager::saveData() {
  std::lock_guard<std::mutex> lock(m_mutex);
  SaveLocked();
}

// The caller must hold m_mutex, which is not recursive; from a locked section call this, not
// saveData. Token and environment are copied in first, which refills the dictionary after
// ReSyncPush emptied it.
void VZPushManager::SaveLocked() {
  if (m_pDeviceToken) m_pPushInfo.insert(QLatin1String(kPushKeyDeviceToken), *m_pDeviceToken);
  if (m_pPushEnvironmentType) m_pPushInfo.insert(QLatin1String(kPushKeyEnvironment), *m_pPushEnvironmentType);
  if (m_strStateFile.isEmpty()) return;
  if (!VZWritePlistFile(m_strStateFile, m_pPushInfo))
    Fun_Vz_Trace_ToFile("%s could not be written", kPushInfoFile);
}

// Reads the dictionary in memory, not the file. Entries that are missing, empty or not strings
// leave the members as they were.
void VZPushManager::loadData() {
  std::lock_guard<std::mutex> lock(m_mutex);
  const QVariant token = m_pPushInfo.value(QLatin1String(kPushKeyDeviceToken));
  if (token.typeId() == QMetaType::QString && !token.toString().isEmpty()) m_pDeviceToken = token.toString();
  const QVariant environment = m_pPushInfo.value(QLatin1String(kPushKeyEnvironment));
  if (environment.typeId() == QMetaType::QString && !environment.toString().isEmpty())
    m_pPushEnvironmentType = environment.toString();
}

void VZPushManager::environmentTypeCheck() {
  // The default stays in force when the config file or its key is missing, or when the value is
  // empty or not a string.
  QString environment = QLatin1String(kPushDefaultEnvironment);
  const std::string path = GetAppPathWithFile(kPushConfigFile);
  if (!path.empty()) {
    const QVariant config = VZReadPlistFile(QString::fromStdString(path));
    const QVariant value = config.toMap().value(QLatin1String(kPushConfigEnvironmentKey));
    if (value.typeId() == QMetaType::QString && !value.toString().isEmpty()) environment = value.toString();
  }
  // Locked only for the assignment, so the file is read without holding up other threads.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pPushEnvironmentType = environment;
}

QVariantMap VZPushManager::PushInfo() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pPushInfo;
}

QString VZPushManager::LastSyncUrl() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pLastSyncUrl;
}

QString VZPushManager::Environment() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pPushEnvironmentType.value_or(QString());
}
