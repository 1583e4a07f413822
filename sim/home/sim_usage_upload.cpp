/*
 * Cuts an uploaded block of usage data into its records and writes each one to the recorder as a
 * line with its connection number, quoted by QuoteForRecord.
 */
#include "home/sim_usage_upload.h"

#include "server/sim_recorder.h"

namespace vzsim {

namespace {
constexpr char kRecordTerminator = 0x01;
}  // namespace

std::vector<std::string> SplitUsageRecords(const std::string& data) {
  std::vector<std::string> records;
  size_t start = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] != kRecordTerminator) continue;
    records.push_back(data.substr(start, i + 1 - start));
    start = i + 1;
  }
  // Data ending in the terminator leaves nothing here, so no empty record is added.
  if (start < data.size()) records.push_back(data.substr(start));
  return records;
}

void RecordUsageUpload(SimRecorder& recorder, int connection, const std::string& data) {
  for (const std::string& record : SplitUsageRecords(data)) {
    recorder.Record("usage conn=" + std::to_string(connection) + " record=" + QuoteForRecord(record));
  }
}

}  // namespace vzsim
