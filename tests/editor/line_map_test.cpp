// Lines as the author of a file sees them, the line ends a run joins, and how
// they are mended.
#include "editor/line_map.h"

#include <gtest/gtest.h>

namespace pellix::testing {
namespace {

using editor::LineMap;

TEST(LineMapTest, EveryKindOfLineEndEndsALine) {
  // Lines: "a" CR LF, "b" CR, "c" LF, "d" LF CR, "e" without an end.
  const LineMap map("a\r\nb\rc\nd\n\re");
  EXPECT_EQ(map.line_count(), 5);
  const std::vector<std::pair<size_t, int>> at = {{0, 1}, {1, 1}, {2, 1}, {3, 2},  {4, 2}, {5, 3},
                                                  {7, 4}, {8, 4}, {9, 4}, {10, 5}, {11, 5}};
  for (const auto& [offset, line] : at) EXPECT_EQ(map.line_of(offset), line) << offset;
  EXPECT_EQ(map.line_text(4), "d");
  EXPECT_EQ(map.line_text(5), "e");
  EXPECT_EQ(map.lines_joined_to_the_next(), (std::vector<int>{3, 4}));
}

TEST(LineMapTest, TheEndOfATextThatEndsWithALineEndIsOnItsLastLine) {
  const LineMap map("a\r\nb\r\n");
  EXPECT_EQ(map.line_count(), 2);
  EXPECT_EQ(map.line_of(6), 2);
  EXPECT_EQ(LineMap("").line_count(), 0);
  EXPECT_EQ(LineMap("").line_of(0), 1);
}

TEST(LineMapTest, LineFeedEndsAreWrittenAsCrLfAndNothingElseChanges) {
  const struct {
    const char* text;
    const char* fixed;
  } cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb\n", "a\r\nb\r\n"},
      {"a\n\rb", "a\r\nb"},        // the pair in the wrong order is one line end
      {"a\n\r\nb", "a\r\n\r\nb"},  // a line feed alone, then a pair
      {"a\rb\r\n", "a\rb\r\n"},    // a carriage return alone is a line end to a run
      {"\"x\ny\",z\n", "\"x\r\ny\",z\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(editor::with_cr_lf_line_ends(c.text), c.fixed) << c.text;
    EXPECT_FALSE(editor::has_line_feed_line_ends(c.fixed)) << c.fixed;
  }
  EXPECT_TRUE(editor::has_line_feed_line_ends("a\r\nb\n"));
}

}  // namespace
}  // namespace pellix::testing
