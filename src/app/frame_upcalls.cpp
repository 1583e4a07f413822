/*
 * Answers the calls that lower layers make upward by passing them on to the application frame's
 * managers, the device object in g_osInfo, the static proxy classes or the platform services.
 * Install puts one object behind twelve upcall hooks, and Uninstall, which the destructor also
 * runs, takes it out again. In between, a call arrives through a hook, has its text or
 * dictionaries converted between the lower layers' types and Qt's, and is forwarded. Managers are
 * fetched from m_pFrame anew on each call, so the frame must stay alive while the hooks are set.
 * Where a method tests for a missing target, it answers 0 or does nothing.
 */
#include "app/frame_upcalls.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "app/app_customisation.h"
#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/auto_update_proxy.h"
#include "app/device_identifier.h"
#include "app/local_url_config.h"
#include "app/login_later.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/comm_manager.h"
#include "config/node_manager.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "platform/network_access.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "platform/strings_table.h"
#include "platform/user_defaults.h"
#include "services/action_manager.h"
#include "services/broker_manager.h"
#include "services/collect_user_behavior.h"
#include "services/sync_pc_self_titles.h"
#include "services/ui_services.h"

namespace {

// The picture and its time belong together: StoreAvatar writes both entries and
// RemoveAvatarDefaults removes both. Renaming either key loses sight of what earlier runs stored.
constexpr const char* kAvatarDataKey = "avatarData";
constexpr const char* kAvatarUpdateTimeKey = "avatarUpdateTime";
// A synchronous fetch gives up after this long.
constexpr int kFetchTimeOutMs = 30000;

QString ToQString(const CVZString16& text) {
  return CopyVZStringToNsString(&text);
}

void CopyText(const CVZString16& from, CVZString16& to) {
  to.Copy(from.Ptr(), from.GetLength());
}

// A failed conversion empties the target, so a caller that reuses a string does not read its
// previous text as the new value.
void CopyQString(const QString& from, CVZString16& to) {
  if (!CopyNSStringToVZString(from, to)) to.Empty();
}

}  // namespace

// The hooks hold plain pointers to this object, so they have to be cleared before it goes, or a
// later upcall would run on freed memory.
CVZFrameUpcalls::~CVZFrameUpcalls() {
  Uninstall();
}

// Each hook is overwritten without remembering what it held, so whoever was installed before does
// not come back after Uninstall. A new upcall interface needs a line here and its matching line in
// Uninstall.
void CVZFrameUpcalls::Install() {
  VZSetCommAppUpcalls(this);
  VZSetCommUiUpcalls(this);
  VZSetCommServiceUpcalls(this);
  VZSetCommTimedUpcalls(this);
  VZSetCommConnectUpcalls(this);
  VZSetCommLoginUpcalls(this);
  VZSetAnswerUpcalls(this);
  VZSetNetStateUpcalls(this);
  VZSetCurveSettingUpcalls(this);
  VZSetZiXunDataStore(this);
  VZSetPushUpcalls(this);
  VZSetAppUpdateUpcalls(this);
}

void CVZFrameUpcalls::Uninstall() {
  // Only what is still ours: a test may have put its own in place since.
  if (VZGetCommAppUpcalls() == this) VZSetCommAppUpcalls(nullptr);
  // A cleared hook is left null; from then on the lower layer finds no handler there. The hooks
  // are tested one by one because another object may have taken over just some of them.
  if (VZGetCommUiUpcalls() == this) VZSetCommUiUpcalls(nullptr);
  if (VZGetCommServiceUpcalls() == this) VZSetCommServiceUpcalls(nullptr);
  if (VZGetCommTimedUpcalls() == this) VZSetCommTimedUpcalls(nullptr);
  if (VZGetCommConnectUpcalls() == this) VZSetCommConnectUpcalls(nullptr);
  if (VZGetCommLoginUpcalls() == this) VZSetCommLoginUpcalls(nullptr);
  if (VZGetAnswerUpcalls() == this) VZSetAnswerUpcalls(nullptr);
  if (VZGetNetStateUpcalls() == this) VZSetNetStateUpcalls(nullptr);
  if (VZGetCurveSettingUpcalls() == this) VZSetCurveSettingUpcalls(nullptr);
  if (VZGetZiXunDataStore() == this) VZSetZiXunDataStore(nullptr);
  if (VZGetPushUpcalls() == this) VZSetPushUpcalls(nullptr);
  if (VZGetAppUpdateUpcalls() == this) VZSetAppUpdateUpcalls(nullptr);
}

