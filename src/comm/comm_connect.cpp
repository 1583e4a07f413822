// Connection management of the communication manager: which configured server each link uses (by the
// carrier's order), opening sessions over TCP or HTTP, the session events, failover to the next server
// with its tips, reconnects, the login and page-request answer time-outs, and the host-name resolution
// outcomes.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <string>

#include "comm/awaited_answers.h"
#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/connect_upcalls.h"
#include "comm/domain_resolver.h"
#include "comm/tcp_session.h"
#include "config/affair_analyzer.h"
#include "config/config_manager.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/vz_event.h"
#include "kit/vz_trace.h"

namespace {

// Tips by string id.
constexpr int kStringIdSendTimeOut = 249;
// Usage-record behaviour types.
constexpr int kBehaviorConnectResult = 25;
// Posted to the app frame when a send failed: event id and the parameter that carries the link.
constexpr unsigned kEventIdSendFail = 5;
constexpr unsigned kEventParamLink = 402;
// Affairs of the request-timing analyzer.
constexpr int kAffairClosed = 20;
constexpr int kAffairCloseStart = 18;
constexpr int kAffairConnectBegin = 24;
constexpr int kAffairConnected = 25;
constexpr int kAffairConnectFailed = 26;
constexpr int kAffairSendBegin = 27;
constexpr int kAffairSent = 28;
constexpr int kAffairTimeOut = 32;
// Carrier types 0 to 2 stand for operator codes 1 to 3; 3 for everything else.
constexpr int kCarrierTypeOther = 3;
constexpr int kMs = 1000;
// Kinds of the connect-attempt record this file sets: address from name resolution, saved last address.
constexpr int kConnectKindResolved = 0;
constexpr int kConnectKindLastIp = 99;
constexpr const char* kVarConnectIPSel = "connectIPSel";

// The label the build-customisation record keeps beside each link's address.
const char16_t* LinkLabel(int link) {
  static const char16_t* const kLabels[kVZLinkCount] = {u"HQAddr=", u"WTAddr=", u"FDAddr=", u"ProxyAddr=",
                                                        u"CBASAddr="};
  return link >= 0 && link < kVZLinkCount ? kLabels[link] : u"";
}

QString Underscored(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('.'), QLatin1Char('_'));
  return out;
}

QString ToQString(const CVZString16& text) {
  return QString(reinterpret_cast<const QChar*>(text.Ptr()), text.GetLength());
}

CVZString16 ToString16(const QString& text) {
  CVZString16 out;
  out.Append(reinterpret_cast<const unsigned short*>(text.utf16()), static_cast<int>(text.size()));
  return out;
}

void ShowTip(int stringId) {
  if (CVZString16* tip = VZGetStringWithId(stringId)) VZGetCommUiUpcalls()->ShowTipAutoClose(*tip);
}

bool OnMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

}  // namespace

// Server choice.

int CVZCommunicationManager::GetSpType() {
  const int code = VZGetCommConnectUpcalls()->getNetworkInfo();
  return code >= 1 && code <= 3 ? code - 1 : kCarrierTypeOther;
}

CVZServer* CVZCommunicationManager::GetServerWithSpType(int carrierType, int index, int link) {
  CVZConfigManager* config = VZGetConfigManager();
  if (!config) return nullptr;
  CVZSpVector* carriers = config->GetSpVector();
  CVZSpInfor* carrier = carriers->GetSpInforWithType(carrierType);
  if (!carrier) {
    // A configuration without any carrier has only its own list order to go by.
    return carriers->GetSpCount() == 0 ? config->GetServerVector()->GetServer(link, index) : nullptr;
  }
  CVZArray<int> order;
  carrier->GetOrderIntArray(order);
  if (index < 0 || index >= order.GetSize()) return nullptr;
  return config->GetServerVector()->GetServerWithId(order.GetAt(index), link);
}

CVZServer* CVZCommunicationManager::GetServerWithServerTypeAndIndex(int link, int index) {
  return GetServerWithSpType(GetSpType(), index, link);
}

