// QX_Middle_Public_Proxy: the static facade through which page code (and parts of the middle layer itself)
// reaches the communication manager and the middle-layer stores and services without holding them. Every
// member looks the frame up again on each call and forwards to the one manager that serves it; without the
// frame or that manager it does nothing and answers its fixed value. Main thread only.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <optional>

#include "comm/account_ids.h"
#include "services/collect_user_behavior.h"
#include "services/curve_setting_manager.h"

class CVZSmartBuffer;
class CVZString8;
class CVZString16;
class CVZStuffBaseStruct;
class ISyncPcSelfTitlesObserver;

// String-table switches of the two trading requests.
constexpr int kVZStringDynSIDSwitch = 10040;
constexpr int kVZStringWTCLSwitch = 10055;
// Key-store names of the dynamic-session answer's controls (kTradeCtrlDynamicSession,
// kTradeCtrlFundAccount): the dynamic session id and the fund account it came with.
inline constexpr const char* kVZSecretDynSID = "wtdynsid";
inline constexpr const char* kVZSecretFundAccount = "wtzjzh";

class QX_Middle_Public_Proxy {
 public:
  // Requests and real-time registrations. Request texts are UTF-16 units with their length in units.
  static int RequestWithWaitMode(int requestType, int reserved, int pageId, int instanceId,
                                 unsigned short* text, int textLength, void* data, int dataLength);
  static int RequestFlush();
  static int RequestWithImmediate(int requestType, int reserved, int pageId, int instanceId,
                                  unsigned short* text, int textLength, void* data, int dataLength,
                                  signed char newPacketId);
  // RequestWithImmediate(0, 0, pageId, instanceId, text, textLength, no data, 0, 1).
  static int RequestSendSpecialAction(int pageId, int instanceId, unsigned short* text, int textLength);
  static void RequestSendActionRecord(char* data, int length);
  static int UnRegistComponentId(int instanceId);
  static void GetPageListString(CVZString16& out);
  static void StopRealData(int pageId);
  static void CancelRequest(int instanceId);

  // Link and application state.
  static int IsConnected(int link);
  // Reconnects the quote link; 1 whatever the reconnect did.
  static int Reconnnection();
  static int IsHttpRequest();
  static int IsForground();
  static int IsHasNetWork();
  static int IsReachableViaWiFi();

  // Account identity held by the communication manager; out unchanged without it.
  static void GetUserIdFromPassPort(CVZString16& out);
  static void GetZjzhId(CVZString16& out);

  // Offline quote answers.
  static void NeedSaveHqData(int kind, CVZString16& key, char* data, int length);
  static int ReadOfflineHqData(int kind, CVZString16& key, CVZSmartBuffer& head, CVZSmartBuffer& data);
  static int LoadOfflineHqData(CVZSmartBuffer& buffer, int kind);

  static void UploadCurveCustomData();

  // Self-selected stocks on the server: 1 when the request went out (the local list then follows), 0 with
  // the list unchanged when the quote link is down, there is no code or the request was refused.
  static int AddSelfStock(const QString& code);
  static int DelSelfStock(const QString& code);
  // Fetches the self-selected codes again with the communication manager's own 1254 request (page 2228,
  // instance 1, no pushes); the answer replaces the local list and posts "addStockResult".
  static void RequestSelfStockCodes();
  // The trading requests after a trading login and their answers (instances 8002 and 8003).
  static void reqDynSID();
  static void processDynSID(CVZStuffBaseStruct* answer);
  static void reqWTCL();
  static void processWTCL(CVZStuffBaseStruct* answer);

  // Record store.
  static int GetRecordset(CVZString16& name, CVZSmartBuffer& out);
  static int SetRecordset(CVZString16& name, char* data, int length);
  static int SetRecordset(CVZString16& name, CVZSmartBuffer& data);
  static int RemoveRecordset(CVZString16& name);
  // A non-negative integer kept as its decimal digits; -1 when missing or negative.
  static void SetUintOnce(const char* name, int value);
  static int GetUintOnce(const char* name);
  static void SaveZiXunData(CVZString16& key, char* data, int length);
  static int ReadZiXunData(CVZString16& key, CVZSmartBuffer& out);
  static int GetSpecialPageId(int pageId);

