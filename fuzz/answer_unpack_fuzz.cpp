// Feeds arbitrary bytes to the version-3 answer unpacking the way a server's file answer arrives: as a
// whole answer file through CVZUnzip (both ways, which must agree) and as a bare 3LC stream. A restored
// file must have the shape its head promises, and packing the bytes must decode back to them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "comm/answer_unpack.h"
#include "comm/packet_head.h"
#include "kit/smart_buffer.h"
#include "wire_encode/answer_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const int length = static_cast<int>(size);
  static const uint8_t kNothing = 0;
  const uint8_t* bytes = size ? data : &kNothing;

  CVZUnzip unzip;
  std::unique_ptr<CVZSmartBuffer> file(unzip.UnzipBuffer(bytes, length));
  if (!file) __builtin_trap();
  const bool same = file->GetBufferLen() == length && std::memcmp(file->GetBuffer(), bytes, size) == 0;
  if (!same) {
    // Restored: the head unchanged, then exactly the records and the zero trailer.
    const int64_t head = VZReadLE16(bytes + kAnswerHeadOffsetHeadSize);
    const int64_t body = static_cast<int64_t>(VZReadLE32(bytes + kAnswerHeadOffsetRecordCount)) *
                         VZReadLE16(bytes + kAnswerHeadOffsetRecordSize);
    if (file->GetBufferLen() != head + body + kUnpackTrailerSize) __builtin_trap();
    if (std::memcmp(file->GetBuffer(), bytes, static_cast<size_t>(head)) != 0) __builtin_trap();
    static const char kZero[kUnpackTrailerSize] = {};
    if (std::memcmp(file->GetBuffer() + head + body, kZero, kUnpackTrailerSize) != 0) __builtin_trap();
  }

  // The two steps on a buffer holding the bytes give the same file.
  CVZSmartBuffer held;
  if (size) held.Append(reinterpret_cast<const char*>(bytes), length);
  CVZUnzip steps;
  steps.InitFileInfo(&held);
  if (held.GetBufferLen() != file->GetBufferLen() ||
      std::memcmp(held.GetBuffer(), file->GetBuffer(), static_cast<size_t>(held.GetBufferLen())) != 0) {
    __builtin_trap();
  }

  char* out = nullptr;
  const int decoded = Unzip3LC(reinterpret_cast<const char*>(bytes), length, out);
  if ((decoded > 0) != (out != nullptr) || decoded > kUnpackMaxSize) __builtin_trap();
  delete[] out;

  if (size > 0) {
    CVZSmartBuffer packed;
    if (!VZPack3LC(reinterpret_cast<const char*>(bytes), length, packed)) __builtin_trap();
    char* back = nullptr;
    const int n = Unzip3LC(packed.GetBuffer(), packed.GetBufferLen(), back);
    if (n != length || std::memcmp(back, bytes, size) != 0) __builtin_trap();
    delete[] back;
  }
  return 0;
}
