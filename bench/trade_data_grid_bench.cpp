// The trading grid taking a direct table answer of 40 rows of 20 columns (titles and data ids from the
// answer: every text measured, the columns laid out, the label pool made again and filled) as a ratio to
// the market's landscape grid taking the same answer (fixed columns from its nib: its pool refilled and
// the content re-laid), both measured in the same run.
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
#include "trade/kit/trade_data_grid.h"
#include "wire_encode/answer_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 40;
constexpr int kColumns = 20;

// A direct answer of the page with column titles; variant changes every text.
struct Answer {
  explicit Answer(int variant) {
    CVZTableFileBuilder b(1, 0);
    b.AddHeadInt(34056, 400);
    b.AddHeadInt(34055, 0);
    std::vector<int> fields;
    for (int c = 0; c < kColumns; ++c) {
      fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | (2100 + c)), 24));
      b.SetColumnTitle(fields.back(), QString("栏目%1").arg(c).toStdU16String());
    }
    b.SetRecordCount(kRows);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        b.AddTextCell(fields[c], QString("%1.%2").arg(2100 + c).arg(r * 2 + variant).toStdU16String(),
                      r % 2 ? 13 : 12);
    bytes = b.Build();
    file = std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size()));
    if (file->GetDataReady()) file->GetDataReady()->SetRealData(0);
  }
  CVZStuffBaseStruct* get() const { return file->GetDataReady(); }
  std::vector<uint8_t> bytes;
  std::unique_ptr<CVZMobileDbFile> file;
};

template <class Grid>
Grid* MakeGrid(QWidget* holder, bool withIds) {
  auto* grid = new Grid(VZNibDecoding{}, holder);
  grid->setFrame(QRectF(0, 0, 320, 337));
  auto label = [&](const char* name, const QString& text) {
    auto* l = new QLabel(grid);
    l->setObjectName(name);
    l->setText(text);
  };
  label("_propertyReqRows", QString::number(kRows));
  if (withIds) {
    QStringList ids;
    for (int c = 0; c < kColumns; ++c) ids << QString::number(2100 + c);
    label("_propertyDataId", ids.join(','));
  }
  label("_propertyProtocalId", "1208");
  grid->takeSettingLabels();
  grid->onFinishInflate();
  return grid;
}

struct Bench {
  Bench() : first(0), second(1) {
    holder = std::make_unique<QWidget>();
    holder->resize(320, 367);
    market = MakeGrid<QXDataGridComponent>(holder.get(), true);
    trade = MakeGrid<TradeDataGridComponent>(holder.get(), false);
  }
  Answer first, second;
  std::unique_ptr<QWidget> holder;
  QXDataGridComponent* market = nullptr;
  TradeDataGridComponent* trade = nullptr;
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

double g_market = 0, g_trade = 0;

template <class F>
double Nanos(benchmark::State& state, F&& body) {
  const auto start = Clock::now();
  int i = 0;
  for (auto _ : state) body(i++);
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
         static_cast<double>(state.iterations());
}

void BM_MarketGridTakesTheAnswer(benchmark::State& state) {
  Bench& b = TheBench();
  g_market = Nanos(state, [&](int i) { b.market->setData((i % 2 ? b.second : b.first).get()); });
}
BENCHMARK(BM_MarketGridTakesTheAnswer)->Unit(benchmark::kMicrosecond);

void BM_TradeGridTakesTheAnswer(benchmark::State& state) {
  Bench& b = TheBench();
  g_trade = Nanos(state, [&](int i) { b.trade->setData((i % 2 ? b.second : b.first).get()); });
  if (g_market > 0) state.counters["ratio_vs_market_grid"] = g_trade / g_market;
}
BENCHMARK(BM_TradeGridTakesTheAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_market > 0 && g_trade > 0)
    std::printf("ratio trading grid / market grid, direct 40x20 answer: %.2f\n", g_trade / g_market);
  return 0;
}
