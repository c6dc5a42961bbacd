#pragma once
// Turns the last picture of the terminal and the next frame of the display into
// the ANSI/VT bytes that take one to the other: only changed cells, absolute SGR
// only when the colour changes, short cursor moves before absolute ones, and a
// scrolled region replayed with DECSTBM and line feeds where that is shorter.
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
};

// What the terminal is known to show. A cell, the cursor or the colour may be
// unknown (after anything that may have changed it); unknown is never equal.
struct TerminalShadow {
  static constexpr uint32_t kUnknown = 0x10000;

  int columns = 0;  // 0: nothing known yet; the first frame clears the terminal
  int rows = 0;
  std::vector<uint32_t> cells;  // character | attribute << 8, or kUnknown
  bool cursor_known = false;
  host::CursorPos cursor;
  bool attr_known = false;
  uint8_t attr = 0;
  int cursor_visible = -1;  // -1 unknown, 0 hidden, 1 shown
};

// Appends to `out` the bytes that take the terminal from `shadow` to `next`, and
// makes `shadow` the picture after them. `scroll` says which region of the display
// scrolled since `shadow` was taken.
void render_frame(TerminalShadow& shadow, const Frame& next, const host::ScrollNote& scroll,
                  std::string& out);

// The absolute SGR sequence of an attribute byte.
std::string sgr_for(uint8_t attr);

}  // namespace pellix::posix
