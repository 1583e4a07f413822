#include "wire_encode/page_answers.h"

#include <QString>

#include "comm/packet_head.h"
#include "kit/text_codec.h"

namespace {

constexpr size_t kMaxUnits = 0xFFFF;
constexpr size_t kMaxControls = 0xFF;

void Put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value & 0xFFFF));
  Put16(out, static_cast<uint16_t>(value >> 16));
}

bool PutUnits(std::string& out, const std::u16string& text) {
  if (text.size() > kMaxUnits) return false;
  Put16(out, static_cast<uint16_t>(text.size()));
  for (char16_t unit : text) Put16(out, static_cast<uint16_t>(unit));
  return true;
}

}  // namespace

std::optional<std::string> VZEncodeCtrlPage(const std::vector<VZCtrlRecord>& controls, uint8_t focus) {
  if (controls.size() > kMaxControls) return std::nullopt;
  std::string out;
  out.push_back(static_cast<char>(controls.size()));
  out.push_back(static_cast<char>(focus));
  for (const VZCtrlRecord& control : controls) {
    Put16(out, control.nId);
    Put32(out, control.nType);
    out.push_back(static_cast<char>(control.nColourIndex));
    if (!PutUnits(out, control.text)) return std::nullopt;
  }
  return out;
}

std::optional<std::string> VZEncodeTextPage(const std::u16string& title, const std::u16string& body,
                                            std::optional<int32_t> textId) {
  std::string out;
  if (!PutUnits(out, title) || !PutUnits(out, body)) return std::nullopt;
  if (!textId) return out;
  if (*textId == 0) {
    Put16(out, 0);
    return out;
  }
  Put16(out, 1);
  Put32(out, static_cast<uint32_t>(*textId));
  return out;
}

uint32_t VZTextAnswerType(int textType) {
  // The reader takes bits 4 to 7 of the word as the type as they stand: 16 is 0x10.
  return kAnswerKindText | (static_cast<uint32_t>(textType) & kPacketSubKindMask);
}

std::optional<std::string> VZEncodeXmlAnswer(const std::string& utf8, bool gb18030) {
  if (!gb18030) return utf8;
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  std::string out;
  if (!VZString16ToGB18030(reinterpret_cast<const unsigned short*>(text.utf16()),
                           static_cast<int>(text.size()), out))
    return std::nullopt;
  return out;
}
