#include "comm/answer_unpack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#ifdef __SSE2__
#include <immintrin.h>
#endif

#include "comm/answer_files.h"
#include "comm/packet_head.h"
#include "kit/smart_buffer.h"
#include "kit/vz_trace.h"

namespace {

// Reads the stream under the decoder's rules; every read is checked against the end of the input.
class C3LCReader {
 public:
  C3LCReader(const unsigned char* in, int64_t length) : m_pIn(in), m_nLength(length) {}

  bool Byte(unsigned char& b) {
    if (m_nPos >= m_nLength) return false;
    b = m_pIn[m_nPos++];
    return true;
  }

  // The top bit of the flag byte; the next flag byte is taken at once when the eighth bit is used, so
  // the end-of-input check sees it.
  bool Bit(int& bit) {
    bit = (m_nFlag >> 7) & 1;
    m_nFlag = static_cast<unsigned char>(m_nFlag << 1);
    if (--m_nBitsLeft == 0) {
      if (!Byte(m_nFlag)) return false;
      m_nBitsLeft = kUnzip3LCFlagBits;
    }
    return true;
  }

  bool Bits(int n, int& value) {
    value = 0;
    for (int i = 0; i < n; ++i) {
      int bit = 0;
      if (!Bit(bit)) return false;
      value = (value << 1) | bit;
    }
    return true;
  }

  void SetFlag(unsigned char flag) { m_nFlag = flag; }
  void Seek(int64_t pos) { m_nPos = pos; }
  int64_t Position() const { return m_nPos; }

  // The units that fit in the margins, decoded without a check per read or write (sequential output
  // only); stops before the first step that could read past the input or write past the output.
  // False when the input ends inside a unit's counted runs.
  template <class Gather>
  bool DecodeBulk(char* out, int64_t& written, int64_t size, unsigned char& current);

