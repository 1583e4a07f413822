/*
 * Turns one received segment into an answer struct and passes it to the UI component of the head's
 * instance id. ResolveData picks a helper by packet kind; the helper marks the answer as pushed or
 * not and calls SetComptData before it returns. Text, control and document structs are destroyed
 * when their helper ends, so a component must copy what it keeps. File answers also go to the
 * stock-list store as the raw buffer, and text answers can raise add-stock tips or refill a timed
 * request. The page decoders at the end store what fits the segment and leave the other fields at
 * their defaults.
 */
#include "comm/answer_resolver.h"

#include <cstring>
#include <memory>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/request_ids.h"
#include "config/node_manager.h"
#include "config/string_table.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"

namespace {

constexpr int64_t kUnitBytes = 2;
// Control page: count and focus bytes, then records of id (16), type (32), colour index (8), text length
// (16) and the text.
constexpr int64_t kCtrlPageHeadSize = 2;
// The sum of the fixed fields, 2 + 4 + 1 + 2; the text units start directly behind them.
constexpr int64_t kCtrlRecordHeadSize = 9;
constexpr int kCtrlRecordOffsetType = 2;
constexpr int kCtrlRecordOffsetColour = 6;
constexpr int kCtrlRecordOffsetTextLength = 7;
// Leaves the top four bits of the 32-bit type: 0x20000005 gives 2.
constexpr int kCtrlTypeNibbleShift = 28;
// Text page: title length and title, text length and text, then optionally a flag and a text id.
constexpr int64_t kPageMinSize = 2;
constexpr int64_t kLengthFieldSize = 2;
constexpr int64_t kTextFlagSize = 2;
constexpr int64_t kTextIdSize = 4;

// Nibbles 3 and 6 to 15 count as unknown. The result only feeds an assertion, so the decoder still
// stores a record of unknown type.
bool IsKnownCtrlTypeNibble(uint32_t type) {
  const uint32_t nibble = type >> kCtrlTypeNibbleShift;
  return nibble == 0 || nibble == 1 || nibble == 2 || nibble == 4 || nibble == 5;
}

// n UTF-16 units at p, copied out so the text never depends on the segment's alignment.
std::vector<unsigned short> UnitsAt(const char* p, int64_t n) {
  // n must not be negative, since the cast would make it a huge size; the decoders pass 16-bit
  // counts already checked against the segment.
  std::vector<unsigned short> units(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) units[static_cast<size_t>(i)] = VZReadLE16(p + i * kUnitBytes);
  return units;
}

void ShowAddStockTip(const CVZString16& text) {
  VZGetAnswerUpcalls()->ShowTipAutoCloseAtHeight(text, kAddStockTipY);
}

void PostAddStockResult(const char* value) {
  VZGetAnswerUpcalls()->PostNotification(kNoticeAddStockResult, QString(), kNoticeAddStockResult, value);
}

// The answer is not freed here and is used only while file is alive, so file has to stay in scope
// until after the hand-off.
int ResolveFile(const char* bytes, int length, CVZSmartBuffer* data, VZMini_DataHead& head, int real,
                int offline) {
  auto file = std::make_unique<CVZMobileDbFile>(bytes, length);
  CVZStuffBaseStruct* answer = file->GetDataReady();
  if (answer) answer->SetRealData(real);
  // Also called when nothing was decoded; the component then receives a null answer.
  VZGetCommUiUpcalls()->SetComptData(head.m_nInstanceId, answer, offline);
  const int updated = VZGetAnswerUpcalls()->UpdataStockFromServer(head.m_nInstanceId, data);
  // Only the self-stock code list reports an add-stock result, and only if the store changed
  // something; other updates stay silent.
  if (updated != 0 && head.m_nInstanceId == kInstanceSelfStockCodes) {
    PostAddStockResult(kAddStockSuccess);
    if (CVZCommunicationManager* manager = VZGetAnswerCommuniManager()) manager->SetSelfStockUpdated(updated);
  }
  return 0;
}

// The decoder's result is only passed back, not acted on: after a failed or partial decode the
// component still gets the struct, with the text id at -1 if none was read.
int ResolveText(const char* bytes, int length, VZMini_DataHead& head, int real, int offline) {
  CVZStuffTextStruct text;
  text.SetRealData(real);
  const int result = CVZMobileDbFile::StuffTextPage(bytes, length, text);
  text.SetType(head.m_nType & kPacketSubKindMask);
  if (text.GetTextId() == kTextIdAddStockSuccess) {
    // The text pointer is null when the page carried a zero-length text, so an empty string stands
    // in for it.
    ShowAddStockTip(text.GetStrText() ? *text.GetStrText() : CVZString16());
    PostAddStockResult(kAddStockSuccess);
  } else if (text.GetTextId() == kTextIdAddStockFail) {
    // Without the string there is no tip, but the failure notification below is still posted.
    if (CVZString16* tip = VZGetStringWithId(kStringIdAddStockFail)) ShowAddStockTip(*tip);
    PostAddStockResult(kAddStockFail);
  }
  VZGetCommUiUpcalls()->SetComptData(head.m_nInstanceId, &text, offline);
  // Compares the whole type, not just the kind. The text may be null, and it belongs to the local
  // struct, so it is valid only until this function returns.
  if (head.m_nType == kAnswerTypeTimed) {
    if (CVZCommunicationManager* manager = VZGetAnswerCommuniManager()) {
      manager->FillRequest(head.m_nPacketId, text.GetStrText());
    }
  }
  return result;
}

int ResolveCtrl(const char* bytes, int length, VZMini_DataHead& head, int real, int offline) {
  CVZStuffCtrlStruct ctrl;
  ctrl.SetRealData(real);
  const int result = CVZMobileDbFile::StuffCtrlPage(bytes, length, ctrl);
  VZGetCommUiUpcalls()->SetComptData(head.m_nInstanceId, &ctrl, offline);
  return result;
}

// XML and JSON bodies travel to the page as their own bytes, two per unit, zero-terminated by the text.
int ResolveDocument(const char* bytes, int length, VZMini_DataHead& head, int real, int offline, bool xml) {
  // The XML struct derives from the text struct and differs only in its kind, so both share the
  // filling code below; the virtual destructor makes deletion through the base pointer correct.
  std::unique_ptr<CVZStuffTextStruct> answer;
  if (xml) {
    answer = std::make_unique<CVZStuffXmlStruct>();
  } else {
    answer = std::make_unique<CVZStuffTextStruct>();
  }
  answer->SetRealData(real);
  if (bytes && length > 0) {
    // Rounds up to whole units: 5 bytes need 3 units, 4 bytes need 2.
    const int64_t units = (static_cast<int64_t>(length) + 1) / kUnitBytes;
    // An odd body gets its missing high byte as zero.
    std::vector<unsigned short> text(static_cast<size_t>(units), 0);
    // No character conversion takes place. On a little-endian machine the first byte of each pair
    // lands in the low half, the order in which VZTextAnswerBytes reads it back.
    std::memcpy(text.data(), bytes, static_cast<size_t>(length));
    answer->SetStrText(text.data(), static_cast<int>(units));
  }
  VZGetCommUiUpcalls()->SetComptData(head.m_nInstanceId, answer.get(), offline);
  return 0;
}

}  // namespace

