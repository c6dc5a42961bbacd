#include "textio/line_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "textio/number_text.h"

namespace pellix {

namespace {

// Whether an item of n characters fits on a line of width w from position p.
bool fits(int w, int p, int n) { return w == kNoLineLimit || n <= w - p; }

// An item that does not fit goes to the next line, unless the line is empty.
bool starts_next_line(int w, int p, int n) { return !fits(w, p, n) && p > 0; }

// After an item and its comma at position p: the spaces to the next print zone,
// or -1 where that zone and the one after it would not fit, and the comma ends
// the line instead.
int spaces_to_next_zone(int w, int p) {
  const int k = kPrintZone - static_cast<unsigned>(p) % kPrintZone;
  return fits(w, p, k + kPrintZone) ? k : -1;
}

constexpr std::string_view kSpaces = "              ";  // one print zone

// Copies `n` bytes with moves of fixed size, overlapping where n is not a whole
// number of them, so that the few bytes of a field cost no call; nothing is read
// or written outside the n bytes.
void copy_bytes(char* to, const char* from, size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

}  // namespace

void LineWriter::write(std::string_view text, Separator separator) {
  write_item(text, separator);
}

void LineWriter::write(int16_t value, Separator separator) {
  write_item(number_text(value).view(), separator);
}

void LineWriter::write(int32_t value, Separator separator) {
  write_item(number_text(value).view(), separator);
}

void LineWriter::write_plain_line(std::span<const std::string_view> items) {
  if (items.empty()) return;
  if (current_ == &screen_ && form_plain_line(items)) return;
  for (size_t i = 0; i + 1 < items.size(); ++i) write_item(items[i], Separator::comma);
  write_item(items.back(), Separator::line_end);
}

// The statement as one text, where every item stays on the row from where the
// screen stands: a plain byte before the row's end moves the screen by exactly
// one, so the position the rules ask for is where the text has come to. False,
// having written nothing, where an item would go to the next line or wrap.
bool LineWriter::form_plain_line(std::span<const std::string_view> items) {
  const int w = screen_.line_width();
  int p = screen_.position();
  // A row never holds more, with its CR LF; a print zone's spaces are stored whole.
  std::array<char, kNoLineLimit + 2 + kPrintZone> line;
  size_t size = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string_view item = items[i];
    if (static_cast<int>(item.size()) > std::min(w, kNoLineLimit) - p) return false;
    copy_bytes(line.data() + size, item.data(), item.size());
    size += item.size();
    p += static_cast<int>(item.size());
    if (i + 1 == items.size()) break;
    const int k = spaces_to_next_zone(w, p);
    if (k < 0) return false;
    std::memcpy(line.data() + size, kSpaces.data(), kPrintZone);
    size += static_cast<size_t>(k);
    p += k;
  }
  line[size++] = '\r';
  line[size++] = '\n';
  screen_.write_line(std::string_view(line.data(), size));
  return true;
}

void LineWriter::write_item(std::string_view text, Separator separator) {
  // Nearly every item goes to the screen: taken as what it is, its operations are
  // called directly instead of through the target's table.
  if (current_ == &screen_) {
    write_item_to(screen_, text, separator);
  } else {
    write_item_to(*current_, text, separator);
  }
}

template <class Target>
void LineWriter::write_item_to(Target& t, std::string_view text, Separator separator) {
  try {
    // The width of a target stays as it is; the position is asked for where output
    // may have moved it, and only where a fit test needs it.
    const int w = t.line_width();
    if (w != kNoLineLimit && starts_next_line(w, t.position(), static_cast<int>(text.size()))) {
      t.line_end();
    }
    t.write_text(text);
    switch (separator) {
      case Separator::semicolon:
        break;
      case Separator::line_end:
        t.line_end();
        current_ = &screen_;
        t.end_statement();
        break;
      case Separator::comma: {
        const int p = t.position();
        const int k = spaces_to_next_zone(w, p);
        if (k >= 0) {
          t.write_text(kSpaces.substr(0, k));
        } else if (p > 0) {
          t.line_end();
        }
        break;
      }
    }
  } catch (...) {
    current_ = &screen_;
    throw;
  }
}

}  // namespace pellix