  // Page model and instance ids.
  static int IsRequireRealtimeData(int pageId);
  static int IsNeedShowStaticBar(int pageId);
  static QColor GetColorAtIndex(int index);
  static int GetRealPageId(int pageId, int market);
  static int GetRealPageId(int pageId, const QString& code);
  static unsigned short GetComponentInstanceId();
  static void UnRegistComponentInstanceId(unsigned short instanceId);

  // Usage statistics.
  static void AddActionRecord(const char* objectName, BehaviorType type);
  static int AddActionObj(int objectId);
  static void SetActionRecord(CVZString8& time, CVZString8& objectPath, CVZString8& actionType,
                              CVZString8& point);
  static void EmptyActionNoReplyCount();
  static void SetOnOff(int on);
  static void EnableCBAS(int sendSeconds);
  static void DisableCBAS();
  static void IsSendCBASData(int on);
  static void setSendTime(int seconds);
  static void setUploadCBAS(int on);
  static void ReSetActionTime();
  // A GET of the URL whose answer nobody reads (the web pages' visit counter).
  static void StatisticsOfVisits(const QUrl& url);

  // Desktop title sync.
  static void ParsePcSelfTitlesData(void* data, int length);
  static std::optional<QStringList> GetPcSelfTitlesData();
  static float GetPcSelfTitlesVersion();
  static std::optional<int32_t> GetPcSelfTitlesDate();
  static void setPcSelfTitlesObserver(ISyncPcSelfTitlesObserver* observer);
  static void removePcSelfTitlesObserver(ISyncPcSelfTitlesObserver* observer);

  // Read flags of news and of the message centre.
  static bool GetNewsHadRead(int newsId);
  static void SetNewsHadRead(int newsId);
  static bool GetMsgHadRead(int messageId);
  static void SetMsgHadRead(int messageId);

  // News pictures: a memory cache and, when asked, a disk copy; a null image for a missing key.
  static void SaveZixunImage(const QImage& image, const QString& key, signed char toDisk);
  static QImage ReadZixunImage(const QString& key);

  // Chart indicator settings.
  static void SetKLineParamModify();
  static int IsCustomDataReceive();
  static void UpgradeVersion();
  static void SetCurveCustomData(const QVariantMap& settings);
  static std::optional<QVariantMap> GetCurveCustomData();
  // The store's answer: false when it refused the values (nothing changed then).
  static bool SaveCurveParam(ECurveTechType tech, const QVariantList& params);
  static std::optional<QList<int>> GetCurveParams(ECurveTechType tech);
  static bool SaveCurveGroup(const QVariantList& shown, const QVariantList& hidden);
  static std::optional<QStringList> GetCurveGroup(signed char shown);
  static int GetSettingPageID(const QString& name);
  // Null when there is none.
  static QString GetSettingShowName(const QString& name);
  static QString convertTypeToShowName(ECurveTechType tech);
  static int GetCurveTechTypeIndex(ECurveTechType tech);
  static bool LoadCurveTechFromLocal();
  static void SaveCurveTechToLocal();
  static int GetCurveShown(ECurveTechType tech);
};

// 1 when a configuration switch text is on: after leading blanks, a sign and leading zeros, its first
// character is Y, y, T, t or a digit 1 to 9. A null text is off.
int VZIsSwitchTextOn(const CVZString16* text);

// Told of every component text request the facade handed on (queued or sent), with its request type,
// page, instance id and text, so that the component that took the id waits for its answer whatever its
// page shows, and may ask a lost look-up again as it went. The ui layer installs it; none is told before.
using VZRequestSentObserver = void (*)(int requestType, int pageId, int instanceId, const QString& text);
void VZSetRequestSentObserver(VZRequestSentObserver observer);