int CVZResolveFactory::ResolveData(CVZSmartBuffer* data, VZMini_DataHead& head, int offline) {
  // A null buffer becomes null bytes and length 0, which both page decoders answer with 0 and the
  // document path hands on as an answer without text.
  const char* bytes = data ? data->GetBuffer() : nullptr;
  const int length = data ? data->GetBufferLen() : 0;
  const int real = head.m_nPacketId == kPacketIdPushed ? 1 : 0;
  switch (VZPacketKind(head.m_nType)) {
    case kAnswerKindFile:
      return ResolveFile(bytes, length, data, head, real, offline);
    case kAnswerKindText:
      return ResolveText(bytes, length, head, real, offline);
    case kAnswerKindCtrl:
      return ResolveCtrl(bytes, length, head, real, offline);
    case kAnswerKindXml:
      return ResolveDocument(bytes, length, head, real, offline, true);
    case kAnswerKindJson:
      return ResolveDocument(bytes, length, head, real, offline, false);
    default:
      // An unknown kind reaches no component.
      VZ_ASSERT_FAIL();
      return 0;
  }
}

// The page decoders. Counts and lengths are the peer's: every one is checked in 64-bit arithmetic
// against the bytes really there, and a record or text that runs past the end is not taken.

int CVZMobileDbFile::StuffCtrlPage(const char* data, int length, CVZStuffCtrlStruct& out) {
  if (!data || length < kPageMinSize) return 0;
  const int64_t size = length;
  // The cast keeps counts above 127 positive: byte 0xC8 is 200, not -56.
  const unsigned char cCount = static_cast<unsigned char>(data[0]);
  out.SetCount(cCount);
  out.SetFocus(static_cast<unsigned char>(data[1]));

  CVZNodeManager* nodes = VZGetNodeManager();
  // Stays 0 for every record when there is no node manager, so the colour list still gets its
  // entry.
  unsigned long colour = 0;
  int cCountIndex = 0;
  int64_t pos = kCtrlPageHeadSize;
  // Stops at the announced count or when less than a record head is left, whichever comes first.
  while (cCountIndex < cCount && pos + kCtrlRecordHeadSize <= size) {
    const char* record = data + pos;
    const uint16_t id = VZReadLE16(record);
    const uint32_t type = VZReadLE32(record + kCtrlRecordOffsetType);
    const int colourIndex = static_cast<unsigned char>(record[kCtrlRecordOffsetColour]);
    const int64_t textUnits = VZReadLE16(record + kCtrlRecordOffsetTextLength);
    // A record at position 2 with 3 text units ends at 2 + 9 + 6 = 17, so a 16-byte segment
    // refuses it. Nothing of that record has been added yet, which keeps the four lists equally
    // long.
    if (pos + kCtrlRecordHeadSize + textUnits * kUnitBytes > size) {
      VZ_ASSERT_FAIL();
      break;
    }
    VZ_ASSERT(IsKnownCtrlTypeNibble(type));
    if (nodes) {
      colour = static_cast<unsigned long>(nodes->GetColor(colourIndex));
    } else {
      VZ_ASSERT(nodes);
    }
    const std::vector<unsigned short> text = UnitsAt(record + kCtrlRecordHeadSize, textUnits);
    // All four lists get one entry per record, even for an empty text, because readers match them
    // by index.
    out.AddCtrlId(id);
    out.AddType(type);
    out.AddClrValue(colour);
    out.AddStrText(text.data(), static_cast<int>(textUnits));
    pos += kCtrlRecordHeadSize + textUnits * kUnitBytes;
    ++cCountIndex;
  }
  // A short page still returns 1. The struct then keeps the announced count while its lists hold
  // only the records read.
  VZ_ASSERT(cCountIndex == cCount);
  return 1;
}

