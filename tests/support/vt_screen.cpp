/*
 * Plays the terminal's part for bytes given to feed(), which hands them one at a time to take().
 * That state machine gathers escape sequences and UTF-8 characters; a finished sequence goes to
 * dispatch(), a finished character to print(), which stores it at the cursor in the colours then
 * in force. Cursor, colours, scroll region and cells carry over from one feed() to the next.
 * Whatever is not understood ends in fail(), which throws and leaves the screen as it stood at
 * that byte.
 */
#include "tests/support/vt_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "host/posix/cp437.h"

namespace pellix::testing {

namespace {

// Decodes the one well-formed UTF-8 character the glyph table holds.
char32_t decode_glyph(std::string_view s) {
  // The step through uint8_t matters where char is signed: a byte such as 0xE2 would otherwise
  // widen with its upper bits set.
  const auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<uint8_t>(s[i])); };
  if (s.size() == 1) return b(0);
  // The length alone picks the form: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
  if (s.size() == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
}

// Later codes win, so the space's glyph reads back as 0x20 rather than 0; any
// other shared glyph shows as a code that does not read back as itself.
const std::unordered_map<char32_t, int>& reverse_map() {
  // Built once, at the first call, and shared by all later lookups.
  static const auto map = [] {
    std::unordered_map<char32_t, int> m;
    for (int code = 0; code < 256; ++code) m[glyph_code_point(static_cast<uint8_t>(code))] = code;
    return m;
  }();
  return map;
}

// Makes bytes readable in an error message: ESC [ comes out as \x1B[, so the message cannot itself
// drive the terminal it is printed on.
std::string shown(std::string_view bytes) {
  std::string s;
  for (const char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    if (b >= 0x20 && b < 0x7F) {
      s += ch;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      s += hex;
    }
  }
  return s;
}

}  // namespace

char32_t glyph_code_point(uint8_t code) { return decode_glyph(posix::cp437_glyph(code)); }

int cp437_code(char32_t code_point) {
  const auto& map = reverse_map();
  const auto it = map.find(code_point);
  return it == map.end() ? -1 : it->second;
}

// The cursor starts near the middle, at row 13, column 27 on 80 by 25, so a renderer that draws
// before placing it does not land at the top left.
VtScreen::VtScreen(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<size_t>(columns) * rows, VtCell{kStaleGlyph, kStale}),
      cursor_{(rows + 1) / 2, (columns + 2) / 3},
      bottom_(rows) {}

// Rows and columns count from 1 and are not checked here; on 80 columns, row 2, column 3 is cell
// 82.
const VtCell& VtScreen::at(int row, int column) const {
  return cells_[static_cast<size_t>(row - 1) * columns_ + (column - 1)];
}

// Foreground in bits 0 to 3, background from bit 4, blink in bit 7. One colour left at the default
// is enough to give the marker instead of a byte.
int VtScreen::attr() const {
  if (fg_ < 0 || bg_ < 0) return kDefaultColours;
  return fg_ | bg_ << 4 | (blink_ ? 0x80 : 0);
}

void VtScreen::feed(std::string_view bytes) {
  // Kept, with offset_, so that fail() can quote the bytes around the one that failed.
  feeding_ = bytes;
  for (offset_ = 0; offset_ < bytes.size(); ++offset_) take(static_cast<uint8_t>(bytes[offset_]));
  if (state_ != State::ground || utf8_left_ > 0) fail("the bytes end inside a sequence");
}

void VtScreen::fail(std::string_view what) const {
  // Up to 12 bytes before the offset and 12 from it on: offset 20 of 100 quotes bytes 8 to 31.
  const size_t from = offset_ > 12 ? offset_ - 12 : 0;
  const size_t to = std::min(feeding_.size(), offset_ + 12);
  throw VtError("terminal: " + std::string(what) + " at byte " + std::to_string(offset_) +
                " of " + std::to_string(feeding_.size()) + ", near \"" +
                shown(feeding_.substr(from, to - from)) + "\"");
}

