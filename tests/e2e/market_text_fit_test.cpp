// Whether the market pages' texts fit, for a four-digit stock (600519) and an index at 3000+ (1A0001):
// the page tool writes each page's picture and every text the window drew with its box and the visible
// area of the widget that drew it. A value cut by its column, two texts over each other or running
// together, and a value broken over two lines fail.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "page_run.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

struct Text {
  QString text;
  QRectF box;
  QRectF visible;
  // Drawn by a widget a scroll area shows in part: its rows may be cut at the scrolled edges.
  bool scrolled = false;
};

std::vector<Text> ReadTexts(const QString& file) {
  std::vector<Text> texts;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return texts;
  auto rect = [](const QString& part) {
    const QStringList n = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return n.size() == 4 ? QRectF(n[0].toDouble(), n[1].toDouble(), n[2].toDouble(), n[3].toDouble()) : QRectF();
  };
  for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(QStringLiteral(" | "));
    if (parts.size() >= 4)
      texts.push_back({parts.mid(3).join(QStringLiteral(" | ")), rect(parts[0]), rect(parts[1]),
                       parts[2] == QStringLiteral("scrolled")});
  }
  return texts;
}

// Shown: some of the text lies in the drawing widget's visible area (scrolled-away rows do not count).
bool Shown(const Text& t) {
  return t.box.intersects(t.visible);
}

QString Describe(const Text& t) {
  return QStringLiteral("\"%1\" at %2,%3 %4x%5")
      .arg(t.text)
      .arg(t.box.x())
      .arg(t.box.y())
      .arg(t.box.width())
      .arg(t.box.height());
}

bool SameLine(const QRectF& a, const QRectF& b) {
  const double common = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
  return common > 0.5 * std::min(a.height(), b.height());
}

// One value: a number with its sign, point, per cent or unit, after a label such as "MA5:" or ":".
bool IsOneValue(const QString& text) {
  static const QRegularExpression value(QStringLiteral(R"(^([A-Z]*[0-9]*:)?[-+]?[0-9]+(\.[0-9]+)?[%万亿]?$)"));
  return value.match(text.trimmed()).hasMatch();
}

// The faults of one page's texts, one a line.
QStringList TextFaults(const std::vector<Text>& texts) {
  QStringList faults;
  constexpr double kSlack = 1.0;
  std::vector<Text> shown;
  for (const Text& t : texts) {
    if (!Shown(t)) continue;
    // A line box holds the font's whole ascent and descent, more than its glyphs: a fifth of it may lie
    // outside; a scrolled widget's rows may be cut at its top and bottom.
    const double v = t.scrolled ? 1e6 : std::max(4.0, t.box.height() / 5);
    const QRectF room = t.visible.adjusted(-kSlack, -v, kSlack, v);
    if (!room.contains(t.box)) faults << QStringLiteral("cut: ") + Describe(t);
    shown.push_back({t.text, t.box.intersected(t.visible), t.visible, t.scrolled});
  }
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
        const double gap = a.box.left() < b.box.left() ? b.box.left() - a.box.right() : a.box.left() - b.box.right();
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

struct PageCase {
  const char* name;
  const char* page;
  const char* code;
  bool landscape;
  // Texts the page must draw whole (a pattern each), e.g. the moving averages' values.
  std::vector<const char*> whole;
};

const PageCase kPages[] = {
    {"stock_quote_600519", "2205", "600519", false, {R"(^16\d\d\.\d\d$)", "^市盈动$", "^总市值$"}},
    {"fenshi_600519", "2214", "600519", false, {R"(^:16\d\d\.\d\d$)"}},
    {"kline_600519", "2216", "600519", false, {R"(^MA5:16\d\d\.\d\d$)", R"(^30:16\d\d\.\d\d$)", "^开 ?$"}},
    {"index_quote_1A0001", "2210", "1A0001", false, {R"(^30\d\d\.\d\d$)"}},
    {"fenshi_1A0001", "2214", "1A0001", false, {R"(^30\d\d\.\d\d$)"}},
    {"index_kline_1A0001", "2225", "1A0001", false, {R"(^MA5:30\d\d\.\d\d$)", R"(^30:30\d\d\.\d\d$)"}},
    {"wide_fenshi_600519", "2214", "600519", true, {}},
    {"wide_kline_600519", "2216", "600519", true, {R"(^30:16\d\d\.\d\d$)"}},
    {"wide_index_kline_1A0001", "2225", "1A0001", true, {}},
};

// vz-sim's model day for every request these pages make.
constexpr const char* kMarketAnswers =
    "answer 1201 file index-bar\nanswer 1280 file stock-head\nanswer 1281 file index-head\n"
    "answer 1213 file sector\nanswer 1211 file order-book\nanswer 1249 file fenshi-day\n"
    "answer 1251 file kline\nanswer 1275 file ten-level\nanswer 1214 file trade-details\n"
    "answer 1276 file order-queue\nanswer 1277 file volume-statistics\nanswer 1236 file stock-detail\n";

class MarketTextFitTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(MarketTextFitTest, EveryTextFitsItsPlace) {
  const PageCase& c = GetParam();
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const QString png = QString::fromStdString(dir.File("page.png"));
  const QString texts = QString::fromStdString(dir.File("page.txt"));
  QStringList args{"--shot", c.page, png, "--shot-code", c.code, "--shot-texts", texts};
  args << vztest::kKLineGuideSeen << "--shot-setting" << "2214_FirstDisp=1" << "--shot-setting" << "2244_FirstDisp=1";
  if (c.landscape) args << "--landscape";
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, kMarketAnswers, args));
  sim.Stop();
  ASSERT_FALSE(QImage(png).isNull());

  const std::vector<Text> drawn = ReadTexts(texts);
  ASSERT_GT(drawn.size(), 20u) << "the page drew almost no text";
  const QStringList faults = TextFaults(drawn);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
  for (const char* pattern : c.whole) {
    const QRegularExpression whole(QString::fromUtf8(pattern));
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const Text& t) { return whole.match(t.text).hasMatch(); }))
        << "no text " << pattern;
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, MarketTextFitTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace
