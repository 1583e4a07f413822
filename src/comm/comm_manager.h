// CVZCommunicationManager: the app's one owner of the connections to the quote and trading servers. It
// merges the request texts of page components into frame requests, queues and sends packets, keeps one
// session per link, the polled-request and time-out timers, the packet-id counter, the session key and
// the passport of the quote login; and the request, session and link records it keeps them in.
#pragma once

#include <QString>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "comm/net_link.h"
#include "comm/packet_head.h"
#include "comm/real_data.h"
#include "config/config_objects.h"
#include "kit/smart_buffer.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "kit/vz_timer.h"

class CVZAppFrame;
class CVZBaseSession;
class CVZReceiveDataProcess;
class CVZAffairFrameDataUnit;
class DomainObject;

// Links, by server type: 0 carries every page, trading and login packet; 4 the usage-record uploads.
constexpr int kVZLinkQuote = 0;
constexpr int kVZLinkCBAS = 4;
constexpr int kVZLinkCount = 5;

// States of a link's session record.
constexpr int kVZSessionClosed = 0;
constexpr int kVZSessionOpening = 1;
constexpr int kVZSessionConnected = 2;
constexpr int kVZSessionConnectFailed = 3;

// When a request arrives while more than this many are waiting, the waiting ones are dropped first.
constexpr int kVZSendQueuePurgeAbove = 20;
// The reserved value the manager's own callers pass with every request.
constexpr unsigned int kVZRequestReserved = 3;
// Pages with rules of their own in the send path and the request API: kPageStockList (packet id
// 0x7fffffff), kPageIndexBar (kept polling while the index bar shows), kPageLogin (never sent as 8-bit
// text) and kPageNativeLogin (as kPageLogin).
// Repeat interval of the timed requests the request API registers in HTTP mode, in seconds.
constexpr unsigned int kVZTimedRequestInterval = 6;
// How long the quote login and a page request may wait for their first answer, in ms.
constexpr int kVZAuthOverTimeMs = 8000;
constexpr int kVZRequestOverTimeMs = 10000;

// An owning pointer to an object whose class this header only names; whoever creates the object supplies
// the deleter, so the manager can free it without knowing the class.
template <class T>
using VZPartPtr = std::unique_ptr<T, void (*)(T*)>;

// One request in the send queue or in the timed-request list.
class VZRequestCell {
 public:
  VZRequestCell() = default;
  VZRequestCell(const VZRequestCell&) = delete;
  VZRequestCell& operator=(const VZRequestCell&) = delete;
  ~VZRequestCell() = default;

  // The page (frame) id; becomes the head's page id.
  unsigned int m_nPageId = 0;
  // Written into the head's 16-bit instance-id field: 0xff00 for every request the manager builds.
  unsigned int m_nHeadInstanceId = 0;
  // The type word as queued, flags included.
  unsigned int m_nRequestType = 0;
  int m_nLink = 0;
  std::unique_ptr<CVZSmartBuffer> m_pDataPart;
  // UTF-16, or 8-bit when the type carries the 8-bit flag.
  std::unique_ptr<CVZSmartBuffer> m_pTextPart;
  int m_nReserved = 0;
  // Timed requests: how often the polled-request timer sends the request again, in seconds.
  int m_nInterval = 0;
  int m_nReserved2 = 0;
  // HTTP mode and timed requests: the component whose text the request carries.
  int m_nInstanceId = 0;
  // 0: the packet keeps the counter's current packet id (set by RequestWithImmediate for its own request).
  int m_bNewPacketId = 1;
};

// One component request held until RequestFlush.
class QXRequestCell {
 public:
  QXRequestCell() = default;
  QXRequestCell(const QXRequestCell&) = delete;
  QXRequestCell& operator=(const QXRequestCell&) = delete;
  ~QXRequestCell() = default;

  int m_nPageId = 0;
  int m_nInstanceId = 0;
  int m_nRequestType = 0;
  int m_nReserved = 0;
  // Kept with the cell; a flush sends only the text.
  std::unique_ptr<CVZSmartBuffer> m_pDataPart;
  // UTF-16 code units.
  std::unique_ptr<CVZSmartBuffer> m_pTextPart;
};

