// The manager's own requests for the logged-in user: per-user clean-up on an account change, the account
// information, the user-data service's K-line settings, broker list and desktop column titles, the
// personal-mail registration, the avatar picture, and the re-send a server may ask for.
//
// The user-data and account queries travel inside a "Url=" (or "url=") line that the quote server turns
// into a web request. Every value placed into such a query is percent-encoded, so a user id, account,
// broker list or settings text holding "&", "=", "%" or CR LF cannot add parameters or request lines.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "comm/service_upcalls.h"
#include "comm/trade_request_ids.h"
#include "config/affair_analyzer.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/setting_manager.h"
#include "config/setting_vars_proxy.h"
#include "kit/text_codec.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"

namespace {

constexpr const char* kVarWtLogin = "WtLogin";
constexpr const char* kVarXinYongWtLogin = "XinYongWtLogin";
constexpr const char* kPublicWtAccount = "WtAccount";
constexpr char16_t kRecordMobile[] = u"Mobile";
constexpr const char* kOncePersonalMail = "PersonalMail";

// The personal mail's request data.
constexpr unsigned char kPersonalMailData[] = {0x04, 0x00, 0x00, 0x02};

// Texts a server's re-send request consists of.
constexpr char16_t kFillRequest9901[] = u"9901,";
constexpr char16_t kFillRequest9902[] = u"9902,";
constexpr char16_t kFillRequest9903[] = u"9903,";

// The avatar.
constexpr int64_t kAvatarMaxAgeSeconds = 86400;
constexpr char kAvatarPath[] = "/mobile/sendUserPic.php";
constexpr char kAvatarNotification[] = "UpdateAvatarSuccess";
constexpr char kAvatarImageKey[] = "imgurl";

std::u16string Wide(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

std::u16string_view View(const CVZString16& s) {
  return s.Ptr() ? std::u16string_view(reinterpret_cast<const char16_t*>(s.Ptr()),
                                       static_cast<size_t>(s.GetLength()))
                 : std::u16string_view();
}

// RFC 3986 query-value encoding of bytes: unreserved characters stay, every other byte becomes %XX.
std::string PercentEncodeBytes(std::string_view bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toPercentEncoding().toStdString();
}

// A value for a query that names its encoding: its bytes in that charset, percent-encoded. 0 when the
// text does not convert (then nothing is sent rather than a value cut short).
int EncodeQueryValue(const CVZString16& value, const char* charset, std::string& out) {
  out.clear();
  std::string bytes;
  if (!VZString16ToCharset(charset, value.Ptr(), value.GetLength(), bytes)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  out = PercentEncodeBytes(bytes);
  return 1;
}

int EncodeUtf8(const CVZString16& value, std::string& out) {
  return EncodeQueryValue(value, "UTF-8", out);
}

std::string FormatVersion(float version) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(version));
  return text;
}

// A user-data request: the frame and the component's section asking url (8-bit text). The debug line goes
// before the frame and the recording of the broker list repeats "flag=post", as the service has always had
// them. Empty when the writer refused it.
std::string UserDataText(const char* debugLine, int pageId, int instanceId, const std::string& url,
                         bool repeatPostFlag = false) {
  const QString frame = VZRequestText::Frame(pageId)
                            .line("pageList", instanceId)
                            .line("reqPage", instanceId)
                            .text()
                            .value_or(QString());
  VZRequestText component = VZRequestText(instanceId, kRequestIdUserData)
                                .line("flag", QStringLiteral("post"))
                                .line("Host", QStringLiteral("udata"))
                                .line("Url", QString::fromLatin1(url));
  if (repeatPostFlag) component.line("flag", QStringLiteral("post"));
  const std::optional<QString> text = VZRequestText::Lines()
                                          .lines(QString::fromLatin1(debugLine ? debugLine : ""))
                                          .lines(frame)
                                          .lines(component.text().value_or(QString()))
                                          .text();
  return text ? text->toLatin1().toStdString() : std::string();
}

// The id convertor's user id, encoded for a user-data query; 0 when there is none.
int UserDataUserId(std::string& out, bool needRegistered) {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor || convertor->GetUserId()->IsEmpty()) return 0;
  if (needRegistered && !convertor->IsUserAccountRegistered()) return 0;
  return EncodeUtf8(*convertor->GetUserId(), out);
}

std::string BrokerVersion() {
  IVZCommServiceUpcalls* services = VZGetCommServiceUpcalls();
  return services->HasBrokerManager() ? FormatVersion(services->GetBrokerVersion()) : std::string("1.0");
}

