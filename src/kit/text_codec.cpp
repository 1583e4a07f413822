/*
 * Every conversion ends in Convert, which opens an iconv handle, runs the input through it and
 * hands over the result once everything has succeeded. The two charset functions sit around it and
 * translate between 16-bit units and UTF-16LE bytes, one for each direction. The GB18030 and UTF-8
 * functions just supply a charset name.
 */
#include "kit/text_codec.h"

#include <errno.h>
#include <iconv.h>

#include <vector>

#include "kit/vz_string.h"

namespace {

// Our UTF-16 side is always spelled with its byte order, so iconv neither writes nor expects a BOM.
constexpr char kUtf16Charset[] = "UTF-16LE";
constexpr char kGB18030Charset[] = "GB18030";
constexpr char kUtf8Charset[] = "UTF-8";

class IconvHandle {
 public:
  // A null charset name takes the same value iconv_open returns on failure, so IsOpen covers both
  // cases.
  IconvHandle(const char* to, const char* from)
      : m_cd(to && from ? iconv_open(to, from) : reinterpret_cast<iconv_t>(-1)) {}
  ~IconvHandle() {
    if (IsOpen()) iconv_close(m_cd);
  }
  // Copying is barred because two owners would close the same descriptor twice.
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return m_cd; }

 private:
  iconv_t m_cd;
};

// Converts the whole input or nothing: any invalid, truncated or unencodable sequence fails.
int Convert(const char* to, const char* from, const char* in, size_t inLen, std::string& out) {
  out.clear();
  // Empty input succeeds before the charset name is looked at.
  if (inLen == 0) return 1;
  if (!in) return 0;
  IconvHandle cd(to, from);
  if (!cd.IsOpen()) return 0;
  // This is a first guess, not a limit: 10 input bytes get 36 bytes of room, and the loop doubles
  // it when needed.
  std::string buffer(inLen * 2 + 16, '\0');
  char* inPtr = const_cast<char*>(in);
  size_t inLeft = inLen;
  size_t produced = 0;
  bool flushing = false;
  for (;;) {
    // The pointer is rebuilt from the offset in each round, since resizing may have moved the
    // buffer.
    char* outPtr = buffer.data() + produced;
    size_t outLeft = buffer.size() - produced;
    size_t r = flushing ? iconv(cd.Get(), nullptr, nullptr, &outPtr, &outLeft)
                        : iconv(cd.Get(), &inPtr, &inLeft, &outPtr, &outLeft);
    produced = static_cast<size_t>(outPtr - buffer.data());
    if (r == static_cast<size_t>(-1)) {
      if (errno != E2BIG) return 0;  // EILSEQ: invalid or unencodable; EINVAL: truncated at the end
      // iconv has already advanced inPtr and inLeft past what it converted, so the next round
      // resumes there with more room.
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // A non-zero count means iconv substituted something: not a faithful conversion.
    if (r != 0) return 0;
    if (!flushing) {
      // Once the input is used up, one more call with null input writes out whatever the converter
      // still holds; it can also run out of room and be repeated.
      flushing = true;
      continue;
    }
    break;
  }
  buffer.resize(produced);
  out.swap(buffer);
  return 1;
}

}  // namespace

int VZCharsetToString16(const char* charset, const char* data, int len, CVZString16& out) {
  out.Empty();
  if (len < 0 || (!data && len > 0)) return 0;
  std::string bytes;
  if (!Convert(kUtf16Charset, charset, data, static_cast<size_t>(len), bytes)) return 0;
  if (bytes.size() % 2 != 0) return 0;
  int n = static_cast<int>(bytes.size() / 2);
  if (n == 0) return 1;
  std::vector<unsigned short> units(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The low byte comes first whatever the host's byte order: 2D 4E becomes 0x4E2D. The unsigned
    // casts stop bytes from 0x80 up from being sign-extended into the other half.
    units[i] = static_cast<unsigned short>(static_cast<unsigned char>(bytes[2 * i]) |
                                           (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  out.Copy(units.data(), n);
  return out.Ptr() ? 1 : 0;
}

int VZString16ToCharset(const char* charset, const unsigned short* units, int n, std::string& out) {
  out.clear();
  if (n < 0 || (!units && n > 0)) return 0;
  std::string bytes(static_cast<size_t>(n) * 2, '\0');
  for (int i = 0; i < n; ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  return Convert(charset, kUtf16Charset, bytes.data(), bytes.size(), out);
}

int VZGB18030ToString16(const char* data, int len, CVZString16& out) {
  return VZCharsetToString16(kGB18030Charset, data, len, out);
}

int VZString16ToGB18030(const unsigned short* units, int n, std::string& out) {
  return VZString16ToCharset(kGB18030Charset, units, n, out);
}

int VZString16ToGB18030(const CVZString16& in, std::string& out) {
  return VZString16ToGB18030(in.Ptr(), in.GetLength(), out);
}

int VZUTF8ToString16(const char* data, int len, CVZString16& out) {
  return VZCharsetToString16(kUtf8Charset, data, len, out);
}

int VZString16ToUTF8(const unsigned short* units, int n, std::string& out) {
  return VZString16ToCharset(kUtf8Charset, units, n, out);
}

int VZString16ToUTF8(const CVZString16& in, std::string& out) {
  return VZString16ToUTF8(in.Ptr(), in.GetLength(), out);
}