// Returns 0 only for a null or too short page. Later shortfalls return 1 and keep the parts
// already stored.
int CVZMobileDbFile::StuffTextPage(const char* data, int length, CVZStuffTextStruct& out) {
  if (!data || length < kPageMinSize) return 0;
  const int64_t size = length;
  int64_t pos = 0;
  // Title, then text: each a unit count and the units.
  for (int part = 0; part < 2; ++part) {
    if (pos + kLengthFieldSize > size) {
      VZ_ASSERT_FAIL();
      return 1;
    }
    const int64_t units = VZReadLE16(data + pos);
    pos += kLengthFieldSize;
    if (pos + units * kUnitBytes > size) {
      VZ_ASSERT_FAIL();
      return 1;
    }
    // A zero length sets nothing, so the getter keeps returning null. The bytes 01 00 41 00 00 00
    // give the title "A", no text and, as the page ends there, the text id -1.
    if (units != 0) {
      const std::vector<unsigned short> text = UnitsAt(data + pos, units);
      if (part == 0) {
        out.SetStrTitle(text.data(), static_cast<int>(units));
      } else {
        out.SetStrText(text.data(), static_cast<int>(units));
      }
    }
    pos += units * kUnitBytes;
  }
  // The flag is optional; without it the id stays -1, which differs from the 0 set for a zero
  // flag.
  if (size - pos < kTextFlagSize) return 1;
  const int16_t flag = static_cast<int16_t>(VZReadLE16(data + pos));
  pos += kTextFlagSize;
  if (flag == 0) {
    out.SetTextId(0);
  } else if (size - pos >= kTextIdSize) {
    // With a non-zero flag, the bytes E8 03 00 00 give id 1000, the add-stock success id.
    out.SetTextId(static_cast<int32_t>(VZReadLE32(data + pos)));
  } else {
    // The flag promises an id the segment does not hold: the id stays unknown.
    VZ_ASSERT_FAIL();
  }
  return 1;
}
