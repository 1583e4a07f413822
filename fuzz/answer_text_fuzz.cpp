// Feeds arbitrary bytes to the text- and control-page decoders and to the resolver as text, control, XML
// and JSON segments. Whatever comes in, nothing decoded may claim more than the segment held.
#include <cstddef>
#include <cstdint>
#include <string>

#include "comm/answer_files.h"
#include "comm/answer_resolver.h"
#include "comm/answer_structs.h"
#include "comm/packet_head.h"
#include "kit/smart_buffer.h"

namespace {

int64_t Units(const CVZString16* s) {
  return s && s->Ptr() ? s->GetLength() : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int length = static_cast<int>(size);
  const int64_t available = static_cast<int64_t>(size);

  CVZStuffTextStruct text;
  if (CVZMobileDbFile::StuffTextPage(bytes.data(), length, text)) {
    // Two length fields and the units they announce.
    if (4 + 2 * (Units(text.GetStrTitle()) + Units(text.GetStrText())) > available + 2) __builtin_trap();
  } else if (size >= 2 || text.GetTextId() != kStuffNoTextId) {
    __builtin_trap();
  }

  CVZStuffCtrlStruct ctrl;
  if (CVZMobileDbFile::StuffCtrlPage(bytes.data(), length, ctrl)) {
    const int n = ctrl.GetCtrlId() ? ctrl.GetCtrlId()->GetSize() : 0;
    int64_t used = 2 + 9 * static_cast<int64_t>(n);
    for (int i = 0; i < n; ++i) used += 2 * Units(ctrl.GetStrText()->GetAt(i));
    if (n > ctrl.GetCount() || used > available) __builtin_trap();
  }

  for (uint32_t kind : {kAnswerKindText, kAnswerKindCtrl, kAnswerKindXml, kAnswerKindJson}) {
    CVZSmartBuffer segment;
    segment.Append(bytes.data(), length);
    VZMini_DataHead head;
    head.m_nType = kind | (size > 0 ? (static_cast<uint32_t>(data[0]) << 4 & kPacketSubKindMask) : 0);
    head.m_nPacketId = size > 1 && data[1] == 0xFF ? kPacketIdPushed : 1;
    head.m_nInstanceId = 10001;
    CVZResolveFactory::ResolveData(&segment, head, 0);
  }
  return 0;
}