// Device and network state, the node model, once-values, usage records.

int CVZFrameUpcalls::IsHasNetWork() {
  return g_bIsHasNetWork ? 1 : 0;
}

int CVZFrameUpcalls::IsForground() {
  return g_bInForground ? 1 : 0;
}

int CVZFrameUpcalls::IsReachableViaWiFi() {
  return m_pFrame->GetNetWorkManager()->IsReachableViaWiFi();
}

// Without a node manager the answer is 0, the same as for a page that does not need real-time
// data, so callers cannot tell the two apart.
int CVZFrameUpcalls::IsRequireRealtimeData(int pageId) {
  CVZNodeManager* nodes = m_pFrame->GetNodeManager();
  return nodes ? nodes->IsRequireRealTimeData(pageId) : 0;
}

int CVZFrameUpcalls::IsNeedShowStaticBar(int pageId) {
  CVZNodeManager* nodes = m_pFrame->GetNodeManager();
  return nodes ? nodes->IsNeedShowStaticBar(pageId) : 0;
}

int CVZFrameUpcalls::GetUintOnce(const char* name) {
  return QX_Middle_Public_Proxy::GetUintOnce(name);
}

void CVZFrameUpcalls::SetUintOnce(const char* name, int value) {
  QX_Middle_Public_Proxy::SetUintOnce(name, value);
}

// The number is cast to BehaviorType without a range check, so callers have to pass a value that
// the enum defines.
void CVZFrameUpcalls::AddActionRecord(const char* name, int behaviorType) {
  QX_Middle_Public_Proxy::AddActionRecord(name, static_cast<BehaviorType>(behaviorType));
}

// UI framework.

void CVZFrameUpcalls::ShowTipAutoClose(const CVZString16& text) {
  VZGetUiServices()->ShowTipAutoClose(ToQString(text));
}

int CVZFrameUpcalls::GetCurPageId() {
  return VZGetUiServices()->GetCurPageId();
}

// The wait indicator and the hand-off of answers to components belong to the UI framework.
void CVZFrameUpcalls::SetCurPageRequestWaitView(int show) {
  VZGetUiServices()->SetCurPageRequestWaitView(show);
}

int CVZFrameUpcalls::SetComptData(unsigned short instanceId, CVZStuffBaseStruct* answer, int isOffline) {
  return VZGetUiServices()->SetComptData(instanceId, answer, isOffline);
}

// Middle-layer services.

int CVZFrameUpcalls::HasBrokerManager() {
  // Lets a caller separate "no manager" from a real answer: GetBrokerVersion gives 0.0 without a
  // manager, and GetBrokerContent then leaves its output as it was.
  return m_pFrame->GetBrokerManager() ? 1 : 0;
}

void CVZFrameUpcalls::ClearBrokerData() {
  if (BrokerManager* brokers = m_pFrame->GetBrokerManager()) brokers->ClearBrokerData();
}

float CVZFrameUpcalls::GetBrokerVersion() {
  BrokerManager* brokers = m_pFrame->GetBrokerManager();
  return brokers ? brokers->GetBrokerVersion() : 0.0f;
}

void CVZFrameUpcalls::GetBrokerContent(CVZString16& out) {
  if (BrokerManager* brokers = m_pFrame->GetBrokerManager()) brokers->GetBrokerContent(out);
}

void CVZFrameUpcalls::SetBrokerSelectIndex(int index) {
  if (BrokerManager* brokers = m_pFrame->GetBrokerManager()) brokers->setSelectIndex(index);
}

// The key is read as Latin-1, while the public-value methods read theirs as UTF-8. The two agree
// for ASCII keys only: the bytes C3 A9 become two characters here but one character there.
void CVZFrameUpcalls::SetBrokerValue(const CVZString16& value, const char* key, int index) {
  BrokerManager* brokers = m_pFrame->GetBrokerManager();
  if (!brokers || !key) return;
  brokers->setValue(CopyVZStringToNsString(&value), QString::fromLatin1(key), index);
}

void CVZFrameUpcalls::UpLoadBrokerUData() {
  if (BrokerManager* brokers = m_pFrame->GetBrokerManager()) brokers->upLoadUData();
}

