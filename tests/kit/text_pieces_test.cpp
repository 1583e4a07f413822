#include "kit/text_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
  const char* text;
  const char* sep;
  std::vector<std::string> pieces;
};

TEST(TextPieces, SplitKeepsOnlyNonEmptyPiecesInOrder) {
  const SplitCase cases[] = {
      {"a=1&b=2", "&", {"a=1", "b=2"}},
      {"&&a&&b&", "&", {"a", "b"}},
      {"one\r\ntwo\r\n\r\nthree", "\r\n", {"one", "two", "three"}},
      {"a\rb\nc", "\r\n", {"a\rb\nc"}},
      {"", "&", {}},
      {"&&&", "&", {}},
      {"abc", "", {}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VZSplitPieces<std::string>(c.text, c.sep), c.pieces);
    const std::vector<std::string_view> views = VZSplitPieces(c.text, c.sep);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.pieces);
  }
}

}  // namespace
