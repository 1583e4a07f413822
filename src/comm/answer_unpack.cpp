#include "comm/answer_unpack.h"

#include <algorithm>
#include <cstring>
#include <new>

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

 private:
  const unsigned char* m_pIn;
  int64_t m_nLength;
  int64_t m_nPos = 0;
  unsigned char m_nFlag = 0;
  int m_nBitsLeft = kUnzip3LCFlagBits;
};

// Output that stores only up to its decoded length.
class C3LCWriter {
 public:
  C3LCWriter(char* out, int64_t size) : m_pOut(out), m_nSize(size) {}

  void Put(unsigned char b) {
    if (m_nWritten < m_nSize) m_pOut[m_nWritten++] = static_cast<char>(b);
  }
  void Run(unsigned char b, int64_t count) {
    int64_t n = std::min(count, m_nSize - m_nWritten);
    if (n <= 0) return;
    std::memset(m_pOut + m_nWritten, b, static_cast<size_t>(n));
    m_nWritten += n;
  }
  bool Full() const { return m_nWritten >= m_nSize; }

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

bool DecodeUnits(C3LCReader& in, C3LCWriter& out, unsigned char current) {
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

// Plane i holds byte i of every record in record order. Records are restored a block at a time so that
// both the planes read and the records written stay in the cache.
void RestoreRecords(const char* planes, int64_t count, int64_t size, char* records) {
  constexpr int64_t kBlock = 256;
  for (int64_t first = 0; first < count; first += kBlock) {
    const int64_t last = std::min(count, first + kBlock);
    for (int64_t i = 0; i < size; ++i) {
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
  out = nullptr;
  if (!in || inLength < kUnzip3LCHeadSize) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  const int64_t decoded = getul(in);
  if (decoded == 0 || decoded > kUnpackMaxSize ||
      decoded > static_cast<int64_t>(inLength) * kUnzip3LCMaxExpansion) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(decoded) + 1]);
  if (!buffer) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  buffer[decoded] = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(in);
  C3LCReader reader(bytes, inLength);
  reader.SetFlag(bytes[kUnzip3LCOffsetFirstFlag]);
  reader.Seek(kUnzip3LCHeadSize);
  C3LCWriter writer(buffer.get(), decoded);
  const unsigned char first = bytes[kUnzip3LCOffsetFirstByte];
  writer.Put(first);
  if (!DecodeUnits(reader, writer, first) || reader.Position() != inLength) {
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
  auto* buffer = new CVZSmartBuffer(kVZSmartBufferMinStep);
  if (length > 0 && !buffer->Append(reinterpret_cast<const char*>(data), length)) {
    delete buffer;
    return nullptr;
  }
  InitFileInfo(buffer);
  return buffer;
}

int CVZUnzip::InitFileInfo(CVZSmartBuffer* buffer) {
  if (!buffer || buffer->GetBufferLen() < kAnswerFileMinSize) return 0;
  m_pFileFlag = std::make_unique<MobileDbFileFlag>();
  if (!m_pFileFlag->CopyFromMem(reinterpret_cast<const unsigned char*>(buffer->GetBuffer()),
                                buffer->GetBufferLen())) {
    return 0;
  }
  UnZip(buffer);
  return 1;
}

int CVZUnzip::UnZip(CVZSmartBuffer* buffer) {
  if (!buffer || !m_pFileFlag || !m_pFileFlag->IsVer(3, -1)) return 0;
  const int64_t length = buffer->GetBufferLen();
  const auto* file = reinterpret_cast<const unsigned char*>(buffer->GetBuffer());
  const int64_t head = m_pFileFlag->m_nHeadSize;
  const int64_t count = m_pFileFlag->m_nRecordCount;
  const int64_t size = m_pFileFlag->m_nRecordSize;
  const int64_t body = count * size;
  // The packed length must lie inside the file, behind a head at least as long as its fixed fields.
  if (head < kAnswerFileHeadSize || head + kUnpackLengthFieldSize > length || body > kUnpackMaxSize) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  const int64_t packed = VZReadLE32(file + head);
  if (packed > length - head - kUnpackLengthFieldSize) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // An answer without records packs to the bare stream head with a decoded length of 0.
  const char* stream = reinterpret_cast<const char*>(file + head + kUnpackLengthFieldSize);
  if (body == 0) {
    if (packed != kUnzip3LCHeadSize || getul(stream) != 0) {
      VZ_ASSERT_FAIL();
      return 0;
    }
    if (!buffer->SetLength(static_cast<int>(head + kUnpackTrailerSize))) return 0;
    std::memset(buffer->GetBuffer() + head, 0, kUnpackTrailerSize);
    return 1;
  }
  char* planes = nullptr;
  const int64_t decoded = Unzip3LC(stream, static_cast<int>(packed), planes);
  std::unique_ptr<char[]> owned(planes);
  if (decoded == 0 || decoded != body) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // The head stays where it is; the body and trailer are written over the packed bytes, which are no
  // longer needed. Growing first leaves the file as received when memory runs out.
  const int64_t total = head + body + kUnpackTrailerSize;
  if (total > buffer->GetMaxLen() && !buffer->ReAllocBuffer(static_cast<int>(total - buffer->GetMaxLen()))) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  if (!buffer->SetLength(static_cast<int>(total))) return 0;
  RestoreRecords(planes, count, size, buffer->GetBuffer() + head);
  std::memset(buffer->GetBuffer() + head + body, 0, kUnpackTrailerSize);
  return 1;
}