void CVZFrameUpcalls::ClearPcSelfTitles() {
  if (SyncPcSelfTitles* titles = m_pFrame->GetSynPcSelfTitles()) titles->ClearPcSelfTitles();
}

float CVZFrameUpcalls::GetPcSelfTitlesVersion() {
  return QX_Middle_Public_Proxy::GetPcSelfTitlesVersion();
}

void CVZFrameUpcalls::ResetCurveSettings() {
  if (CurveSettingManager* curves = m_pFrame->GetCurveSettingManager()) curves->ResetCurveSettings();
}

void CVZFrameUpcalls::SetCurveSettingDataType(int type) {
  if (CurveSettingManager* curves = m_pFrame->GetCurveSettingManager()) curves->SetCurveSettingDataType(type);
}

// Without a curve manager this returns 0 and leaves both strings untouched, so they count only
// when the result says so.
int CVZFrameUpcalls::GetCurveCustomData(CVZString16& content, CVZString16& version) {
  CurveSettingManager* curves = m_pFrame->GetCurveSettingManager();
  return curves ? curves->GetCurveCustomData(content, version) : 0;
}

void CVZFrameUpcalls::UpgradeVersion() {
  QX_Middle_Public_Proxy::UpgradeVersion();
}

void CVZFrameUpcalls::LoadCurveTechFromLocal() {
  QX_Middle_Public_Proxy::LoadCurveTechFromLocal();
}

void CVZFrameUpcalls::SaveCurveTechToLocal() {
  QX_Middle_Public_Proxy::SaveCurveTechToLocal();
}

void CVZFrameUpcalls::setSendTime(int seconds) {
  QX_Middle_Public_Proxy::setSendTime(seconds);
}

void CVZFrameUpcalls::IsSendCBASData(int on) {
  QX_Middle_Public_Proxy::IsSendCBASData(on);
}

void CVZFrameUpcalls::setUploadCBAS(int on) {
  QX_Middle_Public_Proxy::setUploadCBAS(on);
}

// This and the other g_osInfo queries answer 0 both for "no" and for a missing device object;
// HasDeviceInfo tells which of the two it is.
int CVZFrameUpcalls::IsWap() {
  return g_osInfo ? g_osInfo->IsWap() : 0;
}

int CVZFrameUpcalls::IsEdgeOpen() {
  return g_osInfo ? g_osInfo->IsEdgeOpen() : 0;
}

int CVZFrameUpcalls::IsGPRS() {
  return g_osInfo ? g_osInfo->IsGPRS() : 0;
}

// The result 1 means that the record exists, not that it has an address: an empty address is
// copied and still reported as 1. On 0 the output keeps its old text.
int CVZFrameUpcalls::GetCurAddr(CVZString16& out) {
  DINGZHIINFOR* record = m_pFrame->GetDingzhiInfor();
  if (!record) return 0;
  CopyText(*record->GetCurAddr(), out);
  return 1;
}

int CVZFrameUpcalls::GetDeviceInfo(CVZString16& out) {
  DeviceManager* device = m_pFrame->GetDeviceManager();
  if (!device) return 0;
  CopyQString(device->getDeviceInfo(), out);
  return 1;
}

// Fetches a public value as text. A number is converted, so 5 arrives as "5". A null key, an unset
// value or a dictionary gives 0 and leaves the output alone.
int CVZFrameUpcalls::GetPublicValue(const char* key, CVZString16& out) {
  if (!key) return 0;
  const QVariant value = QX_UI_Public_Proxy::GetPublicValue(QString::fromUtf8(key));
  // A dictionary has no text form: toString would give an empty string and the call would report
  // success with nothing in it. GetPublicDictionary is the way to read those.
  if (!value.isValid() || value.typeId() == QMetaType::QVariantMap) return 0;
  CopyQString(value.toString(), out);
  return 1;
}

CVZSettingManager* CVZFrameUpcalls::GetSettingManager() {
  return m_pFrame->GetSettingManager();
}

// Prefers the version in the record and falls back to the one set on the Qt application when the
// record is missing or its version is empty. GetDingzhiBundleVersion reads the same field without
// this fallback.
void CVZFrameUpcalls::GetBundleVersion(CVZString16& out) {
  DINGZHIINFOR* record = m_pFrame->GetDingzhiInfor();
  if (record && !record->m_strAppVersion.IsEmpty()) {
    CopyText(record->m_strAppVersion, out);
    return;
  }
  CopyQString(QCoreApplication::applicationVersion(), out);
}

