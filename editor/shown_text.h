#pragma once
// Values as pellix-edit shows them on a terminal: plain when they are plain,
// otherwise in double quotes with every byte that does not print in hex.
#include <string>
#include <string_view>

namespace pellix::editor {

// "A.TXT" as it is; an empty value as "", and a value with a space in front
// or a byte that does not print as " A\x0D" in double quotes.
std::string shown(std::string_view value);

}  // namespace pellix::editor
