// The send queue and the send path: requests of every link wait in one queue, each becomes a packet (head,
// data part, text part) with its packet id and wire type, and goes to the link's session.
//
// Packets are built, encrypted and handed to the session on the main thread. The session key and the
// session list are therefore only ever touched by the main thread and need no lock; the socket write
// itself is non-blocking for packets of request size and never waits longer than the socket's send
// time-out.
#include <climits>
#include <cstring>
#include <string>

#include "comm/awaited_answers.h"
#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "comm/secret_controls.h"
#include "comm/tcp_session.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/byte_order.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"

namespace {

constexpr const char* kVarSendAllFlow = "SendAllFlow";
constexpr const char* kOnceRequestCurdataid = "RequestCurdataid";
// Packets that are encrypted get an output buffer of this initial capacity.
constexpr int kEncryptedPacketCapacity = 64;
// The socket send method the session is asked for.
constexpr int kSessionSendMethod = 1;

// A text part as the request reader takes it, for the send path's own checks: keys, ids and line ends are
// ASCII, so any other unit reads as '?'; a lone CR ends a line as a line end does, and lines before the
// first section head read as a section of their own.
std::string ReadableText(const char* bytes, int length, bool eightBit) {
  std::string out = "[]\n";
  if (!bytes || length <= 0) return out;
  const int count = eightBit ? length : length / 2;
  out.reserve(out.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const unsigned unit = eightBit ? static_cast<unsigned char>(bytes[i]) : VZReadLE16(bytes + 2 * i);
    out += unit == '\r' ? '\n' : (unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  return out;
}

// The time-sharing chart's request; its HTTP requests may carry the saved data id as packet id.
bool IsTimeSharingRequest(const CVZSmartBuffer* text) {
  if (!text) return false;
  for (const VZRequestSection& section :
       VZReadRequestSections(ReadableText(text->GetBuffer(), text->GetBufferLen(), false))) {
    if (section.RequestId() == kRequestIdIntraday) return true;
  }
  return false;
}

// The type word without the 8-bit flag. 0x7fffffff is a marker of its own: its bit 24 is no flag.
uint32_t BaseType(uint32_t type) {
  return type == kRequestTypeFixedIdPage ? type : (type & ~kPacketType8BitText);
}

bool CarriesTextFlag(uint32_t type) {
  return type != kRequestTypeFixedIdPage && VZPacketIs8BitText(type);
}

// Requests whose contents travel encrypted.
bool MustEncrypt(uint32_t type) {
  uint32_t base = BaseType(type);
  return base == kTradeRequestBusiness || base == kRequestTypeTradeLogin || base == kRequestTypeTradeLogin2 ||
         base == kRequestTypeLockLogin || base == kRequestTypeSealedPage;
}

std::unique_ptr<CVZSmartBuffer> CopyOf(const char* p, unsigned int n) {
  auto buffer = std::make_unique<CVZSmartBuffer>(static_cast<int>(n));
  buffer->Append(p, static_cast<int>(n));
  return buffer;
}

// A control of any section is one of the secret ones.
bool NamesSecretControl(const std::string& readable) {
  for (const VZRequestSection& section : VZReadRequestSections(readable)) {
    for (const auto& control : section.Controls()) {
      for (int secret : kVZSecretControlIds)
        if (control.first == secret) return true;
    }
  }
  return false;
}

// A "key=" parameter of a query ("?key=" or "&key=") with a secret key.
bool NamesSecretQueryKey(const std::u16string& text) {
  for (const char* key : kVZSecretQueryKeys) {
    const std::u16string name = std::u16string(key, key + std::char_traits<char>::length(key)) + u'=';
    for (size_t at = text.find(name); at != std::u16string::npos; at = text.find(name, at + 1)) {
      if (at != 0 && (text[at - 1] == u'?' || text[at - 1] == u'&')) return true;
    }
  }
  return false;
}

}  // namespace

int VZTextCarriesSecret(const char* bytes, int length, bool eightBit) {
  if (!bytes || length <= 0) return 0;
  std::u16string text;
  if (eightBit) {
    text.assign(bytes, bytes + length);
  } else {
    text.resize(static_cast<size_t>(length / 2));
    for (size_t i = 0; i < text.size(); ++i) text[i] = VZReadLE16(bytes + 2 * i);
  }
  return NamesSecretControl(ReadableText(bytes, length, eightBit)) || NamesSecretQueryKey(text) ? 1 : 0;
}

// The type the head carries for a queued type: page, sealed page, trading and the 0x7fffffff marker go out
// as 0x10000, everything else as queued; the 8-bit flag stays.
uint32_t VZWireRequestType(uint32_t queued) {
  if (queued == kRequestTypeFixedIdPage) return kRequestTypeData;
  const uint32_t flag = queued & kPacketType8BitText;
  const uint32_t rest = queued & ~kPacketType8BitText;
  const uint32_t wire =
      (rest == kRequestTypePage || rest == kTradeRequestBusiness || rest == kRequestTypeSealedPage)
          ? kRequestTypeData
          : rest;
  return wire | flag;
}

void CVZCommunicationManager::PurgeSendQueueIfFull() {
  if (m_pRequestArray.GetSize() > kVZSendQueuePurgeAbove) m_pRequestArray.DestroyAll();
}

int CVZCommunicationManager::GetLinkTypeFromPageIndex(unsigned int) const {
  return kVZLinkQuote;
}

void CVZCommunicationManager::KickLink(int link) {
  switch (GetSessionStat(link)) {
    case kVZSessionOpening:
      return;
    case kVZSessionConnectFailed:
      DiscardFrameTimingRecords();
      [[fallthrough]];
    case kVZSessionClosed:
      ReConnect(link);
      return;
    default:
      break;
  }
  if (CheckSessionIsExist(link) && VZGetCommAppUpcalls()->IsHasNetWork()) {
    if (IsConnectToServer(link)) QueryRequestAndSend(static_cast<unsigned int>(link));
    return;
  }
  DiscardFrameTimingRecords();
  ReConnect(link);
}

void CVZCommunicationManager::NoteAsked(unsigned int type, int link) {
  if (BaseType(type) != kRequestTypeStopRealData && link != kVZLinkCBAS) VZAwaitedAnswers::Asked();
}

int CVZCommunicationManager::Request(unsigned int pageId, unsigned int type, char* text,
                                     unsigned int textBytes, char* data, unsigned int dataBytes,
                                     unsigned int reserved, unsigned int headInstanceId) {
  int link = GetLinkTypeFromPageIndex(pageId);
  if (BaseType(type) == kRequestTypeUsageUpload) link = kVZLinkCBAS;
  PurgeSendQueueIfFull();

  auto* cell = new VZRequestCell;
  cell->m_nPageId = pageId;
  cell->m_nHeadInstanceId = headInstanceId;
  cell->m_nReserved2 = static_cast<int>(reserved);
  cell->m_nLink = link;
  cell->m_bNewPacketId = m_bNewPacketId;
  if (text && textBytes != 0) {
    const int units = static_cast<int>(textBytes / 2);
    const auto* wide = reinterpret_cast<const unsigned short*>(text);
    if (CarriesTextFlag(type) && !m_bHttp && VZIsPureAsciiText(wide, units)) {
      cell->m_pTextPart = std::make_unique<CVZSmartBuffer>(units);
      std::string narrow(static_cast<size_t>(units), '\0');
      for (int i = 0; i < units; ++i) narrow[static_cast<size_t>(i)] = static_cast<char>(wide[i]);
      cell->m_pTextPart->Append(narrow.data(), units);
    } else {
      // The flag must not claim 8-bit text for a text that stays UTF-16.
      if (CarriesTextFlag(type)) {
        VZ_ASSERT_FAIL();
        type &= ~kPacketType8BitText;
      }
      cell->m_pTextPart = CopyOf(text, textBytes);
    }
  }
  cell->m_nRequestType = type;
  if (data && dataBytes != 0) cell->m_pDataPart = CopyOf(data, dataBytes);
  m_pRequestArray.Add(cell);
  NoteAsked(type, link);

  KickLink(link);
  return 1;
}

int CVZCommunicationManager::HttpRequest(unsigned int pageId, unsigned int type, unsigned int instanceId,
                                         char* text, unsigned int textBytes, char* data,
                                         unsigned int dataBytes, unsigned int reserved,
                                         unsigned int headInstanceId) {
  const int link = kVZLinkQuote;
  PurgeSendQueueIfFull();
  // A newer request of a component replaces its older one.
  for (int i = m_pRequestArray.GetSize() - 1; i >= 0; --i) {
    VZRequestCell* old = m_pRequestArray.GetAt(i);
    if (old->m_nPageId == pageId && old->m_nRequestType == type &&
        old->m_nInstanceId == static_cast<int>(instanceId)) {
      m_pRequestArray.RemoveAtAndDestroyElem(i);
    }
  }
  auto* cell = new VZRequestCell;
  cell->m_nPageId = pageId;
  cell->m_nHeadInstanceId = headInstanceId;
  cell->m_nRequestType = type;
  cell->m_nInstanceId = static_cast<int>(instanceId);
  cell->m_nReserved2 = static_cast<int>(reserved);
  cell->m_nLink = link;
  cell->m_bNewPacketId = m_bNewPacketId;
  if (text && textBytes != 0) cell->m_pTextPart = CopyOf(text, textBytes);
  if (data && dataBytes != 0) cell->m_pDataPart = CopyOf(data, dataBytes);
  m_pRequestArray.Add(cell);
  NoteAsked(type, link);

  KickLink(link);
  return 1;
}

int CVZCommunicationManager::HttpRequest(VZRequestCell* timed) {
  if (!timed) return 0;
  PurgeSendQueueIfFull();
  for (int i = 0; i < m_pRequestArray.GetSize(); ++i) {
    VZRequestCell* queued = m_pRequestArray.GetAt(i);
    if (queued->m_nPageId == timed->m_nPageId && queued->m_nHeadInstanceId == timed->m_nHeadInstanceId &&
        queued->m_nInstanceId == timed->m_nInstanceId && queued->m_nRequestType == timed->m_nRequestType) {
      return 1;
    }
  }
  auto* cell = new VZRequestCell;
  cell->m_nPageId = timed->m_nPageId;
  cell->m_nHeadInstanceId = timed->m_nHeadInstanceId;
  cell->m_nRequestType = timed->m_nRequestType;
  cell->m_nInstanceId = timed->m_nInstanceId;
  cell->m_nLink = timed->m_nLink;
  cell->m_nReserved = timed->m_nReserved;
  cell->m_nReserved2 = timed->m_nReserved2;
  if (timed->m_pTextPart) cell->m_pTextPart = std::make_unique<CVZSmartBuffer>(*timed->m_pTextPart);
  if (IsTimeSharingRequest(cell->m_pTextPart.get())) {
    const int dataId = VZGetCommAppUpcalls()->GetUintOnce(kOnceRequestCurdataid);
    if (dataId > 0) {
      VZGetCommAppUpcalls()->SetUintOnce(kOnceRequestCurdataid, 0);
      const std::u16string wide =
          VZRequestText::Lines().line("curdataid", dataId).text().value_or(QString()).toStdU16String();
      if (!cell->m_pTextPart) cell->m_pTextPart = std::make_unique<CVZSmartBuffer>();
      cell->m_pTextPart->Append(reinterpret_cast<const char*>(wide.data()),
                                static_cast<int>(wide.size() * sizeof(char16_t)));
      m_nSavedDataId = static_cast<uint32_t>(dataId);
      m_bDataIdPending = 1;
    }
  }
  m_pRequestArray.Add(cell);

  const int link = cell->m_nLink;
  if (!CheckSessionIsExist(link) || !IsConnectToServer(link)) {
    ReConnect(link);
  } else if (!m_bHttp || m_pRequestArray.GetSize() == 1) {
    QueryRequestAndSend(static_cast<unsigned int>(link));
  }
  return 1;
}

void CVZCommunicationManager::QueryRequestAndSend(unsigned int link) {
  if (!VZGetCommAppUpcalls()->IsForground()) return;
  if (m_pRequestArray.GetSize() == 0 || !IsConnectToServer(static_cast<int>(link))) return;
  VZRequestCell* cell = nullptr;
  for (int i = 0; i < m_pRequestArray.GetSize(); ++i) {
    if (m_pRequestArray.GetAt(i)->m_nLink == static_cast<int>(link)) {
      cell = m_pRequestArray.RemoveAt(i);
      break;
    }
  }
  if (!cell) return;
  std::unique_ptr<VZRequestCell> owned(cell);
  // The record keeps the id the packet carried (fixed and saved ids included), so its answer clears it.
  if (SendRequest(cell) && m_bHttp)
    AppendRequestInforArray(static_cast<int>(cell->m_nPageId), m_nLastSentPacketId);
}

int CVZCommunicationManager::SendRequest(VZRequestCell* cell) {
  if (!cell) return 0;
  VZSessionCell* record = GetSession(cell->m_nLink);
  CVZBaseSession* session = record ? record->m_pSession : nullptr;
  if (!session) return 0;

  const uint32_t queued = cell->m_nRequestType;
  const uint32_t base = BaseType(queued);
  // A caller's cipher bits would announce contents that were never encrypted.
  if (queued != kRequestTypeFixedIdPage && VZPacketCipher(queued) != kPacketCipherNone) {
    VZ_ASSERT_FAIL();
    return 0;
  }

  VZMini_DataHead head;
  head.ResetHead();
  head.m_nPageId = cell->m_nPageId;
  head.m_lTextLength = cell->m_pTextPart ? static_cast<uint32_t>(cell->m_pTextPart->GetBufferLen()) : 0;
  head.m_lDataLength = cell->m_pDataPart ? static_cast<uint32_t>(cell->m_pDataPart->GetBufferLen()) : 0;

  uint32_t packetId = 0;
  if (base == kRequestTypeFixedId || queued == kRequestTypeFixedIdPage || base == kRequestTypeUsageUpload ||
      cell->m_nPageId == kPageStockList) {
    packetId = kPacketIdFixed;
  } else if (!cell->m_bNewPacketId) {
    packetId = m_nPacketId;
  } else if (m_bHttp && m_bDataIdPending && IsTimeSharingRequest(cell->m_pTextPart.get())) {
    packetId = m_nSavedDataId;
    m_bDataIdPending = 0;
  } else {
    packetId = ++m_nPacketId;
  }
  head.m_nPacketId = packetId;
  m_nLastSentPacketId = packetId;
  FillHeadTiming(head);

  if (m_bHttp) {
    session->SetRequestType(static_cast<int>(queued));
    session->SetRequestFrameId(static_cast<int>(cell->m_nPageId));
    session->SetRequestPackId(static_cast<int>(packetId));
  }
  head.m_nType = VZWireRequestType(queued);
  head.m_nInstanceId = static_cast<uint16_t>(cell->m_nHeadInstanceId & 0xFFFFu);

  CVZSmartBuffer packet(kPacketHeadSize + static_cast<int>(head.m_lDataLength + head.m_lTextLength));
  head.AppendTo(packet);
  if (cell->m_pDataPart) packet.Append(cell->m_pDataPart->GetBuffer(), cell->m_pDataPart->GetBufferLen());
  if (cell->m_pTextPart) packet.Append(cell->m_pTextPart->GetBuffer(), cell->m_pTextPart->GetBufferLen());
  SignSendAffair(cell, packetId);
  if (base == kTradeRequestBusiness) m_nLastTradeSendMs = CVZTime().GetSystmeCurrentMs();

  // A password travels sealed under the session key whichever service the text addresses; the type the
  // head names stays the same.
  const bool secret =
      cell->m_pTextPart && VZTextCarriesSecret(cell->m_pTextPart->GetBuffer(),
                                               cell->m_pTextPart->GetBufferLen(), CarriesTextFlag(queued));
  int sent = 0;
  if (MustEncrypt(queued) || secret) {
    CVZSmartBuffer encrypted(kEncryptedPacketCapacity);
    if (!EncryptForSend(packet, encrypted)) return 0;
    sent = SendBuffer(encrypted, session);
  } else {
    sent = SendBuffer(packet, session);
  }
  // A stop of the real-time data has no answer; the usage records go up in the background.
  if (sent && base != kRequestTypeStopRealData && cell->m_nLink != kVZLinkCBAS) VZAwaitedAnswers::Sent();
  return sent;
}

int CVZCommunicationManager::EncryptForSend(const CVZSmartBuffer& packet, CVZSmartBuffer& out) {
  // A packet that cannot be encrypted is refused rather than sent in the clear.
  return CheckAndEncrypt(packet, out);
}

int CVZCommunicationManager::SendBuffer(CVZSmartBuffer& packet, CVZBaseSession* session) {
  if (!session) return 0;
  if (!VZGetCommAppUpcalls()->IsReachableViaWiFi()) {
    int flow = 0;
    QX_Setting_Vars_Proxy::GetVariableValue(kVarSendAllFlow, flow, kVZDefaultSegment);
    const long long total = static_cast<long long>(flow) + packet.GetBufferLen();
    QX_Setting_Vars_Proxy::SetVariableValue(
        kVarSendAllFlow, static_cast<int>(total > INT_MAX ? INT_MAX : total), kVZDefaultSegment);
  }
  VZGetCommAppUpcalls()->ReSetActionTime();
  return session->Send(packet, kSessionSendMethod);
}

int CVZCommunicationManager::IsValidSession(CVZBaseSession* session) const {
  if (!session) return 0;
  for (int i = 0; i < m_pSessionArray.GetSize(); ++i) {
    if (m_pSessionArray.GetAt(i)->m_pSession == session) return 1;
  }
  return 0;
}

int CVZCommunicationManager::GetSessionStat(int link) const {
  VZSessionCell* cell = GetSession(link);
  return cell ? cell->m_nState : -1;
}

int CVZCommunicationManager::CheckSessionIsExist(int link) const {
  return GetSession(link) ? 1 : 0;
}

int CVZCommunicationManager::IsSocketValid(int link) const {
  VZSessionCell* cell = GetSession(link);
  return cell && cell->m_pSession ? cell->m_pSession->IsSocketValid() : 0;
}

int CVZCommunicationManager::CheckIsNeedRequest(VZRequestCell* cell) const {
  if (!cell) return 0;
  return (cell->m_nRequestType == kRequestTypeFixedIdPage || cell->m_nPageId == kPageStockList) ? 1 : 0;
}

void CVZCommunicationManager::CleanAllRequestList() {
  StopTimmingRequestAll();
  if (m_bHttp) {
    for (int i = m_pRequestArray.GetSize() - 1; i >= 0; --i) {
      if (!CheckIsNeedRequest(m_pRequestArray.GetAt(i))) m_pRequestArray.RemoveAtAndDestroyElem(i);
    }
    VZSessionCell* record = GetSession(kVZLinkQuote);
    if (record && record->m_pSession) {
      for (int i = 0; i < m_pRequestInforArray.GetSize(); ++i) {
        VZRequestInfor* info = m_pRequestInforArray.GetAt(i);
        if (IsRealTimePage(info->m_nPageId) && info->m_nPacketId != 0 && info->m_nPacketId <= m_nPacketId) {
          record->m_pSession->CloseHttpSocket(info->m_nPageId, static_cast<int>(info->m_nPacketId));
        }
      }
    }
  } else {
    m_pRequestArray.DestroyAll();
  }

  const int curPage = VZGetCommUiUpcalls()->GetCurPageId();
  if (curPage != 0 && VZGetCommAppUpcalls()->IsNeedShowStaticBar(curPage)) {
    for (int i = m_pTimmingRequestArray.GetSize() - 1; i >= 0; --i) {
      if (m_pTimmingRequestArray.GetAt(i)->m_nPageId != kPageIndexBar) {
        m_pTimmingRequestArray.RemoveAtAndDestroyElem(i);
      }
    }
    if (m_pTimmingRequestArray.GetSize() > 0) StartTimmingRequest();
  } else {
    m_pTimmingRequestArray.DestroyAll();
  }
  m_pRequestInforArray.DestroyAll();
}
