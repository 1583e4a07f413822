// The request API: component requests held until the page flushes them or sent at once, each behind a
// "[frame]" section that names the page, the instance ids registered for pushed answers and the component
// sections that follow.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "kit/request_sections.h"
#include "kit/vz_trace.h"

namespace {

// Widens byte by byte, which is right only for 7-bit characters; the callers pass decimal numbers
// from std::to_string.
std::u16string Ascii16(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

// n counts 16-bit units, not bytes. Null or empty text gives an empty string, so the request then
// consists of the frame section alone.
std::u16string RequestUnits(const unsigned short* text, int n) {
  if (!text || n <= 0) return std::u16string();
  return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(n));
}

// The buffer length is in bytes, two to a unit, and an odd last byte is dropped: 7 bytes give 3
// units. The bytes are copied with memcpy rather than read through a cast pointer, so the buffer's
// alignment does not matter.
std::u16string UnitsOf(const CVZSmartBuffer* buffer) {
  if (!buffer || buffer->GetBufferLen() < 2) return std::u16string();
  std::u16string out(static_cast<size_t>(buffer->GetBufferLen() / 2), u'\0');
  std::memcpy(out.data(), buffer->GetBuffer(), out.size() * sizeof(char16_t));
  return out;
}

}  // namespace

// Decides whether a request may carry kPacketType8BitText: one unit of 0x80 or above is enough to
// rule it out for the whole text. Null or empty text counts as pure.
int VZIsPureAsciiText(const unsigned short* text, int n) {
  if (!text) return 1;
  for (int i = 0; i < n; ++i) {
    if (text[i] >= 0x80) return 0;
  }
  return 1;
}

// The gate for component text in RequestWithWaitMode and RequestWithImmediate. Both call it before
// they register an id or queue anything, so a refused text leaves no state behind. Missing text is
// valid.
int VZIsValidComponentRequestText(const unsigned short* text, int n) {
  if (!text || n <= 0) return 1;
  const std::optional<std::vector<VZRequestSection>> sections =
      VZReadWholeRequestLines(QString::fromUtf16(reinterpret_cast<const char16_t*>(text), n));
  // Whole lines only, in one section: headed by the component's own name, or bare lines that continue the
  // frame section (the self-stock control texts); those may not set the frame's own keys.
  if (!sections || sections->size() > 1) return 0;
  if (sections->empty()) return 1;
  const VZRequestSection& section = sections->front();
  // BuildFrameRequest writes the frame section itself; a component's own would put a second one
  // into the request.
  if (section.name == "frame") return 0;
  std::set<std::string> keys;
  // Seeding the set lets the one insert below refuse both repeated and reserved keys. A bare line
  // with the key reqPage fails at once, while the same key under a component's own heading passes
  // the first time and fails the second.
  if (section.name.empty()) keys = {kVZKeyId, "pageList", "reqPage", "reqPageCount"};
  for (const auto& line : section.values) {
    // A repeated key is a line smuggled in by a value.
    if (!keys.insert(line.first).second) return 0;
  }
  return 1;
}

// Undoes the RegistComponentId of the two request calls; neither of them takes the id out again
// after sending.
void CVZCommunicationManager::UnRegistComponentId(int id) {
  m_RealDataManager.UnRegistComponentId(id);
}

int CVZCommunicationManager::GetPageListString(CVZString16& out) {
  return m_RealDataManager.GetPageListString(out);
}

// Replaces out with the frame section followed directly by componentTexts. The component texts
// must come last: bare lines have no heading of their own and belong to the frame only because
// they continue it.
void CVZCommunicationManager::BuildFrameRequest(std::u16string& out, int pageId,
                                                const std::u16string& reqPage, int reqCount,
                                                const std::u16string& componentTexts) {
  VZRequestText frame = VZRequestText::Frame(pageId);
  CVZString16 pageList;
  if (m_RealDataManager.GetPageListString(pageList)) {
    frame.lines(QString::fromUtf16(reinterpret_cast<const char16_t*>(pageList.Ptr()), pageList.GetLength()));
  }
  frame.line("reqPage", QString::fromStdU16String(reqPage)).line("reqPageCount", reqCount);
  // The components' sections are their own writers' texts, a last line left open included.
  out = frame.text().value_or(QString()).toStdU16String() + componentTexts;
}