int CVZCommunicationManager::GetServerCount(int link) {
  if (link == kVZLinkCBAS) return m_pCBASServer ? 1 : 0;
  CVZConfigManager* config = VZGetConfigManager();
  if (!config) return -1;
  return config->GetServerVector()->GetServerCount(link);
}

void CVZCommunicationManager::SetConnectServerInfoType(int kind) {
  if (m_pConnectServerInfo) m_pConnectServerInfo->m_nKind = kind;
}

// Connecting.

int CVZCommunicationManager::Connect(int link) {
  if (!IsLink(link)) return 0;
  if (m_bResolving) {
    // Carried out once the name being resolved has its outcome.
    m_nDeferredConnects |= 1 << link;
    return 1;
  }
  // Back in the foreground the app frame reconnects.
  if (!VZGetCommAppUpcalls()->IsForground()) return 1;
  VZSessionCell* cell = GetSession(link);
  if (cell && link != kVZLinkCBAS &&
      (cell->m_nState == kVZSessionOpening || cell->m_nState == kVZSessionConnected))
    return 0;

  VZSignAffair(kAffairConnectBegin, nullptr, 1, 1, 0, 0);
  m_bConnected[link] = 0;

  CVZConfigManager* config = VZGetConfigManager();
  if (!config) return 0;
  CVZNetInforVector* nets = config->GetNetInforVector();
  // Without network entries the mode the app frame chose at start-up stands.
  if (nets->GetNetCount() > 0) {
    CVZNetInfor* net = nets->GetNetInfor(nets->GetCurNetIndex());
    if (!net) return 0;
    m_bHttp = net->GetNetType() == 0 ? 1 : 0;
  }

  if (GetServerCount(link) < 1) return 0;
  CVZServer* server = link == kVZLinkCBAS ? m_pCBASServer.get()
                                          : GetServerWithSpType(GetSpType(), m_nCurServerIndex[link], link);
  if (!server || !server->GetServerAddr()) return 0;

  if (cell) cell->m_nState = kVZSessionOpening;
  const int timeOut = server->GetTimeOutTime();
  const int port = m_bHttp ? server->GetHttpPort() : server->GetTcpPort();
  const QString address = ToQString(*server->GetServerAddr());
  const QChar first = address.isEmpty() ? QChar() : address.at(0);
  const bool hostName = (first >= QLatin1Char('a') && first <= QLatin1Char('z')) ||
                        (first >= QLatin1Char('A') && first <= QLatin1Char('Z'));
  if (hostName) {
    m_bResolving = 1;
    m_nPendingPort = port;
    m_nPendingTimeOut = timeOut;
    m_nPendingHttp = m_bHttp;
    m_nPendingLink = link;
    if (!m_pDomainObject) {
      m_pDomainObject = VZPartPtr<DomainObject>(new DomainObject(this), [](DomainObject* p) { delete p; });
    }
    if (m_pConnectServerInfo) {
      m_pConnectServerInfo->cleanInfo();
      m_pConnectServerInfo->m_strHostName = Underscored(address);
      m_pConnectServerInfo->m_nKind = kConnectKindResolved;
    }
    m_pDomainObject->domainIP(address, m_nResolveTimeOutMs > 0 ? m_nResolveTimeOutMs : timeOut * kMs);
    // The connect goes on when the resolution has its outcome.
    return 1;
  }
  QByteArray host = address.toLatin1();
  Connect(host.data(), port, link, m_bHttp, timeOut, 1);
  return 1;
}

