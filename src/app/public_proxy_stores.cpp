// The facade's members that reach the middle-layer stores and services other than the communication
// manager: the record store, the page model, instance ids, usage statistics, the desktop title sync, read
// flags, news pictures and the chart indicator settings.
#include <QCache>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <climits>
#include <cstdint>
#include <string>

#include "app/app_frame.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/comm_manager.h"
#include "comm/comp_instance.h"
#include "config/frame_switch.h"
#include "config/node_manager.h"
#include "config/page_ids.h"
#include "config/setting_manager.h"
#include "config/setting_variables.h"
#include "kit/app_paths.h"
#include "kit/smart_buffer.h"
#include "kit/vz_color.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/network_access.h"
#include "services/action_manager.h"
#include "services/collect_user_behavior.h"
#include "services/curve_setting_manager.h"
#include "services/news_flag_manager.h"
#include "services/sync_pc_self_titles.h"
#include "services/ui_services.h"

namespace {

// Segment under which the K-line variables are written and read; both sides must pass the same one
// or the reader misses the value.
constexpr const char* kSegDefault = "default";
constexpr const char* kVarKLineParamReceived = "KLineParamReceived";
constexpr const char* kKLineParamModifyFlags[] = {"KLineParamModifyGV", "KLineParamModifyGH",
                                                  "KLineParamModifyDV", "KLineParamModifyDH"};
// K-line pages that redraw when the server's indicator settings arrive.
constexpr int kKLinePages[] = {kPageStockKLine, kPageLandscapeKLine, kPageIndexKLine,
                               kPageIndexLandscapeKLine};
// Page ids the usage path expects.
constexpr int kMinPageId = 1;
// The range is checked only where AddActionObj adds the current page.
constexpr int kMaxPageId = 3000;
// Pictures kept in memory; a news list shows a few dozen.
constexpr int kImageMemoryCost = 200;
// Part of the path of pictures already on disk: with another name ReadZixunImage would no longer
// find them.
constexpr const char* kImageFolder = "zixunImages";

// The frame is asked for again on each call, and the helpers below build on that: a result is
// meant for use within one call and is not to be kept across calls.
CVZAppFrame* Frame() {
  return VZGetAppFrame();
}

CVZSettingManager* Store() {
  CVZAppFrame* frame = Frame();
  return frame ? frame->GetSettingManager() : nullptr;
}

CVZNodeManager* Nodes() {
  CVZAppFrame* frame = Frame();
  return frame ? frame->GetNodeManager() : nullptr;
}

CurveSettingManager* Curves() {
  CVZAppFrame* frame = Frame();
  return frame ? frame->GetCurveSettingManager() : nullptr;
}

SyncPcSelfTitles* TitleSync() {
  CVZAppFrame* frame = Frame();
  return frame ? frame->GetSynPcSelfTitles() : nullptr;
}

CActionManager* Actions() {
  CVZAppFrame* frame = Frame();
  return frame ? frame->GetActionManager() : nullptr;
}

CCollectUserBehavior* Collector() {
  CVZAppFrame* frame = Frame();
  return frame ? frame->GetCollectUserBehavior() : nullptr;
}

// A null name gives an empty string, so the record calls below always receive a valid object.
CVZString16 Name16(const char* name) {
  CVZString16 s;
  if (name) s.Append(name);
  return s;
}

// Puts "zixun" before the key, so key "123" becomes "zixun123" and news data does not share a name
// with other stock data of kind 0. Saving and reading must both use it. A key without text leaves
// the bare prefix.
CVZString16 ZiXunKey(const CVZString16& key) {
  CVZString16 s;
  s.Append("zixun");
  if (key.Ptr()) s.Append(key.Ptr(), key.GetLength());
  return s;
}

// Raises all four flags in one go. The frame must not be null: callers have tested it or have
// already reached a manager through it.
void SetKLineFlags(CVZAppFrame* frame) {
  for (const char* flag : kKLineParamModifyFlags)
    frame->GetSettingVarMgr()->SetVariableValue(flag, 1, kSegDefault);
}

// The memory part of the news picture cache; the disk part lives under the document folder.
QCache<QString, QImage>& ImageMemory() {
  // Entries are inserted with the default cost of 1, so the limit counts pictures, not bytes: the
  // 201st pushes out the least recently used.
  static QCache<QString, QImage> cache(kImageMemoryCost);
  return cache;
}

// The disk file of a picture key: named by the key's digest, so no key can leave the folder. Empty when
// there is no document folder.
QString ImageFile(const QString& key) {
  if (g_strDocumentPath.empty()) return QString();
  // MD5 serves only to make a file name: a key of any length or alphabet becomes 32 hex
  // characters. The same key must always give the same name, or a saved picture would not be found
  // again.
  const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
  return QDir(QString::fromStdString(g_strDocumentPath))
      .filePath(QString::fromLatin1(kImageFolder) + QLatin1Char('/') + QString::fromLatin1(digest) +
                QStringLiteral(".png"));
}

// Made on first use and then shared by all visits. The application object is its parent and
// deletes it, so callers must make sure that object exists first.
QNetworkAccessManager* VisitCounter() {
  static QNetworkAccessManager* access = nullptr;
  if (!access) access = new VZNetworkAccess(QCoreApplication::instance());
  return access;
}

}  // namespace

