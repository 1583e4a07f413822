#include "comm/comm_manager.h"

#include <string>

#include "comm/comm_upcalls.h"
#include "comm/tcp_session.h"
#include "config/config_manager.h"
#include "config/resource_files.h"
#include "config/string_table.h"
#include "kit/vz_event.h"
#include "kit/vz_trace.h"

namespace {

// Tip shown when a page request has had no answer in time.
constexpr int kStringIdRequestOverTime = 242;
constexpr int kRequestOverTimeMs = 10000;
// Usage-record behaviour type of a request that timed out.
constexpr int kBehaviorRequestOverTime = 15;
// Posted to the app frame when a send failed: event id and the parameter that carries the link.
constexpr unsigned kEventIdSendFail = 5;
constexpr unsigned kEventParamLink = 402;
// Polled requests.
constexpr int kTimmingTickMs = 1000;
constexpr uint32_t kTimmingSlowAfterTicks = 300;
constexpr int kTimmingSlowInterval = 30;
constexpr const char* kOnceRequestCurdataid = "RequestCurdataid";

// Pages whose components are never polled.
bool IsNeverPolledPage(unsigned pageId) {
  return pageId == 2216 || pageId == 2217 || pageId == 2225 || pageId == 2226 || pageId == 2228;
}

}  // namespace

// Records.

VZSessionCell::VZSessionCell(int link, CVZBaseSession* session, int state)
    : m_nLink(link), m_pSession(session), m_nState(state) {}

VZSessionCell::~VZSessionCell() {
  if (!m_pSession) return;
  m_pSession->EndSession();
  delete m_pSession;
}

void ConnectServerInfo::cleanInfo() {
  m_strAddress = QString();
  m_strHostName = QString();
  m_nKind = kKindUnset;
  m_bReconnect = 0;
}

// Construction and teardown.

CVZCommunicationManager::CVZCommunicationManager(CVZAppFrame* frame) : m_pAppFrame(frame) {
  LoadPassport();
  LoadVersion();
  if (m_bufPassport.GetBufferLen() > 0) ApplyPassportIdentity();
  // The answer processor joins here once answer reception exists; until then m_pReceiveDataProcess stays
  // null and received packets end at OnReceive.
  m_pConnectServerInfo = std::make_unique<ConnectServerInfo>();
}

CVZCommunicationManager::~CVZCommunicationManager() {
  m_pReceiveDataProcess.reset();
  ClearMemory();
}

void CVZCommunicationManager::ClearMemory() {
  for (std::unique_ptr<CVZTimer>* timer :
       {&m_pTimmingTimer, &m_pStockListTimer, &m_pSelfStockTimer, &m_pMutilReqTimer, &m_pUpdateDataTimer}) {
    if (*timer) (*timer)->EndTimer();
    timer->reset();
  }
  m_pReplyTip.reset();
  m_pSessionKey.reset();
  m_pDomainObject.reset();
  m_pRequestArray.DestroyAll();
  m_pSessionArray.DestroyAll();
  m_pTimmingRequestArray.DestroyAll();
  m_pRequestInforArray.DestroyAll();
  m_pCompRequestArray.DestroyAll();
  m_pUpdateMarkets.reset();
  m_pOverTimeTimer.reset();
  m_pAnswerTiming.reset();
  m_pCBASInfo.reset();
  m_pCBASServer.reset();
  m_pConnectServerInfo.reset();
}

int CVZCommunicationManager::LoadPassport() {
  m_bufPassport.Empty();
  return VZGetBinaryResource(VZ_RES_PASSPORT, m_bufPassport, -1, -1);
}

int CVZCommunicationManager::LoadVersion() {
  m_bufVersion.Empty();
  return VZGetBinaryResource(VZ_RES_NEW_VERSION, m_bufVersion, -1, -1);
}

void CVZCommunicationManager::ApplyPassportIdentity() {
  // Reading the account and user id out of the passport belongs to the session opening; it hands them to
  // the id convertor here.
}