int CVZCommunicationManager::Connect(char* host, int port, int link, int http, int timeOut, int attempts) {
  if (!host || !IsLink(link)) return 0;
  const QString hostText = QString::fromLatin1(host);
  if (m_pConnectServerInfo) {
    if (m_pConnectServerInfo->m_bReconnect) m_pConnectServerInfo->cleanInfo();
    m_pConnectServerInfo->m_strAddress = Underscored(hostText);
    if (m_pConnectServerInfo->m_nKind == ConnectServerInfo::kKindUnset)
      m_pConnectServerInfo->m_nKind = m_nCurServerIndex[link];
  }
  VZSignAffair(kAffairConnectBegin, nullptr, 1, 1, 0, 0);
  RemoveLinkSessions(link);
  if (link == kVZLinkQuote) {
    m_strPassportServerAddr = host;
    // A login time-out of the session just ended must not fail the new one.
    EndTimerReqOverTime();
  }

  const QString addressText = hostText + QLatin1Char(':') + QString::number(port);
  CVZString16 label;
  label.Append(reinterpret_cast<const unsigned short*>(LinkLabel(link)),
               static_cast<int>(std::char_traits<char16_t>::length(LinkLabel(link))));
  VZGetCommConnectUpcalls()->SetLinkAddress(link, ToString16(addressText), label);

  auto* session = new CVZBaseSession(link);
  session->SetNetDataListener(this);
  if (http) {
    session->SetProtocol(ENetMode_Http);
    // The carrier's gateway: the first proxy server of its order.
    CVZServer* gateway = GetServerWithSpType(GetSpType(), 0, VZ_SERVER_PROXY);
    if (gateway && gateway->GetServerAddr()) {
      QByteArray gatewayHost = ToQString(*gateway->GetServerAddr()).toLatin1();
      session->SetProxy(gatewayHost.constData(), static_cast<unsigned>(gateway->GetHttpPort()));
    }
  } else {
    session->SetProtocol(ENetMode_Tcp);
  }
  m_pSessionArray.Add(new VZSessionCell(link, session, kVZSessionOpening), 1);
  session->SetTimeOutTime(timeOut);
  VZSignStartConnectServer();

  IVZCommConnectUpcalls* device = VZGetCommConnectUpcalls();
  if (link != kVZLinkCBAS && device->HasDeviceInfo()) {
    m_nConnectType = device->getNetWorkConnectType();
    device->uploadNetTypeToCBAS();
  }
  session->Connect(host, static_cast<unsigned int>(port), attempts);
  return 1;
}

void CVZCommunicationManager::RemoveLinkSessions(int link) {
  for (int i = m_pSessionArray.GetSize() - 1; i >= 0; --i) {
    if (m_pSessionArray.GetAt(i)->m_nLink == link) m_pSessionArray.RemoveAtAndDestroyElem(i);
  }
}

void CVZCommunicationManager::ConnectNext(int link) {
  if (!IsLink(link)) return;
  IVZCommConnectUpcalls* device = VZGetCommConnectUpcalls();
  if (!VZGetCommAppUpcalls()->IsHasNetWork()) {
    if (device->isReachable() && device->isConnectting()) {
      device->checkNet();
      device->openEDGE();
    }
    return;
  }
  ++m_nCurServerIndex[link];
  if (m_nCurServerIndex[link] < GetServerCount(link)) {
    if (link == kVZLinkQuote) SetToAppError(kVZAppErrorTryingNextServer);
    Connect(link);
    return;
  }
  // The index stays past the end: the link stays down until a reconnect starts over.
  if (link == kVZLinkQuote) {
    SetToAppError(kVZAppErrorAllServersFailed);
    device->setEdgeStateChanged(0);
  }
}

int CVZCommunicationManager::ReConnect(int link) {
  IVZCommConnectUpcalls* device = VZGetCommConnectUpcalls();
  device->checkNet();
  if (device->isConnectting() && device->isReachable()) {
    device->openEDGE();
    return 0;
  }
  if (device->isReachable()) device->setEdgeStateChanged(1);
  if (!VZGetCommAppUpcalls()->IsHasNetWork()) return 0;
  StopNetNotUseOverTime();
  if (link != kVZLinkQuote && link != kVZLinkCBAS) return 0;

  // A link still opening or up keeps its server: starting the order over under it would make failover
  // try the first servers again instead of the rest.
  VZSessionCell* cell = GetSession(link);
  const bool busy = cell && link != kVZLinkCBAS &&
                    (cell->m_nState == kVZSessionOpening || cell->m_nState == kVZSessionConnected);
  if (m_pConnectServerInfo) m_pConnectServerInfo->m_bReconnect = 1;
  if (!busy) m_nCurServerIndex[link] = 0;
  Connect(link);
  if (m_pConnectServerInfo) m_pConnectServerInfo->m_bReconnect = 0;
  return 1;
}