void VtScreen::take(uint8_t byte) {
  switch (state_) {
    case State::escape:
      if (byte != '[') fail("an escape sequence other than CSI");
      state_ = State::csi;
      csi_first_ = true;
      private_ = false;
      params_.clear();
      digits_ = -1;
      return;
    case State::csi:
      if (byte == '?' && csi_first_) {
        private_ = true;
      } else if (byte >= '0' && byte <= '9') {
        // The first digit replaces the -1, so "25" goes -1, 2, 25. Checking the range after each
        // digit keeps the number from overflowing.
        digits_ = std::max(digits_, 0) * 10 + (byte - '0');
        if (digits_ > 9999) fail("a CSI parameter out of range");
      } else if (byte == ';') {
        params_.push_back(digits_);
        digits_ = -1;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        // The last parameter has no semicolon after it, so it is stored here. A sequence without
        // parameters therefore arrives as a single -1, not as an empty list.
        params_.push_back(digits_);
        state_ = State::ground;
        dispatch(static_cast<char>(byte));
      } else {
        fail("a byte not understood inside CSI");
      }
      csi_first_ = false;
      return;
    case State::ground:
      break;
  }
  // Tested before the control bytes, so an ESC or line end in the middle of a character counts as
  // a broken character.
  if (utf8_left_ > 0) {
    if ((byte & 0xC0) != 0x80) fail("a broken UTF-8 character");
    utf8_code_point_ = utf8_code_point_ << 6 | (byte & 0x3F);
    if (--utf8_left_ > 0) return;
    // The least value for the length catches overlong forms: E0 80 AF decodes to 0x2F, below
    // 0x800.
    if (utf8_code_point_ < utf8_least_ || utf8_code_point_ > 0x10FFFF ||
        (utf8_code_point_ >= 0xD800 && utf8_code_point_ <= 0xDFFF))
      fail("an overlong or invalid UTF-8 character");
    print(utf8_code_point_);
    return;
  }
  if (byte == 0x1B) {
    state_ = State::escape;
  } else if (byte == '\r') {
    cursor_.column = 1;
    wrap_pending_ = false;
  } else if (byte == '\n') {
    line_feed();
  } else if (byte < 0x20 || byte == 0x7F) {
    fail("a control byte not understood");
  } else if (byte < 0x80) {
    print(byte);
  } else {
    start_utf8(byte);
  }
}

void VtScreen::start_utf8(uint8_t byte) {
  // C0 and C1 could only start overlong forms, and F5 upward would pass 0x10FFFF, so neither range
  // is accepted.
  if (byte >= 0xC2 && byte <= 0xDF) {
    utf8_left_ = 1;
    utf8_code_point_ = byte & 0x1F;
    utf8_least_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    utf8_left_ = 2;
    utf8_code_point_ = byte & 0x0F;
    utf8_least_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    utf8_left_ = 3;
    utf8_code_point_ = byte & 0x07;
    utf8_least_ = 0x10000;
  } else {
    fail("a byte that starts no UTF-8 character");
  }
}

void VtScreen::print(char32_t code_point) {
  if (cp437_code(code_point) < 0) fail("a character that is no glyph of the code page");
  // The glyph would wrap the line, and on the bottom row scroll the terminal: a
  // renderer moves the cursor after a glyph in the last column.
  if (wrap_pending_) fail("a glyph in the last column's wrap position");
  // Blink is kept in the rendition too, since attr() gives only a marker when a colour is at its
  // default.
  cells_[static_cast<size_t>(cursor_.row - 1) * columns_ + (cursor_.column - 1)] =
      VtCell{code_point, attr(),
             static_cast<uint8_t>((bold_ ? kBold : 0) | (reverse_ ? kReverse : 0) |
                                  (blink_ ? kBlink : 0))};
  // The cursor stays on the last column; only the pending flag tells that the cell has been
  // written.
  if (cursor_.column == columns_) {
    wrap_pending_ = true;
  } else {
    ++cursor_.column;
  }
}

void VtScreen::line_feed() {
  wrap_pending_ = false;
  // The column is kept. Below a region the cursor stops at the last row without scrolling.
  if (cursor_.row != bottom_) {
    cursor_.row = std::min(cursor_.row + 1, rows_);
    return;
  }
  // Without a region the whole terminal would scroll its picture away.
  if (!region_set_) fail("a line feed on the bottom row");
  const auto row_at = [&](int r) {
    return cells_.begin() + static_cast<std::ptrdiff_t>(r - 1) * columns_;
  };
  // With region 3 to 10, rows 4 to 10 move up to 3 to 9. Copying forward is right for this
  // overlap, as the target starts before the source.
  std::copy(row_at(top_ + 1), row_at(bottom_ + 1), row_at(top_));
  std::fill(row_at(bottom_), row_at(bottom_ + 1), VtCell{kScrolledInGlyph, kScrolledIn});
}

