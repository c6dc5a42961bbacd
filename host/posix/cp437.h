#pragma once
// The code page 437 glyph of every character code, as UTF-8 or in ASCII.
#include <cstdint>
#include <string_view>

namespace pellix::posix {

std::string_view cp437_glyph(uint8_t code);

// The nearest ASCII form of the glyph, for a terminal that shows no UTF-8: ASCII
// as it is, the lines of the box-drawing glyphs as "-" and "|" and their corners,
// tees and crosses as "+", shades and blocks as "#", the blanks (0 and FF hex) as
// a space, and every other glyph as "?".
std::string_view cp437_ascii_glyph(uint8_t code);

}  // namespace pellix::posix
