#pragma once
// Text values: byte strings of 0 to 32,767 bytes, compared byte for byte.
#include <cstddef>

namespace pellix {

inline constexpr size_t kMaxTextLength = 32767;

}  // namespace pellix