int WtLoginIsOn() {
  int on = 0;
  QX_Setting_Vars_Proxy::GetVariableValue(kVarWtLogin, on, kVZDefaultSegment);
  return on == 1 ? 1 : 0;
}

bool IsText(const CVZString16& text, const char16_t* literal) {
  return View(text) == std::u16string_view(literal);
}

// The user-data requests all go out the same way: type 0x10000 on the quote link, the text in UTF-16.
void QueueUserDataText(CVZCommunicationManager& manager, int pageId, const std::string& text) {
  if (text.empty()) return;
  std::u16string wide = Wide(text);
  manager.Request(static_cast<unsigned int>(pageId), kRequestTypeData, reinterpret_cast<char*>(wide.data()),
                  static_cast<unsigned int>(wide.size() * sizeof(char16_t)), nullptr, 0, kVZRequestReserved,
                  kHeadInstanceIdFrame);
}

}  // namespace

void CVZCommunicationManager::SomethingForChangeAccount(CVZString16&, CVZString16&) {
  IVZCommServiceUpcalls* services = VZGetCommServiceUpcalls();
  if (CVZSettingManager* store = services->GetSettingManager()) {
    store->RemoveRecordset(CVZString16(VZU16(kRecordMobile), static_cast<int>(std::size(kRecordMobile) - 1)));
  }
  services->ClearBrokerData();
  services->ClearPcSelfTitles();

  if (WtLoginIsOn()) {
    QX_Setting_Vars_Proxy::SetVariableValue(kVarWtLogin, 0, kVZDefaultSegment);
    QX_Setting_Vars_Proxy::SetVariableValue(kVarXinYongWtLogin, 0, kVZDefaultSegment);
    std::u16string text = VZRequestText(kInstanceTradeLogout, kRequestIdTradeLogout)
                              .reqctrl(kTradeReqCtrlLogout)
                              .text()
                              .value_or(QString())
                              .toStdU16String();
    CVZString16 device;
    if (services->GetDeviceInfo(device)) text += View(device);
    RequestWithImmediate(0, 0, kPageCreditLogin, kInstanceTradeLogout,
                         reinterpret_cast<unsigned short*>(text.data()), static_cast<int>(text.size()),
                         nullptr, 0, 0);
    UnRegistComponentId(kInstanceTradeLogout);
  }

  services->ResetCurveSettings();
  services->SetCurveSettingDataType(0);
}

void CVZCommunicationManager::RequestAccountInfo() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor || !convertor->IsUserAccountRegistered()) return;
  std::string account;
  // The account service reads its query as GBK, as the query says.
  if (!EncodeQueryValue(*convertor->GetUserAccount(), "GB18030", account)) return;
  // The address line has always gone without its line end.
  const std::optional<QString> query =
      VZRequestText(kInstanceAccountQuery, kRequestIdAccountQuery)
          .line("host", QStringLiteral("auth"))
          .line("url", QString::fromLatin1("verify?reqtype=query_account&notcheck=1&account=" + account +
                                           "&mode=2&encoding=gbk"))
          .leaveLastLineOpen()
          .text();
  if (!query) return;
  std::u16string text = query->toStdU16String();
  RequestWithImmediate(0, 0, kPageAccountService, kInstanceAccountQuery,
                       reinterpret_cast<unsigned short*>(text.data()), static_cast<int>(text.size()), nullptr,
                       0, 1);
  UnRegistComponentId(kInstanceAccountQuery);
}

void CVZCommunicationManager::GetZjzhId(CVZString16& out) {
  if (!WtLoginIsOn()) return;
  CVZString16 account;
  if (VZGetCommServiceUpcalls()->GetPublicValue(kPublicWtAccount, account)) out = account;
}

void CVZCommunicationManager::GetUserIdFromPassport(CVZString16& out) {
  CVZString16 account;
  CVZString16 userId;
  GetUsernameFromPassport(account, userId);
  if (!userId.IsEmpty()) out = userId;
}

void CVZCommunicationManager::RequestPCSelfTitles() {
  std::string userId;
  if (!UserDataUserId(userId, false)) return;
  const std::string version =
      PercentEncodeBytes(FormatVersion(VZGetCommServiceUpcalls()->GetPcSelfTitlesVersion()));
  const std::string text =
      UserDataText("DEBUG: RequestPCSelfTitles:\r\n", kPagePcSelfTitles, kInstancePcSelfTitles,
                   "reqtype=cc_query_zxgth&userid=" + userId + "&type=hq,392,0&app=mobile&ver=" + version +
                       "&encoding=utf-8");
  QueueUserDataText(*this, kPagePcSelfTitles, text);
}

