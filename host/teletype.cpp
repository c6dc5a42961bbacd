/*
 * Applies one byte to display memory, first clamping the cursor into the screen so that later cell
 * accesses stay in range.
 */
#include "host/teletype.h"

#include <algorithm>

namespace pellix::host {

namespace {

void next_row(DisplayMemory& memory, CursorPos& cursor) {
  if (cursor.row < memory.rows()) {
    ++cursor.row;
    return;
  }
  // The row scrolled in takes the attribute of the cell at the cursor.
  const int attr = memory.at(cursor.row, std::min(cursor.column, memory.columns())).attr;
  memory.scroll_up(1, memory.rows(), Cell{' ', static_cast<uint8_t>(attr)});
}

}  // namespace

bool teletype_write(DisplayMemory& memory, CursorPos& cursor, uint8_t byte) {
  const int w = memory.columns();
  cursor.row = std::clamp(cursor.row, 1, memory.rows());
  cursor.column = std::clamp(cursor.column, 1, w);
  switch (byte) {
    case 7:
      return true;
    case 8:
      if (cursor.column > 1) --cursor.column;
      return false;
    case 10:
      next_row(memory, cursor);
      return false;
    case 13:
      cursor.column = 1;
      return false;
    default:
      break;
  }
  // Only the character changes; the cell keeps its attribute.
  memory.at(cursor.row, cursor.column).ch = byte;
  if (cursor.column < w) {
    ++cursor.column;
  } else {
    // Reset before next_row, so a scroll after wrapping takes its attribute from column 1.
    cursor.column = 1;
    next_row(memory, cursor);
  }
  return false;
}

}  // namespace pellix::host
