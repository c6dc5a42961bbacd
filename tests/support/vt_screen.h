#pragma once
// A small xterm-like screen for the frame renderer's tests: it takes the bytes the
// renderer sends and keeps what a terminal would then show. It understands only
// what a renderer may send (UTF-8 glyphs, CR, LF, CUP, CUF, CUB, ED 2, SGR colours,
// bold, blink and reverse video, DECSTBM, cursor show and hide) and throws VtError on anything else,
// so a stray byte fails the test instead of slipping through. So does any byte that
// would make the terminal wrap a line or scroll with no region set (a glyph in the
// last column's wrap position, a line feed on the bottom row), and a cursor move
// off the screen.
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/cell.h"

namespace pellix::testing {

struct VtError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The code point of a character code's glyph.
char32_t glyph_code_point(uint8_t code);
// The character code whose glyph `code_point` is, or -1. The glyph of 0 is the
// space's, and reads back as 0x20.
int cp437_code(char32_t code_point);

struct VtCell {
  char32_t code_point = 0;
  int attr = 0;  // the attribute byte, or one of VtScreen's markers
  uint8_t rendition = 0;  // VtScreen's kBold, kReverse and kBlink
};

class VtScreen {
 public:
  // Attributes no frame cell has: colours left at the terminal's default, a line
  // brought in by a scroll, and whatever the terminal showed before it was driven.
  static constexpr int kDefaultColours = -1;
  static constexpr int kScrolledIn = -2;
  static constexpr int kStale = -3;
  // The glyphs of scrolled-in and stale cells: no character code has them.
  static constexpr char32_t kScrolledInGlyph = 0xFFFD;
  static constexpr char32_t kStaleGlyph = 0xFFFC;
  // What a cell is drawn in besides its colours.
  static constexpr uint8_t kBold = 1;
  static constexpr uint8_t kReverse = 2;
  static constexpr uint8_t kBlink = 4;

  VtScreen(int columns, int rows);

  // Interprets `bytes`, which must end outside any sequence or character.
  void feed(std::string_view bytes);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const VtCell& at(int row, int column) const;
  host::CursorPos cursor() const { return cursor_; }
  bool wrap_pending() const { return wrap_pending_; }
  bool cursor_visible() const { return cursor_visible_; }
  int attr() const;  // what the next glyph is written in
  bool region_set() const { return region_set_; }
  int region_top() const { return top_; }
  int region_bottom() const { return bottom_; }
  // SGR parameters that set a colour, among all received.
  int colour_parameters() const { return colour_parameters_; }

 private:
  enum class State { ground, escape, csi };

  void take(uint8_t byte);
  void start_utf8(uint8_t byte);
  void print(char32_t code_point);
  void line_feed();
  void dispatch(char final_byte);
  void select_graphic_rendition();
  int param(size_t i, int fallback) const;
  [[noreturn]] void fail(std::string_view what) const;

  int columns_;
  int rows_;
  std::vector<VtCell> cells_;
  host::CursorPos cursor_;
  bool wrap_pending_ = false;
  bool cursor_visible_ = true;
  int fg_ = 3;  // -1: the terminal's default colour
  int bg_ = 5;
  bool blink_ = true;
  bool bold_ = false;
  bool reverse_ = false;
  int colour_parameters_ = 0;
  bool region_set_ = false;
  int top_ = 1;
  int bottom_;

  State state_ = State::ground;
  bool private_ = false;
  bool csi_first_ = false;
  std::vector<int> params_;  // -1 for a parameter left out
  int digits_ = -1;          // the parameter being read, -1 while it has no digit
  int utf8_left_ = 0;
  char32_t utf8_code_point_ = 0;
  char32_t utf8_least_ = 0;
  std::string_view feeding_;
  size_t offset_ = 0;
};

}  // namespace pellix::testing