int QX_Middle_Public_Proxy::GetRecordset(CVZString16& name, CVZSmartBuffer& out) {
  CVZSettingManager* store = Store();
  return store ? store->GetRecordset(name, out) : 0;
}

// The length counts bytes, not characters: SetUintOnce passes two for each digit.
int QX_Middle_Public_Proxy::SetRecordset(CVZString16& name, char* data, int length) {
  CVZSettingManager* store = Store();
  return store ? store->SetRecordset(name, data, length) : 0;
}

int QX_Middle_Public_Proxy::SetRecordset(CVZString16& name, CVZSmartBuffer& data) {
  CVZSettingManager* store = Store();
  return store ? store->SetRecordset(name, data) : 0;
}

int QX_Middle_Public_Proxy::RemoveRecordset(CVZString16& name) {
  CVZSettingManager* store = Store();
  return store ? store->RemoveRecordset(name) : 0;
}

void QX_Middle_Public_Proxy::SetUintOnce(const char* name, int value) {
  CVZSettingManager* store = Store();
  // A negative value is ignored and an earlier record stays as it was; it does not clear the
  // record.
  if (!store || value < 0) return;
  const std::string digits = std::to_string(value);
  // Decimal digits are ASCII, so widening them one by one gives valid UTF-16. For 42 that is two
  // units, stored as the four bytes 34 00 32 00 (hex) on a little-endian machine, the order
  // GetUintOnce reads.
  const std::u16string units(digits.begin(), digits.end());
  store->SetRecordset(Name16(name), reinterpret_cast<const char*>(units.data()),
                      static_cast<int>(units.size() * sizeof(char16_t)));
}

int QX_Middle_Public_Proxy::GetUintOnce(const char* name) {
  CVZSettingManager* store = Store();
  if (!store) return -1;
  CVZSmartBuffer record;
  // A missing record gives -1, but a record that is found and holds no digits parses to 0 below.
  if (!store->GetRecordset(Name16(name), record)) return -1;
  // Only the stored units count: the record carries no terminator.
  std::string digits;
  // Two bytes make a unit; an odd last byte is dropped by the division.
  const int units = record.GetBufferLen() / 2;
  for (int i = 0; i < units; ++i) {
    // The casts keep a byte of 0x80 or more from turning negative where char is signed, which
    // would spoil the combined unit.
    const auto lo = static_cast<unsigned char>(record.GetBuffer()[2 * i]);
    const auto hi = static_cast<unsigned char>(record.GetBuffer()[2 * i + 1]);
    const unsigned unit = lo | (hi << 8);
    // Units outside ASCII become '?', which ends the number in the parse below: a full-width digit
    // is not read as a digit.
    digits += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  // Decimal text with an optional sign; parsing stops at the first other character (none read gives 0).
  size_t i = 0;
  bool negative = false;
  // The sign is stepped over as it is tested, so the loop starts on the first digit.
  if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) negative = digits[i++] == '-';
  long long value = 0;
  for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    value = value * 10 + (digits[i] - '0');
    // Testing after each digit also keeps the sum in range: value is at most 2147483647 before the
    // next step, and ten times that plus 9 fits long long easily. "2147483647" is accepted,
    // "2147483648" gives -1.
    if (value > INT32_MAX) return -1;
  }
  // "-5" gives -1, while "-0" passes and gives 0.
  if (negative && value > 0) return -1;
  if (value < 0 || value > INT32_MAX) return -1;
  return static_cast<int>(value);
}

