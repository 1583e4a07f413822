// A bounded little-endian cursor over one segment of an answer file: every read checks that its bytes lie
// inside the segment (64-bit arithmetic, so no count can wrap) and fails without moving when they do not.
#pragma once

#include <cstdint>
#include <cstring>

#include "kit/vz_string.h"

class CVZAnswerCursor {
 public:
  // Reads bytes [pos, end) of data.
  CVZAnswerCursor(const unsigned char* data, int64_t end, int64_t pos)
      : m_pData(data), m_nEnd(end), m_nPos(pos) {}

  const unsigned char* Data() const { return m_pData; }
  int64_t Pos() const { return m_nPos; }
  int64_t End() const { return m_nEnd; }
  void SetPos(int64_t pos) { m_nPos = pos; }
  bool AtEnd() const { return m_nPos >= m_nEnd; }
  // Whether n more bytes lie inside the segment.
  bool Has(int64_t n) const {
    return m_pData && n >= 0 && m_nPos >= 0 && m_nPos <= m_nEnd && n <= m_nEnd - m_nPos;
  }

  bool Skip(int64_t n) {
    if (!Has(n)) return false;
    m_nPos += n;
    return true;
  }
  bool U8(uint8_t& v) {
    if (!Has(1)) return false;
    v = m_pData[m_nPos++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (!Has(2)) return false;
    v = static_cast<uint16_t>(m_pData[m_nPos] | (m_pData[m_nPos + 1] << 8));
    m_nPos += 2;
    return true;
  }
  bool S16(int16_t& v) {
    uint16_t u = 0;
    if (!U16(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
  }
  bool U32(uint32_t& v) {
    if (!Has(4)) return false;
    v = Word32(m_pData + m_nPos);
    m_nPos += 4;
    return true;
  }
  bool S32(int32_t& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool F64(double& v) {
    if (!Has(8)) return false;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | m_pData[m_nPos + i];
    std::memcpy(&v, &bits, sizeof v);
    m_nPos += 8;
    return true;
  }
  // Replaces out with n UTF-16 units (n <= 0 gives an empty text and reads nothing).
  bool Units(int64_t n, CVZString16& out) {
    out.Empty();
    if (n <= 0) return true;
    if (n > (INT32_MAX / 2) || !Has(n * 2)) return false;
    out.SetLength(static_cast<int>(n));
    unsigned short* units = out.Ptr();
    if (!units) return false;
    const unsigned char* p = m_pData + m_nPos;
    for (int64_t i = 0; i < n; ++i) units[i] = static_cast<unsigned short>(p[2 * i] | (p[2 * i + 1] << 8));
    m_nPos += n * 2;
    return true;
  }

  static uint32_t Word32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }
  static uint16_t Word16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

 private:
  const unsigned char* m_pData;
  int64_t m_nEnd;
  int64_t m_nPos;
};
