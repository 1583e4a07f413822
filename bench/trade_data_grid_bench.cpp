// The trading grid taking a direct table answer of 40 rows of 20 columns (titles and data ids from the
// answer: every text measured, the columns laid out, the label pool made again and filled) as a ratio to
// the market's landscape grid taking the same answer (fixed columns from its nib: its pool refilled and
// the content re-laid), both measured in the same run.
#include <cstdio>
#include <vector>

#include "grid_bench.h"
#include "pages/market/data_grid.h"
#include "trade/kit/trade_data_grid.h"

namespace {

using vzbench::Nanos;

constexpr int kRows = 40;
constexpr int kColumns = 20;

// A direct answer of the page with column titles; variant changes every text.
struct Answer : vzbench::GridAnswer {
  explicit Answer(int variant)
      : GridAnswer(
            400,
            [variant](CVZTableFileBuilder& b) {
              std::vector<int> fields;
              for (int c = 0; c < kColumns; ++c) {
                fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | (2100 + c)), 24));
                b.SetColumnTitle(fields.back(), QString("栏目%1").arg(c).toStdU16String());
              }
              vzbench::AddRows(b, fields, kRows, [variant](int c, int r) {
                return QString("%1.%2").arg(2100 + c).arg(r * 2 + variant).toStdU16String();
              });
            },
            false) {}
};

template <class Grid>
Grid* MakeGrid(QWidget* holder, bool withIds) {
  auto* grid = new Grid(VZNibDecoding{}, holder);
  grid->setFrame(QRectF(0, 0, 320, 337));
  std::vector<std::pair<const char*, QString>> labels{{"_propertyReqRows", QString::number(kRows)}};
  if (withIds) {
    QStringList ids;
    for (int c = 0; c < kColumns; ++c) ids << QString::number(2100 + c);
    labels.push_back({"_propertyDataId", ids.join(',')});
  }
  labels.push_back({"_propertyProtocalId", "1208"});
  return vzbench::Inflate(grid, labels);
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
  return vzbench::RunGridBenchmarks(argc, argv, [] {
    if (g_market > 0 && g_trade > 0)
      std::printf("ratio trading grid / market grid, direct 40x20 answer: %.2f\n", g_trade / g_market);
  });
}