void CVZCommunicationManager::RequestMobileKLineSetting() {
  std::string userId;
  if (!UserDataUserId(userId, false)) return;
  IVZCommServiceUpcalls* services = VZGetCommServiceUpcalls();
  services->LoadCurveTechFromLocal();
  CVZString16 content;
  CVZString16 version;
  services->GetCurveCustomData(content, version);
  std::string ver;
  if (!version.IsEmpty() && !EncodeUtf8(version, ver)) return;
  std::string url = "reqtype=cc_query_zxgth&userid=" + userId + "&type=mobile,custom,kline";
  if (!ver.empty()) url += "&app=mobile&ver=" + ver;
  url += "&encoding=utf-8";
  const std::string text =
      UserDataText("DEBUG: RequestMobileKLineSetting\r\n", kPageKLineSetting, kInstanceKLineQuery, url);
  QueueUserDataText(*this, kPageKLineSetting, text);
}

void CVZCommunicationManager::RecordMobileKLineSetting() {
  std::string userId;
  if (!UserDataUserId(userId, false)) return;
  IVZCommServiceUpcalls* services = VZGetCommServiceUpcalls();
  services->UpgradeVersion();
  CVZString16 content;
  CVZString16 version;
  services->GetCurveCustomData(content, version);
  if (content.IsEmpty() || version.IsEmpty()) return;
  std::string cdata;
  std::string ver;
  if (!EncodeUtf8(content, cdata) || !EncodeUtf8(version, ver)) return;
  const std::string text = UserDataText(nullptr, kPageKLineSetting, kInstanceKLineSave,
                                        "reqtype=cc_save_zxgth&userid=" + userId + "&content=" + cdata +
                                            "&type=mobile,custom,kline&ver=" + ver + "&encoding=utf-8");
  QueueUserDataText(*this, kPageKLineSetting, text);
  services->SaveCurveTechToLocal();
}

void CVZCommunicationManager::RequestUserBrokerSetting() {
  std::string userId;
  if (!UserDataUserId(userId, true)) return;
  const std::string version = PercentEncodeBytes(BrokerVersion());
  if (version.empty()) return;
  const std::string text =
      UserDataText("DEBUG: RequestUserBrokerSetting\r\n", kPageBrokerService, kInstanceBroker,
                   "reqtype=cc_query_zxgth&userid=" + userId +
                       "&type=mobile,custom,yyblist&app=mobile&ver=" + version + "&encoding=utf-8");
  QueueUserDataText(*this, kPageBrokerService, text);
}

void CVZCommunicationManager::RecordUserBrokerSetting() {
  std::string userId;
  if (!UserDataUserId(userId, true)) return;
  const std::string version = PercentEncodeBytes(BrokerVersion());
  if (version.empty()) return;
  CVZString16 list;
  VZGetCommServiceUpcalls()->GetBrokerContent(list);
  std::string content;
  if (!list.IsEmpty() && !EncodeUtf8(list, content)) return;
  const std::string text =
      UserDataText("DEBUG: RecordUserBrokerSetting\r\n", kPageBrokerService, kInstanceBroker,
                   "reqtype=cc_save_zxgth&userid=" + userId + "&content=" + content + "&ver=" + version +
                       "&type=mobile,custom,yyblist&encoding=utf-8",
                   true);
  QueueUserDataText(*this, kPageBrokerService, text);
}

void CVZCommunicationManager::ResistrationPersionalMail() {
  VZMini_DataHead head;
  head.ResetHead();
  head.m_nPacketId = ++m_nPacketId;
  head.m_nType = kRequestTypeData;
  head.m_nInstanceId = kHeadInstanceIdFrame;
  head.m_lDataLength = sizeof kPersonalMailData;
  head.m_nPageId = kPagePersonalMail;
  head.m_lTextLength = 0;

  VZSessionCell* record = GetSession(kVZLinkQuote);
  if (!record || !record->m_pSession) return;
  CVZSmartBuffer packet(kPacketHeadSize + static_cast<int>(sizeof kPersonalMailData));
  head.AppendTo(packet);
  packet.Append(reinterpret_cast<const char*>(kPersonalMailData), static_cast<int>(sizeof kPersonalMailData));
  SendBuffer(packet, record->m_pSession);
}

