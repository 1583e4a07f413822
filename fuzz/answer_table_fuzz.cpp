// Feeds arbitrary bytes to the answer-file decoder as a server's file answer arrives (table or curve by its
// signature, with the palette and unit words installed), then reads every cell and column it yields and
// hands the chart data over the way a chart component would, merging it into itself.
#include <cstddef>
#include <cstdint>

#include "comm/answer_files.h"
#include "comm/curve_merge.h"
#include "config/node_manager.h"
#include "config/string_table.h"

namespace {

void InstallEnvironment() {
  static bool installed = [] {
    static CVZStringLoader strings;
    const char16_t words[] = u"197=\uFFE5\r\n200=\u4E07\u624B\r\n201=\u624B\r\n202=\u4EBF\r\n203=\u4E07\r\n";
    strings.LoadHashContextFromBuffer(reinterpret_cast<const char*>(words),
                                      static_cast<int>(sizeof words - 2));
    VZSetStringTable(&strings);
    static CVZNodeManager manager;
    manager.Init();
    const unsigned char palette[] = {2, 0, '0', 0, '0', 0, 2, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0};
    manager.LoadFromBuffer(VZ_RES_RESOURCE, reinterpret_cast<const char*>(palette),
                           static_cast<int>(sizeof palette));
    VZSetNodeManager(&manager);
    return true;
  }();
  (void)installed;
}

volatile unsigned long g_sink;

void ReadTable(CVZStuffTableStruct& table) {
  CVZArray<long>* index = table.GetColIndex();
  for (int c = 0; index && c < index->GetSize(); ++c) {
    int id = static_cast<int>(index->GetAt(c));
    CVZArrayPtr<CVZString16>* texts = table.GetBodyText() ? table.GetBodyText()->FindObj(id) : nullptr;
    CVZArray<unsigned long>* colours = table.GetBodyTextClr() ? table.GetBodyTextClr()->FindObj(id) : nullptr;
    for (int r = 0; texts && r < texts->GetSize(); ++r) g_sink = g_sink + texts->GetAt(r)->GetLength();
    for (int r = 0; colours && r < colours->GetSize(); ++r) g_sink = g_sink + colours->GetAt(r);
  }
}

void ReadCurve(CVZStuffCurveStruct& curve, const uint8_t* data, size_t size) {
  CVZCurveData chart;
  if (!curve.CloneToNewCurveData(&chart)) return;
  // The same answer arriving again is merged into the chart's data.
  CVZMobileDbFile again(reinterpret_cast<const char*>(data), static_cast<int>(size));
  if (auto* fresh = static_cast<CVZStuffCurveStruct*>(again.GetDataReady())) {
    CVZCurveData freshChart;
    if (fresh->CloneToNewCurveData(&freshChart)) {
      int adjusted = 0;
      if (!CVZCurveDataTool::MargeData(&chart, &freshChart, CVZCurveDataTool::IsCQ(&chart), adjusted)) {
        CVZCurveDataTool::MargeCurveDataFenShi(&chart, &freshChart);
      }
    }
  }
  CVZArrayPtr<CVZCurveDataItem>* columns = chart.GetDataItem(1);
  for (int c = 0; columns && c < columns->GetSize(); ++c) {
    CVZCurveDataItem* item = columns->GetAt(c);
    for (int i = 0; i < item->GetDataItemLength(); ++i)
      g_sink = g_sink + static_cast<unsigned long>(item->GetCurveData()[i] != 0);
  }
  CVZCurveDataTool::ChangeCFQ(kCFQAdjust, &chart);
  CVZCurveDataTool::ChangeCFQ(kCFQRestore, &chart);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallEnvironment();
  if (size > (1u << 20)) return 0;
  CVZMobileDbFile file(reinterpret_cast<const char*>(data), static_cast<int>(size));
  CVZStuffBaseStruct* answer = file.GetDataReady();
  if (!answer) return 0;
  if (answer->IsTableData()) {
    ReadTable(*static_cast<CVZStuffTableStruct*>(answer));
    // The stock-list store decodes for codes only.
    file.StuffTablePage(1);
    if (auto* again = static_cast<CVZStuffTableStruct*>(file.GetDataReady())) ReadTable(*again);
  } else if (answer->IsCurveData()) {
    ReadCurve(*static_cast<CVZStuffCurveStruct*>(answer), data, size);
  }
  return 0;
}
