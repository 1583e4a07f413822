// Grid cell labels fitted through the fitter's memo end exactly as a full fit leaves them (text, font size,
// wrapping), whatever the label showed before: a figure too wide shrinks, a name too tall ends with "…",
// a text that fits keeps the label's own size, over new labels, reused ones and texts that come back.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLabel>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"
#include "support/qt_gui_app.h"
#include "ui/elided_label.h"
#include "ui/look.h"

namespace {

// Less than two lines of the 14-pixel font: a name too wide goes on one line.
constexpr int kRowHeight = 30;

struct Cell {
  QString text;
  int width;
};

std::unique_ptr<QLabel> MakeCell(int width) {
  auto label = std::make_unique<QLabel>();
  QFont font;
  font.setPixelSize(14);
  label->setFont(font);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(0, 0, width, kRowHeight);
  return label;
}

void FitInFull(QLabel* label) {
  label->setWordWrap(true);
  VZShrinkFontToFit(label);
  VZElideWhenTooTall(label);
}

struct Shown {
  QString text;
  int pixels;
  bool wraps;
  bool operator==(const Shown&) const = default;
};

Shown ShownBy(const QLabel& label) {
  return {label.text(), label.font().pixelSize(), label.wordWrap()};
}

TEST(CellFitter, EndsAsAFullFitOverReusedLabelsAndReturningTexts) {
  const QString wide = QStringLiteral("1234567890123.45");
  const QString name = QStringLiteral("上海浦东发展银行股份有限公司可转换债券");
  const QString fits = QStringLiteral("12.50");
  const QString figureAndName = QStringLiteral("浦发银行 600000.SH");
  // The texts each reused label takes answer after answer, as a grid's fill sets them.
  const std::vector<std::vector<Cell>> answers{
      {{wide, 80}, {name, 80}, {fits, 80}, {figureAndName, 60}},
      {{fits, 80}, {wide, 80}, {name, 80}, {wide, 60}},
      {{wide, 80}, {name, 80}, {fits, 80}, {figureAndName, 60}},
      {{name, 80}, {name, 80}, {wide, 120}, {fits, 60}},
      {{wide, 80}, {name, 80}, {fits, 80}, {figureAndName, 60}},
  };
  VZCellFitter fitter;
  std::vector<std::unique_ptr<QLabel>> memoised, full;
  for (const Cell& cell : answers.front()) {
    memoised.push_back(MakeCell(cell.width));
    full.push_back(MakeCell(cell.width));
  }
  bool shrank = false, elided = false;
  for (size_t a = 0; a < answers.size(); ++a) {
    for (size_t c = 0; c < answers[a].size(); ++c) {
      const Cell& cell = answers[a][c];
      for (auto* labels : {&memoised, &full}) {
        (*labels)[c]->resize(cell.width, kRowHeight);
        (*labels)[c]->setText(cell.text);
      }
      fitter.fit(memoised[c].get());
      FitInFull(full[c].get());
      EXPECT_EQ(ShownBy(*memoised[c]), ShownBy(*full[c])) << "answer " << a << " cell " << c;
      shrank = shrank || full[c]->font().pixelSize() < 14;
      elided = elided || full[c]->text().endsWith(QStringLiteral("…"));
    }
  }
  // The table reaches both fits.
  EXPECT_TRUE(shrank);
  EXPECT_TRUE(elided);
}

TEST(CellFitter, ALabelWithItsOwnStyleOrFontIsFittedInFull) {
  VZCellFitter fitter;
  auto first = MakeCell(80);
  first->setText(QStringLiteral("12.50"));
  fitter.fit(first.get());
  for (const bool styled : {true, false}) {
    auto memoised = MakeCell(60), full = MakeCell(60);
    for (QLabel* label : {memoised.get(), full.get()}) {
      if (styled) {
        label->setStyleSheet(QStringLiteral("font-size: 16px"));
      } else {
        QFont bold = label->font();
        bold.setPixelSize(16);
        bold.setBold(true);
        label->setFont(bold);
      }
      label->setText(QStringLiteral("1234567890123.45"));
    }
    fitter.fit(memoised.get());
    FitInFull(full.get());
    EXPECT_EQ(ShownBy(*memoised), ShownBy(*full)) << (styled ? "style sheet" : "font");
    EXPECT_EQ(memoised->styleSheet(), full->styleSheet());
  }
}

}  // namespace

