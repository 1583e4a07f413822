// Splitting a standard text at a separator, for line- and pair-based formats (settings, id lists,
// passports, cookies).
#pragma once

#include <string_view>
#include <vector>

// Every non-empty piece of text between occurrences of sep, in order; none for an empty sep. Piece is
// std::string_view (views into text) or std::string (copies, for callers that change text afterwards).
template <class Piece = std::string_view>
std::vector<Piece> VZSplitPieces(std::string_view text, std::string_view sep) {
  std::vector<Piece> out;
  if (sep.empty()) return out;
  size_t pos = 0;
  for (;;) {
    const size_t found = text.find(sep, pos);
    const size_t end = found == std::string_view::npos ? text.size() : found;
    if (end > pos) out.emplace_back(text.substr(pos, end - pos));
    if (found == std::string_view::npos) break;
    pos = found + sep.size();
  }
  return out;
}
