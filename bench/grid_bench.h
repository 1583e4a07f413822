// What the grid benches share: table answers written by the comm layer's table builder (direct or
// pushed), a grid inflated from its setting labels, the time of one pass and the program's run that
// prints the ratios once the benchmarks are done.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_format.h"
#include "comm/answer_structs.h"
#include "wire_encode/answer_builder.h"

namespace vzbench {

using Clock = std::chrono::steady_clock;

// A table answer from the first row of total, the rest written by fill, marked pushed or direct.
struct GridAnswer {
  GridAnswer(int total, const std::function<void(CVZTableFileBuilder&)>& fill, bool pushed) {
    CVZTableFileBuilder b(1, 0);
    b.AddHeadInt(34056, total);
    b.AddHeadInt(34055, 0);
    fill(b);
    bytes = b.Build();
    file = std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size()));
    if (file->GetDataReady()) file->GetDataReady()->SetRealData(pushed ? 1 : 0);
  }
  CVZStuffBaseStruct* get() const { return file->GetDataReady(); }
  std::vector<uint8_t> bytes;
  std::unique_ptr<CVZMobileDbFile> file;
};

// A text field of each data id, untitled.
inline std::vector<int> AddFields(CVZTableFileBuilder& b, const std::vector<int>& ids) {
  std::vector<int> fields;
  for (int id : ids) fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | id), 24));
  return fields;
}

// rows of the fields' texts, text(column, row), in the colours of odd and even rows.
inline void AddRows(CVZTableFileBuilder& b, const std::vector<int>& fields, int rows,
                    const std::function<std::u16string(int, int)>& text) {
  b.SetRecordCount(static_cast<uint32_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (size_t c = 0; c < fields.size(); ++c)
      b.AddTextCell(fields[c], text(static_cast<int>(c), r), r % 2 ? 13 : 12);
}

// Untitled columns of the data ids with rows of text(id, row).
inline void AddIdColumns(CVZTableFileBuilder& b, const std::vector<int>& ids, int rows,
                         const std::function<std::u16string(int, int)>& text) {
  AddRows(b, AddFields(b, ids), rows, [&](int c, int r) { return text(ids[static_cast<size_t>(c)], r); });
}

// The grid's setting labels (object name, text), taken and inflated.
template <class Grid>
Grid* Inflate(Grid* grid, const std::vector<std::pair<const char*, QString>>& labels) {
  for (const auto& [name, text] : labels) {
    auto* l = new QLabel(grid);
    l->setObjectName(name);
    l->setText(text);
  }
  grid->takeSettingLabels();
  grid->onFinishInflate();
  return grid;
}

// Nanoseconds of one pass of body(pass number) over the state's iterations.
template <class F>
double Nanos(benchmark::State& state, F&& body) {
  const auto start = Clock::now();
  int i = 0;
  for (auto _ : state) body(i++);
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
         static_cast<double>(state.iterations());
}

// Runs the registered benchmarks offscreen, then report (the ratios).
inline int RunGridBenchmarks(int argc, char** argv, const std::function<void()>& report) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  report();
  return 0;
}

}  // namespace vzbench