// A link's session and its state (kVZSession*). Deleting the record ends and deletes the session.
class VZSessionCell {
 public:
  VZSessionCell() = default;
  VZSessionCell(int link, CVZBaseSession* session, int state);
  VZSessionCell(const VZSessionCell&) = delete;
  VZSessionCell& operator=(const VZSessionCell&) = delete;
  ~VZSessionCell();

  int m_nLink = 0;
  CVZBaseSession* m_pSession = nullptr;
  int m_nState = kVZSessionClosed;
};

// A request sent in HTTP mode and not yet answered.
class VZRequestInfor {
 public:
  int m_nPageId = 0;
  uint32_t m_nPacketId = 0;
};

// The last connect attempt, reported as a usage record.
class ConnectServerInfo {
 public:
  static constexpr int kKindUnset = 2050;

  ConnectServerInfo() = default;
  void cleanInfo();

  // The address connected to, "." replaced by "_".
  QString m_strAddress;
  // The host name that address was resolved from, when it was.
  QString m_strHostName;
  int m_nKind = kKindUnset;
  int m_bReconnect = 0;
};

// The behaviour-upload server as the quote login describes it.
class VZCBASInfo {
 public:
  VZCBASInfo() = default;
  // From a behaviour-server text "SessId=...;IPInt=...;Addr=...;Port=...".
  explicit VZCBASInfo(CVZString8& text);

  const CVZString8& getSessionID() const { return m_strSessionId; }
  int getInterval() const { return m_nInterval; }
  const CVZString8& getHost() const { return m_strHost; }
  uint16_t getPort() const { return m_nPort; }
  // -1 means do not upload.
  bool shouldUpload() const { return m_nInterval >= 0; }

  CVZString8 m_strSessionId;
  int m_nInterval = -1;
  CVZString8 m_strHost;
  uint16_t m_nPort = 0;
};

// Results of a connect, for the usage record.
enum ConnectServerResultType : int {
  ConnectServerResult_Connected = 0,
  ConnectServerResult_Failed = 1,
  ConnectServerResult_TimeOut = 2,
  ConnectServerResult_Ended = 3,
};

// 1 when every unit is below 0x80: only such a text may travel as 8-bit text.
int VZIsPureAsciiText(const unsigned short* text, int n);
// 1 when a component's request text is one section: a "[name]" header line (not "[frame]") and key=value
// lines with distinct keys (empty lines allowed), every line ended by CR LF except perhaps the last. A
// lone CR or LF, a second header or a line without a key betrays a value that holds CR or LF. An empty
// text is valid.
int VZIsValidComponentRequestText(const unsigned short* text, int n);
// The type word a queued request carries on the wire: page (0), trading (0xa0000) and 0x7fffffff requests
// go out as 0x10000, every other type as queued; the 8-bit flag is kept.
uint32_t VZWireRequestType(uint32_t queued);
// 1 when a request text (8-bit bytes, or UTF-16 units) names a secret control in a "ctrlid_N=" line or
// carries a secret query parameter (comm/secret_controls.h): such a text travels sealed under the session
// key whatever its type.
int VZTextCarriesSecret(const char* bytes, int length, bool eightBit);

// What SetToAppError tells the user: the quote link moves on to its next server, or every server failed.
constexpr int kVZAppErrorTryingNextServer = 0;
constexpr int kVZAppErrorAllServersFailed = -1;

class CVZCommunicationManager : public CVZNetDataListener {
 public:
  // frame is borrowed and only handed on; the manager reaches the app through the installed upcalls.
  explicit CVZCommunicationManager(CVZAppFrame* frame);
  ~CVZCommunicationManager() override;
  CVZCommunicationManager(const CVZCommunicationManager&) = delete;
  CVZCommunicationManager& operator=(const CVZCommunicationManager&) = delete;

  // Session events.
  void OnConnectFail(int link) override;
  void OnConnect(int link) override;
  void OnClose(int link) override;
  void OnSend(int link) override;
  void OnSendTimeOut(int link) override;
  void OnReceive(int link, char*& data, int length) override;
  void OnServerReply(int link, char*& data, int length) override;
  void OpenProxy(int link) override;
  void OnTimeOut(int link) override;
  void OnSendFail(int link) override;
  void OpenConnect(int link) override;