// Link state shared by the send path and the connection code.

VZSessionCell* CVZCommunicationManager::GetSession(int link) const {
  VZSessionCell* found = nullptr;
  for (int i = 0; i < m_pSessionArray.GetSize(); ++i) {
    VZSessionCell* cell = m_pSessionArray.GetAt(i);
    if (cell && cell->m_nLink == link) found = cell;
  }
  return found;
}

void CVZCommunicationManager::SetConnectToServer(int flag, int link) {
  if (IsLink(link)) m_bConnected[link] = flag;
}

int CVZCommunicationManager::IsConnectToServer(int link) const {
  return IsLink(link) ? m_bConnected[link] : 0;
}

void CVZCommunicationManager::SetCurServerAddrs(int link, int index) {
  if (IsLink(link)) m_nCurServerIndex[link] = index;
}

int CVZCommunicationManager::GetCurServerIndex(int link) const {
  return IsLink(link) ? m_nCurServerIndex[link] : 0;
}

int CVZCommunicationManager::IsRealTimePage(int pageId) {
  return VZGetCommAppUpcalls()->IsRequireRealtimeData(pageId) ? 1 : 0;
}

void CVZCommunicationManager::AppendRequestInforArray(int pageId, unsigned long packetId) {
  if (m_pRequestInforArray.GetSize() > kVZSendQueuePurgeAbove) m_pRequestInforArray.RemoveAtAndDestroyElem(0);
  for (int i = 0; i < m_pRequestInforArray.GetSize(); ++i) {
    VZRequestInfor* info = m_pRequestInforArray.GetAt(i);
    if (info->m_nPageId == pageId) {
      info->m_nPacketId = static_cast<uint32_t>(packetId);
      return;
    }
  }
  auto* info = new VZRequestInfor;
  info->m_nPageId = pageId;
  info->m_nPacketId = static_cast<uint32_t>(packetId);
  m_pRequestInforArray.Add(info);
}

void CVZCommunicationManager::RemoveRequestInforArray(int, unsigned long packetId) {
  for (int i = m_pRequestInforArray.GetSize() - 1; i >= 0; --i) {
    if (m_pRequestInforArray.GetAt(i)->m_nPacketId == static_cast<uint32_t>(packetId)) {
      m_pRequestInforArray.RemoveAtAndDestroyElem(i);
    }
  }
}

// The page-request time-out.

void CVZCommunicationManager::StartTimerReqOverTime() {
  m_pOverTimeTimer = std::make_unique<CVZTimer>();
  m_pOverTimeTimer->Init();
  m_pOverTimeTimer->EndTimer();
  m_pOverTimeTimer->StartTimer(&CVZCommunicationManager::ShowReqOverTimeInfo, this, nullptr,
                               kRequestOverTimeMs, 0);
}

void CVZCommunicationManager::ShowReqOverTimeInfo(void* manager, void*) {
  auto* self = static_cast<CVZCommunicationManager*>(manager);
  if (!self) return;
  if (CVZString16* tip = VZGetStringWithId(kStringIdRequestOverTime))
    VZGetCommUiUpcalls()->ShowTipAutoClose(*tip);
  std::string record = std::to_string(self->m_nLastRequestPageId) + ".0";
  VZGetCommAppUpcalls()->AddActionRecord(record.c_str(), kBehaviorRequestOverTime);
  self->EndTimerReqOverTime();
}

void CVZCommunicationManager::EndTimerReqOverTime() {
  if (!m_pOverTimeTimer) return;
  m_pOverTimeTimer->Init();
  m_pOverTimeTimer->EndTimer();
}

void CVZCommunicationManager::EndTimerReqOverTimeByPageId(int) {
  EndTimerReqOverTime();
}

// Polled requests (HTTP mode).

