#pragma once
// ASCII letters without regard to case: only the bytes "a" to "z" change, into
// "A" to "Z"; every other byte, those from 128 up too, stays as it is.
#include <string>
#include <string_view>

namespace pellix::host {

constexpr char upper_cased(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upper_cased(std::string text) {
  for (char& c : text) c = upper_cased(c);
  return text;
}

constexpr bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper_cased(a[i]) != upper_cased(b[i])) return false;
  }
  return true;
}

}  // namespace pellix::host