  // State, construction and teardown.
  // Stops every timer and frees everything the manager holds.
  void ClearMemory();
  int GetUploadCBAS() const { return m_bUploadCBAS; }
  void SetUploadCBAS(int on) { m_bUploadCBAS = on; }
  void SetHttp(int http) { m_bHttp = http; }
  int IsHttpRequest() const { return m_bHttp; }
  CVZAppFrame* GetAppFrame() const { return m_pAppFrame; }

  // Request API: instance ids and the frame merge.
  int RequestWithWaitMode(int type, int reserved, int pageId, int instanceId, unsigned short* text,
                          int textLength, void* data, int dataLength);
  int RequestFlush();
  int RequestWithImmediate(int type, int reserved, int pageId, int instanceId, unsigned short* text,
                           int textLength, void* data, int dataLength, signed char newPacketId);
  int StopRealData(int pageId);
  // Removes the queued requests of that instance id; the queue size afterwards.
  int CancelRequest(int id);
  int GoRequest(unsigned int pageId, unsigned int type, char* text, unsigned int textBytes, char* data,
                unsigned int dataBytes, unsigned int reserved, unsigned int headInstanceId);
  void UnRegistComponentId(int id);
  int GetPageListString(CVZString16& out);
  CRealDataManger& GetRealDataManager() { return m_RealDataManager; }
  int GetPendingRequestCount() const { return m_pCompRequestArray.GetSize(); }
  // Waits for the avatar fetch of its own thread, which calls up into the frame: before the frame's upcalls
  // go.
  void WaitForBackgroundFetch() {
    if (m_avatarFetch.valid()) m_avatarFetch.wait();
  }
  int GetLastRequestPageId() const { return m_nLastRequestPageId; }

  // Send queue and send path.
  int Request(unsigned int pageId, unsigned int type, char* text, unsigned int textBytes, char* data,
              unsigned int dataBytes, unsigned int reserved, unsigned int headInstanceId);
  int HttpRequest(unsigned int pageId, unsigned int type, unsigned int instanceId, char* text,
                  unsigned int textBytes, char* data, unsigned int dataBytes, unsigned int reserved,
                  unsigned int headInstanceId);
  int HttpRequest(VZRequestCell* cell);
  void QueryRequestAndSend(unsigned int link);
  int SendRequest(VZRequestCell* cell);
  int SendBuffer(CVZSmartBuffer& packet, CVZBaseSession* session);
  int IsValidSession(CVZBaseSession* session) const;
  int GetSessionStat(int link) const;
  int CheckSessionIsExist(int link) const;
  int IsSocketValid(int link) const;
  int GetLinkTypeFromPageIndex(unsigned int pageId) const;
  void CleanAllRequestList();
  int CheckIsNeedRequest(VZRequestCell* cell) const;
  int GetRequestCount() const { return m_pRequestArray.GetSize(); }
  VZRequestCell* GetRequestAt(int i) const { return m_pRequestArray.GetAt(i); }
  uint32_t GetPacketIdCounter() const { return m_nPacketId; }
  void SetPacketIdCounter(uint32_t id) { m_nPacketId = id; }

  // Packet encryption and session key.
  int GetEncryptType() const;
  int CheckAndEncrypt(const CVZSmartBuffer& packet, CVZSmartBuffer& out);
  int LoadRsaPublicKey(CVZSmartBuffer& out);
  int UpdateDes(char* data, int length);
  void Packet3Des(char* data, unsigned int length, int encrypt);
  // The trading-login reply (data kind 4) once reception has undone its cipher; the answer processor's
  // DoDesDataType forwards here. Accepted only when it came 3DES-encrypted under the current session key
  // and opens with the key confirmation block; then the trading login state is set. 1 when accepted.
  int DoDesDataType(char* data, int length, VZMini_DataHead& head);

  // Answer reception.
  int ReceiveData(char* packet, long length, int link, int offlineInstanceId);
  // code: kVZAppErrorTryingNextServer or kVZAppErrorAllServersFailed.
  void SetToAppError(int code);
  void SetToAppReceiveData(char* data, long length, VZMini_DataHead& head);

  // Offline answers.
  void NeedSaveWhenReceiveHqData(int id, CVZString16& key, char* description, int descriptionLength);
  int CommuReadOfflineHqData(int id, CVZString16& key, CVZSmartBuffer& descriptionOut,
                             CVZSmartBuffer& dataOut);
  void LoadSavedHqData(CVZSmartBuffer& packet, int instanceId);
  void StartSignReceive();
  void CheckNeedSaveData(char* packet, int length);

