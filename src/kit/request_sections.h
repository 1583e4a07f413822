// The reader of request texts ("[<instance>]" sections of "key=value" lines ended by CR LF), the one every
// layer that reads such a text uses: the app's own checks and records, and vz-sim. The writer is
// comm/request_text.h.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The key names a reader looks for (the writer spells them the same).
inline constexpr char kVZKeyId[] = "id";
inline constexpr char kVZKeyReqCtrl[] = "reqctrl";
inline constexpr char kVZKeyReqType[] = "reqtype";
inline constexpr char kVZKeyCtrlCount[] = "ctrlcount";
inline constexpr char kVZKeyCtrlIdPrefix[] = "ctrlid_";
inline constexpr char kVZKeyCtrlValuePrefix[] = "ctrlvalue_";

// One section of a request text read back: its name and its lines in text order ("key" alone for a line
// without "=").
struct VZRequestSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;

  // The value of the first line of key, or null.
  const std::string* Find(const std::string& key) const;
  // The request id ("id=", whole digits as strtol reads them), else none (also for "id=").
  std::optional<long> RequestId() const;
  // The value paired with control id (the first "ctrlid_<n>" naming it), else none.
  std::optional<std::string> ControlValue(long id) const;
  // Every "ctrlid_<n>" id with its value, in text order; a pair without its value reads as empty.
  std::vector<std::pair<long, std::string>> Controls() const;
  // One past the highest n of the "ctrlid_<n>" lines (0 without any): where more pairs would go on.
  long NextControlIndex() const;
};

// Splits a text (UTF-8) into its sections. A line ends at LF, a CR before it dropped; empty lines and lines
// before the first "[name]" are skipped.
std::vector<VZRequestSection> VZReadRequestSections(std::string_view text);
std::vector<VZRequestSection> VZReadRequestSections(const QString& text);
// Every line of a text as one section without a name, section heads skipped: for lines whatever sections
// hold them (a request's shape), or lines another part frames (a web page's buffer, a caller's pairs).
VZRequestSection VZReadRequestLines(std::string_view text);
VZRequestSection VZReadRequestLines(const QString& text);

// The same text read as a check, for texts put together outside the writer (a component's pieces, a web
// page's buffer) that must be nothing but whole lines: every line ends with CR LF (the last may stay open),
// and is "[name]" (a name without brackets) or "key=value" with a key. None when a lone CR or LF, or any
// other line, shows that a value carried a line of its own. Empty lines are skipped; lines before the first
// "[name]" form a first section without a name.
std::optional<std::vector<VZRequestSection>> VZReadWholeRequestLines(std::string_view text);
std::optional<std::vector<VZRequestSection>> VZReadWholeRequestLines(const QString& text);
