/*
 * Turns the data part of a received packet into calls on the resolver, the manager or the answer
 * upcalls. ProcessDataSegment is the entry: it deciphers the bytes in place, acts on two special
 * whole types, then picks a handler by the low bits of the type. Most handlers end in
 * VZResolveSegmentCopy, while file answers are unzipped first. The manager must outlive this
 * object, which registers it on construction and clears it on destruction.
 */
#include "comm/receive_process.h"

#include <memory>

#include "comm/answer_resolver.h"
#include "comm/answer_unpack.h"
#include "comm/comm_manager.h"
#include "comm/request_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/smart_buffer.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"

namespace {

constexpr const char* kSettingKLineParamReceived = "KLineParamReceived";

// The text after marker (which ends with a quote) up to the first stop, when the stop comes after at
// least one character.
QString TextAfterMarker(const QString& text, const QString& marker, QChar stop) {
  const qsizetype at = text.indexOf(marker);
  if (at < 0) return QString();
  const QString rest = text.mid(at + marker.size());
  const qsizetype end = rest.indexOf(stop);
  // Zero is refused as well, so an empty value such as ckmobile="" counts as not found.
  if (end <= 0) return QString();
  return rest.left(end);
}

QString DecodeGB18030(const char* data, int length) {
  CVZString16 text;
  if (!data || length <= 0 || !VZGB18030ToString16(data, length, text) || !text.Ptr()) return QString();
  // QString copies the characters, so the result outlives the local text.
  return QString(reinterpret_cast<const QChar*>(text.Ptr()), text.GetLength());
}

}  // namespace

// The head goes on by reference, but the handlers hold it by value, so a change made to it ends
// with the handler.
void VZResolveSegmentCopy(const char* data, int length, VZMini_DataHead& head) {
  // Segments copied for the resolver start with this capacity.
  constexpr int kCopyCapacity = 128;
  CVZSmartBuffer buffer(kCopyCapacity);
  // Without data the resolver still runs, on an empty buffer. Control and XML answers can get here
  // that way; text and JSON answers are filtered earlier.
  if (data && length > 0) buffer.Append(data, length);
  CVZResolveFactory::ResolveData(&buffer, head, 0);
}

CVZReceiveDataProcess::CVZReceiveDataProcess(CVZAppFrame* frame, CVZCommunicationManager* manager)
    : m_pAppFrame(frame), m_pManager(manager) {
  if (m_pManager) VZSetAnswerCommuniManager(m_pManager);
}

CVZReceiveDataProcess::~CVZReceiveDataProcess() {
  if (m_pManager) VZClearAnswerCommuniManager(m_pManager);
}

void CVZReceiveDataProcess::Packet3Des(char* data, unsigned int length, int encrypt) {
  if (!m_pManager) {
    VZ_ASSERT_FAIL();
    return;
  }
  m_pManager->Packet3Des(data, length, encrypt);
}

void CVZReceiveDataProcess::ProcessDataSegment(char* data, int length, VZMini_DataHead head, int link,
                                               int isOffline) {
  // The manager stands in for the app frame here: it is what every handler below reaches.
  if (!data || length < 0 || !m_pManager) return;
  // Both sides are widened so that the signed length and the unsigned count compare by value. The
  // code below bounds itself by length.
  VZ_ASSERT(static_cast<int64_t>(length) == static_cast<int64_t>(head.m_lDataLength));

  // Must come before the handlers, which read plain bytes. Inversion undoes itself (0x41 becomes
  // 0xBE and back), so running the same segment through twice would scramble it again. Other
  // cipher values leave the data as it came.
  switch (VZPacketCipher(head.m_nType)) {
    case kPacketCipherInverted:
      for (int i = 0; i < length; ++i) data[i] = static_cast<char>(~static_cast<unsigned char>(data[i]));
      break;
    case kPacketCipher3Des:
      Packet3Des(data, static_cast<unsigned int>(length), 0);
      break;
    default:
      break;
  }

  if (head.m_nType == kAnswerTypeUsageUploadReply) VZGetAnswerUpcalls()->EmptyActionNoReplyCount();
  // The whole word is compared, so cipher bits in it would prevent a match. There is no return:
  // the kind bits are 0, and the data still goes on to DoFileDataType.
  if (head.m_nType == kAnswerTypeUploadInterval) {
    const uint32_t interval = head.m_nPageId;
    // Tested before the cap, since the off value is also above 60 and would otherwise switch
    // uploading on at 60 seconds.
    if (interval == kUploadIntervalOff) {
      m_pManager->SetUploadCBAS(0);
      VZGetAnswerUpcalls()->DisableCBAS();
    } else {
      // Capped while still unsigned, so the cast cannot give a negative number: 45 stays 45 and
      // 600 becomes 60.
      const int seconds =
          static_cast<int>(interval >= kUploadIntervalMaxSeconds ? kUploadIntervalMaxSeconds : interval);
      m_pManager->SetUploadCBAS(1);
      VZGetAnswerUpcalls()->EnableCBAS(seconds);
    }
  }

  // Only bits 0-3 choose the handler: type 0x91 gives 1, the text handler, and its sub-kind 9
  // plays no part here.
  switch (VZPacketKind(head.m_nType)) {
    case kAnswerKindFile:
      DoFileDataType(data, length, head, isOffline);
      break;
    case kAnswerKindText:
      DoTextDataType(data, length, head);
      break;
    case kAnswerKindMenu:
      DoMenuDataType(data, length, head);
      break;
    case kAnswerKindCtrl:
      DoCtrlDataType(data, length, head);
      break;
    case kAnswerKindTradeLogin:
      DoDesDataType(data, length, head);
      break;
    case kAnswerKindIgnored:
      break;
    case kAnswerKindSessionReply:
      m_pManager->OpenSessionReply(data, length, link, head);
      break;
    case kAnswerKindResource:
      DoResDataType(data, length, head);
      break;
    case kAnswerKindXml:
      DoXmlDataType(data, length, head);
      break;
    case kAnswerKindJson:
      DoJsonDataType(data, length, head);
      break;
    default:
      VZ_ASSERT_FAIL();
      break;
  }
}

