// What the page tests of the real program read back: the component instance that asked vz-sim for a
// request id and code, whether it was pushed to, what came after a request, and coloured pixels of the
// page tool's picture. Also the page tool's steps file.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "sim_process.h"

namespace vztest {

// " instance=N " of the first request for requestId and code the simulator read, or "" when none came.
inline std::string RequestedInstance(const SimProcess& sim, int requestId, const std::string& code) {
  const std::string text = "id=" + std::to_string(requestId) + "\\r\\nstockcode=" + code + "\\r\\n";
  const std::vector<std::string> requests = sim.RecordLines("recv", text);
  if (requests.empty()) return {};
  // The record writes the request's line breaks as the two characters \r and \n.
  const QRegularExpression section(QStringLiteral(R"(\[(\d+)\]\\r\\n)") +
                                   QRegularExpression::escape(QString::fromStdString(text)));
  const QRegularExpressionMatch m = section.match(QString::fromStdString(requests.front()));
  return m.hasMatch() ? " instance=" + m.captured(1).toStdString() + " " : std::string();
}

// Whether one of the lines holds part.
inline bool Has(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// How often part occurs in text (a shot's drawn texts: one dialog's question shows once).
inline int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Whether one of the simulator's sent lines is a push (the pushed packet id).
inline bool AnyPushed(const std::vector<std::string>& sent) {
  return std::any_of(sent.begin(), sent.end(), [](const std::string& line) {
    return line.find(" packet=4294967295 ") != std::string::npos;
  });
}

// The instance that asked vz-sim for requestId and code got answers, pushes among them.
inline void ExpectAnsweredAndPushed(const SimProcess& sim, int requestId, const std::string& code) {
  const std::string instance = RequestedInstance(sim, requestId, code);
  ASSERT_FALSE(instance.empty()) << "no request " << requestId << " for " << code;
  const std::vector<std::string> sent = sim.RecordLines("send", instance);
  EXPECT_FALSE(sent.empty());
  EXPECT_TRUE(AnyPushed(sent));
}

// The record's lines from the first one that holds part on (none when no line does).
inline std::vector<std::string> RecordFrom(const SimProcess& sim, const std::string& part) {
  std::vector<std::string> lines = sim.RecordLines("");
  auto first = std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(part) != std::string::npos; });
  lines.erase(lines.begin(), first);
  return lines;
}

// The first code the simulator was asked for with requestId, or "".
inline std::string RequestedCode(const SimProcess& sim, int requestId) {
  const std::string text = "id=" + std::to_string(requestId) + "\\r\\nstockcode=";
  const std::vector<std::string> requests = sim.RecordLines("recv", text);
  if (requests.empty()) return {};
  const std::string& line = requests.front();
  const size_t at = line.find(text) + text.size();
  return line.substr(at, line.find('\\', at) - at);
}

// The bytes in lower-case hex, as the record writes payloads.
inline std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

// How an ASCII text stands in a recorded frame: its UTF-16LE bytes in hex.
inline std::string Utf16Hex(const std::string& ascii) {
  std::string hex;
  char byte[8];
  for (unsigned char c : ascii) {
    std::snprintf(byte, sizeof byte, "%02x00", c);
    hex += byte;
  }
  return hex;
}

// What RecordField gives for a key the line does not have.
inline constexpr char kNoField[] = "<none>";

// The value after " key=" in one of vz-sim's record lines, up to the next blank.
inline std::string RecordField(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return kNoField;
  const size_t from = at + key.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

// Writes the page tool's steps (one a line) to path.
inline void WriteSteps(const std::string& path, const std::string& steps) {
  std::ofstream(path, std::ios::binary) << steps;
}

// Pixels of the picture's area for which test(colour) holds.
template <typename Test>
int CountPixelsWhere(const QImage& image, const QRect& area, Test test) {
  int n = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (test(image.pixelColor(x, y))) ++n;
  return n;
}

inline int CountPixels(const QImage& image, const QRect& area, const QColor& colour) {
  return CountPixelsWhere(image, area, [&colour](const QColor& c) { return c == colour; });
}

// How wide light text on a red bar runs in the area, first lit column to last (the bar has almost no
// green); 0 when none.
inline int LightTextSpan(const QImage& image, const QRect& area) {
  int first = -1;
  int last = -1;
  for (int x = area.left(); x <= area.right(); ++x) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c.green() > 120 && c.blue() > 120) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

// The grey of the pages' tip texts (dark, without a tint).
inline bool IsTipGrey(const QColor& c) {
  return c.red() < 140 && std::abs(c.red() - c.blue()) < 20;
}

}  // namespace vztest
