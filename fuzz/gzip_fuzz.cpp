// Feeds arbitrary bytes to the gzip reader the downloads (stock lists, letters, indicator files) pass
// through. Inflated content never exceeds the cap; the same content comes out under a cap of exactly its
// size and none under one byte less; the convenience form agrees with Inflate.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  constexpr size_t kCap = size_t{1} << 22;
  std::string out = "stale";
  const VZUncompressResult result = VZUncompresser::Inflate(bytes, out, kCap);
  const std::optional<std::string> content = VZUncompresser::uncompressData(bytes, kCap);
  switch (result) {
    case VZUncompressResult::kNotCompressed:
      if (VZUncompresser::IsCompressData(bytes) || !content || *content != bytes) __builtin_trap();
      break;
    case VZUncompressResult::kFailed:
      if (!out.empty() || content) __builtin_trap();
      break;
    case VZUncompressResult::kInflated: {
      if (out.size() > kCap || !content || *content != out) __builtin_trap();
      std::string exact;
      if (VZUncompresser::Inflate(bytes, exact, out.size()) != VZUncompressResult::kInflated || exact != out)
        __builtin_trap();
      if (!out.empty()) {
        std::string under;
        if (VZUncompresser::Inflate(bytes, under, out.size() - 1) != VZUncompressResult::kFailed ||
            !under.empty())
          __builtin_trap();
      }
      break;
    }
  }
  return 0;
}