int CVZCommunicationManager::ReChooseConnect(int link) {
  if (VZGetCommAppUpcalls()->IsHasNetWork()) {
    if (link != kVZLinkQuote) return 0;
    int row = 0;
    QX_Setting_Vars_Proxy::GetVariableValue(kVarConnectIPSel, row, kVZDefaultSegment);
    // ConnectNext moves on by one, onto the row the user picked.
    m_nCurServerIndex[kVZLinkQuote] = row - 1;
    ConnectNext(kVZLinkQuote);
    return 1;
  }
  IVZCommConnectUpcalls* device = VZGetCommConnectUpcalls();
  if (device->isReachable() && device->isConnectting()) {
    device->checkNet();
    device->openEDGE();
  }
  return 0;
}

int CVZCommunicationManager::EndAllConnect() {
  if (m_pConnectServerInfo) {
    if (!m_pConnectServerInfo->m_strAddress.isEmpty()) {
      AddUserBehaviorConnectServerResult(ConnectServerResult_Ended);
    } else {
      m_pConnectServerInfo->cleanInfo();
    }
  }
  StopTimmingRequestAll();
  m_pSessionArray.DestroyAll();
  m_pRequestArray.DestroyAll();
  for (int link = 0; link < kVZLinkCount; ++link) {
    m_nCurServerIndex[link] = 0;
    m_bConnected[link] = 0;
  }
  m_bOpening = 0;
  m_nConnectType = 0;
  // Nothing may connect again on its own once every connection has ended: not a resolution still under
  // way, a connect waiting for it, nor the login time-out of a session just ended.
  m_bResolving = 0;
  m_nDeferredConnects = 0;
  if (m_pDomainObject) m_pDomainObject->Abandon();
  EndTimerReqOverTime();
  return 0;
}

void CVZCommunicationManager::RunDeferredConnects() {
  while (!m_bResolving && m_nDeferredConnects != 0) {
    int link = 0;
    while (!(m_nDeferredConnects & (1 << link))) ++link;
    m_nDeferredConnects &= ~(1 << link);
    Connect(link);
  }
}

void CVZCommunicationManager::StopNetNotUseOverTime() {
  if (!m_pNetNotUseTimer) return;
  m_pNetNotUseTimer->EndTimer();
  m_pNetNotUseTimer.reset();
}

// Session events.

void CVZCommunicationManager::OnConnect(int link) {
  if (link == kVZLinkQuote) AddUserBehaviorConnectServerResult(ConnectServerResult_Connected);
  if (VZSessionCell* cell = GetSession(link)) cell->m_nState = kVZSessionConnected;
  VZSignAffair(kAffairConnected, nullptr, 1, 0, 1, kAffairConnectBegin);
  OpenConnect(link);
}

void CVZCommunicationManager::OnConnectFail(int link) {
  if (link != kVZLinkCBAS) VZAwaitedAnswers::NoneAwaited();
  if (VZSessionCell* cell = GetSession(link)) cell->m_nState = kVZSessionConnectFailed;
  VZSignAffair(kAffairConnectFailed, nullptr, 1, 0, 1, kAffairConnectBegin);
  m_bOpening = 0;
  if (link == kVZLinkQuote) AddUserBehaviorConnectServerResult(ConnectServerResult_Failed);
  ConnectNext(link);
}

