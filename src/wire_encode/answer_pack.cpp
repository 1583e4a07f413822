#include "wire_encode/answer_pack.h"

#include <cstdint>
#include <vector>

#include "comm/answer_unpack.h"
#include "comm/packet_head.h"
#include "kit/smart_buffer.h"

C3LCBitWriter::C3LCBitWriter(std::vector<unsigned char>& out) : m_out(out) {
  Reserve();
}

void C3LCBitWriter::Bit(int bit) {
  if (bit) m_out[m_nFlagPos] |= static_cast<unsigned char>(0x80 >> m_nBits);
  if (++m_nBits == kUnzip3LCFlagBits) Reserve();
}

void C3LCBitWriter::Bits(int value, int n) {
  for (int i = n - 1; i >= 0; --i) Bit((value >> i) & 1);
}

void C3LCBitWriter::Byte(unsigned char b) {
  m_out.push_back(b);
}

void C3LCBitWriter::Count(int count) {
  if (count < kUnzip3LCLongCountFlag) {
    Byte(static_cast<unsigned char>(count));
  } else {
    Byte(static_cast<unsigned char>(kUnzip3LCLongCountFlag + (count >> 8)));
    Byte(static_cast<unsigned char>(count & 0xFF));
  }
}

void C3LCBitWriter::Extension(int64_t copies) {
  if (copies == 0) {
    Bit(0);
  } else if (copies <= 3) {
    Bit(1);
    Bits(static_cast<int>(copies - 1), 2);
  } else if (copies <= 7) {
    Bits(0b1110, 4);
    Bits(static_cast<int>(copies - 4), 2);
  } else if (copies < kUnzip3LCExtensionMax) {
    Bits(0b1111, 4);
    Bits(static_cast<int>(copies - 8), 2);
  } else {
    Bits(0b111111, 6);
    int64_t rest = copies - kUnzip3LCExtensionMax;
    while (rest >= kUnzip3LCMaxCount) {
      Count(kUnzip3LCMaxCount);
      rest -= kUnzip3LCMaxCount;
    }
    Count(static_cast<int>(rest));
  }
}

void C3LCBitWriter::Reserve() {
  m_nFlagPos = m_out.size();
  m_out.push_back(0);
  m_nBits = 0;
}

namespace {

int64_t RunLength(const unsigned char* p, int64_t from, int64_t end, unsigned char b) {
  int64_t i = from;
  while (i < end && p[i] == b) ++i;
  return i - from;
}

void Encode(const unsigned char* in, int64_t n, std::vector<unsigned char>& out) {
  out.reserve(out.size() + static_cast<size_t>(n / 2) + 64);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(n >> shift));
  C3LCBitWriter writer(out);
  unsigned char current = in[0];
  writer.Byte(current);
  int64_t i = 1;
  while (i < n) {
    if (in[i] == current) {
      int64_t run = RunLength(in, i, n, current);
      writer.Bits(0b11, 2);
      writer.Extension(run - 1);
      i += run;
      continue;
    }
    int64_t run = RunLength(in, i, n, in[i]);
    if (run >= 2) {
      current = in[i];
      writer.Bits(0b10, 2);
      writer.Byte(current);
      writer.Extension(run - 2);
      i += run;
      continue;
    }
    // A literal pair; a last single byte is padded, and the decoder stores only up to its length.
    writer.Bit(0);
    writer.Byte(in[i]);
    current = i + 1 < n ? in[i + 1] : 0;
    writer.Byte(current);
    i += 2;
  }
}

int AppendBytes(const std::vector<unsigned char>& bytes, CVZSmartBuffer& out) {
  return out.Append(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

}  // namespace

int VZPack3LC(const char* in, int length, CVZSmartBuffer& out) {
  if (!in || length < 1 || length > kUnpackMaxSize) return 0;
  std::vector<unsigned char> stream;
  Encode(reinterpret_cast<const unsigned char*>(in), length, stream);
  return AppendBytes(stream, out);
}

int VZPackAnswerFile(const char* file, int length, CVZSmartBuffer& out) {
  if (!file || length < kAnswerFileHeadSize) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file);
  const int64_t head = VZReadLE16(bytes + kAnswerHeadOffsetHeadSize);
  const int64_t count = VZReadLE32(bytes + kAnswerHeadOffsetRecordCount);
  const int64_t size = VZReadLE16(bytes + kAnswerHeadOffsetRecordSize);
  const int64_t body = count * size;
  if (head < kAnswerFileHeadSize || body > kUnpackMaxSize || head + body > length) return 0;
  std::vector<unsigned char> planes(static_cast<size_t>(body));
  for (int64_t j = 0; j < count; ++j) {
    const unsigned char* record = bytes + head + j * size;
    for (int64_t i = 0; i < size; ++i) planes[static_cast<size_t>(i * count + j)] = record[i];
  }
  std::vector<unsigned char> packed(bytes, bytes + head);
  packed.resize(packed.size() + kUnpackLengthFieldSize);
  if (body > 0) {
    Encode(planes.data(), body, packed);
  } else {
    // No records: a decoded length of 0, the flag byte and the unused first byte.
    packed.resize(packed.size() + kUnzip3LCHeadSize, 0);
  }
  VZWriteLE32(packed.data() + head, static_cast<uint32_t>(packed.size() - head - kUnpackLengthFieldSize));
  return AppendBytes(packed, out);
}
