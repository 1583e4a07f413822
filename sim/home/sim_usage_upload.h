// The behaviour-upload server's side of a usage-record upload (request type 0x120002 on the statistics
// link): the records the upload carried, one record line each, and the empty reply that confirms it.
#pragma once

#include <string>
#include <vector>

namespace vzsim {

class SimRecorder;

// The records of an upload's data part: pieces ended by the byte 0x01 (kept), a last unterminated piece
// included as it is.
std::vector<std::string> SplitUsageRecords(const std::string& data);
// One line "usage conn=N record=\"...\"" per record, in upload order.
void RecordUsageUpload(SimRecorder& recorder, int connection, const std::string& data);

}  // namespace vzsim
