#pragma once
// The code page 437 glyph of every character code, as UTF-8.
#include <cstdint>
#include <string_view>

namespace pellix::posix {

std::string_view cp437_glyph(uint8_t code);

}  // namespace pellix::posix
