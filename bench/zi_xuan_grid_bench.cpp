// The portrait self-selected grid (NewZiXuan, its extra row in the grid and slid away above the top) applying
// a pushed answer of 40 rows and 7 columns, as a ratio to the base landscape grid applying the same answer
// in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_format.h"
#include "comm/answer_structs.h"
#include "pages/market/data_grid.h"
#include "pages/selfstock/new_zi_xuan.h"
#include "wire_encode/answer_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 40;
constexpr int kColumns = 7;
const int kIds[kColumns] = {55, 10, 34818, 34821, 13, 19, 4};

std::u16string CellText(int id, int row, int variant) {
  return QString("%1.%2").arg(id % 1000).arg(row * 2 + variant).toStdU16String();
}

struct Answer {
  Answer(int variant, bool pushed) {
    CVZTableFileBuilder b(1, 0);
    b.AddHeadInt(34056, 40);
    b.AddHeadInt(34055, 0);
    std::vector<int> fields;
    for (int id : kIds) fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | id), 24));
    b.SetRecordCount(kRows);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        b.AddTextCell(fields[c], CellText(kIds[c], r, variant), r % 2 ? 13 : 12);
    bytes = b.Build();
    file = std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size()));
    if (file->GetDataReady()) file->GetDataReady()->SetRealData(pushed ? 1 : 0);
  }
  CVZStuffBaseStruct* get() const { return file->GetDataReady(); }
  std::vector<uint8_t> bytes;
  std::unique_ptr<CVZMobileDbFile> file;
};

template <class Grid>
Grid* MakeGrid(QWidget* holder) {
  auto* grid = new Grid(holder);
  grid->setFrame(QRectF(0, 0, 320, 367));
  QStringList ids;
  for (int id : kIds) ids << QString::number(id);
  auto label = [&](const char* name, const QString& text) {
    auto* l = new QLabel(grid);
    l->setObjectName(name);
    l->setText(text);
  };
  label("_propertyReqRows", QString::number(kRows));
  label("_propertyDataId", ids.join(','));
  label("_propertyProtocalId", "1202");
  grid->takeSettingLabels();
  grid->onFinishInflate();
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

template <class F>
double Nanos(benchmark::State& state, F&& body) {
  const auto start = Clock::now();
  int i = 0;
  for (auto _ : state) body(i++);
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
         static_cast<double>(state.iterations());
}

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
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_base > 0 && g_portrait > 0)
    std::printf("ratio portrait grid push 40x7 / base grid push: %.2f\n", g_portrait / g_base);
  return 0;
}