namespace {

// A label's colour takes the place of the colour written before and leaves the rest of its style: the
// nib's background and a font size shrunk to fit its figure.
TEST(LabelColourTest, TheColourReplacesTheLastOneAndKeepsTheFittedSize) {
  QLabel label;
  label.setStyleSheet("background-color: #fafafa; font-size: 15px;");
  label.setGeometry(0, 0, 66, 20);
  VZSetFittedText(&label, "1156372.00");
  const QString fitted = label.styleSheet();
  ASSERT_NE(fitted, "background-color: #fafafa; font-size: 15px;");
  VZSetLabelColour(&label, QColor(200, 0, 0));
  VZSetLabelColour(&label, QColor(0, 150, 0));
  EXPECT_EQ(label.styleSheet(), fitted + " color: #009600;");
  EXPECT_EQ(VZLabelColour(&label), QColor(0, 150, 0));
}

// A list row's name stays within its column: a long one in a smaller face, down to the least size, one
// longer still ending with "…"; a reused label showing a short name again gets its own size back.
TEST(FittedNameTest, ALongNameShrinksThenEndsWithAnEllipsis) {
  QLabel label;
  label.setStyleSheet("font-size: 18px; font-weight: bold;");
  label.setGeometry(0, 0, 124, 30);
  struct Case {
    QString name;
    bool smaller;
    bool elided;
  } cases[] = {
      {QString::fromUtf8("华夏成长混合"), false, false},
      {QString::fromUtf8("工银瑞信核心价值"), true, false},
      {QString::fromUtf8("工银瑞信核心价值精选混合型证券投资基金"), true, true},
      {QString::fromUtf8("华夏成长混合"), false, false},
  };
  for (const Case& c : cases) {
    VZSetFittedName(&label, c.name, 14);
    label.ensurePolished();
    const QFont font = label.font();
    EXPECT_EQ(font.pixelSize() < 18, c.smaller) << c.name.toStdString() << " at " << font.pixelSize();
    EXPECT_GE(font.pixelSize(), 14) << c.name.toStdString();
    EXPECT_EQ(label.text() != c.name, c.elided) << label.text().toStdString();
    if (c.elided) EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << label.text().toStdString();
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(label.text()), label.contentsRect().width())
        << label.text().toStdString();
  }
}

// A label without a sheet takes its colour in its palette and gets no sheet, and keeps it when a fitted
// size writes one; below a widget with a sheet, whose rules could colour it, the colour is written in a
// sheet of its own.
TEST(LabelColourTest, ALabelWithoutASheetIsColouredByItsPalette) {
  QWidget holder;
  auto* label = new QLabel("1156372.00", &holder);
  label->setGeometry(0, 0, 40, 20);
  VZSetLabelColour(label, QColor(200, 0, 0));
  EXPECT_TRUE(label->styleSheet().isEmpty());
  label->setStyleSheet("font-size: 9px;");
  label->ensurePolished();
  EXPECT_EQ(VZLabelColour(label), QColor(200, 0, 0));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(200, 0, 0));

  holder.setStyleSheet("QLabel { color: white; }");
  auto* under = new QLabel("1.00", &holder);
  VZSetLabelColour(under, QColor(0, 150, 0));
  EXPECT_EQ(under->styleSheet(), " color: #009600;");
  under->ensurePolished();
  EXPECT_EQ(VZLabelColour(under), QColor(0, 150, 0));
}

}  // namespace

// The size search finds what a scan down from the full size finds, a pixel at a time, and measures only a
// few sizes to find it: each size measured loads the font at that size.
TEST(LargestFittingPixels, FindsWhatTheScanFindsAndMeasuresFewSizes) {
  struct Case {
    const char* what;
    int from, lowest;
    double room;
    double (*width)(int);
  };
  const auto linear = [](int px) { return 7.3 * px; };
  const auto hinted = [](int px) { return std::ceil(6.1 * px) + (px % 3 == 0 ? 1 : 0); };
  const auto stepped = [](int px) { return 10.0 * (px / 4); };
  const Case cases[] = {
      {"fits whole", 14, 8, 200, linear},
      {"shrinks a little", 14, 8, 95, linear},
      {"shrinks to the edge", 14, 8, 66, linear},
      {"nothing fits", 14, 8, 10, linear},
      {"no room at all", 14, 8, -1, linear},
      {"rounded widths", 28, 16, 130, hinted},
      {"flat steps", 28, 9, 41, stepped},
      {"one size above the lowest", 9, 8, 10, linear},
      {"no size above the lowest", 8, 8, 10, linear},
      {"no text and no room", 14, 8, -1, [](int) { return 0.0; }},
  };
  for (const Case& c : cases) {
    int scan = c.from;
    while (scan > c.lowest && c.width(scan) > c.room) --scan;
    int measured = 0;
    const int found = VZLargestFittingPixels(c.from, c.lowest, c.room, [&](int px) {
      ++measured;
      return c.width(px);
    });
    EXPECT_EQ(found, scan) << c.what;
    if (c.width != stepped) EXPECT_LE(measured, 4) << c.what;
  }
}

