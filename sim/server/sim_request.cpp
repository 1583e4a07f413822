#include "server/sim_request.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

#include "kit/byte_order.h"

namespace vzsim {

namespace {

bool ParseLong(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0';
}

}  // namespace

std::vector<SimSection> ParseSections(const std::string& text) {
  return VZReadRequestSections(std::string_view(text));
}

std::vector<long> ParseIdList(const std::string& text) {
  std::vector<long> ids;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    long id = 0;
    if (ParseLong(text.substr(start, comma - start), id)) ids.push_back(id);
    start = comma + 1;
  }
  return ids;
}

SimFrameRequest ParseFrameRequest(const std::string& text) {
  SimFrameRequest request;
  const std::vector<SimSection> sections = ParseSections(text);
  for (size_t i = 0; i < sections.size(); ++i) {
    const SimSection& section = sections[i];
    if (i == 0 && section.name == "frame") {
      request.bHasFrame = true;
      long value = 0;
      if (const std::string* id = section.Find("id"); id && ParseLong(*id, value)) request.nFrameId = value;
      if (const std::string* list = section.Find("pageList")) {
        request.bHasPageList = true;
        request.pageList = ParseIdList(*list);
      }
      if (const std::string* list = section.Find("reqPage")) request.reqPage = ParseIdList(*list);
      if (const std::string* count = section.Find("reqPageCount"); count && ParseLong(*count, value)) {
        request.nReqPageCount = value;
      }
      continue;
    }
    long instance = 0;
    if (ParseLong(section.name, instance)) request.components.emplace(instance, section);
  }
  return request;
}

std::string TypeText(uint32_t type) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", type);
  return text;
}

std::string Utf16ToUtf8(const char* bytes, size_t length) {
  QString text;
  text.reserve(static_cast<qsizetype>(length / 2));
  for (size_t i = 0; i + 1 < length; i += 2) text.append(QChar(static_cast<char16_t>(VZReadLE16(bytes + i))));
  return text.toStdString();
}

}  // namespace vzsim