int CVZFrameUpcalls::GetAvatarServiceAddress(CVZString8& out) {
  // The avatar service's scheme, host and port, from the URL table.
  const std::optional<QString> address =
      LocalURLConfig::sharedInstance()->getLocalURLStringByKey(QStringLiteral("AvatarServer"));
  if (!address || address->isEmpty()) return 0;
  const QByteArray bytes = address->toUtf8();
  // Append adds to what is already there, so the buffer is emptied first; otherwise a reused one
  // would hold the old address followed by the new.
  out.Empty();
  out.Append(bytes.constData(), static_cast<int>(bytes.size()));
  return 1;
}

// Blocks the calling thread until the reply has finished, then returns 1 with the body in out. An
// empty body is still a success and leaves out empty. On each failure path out keeps its earlier
// content, because it is emptied only after the checks have passed.
int CVZFrameUpcalls::FetchUrl(const CVZString8& url, CVZSmartBuffer& out) {
  // A null pointer is turned into an empty address, which QUrl reports as invalid, so it ends in
  // the 0 below.
  const QUrl address(QString::fromUtf8(url.Ptr() ? url.Ptr() : ""));
  if (!address.isValid() ||
      (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
    return 0;
  // Runs on the fetch's own thread: a private manager and loop, nothing shared with the main thread.
  VZNetworkAccess manager;
  QNetworkRequest request(address);
  // Qt's transfer timeout counts the time in which no bytes move, not the whole duration: a slow
  // reply that keeps arriving may take longer than 30 seconds. When it expires, the reply is
  // aborted and finishes with an error, which also ends the loop below.
  request.setTransferTimeout(kFetchTimeOutMs);
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  // The finished signal is what ends the loop, on success, error and timeout alike. Without this
  // connection exec would not return.
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  const bool ok = reply->error() == QNetworkReply::NoError;
  // The body has to be taken out before the reply is deleted. It is read only on success, so the
  // text of an HTTP error page such as a 404 is not passed on as content.
  const QByteArray body = ok ? reply->readAll() : QByteArray();
  // Deleting directly is possible because the loop has ended and no slot of the reply is running;
  // it also makes the reply go before its manager.
  delete reply;
  // The smart buffer takes an int length, so a larger body is refused rather than cut or wrapped
  // by the cast below.
  if (!ok || body.size() > INT32_MAX) return 0;
  out.Empty();
  if (!body.isEmpty()) out.Append(body.constData(), static_cast<int>(body.size()));
  return 1;
}

// Returns the stored time in seconds since 1970, or 0 when none is stored.
int64_t CVZFrameUpcalls::GetAvatarUpdateTime() {
  const QVariant value = VZUserDefaults::Standard().ObjectForKey(QString::fromLatin1(kAvatarUpdateTimeKey));
  if (!value.isValid()) return 0;
  // StoreAvatar saves a date, which is turned back into seconds here. A plain number has no date
  // conversion and falls through to the last line, so a stored 1700000000 is returned unchanged.
  if (value.canConvert<QDateTime>() && value.toDateTime().isValid())
    return value.toDateTime().toSecsSinceEpoch();
  return value.toLongLong();
}

// Stores a copy of the picture's bytes and the time as a UTC date. GetAvatarUpdateTime gives the
// same seconds back, whatever the local time zone is. Synchronize comes last so that it covers
// both entries.
void CVZFrameUpcalls::StoreAvatar(const CVZSmartBuffer& picture, int64_t updateTime) {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  defaults.SetObject(QString::fromLatin1(kAvatarDataKey),
                     QByteArray(picture.GetBuffer(), picture.GetBufferLen()));
  defaults.SetObject(QString::fromLatin1(kAvatarUpdateTimeKey),
                     QDateTime::fromSecsSinceEpoch(updateTime, Qt::UTC));
  defaults.Synchronize();
}

void CVZFrameUpcalls::PostNotification(const char* name) {
  if (name) VZNotificationCenter::Default().Post(QString::fromUtf8(name));
}

// The manager's timers.

int CVZFrameUpcalls::GetMarketVerByMarketId(int market) {
  return QX_Sql_Public_Proxy::GetMarketVerByMarketId(market);
}

int CVZFrameUpcalls::GetVersionInDbByStockList() {
  return QX_Sql_Public_Proxy::GetVersionInDbByStockList();
}

int CVZFrameUpcalls::HasPcSelfTitlesData() {
  SyncPcSelfTitles* titles = m_pFrame->GetSynPcSelfTitles();
  return titles ? titles->HasPcSelfTitlesData() : 0;
}

uint32_t CVZFrameUpcalls::GetPcSelfTitlesDate() {
  SyncPcSelfTitles* titles = m_pFrame->GetSynPcSelfTitles();
  return titles ? titles->GetPcSelfTitlesDate() : 0;
}

int CVZFrameUpcalls::IsCurveSettingLocalCache() {
  CurveSettingManager* curves = m_pFrame->GetCurveSettingManager();
  return curves ? curves->IsCurveSettingLocalCache() : 0;
}

// The result 1 says that a push manager was there and was given the names, not that the update
// went through.
int CVZFrameUpcalls::PushUserNameUpdated(const CVZString16& account, const CVZString16& userId) {
  if (!g_pPushManager) return 0;
  g_pPushManager->userNameUpdated(ToQString(account), ToQString(userId));
  return 1;
}

// Both entries go together: a time left without its picture would still be reported by
// GetAvatarUpdateTime as if an avatar were stored.
void CVZFrameUpcalls::RemoveAvatarDefaults() {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  defaults.RemoveObject(QString::fromLatin1(kAvatarDataKey));
  defaults.RemoveObject(QString::fromLatin1(kAvatarUpdateTimeKey));
  defaults.Synchronize();
}

// Connections.

int CVZFrameUpcalls::HasDeviceInfo() {
  return g_osInfo ? 1 : 0;
}

int CVZFrameUpcalls::getNetworkInfo() {
  return g_osInfo ? g_osInfo->getNetworkInfo() : 0;
}

int CVZFrameUpcalls::getNetWorkConnectType() {
  return g_osInfo ? g_osInfo->getNetWorkConnectType() : 0;
}

void CVZFrameUpcalls::uploadNetTypeToCBAS() {
  if (g_osInfo) g_osInfo->uploadNetTypeToCBAS();
}

void CVZFrameUpcalls::checkNet() {
  if (g_osInfo) g_osInfo->checkNet();
}

int CVZFrameUpcalls::isReachable() {
  return g_osInfo ? g_osInfo->isReachable() : 0;
}

int CVZFrameUpcalls::isConnectting() {
  return g_osInfo ? g_osInfo->isConnectting() : 0;
}

void CVZFrameUpcalls::openEDGE() {
  if (g_osInfo) g_osInfo->openEDGE();
}

void CVZFrameUpcalls::setEdgeStateChanged(int changed) {
  if (g_osInfo) g_osInfo->setEdgeStateChanged(changed);
}

// Without a record the address is dropped silently; the caller gets no sign of it.
void CVZFrameUpcalls::SetLinkAddress(int link, const CVZString16& address, const CVZString16& label) {
  if (DINGZHIINFOR* record = m_pFrame->GetDingzhiInfor()) record->SetLinkAddress(link, address, label);
}

// Session opening and reply.

int CVZFrameUpcalls::IsNet() {
  return g_osInfo ? g_osInfo->isNet() : 0;
}

void CVZFrameUpcalls::GetUdid(CVZString16& out) {
  CopyQString(VZGetUdid(), out);
}

// On failure the output is emptied, so text from an earlier use cannot pass for an identifier.
void CVZFrameUpcalls::GetOUDID(CVZString16& out) {
  if (!VZGetOUDID(out)) out.Empty();
}

int CVZFrameUpcalls::GetClientAbility(CVZString8& out) {
  m_pFrame->GetClientAbility(out);
  return 1;
}

int CVZFrameUpcalls::GetClientFunSupport(CVZString8& out) {
  m_pFrame->GetClientFunSupport(out);
  return 1;
}

void CVZFrameUpcalls::LoadSVNVer(CVZString16& out) {
  m_pFrame->LoadSVNVer(out);
}

// Copies the record's version even when it is empty, and returns 0 only when there is no record.
int CVZFrameUpcalls::GetDingzhiBundleVersion(CVZString16& out) {
  DINGZHIINFOR* record = m_pFrame->GetDingzhiInfor();
  if (!record) return 0;
  CopyText(record->m_strAppVersion, out);
  return 1;
}

int CVZFrameUpcalls::GetDingzhiDeviceInfo(CVZString16& out) {
  DINGZHIINFOR* record = m_pFrame->GetDingzhiInfor();
  if (!record) return 0;
  CopyText(*record->GetDeviceInfo(), out);
  return 1;
}

void CVZFrameUpcalls::SetDingzhiClientText(const CVZString16& text) {
  if (DINGZHIINFOR* record = m_pFrame->GetDingzhiInfor()) CopyText(text, record->m_strClientText);
}

void CVZFrameUpcalls::RequestNewsLoginUrl(const CVZString8& url, int reload) {
  m_pFrame->RequestNewsLoginUrl(url, reload);
}

void CVZFrameUpcalls::SetOnOff(int on) {
  QX_Middle_Public_Proxy::SetOnOff(on);
}

void CVZFrameUpcalls::DisableCBAS() {
  QX_Middle_Public_Proxy::DisableCBAS();
}

void CVZFrameUpcalls::reqDynSID() {
  QX_Middle_Public_Proxy::reqDynSID();
}

void CVZFrameUpcalls::reqWTCL() {
  QX_Middle_Public_Proxy::reqWTCL();
}

void CVZFrameUpcalls::GogoPageWithId(int pageId) {
  QX_UI_Public_Proxy::GogoPageWithId(pageId, QString());
}

// Keys are read as UTF-8 and values as UTF-16; GetPublicDictionary converts the other way by the
// same rule, so the two must change together.
void CVZFrameUpcalls::GogoPageWithIdAndParams(int pageId, const VZTextDictionary& params) {
  QVariantMap map;
  for (const auto& [key, value] : params)
    map.insert(QString::fromStdString(key), QString::fromStdU16String(value));
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(pageId, map);
}

void CVZFrameUpcalls::RefreshCurPage() {
  QX_UI_Public_Proxy::RefreshCurPage();
}

void CVZFrameUpcalls::RefreshIndexCurPage() {
  QX_UI_Public_Proxy::RefreshIndexCurPage();
}

void CVZFrameUpcalls::ShowTip(const CVZString16& text) {
  QX_UI_Public_Proxy::ShowTipNs(ToQString(text));
}

void CVZFrameUpcalls::requestBrokerData() {
  QX_UI_Public_Proxy::requestBrokerData();
}

void CVZFrameUpcalls::getLocalSynPCSelfTitlesData() {
  QX_UI_Public_Proxy::getLocalSynPCSelfTitlesData();
}

// Reads a public value that is a dictionary and turns its values into text: an entry "a" holding
// the number 1 becomes "a" with the text "1". A value that has no text form comes out as an empty
// string.
int CVZFrameUpcalls::GetPublicDictionary(const char* key, VZTextDictionary& out) {
  if (!key) return 0;
  const QVariant value = QX_UI_Public_Proxy::GetPublicValue(QString::fromUtf8(key));
  // An unset value has no map type either, so this one test covers both a missing entry and one of
  // another kind.
  if (value.typeId() != QMetaType::QVariantMap) return 0;
  // Cleared only once a dictionary has been found, so a failed call leaves the caller's entries in
  // place, while a successful one does not mix them with the new ones.
  out.clear();
  const QVariantMap map = value.toMap();
  for (auto it = map.cbegin(); it != map.cend(); ++it)
    out[it.key().toStdString()] = it.value().toString().toStdU16String();
  return 1;
}

// A null key would turn into an empty QString and store the value under an empty name, hence the
// test.
void CVZFrameUpcalls::SetPublicValue(const char* key, const CVZString16& value) {
  if (key) QX_UI_Public_Proxy::SetPublicValue(QString::fromUtf8(key), ToQString(value));
}

void CVZFrameUpcalls::RemovePublicValue(const char* key) {
  if (key) QX_UI_Public_Proxy::RemovePublicValue(QString::fromUtf8(key));
}

int CVZFrameUpcalls::GetCurSelectedTabIndex() {
  return QX_UI_Public_Proxy::GetCurSelectedTabIndex();
}

void CVZFrameUpcalls::ShowLoginDlg() {
  QX_UI_Public_Proxy::ShowLoginSignDlg();
}

void CVZFrameUpcalls::OpenDlgWithXib(const char* nib, int animate) {
  if (nib) QX_UI_Public_Proxy::OpenDlgWithXib(QString::fromUtf8(nib), animate != 0);
}

namespace {

// Places a file name in the document folder. QDir::filePath returns an absolute name unchanged, so
// callers should pass a relative one.
QString FrameUpcallsDocumentFile(const char* file) {
  return QDir(QString::fromStdString(g_strDocumentPath)).filePath(QString::fromUtf8(file));
}

}  // namespace

// Reads one date from a plist in the document folder as seconds since 1970. A root that is not a
// dictionary turns into an empty map and so counts as a missing key. The output is written only
// when the result is 1.
int CVZFrameUpcalls::ReadPlistDate(const char* file, const char* key, double& seconds) {
  if (!file || !key) return 0;
  const QVariant value =
      VZReadPlistFile(FrameUpcallsDocumentFile(file)).toMap().value(QString::fromUtf8(key));
  if (!value.isValid()) return 0;
  const QDateTime date = value.toDateTime();
  if (!date.isValid()) return 0;
  // Dividing by 1000.0 rather than 1000 keeps the fraction: 1500 ms gives 1.5 seconds.
  seconds = date.toMSecsSinceEpoch() / 1000.0;
  return 1;
}

// Reads the whole plist, changes one key and writes everything back, so the file's other entries
// survive. If the root is not a dictionary, the map starts empty and the new file holds this key
// alone.
void CVZFrameUpcalls::WritePlistDate(const char* file, const char* key, double seconds) {
  if (!file || !key) return;
  const QString path = FrameUpcallsDocumentFile(file);
  QVariantMap map = VZReadPlistFile(path).toMap();
  // The cast cuts to whole milliseconds: 1.2345 seconds is stored as 1234 ms, and ReadPlistDate
  // then gives 1.234.
  map.insert(QString::fromUtf8(key),
             QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds * 1000.0), Qt::UTC));
  VZWritePlistFile(path, map);
}

