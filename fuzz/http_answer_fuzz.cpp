// Feeds arbitrary bytes to the HTTP gateway's answer reader as a socket gathers them: the whole input and
// every prefix at a few cut points the input chooses. A verdict once given must hold as more bytes come
// (a complete answer stays the same answer, a refused one stays refused), and a body lies inside the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/http_transport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int length = static_cast<int>(bytes.size());
  const VZHttpAnswerCut whole = VZCutHttpAnswer(bytes.data(), length);
  if (whole.nResult == kHttpAnswerComplete && (whole.nBodyOffset < 0 || whole.nContentLength < 0 ||
                                               whole.nBodyOffset + whole.nContentLength > length))
    __builtin_trap();

  // A small limit reads the same head; only the body's allowance differs.
  const VZHttpAnswerCut small = VZCutHttpAnswer(bytes.data(), length, 16);
  if (small.nResult == kHttpAnswerComplete &&
      (whole.nResult != kHttpAnswerComplete || small.nContentLength != whole.nContentLength))
    __builtin_trap();

  for (int i = 0; i < 6; ++i) {
    const int at =
        length > 0 ? static_cast<int>((static_cast<uint32_t>(data[0]) * 131u + i * 977u) % length) : 0;
    const VZHttpAnswerCut prefix = VZCutHttpAnswer(bytes.data(), at);
    if (prefix.nResult == kHttpAnswerComplete &&
        (whole.nResult != kHttpAnswerComplete || whole.nBodyOffset != prefix.nBodyOffset ||
         whole.nContentLength != prefix.nContentLength))
      __builtin_trap();
    if (prefix.nResult == kHttpAnswerRefused && whole.nResult != kHttpAnswerRefused) __builtin_trap();
  }

  // The line reader the head goes through, on a copy it may write into.
  std::vector<char> line(bytes.begin(), bytes.end());
  const int used = CVZHttpSocket::GetLine(line.data(), length);
  if (used < 0 || used > length) __builtin_trap();
  return 0;
}
