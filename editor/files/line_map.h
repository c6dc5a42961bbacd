#pragma once
// The lines of a text file as its author sees them. A line ends with a carriage
// return and line feed, a carriage return alone, a line feed alone, or a line feed
// and carriage return in the wrong order; the field reader takes only the first
// two as line ends and joins a line ended by either of the others to the next,
// except inside a quoted field, whose value keeps every byte up to its closing
// double quote.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pellix::editor {

enum class LineEndKind { cr_lf, cr, lf, lf_cr };

struct LineEnd {
  size_t offset = 0;
  size_t length = 0;
  LineEndKind kind = LineEndKind::cr_lf;
  bool in_quotes = false;  // inside a quoted field: the field reader keeps it in the value
};

class LineMap {
 public:
  explicit LineMap(std::string text = {});

  // The line (from 1) that holds the byte at `offset`; a line end belongs to the
  // line it ends, and the offset just past the text to the last line.
  int line_of(size_t offset) const;
  // Lines that hold a byte; a last line without a line end counts.
  int line_count() const;
  // The line's bytes without its line end.
  std::string_view line_text(int line) const;
  // The lines whose line end the field reader does not take as one.
  std::vector<int> lines_joined_to_the_next() const;
  // The lines that end with a line feed alone (or a line feed and carriage return)
  // inside a quoted field, whose value keeps it.
  std::vector<int> lines_ended_in_quotes() const;

 private:
  std::string text_;
  std::vector<LineEnd> ends_;
};

// Whether a line of the text ends with a line feed alone or a line feed and
// carriage return outside a quoted field.
bool has_line_feed_line_ends(std::string_view text);
// The text with every such line end written as a carriage return and line feed;
// a line feed inside a quoted field is part of the field's value and stays.
std::string with_cr_lf_line_ends(std::string_view text);

}  // namespace pellix::editor