  // Connections, server choice and failover.
  int Connect(int link);
  int Connect(char* host, int port, int link, int http, int timeOut, int attempts);
  void ConnectNext(int link);
  int ReConnect(int link);
  int ReChooseConnect(int link);
  int EndAllConnect();
  void OnAuthTimeOut();
  // A server that turned the login down (sent the client on, or a reply too short to read): its session
  // is closed and the next server tried, on a later turn of the loop.
  void FailOverLogin(int link);
  void StopNetNotUseOverTime();
  int GetSpType();
  CVZServer* GetServerWithSpType(int carrierType, int index, int link);
  CVZServer* GetServerWithServerTypeAndIndex(int link, int index);
  int GetServerCount(int link);
  void SetCurServerAddrs(int link, int index);
  int GetCurServerIndex(int link) const;
  void SetConnectServerInfoType(int kind);
  VZSessionCell* GetSession(int link) const;
  void SetConnectToServer(int flag, int link);
  int IsConnectToServer(int link) const;
  int GetLandHqStatus() const { return m_nLandHqStatus; }
  void SetLandHqStatus(int status) { m_nLandHqStatus = status; }
  int GetConnectedNetWorkConnectType() const { return m_nConnectType; }
  int IsRealTimePage(int pageId);
  void StartTimerAuthOverTime();
  void StartTimerReqOverTime();
  void EndTimerReqOverTime();
  void EndTimerReqOverTimeByPageId(int pageId);
  void SetlastSendTime();
  void AppendRequestInforArray(int pageId, unsigned long packetId);
  void RemoveRequestInforArray(int pageId, unsigned long packetId);
  int GetRequestInforCount() const { return m_pRequestInforArray.GetSize(); }
  void AddUserBehaviorConnectServerResult(ConnectServerResultType result);
  static void ShowAuthReqOverTimeInfo(void* manager, void* param);
  static void ShowReqOverTimeInfo(void* manager, void* param);
  // The login and page-request answer time-outs in ms and, when above 0, the name-resolution time-out in
  // ms in place of the server's own in seconds; the defaults suit the app, tests shorten them.
  void SetOverTimeIntervals(int authMs, int requestMs, int resolveMs = 0);

  // Timed and polled requests.
  void SetTimmingRequest(unsigned pageId, unsigned type, char* text, unsigned length, unsigned reserved,
                         unsigned interval, unsigned instanceId, unsigned headInstanceId);
  void StartTimmingRequest();
  void StopTimmingRequestAll();
  static void Tick(void* manager, void* timedRequests);
  int GetTimmingRequestCount() const { return m_pTimmingRequestArray.GetSize(); }
  VZRequestCell* GetTimmingRequestAt(int i) const { return m_pTimmingRequestArray.GetAt(i); }
  void StartSelfStockRequest();
  void StopSelfStockRequest();
  static void SelfStockTick(void* manager, void* param);
  void RequestSelfStock();
  void SetSelfStockUpdated(int updated) { m_bSelfStockUpdated = updated; }
  void StartTimerToRequestStockList();
  void StartTimerToRequestStockListAll();
  void StopTimerToRequestStockList();
  static void StockListTick(void* manager, void* param);
  static void StockListTickAll(void* manager, void* param);
  void RequestUpdateStockList(signed char all);
  void SetStocklistUpdateState(int state) { m_nStockListUpdateState = state; }
  void StartUpdateDataRequestTimer(int userChanged);
  void UpdateDataRequestImmediately(int userChanged);
  static void UpdateDataRequestCallback(void* manager, void* userChanged);
  void UpdateDataRequest(int userChanged);
  void StopUpdateDataRequestTimer();
  void StopMutilRequestQuery();
  // The timers as they run now, null when stopped (for diagnostics and tests).
  const CVZTimer* GetTimmingTimer() const { return m_pTimmingTimer.get(); }
  const CVZTimer* GetSelfStockTimer() const { return m_pSelfStockTimer.get(); }
  const CVZTimer* GetStockListTimer() const { return m_pStockListTimer.get(); }
  const CVZTimer* GetUpdateDataTimer() const { return m_pUpdateDataTimer.get(); }

