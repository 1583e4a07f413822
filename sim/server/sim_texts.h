// Text pieces the simulator's answers share: UTF-16 cell texts, two-decimal figures, and the node model's
// colour indexes that read on the client's white pages.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <string>

namespace vzsim {

// The value of name in a URL query ("a=1&b=2"); empty when absent.
inline std::string SimQueryValue(const std::string& query, const std::string& name) {
  size_t at = 0;
  while (at <= query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(at, end - at);
    if (pair.starts_with(name + "=")) return pair.substr(name.size() + 1);
    at = end + 1;
  }
  return std::string();
}

inline std::u16string U16(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
}

// The value with two decimals and an optional unit.
inline std::string Fixed(double value, const char* unit = "") {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f%s", value, unit);
  return text;
}

// Dark red, dark green and black of the node model, for texts on a white page.
constexpr uint8_t kWhitePageRed = 12, kWhitePageGreen = 13, kWhitePageBlack = 8;
// White, red, green and yellow of the node model, for texts on the dark quote pages.
constexpr uint8_t kDarkPageWhite = 0, kDarkPageRed = 1, kDarkPageGreen = 2, kDarkPageYellow = 3;

// A change on a white page: red above zero, green below.
inline uint8_t SimSignColour(double change) {
  if (change >= 0.000001) return kWhitePageRed;
  if (change <= -0.000001) return kWhitePageGreen;
  return kWhitePageBlack;
}

// A price against the previous close on a white page.
inline uint8_t ColourAgainst(double value, double preClose) {
  return SimSignColour(value - preClose);
}

// The text for an HTML or XML page or attribute: the markup characters and quotes as entities.
inline std::string MarkupEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace vzsim