 private:
  const unsigned char* m_pIn;
  int64_t m_nLength;
  int64_t m_nPos = 0;
  unsigned char m_nFlag = 0;
  int m_nBitsLeft = kUnzip3LCFlagBits;
};

// Plane buffers up to this size stay with their thread for the next answer.
constexpr int64_t kKeptPlanesSize = 8 * 1024 * 1024;

// A step of the bulk sees sixteen source bytes and writes sixteen output bytes.
constexpr int kStepSources = 16;

// Input one step of the bulk may read (its sources from one byte before its position, or eight literal
// pairs and their flag refill; then the next flag byte and a new byte of a run that goes on into it), and
// output it may write (sixteen bytes, then sixteen copies of that run's byte).
constexpr int64_t kBulkInputMargin = kStepSources + 1;
constexpr int64_t kBulkOutputMargin = 2 * kStepSources;

// What a run unit (flag bits 1 b e ...) does, read from the top of a flag byte: the bits it takes (more
// than eight when it starts with a 0 bit), whether it brings a new byte, the bytes it writes and whether
// counted runs follow.
struct C3LCRunCode {
  uint8_t bits = kUnzip3LCFlagBits + 1;
  uint8_t fresh = 0;
  uint8_t length = 0;
  uint8_t counted = 0;
};

constexpr std::array<C3LCRunCode, 256> MakeRunCodes() {
  std::array<C3LCRunCode, 256> codes{};
  for (unsigned v = 0x80; v < 0x100; ++v) {
    auto at = [v](int i) { return static_cast<int>((v >> (7 - i)) & 1); };
    C3LCRunCode& code = codes[v];
    code.fresh = at(1) == 0;
    int copies = 0;
    code.bits = 3;
    if (at(2) == 1) {
      const int two = (at(3) << 1) | at(4);
      code.bits = 5;
      copies = 1 + two;
      if (two == 3) {
        code.bits = 8;
        copies = (at(5) ? 8 : 4) + ((at(6) << 1) | at(7));
        code.counted = copies == kUnzip3LCExtensionMax;
      }
    }
    code.length = static_cast<uint8_t>(code.fresh + 1 + copies);
  }
  return codes;
}

constexpr std::array<C3LCRunCode, 256> kRunCodes = MakeRunCodes();

// The flag bits still to be read, kept as one number: the bits in reading order below a marker bit, so
// 1 << 8 | F is a fresh flag byte F and 1 alone means none left.
constexpr unsigned kFreshFlag = 1u << kUnzip3LCFlagBits;

// What the units a flag state holds do together, all of them within its bits: output byte k is source
// byte from[k] (source byte 0 is the current byte before the step, byte 1 + i is input byte i from the
// step's position), `out` bytes in all; `in` input bytes are used, the next flag byte among them at
// flagAt when the bits run out (rest: the flag state after the step, 0 when a new flag byte is taken). A
// step stops after a unit with counted runs, and before a unit that goes on into the next flag byte (its
// first crossBits bits are the bits left; its new byte, when it has one, comes before the next flag byte
// when crossFlagAt is 1) or whose bytes lie beyond the sixteen a step sees.
struct alignas(32) C3LCStep {
  uint8_t from[16] = {};
  uint8_t out = 0;
  uint8_t in = 0;
  uint8_t flagAt = 0;
  uint8_t refill = 0;
  uint8_t counted = 0;
  uint8_t crossBits = 0;
  uint8_t crossFlagAt = 0;
  uint16_t rest = 1;
};

constexpr C3LCStep MakeStep(unsigned state) {
  C3LCStep step;
  int left = 0;
  while ((state >> (left + 1)) != 0) ++left;
  const unsigned bits = state & ((1u << left) - 1);
  auto at = [&](int i) { return static_cast<int>((bits >> (left - 1 - i)) & 1); };
  int used = 0;    // bits taken by whole units
  int source = 0;  // where the current byte comes from
  int in = 0;
  int out = 0;
  bool crosses = false;
  while (used < left) {
    int length = 0;  // the unit's bits
    int fresh = 0;
    int copies = 0;
    bool counted = false;
    if (at(used) == 0) {
      length = 1;
    } else {
      crosses = true;
      if (used + 3 > left) break;
      fresh = at(used + 1) == 0;
      length = 3;
      if (at(used + 2) == 1) {
        if (used + 5 > left) {
          step.crossFlagAt = fresh;
          break;
        }
        const int two = (at(used + 3) << 1) | at(used + 4);
        length = 5;
        copies = 1 + two;
        if (two == 3) {
          if (used + 8 > left) {
            step.crossFlagAt = fresh;
            break;
          }
          length = 8;
          copies = (at(used + 5) ? 8 : 4) + ((at(used + 6) << 1) | at(used + 7));
          counted = copies == kUnzip3LCExtensionMax;
        }
      }
      crosses = false;
    }
    const bool last = used + length == left;
    // A literal pair's bytes follow the next flag byte when its bit is the last; a run's new byte comes
    // before it.
    const int literal = length == 1 ? 2 : 0;
    const int bytes = literal + fresh + (last ? 1 : 0);
    const int written = literal + (length == 1 ? 0 : fresh + 1 + copies);
    if (in + bytes >= kStepSources || out + written > kStepSources) break;
    if (length == 1) {
      if (last) step.flagAt = static_cast<uint8_t>(in++);
      step.from[out++] = static_cast<uint8_t>(1 + in++);
      step.from[out++] = static_cast<uint8_t>(1 + in);
      source = 1 + in++;
    } else {
      if (fresh) source = 1 + in++;
      for (int k = 0; k < 1 + fresh + copies; ++k) step.from[out++] = static_cast<uint8_t>(source);
      if (last) step.flagAt = static_cast<uint8_t>(in++);
    }
    used += length;
    step.refill = last;
    if (counted) {
      step.counted = 1;
      break;
    }
  }
  step.out = static_cast<uint8_t>(out);
  step.in = static_cast<uint8_t>(in);
  const int rest = left - used;
  // After a refill the state is the new flag byte alone.
  step.rest = step.refill ? 0 : static_cast<uint16_t>((1u << rest) | (bits & ((1u << rest) - 1)));
  if (rest > 0 && !step.counted && crosses) step.crossBits = static_cast<uint8_t>(rest);
  return step;
}

constexpr std::array<C3LCStep, 2 * kFreshFlag> MakeSteps() {
  std::array<C3LCStep, 2 * kFreshFlag> steps{};
  for (unsigned state = 2; state < 2 * kFreshFlag; ++state) steps[state] = MakeStep(state);
  return steps;
}

constexpr std::array<C3LCStep, 2 * kFreshFlag> kSteps = MakeSteps();

// Only eight literal pairs need more than a step's sources, and they have a path of their own: no other
// state leaves a unit to be read bit by bit.
constexpr bool OnlyFreshLiteralsExceedAStep() {
  for (unsigned state = 2; state < 2 * kFreshFlag; ++state) {
    const C3LCStep& step = kSteps[state];
    if (step.rest > 1 && !step.counted && step.crossBits == 0 && state != kFreshFlag) return false;
  }
  return true;
}
static_assert(OnlyFreshLiteralsExceedAStep());

// Output bytes from[0..15] of the step's sources: the current byte, then input bytes pos.. pos + 14.
struct CPlainGather {
  static void Apply(const unsigned char* in, unsigned char current, const uint8_t* from, char* out) {
    unsigned char source[kStepSources];
    std::memcpy(source, in - 1, kStepSources);
    source[0] = current;
    for (int k = 0; k < kStepSources; ++k) out[k] = static_cast<char>(source[from[k]]);
  }
};

#ifdef __SSE2__
// The same with one byte shuffle. The shuffle is SSSE3, which the baseline lacks: it is written as the
// instruction itself so that the one decoding loop serves both, and it runs only where the processor has it.
struct CShuffleGather {
  static void Apply(const unsigned char* in, unsigned char current, const uint8_t* from, char* out) {
    __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in - 1));
    source = _mm_insert_epi16(source, static_cast<int>(current | (in[0] << 8)), 0);
    const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    asm("pshufb %1, %0" : "+x"(source) : "x"(order));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), source);
  }
};
#endif