  // Session opening and quote login.
  int LoadPassport();
  int LoadVersion();
  int IsHasPassport();
  void GetUsernameFromPassport(CVZString16& account, CVZString16& userId);
  int DelPassPort();
  int DelPassPortWithAllIp();
  void RefreshPassportAndDeleteOld(int reconnect);
  void RefreshPassportButNotDelete(int reconnect);
  void checkVersion();
  void buildSessionRequest(CVZSmartBuffer* out, int link);
  void buildCBASSessionRequest(CVZSmartBuffer* out, int link);
  CVZSmartBuffer& GetPassportBuffer() { return m_bufPassport; }
  CVZSmartBuffer& GetVersionBuffer() { return m_bufVersion; }

  // Account and user-data requests.
  void SomethingForChangeAccount(CVZString16& newAccount, CVZString16& oldAccount);
  void RequestAccountInfo();
  void GetZjzhId(CVZString16& out);
  void GetUserIdFromPassport(CVZString16& out);
  void RequestPCSelfTitles();
  void RequestMobileKLineSetting();
  void RecordMobileKLineSetting();
  void RequestUserBrokerSetting();
  void RecordUserBrokerSetting();
  void ResistrationPersionalMail();
  static void RequestAvatarWithThread(void* manager, void* reserved);
  void RequsetAvatar();
  void FillRequest(unsigned long packetId, CVZString16* text);

  // Behaviour-upload server, resource and market-update requests.
  void CreateCBASServer(VZCBASInfo* info);
  void RequestRes(char* data, int length);
  void RequestSendActionRecord(char* data, int length);
  void InitUpdateMarket();
  void GetNetStateSrc(CVZString8& out);
  int GetLandWtStatus() const { return m_nLandWtStatus; }
  CVZServer* GetCBASServer() const { return m_pCBASServer.get(); }
  // Null before the first InitUpdateMarket.
  const CVZArray<int>* GetUpdateMarkets() const { return m_pUpdateMarkets.get(); }

  // Host-name resolution.
  int DomainSuccess(const QString& address);
  void DomainFail();
  void DomainTimeOut();

  // Session reply and login completion.
  void OpenSessionReply(char* data, int length, int link, VZMini_DataHead& head);
  int OpenHqSessionReply(char* data, int length, int link, VZMini_DataHead& head);
  void OpenWtSessionReply(char* data, int length, int link, VZMini_DataHead& head);
  void OpenCBASSessionReply(char* data, int length, int link, VZMini_DataHead& head);
  void DoWebDesKey(CVZString8& cookie);
  void DoCookie(CVZString8& cookie, int reload);
  void GotoView(unsigned long pageId);
  int IsQuotaFrame(unsigned long pageId) const;
  void CheckAccount();

 private:
  static bool IsLink(int link) { return link >= 0 && link < kVZLinkCount; }

  // Ends and deletes the link's session records.
  void RemoveLinkSessions(int link);
  // Runs the connects asked for while a name was being resolved, once no resolution is pending.
  void RunDeferredConnects();
  // A resolution that ended without address leaves the link's old record failed, not opening.
  void MarkResolutionFailed();
  // Builds one frame request: the frame section for the page, the registered ids and the component ids
  // listed, then the component texts.
  void BuildFrameRequest(std::u16string& out, int pageId, const std::u16string& reqPage, int reqCount,
                         const std::u16string& componentTexts);
  // Turns a packet that must travel encrypted into its encrypted form in out; 0 refuses the send.
  int EncryptForSend(const CVZSmartBuffer& packet, CVZSmartBuffer& out);
  // The request-timing analyzer's part in the send path.
  void FillHeadTiming(VZMini_DataHead& head);
  void SignSendAffair(VZRequestCell* cell, uint32_t packetId);
  void DiscardFrameTimingRecords();
  // Gives the account and user id the stored passport names to the id convertor.
  void ApplyPassportIdentity();
  // What an accepted quote-session reply does last: timers, the upload link, the broker list, the
  // connected flag and the page the user is moved to.
  void CompleteLogin(int accountChanged, const VZMini_DataHead& head);
  // Drops every queued request when more than kVZSendQueuePurgeAbove are waiting.
  void PurgeSendQueueIfFull();
  // Counts a request just queued that will await its answer (see VZAwaitedAnswers::AskedCount).
  static void NoteAsked(unsigned int type, int link);
  // Reacts to a request just queued on the link: connect, wait or send.
  void KickLink(int link);

