// The page tool's text read-out (--shot-texts) read back, and what a test finds wrong in it: a text cut by
// the widget that draws it or by the window, two texts over each other or running together, a value broken
// over two lines.
#pragma once

#include <QFile>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vztest {

struct Text {
  QString text;
  QRectF box;
  QRectF visible;
  // Drawn by a widget a scroll area shows in part: its rows may be cut at the scrolled edges.
  bool scrolled = false;
};

// A box of the read-out: "x y w h".
inline QRectF ReadBox(const QString& part) {
  const QStringList n = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return n.size() == 4 ? QRectF(n[0].toDouble(), n[1].toDouble(), n[2].toDouble(), n[3].toDouble())
                       : QRectF();
}

inline std::vector<Text> ReadTexts(const QString& file) {
  std::vector<Text> texts;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return texts;
  for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(QStringLiteral(" | "));
    if (parts.size() >= 4)
      texts.push_back({parts.mid(3).join(QStringLiteral(" | ")), ReadBox(parts[0]), ReadBox(parts[1]),
                       parts[2] == QStringLiteral("scrolled")});
  }
  return texts;
}

// Shown: some of the text lies in the drawing widget's visible area (scrolled-away rows do not count).
inline bool Shown(const Text& t) {
  return t.box.intersects(t.visible);
}

// The navigation bar's title: the shown texts of the bar (below the 20-point status strip, 44 points
// high) that cross the window's middle, where the back and right buttons never reach, left to right.
inline QStringList BarTitle(const std::vector<Text>& texts, double windowWidth) {
  std::vector<Text> title;
  for (const Text& t : texts)
    if (Shown(t) && t.box.top() >= 20 && t.box.bottom() <= 64 && t.box.left() < windowWidth / 2 &&
        t.box.right() > windowWidth / 2)
      title.push_back(t);
  std::sort(title.begin(), title.end(),
            [](const Text& a, const Text& b) { return a.box.left() < b.box.left(); });
  QStringList out;
  for (const Text& t : title) out << t.text;
  return out;
}

inline QString Describe(const Text& t) {
  return QStringLiteral("\"%1\" at %2,%3 %4x%5")
      .arg(t.text)
      .arg(t.box.x())
      .arg(t.box.y())
      .arg(t.box.width())
      .arg(t.box.height());
}

inline bool SameLine(const QRectF& a, const QRectF& b) {
  const double common = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
  return common > 0.5 * std::min(a.height(), b.height());
}

// The shown texts whose box leaves the drawing widget's visible area (its rect clipped by every parent's up
// to the window), one a line.
inline QStringList CutTexts(const std::vector<Text>& texts) {
  QStringList cut;
  constexpr double kSlack = 1.0;
  for (const Text& t : texts) {
    if (!Shown(t)) continue;
    // A line box holds the font's whole ascent and descent, more than its glyphs: a fifth of it may lie
    // outside; a widget a scroll area cuts may have its rows cut at its top and bottom and its columns
    // at its sides (a sideways grid).
    const double v = t.scrolled ? 1e6 : std::max(4.0, t.box.height() / 5);
    const double h = t.scrolled ? 1e6 : kSlack;
    const QRectF room = t.visible.adjusted(-h, -v, h, v);
    if (!room.contains(t.box)) cut << QStringLiteral("cut: ") + Describe(t);
  }
  return cut;
}

// The lists of the pages in front as the page tool wrote them beside the texts (FILE.lists): each list's
// box in the window, the area its holders show, and the classes of what lies over its bottom edge.
struct ListBottom {
  QRectF box;
  QRectF visible;
  QString over;
};

inline std::vector<ListBottom> ReadListBottoms(const QString& textsFile) {
  std::vector<ListBottom> lists;
  QFile in(textsFile + QStringLiteral(".lists"));
  if (!in.open(QIODevice::ReadOnly)) return lists;
  for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(QStringLiteral(" | "));
    if (parts.size() == 3) lists.push_back({ReadBox(parts[0]), ReadBox(parts[1]), parts[2]});
  }
  return lists;
}

// The lists whose last rows can never be seen, one a line: cut off by a holder that ends above the list,
// or lying under the index bar or the tab bar.
inline QStringList HiddenListEnds(const std::vector<ListBottom>& lists) {
  QStringList hidden;
  for (const ListBottom& l : lists) {
    if (l.box.bottom() > l.visible.bottom())
      hidden << QStringLiteral("a list down to %1 is shown only down to %2")
                    .arg(l.box.bottom())
                    .arg(l.visible.bottom());
    const QStringList over = l.over.split(QLatin1Char('<'));
    if (over.contains(QStringLiteral("IndexComptTemplate")) || over.contains(QStringLiteral("VZTabBar")))
      hidden << QStringLiteral("a list down to %1 lies under %2").arg(l.visible.bottom()).arg(l.over);
  }
  return hidden;
}

// One value: a number with its sign, point, per cent or unit, after a label such as "MA5:" or ":".
inline bool IsOneValue(const QString& text) {
  static const QRegularExpression value(
      QStringLiteral(R"(^([A-Z]*[0-9]*:)?[-+]?[0-9]+(\.[0-9]+)?[%万亿]?$)"));
  return value.match(text.trimmed()).hasMatch();
}

// The faults of one page's texts, one a line.
inline QStringList TextFaults(const std::vector<Text>& texts) {
  QStringList faults;
  std::vector<Text> shown;
  faults << CutTexts(texts);
  for (const Text& t : texts)
    if (Shown(t)) shown.push_back({t.text, t.box.intersected(t.visible), t.visible, t.scrolled});
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Text& a = shown[i];
      const Text& b = shown[j];
      const QRectF common = a.box.intersected(b.box);
      if (common.width() > 1 && common.height() > 3) {
        faults << QStringLiteral("over each other: ") + Describe(a) + QStringLiteral(" / ") + Describe(b);
        continue;
      }
      // On one line, closer than a space. One widget's text in several fonts (a CJK run beside a Latin one)
      // or a label and its value drawn end to end meet within half a point.
      if (SameLine(a.box, b.box)) {
        const double gap =
            a.box.left() < b.box.left() ? b.box.left() - a.box.right() : a.box.left() - b.box.right();
        const bool endToEnd = a.visible == b.visible && std::abs(gap) < 0.5;
        if (gap < 1.5 && !endToEnd && common.width() <= 1)
          faults << QStringLiteral("run together: ") + Describe(a) + QStringLiteral(" / ") + Describe(b);
      }
    }
  }
  // A value broken over two lines: the next text drawn starts a line below inside its box, and the two
  // read as one value (two values stacked on purpose do not).
  for (size_t i = 0; i + 1 < texts.size(); ++i) {
    const Text& a = texts[i];
    const Text& b = texts[i + 1];
    if (!Shown(a) || a.visible != b.visible || !IsOneValue(a.text + b.text)) continue;
    const bool below = std::abs(b.box.top() - a.box.bottom()) < 2.5;
    if (below && b.box.left() >= a.box.left() - 0.5 && b.box.right() <= a.box.right() + 0.5)
      faults << QStringLiteral("broken over two lines: ") + Describe(a) + QStringLiteral(" / ") + Describe(b);
  }
  return faults;
}

}  // namespace vztest