template <class Gather>
bool C3LCReader::DecodeBulk(char* out, int64_t& written, int64_t size, unsigned char& current) {
  const unsigned char* in = m_pIn;
  const int64_t length = m_nLength;
  int64_t pos = m_nPos;
  int64_t n = written;
  unsigned char byte = current;
  unsigned state =
      (static_cast<unsigned>(m_nFlag) >> (kUnzip3LCFlagBits - m_nBitsLeft)) | (1u << m_nBitsLeft);
  while (pos + kBulkInputMargin <= length && n + kBulkOutputMargin <= size) {
    if (state == kFreshFlag) {
      // Eight literal pairs, the next flag byte before the last of them.
      std::memcpy(out + n, in + pos, 16);
      std::memcpy(out + n + 14, in + pos + 15, 2);
      state = kFreshFlag | in[pos + 14];
      byte = in[pos + 16];
      pos += 17;
      n += 16;
      continue;
    }
    // Every whole unit of the flag bits left at once. Sixteen bytes are written whatever the count: the
    // margins hold them, and what lies past the step's output is written again by the units that follow.
    // Choices are made by masks: what the bits hold is as good as random, and a branch would guess wrong.
    const C3LCStep& step = kSteps[state];
    Gather::Apply(in + pos, byte, step.from, out + n);
    n += step.out;
    state = step.rest | ((kFreshFlag | in[pos + step.flagAt]) & (0u - step.refill));
    pos += step.in;
    byte = static_cast<unsigned char>(out[n - 1]);
    // The run that goes on into the next flag byte, read from both bytes at once; worked out after every
    // step and kept only when there is one.
    const unsigned keep = 0u - (step.crossBits != 0);
    const int have = step.crossBits;
    const unsigned flag = in[pos + step.crossFlagAt];
    const C3LCRunCode code = kRunCodes[((state << (kUnzip3LCFlagBits - have)) | (flag >> have)) & 0xFF];
    const unsigned fresh = keep & (0u - code.fresh);
    byte = static_cast<unsigned char>((in[pos + 1 - step.crossFlagAt] & fresh) | (byte & ~fresh));
    std::memset(out + n, byte, 16);  // at most 13 bytes; the rest is written again later
    n += code.length & keep;
    pos += (1 + code.fresh) & keep;
    const int left = (kUnzip3LCFlagBits + have - code.bits) & (kUnzip3LCFlagBits - 1);
    state = (((flag & ((1u << left) - 1)) | (1u << left)) & keep) | (state & ~keep);
    if ((step.counted | (code.counted & keep)) == 0) continue;
    // Counts are checked one by one: a run of runs can be as long as the input.
    for (bool more = true; more;) {
      if (pos >= length) return false;
      int count = in[pos++];
      if (count >= kUnzip3LCLongCountFlag) {
        if (pos >= length) return false;
        count = ((count - kUnzip3LCLongCountFlag) << 8) | in[pos++];
      }
      const int64_t run = std::min<int64_t>(count, size - n);
      std::memset(out + n, byte, static_cast<size_t>(run));
      n += run;
      more = count == kUnzip3LCMaxCount;
    }
  }
  m_nPos = pos;
  m_nBitsLeft = 31 - __builtin_clz(state);
  m_nFlag = static_cast<unsigned char>((state << (kUnzip3LCFlagBits - m_nBitsLeft)) & 0xFF);
  written = n;
  current = byte;
  return true;
}