namespace {

// A server's palette colour as a pen: kept where it reads on its ground, black on a light ground and white
// on a dark one where it does not.
TEST(ReadablePenTest, APenInItsGroundsColourGivesWayToOneThatReads) {
  struct Case {
    QColor pen, ground, drawn;
  };
  const QColor nearWhite(0xf5, 0xf5, 0xf5), dark(0x1e, 0x1e, 0x1e);
  const Case cases[] = {
      {Qt::white, nearWhite, Qt::black},
      {Qt::white, Qt::white, Qt::black},
      {QColor(0xff, 0xff, 0x00), Qt::white, Qt::black},
      {QColor(0xe8, 0xe8, 0xe8), nearWhite, Qt::black},
      {Qt::black, Qt::black, Qt::white},
      {dark, Qt::black, Qt::white},
      {QColor(0xff, 0x32, 0x32), nearWhite, QColor(0xff, 0x32, 0x32)},
      {QColor(0x00, 0x96, 0x00), Qt::white, QColor(0x00, 0x96, 0x00)},
      {Qt::white, dark, Qt::white},
      {QColor(0x3c, 0x8c, 0xff), Qt::black, QColor(0x3c, 0x8c, 0xff)},
      // A ground of no one colour keeps the pen.
      {Qt::white, QColor(), Qt::white},
      {Qt::white, Qt::transparent, Qt::white},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VZReadablePen(c.pen, c.ground), c.drawn)
        << c.pen.name().toStdString() << " on " << c.ground.name().toStdString();
}

// A label takes the colour it is given unless that colour is its ground's: the ground is the nearest
// filled view, filled widget or own plain sheet above it; over a picture the colour stays.
TEST(ReadablePenTest, ALabelIsNeverColouredInItsGroundsColour) {
  VZView form;
  form.setBackgroundColor(QColor(0xf5, 0xf5, 0xf5));
  auto* row = new QWidget(&form);
  auto* price = new QLabel("9.00", row);
  VZSetLabelColour(price, Qt::white);
  EXPECT_EQ(VZLabelColour(price), QColor(Qt::black));
  VZSetLabelColour(price, QColor(0xff, 0x32, 0x32));
  EXPECT_EQ(VZLabelColour(price), QColor(0xff, 0x32, 0x32));

  VZView panel;
  panel.setBackgroundColor(Qt::black);
  auto* level = new QLabel("10.00", &panel);
  VZSetLabelColour(level, Qt::white);
  EXPECT_EQ(VZLabelColour(level), QColor(Qt::white));
  VZSetLabelColour(level, Qt::black);
  EXPECT_EQ(VZLabelColour(level), QColor(Qt::white));

  QWidget sheet;
  sheet.setStyleSheet("background-color: #fafafa;");
  auto* cell = new QLabel("1.00", &sheet);
  VZSetLabelColour(cell, Qt::white);
  EXPECT_EQ(VZLabelColour(cell), QColor(Qt::black));

  VZView pictured;
  pictured.setBackgroundColor(Qt::white);
  QImage dark(8, 8, QImage::Format_RGB32);
  dark.fill(Qt::black);
  auto* picture = new VZImageView(VZImage(dark), &pictured);
  picture->setGeometry(0, 0, 100, 40);
  auto* over = new QLabel("2.00", &pictured);
  over->setGeometry(10, 10, 40, 20);
  VZSetLabelColour(over, Qt::white);
  EXPECT_EQ(VZLabelColour(over), QColor(Qt::white));
}

}  // namespace
