// Decoding cost of the two big answer files: a 5,000-row, 30-column table into CVZStuffTableStruct and a
// 10,000-bar curve into chart data, each as a ratio to reading the same bytes once (memcpy) in this run.
// Both are also measured against a flat typed decode of the same file: the curve's numbers into one array
// per field; the table's cell values and attributes into one array, texts into one buffer, the table as
// decoded alone, with every cell's text read through GetCellText, and with GetBodyText's strings built.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "comm/answer_files.h"
#include "comm/curve_data.h"
#include "config/node_manager.h"
#include "config/string_table.h"
#include "wire_encode/answer_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

// DecodeBench fills this and main prints it after the run. Google Benchmark may call a benchmark
// function several times while it settles the iteration count; assigning by key keeps only the
// last call's ratio.
std::map<std::string, double> g_ratios;

// A stock-list page: code and name texts, 20 packed numbers with colours and units, 5 integers, 3 shorts.
std::vector<uint8_t> BuildTable(int rows) {
  CVZTableFileBuilder b;
  // Widths are in bytes: 12 holds the six UTF-16 units of a code, 16 holds eight units, of which
  // the name below uses four. The returned handles are what the cell calls take later, not the
  // data ids.
  std::vector<int> texts = {b.AddField(kFieldTypeText | kDataIdCode, 12),
                            b.AddField(kFieldTypeText | kDataIdName, 16)};
  std::vector<int> numbers;
  // Type bits and data id share one 16-bit word, so the ids of the three loops must not overlap:
  // 10 to 29 here, then 40 to 44 and 50 to 52.
  for (int i = 0; i < 20; ++i)
    numbers.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeJWLONG | (10 + i)), 4));
  std::vector<int> ints;
  for (int i = 0; i < 5; ++i)
    ints.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeInt32 | (40 + i)), 4));
  std::vector<int> shorts;
  for (int i = 0; i < 3; ++i)
    shorts.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeInt16 | (50 + i)), 2));
  b.SetTitle(u"\u6CAA\u6DF1A\u80A1");
  b.AddHeadInt(kDataIdTotalRows, rows);
  b.AddHeadInt(kDataIdStartRow, 0);
  b.SetRecordCount(static_cast<uint32_t>(rows));
  const uint8_t units[] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x80};
  for (int r = 0; r < rows; ++r) {
    char16_t code[7];
    // Digits are written from the last place to the first, with leading zeros: row 123 gives
    // "000123". Six places are enough for rows below 1,000,000.
    for (int k = 0, v = r; k < 6; ++k, v /= 10) code[5 - k] = static_cast<char16_t>(u'0' + v % 10);
    code[6] = 0;
    b.AddTextCell(texts[0], code, 0x01);
    b.AddTextCell(texts[1], u"\u5E73\u5B89\u94F6\u884C", 0x02);
    for (size_t i = 0; i < numbers.size(); ++i) {
      double value = (r + 1) * (i + 1) * 123.45;
      // The attribute joins a unit in the high four bits with a colour in the low four. For i = 17
      // that is units[5] | 1, so 0x80 | 0x01 = 0x81.
      b.AddJWLONGCell(numbers[i], VZJWLONGFromValue(value, 2), static_cast<uint8_t>(units[i % 6] | (i % 16)));
    }
    for (int field : ints) b.AddIntCell(field, r * 7 + field, 0x03);
    // The remainder keeps the value between 0 and 999, so the cast to 16 bits loses nothing
    // however many rows are asked for.
    for (int field : shorts) b.AddShortCell(field, static_cast<int16_t>(r % 1000), 0x04);
  }
  return b.Build();
}