// Output that stores only up to its decoded length.
class C3LCWriter {
 public:
  C3LCWriter(char* out, int64_t size) : m_pOut(out), m_nSize(size) {}

  // The units the margins allow, decoded straight into the output.
  bool DecodeFast(C3LCReader& in, unsigned char& current, VZUnpackSteps steps) {
#ifdef __SSE2__
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    if (shuffle && steps == VZUnpackSteps::kBest)
      return in.DecodeBulk<CShuffleGather>(m_pOut, m_nWritten, m_nSize, current);
#endif
    return in.DecodeBulk<CPlainGather>(m_pOut, m_nWritten, m_nSize, current);
  }

  void Put(unsigned char b) {
    if (m_nWritten < m_nSize) m_pOut[m_nWritten++] = static_cast<char>(b);
  }
  void Run(unsigned char b, int64_t count) {
    int64_t n = std::min(count, m_nSize - m_nWritten);
    if (n <= 0) return;
    std::memset(m_pOut + m_nWritten, b, static_cast<size_t>(n));
    m_nWritten += n;
  }
  bool Full() const {
    return m_nWritten >= m_nSize;
  }

 private:
  char* m_pOut;
  int64_t m_nSize;
  int64_t m_nWritten = 0;
};

// Copies after the unit's own: the extension code, then counted runs behind its longest form.
bool ReadExtension(C3LCReader& in, int64_t& copies, bool& counted) {
  copies = 0;
  counted = false;
  int bit = 0;
  if (!in.Bit(bit)) return false;
  if (bit == 0) return true;
  int two = 0;
  if (!in.Bits(2, two)) return false;
  if (two < 3) {
    copies = 1 + two;
    return true;
  }
  int wide = 0;
  if (!in.Bit(wide) || !in.Bits(2, two)) return false;
  copies = (wide ? 8 : 4) + two;
  counted = copies == kUnzip3LCExtensionMax;
  return true;
}

bool ReadCount(C3LCReader& in, int& count) {
  unsigned char b = 0;
  if (!in.Byte(b)) return false;
  if (b < kUnzip3LCLongCountFlag) {
    count = b;
    return true;
  }
  unsigned char low = 0;
  if (!in.Byte(low)) return false;
  count = ((b - kUnzip3LCLongCountFlag) << 8) | low;
  return true;
}

