// Little-endian fields of files and packets, read and written byte by byte so that any alignment works.
#pragma once

#include <cstdint>
#include <string>

// Built on unsigned bytes, so a value of 0x80 or more is not sign-extended into the upper half.
// The bytes 34 12 read as 0x1234 whatever the host's own byte order.
inline uint16_t VZReadLE16(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t VZReadLE32(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  // Each byte is widened before its shift: as a promoted int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
inline void VZWriteLE16(void* p, uint16_t v) {
  auto* b = static_cast<unsigned char*>(p);
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
}
inline void VZWriteLE32(void* p, uint32_t v) {
  auto* b = static_cast<unsigned char*>(p);
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
  b[2] = static_cast<unsigned char>(v >> 16);
  b[3] = static_cast<unsigned char>(v >> 24);
}

inline void VZAppendLE16(std::string& out, uint16_t v) {
  char b[2];
  VZWriteLE16(b, v);
  out.append(b, 2);
}

inline int16_t VZReadLE16s(const void* p) {
  // The cast keeps the bit pattern: FF FF reads as 65535 and becomes -1.
  return static_cast<int16_t>(VZReadLE16(p));
}
inline int32_t VZReadLE32s(const void* p) {
  return static_cast<int32_t>(VZReadLE32(p));
}