// An explicit 0 is returned as 0, not as the fallback, so the cursor moves raise it to 1
// themselves.
int VtScreen::param(size_t i, int fallback) const {
  return i < params_.size() && params_[i] >= 0 ? params_[i] : fallback;
}

void VtScreen::dispatch(char final_byte) {
  const size_t n = params_.size();
  if (private_) {
    if ((final_byte != 'h' && final_byte != 'l') || n != 1 || params_[0] != 25)
      fail("a private mode not understood");
    cursor_visible_ = final_byte == 'h';
    return;
  }
  // A case that returns has accepted the sequence; one that breaks falls to the fail() at the end.
  switch (final_byte) {
    case 'H': {
      if (n > 2) break;
      // A terminal would stop the cursor at its edge, on a cell the renderer did
      // not mean: a move off the screen is a renderer's mistake.
      const int row = std::max(param(0, 1), 1);
      const int column = std::max(param(1, 1), 1);
      if (row > rows_ || column > columns_) fail("a cursor move off the screen");
      cursor_ = {row, column};
      wrap_pending_ = false;
      return;
    }
    case 'C':
    case 'D': {
      if (n > 1) break;
      const int by = std::max(param(0, 1), 1);
      const int column = cursor_.column + (final_byte == 'C' ? by : -by);
      if (column < 1 || column > columns_) fail("a cursor move off the screen");
      cursor_.column = column;
      wrap_pending_ = false;
      return;
    }
    case 'J':
      // A bare ED means 0 and is refused. The cursor and a pending wrap stay as they are.
      if (n != 1 || param(0, 0) != 2) break;
      std::fill(cells_.begin(), cells_.end(), VtCell{U' ', kDefaultColours});
      return;
    case 'm':
      select_graphic_rendition();
      return;
    case 'r':
      // No parameters at all, which takes the region away.
      if (n == 1 && params_[0] < 0) {
        region_set_ = false;
        top_ = 1;
        bottom_ = rows_;
      } else {
        const int t = param(0, 1);
        const int b = param(1, rows_);
        // A region needs two rows or more. One spanning the whole screen still counts as set, so a
        // line feed on the bottom row then scrolls.
        if (n != 2 || t < 1 || t >= b || b > rows_) fail("a scroll region not understood");
        region_set_ = true;
        top_ = t;
        bottom_ = b;
      }
      // Setting or removing the region homes the cursor, so it must be placed again before
      // drawing.
      cursor_ = {1, 1};
      wrap_pending_ = false;
      return;
    default:
      break;
  }
  fail(std::string("a CSI sequence not understood (final '") + final_byte + "')");
}

namespace {
// SGR colours are red, green, blue from bit 0; the display's blue, green, red.
int display_colour(int colour) { return (colour & 1) << 2 | (colour & 2) | (colour & 4) >> 2; }
}  // namespace

void VtScreen::select_graphic_rendition() {
  for (const int raw : params_) {
    // A parameter left out counts as 0, so a bare "m" resets. Parameters apply in order: 0;33;44
    // gives foreground 6 and background 1, attribute 0x16.
    const int p = std::max(raw, 0);
    const bool colour = (p >= 30 && p <= 37) || (p >= 90 && p <= 97) || (p >= 40 && p <= 47);
    if (colour) ++colour_parameters_;
    if (p == 0) {
      fg_ = bg_ = -1;
      blink_ = bold_ = reverse_ = false;
    } else if (p >= 30 && p <= 37) {
      fg_ = display_colour(p - 30);
    } else if (p >= 90 && p <= 97) {
      // The bright colours are the upper eight: 93 gives 6 + 8 = 14.
      fg_ = display_colour(p - 90) + 8;
    } else if (p >= 40 && p <= 47) {
      bg_ = display_colour(p - 40);
    } else if (p == 5) {
      blink_ = true;
    } else if (p == 1) {
      // Bold does not brighten the foreground, nor does reverse swap the colours; both are only
      // recorded, until a 0 clears them.
      bold_ = true;
    } else if (p == 7) {
      reverse_ = true;
    } else {
      fail("an SGR parameter not understood (" + std::to_string(p) + ")");
    }
  }
}

}  // namespace pellix::testing
