#pragma once
// Turns the last picture of the terminal and the next frame of the display into
// the ANSI/VT bytes that take one to the other: only changed cells, absolute SGR
// only when the colour changes, short cursor moves before absolute ones, and a
// scrolled region replayed with DECSTBM and line feeds where that is shorter.
// A terminal smaller than the frame shows the frame's top-left corner, as much of
// it as fits; nothing sent ever makes such a terminal wrap or scroll.
#include <cstdint>
#include <string>
#include <vector>

#include "host/cell.h"
#include "host/display_memory.h"

namespace pellix::posix {

// The display as it should look: W x R cells, row after row, and the cursor.
struct Frame {
  int columns = 80;
  int rows = 25;
  std::vector<host::Cell> cells;
  host::CursorPos cursor;
  bool cursor_visible = false;
  // The size of the terminal it is drawn on; 0 for a terminal of the frame's own
  // size. The terminal shows rows 1 to min(R, its rows) and columns 1 to min(W, its
  // columns); a cursor outside that part shows on the nearest cell of it.
  int terminal_columns = 0;
  int terminal_rows = 0;
};

// What the terminal is known to show. A cell, the cursor or the colour may be
// unknown (after anything that may have changed it); unknown is never equal.
struct TerminalShadow {
  static constexpr uint32_t kUnknown = 0x10000;

  // The part of the frame the terminal shows (0: nothing known yet; the first
  // frame clears the terminal), and the sizes it was taken for: a change of either
  // clears the terminal and draws it anew.
  int columns = 0;
  int rows = 0;
  int frame_columns = 0;
  int frame_rows = 0;
  int terminal_columns = 0;
  int terminal_rows = 0;
  std::vector<uint32_t> cells;  // the shown part's cells: character | attribute << 8, or kUnknown
  bool cursor_known = false;
  host::CursorPos cursor;
  bool attr_known = false;
  uint8_t attr = 0;
  int cursor_visible = -1;  // -1 unknown, 0 hidden, 1 shown
};

// How the terminal draws the cells, chosen once when the display starts.
struct TerminalStyle {
  // In colour; else as a monochrome display draws the same attribute bytes
  // (NO_COLOR): background 7 (attribute 70 hex) in reverse video, the intensity
  // bit bold, blink as blink, and no colour at all.
  bool colour = true;
  // The code page's glyphs in UTF-8; else each outside ASCII in its nearest
  // ASCII form (a locale whose character set is not UTF-8).
  bool utf8 = true;
};

// Appends to `out` the bytes that take the terminal from `shadow` to `next`, and
// makes `shadow` the picture after them. `scroll` says which region of the display
// scrolled since `shadow` was taken.
void render_frame(TerminalShadow& shadow, const Frame& next, const host::ScrollNote& scroll,
                  std::string& out, const TerminalStyle& style = {});

// The absolute SGR sequence of an attribute byte, in colour or monochrome.
std::string sgr_for(uint8_t attr, bool colour = true);

}  // namespace pellix::posix