// Holds a request until RequestFlush; nothing is sent here. Text and data are copied, so the
// caller may reuse its buffers on return. Returns 0 only for refused text.
int CVZCommunicationManager::RequestWithWaitMode(int type, int reserved, int pageId, int instanceId,
                                                 unsigned short* text, int textLength, void* data,
                                                 int dataLength) {
  if (!VZIsValidComponentRequestText(text, textLength)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // Registered now, so that the page list RequestFlush puts into the frame is built with this id
  // already known.
  m_RealDataManager.RegistComponentId(instanceId);
  auto* cell = new QXRequestCell;
  cell->m_nPageId = pageId;
  cell->m_nInstanceId = instanceId;
  cell->m_nRequestType = type;
  cell->m_nReserved = reserved;
  if (text && textLength > 0) {
    // textLength is in units while the buffer counts bytes, hence the doubling; UnitsOf halves it
    // again.
    cell->m_pTextPart = std::make_unique<CVZSmartBuffer>(2 * textLength);
    cell->m_pTextPart->Append(reinterpret_cast<const char*>(text), 2 * textLength);
  }
  if (data && dataLength > 0) {
    cell->m_pDataPart = std::make_unique<CVZSmartBuffer>(dataLength);
    cell->m_pDataPart->Append(static_cast<const char*>(data), dataLength);
  }
  m_pCompRequestArray.Add(cell, 1);
  return 1;
}

// Sends what RequestWithWaitMode has held: one request per cell over HTTP, otherwise one merged
// packet for all cells. Returns 0 only when nothing was held.
int CVZCommunicationManager::RequestFlush() {
  const int count = m_pCompRequestArray.GetSize();
  if (count == 0) return 0;

  if (m_bHttp) {
    for (int i = 0; i < count; ++i) {
      QXRequestCell* cell = m_pCompRequestArray.GetAt(i);
      std::u16string text;
      BuildFrameRequest(text, cell->m_nPageId, Ascii16(std::to_string(cell->m_nInstanceId)), 1,
                        UnitsOf(cell->m_pTextPart.get()));
      const unsigned bytes = static_cast<unsigned>(text.size() * sizeof(char16_t));
      char* raw = reinterpret_cast<char*>(text.data());
      HttpRequest(cell->m_nPageId, cell->m_nRequestType, cell->m_nInstanceId, raw, bytes, nullptr, 0,
                  kVZRequestReserved, kHeadInstanceIdFrame);
      // Over HTTP these pages also get a timed request that repeats the same text; the merged path
      // below sets none.
      if (IsRealTimePage(cell->m_nPageId) || cell->m_nPageId == static_cast<int>(kPageIndexBar)) {
        SetTimmingRequest(cell->m_nPageId, cell->m_nRequestType, raw, bytes, kVZRequestReserved,
                          kVZTimedRequestInterval, cell->m_nInstanceId, kHeadInstanceIdFrame);
      }
    }
    m_pCompRequestArray.DestroyAll();
    return 1;
  }

  std::u16string merged;
  std::u16string reqPage;
  for (int i = 0; i < count; ++i) {
    QXRequestCell* cell = m_pCompRequestArray.GetAt(i);
    merged += UnitsOf(cell->m_pTextPart.get());
    // Cells for instances 3 and 7 give reqPage "3,7" with a reqPageCount of 2, their texts joined
    // in the same order.
    if (i > 0) reqPage += u',';
    reqPage += Ascii16(std::to_string(cell->m_nInstanceId));
  }
  // One packet has one page and one type, and the last cell queued supplies both. They are copied
  // out before DestroyAll empties the array.
  QXRequestCell* last = m_pCompRequestArray.GetAt(count - 1);
  const int pageId = last->m_nPageId;
  unsigned int type = static_cast<unsigned int>(last->m_nRequestType);
  std::u16string text;
  BuildFrameRequest(text, pageId, reqPage, count, merged);
  m_nLastRequestPageId = pageId;
  // Emptied before the link is tested, so requests that cannot go out now are not merged into a
  // later flush.
  m_pCompRequestArray.DestroyAll();

  const int link = GetLinkTypeFromPageIndex(static_cast<unsigned int>(pageId));
  if (!IsConnectToServer(link) || !CheckSessionIsExist(link) || !VZGetCommAppUpcalls()->IsHasNetWork()) {
    // The components ask again once the link is back.
    ReConnect(link);
    // 1 means the held requests were dealt with, not that they were sent.
    return 1;
  }
  // Started only after the link tests, so no time-out runs for a request that was never sent.
  StartTimerReqOverTime();
  if (VZIsPureAsciiText(reinterpret_cast<const unsigned short*>(text.data()),
                        static_cast<int>(text.size()))) {
    type |= kPacketType8BitText;
  }
  Request(static_cast<unsigned int>(pageId), type, reinterpret_cast<char*>(text.data()),
          static_cast<unsigned int>(text.size() * sizeof(char16_t)), nullptr, 0, kVZRequestReserved,
          kHeadInstanceIdFrame);
  return 1;
}

// Sends at once, bypassing the held requests. Data of at least one byte takes precedence: the text
// is then neither checked nor sent. The result is 0 only for refused text; what Request returns is
// not passed on.
int CVZCommunicationManager::RequestWithImmediate(int type, int reserved, int pageId, int instanceId,
                                                  unsigned short* text, int textLength, void* data,
                                                  int dataLength, signed char newPacketId) {
  (void)reserved;
  const bool textRequest = !data || dataLength < 1;
  if (textRequest && !VZIsValidComponentRequestText(text, textLength)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  m_RealDataManager.RegistComponentId(instanceId);
  // Holds for this one send and is set back to 1 at the end; the refusal above returns before
  // touching it.
  m_bNewPacketId = newPacketId;

  if (textRequest) {
    std::u16string full;
    BuildFrameRequest(full, pageId, Ascii16(std::to_string(instanceId)), 1, RequestUnits(text, textLength));
    // A login answer is followed by a session reply naming the new account.
    const bool loginPage = pageId == kPageLogin || pageId == kPageNativeLogin;
    // Reset before the send, so the answer does not meet the status of an earlier login; OnReceive
    // moves the status on only from 1.
    if (loginPage) SetLandHqStatus(0);
    char* raw = reinterpret_cast<char*>(full.data());
    const unsigned bytes = static_cast<unsigned>(full.size() * sizeof(char16_t));
    if (!m_bHttp) {
      unsigned int wireType = static_cast<unsigned int>(type);
      // Login requests go without the 8-bit mark even when their text is pure ASCII.
      if (!loginPage && VZIsPureAsciiText(reinterpret_cast<const unsigned short*>(full.data()),
                                          static_cast<int>(full.size()))) {
        wireType |= kPacketType8BitText;
      }
      Request(static_cast<unsigned int>(pageId), wireType, raw, bytes, nullptr, 0, kVZRequestReserved,
              kHeadInstanceIdFrame);
    } else {
      HttpRequest(static_cast<unsigned int>(pageId), static_cast<unsigned int>(type),
                  static_cast<unsigned int>(instanceId), raw, bytes, nullptr, 0, kVZRequestReserved,
                  kHeadInstanceIdFrame);
      if (IsRealTimePage(pageId)) {
        SetTimmingRequest(static_cast<unsigned>(pageId), static_cast<unsigned>(type), raw, bytes,
                          kVZRequestReserved, kVZTimedRequestInterval, static_cast<unsigned>(instanceId),
                          kHeadInstanceIdFrame);
      }
    }
  } else {
    // Data goes through Request whatever m_bHttp says, and without a frame section.
    Request(static_cast<unsigned int>(pageId), static_cast<unsigned int>(type), nullptr, 0,
            static_cast<char*>(data), static_cast<unsigned int>(dataLength), kVZRequestReserved,
            kHeadInstanceIdFrame);
  }
  m_bNewPacketId = 1;
  return 1;
}

// Over HTTP the request list is cleared, whatever the page. Otherwise a frame with an empty
// pageList is sent, and the result is that of Request. That path leaves the registered ids alone,
// so the next frame built lists them again.
int CVZCommunicationManager::StopRealData(int pageId) {
  if (m_bHttp) {
    CleanAllRequestList();
    return 1;
  }
  std::u16string text =
      VZRequestText::Frame(pageId).line("pageList", QString()).text().value_or(QString()).toStdU16String();
  return Request(static_cast<unsigned int>(pageId), kRequestTypeStopRealData,
                 reinterpret_cast<char*>(text.data()),
                 static_cast<unsigned int>(text.size() * sizeof(char16_t)), nullptr, 0, kVZRequestReserved,
                 kHeadInstanceIdFrame);
}

// Returns how many requests remain queued, not how many were removed: 5 queued with 2 matching
// gives 3. Requests still held for RequestFlush are in another array and are not touched. The loop
// runs backwards because a removal shifts the later entries down.
int CVZCommunicationManager::CancelRequest(int id) {
  // Every request the manager builds carries the frame's head instance id, so a component's queued
  // request is found by the component instance id it was queued for.
  for (int i = m_pRequestArray.GetSize() - 1; i >= 0; --i) {
    VZRequestCell* cell = m_pRequestArray.GetAt(i);
    // An id of 0 is compared with the head instance id only; otherwise it would also remove every
    // request queued without a component instance.
    if (static_cast<int>(cell->m_nHeadInstanceId) == id || (id != 0 && cell->m_nInstanceId == id)) {
      m_pRequestArray.RemoveAtAndDestroyElem(i);
    }
  }
  return m_pRequestArray.GetSize();
}

// Hands the caller's text and data to Request as they are: no frame section, no text check and no
// registration for pushed answers.
int CVZCommunicationManager::GoRequest(unsigned int pageId, unsigned int type, char* text,
                                       unsigned int textBytes, char* data, unsigned int dataBytes,
                                       unsigned int reserved, unsigned int headInstanceId) {
  return Request(pageId, type, text, textBytes, data, dataBytes, reserved, headInstanceId);
}