void QX_Middle_Public_Proxy::SaveZiXunData(CVZString16& key, char* data, int length) {
  // The leading 0 and the prefixed key together name the entry, so ReadZiXunData must use the same
  // pair.
  if (CVZSettingManager* store = Store()) store->SaveStockData(0, ZiXunKey(key), data, length);
}

int QX_Middle_Public_Proxy::ReadZiXunData(CVZString16& key, CVZSmartBuffer& out) {
  CVZSettingManager* store = Store();
  return store ? store->GetStockData(0, ZiXunKey(key), out) : 0;
}

int QX_Middle_Public_Proxy::GetSpecialPageId(int pageId) {
  CVZSettingManager* store = Store();
  if (!store || pageId != kPageSelfStockList) return pageId;
  CVZSmartBuffer record;
  // The mere presence of the record switches the list page to the grid page; its content is not
  // looked at. Other page ids come back unchanged, as does the list page without a store.
  return store->GetRecordset(Name16("NewCustomStock"), record) ? kPageSelfStockGrid : pageId;
}

int QX_Middle_Public_Proxy::IsRequireRealtimeData(int pageId) {
  CVZNodeManager* nodes = Nodes();
  return nodes ? nodes->IsRequireRealTimeData(pageId) : 0;
}

int QX_Middle_Public_Proxy::IsNeedShowStaticBar(int pageId) {
  CVZNodeManager* nodes = Nodes();
  return nodes ? nodes->IsNeedShowStaticBar(pageId) : 0;
}

QColor QX_Middle_Public_Proxy::GetColorAtIndex(int index) {
  CVZNodeManager* nodes = Nodes();
  if (!nodes) return QColor(Qt::black);
  // The packed colour is taken apart by CVZColor and passed on as red, green and blue, so callers
  // need not know how it is packed.
  const CVZColor colour(static_cast<unsigned long>(nodes->GetColor(index)));
  return QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
}

int QX_Middle_Public_Proxy::GetRealPageId(int pageId, int market) {
  CVZAppFrame* frame = Frame();
  CVZFrameIdGroupManager* groups = frame ? frame->GetFrameIdGroupManager() : nullptr;
  // The market is cut to one byte, so 300 would be looked up as 44. A result of 0 also stands for
  // a missing frame or group manager.
  return groups ? groups->GetFrameID(static_cast<unsigned char>(market), pageId) : 0;
}

// Finds the stock's market and asks the overload above. Unlike that one it falls back to the given
// page, so the caller always gets back a page it can open if it passed one.
int QX_Middle_Public_Proxy::GetRealPageId(int pageId, const QString& code) {
  if (code.isEmpty()) return pageId;
  CVZString16 wide;
  wide.Copy(reinterpret_cast<const unsigned short*>(code.utf16()), static_cast<int>(code.size()));
  CVZString8 code8;
  wide.GetString8(code8);
  CVZString8 market;
  // A code whose market is not found keeps its page.
  if (!QX_Sql_Public_Proxy::GetStockMarket(code8, market)) return pageId;
  const int real = GetRealPageId(pageId, static_cast<int>(market.GetInt()));
  // 0 from the other overload means there is no page to switch to.
  return real != 0 && real != pageId ? real : pageId;
}

unsigned short QX_Middle_Public_Proxy::GetComponentInstanceId() {
  CVZAppFrame* frame = Frame();
  CCompInstanceManager* ids = frame ? frame->GetCompInstanceManager() : nullptr;
  // 0 means that no id was given out. An id obtained here goes back through
  // UnRegistComponentInstanceId.
  return ids ? ids->GetInstanceId() : 0;
}

void QX_Middle_Public_Proxy::UnRegistComponentInstanceId(unsigned short instanceId) {
  CVZAppFrame* frame = Frame();
  if (CCompInstanceManager* ids = frame ? frame->GetCompInstanceManager() : nullptr) {
    ids->UnRegistInstanceId(instanceId);
  }
}

void QX_Middle_Public_Proxy::AddActionRecord(const char* objectName, BehaviorType type) {
  CCollectUserBehavior* collector = Collector();
  // The switch must be exactly 1; otherwise the record is dropped, not kept for later.
  if (collector && collector->GetOnOff() == 1) collector->AddActionRecord(objectName, type);
}

