#include "server/sim_table_answers.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include "comm/answer_format.h"
#include "kit/smart_buffer.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/answer_pack.h"

namespace vzsim {

namespace {

// Cell attributes: colour index in the low nibble, the volume shown in hands.
constexpr uint8_t kAttributeCode = 0x01;
constexpr uint8_t kAttributeName = 0x02;
constexpr uint8_t kAttributeRise = 0x03;
constexpr uint8_t kAttributeFall = 0x04;
constexpr uint8_t kAttributeVolume = 0x20 | 0x05;
// The sample keeps its names under id 5, the second id the code-only decoding keeps.
constexpr uint16_t kSampleNameId = kDataIdSearchCode;

std::vector<uint8_t> QuoteTable(int major) {
  CVZTableFileBuilder b(major, 0);
  const int code = b.AddField(kFieldTypeText | kDataIdCode, 12);
  const int name = b.AddField(kFieldTypeText | kSampleNameId, 16);
  const int price = b.AddField(kFieldTypeJWLONG | kDataIdPrice, 4);
  const int volume = b.AddField(kFieldTypeJWLONG | kDataIdVolume, 4);
  b.SetTitle(u"\u6CAA\u6DF1\u884C\u60C5");
  b.SetColumnTitle(code, u"\u4EE3\u7801");
  b.SetColumnTitle(name, u"\u540D\u79F0");
  b.SetColumnTitle(price, u"\u73B0\u4EF7");
  b.SetColumnTitle(volume, u"\u603B\u91CF");
  b.AddHeadInt(kDataIdTotalRows, 3);
  b.AddHeadInt(kDataIdStartRow, 0);
  struct Row {
    const char16_t* code;
    const char16_t* name;
    double price;
    uint8_t priceAttribute;
    double volume;
  };
  const Row rows[] = {{u"600000", u"\u6D66\u53D1\u94F6\u884C", 10.25, kAttributeRise, 3250},
                      {u"000001", u"\u5E73\u5B89\u94F6\u884C", 12.34, kAttributeFall, 1200},
                      {u"600036", u"\u62DB\u5546\u94F6\u884C", 9.8, kAttributeRise, 77}};
  b.SetRecordCount(static_cast<uint32_t>(std::size(rows)));
  for (const Row& r : rows) {
    b.AddTextCell(code, r.code, kAttributeCode);
    b.AddTextCell(name, r.name, kAttributeName);
    b.AddJWLONGCell(price, VZJWLONGFromValue(r.price, 2), r.priceAttribute);
    b.AddJWLONGCell(volume, VZJWLONGFromValue(r.volume, 0), kAttributeVolume);
  }
  return b.Build();
}

}  // namespace

int BuildSimTableAnswer(const std::string& name, std::string& bytes) {
  if (name == "quotes") {
    const std::vector<uint8_t> file = QuoteTable(1);
    bytes.assign(file.begin(), file.end());
    return 1;
  }
  if (name == "quotes-v3") {
    const std::vector<uint8_t> file = QuoteTable(3);
    CVZSmartBuffer packed;
    if (!VZPackAnswerFile(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size()),
                          packed)) {
      return 0;
    }
    bytes.assign(packed.GetBuffer(), static_cast<size_t>(packed.GetBufferLen()));
    return 1;
  }
  return 0;
}

}  // namespace vzsim