template <class Writer>
bool DecodeUnits(C3LCReader& in, Writer& out, unsigned char current, VZUnpackSteps steps) {
  if (!out.DecodeFast(in, current, steps)) return false;
  while (!out.Full()) {
    int bit = 0;
    if (!in.Bit(bit)) return false;
    if (bit == 0) {
      unsigned char a = 0, b = 0;
      if (!in.Byte(a) || !in.Byte(b)) return false;
      out.Put(a);
      out.Put(b);
      current = b;
      continue;
    }
    if (!in.Bit(bit)) return false;
    if (bit == 0) {
      if (!in.Byte(current)) return false;
      out.Put(current);
    }
    out.Put(current);
    int64_t copies = 0;
    bool counted = false;
    if (!ReadExtension(in, copies, counted)) return false;
    out.Run(current, copies);
    while (counted) {
      int count = 0;
      if (!ReadCount(in, count)) return false;
      out.Run(current, count);
      counted = count == kUnzip3LCMaxCount;
    }
  }
  return true;
}

// Decodes a stream whose head has been checked (at least kUnzip3LCHeadSize bytes, a sound decoded
// length); true when the decoding ends exactly at the end of the input.
template <class Writer>
bool Decode3LC(const unsigned char* in, int64_t length, Writer& out,
               VZUnpackSteps steps = VZUnpackSteps::kBest) {
  C3LCReader reader(in, length);
  reader.SetFlag(in[kUnzip3LCOffsetFirstFlag]);
  reader.Seek(kUnzip3LCHeadSize);
  const unsigned char first = in[kUnzip3LCOffsetFirstByte];
  out.Put(first);
  return DecodeUnits(reader, out, first, steps) && reader.Position() == length;
}

// Whether a decoded length is one the decoder takes on: not 0, within the limit, and no more than the
// input could expand to.
bool SoundDecodedLength(int64_t decoded, int64_t inLength) {
  return decoded > 0 && decoded <= kUnpackMaxSize && decoded <= inLength * kUnzip3LCMaxExpansion;
}

// Where the parts of a packed file lie, every length checked against the file.
struct CPackedLayout {
  int64_t nHead = 0;
  int64_t nCount = 0;
  int64_t nSize = 0;
  int64_t nBody = 0;
  const unsigned char* pStream = nullptr;
  int64_t nPacked = 0;
};

// False, with an assertion line, when a length is out of bounds or the stream announces a decoded length
// other than the records'. A file without records must carry the bare stream head.
bool LocatePacked(const unsigned char* file, int64_t length, const MobileDbFileFlag& flag,
                  CPackedLayout& out) {
  out.nHead = flag.m_nHeadSize;
  out.nCount = flag.m_nRecordCount;
  out.nSize = flag.m_nRecordSize;
  out.nBody = out.nCount * out.nSize;
  if (out.nHead < kAnswerFileHeadSize || out.nHead + kUnpackLengthFieldSize > length ||
      out.nBody > kUnpackMaxSize) {
    VZ_ASSERT_FAIL();
    return false;
  }
  out.nPacked = VZReadLE32(file + out.nHead);
  out.pStream = file + out.nHead + kUnpackLengthFieldSize;
  if (out.nPacked > length - out.nHead - kUnpackLengthFieldSize || out.nPacked < kUnzip3LCHeadSize ||
      getul(reinterpret_cast<const char*>(out.pStream)) != out.nBody) {
    VZ_ASSERT_FAIL();
    return false;
  }
  const bool sound =
      out.nBody == 0 ? out.nPacked == kUnzip3LCHeadSize : SoundDecodedLength(out.nBody, out.nPacked);
  if (!sound) VZ_ASSERT_FAIL();
  return sound;
}

// Swaps rows and columns of an 8 x 8 byte matrix held as eight little-endian words.
void Transpose8x8(uint64_t rows[8]) {
  for (int r = 0; r < 4; ++r) {
    const uint64_t t = ((rows[r] >> 32) ^ rows[r + 4]) & 0x00000000FFFFFFFFull;
    rows[r] ^= t << 32;
    rows[r + 4] ^= t;
  }
  for (int r : {0, 1, 4, 5}) {
    const uint64_t t = ((rows[r] >> 16) ^ rows[r + 2]) & 0x0000FFFF0000FFFFull;
    rows[r] ^= t << 16;
    rows[r + 2] ^= t;
  }
  for (int r : {0, 2, 4, 6}) {
    const uint64_t t = ((rows[r] >> 8) ^ rows[r + 1]) & 0x00FF00FF00FF00FFull;
    rows[r] ^= t << 8;
    rows[r + 1] ^= t;
  }
}