// Minute bars with packed times (converted on the way in), prices, volume and amount.
std::vector<uint8_t> BuildCurve(int bars) {
  CVZCurveFileBuilder b;
  int time = b.AddField(kFieldTypeInt32 | kDataIdTime, 4);
  std::vector<int> prices;
  for (uint16_t id : {kDataIdOpen, kDataIdHigh, kDataIdLow, kDataIdClose}) {
    prices.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeJWLONG | id), 4));
  }
  int volume = b.AddField(kFieldTypeJWLONG | 13, 4);
  int amount = b.AddField(kFieldTypeJWLONG | 19, 4);
  b.AddHeadString(kDataIdCode, u"600000");
  b.AddHeadInt(kDataIdPeriod, 1);
  b.SetRecordCount(static_cast<uint32_t>(bars));
  for (int r = 0; r < bars; ++r) {
    // A day has 240 bars and the day number wraps after 28, so with 10,000 bars the times start
    // over at bar 6720.
    int day = 1 + (r / 240) % 28;
    int minute = r % 240;
    // Day starts at bit 11, hour at bit 6, and minute takes the low six bits. Bar 300 is day 2,
    // minute 60 of its day, so the hour is 9 + 1 = 10 and the minute 0. Hours run from 9 to 12 and
    // stay within their five bits.
    uint32_t packed = (113u << 20) | (12u << 16) | (static_cast<uint32_t>(day) << 11) |
                      (static_cast<uint32_t>(9 + minute / 60) << 6) | static_cast<uint32_t>(minute % 60);
    b.AddValue(time, packed);
    for (size_t p = 0; p < prices.size(); ++p)
      b.AddValue(prices[p], VZJWLONGFromValue(10.0 + r * 0.01 + p, 2));
    // The factors repeat after 97 and 89 bars. Both are primes, so the pair of volume and amount
    // repeats only after 8,633 bars.
    b.AddValue(volume, VZJWLONGFromValue(1000.0 * (r % 97 + 1), 0));
    b.AddValue(amount, VZJWLONGFromValue(123456.0 * (r % 89 + 1), 0));
  }
  return b.Build();
}

// Nanoseconds of one memcpy of the bytes, averaged over at least 20 ms.
double MemcpyNanos(const std::vector<uint8_t>& bytes) {
  // The target is allocated and zeroed before the clock starts, so the reference holds the copy
  // alone and no allocation or first touch of the memory.
  std::vector<uint8_t> copy(bytes.size());
  long reps = 0;
  auto start = Clock::now();
  auto now = start;
  do {
    // The clock is read once per 64 copies, which spreads its own cost thinly when the file is
    // small. The count goes up inside the loop, so the average is per copy, not per batch.
    for (int i = 0; i < 64; ++i, ++reps) {
      std::memcpy(copy.data(), bytes.data(), bytes.size());
      // Nothing reads the copy, so without these two calls the compiler could drop the memcpy and
      // the ratios would lose their base.
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
    }
    now = Clock::now();
  } while (now - start < std::chrono::milliseconds(20));
  return std::chrono::duration<double, std::nano>(now - start).count() / static_cast<double>(reps);
}

// One typed cell of the flat decode: the value word (or where its text lies) and the attribute.
struct FlatCell {
  // For a text cell this is the index of its first unit in the shared text buffer, not a byte
  // offset into the file.
  uint32_t nValue;
  uint16_t nType;
  uint8_t nAttribute;
  uint8_t nTextLength;
};

// Bytes are joined low byte first, so the result does not depend on the machine's byte order and
// the pointer needs no alignment.
uint16_t Word16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Word32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The reference: the descriptors, then every record's fields as typed values into one array and the texts
// (trailing blanks cut) into one buffer. Returns the cell count.
size_t FlatTypedDecode(const std::vector<uint8_t>& bytes, std::vector<FlatCell>& cells,
                       std::vector<char16_t>& texts) {
  const uint8_t* file = bytes.data();
  const uint32_t records = Word32(file + kAnswerHeadOffsetRecordCount);
  const uint16_t headSize = Word16(file + kAnswerHeadOffsetHeadSize);
  const uint16_t fieldCount = Word16(file + kAnswerHeadOffsetFieldCount);
  std::vector<std::pair<uint16_t, int>> fields(fieldCount);
  // The descriptors follow the fixed head one after another. The first two bytes give the type,
  // which VZFieldType takes from the word, and the third byte gives the value's width.
  for (int f = 0; f < fieldCount; ++f) {
    const uint8_t* d = file + kAnswerFileHeadSize + f * kAnswerFieldDescriptorSize;
    fields[f] = {VZFieldType(Word16(d)), d[2]};
  }
  cells.clear();
  texts.clear();
  cells.reserve(static_cast<size_t>(records) * fieldCount);
  const uint8_t* p = file + headSize;
  const uint8_t* end = file + bytes.size();
  for (uint32_t r = 0; r < records; ++r) {
    for (const auto& [type, width] : fields) {
      // A table cell takes its width plus one attribute byte. A file that ends early yields the
      // cells read so far, not an error.
      if (p + width + 1 > end) return cells.size();
      FlatCell cell{0, type, p[width], 0};
      if (type == kFieldTypeText) {
        // The width counts bytes, so it is halved to units, and then blanks and zeros are cut from
        // the end only. A 16-byte field with a four-unit name goes from 8 down to 4, and a field
        // of blanks ends at 0.
        int n = width / 2;
        while (n > 0 && (Word16(p + 2 * (n - 1)) == ' ' || Word16(p + 2 * (n - 1)) == 0)) --n;
        cell.nValue = static_cast<uint32_t>(texts.size());
        // The width came from a single byte, so n is at most 127 and fits.
        cell.nTextLength = static_cast<uint8_t>(n);
        for (int i = 0; i < n; ++i) texts.push_back(static_cast<char16_t>(Word16(p + 2 * i)));
      } else if (type == kFieldTypeInt16) {
        cell.nValue = Word16(p);
      } else {
        // The raw word is kept as it is: a JWLONG is not converted to a number here, unlike in
        // FlatCurveDecode.
        cell.nValue = Word32(p);
      }
      cells.push_back(cell);
      p += width + 1;
    }
  }
  return cells.size();
}

