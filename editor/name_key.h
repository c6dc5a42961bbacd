#pragma once
// Names as a run's commands find the files they name: without regard to case,
// with either separator. Two names with the same key name one file.
#include <string>
#include <string_view>

#include "host/ascii.h"

namespace pellix::editor {

constexpr char name_key_char(char c) {
  return c == '/' ? '\\' : host::upper_cased(c);
}

inline std::string name_key(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = name_key_char(c);
  return key;
}

}  // namespace pellix::editor