#ifdef __SSE2__
// Sixteen records' bytes i..i + 7 from eight planes: three rounds of interleaving turn eight rows of
// sixteen plane bytes into sixteen records of eight bytes.
void RestoreSixteenRecords(const char* planes, int64_t count, int64_t size, int64_t i, int64_t j,
                           char* records) {
  __m128i row[8];
  for (int r = 0; r < 8; ++r)
    row[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes + (i + r) * count + j));
  __m128i pairs[8], quads[8];
  for (int r = 0; r < 4; ++r) {
    pairs[2 * r] = _mm_unpacklo_epi8(row[2 * r], row[2 * r + 1]);
    pairs[2 * r + 1] = _mm_unpackhi_epi8(row[2 * r], row[2 * r + 1]);
  }
  for (int h = 0; h < 2; ++h) {
    const int p = 4 * h;  // planes 0..3, then 4..7
    quads[4 * h] = _mm_unpacklo_epi16(pairs[p], pairs[p + 2]);
    quads[4 * h + 1] = _mm_unpackhi_epi16(pairs[p], pairs[p + 2]);
    quads[4 * h + 2] = _mm_unpacklo_epi16(pairs[p + 1], pairs[p + 3]);
    quads[4 * h + 3] = _mm_unpackhi_epi16(pairs[p + 1], pairs[p + 3]);
  }
  for (int q = 0; q < 4; ++q) {
    // Records 4q .. 4q + 3, two to a register.
    const __m128i low = _mm_unpacklo_epi32(quads[q], quads[q + 4]);
    const __m128i high = _mm_unpackhi_epi32(quads[q], quads[q + 4]);
    char* at = records + (j + 4 * q) * size + i;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + size), _mm_srli_si128(low, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 2 * size), high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 3 * size), _mm_srli_si128(high, 8));
  }
}

// The same interleaving in both halves of AVX2 registers: thirty-two records at once.
__attribute__((target("avx2"))) void RestoreThirtyTwoRecords(const char* planes, int64_t count, int64_t size,
                                                             int64_t i, int64_t j, char* records) {
  __m256i row[8];
  for (int r = 0; r < 8; ++r)
    row[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(planes + (i + r) * count + j));
  __m256i pairs[8], quads[8];
  for (int r = 0; r < 4; ++r) {
    pairs[2 * r] = _mm256_unpacklo_epi8(row[2 * r], row[2 * r + 1]);
    pairs[2 * r + 1] = _mm256_unpackhi_epi8(row[2 * r], row[2 * r + 1]);
  }
  for (int h = 0; h < 2; ++h) {
    const int p = 4 * h;
    quads[4 * h] = _mm256_unpacklo_epi16(pairs[p], pairs[p + 2]);
    quads[4 * h + 1] = _mm256_unpackhi_epi16(pairs[p], pairs[p + 2]);
    quads[4 * h + 2] = _mm256_unpacklo_epi16(pairs[p + 1], pairs[p + 3]);
    quads[4 * h + 3] = _mm256_unpackhi_epi16(pairs[p + 1], pairs[p + 3]);
  }
  for (int q = 0; q < 4; ++q) {
    const __m256i low = _mm256_unpacklo_epi32(quads[q], quads[q + 4]);
    const __m256i high = _mm256_unpackhi_epi32(quads[q], quads[q + 4]);
    // The low halves hold records 4q .. 4q + 3, the high halves the same sixteen further on.
    for (int half = 0; half < 2; ++half) {
      const __m128i l = half ? _mm256_extracti128_si256(low, 1) : _mm256_castsi256_si128(low);
      const __m128i hi = half ? _mm256_extracti128_si256(high, 1) : _mm256_castsi256_si128(high);
      char* at = records + (j + 16 * half + 4 * q) * size + i;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at), l);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at + size), _mm_srli_si128(l, 8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 2 * size), hi);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 3 * size), _mm_srli_si128(hi, 8));
    }
  }
}
#endif

