// The behaviour-upload server the quote login describes, the two requests that carry the update module's
// and the usage statistics' bytes, the list of markets whose stock lists are kept up to date, and the
// network-state text of the debug action.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/service_upcalls.h"
#include "config/config_manager.h"
#include "config/config_objects.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"

namespace {

constexpr char kUpdateMarketFile[] = "updatemarket.cfg";
// The market list is the second "="-piece; the split is bounded like every other split of the file.
constexpr int kUpdateMarketMaxPieces = 99999;

// Keys of the behaviour-server text "SessId=...;IPInt=...;Addr=...;Port=...".
constexpr char kCBASKeySession[] = "SessId";
constexpr char kCBASKeyInterval[] = "IPInt";
constexpr char kCBASKeyHost[] = "Addr";
constexpr char kCBASKeyPort[] = "Port";
// Stored when nothing may be uploaded, and the lowest interval the text can set, so -7 ends up as
// -1.
constexpr int kCBASNoUpload = -1;
// Positive intervals below this are raised to it, so 1 to 4 become 5, while 0 and -1 stay as they
// are.
constexpr int kCBASMinInterval = 5;
constexpr int kCBASMaxInterval = 300;

// The behaviour server as a configuration server object.
constexpr char kCBASServerId[] = "401";
constexpr char kCBASServerName[] = "CBASServer";
constexpr char kCBASServerType[] = "4";
constexpr char kCBASServerHttpPort[] = "0";

// Decimal value of a text (saturated to the range of long); 0 when it holds no number.
long DecimalValue(const CVZString8& text) {
  const char* p = text.Ptr();
  if (!p) return 0;
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  // strtol leaves end at p when it reads no digits, so "abc" gives 0, while "30s" stops at the
  // letter and gives 30.
  return end == p ? 0 : v;
}

// Widens byte by byte, one UTF-16 unit for each char, which suits ASCII text. The new object is
// owned through the array, and the caller frees it with DestroyAll.
void AddTextValue(CVZArrayPtr<CVZDataType>& values, const std::string& text) {
  std::u16string wide(text.begin(), text.end());
  auto* value = new CVZDataType;
  value->SetValue(reinterpret_cast<const unsigned short*>(wide.c_str()));
  values.Add(value);
}

// The address of the first configured behaviour-upload server, the host used when the login names none.
void DefaultCBASHost(CVZString8& out) {
  CVZConfigManager* config = VZGetConfigManager();
  // A missing configuration, server or address leaves the output as it was, so the host then stays
  // empty.
  CVZServer* server = config ? config->GetServerVector()->GetServer(VZ_SERVER_CBAS, 0) : nullptr;
  if (server && server->GetServerAddr()) server->GetServerAddr()->GetString8(out);
}

}  // namespace

// Reads the pairs in whatever order they come, then settles the interval and host once all are
// known, and last tells the service upcalls. For example, "IPInt=3;Port=8080" outside WAP gives
// interval 5, port 8080 and the configured default host.
VZCBASInfo::VZCBASInfo(CVZString8& text) {
  CVZArrayPtr<CVZString8> pairs;
  text.SplitString(pairs, ";", 1);
  for (int i = 0; i < pairs.GetSize(); ++i) {
    CVZArrayPtr<CVZString8> parts;
    pairs.GetAt(i)->SplitString(parts, "=", 1);
    // Only a pair of exactly two pieces counts. A value that itself holds "=" splits into three
    // and is skipped.
    if (parts.GetSize() == 2) {
      const CVZString8& key = *parts.GetAt(0);
      const CVZString8& value = *parts.GetAt(1);
      if (key == kCBASKeySession) {
        m_strSessionId = value;
      } else if (key == kCBASKeyInterval) {
        const long v = DecimalValue(value);
        // The clamp works on the long before it is narrowed, so a huge number becomes 300 instead
        // of wrapping in the int.
        m_nInterval = v > kCBASMaxInterval ? kCBASMaxInterval : (v < kCBASNoUpload ? kCBASNoUpload : int(v));
      } else if (key == kCBASKeyHost) {
        m_strHost = value;
      } else if (key == kCBASKeyPort) {
        m_nPort = static_cast<uint16_t>(static_cast<unsigned long>(DecimalValue(value)) & 0xFFFFu);
      }
    }
    // key and value refer to objects in this array, so the pieces are freed only after the last
    // use of them.
    parts.DestroyAll();
  }
  pairs.DestroyAll();

  IVZCommServiceUpcalls* services = VZGetCommServiceUpcalls();
  // This waits until the loop is done because Port may follow IPInt in the text. A port of 0, also
  // the result of a port value without digits, overrides any interval.
  if (services->IsWap() || m_nPort == 0) m_nInterval = kCBASNoUpload;
  if (m_nInterval > 0 && m_nInterval < kCBASMinInterval) m_nInterval = kCBASMinInterval;
  if (m_strHost.IsEmpty()) DefaultCBASHost(m_strHost);

  const int upload = shouldUpload() ? 1 : 0;
  // The upcalls are told in either case, so an earlier server's settings do not stay in force when
  // this one takes no uploads.
  services->setSendTime(m_nInterval);
  services->IsSendCBASData(upload);
  services->setUploadCBAS(upload);
}