int QX_Middle_Public_Proxy::AddActionObj(int objectId) {
  CCollectUserBehavior* collector = Collector();
  if (!collector || collector->GetOnOff() != 1) return 0;
  // Clearing first drops any parts collected before, so the object path holds just this object
  // followed by its page. The order of the two additions below is the order in the path.
  collector->ClearObject();
  collector->AddSubActionObj(objectId);
  // The page shown last, as the UI framework recorded it.
  const int pageId = VZGetUiServices()->GetCurPageId();
  // The bounds are inclusive: 1 and 3000 pass, 0 and 3001 fail the check.
  VZ_ASSERT(pageId >= kMinPageId && pageId <= kMaxPageId);
  collector->AddSubActionObj(pageId);
  // The answer is 0 on every path, so it does not tell whether anything was recorded.
  return 0;
}

void QX_Middle_Public_Proxy::SetActionRecord(CVZString8& time, CVZString8& objectPath, CVZString8& actionType,
                                             CVZString8& point) {
  // The collector's switch is not asked here, unlike in AddActionRecord.
  if (CActionManager* actions = Actions()) actions->SetActionRecord(time, objectPath, actionType, point);
}

void QX_Middle_Public_Proxy::EmptyActionNoReplyCount() {
  if (CActionManager* actions = Actions()) actions->EmptyActionNoReplyCount();
}

void QX_Middle_Public_Proxy::SetOnOff(int on) {
  CActionManager* actions = Actions();
  // Without the action manager the collector is left alone too, so the two switches do not drift
  // apart through this call.
  if (!actions) return;
  if (CCollectUserBehavior* collector = Collector()) collector->SetOnOff(on);
  actions->SetOnOff(on);
}

void QX_Middle_Public_Proxy::EnableCBAS(int sendSeconds) {
  CVZAppFrame* frame = Frame();
  if (!frame) return;
  if (CActionManager* actions = frame->GetActionManager()) {
    if (CCollectUserBehavior* collector = frame->GetCollectUserBehavior()) collector->SetOnOff(1);
    actions->SetOnOff(1);
    actions->setIsSendData(1);
    // A negative time keeps the interval already set; 0 is passed on as a value.
    if (sendSeconds >= 0) actions->setSendTime(sendSeconds);
  }
  // Stands outside the block above, so the communication manager gets its upload flag even when
  // there is no action manager.
  if (CVZCommunicationManager* comm = frame->GetCommuniManager()) comm->SetUploadCBAS(1);
}

// Undoes EnableCBAS switch by switch, but leaves the send interval as it is.
void QX_Middle_Public_Proxy::DisableCBAS() {
  CVZAppFrame* frame = Frame();
  if (!frame) return;
  if (CActionManager* actions = frame->GetActionManager()) {
    if (CCollectUserBehavior* collector = frame->GetCollectUserBehavior()) collector->SetOnOff(0);
    actions->SetOnOff(0);
    actions->setIsSendData(0);
  }
  if (CVZCommunicationManager* comm = frame->GetCommuniManager()) comm->SetUploadCBAS(0);
}

void QX_Middle_Public_Proxy::IsSendCBASData(int on) {
  // Changes only whether data is sent; the recording switches that SetOnOff sets are not touched.
  if (CActionManager* actions = Actions()) actions->setIsSendData(on);
}

void QX_Middle_Public_Proxy::setSendTime(int seconds) {
  // Hands every value on, negative ones included, where EnableCBAS would skip them.
  if (CActionManager* actions = Actions()) actions->setSendTime(seconds);
}

void QX_Middle_Public_Proxy::setUploadCBAS(int on) {
  CVZAppFrame* frame = Frame();
  if (CVZCommunicationManager* comm = frame ? frame->GetCommuniManager() : nullptr) comm->SetUploadCBAS(on);
}

void QX_Middle_Public_Proxy::ReSetActionTime() {}