// The curve's reference: every record's numbers as doubles into one array per field, JWLONG words
// converted as the decoder converts them (nulls to the empty marker), record after record.
size_t FlatCurveDecode(const std::vector<uint8_t>& bytes, std::vector<std::vector<double>>& columns) {
  const uint8_t* file = bytes.data();
  const uint32_t records = Word32(file + kAnswerHeadOffsetRecordCount);
  const uint16_t headSize = Word16(file + kAnswerHeadOffsetHeadSize);
  const uint16_t fieldCount = Word16(file + kAnswerHeadOffsetFieldCount);
  std::vector<std::pair<uint16_t, int>> fields(fieldCount);
  // Curve records carry no attribute bytes, so the stride is the plain sum of the widths, where a
  // table record has one byte more per field.
  int stride = 0;
  for (int f = 0; f < fieldCount; ++f) {
    const uint8_t* d = file + kAnswerFileHeadSize + f * kAnswerFieldDescriptorSize;
    fields[f] = {VZFieldType(Word16(d)), d[2]};
    stride += d[2];
  }
  columns.assign(fieldCount, std::vector<double>(records));
  // One check covers the whole body, so the loops below need none. A short file returns 0, with
  // the columns already sized and holding zeros.
  if (headSize + static_cast<size_t>(records) * stride > bytes.size()) return 0;
  const uint8_t* p = file + headSize;
  for (uint32_t r = 0; r < records; ++r) {
    for (int f = 0; f < fieldCount; ++f) {
      const uint32_t word = Word32(p);
      // Plain integers, packed times among them, are read as signed 32-bit numbers. Only JWLONG
      // fields replace this value.
      double value = static_cast<int32_t>(word);
      if (fields[f].first == kFieldTypeJWLONG) {
        const JWLONG packed(word);
        value = packed.IsNull() ? kCurveNullValue : static_cast<double>(packed);
      }
      columns[f][r] = value;
      p += fields[f].second;
    }
  }
  return columns.size();
}

double FlatDecodeNanos(const std::vector<uint8_t>& bytes, bool isTable) {
  long reps = 0;
  auto start = Clock::now();
  auto now = start;
  do {
    // The containers are new in each pass, so growing them is part of the cost, just as
    // DecodeBench builds a new file object per iteration.
    std::vector<FlatCell> fresh;
    std::vector<char16_t> freshTexts;
    std::vector<std::vector<double>> freshColumns;
    if (isTable) {
      benchmark::DoNotOptimize(FlatTypedDecode(bytes, fresh, freshTexts));
    } else {
      benchmark::DoNotOptimize(FlatCurveDecode(bytes, freshColumns));
    }
    benchmark::ClobberMemory();
    ++reps;
    // The clock is read before the containers are freed, so that cost falls into the next pass,
    // and only the last pass's is left out.
    now = Clock::now();
  } while (now - start < std::chrono::milliseconds(200));
  return std::chrono::duration<double, std::nano>(now - start).count() / static_cast<double>(reps);
}

// What is done with the table after it is decoded.
enum class TableRead { kNothing, kCellTexts, kBodyTextLists };

// Adds up text lengths so that the reading has a result the caller can hand to DoNotOptimize. The
// cast is unchecked, so any read other than kNothing needs a file that holds a table; the curve
// benchmark leaves the default and returns before the table is used.
size_t ReadTable(const CVZMobileDbFile& file, TableRead read) {
  auto* table = static_cast<CVZStuffTableStruct*>(file.GetDataReady());
  size_t units = 0;
  if (!table || read == TableRead::kNothing) return units;
  CVZArray<long>* index = table->GetColIndex();
  for (int c = 0; index && c < index->GetSize(); ++c) {
    const long id = index->GetAt(c);
    if (read == TableRead::kCellTexts) {
      for (int r = 0; r < table->GetCellCount(id); ++r) {
        int length = 0;
        table->GetCellText(id, r, length);
        units += static_cast<size_t>(length);
      }
    } else if (CVZArrayPtr<CVZString16>* texts = table->GetBodyText()->FindObj(static_cast<int>(id))) {
      // A column for which FindObj returns null adds nothing to the sum.
      for (int r = 0; r < texts->GetSize(); ++r) units += static_cast<size_t>(texts->GetAt(r)->GetLength());
    }
  }
  return units;
}

