// The portrait self-selected grid (NewZiXuan, its extra row in the grid and slid away above the top) applying
// a pushed answer of 40 rows and 7 columns, as a ratio to the base landscape grid applying the same answer
// in the same run.
#include <cstdio>
#include <iterator>
#include <vector>

#include "grid_bench.h"
#include "pages/market/data_grid.h"
#include "pages/selfstock/new_zi_xuan.h"

namespace {

using vzbench::Nanos;

constexpr int kRows = 40;
constexpr int kColumns = 7;
const int kIds[kColumns] = {55, 10, 34818, 34821, 13, 19, 4};

std::u16string CellText(int id, int row, int variant) {
  return QString("%1.%2").arg(id % 1000).arg(row * 2 + variant).toStdU16String();
}

struct Answer : vzbench::GridAnswer {
  Answer(int variant, bool pushed)
      : GridAnswer(
            40,
            [variant](CVZTableFileBuilder& b) {
              vzbench::AddIdColumns(b, {std::begin(kIds), std::end(kIds)}, kRows,
                                    [variant](int id, int r) { return CellText(id, r, variant); });
            },
            pushed) {}
};

template <class Grid>
Grid* MakeGrid(QWidget* holder) {
  auto* grid = new Grid(holder);
  grid->setFrame(QRectF(0, 0, 320, 367));
  QStringList ids;
  for (int id : kIds) ids << QString::number(id);
  vzbench::Inflate(grid, {{"_propertyReqRows", QString::number(kRows)},
                          {"_propertyDataId", ids.join(',')},
                          {"_propertyProtocalId", "1202"}});
  Answer direct(1, false);
  grid->setData(direct.get());
  return grid;
}

struct Bench {
  Bench() : first(0, true), second(1, true) {
    holder = std::make_unique<QWidget>();
    holder->resize(320, 367);
    base = MakeGrid<QXDataGridComponent>(holder.get());
    portrait = MakeGrid<NewZiXuan>(holder.get());
    // The extra row stays in the grid, slid away: pushes are applied.
    portrait->vLeft()->setContentOffset(QPointF(0, portrait->extraViewHeight()), false);
  }
  Answer first, second;
  std::unique_ptr<QWidget> holder;
  QXDataGridComponent* base = nullptr;
  NewZiXuan* portrait = nullptr;
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

double g_base = 0, g_portrait = 0;

void BM_BaseGridAppliesPush(benchmark::State& state) {
  Bench& b = TheBench();
  g_base = Nanos(state, [&](int i) { b.base->setData((i % 2 ? b.second : b.first).get()); });
}
BENCHMARK(BM_BaseGridAppliesPush)->Unit(benchmark::kMicrosecond);

void BM_PortraitGridAppliesPush(benchmark::State& state) {
  Bench& b = TheBench();
  g_portrait = Nanos(state, [&](int i) { b.portrait->setData((i % 2 ? b.second : b.first).get()); });
  if (g_base > 0) state.counters["ratio_vs_base_grid"] = g_portrait / g_base;
}
BENCHMARK(BM_PortraitGridAppliesPush)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vzbench::RunGridBenchmarks(argc, argv, [] {
    if (g_base > 0 && g_portrait > 0)
      std::printf("ratio portrait grid push 40x7 / base grid push: %.2f\n", g_portrait / g_base);
  });
}