// Builds the server object from a list of texts without keys, so their order is what gives each
// its meaning: id, name, type, host, HTTP port, port. A null info returns early and keeps the
// present server.
void CVZCommunicationManager::CreateCBASServer(VZCBASInfo* info) {
  if (!info) return;
  m_pCBASServer.reset();
  CVZArrayPtr<CVZDataType> values;
  AddTextValue(values, kCBASServerId);
  AddTextValue(values, kCBASServerName);
  AddTextValue(values, kCBASServerType);
  // A std::string must not be made from a null pointer, so a host without text goes in as an empty
  // one.
  AddTextValue(values, info->getHost().Ptr() ? info->getHost().Ptr() : "");
  AddTextValue(values, kCBASServerHttpPort);
  AddTextValue(values, std::to_string(info->getPort()));
  auto server = std::make_unique<CVZServer>();
  server->SetPropertys(values);
  values.DestroyAll();
  m_pCBASServer = std::move(server);
}

// Queues the bytes as the data part, on page 0 and without text. A length of 0 or less is passed
// as 0, and Request then queues the cell with no data part at all.
void CVZCommunicationManager::RequestRes(char* data, int length) {
  Request(0, kRequestTypeResource, nullptr, 0, data, length > 0 ? static_cast<unsigned int>(length) : 0,
          kVZRequestReserved, kHeadInstanceIdFrame);
}

void CVZCommunicationManager::RequestSendActionRecord(char* data, int length) {
  // The send path puts this type on the behaviour-upload link with the fixed packet id.
  Request(0, kRequestTypeUsageUpload, nullptr, 0, data, length > 0 ? static_cast<unsigned int>(length) : 0,
          kVZRequestReserved, kHeadInstanceIdFrame);
}

void CVZCommunicationManager::InitUpdateMarket() {
  // The list is created before the file is read, so a missing or malformed file leaves an empty
  // list and not a null pointer.
  m_pUpdateMarkets = std::make_unique<CVZArray<int>>();
  std::unique_ptr<CVZSmartBuffer> file(CVZFile::CreateBufFromFile(kUpdateMarketFile));
  if (!file) return;
  // The file is read as 16-bit units, and an odd last byte is dropped.
  const int units = file->GetBufferLen() / 2;
  if (units <= 0) return;
  std::vector<unsigned short> wide(static_cast<size_t>(units));
  // Copying instead of casting keeps the units aligned whatever address the byte buffer has.
  std::memcpy(wide.data(), file->GetBuffer(), wide.size() * sizeof(unsigned short));
  CVZString16 text;
  text.Copy(wide.data(), units);

  CVZArrayPtr<CVZString16> pieces;
  text.SplitString(pieces, VZU16(u"="), 1, kUpdateMarketMaxPieces);
  // For a file holding "list=16,32" the second piece is "16,32", which yields the numbers 16 and
  // 32.
  if (pieces.GetSize() >= 2) pieces.GetAt(1)->SplitStringToInt(*m_pUpdateMarkets, VZU16(u","), 1);
  pieces.DestroyAll();
}

// Appends to the caller's text without clearing it first.
void CVZCommunicationManager::GetNetStateSrc(CVZString8& out) {
  IVZCommServiceUpcalls* services = VZGetCommServiceUpcalls();
  out.Append(services->IsEdgeOpen() ? "wifi or edge is success open \r\n"
                                    : "warning :net not aviliable \r\n");
  out.Append(IsSocketValid(kVZLinkQuote) ? "hang qing socket is valid. \r\n"
                                         : "warning :hang qing socket is unvalid. \r\n");
  switch (GetSessionStat(kVZLinkQuote)) {
    case kVZSessionClosed:
      out.Append("hang qing session state : init \r\n");
      break;
    case kVZSessionOpening:
      out.Append("hang qing session state : open \r\n");
      break;
    case kVZSessionConnected:
      out.Append("hang qing session state : connected \r\n");
      break;
    case kVZSessionConnectFailed:
      out.Append("warning: hang qing session state : connect fail \r\n");
      break;
    // GetSessionStat gives -1 when the link has no session, and the text then gets no state line.
    default:
      break;
  }
  if (IsConnectToServer(kVZLinkQuote) && VZGetCommAppUpcalls()->IsHasNetWork()) {
    out.Append(" isConnectToServer: YES \r\n ");
    CVZString16 address;
    if (services->GetCurAddr(address)) {
      CVZString8 narrow;
      address.GetString8(narrow);
      out.Append(narrow.Ptr() ? narrow.Ptr() : "");
    }
    out.Append(services->IsGPRS() ? "\r\n isGPRS: YES \r\n" : "\r\n isWiFi: YES \r\n");
    out.Append(m_bHttp ? " isCMWAP: YES \r\n" : " isCMNET: YES \r\n");
  } else {
    out.Append(" isConnectToServer: NO \r\n");
  }
}