  std::unique_ptr<CVZSmartBuffer> m_pSessionKey;
  uint32_t m_nTimmingTickCount = 0;
  uint32_t m_nSelfStockTickCount = 0;
  uint32_t m_nMutilReqTickCount = 0;
  VZPartPtr<CVZReceiveDataProcess> m_pReceiveDataProcess{nullptr, nullptr};
  CVZArrayPtr<VZRequestCell> m_pRequestArray;
  CVZArrayPtr<VZSessionCell> m_pSessionArray;
  CVZArrayPtr<VZRequestCell> m_pTimmingRequestArray;
  CVZArrayPtr<VZRequestInfor> m_pRequestInforArray;
  std::unique_ptr<CVZTimer> m_pTimmingTimer;
  std::unique_ptr<CVZTimer> m_pSelfStockTimer;
  std::unique_ptr<CVZTimer> m_pStockListTimer;
  std::unique_ptr<CVZTimer> m_pMutilReqTimer;
  std::unique_ptr<CVZTimer> m_pUpdateDataTimer;
  CVZAppFrame* m_pAppFrame = nullptr;
  uint32_t m_nPacketId = 0;
  int m_bHttp = 0;
  uint32_t m_nSavedDataId = 0;
  // The packet id the last SendRequest put in its head.
  uint32_t m_nLastSentPacketId = 0;
  int m_bDataIdPending = 0;
  int m_nCurServerIndex[kVZLinkCount] = {};
  int m_nLastRequestPageId = 0;
  int m_bRefreshPassport = 0;
  int m_bVersionChanged = 0;
  uint8_t m_nSessionFlags = 0;
  uint16_t m_nSessionNumber = 0;
  int m_bConnected[kVZLinkCount] = {};
  CVZSmartBuffer m_bufPassport{128};
  CVZSmartBuffer m_bufVersion{128};
  std::unique_ptr<CVZString16> m_pReplyTip;
  int m_bOpening = 0;
  int m_nLandHqStatus = 0;
  int m_nLandWtStatus = 0;
  CRealDataManger m_RealDataManager;
  CVZArrayPtr<QXRequestCell> m_pCompRequestArray;
  int m_nStockListUpdateState = 0;
  // Stock-list ticks the current market fetch has been waited for.
  int m_nStockListBusyTicks = 0;
  std::unique_ptr<CVZArray<int>> m_pUpdateMarkets;
  std::unique_ptr<CVZTimer> m_pOverTimeTimer;
  std::unique_ptr<CVZTimer> m_pNetNotUseTimer;
  int m_bSelfStockUpdated = 0;
  int m_bNewPacketId = 1;
  CVZString8 m_strPassportServerAddr;
  VZPartPtr<DomainObject> m_pDomainObject{nullptr, nullptr};
  int m_nPendingPort = 0;
  int m_nPendingLink = 0;
  int m_nPendingTimeOut = 0;
  int m_nPendingHttp = 0;
  int m_bResolving = 0;
  int m_nConnectType = 0;
  VZPartPtr<CVZAffairFrameDataUnit> m_pAnswerTiming{nullptr, nullptr};
  std::unique_ptr<VZCBASInfo> m_pCBASInfo;
  std::unique_ptr<CVZServer> m_pCBASServer;
  int m_bUploadCBAS = 0;
  std::unique_ptr<ConnectServerInfo> m_pConnectServerInfo;
  int m_nDomainFailCount = 0;
  // Links (one bit each) whose Connect came while a name was being resolved.
  int m_nDeferredConnects = 0;
  int m_nAuthOverTimeMs = kVZAuthOverTimeMs;
  int m_nReqOverTimeMs = kVZRequestOverTimeMs;
  int m_nResolveTimeOutMs = 0;
  // Lets work handed to the main thread find out whether the manager still exists.
  std::shared_ptr<int> m_pAliveToken = std::make_shared<int>(0);
  // Time (ms) of the last trading request sent; SetlastSendTime clears it.
  uint32_t m_nLastTradeSendMs = 0;
  // The avatar fetch of the last login, on a thread of its own. Declared last: the manager's teardown
  // waits for a fetch still running before anything it may touch goes away.
  std::future<void> m_avatarFetch;
};
