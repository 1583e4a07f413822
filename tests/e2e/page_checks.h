// What the page tests of the real program read back: the component instance that asked vz-sim for a
// request id and code, whether it was pushed to, and coloured pixels of the page tool's picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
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

// Whether one of the simulator's sent lines is a push (the pushed packet id).
inline bool AnyPushed(const std::vector<std::string>& sent) {
  return std::any_of(sent.begin(), sent.end(),
                     [](const std::string& line) { return line.find(" packet=4294967295 ") != std::string::npos; });
}

inline int CountPixels(const QImage& image, const QRect& area, const QColor& colour) {
  int n = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (image.pixelColor(x, y) == colour) ++n;
  return n;
}

}  // namespace vztest
