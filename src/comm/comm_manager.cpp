/*
 * Builds and tears down the connection manager and keeps its per-link state, its list of
 * unanswered HTTP requests and the page-request time-out. The constructor loads the stored
 * passport and version before it creates the answer processor, and teardown releases that
 * processor before the rest. Link getters and setters check the index, so an out-of-range link is
 * ignored or read as 0. The time-out is a single timer for the whole manager: starting it replaces
 * the previous one, and its static callback gets the manager back as its first argument.
 */
#include "comm/comm_manager.h"
#include "comm/awaited_answers.h"

#include <string>

#include "comm/comm_upcalls.h"
#include "comm/http_transport.h"
#include "comm/receive_process.h"
#include "comm/tcp_session.h"
#include "config/config_manager.h"
#include "config/resource_files.h"
#include "config/string_table.h"
#include "kit/vz_event.h"
#include "kit/vz_trace.h"

namespace {

// Tip shown when a page request has had no answer in time.
constexpr int kStringIdRequestOverTime = 242;
// Usage-record behaviour type of a request that timed out.
constexpr int kBehaviorRequestOverTime = 15;

}  // namespace

// Records.

VZSessionCell::VZSessionCell(int link, CVZBaseSession* session, int state)
    : m_nLink(link), m_pSession(session), m_nState(state) {}

// A record made by the default constructor has no session, hence the null test. The record owns
// its session, so code that keeps the raw pointer must drop it before the record is destroyed.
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
  // The buffer length, not the load's return value, decides whether there is an identity to apply,
  // so LoadPassport has to run first.
  if (m_bufPassport.GetBufferLen() > 0) ApplyPassportIdentity();
  m_pReceiveDataProcess = VZPartPtr<CVZReceiveDataProcess>(new CVZReceiveDataProcess(frame, this),
                                                           [](CVZReceiveDataProcess* p) { delete p; });
  m_pConnectServerInfo = std::make_unique<ConnectServerInfo>();
  // HTTP sessions post through the socket pool.
  VZInstallHttpSocketPool();
}

CVZCommunicationManager::~CVZCommunicationManager() {
  // The processor was given a pointer to this manager, so it goes while the manager's members
  // still exist. ClearMemory does not release it.
  m_pReceiveDataProcess.reset();
  ClearMemory();
}

void CVZCommunicationManager::ClearMemory() {
  for (std::unique_ptr<CVZTimer>* timer :
       {&m_pTimmingTimer, &m_pStockListTimer, &m_pSelfStockTimer, &m_pMutilReqTimer, &m_pUpdateDataTimer}) {
    // The timer slots may be empty, as a timer exists only once it has been started.
    if (*timer) (*timer)->EndTimer();
    timer->reset();
  }
  m_pReplyTip.reset();
  m_pSessionKey.reset();
  m_pDomainObject.reset();
  m_pRequestArray.DestroyAll();
  // Destroying the records also ends and deletes their sessions, through the VZSessionCell
  // destructor.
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

// Link state shared by the send path and the connection code.

VZSessionCell* CVZCommunicationManager::GetSession(int link) const {
  // The loop does not stop at the first match: with two records for a link, the one added later is
  // returned.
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
  // Trimming comes before the page lookup. At 21 records the first is dropped, so the list never
  // grows past 21 here; if the dropped record was this page's own, the page is added again at the
  // end.
  if (m_pRequestInforArray.GetSize() > kVZSendQueuePurgeAbove) m_pRequestInforArray.RemoveAtAndDestroyElem(0);
  for (int i = 0; i < m_pRequestInforArray.GetSize(); ++i) {
    VZRequestInfor* info = m_pRequestInforArray.GetAt(i);
    if (info->m_nPageId == pageId) {
      // One record per page: a newer request overwrites the packet id and keeps its place in the
      // list.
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
  // Runs backwards so that a removal does not shift records still to be visited. Only the packet
  // id is compared, cut to 32 bits as when it was stored.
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
  m_pOverTimeTimer->StartTimer(&CVZCommunicationManager::ShowReqOverTimeInfo, this, nullptr, m_nReqOverTimeMs,
                               0);
}

void CVZCommunicationManager::ShowReqOverTimeInfo(void* manager, void*) {
  auto* self = static_cast<CVZCommunicationManager*>(manager);
  if (!self) return;
  if (CVZString16* tip = VZGetStringWithId(kStringIdRequestOverTime))
    VZGetCommUiUpcalls()->ShowTipAutoClose(*tip);
  // For page 1234 the record reads "1234.0".
  std::string record = std::to_string(self->m_nLastRequestPageId) + ".0";
  VZGetCommAppUpcalls()->AddActionRecord(record.c_str(), kBehaviorRequestOverTime);
  VZAwaitedAnswers::NoneAwaited();
  self->EndTimerReqOverTime();
}

void CVZCommunicationManager::EndTimerReqOverTime() {
  // The timer object is kept, not freed, because ShowReqOverTimeInfo calls this from within that
  // timer's own callback.
  if (!m_pOverTimeTimer) return;
  m_pOverTimeTimer->Init();
  m_pOverTimeTimer->EndTimer();
}

void CVZCommunicationManager::EndTimerReqOverTimeByPageId(int) {
  // The page id is ignored: with one shared timer, a call for one page ends the wait for all.
  EndTimerReqOverTime();
}
