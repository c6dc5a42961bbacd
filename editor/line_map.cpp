/*
 * Finds the line ends of a text in one pass from left to right and answers every question from
 * that list. The list is in order of offset and without overlaps, which the binary search and the
 * slicing between ends depend on. Line numbers start at 1, so line n ends at entry n - 1.
 */
#include "editor/line_map.h"

#include <algorithm>

namespace pellix::editor {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// The line end that starts at `at`, if one does.
bool line_end_at(std::string_view text, size_t at, LineEnd& end) {
  // Positions past the text read as a zero byte, so looking ahead needs no bounds checks; `at`
  // itself must lie inside the text.
  const auto byte = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };
  const char c = text[at];
  if (c == kCr) {
    end =
        byte(at + 1) == kLf ? LineEnd{at, 2, LineEndKind::cr_lf} : LineEnd{at, 1, LineEndKind::cr};
    return true;
  }
  if (c != kLf) return false;
  // A carriage return after the line feed belongs to it unless it starts a pair of its own.
  if (byte(at + 1) == kCr && byte(at + 2) != kLf) {
    // LF CR followed by a letter is one end of two bytes, while LF CR LF is a lone LF and then a
    // CR LF pair.
    end = LineEnd{at, 2, LineEndKind::lf_cr};
  } else {
    end = LineEnd{at, 1, LineEndKind::lf};
  }
  return true;
}

std::vector<LineEnd> line_ends(std::string_view text) {
  std::vector<LineEnd> ends;
  for (size_t at = 0; at < text.size();) {
    LineEnd end;
    if (line_end_at(text, at, end)) {
      ends.push_back(end);
      // Skipping the full length keeps the second byte of a pair from counting as another end.
      at += end.length;
    } else {
      ++at;
    }
  }
  return ends;
}

bool joins(const LineEnd& end) {
  return end.kind == LineEndKind::lf || end.kind == LineEndKind::lf_cr;
}

}  // namespace

// The ends are computed from text_ because the parameter has been moved from, so text_ has to be
// declared before ends_.
LineMap::LineMap(std::string text) : text_(std::move(text)), ends_(line_ends(text_)) {}

int LineMap::line_of(size_t offset) const {
  const auto done = std::partition_point(ends_.begin(), ends_.end(), [&](const LineEnd& end) {
    return end.offset + end.length <= offset;
  });
  int line = static_cast<int>(done - ends_.begin()) + 1;
  // Just past a text that ends with a line end there is no line of its own.
  if (offset >= text_.size() && !ends_.empty() &&
      ends_.back().offset + ends_.back().length == text_.size()) {
    // For "a\r\n" offset 3 counts one finished line and gives 2, which this takes back to 1.
    --line;
  }
  return line;
}

int LineMap::line_count() const {
  const size_t ended = ends_.empty() ? 0 : ends_.back().offset + ends_.back().length;
  // An unfinished last line counts: "a\r\nb" has one end and one byte after it, so 2 lines. An
  // empty text has 0.
  return static_cast<int>(ends_.size()) + (ended < text_.size() ? 1 : 0);
}

std::string_view LineMap::line_text(int line) const {
  if (line < 1 || line > line_count()) return {};
  const size_t index = static_cast<size_t>(line - 1);
  const size_t start = index == 0 ? 0 : ends_[index - 1].offset + ends_[index - 1].length;
  const size_t stop = index < ends_.size() ? ends_[index].offset : text_.size();
  return std::string_view(text_).substr(start, stop - start);
}

std::vector<int> LineMap::lines_joined_to_the_next() const {
  std::vector<int> lines;
  for (size_t i = 0; i < ends_.size(); ++i) {
    if (joins(ends_[i])) lines.push_back(static_cast<int>(i) + 1);
  }
  return lines;
}

bool has_line_feed_line_ends(std::string_view text) {
  const auto ends = line_ends(text);
  return std::any_of(ends.begin(), ends.end(), joins);
}

std::string with_cr_lf_line_ends(std::string_view text) {
  std::string fixed;
  fixed.reserve(text.size() + text.size() / 16);
  size_t copied = 0;
  for (const LineEnd& end : line_ends(text)) {
    // Ends that need no change are skipped without moving `copied`, so the next append carries
    // them over unchanged.
    if (!joins(end)) continue;
    fixed.append(text.substr(copied, end.offset - copied));
    fixed += "\r\n";
    copied = end.offset + end.length;
  }
  // Adds what follows the last rewritten end, or the whole text when none was rewritten.
  fixed.append(text.substr(copied));
  return fixed;
}

}  // namespace pellix::editor
