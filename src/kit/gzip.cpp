/*
 * Recognises gzip data by its first three bytes and inflates it in memory with zlib, growing the
 * output string as needed and holding it to the caller's cap. uncompressData wraps Inflate, which
 * asks IsCompressData first, so plain content comes back as a copy. Inflate succeeds only when
 * zlib has reached the end of the stream and the total is within the cap; otherwise the output is
 * left empty.
 */
#include "kit/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

constexpr unsigned char kGzipMagic[] = {0x1F, 0x8B, 0x08};
// 15-bit window, +32: zlib recognises the gzip (or zlib) header itself.
constexpr int kInflateWindowBits = 32 + 15;
// Small inputs still grow in sensible steps.
constexpr size_t kMinGrowth = 4096;

}  // namespace

bool VZUncompresser::IsCompressData(std::string_view data) {
  return data.size() >= sizeof kGzipMagic && static_cast<unsigned char>(data[0]) == kGzipMagic[0] &&
         static_cast<unsigned char>(data[1]) == kGzipMagic[1] &&
         static_cast<unsigned char>(data[2]) == kGzipMagic[2];
}

VZUncompressResult VZUncompresser::Inflate(std::string_view data, std::string& out, size_t maxInflated) {
  out.clear();
  if (!IsCompressData(data)) return VZUncompressResult::kNotCompressed;
  // avail_in is an unsigned int, so the cast below would cut a longer size short.
  if (data.size() > UINT_MAX) return VZUncompressResult::kFailed;

  z_stream stream{};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  if (inflateInit2(&stream, kInflateWindowBits) != Z_OK) return VZUncompressResult::kFailed;

  // One byte past the cap tells a stream that fits exactly from one that goes on.
  const size_t limit = maxInflated < SIZE_MAX ? maxInflated + 1 : maxInflated;
  size_t half = data.size() / 2;
  out.resize(std::min(limit, data.size() + half));
  size_t produced = 0;
  bool ended = false;
  while (true) {
    if (produced == out.size()) {
      if (out.size() >= limit) break;
      // The buffer at least doubles: an input of 10000 bytes starts with 15000 bytes of room, then
      // gets 30000 and 60000, until limit clips the step.
      size_t growth = std::max({out.size(), half, kMinGrowth});
      out.resize(out.size() + std::min(growth, limit - out.size()));
    }
    size_t room = std::min<size_t>(out.size() - produced, UINT_MAX);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(room);
    int status = inflate(&stream, Z_SYNC_FLUSH);
    produced += room - stream.avail_out;
    if (status == Z_STREAM_END) {
      ended = true;
      break;
    }
    // Z_BUF_ERROR with room left means the input ran out: the stream is truncated.
    if (status != Z_OK) break;
  }
  bool closed = inflateEnd(&stream) == Z_OK;
  // With a cap of 100 the buffer may reach 101 bytes, and a stream of exactly 101 can still end
  // normally there, so the count is checked besides ended.
  if (!ended || !closed || produced > maxInflated) {
    out.clear();
    out.shrink_to_fit();
    return VZUncompressResult::kFailed;
  }
  out.resize(produced);
  return VZUncompressResult::kInflated;
}

std::optional<std::string> VZUncompresser::uncompressData(std::string_view data, size_t maxInflated) {
  std::string out;
  switch (Inflate(data, out, maxInflated)) {
    case VZUncompressResult::kNotCompressed:
      return std::string(data);
    case VZUncompressResult::kInflated:
      return out;
    case VZUncompressResult::kFailed:
      break;
  }
  return std::nullopt;
}