void CVZReceiveDataProcess::DoFileDataType(char* data, int length, VZMini_DataHead head, int isOffline) {
  CVZUnzip unzip;
  // The unzipped buffer is owned here and freed on return; the resolver only borrows it. A null
  // result drops the answer.
  std::unique_ptr<CVZSmartBuffer> file(
      unzip.UnzipBuffer(reinterpret_cast<const unsigned char*>(data), length));
  if (!file) return;
  // The one path that passes isOffline on; VZResolveSegmentCopy gives the resolver 0.
  CVZResolveFactory::ResolveData(file.get(), head, isOffline);
}

void CVZReceiveDataProcess::DoTextDataType(char* data, int length, VZMini_DataHead head) {
  if (!data || length < 1) {
    VZ_ASSERT_FAIL();
    return;
  }
  VZResolveSegmentCopy(data, length, head);
}

void CVZReceiveDataProcess::DoMenuDataType(char*, int, VZMini_DataHead) {
  // Menu answers are not supported.
  VZ_ASSERT_FAIL();
}

void CVZReceiveDataProcess::DoCtrlDataType(char* data, int length, VZMini_DataHead head) {
  VZResolveSegmentCopy(data, length, head);
}

void CVZReceiveDataProcess::DoJsonDataType(char* data, int length, VZMini_DataHead head) {
  // An empty JSON answer is dropped quietly, whereas DoTextDataType asserts on one.
  if (data && length > 0) VZResolveSegmentCopy(data, length, head);
}

void CVZReceiveDataProcess::DoResDataType(char* data, int length, VZMini_DataHead) {
  if (!data || length <= 0) return;
  VZGetAnswerUpcalls()->LoadAppupdateFile(data, length);
  VZGetAnswerUpcalls()->CheckIfNeedUpdate();
}

void CVZReceiveDataProcess::DoXmlDataType(char* data, int length, VZMini_DataHead head) {
  if (!data) return;
  const int bytes = length > 0 ? length : 0;
  // Cases that break also send the answer to the resolver below, after their own consumer has had
  // it. The two K-line cases return and so end here.
  switch (head.m_nInstanceId) {
    case kInstanceAccountQuery:
      VZGetAnswerUpcalls()->ShowAccountInfoDlg(data, bytes);
      break;
    case kInstancePcSelfTitles:
      VZGetAnswerUpcalls()->ParsePcSelfTitlesData(data, bytes);
      break;
    case kInstanceKLineQuery:
      // Set before parsing, so the variable already holds 1 while ParseKLineParams runs.
      QX_Setting_Vars_Proxy::SetVariableValue(kSettingKLineParamReceived, 1, kVZDefaultSegment);
      VZGetAnswerUpcalls()->ParseKLineParams(data, bytes);
      return;
    case kInstanceKLineSave:
      return;
    case kInstanceBroker:
      VZGetAnswerUpcalls()->SetBrokerData(data, bytes);
      break;
    case kInstanceUserName: {
      QString name = getMobile(data, bytes);
      // The e-mail name is only a fallback. With neither found no notice is posted, yet the answer
      // still reaches the resolver.
      if (name.isNull()) name = getEmail(data, bytes);
      if (!name.isNull())
        VZGetAnswerUpcalls()->PostNotification(kNoticeUserNameUpdated, name, nullptr, nullptr);
      break;
    }
    default:
      break;
  }
  VZResolveSegmentCopy(data, bytes, head);
}

void CVZReceiveDataProcess::DoDesDataType(char* data, int length, VZMini_DataHead head) {
  if (!m_pManager) return;
  m_pManager->DoDesDataType(data, length, head);
}

QString getMobile(const char* data, int length) {
  QString text = DecodeGB18030(data, length);
  if (text.isNull()) return QString();
  text.replace(QStringLiteral("gbk"), QStringLiteral("utf-8"));
  return TextAfterMarker(text, QStringLiteral("ckmobile=\""), QLatin1Char('"'));
}

QString getEmail(const char* data, int length) {
  const QString text = DecodeGB18030(data, length);
  if (text.isNull()) return QString();
  // Stopping at the "@" leaves the name part alone; an address that starts with "@" gives a null
  // string.
  return TextAfterMarker(text, QStringLiteral("ckemail=\""), QLatin1Char('@'));
}