void CVZCommunicationManager::OnTimeOut(int link) {
  VZSignAffair(kAffairTimeOut, nullptr, 1, 0, 0, 0);
  if (link == kVZLinkQuote) AddUserBehaviorConnectServerResult(ConnectServerResult_TimeOut);
  if (IsConnectToServer(link)) {
    QueryRequestAndSend(static_cast<unsigned int>(link));
    return;
  }
  if (VZSessionCell* cell = GetSession(link)) cell->m_nState = kVZSessionConnectFailed;
  m_bOpening = 0;
  ConnectNext(link);
}

void CVZCommunicationManager::OnAuthTimeOut() {
  VZAwaitedAnswers::NoneAwaited();
  if (VZSessionCell* cell = GetSession(kVZLinkQuote)) cell->m_nState = kVZSessionConnectFailed;
  m_bOpening = 0;
  ConnectNext(kVZLinkQuote);
}

void CVZCommunicationManager::FailOverLogin(int link) {
  VZSessionCell* cell = GetSession(link);
  if (!cell) return;
  cell->m_nState = kVZSessionConnectFailed;
  m_bOpening = 0;
  // The reply is still being read out of that session's buffer: the session goes only once it is done.
  CVZBaseSession* session = cell->m_pSession;
  std::weak_ptr<int> alive = m_pAliveToken;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this, alive, link, session] {
        if (!alive.lock()) return;
        // A connect or an end of all connections since then has settled the link already.
        VZSessionCell* now = GetSession(link);
        if (!now || now->m_pSession != session || now->m_nState != kVZSessionConnectFailed) return;
        RemoveLinkSessions(link);
        ConnectNext(link);
      },
      Qt::QueuedConnection);
}

void CVZCommunicationManager::OnClose(int link) {
  if (link != kVZLinkCBAS) VZAwaitedAnswers::NoneAwaited();
  m_bOpening = 0;
  if (VZSessionCell* cell = GetSession(link)) {
    cell->m_nState = kVZSessionClosed;
    VZSignAffair(kAffairClosed, nullptr, 1, 0, 1, kAffairCloseStart);
  }
  if (!m_bHttp) SetConnectToServer(0, link);
}

void CVZCommunicationManager::OnSend(int link) {
  VZSignAffair(kAffairSendBegin, nullptr, 0, 1, 0, 0);
  if (!m_bHttp && IsConnectToServer(link)) {
    if (OnMainThread()) {
      QueryRequestAndSend(static_cast<unsigned int>(link));
    } else {
      // The send completed on the sending thread; the queue belongs to the main thread.
      std::weak_ptr<int> alive = m_pAliveToken;
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [this, alive, link] {
            if (alive.lock()) QueryRequestAndSend(static_cast<unsigned int>(link));
          },
          Qt::QueuedConnection);
    }
  }
  VZSignAffair(kAffairSent, nullptr, 1, 1, 1, kAffairSendBegin);
}

void CVZCommunicationManager::OnSendFail(int link) {
  if (link != kVZLinkCBAS) VZAwaitedAnswers::NoneAwaited();
  m_bOpening = 0;
  VZSignAffair(kAffairClosed, nullptr, 1, 0, 1, kAffairCloseStart);
  // The app frame answers with ReConnect(link) on the main thread.
  if (CVZAppMsgI* frame = VZGetAppMsgReceiver())
    frame->PostMsg(kEventIdSendFail, kEventParamLink, static_cast<unsigned>(link));
}

void CVZCommunicationManager::OnSendTimeOut(int) {
  ShowTip(kStringIdSendTimeOut);
}

void CVZCommunicationManager::OpenProxy(int) {}

// A packet before the session reported connected needs nothing here.
void CVZCommunicationManager::OnServerReply(int, char*&, int) {}

// Answer time-outs.

void CVZCommunicationManager::SetOverTimeIntervals(int authMs, int requestMs, int resolveMs) {
  m_nAuthOverTimeMs = authMs > 0 ? authMs : kVZAuthOverTimeMs;
  m_nReqOverTimeMs = requestMs > 0 ? requestMs : kVZRequestOverTimeMs;
  m_nResolveTimeOutMs = resolveMs > 0 ? resolveMs : 0;
}