void CVZFrameUpcalls::PostNotification(const char* name, const CVZString16* object) {
  if (!name) return;
  QVariantMap info;
  // A null pointer leaves the "object" entry out, while a pointer to empty text still adds it, so
  // observers can tell "no object" from "empty object".
  if (object) info.insert(QStringLiteral("object"), ToQString(*object));
  VZNotificationCenter::Default().Post(QString::fromUtf8(name), info);
}

// Answer reception and the resolver.

void CVZFrameUpcalls::ShowTipAutoCloseAtHeight(const CVZString16& text, int y) {
  QX_UI_Public_Proxy::ShowTipAutoCloseNsAtHeight(ToQString(text), y);
}

void CVZFrameUpcalls::PostNotification(const char* name, const QString& object, const char* infoKey,
                                       const char* infoValue) {
  if (!name) return;
  QVariantMap info;
  // Tests isNull, not isEmpty: a string that is empty but not null is still posted as the object.
  if (!object.isNull()) info.insert(QStringLiteral("object"), object);
  // A null value is sent as empty text, so the key is present whenever the caller named one. Since
  // insert replaces, an infoKey of "object" would overwrite the entry made just above.
  if (infoKey) info.insert(QString::fromUtf8(infoKey), QString::fromUtf8(infoValue ? infoValue : ""));
  VZNotificationCenter::Default().Post(QString::fromUtf8(name), info);
}