void CVZCommunicationManager::SetTimmingRequest(unsigned pageId, unsigned type, char* text, unsigned length,
                                                unsigned reserved, unsigned interval, unsigned instanceId,
                                                unsigned headInstanceId) {
  if (IsNeverPolledPage(pageId)) {
    if (m_pTimmingRequestArray.GetSize() > 0) StartTimmingRequest();
    return;
  }
  auto* cell = new VZRequestCell;
  cell->m_nPageId = pageId;
  cell->m_nHeadInstanceId = headInstanceId;
  cell->m_nRequestType = type;
  cell->m_nLink = (type & ~kPacketType8BitText) == kRequestTypeUsageUpload ? kVZLinkCBAS : kVZLinkQuote;
  cell->m_nReserved2 = static_cast<int>(reserved);
  cell->m_nInterval = static_cast<int>(interval);
  cell->m_nInstanceId = static_cast<int>(instanceId);
  if (text && length > 0) {
    cell->m_pTextPart = std::make_unique<CVZSmartBuffer>(static_cast<int>(length));
    cell->m_pTextPart->Append(text, static_cast<int>(length));
  }
  for (int i = m_pTimmingRequestArray.GetSize() - 1; i >= 0; --i) {
    VZRequestCell* old = m_pTimmingRequestArray.GetAt(i);
    if (old->m_nPageId == pageId && old->m_nHeadInstanceId == headInstanceId && old->m_nInstanceId != 0 &&
        old->m_nInstanceId == static_cast<int>(instanceId)) {
      m_pTimmingRequestArray.RemoveAtAndDestroyElem(i);
    }
  }
  m_pTimmingRequestArray.Add(cell, 1);
  StartTimmingRequest();
}

void CVZCommunicationManager::StartTimmingRequest() {
  m_nTimmingTickCount = 0;
  VZGetCommAppUpcalls()->SetUintOnce(kOnceRequestCurdataid, 0);
  if (m_pTimmingTimer) return;
  m_pTimmingTimer = std::make_unique<CVZTimer>();
  m_pTimmingTimer->Init();
  m_pTimmingTimer->StartTimer(&CVZCommunicationManager::Tick, this, &m_pTimmingRequestArray, kTimmingTickMs,
                              1);
}

void CVZCommunicationManager::StopTimmingRequestAll() {
  m_nTimmingTickCount = 0;
  m_bDataIdPending = 0;
  VZGetCommAppUpcalls()->SetUintOnce(kOnceRequestCurdataid, 0);
  if (m_pTimmingTimer) m_pTimmingTimer->EndTimer();
  m_pTimmingTimer.reset();
}

void CVZCommunicationManager::Tick(void* manager, void*) {
  auto* self = static_cast<CVZCommunicationManager*>(manager);
  if (!self) return;
  ++self->m_nTimmingTickCount;
  if (self->m_nTimmingTickCount >= 0xFFFFFFFEu) self->m_nTimmingTickCount = 0;
  const uint32_t tick = self->m_nTimmingTickCount;
  // HttpRequest may empty the queue but never the timed list, so walking it by index is safe.
  for (int i = 0; i < self->m_pTimmingRequestArray.GetSize(); ++i) {
    VZRequestCell* cell = self->m_pTimmingRequestArray.GetAt(i);
    if (!cell || cell->m_nInterval == 0) continue;
    if (tick % static_cast<uint32_t>(cell->m_nInterval) == 0) self->HttpRequest(cell);
    if (tick >= kTimmingSlowAfterTicks && cell->m_nInterval != kTimmingSlowInterval) {
      cell->m_nInterval = kTimmingSlowInterval;
    }
  }
}

// Minimal link handling: enough to open a TCP session on link 0 (or 4) to its configured server and let
// the send queue drain once it is up. Server choice by carrier, failover, name resolution, HTTP sessions
// and the session-open exchange replace ReConnect, OpenLinkSession and the events below.

int CVZCommunicationManager::ReConnect(int link) {
  if (!VZGetCommAppUpcalls()->IsHasNetWork()) return 0;
  if (link != kVZLinkQuote && link != kVZLinkCBAS) return 0;
  VZSessionCell* cell = GetSession(link);
  if (link != kVZLinkCBAS && cell &&
      (cell->m_nState == kVZSessionOpening || cell->m_nState == kVZSessionConnected)) {
    return 0;
  }
  m_nCurServerIndex[link] = 0;
  return OpenLinkSession(link);
}