// Times both references first, outside the benchmark loop, and then the decode with its own clock,
// since the ratios need a time per iteration while the function is still running.
void DecodeBench(benchmark::State& state, const std::vector<uint8_t>& bytes, const char* name,
                 TableRead read = TableRead::kNothing) {
  const double reference = MemcpyNanos(bytes);
  // The name picks the flat decoder: it has to start with "table" for a table file, and anything
  // else is read as a curve.
  const bool isTable = std::string(name).rfind("table", 0) == 0;
  const double flat = FlatDecodeNanos(bytes, isTable);
  auto start = Clock::now();
  for (auto _ : state) {
    // The file object is built and destroyed inside the loop, so freeing the decoded data counts
    // towards the time.
    CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    benchmark::DoNotOptimize(ReadTable(file, read));
    benchmark::DoNotOptimize(file.GetDataReady());
  }
  const double perDecode = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                           static_cast<double>(state.iterations());
  const double ratio = perDecode / reference;
  state.counters["ratio_vs_memcpy"] = ratio;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  g_ratios[std::string(name) + " / memcpy"] = ratio;
  state.counters["ratio_vs_flat"] = perDecode / flat;
  g_ratios[std::string(name) + " / flat typed decode"] = perDecode / flat;
}

void BM_DecodeTable5000x30(benchmark::State& state) {
  // Static, so the file is built once even when the library calls this function again with another
  // iteration count.
  static const std::vector<uint8_t> bytes = BuildTable(5000);
  DecodeBench(state, bytes, "table 5000x30");
}
BENCHMARK(BM_DecodeTable5000x30)->Unit(benchmark::kMillisecond);

void BM_DecodeTableAndReadCells(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = BuildTable(5000);
  DecodeBench(state, bytes, "table 5000x30, every cell read", TableRead::kCellTexts);
}
BENCHMARK(BM_DecodeTableAndReadCells)->Unit(benchmark::kMillisecond);

void BM_DecodeTableAndBuildBodyText(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = BuildTable(5000);
  DecodeBench(state, bytes, "table 5000x30, GetBodyText lists built", TableRead::kBodyTextLists);
}
BENCHMARK(BM_DecodeTableAndBuildBodyText)->Unit(benchmark::kMillisecond);

void BM_DecodeCurve10000(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = BuildCurve(10000);
  // main compares the printed key with this name to find the line that shows the goal, so the two
  // strings must change together.
  DecodeBench(state, bytes, "curve 10000 bars");
}
BENCHMARK(BM_DecodeCurve10000)->Unit(benchmark::kMillisecond);

// The palette and unit words, so cells are converted as in the app.
void InstallEnvironment(CVZNodeManager& manager, CVZStringLoader& strings) {
  const char16_t words[] = u"197=\uFFE5\r\n200=\u4E07\u624B\r\n201=\u624B\r\n202=\u4EBF\r\n203=\u4E07\r\n";
  // The length is in bytes and leaves out the two bytes of the terminating zero unit.
  strings.LoadHashContextFromBuffer(reinterpret_cast<const char*>(words), static_cast<int>(sizeof words - 2));
  VZSetStringTable(&strings);
  std::vector<unsigned char> resource = {2, 0, '0', 0, '0', 0, 16, 0};
  for (int i = 0; i < 16; ++i)
    resource.insert(resource.end(), {static_cast<unsigned char>(i * 16), 0x80, 0x40, 0});
  resource.insert(resource.end(), {0, 0});
  manager.Init();
  manager.LoadFromBuffer(VZ_RES_RESOURCE, reinterpret_cast<const char*>(resource.data()),
                         static_cast<int>(resource.size()));
  VZSetNodeManager(&manager);
}

}  // namespace

int main(int argc, char** argv) {
  CVZNodeManager manager;
  CVZStringLoader strings;
  // This must come before the benchmarks run, or cells would be decoded without the palette and
  // unit words. Both objects belong to main and are registered by pointer.
  InstallEnvironment(manager, strings);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, ratio] : g_ratios) {
    const bool curveGoal = name == "curve 10000 bars / flat typed decode";
    std::printf("ratio %s: %.1f%s\n", name.c_str(), ratio, curveGoal ? " (goal <= 10)" : "");
  }
  // The pointers are cleared while both objects are still alive, so nothing registered points at
  // them once main's locals are destroyed.
  VZSetNodeManager(nullptr);
  VZSetStringTable(nullptr);
  return 0;
}
