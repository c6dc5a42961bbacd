// Lines as the author of a file sees them, the line ends a run joins, and how
// they are mended.
#include "editor/files/line_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "editor/files/file_reading.h"
#include "host/sim/sim_machine.h"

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
      // A line feed inside a quoted field is part of its value.
      {"\"x\ny\",z\n", "\"x\ny\",z\r\n"},
      {"a,  \"x\n\ry\"\n", "a,  \"x\n\ry\"\r\n"},  // spaces before the quote
      {"\"x\"\"y\nz\"\n", "\"x\"\"y\nz\"\r\n"},   // a quote after one starts a field
      {"\"x\"\r\n\"y\nz\"", "\"x\"\r\n\"y\nz\""},    // after the closing quote's line end
      {"\"x\ny", "\"x\ny"},                      // no closing quote: to the end
      // Not quoted fields: a tab first, a quote inside, a quote after a line feed.
      {"\t\"x\ny\",z\n", "\t\"x\r\ny\",z\r\n"},
      {"a\"x\ny\",z\n", "a\"x\r\ny\",z\r\n"},
      {"a\n\"x\ny\"\n", "a\r\n\"x\ny\"\r\n"},  // mended, the line end lets the quote open one
      {"\"x\"\n\"y\"\n", "\"x\"\r\n\"y\"\r\n"},  // after the closing quote
  };
  for (const auto& c : cases) {
    EXPECT_EQ(editor::with_cr_lf_line_ends(c.text), c.fixed) << c.text;
    EXPECT_FALSE(editor::has_line_feed_line_ends(c.fixed)) << c.fixed;
  }
  EXPECT_TRUE(editor::has_line_feed_line_ends("a\r\nb\n"));
  EXPECT_FALSE(editor::has_line_feed_line_ends("\"a\nb\"\r\n"));
}

TEST(LineMapTest, ALineFeedInsideQuotesIsNoJoinedLine) {
  const struct {
    const char* text;
    std::vector<int> in_quotes;
    std::vector<int> joined;
  } cases[] = {
      // Line 3's quoted field opens after spaces; line 4's line feed follows the
      // closing quote, and line 5's lies in an unquoted field that a tab starts.
      {"\"a\nb\",c\r\n  \"d\n\re\"\n\t\"f\ng\"\r\n", {1, 3}, {4, 5}},
      // A carriage return after a line feed ends no field: the quote is no opening one.
      {"a\n\r\"x\ny\"\r\n", {}, {1, 2}},
      // After the closing quote's line end a new field opens with a quote.
      {"\"x\"\r\n\"y\nz\"\r\n", {2}, {}},
      {"a\"x\ny\"\r\n", {}, {1}},
  };
  for (const auto& c : cases) {
    const LineMap map(c.text);
    EXPECT_EQ(map.lines_ended_in_quotes(), c.in_quotes) << c.text;
    EXPECT_EQ(map.lines_joined_to_the_next(), c.joined) << c.text;
  }
}

// The quotes as line ends see them, against the field reader itself, on random
// texts of the bytes that take part in fields (carriage returns aside, which the
// mending puts in): a line feed lies in a field's value exactly when the map says
// it ends a line inside quotes; and after mending, every line feed left lies in a
// value and no carriage return the mending wrote does.
TEST(LineMapTest, QuotesFollowTheFieldReader) {
  const auto values = [](const std::string& text) {
    sim::SimMachine m;
    m.files.add_file("C:\\POST.DAT", text);
    std::string all;
    for (const auto& field : editor::read_file(m.files, m.process, m.host_files, "POST.DAT", SIZE_MAX).fields) {
      all += field.value;
    }
    return all;
  };
  const auto count = [](std::string_view text, char c) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), c));
  };
  constexpr char kBytes[] = {'a', ' ', '\t', '"', ',', '\n', '\0'};
  std::mt19937 random(2027);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 24, 'a');
    for (char& c : text) c = kBytes[random() % sizeof kBytes];
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(count(values(text), '\n'), LineMap(text).lines_ended_in_quotes().size());
    const std::string fixed = editor::with_cr_lf_line_ends(text);
    const std::string fixed_values = values(fixed);
    EXPECT_EQ(count(fixed_values, '\n'), count(fixed, '\n') - count(fixed, '\r'));
    EXPECT_EQ(count(fixed_values, '\r'), 0u);
    EXPECT_FALSE(editor::has_line_feed_line_ends(fixed));
  }
}

}  // namespace
}  // namespace pellix::testing
