#pragma once
// Teletype output into display memory, the way a child program's text appears:
// printable bytes at the cursor in that cell's attribute, CR, LF, BS, and a
// whole-screen scroll from the last row.
#include <cstdint>

#include "host/cell.h"
#include "host/display_memory.h"

namespace pellix::host {

// Writes `byte` at `cursor` and moves it. Returns true when the byte is the bell
// (7), which the caller sounds; no cell changes for it.
bool teletype_write(DisplayMemory& memory, CursorPos& cursor, uint8_t byte);

}  // namespace pellix::host
