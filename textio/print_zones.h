#pragma once
// Where the line writer puts an item and what follows its comma: the rules of
// print zones on a line of some width, shared by every way a statement is written.
#include <string_view>

#include "textio/output_target.h"

namespace pellix {

inline constexpr int kPrintZone = 14;
inline constexpr std::string_view kZoneSpaces = "              ";  // one print zone

// Whether an item of n characters fits on a line of width w from position p.
inline bool fits(int w, int p, int n) { return w == kNoLineLimit || n <= w - p; }

// An item that does not fit goes to the next line, unless the line is empty.
inline bool starts_next_line(int w, int p, int n) { return !fits(w, p, n) && p > 0; }

// After an item and its comma at position p: the spaces to the next print zone,
// or -1 where that zone and the one after it would not fit, and the comma ends
// the line instead.
inline int spaces_to_next_zone(int w, int p) {
  const int k = kPrintZone - static_cast<int>(static_cast<unsigned>(p) % kPrintZone);
  return fits(w, p, k + kPrintZone) ? k : -1;
}

}  // namespace pellix
