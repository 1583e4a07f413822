/*
 * Turns request text into sections of key and value pairs and answers queries on them by scanning
 * the pairs in text order. The two tolerant readers share ForEachLine; VZReadWholeRequestLines
 * walks the text itself, because it must refuse line ends that ForEachLine accepts. The QString
 * overloads keep the UTF-8 bytes in a local array while a view over them is read. Sections own
 * copies of their strings, so they may outlive the text.
 */
#include "kit/request_sections.h"

#include <QByteArray>
#include <cstdlib>

namespace {

// The whole text must be consumed: "12" is accepted and "12x" refused, though strtol lets leading
// white space and a sign pass. value may be written even when the result is false.
bool ParseLong(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0';
}

}  // namespace

// The first match hides later lines with the same key. The pointer refers into values and lasts
// only until values changes.
const std::string* VZRequestSection::Find(const std::string& key) const {
  for (const auto& entry : values) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

std::optional<long> VZRequestSection::RequestId() const {
  const std::string* text = Find(kVZKeyId);
  long id = 0;
  if (!text || !ParseLong(*text, id)) return std::nullopt;
  return id;
}

std::vector<std::pair<long, std::string>> VZRequestSection::Controls() const {
  static const std::string kIdKey = kVZKeyCtrlIdPrefix;
  std::vector<std::pair<long, std::string>> pairs;
  for (const auto& [key, value] : values) {
    long id = 0;
    if (key.rfind(kIdKey, 0) != 0 || !ParseLong(value, id)) continue;
    // The suffix is matched as text, not as a number: "ctrlid_03" pairs with "ctrlvalue_03", never
    // with "ctrlvalue_3". The value line may stand anywhere in the section.
    const std::string* paired = Find(kVZKeyCtrlValuePrefix + key.substr(kIdKey.size()));
    pairs.emplace_back(id, paired ? *paired : std::string());
  }
  return pairs;
}

long VZRequestSection::NextControlIndex() const {
  static const std::string kIdKey = kVZKeyCtrlIdPrefix;
  long next = 0;
  for (const auto& entry : values) {
    long n = 0;
    // Gaps are not filled: "ctrlid_0" and "ctrlid_4" give 5. Negative suffixes fail n >= next,
    // since next starts at 0.
    if (entry.first.rfind(kIdKey, 0) == 0 && ParseLong(entry.first.substr(kIdKey.size()), n) && n >= next)
      next = n + 1;
  }
  return next;
}

std::optional<std::string> VZRequestSection::ControlValue(long id) const {
  for (const auto& [control, value] : Controls()) {
    if (control == id) return value;
  }
  return std::nullopt;
}

namespace {

// Calls take(line) for each non-empty line of text, its CR dropped.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line without LF this goes one past the size, which ends the loop.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) take(line);
  }
}

// The line must not be empty, which callers ensure. A match has at least the two characters "[]",
// so taking size minus 2 for the name cannot wrap.
bool IsSectionHead(std::string_view line) {
  return line.front() == '[' && line.back() == ']';
}

void AddKeyLine(VZRequestSection& section, std::string_view line) {
  // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c".
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    section.values.emplace_back(std::string(line), std::string());
  } else {
    section.values.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
  }
}

}  // namespace

std::vector<VZRequestSection> VZReadRequestSections(std::string_view text) {
  std::vector<VZRequestSection> sections;
  ForEachLine(text, [&](std::string_view line) {
    if (IsSectionHead(line)) {
      sections.push_back(VZRequestSection{std::string(line.substr(1, line.size() - 2)), {}});
    } else if (!sections.empty()) {
      AddKeyLine(sections.back(), line);
    }
  });
  return sections;
}

VZRequestSection VZReadRequestLines(std::string_view text) {
  VZRequestSection lines;
  ForEachLine(text, [&](std::string_view line) {
    if (!IsSectionHead(line)) AddKeyLine(lines, line);
  });
  return lines;
}

VZRequestSection VZReadRequestLines(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return VZReadRequestLines(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

std::vector<VZRequestSection> VZReadRequestSections(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return VZReadRequestSections(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

namespace {

// Stricter than IsSectionHead: "[]" and "[a][b]" are refused here.
bool IsWholeSectionHead(std::string_view line) {
  if (line.size() < 3 || !IsSectionHead(line)) return false;
  const std::string_view name = line.substr(1, line.size() - 2);
  return name.find_first_of("[]") == std::string_view::npos;
}

}  // namespace

std::optional<std::vector<VZRequestSection>> VZReadWholeRequestLines(std::string_view text) {
  std::vector<VZRequestSection> sections;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    const bool open = end == std::string_view::npos;
    // The search stops at whichever of CR and LF comes first, so an LF found here had no CR before
    // it. A CR must be followed by LF; one at the very end of the text is refused.
    if (!open && (text[end] == '\n' || end + 1 >= text.size() || text[end + 1] != '\n')) return std::nullopt;
    const std::string_view line = text.substr(start, open ? std::string_view::npos : end - start);
    start = open ? text.size() : end + 2;
    if (line.empty()) continue;
    // A line beginning with "[" is never taken as a key, so "[a=1" fails the whole text.
    if (line.front() == '[') {
      if (!IsWholeSectionHead(line)) return std::nullopt;
      sections.push_back(VZRequestSection{std::string(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    if (sections.empty()) sections.emplace_back();
    AddKeyLine(sections.back(), line);
  }
  return sections;
}

std::optional<std::vector<VZRequestSection>> VZReadWholeRequestLines(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return VZReadWholeRequestLines(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}