void QX_Middle_Public_Proxy::StatisticsOfVisits(const QUrl& url) {
  // The application object must exist because VisitCounter makes it the parent of the network
  // access.
  if (!url.isValid() || !QCoreApplication::instance()) return;
  QNetworkReply* reply = VisitCounter()->get(QNetworkRequest(url));
  // The reply belongs to the caller of get and would otherwise stay until its access object is
  // destroyed. Qt emits finished after errors as well, so failed visits are released too;
  // deleteLater is needed because the reply is still emitting the signal.
  QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void QX_Middle_Public_Proxy::ParsePcSelfTitlesData(void* data, int length) {
  // Goes to the frame and not to TitleSync like the members below: the frame handles the parsing.
  if (CVZAppFrame* frame = Frame()) frame->ParseSynPcSelfTitlesData(static_cast<const char*>(data), length);
}

std::optional<QStringList> QX_Middle_Public_Proxy::GetPcSelfTitlesData() {
  SyncPcSelfTitles* sync = TitleSync();
  return sync ? sync->getPcIdArray() : std::nullopt;
}

float QX_Middle_Public_Proxy::GetPcSelfTitlesVersion() {
  SyncPcSelfTitles* sync = TitleSync();
  // Without the sync service the version is 1.0, which a caller cannot tell from a real version
  // 1.0.
  return sync ? sync->getSynPCSelfTitlesVersion() : 1.0f;
}

std::optional<int32_t> QX_Middle_Public_Proxy::GetPcSelfTitlesDate() {
  SyncPcSelfTitles* sync = TitleSync();
  if (!sync) return std::nullopt;
  return sync->getSynPCSelfTitlesDate();
}

void QX_Middle_Public_Proxy::setPcSelfTitlesObserver(ISyncPcSelfTitlesObserver* observer) {
  // A plain pointer is handed on, so the observer should be taken off with
  // removePcSelfTitlesObserver before it is destroyed.
  if (SyncPcSelfTitles* sync = TitleSync()) sync->setObesrver(observer);
}

void QX_Middle_Public_Proxy::removePcSelfTitlesObserver(ISyncPcSelfTitlesObserver* observer) {
  if (SyncPcSelfTitles* sync = TitleSync()) sync->removeObesrver(observer);
}

bool QX_Middle_Public_Proxy::GetNewsHadRead(int newsId) {
  CVZAppFrame* frame = Frame();
  NewsFlagManager* flags = frame ? frame->GetNewsFlagManager() : nullptr;
  return flags ? flags->isNewsHadRead(newsId) : false;
}

void QX_Middle_Public_Proxy::SetNewsHadRead(int newsId) {
  CVZAppFrame* frame = Frame();
  if (NewsFlagManager* flags = frame ? frame->GetNewsFlagManager() : nullptr) flags->setNewsHadRead(newsId);
}

bool QX_Middle_Public_Proxy::GetMsgHadRead(int messageId) {
  CVZAppFrame* frame = Frame();
  // The same class as for news, but reached through GetMsgFlagManager; SetMsgHadRead must use the
  // same getter, or flags set there would not be seen here.
  NewsFlagManager* flags = frame ? frame->GetMsgFlagManager() : nullptr;
  return flags ? flags->isNewsHadRead(messageId) : false;
}

void QX_Middle_Public_Proxy::SetMsgHadRead(int messageId) {
  CVZAppFrame* frame = Frame();
  if (NewsFlagManager* flags = frame ? frame->GetMsgFlagManager() : nullptr) flags->setNewsHadRead(messageId);
}

void QX_Middle_Public_Proxy::SaveZixunImage(const QImage& image, const QString& key, signed char toDisk) {
  if (image.isNull() || key.isEmpty()) return;
  // The cache owns the new object and deletes one it already held under this key. Copying a QImage
  // shares the pixels until one side changes them, so this is cheap.
  ImageMemory().insert(key, new QImage(image));
  if (!toDisk) return;
  const QString file = ImageFile(key);
  // mkpath also succeeds when the folder already exists. If it fails, the picture is still in
  // memory.
  if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath())) return;
  image.save(file, "PNG");
}

QImage QX_Middle_Public_Proxy::ReadZixunImage(const QString& key) {
  if (key.isEmpty()) return QImage();
  // Returns a copy because the cache may delete its object on a later insert, which would leave a
  // pointer dangling.
  if (QImage* cached = ImageMemory().object(key)) return *cached;
  const QString file = ImageFile(key);
  if (file.isEmpty()) return QImage();
  QImage image(file);
  // A missing or unreadable file gives a null image, which is not cached: the disk is tried again
  // next time and a picture saved meanwhile is found.
  if (!image.isNull()) ImageMemory().insert(key, new QImage(image));
  return image;
}

void QX_Middle_Public_Proxy::SetKLineParamModify() {
  if (CVZAppFrame* frame = Frame()) SetKLineFlags(frame);
}

