// Fixtures of the answer reception and resolver tests: upcalls that record every hand-off, tip,
// notification and service call (installed for the object's lifetime), a one-line description of an answer
// struct taken during the hand-off, and builders of received packets and text and control pages.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "comm/answer_resolver.h"
#include "comm/answer_structs.h"
#include "comm/comm_upcalls.h"
#include "comm/packet_head.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"

namespace receivetest {

// A null pointer or null buffer becomes "<null>", so a test can tell it from an empty string. The
// explicit length makes QString take exactly that many UTF-16 units instead of stopping at a zero.
inline std::string Utf8(const CVZString16* s) {
  if (!s || !s->Ptr()) return "<null>";
  return QString(reinterpret_cast<const QChar*>(s->Ptr()), s->GetLength()).toStdString();
}

inline std::string Hex(unsigned long v) {
  // 24 chars hold "0x", 16 digits of a 64-bit value and the terminator.
  char text[24];
  std::snprintf(text, sizeof text, "0x%lx", v);
  return text;
}

// The bytes an XML or JSON struct holds in its text, two per unit.
inline std::string DocumentBytes(const CVZStuffTextStruct& doc) {
  const CVZString16* text = doc.GetStrText();
  if (!text || !text->Ptr()) return "<null>";
  std::string bytes;
  for (int i = 0; i < text->GetLength(); ++i) {
    // Low byte first: the unit 0x6261 gives "ab". The result therefore has an even number of
    // bytes.
    bytes.push_back(static_cast<char>(text->Ptr()[i] & 0xFF));
    bytes.push_back(static_cast<char>(text->Ptr()[i] >> 8));
  }
  return bytes;
}

// One line naming the struct's kind and what a component would read of it.
inline std::string Describe(const CVZStuffBaseStruct* answer) {
  if (!answer) return "null";
  std::string out;
  const std::string real = " real=" + std::to_string(answer->IsRealData());
  if (answer->IsXmlData()) {
    return "xml" + real + " bytes=" + DocumentBytes(*static_cast<const CVZStuffTextStruct*>(answer));
  }
  if (answer->IsTextData()) {
    const auto* text = static_cast<const CVZStuffTextStruct*>(answer);
    return "text" + real + " type=" + Hex(text->GetType()) + " id=" + std::to_string(text->GetTextId()) +
           " title=" + Utf8(text->GetStrTitle()) + " text=" + Utf8(text->GetStrText());
  }
  if (answer->IsCtrlData()) {
    const auto* ctrl = static_cast<const CVZStuffCtrlStruct*>(answer);
    out = "ctrl" + real + " count=" + std::to_string(ctrl->GetCount()) +
          " focus=" + std::to_string(ctrl->GetFocus());
    // The id array's size bounds the loop, while the type, colour and text arrays are read at the
    // same index, so they must exist and be at least as long. GetCount is printed separately,
    // which makes a difference between it and the real entries visible.
    const int n = ctrl->GetCtrlId() ? ctrl->GetCtrlId()->GetSize() : 0;
    for (int i = 0; i < n; ++i) {
      out += " [" + std::to_string(ctrl->GetCtrlId()->GetAt(i)) + " " + Hex(ctrl->GetType()->GetAt(i)) + " " +
             Hex(ctrl->GetClrValue()->GetAt(i)) + " " + Utf8(ctrl->GetStrText()->GetAt(i)) + "]";
    }
    return out;
  }
  if (answer->IsTableData()) {
    const auto* table = static_cast<const CVZStuffTableStruct*>(answer);
    out = "table" + real + " rows=" + std::to_string(table->GetRow()) +
          " cols=" + std::to_string(table->GetCol());
    for (int c = 0; table->GetColIndex() && c < table->GetColIndex()->GetSize(); ++c) {
      const long id = table->GetColIndex()->GetAt(c);
      out += " " + std::to_string(id) + ":[";
      // Cells are looked up by column id, not by position. Column 10 with cells a and b prints "
      // 10:[a,b]"; an id without cells still prints, as " 10:[]".
      CVZArrayPtr<CVZString16>* cells = table->GetBodyText() ? table->GetBodyText()->FindObj(id) : nullptr;
      for (int r = 0; cells && r < cells->GetSize(); ++r) out += (r ? "," : "") + Utf8(cells->GetAt(r));
      out += "]";
    }
    return out;
  }
  if (answer->IsCurveData()) return "curve" + real;
  return "kind " + std::to_string(answer->GetStuffKind());
}

struct Handoff {
  unsigned short nInstanceId = 0;
  int nOffline = 0;
  // Text from Describe, owned here, so it stays readable after the answer struct is gone.
  std::string what;
};

// Records everything answer reception and the resolver hand upwards.
class CRecordingUpcalls : public IVZCommAppUpcalls, public IVZCommUiUpcalls, public IVZAnswerUpcalls {
 public:
  // The saved pointers are declared last, so the record lists are already constructed when the
  // first setter receives this object.
  CRecordingUpcalls()
      : m_pOldApp(VZSetCommAppUpcalls(this)),
        m_pOldUi(VZSetCommUiUpcalls(this)),
        m_pOldAnswer(VZSetAnswerUpcalls(this)) {}
  // Puts back what the setters returned at construction. Nested recorders must be destroyed in
  // reverse order of creation, or a dead one could be reinstalled.
  ~CRecordingUpcalls() override {
    VZSetCommAppUpcalls(m_pOldApp);
    VZSetCommUiUpcalls(m_pOldUi);
    VZSetAnswerUpcalls(m_pOldAnswer);
  }
  // A copy would hold the same saved pointers, and its destructor would uninstall the recorder
  // while the original is still in use.
  CRecordingUpcalls(const CRecordingUpcalls&) = delete;
  CRecordingUpcalls& operator=(const CRecordingUpcalls&) = delete;

