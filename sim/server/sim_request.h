// The server's reading of a request text: sections "[name]" with key=value lines, each ended by CR LF.
// The frame section names the page, the instance ids registered for pushed answers and the component
// sections that follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comm/request_text.h"

namespace vzsim {

// A section as the app's request-text reader gives it.
using SimSection = VZRequestSection;

struct SimFrameRequest {
  bool bHasFrame = false;
  long nFrameId = 0;
  bool bHasPageList = false;
  std::vector<long> pageList;
  std::vector<long> reqPage;
  long nReqPageCount = -1;
  // Component sections by instance id.
  std::map<long, SimSection> components;
};

// Splits text (8-bit or already converted to UTF-8) into its sections; lines before the first header
// are ignored.
std::vector<SimSection> ParseSections(const std::string& text);
// Reads the frame section and the component sections. A frame section is the first section "[frame]".
SimFrameRequest ParseFrameRequest(const std::string& text);
// A comma-separated list of decimal ids; entries that are not numbers are skipped.
std::vector<long> ParseIdList(const std::string& text);

// A packet type as "0x%08x", for the record.
std::string TypeText(uint32_t type);
// UTF-16LE bytes as UTF-8 (an odd last byte is ignored).
std::string Utf16ToUtf8(const char* bytes, size_t length);

}  // namespace vzsim
