#include "editor/files/line_map.h"

#include <algorithm>

namespace pellix::editor {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// The line end that starts at `at`, if one does.
bool line_end_at(std::string_view text, size_t at, LineEnd& end) {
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
    end = LineEnd{at, 2, LineEndKind::lf_cr};
  } else {
    end = LineEnd{at, 1, LineEndKind::lf};
  }
  return true;
}

// Whether the bytes stand inside a quoted field, taken in order as the field
// reader gathers them: a double quote opens a quoted field only as a field's first
// byte other than a space (a tab first makes the field unquoted), and the field
// runs to the next double quote, line ends included; after it, spaces, then a
// comma or a carriage return (with a line feed) end it, and any other byte starts
// the next field. In an unquoted field a double quote is an ordinary byte, and
// only a comma or a carriage return that follows no line feed ends the field.
class QuoteState {
 public:
  // Whether the next byte, unless it is a double quote, lies inside a quoted field.
  bool inside() const { return at_ == At::quoted; }

  void take(char c) {
    for (;;) {
      switch (at_) {
        case At::field_start:
          if (c == ' ') return;
          if (c == '"') {
            at_ = At::quoted;
            return;
          }
          at_ = At::unquoted;
          after_line_feed_ = false;
          continue;  // the field's first byte
        case At::quoted:
          if (c == '"') at_ = At::after_quote;
          return;
        case At::after_quote:
          if (c == ' ') return;
          if (c == ',') {
            at_ = At::field_start;
          } else if (c == kCr) {
            at_ = At::after_carriage_return;
          } else {
            at_ = At::field_start;
            continue;  // it starts the next field
          }
          return;
        case At::unquoted:
          take_unquoted(c);
          return;
        case At::after_carriage_return:
          at_ = At::field_start;
          if (c == kLf) return;  // the line end's own line feed
          continue;
      }
    }
  }

 private:
  enum class At { field_start, quoted, after_quote, unquoted, after_carriage_return };

  void take_unquoted(char c) {
    if (c == ',') {
      at_ = At::field_start;
    } else if (c == kCr && !after_line_feed_) {
      at_ = At::after_carriage_return;
    } else {
      after_line_feed_ = c == kLf;
    }
  }

  At at_ = At::field_start;
  bool after_line_feed_ = false;
};

bool joins(const LineEnd& end) {
  return end.kind == LineEndKind::lf || end.kind == LineEndKind::lf_cr;
}

// Every line end, each marked with whether the field reader keeps it in a quoted
// field's value.
std::vector<LineEnd> line_ends(std::string_view text) {
  std::vector<LineEnd> ends;
  QuoteState quotes;
  for (size_t at = 0; at < text.size();) {
    LineEnd end;
    if (!line_end_at(text, at, end)) {
      quotes.take(text[at++]);
      continue;
    }
    end.in_quotes = quotes.inside();
    ends.push_back(end);
    for (const char c : text.substr(at, end.length)) quotes.take(c);
    at += end.length;
  }
  return ends;
}

bool joins_outside_quotes(const LineEnd& end) { return joins(end) && !end.in_quotes; }

}  // namespace

LineMap::LineMap(std::string text) : text_(std::move(text)), ends_(line_ends(text_)) {}

int LineMap::line_of(size_t offset) const {
  const auto done = std::partition_point(ends_.begin(), ends_.end(), [&](const LineEnd& end) {
    return end.offset + end.length <= offset;
  });
  int line = static_cast<int>(done - ends_.begin()) + 1;
  // Just past a text that ends with a line end there is no line of its own.
  if (offset >= text_.size() && !ends_.empty() &&
      ends_.back().offset + ends_.back().length == text_.size()) {
    --line;
  }
  return line;
}

int LineMap::line_count() const {
  const size_t ended = ends_.empty() ? 0 : ends_.back().offset + ends_.back().length;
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
    if (joins_outside_quotes(ends_[i])) lines.push_back(static_cast<int>(i) + 1);
  }
  return lines;
}

std::vector<int> LineMap::lines_ended_in_quotes() const {
  std::vector<int> lines;
  for (size_t i = 0; i < ends_.size(); ++i) {
    if (joins(ends_[i]) && ends_[i].in_quotes) lines.push_back(static_cast<int>(i) + 1);
  }
  return lines;
}

bool has_line_feed_line_ends(std::string_view text) {
  const auto ends = line_ends(text);
  return std::any_of(ends.begin(), ends.end(), joins_outside_quotes);
}

std::string with_cr_lf_line_ends(std::string_view text) {
  std::string fixed;
  fixed.reserve(text.size() + text.size() / 16);
  // The quotes are followed in the text as it is written: a line end mended ends
  // its field, so what comes after it is read as the mended file will be.
  QuoteState quotes;
  for (size_t at = 0; at < text.size();) {
    LineEnd end;
    std::string_view taken = text.substr(at, 1);
    if (line_end_at(text, at, end)) {
      taken = joins(end) && !quotes.inside() ? "\r\n" : text.substr(at, end.length);
      at += end.length;
    } else {
      ++at;
    }
    fixed += taken;
    for (const char c : taken) quotes.take(c);
  }
  return fixed;
}

}  // namespace pellix::editor
