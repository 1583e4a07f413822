#include "server/sim_recorder.h"

namespace vzsim {

SimRecorder::~SimRecorder() {
  if (m_pFile) std::fclose(m_pFile);
}

int SimRecorder::Open(const std::string& path) {
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = std::fopen(path.c_str(), "ab");
  return m_pFile ? 1 : 0;
}

void SimRecorder::Record(const std::string& line) {
  if (!m_pFile) return;
  std::fwrite(line.data(), 1, line.size(), m_pFile);
  std::fputc('\n', m_pFile);
  std::fflush(m_pFile);
}

std::string HexOf(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0F]);
  }
  return hex;
}

std::string QuoteForRecord(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out.push_back(kDigits[c >> 4]);
          out.push_back(kDigits[c & 0x0F]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out += "\"";
  return out;
}

}  // namespace vzsim
