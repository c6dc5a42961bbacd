#pragma once
// Text values: byte strings of 0 to 32,767 bytes, compared byte for byte.
#include <string>

namespace pellix {

inline constexpr size_t kMaxTextLength = 32767;

// Only the bytes "a" to "z" change, into "A" to "Z".
inline std::string upper_cased(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  }
  return text;
}

}  // namespace pellix
