// VZUncompresser: recognises gzip data and inflates it with zlib, for downloaded lists, letters and
// indicator files. Stateless; usable from any thread. The inflated size is capped so that a small
// hostile download cannot exhaust memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Default cap on the inflated size of one download: 64 MiB, far above any list the servers send.
constexpr size_t kVZMaxInflatedSize = size_t{64} << 20;

enum class VZUncompressResult {
  kNotCompressed,  // empty or not gzip: the input is the content, nothing was written
  kInflated,       // out holds the whole inflated content
  kFailed,         // corrupt, truncated, or inflating past the cap; out is empty
};

class VZUncompresser {
 public:
  // True when the data begins with 1F 8B 08 (a gzip member using deflate).
  static bool IsCompressData(std::string_view data);

  // Inflates gzip data into out (replaced). The output starts at 1.5 times the input and grows
  // geometrically; a stream that would inflate to more than maxInflated bytes fails, as does one that ends
  // before its trailer.
  static VZUncompressResult Inflate(std::string_view data, std::string& out,
                                    size_t maxInflated = kVZMaxInflatedSize);

  // The content of data: a copy of data itself when it is empty or not gzip, the inflated bytes when it
  // is; nullopt when inflation fails.
  static std::optional<std::string> uncompressData(std::string_view data,
                                                   size_t maxInflated = kVZMaxInflatedSize);
};