// Records first..last - 1, bytes i..i + 7, from eight planes: thirty-two or sixteen records at a time
// where the processor interleaves bytes, then eight at a time as 8 x 8 tiles.
void RestoreEightPlanes(const char* planes, int64_t count, int64_t size, int64_t i, int64_t first,
                        int64_t last, char* records) {
  int64_t j = first;
#ifdef __SSE2__
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    for (; j + 32 <= last; j += 32) RestoreThirtyTwoRecords(planes, count, size, i, j, records);
  for (; j + 16 <= last; j += 16) RestoreSixteenRecords(planes, count, size, i, j, records);
#endif
  for (; j + 8 <= last; j += 8) {
    uint64_t tile[8];
    for (int r = 0; r < 8; ++r) std::memcpy(&tile[r], planes + (i + r) * count + j, 8);
    Transpose8x8(tile);
    for (int k = 0; k < 8; ++k) std::memcpy(records + (j + k) * size + i, &tile[k], 8);
  }
  for (; j < last; ++j) {
    for (int r = 0; r < 8; ++r) records[j * size + i + r] = planes[(i + r) * count + j];
  }
}

// Plane i holds byte i of every record in record order. Records are restored a block at a time so that
// both the planes read and the records written stay in the cache.
void RestoreRecords(const char* planes, int64_t count, int64_t size, char* records) {
  constexpr int64_t kBlock = 256;
  for (int64_t first = 0; first < count; first += kBlock) {
    const int64_t last = std::min(count, first + kBlock);
    int64_t i = 0;
    for (; i + 8 <= size; i += 8) RestoreEightPlanes(planes, count, size, i, first, last, records);
    for (; i < size; ++i) {
      const char* plane = planes + i * count;
      char* column = records + i;
      for (int64_t j = first; j < last; ++j) column[j * size] = plane[j];
    }
  }
}

}  // namespace

unsigned int getul(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return (static_cast<unsigned int>(b[0]) << 24) | (static_cast<unsigned int>(b[1]) << 16) |
         (static_cast<unsigned int>(b[2]) << 8) | static_cast<unsigned int>(b[3]);
}

int Unzip3LC(const char* in, int inLength, char*& out) {
  return Unzip3LC(in, inLength, out, VZUnpackSteps::kBest);
}

int Unzip3LC(const char* in, int inLength, char*& out, VZUnpackSteps steps) {
  out = nullptr;
  if (!in || inLength < kUnzip3LCHeadSize || !SoundDecodedLength(getul(in), inLength)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  const int64_t decoded = getul(in);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(decoded) + 1]);
  if (!buffer) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  buffer[decoded] = 0;
  C3LCWriter writer(buffer.get(), decoded);
  if (!Decode3LC(reinterpret_cast<const unsigned char*>(in), inLength, writer, steps)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  out = buffer.release();
  return static_cast<int>(decoded);
}

CVZUnzip::CVZUnzip() = default;
CVZUnzip::~CVZUnzip() = default;

CVZSmartBuffer* CVZUnzip::UnzipBuffer(const unsigned char* data, int length) {
  if (!data || length < 0) return nullptr;
  // A packed file is restored straight from the caller's bytes into the one buffer it needs; anything
  // else, and a packed file that fails a check, is copied as received.
  if (length >= kAnswerFileMinSize) {
    m_pFileFlag = std::make_unique<MobileDbFileFlag>();
    m_pFileFlag->CopyFromMem(data, kAnswerFileMinSize);
    if (m_pFileFlag->IsVer(3, -1)) {
      if (CVZSmartBuffer* restored = Restore(data, length)) return restored;
    }
  }
  auto* buffer = new CVZSmartBuffer(kVZSmartBufferMinStep);
  if (length > 0 && !buffer->Append(reinterpret_cast<const char*>(data), length)) {
    delete buffer;
    return nullptr;
  }
  return buffer;
}

