// The landscape data grid with a page of 40 rows of 15 columns: applying a pushed answer (the label pool
// refilled with texts and colours, no re-layout) as a ratio to setting the same 600 texts on 600 plain
// labels, and rendering the whole grid offscreen as a ratio to drawing the same 600 texts with QPainter
// at the same places, both references measured in the same run.
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <iterator>
#include <vector>

#include "grid_bench.h"
#include "pages/market/data_grid.h"

namespace {

using vzbench::Nanos;

constexpr int kRows = 40;
constexpr int kColumns = 15;
// One id per column, left to right. The number of ids has to match kColumns, as the answers and
// the reference texts are both built from this list.
const int kIds[kColumns] = {55,    4,     10, 34818, 34821, 34819, 13,   19,
                            34312, 34311, 48, 34304, 34305, 34306, 34307};
// The first column is 90 wide and the other 14 are 80, giving 1,210; the header and each row are
// 40 high, giving 1,640.
constexpr int kWidth = 90 + (kColumns - 1) * 80;
constexpr int kHeight = 40 + kRows * 40;

std::u16string CellText(int id, int row, int variant) {
  // Doubling the row keeps the two variants apart in every cell: id 34818 in row 3 gives 818.6 and
  // 818.7.
  return QString("%1.%2").arg(id % 1000).arg(row * 2 + variant).toStdU16String();
}

// A pushed answer of the page; variant changes every text.
struct Answer : vzbench::GridAnswer {
  explicit Answer(int variant)
      : GridAnswer(
            400,
            [variant](CVZTableFileBuilder& b) {
              b.AddHeadInt(33283, 10);
              b.AddHeadInt(33280, 1);
              vzbench::AddIdColumns(b, {std::begin(kIds), std::end(kIds)}, kRows,
                                    [variant](int id, int r) { return CellText(id, r, variant); });
            },
            true) {}
};

// The fixture shared by all four benchmarks: the grid with its two alternating answers, and the
// 600 labels and texts of the references. The answers are declared ahead of the widgets, so they
// are destroyed after them.
struct Bench {
  Bench() : first(0), second(1) {
    holder = std::make_unique<QWidget>();
    holder->resize(kWidth, kHeight);
    grid = new QXDataGridComponent(holder.get());
    grid->setFrame(QRectF(0, 0, kWidth, kHeight));
    QStringList ids;
    for (int id : kIds) ids << QString::number(id);
    vzbench::Inflate(grid, {{"_propertyReqRows", QString::number(kRows)},
                            {"_propertyDataId", ids.join(',')},
                            {"_propertyProtocalId", "1208"}});
    // A direct answer first lays the content out as the page would.
    Answer direct(1);
    // Marks the answer as direct, not pushed. This happens before any timing, so the first layout
    // is not part of the pushed-answer figure.
    direct.get()->SetRealData(0);
    grid->setData(direct.get());
    for (int i = 0; i < kRows * kColumns; ++i) {
      auto* l = new QLabel(&plainHolder);
      // Label 17 lands in column 2 of row 1, at (160, 40). The holder is never shown, so the label
      // timing covers setting texts, not painting them.
      l->setGeometry(i % kColumns * 80, i / kColumns * 40, 80, 40);
      plain.push_back(l);
    }
    // Row by row, so that cell (r, c) is at r * kColumns + c, the order of the labels and of the
    // drawing loop.
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        for (int v = 0; v < 2; ++v) texts[v].push_back(QString::fromStdU16String(CellText(kIds[c], r, v)));
  }
  Answer first, second;
  std::unique_ptr<QWidget> holder;
  QXDataGridComponent* grid = nullptr;
  QWidget plainHolder;
  std::vector<QLabel*> plain;
  std::vector<QString> texts[2];
};

Bench& TheBench() {
  // Created on first use and holding widgets, so the first call must come after the QApplication
  // exists.
  static Bench bench;
  return bench;
}

// Zero means not measured yet; a ratio is given only when its reference has run.
double g_plainSet = 0, g_gridSet = 0, g_plainDraw = 0, g_gridDraw = 0;

void BM_SetSixHundredLabelTexts(benchmark::State& state) {
  Bench& b = TheBench();
  g_plainSet = Nanos(state, [&](int i) {
    // Alternating the two sets changes every text each time, as QLabel does nothing when given the
    // text it already has.
    const std::vector<QString>& t = b.texts[i % 2];
    for (size_t k = 0; k < b.plain.size(); ++k) b.plain[k]->setText(t[k]);
  });
}
BENCHMARK(BM_SetSixHundredLabelTexts)->Unit(benchmark::kMicrosecond);

void BM_ApplyPushedAnswer(benchmark::State& state) {
  Bench& b = TheBench();
  // The answers alternate for the same reason. Benchmarks run in the order they are registered, so
  // the label reference must stay registered ahead of this one.
  g_gridSet = Nanos(state, [&](int i) { b.grid->setData((i % 2 ? b.second : b.first).get()); });
  if (g_plainSet > 0) state.counters["ratio_vs_labels"] = g_gridSet / g_plainSet;
}
BENCHMARK(BM_ApplyPushedAnswer)->Unit(benchmark::kMicrosecond);

void BM_DrawSixHundredTexts(benchmark::State& state) {
  Bench& b = TheBench();
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QFont font;
  font.setPixelSize(14);
  g_plainDraw = Nanos(state, [&](int) {
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        // The cell of row 3, column 2 starts at x = 90 + 80 = 170 and y = 40 + 120 = 160.
        const QRect cell(c == 0 ? 0 : 90 + (c - 1) * 80, 40 + r * 40, c == 0 ? 90 : 80, 40);
        p.fillRect(cell, QColor(235, 231, 228));
        p.setPen(r % 2 ? Qt::darkGreen : Qt::red);
        p.drawText(cell, Qt::AlignCenter, b.texts[0][static_cast<size_t>(r * kColumns + c)]);
      }
  });
}
BENCHMARK(BM_DrawSixHundredTexts)->Unit(benchmark::kMicrosecond);

void BM_RenderGridFrame(benchmark::State& state) {
  Bench& b = TheBench();
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  g_gridDraw = Nanos(state, [&](int) {
    // Cleared every time, as in the painter reference, so that this cost is in both figures.
    image.fill(Qt::white);
    b.grid->render(&image);
  });
  if (g_plainDraw > 0) state.counters["ratio_vs_painter"] = g_gridDraw / g_plainDraw;
}
BENCHMARK(BM_RenderGridFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The callback prints the ratios; a pair that was filtered out is left out.
  return vzbench::RunGridBenchmarks(argc, argv, [] {
    if (g_plainSet > 0 && g_gridSet > 0)
      std::printf("ratio pushed 40x15 answer / 600 label texts: %.2f\n", g_gridSet / g_plainSet);
    if (g_plainDraw > 0 && g_gridDraw > 0)
      std::printf("ratio grid frame render / 600 QPainter texts: %.2f\n", g_gridDraw / g_plainDraw);
  });
}
