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

// Output in decoding order straight into the records: decoded byte k is byte k / count of record
// k % count, so the byte planes land where the restored layout wants them without a second pass.
class CPlaneWriter {
 public:
  CPlaneWriter(char* records, int64_t count, int64_t size)
      : m_pRecords(records),
        m_pCursor(records),
        m_nSize(size),
        m_nCount(count),
        m_nLeft(count * size),
        m_nLeftInPlane(count) {}

  void Put(unsigned char b) {
    if (m_nLeft == 0) return;
    *m_pCursor = static_cast<char>(b);
    m_pCursor += m_nSize;
    --m_nLeft;
    if (--m_nLeftInPlane == 0) NextPlane();
  }
  void Run(unsigned char b, int64_t n) {
    n = std::min(n, m_nLeft);
    while (n > 0) {
      const int64_t m = std::min(n, m_nLeftInPlane);
      for (int64_t k = 0; k < m; ++k, m_pCursor += m_nSize) *m_pCursor = static_cast<char>(b);
      m_nLeft -= m;
      n -= m;
      m_nLeftInPlane -= m;
      if (m_nLeftInPlane == 0) NextPlane();
    }
  }
  bool Full() const { return m_nLeft == 0; }

 private:
  void NextPlane() {
    m_pCursor = m_pRecords + ++m_nPlane;
    m_nLeftInPlane = m_nCount;
  }

  char* m_pRecords;
  char* m_pCursor;
  int64_t m_nSize;
  int64_t m_nCount;
  int64_t m_nLeft;
  int64_t m_nLeftInPlane;
  int64_t m_nPlane = 0;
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
bool DecodeUnits(C3LCReader& in, Writer& out, unsigned char current) {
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
bool Decode3LC(const unsigned char* in, int64_t length, Writer& out) {
  C3LCReader reader(in, length);
  reader.SetFlag(in[kUnzip3LCOffsetFirstFlag]);
  reader.Seek(kUnzip3LCHeadSize);
  const unsigned char first = in[kUnzip3LCOffsetFirstByte];
  out.Put(first);
  return DecodeUnits(reader, out, first) && reader.Position() == length;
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
  if (!Decode3LC(reinterpret_cast<const unsigned char*>(in), inLength, writer)) {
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
    CPlaneWriter writer(buffer->GetBuffer() + layout.nHead, layout.nCount, layout.nSize);
    if (!Decode3LC(layout.pStream, layout.nPacked, writer)) {
      VZ_ASSERT_FAIL();
      return nullptr;
    }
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