int CVZFrameUpcalls::UpdataStockFromServer(unsigned short instanceId, CVZSmartBuffer* data) {
  return QX_Sql_Public_Proxy::UpdataStockFromServer(instanceId, data);
}

void CVZFrameUpcalls::EmptyActionNoReplyCount() {
  QX_Middle_Public_Proxy::EmptyActionNoReplyCount();
}

void CVZFrameUpcalls::EnableCBAS(int seconds) {
  QX_Middle_Public_Proxy::EnableCBAS(seconds);
}

void CVZFrameUpcalls::ShowAccountInfoDlg(const char* data, int length) {
  QX_UI_Public_Proxy::ShowAccountInfoDlg(data, length);
}

void CVZFrameUpcalls::ParsePcSelfTitlesData(const char* data, int length) {
  m_pFrame->ParseSynPcSelfTitlesData(data, length);
}

void CVZFrameUpcalls::SetBrokerData(const char* data, int length) {
  QX_UI_Public_Proxy::SetBrokerData(data, length);
}

void CVZFrameUpcalls::ParseKLineParams(const char* data, int length) {
  // The parser copies the bytes and works on a parser object of its own.
  XMLParserForAC parser;
  parser.parseData(data, length);
}

void CVZFrameUpcalls::LoadAppupdateFile(const char* data, int length) {
  // Besides empty input this keeps out negative lengths, which QByteArray takes as "read up to the
  // first zero byte" and which could run past the end of the data.
  if (!data || length <= 0) return;
  QX_Middle_Auto_Update_Proxy::LoadAppupdateFile(QByteArray(data, length));
}

