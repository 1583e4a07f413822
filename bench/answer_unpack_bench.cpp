// Unpacking a version-3 table answer of about 2 MB packed, against two references measured in the same
// run: a memcpy of the unpacked size (the least any restore costs) and zlib's inflate of the same table
// gzip-compressed (what a general-purpose codec would cost). Prints both ratios at the end, and the
// speed-up over inflate with its goal.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "comm/answer_format.h"
#include "comm/answer_unpack.h"
#include "comm/packet_head.h"
#include "kit/smart_buffer.h"
#include "ratio_reporter.h"
#include "wire_encode/answer_pack.h"

namespace {

constexpr int64_t kTargetPackedSize = 2 * 1024 * 1024;
constexpr int kCodeUnits = 6;
constexpr int kNameUnits = 4;
constexpr int kNumberFields = 10;
constexpr int kTextFieldBytes = (kCodeUnits + kNameUnits) * 2 + 2 * kTableCellAttributeSize;
// With the four-byte words and single attribute bytes written below, a record is 22 bytes of text
// fields plus 10 * 5 bytes of numbers, 72 in all. PlainTable has to append exactly this much per
// row, because the head states it as the record size.
constexpr int kRecordSize = kTextFieldBytes + kNumberFields * (kJWLONGSize + kTableCellAttributeSize);
constexpr int kFieldCount = 2 + kNumberFields;
constexpr int kHeadSize = kAnswerFileHeadSize + kFieldCount * kAnswerFieldDescriptorSize;

// Writes exactly the given number of units, low byte first, with no padding or terminator, so the
// caller's array must hold that many.
void PutText(std::vector<unsigned char>& out, const char16_t* text, int units) {
  for (int i = 0; i < units; ++i) {
    out.push_back(static_cast<unsigned char>(text[i]));
    out.push_back(static_cast<unsigned char>(text[i] >> 8));
  }
}

void PutNumber(std::vector<unsigned char>& out, uint32_t word, unsigned char attribute) {
  unsigned char bytes[kJWLONGSize];
  VZWriteLE32(bytes, word);
  out.insert(out.end(), bytes, bytes + kJWLONGSize);
  out.push_back(attribute);
}

// A ranking table as the quote server sends it: stock code, name, then prices, changes and volumes whose
// values wander from row to row, each with its colour and unit attribute.
std::vector<unsigned char> PlainTable(uint32_t rows) {
  // The head and the descriptors start as zeros; only the tag and the four numbers below are set.
  std::vector<unsigned char> file(kHeadSize, 0);
  std::memcpy(file.data(), "tb3.0", 5);
  VZWriteLE32(file.data() + kAnswerHeadOffsetRecordCount, rows);
  VZWriteLE16(file.data() + kAnswerHeadOffsetHeadSize, kHeadSize);
  VZWriteLE16(file.data() + kAnswerHeadOffsetRecordSize, kRecordSize);
  VZWriteLE16(file.data() + kAnswerHeadOffsetFieldCount, kFieldCount);
  // The fixed seed gives the same table in each run. It also makes a shorter table's rows the
  // first rows of a longer one, which is why the sample in Table() can predict the size.
  std::mt19937 random(42);
  static const char16_t kNameUnitsPool[] = u"\u6d66\u53d1\u94f6\u884c\u5e73\u5b89\u4e2d\u56fd\u77f3\u6cb9";
  file.reserve(kHeadSize + static_cast<size_t>(rows) * kRecordSize);
  uint32_t price = 1000;
  for (uint32_t r = 0; r < rows; ++r) {
    char16_t code[kCodeUnits];
    uint32_t number = 600000 + r;
    // The last digit is written first: row 41 has the number 600041 and gives "600041". Six places
    // hold up to 399,999 further rows.
    for (int i = kCodeUnits - 1; i >= 0; --i, number /= 10)
      code[i] = static_cast<char16_t>(u'0' + number % 10);
    PutText(file, code, kCodeUnits);
    file.push_back(0);
    char16_t name[kNameUnits];
    for (char16_t& unit : name) unit = kNameUnitsPool[random() % 10];
    PutText(file, name, kNameUnits);
    file.push_back(0);
    // The step runs from -10 to +10: a price of 1000 with a remainder of 3 becomes 993. The
    // arithmetic is unsigned, and the floor of 100 on the next line keeps a step down from
    // wrapping below zero.
    price = price + static_cast<uint32_t>(random() % 21) - 10;
    if (price < 100) price = 100;
    const bool up = random() % 2;
    const unsigned char colour = up ? 1 : 2;
    const uint32_t twoDecimals = kJWLONGDivideBit | (2u << kJWLONGExponentShift);
    for (int f = 0; f < kNumberFields; ++f) {
      // The first five numbers stay within 49 of the row's price, so neighbouring rows look alike,
      // while the other five are random over the whole magnitude. The mask keeps random bits out
      // of the flag and exponent bits of the word.
      uint32_t magnitude =
          f < 5 ? price + static_cast<uint32_t>(random() % 50) : static_cast<uint32_t>(random());
      magnitude &= kJWLONGMagnitudeMask;
      unsigned char attribute = f < 5 ? colour : static_cast<unsigned char>(kCellUnitHands | colour);
      PutNumber(file, (f < 5 ? twoDecimals : 0) | magnitude, attribute);
    }
  }
  return file;
}

std::vector<unsigned char> Packed(const std::vector<unsigned char>& plain) {
  CVZSmartBuffer out;
  VZPackAnswerFile(reinterpret_cast<const char*>(plain.data()), static_cast<int>(plain.size()), out);
  // The bytes are copied out because the smart buffer is destroyed on return.
  return std::vector<unsigned char>(out.GetBuffer(), out.GetBuffer() + out.GetBufferLen());
}

std::vector<unsigned char> Gzipped(const std::vector<unsigned char>& plain) {
  z_stream z{};
  // In zlib, 15 is the largest window and adding 16 asks for a gzip wrapper; the inflate side has
  // to pass the same sum.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can
  // complete the stream. The vector is cut to the real size afterwards.
  std::vector<unsigned char> out(deflateBound(&z, plain.size()));
  z.next_in = const_cast<unsigned char*>(plain.data());
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

struct Fixture {
  std::vector<unsigned char> plain;
  std::vector<unsigned char> packed;
  std::vector<unsigned char> gzipped;
  size_t unpackedSize = 0;  // what the restore yields: head, records, trailer
};

// Built on the first call and then shared by the three benchmarks and main, so they all work on
// the same table.
const Fixture& Table() {
  static const Fixture fixture = [] {
    Fixture f;
    // Size the table from a sample so that its packed form is about 2 MB.
    const uint32_t sampleRows = 4000;
    // The head is taken off before dividing because it does not grow with the rows. At 30 packed
    // bytes per row, for example, 2,097,152 / 30 gives 69,905 rows.
    const double bytesPerRow =
        static_cast<double>(Packed(PlainTable(sampleRows)).size() - kHeadSize) / sampleRows;
    const uint32_t rows = static_cast<uint32_t>(kTargetPackedSize / bytesPerRow);
    f.plain = PlainTable(rows);
    f.packed = Packed(f.plain);
    f.gzipped = Gzipped(f.plain);
    f.unpackedSize = f.plain.size() + kUnpackTrailerSize;
    return f;
  }();
  return fixture;
}

void BM_Unpack3LC(benchmark::State& state) {
  // Fetched before the loop, so building the table is not timed.
  const Fixture& f = Table();
  for (auto _ : state) {
    CVZUnzip unzip;
    std::unique_ptr<CVZSmartBuffer> out(
        unzip.UnzipBuffer(f.packed.data(), static_cast<int>(f.packed.size())));
    if (!out || static_cast<size_t>(out->GetBufferLen()) != f.unpackedSize)
      state.SkipWithError("not restored");
    benchmark::DoNotOptimize(out->GetBuffer());
  }
  // Throughput counts restored bytes, not packed ones, which makes it comparable with the memcpy
  // benchmark.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.unpackedSize));
  state.counters["packed_bytes"] = static_cast<double>(f.packed.size());
  state.counters["unpacked_bytes"] = static_cast<double>(f.unpackedSize);
}

void BM_MemcpyUnpackedSize(benchmark::State& state) {
  const Fixture& f = Table();
  // Filled with ones so that the source pages are really written before the timed copies read
  // them.
  std::vector<unsigned char> source(f.unpackedSize, 1);
  for (auto _ : state) {
    // A new target per iteration, left uninitialised, so the copy also pays for getting its
    // memory, as a restore into a new buffer does.
    std::unique_ptr<unsigned char[]> target(new unsigned char[f.unpackedSize]);
    std::memcpy(target.get(), source.data(), f.unpackedSize);
    benchmark::DoNotOptimize(target.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.unpackedSize));
}

void BM_InflateGzip(benchmark::State& state) {
  const Fixture& f = Table();
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> target(new unsigned char[f.plain.size()]);
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    z.next_in = const_cast<unsigned char*>(f.gzipped.data());
    z.avail_in = static_cast<uInt>(f.gzipped.size());
    z.next_out = target.get();
    z.avail_out = static_cast<uInt>(f.plain.size());
    // The target has exactly the plain size, so one call must reach the end of the stream; any
    // other result marks the benchmark as failed.
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
    inflateEnd(&z);
    benchmark::DoNotOptimize(target.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.plain.size()));
  state.counters["gzip_bytes"] = static_cast<double>(f.gzipped.size());
}

// main asks the reporter for times by these function names, so renaming one means changing its
// string there too.
BENCHMARK(BM_Unpack3LC)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyUnpackedSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InflateGzip)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration so the ratios come from this very run.
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  VZRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double unpack = reporter.Time("BM_Unpack3LC");
  const double copy = reporter.Time("BM_MemcpyUnpackedSize");
  const double inflate = reporter.Time("BM_InflateGzip");
  const Fixture& f = Table();
  std::printf("table: %zu bytes unpacked, %zu packed (3LC), %zu gzip\n", f.unpackedSize, f.packed.size(),
              f.gzipped.size());
  // The checks leave a ratio out when either time is not above zero, which also prevents a
  // division by zero.
  if (unpack > 0 && copy > 0) std::printf("ratio unpack/memcpy:  %.2f\n", unpack / copy);
  if (unpack > 0 && inflate > 0) {
    std::printf("ratio unpack/inflate: %.2f\n", unpack / inflate);
    // This is the ratio above turned round: 0.25 prints as 4.00x, and the goal of 3x means a ratio
    // of at most about 0.33.
    std::printf("speed-up of unpack over inflate: %.2fx (goal >= 3x)\n", inflate / unpack);
  }
  return 0;
}