CVZSmartBuffer* CVZUnzip::Restore(const unsigned char* file, int length) {
  CPackedLayout layout;
  if (!LocatePacked(file, length, *m_pFileFlag, layout)) return nullptr;
  const int64_t total = layout.nHead + layout.nBody + kUnpackTrailerSize;
  // A new buffer is all zero, the trailer included.
  std::unique_ptr<CVZSmartBuffer> buffer(new (std::nothrow) CVZSmartBuffer(static_cast<int>(total)));
  if (!buffer || buffer->GetMaxLen() < total || !buffer->SetLength(static_cast<int>(total))) {
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  std::memcpy(buffer->GetBuffer(), file, static_cast<size_t>(layout.nHead));
  if (layout.nBody > 0) {
    // The planes are decoded in order into a buffer of their own, then moved into the records a block at a
    // time: written straight into the records, every decoded byte would land on another cache line. The
    // buffer is kept per thread for answers of ordinary size, so its pages are not faulted in every time.
    thread_local std::vector<char> kept;
    std::vector<char> once;
    std::vector<char>& planes = layout.nBody <= kKeptPlanesSize ? kept : once;
    if (static_cast<int64_t>(planes.size()) < layout.nBody) {
      planes.clear();
      planes.shrink_to_fit();
      try {
        planes.resize(static_cast<size_t>(layout.nBody));
      } catch (const std::bad_alloc&) {
        VZ_ASSERT_FAIL();
        return nullptr;
      }
    }
    C3LCWriter writer(planes.data(), layout.nBody);
    if (!Decode3LC(layout.pStream, layout.nPacked, writer)) {
      VZ_ASSERT_FAIL();
      return nullptr;
    }
    RestoreRecords(planes.data(), layout.nCount, layout.nSize, buffer->GetBuffer() + layout.nHead);
  }
  return buffer.release();
}

int CVZUnzip::InitFileInfo(CVZSmartBuffer* buffer) {
  if (!buffer || buffer->GetBufferLen() < kAnswerFileMinSize) return 0;
  m_pFileFlag = std::make_unique<MobileDbFileFlag>();
  // Only the head fields are read here; the file itself stays in the buffer.
  if (!m_pFileFlag->CopyFromMem(reinterpret_cast<const unsigned char*>(buffer->GetBuffer()),
                                kAnswerFileMinSize)) {
    return 0;
  }
  UnZip(buffer);
  return 1;
}

int CVZUnzip::UnZip(CVZSmartBuffer* buffer) {
  if (!buffer || !m_pFileFlag || !m_pFileFlag->IsVer(3, -1)) return 0;
  CPackedLayout layout;
  if (!LocatePacked(reinterpret_cast<const unsigned char*>(buffer->GetBuffer()), buffer->GetBufferLen(),
                    *m_pFileFlag, layout)) {
    return 0;
  }
  std::unique_ptr<char[]> planes;
  if (layout.nBody > 0) {
    char* decoded = nullptr;
    const int n =
        Unzip3LC(reinterpret_cast<const char*>(layout.pStream), static_cast<int>(layout.nPacked), decoded);
    planes.reset(decoded);
    if (n != layout.nBody) {
      VZ_ASSERT_FAIL();
      return 0;
    }
  }
  // The head stays where it is; the body and trailer are written over the packed bytes, which are no
  // longer needed, so growing the buffer carries only the head along. When memory runs out the file
  // stays as received.
  const int64_t total = layout.nHead + layout.nBody + kUnpackTrailerSize;
  if (total > buffer->GetMaxLen()) {
    const int received = buffer->GetBufferLen();
    buffer->SetLength(static_cast<int>(layout.nHead));
    if (!buffer->ReAllocBuffer(static_cast<int>(total - buffer->GetMaxLen()))) {
      buffer->SetLength(received);
      VZ_ASSERT_FAIL();
      return 0;
    }
  }
  if (!buffer->SetLength(static_cast<int>(total))) return 0;
  if (planes) RestoreRecords(planes.get(), layout.nCount, layout.nSize, buffer->GetBuffer() + layout.nHead);
  std::memset(buffer->GetBuffer() + layout.nHead + layout.nBody, 0, kUnpackTrailerSize);
  return 1;
}