  // App.
  int IsHasNetWork() override { return 1; }
  int IsForground() override { return 1; }
  int IsReachableViaWiFi() override { return wifi; }
  int IsRequireRealtimeData(int) override { return 1; }
  int IsNeedShowStaticBar(int) override { return 0; }
  // Fixed at -1: SetUintOnce drops its value, so nothing stored is ever read back.
  int GetUintOnce(const char*) override { return -1; }
  void SetUintOnce(const char*, int) override {}
  void ReSetActionTime() override {}
  void AddActionRecord(const char* name, int type) override {
    records.push_back(std::string(name) + " type=" + std::to_string(type));
  }
  // UI.
  void ShowTipAutoClose(const CVZString16& text) override { tips.push_back(Utf8(&text)); }
  int GetCurPageId() override { return 0; }
  void SetCurPageRequestWaitView(int) override {}
  int SetComptData(unsigned short instanceId, CVZStuffBaseStruct* answer, int isOffline) override {
    // Recorded before the callback runs, so onHandoff already finds its own entry in handoffs, and
    // changes it makes to the struct don't show in the description.
    handoffs.push_back({instanceId, isOffline, Describe(answer)});
    if (onHandoff) onHandoff(instanceId, answer);
    return 1;
  }
  // Answer reception and resolver.
  void ShowTipAutoCloseAtHeight(const CVZString16& text, int y) override {
    // Shares the list with plain tips, keeping their relative order; the " @y" suffix tells the
    // two apart.
    tips.push_back(Utf8(&text) + " @" + std::to_string(y));
  }
  void PostNotification(const char* name, const QString& object, const char* key,
                        const char* value) override {
    std::string n = name;
    // Only a null QString is left out; an empty one that is not null still adds " object=".
    // Without a key the value is dropped too, and a key with a null value prints as "key=<null>".
    if (!object.isNull()) n += " object=" + object.toStdString();
    if (key) n += std::string(" ") + key + "=" + (value ? value : "<null>");
    notices.push_back(n);
  }
  int UpdataStockFromServer(unsigned short instanceId, CVZSmartBuffer* data) override {
    // A length of -1 means no buffer was passed, as opposed to 0 for an empty one.
    calls.push_back("UpdataStockFromServer(" + std::to_string(instanceId) + "," +
                    std::to_string(data ? data->GetBufferLen() : -1) + ")");
    return updateStockResult;
  }
  void EmptyActionNoReplyCount() override { calls.push_back("EmptyActionNoReplyCount"); }
  void EnableCBAS(int seconds) override { calls.push_back("EnableCBAS(" + std::to_string(seconds) + ")"); }
  void DisableCBAS() override { calls.push_back("DisableCBAS"); }
  void ShowAccountInfoDlg(const char* data, int n) override { Service("ShowAccountInfoDlg", data, n); }
  void ParsePcSelfTitlesData(const char* data, int n) override { Service("ParsePcSelfTitlesData", data, n); }
  void SetBrokerData(const char* data, int n) override { Service("SetBrokerData", data, n); }
  void ParseKLineParams(const char* data, int n) override { Service("ParseKLineParams", data, n); }
  void LoadAppupdateFile(const char* data, int n) override { Service("LoadAppupdateFile", data, n); }
  void CheckIfNeedUpdate() override { calls.push_back("CheckIfNeedUpdate"); }
  int GetCurPageIdInTabBar() override { return tabPageId; }

  int wifi = 1;
  int updateStockResult = 0;
  int tabPageId = 0;
  std::vector<Handoff> handoffs;
  std::vector<std::string> tips;
  std::vector<std::string> notices;
  // One list for the service calls, so a test can check their order across different services.
  std::vector<std::string> calls;
  std::vector<std::string> records;
  // Runs inside the hand-off, while the struct is alive.
  std::function<void(unsigned short, CVZStuffBaseStruct*)> onHandoff;