void CVZFrameUpcalls::CheckIfNeedUpdate() {
  QX_Middle_Auto_Update_Proxy::CheckIfNeedUpdate();
}

int CVZFrameUpcalls::GetCurPageIdInTabBar() {
  return QX_UI_Public_Proxy::GetCurPageIdInTabBar();
}

// Device and network code.

int CVZFrameUpcalls::HasFrame() {
  // Constant, since this object does its work through the frame and is of no use without one.
  return 1;
}

int CVZFrameUpcalls::ForceReConnect() {
  return m_pFrame->ForceReConnect();
}

void CVZFrameUpcalls::SetCurPageNeedRequest() {
  QX_UI_Public_Proxy::SetCurPageNeedRequest();
}

// Middle-layer services' own upward calls.

void CVZFrameUpcalls::SetCurveCustomData(const QVariantMap& form) {
  QX_Middle_Public_Proxy::SetCurveCustomData(form);
}

// The proxy is given a local copy of the name, so the caller's const string cannot change through
// it. The const_cast drops const from the data pointer without copying the bytes, so they must
// only be read on the other side.
void CVZFrameUpcalls::SaveZiXunData(const CVZString16& name, const char* data, int length) {
  CVZString16 key(name);
  QX_Middle_Public_Proxy::SaveZiXunData(key, const_cast<char*>(data), length);
}