void CVZCommunicationManager::RequestAvatarWithThread(void* manager, void*) {
  if (manager) static_cast<CVZCommunicationManager*>(manager)->RequsetAvatar();
}

void CVZCommunicationManager::RequsetAvatar() {
  IVZCommServiceUpcalls* services = VZGetCommServiceUpcalls();
  const int64_t now = VZClockNow().m_nSeconds;
  const int64_t last = services->GetAvatarUpdateTime();
  if (last > 0 && now - last <= kAvatarMaxAgeSeconds) return;

  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor || !convertor->IsUserAccountRegistered()) return;
  const CVZString16 account = *convertor->GetUserAccount();
  const CVZString16 userId = *convertor->GetUserId();
  if (account.IsEmpty() || userId.IsEmpty()) return;
  CVZString16 version;
  services->GetBundleVersion(version);
  CVZString8 address;
  if (!services->GetAvatarServiceAddress(address) || address.IsEmpty()) return;

  std::string accountValue;
  std::string userIdValue;
  std::string versionValue;
  if (!EncodeUtf8(account, accountValue) || !EncodeUtf8(userId, userIdValue) ||
      (!version.IsEmpty() && !EncodeUtf8(version, versionValue))) {
    return;
  }
  CVZString8 url;
  url.Append(address.Ptr());
  url.Append(kAvatarPath);
  const std::string query =
      "?account=" + accountValue + "&userid=" + userIdValue + "&platform=iphone&appver=" + versionValue;
  url.Append(query.c_str());

  CVZSmartBuffer answer;
  if (!services->FetchUrl(url, answer) || answer.GetBufferLen() <= 0) return;
  const QByteArray json(answer.GetBuffer(), answer.GetBufferLen());
  const QJsonDocument doc = QJsonDocument::fromJson(json);
  if (!doc.isObject()) return;
  const QString imageText = doc.object().value(QLatin1String(kAvatarImageKey)).toString();
  if (imageText.isEmpty()) return;
  // The picture address comes from the server: only a web address is fetched.
  const QUrl imageUrl(imageText, QUrl::TolerantMode);
  if (!imageUrl.isValid() ||
      (imageUrl.scheme() != QLatin1String("http") && imageUrl.scheme() != QLatin1String("https"))) {
    return;
  }
  const QByteArray encoded = imageUrl.toEncoded();
  CVZString8 pictureUrl;
  pictureUrl.Append(encoded.constData(), static_cast<int>(encoded.size()));
  CVZSmartBuffer picture;
  if (!services->FetchUrl(pictureUrl, picture) || picture.GetBufferLen() <= 0) return;
  services->StoreAvatar(picture, VZClockNow().m_nSeconds);
  services->PostNotification(kAvatarNotification);
}

void CVZCommunicationManager::FillRequest(unsigned long, CVZString16* text) {
  if (!text) return;
  const bool resend =
      IsText(*text, kFillRequest9901) || IsText(*text, kFillRequest9902) || IsText(*text, kFillRequest9903);
  if (IsText(*text, kFillRequest9902)) VZGetCommAppUpcalls()->SetUintOnce(kOncePersonalMail, 1);
  if (!resend || !VZGetAffairAnalyzer() || !m_pAnswerTiming) return;

  CVZAffairFrameDataUnit* record = m_pAnswerTiming.get();
  uint32_t type = record->GetRequestType();
  CVZSmartBuffer* ask = record->GetAskText();
  CVZSmartBuffer* data = record->GetDataBuffer();
  // The record keeps the text as it was sent: an 8-bit text is widened back, so that the send path
  // narrows it once more instead of reading its bytes as UTF-16 units.
  std::u16string wideAsk;
  char* askBytes = ask ? ask->GetBuffer() : nullptr;
  unsigned int askLength = ask ? static_cast<unsigned int>(ask->GetBufferLen()) : 0;
  if (ask && type != kRequestTypeFixedIdPage && VZPacketIs8BitText(type)) {
    const char* bytes = ask->GetBuffer();
    for (int i = 0; i < ask->GetBufferLen(); ++i)
      wideAsk += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    askBytes = reinterpret_cast<char*>(wideAsk.data());
    askLength = static_cast<unsigned int>(wideAsk.size() * sizeof(char16_t));
  }
  Request(static_cast<unsigned int>(record->GetPageId()), type, askBytes, askLength,
          data ? data->GetBuffer() : nullptr, data ? static_cast<unsigned int>(data->GetBufferLen()) : 0,
          kVZRequestReserved, kHeadInstanceIdFrame);
}