int CVZCommunicationManager::OpenLinkSession(int link) {
  if (!IsLink(link) || m_bHttp) return 0;
  CVZServer* server = nullptr;
  if (link == kVZLinkCBAS) {
    server = m_pCBASServer.get();
  } else if (CVZConfigManager* config = VZGetConfigManager()) {
    server = config->GetServerVector()->GetServer(link, m_nCurServerIndex[link]);
  }
  if (!server || !server->GetServerAddr() || server->GetServerAddr()->IsEmpty()) return 0;
  CVZString8 host;
  server->GetServerAddr()->GetString8(host);

  for (int i = m_pSessionArray.GetSize() - 1; i >= 0; --i) {
    if (m_pSessionArray.GetAt(i)->m_nLink == link) m_pSessionArray.RemoveAtAndDestroyElem(i);
  }
  m_bConnected[link] = 0;
  if (link == kVZLinkQuote) m_strPassportServerAddr = host;

  auto* session = new CVZBaseSession(link);
  session->SetNetDataListener(this);
  session->SetProtocol(ENetMode_Tcp);
  session->SetTimeOutTime(server->GetTimeOutTime());
  m_pSessionArray.Add(new VZSessionCell(link, session, kVZSessionOpening), 1);
  session->Connect(host.Ptr(), static_cast<unsigned int>(server->GetTcpPort()), 1);
  return 1;
}

void CVZCommunicationManager::OnConnect(int link) {
  if (VZSessionCell* cell = GetSession(link)) cell->m_nState = kVZSessionConnected;
  OpenConnect(link);
}

void CVZCommunicationManager::OpenConnect(int link) {
  // Without the session-open exchange the link counts as up as soon as it is connected.
  SetConnectToServer(1, link);
  QueryRequestAndSend(static_cast<unsigned int>(link));
}

void CVZCommunicationManager::OnConnectFail(int link) {
  if (VZSessionCell* cell = GetSession(link)) cell->m_nState = kVZSessionConnectFailed;
  m_bOpening = 0;
}

void CVZCommunicationManager::OnClose(int link) {
  m_bOpening = 0;
  if (VZSessionCell* cell = GetSession(link)) cell->m_nState = kVZSessionClosed;
  if (!m_bHttp) SetConnectToServer(0, link);
}

void CVZCommunicationManager::OnSend(int link) {
  // Packets are handed to the session on the main thread, so the completion arrives there too.
  if (!m_bHttp && IsConnectToServer(link)) QueryRequestAndSend(static_cast<unsigned int>(link));
}

void CVZCommunicationManager::OnSendTimeOut(int) {}

void CVZCommunicationManager::OnReceive(int link, char*& data, int length) {
  if (!data || length == 0) return;
  if (m_nLandHqStatus == 1) m_nLandHqStatus = 2;
  // Answer reception (ReceiveData) takes the packet here.
  QueryRequestAndSend(static_cast<unsigned int>(link));
}

void CVZCommunicationManager::OnServerReply(int, char*&, int) {}

void CVZCommunicationManager::OpenProxy(int) {}

void CVZCommunicationManager::OnTimeOut(int link) {
  if (IsConnectToServer(link)) {
    QueryRequestAndSend(static_cast<unsigned int>(link));
    return;
  }
  if (VZSessionCell* cell = GetSession(link)) cell->m_nState = kVZSessionConnectFailed;
  m_bOpening = 0;
}

void CVZCommunicationManager::OnSendFail(int link) {
  m_bOpening = 0;
  // The app frame answers with ReConnect(link) on the main thread.
  if (CVZAppMsgI* frame = VZGetAppMsgReceiver()) frame->PostMsg(kEventIdSendFail, kEventParamLink, link);
}
