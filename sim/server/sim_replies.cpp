#include "server/sim_replies.h"

#include "comm/packet_head.h"
#include "comm/tcp_session.h"
#include "kit/byte_order.h"
#include "kit/smart_buffer.h"

namespace vzsim {

namespace {

// The reply carries a cookie part only when this flag is set.
constexpr uint8_t kSessionFlagCookie = 0x80;

}  // namespace

std::string BuildAnswerFrame(uint32_t packetId, uint32_t type, uint16_t instanceId, uint32_t pageId,
                             const std::string& data, size_t sentBytes) {
  VZMini_DataHead head;
  head.m_nPacketId = packetId;
  head.m_nType = type;
  head.m_nInstanceId = instanceId;
  head.m_nPageId = pageId;
  head.m_lDataLength = static_cast<uint32_t>(data.size());
  head.m_lTextLength = 0;

  std::string packet(kPacketHeadSize, '\0');
  head.CopyToMem(packet.data());
  std::string body = data.substr(0, sentBytes);
  if (VZPacketCipher(type) == kPacketCipherInverted) {
    for (char& c : body) c = static_cast<char>(~static_cast<unsigned char>(c));
  }
  packet += body;

  CVZSmartBuffer framed(static_cast<int>(packet.size()) + kTcpFrameHeadSize);
  MakeTcpPacket(packet.data(), static_cast<int>(packet.size()), framed);
  return std::string(framed.GetBuffer(), framed.GetBufferLen());
}

std::string BuildSessionReply(const SimConfig& config) {
  std::string reply;
  reply.push_back(static_cast<char>(config.nSessionFlags));
  VZAppendLE16(reply, config.nSessionNumber);
  VZAppendLE16(reply, static_cast<uint16_t>(config.sessionPassport.size()));
  reply += config.sessionPassport;
  if (config.nSessionFlags & kSessionFlagCookie) VZAppendLE16(reply, 0);
  VZAppendLE16(reply, static_cast<uint16_t>(config.sessionTip.size() / 2));
  reply += config.sessionTip;
  VZAppendLE16(reply, 0);
  return reply;
}

}  // namespace vzsim