void CVZCommunicationManager::StartTimerAuthOverTime() {
  m_pOverTimeTimer = std::make_unique<CVZTimer>();
  m_pOverTimeTimer->Init();
  m_pOverTimeTimer->EndTimer();
  m_pOverTimeTimer->StartTimer(&CVZCommunicationManager::ShowAuthReqOverTimeInfo, this, nullptr,
                               m_nAuthOverTimeMs, 0);
}

void CVZCommunicationManager::ShowAuthReqOverTimeInfo(void* manager, void*) {
  auto* self = static_cast<CVZCommunicationManager*>(manager);
  if (!self) return;
  // Ended first: the failover below may start the next login's time-out, which must keep running.
  self->EndTimerReqOverTime();
  self->OnAuthTimeOut();
}

void CVZCommunicationManager::SetlastSendTime() {
  m_nLastTradeSendMs = 0;
}

// Usage record of a connect.

void CVZCommunicationManager::AddUserBehaviorConnectServerResult(ConnectServerResultType result) {
  if (!m_pConnectServerInfo) return;
  ConnectServerInfo& info = *m_pConnectServerInfo;
  QString text = QString::number(static_cast<int>(result)) + QLatin1Char('.') +
                 QString::number(info.m_nKind) + QLatin1Char('.') + info.m_strAddress;
  if (info.m_nKind == kConnectKindResolved && !info.m_strHostName.isEmpty())
    text += QLatin1Char('.') + info.m_strHostName;
  const QByteArray record = text.toUtf8();
  VZGetCommAppUpcalls()->AddActionRecord(record.constData(), kBehaviorConnectResult);
  info.cleanInfo();
}

// Host-name resolution outcomes.

int CVZCommunicationManager::DomainSuccess(const QString& address) {
  m_nDomainFailCount = 0;
  if (!m_bResolving) return 0;
  m_bResolving = 0;
  int started = 0;
  bool ascii = true;
  for (QChar c : address) ascii = ascii && c.unicode() < 0x80;
  if (ascii) {
    SetConnectServerInfoType(kConnectKindResolved);
    QByteArray host = address.toLatin1();
    started = Connect(host.data(), m_nPendingPort, m_nPendingLink, m_nPendingHttp, m_nPendingTimeOut, 1);
  }
  RunDeferredConnects();
  return started;
}

void CVZCommunicationManager::DomainFail() {
  ++m_nDomainFailCount;
  if (m_pConnectServerInfo) m_pConnectServerInfo->cleanInfo();
  if (!m_bResolving) return;
  m_bResolving = 0;
  MarkResolutionFailed();
  if (m_nDomainFailCount > 2) {
    m_nDomainFailCount = 0;
    ConnectNext(m_nPendingLink);
  } else {
    // Retry the link that asked, from its first server.
    m_nCurServerIndex[m_nPendingLink] = 0;
    Connect(m_nPendingLink);
  }
  RunDeferredConnects();
}

void CVZCommunicationManager::DomainTimeOut() {
  if (m_pConnectServerInfo) m_pConnectServerInfo->cleanInfo();
  if (!m_bResolving) return;
  m_bResolving = 0;
  const QString last = VZReadLastIp();
  if (!last.isEmpty()) {
    SetConnectServerInfoType(kConnectKindLastIp);
    QByteArray host = last.toLatin1();
    Connect(host.data(), m_nPendingPort, m_nPendingLink, m_nPendingHttp, m_nPendingTimeOut, 1);
  } else {
    m_nDomainFailCount = 0;
    MarkResolutionFailed();
    ConnectNext(m_nPendingLink);
  }
  RunDeferredConnects();
}

void CVZCommunicationManager::MarkResolutionFailed() {
  // The link's old record was marked opening for the resolution; left so, it would block the retry and
  // the next server for good.
  VZSessionCell* cell = GetSession(m_nPendingLink);
  if (cell && cell->m_nState == kVZSessionOpening) cell->m_nState = kVZSessionConnectFailed;
}