int CVZFrameUpcalls::ReadZiXunData(const CVZString16& name, CVZSmartBuffer& out) {
  CVZString16 key(name);
  return QX_Middle_Public_Proxy::ReadZiXunData(key, out);
}

std::optional<QString> CVZFrameUpcalls::GetLocalURLString(const QString& key) {
  return LocalURLConfig::sharedInstance()->getLocalURLStringByKey(key);
}

// Reads Info.plist from the package folder on each call and keeps nothing. If the key is not
// there, the result is an empty string.
QString CVZFrameUpcalls::GetBundleIdentifier() {
  const QString info = QDir(QString::fromStdString(g_strPackagePath)).filePath(QStringLiteral("Info.plist"));
  return VZReadPlistFile(info).toMap().value(QStringLiteral("CFBundleIdentifier")).toString();
}

QString CVZFrameUpcalls::GetNormalName(const QString& key) {
  return VZNormalName(key);
}

int CVZFrameUpcalls::GetMsgHadRead(int messageId) {
  return QX_Middle_Public_Proxy::GetMsgHadRead(messageId) ? 1 : 0;
}

void CVZFrameUpcalls::SetMsgHadRead(int messageId) {
  QX_Middle_Public_Proxy::SetMsgHadRead(messageId);
}

CCollectUserBehavior* CVZFrameUpcalls::GetCollectUserBehavior() {
  return m_pFrame->GetCollectUserBehavior();
}

unsigned short CVZFrameUpcalls::GetComponentInstanceId() {
  return QX_Middle_Public_Proxy::GetComponentInstanceId();
}

// The proxy takes a writable pointer to 16-bit units, so it gets a copy that lives only until this
// method returns. The length counts UTF-16 units, not bytes or characters: "ab" gives 2, and so
// does a single emoji outside the basic plane.
int CVZFrameUpcalls::RequestSendSpecialAction(int pageId, int instanceId, const std::u16string& text) {
  std::u16string copy = text;
  return QX_Middle_Public_Proxy::RequestSendSpecialAction(
      pageId, instanceId, reinterpret_cast<unsigned short*>(copy.data()), static_cast<int>(copy.size()));
}

LogoManager* CVZFrameUpcalls::GetLogoManager() {
  // The leading :: picks the global function. Without it the name would resolve to this method,
  // which would call itself without end.
  return ::GetLogoManager();
}

void CVZFrameUpcalls::OpenURL(const QUrl& url) {
  // Hands only web addresses to the desktop; other schemes, such as file: or tel:, are dropped
  // without a message. The scheme is already in lower case, so plain comparison is enough.
  if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
    QDesktopServices::openUrl(url);
}