int QX_Middle_Public_Proxy::IsCustomDataReceive() {
  CVZAppFrame* frame = Frame();
  if (!frame) return 0;
  int received = 0;
  // The variable must be both found and exactly 1; one that was never set gives 0.
  return frame->GetSettingVarMgr()->GetVariableValue(kVarKLineParamReceived, received, kSegDefault) &&
                 received == 1
             ? 1
             : 0;
}

void QX_Middle_Public_Proxy::UpgradeVersion() {
  if (CurveSettingManager* curves = Curves()) curves->upgradeVersion();
}

void QX_Middle_Public_Proxy::SetCurveCustomData(const QVariantMap& settings) {
  CurveSettingManager* curves = Curves();
  if (!curves) return;
  // The settings are stored first, then the flags raised, then the page refreshed, so that the
  // redraw already finds the new values.
  curves->setNetData(settings);
  // The frame is not tested again, because Curves would have been null without it.
  SetKLineFlags(Frame());
  const int pageId = VZGetUiServices()->GetCurPageId();
  for (int page : kKLinePages) {
    // Only a K-line page on screen is refreshed, and once; on other pages the raised flags are all
    // that remains of the change.
    if (page == pageId) {
      QX_UI_Public_Proxy::RefreshCurPage();
      break;
    }
  }
}

std::optional<QVariantMap> QX_Middle_Public_Proxy::GetCurveCustomData() {
  CurveSettingManager* curves = Curves();
  return curves ? curves->getNetData() : std::nullopt;
}

bool QX_Middle_Public_Proxy::SaveCurveParam(ECurveTechType tech, const QVariantList& params) {
  CurveSettingManager* curves = Curves();
  // Refused values return before the flags are raised, so they do not mark the charts as changed.
  // Unlike SetCurveCustomData, an accepted save does not refresh the page itself.
  if (!curves || !curves->saveParam(tech, params)) return false;
  SetKLineFlags(Frame());
  return true;
}

std::optional<QList<int>> QX_Middle_Public_Proxy::GetCurveParams(ECurveTechType tech) {
  CurveSettingManager* curves = Curves();
  return curves ? curves->getParams(tech) : std::nullopt;
}

bool QX_Middle_Public_Proxy::SaveCurveGroup(const QVariantList& shown, const QVariantList& hidden) {
  CurveSettingManager* curves = Curves();
  // Both lists go to the store in one call, and the flags follow only if it accepted them, as in
  // SaveCurveParam.
  if (!curves || !curves->saveGroup(shown, hidden)) return false;
  SetKLineFlags(Frame());
  return true;
}

std::optional<QStringList> QX_Middle_Public_Proxy::GetCurveGroup(signed char shown) {
  CurveSettingManager* curves = Curves();
  // Any value other than 0 asks for the shown group, 0 for the hidden one.
  return curves ? curves->getGroupArrayPlus(shown != 0) : std::nullopt;
}

int QX_Middle_Public_Proxy::GetSettingPageID(const QString& name) {
  // The look-up is static and needs no object; the manager is tested only so that the answer
  // without it is -1, as elsewhere. The two name look-ups below do the same with a null string.
  return Curves() ? CurveSettingManager::getSettingPageID(name) : -1;
}

QString QX_Middle_Public_Proxy::GetSettingShowName(const QString& name) {
  return Curves() ? CurveSettingManager::getShowName(name) : QString();
}

QString QX_Middle_Public_Proxy::convertTypeToShowName(ECurveTechType tech) {
  return Curves() ? CurveSettingManager::convertTypeToName(tech) : QString();
}

int QX_Middle_Public_Proxy::GetCurveTechTypeIndex(ECurveTechType tech) {
  CurveSettingManager* curves = Curves();
  return curves ? curves->getTechTypeIdex(tech) : -1;
}

bool QX_Middle_Public_Proxy::LoadCurveTechFromLocal() {
  CurveSettingManager* curves = Curves();
  // False also covers a missing manager, so it does not prove that the local cache was bad.
  return curves ? curves->loadLocalCache() : false;
}

void QX_Middle_Public_Proxy::SaveCurveTechToLocal() {
  if (CurveSettingManager* curves = Curves()) curves->saveLocalCache();
}

int QX_Middle_Public_Proxy::GetCurveShown(ECurveTechType tech) {
  CurveSettingManager* curves = Curves();
  // -1 means there is no manager. It counts as true in a plain condition, so callers should
  // compare with 1 or test for a value above 0.
  return curves ? curves->isShown(tech) : -1;
}
