#pragma once
// One character cell of the text display: a character byte and an attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
#include <cstdint>

namespace pellix::host {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(Cell, Cell) = default;
};

// A position on the display, rows and columns counted from 1.
struct CursorPos {
  int row = 1;
  int column = 1;
  friend bool operator==(CursorPos, CursorPos) = default;
};

// The cursor's shape as the video services keep it: first and last scan line.
struct CursorShape {
  uint8_t start = 6;
  uint8_t end = 7;
  friend bool operator==(CursorShape, CursorShape) = default;
};

}  // namespace pellix::host
