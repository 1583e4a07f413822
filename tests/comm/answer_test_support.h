// Fixtures of the answer-file tests: a colour palette and the unit words installed as the app frame would,
// realistic table and curve files built with the answer builder, and readers of the decoded structs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/curve_data.h"
#include "config/node_manager.h"
#include "config/string_table.h"
#include "kit/vz_string.h"
#include "wire_encode/answer_builder.h"

namespace answertest {

// Palette index i is 0x00RRGGBB = 0x10 * i repeated, so a colour names its index.
inline unsigned long PaletteColour(int index) {
  unsigned long c = static_cast<unsigned long>(index) * 0x10;
  return (c << 16) | (c << 8) | c;
}

// Installs a node manager with a 16-colour palette and a string table with the unit words for the
// lifetime of the object, putting back what was installed before.
class ScopedAnswerEnvironment {
 public:
  ScopedAnswerEnvironment() {
    std::string file;
    auto u16 = [&file](unsigned v) {
      file.push_back(static_cast<char>(v & 0xFF));
      file.push_back(static_cast<char>(v >> 8));
    };
    u16(2);
    u16('0');
    u16('0');
    u16(16);
    for (int i = 0; i < 16; ++i) {
      unsigned char c = static_cast<unsigned char>(i * 0x10);
      file.push_back(static_cast<char>(c));
      file.push_back(static_cast<char>(c));
      file.push_back(static_cast<char>(c));
      file.push_back(0);
    }
    u16(0);
    m_manager.Init();
    m_manager.LoadFromBuffer(VZ_RES_RESOURCE, file.data(), static_cast<int>(file.size()));
    m_pOldManager = VZGetNodeManager();
    VZSetNodeManager(&m_manager);

    const std::u16string words =
        u"197=\uFFE5\r\n200=\u4E07\u624B\r\n201=\u624B\r\n202=\u4EBF\r\n203=\u4E07\r\n";
    std::string bytes;
    for (char16_t unit : words) {
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
    m_strings.LoadHashContextFromBuffer(bytes.data(), static_cast<int>(bytes.size()));
    m_pOldStrings = VZSetStringTable(&m_strings);
  }
  ~ScopedAnswerEnvironment() {
    VZSetStringTable(m_pOldStrings);
    VZSetNodeManager(m_pOldManager);
  }
  ScopedAnswerEnvironment(const ScopedAnswerEnvironment&) = delete;
  ScopedAnswerEnvironment& operator=(const ScopedAnswerEnvironment&) = delete;

 private:
  CVZNodeManager m_manager;
  CVZNodeManager* m_pOldManager = nullptr;
  CVZStringLoader m_strings;
  CVZStringLoader* m_pOldStrings = nullptr;
};

inline std::u16string Text(const CVZString16* s) {
  if (!s) return u"<null>";
  if (!s->Ptr()) return u"";
  return std::u16string(reinterpret_cast<const char16_t*>(s->Ptr()), static_cast<size_t>(s->GetLength()));
}

inline CVZString16 Str(const std::u16string& s) {
  return CVZString16(reinterpret_cast<const unsigned short*>(s.data()), static_cast<int>(s.size()));
}

inline std::unique_ptr<CVZMobileDbFile> Decode(const std::vector<uint8_t>& bytes) {
  return std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<int>(bytes.size()));
}

inline CVZStuffTableStruct* AsTable(const CVZMobileDbFile& file) {
  CVZStuffBaseStruct* answer = file.GetDataReady();
  return answer && answer->IsTableData() ? static_cast<CVZStuffTableStruct*>(answer) : nullptr;
}

inline CVZStuffCurveStruct* AsCurve(const CVZMobileDbFile& file) {
  CVZStuffBaseStruct* answer = file.GetDataReady();
  return answer && answer->IsCurveData() ? static_cast<CVZStuffCurveStruct*>(answer) : nullptr;
}

// The cell texts of a column, by its data id.
inline std::vector<std::u16string> ColumnTexts(CVZStuffTableStruct& table, int dataId) {
  std::vector<std::u16string> out;
  if (!table.GetBodyText()) return out;
  CVZArrayPtr<CVZString16>* texts = table.GetBodyText()->FindObj(dataId);
  for (int i = 0; texts && i < texts->GetSize(); ++i) out.push_back(Text(texts->GetAt(i)));
  return out;
}

inline std::vector<unsigned long> ColumnColours(CVZStuffTableStruct& table, int dataId) {
  std::vector<unsigned long> out;
  if (!table.GetBodyTextClr()) return out;
  CVZArray<unsigned long>* colours = table.GetBodyTextClr()->FindObj(dataId);
  for (int i = 0; colours && i < colours->GetSize(); ++i) out.push_back(colours->GetAt(i));
  return out;
}

inline std::vector<long> ColumnIndex(CVZStuffTableStruct& table) {
  std::vector<long> out;
  for (int i = 0; table.GetColIndex() && i < table.GetColIndex()->GetSize(); ++i) {
    out.push_back(table.GetColIndex()->GetAt(i));
  }
  return out;
}

inline std::vector<double> Values(CVZCurveDataItem* item) {
  std::vector<double> out;
  for (int i = 0; item && i < item->GetDataItemLength(); ++i) out.push_back(item->GetCurveData()[i]);
  return out;
}

// Keys of the quote table below.
constexpr uint16_t kKeyCode = kFieldTypeText | kDataIdCode;
// The fixture keeps its names under id 5, as the decoder tests below pin it.
constexpr uint16_t kFixtureNameId = 5;
constexpr uint16_t kKeyName = kFieldTypeText | kFixtureNameId;
constexpr uint16_t kKeyPrice = kFieldTypeJWLONG | 10;
constexpr uint16_t kKeyVolume = kFieldTypeJWLONG | 13;
constexpr uint16_t kKeyTime = kFieldTypeInt32 | 1;
constexpr uint16_t kKeyRank = kFieldTypeInt16 | 20;

// A stock-list page: code, name, price, volume (ten-thousand hands), time and rank of four stocks, with
// the page's title, column titles (the rank has none) and paging head items.
inline std::vector<uint8_t> BuildQuoteTable() {
  CVZTableFileBuilder b;
  int code = b.AddField(kKeyCode, 12);
  int name = b.AddField(kKeyName, 16);
  int price = b.AddField(kKeyPrice, 4);
  int volume = b.AddField(kKeyVolume, 4);
  int time = b.AddField(kKeyTime, 4);
  int rank = b.AddField(kKeyRank, 2);
  b.SetTitle(u"\u6DB1\u8BC1A\u80A1");
  b.SetColumnTitle(code, u"\u4EE3\u7801");
  b.SetColumnTitle(name, u"\u540D\u79F0");
  b.SetColumnTitle(price, u"\u73B0\u4EF7");
  b.SetColumnTitle(volume, u"\u603B\u91CF");
  b.SetColumnTitle(time, u"\u65F6\u95F4");
  b.AddHeadInt(kDataIdTotalRows, 1520);
  b.AddHeadInt(kDataIdStartRow, 40);
  b.AddHeadInt(kDataIdSortColumn, 10);
  b.AddHeadInt(kDataIdSortOrder, 1);
  b.AddHeadString(kDataIdCode, u"000001");
  struct Row {
    const char16_t* code;
    const char16_t* name;
    double price;
    double volumeHands;
    int32_t time;
    int16_t rank;
  };
  const Row rows[] = {{u"000001", u"\u5E73\u5B89\u94F6\u884C", 12.34, 1234567, 930, 1},
                      {u"000002", u"\u4E07\u79D1A", 8.5, 88, 931, 2},
                      {u"000004", u"\u56FD\u519C\u79D1\u6280", 0, 0, 932, 3},
                      {u"000005", u"\u4E16\u7EAA\u661F\u6E90", 3.07, 456, 1130, 4}};
  b.SetRecordCount(4);
  for (const Row& r : rows) {
    b.AddTextCell(code, r.code, 0x01);
    b.AddTextCell(name, r.name, 0x02);
    b.AddJWLONGCell(price, r.price == 0 ? kJWLONGNull : VZJWLONGFromValue(r.price, 2), 0x03);
    b.AddJWLONGCell(volume, VZJWLONGFromValue(r.volumeHands, 0), 0x14);
    b.AddIntCell(time, r.time, 0x05);
    b.AddShortCell(rank, r.rank, 0x06);
  }
  return b.Build();
}

// Packed bar time of a minute.
inline uint32_t PackedTime(int year, int month, int day, int hour, int minute) {
  return (static_cast<uint32_t>(year - 1900) << 20) | (static_cast<uint32_t>(month) << 16) |
         (static_cast<uint32_t>(day) << 11) | (static_cast<uint32_t>(hour) << 6) |
         static_cast<uint32_t>(minute);
}

// A K-line answer of three bars: time, open, high, low, close, volume and a text field, with the stock
// code, the period, a curve text, an ex-rights block of two events and assorted head items.
inline std::vector<uint8_t> BuildKLineCurve(int32_t period, const std::vector<uint32_t>& times,
                                            int32_t firstIndex = 0) {
  CVZCurveFileBuilder b;
  int time = b.AddField(kFieldTypeInt32 | kDataIdTime, 4);
  int open = b.AddField(kFieldTypeJWLONG | kDataIdOpen, 4);
  int high = b.AddField(kFieldTypeJWLONG | kDataIdHigh, 4);
  int low = b.AddField(kFieldTypeJWLONG | kDataIdLow, 4);
  int close = b.AddField(kFieldTypeJWLONG | kDataIdClose, 4);
  int text = b.AddField(kFieldTypeText | 30, 6);
  int volume = b.AddField(kFieldTypeInt16 | 13, 2);
  b.AddHeadString(kDataIdCode, u"600000");
  b.AddHeadInt(kDataIdPeriod, period);
  b.AddHeadString(kDataIdCurveText, u"more");
  b.AddHeadInt(kDataIdCurveNumber, 77);
  b.AddHeadJWLONG(40, VZJWLONGFromValue(10.5, 2));
  b.AddHeadShort(41, -3);
  b.AddHeadDouble(42, 2.25);
  b.AddHeadArray(43, {5, 6, 7});
  VZExRightsEvents events;
  events.aDates = {20120601, 20130615};
  events.aRightsPrice = {0, 5.5};
  events.aDividend = {0.3, 0.2};
  events.aRightsRatio = {0, 0.1};
  events.aBonusRatio = {0.5, 0};
  b.AddExRightsBlock(0x8100, events);
  b.SetRecordCount(static_cast<uint32_t>(times.size()));
  b.SetFirstIndex(firstIndex);
  for (size_t r = 0; r < times.size(); ++r) {
    double base = 10.0 + static_cast<double>(r);
    b.AddValue(time, times[r]);
    b.AddValue(open, VZJWLONGFromValue(base, 2));
    b.AddValue(high, r == 1 ? kJWLONGNull : VZJWLONGFromValue(base + 0.5, 2));
    b.AddValue(low, VZJWLONGFromValue(base - 0.25, 2));
    b.AddValue(close, VZJWLONGFromValue(base + 0.1, 2));
    b.AddText(text, u"abc");
    b.AddValue(volume, static_cast<uint32_t>(100 * (r + 1)));
  }
  return b.Build();
}

}  // namespace answertest