 private:
  // Copies exactly n bytes, zeros included, so n must not be negative when data is set. Null data
  // and zero length both give "Name()".
  void Service(const char* name, const char* data, int n) {
    calls.push_back(std::string(name) + "(" +
                    std::string(data ? data : "", data ? static_cast<size_t>(n) : 0) + ")");
  }

  IVZCommAppUpcalls* m_pOldApp;
  IVZCommUiUpcalls* m_pOldUi;
  IVZAnswerUpcalls* m_pOldAnswer;
};

// Little-endian page bytes.
inline void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
// Low half first: 0x00010002 becomes 02 00 01 00.
inline void PutU32(std::string& out, uint32_t v) {
  PutU16(out, static_cast<uint16_t>(v & 0xFFFF));
  PutU16(out, static_cast<uint16_t>(v >> 16));
}
// Writes no count and no terminator; callers put the unit count in front.
inline void PutUnits(std::string& out, const std::u16string& text) {
  for (char16_t unit : text) PutU16(out, unit);
}

// A text page: title and text with their unit counts; the flag (and the id when the flag is not 0) only
// when withFlag is set.
inline std::string TextPage(const std::u16string& title, const std::u16string& text, bool withFlag = false,
                            int16_t flag = 0, int32_t id = 0) {
  // Title "A" with empty text gives 01 00 41 00 00 00. A flag of 0 adds two bytes, any other flag
  // six. Counts are 16-bit, so a string of 65536 units would declare 0.
  std::string out;
  PutU16(out, static_cast<uint16_t>(title.size()));
  PutUnits(out, title);
  PutU16(out, static_cast<uint16_t>(text.size()));
  PutUnits(out, text);
  if (withFlag) {
    PutU16(out, static_cast<uint16_t>(flag));
    if (flag != 0) PutU32(out, static_cast<uint32_t>(id));
  }
  return out;
}

struct CtrlRecord {
  uint16_t nId;
  uint32_t nType;
  uint8_t nColour;
  std::u16string text;
};

// Written field by field, so struct padding stays out of the page: 9 fixed bytes plus two per text
// unit.
inline std::string CtrlRecordBytes(const CtrlRecord& r) {
  std::string out;
  PutU16(out, r.nId);
  PutU32(out, r.nType);
  out.push_back(static_cast<char>(r.nColour));
  PutU16(out, static_cast<uint16_t>(r.text.size()));
  PutUnits(out, r.text);
  return out;
}

inline std::string CtrlPage(uint8_t count, uint8_t focus, const std::vector<CtrlRecord>& records) {
  std::string out;
  // Taken as given, not from records.size(), so a page can declare more or fewer records than it
  // carries.
  out.push_back(static_cast<char>(count));
  out.push_back(static_cast<char>(focus));
  for (const CtrlRecord& r : records) out += CtrlRecordBytes(r);
  return out;
}

// A received packet: head (28 bytes, or the old 24), text part, then data part.
struct PacketSpec {
  uint32_t nType = kAnswerKindText;
  std::string data;
  uint16_t nInstanceId = 10001;
  uint32_t nPacketId = 7;
  uint32_t nPageId = 2205;
  std::string text;
  uint16_t nHeadLength = kPacketHeadSize;
  // Added to the data length the head declares.
  int nDataLengthDelta = 0;
};

// The other fields keep their defaults and can be changed before the result goes to BuildPacket.
inline PacketSpec MakePacket(uint32_t type, std::string data) {
  PacketSpec wire;
  wire.nType = type;
  wire.data = std::move(data);
  return wire;
}

inline std::string BuildPacket(const PacketSpec& wire) {
  VZMini_DataHead head;
  head.m_nHeadLength = wire.nHeadLength;
  head.m_nPacketId = wire.nPacketId;
  head.m_nType = wire.nType;
  head.m_nInstanceId = wire.nInstanceId;
  head.m_nPageId = wire.nPageId;
  head.m_lTextLength = static_cast<uint32_t>(wire.text.size());
  // Summed as signed 64-bit so a negative delta works: 10 bytes with delta -3 declare 7. A sum
  // below zero wraps to a huge length. The data itself is appended whole either way.
  head.m_lDataLength = static_cast<uint32_t>(static_cast<int64_t>(wire.data.size()) + wire.nDataLengthDelta);
  // Sized for the full head so CopyToMem has room even when the old, shorter head is wanted; the
  // excess is cut off afterwards.
  std::string packet(kPacketHeadSize, '\0');
  head.CopyToMem(packet.data());
  // Any declared length under 28 yields 24 head bytes and anything else 28, while the head still
  // declares the given number: 10 produces 24 bytes, 40 produces 28.
  const size_t headBytes = wire.nHeadLength < kPacketHeadSize ? kPacketOldHeadSize : kPacketHeadSize;
  packet.resize(headBytes);
  return packet + wire.text + wire.data;
}

// Flips every bit, 0x41 to 0xBE, so applying it twice restores the input. The by-value parameter
// leaves the caller's string unchanged.
inline std::string Inverted(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
  return bytes;
}

}  // namespace receivetest
